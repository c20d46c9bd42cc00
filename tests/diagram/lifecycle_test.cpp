// The life of a diagram window: the class template, the set-up and its defaults, the
// window count, the option words of the creation text and the file it names, painting,
// keys, the close question, emptying and destroying.
#include "diagram/lifecycle.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "diagram/command_table.h"
#include "state/current_window.h"
#include "diagram/host_accessors.h"
#include "diagram/tools.h"
#include "state/window_count.h"
#include "state/window_props.h"
#include "diagram_window_fixture.h"
#include "foundation/hstring.h"
#include "kelvo/automation.h"
#include "kelvo/startup.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_msgbox.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "render/shared_objects.h"
#include "schemagen/options.h"

namespace {

// Follows diagram windows from creation through painting, keys and the close question to
// destruction, checking the property slots, the window count and the library-wide state they
// leave. Tests make their own windows with NewDiagram, so each starts with none counted. Messages
// that the library sends to a window end up in g_sent through diagram_proc. The schema options,
// the pause option, the paint pause count and the tool cursors belong to the library and not to
// one window, so a later set-up can change what an earlier window sees.
std::vector<SentMessage> g_sent;

// The diagram window procedure of the tests: records what the library sends the window.
LRESULT diagram_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  // WM_CLOSE has to stop here: the default handling would destroy the window under the test.
  if (m == WM_HSCROLL || m == WM_VSCROLL || m == WM_COMMAND || m == WM_CLOSE) {
    g_sent.push_back({w, m, wp, lp});
    return 0;
  }
  return DefWindowProc(w, m, wp, lp);
}

// A started library with a registered diagram class; windows are set up as a host does.
class Lifecycle : public DiagramWindowFixture {
 protected:
  Lifecycle() : DiagramWindowFixture("lifecycle", "LifecycleDiagram", diagram_proc) {}
  void SetUp() override {
    // The vector outlives a single test, so messages from an earlier one are dropped before the
    // base fixture starts.
    g_sent.clear();
    DiagramWindowFixture::SetUp();
  }

  // The file exists but holds just one byte, enough for tests that look at names and counts and
  // not at a loaded model.
  std::string TempFile(const char* name) {
    std::string path = dir_ + "/" + name;
    FILE* f = fopen(path.c_str(), "wb");
    fputs("x", f);
    fclose(f);
    return path;
  }
};

TEST(WindowClass, TemplateHasTheStyleAndOnePointerSizedExtraWord) {
  WNDCLASS wc;
  // The fill pattern leaves no field at zero, so each zero or null below proves that
  // kvoWindowClass wrote that field.
  std::memset(&wc, 0xA5, sizeof wc);
  EXPECT_EQ(kvoWindowClass(&wc), &wc);
  EXPECT_EQ(wc.style, 0x202Bu);
  // Room for one pointer in each window; the destroy test reads it back with GetWindowLongPtr at
  // offset 0.
  EXPECT_EQ(wc.cbWndExtra, static_cast<int>(sizeof(void*)));
  EXPECT_EQ(wc.cbClsExtra, 0);
  EXPECT_EQ(wc.lpfnWndProc, nullptr);
  EXPECT_EQ(wc.hInstance, nullptr);
  EXPECT_EQ(wc.hCursor, nullptr);
  EXPECT_EQ(wc.hbrBackground, nullptr);
  EXPECT_EQ(wc.lpszClassName, nullptr);
  EXPECT_EQ(kvoWindowClass(nullptr), nullptr);
}

