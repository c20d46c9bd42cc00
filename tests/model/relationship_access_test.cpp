/*
 * Drives the relationship functions on small models that each test builds through the fixture's
 * window. Most tests walk a table of cases, writing a record's fields or phrases directly and
 * reading back the text, code or count that results. Texts handed out by the functions pass
 * through Take, which frees them, while lists are freed by the test that asked for them. Later
 * tests watch what creating a relationship does to its ends: keys copied to the child, sequence
 * numbers, the associative entity of a many-to-many, and the foreign key constraint that depends
 * on those copies.
 */
#include "model/relationship_access.h"

#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "model/entity_access.h"
#include "model/text_params.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using RelationshipAccess = ModelTest;

// Takes over the string: the text is copied first and h is freed, so a caller must not use it
// again. A null result reads "<null>", which lets a case expect null in the same column as
// ordinary text.
std::string Take(hstring h) {
  std::string s = h ? h : "<null>";
  mem_free(h);
  return s;
}

constexpr DbmsId kDb2 = 170;  // relationship names of 8 characters, the blank illegal
constexpr DbmsId kOracle = 174;

// One relationship serves all the cases, so both setters run each time, and a null must clear what
// the case before left. In the first case the outer blanks go, "has  many" becomes "has__many"
// with one underscore for each blank, and the limit of 8 cuts it to "has__man". The physical name
// wins over the phrase when there is one, and its carriage return is dropped. A phrase of blanks
// alone gives null, not an empty name.
TEST_F(RelationshipAccess, ConstraintNameComesFromThePhraseWhenThereIsNoPhysicalName) {
  struct Case {
    DbmsId dbms;
    const char* phys_name;
    const char* phrase;
    int quote;
    const char* expected;
  } cases[] = {
      {kDb2, nullptr, "  has  many  ", 0, "has__man"},
      {kDb2, nullptr, "owns", 1, "\"owns\""},
      {kDb2, "R\r1", "owns", 0, "R1"},
      {kDb2, nullptr, "   ", 0, "<null>"},
      {kDb2, nullptr, nullptr, 0, "<null>"},
      {kOracle, nullptr, "is placed by", 0, "is_placed_by"},
  };
  EntityRecord* p = Entity("P");
  EntityRecord* c = Entity("C");
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, p, c);
  for (const auto& k : cases) {
    RelSetPhysNameRaw(r, k.phys_name);
    RelSetParentChildVerbPhrase(r, k.phrase);
    EXPECT_EQ(Take(RelGetPhysNameCopy(r, k.dbms, k.quote)), k.expected)
        << (k.phrase ? k.phrase : "<null>");
  }
}

// The size counts the terminator. "ZOM" fits in 4 bytes but not in 3, and the lowest 32-bit value,
// 11 characters long, needs 12. A code that does not fit gives 0 and an empty string rather than a
// cut one.
TEST_F(RelationshipAccess, CardinalityCodes) {
  struct Case {
    int32_t card;
    size_t size;
    int result;
    const char* code;
  } cases[] = {
      {-3, 16, 1, "ZOM"},
      {-2, 16, 1, "P"},
      {-1, 16, 1, "Z"},
      {5, 16, 1, "5"},
      {0, 16, 1, "0"},
      {-3, 4, 1, "ZOM"},
      {-3, 3, 0, ""},
      {-2147483647 - 1, 12, 1, "-2147483648"},
      {-2147483647 - 1, 11, 0, ""},
  };
  for (const auto& c : cases) {
    char out[16];
    // Filled with x so that the empty string expected on failure can only come from a terminator
    // the function wrote itself.
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(RelGetMMCardinalityCode(c.card, out, c.size), c.result) << c.card << " " << c.size;
    EXPECT_STREQ(out, c.code) << c.card << " " << c.size;
  }
  EXPECT_EQ(RelGetMMCardinalityCode(-3, nullptr, 16), 0);
}

// The cases switch between "a" and "an" and between small and capital, so an answer left over from
// an earlier call would show. Vowels count in either case; an empty name and one starting with a
// byte outside ASCII take "a".
TEST_F(RelationshipAccess, ArticleFollowsTheFirstLetterWhateverTheCallOrder) {
  struct Case {
    const char* name;
    bool capital;
    const char* article;
  } cases[] = {{"Order", false, "an"},  {"Customer", false, "a"}, {"item", true, "An"},
               {"Part", true, "A"},     {"order", false, "an"},   {"", false, "a"},
               {"\x82\xA0", false, "a"}};
  for (const auto& c : cases) EXPECT_STREQ(RelArticle(c.name, c.capital), c.article) << c.name;
}

