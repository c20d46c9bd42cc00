// A drag that leaves the window scrolls it: the window procedure here forwards mouse and
// scroll messages to the library as a host does, so that the mouse moves the scrolling
// posts keep the drag going.
#include <gtest/gtest.h>

#include <cstdint>

#include "companions/resources/resources.h"
#include "diagram/mouse_tracking.h"
#include "diagram/scrolling.h"
#include "diagram/tools.h"
#include "diagram_window_fixture.h"
#include "kelvo/automation.h"
#include "kelvo/commands.h"
#include "kelvo/diagram.h"
#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/model_records.h"

namespace {

LRESULT ForwardingProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  switch (m) {
    case WM_HSCROLL:
    case WM_VSCROLL:
      kvoScroll(w, m, LOWORD(wp), HIWORD(wp));
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      kvoTrackMouse(w, m, wp, static_cast<int16_t>(LOWORD(lp)), static_cast<int16_t>(HIWORD(lp)),
                    nullptr);
      return 0;
    default:
      return DefWindowProc(w, m, wp, lp);
  }
}

class AutoScroll : public DiagramWindowFixture {
 protected:
  AutoScroll() : DiagramWindowFixture("auto_scroll", "AutoScrollDiagram", &ForwardingProc) {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
    ASSERT_NE(w_, nullptr);
    RECT box{100, 100, 200, 160};
    box_ = kvoInsertEntity(w_, "alpha", ENT_INDEPENDENT, &box, 1);
    ASSERT_NE(box_, nullptr);
    box_->box = box;
    DiagramSetPageExtent(w_, 6000, 6000);
    GetClientRect(w_, &client_);
  }
  POINT Client(int x, int y) { return LogicalToClient(w_, x, y); }
  // The mouse at a client point (which may lie outside the client area) with a message.
  void MouseAt(UINT message, WPARAM keys, POINT client) {
    POINT screen = client;
    ClientToScreen(w_, &screen);
    SetCursorPos(screen.x, screen.y);
    kvoTrackMouse(w_, message, keys, client.x, client.y, nullptr);
  }
  int Pos(int bar) { return GetScrollPos(w_, bar); }
  int Max(int bar) {
    int low = 0, high = 0;
    GetScrollRange(w_, bar, &low, &high);
    return high;
  }

  HWND w_ = nullptr;
  EntityRecord* box_ = nullptr;
  RECT client_{};
};

// A move drag held below the window scrolls it down line by line, each scroll posting the
// mouse move that scrolls again, until the end of the range; sideways nothing moves.
TEST_F(AutoScroll, AMoveDragBelowTheWindowScrollsDownToTheEndOfTheRange) {
  ASSERT_GT(Max(SB_VERT), 0);
  POINT press = Client(150, 120);
  MouseAt(WM_LBUTTONDOWN, MK_LBUTTON, press);
  MouseAt(WM_MOUSEMOVE, MK_LBUTTON, POINT{press.x + 5, press.y + 5});
  EXPECT_EQ(Pos(SB_VERT), 0);  // inside the window: no scrolling
  MouseAt(WM_MOUSEMOVE, MK_LBUTTON, POINT{press.x, client_.bottom + 20});
  EXPECT_GT(Pos(SB_VERT), 0);
  ui::pump();
  EXPECT_EQ(Pos(SB_VERT), Max(SB_VERT));
  EXPECT_EQ(Pos(SB_HORZ), 0);
  MouseAt(WM_LBUTTONUP, 0, POINT{press.x, client_.bottom + 20});
  EXPECT_GT(box_->box.top, 160);  // the box went down with the view
}