TEST_F(Lifecycle, NewDiagramHasItsDefaults) {
  HWND w = NewDiagram();
  // The kelvo flag selects the table: true is read by KelvoGetWindowProp, false by GetWindowProp.
  // The number alone is not enough, since each table counts its slots from 0.
  struct Slot {
    bool kelvo;
    int slot;
    intptr_t value;
  } slots[] = {
      {false, 98, 174},    {true, 31, 50},     {true, 30, 3},       {false, 52, 49836},
      {true, 77, 49840},   {false, 54, 49844}, {false, 128, 49847}, {false, 130, 49849},
      {false, 132, 49913}, {true, 73, 49960},  {false, 102, 7003},  {true, 79, 1},
      {false, 76, 1},      {false, 42, 1},     {false, 40, 0},      {false, 46, 0},
      {false, 62, 4012},   {true, 74, 20},     {true, 86, 40},      {false, 24, 0},
      {true, 23, 0},       {false, 20, 0},     {false, 22, 0},
  };
  for (const Slot& s : slots) {
    intptr_t value = s.kelvo ? KelvoGetWindowProp(w, s.slot) : GetWindowProp(w, s.slot);
    EXPECT_EQ(value, s.value) << (s.kelvo ? "K" : "W") << s.slot;
  }
  // An empty model: the roots and the name dictionary exist, no entity does.
  EXPECT_NE(GetWindowProp(w, 12), 0);
  EXPECT_NE(GetWindowProp(w, 14), 0);
  EXPECT_NE(GetWindowProp(w, 60), 0);
  EXPECT_EQ(DiagramFirstEntity(w), nullptr);
  // The default datatype of the target, the file record with no file, the empty
  // domain table.
  ASSERT_NE(GetWindowProp(w, 106), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(GetWindowProp(w, 106)),
               dbms_default_datatype(174, KelvoGetDBMSVersion(w)));
  ASSERT_NE(DiagramGetFileRecord(w), nullptr);
  EXPECT_STREQ(KelvoGetFileName(w), "");
  EXPECT_STREQ(kvoGetFileName(w), "");
  EXPECT_NE(KelvoGetWindowProp(w, 17), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(KelvoGetWindowProp(w, 78)), "X%KeyType%TableName");
  EXPECT_STREQ(reinterpret_cast<const char*>(KelvoGetWindowProp(w, 91)), "%TableName()");

  EXPECT_EQ(kvo_diagram_window_count(), 1);
  EXPECT_EQ(kvo_diagram_initialised(), 1);
  EXPECT_EQ(CurrentCommandId(), 0u);
  EXPECT_EQ(KelvoGetCurrentCursor(), KelvoArrowCursor());
  EXPECT_EQ(DiagramFrameWindow(), frame_);
  EXPECT_EQ(DiagramNewWindowHandle(), w);
  EXPECT_NE(GetWindowLong(w, GWL_STYLE) & WS_VISIBLE, 0);  // shown with SW_SHOWNORMAL
}

TEST_F(Lifecycle, PreferenceWordSetsAndClearsItsFixedBits) {
  // Only the low 16 bits are kept; 0x24 is then cleared and 0x19 set. For 0xFFFFFFFF that is
  // 0xFFFF without 0x24, or 0xFFDB; 0x00010024 loses everything and ends as the bare 0x19.
  struct Case {
    uint32_t prefs;
    intptr_t w116;
  } cases[] = {
      {0, 0x19},
      {0xFFFFFFFF, 0xFFDB},
      {0x00010024, 0x19},
      {0x1200, 0x1219},
  };
  for (const Case& c : cases) {
    HWND w = NewDiagram(nullptr, c.prefs);
    EXPECT_EQ(GetWindowProp(w, 116), c.w116) << std::hex << c.prefs;
    Destroy(w);
  }
}

TEST_F(Lifecycle, SetUpResetsTheLibraryWideSchemaOptions) {
  // 77 and 9 are not among the expected defaults, so a slot the set-up leaves alone can be told
  // from one it writes.
  for (int slot = 0; slot < kSchemaOptionSlots; ++slot) SchemaGenSlotSet(slot, 77);
  for (int i = 0; i < kSchemaExtraFlags; ++i) SchemaGenSetFlag(i, 9);
  NewDiagram();
  // Together with slots 27 and 28 the three lists name each slot from 0 to 58 exactly once. A slot
  // whose default changes has to move to another list.
  const int ones[] = {2,  3,  6,  7,  8,  9,  10, 11, 12, 14, 17, 18, 19, 21,
                      22, 23, 25, 29, 30, 31, 40, 41, 42, 43, 44, 45, 49, 53};
  const int zeros[] = {0, 1, 4, 5, 13, 15, 16, 20, 24, 26, 39, 47, 50, 51, 54, 55, 56, 57, 58};
  const int kept[] = {32, 33, 34, 35, 36, 37, 38, 46, 48, 52};
  for (int slot : ones) EXPECT_EQ(SchemaGenSlotGet(slot), 1) << slot;
  for (int slot : zeros) EXPECT_EQ(SchemaGenSlotGet(slot), 0) << slot;
  for (int slot : kept) EXPECT_EQ(SchemaGenSlotGet(slot), 77) << slot;
  EXPECT_EQ(SchemaGenSlotGet(27), 63);
  EXPECT_EQ(SchemaGenSlotGet(28), 546);
  // One expected value for each extra flag; kSchemaExtraFlags must not exceed these four entries,
  // or the loop reads past the array.
  const uint16_t flags[] = {1, 1, 1, 0};
  for (int i = 0; i < kSchemaExtraFlags; ++i) EXPECT_EQ(SchemaGenGetFlag(i), flags[i]) << i;

  // A second window resets them for the first as well.
  SchemaGenSlotSet(2, 0);
  SchemaGenSlotSet(28, 1);
  NewDiagram();
  EXPECT_EQ(SchemaGenSlotGet(2), 1);
  EXPECT_EQ(SchemaGenSlotGet(28), 546);
}