// The quantity words are read from the resources, so the test fixes the order of the sentence and
// the plural, not the wording. "Order" becomes "Orders" for zero or more and for an exact 3, stays
// singular for one or more, and "Address" gets no second ending.
TEST_F(RelationshipAccess, ParentSentenceAddsThePluralUnlessOneOrMoreOrEndingInS) {
  struct Case {
    const char* child;
    int32_t card;
    std::string expected;
  } cases[] = {
      {"Order", CARD_ONE_MORE, "A Customer places " + std::string(res_string(2741)) + " Order."},
      {"Order", CARD_ZERO_ONE_MORE,
       "A Customer places " + std::string(res_string(2740)) + " Orders."},
      {"Address", CARD_ZERO_ONE_MORE,
       "A Customer places " + std::string(res_string(2740)) + " Address."},
      {"Order", 3, "A Customer places " + std::string(res_string(2743)) + "3 Orders."},
  };
  for (const auto& c : cases) {
    EntityRecord* p = Entity("Customer");
    EntityRecord* ch = Entity(c.child);
    RelationshipRecord* r = Rel(REL_IDENTIFYING, p, ch);
    RelSetParentChildVerbPhrase(r, "places");
    // Any positive number is an exact count here: 3 is printed as a digit right after text 2743.
    r->cardinality = c.card;
    EXPECT_EQ(Take(RelBusinessRuleStrCopy(r)), c.expected);
  }
}

// The null option matters for the non-identifying kind alone: an identifying relationship that
// says nulls are allowed still gets the same quantity as one that forbids them. Only the last case
// turns to text 2742 and the plural "Customers".
TEST_F(RelationshipAccess, ChildSentenceQuantityFollowsTheKindAndNullOption) {
  struct Case {
    int32_t kind;
    int32_t null_option;
    std::string quantity;
    const char* parent_shown;
  } cases[] = {
      {REL_IDENTIFYING, NULLS_ALLOWED, std::string(res_string(2743)) + res_string(2751),
       "Customer"},
      {REL_NON_IDENTIFYING, NULLS_NOT_ALLOWED, std::string(res_string(2743)) + res_string(2751),
       "Customer"},
      {REL_NON_IDENTIFYING, NULLS_ALLOWED, res_string(2742), "Customers"},
  };
  for (const auto& c : cases) {
    EntityRecord* p = Entity("Customer");
    EntityRecord* ch = Entity("Order");
    RelationshipRecord* r = Rel(c.kind, p, ch, c.null_option);
    // No child-to-parent phrase is set yet, so text 2748 stands where the verb goes. Once the
    // phrase is set below, it replaces that text and the rest of the sentence stays the same.
    EXPECT_EQ(Take(RelChildBusinessRuleStrCopy(r)), "An Order " + std::string(res_string(2748)) +
                                                        " " + c.quantity + " " + c.parent_shown +
                                                        ".");
    RelSetChildParentVerbPhrase(r, "belongs to");
    EXPECT_EQ(Take(RelChildBusinessRuleStrCopy(r)),
              "An Order belongs to " + c.quantity + " " + c.parent_shown + ".");
  }
}

// The supertype and its subtype are joined by two links through the symbol, and each link can tell
// only one side. The upper one gives the parent sentence and the lower one the child sentence;
// asked the other way round, both return null.
TEST_F(RelationshipAccess, SubtypeSentenceNamesEverySubtype) {
  EntityRecord* super = Entity("Employee");
  EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_INCOMPLETE, false, false);
  EntityRecord* t1 = Entity("Manager");
  RelationshipRecord* up = RelCreate(window, nullptr, REL_SUBTYPE, super, symbol, true, false);
  RelationshipRecord* down = RelCreate(window, nullptr, REL_SUBTYPE, symbol, t1, true, false);
  EXPECT_EQ(RelBusinessRuleStrCopy(down), nullptr);
  EXPECT_EQ(RelChildBusinessRuleStrCopy(up), nullptr);
  std::string expected = std::string("An Employee") + res_string(2752) + "a Manager" +
                         res_string(2754) + "Employee" + res_string(2755) + ".";
  EXPECT_EQ(Take(RelBusinessRuleStrCopy(up)), expected);
  EXPECT_EQ(Take(RelChildBusinessRuleStrCopy(down)),
            std::string("A Manager ") + res_string(2749) + " Employee.");
}

