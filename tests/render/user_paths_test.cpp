// User-shaped paths kept in shape as their boxes change, on the recording backend: an end
// following its moved box, ends scaled along a resized side, a nearly straight path made
// straight, a straight path rebuilt as a Z when its box moves past the other, the outer leg
// of a U path held at the origin, the test of a segment running into its box, and the ends
// pulled back onto their boxes by a window update.
#include <gtest/gtest.h>

#include <vector>

#include "kelvo/render.h"
#include "model/entity_record.h"
#include "model/relationship_record.h"
#include "render/geometry.h"
#include "render_fixture.h"
#include "state/current_window.h"
#include "state/window_props.h"

inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }

namespace {

class UserPaths : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    kvoSetCurrentWindow(w_);
    parent_ = EntCreate(w_, ENT_INDEPENDENT, false, false);
    child_ = EntCreate(w_, ENT_INDEPENDENT, false, false);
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
    RelUserPath(r) = 1;
    return r;
  }
  static std::vector<POINT> Points(const RelationshipRecord* r) {
    return std::vector<POINT>(r->route_points, r->route_points + 4);
  }
  EntityRecord* parent_ = nullptr;
  EntityRecord* child_ = nullptr;
};

TEST_F(UserPaths, AMovedChildCarriesItsEndAndTheLastBend) {
  // A Z whose last segment is vertical: down from the parent's bottom, across, down.
  RelationshipRecord* r = Path({0, 0, 100, 60}, {200, 200, 300, 260},
                               {{50, 60}, {50, 130}, {250, 130}, {250, 200}}, 0, 2);
  child_->box = RECT{210, 200, 310, 260};
  DragMoveDelta(10, 0);
  RelFollowEndMove(r, 1, 7, 17, 0);
  EXPECT_EQ(r->route_points[3], (POINT{260, 200}));
  EXPECT_EQ(r->route_points[2], (POINT{260, 130}));
  EXPECT_EQ(EndOffSide(child_, RelChildSide(r), r->route_points[3]), 0);
  DragMoveDelta(0, 0);
}

TEST_F(UserPaths, ResizedSidesScaleTheirEndsAndNearlyStraightPathsSnap) {
  struct Case {
    const char* label;
    RECT new_child;
    int end_x;
    bool straight;
  } cases[] = {
      // The end 20 units from the child's left edge; the child doubles its width.
      {"doubling the width keeps the end's relative place", {100, 200, 300, 260}, 140, false},
      // Halved, the end lands 6 units across from the parent's end at x = 50: straight.
      {"an end 6 units across from the other snaps straight", {46, 200, 96, 260}, 50, true},
      {"7 units keeps the bends", {47, 200, 97, 260}, 57, false},
  };
  for (const Case& c : cases) {
    RelationshipRecord* r = Path({0, 0, 100, 60}, {100, 200, 200, 260},
                                 {{50, 60}, {50, 130}, {120, 130}, {120, 200}}, 0, 2);
    RECT old = child_->box;
    child_->box = c.new_child;
    RelScaleUserEnds(child_, &old, &c.new_child, w_);
    if (c.straight) {
      EXPECT_EQ(RelPathShape(r), 1) << c.label;
      EXPECT_EQ(r->route_points[3].x, c.end_x) << c.label;
    } else {
      EXPECT_EQ(r->route_points[3].x, c.end_x) << c.label;
      EXPECT_EQ(r->route_points[2].x, c.end_x) << c.label;
      EXPECT_EQ(RelPathShape(r), 3) << c.label;
    }
  }
}

TEST_F(UserPaths, AStraightPathWhoseEndPassesTheOtherBoxBecomesAZ) {
  // A straight vertical line from the parent's bottom to the child's top; the child moves
  // to just below the parent and its end is realigned as a vertical move: the ends go to
  // the parent's last row and the child's top.
  RelationshipRecord* r =
      Path({0, 0, 100, 60}, {0, 200, 100, 260}, {{50, 60}, {50, 130}, {50, 130}, {50, 200}}, 0, 2);
  child_->box = RECT{0, 70, 100, 130};
  r->route_points[3].y = 80;
  RelRealignStraight(r, child_, 0, 1);
  EXPECT_EQ(Points(r), (std::vector<POINT>{{50, 59}, {50, 59}, {50, 70}, {50, 70}}));
  // A child wholly above the parent: the end goes to the child's bottom edge, the parent's
  // to its top, with the bends midway.
  r = Path({0, 200, 100, 260}, {200, 0, 300, 60}, {{50, 200}, {50, 130}, {50, 130}, {250, 50}}, 2,
           0);
  r->route_points[3] = POINT{250, 150};
  RelRealignStraight(r, child_, 0, 1);
  EXPECT_EQ(r->route_points[3].y, 59);
  EXPECT_EQ(r->route_points[0].y, 200);
  EXPECT_EQ(r->route_points[1].x, 150);
  EXPECT_EQ(r->route_points[2].x, 150);
}

TEST_F(UserPaths, TheOuterLegOfAUPathStaysAtTheOrigin) {
  RelationshipRecord* r = Path({20, 0, 120, 60}, {20, 200, 120, 260},
                               {{20, 30}, {-15, 30}, {-15, 230}, {20, 230}}, 1, 1);
  RelClampBends(r);
  EXPECT_EQ(r->route_points[1].x, 0);
  EXPECT_EQ(r->route_points[2].x, 0);
}

TEST_F(UserPaths, ASegmentMeetsABoxInsideOrAcrossIt) {
  const RECT box{100, 100, 200, 200};
  struct Case {
    const char* label;
    POINT p, q;
    int meets;
  } cases[] = {
      {"inner point inside", {150, 150}, {150, 300}, 1},
      {"right and bottom edges are outside", {200, 200}, {200, 300}, 0},
      {"a vertical segment across the whole box", {150, 50}, {150, 200}, 2},
      {"a horizontal segment across the whole box", {250, 150}, {100, 150}, 2},
      {"a segment beside the box", {50, 50}, {50, 300}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(SegmentMeetsBox(&box, c.p, c.q), c.meets) << c.label;
}

TEST_F(UserPaths, AWindowUpdatePullsEndsOntoTheirBoxesAndRecentresStraightPaths) {
  RelationshipRecord* r =
      Path({0, 0, 100, 60}, {0, 200, 100, 260}, {{50, 50}, {50, 80}, {50, 80}, {50, 210}}, 0, 2);
  RelRerouteUserPaths(w_);
  EXPECT_EQ(Points(r), (std::vector<POINT>{{50, 60}, {50, 130}, {50, 130}, {50, 200}}));
  EXPECT_NE(RelUserPath(r), 0);
}

}  // namespace