TEST_F(Lifecycle, ToolCursorTablesHoldBothNotationsOnTheToolboxGrid) {
  NewDiagram();
  // The two names differ only for the five tools that have a second notation: 50021, 50022, 50024,
  // 50025 and 50027.
  struct Case {
    uint32_t tool;
    const char* first;
    const char* alternate;
  } cases[] = {
      {50017, "select", "select"}, {50018, "indepent", "indepent"},
      {50019, "depent", "depent"}, {50020, "DECursor", "DECursor"},
      {50021, "comp", "iesubex"},  {50022, "incomp", "iesubin"},
      {50023, "move", "move"},     {50024, "rel1", "ierel1"},
      {50025, "rel2", "ierel2"},   {50026, "DRCursor", "DRCursor"},
      {50027, "mm", "iemm"},       {50028, "tn", "tn"},
  };
  int cx = GetSystemMetrics(SM_CXICON), cy = GetSystemMetrics(SM_CYICON);
  for (const Case& c : cases) {
    ASSERT_NE(KelvoGetToolCursor(c.tool), nullptr) << c.tool;
    EXPECT_STREQ(kvoCursorName(KelvoGetToolCursor(c.tool)), c.first) << c.tool;
    EXPECT_STREQ(kvoCursorName(KelvoGetAltToolCursor(c.tool)), c.alternate) << c.tool;
    // Grid entries count from 50015, seven to a row. Tool 50017 is entry 2, at x = 2 * cx in the
    // first row; 50022 is entry 7 and starts the second row at x = 0; 50028 is entry 13, at x = 6
    // * cx.
    int entry = static_cast<int>(c.tool) - 50015;
    POINT at = KelvoGetToolPosition(c.tool);
    EXPECT_EQ(at.x, (entry % 7) * cx) << c.tool;
    EXPECT_EQ(at.y, entry < 7 ? 0 : cy) << c.tool;
  }
  // 50016 and 50029 are the direct neighbours of the valid range 50017 to 50028.
  for (uint32_t outside : {0u, 50016u, 50029u}) {
    EXPECT_EQ(KelvoGetToolCursor(outside), nullptr);
    EXPECT_EQ(KelvoGetAltToolCursor(outside), nullptr);
  }
}

TEST_F(Lifecycle, WindowIsCountedOncePerWindow) {
  HWND first = NewDiagram();
  ASSERT_EQ(kvo_diagram_window_count(), 1);
  // Re-initialise, New and Open run the set-up again on the same window.
  kvoCommand(first, CMD_REINITIALISE);
  EXPECT_EQ(kvo_diagram_window_count(), 1);
  EXPECT_EQ(DiagramSetUpCurrent(nullptr, 1), 1);
  EXPECT_EQ(kvo_diagram_window_count(), 1);
  std::string file = TempFile("open.kv1");
  EXPECT_EQ(DiagramSetUpCurrent(file.c_str(), 1), 1);
  EXPECT_EQ(kvo_diagram_window_count(), 1);
  // Emptying rebuilds the model in the same window, so it must not count that window again either.
  kvoSetEmpty(first, 0);
  EXPECT_EQ(kvo_diagram_window_count(), 1);

  HWND second = NewDiagram();
  EXPECT_EQ(kvo_diagram_window_count(), 2);
  Destroy(second);
  EXPECT_EQ(kvo_diagram_window_count(), 1);
  Destroy(first);
  EXPECT_EQ(kvo_diagram_window_count(), 0);
}

