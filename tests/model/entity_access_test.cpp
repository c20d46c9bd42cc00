/*
 * Exercises the calls that read and change an entity record, both as an entity of the logical
 * model and as a table of the physical one. A test builds a small diagram with the fixture's
 * helpers, puts options into window properties, and compares what the calls return with what the
 * record then holds. The DBMS, the preference bits, the level shown and the name macro all live in
 * the window, so they must be set before the call that depends on them. Texts returned as copies
 * belong to the caller and go through a helper that frees them; names read straight from the
 * record are compared in place.
 */
#include "model/entity_access.h"

#include <string>

#include "companions/resources/resources.h"
#include "connect/server.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/window_props.h"
#include "model/model_hooks.h"
#include "model/relationship_access.h"
#include "model_fixture.h"
#include "reverse/sync.h"
#include "state/window_props.h"

namespace model_test {
namespace {

using EntityAccess = ModelTest;

// Copies the text before freeing it, so the result outlives the hstring. Null becomes "<null>",
// which keeps it distinct from an empty string and avoids building a std::string from a null
// pointer. Use it only on texts the caller owns: a pointer into a record would be freed under the
// record.
std::string Take(hstring h) {
  std::string s = h ? h : "<null>";
  mem_free(h);
  return s;
}

// DB2 (170): tables of 18 characters, comments of 254, the blank and "-" illegal.
constexpr DbmsId kDb2 = 170;

// Blankness is judged on the whole text, and tabs and line ends count as blank. A text with any
// visible character is kept as it is: " x " comes back with both its blanks, not trimmed.
TEST_F(EntityAccess, BlankDefinitionReadsAsNone) {
  struct Case {
    const char* def;
    const char* expected;
  } cases[] = {{"  ", nullptr}, {"", nullptr}, {"\t\n", nullptr}, {" x ", " x "}};
  EntityRecord* e = Entity("E");
  for (const auto& c : cases) {
    EntSetDef(e, kvostr_dup(c.def));
    if (c.expected)
      EXPECT_STREQ(EntGetDef(e), c.expected) << '"' << c.def << '"';
    else
      EXPECT_EQ(EntGetDef(e), nullptr) << '"' << c.def << '"';
  }
}

// Illegal characters become underscores, trailing blanks are dropped and the result is cut to 18
// characters. "A very long entity name" turns into "A_very_long_entity_name", whose first 18
// characters are "A_very_long_entity". An explicit name takes the place of the macro but goes
// through the same treatment: "CUST-TAB  " gives "CUST_TAB".
TEST_F(EntityAccess, TableNameComesFromTheMacroOrTheExplicitNameMadeLegal) {
  SetWindowProp(window, WP_DBMS, kDb2);
  struct Case {
    const char* entity;
    const char* explicit_name;  // stored raw, as a model file would hold it
    const char* macro;          // K91; null leaves the default
    const char* expected;
  } cases[] = {
      {"Order Line", nullptr, nullptr, "Order_Line"},
      {"Order-Line  ", nullptr, nullptr, "Order_Line"},
      {"A very long entity name", nullptr, nullptr, "A_very_long_entity"},
      {"Customer", nullptr, "T_%TableName()", "T_Customer"},
      {"Customer", nullptr, "%entityname_TAB", "Customer_TAB"},
      {"Customer", nullptr, "   ", "Customer"},
      {"Customer", "CUST-TAB  ", nullptr, "CUST_TAB"},
      {"Customer", "an explicit name that is long", nullptr, "an_explicit_name_t"},
  };
  for (const auto& c : cases) {
    // Set in every round, also to null, so that the macro of one case does not carry over into the
    // next.
    KelvoSetPropString(window, 91, c.macro ? kvostr_dup(c.macro) : nullptr);
    EntityRecord* e = Entity(c.entity);
    // Written straight into the field because TableSetName would already make the name legal; this
    // way the conversion has to happen on reading.
    if (c.explicit_name) e->table_name = kvostr_dup(c.explicit_name);
    EXPECT_EQ(Take(TableGetName(e)), c.expected) << c.entity << " / " << (c.macro ? c.macro : "");
  }
}

// The blank macro is replaced only while the name is worked out. The property itself still holds "
// " afterwards, so reading a name does not rewrite the option.
TEST_F(EntityAccess, BlankMacroReadsAsTheEntityNameMacro) {
  KelvoSetPropString(window, 91, kvostr_dup(" "));
  EntityRecord* e = Entity("Customer");
  EXPECT_EQ(Take(TableGetName(e)), "Customer");
  EXPECT_STREQ(reinterpret_cast<const char*>(KelvoGetWindowProp(window, 91)), " ");
  KelvoSetPropString(window, 91, nullptr);
}

// Here the conversion happens on storing, and the call returns the name as stored. The cut falls
// right after a replaced blank, so the 18 characters end in an underscore: "CUST_TABLE_WITH_A_".
TEST_F(EntityAccess, SetTableNameStoresTheNameValidatedForTheCurrentDbms) {
  SetWindowProp(window, WP_DBMS, kDb2);
  EntityRecord* e = Entity("Customer");
  EXPECT_STREQ(TableSetName(e, "CUST TABLE WITH A LONG NAME"), "CUST_TABLE_WITH_A_");
  EXPECT_STREQ(e->table_name, "CUST_TABLE_WITH_A_");
  // Null removes the explicit name instead of storing an empty one, which lets the name be derived
  // from the entity again.
  EXPECT_EQ(TableSetName(e, nullptr), nullptr);
  EXPECT_EQ(e->table_name, nullptr);
  EXPECT_EQ(Take(TableGetName(e)), "Customer");  // the macro applies again
}

// The owner in the record is not enough: it appears only once the bit 0x20000 is set in WP_PREFS.
TEST_F(EntityAccess, QualifiedNameCarriesTheOwnerOnlyWithTheOwnerOption) {
  EntityRecord* e = Entity("Customer");
  e->owner = kvostr_dup("sales");
  EXPECT_EQ(Take(TableGetQualifiedName(e, ModelCurrentDbms())), "Customer");
  SetWindowProp(window, WP_PREFS, 0x20000);
  EXPECT_EQ(Take(TableGetQualifiedName(e, ModelCurrentDbms())), "sales.Customer");
}

// The owner is dropped only if both bits are set (0x60000 is 0x20000 with 0x40000) and the
// connection's user equals the owner, letter case aside. With no user there is nothing to match,
// so "sales." stays. The bit 0x40000 alone never brings the owner in, whoever the user is.
TEST_F(EntityAccess, QualifiedNameLeavesOutTheOwnerThatIsTheConnectionsUser) {
  EntityRecord* e = Entity("Customer");
  e->owner = kvostr_dup("sales");
  // A record without a client library is enough: only its user is read.
  ServerRecord* connection = nullptr;
  serverCreate(&connection, 0, window, 0, ModelCurrentDbms(), 0, nullptr);
  ASSERT_NE(connection, nullptr);
  // The window keeps the connection as a plain integer property, so the pointer has to be cast on
  // its way in.
  KelvoSetWindowProp(window, kPropModelConnection, reinterpret_cast<intptr_t>(connection));
  struct Case {
    const char* label;
    uint32_t prefs;
    const char* user;
    const char* expected;
  } cases[] = {
      {"owner option alone ignores the user", 0x20000, "sales", "sales.Customer"},
      {"compare option: the user owns the table", 0x60000, "sales", "Customer"},
      {"compare option: user matched without letter case", 0x60000, "SALES", "Customer"},
      {"compare option: another user", 0x60000, "hr", "sales.Customer"},
      {"compare option: no user logged in", 0x60000, nullptr, "sales.Customer"},
      {"compare option without the owner option", 0x40000, "hr", "Customer"},
  };
  for (const Case& c : cases) {
    serverSetUser(connection, c.user ? kvostr_dup(c.user) : nullptr);
    SetWindowProp(window, WP_PREFS, static_cast<intptr_t>(c.prefs));
    EXPECT_EQ(Take(TableGetQualifiedName(e, ModelCurrentDbms())), c.expected) << c.label;
  }
  // The property is cleared before the connection is cleaned up, so the window is not left
  // pointing at a record that is gone.
  KelvoSetWindowProp(window, kPropModelConnection, 0);
  SetWindowProp(window, WP_PREFS, 0);
  serverCleanup(&connection);
}

// The second argument decides whether the definition may stand in for a missing comment; with
// false the result is null even though a definition exists. A comment of 300 characters comes back
// as its first 254 under this DBMS.
TEST_F(EntityAccess, CommentFallsBackOnTheDefinitionAndIsCutToTheCommentLength) {
  SetWindowProp(window, WP_DBMS, kDb2);
  EntityRecord* e = Entity("E");
  EntSetDef(e, kvostr_dup("the definition"));
  EXPECT_EQ(Take(TableGetComment(e, true)), "the definition");
  EXPECT_EQ(Take(TableGetComment(e, false)), "<null>");
  std::string long_comment(300, 'c');
  TableSetComment(e, long_comment.c_str());
  EXPECT_EQ(Take(TableGetComment(e, true)), std::string(254, 'c'));
  TableSetComment(nullptr, "x");  // null-safe
}

// The target depends on the state of the record. "first" goes to the definition because the table
// has no comment yet; once "c" is there, "second" replaces the comment. A view takes the text as
// its comment at once, without having had one before.
TEST_F(EntityAccess, ExpandedCommentGoesToTheDefinitionUntilTheTableHasAComment) {
  EntityRecord* table = Entity("T");
  TableSetExpandedComment(table, "first");
  EXPECT_STREQ(EntGetDef(table), "first");
  EXPECT_EQ(table->comment, nullptr);
  TableSetComment(table, "c");
  TableSetExpandedComment(table, "second");
  EXPECT_STREQ(table->comment, "second");
  EntityRecord* view = Entity("V", ENT_VIEW);
  TableSetExpandedComment(view, "view text");
  EXPECT_STREQ(view->comment, "view text");
}

// Kinds 3, 18 and 19 share one text. An id of 0 in the table marks a kind without a text, for
// which the call returns null.
TEST_F(EntityAccess, KindTexts) {
  struct Case {
    int32_t kind;
    int id;
  } cases[] = {{1, 2463},  {6, 2464}, {5, 2465},  {3, 2466}, {18, 2466},
               {19, 2466}, {8, 2467}, {17, 8518}, {2, 0}};
  EntityRecord* e = Entity("E");
  for (const auto& c : cases) {
    e->kind = c.kind;
    hstring text = EntTypeStrCopy(e);
    if (c.id)
      EXPECT_STREQ(text, res_string(c.id)) << c.kind;
    else
      EXPECT_EQ(text, nullptr) << c.kind;
    mem_free(text);
  }
  e->kind = ENT_INDEPENDENT;
}

// Kind and flags are judged together. For an independent entity the bit 16 takes away the logical
// level, 32 the physical one and 256 both, while a view is physical only, even without flags.
TEST_F(EntityAccess, LevelTests) {
  struct Case {
    int32_t kind;
    uint32_t flags;
    bool logical, physical;
  } cases[] = {
      {ENT_INDEPENDENT, 0, true, true},     {ENT_DEPENDENT, 0, true, true},
      {ENT_VIEW, 0, false, true},           {ENT_INDEPENDENT, 16, false, true},
      {ENT_INDEPENDENT, 256, false, false}, {ENT_INDEPENDENT, 32, true, false},
      {ENT_TEXT_BLOCK, 0, true, true},      {ENT_SUBTYPE_COMPLETE, 0, true, true},
  };
  EntityRecord* e = Entity("E");
  for (const auto& c : cases) {
    e->kind = c.kind;
    e->flags = c.flags;
    EXPECT_EQ(EntityIsLogical(e), c.logical) << c.kind << "/" << c.flags;
    EXPECT_EQ(TableIsPhysical(e), c.physical) << c.kind << "/" << c.flags;
  }
  e->kind = ENT_INDEPENDENT;
  e->flags = 0;
}

// The answer for the association table depends on its relationship: setting the flag on the
// many-to-many is enough to change it, with no flag touched on the table itself.
TEST_F(EntityAccess, AssociativeTableIsPhysicalOnlyWhileItsManyToManyIsNotLogicalOnly) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  RelationshipRecord* mm = RelCreate(window, nullptr, REL_MANY_TO_MANY, a, b, false, true);
  ASSERT_NE(mm, nullptr);
  EntityRecord* assoc = RelGetAssociationHandle(mm);
  ASSERT_NE(assoc, nullptr);
  EXPECT_FALSE(EntityIsLogical(assoc));
  EXPECT_TRUE(TableIsPhysical(assoc));
  RelSetFlag(mm, RELF_LOGICAL_ONLY, 1);
  EXPECT_FALSE(TableIsPhysical(assoc));
}

// Switching generation off always sets the not-generated flag, but the box is hidden only when the
// physical level is shown and the bit 0x8000 is on. Switching it back on clears both flags in all
// three cases.
TEST_F(EntityAccess, NotGeneratedTableIsHiddenOnlyAtThePhysicalLevelWithTheOption) {
  struct Case {
    bool physical, option, hidden;
  } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
  for (const auto& c : cases) {
    EntityRecord* t = Entity("T");
    SetWindowProp(window, WP_PHYSICAL_LEVEL, c.physical);
    SetWindowProp(window, WP_DISPLAY_BITS, c.option ? 0x8000 : 0);
    TableSetGenerate(t, false, true);
    EXPECT_TRUE(EntGetFlag(t, ENTF_NOT_GENERATED));
    EXPECT_EQ(EntGetFlag(t, ENTF_HIDDEN), c.hidden) << c.physical << c.option;
    TableSetGenerate(t, true, true);
    EXPECT_FALSE(EntGetFlag(t, ENTF_NOT_GENERATED));
    EXPECT_FALSE(EntGetFlag(t, ENTF_HIDDEN));
  }
}

TEST_F(EntityAccess, LevelOnlyBitsHideTheBoxAtTheOtherLevel) {
  EntityRecord* t = Entity("T");
  SetWindowProp(window, WP_PHYSICAL_LEVEL, 0);
  TableSetPhysicalOnly(t, true, true);
  EXPECT_TRUE(EntGetFlag(t, ENTF_PHYSICAL_ONLY | ENTF_HIDDEN));
  TableSetPhysicalOnly(t, false, true);
  EXPECT_FALSE(EntGetFlag(t, ENTF_HIDDEN));
  EntSetLogicalOnly(t, true, true);  // logical level shown: the box stays
  EXPECT_TRUE(EntGetFlag(t, ENTF_LOGICAL_ONLY));
  EXPECT_FALSE(EntGetFlag(t, ENTF_HIDDEN));
  SetWindowProp(window, WP_PHYSICAL_LEVEL, 1);
  // The same call is repeated with the flag already set, because hiding is decided against the
  // level shown at the time of the call. At the logical level it left the box visible; now it
  // hides it.
  EntSetLogicalOnly(t, true, true);
  EXPECT_TRUE(EntGetFlag(t, ENTF_HIDDEN));
}

TEST_F(EntityAccess, SetFlagAllReachesEveryEntity) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntSetFlagAll(window, ENTF_VISITED, true);
  EXPECT_TRUE(EntGetFlag(a, ENTF_VISITED) && EntGetFlag(b, ENTF_VISITED));
  EntSetFlagAll(window, ENTF_VISITED, false);
  EXPECT_FALSE(EntGetFlag(a, ENTF_VISITED) || EntGetFlag(b, ENTF_VISITED));
}

