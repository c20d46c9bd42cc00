// The modal dialog framework: the runner, the common dialog procedure of the two library
// dialog classes, the system-menu items, the Close command, the view-manager state kept
// around subject-area dialogs, and the other windows disabled while a dialog runs.
#include "diagram/dialog_framework.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "companions/resources/dialogs.h"
#include "state/current_window.h"
#include "diagram/startup.h"
#include "diagram/view_manager_state.h"
#include "state/window_count.h"
#include "foundation/dialog_utils.h"
#include "kelvo/automation.h"
#include "kelvo/win_clipboard.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_msgbox.h"

namespace {

constexpr int kFramework = 61001;      // class "KelvoDialog"
constexpr int kPlain = 61002;          // the standard dialog class
constexpr int kEditMenu = 61003;       // class "KelvoEditSysMenuDlg"
constexpr int kOwnerDrawn = 61004;     // with a control that draws itself
// The Close box test counts up from here, one id for each of its five cases, so 61010 to 61014
// must stay clear of the ids above.
constexpr int kCloseCaseBase = 61010;  // one template per Close case
// WS_SYSMENU is needed by the tests that look at the system menu or use the Close box.
constexpr DWORD kStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// What the caller's dialog procedure saw.
struct Seen {
  // Kept for the owner-drawing test, which proves from this list that two messages did not get as
  // far as the caller's procedure.
  std::vector<UINT> messages;
  std::vector<int> commands;
  LPARAM init_param = 0;
  // Starts at a value that neither expected reading, 1 during WM_INITDIALOG and 0 after it, could
  // be confused with.
  WORD init_word_during_init = 0xFFFF;
  int end_on = IDOK;  // the command that ends the dialog
  // Differs from both IDOK and IDCANCEL, so a run that returns 42 shows that the value given to
  // EndDialog came through unchanged.
  INT_PTR end_with = 42;
  int subclass_edits = 0;  // 1: DlgSubclassEditPair(101, 102) in WM_INITDIALOG
};
// The dialog procedure is a plain function with no state of its own, so it finds its record here.
// The fixture points this at its own record, the Close box test swaps in a fresh one per case, and
// while it is null the procedure handles nothing.
Seen* g_seen = nullptr;

// Stands in for a caller's dialog procedure: it logs what arrives and ends the dialog on the
// command the test chose, or on Cancel. Everything but WM_INITDIALOG and button clicks returns
// FALSE, which leaves it to default handling.
INT_PTR test_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!g_seen) return FALSE;
  g_seen->messages.push_back(msg);
  switch (msg) {
    case WM_INITDIALOG:
      g_seen->init_param = lParam;
      // Has to be read inside this message, because the word is expected to be 1 now and back at 0
      // once initialisation is over.
      g_seen->init_word_during_init = GetWindowWord(dlg, kDlgInitWordOffset);
      if (g_seen->subclass_edits) DlgSubclassEditPair(dlg, 101, 102);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;  // notifications of the edit controls
      g_seen->commands.push_back(id);
      // end_on is compared first, so when a test ends on IDCANCEL itself the result is end_with;
      // the Cancel branch serves the tests that end on another command.
      if (id == g_seen->end_on)
        EndDialog(dlg, g_seen->end_with);
      else if (id == IDCANCEL)
        EndDialog(dlg, IDCANCEL);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// A control class that records the owner-drawing messages it is sent.
std::vector<UINT> g_control_messages;
// Answers both messages itself instead of passing them to DefWindowProc, so one entry in the list
// means one delivery to the control.
LRESULT owner_drawn_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_DRAWITEM || m == WM_MEASUREITEM) {
    g_control_messages.push_back(m);
    return 77;
  }
  return DefWindowProc(w, m, wp, lp);
}

// Registers a dialog resource at position 0,0 so that centring it visibly moves it. A null cls
// selects the standard dialog class. ASSERT_TRUE needs a void function and leaves just this helper
// on failure, not the calling test.
void add_template(int id, const char* cls, std::vector<ResDlgItem> items) {
  ResDialog d{id, kStyle, 0, 0, 160, 80, "Test", items.data(), items.size(), cls};
  ASSERT_TRUE(res_add_dialog(d));
}