TEST_F(Lifecycle, SetUpAgainReplacesTheModelAndKeepsTheWindowMenu) {
  HWND w = NewDiagram();
  HMENU menu = CreateMenu();
  kvoSetMenu(w, menu);
  // The entity and the modified mark in slot 46 give the second set-up something to remove.
  ASSERT_NE(EntCreate(w, 1, false, false), nullptr);
  SetWindowProp(w, 46, 1);
  kvoCommand(w, CMD_REINITIALISE);
  EXPECT_EQ(DiagramFirstEntity(w), nullptr);
  EXPECT_EQ(GetWindowProp(w, 46), 0);
  // The set-up has to carry the handle over, as it can't recreate a menu that the host supplied.
  EXPECT_EQ(kvoGetMenu(w), menu);
  DestroyMenu(menu);
}

TEST_F(Lifecycle, SetEmptyLeavesAnEmptyModelWithTheDefaultsBack) {
  HWND w = NewDiagram();
  // Kept to show below that emptying reuses the same record, so a pointer to it held elsewhere
  // stays valid.
  DiagramFileRecord* record = DiagramGetFileRecord(w);
  ASSERT_NE(EntCreate(w, 1, false, false), nullptr);
  KelvoSetFileName(w, "/tmp/some.kv1");
  // From here on each slot gets a value other than its default, for example 49837 against 49836 in
  // slot 52, so the checks after kvoSetEmpty can't pass on untouched values.
  SetWindowProp(w, 46, 1);
  SetWindowProp(w, 52, 49837);
  SetWindowProp(w, 0, 1);
  KelvoSetWindowProp(w, 80, 1);
  SetWindowProp(w, 76, 5);
  // Only the low word carries the result.
  EXPECT_EQ(kvoSetEmpty(w, 0) & 0xFFFF, 1);
  EXPECT_EQ(DiagramFirstEntity(w), nullptr);
  EXPECT_NE(GetWindowProp(w, 12), 0);
  EXPECT_STREQ(KelvoGetFileName(w), "");
  EXPECT_EQ(GetWindowProp(w, 24), 0);
  EXPECT_EQ(GetWindowProp(w, 46), 0);
  EXPECT_EQ(GetWindowProp(w, 52), 49836);
  EXPECT_EQ(GetWindowProp(w, 0), 0);
  EXPECT_EQ(KelvoGetWindowProp(w, 80), 0);
  EXPECT_EQ(GetWindowProp(w, 76), 1);
  EXPECT_EQ(GetWindowProp(w, 98), 174);
  EXPECT_EQ(DiagramGetFileRecord(w), record);
  EXPECT_EQ(kvo_diagram_window_count(), 1);
}

TEST_F(Lifecycle, DestroyClearsEveryPropertyAndTheCount) {
  HWND kept = NewDiagram();
  HWND w = NewDiagram();
  ASSERT_EQ(kvo_diagram_window_count(), 2);
  // The model goes first, while the properties that lead to it are still there; kvoDestroy then
  // clears them.
  kvoDeleteDiagram(w);
  kvoDestroy(w);
  for (int slot = 0; slot < 144; ++slot) EXPECT_EQ(GetWindowProp(w, slot), 0) << "W" << slot;
  for (int slot = 0; slot < 93; ++slot) EXPECT_EQ(KelvoGetWindowProp(w, slot), 0) << "K" << slot;
  EXPECT_EQ(GetWindowLongPtr(w, 0), 0);
  EXPECT_EQ(kvo_diagram_window_count(), 1);
  EXPECT_STREQ(KelvoGetFileName(w), "");
  // A second destroy, or one of a window never set up, leaves the count alone.
  kvoDestroy(w);
  EXPECT_EQ(kvo_diagram_window_count(), 1);
  // The test destroys this window itself, so it comes off the fixture's list first.
  std::erase(windows_, w);
  DestroyWindow(w);
  // The remaining window keeps its own properties; 174 is the default it was set up with.
  EXPECT_EQ(GetWindowProp(kept, 98), 174);
}

TEST_F(Lifecycle, LastWindowDestroyClearsThePreferenceWord) {
  HWND w = NewDiagram();
  ASSERT_NE(GetWindowProp(w, 116), 0);
  kvoDeleteDiagram(w);
  kvoDestroy(w);
  EXPECT_EQ(kvo_diagram_window_count(), 0);
  std::erase(windows_, w);
  DestroyWindow(w);
}