// An identifying relationship has no null option text at all, even though its record holds one,
// and it shares card text 2745 with the non-identifying kind that forbids nulls.
TEST_F(RelationshipAccess, KindAndNullOptionTexts) {
  struct Case {
    int32_t kind;
    int32_t null_option;
    std::string type, card, null_text;
  } cases[] = {
      {REL_IDENTIFYING, NULLS_ALLOWED, res_string(2756),
       std::string(res_string(2745)) + res_string(2736), "<null>"},
      {REL_NON_IDENTIFYING, NULLS_ALLOWED, res_string(2757),
       std::string(res_string(2744)) + res_string(2736), res_string(2782)},
      {REL_NON_IDENTIFYING, NULLS_NOT_ALLOWED, res_string(2757),
       std::string(res_string(2745)) + res_string(2736), res_string(2781)},
  };
  for (const auto& c : cases) {
    RelationshipRecord* r = Rel(c.kind, Entity("P"), Entity("C"), c.null_option);
    // The same cardinality in each case keeps the second half of the card text at 2736, so only
    // the kind and the null option can change the first half.
    r->cardinality = CARD_ZERO_ONE_MORE;
    EXPECT_EQ(Take(RelTypeStrCopy(r)), c.type);
    EXPECT_EQ(Take(RelCardinalityStrCopy(r)), c.card);
    EXPECT_EQ(Take(RelGetNullOptionStrCopy(r)), c.null_text);
  }
}

// The second argument picks the names: 0 shows the entity's "Order Line", 1 the table's
// "Order_Line". The phrase between them is the same at both levels.
TEST_F(RelationshipAccess, LongNameAtEitherLevel) {
  SetWindowProp(window, WP_DBMS, kOracle);
  EntityRecord* p = Entity("Customer");
  EntityRecord* c = Entity("Order Line");
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, p, c);
  RelSetParentChildVerbPhrase(r, "places");
  EXPECT_EQ(Take(RelGetLongName(r, 0)), "Customer places Order Line");
  EXPECT_EQ(Take(RelGetLongName(r, 1)), "Customer places Order_Line");
}

TEST_F(RelationshipAccess, SetSeqShiftsTheOtherRelationshipsOfTheChild) {
  EntityRecord* child = Entity("C");
  RelationshipRecord* r[4];
  for (int i = 0; i < 4; ++i) r[i] = Rel(REL_NON_IDENTIFYING, Entity("P"), child);
  // The shifts below are worked out from the starting order 0, 1, 2, 3, so the test stops if
  // creation numbered them otherwise.
  for (int i = 0; i < 4; ++i) ASSERT_EQ(r[i]->sequence, i);
  // Moving 2 to 0 pushes only the relationships between the two places: 0 and 1 become 1 and 2,
  // while the one at 3 is past the old place and stays.
  EXPECT_EQ(RelSetSeq(r[2], 0), 0);
  EXPECT_EQ(r[0]->sequence, 1);
  EXPECT_EQ(r[1]->sequence, 2);
  EXPECT_EQ(r[2]->sequence, 0);
  EXPECT_EQ(r[3]->sequence, 3);
  // From 0 to 3 the shift runs the other way: the others stand at 1, 2 and 3 and each drops by one
  // to close the gap.
  RelSetSeq(r[2], 3);  // back down
  EXPECT_EQ(r[0]->sequence, 0);
  EXPECT_EQ(r[1]->sequence, 1);
  EXPECT_EQ(r[3]->sequence, 2);
}

