// The STATIC and SCROLLBAR classes: dialog codes, clicks of notifying statics, icons; the
// scroll-bar range and position with their clamping, and the scroll messages the keyboard
// and mouse send to the parent.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "controls_test_support.h"

namespace {

using namespace ctl_test;
using testing::ElementsAre;
using testing::IsEmpty;

// Sends mouse, keyboard and control messages straight to static and scroll-bar controls and
// compares the answers with the parent's log. A scroll bar does not move itself on user input: it
// sends WM_HSCROLL or WM_VSCROLL, and the position changes when the program sets it. For these
// messages a logged note holds the scroll code as its id and the position as its code.
class Static : public ControlTest {};

TEST_F(Static, OnlyANotifyingStaticReportsClicks) {
  HWND quiet = make("STATIC", SS_LEFT, "label", 5);
  HWND loud = make("STATIC", SS_LEFT | SS_NOTIFY, "link", 6);
  EXPECT_EQ(SendMessage(quiet, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
  // HTTRANSPARENT passes the mouse on to the window beneath. The clicks below are sent directly
  // and skip this test, so the quiet static must also ignore them by itself.
  EXPECT_EQ(SendMessage(quiet, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  EXPECT_EQ(SendMessage(loud, WM_NCHITTEST, 0, 0), HTCLIENT);
  SendMessage(quiet, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessage(loud, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  SendMessage(loud, WM_LBUTTONDBLCLK, MK_LBUTTON, 0);
  EXPECT_THAT(commands(), ElementsAre(cmd(6, STN_CLICKED), cmd(6, STN_DBLCLK)));
  char buffer[16];
  GetWindowText(quiet, buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "label");
}

TEST_F(Static, IconsAreSwappedAndTheOldOneReturned) {
  HWND s = make("STATIC", SS_ICON, "", 5);
  // The handles are only compared, so it is enough that they differ.
  HICON a = reinterpret_cast<HICON>(0x1234), b = reinterpret_cast<HICON>(0x5678);
  // The result is the previous icon, and 0 means there was none.
  EXPECT_EQ(SendMessage(s, STM_SETICON, reinterpret_cast<WPARAM>(a), 0), 0);
  EXPECT_EQ(SendMessage(s, STM_SETICON, reinterpret_cast<WPARAM>(b), 0),
            reinterpret_cast<LRESULT>(a));
  EXPECT_EQ(SendMessage(s, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(b));
  EXPECT_EQ(SendMessage(s, STM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(b));
}

class ScrollBar : public ControlTest {};

TEST_F(ScrollBar, PositionStaysInTheRangeLessThePage) {
  HWND sb = make("SCROLLBAR", SBS_VERT, "", 7, 16, 100);
  EXPECT_EQ(SendMessage(sb, SBM_SETRANGE, 0, 100), 0);
  // Both start at -1, so a range that was never written cannot pass for 0.
  int lo = -1, hi = -1;
  SendMessage(sb, SBM_GETRANGE, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 100);
  struct Case {
    int set;
    int old;
    int now;
  } cases[] = {{40, 0, 40}, {150, 40, 100}, {-5, 100, 0}};
  // The returned old position is the clamped one: setting 150 stores 100, and the next call
  // returns 100, not 150.
  for (const auto& c : cases) {
    EXPECT_EQ(SendMessage(sb, SBM_SETPOS, static_cast<WPARAM>(c.set), TRUE), c.old) << c.set;
    EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), c.now) << c.set;
  }
  // The mask leaves out SIF_RANGE, so the two zeros for minimum and maximum are ignored and the
  // range stays 0 to 100.
  SCROLLINFO si{sizeof si, SIF_PAGE | SIF_POS, 0, 0, 20, 95, 0};
  SetScrollInfo(sb, SB_CTL, &si, TRUE);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 81);  // 100 - 20 + 1
  EXPECT_EQ(SetScrollPos(sb, SB_CTL, 10, TRUE), 81);
  EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 10);
  EXPECT_THAT(notes(), IsEmpty());  // the program moving the bar is not a scroll
}

TEST_F(ScrollBar, KeysAndClicksAskTheParentToScroll) {
  HWND sb = make("SCROLLBAR", SBS_VERT, "", 7, 16, 100);
  SendMessage(sb, SBM_SETRANGE, 0, 100);
  // Position 50 puts the thumb near the middle of the 100-pixel bar, so a click at y = 70 falls
  // below it.
  SendMessage(sb, SBM_SETPOS, 50, FALSE);
  SendMessage(sb, WM_KEYDOWN, VK_DOWN, 0);
  SendMessage(sb, WM_KEYDOWN, VK_PRIOR, 0);
  SendMessage(sb, WM_KEYDOWN, VK_LEFT, 0);                         // not an arrow of a vertical bar
  SendMessage(sb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 2));   // the up arrow
  SendMessage(sb, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 70));  // the trough below the thumb
  // An accepted action gives two messages, the request and then SB_ENDSCROLL. Four of the five
  // inputs count, which makes eight notes.
  EXPECT_THAT(notes(),
              ElementsAre(Note{WM_VSCROLL, SB_LINEDOWN, 0}, Note{WM_VSCROLL, SB_ENDSCROLL, 0},
                          Note{WM_VSCROLL, SB_PAGEUP, 0}, Note{WM_VSCROLL, SB_ENDSCROLL, 0},
                          Note{WM_VSCROLL, SB_LINEUP, 0}, Note{WM_VSCROLL, SB_ENDSCROLL, 0},
                          Note{WM_VSCROLL, SB_PAGEDOWN, 0}, Note{WM_VSCROLL, SB_ENDSCROLL, 0}));
  EXPECT_EQ(SendMessage(sb, SBM_GETPOS, 0, 0), 50);  // only the parent moves it
  EXPECT_EQ(SendMessage(sb, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(ScrollBar, HorizontalBarSendsHScroll) {
  HWND sb = make("SCROLLBAR", SBS_HORZ, "", 7, 100, 16);
  SendMessage(sb, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessage(sb, WM_KEYDOWN, VK_HOME, 0);
  // Horizontal bars use the same codes as vertical ones: the right arrow key sends SB_LINEDOWN,
  // which equals SB_LINERIGHT. The message tells the direction.
  EXPECT_THAT(notes(),
              ElementsAre(Note{WM_HSCROLL, SB_LINEDOWN, 0}, Note{WM_HSCROLL, SB_ENDSCROLL, 0},
                          Note{WM_HSCROLL, SB_TOP, 0}, Note{WM_HSCROLL, SB_ENDSCROLL, 0}));
}

TEST_F(ScrollBar, UserScrollsWindowBarsAndControlsThroughAutomation) {
  HWND sb = make("SCROLLBAR", SBS_VERT, "", 7, 16, 100);
  EXPECT_TRUE(ui::scroll(sb, SB_CTL, SB_THUMBPOSITION, 30));
  // Moving the thumb is reported as on a real drag: tracking, then the final position, then the
  // end.
  EXPECT_THAT(notes(), ElementsAre(Note{WM_VSCROLL, SB_THUMBTRACK, 30},
                                   Note{WM_VSCROLL, SB_THUMBPOSITION, 30},
                                   Note{WM_VSCROLL, SB_ENDSCROLL, 0}));
  notes().clear();
  // The parent window's own bars: only a bar the window has.
  EXPECT_FALSE(ui::scroll(parent_, SB_VERT, SB_LINEDOWN));
  // The parent is created without scroll-bar styles, so the call above is refused; adding
  // WS_HSCROLL makes the horizontal one work.
  SetWindowLong(parent_, GWL_STYLE, GetWindowLong(parent_, GWL_STYLE) | WS_HSCROLL);
  EXPECT_TRUE(ui::scroll(parent_, SB_HORZ, SB_PAGEDOWN));
  EXPECT_THAT(notes(),
              ElementsAre(Note{WM_HSCROLL, SB_PAGEDOWN, 0}, Note{WM_HSCROLL, SB_ENDSCROLL, 0}));
}

}  // namespace
