// Window utilities, name prompts and file helpers: rectangle parts, check marks in menu
// trees, window texts, the group-box subclass, the object-name dialog played through
// automation, the editor's closing choice, and the path, directory and version helpers.
#include "foundation/window_utils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "companions/resources/resources.h"
#include "dbms/choice_dialog.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/automation.h"
#include "kelvo/startup.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"

namespace {

namespace fs = std::filesystem;

// The window is a popup without a frame, so the numbers given at creation are the ones the
// rectangle tests read back: left 10, top 20, width 100, height 50 and therefore right 110.
class WindowUtils : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(kvoInitInstance(), 1);
    // Messages are recorded for the whole process, so the record is emptied here for the counts in
    // a test to start from zero.
    kvoAutoClearRecord();
    window_ = CreateWindowEx(0, "STATIC", "", WS_POPUP, 10, 20, 100, 50, nullptr, nullptr, nullptr,
                             nullptr);
    ASSERT_NE(window_, nullptr);
  }
  // The dialog handlers outlive a test, while the context they were given points at locals of the
  // test body. Unsetting them here keeps a later dialog from playing through a dead pointer. The
  // code page goes back to 0 because the double-byte test leaves its last one set.
  void TearDown() override {
    DestroyWindow(window_);
    kvoAutoOnDialog(kObjectNameDialog, nullptr, nullptr);
    kvoAutoOnDialog(kChoiceTemplate, nullptr, nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    kvoAutoClearRecord();
    res_set_ui_codepage(0);
  }
  HWND window_ = nullptr;
};

// The buffer starts as zeros, so a window without text gives an empty string; a text longer than
// 255 characters comes back cut.
std::string text_of(HWND w) {
  char text[256] = {};
  GetWindowText(w, text, sizeof text);
  return text;
}

TEST_F(WindowUtils, RectPartsMoveOrSizeAndRightBelowLeftIsAnEmptyWidth) {
  EXPECT_EQ(WinGetRectPart(window_, kRectLeft, 0), 10);
  EXPECT_EQ(WinGetRectPart(window_, kRectRight, 0), 110);
  // A null window and a part number outside the known ones both answer -1 instead of a coordinate.
  EXPECT_EQ(WinGetRectPart(nullptr, kRectLeft, 0), -1);
  EXPECT_EQ(WinGetRectPart(window_, 5, 0), -1);
  WinSetRectPart(window_, kRectLeft, 0, 30, FALSE);  // moves, keeping the size
  EXPECT_EQ(WinGetRectPart(window_, kRectLeft, 0), 30);
  EXPECT_EQ(WinGetRectPart(window_, kRectWidth, 0), 100);
  WinSetRectPart(window_, kRectHeight, 0, 70, FALSE);  // sizes, keeping the place
  EXPECT_EQ(WinGetRectPart(window_, kRectTop, 0), 20);
  EXPECT_EQ(WinGetRectPart(window_, kRectHeight, 0), 70);
  WinOffsetRectPart(window_, kRectRight, 0, 40, FALSE);  // right cannot be offset
  // 130 is the left edge 30 plus the width 100, both untouched by the call; an offset that worked
  // would have given 170.
  EXPECT_EQ(WinGetRectPart(window_, kRectRight, 0), 130);
  // 25 left of the left edge asks for a width of -25, which the window system takes as an
  // empty width; the left edge stays.
  WinSetRectPart(window_, kRectRight, 0, 5, FALSE);
  EXPECT_EQ(WinGetRectPart(window_, kRectLeft, 0), 30);
  EXPECT_EQ(WinGetRectPart(window_, kRectWidth, 0), 0);
}