TEST_F(RelationshipAccess, AssociativeTableJoinsCutNamesUnderTheLimit) {
  SetWindowProp(window, WP_DBMS, kDb2);  // tables of 18 characters: m = 17
  EntityRecord* a = Entity("AAAAAAAAAAAAAAAAAAAA");
  EntityRecord* b = Entity("BBBBBBBBBBBBBBBBBBBB");
  RelationshipRecord* mm = RelCreate(window, nullptr, REL_MANY_TO_MANY, a, b, false, true);
  ASSERT_NE(mm, nullptr);
  EntityRecord* assoc = mm->assoc_entity;
  ASSERT_NE(assoc, nullptr);
  // The table names are already cut to 18; each is cut to 18 - 1 - 9 = 8 with the budget cut, which
  // keeps 6 single-byte characters.
  EXPECT_STREQ(assoc->table_name, "AAAAAA_BBBBBB");
  EXPECT_EQ(assoc->kind, ENT_DEPENDENT);
  EXPECT_EQ(assoc->many_to_many, mm);
  // The many-to-many is resolved into two relationships, one from each end, and both point to the
  // associative entity, as the loop checks.
  EXPECT_EQ(EntChildRelCount(assoc), 2);
  for (RelListNode* n = assoc->child_rels->first; n; n = n->next)
    EXPECT_EQ(n->rel->assoc_entity, assoc);
  EXPECT_TRUE(EntGetFlag(assoc, ENTF_HIDDEN));
  int before = EntityCount();
  // A second call must find the entity already there and add none; the entity count is compared
  // because a duplicate would not show in mm itself.
  RelMToMCreateAssocTable(mm, mm);  // already resolved
  EXPECT_EQ(EntityCount(), before);
}

// A many-to-many belongs to the logical level and the relationships that resolve it to the
// physical one, so the two kinds never stand at the same level here.
TEST_F(RelationshipAccess, LevelTests) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  RelationshipRecord* mm = RelCreate(window, nullptr, REL_MANY_TO_MANY, a, b, false, true);
  EXPECT_TRUE(RelIsLogical(mm));
  EXPECT_FALSE(RelIsPhysical(mm));
  RelationshipRecord* ident = mm->assoc_entity->child_rels->first->rel;
  EXPECT_FALSE(RelIsLogical(ident));  // its child is the associative table
  EXPECT_TRUE(RelIsPhysical(ident));
  EXPECT_TRUE(RelIsHiddenAtLevel(ident, false));
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, a, b);
  struct Case {
    uint32_t flags;
    bool logical, physical;
  } cases[] = {
      {0, true, true}, {16, false, true}, {32, true, false}, {64, false, true}, {128, true, false}};
  for (const auto& c : cases) {
    // The whole flag word is replaced, so each bit is tested alone: 16 and 64 each take the
    // relationship off the logical level, 32 and 128 off the physical one, and 0 leaves it on
    // both.
    r->flags = c.flags;
    EXPECT_EQ(RelIsLogical(r) != 0, c.logical) << c.flags;
    EXPECT_EQ(RelIsPhysical(r) != 0, c.physical) << c.flags;
  }
}

// The null option decides only for the non-identifying kind. An identifying relationship is never
// nullable though its record allows nulls, and a subtype link is nullable though its record
// forbids them.
TEST_F(RelationshipAccess, NullableForeignKey) {
  struct Case {
    int32_t kind, null_option;
    bool nullable;
  } cases[] = {{REL_IDENTIFYING, NULLS_ALLOWED, false},
               {REL_NON_IDENTIFYING, NULLS_NOT_ALLOWED, false},
               {REL_NON_IDENTIFYING, NULLS_ALLOWED, true},
               {REL_SUBTYPE, NULLS_NOT_ALLOWED, true}};
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, Entity("P"), Entity("C"));
  for (const auto& c : cases) {
    r->kind = c.kind;
    r->null_option = c.null_option;
    EXPECT_EQ(RelFKIsNullable(r), c.nullable) << c.kind << "/" << c.null_option;
  }
  // The record was changed in place and last held the subtype kind, so the kind it was created
  // with is put back before the fixture takes the model down.
  r->kind = REL_NON_IDENTIFYING;
  // With no relationship at all the answer is true.
  EXPECT_TRUE(RelFKIsNullable(nullptr));
}

TEST_F(RelationshipAccess, SetAssociationKeepsTheBackLinkOnlyForManyToMany) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* other = Entity("X");
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, a, b);
  kvoRelSetAssociationHandle(r, other);
  EXPECT_EQ(r->assoc_entity, other);
  EXPECT_EQ(other->many_to_many, nullptr);
  RelationshipRecord* mm = RelCreate(window, nullptr, REL_MANY_TO_MANY, a, b, false, true);
  // Read before the call, which overwrites mm's link: the entity let go must lose its back link,
  // or two entities would claim the same many-to-many.
  EntityRecord* old = mm->assoc_entity;
  kvoRelSetAssociationHandle(mm, other);
  EXPECT_EQ(old->many_to_many, nullptr);
  EXPECT_EQ(other->many_to_many, mm);
  EXPECT_EQ(mm->assoc_entity, other);
}

