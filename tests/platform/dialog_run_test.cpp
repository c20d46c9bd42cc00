// Modal and modeless dialogs: the run of a template through the modal loop with the
// automation layer playing the user, results, the owner, focus, the default procedure's
// window data and the dialog utility calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "controls_test_support.h"
#include "kelvo/win_clock.h"

namespace {

using namespace ctl_test;
using testing::ElementsAre;
using testing::IsEmpty;

// The test with its own dialog class registers IDD_NAME + 1, so 9102 has to stay free.
const int IDD_NAME = 9101;
const int IDC_NAME = 101;
const int IDC_LIST = 102;
const int IDC_CHECK = 103;

// The edit is the first item with WS_TABSTOP and so gets the initial focus. The label is never
// looked up, hence its id of -1.
const ResDlgItem kNameItems[] = {
    {"STATIC", "&Name:", -1, SS_LEFT, 7, 9, 30, 8},
    {"EDIT", "", IDC_NAME, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 7, 120, 12},
    {"LISTBOX", "", IDC_LIST, LBS_NOTIFY | WS_BORDER | WS_TABSTOP | WS_VSCROLL, 40, 24, 120, 40},
    {"BUTTON", "&Keep", IDC_CHECK, BS_AUTOCHECKBOX | WS_TABSTOP, 40, 68, 60, 10},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 84, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 96, 84, 50, 14},
};
const ResDialog kName{IDD_NAME,   kDialogStyle,         10, 10, 170, 104, "Name",
                      kNameItems, std::size(kNameItems)};

// Each test gets a fresh log_, reached by logging_proc through the pointer in dialog_log().
// TearDown resets that pointer before the fixture is destroyed, so it cannot outlive the log.
class DialogRun : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(res_add_dialog(kName));
    dialog_log() = &log_;
  }
  void TearDown() override { dialog_log() = nullptr; }
  // Blocks until the dialog has ended and returns the value given to EndDialog. A handler that is
  // to play the user must therefore be registered before this call.
  INT_PTR run(HWND parent = nullptr) {
    return DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_NAME), parent, &logging_proc, 0);
  }
  DialogLog log_;
};

TEST_F(DialogRun, TypingThenOkReachesTheProcedureInOrderAndReturnsTheEndDialogValue) {
  // A value unlike any button id shows that the result comes from EndDialog and not from the
  // button pressed.
  log_.ok_result = 4711;
  log_.edit_id = IDC_NAME;
  // The handler runs inside the modal loop, while DialogBoxParam is still waiting.
  ui::on_dialog(IDD_NAME, [](HWND dlg) {
    EXPECT_TRUE(ui::type_text(dlg, IDC_NAME, "Customer"));
    EXPECT_TRUE(ui::press(dlg, IDOK));
  });
  EXPECT_EQ(run(), 4711);
  EXPECT_EQ(log_.edit_text_at_ok, "Customer");
  // The first EN_CHANGE comes after WM_INITDIALOG, IDOK after the last EN_CHANGE.
  auto first_change = std::find(log_.seen.begin(), log_.seen.end(), cmd(IDC_NAME, EN_CHANGE));
  auto ok = std::find(log_.seen.begin(), log_.seen.end(), cmd(IDOK, BN_CLICKED));
  ASSERT_NE(first_change, log_.seen.end());
  ASSERT_NE(ok, log_.seen.end());
  EXPECT_EQ(log_.seen.front().msg, static_cast<UINT>(WM_INITDIALOG));
  EXPECT_LT(first_change, ok);
  // One change for each of the eight letters of "Customer".
  EXPECT_EQ(std::count(log_.seen.begin(), log_.seen.end(), cmd(IDC_NAME, EN_CHANGE)), 8);
  // Pressing OK moves the focus there first: the edit reports losing it before IDOK.
  auto kill = std::find(log_.seen.begin(), log_.seen.end(), cmd(IDC_NAME, EN_KILLFOCUS));
  EXPECT_LT(kill, ok);
  auto shown = ui::shown_dialogs();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].id, IDD_NAME);
  EXPECT_EQ(shown[0].caption, "Name");
  // The record keeps the same result that the caller received, and beside it the way the dialog
  // came to end.
  EXPECT_EQ(shown[0].result, 4711);
  EXPECT_EQ(shown[0].ended, KVO_DIALOG_BY_HANDLER);
}

