/*
 * Checks how areas of a window become invalid, how they turn into WM_PAINT, and how validating,
 * resizing and scrolling change them. A visible window starts out wholly invalid, so tests that
 * measure a region first pump or validate until nothing is pending. The state is then read in two
 * ways: GetUpdateRect reports the pending rectangle without painting, and the shared log tells
 * which windows were painted and in what order. Pumping consumes the region through the default
 * procedure, so GetUpdateRect has to come before it.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kelvo/win_window.h"
#include "platform/window_hooks.h"
#include "window_test_log.h"

namespace {

using wintest::trace;
using Lines = std::vector<std::string>;

class WindowPaint : public wintest::WindowTest {
 protected:
  // Pumps the queue and returns the labels of the windows painted.
  Lines pump_paints() {
    // Cleared before the pump, so the result holds only paints delivered by this call and none
    // from earlier steps.
    wintest::log().clear();
    kvoPumpMessages();
    return trace({WM_PAINT});
  }
  // Pumps the queue and returns the paints and the erasing they asked for.
  Lines trace_paints() {
    wintest::log().clear();
    kvoPumpMessages();
    return trace({WM_PAINT, WM_ERASEBKGND});
  }
};

TEST_F(WindowPaint, ShownWindowsArePaintedWhenTheQueueIsPumped) {
  HWND w = make("w", WS_POPUP | WS_VISIBLE);
  RECT r;
  EXPECT_TRUE(GetUpdateRect(w, &r, FALSE));
  // The rectangle spans the full width of the client area, which is 100 at the size make uses by
  // default.
  EXPECT_EQ(r.right, 100);
  EXPECT_EQ(pump_paints(), (Lines{"w:WM_PAINT"}));
  EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));  // DefWindowProc validated it
  EXPECT_EQ(pump_paints(), Lines{});
}

// The pending region is kept as one rectangle, not as a list. Here {10,10,20,20} and {50,5,60,15}
// join to {10,5,60,20}, which includes ground that neither of them covered.
TEST_F(WindowPaint, UpdateRegionIsTheBoundingRectangle) {
  HWND w = make("w", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 100);
  // Removes the region the window got by being shown; otherwise the two small rectangles would
  // vanish inside it.
  ValidateRect(w, nullptr);
  RECT a{10, 10, 20, 20}, b{50, 5, 60, 15};
  InvalidateRect(w, &a, FALSE);
  InvalidateRect(w, &b, TRUE);
  RECT r;
  ASSERT_TRUE(GetUpdateRect(w, &r, FALSE));
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 60);
  EXPECT_EQ(r.bottom, 20);
  // Validating a band across the whole width trims it; validating all empties it.
  RECT band{0, 0, 200, 10};
  // The band covers rows 0 to 10 over the full width of 200, so it cuts the top of the region from
  // 5 down to 10 and leaves a rectangle.
  ValidateRect(w, &band);
  GetUpdateRect(w, &r, FALSE);
  EXPECT_EQ(r.top, 10);
  ValidateRect(w, nullptr);
  EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
  // Invalidation is clipped to the client area.
  RECT outside{300, 300, 400, 400};
  InvalidateRect(w, &outside, TRUE);
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
}

TEST_F(WindowPaint, HiddenWindowsCollectNoUpdateRegion) {
  HWND w = make("w", WS_POPUP);
  // Invalidating a hidden window succeeds but records nothing; a handle that names no window makes
  // the call fail.
  EXPECT_TRUE(InvalidateRect(w, nullptr, TRUE));
  EXPECT_FALSE(GetUpdateRect(w, nullptr, FALSE));
  EXPECT_EQ(pump_paints(), Lines{});
  EXPECT_FALSE(InvalidateRect(reinterpret_cast<HWND>(0x4242), nullptr, TRUE));
}

// Several rectangles invalidated at once leave each window what one InvalidateRect a
// rectangle leaves it: each rectangle is cut to the client area on its own, children under
// an unclipped parent take their part, and hidden windows collect nothing.
TEST_F(WindowPaint, RectanglesInvalidatedTogetherActAsOneCallEach) {
  // In the second row, joining before cutting would give {-40,-40,400,400} and so the whole
  // 200x100 client area; cutting each rectangle first leaves {10,10,20,20}. Likewise the empty
  // rectangle at x 150 must not stretch the result to the right. The child built below covers
  // {40,15,70,45}, so {45,20,50,25} reaches it as {5,5,10,10} in its own coordinates, unless the
  // parent clips its children.
  struct Case {
    const char* label;
    DWORD style;
    std::vector<RECT> rects;
    BOOL erase;
  } cases[] = {
      {"inside the client area", WS_POPUP | WS_VISIBLE, {{10, 10, 20, 20}, {50, 5, 60, 15}}, TRUE},
      {"one wholly outside adds nothing",
       WS_POPUP | WS_VISIBLE,
       {{300, 300, 400, 400}, {10, 10, 20, 20}, {-40, -40, -10, -10}},
       TRUE},
      {"one empty adds nothing",
       WS_POPUP | WS_VISIBLE,
       {{150, 30, 150, 90}, {10, 10, 20, 20}},
       TRUE},
      {"partly outside, cut each",
       WS_POPUP | WS_VISIBLE,
       {{-50, 10, 5, 20}, {190, 60, 260, 70}},
       FALSE},
      {"over an unclipped child", WS_POPUP | WS_VISIBLE, {{0, 0, 10, 10}, {45, 20, 50, 25}}, TRUE},
      {"over a clipped child",
       WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
       {{0, 0, 10, 10}, {45, 20, 50, 25}},
       TRUE},
      {"hidden window", WS_POPUP, {{10, 10, 20, 20}}, TRUE},
  };
  struct Result {
    BOOL returned;
    BOOL parent_update, child_update;
    RECT parent, child;
    Lines paints;
  };
  // Builds a fresh parent and child each time, so that both ways of invalidating start from the
  // same state, and reports what they left behind.
  auto run = [this](const Case& c, bool together) {
    HWND p = make("p", c.style, nullptr, 0, 0, 200, 100);
    HWND child = make("c", WS_CHILD | WS_VISIBLE, p, 40, 15, 30, 30);
    pump_paints();
    // Both windows must have nothing pending before the call under test, or the old region would
    // hide what it adds.
    ValidateRect(p, nullptr);
    ValidateRect(child, nullptr);
    // Zeroed so that whatever is not filled in, such as the paints of a hidden window, compares
    // equal between the two runs.
    Result r{};
    if (together) {
      r.returned =
          kvo_invalidate_rects(p, c.rects.data(), static_cast<int>(c.rects.size()), c.erase);
    } else {
      r.returned = TRUE;
      // InvalidateRect stands on the left of && so that it runs for every rectangle; the other way
      // round, one failure would skip the rest.
      for (const RECT& rect : c.rects) r.returned = InvalidateRect(p, &rect, c.erase) && r.returned;
    }
    // Both regions are read before trace_paints, because painting validates them.
    r.parent_update = GetUpdateRect(p, &r.parent, FALSE);
    r.child_update = GetUpdateRect(child, &r.child, FALSE);
    if (c.style & WS_VISIBLE) r.paints = trace_paints();
    // Takes the child along, so neither window can paint during the next run.
    DestroyWindow(p);
    return r;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Result each = run(c, false), together = run(c, true);
    EXPECT_EQ(together.returned, each.returned);
    EXPECT_EQ(together.parent_update, each.parent_update);
    EXPECT_EQ(together.child_update, each.child_update);
    for (auto [a, b] : {std::pair{together.parent, each.parent}, {together.child, each.child}}) {
      EXPECT_EQ(a.left, b.left);
      EXPECT_EQ(a.top, b.top);
      EXPECT_EQ(a.right, b.right);
      EXPECT_EQ(a.bottom, b.bottom);
    }
    EXPECT_EQ(together.paints, each.paints);
  }
  // A bad handle is refused even when there are no rectangles to apply.
  EXPECT_FALSE(kvo_invalidate_rects(reinterpret_cast<HWND>(0x4242), nullptr, 0, TRUE));
}

// Answers WM_PAINT without DefWindowProc, which would have validated the window, so the region
// stays pending.
LRESULT paint_without_validating(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_PAINT) {
    wintest::log().push_back({h, m, w, l});
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

TEST_F(WindowPaint, UnvalidatedWindowsKeepGettingWmPaint) {
  ASSERT_NE(wintest::register_class("Lazy", paint_without_validating), 0);
  HWND w = CreateWindowEx(0, "Lazy", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                          nullptr, nullptr);
  MSG m;
  // WM_PAINT is produced from the pending region and is not a stored message, so PM_REMOVE does
  // not use it up. It returns on each round until ValidateRect empties the region.
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(m.hwnd, w);
    DispatchMessage(&m);
  }
  ValidateRect(w, nullptr);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowPaint, ParentsPaintBeforeChildrenUnlessTheyClipThem) {
  HWND p = make("p", WS_POPUP | WS_VISIBLE);
  make("a", WS_CHILD | WS_VISIBLE, p, 0, 0, 30, 30);
  make("b", WS_CHILD | WS_VISIBLE, p, 40, 0, 30, 30);
  EXPECT_EQ(pump_paints(), (Lines{"p:WM_PAINT", "a:WM_PAINT", "b:WM_PAINT"}));
  // Lies inside a, which spans x 0 to 30, and does not reach b, which starts at x 40; so b is not
  // painted again.
  RECT over_a{0, 0, 10, 10};
  InvalidateRect(p, &over_a, TRUE);
  EXPECT_EQ(pump_paints(), (Lines{"p:WM_PAINT", "a:WM_PAINT"}));
  // From here on, invalidating the parent no longer reaches its children, even with a null
  // rectangle that covers them all.
  SetWindowLong(p, GWL_STYLE, GetWindowLong(p, GWL_STYLE) | WS_CLIPCHILDREN);
  InvalidateRect(p, nullptr, TRUE);
  EXPECT_EQ(pump_paints(), (Lines{"p:WM_PAINT"}));
}

TEST_F(WindowPaint, UpdateWindowPaintsAtOnce) {
  HWND p = make("p", WS_POPUP | WS_VISIBLE);
  make("c", WS_CHILD | WS_VISIBLE, p);
  wintest::log().clear();
  // Paints are delivered inside the call, child included, with no pump in between.
  EXPECT_TRUE(UpdateWindow(p));
  EXPECT_EQ(trace({WM_PAINT}), (Lines{"p:WM_PAINT", "c:WM_PAINT"}));
  wintest::log().clear();
  UpdateWindow(p);  // nothing invalid any more
  EXPECT_EQ(trace({WM_PAINT}), Lines{});
  // RDW_UPDATENOW paints before the call returns, and RDW_NOCHILDREN keeps c out of it.
  RedrawWindow(p, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
  EXPECT_EQ(trace({WM_PAINT}), (Lines{"p:WM_PAINT"}));
}

TEST_F(WindowPaint, ResizingRepaintsByClassStyle) {
  ASSERT_NE(wintest::register_class("Redraw", wintest::log_proc, 0, CS_HREDRAW | CS_VREDRAW), 0);
  // The parent clips its children, so regions it gains from their moves do not spread into them
  // and disturb the rectangles measured below.
  HWND parent = make("parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, nullptr, 0, 0, 400, 400);
  HWND plain = make("plain", WS_CHILD | WS_VISIBLE, parent, 0, 0, 100, 100);
  HWND redraw = CreateWindowEx(0, "Redraw", "", WS_CHILD | WS_VISIBLE, 200, 0, 100, 100, parent,
                               nullptr, nullptr, nullptr);
  kvoPumpMessages();
  RECT r;
  // Growing from 100 to 150 wide invalidates only x 100 to 150 for a class without redraw styles;
  // the same growth in the Redraw class below invalidates 0 to 150.
  MoveWindow(plain, 0, 0, 150, 100, TRUE);
  ASSERT_TRUE(GetUpdateRect(plain, &r, FALSE));
  EXPECT_EQ(r.left, 100);  // only the new strip
  EXPECT_EQ(r.right, 150);
  MoveWindow(redraw, 200, 0, 150, 100, TRUE);
  ASSERT_TRUE(GetUpdateRect(redraw, &r, FALSE));
  EXPECT_EQ(r.left, 0);  // the whole client
  EXPECT_EQ(r.right, 150);
  kvoPumpMessages();
  MoveWindow(redraw, 200, 0, 120, 100, FALSE);  // no repaint asked
  EXPECT_FALSE(GetUpdateRect(redraw, &r, FALSE));
}

// Scrolling by -30 moves the dirty rows 40 to 50 up to 10 to 20 and uncovers rows 70 to 100.
// SW_INVALIDATE adds that strip to the region, so the joined rectangle runs from 10 to 100.
TEST_F(WindowPaint, ScrollingMovesTheUpdateRegionAndExposesAStrip) {
  HWND w = make("w", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 100);
  ValidateRect(w, nullptr);
  RECT dirty{10, 40, 20, 50};
  InvalidateRect(w, &dirty, FALSE);
  RECT exposed;
  EXPECT_EQ(
      ScrollWindowEx(w, 0, -30, nullptr, nullptr, nullptr, &exposed, SW_INVALIDATE | SW_ERASE), 2);
  EXPECT_EQ(exposed.top, 70);  // scrolling up uncovers the bottom
  EXPECT_EQ(exposed.bottom, 100);
  EXPECT_EQ(exposed.left, 0);
  EXPECT_EQ(exposed.right, 200);
  RECT r;
  GetUpdateRect(w, &r, FALSE);
  EXPECT_EQ(r.top, 10);  // the old dirty area moved up with the contents
  EXPECT_EQ(r.bottom, 100);
  // Dirt scrolled out of view is gone.
  ValidateRect(w, nullptr);
  InvalidateRect(w, &dirty, FALSE);
  // Moves rows 40 to 50 to -20 to -10, above the client area. With flags of 0 the uncovered strip
  // is not invalidated either, so nothing stays pending.
  ScrollWindowEx(w, 0, -60, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_FALSE(GetUpdateRect(w, &r, FALSE));
  ValidateRect(w, nullptr);
  EXPECT_EQ(ScrollWindowEx(w, 0, 0, nullptr, nullptr, nullptr, &exposed, SW_INVALIDATE), 1);
}

TEST_F(WindowPaint, ScrollWindowMovesChildren) {
  HWND p = make("p", WS_POPUP | WS_VISIBLE, nullptr, 0, 0, 200, 200);
  HWND c = make("c", WS_CHILD | WS_VISIBLE, p, 50, 50, 20, 20);
  // The child at 50,50 shifts with the contents to 40,45. The parent has no frame and sits at the
  // screen origin, so screen and client coordinates agree here.
  ScrollWindow(p, -10, -5, nullptr, nullptr);
  RECT r;
  GetWindowRect(c, &r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 45);
}

}  // namespace