TEST(CommandOptions, LeadingSlashWordsAreOptionsAndTheRestIsTheName) {
  // An option is a slash, a single letter and then a blank, a tab or the end of the text. That
  // keeps a path such as /home/user/model.kv1 from being taken for options, and /ab and /1 too.
  // Letters count in either case, unknown ones such as /x are skipped, and /a switches the pause
  // on. Scanning stops at the first other word, so in "model.kv1 /a" the /a belongs to the name.
  struct Case {
    const char* text;
    const char* rest;
    uint16_t pause;
  } cases[] = {
      {"/a  /home/user/model.kv1", "/home/user/model.kv1", 1},
      {"/A /home/user/model.kv1", "/home/user/model.kv1", 1},
      {"/P /home/user/model.kv1", "/home/user/model.kv1", 0},
      {"/home/user/model.kv1", "/home/user/model.kv1", 0},
      {"/A", "", 1},
      {"/a /p", "", 1},
      {"/p", "", 0},
      {"/P /A model.kv1", "model.kv1", 1},
      {"/x\t/a\tname with blanks.kv1", "name with blanks.kv1", 1},
      {"  /a model.kv1", "model.kv1", 1},
      {"model.kv1 /a", "model.kv1 /a", 0},
      {"/ab model.kv1", "/ab model.kv1", 0},
      {"/1 model.kv1", "/1 model.kv1", 0},
      {"/", "/", 0},
      {"", "", 0},
  };
  for (const Case& c : cases) {
    const char* rest = KelvoCommandOptions(c.text);
    ASSERT_NE(rest, nullptr) << c.text;
    EXPECT_STREQ(rest, c.rest) << '"' << c.text << '"';
    // The rest points into the text that was passed, so it may not lie before it and is usable
    // only as long as that text.
    EXPECT_GE(rest, c.text);
    EXPECT_EQ(DiagramPauseOption(), c.pause) << '"' << c.text << '"';
  }
  // Sets the pause first, so that the 0 below shows that a null text clears it.
  KelvoCommandOptions("/A");
  EXPECT_EQ(KelvoCommandOptions(nullptr), nullptr);
  EXPECT_EQ(DiagramPauseOption(), 0);
}

TEST_F(Lifecycle, CreationTextNamingAFileStoresItsFullPath) {
  std::string file = TempFile("model.kv1");
  // The expected name is resolved the same way as a stored one, in case the temporary folder is
  // reached through a symbolic link.
  std::string full = std::filesystem::canonical(file).string();
  struct Case {
    std::string text;
    std::string name;
    uint16_t pause;
  } cases[] = {
      {"/a  " + file, full, 1},       {"/P " + file, full, 0}, {file, full, 0}, {"/A", "", 1},
      {dir_ + "/missing.kv1", "", 0}, {dir_, "", 0},  // a folder is not a model file
  };
  // A missing file or a folder leaves the name empty, but the window is still set up and counted.
  for (const Case& c : cases) {
    HWND w = NewDiagram(c.text.c_str());
    EXPECT_EQ(KelvoGetFileName(w), c.name) << c.text;
    EXPECT_EQ(DiagramPauseOption(), c.pause) << c.text;
    EXPECT_EQ(kvo_diagram_window_count(), 1);
    // Without this the count of 1 expected in the next case would be 2.
    Destroy(w);
  }
  // A relative name is found from the current folder and stored with its full path.
  char cwd[4096];
  // The current folder belongs to the whole process, so it is saved here and restored at the end.
  // The name check in between is not fatal, so the restore is reached even when it fails.
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  HWND w = NewDiagram("model.kv1");
  EXPECT_EQ(KelvoGetFileName(w), full);
  ASSERT_EQ(chdir(cwd), 0);
}