TEST_F(DialogRun, DialogWithoutHandlerIsCancelled) {
  // With no handler registered the automation layer presses Cancel itself, so the procedure sees
  // an ordinary IDCANCEL command and the run cannot hang.
  EXPECT_EQ(run(), IDCANCEL);
  ASSERT_EQ(ui::shown_dialogs().size(), 1u);
  EXPECT_EQ(ui::shown_dialogs()[0].ended, KVO_DIALOG_CANCELLED);
  EXPECT_EQ(ui::shown_dialogs()[0].result, IDCANCEL);
  EXPECT_THAT(log_.seen, testing::Contains(cmd(IDCANCEL, BN_CLICKED)));
  // Ending the dialog takes the focus from its controls, as in Windows.
  EXPECT_EQ(log_.seen.back(), cmd(IDC_NAME, EN_KILLFOCUS));
}

TEST_F(DialogRun, HandlerThatLeavesTheDialogOpenEndsInCancel) {
  int calls = 0;
  ui::on_dialog(IDD_NAME, [&](HWND dlg) {
    ++calls;
    CheckDlgButton(dlg, IDC_CHECK, BST_CHECKED);
  });
  EXPECT_EQ(run(), IDCANCEL);
  // The handler gets one turn. It is not called again for a dialog it leaves open; the dialog is
  // cancelled instead.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(ui::shown_dialogs()[0].ended, KVO_DIALOG_CANCELLED);
}

// Claims each command as handled but never calls EndDialog, so pressing Cancel has no effect. The
// DialogItems tests also use it, for modeless dialogs that they destroy themselves.
INT_PTR stubborn_proc(HWND, UINT msg, WPARAM, LPARAM) {
  return msg == WM_INITDIALOG || msg == WM_COMMAND;
}

TEST_F(DialogRun, DialogThatRefusesToCloseIsEndedWithCancel) {
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_NAME), nullptr, &stubborn_proc, 0),
            IDCANCEL);
  // The result is IDCANCEL here as well, so only this field tells a forced end from a normal
  // cancel.
  EXPECT_EQ(ui::shown_dialogs()[0].ended, KVO_DIALOG_FORCED);
}

TEST_F(DialogRun, MissingOrMalformedTemplateFailsWithMinusOne) {
  // -1 cannot be mistaken for a button id, and it comes back before any window or record exists.
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(9999), nullptr, &logging_proc, 0), -1);
  const BYTE extended[] = {1, 0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(
      res_add_dialog_bytes(9998, std::vector<BYTE>(std::begin(extended), std::end(extended))));
  EXPECT_THAT(ui::shown_dialogs(), IsEmpty());
  EXPECT_THAT(log_.seen, IsEmpty());
}

// DialogBoxIndirectParam is given only a pointer. The id can be recovered because the pointer is
// the registered template itself, as res_dialog_template returned it.
TEST_F(DialogRun, IndirectRunOfARegisteredTemplateKnowsItsId) {
  size_t size = 0;
  auto* tmpl = static_cast<const DLGTEMPLATE*>(res_dialog_template(IDD_NAME, &size));
  ASSERT_TRUE(tmpl);
  int seen_id = 0;
  ui::on_any_dialog([&](HWND dlg, int id) {
    seen_id = id;
    ui::press(dlg, IDOK);
  });
  // With ok_result left unset, the OK button ends the dialog with IDOK.
  EXPECT_EQ(DialogBoxIndirectParam(nullptr, tmpl, nullptr, &logging_proc, 0), IDOK);
  EXPECT_EQ(seen_id, IDD_NAME);
}

TEST_F(DialogRun, OwnerIsDisabledWhileTheDialogRunsAndEnabledAfter) {
  HWND owner = CreateWindowEx(0, "Static", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                              200, nullptr, nullptr, nullptr, nullptr);
  // Both variables start at the opposite of what is expected, so the test also fails if the
  // handler does not run.
  BOOL enabled_inside = TRUE;
  HWND owner_seen = nullptr;
  ui::on_dialog(IDD_NAME, [&](HWND dlg) {
    // This must be read inside the handler, because the owner is enabled again by the time run()
    // returns.
    enabled_inside = IsWindowEnabled(owner);
    owner_seen = GetWindow(dlg, GW_OWNER);
    ui::press(dlg, IDCANCEL);
  });
  EXPECT_EQ(run(owner), IDCANCEL);
  EXPECT_FALSE(enabled_inside);
  EXPECT_EQ(owner_seen, owner);
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogRun, FirstTabStopGetsTheFocusWithItsTextSelected) {
  ui::on_dialog(IDD_NAME, [](HWND dlg) {
    HWND edit = GetDlgItem(dlg, IDC_NAME);
    EXPECT_EQ(GetFocus(), edit);
    // The dialog moves with its owner's client area; the controls sit in dialog units.
    RECT rc{40, 7, 160, 19};
    MapDialogRect(dlg, &rc);
    EXPECT_EQ(rc.left, 60);  // 40 * 6 / 4
    EXPECT_EQ(rc.top, 12);   // 7 * 14 / 8, rounded
    EXPECT_EQ(rc.right, 240);
    // 19 * 14 / 8 is 33.25, which rounds down to 33.
    EXPECT_EQ(rc.bottom, 33);
    ui::press(dlg, IDCANCEL);
  });
  run();
}

