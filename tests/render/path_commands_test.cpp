// The path model's small rules and the commands over user-defined paths: automatic routing
// is one bit of the display options, the modified flag is set alone, clearing the marks
// leaves hidden relationships alone, the toggle resets the end labels when it drops a mark.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/relationship_record.h"
#include "render/geometry.h"
#include "render_fixture.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Checks the small geometry rules of relationship paths on plain values, then the commands that
// mark a path as user-defined or make it automatic again. The rule tests need no window. The
// command tests build tables and relationships in w_, run Update and then set marks, selection or
// options by hand. Sides are numbered 0 bottom, 1 left, 2 top and 3 right, and 4 stands for no
// side.
constexpr int kPropSelected = 20;
constexpr int kPropModified = 46;
// A word of packed options, so a setter may change its own bit only.
constexpr int kPropOptions = 140;

TEST(PathRules, MidpointTruncatesTowardsZeroWithoutOverflow) {
  struct Case {
    int a, b, expected;
  } cases[] = {
      {2, 1, 1},
      {1, 2, 1},
      {0, 10, 5},
      {-3, 0, -1},
      {0, -3, -1},
      {-2, -1, -1},
      {7, 7, 7},
      {INT_MAX, INT_MAX, INT_MAX},
      {INT_MAX, INT_MAX - 1, INT_MAX - 1},
      {INT_MIN, INT_MIN, INT_MIN},
      {INT_MIN, INT_MAX, 0},
  };
  // Halves are cut towards zero: 2 and 1 give 1.5 and so 1, -3 and 0 give -1.5 and so -1. INT_MIN
  // and INT_MAX add up to -1, whose half is 0. Adding two INT_MAX values as int would overflow.
  for (const Case& c : cases) EXPECT_EQ(Midpoint(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(PathRules, SameXAndSetAcrossSideFollowTheSide) {
  EXPECT_EQ(SameX(5, 1, 5, 90), 1);
  EXPECT_EQ(SameX(5, 1, 6, 1), 0);
  struct Case {
    int side;
    POINT expected;
  } cases[] = {{0, {10, 99}}, {2, {10, 99}}, {1, {77, 20}}, {3, {77, 20}}, {4, {10, 20}}};
  const POINT anchor{77, 99};
  for (const Case& c : cases) {
    POINT p{10, 20};
    // Only the coordinate across the side is taken from the anchor: y 99 for bottom and top, x 77
    // for left and right. Side 4 leaves the point as it was.
    SetAcrossSide(c.side, &p, &anchor);
    EXPECT_EQ(p.x, c.expected.x) << c.side;
    EXPECT_EQ(p.y, c.expected.y) << c.side;
  }
}

TEST(PathRules, EndOffSideCountsCornersAsOnTheEdge) {
  EntityRecord e{};
  e.box = RECT{10, 20, 110, 80};
  struct Case {
    int side;
    POINT p;
    int off;
  } cases[] = {
      {0, {10, 80}, 0},  {0, {110, 80}, 0}, {0, {111, 80}, 1}, {0, {50, 79}, 1},
      {1, {10, 20}, 0},  {1, {10, 81}, 1},  {2, {110, 20}, 0}, {2, {50, 21}, 1},
      {3, {110, 80}, 0}, {3, {109, 50}, 1}, {4, {0, 0}, 0},
  };
  // An end counts as on the side only if it lies exactly on that edge and within its length,
  // corners included: 110,80 is on the bottom, 111,80 is past its end and 50,79 is one unit inside
  // the box.
  for (const Case& c : cases)
    EXPECT_EQ(EndOffSide(&e, c.side, c.p), c.off) << c.side << " " << c.p.x << "," << c.p.y;
  RECT box{};
  EntGetBox(&e, &box);
  EXPECT_EQ(box.left, 10);
  EXPECT_EQ(box.bottom, 80);
}

class PathCommands : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // ClearAllUserDefRels and ToggleRelFlag take no window and work on the current one.
    kvoSetCurrentWindow(w_);
  }
  EntityRecord* Table(const char* name, LONG x, LONG y) {
    EntityRecord* e = EntCreate(w_, ENT_INDEPENDENT, false, false);
    e->box = RECT{x, y, x, y};
    EntSetNameChecked(e, name, true);
    kvoInsertEA(w_, 0, "k", e, 0, KEY_PRIMARY, 0, nullptr, nullptr, 0);
    kvoShowDiagram(w_, 1, 1);
    return e;
  }
  void Update() {
    HDC dc = GetDC(w_);
    UpdateDiagram(w_, dc, 3);
    ReleaseDC(w_, dc);
  }
};

TEST_F(PathCommands, AutomaticRoutingIsOnlyBit0x200AndModifyOnlyProperty46) {
  const intptr_t options = 0x1000000 | 0x80 | 0x3;
  SetWindowProp(w_, kPropOptions, options);
  SetWindowProp(w_, kPropModified, 0);
  EXPECT_EQ(GetAutoRelationFlag(w_), 0);
  SetAutoRelationFlag(w_, 1);
  EXPECT_EQ(GetAutoRelationFlag(w_), 1);
  EXPECT_EQ(GetWindowProp(w_, kPropOptions), options | 0x200);
  SetAutoRelationFlag(w_, 1);
  EXPECT_EQ(GetWindowProp(w_, kPropOptions), options | 0x200);
  SetAutoRelationFlag(w_, 0);
  EXPECT_EQ(GetAutoRelationFlag(w_), 0);
  EXPECT_EQ(GetWindowProp(w_, kPropOptions), options);
  // Switching automatic routing does not count as a change to the model.
  EXPECT_EQ(GetWindowProp(w_, kPropModified), 0);
  SetModify(w_);
  EXPECT_EQ(GetWindowProp(w_, kPropModified), 1);
  EXPECT_EQ(GetWindowProp(w_, kPropOptions), options);
  // A null window reads as off, and the two setters must simply return.
  EXPECT_EQ(GetAutoRelationFlag(nullptr), 0);
  SetAutoRelationFlag(nullptr, 1);
  SetModify(nullptr);
}

TEST_F(PathCommands, ClearingMakesShownPathsAutomaticAndLeavesHiddenOnesMarked) {
  EntityRecord* a = Table("A", 100, 100);
  EntityRecord* b = Table("B", 400, 100);
  EntityRecord* c = Table("C", 100, 400);
  RelationshipRecord* shown = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, a, b, true, false);
  RelationshipRecord* loop = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, c, c, true, false);
  RelationshipRecord* hidden = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, a, c, true, false);
  Update();
  // The marks are set after Update, so the paths were laid out as automatic ones first.
  for (RelationshipRecord* r : {shown, loop, hidden}) RelUserPath(r) = 1;
  hidden->flags |= RELF_HIDDEN;
  ClearAllUserDefRels();
  EXPECT_EQ(RelUserPath(shown), 0);
  EXPECT_EQ(RelUserPath(loop), 0);
  EXPECT_EQ(RelUserPath(hidden), 1);
}