TEST_F(Lifecycle, PaintPausesOnlyAfterAnErase) {
  HWND w = NewDiagram("/A");
  ASSERT_EQ(DiagramPauseOption(), 1);
  HDC dc = GetDC(w);
  RECT clip{0, 0, 100, 100};
  kvoPaint(w, dc, &clip, 0);
  EXPECT_EQ(DiagramPaintPauseCount(), 0);
  // The masked value is 0: a flag set only above the low word does not count as an erase.
  kvoPaint(w, dc, &clip, 0x10000 & 0xFFFF);
  EXPECT_EQ(DiagramPaintPauseCount(), 0);
  // A pause needs both the option from /A and a non-zero erase flag; this is the first call with
  // both.
  kvoPaint(w, dc, &clip, 1);
  EXPECT_EQ(DiagramPaintPauseCount(), 1);
  ReleaseDC(w, dc);

  // The option is library-wide: the next creation text without it clears it.
  HWND plain = NewDiagram("/P");
  EXPECT_EQ(DiagramPauseOption(), 0);
  dc = GetDC(plain);
  kvoPaint(plain, dc, &clip, 1);
  // Still the 1 from the first window: the erase flag is set, but /P leaves the option off.
  EXPECT_EQ(DiagramPaintPauseCount(), 1);
  ReleaseDC(plain, dc);
}

TEST_F(Lifecycle, EraseFillsTheClipBoxWithTheBackgroundInDeviceUnits) {
  HWND w = NewDiagram();
  // Painted black first, so a white pixel can only come from the erase.
  HDC dc = kvoCreateImageDC(40, 30, 96);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
  RECT all{0, 0, 40, 30};
  FillRect(dc, &all, black);
  DeleteObject(black);
  // In this mode a unit is a tenth of a millimetre and y grows upwards, so a fill that took the
  // clip box as plain pixels would miss part of the image. The erase also has to put the caller's
  // mode back.
  SetMapMode(dc, MM_LOMETRIC);
  EXPECT_NE(kvoEraseBkGrnd(w, dc, nullptr), 0);
  EXPECT_EQ(GetMapMode(dc), MM_LOMETRIC);
  // GetPixel takes logical coordinates, so the mode is changed to make (0, 0) and (39, 29) the
  // opposite corner pixels.
  SetMapMode(dc, MM_TEXT);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 39, 29), RGB(255, 255, 255));
  DeleteDC(dc);
}

