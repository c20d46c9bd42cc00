// The model checks on small models: each check's edge cases at both levels, the windows
// that are no diagram window, and the attribute marks left clear.
#include "domains/coldom_users.h"
#include "exchange/checks/check_lists.h"
#include "exchange/checks/checks_fixture.h"
#include "kelvo/win_controls.h"

namespace checks_test {
namespace {

// Builds small models in the fixture's window, runs the check functions on them directly and
// compares the rows they return as text. The builders inherited from ChecksTest fill the window. A
// check then returns a UdsTable, and Entities, Rels, Atts, Indexes or Domains turns it into names.
// Those helpers go through Rows, which deletes the table, so a result can be converted only once
// and a second look needs a second call of the check. A logical argument of 1 asks for the logical
// level and 0 for the physical one. Several tests also require that a check leaves the attributes'
// mark fields clear.
class ModelChecks : public ChecksTest {
 protected:
  // The base SetUp has to run first, because the property is set on the window it leaves in place.
  // Oracle is only the starting target: the index test overwrites the same property for each of
  // its cases.
  void SetUp() override {
    ChecksTest::SetUp();
    SetWindowProp(window, 98, DBMS_ORACLE);
  }
};

// ---- Windows that are no diagram window ----

TEST_F(ModelChecks, EveryCheckAnswersAWindowThatIsNoDiagramWindowWithNull) {
  // A real table in the fixture's own window, for the control call at the end of the test.
  Table("T1", {"T1_ID"});
  // A live window of another class, so its handle is valid but it carries no diagram.
  HWND button =
      CreateWindowEx(0, "BUTTON", "b", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND gone = CreateWindowEx(0, "PersistTestWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                             nullptr);
  // The entity and relationship roots are created before the window is destroyed, so this case
  // differs from a window that never had a diagram: only the handle has gone.
  DiagramPropsCreate(gone);
  DiagramEntityRootCreate(gone);
  DiagramRelRootCreate(gone);
  DestroyWindow(gone);  // its arrays are left, as a host that forgot them would leave them
  for (HWND w : {HWND{}, button, gone}) {
    SCOPED_TRACE(w == button ? "button" : w ? "destroyed" : "null");
    // This check answers with a number instead of a table, so its refusal is 0 and it stays out of
    // the array below.
    EXPECT_EQ(DiagramHasSubtypes(w), 0);
    UdsTable* results[] = {
        DiagramGetRelationshipList(w, 1, 0, 1, 0),
        DiagramGetDuplicateFKNameList(w, 0, 0, 0, 0),
        DiagramGetRelsWithoutDefinition(w, 1, DBMS_ORACLE),
        DiagramGetRelsWithDifferentNumberOfFKs(w, 0, DBMS_ORACLE),
        DiagramGetSubcats(w, 0),
        DiagramGetSupertypesWithOnlyOneSubtype(w),
        GetEntitiesWithNoAttributes(w, 1),
        GetEntitiesWithNoPK(w, 0),
        GetEntitiesWithDuplicateNames(w, 0),
        DiagramGetEntitiesWithoutDefinition(w, 1, 0),
        DiagramGetAttributes(w, 1, 1, 1, 1),
        GetAttsWithConflictingDefs(w, 0, 0),
        DiagramGetAttsWithSameNameInEntity(w, 0, DBMS_ORACLE),
        GetMigratedColsWithDiffDataType(w, 1, DBMS_ORACLE),
        GetColsWithDefaultDataType(w, 0, DBMS_ORACLE),
        DiagramGetAttsAttachedToBuiltinDomain(w, 1, DBMS_ORACLE),
        DiagramGetPKColumnsThatAllowNULL(w, 0, DBMS_ORACLE),
        DiagramGetAttributesWithoutDefinition(w, 1, DBMS_ORACLE),
        DiagramGetUnusedDomains(w, 1, 0),
        DiagramGetDomainsWithoutDefinitions(w, 0, DBMS_ORACLE),
        DiagramGetIndexesWithTooManyCols(w, DBMS_DB2, 1, 1, 1, 1),
        DiagramGetIndexesThatExceedMaxLength(w, DBMS_DB2, 1, 1, 1, 1),
    };
    // Null is the refusal and is not the same as an empty table, which would mean that the diagram
    // was examined and nothing was found.
    for (UdsTable* t : results) EXPECT_EQ(t, nullptr);
  }
  DestroyWindow(button);
  // The control: on a real diagram window the same kind of call gives an empty list, since T1 has
  // a key. A null result would have come back from Rows as "(null)" and failed here.
  EXPECT_EQ(Entities(GetEntitiesWithNoPK(window, 1), true), Names{});
}

// ---- Relationships ----

TEST_F(ModelChecks, RelationshipListsFollowTheirSortKeyAndLevel) {
  EntityRecord* b = Table("B", {"B_ID"});
  EntityRecord* a = Table("A", {"A_ID"});
  EntityRecord* c = Table("C", {"C_ID"});
  // Only the table name changes. By entity name A comes before B, but by table name B comes before
  // Z_A, so sort key 3 must give opposite orders at the two levels. Rels prints entity names at
  // both levels, which is why the physical cases still expect "A>C".
  TableSetName(a, "Z_A");  // the physical parent name sorts last
  // R1 is made before R2, so the unsorted list, newest first, starts with R2.
  Link(REL_NON_IDENTIFYING, a, c, "R1");
  Link(REL_NON_IDENTIFYING, b, c, "R2");
  struct Case {
    const char* label;
    // Sort key 0 keeps the list order, 1 sorts by constraint name and 3 by parent name. Both
    // relationships are non-identifying, so asking for subtypes only leaves nothing.
    int logical, sort_key, with_subtypes, only_subtypes;
    Names expected;
  } cases[] = {
      {"list order (the newest first)", 1, 0, 0, 0, {"B>C R2", "A>C R1"}},
      {"physical, by constraint name", 0, 1, 0, 0, {"A>C R1", "B>C R2"}},
      {"physical, by parent table name", 0, 3, 0, 0, {"B>C R2", "A>C R1"}},
      {"logical, by parent entity name", 1, 3, 0, 0, {"A>C R1", "B>C R2"}},
      {"physical, only subtypes", 0, 1, 1, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(Rels(DiagramGetRelationshipList(window, c.logical, c.sort_key, c.with_subtypes,
                                              c.only_subtypes)),
              c.expected);
  }
}

TEST_F(ModelChecks, RepeatedConstraintNamesAreFoundAtBothLevelsWhateverTheVerbPhrases) {
  EntityRecord* p = Table("P", {"P_ID"});
  EntityRecord* c1 = Table("C1", {"C1_ID"});
  EntityRecord* c2 = Table("C2", {"C2_ID"});
  EntityRecord* c3 = Table("C3", {"C3_ID"});
  EntityRecord* c4 = Table("C4", {"C4_ID"});
  EntityRecord* c5 = Table("C5", {"C5_ID"});
  // Verb phrases that sort the equal constraint names apart at the logical level.
  RelSetParentChildVerbPhrase(Link(REL_NON_IDENTIFYING, p, c1, "FK1"), "a");
  // OTHER takes the phrase between those of FK1 and fk1. Sorted by phrase the names run FK1,
  // OTHER, fk1, Fk1, and comparing neighbours would find one repeat instead of two.
  RelSetParentChildVerbPhrase(Link(REL_NON_IDENTIFYING, p, c2, "OTHER"), "b");
  RelSetParentChildVerbPhrase(Link(REL_NON_IDENTIFYING, p, c3, "fk1"), "c");
  RelSetParentChildVerbPhrase(Link(REL_NON_IDENTIFYING, p, c4, "Fk1"), "d");
  // A relationship with neither constraint name nor verb phrase. It must not be counted as a
  // repeat, so the expected size stays at two.
  RelationshipRecord* blank = Link(REL_NON_IDENTIFYING, p, c5, nullptr);
  kvostr_set_new_string(&blank->phys_name, nullptr);
  RelSetParentChildVerbPhrase(blank, nullptr);
  for (int logical : {1, 0}) {
    SCOPED_TRACE(logical ? "logical" : "physical");
    // Two of the three, sorted by child name; which one of equal names leads is open.
    Names found = Rels(DiagramGetDuplicateFKNameList(window, logical, 4, 0, 0));
    // Three equal names give 3 - 1 = 2 rows, as the one that leads its group is not listed. The
    // assertion stops the test before the two elements are read from a shorter list.
    ASSERT_EQ(found.size(), 2u);
    // Sort key 4 orders by child. The texts look like "P>C3 fk1" and share "P>", so comparing
    // whole strings compares the child names first.
    EXPECT_LT(found[0], found[1]);
    // The constraint name is the last three characters of the text, compared without regard to
    // case.
    for (const std::string& f : found)
      EXPECT_EQ(kvostr_icmp(f.substr(f.size() - 3).c_str(), "fk1"), 0) << f;
  }
}

TEST_F(ModelChecks, ForeignKeysMissingAColumnAndRelationshipsWithoutText) {
  // Two key columns, so each Link below copies both P_A and P_B into its child.
  EntityRecord* p = Table("P", {"P_A", "P_B"});
  EntityRecord* c = Table("C", {"C_ID"});
  EntityRecord* d = Table("D", {"D_ID"});
  RelationshipRecord* cut = Link(REL_NON_IDENTIFYING, p, c, "CUT");
  RelationshipRecord* whole = Link(REL_NON_IDENTIFYING, p, d, "WHOLE");
  // A many-to-many relationship migrates no key: nothing of it is missing.
  RelationshipRecord* many = RelCreate(window, nullptr, REL_MANY_TO_MANY, c, d, true, false);
  // With a definition this relationship stays out of the lists of undocumented ones checked
  // further down.
  kvostr_set_new_string(&many->definition, kvostr_dup("many"));
  // One of the two migrated columns deleted from the child, as a damaged model holds it.
  AttributeRecord* copy = FindAtt(c, "P_B");
  ASSERT_NE(copy, nullptr);
  // Unlinking comes before deletion, so that the entity's attribute list does not keep a record
  // that is being deleted. CUT is left with one of its parent's two key columns, while WHOLE keeps
  // both.
  ASSERT_TRUE(EntUnlinkAtt(c, copy));
  AttDelete(c, copy);
  for (int logical : {1, 0}) {
    SCOPED_TRACE(logical ? "logical" : "physical");
    EXPECT_EQ(Rels(DiagramGetRelsWithDifferentNumberOfFKs(window, logical, DBMS_ORACLE)),
              Names{"P>C CUT"});
    EXPECT_FALSE(AnyMarkSet());
  }
  // Physical: a definition stands in for a missing comment; a comment of blanks is none.
  kvostr_set_new_string(&whole->definition, kvostr_dup("the whole key"));
  kvostr_set_new_string(&cut->comment, kvostr_dup("   "));
  // WHOLE passes on its definition although it has no comment. CUT has only blanks for a comment
  // and no definition, so it is the one listed.
  EXPECT_EQ(Rels(DiagramGetRelsWithoutDefinition(window, 0, DBMS_ORACLE)), Names{"P>C CUT"});
  EXPECT_EQ(Rels(DiagramGetRelsWithoutDefinition(window, 1, DBMS_ORACLE)), Names{"P>C CUT"});
}

// ---- Subtypes and entities ----

TEST_F(ModelChecks, SupertypesAreListedOncePerCategoryWithOneSubtype) {
  EntityRecord* s = Table("S", {"S_ID"});
  EntityRecord* two = Table("TWO", {"TWO_ID"});
  // Builds one category: a subtype symbol below the supertype, and each subtype below the symbol.
  // The supertype is never linked to its subtypes directly, so a check has to go through the
  // symbol to count them. No keys are migrated, as only the links matter here.
  auto category = [&](EntityRecord* super, std::vector<EntityRecord*> subs) {
    EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
    RelCreate(window, nullptr, REL_SUBTYPE, super, symbol, true, false);
    for (EntityRecord* sub : subs)
      RelCreate(window, nullptr, REL_SUBTYPE, symbol, sub, true, false);
  };
  EXPECT_EQ(DiagramHasSubtypes(window), 0);
  // S gets two categories of one subtype each and TWO gets one category of two. S is therefore
  // expected twice, once for each category, TWO not at all, and the diagram holds three symbols.
  category(s, {Table("S1", {"S1_ID"})});
  category(s, {Table("S2", {"S2_ID"})});
  category(two, {Table("T1", {"T1_ID"}), Table("T2", {"T2_ID"})});
  EXPECT_EQ(DiagramHasSubtypes(window), 1);
  EXPECT_EQ(Entities(DiagramGetSupertypesWithOnlyOneSubtype(window), true), (Names{"S", "S"}));
  EXPECT_EQ(Entities(DiagramGetSubcats(window, 0), true).size(), 3u);
  // With the membership of each entity cleared, passing 1 to DiagramGetSubcats finds nothing,
  // whereas passing 0 found the three symbols.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) e->display_membership = 0;
  EXPECT_EQ(Entities(DiagramGetSubcats(window, 1), true), Names{});
  // The tables passed to the last category call were built before its body ran, so the symbol was
  // created after them and heads the list.
  DiagramFirstEntity(window)->display_membership = 1;  // the newest, a subtype symbol
  EXPECT_EQ(Entities(DiagramGetSubcats(window, 1), true).size(), 1u);
}

TEST_F(ModelChecks, EntityChecksAtBothLevels) {
  // No key and a single column, marked physical-only: the entity has no attributes at the logical
  // level but does have a column at the physical one.
  EntityRecord* only_physical = Table("PHYS", {});
  AttributeRecord* column = Column(only_physical, "P_COL", KEY_NON_KEY, "INTEGER", 0);
  ColDomSetBool(AttGetOrCreateLocalColDom(column, only_physical), CDT_PHYSICAL_ONLY, 1);
  EntityRecord* blank_comment = Table("BLANKCOMMENT", {"B_ID"});
  // Unlike the blank relationship comment above, a table comment of blanks counts as a comment:
  // this table is expected in the logical list, for want of a definition, but not in the physical
  // one.
  TableSetComment(blank_comment, "   ");
  EntityRecord* blank_def = Table("BLANKDEF", {"D_ID"});
  // A definition of blanks counts as none, so this entity is expected at both levels.
  EntSetDef(blank_def, kvostr_dup("  "));
  EntityRecord* with_def = Table("WITHDEF", {"W_ID"});
  EntSetDef(with_def, kvostr_dup("a table"));
  struct Case {
    const char* label;
    // A plain function pointer, so the check that takes a third argument is wrapped in lambdas
    // without captures, which convert to this type.
    UdsTable* (*check)(HWND, int);
    int logical;
    Names expected;
  } cases[] = {
      {"physical-only columns are no attributes", GetEntitiesWithNoAttributes, 1, {"PHYS"}},
      {"physical-only columns are columns", GetEntitiesWithNoAttributes, 0, {}},
      {"no key, logical", GetEntitiesWithNoPK, 1, {"PHYS"}},
      {"no key, physical", GetEntitiesWithNoPK, 0, {"PHYS"}},
      {"no definition, logical",
       [](HWND w, int l) { return DiagramGetEntitiesWithoutDefinition(w, l, 0); },
       1,
       {"BLANKCOMMENT", "BLANKDEF", "PHYS"}},
      {"no comment and no definition, physical",
       [](HWND w, int l) { return DiagramGetEntitiesWithoutDefinition(w, l, 0); },
       0,
       {"BLANKDEF", "PHYS"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Marks left from building or from an earlier case would otherwise be blamed on the check
    // under test.
    ClearMarks();
    EXPECT_EQ(Entities(c.check(window, c.logical), c.logical), c.expected);
    EXPECT_FALSE(AnyMarkSet());
  }
}

TEST_F(ModelChecks, RepeatedNamesIgnoreCaseAndTakeTheOwnerAtThePhysicalLevel) {
  EntityRecord* e1 = Table("E1", {"E1_ID"});
  EntityRecord* e2 = Table("E2", {"E2_ID"});
  EntityRecord* e3 = Table("E3", {"E3_ID"});
  // The entity names stay E1, E2 and E3, so these three clash only at the physical level.
  TableSetName(e1, "Order");
  TableSetName(e2, "ORDER");
  TableSetName(e3, "order");
  EntityRecord* sales = Table("SALES_ORDERS", {"S_ID"});
  EntityRecord* stock = Table("STOCK_ORDERS", {"K_ID"});
  TableSetName(sales, "ORDERS");
  TableSetName(stock, "ORDERS");
  // Two tables named ORDERS under different owners are not duplicates. Only the three spellings of
  // "order" count, giving 3 - 1 = 2 rows.
  kvostr_set_new_string(&sales->owner, kvostr_dup("SALES"));
  kvostr_set_new_string(&stock->owner, kvostr_dup("STOCK"));
  EXPECT_EQ(Entities(GetEntitiesWithDuplicateNames(window, 0), false).size(), 2u);
  for (const std::string& name : Entities(GetEntitiesWithDuplicateNames(window, 0), false))
    EXPECT_EQ(kvostr_icmp(name.c_str(), "order"), 0) << name;
  EXPECT_EQ(Entities(GetEntitiesWithDuplicateNames(window, 1), true), Names{});
  // Entities of one name in any case mix at the logical level.
  kvostr_set_new_string(&stock->owner, kvostr_dup("SALES"));
  // With the owners now equal, the second ORDERS adds one row to the two from before.
  EXPECT_EQ(Entities(GetEntitiesWithDuplicateNames(window, 0), false).size(), 3u);
}

// ---- Attributes ----

TEST_F(ModelChecks, AttributeListFollowsItsIncludeFlags) {
  EntityRecord* p = Table("P", {"B_KEY"});
  EntityRecord* c = Table("C", {"A_KEY"}, {"Z_COL"});
  // Copies B_KEY into C, so C holds two attributes of its own and a migrated one. Sorted by
  // attribute name across entities, the own ones are A_KEY, B_KEY of P, then Z_COL.
  Link(REL_NON_IDENTIFYING, p, c);
  struct Case {
    const char* label;
    int logical, own, migrated, role_named;
    Names expected;
  } cases[] = {
      {"nothing included", 1, 0, 0, 0, {}},
      {"own only, by name across entities", 1, 1, 0, 0, {"C.A_KEY", "P.B_KEY", "C.Z_COL"}},
      {"migrated only", 1, 0, 1, 0, {"C.B_KEY"}},
      {"physical, foreign-key columns", 0, 0, 1, 0, {"C.B_KEY"}},
      {"physical, role-named flag alone", 0, 0, 0, 1, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    EXPECT_EQ(Atts(DiagramGetAttributes(window, k.logical, k.own, k.migrated, k.role_named)),
              k.expected);
  }
}

TEST_F(ModelChecks, ConflictingDefinitionsCompareTheNamesTheyAreSortedBy) {
  // The attribute with the definition comes first (the newest entity is first in the list).
  EntityRecord* without = Table("WITHOUT", {"W_ID"}, {"CUSTOMER_ID"});
  // Built after WITHOUT, so its defined CUSTOMER_ID leads the pair, and the later one without a
  // definition is the row reported.
  EntityRecord* with = Table("WITH", {"H_ID"}, {"CUSTOMER_ID"});
  AttSetDef(FindAtt(with, "CUSTOMER_ID"), "the customer");
  // Column names that would sort the two apart at the physical level.
  AttSetColumnNameGroup(FindAtt(with, "CUSTOMER_ID"), "A_CUST", with);
  AttSetColumnNameGroup(FindAtt(without, "CUSTOMER_ID"), "Z_CUST", without);
  // M_COL falls between A_CUST and Z_CUST, so a sort by column name would part the two CUSTOMER_ID
  // attributes. The same answer at both levels shows that they are paired by attribute name.
  Table("MIDDLE", {"M_ID"}, {"M_COL"});
  for (int logical : {1, 0}) {
    SCOPED_TRACE(logical ? "logical" : "physical");
    EXPECT_EQ(Atts(GetAttsWithConflictingDefs(window, logical, 0)), Names{"WITHOUT.CUSTOMER_ID"});
  }
  // The one without a definition first: nothing to differ from.
  EntityRecord* later = Table("LATER", {"L_ID"}, {"ORDER_ID"});
  // Built last, so its undefined ORDER_ID leads and the defined one in LATER follows. That pair
  // gives no row, and the list stays as it was.
  EntityRecord* first = Table("FIRST", {"F_ID"}, {"ORDER_ID"});
  AttSetDef(FindAtt(later, "ORDER_ID"), "the order");
  (void)first;
  EXPECT_EQ(Atts(GetAttsWithConflictingDefs(window, 1, 0)), Names{"WITHOUT.CUSTOMER_ID"});
}

TEST_F(ModelChecks, AttributeScansAtBothLevels) {
  EntityRecord* p = Table("P", {"P_ID"}, {}, "varchar(10)");
  EntityRecord* c = Table("C", {"C_ID"}, {"FIRST", "SECOND"});
  Link(REL_NON_IDENTIFYING, p, c);
  AttributeRecord* fk = FindAtt(c, "P_ID");
  // The migrated copy gets the parent's datatype in capitals, so the two differ only in case.
  ColDomSetStringValue(AttGetOrCreateLocalColDom(fk, c), CDT_DATATYPE, "VARCHAR(10)", true, false);
  AttSetColumnNameGroup(FindAtt(c, "FIRST"), "SAME", c);
  AttSetColumnNameGroup(FindAtt(c, "SECOND"), "SAME", c);
  EntityRecord* d = Table("D", {"D_ID"}, {}, "INTEGER");
  AttributeRecord* key = FindAtt(d, "D_ID");
  // Table stores 1 as the null option of key columns. The 0 here makes this key allow nulls, so it
  // is the one row of that check at both levels.
  ColDomSetIntValue(AttGetOrCreateLocalColDom(key, d), CDT_NULL_OPTION, 0, 1);
  // Together with the definition set next, this keeps D_ID out of both the logical and the
  // physical list of undocumented attributes.
  ColDomSetStringValue(AttGetOrCreateLocalColDom(key, d), 25, "a comment", true, false);
  AttSetDef(key, "a key");
  struct Case {
    const char* label;
    UdsTable* (*check)(HWND, int, DbmsId);
    int logical;
    Names expected;
    // FIRST and SECOND share the column name SAME, so their order is open at the physical level.
    // For such cases both lists are sorted before they are compared.
    bool equal_keys;  // rows of equal keys keep no particular order
  } cases[] = {
      {"column names equal", DiagramGetAttsWithSameNameInEntity, 0, {"C.FIRST", "C.SECOND"}, true},
      {"attribute names differ", DiagramGetAttsWithSameNameInEntity, 1, {}, false},
      {"datatypes differing only in case", GetMigratedColsWithDiffDataType, 1, {}, false},
      {"key allowing nulls, logical", DiagramGetPKColumnsThatAllowNULL, 1, {"D.D_ID"}, false},
      {"key allowing nulls, physical", DiagramGetPKColumnsThatAllowNULL, 0, {"D.D_ID"}, false},
      {"no definition, logical",
       DiagramGetAttributesWithoutDefinition,
       1,
       {"C.C_ID", "C.FIRST", "C.P_ID", "C.SECOND", "P.P_ID"},
       false},
      {"no comment, physical",
       DiagramGetAttributesWithoutDefinition,
       0,
       {"C.C_ID", "C.P_ID", "C.FIRST", "C.SECOND", "P.P_ID"},
       true},
      {"every datatype its own", GetColsWithDefaultDataType, 1, {}, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    ClearMarks();
    Names found = Atts(k.check(window, k.logical, DBMS_ORACLE));
    Names expected = k.expected;
    if (k.equal_keys) {
      std::sort(found.begin(), found.end());
      std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(found, expected);
    EXPECT_FALSE(AnyMarkSet());
  }
  // A column without a datatype of its own takes the default domain's: listed at both
  // levels, with the default domain as the set that supplies it.
  ColDomSetStringValue(ColDomsDefault(ColDomsGet(window)), CDT_DATATYPE, "CHAR(18)", true, false);
  EntityRecord* plain = Table("PLAIN", {"PLAIN_ID"});
  // Inserted directly instead of through Column, which would give the attribute a local property
  // set with a null option of its own.
  AttSetDomainColDom(AttInsertByName(plain, "UNTYPED", KEY_NON_KEY, 1, nullptr, false),
                     ColDomsDefault(ColDomsGet(window)));
  ColDom* holder = nullptr;
  kvo_checks::Text datatype(
      AttGetDatatypeAndHolder(FindAtt(plain, "UNTYPED"), plain, DBMS_ORACLE, &holder, nullptr));
  EXPECT_STREQ(datatype.get(), "CHAR(18)");
  // The holder reports which property set supplied the datatype, here the default domain and not
  // the attribute.
  EXPECT_TRUE(ColDomIsDefault(holder));
  for (int logical : {1, 0})
    EXPECT_EQ(Atts(GetColsWithDefaultDataType(window, logical, DBMS_ORACLE)),
              Names{"PLAIN.UNTYPED"});
  // The same attribute name twice in one entity: the first stands for both.
  EntityRecord* twice = Table("TWICE", {"T_ID"});
  AttributeRecord* one = AttInsertByName(twice, "DUP", KEY_NON_KEY, 1, nullptr, false);
  AttInsertByName(twice, "DUP", KEY_NON_KEY, 2, nullptr, false);
  // One row for the two DUP attributes, whereas equal column names above listed both FIRST and
  // SECOND.
  EXPECT_EQ(Atts(DiagramGetAttsWithSameNameInEntity(window, 1, DBMS_ORACLE)).size(), 1u);
  (void)one;
}

TEST_F(ModelChecks, TheMarksAreClearAfterAFailedAllocation) {
  // Five tables of three attributes, none with a definition or comment, so each of the 15 belongs
  // in the result and the check has work to do when an allocation fails.
  for (int i = 0; i < 5; ++i) Table(("T" + std::to_string(i)).c_str(), {"ID"}, {"A", "B"});
  for (int fail = 1; fail < 40; ++fail) {
    ClearMarks();
    // Raising the count from 1 to 39 moves the failure through the check. It is reset to 0
    // straight after the call, so the clean-up and the next round run with normal allocation.
    mem_fail_next(fail);
    UdsTable* t = DiagramGetAttributesWithoutDefinition(window, 0, DBMS_ORACLE);
    mem_fail_next(0);
    kvoUdsDelete(t);
    EXPECT_FALSE(AnyMarkSet()) << fail;
  }
}

// ---- Domains ----

TEST_F(ModelChecks, DomainsUsedThroughAnotherDomainAndBuiltinsAreNotUnused) {
  Table("T", {"T_ID"});
  ColDom* base = Domain("BASE");
  // BASE has no attribute of its own and is in use only because MONEY, which PRICE is attached to,
  // derives from it.
  ColDom* money = Domain("MONEY", base);
  Domain("UNUSED");
  AttSetDomainColDom(Column(Table("U", {"U_ID"}), "PRICE", KEY_NON_KEY, nullptr, 0), money);
  for (int logical : {1, 0}) {
    SCOPED_TRACE(logical ? "logical" : "physical");
    EXPECT_EQ(Domains(DiagramGetUnusedDomains(window, logical, 0)), Names{"UNUSED"});
  }
  // The one-domain question names the first user.
  hstring user = nullptr;
  // The user's name comes back as "ENTITY.ATTRIBUTE" in a string that the caller frees.
  EXPECT_EQ(ColDomIsUsedByAttribute(money, &user), 1);
  EXPECT_STREQ(user, "U.PRICE");
  mem_free(user);
  // This question looks at direct attachment only, so BASE is not used here although the list of
  // unused domains leaves it out.
  EXPECT_EQ(ColDomIsUsedByAttribute(base, nullptr), 0);
  ColDomSetStringValue(money, CDT_DOMAIN_DEFINITION, "an amount", true, false);
  Names without = Domains(DiagramGetDomainsWithoutDefinitions(window, 1, DBMS_ORACLE));
  EXPECT_EQ(without, (Names{"BASE", "UNUSED"}));
}

// ---- Indexes ----

TEST_F(ModelChecks, IndexLimitsOfTheTarget) {
  // Makes n column names and returns pointers into a static list. The pointers are gathered only
  // after the names have been added, because growing the vector can move the strings. A later call
  // can do the same, so a result has to be used before the next call. The second call adds 64
  // names to 65 and starts at 129 - 64 = 65, its own first name.
  auto columns = [](const char* prefix, int n) {
    static std::vector<std::string> names;
    std::vector<const char*> out;
    for (int i = 0; i < n; ++i) names.push_back(prefix + std::to_string(i));
    for (size_t i = names.size() - n; i < names.size(); ++i) out.push_back(names[i].c_str());
    return out;
  };
  // Each table tests one limit. WIDE has 65 members but a length of only 65, FULL stays at 64
  // members, and LONG has two members of 200, so 400 against 254.
  Table("WIDE", columns("W", 65), {}, "CHAR(1)");
  Table("FULL", columns("F", 64), {}, "CHAR(1)");
  Table("LONG", {"L1", "L2"}, {}, "CHAR(200)");
  struct Case {
    const char* label;
    DbmsId dbms;
    bool length;
    // Whether primary and alternate keys are examined. These tables have only primary keys, so
    // leaving those out gives an empty table, while a target without a limit gives null, shown as
    // "(null)".
    int pk, ak;
    Names expected;
  } cases[] = {
      {"DB2: 65 members, not 64", DBMS_DB2, false, 1, 0, {"WIDE.PK"}},
      {"DB2: the key over 254", DBMS_DB2, true, 1, 0, {"LONG.PK"}},
      {"DB2: keys left out", DBMS_DB2, false, 0, 1, {}},
      {"no limit on 174", 174, false, 1, 1, {"(null)"}},
      {"no length limit on 174", 174, true, 1, 1, {"(null)"}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    // The window's target and its datatype table are switched together before the check, so the
    // model is read under the same DBMS that is passed as the argument.
    SetWindowProp(window, 98, k.dbms);
    dbms_load_window_datatype_table(window, k.dbms, 0);
    UdsTable* t = k.length ? DiagramGetIndexesThatExceedMaxLength(window, k.dbms, k.pk, k.ak, 1, 1)
                           : DiagramGetIndexesWithTooManyCols(window, k.dbms, k.pk, k.ak, 1, 1);
    EXPECT_EQ(Indexes(t), k.expected);
  }
}

}  // namespace
}  // namespace checks_test
