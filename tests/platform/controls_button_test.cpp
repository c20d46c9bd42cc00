// The BUTTON class: clicks of every kind, check states, radio groups, the keyboard,
// focus notifications and dialog codes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls_test_support.h"

namespace {

using namespace ctl_test;
using testing::ElementsAre;
using testing::IsEmpty;

class Button : public ControlTest {};

TEST_F(Button, ClickOfEachKindSetsItsCheckAndNotifies) {
  struct Case {
    DWORD style;
    WPARAM initial;
    std::vector<UINT> after;  // the check after each of three clicks
    bool notifies;
  } cases[] = {
      {BS_PUSHBUTTON, 0, {0, 0, 0}, true},      {BS_DEFPUSHBUTTON, 0, {0, 0, 0}, true},
      {BS_CHECKBOX, 0, {0, 0, 0}, true},        {BS_CHECKBOX, 1, {1, 1, 1}, true},
      {BS_AUTOCHECKBOX, 0, {1, 0, 1}, true},    {BS_3STATE, 2, {2, 2, 2}, true},
      {BS_AUTO3STATE, 0, {1, 2, 0}, true},      {BS_RADIOBUTTON, 0, {0, 0, 0}, true},
      {BS_AUTORADIOBUTTON, 0, {1, 1, 1}, true}, {BS_GROUPBOX, 0, {0, 0, 0}, false},
  };
  for (const auto& c : cases) {
    HWND b = make("BUTTON", c.style | WS_GROUP, "b", 7);
    SendMessage(b, BM_SETCHECK, c.initial, 0);
    for (UINT expected : c.after) {
      notes().clear();
      SendMessage(b, BM_CLICK, 0, 0);
      EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), static_cast<LRESULT>(expected)) << c.style;
      if (c.notifies) {
        EXPECT_THAT(commands(), ElementsAre(cmd(7, BN_CLICKED))) << c.style;
      } else {
        EXPECT_THAT(commands(), IsEmpty()) << c.style;
      }
    }
    DestroyWindow(b);
  }
}

TEST_F(Button, SetCheckIsClampedToWhatTheKindCanShow) {
  struct Case {
    DWORD style;
    WPARAM set;
    LRESULT got;
  } cases[] = {
      {BS_CHECKBOX, BST_INDETERMINATE, BST_CHECKED},
      {BS_AUTOCHECKBOX, BST_CHECKED, BST_CHECKED},
      {BS_3STATE, BST_INDETERMINATE, BST_INDETERMINATE},
      {BS_AUTO3STATE, 7, BST_INDETERMINATE},
      {BS_RADIOBUTTON, BST_INDETERMINATE, BST_CHECKED},
      {BS_PUSHBUTTON, BST_CHECKED, 0},
      {BS_GROUPBOX, BST_CHECKED, 0},
  };
  for (const auto& c : cases) {
    HWND b = make("BUTTON", c.style);
    SendMessage(b, BM_SETCHECK, c.set, 0);
    EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), c.got) << c.style;
    EXPECT_THAT(commands(), IsEmpty());  // setting a check is not a click
    DestroyWindow(b);
  }
}