// The text passed in is extended and the returned one replaces it, so only the result is freed.
// Separators stand between names, not after the opening "[". Either order of the children is
// accepted. The counts name the role of the entity asked about: P is the parent in two
// relationships, C1 the child in one.
TEST_F(EntityAccess, ChildNamesAndRelationshipCounts) {
  EntityRecord* p = Entity("P");
  EntityRecord* c1 = Entity("C1");
  EntityRecord* c2 = Entity("C2");
  Rel(REL_NON_IDENTIFYING, p, c1);
  Rel(REL_NON_IDENTIFYING, p, c2);
  // Starts at a value no count can have, so a call that failed to write it would show up.
  int count = -1;
  std::string names = Take(EntAppendChildNames(p, kvostr_dup("["), ", ", &count));
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(names == "[C2, C1" || names == "[C1, C2") << names;
  EXPECT_EQ(EntParentRelCount(p), 2);
  EXPECT_EQ(EntChildRelCount(c1), 1);
  EXPECT_TRUE(EntHasParentRelations(p));
  EXPECT_FALSE(EntHasChildRelations(p));
  EXPECT_NE(TableHasRelationToParentTable(c1, p), nullptr);
  EXPECT_EQ(TableHasRelationToParentTable(p, c1), nullptr);
  EXPECT_EQ(TableHasRelationToParentTable(c1, nullptr), nullptr);
}

