/*
 * Creates relationships of different kinds and checks the record that results: route style,
 * sequence, phrases, fonts and the change to the child's kind. Further tests follow a record
 * through the diagram's list and the lists of its two entities, and look up ids and parents, also
 * on an empty diagram and through a subtype symbol.
 */
#include "model/relationship_access.h"
#include "model/text_params.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using RelationshipRecords = ModelTest;

std::string Phrase(const TextParams* p) { return p && p->string ? p->string : "<none>"; }

TEST_F(RelationshipRecords, RouteStyleIsFiveOnlyForARecursiveRelationship) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  struct Case {
    EntityRecord* parent;
    EntityRecord* child;
    int32_t kind;
    int32_t style;
  } cases[] = {
      {a, a, REL_NON_IDENTIFYING, 5},
      {a, b, REL_NON_IDENTIFYING, 4},
      {b, a, REL_IDENTIFYING, 4},
      {b, b, REL_IDENTIFYING, 5},
  };
  for (const auto& c : cases) {
    RelationshipRecord* r = RelCreate(window, nullptr, c.kind, c.parent, c.child, true, false);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->route_style, c.style);
  }
  // The same record is used twice, so the second call must write 4 over the 5 and not merely leave
  // the field alone.
  RelationshipRecord fresh{};
  RelInitRouteStyle(a, a, &fresh);
  EXPECT_EQ(fresh.route_style, 5);
  RelInitRouteStyle(a, b, &fresh);
  EXPECT_EQ(fresh.route_style, 4);
}

// The sequence starts at 0 and equals the number of relationships the child already had, whichever
// parents they come from: the third one gets 2.
TEST_F(RelationshipRecords, SequenceCountsTheChildsEarlierRelationships) {
  EntityRecord* child = Entity("C");
  EntityRecord* parents[3] = {Entity("P1"), Entity("P2"), Entity("P3")};
  for (int i = 0; i < 3; ++i) {
    RelationshipRecord* r =
        RelCreate(window, nullptr, REL_NON_IDENTIFYING, parents[i], child, true, false);
    EXPECT_EQ(r->sequence, i);
  }
  EXPECT_EQ(child->child_rel_count, 3);
  EXPECT_EQ(parents[0]->parent_rel_count, 1);
}

TEST_F(RelationshipRecords, PhrasesFollowTheKindAndTheLabelSetting) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  RelationshipRecord* plain = RelCreate(window, nullptr, REL_NON_IDENTIFYING, a, b, true, false);
  EXPECT_EQ(Phrase(plain->phrase), "R/" + std::to_string(plain->id));
  EXPECT_EQ(Phrase(plain->inverse_phrase), "<none>");
  // The setting is read when a relationship is created: the one made before it has no inverse
  // phrase, the next one gets its "R/" and id on both sides.
  KelvoSetWindowProp(window, KP_INVERSE_PHRASE, 1);
  RelationshipRecord* both = RelCreate(window, nullptr, REL_IDENTIFYING, a, b, true, false);
  EXPECT_EQ(Phrase(both->inverse_phrase), "R/" + std::to_string(both->id));
  EntityRecord* view = Entity("V", ENT_VIEW);
  RelationshipRecord* to_view = RelCreate(window, nullptr, REL_VIEW, a, view, true, false);
  EXPECT_EQ(Phrase(to_view->phrase), " ");
}

// The three values differ from one another, so a font or colour copied into the wrong field would
// show.
TEST_F(RelationshipRecords, SubtypeLinkCopiesTheSymbolsFontsAndHasNoPhrase) {
  EntityRecord* super = Entity("S");
  EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
  symbol->name_text->font_index = 7;
  symbol->name_text->text_color_index = 3;
  symbol->name_text->object_color_index = 2;
  RelationshipRecord* link = RelCreate(window, nullptr, REL_SUBTYPE, super, symbol, true, false);
  EXPECT_EQ(link->phrase->font_index, 7);
  EXPECT_EQ(link->phrase->text_color_index, 3);
  EXPECT_EQ(link->phrase->object_color_index, 2);
  EXPECT_EQ(Phrase(link->phrase), "<none>");
}