// C receives keys from two parents, three columns in all, and each relationship must count only
// its own: one from P, two from Q.
TEST_F(RelationshipAccess, MigratedAttributesThroughOneRelationship) {
  EntityRecord* p = Entity("P");
  EntityRecord* q = Entity("Q");
  EntityRecord* c = Entity("C");
  Att(p, "pid");
  Att(q, "qid");
  Att(q, "qid2");
  RelationshipRecord* rp = Rel(REL_NON_IDENTIFYING, p, c);
  RelationshipRecord* rq = Rel(REL_NON_IDENTIFYING, q, c);
  EXPECT_EQ(RelCountMigratedAtts(rp, false), 1);
  EXPECT_EQ(RelCountMigratedAtts(rq, true), 2);
  // The list holds handles to attribute records, hence the cast, and is freed with
  // EntityRelListFree rather than mem_free.
  HandleList* list = RelGetMigratedAtts(rp, false);
  ASSERT_EQ(list->count, 1);
  EXPECT_EQ(Name(reinterpret_cast<AttributeRecord*>(HandleListGetHandle(list, 0))), "pid");
  EntityRelListFree(list);
}

TEST_F(RelationshipAccess, RelationshipListAndFilteredCount) {
  // Starts at -1 so that the 0 expected for an empty diagram proves the function wrote the count
  // even when it returns null.
  int32_t count = -1;
  EXPECT_EQ(kvoGetRelationshipList(window, &count), nullptr);
  EXPECT_EQ(count, 0);
  EntityRecord* super = Entity("S");
  EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
  EntityRecord* t = Entity("T");
  RelCreate(window, nullptr, REL_SUBTYPE, super, symbol, true, false);
  RelCreate(window, nullptr, REL_SUBTYPE, symbol, t, true, false);
  Rel(REL_NON_IDENTIFYING, super, t);
  RelationshipRecord** list = kvoGetRelationshipList(window, &count);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list[0], DiagramFirstRel(window));
  mem_free(list);
  // Of the three relationships, one is counted with both switches off; the first switch adds one
  // more, the second adds both of the others.
  EXPECT_EQ(RelListCountFiltered(DiagramFirstRel(window), false, false), 1);
  EXPECT_EQ(RelListCountFiltered(DiagramFirstRel(window), true, false), 2);
  EXPECT_EQ(RelListCountFiltered(DiagramFirstRel(window), false, true), 3);
}

// Each pair is checked in both directions, so a value added on one side must be added on the other
// too.
TEST_F(RelationshipAccess, DialogValueMapsRoundTrip) {
  struct Case {
    int value, control;
  } cases[] = {{1, 440},     {6, 450},     {3, 460},     {8, 470},     {2, 1701},
               {7, 1702},    {4, 4},       {100, 1708},  {101, 1709},  {10004, 705},
               {10007, 708}, {10000, 709}, {10003, 712}, {10008, 713}, {10011, 716}};
  for (const auto& c : cases) {
    EXPECT_EQ(RelValueToControl(c.value), c.control) << c.value;
    EXPECT_EQ(RelControlToValue(nullptr, c.control), c.value) << c.control;
  }
  // Several values may share a control: 17 goes to 450 as 6 does, and 16 to 1701 as 2 does. The
  // way back gives 6 and 2, as the pairs above show. Unknown values and unknown controls give 0.
  EXPECT_EQ(RelValueToControl(17), 450);
  EXPECT_EQ(RelValueToControl(16), 1701);
  EXPECT_EQ(RelValueToControl(12345), 0);
  EXPECT_EQ(RelControlToValue(nullptr, 1703), -3);
  EXPECT_EQ(RelControlToValue(nullptr, 9999), 0);
  // Set after the loop on purpose, since the same control 470 is expected to give 8 there and 18
  // once this property is on.
  KelvoSetWindowProp(window, 58, 1);  // second notation at the logical level
  EXPECT_EQ(RelControlToValue(nullptr, 470), 18);
  EXPECT_EQ(RelCodeTableCount(), 12);
}

