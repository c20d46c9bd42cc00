/*
 * Checks how a model is built through the kvo* calls and which relationships the rules let in. The
 * tests work on the fixture's window: they insert entities, link them, then compare boxes, names,
 * attribute counts or the return value. Linking and key migration are separate steps in that
 * interface, so a test that needs copies in the child calls both in that order. Where a rule may
 * speak to the user, the shown messages are counted and any replies are queued before the call.
 */
#include "kelvo/model.h"
#include "model/rel_rules.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using ModelBuilding = ModelTest;

// The rows share one model, so their order matters. The two rows with a rectangle use up no grid
// slot: the third row still gets the first one, (200, 100), and the fourth the next, 400 lower.
TEST_F(ModelBuilding, InsertedEntitiesTakeTheRectangleOrTheNextGridSlot) {
  RECT rect{100, 100, 300, 200};
  struct Case {
    const char* label;
    int32_t kind;
    const RECT* rect;
    // Holds the corner only for a symbol. For a table it is the expected centre: x from 100 to 300
    // and y from 100 to 200 give (200, 150).
    POINT top_left;
  } cases[] = {
      {"a table is placed at the rectangle's centre", ENT_INDEPENDENT, &rect, {200, 150}},
      {"a subtype symbol at its top-left corner", ENT_SUBTYPE_COMPLETE, &rect, {100, 100}},
      {"without rectangle the first grid slot", ENT_INDEPENDENT, nullptr, {200, 100}},
      {"and then the next one", ENT_INDEPENDENT, nullptr, {200, 500}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* e = kvoInsertEntity(window, nullptr, c.kind, c.rect, 0);
    ASSERT_NE(e, nullptr);
    // A table's box is sized around its placement point; a symbol keeps its corner.
    POINT at = c.kind == ENT_INDEPENDENT ? Centre(e) : POINT{e->box.left, e->box.top};
    EXPECT_EQ(at.x, c.top_left.x);
    EXPECT_EQ(at.y, c.top_left.y);
    // No name was passed, so a table falls back to "E/" and its id. Symbols are left out of this
    // check.
    if (c.kind == ENT_INDEPENDENT) {
      EXPECT_EQ(std::string(EntGetName(e)), "E/" + std::to_string(e->id));
    }
  }
}

TEST_F(ModelBuilding, InsertedEntityTakesItsNameUnlessTheCheckRefusesIt) {
  EntityRecord* named = kvoInsertEntity(window, "customer", ENT_INDEPENDENT, nullptr, 0);
  ASSERT_NE(named, nullptr);
  EXPECT_STREQ(EntGetName(named), "customer");
  // With unique names refused, a second "customer" keeps its default name after the message.
  SetWindowProp(window, WP_UNIQUE_NAME_OPTION, 3);
  // The refusal costs only the name. The insertion still returns a record, so a null result can't
  // be used to detect a duplicate.
  EntityRecord* second = kvoInsertEntity(window, "customer", ENT_INDEPENDENT, nullptr, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::string(EntGetName(second)), "E/" + std::to_string(second->id));
  // Renaming reports the refusal itself: null when the name is refused, the name's text when it is
  // taken.
  EXPECT_EQ(kvoNameEntity(window, second, "customer"), nullptr);
  EXPECT_STREQ(kvoNameEntity(window, second, "order"), "order");
}

// The box is sized from its texts and put with that size at the new corner.
TEST_F(ModelBuilding, MovedEntityKeepsItsCornerAndComputedSize) {
  RECT rect{0, 0, 0, 0};
  EntityRecord* e = kvoInsertEntity(window, "A", ENT_INDEPENDENT, &rect, 0);
  // Copied before the box is overwritten, because this is the size the move has to restore.
  RECT sized = e->box;
  // A stale 100 by 50 box. A move that merely shifted it would end at right 400 and bottom 450,
  // whatever size the texts call for.
  e->box = {10, 20, 110, 70};
  kvoMoveEntity(window, e, 300, 400);
  EXPECT_EQ(e->box.left, 300);
  EXPECT_EQ(e->box.top, 400);
  EXPECT_EQ(e->box.right - e->box.left, sized.right - sized.left);
  EXPECT_EQ(e->box.bottom - e->box.top, sized.bottom - sized.top);
}

TEST_F(ModelBuilding, RelationshipsMigrateNothingUntilTheKeysAreMigrated) {
  EntityRecord* parent = kvoInsertEntity(window, "A", ENT_INDEPENDENT, nullptr, 0);
  EntityRecord* child = kvoInsertEntity(window, "B", ENT_INDEPENDENT, nullptr, 0);
  // The parent has its key before the relationship exists, so the child's count of 0 below shows
  // that inserting the relationship copies nothing.
  ASSERT_NE(kvoInsertEA(window, 0, "id", parent, 0, KEY_PRIMARY, 0, nullptr, nullptr, 1), nullptr);
  RelationshipRecord* rel = kvoInsertRelationship(window, REL_IDENTIFYING, parent, child, 0, 0);
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(AttCount(child), 0);
  // Takes the kind and the two ends, not the record. The copy's description must then carry the id
  // of the relationship made above.
  EXPECT_EQ(kvoMigrateKeys(REL_IDENTIFYING, parent, child), 1);
  EXPECT_EQ(Describe(child), (std::vector<std::string>{"id " + Rid(rel) + " 0"}));
}

TEST_F(ModelBuilding, RefusedRelationshipsAreNotCreated) {
  EntityRecord* a = kvoInsertEntity(window, "A", ENT_INDEPENDENT, nullptr, 0);
  EntityRecord* b = kvoInsertEntity(window, "B", ENT_INDEPENDENT, nullptr, 0);
  ASSERT_NE(kvoInsertRelationship(window, REL_IDENTIFYING, a, b, 0, 0), nullptr);
  // Taken after the one valid relationship, so a refused row that still left a record behind would
  // raise the count.
  int before = RelCount();
  struct Case {
    const char* label;
    int32_t kind;
    EntityRecord* parent;
    EntityRecord* child;
  } cases[] = {
      {"back from the child makes a cycle", REL_IDENTIFYING, b, a},
      {"a non-identifying one back makes a cycle too", REL_NON_IDENTIFYING, b, a},
      {"a missing child", REL_IDENTIFYING, a, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(kvoInsertRelationship(window, c.kind, c.parent, c.child, 0, 0), nullptr);
    EXPECT_EQ(RelCount(), before);
  }
  // Without interaction nothing is shown.
  EXPECT_TRUE(ui::shown_messages().empty());
  // A recursive non-identifying relationship is allowed at once.
  EXPECT_NE(kvoInsertRelationship(window, REL_NON_IDENTIFYING, a, a, 0, 0), nullptr);
}

TEST_F(ModelBuilding, CycleRefusalNamesBothEntitiesWhenInteractive) {
  EntityRecord* a = kvoInsertEntity(window, "A", ENT_INDEPENDENT, nullptr, 0);
  EntityRecord* b = kvoInsertEntity(window, "B", ENT_INDEPENDENT, nullptr, 0);
  ASSERT_NE(kvoInsertRelationship(window, REL_IDENTIFYING, a, b, 0, 0), nullptr);
  // The rule is asked directly, with interactive true and building false. B is the proposed parent
  // and A the child, which is why the expected text names B first.
  EXPECT_EQ(RelCanCreate(REL_IDENTIFYING, b, a, true, false), 0);
  // Must stop the test on failure, since the first message is read below.
  ASSERT_EQ(ui::shown_messages().size(), 1u);
  hstring text = RelCycleText("B", "A");
  EXPECT_EQ(ui::shown_messages()[0].text, text);
  // The text belongs to the caller and has to be freed here.
  mem_free(text);
}

TEST_F(ModelBuilding, DescendantWalkEndsOnACycleReadFromAFile) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_IDENTIFYING, b, c);
  // A cycle the rules would refuse, as a damaged file may hold it.
  RelCreate(window, nullptr, REL_NON_IDENTIFYING, c, a, true, false);
  // The first argument is the possible descendant, the second the ancestor. C is reached from A
  // through B, although the relationships run A, B, C and back to A.
  EXPECT_EQ(EntIsDescendantOf(c, a), 1);
  // D has no relationships, so the answer must be 0 and must come back even though A's descendants
  // form a loop.
  EntityRecord* stranger = Entity("D");
  EXPECT_EQ(EntIsDescendantOf(stranger, a), 0);
}