TEST_F(RelationshipRecords, IdentifyingRelationshipMakesADrawnChildDependent) {
  struct Case {
    int32_t kind;
    bool no_draw;
    int32_t child_kind;
  } cases[] = {
      {REL_IDENTIFYING, false, ENT_DEPENDENT},
      {REL_SUBTYPE, false, ENT_DEPENDENT},
      {REL_NON_IDENTIFYING, false, ENT_INDEPENDENT},
      {REL_IDENTIFYING, true, ENT_INDEPENDENT},
  };
  for (const auto& c : cases) {
    // New entities for each case, because a child once made dependent would spoil the next case.
    EntityRecord* p = Entity(nullptr);
    EntityRecord* ch = Entity(nullptr);
    RelCreate(window, nullptr, c.kind, p, ch, c.no_draw, false);
    EXPECT_EQ(ch->kind, c.child_kind) << c.kind << " " << c.no_draw;
  }
}

TEST_F(RelationshipRecords, FreshRecordDefaults) {
  RelationshipRecord* r = RelationshipRecordNew();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->cardinality, CARD_ZERO_ONE_MORE);
  EXPECT_EQ(r->null_option, NULLS_ALLOWED);
  // A bare record starts its route words at -1; RelCreate is what turns the first to 0, as the
  // test of the three lists shows.
  EXPECT_EQ(r->route_words[0], -1);
  EXPECT_EQ(r->route_words[1], -1);
  EXPECT_NE(r->phrase, nullptr);
  EXPECT_TRUE(HasDefaultsOf(r->phrase, 2));
  // The record was never linked into a diagram or an entity, so it is freed directly.
  RelationshipFree(r);
}

TEST_F(RelationshipRecords, CreatedRecordIsInAllThreeLists) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  RelationshipRecord* first = RelCreate(window, nullptr, REL_NON_IDENTIFYING, a, b, true, false);
  RelationshipRecord* second = RelCreate(window, nullptr, REL_NON_IDENTIFYING, a, b, true, false);
  // New relationships go to the front of the diagram's list and of both entities' lists, so the
  // second one heads all three and the first follows it.
  EXPECT_EQ(DiagramFirstRel(window), second);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(second->id, first->id + 1);
  EXPECT_EQ(first->route_words[0], 0);
  EXPECT_EQ(a->parent_rels->first->rel, second);
  EXPECT_EQ(b->child_rels->first->rel, second);
  EXPECT_EQ(RelFindById(window, first->id), first);
  EXPECT_EQ(RelFindPrev(window, first), second);
  EXPECT_EQ(RelMaxId(window), second->id);
  EntRemoveRelRef(a, first, true);
  EntRemoveRelRef(a, first, true);  // a second removal finds nothing
  // Two relationships less one: the repeated removal must not lower the count again.
  EXPECT_EQ(a->parent_rel_count, 1);
  EntAddRelRef(0, a, first);  // put back for the teardown
}

// The empty answers differ: the highest entity id is 0 but the highest relationship id is -1, and
// the last relationship is the list's root rather than null.
TEST_F(RelationshipRecords, EmptyDiagramIds) {
  EXPECT_EQ(EntMaxId(window), 0);
  EXPECT_EQ(RelMaxId(window), -1);
  EXPECT_EQ(find_entity_by_id(window, 0, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(RelLast(window), DiagramRelRoot(window));
}

TEST_F(RelationshipRecords, ParentOfASubtypeLinkBelowASymbolIsTheSupertype) {
  EntityRecord* super = Entity("S");
  EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
  EntityRecord* sub = Entity("T");
  RelationshipRecord* up = RelCreate(window, nullptr, REL_SUBTYPE, super, symbol, true, false);
  RelationshipRecord* down = RelCreate(window, nullptr, REL_SUBTYPE, symbol, sub, true, false);
  EXPECT_EQ(RelGetParent(up), super);
  // The lower link was created with the symbol as its parent, yet the answer steps over the symbol
  // to the entity above it.
  EXPECT_EQ(RelGetParent(down), super);
  EXPECT_EQ(CategoryGetParentRelId(symbol), up->id);
  // An entity that is no subtype symbol has no such link and gives -1.
  EXPECT_EQ(CategoryGetParentRelId(super), -1);
  EXPECT_TRUE(rel_is_subcat_child(down));
  EXPECT_FALSE(rel_is_subcat_child(up));
  // Empties the record of messages first, so the one counted below comes from the call with null.
  kvoAutoClearRecord();
  EXPECT_EQ(RelGetParent(nullptr), nullptr);
  ASSERT_EQ(kvoAutoMessageBoxCount(), 1);
  EXPECT_STREQ(kvoAutoMessageBoxAt(0)->text, "The relationship is missing.");
}

}  // namespace
}  // namespace model_test