TEST_F(WindowUtils, MenuCheckMarksThePathButNeverTheCommand) {
  // The checks below address items by position: in top, 0 is command 100 and 1 is File; in file, 0
  // is command 200 and 1 is Recent; in recent, 0 is command 300.
  HMENU top = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU recent = CreatePopupMenu();
  AppendMenu(top, MF_STRING, 100, "Top command");
  AppendMenu(top, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "File");
  AppendMenu(file, MF_STRING, 200, "Open");
  AppendMenu(file, MF_POPUP, reinterpret_cast<UINT_PTR>(recent), "Recent");
  AppendMenu(recent, MF_STRING, 300, "One");

  // A command on the top level is found, and nothing is checked.
  EXPECT_EQ(MenuCheckItemRecursive(top, 100, 1), 1);
  // The mask matters for popups, whose state also carries the number of items in its upper byte.
  EXPECT_EQ(GetMenuState(top, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(top, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
  // A nested command checks every popup on its way, not itself.
  EXPECT_EQ(MenuCheckItemRecursive(top, 300, 1), 1);
  EXPECT_NE(GetMenuState(top, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
  EXPECT_NE(GetMenuState(file, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
  EXPECT_EQ(GetMenuState(recent, 0, MF_BYPOSITION) & MF_CHECKED, 0u);
  // Zero as the last argument clears the marks along the same path, and the answer is still 1
  // because it tells whether the command was found.
  EXPECT_EQ(MenuCheckItemRecursive(top, 300, 0), 1);
  EXPECT_EQ(GetMenuState(top, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
  EXPECT_EQ(MenuCheckItemRecursive(top, 999, 1), 0);

  EXPECT_EQ(MenuFindItemMenu(top, 300, nullptr, nullptr), recent);
  EXPECT_EQ(MenuFindItemMenu(top, 999, nullptr, nullptr), nullptr);
  EXPECT_EQ(MenuSubHasItem(top, 1, 200), 1);
  // Just the direct items of the popup count: 300 sits one level deeper, in Recent, so File does
  // not have it.
  EXPECT_EQ(MenuSubHasItem(top, 1, 300), 0);
  EXPECT_EQ(MenuSubFirstItemIs(top, 1, 200), 1);
  // Destroying the top menu takes the attached popups with it, so file and recent are not
  // destroyed on their own.
  DestroyMenu(top);
}

TEST_F(WindowUtils, WindowTextsAsHeapStringsAndFormats) {
  // Blanks are cut at the end and kept at the front; a text with nothing left after the cut gives
  // a null pointer, not an empty string.
  struct Case {
    const char* text;
    const char* expected;  // null: no string
  } cases[] = {
      {"", nullptr},
      {"    ", nullptr},
      {"name  ", "name"},
      {"  lead", "  lead"},
  };
  for (const auto& c : cases) {
    SetWindowText(window_, c.text);
    hstring got = GetWindowString(window_);
    if (c.expected) {
      ASSERT_NE(got, nullptr) << c.text;
      EXPECT_STREQ(got, c.expected);
    } else {
      EXPECT_EQ(got, nullptr) << "'" << c.text << "'";
    }
    // The caller owns the string; null results pass through here as well.
    mem_free(got);
  }
  SetWindowString(window_, nullptr);
  EXPECT_EQ(text_of(window_), "");
  SetWindowText(window_, "Delete table %s?");
  // The window's present text is the pattern: it is read, its %s replaced by the name, and the
  // result set as the new text.
  WinSetTextName(window_, "CUSTOMER");
  EXPECT_EQ(text_of(window_), "Delete table CUSTOMER?");
  // A stray conversion in the text is shown as it is, not read as an argument.
  SetWindowText(window_, "%d of %s %n");
  WinSetTextName(window_, "X");
  EXPECT_EQ(text_of(window_), "%d of X %n");
}

TEST_F(WindowUtils, GroupBoxSubclassIsCountedUntilDestroyed) {
  HWND box = CreateWindowEx(0, "BUTTON", "Group", WS_CHILD | BS_GROUPBOX, 0, 0, 50, 20, window_,
                            nullptr, nullptr, nullptr);
  // The counter is shared by the process, so the test compares against its value now instead of
  // expecting 0 and 1.
  int before = GroupBoxSubclassCount();
  subclass_check_gbx(box);
  EXPECT_EQ(GroupBoxSubclassCount(), before + 1);
  SetWindowText(box, "Still answers");  // other messages reach the control's own procedure
  EXPECT_EQ(text_of(box), "Still answers");
  DestroyWindow(box);
  EXPECT_EQ(GroupBoxSubclassCount(), before);
}

TEST_F(WindowUtils, DoubleByteInterfaceOnlyForJapaneseAndKorean) {
  for (auto [page, expected] : {std::pair{0, 0}, {932, 1}, {949, 1}, {1252, 0}}) {
    res_set_ui_codepage(page);
    EXPECT_EQ(isWindowsMBCS(), expected) << page;
  }
}

// ---- The object-name dialog ----

struct NamePlay {
  const char* type;  // typed into the field; null: nothing typed
  // A refused name leaves the dialog open, and this then ends it with Cancel.
  bool cancel_after_ok = false;
  // Read before OK is pressed, so it shows what the loss of focus did to the text and not what OK
  // did.
  std::string field_after_focus_loss;
};

// Automation calls this when the object-name dialog opens; the context is the NamePlay of the
// running test, which must live until the dialog has closed.
void play_name(HWND dlg, int, void* context) {
  auto* play = static_cast<NamePlay*>(context);
  if (play->type) {
    kvoAutoTypeText(dlg, kObjectNameEdit, play->type);
    SetFocus(GetDlgItem(dlg, IDOK));  // the field loses the focus
    play->field_after_focus_loss = text_of(GetDlgItem(dlg, kObjectNameEdit));
  }
  kvoAutoPress(dlg, IDOK);
  // An accepted OK has already closed the dialog, so the handle is tested before Cancel is pressed
  // on it.
  if (play->cancel_after_ok && IsWindow(dlg)) kvoAutoPress(dlg, IDCANCEL);
}

// Builds a table of one string column with the rows CUSTOMER and ORDERS. The row pointers handed
// out belong to the table, which the caller deletes.
UdsTable* names_table(UdsRow* first, UdsRow* second) {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, ' ');
  *first = kvoUdsAddRow(t);
  udsrow_set_string_col_str(*first, 0, "CUSTOMER");
  *second = kvoUdsAddRow(t);
  udsrow_set_string_col_str(*second, 0, "ORDERS");
  return t;
}

TEST_F(WindowUtils, RenameToOwnNameInOwnRowPassesAndInAnotherRowAsks) {
  UdsRow customer = nullptr, orders = nullptr;
  UdsTable* t = names_table(&customer, &orders);
  struct Case {
    const char* label;
    // The row being renamed, which is left out of the search for duplicates. CUSTOMER passes when
    // this is the CUSTOMER row and is refused when it is ORDERS or null.
    UdsRow own;
    int expected;
    int messages;
  } cases[] = {
      {"own name in its own row", customer, 1, 0},
      {"a name another row holds", orders, 0, 1},
      {"no own row: any row holds it", nullptr, 0, 1},
  };
  for (const auto& c : cases) {
    kvoAutoClearRecord();
    // Nothing is typed, so OK is pressed on the name the dialog was opened with.
    NamePlay play{nullptr, true, ""};
    kvoAutoOnDialog(kObjectNameDialog, play_name, &play);
    // The function takes the address of the name, so it has to be a heap string; whatever it
    // points to afterwards is freed below.
    hstring name = kvostr_dup("CUSTOMER");
    int result = ObjectNameEditFunction(window_, &name, "Table", 0, 0, 174, 0, 1, t, 0, 0, 0,
                                        nullptr, nullptr, nullptr, 0, c.own);
    EXPECT_EQ(result, c.expected) << c.label;
    EXPECT_EQ(kvoAutoMessageBoxCount(), c.messages) << c.label;
    if (c.messages) {
      EXPECT_STREQ(kvoAutoMessageBoxAt(0)->text, "Table with name 'CUSTOMER' already exists.");
    }
    ASSERT_NE(name, nullptr) << c.label;
    EXPECT_STREQ(name, "CUSTOMER") << c.label;  // a cancelled rename keeps the caller's name
    mem_free(name);
  }
  uds_delete(t);
}

TEST_F(WindowUtils, NewNameWithBlanksIsCorrectedWhenTheFieldLosesTheFocus) {
  NamePlay play{"new table", false, ""};
  kvoAutoOnDialog(kObjectNameDialog, play_name, &play);
  hstring name = nullptr;
  EXPECT_EQ(ObjectNameEditFunction(window_, &name, "Table", 1, 0, 174, 0, 0, nullptr, 0, 0, 0,
                                   nullptr, nullptr, nullptr, 0, nullptr),
            1);
  EXPECT_EQ(play.field_after_focus_loss, "new_table");
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "new_table");
  mem_free(name);
  // The parent's help context is back as it was.
  EXPECT_EQ(GetProp(window_, "_KVODLGID"), nullptr);
}

// Unchecking comes first because index 0 names the same button in both calls; the other order
// would leave no option checked.
void choose_option(HWND dlg, int, void* context) {
  int index = *static_cast<int*>(context);
  CheckDlgButton(dlg, kChoiceFirstOption, BST_UNCHECKED);
  CheckDlgButton(dlg, kChoiceFirstOption + index, BST_CHECKED);
  kvoAutoPress(dlg, IDOK);
}

TEST_F(WindowUtils, EditorClosePromptOffersItsOptionsInOrder) {
  // With neither a second nor a third name there is nothing to offer, and the answer is -1, the
  // same as for discarding.
  EXPECT_EQ(EditorClosePrompt(window_, "T1", nullptr, nullptr, 0, 0), -1);
  struct Case {
    const char* third;
    int16_t no_keep, extra;
    // Counts the options as shown, so it shifts when one drops out: the save is pick 1 normally,
    // but pick 0 when no_keep is set.
    int pick;
    int expected;
  } cases[] = {
      {"MODEL", 0, 0, 0, 0},   // keep
      {"MODEL", 0, 0, 1, 0},   // save as second with the no-keep flag's value
      {nullptr, 0, 0, 1, 1},   // keep in third and save as second
      {"MODEL", 0, 0, 2, -1},  // discard
      {"MODEL", 0, 1, 3, 2},   // the extra option
      {"MODEL", 1, 0, 0, 1},   // without keeping, the first option is the save
  };
  for (const auto& c : cases) {
    // The handler's context is a plain void pointer, so the constant case value is copied into a
    // local that outlives the call.
    int pick = c.pick;
    kvoAutoOnDialog(kChoiceTemplate, choose_option, &pick);
    EXPECT_EQ(EditorClosePrompt(window_, "T1", "COPY", c.third, c.no_keep, c.extra), c.expected)
        << c.pick << " " << c.no_keep;
  }
}

// ---- Files ----

class FileHelpers : public WindowUtils {
 protected:
  void SetUp() override {
    WindowUtils::SetUp();
    // The process id keeps test programs running at the same time out of each other's folder.
    dir_ = fs::temp_directory_path() / ("kelvo_file_utils_" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    fs::remove_all(dir_);
    WindowUtils::TearDown();
  }
  fs::path dir_;
};

TEST_F(FileHelpers, NotDirectoryJudgesThePathAsStatDoes) {
  std::ofstream(dir_ / "file.kv1") << "x";
  fs::create_symlink(dir_ / "file.kv1", dir_ / "link.kv1");
  // The target is never created. Following the link fails just as for the missing path, yet the
  // missing path passes and this link is refused.
  fs::create_symlink(dir_ / "gone.kv1", dir_ / "dangling.kv1");
  // The pipe has no writer, so a helper that opened it for ordinary reading would block the test.
  ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    int expected;
  } cases[] = {
      {(dir_ / "missing.kv1").string(), 1},  {(dir_ / "file.kv1").string(), 1},
      {(dir_ / "link.kv1").string(), 1},     {dir_.string(), 0},
      {(dir_ / "dangling.kv1").string(), 0}, {"/dev/null", 0},
      {(dir_ / "pipe").string(), 0},
  };
  for (const auto& c : cases) {
    kvoAutoClearRecord();
    EXPECT_EQ(FileCheckNotDirectory(c.path.c_str()), c.expected) << c.path;
    EXPECT_EQ(kvoAutoMessageBoxCount(), c.expected ? 0 : 1) << c.path;
    // The text is looked at when there is exactly one message; a missing one is already reported
    // by the count above.
    if (!c.expected && kvoAutoMessageBoxCount() == 1) {
      EXPECT_EQ(std::string(kvoAutoMessageBoxAt(0)->text), res_string(46) + c.path);
      EXPECT_STREQ(kvoAutoMessageBoxAt(0)->caption, "Kelvo");
    }
  }
}

TEST_F(FileHelpers, PathDirectoryIsCutToTheBufferAndAlwaysEnded) {
  std::string long_dir = "C:\\" + std::string(296, 'd') + "\\";  // 300 bytes
  struct Case {
    // The directory runs through the last separator, which is kept; a bare drive such as "D:"
    // counts, and a plain file name gives an empty text.
    std::string path;
    // The size includes the end mark: 260 leaves 259 bytes of the 300-byte directory, and 1 leaves
    // room for the end mark alone.
    size_t size;
    std::string expected;
  } cases[] = {
      {"C:\\models\\shop.kv1", 260, "C:\\models\\"},
      {"/home/u/shop.kv1", 260, "/home/u/"},
      {"shop.kv1", 260, ""},
      {"D:shop.kv1", 260, "D:"},
      {long_dir + "shop.kv1", 260, long_dir.substr(0, 259)},
      {long_dir + "shop.kv1", 1, ""},
  };
  for (const auto& c : cases) {
    char buffer[400];
    // The filler makes both mistakes visible: a missing end mark lets Z's into the compared text,
    // and a write one byte too far replaces the Z at the index of the size.
    std::memset(buffer, 'Z', sizeof buffer);
    PathGetDir(c.path.c_str(), buffer, c.size);
    EXPECT_EQ(std::string(buffer), c.expected) << c.path.substr(0, 40);
    EXPECT_EQ(buffer[c.size], 'Z') << "nothing written past the buffer";
  }
  PathGetDir("C:\\x\\y", nullptr, 260);  // no buffer: nothing happens
}

TEST_F(FileHelpers, ProductVersionComesFromTheFilesVersionRecord) {
  // A fixed version record inside other bytes: product version 7.3 (most significant 32
  // bits at offset 16), file version 1.2.
  std::string record(52, '\0');
  const unsigned char head[] = {0xBD, 0x04, 0xEF, 0xFE, 0, 0, 1, 0, 2, 0,
                                1,    0,    0,    0,    0, 0, 3, 0, 7, 0};
  // The first 20 bytes of the record are filled; the other 32 stay zero.
  std::memcpy(record.data(), head, sizeof head);
  // The 70000 bytes in front put the record beyond the first 64 KiB, so a search of just the
  // file's start would miss it. The stream is a temporary, closed and flushed when the statement
  // ends.
  std::ofstream(dir_ / "versioned.bin", std::ios::binary)
      << std::string(70000, 'p') << record << "tail";
  std::ofstream(dir_ / "plain.bin", std::ios::binary) << "no version here";
  struct Case {
    std::string path;
    int expected;
    uint16_t major, minor;
  } cases[] = {
      {(dir_ / "versioned.bin").string(), 1, 7, 3},
      {(dir_ / "plain.bin").string(), 0, 0, 0},
      {(dir_ / "missing.bin").string(), 0, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting from 99 proves that a failed call sets both numbers to 0 and does not leave them
    // alone.
    uint16_t major = 99, minor = 99;
    EXPECT_EQ(GetFileProductVersion(c.path.c_str(), &major, &minor), c.expected) << c.path;
    EXPECT_EQ(major, c.major) << c.path;
    EXPECT_EQ(minor, c.minor) << c.path;
  }
}

}  // namespace
