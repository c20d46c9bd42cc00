/*
 * Checks the arithmetic of window geometry: frames and client areas, moves and size limits,
 * mapping of coordinates, hit testing, scroll bars and system metrics. The expected numbers follow
 * from the metrics listed near the end, such as 16 for a scroll bar and 19 for a caption. Tables
 * of independent cases create or query something new per row, but the tables named Step act on one
 * window, so each row starts from the state the row before it left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kelvo/win_window.h"
#include "window_test_log.h"

namespace {

using wintest::trace;
using Lines = std::vector<std::string>;

class WindowPos : public wintest::WindowTest {};

// Each window is 300x200 outside. WS_BORDER takes 1 on each side, giving 298x198, and
// WS_EX_CLIENTEDGE takes 2. WS_OVERLAPPEDWINDOW takes 4 on each side plus a caption of 19, so its
// height is 200 - 8 - 19 = 173. Both scroll bars take 16 from the right and the bottom.
TEST_F(WindowPos, ClientAreaLeavesRoomForFramesAndBars) {
  struct Case {
    DWORD style;
    DWORD ex_style;
    LONG client_w, client_h;
  } cases[] = {
      {WS_CHILD, 0, 300, 200},
      {WS_CHILD | WS_BORDER, 0, 298, 198},
      {WS_CHILD | WS_THICKFRAME, 0, 294, 194},
      {WS_POPUP | WS_DLGFRAME, 0, 294, 194},
      {WS_POPUP | WS_CAPTION, 0, 294, 175},
      {WS_OVERLAPPEDWINDOW, 0, 292, 173},
      {WS_CHILD | WS_VSCROLL | WS_HSCROLL, 0, 284, 184},
      {WS_CHILD, WS_EX_CLIENTEDGE, 296, 196},
      {WS_CHILD | WS_BORDER, WS_EX_CLIENTEDGE, 294, 194},
  };
  HWND parent = make("p", WS_POPUP);
  for (const auto& c : cases) {
    // Only child styles get the parent: without one their creation fails, while a pop-up given one
    // would become an owned window.
    HWND w = CreateWindowEx(c.ex_style, "LogWnd", "", c.style, 0, 0, 300, 200,
                            (c.style & WS_CHILD) ? parent : nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    RECT r;
    GetClientRect(w, &r);
    EXPECT_EQ(r.right, c.client_w) << std::hex << c.style << " " << c.ex_style;
    EXPECT_EQ(r.bottom, c.client_h) << std::hex << c.style << " " << c.ex_style;
    // AdjustWindowRectEx is the inverse, scroll bars aside.
    if (!(c.style & (WS_VSCROLL | WS_HSCROLL))) {
      // Starts from the expected client size at the origin. The call moves left and top below
      // zero, for WS_BORDER to {-1,-1,299,199}, so the differences are compared and not the right
      // and bottom edges.
      RECT adj{0, 0, c.client_w, c.client_h};
      AdjustWindowRectEx(&adj, c.style, FALSE, c.ex_style);
      EXPECT_EQ(adj.right - adj.left, 300);
      EXPECT_EQ(adj.bottom - adj.top, 200);
    }
    DestroyWindow(w);
  }
}

// The rows build on each other from 0,0 at 50x40. After the first row the child is at 5,6 with
// 60x70, so the second only moves it and needs no WM_NCCALCSIZE. The third ignores its 0,0 because
// of SWP_NOMOVE, and the fourth repeats the current values, so only WM_WINDOWPOSCHANGING is sent.
TEST_F(WindowPos, SetWindowPosSendsOnlyWhatChanged) {
  HWND p = make("p", WS_POPUP);
  HWND c = make("c", WS_CHILD, p, 0, 0, 50, 40);
  struct Step {
    int x, y, cx, cy;
    UINT flags;
    Lines messages;
  } steps[] = {
      {5,
       6,
       60,
       70,
       0,
       {"c:WM_WINDOWPOSCHANGING", "c:WM_NCCALCSIZE", "c:WM_WINDOWPOSCHANGED", "c:WM_MOVE",
        "c:WM_SIZE"}},
      {9, 9, 60, 70, 0, {"c:WM_WINDOWPOSCHANGING", "c:WM_WINDOWPOSCHANGED", "c:WM_MOVE"}},
      {0,
       0,
       10,
       10,
       SWP_NOMOVE,
       {"c:WM_WINDOWPOSCHANGING", "c:WM_NCCALCSIZE", "c:WM_WINDOWPOSCHANGED", "c:WM_SIZE"}},
      {9, 9, 10, 10, 0, {"c:WM_WINDOWPOSCHANGING"}},  // nothing changes
      {1, 1, 1, 1, SWP_NOMOVE | SWP_NOSIZE | SWP_NOSENDCHANGING, {}},
  };
  for (const auto& s : steps) {
    wintest::log().clear();
    // Stacking order and activation are excluded in every row, so the messages depend on position
    // and size alone.
    EXPECT_TRUE(
        SetWindowPos(c, nullptr, s.x, s.y, s.cx, s.cy, s.flags | SWP_NOZORDER | SWP_NOACTIVATE));
    EXPECT_EQ(trace(), s.messages) << s.x << "," << s.y << " " << s.cx << "x" << s.cy;
  }
  RECT r;
  GetClientRect(c, &r);
  EXPECT_EQ(r.right, 10);
  wintest::log().clear();
  // Without SWP_NOACTIVATE a child hears WM_CHILDACTIVATE.
  SetWindowPos(c, nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(trace(), (Lines{"c:WM_WINDOWPOSCHANGING", "c:WM_CHILDACTIVATE", "c:WM_WINDOWPOSCHANGED",
                            "c:WM_MOVE"}));
}

LRESULT clamp_width(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_WINDOWPOSCHANGING) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(l);
    // The WINDOWPOS is the caller's pending request, so writing to it changes the outcome. With
    // SWP_NOSIZE set, cx carries no meaning and must be left alone.
    if (!(wp->flags & SWP_NOSIZE) && wp->cx > 50) wp->cx = 50;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(WindowPos, WindowPosChangingCanAlterTheRequest) {
  ASSERT_NE(wintest::register_class("Narrow", clamp_width), 0);
  HWND w =
      CreateWindowEx(0, "Narrow", "", WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr, nullptr);
  // The width of 300 is cut to 50 by clamp_width, while the height of 30 passes through.
  MoveWindow(w, 0, 0, 300, 30, TRUE);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, 50);
  EXPECT_EQ(r.bottom - r.top, 30);
}

// A requested size of 10x10 is raised to the minimum tracking size already at creation, and 5000
// wide is cut to the maximum when the window is moved.
TEST_F(WindowPos, OverlappedWindowsKeepTheirTrackingSize) {
  HWND w = make("w", WS_OVERLAPPEDWINDOW, nullptr, 0, 0, 10, 10);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(r.bottom - r.top, GetSystemMetrics(SM_CYMINTRACK));
  MoveWindow(w, 0, 0, 5000, 5000, TRUE);
  GetWindowRect(w, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXMAXTRACK));
  // Pop-ups without a sizing frame take any size.
  HWND p = make("p", WS_POPUP, nullptr, 0, 0, 3, 4);
  GetWindowRect(p, &r);
  EXPECT_EQ(r.right - r.left, 3);
}

// An overlapped window gets three quarters of the screen width, 1024 * 3 / 4 = 768. For a pop-up
// the default marker counts as 0, so it ends up at x 0 with no width.
TEST_F(WindowPos, DefaultPositionsApplyToOverlappedWindowsOnly) {
  HWND o = make("o", WS_OVERLAPPED, nullptr, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
  RECT r;
  GetWindowRect(o, &r);
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
  HWND p = make("p", WS_POPUP, nullptr, CW_USEDEFAULT, 0, CW_USEDEFAULT, 0);
  GetWindowRect(p, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.right, 0);
}

// The child's screen position adds up the chain: 100 for top, 1 for its border and 10 inside its
// client area make 111, and 50 + 1 + 20 make 71. Mapping back through top removes 101 and 51 and
// returns 10,20.
TEST_F(WindowPos, CoordinatesMapThroughTheTree) {
  HWND top = make("top", WS_POPUP | WS_BORDER, nullptr, 100, 50, 200, 100);
  HWND child = make("child", WS_CHILD, top, 10, 20, 50, 40);
  RECT r;
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 111);
  EXPECT_EQ(r.top, 71);
  EXPECT_EQ(r.right, 161);
  POINT pt{0, 0};
  ClientToScreen(child, &pt);
  EXPECT_EQ(pt.x, 111);
  EXPECT_EQ(pt.y, 71);
  ScreenToClient(top, &pt);
  EXPECT_EQ(pt.x, 10);
  EXPECT_EQ(pt.y, 20);
  POINT pts[2] = {{5, 5}, {0, 0}};
  // The return value packs the offset that was applied, x in the low word and y in the high word.
  // Both points are changed in place, so 5 becomes 15 in x.
  EXPECT_EQ(MapWindowPoints(child, top, pts, 2), MAKELONG(10, 20));
  EXPECT_EQ(pts[0].x, 15);
  EXPECT_EQ(pts[1].y, 20);
  GetWindowRect(GetDesktopWindow(), &r);
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
}

// The top window covers x 100 to 300 and y 50 to 150 on screen. Point 175,75 lies over the hidden
// child but falls through to top; 99 is one pixel left of the window, and 299,149 is its last
// pixel because right and bottom are exclusive.
TEST_F(WindowPos, PointsFindTheDeepestVisibleWindow) {
  HWND top = make("top", WS_POPUP | WS_VISIBLE, nullptr, 100, 50, 200, 100);
  HWND shown = make("shown", WS_CHILD | WS_VISIBLE, top, 10, 20, 50, 40);
  HWND hidden = make("hidden", WS_CHILD, top, 70, 20, 50, 40);
  struct Case {
    POINT screen;
    HWND expected;
  } cases[] = {
      {{115, 75}, shown},
      {{175, 75}, top},
      {{99, 75}, nullptr},
      {{299, 149}, top},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WindowFromPoint(c.screen), c.expected) << c.screen.x << "," << c.screen.y;
  // Takes client coordinates of top, not screen ones, and counts hidden children unless
  // CWP_SKIPINVISIBLE is given. A point outside top itself yields null.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{75, 25}), hidden);
  EXPECT_EQ(ChildWindowFromPointEx(top, POINT{75, 25}, CWP_SKIPINVISIBLE), top);
  EXPECT_EQ(ChildWindowFromPointEx(top, POINT{500, 25}, CWP_ALL), nullptr);
}

TEST_F(WindowPos, WindowScrollBarsShowWhenThereIsSomethingToScroll) {
  HWND p = make("p", WS_POPUP);
  HWND w = make("w", WS_CHILD, p, 0, 0, 200, 100);
  RECT r;
  wintest::log().clear();
  // The window was created without WS_VSCROLL. Giving it a range that can scroll adds the style,
  // narrows the client area by the bar and therefore sends WM_SIZE.
  EXPECT_TRUE(SetScrollRange(w, SB_VERT, 0, 100, TRUE));
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(trace({WM_SIZE}), (Lines{"w:WM_SIZE"}));

  // Position and range carry over from row to row. old_pos is what SetScrollPos returns, which is
  // the position after the new range has already clamped it. The last row shows that the bar comes
  // back once the range is no longer empty.
  struct Step {
    int min, max;
    int set_pos;
    int old_pos;
    int pos;
    bool bar;
  } steps[] = {
      {0, 100, 40, 0, 40, true},    {0, 100, 150, 40, 100, true},  // clamped to the range
      {0, 50, 10, 50, 10, true},  // the range change clamped 100 to 50 first
      {0, 0, 5, 0, 0, false},     // an empty range hides the bar (and clamped 10 to 0)
      {0, -20, 3, 0, 0, false},   // a reversed range is empty: position 0
      {-10, 10, -20, 0, -10, true},
  };
  for (const auto& s : steps) {
    SetScrollRange(w, SB_VERT, s.min, s.max, TRUE);
    EXPECT_EQ(SetScrollPos(w, SB_VERT, s.set_pos, TRUE), s.old_pos) << s.min << ".." << s.max;
    EXPECT_EQ(GetScrollPos(w, SB_VERT), s.pos) << s.min << ".." << s.max;
    EXPECT_EQ((GetWindowLong(w, GWL_STYLE) & WS_VSCROLL) != 0, s.bar) << s.min << ".." << s.max;
  }
  // Both start at 1, a value neither limit has, so a call that wrote nothing would be noticed.
  int lo = 1, hi = 1;
  GetScrollRange(w, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, -10);
  EXPECT_EQ(hi, 10);
}

TEST_F(WindowPos, ScrollPageLimitsThePosition) {
  HWND w = make("w", WS_POPUP | WS_HSCROLL, nullptr, 0, 0, 200, 100);
  SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
  SetScrollInfo(w, SB_HORZ, &si, TRUE);
  // Returns the previous position, 0. The request for 95 is cut to 99 - 10 + 1 = 90, where the
  // last page of 10 ends exactly at 99.
  EXPECT_EQ(SetScrollPos(w, SB_HORZ, 95, TRUE), 0);
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), 90);  // max - page + 1
  SCROLLINFO got{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(w, SB_HORZ, &got));
  EXPECT_EQ(got.nMin, 0);
  EXPECT_EQ(got.nMax, 99);
  EXPECT_EQ(got.nPage, 10u);
  EXPECT_EQ(got.nPos, 90);
  // A page covering the whole range leaves nothing to scroll: the bar goes.
  SCROLLINFO all{sizeof(SCROLLINFO), SIF_PAGE, 0, 0, 100, 0, 0};
  // Only the page is set, so the range 0 to 99 stays; a page of 100 covers all 100 positions.
  SetScrollInfo(w, SB_HORZ, &all, TRUE);
  EXPECT_FALSE(GetWindowLong(w, GWL_STYLE) & WS_HSCROLL);
  // A bar number outside the known ones is refused, while SB_BOTH shows both bars even though the
  // horizontal one has nothing to scroll.
  EXPECT_FALSE(ShowScrollBar(w, 7, TRUE));
  EXPECT_TRUE(ShowScrollBar(w, SB_BOTH, TRUE));
  EXPECT_EQ(GetWindowLong(w, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL),
            static_cast<LONG>(WS_HSCROLL | WS_VSCROLL));
}

// Indexes outside the table, -1 below it and SM_CMETRICS just past its end, give 0.
TEST_F(WindowPos, SystemMetricsAreFixedAndResettable) {
  struct Case {
    int index;
    int value;
  } cases[] = {
      {SM_CXSCREEN, 1024},
      {SM_CYSCREEN, 768},
      {SM_CXVSCROLL, 16},
      {SM_CYHSCROLL, 16},
      {SM_CYCAPTION, 19},
      {SM_CXBORDER, 1},
      {SM_CXFRAME, 4},
      {SM_CYMENU, 19},
      {SM_CXICON, 32},
      {SM_DBCSENABLED, 0},
      {-1, 0},
      {SM_CMETRICS, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
  kvoSetSystemMetric(SM_CXSCREEN, 1280);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  RECT r;
  // The desktop window follows the changed metric, so screen width and desktop rectangle stay in
  // agreement.
  GetWindowRect(GetDesktopWindow(), &r);
  EXPECT_EQ(r.right, 1280);
}

// Depends on running after the test above, as it does in declaration order: a leftover 1280 would
// show here. Run alone, it only confirms the default.
TEST_F(WindowPos, SystemMetricChangesDoNotOutliveTheTest) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
}

}  // namespace