// Phrases are compared without leading blanks and without regard to case, so "  owns" and "OWNS"
// tie and the parent decides: Alpha before beta puts r2 ahead of r1. Comparing the blanks would
// put r1 first.
TEST_F(RelationshipAccess, SortedListOrdersByPhraseThenParentThenChild) {
  EntityRecord* a = Entity("Alpha");
  EntityRecord* b = Entity("beta");
  EntityRecord* c = Entity("Gamma");
  RelationshipRecord* r1 = Rel(REL_NON_IDENTIFYING, b, c);
  RelationshipRecord* r2 = Rel(REL_NON_IDENTIFYING, a, c);
  RelationshipRecord* r3 = Rel(REL_NON_IDENTIFYING, a, b);
  RelSetParentChildVerbPhrase(r1, "  owns");
  RelSetParentChildVerbPhrase(r2, "OWNS");
  RelSetParentChildVerbPhrase(r3, nullptr);  // null sorts as the empty string: first
  int32_t count = 0;
  RelationshipRecord** list = RelListCreateSorted(&count, false, false);
  ASSERT_EQ(count, 3);
  EXPECT_EQ(list[0], r3);
  EXPECT_EQ(list[1], r2);
  EXPECT_EQ(list[2], r1);
  mem_free(list);
}

// The name is appended to the text passed in, made legal for the DBMS: "fk one" becomes "fk_one".
// Only the returned string is freed here, not the copy given. A blank physical name adds nothing,
// so "x" comes back unchanged.
TEST_F(RelationshipAccess, ConstraintNameFragment) {
  SetWindowProp(window, WP_DBMS, kOracle);
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, Entity("P"), Entity("C"));
  RelSetPhysNameRaw(r, "fk one");
  EXPECT_EQ(Take(RelAppendConstraintName(r, kvostr_dup("x"), kOracle, 0, 0)), "xfk_one");
  std::string lined = Take(RelAppendConstraintName(r, kvostr_dup("x"), kOracle, 1, 1));
  EXPECT_NE(lined.find(std::string(res_string(912)) + "\"fk_one\""), std::string::npos) << lined;
  RelSetPhysNameRaw(r, "  ");
  EXPECT_EQ(Take(RelAppendConstraintName(r, kvostr_dup("x"), kOracle, 0, 1)), "x");
}

TEST_F(RelationshipAccess, ForeignKeyConstraintNeedsTheWholeKeyAndGeneratedEnds) {
  EntityRecord* p = Entity("P");
  EntityRecord* c = Entity("C");
  Att(p, "k1");
  Att(p, "k2");
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, p, c);
  EXPECT_TRUE(RelGeneratesFKConstraint(r));
  EXPECT_TRUE(RelFKHasNotNullColumn(Rel(REL_IDENTIFYING, p, Entity("D"))));
  AttSetLogicalOnly(Find(c, "k2"), true);  // one key column is not physical in the child
  EXPECT_FALSE(RelGeneratesFKConstraint(r));
  AttSetLogicalOnly(Find(c, "k2"), false);
  EXPECT_TRUE(RelGeneratesFKConstraint(r));
  TableSetGenerate(c, false, false);
  EXPECT_FALSE(RelGeneratesFKConstraint(r));
  // Switched on again so that the refusal below is owed to the many-to-many kind and not to the
  // table.
  TableSetGenerate(c, true, false);
  RelationshipRecord* mm = RelCreate(window, nullptr, REL_MANY_TO_MANY, p, c, false, true);
  EXPECT_FALSE(RelGeneratesFKConstraint(mm));
}