TEST_F(Button, AutoRadioUnchecksTheRestOfItsGroupOnly) {
  HWND a = make("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, "a", 1);
  HWND b = make("BUTTON", BS_AUTORADIOBUTTON, "b", 2);
  HWND c = make("BUTTON", BS_AUTORADIOBUTTON | WS_DISABLED, "c", 3);
  HWND d = make("BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, "d", 4);
  SendMessage(a, BM_SETCHECK, 1, 0);
  SendMessage(c, BM_SETCHECK, 1, 0);
  SendMessage(d, BM_SETCHECK, 1, 0);
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_EQ(SendMessage(a, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(c, BM_GETCHECK, 0, 0), 0);  // disabled members are unchecked too
  EXPECT_EQ(SendMessage(d, BM_GETCHECK, 0, 0), 1);  // another group
  EXPECT_THAT(commands(), ElementsAre(cmd(2, BN_CLICKED)));
  // The checked radio button is the group's tab stop.
  EXPECT_TRUE(GetWindowLong(b, GWL_STYLE) & WS_TABSTOP);
  EXPECT_FALSE(GetWindowLong(a, GWL_STYLE) & WS_TABSTOP);
}

TEST_F(Button, ReleaseOutsideOrDisabledButtonDoesNotClick) {
  HWND b = make("BUTTON", BS_AUTOCHECKBOX, "b", 5, 60, 20);
  SendMessage(b, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  EXPECT_EQ(GetFocus(), b);
  EXPECT_EQ(GetCapture(), b);
  SendMessage(b, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(100, 5));
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessage(b, WM_LBUTTONUP, 0, MAKELPARAM(100, 5));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), 0);
  EXPECT_THAT(commands(), IsEmpty());
  EnableWindow(b, FALSE);
  SendMessage(b, BM_CLICK, 0, 0);
  EXPECT_THAT(commands(), IsEmpty());
}

TEST_F(Button, SpaceBarClicksOnRelease) {
  HWND b = make("BUTTON", BS_AUTOCHECKBOX, "b", 5);
  SetFocus(b);
  SendMessage(b, WM_KEYDOWN, VK_SPACE, 0);
  EXPECT_THAT(commands(), IsEmpty());
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_PUSHED | BST_FOCUS);
  SendMessage(b, WM_KEYUP, VK_SPACE, 0);
  EXPECT_THAT(commands(), ElementsAre(cmd(5, BN_CLICKED)));
  EXPECT_EQ(SendMessage(b, BM_GETSTATE, 0, 0), BST_CHECKED | BST_FOCUS);
}

TEST_F(Button, NotifyStyleReportsFocusAndDoubleClicks) {
  HWND b = make("BUTTON", BS_PUSHBUTTON | BS_NOTIFY, "b", 5);
  HWND plain = make("BUTTON", BS_PUSHBUTTON, "p", 6);
  SetFocus(b);
  SetFocus(plain);
  SetFocus(b);
  SendMessage(b, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  EXPECT_THAT(commands(), ElementsAre(cmd(5, BN_SETFOCUS), cmd(5, BN_KILLFOCUS),
                                      cmd(5, BN_SETFOCUS), cmd(5, BN_DOUBLECLICKED)));
}

TEST_F(Button, DialogCodesTellTheDialogManagerWhatEachKindIs) {
  struct Case {
    DWORD style;
    LRESULT code;
  } cases[] = {
      {BS_PUSHBUTTON, DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON},
      {BS_DEFPUSHBUTTON, DLGC_BUTTON | DLGC_DEFPUSHBUTTON},
      {BS_CHECKBOX, DLGC_BUTTON},
      {BS_AUTO3STATE, DLGC_BUTTON},
      {BS_RADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_AUTORADIOBUTTON, DLGC_BUTTON | DLGC_RADIOBUTTON},
      {BS_GROUPBOX, DLGC_STATIC},
      {BS_OWNERDRAW, DLGC_BUTTON},
  };
  for (const auto& c : cases) {
    HWND b = make("BUTTON", c.style);
    EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), c.code) << c.style;
    DestroyWindow(b);
  }
  HWND b = make("BUTTON", BS_PUSHBUTTON);
  SendMessage(b, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
  EXPECT_EQ(SendMessage(b, WM_GETDLGCODE, 0, 0), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(GetWindowLong(b, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
}

TEST_F(Button, OwnerDrawnButtonAsksItsParentToDraw) {
  HWND b = make("BUTTON", BS_OWNERDRAW, "", 9);
  InvalidateRect(b, nullptr, TRUE);
  UpdateWindow(b);
  EXPECT_THAT(notes(), testing::Contains(Note{WM_DRAWITEM, 9, 0}));
}

}  // namespace