std::vector<ResDlgItem> standard_items() {
  return {
      {"EDIT", "", 100, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 8, 100, 12},
      {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 40, 40, 14},
      {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 52, 40, 40, 14},
      {"BUTTON", "Close", 2002, BS_PUSHBUTTON | WS_TABSTOP, 96, 40, 40, 14},
  };
}

// Counts instead of stopping at the first match, because the tests must tell an item added once
// from one added twice. Submenus report an id of -1 and separators normally 0, so neither matches
// the command ids looked for.
int count_items_with_id(HMENU menu, UINT id) {
  int n = 0;
  for (int i = 0; i < GetMenuItemCount(menu); ++i)
    if (GetMenuItemID(menu, i) == id) ++n;
  return n;
}

// Compares exactly, with the same truncating division as CentringUsesIntegerHalves: on a screen
// 1920 wide, a window 201 wide must start at 1719 / 2 = 859.
bool is_centred(HWND window) {
  RECT rc;
  GetWindowRect(window, &rc);
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  return rc.left == (GetSystemMetrics(SM_CXSCREEN) - w) / 2 &&
         rc.top == (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
}

// Starts the library and registers the three shared templates before each test, then runs dialogs
// through the framework with test_proc as the caller's procedure. Tests say beforehand through
// ui::on_dialog how the dialog is to be answered.
class DialogFramework : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(kvoInitInstance(), 1);
    add_template(kFramework, "KelvoDialog", standard_items());
    add_template(kPlain, nullptr, standard_items());
    add_template(kEditMenu, "KelvoEditSysMenuDlg",
                 {
                     {"EDIT", "", 101, ES_MULTILINE | WS_BORDER | WS_TABSTOP, 8, 8, 100, 30},
                     {"EDIT", "", 102, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 42, 100, 12},
                     {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 60, 40, 14},
                     {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 52, 60, 40, 14},
                 });
    // Comes last, so a failed kvoInitInstance, which returns early, leaves the pointer null.
    g_seen = &seen;
  }
  // The record is a member of the fixture, so the pointer must be dropped before the fixture is
  // destroyed.
  void TearDown() override { g_seen = nullptr; }

  // The defaults are recognisable values: 4711 must come back as the dialog's property and 1234 as
  // the lParam of WM_INITDIALOG. 4711 is also an id for which no view-manager state is saved. The
  // template ids used here fit the 16-bit cast.
  INT_PTR run(int tmpl, int32_t dialog_id = 4711, LPARAM param = 1234, HWND parent = nullptr) {
    return KelvoDialogBoxParam(kvo_module_instance(), static_cast<uint16_t>(tmpl), parent,
                               &test_proc, param, dialog_id);
  }

  Seen seen;
};

