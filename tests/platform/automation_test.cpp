// The automation interface: the record of everything shown in order, the C interface for
// hosts, user actions on lists and combo boxes inside a dialog, and the common file, font
// and colour dialogs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "controls_test_support.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_msgbox.h"

namespace {

using namespace ctl_test;
using testing::ElementsAre;
using testing::IsEmpty;

// Plays the user in dialogs, message boxes, menus and common dialogs and checks what the program
// gets back. Each test registers its handler or answers first and then makes the call that shows
// the dialog, because that call returns only when the dialog has ended. Results are read in three
// places: the call's return value or structure, the notifications auto_proc gathers in g_seen, and
// the record of things shown. Without a handler a dialog ends as cancelled.
const int IDD_AUTO = 9601;
const int IDC_LIST = 201;
const int IDC_COMBO = 202;

const ResDlgItem kItems[] = {
    {"LISTBOX", "", IDC_LIST, LBS_NOTIFY | WS_TABSTOP, 5, 5, 80, 40},
    {"COMBOBOX", "", IDC_COMBO, CBS_DROPDOWNLIST | WS_TABSTOP, 5, 50, 80, 60},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 70, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 50, 70, 40, 14},
};

// Filled by auto_proc and emptied in SetUp, so a test sees its own notifications.
std::vector<Note> g_seen;
// Notifications of the list and the combo box are recorded, button commands are not. OK ends the
// dialog with 100 times the list's selection plus the combo's, so list item 1 and combo item 2
// give 102; Cancel gives -5.
INT_PTR auto_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      for (const char* s : {"alpha", "beta", "gamma"}) {
        SendDlgItemMessage(dlg, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
        SendDlgItemMessage(dlg, IDC_COMBO, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDC_LIST || LOWORD(wParam) == IDC_COMBO)
        g_seen.push_back(cmd(LOWORD(wParam), HIWORD(wParam)));
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dlg, LOWORD(wParam) == IDOK
                           ? 100 * SendDlgItemMessage(dlg, IDC_LIST, LB_GETCURSEL, 0, 0) +
                                 SendDlgItemMessage(dlg, IDC_COMBO, CB_GETCURSEL, 0, 0)
                           : -5);
      }
      return TRUE;
    default:
      return FALSE;
  }
}

class Automation : public testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    ASSERT_TRUE(
        res_add_dialog({IDD_AUTO, kDialogStyle, 0, 0, 100, 90, "Auto", kItems, std::size(kItems)}));
  }
  INT_PTR run() {
    return DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_AUTO), nullptr, &auto_proc, 0);
  }
};

// Three calls are refused: combo item 7 and list item 3 lie past the three strings, and no control
// has the id 4444. They return false and leave no notification, so the selections made before them
// stand and the result is 102.
TEST_F(Automation, ListAndComboChoicesReachTheProcedureInOrder) {
  ui::on_dialog(IDD_AUTO, [](HWND dlg) {
    EXPECT_TRUE(ui::click_list_item(dlg, IDC_LIST, 2));
    EXPECT_TRUE(ui::click_list_item(dlg, IDC_LIST, 1, true));
    EXPECT_TRUE(ui::choose_combo_item(dlg, IDC_COMBO, 2));
    EXPECT_FALSE(ui::choose_combo_item(dlg, IDC_COMBO, 7));
    EXPECT_FALSE(ui::click_list_item(dlg, IDC_LIST, 3));
    EXPECT_FALSE(ui::press(dlg, 4444));
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(run(), 102);
  // The list gets the focus once for both clicks, and the double click reports its selection
  // change before LBN_DBLCLK. Moving to the combo box takes the focus from the list first. The
  // combo's list closes before CBN_SELCHANGE arrives.
  EXPECT_THAT(g_seen, ElementsAre(cmd(IDC_LIST, LBN_SETFOCUS), cmd(IDC_LIST, LBN_SELCHANGE),
                                  cmd(IDC_LIST, LBN_SELCHANGE), cmd(IDC_LIST, LBN_DBLCLK),
                                  cmd(IDC_LIST, LBN_KILLFOCUS), cmd(IDC_COMBO, CBN_SETFOCUS),
                                  cmd(IDC_COMBO, CBN_DROPDOWN), cmd(IDC_COMBO, CBN_SELENDOK),
                                  cmd(IDC_COMBO, CBN_CLOSEUP), cmd(IDC_COMBO, CBN_SELCHANGE),
                                  cmd(IDC_COMBO, CBN_KILLFOCUS)));
}

// The dialog's entry comes first because it is made when the dialog opens, although its result is
// filled in last, after the message box and the menu inside it have ended.
TEST_F(Automation, RecordKeepsEverythingShownInOrder) {
  ui::on_dialog(IDD_AUTO, [](HWND dlg) {
    MessageBox(dlg, "Sure?", "Kelvo", MB_YESNO);
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 5, "&Five");
    // Chosen in advance, since TrackPopupMenu does not return until the menu has been answered.
    ui::choose_menu_items({5});
    TrackPopupMenu(popup, TPM_RETURNCMD, 0, 0, 0, dlg, nullptr);
    DestroyMenu(popup);
    ui::press(dlg, IDCANCEL);
  });
  EXPECT_EQ(run(), -5);
  auto shown = ui::shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].kind, KVO_SHOWN_DIALOG);
  EXPECT_EQ(shown[0].result, -5);
  EXPECT_EQ(shown[1].kind, KVO_SHOWN_MESSAGE_BOX);
  EXPECT_EQ(shown[1].text, "Sure?");
  // No answer was queued for this box, so it ended with its default button, Yes.
  EXPECT_EQ(shown[1].result, IDYES);
  EXPECT_EQ(shown[2].kind, KVO_SHOWN_MENU);
  EXPECT_EQ(shown[2].id, 5);
  EXPECT_EQ(shown[2].text, "&Five");
  ASSERT_EQ(kvoAutoShownCount(), 3);
  EXPECT_STREQ(kvoAutoShownAt(1)->caption, "Kelvo");
  EXPECT_EQ(kvoAutoShownAt(0)->ended, KVO_DIALOG_BY_HANDLER);
  // Indexes run from 0 to 2 here; one past the end gives null.
  EXPECT_EQ(kvoAutoShownAt(3), nullptr);
  kvoAutoClearRecord();
  EXPECT_THAT(ui::shown(), IsEmpty());
  EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
}