// An attribute drag held right of the window scrolls it right.
TEST_F(AutoScroll, AnAttributeDragRightOfTheWindowScrollsRight) {
  RECT box{100, 100, 300, 200};
  EntityRecord* e = kvoInsertEntity(w_, "beta", ENT_INDEPENDENT, &box, 1);
  ASSERT_NE(e, nullptr);
  kvoInsertEA(w_, 0, "beta_id", e, 0, 0, 0, nullptr, nullptr, 1);
  e->box = box;
  box_->box = RECT{600, 600, 700, 660};  // out of the way
  LayOutDiagram(w_);
  kvoCommand(w_, TOOL_ATTRIBUTE);
  const RECT& keys = e->text_rects[2];
  POINT press = Client(e->box.left + keys.left + 4, e->box.top + (keys.top + keys.bottom) / 2);
  MouseAt(WM_LBUTTONDOWN, MK_LBUTTON, press);
  ASSERT_EQ(GetWindowProp(w_, 22), -1);  // the attribute was pressed
  MouseAt(WM_MOUSEMOVE, MK_LBUTTON, POINT{client_.right + 30, press.y});  // the drag starts
  MouseAt(WM_MOUSEMOVE, MK_LBUTTON, POINT{client_.right + 40, press.y});
  EXPECT_GT(Pos(SB_HORZ), 0);
  EXPECT_EQ(Pos(SB_VERT), 0);
  MouseAt(WM_LBUTTONUP, 0, POINT{client_.right + 40, press.y});
}

// A copy drag outside the window waits before it scrolls (the copy may be headed for
// another window): its first move outside scrolls nothing.
TEST_F(AutoScroll, ACopyDragWaitsBeforeItScrolls) {
  POINT press = Client(150, 120);
  kvoSetKeyState(VK_CONTROL, 1);
  MouseAt(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, press);
  MouseAt(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, POINT{press.x, client_.bottom + 20});
  EXPECT_EQ(Pos(SB_VERT), 0);
  MouseAt(WM_LBUTTONUP, MK_CONTROL, press);
  kvoSetKeyState(VK_CONTROL, 0);
}

// A rubber band stretched past the right edge scrolls right; at the left edge with the
// view at its start nothing scrolls.
TEST_F(AutoScroll, ARubberBandScrollsTowardsTheCursorWithinTheRange) {
  POINT empty{client_.right - 10, client_.bottom - 10};  // far from the one box
  MouseAt(WM_LBUTTONDOWN, MK_LBUTTON, empty);
  MouseAt(WM_MOUSEMOVE, MK_LBUTTON, POINT{client_.left - 30, empty.y});
  EXPECT_EQ(Pos(SB_HORZ), 0);
  MouseAt(WM_MOUSEMOVE, MK_LBUTTON, POINT{client_.right + 30, empty.y});
  EXPECT_GT(Pos(SB_HORZ), 0);
  EXPECT_EQ(Pos(SB_VERT), 0);
  MouseAt(WM_LBUTTONUP, 0, POINT{client_.right - 10, empty.y});
}

// While a box drag runs the cursor tells a move from a copy; the release gives back the
// tool's cursor.
TEST_F(AutoScroll, TheCursorTellsAMoveFromACopyWhileABoxIsDragged) {
  struct Case {
    const char* label;
    WPARAM keys;
    const char* cursor;
  } cases[] = {
      {"a move", 0, "moveEntity"},
      {"a copy", MK_CONTROL, "copyEntity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    POINT press = Client(box_->box.left + 10, box_->box.top + 10);
    MouseAt(WM_LBUTTONDOWN, MK_LBUTTON | c.keys, press);
    MouseAt(WM_MOUSEMOVE, MK_LBUTTON | c.keys, POINT{press.x + 150, press.y + 20});
    EXPECT_EQ(KelvoGetCurrentCursor(), LoadCursor(res_module(), c.cursor));
    MouseAt(WM_LBUTTONUP, c.keys, POINT{press.x + 150, press.y + 20});
    EXPECT_EQ(KelvoGetCurrentCursor(), ToolCursorFor(kvoGetCurrentTool(w_)));
  }
}

}  // namespace