TEST_F(DialogFramework, FrameworkClassGetsTheCommonBehaviour) {
  HANDLE id_prop = nullptr;
  bool centred = false;
  int help_items = -1;
  WORD init_word = 0xFFFF;
  // run is modal and returns after the dialog has ended, so the handler is registered first. It
  // copies what it sees into locals, because the window and its property can't be examined
  // afterwards.
  ui::on_dialog(kFramework, [&](HWND dlg) {
    id_prop = GetProp(dlg, "_KVODLGID");
    centred = is_centred(dlg);
    KelvoDlgAddSysMenuItems(dlg);  // a second run adds nothing
    help_items = count_items_with_id(GetSystemMenu(dlg, FALSE), kSysCmdContextHelp);
    init_word = GetWindowWord(dlg, kDlgInitWordOffset);
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(run(kFramework), 42);
  EXPECT_EQ(reinterpret_cast<intptr_t>(id_prop), 4711);
  EXPECT_TRUE(centred);
  EXPECT_EQ(help_items, 1);
  EXPECT_EQ(seen.init_param, 1234);
  EXPECT_EQ(seen.init_word_during_init, 1);
  EXPECT_EQ(init_word, 0);
  EXPECT_EQ(seen.commands, std::vector<int>{IDOK});
}

TEST_F(DialogFramework, OtherClassRunsWithTheCallersProcedureOnly) {
  // Each local starts at a value the expectations below reject, so the test also fails if the
  // handler does not run.
  HANDLE id_prop = reinterpret_cast<HANDLE>(1);
  bool centred = true;
  int help_items = -1;
  DLGPROC proc = nullptr;
  ui::on_dialog(kPlain, [&](HWND dlg) {
    id_prop = GetProp(dlg, "_KVODLGID");
    centred = is_centred(dlg);
    help_items = count_items_with_id(GetSystemMenu(dlg, FALSE), kSysCmdContextHelp);
    // For this class the window must hold test_proc itself as its dialog procedure, with no common
    // procedure in between.
    proc = reinterpret_cast<DLGPROC>(GetWindowLongPtr(dlg, DWLP_DLGPROC));
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(run(kPlain), 42);
  EXPECT_EQ(id_prop, nullptr);
  EXPECT_FALSE(centred);
  EXPECT_EQ(help_items, 0);
  EXPECT_EQ(proc, &test_proc);
  EXPECT_EQ(seen.init_param, 1234);
}

TEST_F(DialogFramework, PropertyIsGoneOnceTheDialogCloses) {
  HWND dialog = nullptr;
  ui::on_dialog(kFramework, [&](HWND dlg) {
    dialog = dlg;
    ui::press(dlg, IDOK);
  });
  run(kFramework);
  // The handle is kept just to ask whether the window still exists. With it must go the nesting
  // depth and the edit subclass procedure, which outlive a single dialog and would otherwise
  // affect the next one.
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(kvo_dialog_depth(), 0);
  EXPECT_EQ(DlgGetEditSubclassProc(), nullptr);
}

// The Close box presses the first of 2002, OK, Cancel and No that the dialog has.
TEST_F(DialogFramework, CloseBoxPressesTheClosingButton) {
  // The choice goes by id and not by place in the template: in the first case 2002 is the last
  // button created and is still the one pressed, ahead of OK and Cancel.
  struct Case {
    std::vector<int> buttons;
    int pressed;
  } cases[] = {
      {{IDOK, IDCANCEL, 2002}, 2002}, {{2002, IDOK}, 2002}, {{IDOK, IDCANCEL}, IDOK},
      {{IDCANCEL, IDNO}, IDCANCEL},   {{IDNO}, IDNO},
  };
  int tmpl = kCloseCaseBase;
  for (const auto& c : cases) {
    std::vector<ResDlgItem> items;
    // Buttons are 30 wide with a gap of 4, so three of them start at 8, 42 and 76 and stay inside
    // the 160 units of the template.
    short x = 8;
    for (int id : c.buttons) {
      items.push_back({"BUTTON", "B", id, BS_PUSHBUTTON | WS_TABSTOP, x, 40, 30, 14});
      x = static_cast<short>(x + 34);
    }
    add_template(tmpl, "KelvoDialog", items);
    // A fresh record per case keeps the commands of earlier cases out. The expected button both
    // ends the dialog and supplies its result, so the value run returns names the button as well
    // as the command list does.
    Seen s;
    s.end_on = c.pressed;
    s.end_with = c.pressed;
    g_seen = &s;
    HWND focus = nullptr;
    ui::on_dialog(tmpl, [&](HWND dlg) {
      ui::close(dlg);
      focus = GetFocus();
    });
    EXPECT_EQ(run(tmpl), c.pressed) << c.pressed;
    ASSERT_FALSE(s.commands.empty());
    EXPECT_EQ(s.commands.front(), c.pressed);
    EXPECT_EQ(s.commands.size(), 1u) << "the Close box pressed one button only";
    ++tmpl;
  }
}

TEST_F(DialogFramework, NullProcedureShowsMessageAndRunsNothing) {
  // The message is built from the name argument, here "Rename". The missing procedure must be
  // noticed before the template is opened, which is why the list of shown dialogs has to stay
  // empty.
  EXPECT_EQ(KelvoRunDialogParam(nullptr, nullptr, kFramework, "Rename", 0), -1);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "The dialog \"Rename\" cannot be opened: it has no dialog procedure.");
  EXPECT_EQ(shown[0].caption, "Kelvo");
  EXPECT_TRUE(ui::shown_dialogs().empty());
}

TEST_F(DialogFramework, RunnerResults) {
  // A missing template gives -1, and the run leaves nothing behind.
  EXPECT_EQ(run(60999), -1);
  EXPECT_EQ(kvo_dialog_depth(), 0);
  // The 16-bit result of KelvoRunDialogParam.
  seen.end_with = 0x12345;
  ui::on_dialog(kFramework, [](HWND dlg) { ui::press(dlg, IDOK); });
  // The low word is what remains: 0x12345 & 0xFFFF is 0x2345.
  EXPECT_EQ(KelvoRunDialogParam(nullptr, &test_proc, kFramework, "x", 0), 0x2345);
  // An unanswered dialog is cancelled.
  ui::on_dialog(kFramework, nullptr);
  // OK would still give 0x2345 here, as end_with has not changed, so IDCANCEL shows that OK was
  // not what closed the dialog.
  EXPECT_EQ(KelvoRunDialog(nullptr, &test_proc, kFramework, "x"), IDCANCEL);
}

TEST_F(DialogFramework, OwnerDrawingGoesToTheControl) {
  WNDCLASS wc{};
  wc.lpfnWndProc = owner_drawn_proc;
  wc.hInstance = kvo_module_instance();
  wc.lpszClassName = "DlgTestOwnerDrawn";
  ASSERT_NE(RegisterClass(&wc), 0);
  add_template(kOwnerDrawn, "KelvoDialog",
               {{"DlgTestOwnerDrawn", "", 300, WS_TABSTOP, 8, 8, 40, 20},
                {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 8, 40, 40, 14}});
  // The list is a global shared by all control windows of this class, so it is emptied before the
  // dialog is created.
  g_control_messages.clear();
  ui::on_dialog(kOwnerDrawn, [](HWND dlg) {
    // Beyond the control id the structure stays zero, with no window handle in it, so the message
    // can be forwarded by id alone.
    DRAWITEMSTRUCT dis{};
    dis.CtlID = 300;
    SendMessage(dlg, WM_DRAWITEM, 300, reinterpret_cast<LPARAM>(&dis));
    MEASUREITEMSTRUCT mis{};
    mis.CtlID = 300;
    SendMessage(dlg, WM_MEASUREITEM, 300, reinterpret_cast<LPARAM>(&mis));
    ui::press(dlg, IDOK);
  });
  run(kOwnerDrawn);
  EXPECT_EQ(g_control_messages, (std::vector<UINT>{WM_DRAWITEM, WM_MEASUREITEM}));
  // Forwarding replaces the caller's handling: the two messages must be missing from everything
  // test_proc was sent.
  for (UINT m : seen.messages) {
    EXPECT_NE(m, static_cast<UINT>(WM_DRAWITEM));
    EXPECT_NE(m, static_cast<UINT>(WM_MEASUREITEM));
  }
}

TEST_F(DialogFramework, MenuHasItemAndTextCases) {
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 2003, "&Help");
  AppendMenu(menu, MF_STRING, 100, "Other");
  // Zero for the id and null for the text mean "not asked for"; whatever is asked for must be
  // found. The two may match different items: 100 with "&Help" gives 1 although item 100 reads
  // "Other". Text is compared with its ampersand, so "Help" fails even beside the valid id 2003.
  struct Case {
    UINT id;
    const char* text;
    int expected;
  } cases[] = {
      {2003, "&Help", 1}, {0, "&Help", 1},   {2003, nullptr, 1}, {100, "&Help", 1},
      {2003, "Help", 0},  {999, "&Help", 0}, {999, nullptr, 0},  {0, "Missing", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MenuHasItemAndText(menu, c.id, c.text), c.expected)
        << c.id << " " << (c.text ? c.text : "(null)");
  // With neither id nor text asked for, a null menu still gives 0.
  EXPECT_EQ(MenuHasItemAndText(nullptr, 0, nullptr), 0);
  DestroyMenu(menu);
}

TEST_F(DialogFramework, CentringUsesIntegerHalves) {
  // Odd sizes bring out the rounding, and a window larger than the screen would get a negative
  // position from the same formula.
  struct Case {
    int w, h;
  } cases[] = {{200, 100}, {201, 101}, {1280, 1024}, {1, 1}};
  for (const auto& c : cases) {
    HWND w = CreateWindowEx(0, "STATIC", "", WS_POPUP, 5, 7, c.w, c.h, nullptr, nullptr, nullptr,
                            nullptr);
    KelvoDlgCenter(w);
    RECT rc;
    GetWindowRect(w, &rc);
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - c.w) / 2) << c.w;
    EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - c.h) / 2) << c.h;
    EXPECT_EQ(rc.right - rc.left, c.w);
    DestroyWindow(w);
  }
  // A null window must be accepted; returning from the call is the whole check.
  KelvoDlgCenter(nullptr);
}