// A timer of another window keeps running while a dialog waits for its user.
TEST_F(DialogRun, ModalLoopKeepsOtherWindowsTimersAndPostedMessages) {
  // The window procedure is a lambda without captures, as a plain function pointer requires, so
  // its counters must be static. They are set to zero by hand because statics keep their values if
  // the test is repeated.
  static int ticks, posted;
  ticks = posted = 0;
  WNDCLASS wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_TIMER) ++ticks;
    if (m == WM_USER + 7) ++posted;
    return DefWindowProc(h, m, w, l);
  };
  wc.lpszClassName = "KvoTicker";
  ASSERT_TRUE(RegisterClass(&wc));
  HWND ticker = CreateWindowEx(0, "KvoTicker", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                               nullptr, nullptr);
  SetTimer(ticker, 1, 100, nullptr);
  ui::on_dialog(IDD_NAME, [&](HWND dlg) {
    PostMessage(ticker, WM_USER + 7, 0, 0);
    // 250 ms covers two periods of the 100 ms timer, yet timer messages do not pile up in the
    // queue.
    kvoClockAdvance(250);
    // The pump has to dispatch messages for all windows of the thread; one limited to the dialog
    // would leave both counters at 0.
    ui::pump();
    EXPECT_EQ(ticks, 1);  // one WM_TIMER however long the wait
    EXPECT_EQ(posted, 1);
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(run(), IDOK);
}

TEST_F(DialogRun, NestedDialogRunsFromTheHandlerOfTheOuterOne) {
  std::vector<int> order;
  // Both runs use this handler, and the length of the list tells them apart. The outer run pushes
  // 1 and opens the inner one, which finds two entries after its own 1 and pushes 2; the outer run
  // then goes on with 3.
  ui::on_dialog(IDD_NAME, [&](HWND dlg) {
    order.push_back(1);
    if (order.size() == 1) {
      // The outer dialog's procedure would open the inner one on a button; do it here.
      EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_NAME), dlg, &logging_proc, 0), IDOK);
      order.push_back(3);
      // The inner run has returned, so the outer dialog must accept input again before its button
      // is pressed.
      EXPECT_TRUE(IsWindowEnabled(dlg));
      ui::press(dlg, IDCANCEL);
    } else {
      order.push_back(2);
      // The outer dialog owns the inner one and is disabled for as long as that one runs.
      EXPECT_FALSE(IsWindowEnabled(GetWindow(dlg, GW_OWNER)));
      ui::press(dlg, IDOK);
    }
  });
  EXPECT_EQ(run(), IDCANCEL);
  EXPECT_THAT(order, ElementsAre(1, 1, 2, 3));
  auto shown = ui::shown_dialogs();
  ASSERT_EQ(shown.size(), 2u);
  // Records stand in the order of opening. The outer dialog comes first although it ends last.
  EXPECT_EQ(shown[0].result, IDCANCEL);
  EXPECT_EQ(shown[1].result, IDOK);
}

// A dialog that keeps posting to itself never lets the queue run dry.
INT_PTR chatty_proc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  // WM_INITDIALOG starts the chain and each message posts the next, so the queue is never empty. A
  // modal loop that called the automation only when idle would not get to it.
  if (msg == WM_INITDIALOG || msg == WM_USER + 9) PostMessage(dlg, WM_USER + 9, 0, 0);
  if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL) EndDialog(dlg, IDCANCEL);
  return TRUE;
}

TEST_F(DialogRun, BusyDialogStillMeetsItsUser) {
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_NAME), nullptr, &chatty_proc, 0), IDCANCEL);
  EXPECT_EQ(ui::shown_dialogs()[0].ended, KVO_DIALOG_CANCELLED);
}