// B and C lead to each other, so the search from A for the unconnected D ends only if visited
// entities are not followed again. On success the last argument receives the relationship that
// enters the target, here B to C; null is accepted when the caller does not need it.
TEST_F(EntityAccess, ReachesFollowsParentToChildAndEndsOnACycle) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  EntityRecord* d = Entity("D");
  Rel(REL_NON_IDENTIFYING, a, b);
  RelationshipRecord* bc = Rel(REL_NON_IDENTIFYING, b, c);
  Rel(REL_NON_IDENTIFYING, c, b);  // a cycle that does not pass through a
  RelationshipRecord* last = nullptr;
  EXPECT_TRUE(EntReaches(a, c, &last));
  EXPECT_EQ(last, bc);
  EXPECT_FALSE(EntReaches(a, d, nullptr));
  EXPECT_FALSE(EntReaches(c, a, nullptr));
}

// The supertype has a single direct link, to the symbol, yet its list holds two: the symbol's
// links to T1 and T2 take its place. That is why each listed relationship has the symbol as its
// parent, not S. From a subtype's side one link remains.
TEST_F(EntityAccess, SubtypeLinksStandForTheSymbolsLinks) {
  EntityRecord* super = Entity("S");
  EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
  EntityRecord* t1 = Entity("T1");
  EntityRecord* t2 = Entity("T2");
  RelCreate(window, nullptr, REL_SUBTYPE, super, symbol, true, false);
  RelCreate(window, nullptr, REL_SUBTYPE, symbol, t1, true, false);
  RelCreate(window, nullptr, REL_SUBTYPE, symbol, t2, true, false);
  EXPECT_TRUE(EntIsSubCatParent(super));
  EXPECT_TRUE(EntIsSubCatChild(t1));
  EXPECT_FALSE(EntIsSubCatChild(super));
  HandleList* rels = EntityGetParentRels(super, true, true);
  ASSERT_EQ(rels->count, 2);
  for (int i = 0; i < rels->count; ++i) {
    auto* r = reinterpret_cast<RelationshipRecord*>(HandleListGetHandle(rels, i));
    EXPECT_EQ(r->parent, symbol);
  }
  EntityRelListFree(rels);
  HandleList* child = EntityGetChildRels(t1, true, true);
  EXPECT_EQ(child->count, 1);
  EntityRelListFree(child);
}