// The clear removes the running dialog's own entry, and the message box then takes index 0. When
// the dialog ends, its result must not be written there: with nothing selected it would be 100 *
// -1 - 1 = -101, where the box's IDOK is expected.
TEST_F(Automation, ClearingTheRecordWhileADialogRunsLeavesLaterEntriesAlone) {
  ui::on_dialog(IDD_AUTO, [](HWND dlg) {
    kvoAutoClearRecord();
    MessageBox(dlg, "after the clear", "Kelvo", MB_OK);
    ui::press(dlg, IDOK);
  });
  run();
  auto shown = ui::shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].kind, KVO_SHOWN_MESSAGE_BOX);
  EXPECT_EQ(shown[0].result, IDOK);
}

// The context is the address of the test's int, which receives the dialog id. List item 1 and
// combo item 0 make the dialog return 100.
void c_handler(HWND dlg, int id, void* context) {
  *static_cast<int*>(context) = id;
  kvoAutoClickListItem(dlg, IDC_LIST, 1, FALSE);
  kvoAutoChooseComboItem(dlg, IDC_COMBO, 0);
  kvoAutoPress(dlg, IDOK);
}

TEST_F(Automation, HostsPlayTheUserThroughTheCInterface) {
  int seen = 0;
  kvoAutoOnDialog(IDD_AUTO, &c_handler, &seen);
  EXPECT_EQ(run(), 100);
  EXPECT_EQ(seen, IDD_AUTO);
  // A null handler removes the registered one. The record is not cleared between the runs, so the
  // cancelled dialog is entry 1.
  kvoAutoOnDialog(IDD_AUTO, nullptr, nullptr);
  EXPECT_EQ(run(), -5);  // no handler: cancelled
  EXPECT_EQ(kvoAutoShownAt(1)->ended, KVO_DIALOG_CANCELLED);
}

// ---------------------------------------------------------------------------------------
// Common dialogs