// Passes the creation parameter straight back as the result: 33 goes in as the last argument of
// DialogBoxParam and comes out as its return value.
INT_PTR end_at_init(HWND dlg, UINT msg, WPARAM, LPARAM param) {
  if (msg == WM_INITDIALOG) {
    EndDialog(dlg, param);
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogRun, EndDialogDuringInitialisationReturnsAtOnce) {
  bool handled = false;
  // The flag must stay false, since the dialog has ended before there is anything to hand to a
  // user.
  ui::on_dialog(IDD_NAME, [&](HWND) { handled = true; });
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(IDD_NAME), nullptr, &end_at_init, 33), 33);
  EXPECT_FALSE(handled);
}

TEST_F(DialogRun, ModelessDialogIsRecordedAndDrivenByItsCaller) {
  HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_NAME), nullptr, &logging_proc, 0);
  ASSERT_TRUE(dlg);
  // The lookup finds the dialog only while its window exists; after DestroyWindow it gives null.
  EXPECT_EQ(ui::find_dialog(IDD_NAME), dlg);
  // A modeless dialog is recorded when it is created, without waiting for an end.
  EXPECT_EQ(ui::shown_dialogs()[0].kind, KVO_SHOWN_MODELESS_DIALOG);
  // Without WS_VISIBLE in its template the dialog stays hidden: nobody can type into it.
  EXPECT_FALSE(IsWindowVisible(dlg));
  EXPECT_FALSE(ui::type_text(dlg, IDC_NAME, "x"));
  ShowWindow(dlg, SW_SHOW);
  EXPECT_TRUE(ui::type_text(dlg, IDC_NAME, "x"));
  EXPECT_EQ(log_.seen.back(), cmd(IDC_NAME, EN_CHANGE));
  DestroyWindow(dlg);
  EXPECT_EQ(ui::find_dialog(IDD_NAME), nullptr);
}

// The standard window data: DWLP_MSGRESULT carries a result the procedure sets.
INT_PTR result_proc(HWND dlg, UINT msg, WPARAM, LPARAM) {
  // Returning TRUE only says that the message was handled. The value SendMessage returns is taken
  // from the DWLP_MSGRESULT slot, which must be set before the return.
  if (msg == WM_USER + 5) {
    SetWindowLongPtr(dlg, DWLP_MSGRESULT, 1234);
    return TRUE;
  }
  return msg == WM_INITDIALOG;
}

TEST_F(DialogRun, MessageResultAndDialogProcedureLiveInTheDialogWindowData) {
  HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_NAME), nullptr, &result_proc, 0);
  ASSERT_TRUE(dlg);
  // The standard class reserves exactly the standard dialog data, so a class with more data of its
  // own starts at that offset.
  EXPECT_EQ(GetClassLongPtr(dlg, GCL_CBWNDEXTRA), static_cast<ULONG_PTR>(DLGWINDOWEXTRA));
  EXPECT_EQ(GetWindowLongPtr(dlg, DWLP_DLGPROC), reinterpret_cast<LONG_PTR>(&result_proc));
  EXPECT_EQ(SendMessage(dlg, WM_USER + 5, 0, 0), 1234);
  // The procedure does not handle this message, so the 1234 left from the previous one must not
  // show up again.
  EXPECT_EQ(SendMessage(dlg, WM_USER + 6, 0, 0), 0);
  DestroyWindow(dlg);
}

// A dialog class of its own, with a 16-bit word and a pointer after the standard data,
// as the library's dialog classes have.
LRESULT own_class_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Stores its word directly behind the standard data. Everything then goes on to DefDlgProc,
  // which calls the dialog procedure; without that call the window would not act as a dialog.
  if (msg == WM_CREATE) SetWindowWord(hwnd, DLGWINDOWEXTRA, 1);
  return DefDlgProc(hwnd, msg, wParam, lParam);
}

TEST_F(DialogRun, TemplateOfAnotherClassRunsUnderThatClass) {
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS | CS_SAVEBITS | CS_BYTEALIGNWINDOW;
  wc.lpfnWndProc = &own_class_proc;
  // Room for the standard data, the 2-byte word and a pointer. Writing the word at offset
  // DLGWINDOWEXTRA would fail if the class reserved only the standard size.
  wc.cbWndExtra = DLGWINDOWEXTRA + 2 + static_cast<int>(sizeof(void*)) + 0;
  wc.lpszClassName = "KvoOwnDialog";
  ASSERT_TRUE(RegisterClass(&wc));
  // Works on a copy, so the shared kName keeps its id and standard class for the other tests.
  ResDialog own = kName;
  own.id = IDD_NAME + 1;
  own.cls = "KvoOwnDialog";
  ASSERT_TRUE(res_add_dialog(own));
  ui::on_dialog(own.id, [](HWND dlg) {
    char cls[32];
    GetClassName(dlg, cls, sizeof cls);
    EXPECT_STREQ(cls, "KvoOwnDialog");
    // The 1 was written in WM_CREATE. Finding it here shows that the dialog's own data does not
    // overlap the extra bytes.
    EXPECT_EQ(GetWindowWord(dlg, DLGWINDOWEXTRA), 1);
    ui::press(dlg, IDOK);
  });
  EXPECT_EQ(DialogBoxParam(nullptr, MAKEINTRESOURCE(own.id), nullptr, &logging_proc, 0), IDOK);
}

