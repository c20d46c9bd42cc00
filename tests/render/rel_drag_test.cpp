// Reshaping relationship paths with the mouse, on the recording backend: which segment a
// press grabs, how the grabbed segment follows the moves, when a nearly straight path snaps
// straight, that nothing moves under automatic routing or after a press on no segment, the
// bend choice past 16-bit coordinates, and user paths kept on their boxes when a box moves.
#include <gtest/gtest.h>

#include <vector>

#include "kelvo/render.h"
#include "model/entity_record.h"
#include "model/relationship_record.h"
#include "render/geometry.h"
#include "render_fixture.h"
#include "state/current_window.h"
#include "state/window_props.h"

// Points compare by value in the expectations below.
inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

namespace {

enum : int { kPropGrab = 38 };

class PathDrag : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    kvoSetCurrentWindow(w_);
    dc_ = kvoCreateRecordingDC(800, 600, 96);
    parent_ = EntCreate(w_, ENT_INDEPENDENT, false, false);
    child_ = EntCreate(w_, ENT_INDEPENDENT, false, false);
  }
  void TearDown() override {
    DeleteDC(dc_);
    RenderTest::TearDown();
  }
  RelationshipRecord* Path(RECT a, RECT b, std::vector<POINT> points, int parent_side,
                           int child_side) {
    parent_->box = a;
    child_->box = b;
    RelationshipRecord* r =
        RelCreate(w_, nullptr, REL_NON_IDENTIFYING, parent_, child_, true, false);
    for (int i = 0; i < 4; ++i) r->route_points[i] = points[static_cast<size_t>(i)];
    r->route_style = 4;
    RelParentSide(r) = parent_side;
    RelChildSide(r) = child_side;
    RelUserPath(r) = 0;
    SetWindowProp(w_, kPropGrab, 0);
    return r;
  }
  // Presses at the first point and moves through the others; the last point returned.
  POINT Drag(RelationshipRecord* r, std::vector<POINT> moves) {
    POINT last = moves.front();
    for (size_t i = 1; i < moves.size(); ++i)
      last = RelDragPath(w_, dc_, r, moves[i].x, moves[i].y, last.x, last.y, 1, 1, 7, 17);
    return last;
  }
  static std::vector<POINT> Points(const RelationshipRecord* r) {
    return std::vector<POINT>(r->route_points, r->route_points + 4);
  }
  HDC dc_ = nullptr;
  EntityRecord* parent_ = nullptr;
  EntityRecord* child_ = nullptr;
};