class FileDialogs : public testing::Test {
 protected:
  // The directory name carries the process id, so test processes running at once do not share
  // files. The structure points into the fixture's own buffers, which therefore live as long as it
  // is used.
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() / ("kvo_auto_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    existing_ = (dir_ / "model.kv1").string();
    std::ofstream(existing_) << "x";
    ofn_.lStructSize = sizeof ofn_;
    ofn_.lpstrFile = file_;
    ofn_.nMaxFile = sizeof file_;
    ofn_.lpstrFileTitle = title_;
    ofn_.nMaxFileTitle = sizeof title_;
    // Pairs of label and pattern, each ended by a null; the literal's own terminator supplies the
    // second null that ends the list. The filter index counts from one, so 1 is Models and 2 is
    // All.
    ofn_.lpstrFilter = "Models\0*.kv1\0All\0*.*\0";
    ofn_.nFilterIndex = 1;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::filesystem::path dir_;
  std::string existing_;
  OPENFILENAME ofn_{};
  char file_[260] = {};
  char title_[64] = {};
};

// Cancelling and failing both return FALSE, and CommDlgExtendedError tells them apart with 0 for a
// cancel. The wrong structure size is refused before anything is shown, so the record holds the
// first dialog alone.
TEST_F(FileDialogs, WithoutHandlerTheDialogIsCancelled) {
  EXPECT_FALSE(GetOpenFileName(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  OPENFILENAME wrong = ofn_;
  wrong.lStructSize = 12;
  EXPECT_FALSE(GetOpenFileName(&wrong));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
  ASSERT_EQ(ui::shown().size(), 1u);
  EXPECT_EQ(ui::shown()[0].kind, KVO_SHOWN_FILE_DIALOG);
  EXPECT_EQ(ui::shown()[0].result, FALSE);
}

TEST_F(FileDialogs, ChosenPathFillsTheRecord) {
  std::strcpy(file_, "start.kv1");
  ofn_.lpstrDefExt = "kv1";
  ofn_.lpstrTitle = "Open Model";
  ui::on_file_dialog([&](KvoFileDialogView& v) {
    EXPECT_STREQ(v.file, "start.kv1");
    EXPECT_STREQ(v.title, "Open Model");
    EXPECT_EQ(v.save, 0);
    std::snprintf(v.file, sizeof v.file, "%s", (dir_ / "model").string().c_str());  // no extension
    v.filter_index = 2;
    return IDOK;
  });
  ASSERT_TRUE(GetOpenFileName(&ofn_));
  EXPECT_EQ(std::string(file_), existing_);  // the default extension was added
  EXPECT_STREQ(title_, "model.kv1");
  // The offsets count characters from the start of the path: one leads to the name after the last
  // separator, the other to the extension after its dot.
  EXPECT_EQ(std::string(file_ + ofn_.nFileOffset), "model.kv1");
  EXPECT_EQ(std::string(file_ + ofn_.nFileExtension), "kv1");
  EXPECT_EQ(ofn_.nFilterIndex, 2u);
  EXPECT_FALSE(ofn_.Flags & OFN_EXTENSIONDIFFERENT);
  EXPECT_EQ(ui::shown()[0].text, existing_);
  EXPECT_EQ(ui::shown()[0].caption, "Open Model");
}

// When a check fails, its message is shown and the handler is called again with attempt one
// higher. The missing file is given at attempt 0 and the existing one at attempt 1, so one message
// appears.
TEST_F(FileDialogs, ChecksSendTheUserBackWithTheirMessage) {
  ofn_.Flags = OFN_FILEMUSTEXIST;
  std::vector<int> attempts;
  ui::on_file_dialog([&](KvoFileDialogView& v) {
    attempts.push_back(v.attempt);
    std::string path = v.attempt == 0 ? (dir_ / "missing.kv1").string() : existing_;
    std::snprintf(v.file, sizeof v.file, "%s", path.c_str());
    return IDOK;
  });
  ASSERT_TRUE(GetOpenFileName(&ofn_));
  EXPECT_THAT(attempts, ElementsAre(0, 1));
  ASSERT_EQ(ui::shown_messages().size(), 1u);
  EXPECT_THAT(ui::shown_messages()[0].text, testing::HasSubstr("File not found."));
  // Saving over an existing file asks first; No sends the user back, Yes replaces.
  attempts.clear();
  ofn_.Flags = OFN_OVERWRITEPROMPT;
  // Both attempts name the same existing file, so the question comes twice: No leads to attempt 1,
  // and Yes ends the dialog.
  ui::answer_message_boxes({IDNO, IDYES});
  ui::on_file_dialog([&](KvoFileDialogView& v) {
    attempts.push_back(v.attempt);
    std::snprintf(v.file, sizeof v.file, "%s", existing_.c_str());
    return IDOK;
  });
  ASSERT_TRUE(GetSaveFileName(&ofn_));
  EXPECT_THAT(attempts, ElementsAre(0, 1));
  EXPECT_THAT(ui::shown_messages().back().text, testing::HasSubstr("already exists"));
}

TEST_F(FileDialogs, BufferTooSmallReportsTheSizeNeeded) {
  char tiny[8] = {};
  ofn_.lpstrFile = tiny;
  ofn_.nMaxFile = sizeof tiny;
  ui::on_file_dialog([&](KvoFileDialogView& v) {
    std::snprintf(v.file, sizeof v.file, "%s", existing_.c_str());
    return IDOK;
  });
  EXPECT_FALSE(GetOpenFileName(&ofn_));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
  // The size needed, with the terminating null, is returned in the first two bytes of the caller's
  // buffer; memcpy reads it without relying on the buffer's alignment.
  WORD needed;
  std::memcpy(&needed, tiny, sizeof needed);
  EXPECT_EQ(needed, existing_.size() + 1);
}

// A result of 0 means the title was copied, and a positive one is the buffer size needed:
// "long.name" has 9 characters and needs 10, but 4 are offered. A path that is empty or ends in a
// separator has no name and gives -1.
TEST(FileTitle, NamePartOfAPath) {
  struct Case {
    const char* path;
    WORD size;
    short result;
    const char* title;
  } cases[] = {
      {"C:\\models\\a.kv1", 16, 0, "a.kv1"}, {"/tmp/b", 16, 0, "b"}, {"c.txt", 16, 0, "c.txt"},
      {"/tmp/long.name", 4, 10, ""},         {"/tmp/", 16, -1, ""},  {"", 16, -1, ""},
  };
  for (const auto& c : cases) {
    char buffer[16] = {};
    EXPECT_EQ(GetFileTitle(c.path, buffer, c.size), c.result) << c.path;
    if (c.result == 0) {
      EXPECT_STREQ(buffer, c.title);
    }
  }
}

TEST(FontDialog, AnswerFillsTheLogFontAndPointSize) {
  LOGFONT lf{};
  lf.lfHeight = -11;
  std::strcpy(lf.lfFaceName, "Arial");
  CHOOSEFONT cf{};
  cf.lStructSize = sizeof cf;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_EFFECTS;
  EXPECT_FALSE(ChooseFont(&cf));  // no handler
  int calls = 0;
  ui::on_font_dialog([&](KvoFontDialogView& v) {
    // The handler stays registered for the later calls, when the structure already holds Courier
    // New at -16, so the incoming values are checked on the first call alone.
    if (calls++ == 0) {
      EXPECT_STREQ(v.face, "Arial");
      EXPECT_EQ(v.height, -11);
    }
    std::strcpy(v.face, "Courier New");
    v.height = -16;
    v.weight = FW_BOLD;
    v.italic = 1;
    v.color = RGB(255, 0, 0);
    return IDOK;
  });
  ASSERT_TRUE(ChooseFont(&cf));
  EXPECT_STREQ(lf.lfFaceName, "Courier New");
  EXPECT_EQ(lf.lfHeight, -16);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(cf.iPointSize, 120);  // 16 pixels at 96 dpi
  EXPECT_EQ(cf.rgbColors, RGB(255, 0, 0));
  EXPECT_EQ(cf.nFontType, BOLD_FONTTYPE | ITALIC_FONTTYPE | SCREEN_FONTTYPE);
  // Sizes outside the limits are brought inside them.
  cf.Flags |= CF_LIMITSIZE;
  cf.nSizeMin = 6;
  cf.nSizeMax = 10;
  ASSERT_TRUE(ChooseFont(&cf));
  // The 12 points chosen are cut to the maximum of 10, given in tenths as 100. The height follows:
  // 10 * 96 / 72 is about 13.3 pixels, hence -13.
  EXPECT_EQ(cf.iPointSize, 100);
  EXPECT_EQ(lf.lfHeight, -13);
  // A maximum of 4 below the minimum of 6 is an error in the request, not a size to be adjusted.
  cf.nSizeMax = 4;
  EXPECT_FALSE(ChooseFont(&cf));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CFERR_MAXLESSTHANMIN));
}

TEST(ColorDialog, AnswerAndCustomColoursComeBack) {
  COLORREF custom[16] = {};
  custom[3] = RGB(1, 2, 3);
  CHOOSECOLOR cc{};
  cc.lStructSize = sizeof cc;
  cc.rgbResult = RGB(10, 20, 30);
  cc.Flags = CC_RGBINIT;
  // lpCustColors is still null here, which is reported as an initialization error and not as a
  // cancel; the call succeeds once the array is given.
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_INITIALIZATION));
  cc.lpCustColors = custom;
  ui::on_color_dialog([](KvoColorDialogView& v) {
    EXPECT_EQ(v.color, RGB(10, 20, 30));
    EXPECT_EQ(v.custom[3], RGB(1, 2, 3));
    v.color = RGB(200, 100, 50);
    v.custom[0] = RGB(9, 9, 9);
    return IDOK;
  });
  ASSERT_TRUE(ChooseColor(&cc));
  EXPECT_EQ(cc.rgbResult, RGB(200, 100, 50));
  EXPECT_EQ(custom[0], RGB(9, 9, 9));
  // The record writes red, green and blue in that order as hexadecimal: 200 is c8, 100 is 64 and
  // 50 is 32.
  EXPECT_EQ(ui::shown().back().text, "#c86432");
  // Replaces the earlier handler; a cancel chosen by a handler also leaves the extended error at
  // 0.
  ui::on_color_dialog([](KvoColorDialogView&) { return IDCANCEL; });
  EXPECT_FALSE(ChooseColor(&cc));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

}  // namespace