// ---- The view-manager state around subject-area dialogs ----

struct ViewManagerLog {
  // Pairs of message and lParam in order of arrival; the lParam is what tells one saved state from
  // another.
  std::vector<std::pair<UINT, LPARAM>> calls;
};
ViewManagerLog* g_vm = nullptr;

// Plays the diagram window's part for the save and load messages and answers both with 1. Without
// a log they go to DefWindowProc like the rest.
LRESULT diagram_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  if (g_vm && (m == kViewMgrSaveMessage || m == kViewMgrLoadMessage)) {
    g_vm->calls.push_back({m, lp});
    return 1;
  }
  return DefWindowProc(w, m, wp, lp);
}

// Adds a diagram window made current, because the framework sends its save and load messages
// there, and logs them for the tests.
class ViewManagerDialogs : public DialogFramework {
 protected:
  void SetUp() override {
    DialogFramework::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = diagram_proc;
    wc.lpszClassName = "DlgTestDiagram";
    ASSERT_NE(RegisterClass(&wc), 0);
    diagram = CreateWindowEx(0, "DlgTestDiagram", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    kvoSetCurrentWindow(diagram);
    g_vm = &log;
  }
  void TearDown() override {
    // Cleared before the window is destroyed, so nothing sent during destruction is logged.
    g_vm = nullptr;
    DestroyWindow(diagram);
    DialogFramework::TearDown();
  }
  HWND diagram = nullptr;
  ViewManagerLog log;
};

TEST_F(ViewManagerDialogs, StateIsSavedAtOpenAndLoadedAtClose) {
  // 899 and 15011 sit right beside ids that do save, 900 and 15010, and so mark the edges of what
  // counts as a subject-area dialog.
  struct Case {
    int32_t dialog_id;
    bool saved;
  } cases[] = {{900, true},   {901, true},   {5000, true}, {5100, true},  {15010, true},
               {15160, true}, {4711, false}, {899, false}, {15011, false}};
  for (const auto& c : cases) {
    log.calls.clear();
    ui::on_dialog(kFramework, [](HWND dlg) { ui::press(dlg, IDOK); });
    run(kFramework, c.dialog_id);
    if (!c.saved) {
      EXPECT_TRUE(log.calls.empty()) << c.dialog_id;
      continue;
    }
    ASSERT_EQ(log.calls.size(), 2u) << c.dialog_id;
    EXPECT_EQ(log.calls[0].first, kViewMgrSaveMessage);
    EXPECT_EQ(log.calls[1].first, kViewMgrLoadMessage);
    EXPECT_EQ(log.calls[0].second, log.calls[1].second) << "the saved stream is loaded back";
  }
}

TEST_F(ViewManagerDialogs, NestedDialogTakesTheOneSlot) {
  // The outer dialog (900) runs an inner one (901) from the same template.
  int depth = 0;
  // Both dialogs use one template and therefore share this handler. depth is raised before the
  // inner run starts, so the inner call sees 1, opens nothing further and just presses OK.
  ui::on_dialog(kFramework, [&](HWND dlg) {
    if (depth++ == 0) run(kFramework, 901, 0, dlg);
    ui::press(dlg, IDOK);
  });
  run(kFramework, 900);
  ASSERT_EQ(depth, 2);
  // Three calls and not four: the inner save replaces the outer one in the slot, the inner close
  // loads it and empties the slot, and the outer close finds nothing to load.
  ASSERT_EQ(log.calls.size(), 3u);
  EXPECT_EQ(log.calls[0].first, kViewMgrSaveMessage);
  EXPECT_EQ(log.calls[1].first, kViewMgrSaveMessage);
  EXPECT_NE(log.calls[1].second, log.calls[0].second);
  EXPECT_EQ(log.calls[2].first, kViewMgrLoadMessage);
  EXPECT_EQ(log.calls[2].second, log.calls[1].second) << "the inner close restores the last state";
}

// ---- The other windows while a dialog runs ----

LRESULT child_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

TEST_F(DialogFramework, OtherDiagramWindowsAreDisabledWhileADialogRuns) {
  WNDCLASS wc{};
  wc.style = CS_GLOBALCLASS;  // windows of both modules are made from it
  wc.lpfnWndProc = child_proc;
  wc.lpszClassName = "DlgTestChild";
  ASSERT_NE(RegisterClass(&wc), 0);
  HINSTANCE ours = kvo_module_instance();
  // Any value other than the library's own module handle will do for a second module, and the
  // address of a local is certain to differ.
  auto* theirs = reinterpret_cast<HINSTANCE>(&wc);
  HWND frame = CreateWindowEx(0, "DlgTestChild", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 600, 400,
                              nullptr, nullptr, nullptr, nullptr);
  // The parent, then A, B (another module), C, D and E in their sibling order.
  const char* names[] = {"parent", "A", "B", "C", "D", "E"};
  std::vector<HWND> w;
  for (const char* name : names) {
    HINSTANCE inst = std::string(name) == "B" ? theirs : ours;
    HWND h = CreateWindowEx(0, "DlgTestChild", name, WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, frame,
                            nullptr, inst, nullptr);
    ASSERT_NE(h, nullptr) << name;
    // Moving each new window to the bottom makes the sibling order equal the creation order, on
    // which the expected letters below depend.
    SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    w.push_back(h);
  }
  for (size_t i = 0; i + 1 < w.size(); ++i) ASSERT_EQ(GetWindow(w[i], GW_HWNDNEXT), w[i + 1]);

  // The count limits how many siblings after the parent are taken. B belongs to another module and
  // uses up none of it, so count 2 gives A and C. The current window uses up one but stays
  // enabled: with count 3 and C current, A, C and D are taken and "AD" is disabled. Counts 0 and 1
  // disable nothing, and count 10 stops at the last sibling.
  struct Case {
    int32_t count;
    int current;  // index into w, -1 for none
    std::string disabled;
  } cases[] = {
      {0, -1, ""},   {1, -1, ""},      {2, -1, "AC"}, {3, 3, "AD"},
      {3, 0, "ACD"}, {10, -1, "ACDE"}, {4, 5, "ACD"},
  };
  for (const auto& c : cases) {
    kvo_set_diagram_window_count(c.count);
    kvoSetCurrentWindow(c.current >= 0 ? w[static_cast<size_t>(c.current)] : nullptr);
    std::string during;
    ui::on_dialog(kFramework, [&](HWND dlg) {
      for (size_t i = 1; i < w.size(); ++i)
        if (GetWindowLong(w[i], GWL_STYLE) & WS_DISABLED) during += names[i];
      ui::press(dlg, IDOK);
    });
    run(kFramework, 4711, 0, w[0]);
    EXPECT_EQ(during, c.disabled) << "count " << c.count << ", current " << c.current;
    EXPECT_TRUE(IsWindowEnabled(frame));
    // Starts at 0 here, so the parent is checked too: no child may stay disabled after the run.
    for (size_t i = 0; i < w.size(); ++i)
      EXPECT_FALSE(GetWindowLong(w[i], GWL_STYLE) & WS_DISABLED)
          << names[i] << " after count " << c.count;
  }
  DestroyWindow(frame);
}

// ---- The edit items of "KelvoEditSysMenuDlg" ----

TEST_F(DialogFramework, EditMenuDialogWorksTheCurrentEditControl) {
  seen.subclass_edits = 1;
  struct Check {
    bool undo, cut, copy, paste;
  };
  std::vector<Check> states;
  // Sends the message that opening the system menu would send, as the items are greyed in answer
  // to it, then reads them. GetMenuState gives -1 for an id the menu lacks, which has the grey bit
  // set, so a missing item counts as unavailable.
  auto state_of = [](HWND dlg) {
    HMENU menu = GetSystemMenu(dlg, FALSE);
    SendMessage(dlg, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, TRUE));
    auto on = [menu](UINT id) { return !(GetMenuState(menu, id, MF_BYCOMMAND) & MF_GRAYED); };
    return Check{on(kSysCmdUndo), on(kSysCmdCut), on(kSysCmdCopy), on(kSysCmdPaste)};
  };
  std::string pasted;
  bool cut_chosen_without_selection = true;
  int edit_items = 0;
  ui::on_dialog(kEditMenu, [&](HWND dlg) {
    HMENU menu = GetSystemMenu(dlg, FALSE);
    edit_items = count_items_with_id(menu, kSysCmdUndo) + count_items_with_id(menu, kSysCmdCut) +
                 count_items_with_id(menu, kSysCmdCopy) + count_items_with_id(menu, kSysCmdPaste);
    // Emptied first, since Paste must start out grey whatever an earlier program or test left on
    // the clipboard.
    OpenClipboard(dlg);
    EmptyClipboard();
    CloseClipboard();
    ui::type_text(dlg, 101, "hello");
    // A caret at the end with nothing selected: typing has made Undo available, but there is
    // nothing to cut or copy.
    SendDlgItemMessage(dlg, 101, EM_SETSEL, 5, 5);
    states.push_back(state_of(dlg));
    cut_chosen_without_selection = ui::system_command(dlg, kSysCmdCut);
    SendDlgItemMessage(dlg, 101, EM_SETSEL, 0, 5);
    states.push_back(state_of(dlg));
    ui::system_command(dlg, kSysCmdCopy);
    states.push_back(state_of(dlg));
    // The caret goes back to the end so that Paste appends and gives "hellohello"; over the
    // selected text it would replace it and leave "hello".
    SendDlgItemMessage(dlg, 101, EM_SETSEL, 5, 5);
    ui::system_command(dlg, kSysCmdPaste);
    char text[64] = {};
    GetDlgItemText(dlg, 101, text, sizeof text);
    pasted = text;
    // The items work on the current edit control, so without one all four must be grey although
    // the clipboard still holds text.
    DlgSetCurrentEditCtl(nullptr);
    states.push_back(state_of(dlg));
    ui::press(dlg, IDOK);
  });
  run(kEditMenu);
  EXPECT_EQ(edit_items, 4);
  ASSERT_EQ(states.size(), 4u);
  EXPECT_TRUE(states[0].undo);
  EXPECT_FALSE(states[0].cut);
  EXPECT_FALSE(states[0].copy);
  EXPECT_FALSE(states[0].paste);
  EXPECT_FALSE(cut_chosen_without_selection);
  EXPECT_TRUE(states[1].cut);
  EXPECT_TRUE(states[1].copy);
  EXPECT_TRUE(states[2].paste);
  EXPECT_EQ(pasted, "hellohello");
  EXPECT_FALSE(states[3].undo || states[3].cut || states[3].copy || states[3].paste);
}

}  // namespace