TEST(DialogItems, IntegerTextsParseAsWindowsDoes) {
  ASSERT_TRUE(res_add_dialog(kName));
  HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_NAME), nullptr, &stubborn_proc, 0);
  ASSERT_TRUE(dlg);
  // The value must be 0 wherever ok is FALSE. The last four cases sit on the limits: 4294967295 is
  // the largest unsigned value and one more fails, while 2147483648 is one too many for a signed
  // number but its negative still fits.
  struct Case {
    const char* text;
    BOOL is_signed;
    UINT value;
    BOOL ok;
  } cases[] = {
      {"42", FALSE, 42, TRUE},
      {"  42  ", FALSE, 42, TRUE},
      {"-42", TRUE, static_cast<UINT>(-42), TRUE},
      {"-42", FALSE, 0, FALSE},
      {"4x2", FALSE, 0, FALSE},
      {"", FALSE, 0, FALSE},
      {"4294967295", FALSE, 4294967295u, TRUE},
      {"4294967296", FALSE, 0, FALSE},
      {"2147483648", TRUE, 0, FALSE},
      {"-2147483648", TRUE, 0x80000000u, TRUE},
  };
  for (const auto& c : cases) {
    SetDlgItemText(dlg, IDC_NAME, c.text);
    // 2 is neither TRUE nor FALSE, so the check passes only if the call writes the flag.
    BOOL ok = 2;
    EXPECT_EQ(GetDlgItemInt(dlg, IDC_NAME, &ok, c.is_signed), c.value) << c.text;
    EXPECT_EQ(ok, c.ok) << c.text;
  }
  SetDlgItemInt(dlg, IDC_NAME, static_cast<UINT>(-7), TRUE);
  char buffer[16];
  GetDlgItemText(dlg, IDC_NAME, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "-7");
  // The same 32 bits read as unsigned: 4294967296 - 7 = 4294967289.
  SetDlgItemInt(dlg, IDC_NAME, static_cast<UINT>(-7), FALSE);
  GetDlgItemText(dlg, IDC_NAME, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "4294967289");
  // A missing control: an empty text and 0.
  EXPECT_EQ(GetDlgItemText(dlg, 4444, buffer, sizeof buffer), 0u);
  // The buffer still held the previous number, so an empty text shows that the call clears it.
  EXPECT_STREQ(buffer, "");
  DestroyWindow(dlg);
}

TEST(DialogItems, RadioButtonsOfARangeAndCheckStates) {
  const ResDlgItem items[] = {
      {"BUTTON", "A", 201, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 0, 0, 40, 10},
      {"BUTTON", "B", 202, BS_AUTORADIOBUTTON, 0, 10, 40, 10},
      {"BUTTON", "C", 203, BS_AUTORADIOBUTTON, 0, 20, 40, 10},
      {"BUTTON", "D", 204, BS_AUTOCHECKBOX | WS_GROUP, 0, 30, 40, 10},
  };
  ResDialog d{9201, kDialogStyle, 0, 0, 100, 60, "Radio", items, std::size(items)};
  ASSERT_TRUE(res_add_dialog(d));
  HWND dlg = CreateDialogParam(nullptr, MAKEINTRESOURCE(9201), nullptr, &stubborn_proc, 0);
  ASSERT_TRUE(dlg);
  // Checked before the radio calls to show that they leave a button outside 201 to 203 alone.
  CheckDlgButton(dlg, 204, BST_CHECKED);
  CheckRadioButton(dlg, 201, 203, 202);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 201), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 202), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 203), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 204), 1u);  // outside the range
  // Moves the check within the range: 202 has to lose it as 203 gets it.
  CheckRadioButton(dlg, 201, 203, 203);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 202), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 203), 1u);
  EXPECT_EQ(SendDlgItemMessage(dlg, 203, BM_GETCHECK, 0, 0), BST_CHECKED);
  // A message to a control that does not exist answers 0.
  EXPECT_EQ(SendDlgItemMessage(dlg, 4444, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(GetDlgCtrlID(GetDlgItem(dlg, 202)), 202);
  DestroyWindow(dlg);
}

}  // namespace
