// The dialog keyboard interface (IsDialogMessage): Tab order, arrows in radio groups,
// Enter and the default button, Esc, mnemonics, closing; keys go through the automation
// layer as a user presses them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls_test_support.h"

namespace {

using namespace ctl_test;
using testing::ElementsAre;
using testing::IsEmpty;

// E1 is 11 so that the ids here, 11 to 21, stay above IDOK (1) and IDCANCEL (2); keys_proc tests
// for "below E1" to pick those two out. R1 to R3 must stay consecutive because CheckRadioButton
// takes them as a range.
enum { IDD_KEYS = 9401, E1 = 11, E2, R1, R2, R3, CHECK, LABEL, E3, OFF, MULTI, MULTI_RETURN };

// The order of the rows is the tab order. WS_GROUP on R1 opens the radio group and WS_GROUP on
// CHECK closes it, which keeps the arrows within R1 to R3. LABEL must stand right before E3 for
// its mnemonic to land there.
const ResDlgItem kItems[] = {
    {"EDIT", "one", E1, WS_TABSTOP | WS_BORDER, 5, 5, 60, 12},
    {"EDIT", "two", E2, WS_TABSTOP | WS_BORDER, 5, 20, 60, 12},
    {"BUTTON", "R&1", R1, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 5, 35, 40, 10},
    {"BUTTON", "R&2", R2, BS_AUTORADIOBUTTON, 5, 45, 40, 10},
    {"BUTTON", "R&3", R3, BS_AUTORADIOBUTTON, 5, 55, 40, 10},
    {"BUTTON", "&Check", CHECK, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 5, 65, 40, 10},
    {"STATIC", "&Label:", LABEL, SS_LEFT | WS_GROUP, 5, 77, 30, 8},
    {"EDIT", "", E3, WS_TABSTOP | WS_BORDER, 40, 75, 60, 12},
    {"BUTTON", "Off", OFF, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 5, 90, 40, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 90, 40, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 95, 90, 40, 14},
};

std::vector<Note> g_seen;
// Keeps clicks from any control and all notifications of ids below 11, so the EN_ codes of the
// edits stay out of g_seen. It never calls EndDialog, which lets a test send several Enter or Esc
// keys to the same open dialog.
INT_PTR keys_proc(HWND, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_COMMAND && (HIWORD(wParam) == BN_CLICKED || LOWORD(wParam) < E1))
    g_seen.push_back(cmd(LOWORD(wParam), HIWORD(wParam)));
  return msg == WM_INITDIALOG;
}

class DialogKeys : public testing::Test {
 protected:
  void SetUp() override {
    g_seen.clear();
    // WS_VISIBLE is needed because the dialog is modeless and nothing calls ShowWindow before the
    // keys are sent.
    ResDialog d{IDD_KEYS, kDialogStyle | WS_VISIBLE, 0, 0, 150, 110, "Keys",
                kItems,   std::size(kItems)};
    ASSERT_TRUE(res_add_dialog(d));
    dlg_ = CreateDialogParam(nullptr, MAKEINTRESOURCE(IDD_KEYS), nullptr, &keys_proc, 0);
    ASSERT_TRUE(dlg_);
    // Gives the group a checked button, so that Tab has one definite radio button to stop at.
    CheckRadioButton(dlg_, R1, R3, R1);
    // Drops anything noted during creation and the radio setup; the tests compare the whole list.
    g_seen.clear();
  }
  HWND item(int id) { return GetDlgItem(dlg_, id); }
  int focus_id() { return GetDlgCtrlID(GetFocus()); }
  HWND dlg_ = nullptr;
};

TEST_F(DialogKeys, TabWalksTheTabStopsAndWraps) {
  EXPECT_EQ(focus_id(), E1);
  // There are seven stops, counting the starting E1, so the seventh Tab is back on E1 and the
  // eighth on E2.
  std::vector<int> forward;
  for (int i = 0; i < 8; ++i) {
    ui::key(dlg_, VK_TAB);
    forward.push_back(focus_id());
  }
  // The disabled button and the unchecked radio buttons are skipped.
  EXPECT_THAT(forward, ElementsAre(E2, R1, CHECK, E3, IDOK, IDCANCEL, E1, E2));
  std::vector<int> back;
  for (int i = 0; i < 3; ++i) {
    // The third argument holds Shift: from E2 the walk goes back to E1, then wraps to IDCANCEL and
    // IDOK.
    ui::key(dlg_, VK_TAB, true);
    back.push_back(focus_id());
  }
  EXPECT_THAT(back, ElementsAre(E1, IDCANCEL, IDOK));
  // Passing over a button with Tab, the radio button included, must not click it.
  EXPECT_THAT(g_seen, IsEmpty());
}