TEST_F(PathDrag, APressGrabsTheNearestSegmentWithinTheTolerance) {
  // A Z path: right out of the parent, down the middle, right into the child.
  RelationshipRecord* r = Path({0, 0, 100, 60}, {300, 200, 400, 260},
                               {{100, 30}, {200, 30}, {200, 230}, {300, 230}}, 3, 1);
  struct Case {
    const char* label;
    POINT at;
    int grab;
  } cases[] = {
      {"on the first segment", {150, 32}, 10},
      {"on the middle segment", {203, 120}, 20},
      {"on the last segment", {250, 228}, 30},
      {"a corner of the first and the middle: the middle wins only when nearer", {200, 30}, 10},
      {"a corner of the middle and the last: the last wins when as near", {200, 230}, 30},
      {"beside every segment", {500, 500}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RelHitSegment(r, c.at.x, c.at.y, 0, 17), c.grab) << c.label;
}

TEST_F(PathDrag, TheMiddleOfAZPathFollowsTheMouseWithItsBendOffset) {
  RelationshipRecord* r = Path({0, 0, 100, 60}, {300, 200, 400, 260},
                               {{100, 30}, {200, 30}, {200, 230}, {300, 230}}, 3, 1);
  POINT last = Drag(r, {{200, 130}, {205, 130}});
  EXPECT_EQ(last, (POINT{205, 130}));
  EXPECT_EQ(GetWindowProp(w_, kPropGrab), 20);
  EXPECT_EQ(Points(r), (std::vector<POINT>{{100, 30}, {205, 30}, {205, 230}, {300, 230}}));
  // The offset of the bend from the middle of the ends, taken at the press, moved along.
  EXPECT_EQ(RelBendOffset(r)[0], 5);
  EXPECT_NE(RelUserPath(r), 0);
}

TEST_F(PathDrag, AFirstSegmentDraggedNearlyInLineMakesThePathStraight) {
  struct Case {
    int to_x;
    bool straight;
  } cases[] = {{144, true}, {143, false}};
  for (const Case& c : cases) {
    // Down out of the parent, across, down into the child at x = 150.
    RelationshipRecord* r = Path({0, 0, 200, 60}, {100, 200, 300, 260},
                                 {{50, 60}, {50, 130}, {150, 130}, {150, 200}}, 0, 2);
    Drag(r, {{50, 95}, {c.to_x, 95}});
    if (c.straight) {
      EXPECT_EQ(Points(r), (std::vector<POINT>{{150, 60}, {150, 130}, {150, 130}, {150, 200}}))
          << c.to_x;
      EXPECT_EQ(RelPathShape(r), 1);
    } else {
      EXPECT_EQ(r->route_points[0].x, c.to_x);
      EXPECT_EQ(r->route_points[3].x, 150);
      EXPECT_EQ(RelPathShape(r), 3) << c.to_x;
    }
  }
}

TEST_F(PathDrag, NothingMovesUnderAutomaticRoutingOrAfterAPressOnNoSegment) {
  struct Case {
    const char* label;
    int automatic;
    POINT press, to, returned;
  } cases[] = {
      {"automatic routing on", 1, {200, 130}, {205, 130}, {205, 130}},
      {"a press beside every segment", 0, {500, 500}, {505, 500}, {500, 500}},
      {"no movement", 0, {200, 130}, {200, 130}, {200, 130}},
  };
  for (const Case& c : cases) {
    SetAutoRelationFlag(w_, c.automatic);
    RelationshipRecord* r = Path({0, 0, 100, 60}, {300, 200, 400, 260},
                                 {{100, 30}, {200, 30}, {200, 230}, {300, 230}}, 3, 1);
    std::vector<POINT> before = Points(r);
    EXPECT_EQ(Drag(r, {c.press, c.to}), c.returned) << c.label;
    EXPECT_EQ(Points(r), before) << c.label;
    EXPECT_EQ(RelUserPath(r), 0) << c.label;
    EXPECT_EQ(GetWindowProp(w_, kPropGrab), 0) << c.label;
    EXPECT_EQ(RelParentSide(r), 3) << c.label;
  }
  SetAutoRelationFlag(w_, 0);
}

TEST_F(PathDrag, TheBendChoiceHoldsPastSixteenBitCoordinates) {
  RelationshipRecord* r =
      Path({0, 0, 100, 60}, {300, 200, 400, 260}, {{0, 0}, {40000, 0}, {0, 0}, {0, 10}}, 3, 1);
  struct Case {
    POINT at;
    int second;
  } cases[] = {
      // a = 10, c = 39990: the x distances favour the first bend by 39980, past 32,767.
      {{39990, 0}, 1},
      {{10, 5}, 0},
      {{20000, 3}, 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CloserToFirstBend(r, c.at.x, c.at.y), c.second) << c.at.x << "," << c.at.y;
}

TEST_F(PathDrag, AUserPathStaysOnBothBoxesWhenTheChildMoves) {
  RelationshipRecord* r = Path({0, 0, 100, 60}, {300, 200, 400, 260},
                               {{100, 30}, {200, 30}, {200, 230}, {300, 230}}, 3, 1);
  Drag(r, {{200, 130}, {220, 130}});
  SetWindowProp(w_, kPropGrab, 0);
  ASSERT_NE(RelUserPath(r), 0);
  kvoMoveEntity(w_, child_, child_->box.left + 50, child_->box.top);
  kvoUpdateDiagram(1);
  ASSERT_NE(RelUserPath(r), 0);
  EXPECT_EQ(EndOffSide(parent_, RelParentSide(r), r->route_points[0]), 0);
  EXPECT_EQ(EndOffSide(child_, RelChildSide(r), r->route_points[3]), 0);
}

}  // namespace