TEST_F(PathCommands, ToggleMarksTheSelectedRelationshipAndResetsLabelsWhenItDropsTheMark) {
  EntityRecord* a = Table("A", 100, 100);
  EntityRecord* b = Table("B", 100, 400);
  RelationshipRecord* r = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, a, b, true, false);
  Update();
  SetWindowProp(w_, kPropSelected, reinterpret_cast<intptr_t>(r));
  // The command finds its relationship through the selected-object property set above.
  ToggleRelFlag();
  EXPECT_EQ(RelUserPath(r), 1);
  RelFirstLabelOffset(r)[0] = 55;
  RelUserLabelOffset(r)[1] = 66;
  ToggleRelFlag();
  EXPECT_EQ(RelUserPath(r), 0);
  EXPECT_EQ(RelUserLabelOffset(r)[1], 0);
  // This offset is computed anew and need not become 0, so the test only asks that the 55 is gone,
  // while the user offset above must be 0.
  EXPECT_NE(RelFirstLabelOffset(r)[0], 55);
  // An entity selected instead changes nothing.
  SetWindowProp(w_, kPropSelected, reinterpret_cast<intptr_t>(a));
  // The property can hold an entity or a relationship, so the command must tell them apart before
  // it writes a mark.
  ToggleRelFlag();
  EXPECT_EQ(RelUserPath(r), 0);
  EXPECT_EQ(IsSubtypeSymbolEnd(a), 0);
}

}  // namespace