TEST_F(DialogKeys, TabIntoAnEditSelectsItsText) {
  ui::key(dlg_, VK_TAB);
  // The preset 9 lies outside the expected 0 to 3, so a message that writes nothing cannot pass.
  DWORD a = 9, b = 9;
  SendMessage(item(E2), EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
  EXPECT_EQ(a, 0u);
  EXPECT_EQ(b, 3u);
}

TEST_F(DialogKeys, ArrowsMoveWithinTheRadioGroupAndCheck) {
  SetFocus(item(R1));
  ui::key(dlg_, VK_DOWN);
  EXPECT_EQ(focus_id(), R2);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, R2), 1u);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, R1), 0u);
  // The first key goes from R2 back to R1, the second from R1 round to R3.
  ui::key(dlg_, VK_UP);
  ui::key(dlg_, VK_UP);  // wraps to the end of the group
  EXPECT_EQ(focus_id(), R3);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, R3), 1u);
  // Each arrow clicks the button it lands on, while the plain SetFocus on R1 adds no entry.
  EXPECT_THAT(g_seen, ElementsAre(cmd(R2, BN_CLICKED), cmd(R1, BN_CLICKED), cmd(R3, BN_CLICKED)));
}

TEST_F(DialogKeys, EnterPressesTheFocusedOrTheDefaultButton) {
  ui::key(dlg_, VK_RETURN);  // focus in an edit: the default button
  SetFocus(item(IDCANCEL));
  ui::key(dlg_, VK_RETURN);  // a focused push button presses itself
  // The two IDCANCEL entries have different causes: the first comes from the focused button, the
  // second from Enter in an edit after this message changed the default.
  SendMessage(dlg_, DM_SETDEFID, IDCANCEL, 0);
  SetFocus(item(E1));
  ui::key(dlg_, VK_RETURN);
  EXPECT_THAT(g_seen, ElementsAre(cmd(IDOK, BN_CLICKED), cmd(IDCANCEL, BN_CLICKED),
                                  cmd(IDCANCEL, BN_CLICKED)));
  EXPECT_EQ(SendMessage(dlg_, DM_GETDEFID, 0, 0), MAKELRESULT(IDCANCEL, DC_HASDEFID));
  // BS_TYPEMASK cuts the button kind out of the style. Changing the default id has to swap the
  // kinds of both buttons, or two would be drawn as default.
  EXPECT_EQ(GetWindowLong(item(IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLong(item(IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
}

TEST_F(DialogKeys, DefaultStyleFollowsTheFocusedPushButton) {
  // With TRUE in lParam, wParam is the window to focus; with FALSE it would be a direction.
  SendMessage(dlg_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(IDCANCEL)), TRUE);
  EXPECT_EQ(GetWindowLong(item(IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLong(item(IDOK), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  // Once the focus is in an edit, the style returns to the button whose id DM_GETDEFID reports.
  // That id stayed IDOK throughout.
  SendMessage(dlg_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(E1)), TRUE);
  EXPECT_EQ(GetWindowLong(item(IDOK), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLong(item(IDCANCEL), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
  EXPECT_EQ(SendMessage(dlg_, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
}

TEST_F(DialogKeys, EscapeCancelsUnlessCancelIsDisabled) {
  ui::key(dlg_, VK_ESCAPE);
  EnableWindow(item(IDCANCEL), FALSE);
  ui::key(dlg_, VK_ESCAPE);
  EXPECT_THAT(g_seen, ElementsAre(cmd(IDCANCEL, BN_CLICKED)));
}

TEST_F(DialogKeys, EnterWithoutADefaultButtonSendsOk) {
  // With no button left to press, the dialog sends the IDOK command itself. Its notification code
  // is 0, the same as BN_CLICKED, so the expected note looks like a real click.
  DestroyWindow(item(IDOK));
  ui::key(dlg_, VK_RETURN);
  EXPECT_THAT(g_seen, ElementsAre(cmd(IDOK, BN_CLICKED)));
}

TEST_F(DialogKeys, MnemonicsClickButtonsAndFollowLabels) {
  // The last argument makes the key a mnemonic. "Cancel" has no ampersand, so C belongs to the
  // check box alone.
  ui::key(dlg_, 'C', false, false, true);
  EXPECT_EQ(IsDlgButtonChecked(dlg_, CHECK), 1u);
  // A static cannot take the focus, so its mnemonic passes it to the next tab stop and clicks
  // nothing.
  ui::key(dlg_, 'L', false, false, true);
  EXPECT_EQ(focus_id(), E3);
  EXPECT_THAT(g_seen, ElementsAre(cmd(CHECK, BN_CLICKED)));
}

TEST_F(DialogKeys, CloseBoxAndWmCloseMeanCancel) {
  EXPECT_TRUE(ui::close(dlg_));
  SendMessage(dlg_, WM_CLOSE, 0, 0);
  ui::pump();
  EXPECT_THAT(g_seen, ElementsAre(cmd(IDCANCEL, BN_CLICKED), cmd(IDCANCEL, BN_CLICKED)));
  // A disabled Cancel button blocks WM_CLOSE too, so the count stays at the two entries from
  // before.
  EnableWindow(item(IDCANCEL), FALSE);
  SendMessage(dlg_, WM_CLOSE, 0, 0);
  ui::pump();
  EXPECT_EQ(g_seen.size(), 2u);
}

TEST_F(DialogKeys, TypedTabMovesToTheNextFieldMidText) {
  ASSERT_TRUE(ui::type_text(dlg_, E1, "ab\tc"));
  char one[8], two[8];
  GetDlgItemText(dlg_, E1, one, sizeof one);
  GetDlgItemText(dlg_, E2, two, sizeof two);
  EXPECT_STREQ(one, "ab");
  EXPECT_STREQ(two, "c");  // its old text was selected by the Tab and replaced
}

TEST_F(DialogKeys, MultiLineEditTakesEnterOnlyWithWantReturn) {
  // Without ES_WANTRETURN the dialog takes the Enter and presses OK: the text ends up as "ab" and
  // g_seen gets its only entry. The second edit keeps the Enter as a line break and adds none.
  HWND plain = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE, 0,
                              0, 50, 50, dlg_, reinterpret_cast<HMENU>(MULTI), nullptr, nullptr);
  HWND wants = CreateWindowEx(
      0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_WANTRETURN, 0, 0, 50,
      50, dlg_, reinterpret_cast<HMENU>(MULTI_RETURN), nullptr, nullptr);
  ASSERT_TRUE(plain && wants);
  ASSERT_TRUE(ui::type_text(dlg_, MULTI, "a\nb"));
  ASSERT_TRUE(ui::type_text(dlg_, MULTI_RETURN, "a\nb"));
  char text[16];
  GetWindowText(plain, text, sizeof text);
  EXPECT_STREQ(text, "ab");
  GetWindowText(wants, text, sizeof text);
  EXPECT_STREQ(text, "a\r\nb");
  EXPECT_THAT(g_seen, ElementsAre(cmd(IDOK, BN_CLICKED)));
}

TEST_F(DialogKeys, MessagesOfOtherWindowsAreNotTheDialogs) {
  // A top-level window is no child of the dialog, so its Enter must be left to the caller's normal
  // dispatch.
  HWND other = CreateWindowEx(0, "EDIT", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                              nullptr);
  MSG msg{other, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  EXPECT_FALSE(IsDialogMessage(dlg_, &msg));
  MSG own{item(E1), WM_KEYDOWN, VK_ESCAPE, 0, 0, {}};
  EXPECT_TRUE(IsDialogMessage(dlg_, &own));
  EXPECT_THAT(g_seen, ElementsAre(cmd(IDCANCEL, BN_CLICKED)));
}

TEST_F(DialogKeys, GroupAndTabItemQueries) {
  // A null start gives the first stop going forward and the last one going back.
  EXPECT_EQ(GetNextDlgTabItem(dlg_, nullptr, FALSE), item(E1));
  EXPECT_EQ(GetNextDlgTabItem(dlg_, nullptr, TRUE), item(IDCANCEL));
  EXPECT_EQ(GetNextDlgGroupItem(dlg_, item(R3), FALSE), item(R1));
  EXPECT_EQ(GetNextDlgGroupItem(dlg_, item(R1), TRUE), item(R3));
  // A group of one answers with the control itself.
  EXPECT_EQ(GetNextDlgGroupItem(dlg_, item(CHECK), FALSE), item(CHECK));
}

}  // namespace