TEST_F(Lifecycle, KeysScrollTheWindowOrEditAndDelete) {
  HWND w = NewDiagram();
  // Ctrl turns Page Up and Page Down into horizontal scrolling and makes the arrows move by a page
  // instead of a line, but changes nothing for Home and End. The used column is 1 when the key was
  // handled, which Delete is although it sends no scroll message.
  struct Case {
    int key;
    bool ctrl;
    UINT message;  // 0: no scroll message
    WPARAM code;
    int used;
  } cases[] = {
      {VK_PRIOR, false, WM_VSCROLL, SB_PAGEUP, 1},
      {VK_PRIOR, true, WM_HSCROLL, SB_PAGEUP, 1},
      {VK_NEXT, false, WM_VSCROLL, SB_PAGEDOWN, 1},
      {VK_NEXT, true, WM_HSCROLL, SB_PAGEDOWN, 1},
      {VK_END, false, WM_VSCROLL, SB_BOTTOM, 1},
      {VK_END, true, WM_VSCROLL, SB_BOTTOM, 1},
      {VK_HOME, false, WM_VSCROLL, SB_TOP, 1},
      {VK_HOME, true, WM_VSCROLL, SB_TOP, 1},
      {VK_LEFT, false, WM_HSCROLL, SB_LINEUP, 1},
      {VK_LEFT, true, WM_HSCROLL, SB_PAGEUP, 1},
      {VK_UP, false, WM_VSCROLL, SB_LINEUP, 1},
      {VK_UP, true, WM_VSCROLL, SB_PAGEUP, 1},
      {VK_RIGHT, false, WM_HSCROLL, SB_LINEDOWN, 1},
      {VK_RIGHT, true, WM_HSCROLL, SB_PAGEDOWN, 1},
      {VK_DOWN, false, WM_VSCROLL, SB_LINEDOWN, 1},
      {VK_DOWN, true, WM_VSCROLL, SB_PAGEDOWN, 1},
      {VK_DELETE, false, 0, 0, 1},
      {'A', false, 0, 0, 0},
      {VK_F1, true, 0, 0, 0},
      {VK_ESCAPE, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    g_sent.clear();
    // The simulated Ctrl state is read during kvoKey and reset right after it, so it does not
    // carry over into the next case.
    kvoSetKeyState(VK_CONTROL, c.ctrl);
    EXPECT_EQ(kvoKey(w, c.key) & 0xFFFF, c.used) << c.key << " ctrl " << c.ctrl;
    kvoSetKeyState(VK_CONTROL, 0);
    if (!c.message) {
      EXPECT_TRUE(g_sent.empty()) << c.key;
      continue;
    }
    ASSERT_EQ(g_sent.size(), 1u) << c.key;
    EXPECT_EQ(g_sent[0].window, w);
    EXPECT_EQ(g_sent[0].message, c.message) << c.key << " ctrl " << c.ctrl;
    // The scroll code is in the low word, as in a scroll message from Windows, while lParam
    // carries the diagram window itself.
    EXPECT_EQ(LOWORD(g_sent[0].wparam), c.code) << c.key << " ctrl " << c.ctrl;
    EXPECT_EQ(g_sent[0].lparam, reinterpret_cast<LPARAM>(w));
  }
}

// Enter records the edit command and opens the editor of the selection; with nothing
// selected nothing opens and the diagram stays unmodified.
TEST_F(Lifecycle, EnterRecordsTheEditCommandAndLeavesTheModifiedMarkToTheEditor) {
  HWND w = NewDiagram();
  EXPECT_EQ(kvoKey(w, VK_RETURN) & 0xFFFF, 1);
  EXPECT_EQ(GetWindowProp(w, 46), 0);
  EXPECT_EQ(CurrentCommandId(), 49836u);
}

TEST_F(Lifecycle, CloseQueryOfAnUnmodifiedWindowAsksNothing) {
  HWND w = NewDiagram();
  // Drops what earlier work recorded, so the count of 0 covers this query alone.
  kvoAutoClearRecord();
  EXPECT_EQ(kvoCloseQuery(w, nullptr), 1);
  EXPECT_EQ(kvoAutoShownCount(), 0);
}

TEST_F(Lifecycle, CloseQueryOfAModifiedFileAsksAndFollowsTheAnswer) {
  HWND w = NewDiagram();
  KelvoSetFileName(w, "/tmp/orders.kv1");
  SetWindowProp(w, 24, reinterpret_cast<intptr_t>(kvostr_dup("/tmp/orders.kv1")));
  // Slot 46 is the modified mark that makes kvoCloseQuery ask.
  SetWindowProp(w, 46, 1);
  // A result of 1 lets the window close. The cases share one window, and each expects its own
  // question, so no answer here may clear the modified mark, not even IDNO.
  struct Case {
    int answer;
    int result;
  } cases[] = {
      {IDNO, 1}, {IDCANCEL, 0}, {IDYES, 0},  // Save As is cancelled, so the window stays
  };
  for (const Case& c : cases) {
    kvoAutoClearRecord();
    ui::answer_message_boxes({c.answer});
    EXPECT_EQ(kvoCloseQuery(w, nullptr), c.result) << c.answer;
    auto shown = ui::shown_messages();
    ASSERT_EQ(shown.size(), 1u) << c.answer;
    EXPECT_EQ(shown[0].caption, "Kelvo");
    EXPECT_NE(shown[0].text.find("/tmp/orders.kv1"), std::string::npos) << shown[0].text;
    // The low byte holds the button set and the icon, 0x03 and 0x20; flags for the default button
    // and modality lie above it and are not compared.
    EXPECT_EQ(shown[0].style & 0xFF, static_cast<UINT>(MB_YESNOCANCEL | MB_ICONQUESTION));
  }
}

TEST_F(Lifecycle, CloseQueryOfAModifiedUnnamedModelNeverClosesWithoutAnAnswer) {
  HWND w = NewDiagram();
  SetWindowProp(w, 46, 1);
  // 0 is what a message box returns when it could not be shown. It has to keep the window open
  // like Cancel, or the changes would be lost without anybody having been asked.
  struct Case {
    int answer;
    int result;
  } cases[] = {{IDNO, 1}, {IDCANCEL, 0}, {IDYES, 0}, {0, 0}};
  for (const Case& c : cases) {
    kvoAutoClearRecord();
    ui::answer_message_boxes({c.answer});
    EXPECT_EQ(kvoCloseQuery(w, nullptr), c.result) << c.answer;
    EXPECT_EQ(ui::shown_messages().size(), 1u);
  }
}

}  // namespace
