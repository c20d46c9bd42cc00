// The sides a relationship's line takes between two diagonal boxes are kept per
// relationship while the boxes stay; in a model large enough for the box index, moving,
// renaming, deleting or reading boxes must give the choice a fresh test finds.
#include <gtest/gtest.h>

#include <string>

#include "model/model_hooks.h"
#include "render/geometry.h"
#include "tests/model/model_fixture.h"

namespace {

using SideChoices = model_test::ModelTest;

struct Choice {
  int side_a = -1, side_b = -1;
  int16_t hint = -1;
  bool operator==(const Choice& o) const {
    return side_a == o.side_a && side_b == o.side_b && hint == o.hint;
  }
};

Choice choose(const RelationshipRecord* rel) {
  Choice c;
  RelChooseSides(rel->parent->box, rel->child->box, &c.side_a, &c.side_b, &c.hint, rel);
  return c;
}
// The same choice made afresh: without a relationship nothing is kept.
Choice choose_afresh(const RelationshipRecord* rel) {
  Choice c;
  RelChooseSides(rel->parent->box, rel->child->box, &c.side_a, &c.side_b, &c.hint, nullptr);
  return c;
}

TEST_F(SideChoices, FollowMovesRenamesDeletionsAndReads) {
  // Enough tables for the box index; the three of the test lie far from the others.
  for (int i = 0; i < 300; ++i) EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* a = EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* b = EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* blocker = EntCreate(window, ENT_INDEPENDENT, false, false);
  kvoMoveEntity(window, a, 100000, 100000);
  kvoMoveEntity(window, b, 102000, 102000);
  kvoMoveEntity(window, blocker, 150000, 150000);
  RelationshipRecord* rel = RelCreate(window, nullptr, REL_NON_IDENTIFYING, a, b, false, false);
  ASSERT_NE(rel, nullptr);
  ASSERT_NE(ModelIndexBoxesState(window), 0u) << "the model has a box index";

  auto expect_step = [&](const char* step, int16_t hint) {
    SCOPED_TRACE(step);
    Choice kept = choose(rel);
    EXPECT_EQ(kept.hint, hint);
    EXPECT_TRUE(kept == choose(rel)) << "asked again";
    EXPECT_TRUE(kept == choose_afresh(rel));
    EXPECT_EQ(ModelIndexesCheck(window), "");
  };
  // The line runs right from a and down into b while that corridor is free.
  expect_step("free corridor", 1);
  // A box in the corridor to the right of a sends the line down first.
  LONG mid_y = a->box.top + (a->box.bottom - a->box.top) / 2;
  kvoMoveEntity(window, blocker, 101000, mid_y - 5);
  expect_step("moved into the corridor", 2);
  kvoMoveEntity(window, blocker, 150000, 150000);
  expect_step("moved away", 1);
  // Just right of where the corridor turns down into b, renamed until its box reaches
  // into it (a box grows about its centre).
  kvoMoveEntity(window, blocker, b->box.right + 10, mid_y - 5);
  expect_step("beside the corridor", 1);
  EntSetNameChecked(blocker, std::string(60, 'W').c_str(), true);
  EntRecalcBox(window, nullptr, blocker);
  ASSERT_LT(blocker->box.left, b->box.right) << "the renamed box reaches into the corridor";
  expect_step("renamed into the corridor", 2);
  EntityDelete(window, blocker, true);
  expect_step("deleted", 1);
  // A reader places boxes by hand and rebuilds the indexes once it is done.
  EntityRecord* read = EntCreate(window, ENT_INDEPENDENT, false, false);
  LONG w = read->box.right - read->box.left, h = read->box.bottom - read->box.top;
  read->box = RECT{101000, mid_y - 5, 101000 + w, mid_y - 5 + h};
  ModelIndexesRebuild(window);
  expect_step("read into the corridor", 2);
}

bool same_rect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The ends a relationship's kept choice gives the layout must be the entities' boxes and
// kinds as they are, through moves, a box measured again, a change of an end and the
// ends' own kinds.
TEST_F(SideChoices, KeptEndsAreTheEntitiesAsTheyAre) {
  for (int i = 0; i < 300; ++i) EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* a = EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* b = EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* c = EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
  kvoMoveEntity(window, a, 100000, 100000);
  kvoMoveEntity(window, b, 102000, 102000);
  kvoMoveEntity(window, c, 90000, 104000);
  kvoMoveEntity(window, symbol, 100000, 106000);
  RelationshipRecord* rel = RelCreate(window, nullptr, REL_NON_IDENTIFYING, a, b, false, false);
  RelationshipRecord* sub = RelCreate(window, nullptr, REL_SUBTYPE, a, symbol, false, false);
  ASSERT_NE(rel, nullptr);
  ASSERT_NE(sub, nullptr);
  ASSERT_NE(ModelIndexBoxesState(window), 0u) << "the model has a box index";

  auto expect_ends = [&](const char* step) {
    SCOPED_TRACE(step);
    for (RelationshipRecord* r : {rel, sub}) {
      if (!r) continue;
      // Laid out again, so that the choice is kept for the ends of now.
      EntLayoutRelAnchors(r->parent, 8, 16, 1, 0, 0);
      RelEnds ends = RelEndsOf(r);
      EXPECT_TRUE(ends.kept) << "the layout kept the choice with its ends";
      EXPECT_TRUE(same_rect(ends.parent_box, r->parent->box));
      EXPECT_TRUE(same_rect(ends.child_box, r->child->box));
      EXPECT_EQ(ends.parent_symbol, IsSubtypeSymbolKind(r->parent) != 0);
      EXPECT_EQ(ends.child_symbol, IsSubtypeSymbolKind(r->child) != 0);
    }
    EXPECT_EQ(ModelIndexesCheck(window), "");
  };
  expect_ends("created");
  EXPECT_TRUE(RelEndsOf(sub).child_symbol);
  EXPECT_FALSE(RelEndsOf(sub).parent_symbol);
  kvoMoveEntity(window, b, 103000, 101000);
  expect_ends("child moved");
  EntSetNameChecked(a, std::string(40, 'W').c_str(), true);
  EntRecalcBox(window, nullptr, a);
  expect_ends("parent measured again");
  // Another entity at the child's end with the boxes as they were: the kept ends are not
  // its own, so the entity is read.
  rel->child = c;
  EXPECT_TRUE(same_rect(RelEndsOf(rel).child_box, c->box)) << "the other child is read";
  EXPECT_FALSE(RelEndsOf(rel).kept);
  rel->child = b;
  expect_ends("child back");
  EntityDelete(window, symbol, true);
  sub = nullptr;
  expect_ends("symbol deleted");
}

}  // namespace