// C owns "cid" and receives "id" from P through the identifying relationship, which makes two key
// attributes but one owned and one foreign. The index counts from 0, so "note" after "id" is 1,
// and an attribute of another entity gives -1.
TEST_F(EntityAccess, KeyCountsTakeEachNameOnce) {
  EntityRecord* p = Entity("P");
  EntityRecord* c = Entity("C");
  Att(p, "id");
  Att(p, "note", KEY_NON_KEY);
  Att(c, "cid");
  Rel(REL_IDENTIFYING, p, c);
  EXPECT_EQ(EntCountPKAtts(p, false), 1);
  EXPECT_EQ(EntCountPKAtts(c, false), 2);
  EXPECT_EQ(EntCountFKAtts(c, true), 1);
  EXPECT_EQ(EntCountOwnedAtts(c), 1);
  EXPECT_EQ(EntCountOwnedAtts(p), 2);
  EXPECT_EQ(EntAttIndex(p, Find(p, "note")), 1);
  EXPECT_EQ(EntAttIndex(p, Find(c, "cid")), -1);
}

TEST_F(EntityAccess, ColumnsAndKeysOfATable) {
  EntityRecord* p = Entity("P");
  EntityRecord* c = Entity("C");
  Att(p, "Part Id");
  Att(c, "line");
  Att(c, "qty", KEY_NON_KEY);
  RelationshipRecord* ident = Rel(REL_IDENTIFYING, p, c);
  ASSERT_NE(ident, nullptr);
  // Column names are matched without letter case, so "QTY" finds "qty".
  EXPECT_EQ(TableFindColumn(c, "QTY", ModelCurrentDbms()), Find(c, "qty"));
  EXPECT_EQ(TableFindColumn(c, "missing", ModelCurrentDbms()), nullptr);
  HandleList* keys = EntityGetPKAttributes(c, false);
  EXPECT_EQ(keys->count, 2);
  EntityRelListFree(keys);
  // The migrated key is a separate record in the child, so it has to be looked up there; the
  // parent's attribute would not do.
  AttributeRecord* copy = Find(c, "Part Id");
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(AttGetIsRequired(copy, c));
  EXPECT_TRUE(AttFKIsMandatory(copy, c));  // identifying: no nulls
  // "qty" is no foreign key at all, which reads as not mandatory.
  EXPECT_FALSE(AttFKIsMandatory(Find(c, "qty"), c));
  EntityRecord* d = Entity("D");
  // The same parent key may stay empty here, because the relationship is non-identifying and
  // allows nulls.
  Rel(REL_NON_IDENTIFYING, p, d, NULLS_ALLOWED);
  EXPECT_FALSE(AttFKIsMandatory(Find(d, "Part Id"), d));
}

}  // namespace
}  // namespace model_test