TEST_F(ModelBuilding, DeletingThroughTheInterfaceTakesTheCopies) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "id");
  RelationshipRecord* rel = kvoInsertRelationship(window, REL_IDENTIFYING, a, b, 0, 0);
  kvoMigrateKeys(REL_IDENTIFYING, a, b);
  // Without this check, the 0 after the deletion would also hold if no key had ever been migrated.
  ASSERT_EQ(AttCount(b), 1);
  kvoDeleteRelationship(window, rel);
  EXPECT_EQ(AttCount(b), 0);
  kvoDeleteEntity(window, a);
  // Only B is left: deleting a parent doesn't take the table that was its child.
  EXPECT_EQ(EntityCount(), 1);
}

}  // namespace
}  // namespace model_test

namespace model_test {
namespace {

using RelationshipRules = ModelTest;

TEST_F(RelationshipRules, SubtypesAndInteractiveQuestions) {
  EntityRecord* super = Entity("S");
  EntityRecord* symbol = Entity(nullptr, ENT_SUBTYPE_COMPLETE);
  EntityRecord* sub = Entity("T");
  EntityRecord* other = Entity("O");
  // S, the symbol and T form one category, so T is already a subtype when the rows propose O as
  // another parent.
  Rel(REL_SUBTYPE, super, symbol);
  Rel(REL_SUBTYPE, symbol, sub);
  struct Case {
    const char* label;
    int32_t kind;
    EntityRecord *parent, *child;
    bool interactive, building;
    // Replies for the message boxes of this row. A row may expect a message and still queue none,
    // as the plain refusals do.
    std::vector<int> answers;
    int expected;
    // Messages this row alone adds. With IDNO and IDYES the count is 1 both times, and only the
    // result differs, 0 against 1.
    size_t shown;
  } cases[] = {
      {"identifying to a subtype is refused by the editor",
       REL_IDENTIFYING,
       other,
       sub,
       true,
       false,
       {},
       0,
       1},
      {"but allowed while a model is built", REL_IDENTIFYING, other, sub, false, true, {}, 1, 0},
      {"a second category: No refuses", REL_SUBTYPE, other, sub, true, false, {IDNO}, 0, 1},
      {"a second category: Yes allows", REL_SUBTYPE, other, sub, true, false, {IDYES}, 1, 1},
      {"without questions the second category is allowed",
       REL_SUBTYPE,
       other,
       sub,
       false,
       false,
       {},
       1,
       0},
      {"a missing parent is told when interactive",
       REL_IDENTIFYING,
       nullptr,
       sub,
       true,
       false,
       {},
       0,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Messages pile up from row to row, so each row is measured against the count before it.
    size_t before = ui::shown_messages().size();
    ui::answer_message_boxes(c.answers);
    EXPECT_EQ(RelCanCreate(c.kind, c.parent, c.child, c.interactive, c.building), c.expected);
    EXPECT_EQ(ui::shown_messages().size() - before, c.shown);
  }
}

}  // namespace
}  // namespace model_test