// The constraint test against its definition (the parent's distinct physical key columns
// number as many as the columns the relationship migrates) on key shapes: many keys,
// keys copied from a grandparent, the same key name copied twice, a recursive relationship
// and key columns that are not physical. Every attribute of both ends is left marked.
TEST_F(RelationshipAccess, ForeignKeyConstraintCountsTheParentKeyAsItsDefinitionDoes) {
  struct Shape {
    const char* what;
    RelationshipRecord* rel;
    bool expected;
  };
  std::vector<Shape> shapes;
  // Makes an entity with a single key attribute and returns it, so that further keys can be added
  // or copied in.
  auto keyed = [&](const char* name, const char* key) {
    EntityRecord* e = Entity(name);
    Att(e, key);
    return e;
  };

  EntityRecord* wide = Entity("WIDE");
  for (int i = 0; i < 10; ++i) Att(wide, ("w" + std::to_string(i)).c_str());
  // An attribute outside the key, which must not count: ten keys against ten migrated columns.
  Att(wide, "note", KEY_NON_KEY);
  EntityRecord* wide_child = Entity("WIDE_CHILD");
  shapes.push_back({"ten keys", Rel(REL_NON_IDENTIFYING, wide, wide_child), true});

  EntityRecord* p = keyed("P", "p_id");
  Rel(REL_IDENTIFYING, keyed("G", "g_id"), p);
  EntityRecord* c = Entity("C");
  shapes.push_back({"key copied from the grandparent", Rel(REL_NON_IDENTIFYING, p, c), true});

  EntityRecord* both = Entity("BOTH");
  Rel(REL_IDENTIFYING, keyed("A1", "shared_id"), both);
  Rel(REL_IDENTIFYING, keyed("A2", "shared_id"), both);
  EntityRecord* below = Entity("BELOW");
  shapes.push_back({"one key name copied twice", Rel(REL_NON_IDENTIFYING, both, below), true});

  EntityRecord* self = keyed("SELF", "s_id");
  shapes.push_back({"recursive", Rel(REL_NON_IDENTIFYING, self, self), false});

  EntityRecord* hidden = keyed("HIDDEN", "h_id");
  Att(hidden, "h_two");
  EntityRecord* hidden_child = Entity("HIDDEN_CHILD");
  RelationshipRecord* hidden_rel = Rel(REL_NON_IDENTIFYING, hidden, hidden_child);
  // Done after the relationship is made, when the child already has its copies, so the parent's
  // physical key no longer matches what was migrated.
  AttSetLogicalOnly(Find(hidden, "h_two"), true);
  shapes.push_back({"a parent key not physical", hidden_rel, false});

  for (const Shape& shape : shapes) {
    EntityRecord* parent = RelGetParent(shape.rel);
    bool defined = EntCountPKAtts(parent, true) == RelCountMigratedAtts(shape.rel, true);
    EXPECT_EQ(defined, shape.expected) << shape.what;
    // Cleared between the two counts and the constraint test, so a mark of 1 on a parent's
    // attribute must come from the constraint test itself.
    for (AttributeRecord* a = EntFirstAtt(parent); a; a = a->next) a->mark = 0;
    EXPECT_EQ(RelGeneratesFKConstraint(shape.rel), shape.expected) << shape.what;
    for (const EntityRecord* e : {parent, shape.rel->child})
      for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
        EXPECT_EQ(a->mark, 1) << shape.what << " " << Name(a);
  }
}

// A migrated copy's relationship is the last number of its path as the model reads it
// (AttGetMigratingRelId): the counts of migrated columns and the constraint test read the
// same, whatever form that number takes.
TEST_F(RelationshipAccess, MigratedColumnsAreThoseWhosePathEndsInTheRelationshipsId) {
  EntityRecord* p = Entity("P");
  Att(p, "p_id");
  EntityRecord* c = Entity("C");
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, p, c);
  AttributeRecord* copy = Find(c, "p_id");
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->path, nullptr);
  std::string path = copy->path;
  // Keeps everything up to and including the last dot: "1.2.7" would give "1.2.". With no dot,
  // rfind returns npos, adding 1 wraps to 0 and the head is empty.
  std::string head = path.substr(0, path.rfind('.') + 1);
  std::string id = std::to_string(r->id);
  // With an id of 5 these read 05, +5, 5 with a blank before or after, 5x, 50, 95, nothing and -5,
  // then the largest 32-bit value, a number too big for 32 bits, and zero.
  const std::string tails[] = {id,           "0" + id,      "+" + id, " " + id, id + " ",
                               id + "x",     id + "0",      "9" + id, "",       "-" + id,
                               "2147483647", "99999999999", "0"};
  for (const std::string& tail : tails) {
    std::string changed = head + tail;
    kvostr_set_new_string(&copy->path, kvostr_dup(changed.c_str()));
    // The expected count comes from the model's own reading of the path, so the test asks for
    // agreement between the functions and does not lay down which odd forms are accepted.
    int expected = AttGetMigratingRelId(copy->path) == r->id ? 1 : 0;
    EXPECT_EQ(RelCountMigratedAtts(r, true), expected) << changed;
    EXPECT_EQ(RelGeneratesFKConstraint(r), expected == 1) << changed;
  }
  kvostr_set_new_string(&copy->path, kvostr_dup(path.c_str()));
  EXPECT_TRUE(RelGeneratesFKConstraint(r));
}

}  // namespace
}  // namespace model_test
