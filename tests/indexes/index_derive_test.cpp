// Indexes derived from keys: rows and members after a rebuild, what survives a key change,
// the default clustered index, reconciling imported indexes and the generation decision.
#include <algorithm>

#include "indexes/index_fixture.h"

namespace index_test {
namespace {

// SetUp builds only keys and a relationship and doesn't ask for indexes, so a test calls
// TableHasIndexes before it looks up a row. Rows are then found by their code: PK, AK1 or the text
// in fk.
class IndexDeriveTest : public IndexTest {
 protected:
  // ORDERS: PK A, B; AK1 on C; relationship from PARENT (PK D, E) bringing D, E.
  void SetUp() override {
    IndexTest::SetUp();
    table = Entity("ORDERS");
    a = Att(table, "A");
    b = Att(table, "B");
    c = Att(table, "C", KEY_NON_KEY);
    // The last argument 1 puts the column into the key group; tests below pass 0 to take one out
    // again.
    kvoAltKeyEA(window, "AK1", table, c, 1);
    parent = Entity("PARENT");
    Att(parent, "D");
    Att(parent, "E");
    rel = Rel(REL_NON_IDENTIFYING, parent, table);
    // The code of a foreign index is IF followed by the relationship's id, so it can be formed
    // only after Rel has returned. A relationship with id 12 gives IF12.
    fk = "IF" + std::to_string(rel->id);
  }
  EntityRecord* table = nullptr;
  EntityRecord* parent = nullptr;
  AttributeRecord *a = nullptr, *b = nullptr, *c = nullptr;
  RelationshipRecord* rel = nullptr;
  std::string fk;
};

TEST_F(IndexDeriveTest, KeysGivePrimaryAlternateAndForeignIndexesWithNumberedMembers) {
  ASSERT_EQ(TableHasIndexes(table), 1);
  // One string per index: the code, then each member with its position, which starts again at 1 in
  // every index. The vectors compare element by element, so the order of the indexes is checked
  // too.
  EXPECT_EQ(Indexes(table),
            (std::vector<std::string>{"PK: A 1, B 2", "AK1: C 1", fk + ": D 1, E 2"}));
}

TEST_F(IndexDeriveTest, RebuildKeepsSettingsOfRowsThatStillMatchAKey) {
  TableHasIndexes(table);
  // The comment isn't part of any key, so after the second rebuild it can only be there if the
  // row's settings were carried over.
  udsrow_set_string_col_str(Row(table, "AK1"), IX_COMMENT, "kept");
  TableHasIndexes(table);
  EXPECT_EQ(Str(uds_GetText(IX_COMMENT, Row(table, "AK1"))), "kept");
  EXPECT_EQ(Str(uds_GetText(IX_UNIQUE, Row(table, "AK1"))), "YES");
  // Still 1 after two rebuilds: C is not counted a second time when the row is kept.
  EXPECT_EQ(uds_row_val(IX_NMEMBERS, Row(table, "AK1")), 1);
}

TEST_F(IndexDeriveTest, DeletingTheOnlyMemberAttributeDropsTheIndexAndItsSettings) {
  TableHasIndexes(table);
  udsrow_set_string_col_str(Row(table, "AK1"), IX_COMMENT, "gone");
  // C is the only member of AK1, so the key has nothing left to derive an index from and the row
  // goes with its comment.
  kvoDeleteEA(window, table, c);
  TableHasIndexes(table);
  EXPECT_EQ(Row(table, "AK1"), nullptr);
  EXPECT_EQ(Indexes(table), (std::vector<std::string>{"PK: A 1, B 2", fk + ": D 1, E 2"}));
}

TEST_F(IndexDeriveTest, AnAlternateKeyEmptiedThroughTheInterfaceKeepsARowWithoutMembers) {
  TableHasIndexes(table);
  // C itself stays in ORDERS here and only leaves the key. That is the difference from deleting
  // the attribute: the row survives and is listed as "AK1:" with no member.
  kvoAltKeyEA(window, "AK1", table, c, 0);
  TableHasIndexes(table);
  EXPECT_EQ(Indexes(table), (std::vector<std::string>{"PK: A 1, B 2", "AK1:", fk + ": D 1, E 2"}));
}

// What a rebuild derives is put right whatever was left in the rows, and a second rebuild
// changes nothing.
TEST_F(IndexDeriveTest, RebuildRestoresDerivedCellsAndIsStable) {
  TableHasIndexes(table);
  UdsRow pk = Row(table, "PK");
  UdsRow ak = Row(table, "AK1");
  ASSERT_NE(pk, nullptr);
  ASSERT_NE(ak, nullptr);
  // Each kind of index gets a wrong cell: NO on the primary key, null on the alternate key, YES on
  // the foreign key, and a count of 7 where the primary key has 2 members.
  udsrow_set_string_col_str(pk, IX_UNIQUE, "NO");
  udsrow_set_string_col(ak, IX_UNIQUE, nullptr);
  udsrow_set_string_col_str(Row(table, fk.c_str()), IX_UNIQUE, "YES");
  pk[IX_NMEMBERS] = 7;
  UdsTable* members = EntIndexMemberTable(table);
  // A slot can be without a row, so the loop runs over slots and skips the null results.
  for (int i = 0; i < uds_get_nslots(members); ++i)
    if (UdsRow m = uds_row_by_index(members, i)) udsrow_set_string_col_str(m, IM_NAME, "stale");
  TableHasIndexes(table);
  // The rows are looked up again by code, so the checks don't depend on the rebuild having kept
  // the same row pointers.
  EXPECT_EQ(Str(uds_GetText(IX_UNIQUE, Row(table, "PK"))), "YES");
  EXPECT_EQ(Str(uds_GetText(IX_UNIQUE, Row(table, "AK1"))), "YES");
  EXPECT_EQ(Str(uds_GetText(IX_UNIQUE, Row(table, fk.c_str()))), "NO");
  EXPECT_EQ(uds_row_val(IX_NMEMBERS, Row(table, "PK")), 2);
  // The member table is shared by all indexes of the entity: A and B from PK, C from AK1, D and E
  // from the foreign key. Exactly five names means that no "stale" is left and no member was
  // doubled; sorting takes the slot order out of the comparison.
  std::vector<std::string> names;
  for (int i = 0; i < uds_get_nslots(members); ++i)
    if (UdsRow m = uds_row_by_index(members, i)) names.push_back(Str(uds_GetText(IM_NAME, m)));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C", "D", "E"}));

  std::vector<std::string> first = Indexes(table);
  TableHasIndexes(table);
  EXPECT_EQ(Indexes(table), first);
  EXPECT_EQ(first, (std::vector<std::string>{"PK: A 1, B 2", "AK1: C 1", fk + ": D 1, E 2"}));
}

// A key column that arrives twice under one name (two identifying relationships from the
// same parent) is one member of the primary key; each relationship's index lists it.
TEST_F(IndexDeriveTest, NamesakeKeyColumnsAreOneMemberOfThePrimaryKey) {
  EntityRecord* owner = Entity("OWNER");
  Att(owner, "K");
  EntityRecord* child = Entity("CHILD");
  Att(child, "OWN");
  // Both relationships bring K from OWNER into CHILD. The primary key lists it once and, though
  // OWN was added to CHILD first, at position 1 with OWN at 2.
  RelationshipRecord* first = Rel(REL_IDENTIFYING, owner, child);
  RelationshipRecord* second = Rel(REL_IDENTIFYING, owner, child);
  ASSERT_EQ(TableHasIndexes(child), 1);
  std::string if1 = "IF" + std::to_string(first->id), if2 = "IF" + std::to_string(second->id);
  EXPECT_EQ(Indexes(child),
            (std::vector<std::string>{"PK: K 1, OWN 2", if1 + ": K 1", if2 + ": K 1"}));
}

TEST_F(IndexDeriveTest, InARunEachTableIsDerivedOnceAndAfterItAgainOnEveryAsk) {
  // The switch takes no table, so it is not tied to ORDERS; the test turns it off again at the
  // end.
  TableIndexesDeriveOncePerRun(true);
  TableHasIndexes(table);
  kvoDeleteEA(window, table, c);
  TableHasIndexes(table);  // the run keeps what it derived first
  EXPECT_NE(Row(table, "AK1"), nullptr);
  TableUpdateIndexes(table, false);  // an explicit rebuild still rebuilds
  EXPECT_EQ(Row(table, "AK1"), nullptr);

  // AK2 is added while the run is still on, and the first ask after the run derives it.
  kvoAltKeyEA(window, "AK2", table, a, 1);
  TableIndexesDeriveOncePerRun(false);
  TableHasIndexes(table);
  EXPECT_NE(Row(table, "AK2"), nullptr);
  TableIndexesDeriveOncePerRun(true);  // switching forgets the tables derived before
  kvoAltKeyEA(window, "AK2", table, a, 0);
  TableHasIndexes(table);
  // "AK2:" without a member shows that this ask derived anew. Had the earlier result been kept,
  // the list would still say "AK2: A 1".
  EXPECT_EQ(Indexes(table), (std::vector<std::string>{"PK: A 1, B 2", "AK2:", fk + ": D 1, E 2"}));
  TableIndexesDeriveOncePerRun(false);
}

TEST_F(IndexDeriveTest, PrimaryKeyBecomesClusteredOnlyWhenNotSetAndNoOtherIs) {
  TableHasIndexes(table);
  EXPECT_EQ(uds_row_val(IX_CLUSTERED, Row(table, "PK")), 1);

  // 2 is a stored "not clustered", while 0 means not set. A rebuild fills in a 0 but must leave a
  // 2 as it is.
  Row(table, "PK")[IX_CLUSTERED] = 2;
  TableHasIndexes(table);
  EXPECT_EQ(uds_row_val(IX_CLUSTERED, Row(table, "PK")), 2);

  Row(table, "PK")[IX_CLUSTERED] = 0;
  // With AK1 clustered, the 0 of the primary key stays 0. Filling it in would give the table two
  // clustered indexes.
  index_uds_update_clustered(EntIndexTable(table), Row(table, "AK1"), 0, 1);
  TableHasIndexes(table);
  EXPECT_EQ(uds_row_val(IX_CLUSTERED, Row(table, "PK")), 0);
  EXPECT_EQ(uds_row_val(IX_CLUSTERED, Row(table, "AK1")), 1);
}

TEST_F(IndexDeriveTest, ForeignIndexCoveringExactlyThePrimaryKeyIsNotGenerated) {
  EntityRecord* child = Entity("CHILD");
  // The identifying relationship makes A and B the whole primary key of CHILD and also the members
  // of the foreign index, so both indexes cover the same columns.
  RelationshipRecord* ident = Rel(REL_IDENTIFYING, table, child);
  TableHasIndexes(child);
  std::string code = "IF" + std::to_string(ident->id);
  UdsRow index = Row(child, code.c_str());
  ASSERT_NE(index, nullptr);
  // The cell asks for generation, so the 0 below can only come from comparing the members with the
  // primary key.
  index[IX_GENERATE] = 1;
  EXPECT_EQ(IndexIsGenerated(index, child), 0);
  EXPECT_EQ(IndexIsGenerated(Row(child, "PK"), child), 1);
  // The foreign key of ORDERS covers D, E, not its primary key A, B.
  TableHasIndexes(table);
  EXPECT_EQ(IndexIsGenerated(Row(table, fk.c_str()), table), 1);
}

TEST_F(IndexDeriveTest, IndexOfLogicalOnlyMembersIsNotGenerated) {
  TableHasIndexes(table);
  Row(table, "AK1")[IX_FLAGS] = IXF_LOGICAL_ONLY;
  EXPECT_EQ(IndexIsGenerated(Row(table, "AK1"), table), 0);
  // The flag is cleared first, which leaves IX_GENERATE 2 as the only reason for the second 0.
  Row(table, "AK1")[IX_FLAGS] = 0;
  Row(table, "AK1")[IX_GENERATE] = 2;
  EXPECT_EQ(IndexIsGenerated(Row(table, "AK1"), table), 0);
}

TEST_F(IndexDeriveTest, ReconcilingAfterImportSetsGenerationByTarget) {
  // pk_state is the IX_GENERATE cell before reconciling, and the expected values are the cells
  // after it. The two SQL Server cases differ only in the version: with the same name and state,
  // version 6 leaves the primary key at 0 and version 4 turns it to 2.
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    const char* pk_name;
    intptr_t pk_state, pk_expected, fk_expected;
  } cases[] = {
      {"ORACLE, unnamed PK", DBMS_ORACLE, 7, nullptr, 1, 2, 2},
      {"ORACLE, named PK", DBMS_ORACLE, 7, "PK_ORDERS", 0, 2, 2},
      {"SQL Server 6 keeps a named PK", DBMS_SQLSERVER, 6, "PK_ORDERS", 0, 0, 2},
      {"SQL Server 4 does not", DBMS_SQLSERVER, 4, "PK_ORDERS", 0, 2, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    KelvoSetDBMS(window, k.dbms);
    KelvoSetDBMSVersion(window, k.version);
    TableHasIndexes(table);
    udsrow_set_string_col_str(Row(table, "PK"), IX_NAME, k.pk_name);
    Row(table, "PK")[IX_GENERATE] = k.pk_state;
    // All cases work on the same rows, so each one resets these cells. Otherwise the foreign index
    // would still hold the 2 of the case before and its check would prove nothing.
    Row(table, fk.c_str())[IX_GENERATE] = 0;
    Row(table, "AK1")[IX_GENERATE] = 0;
    TableReconcileIndexes(table);
    EXPECT_EQ(uds_row_val(IX_GENERATE, Row(table, "PK")), k.pk_expected);
    EXPECT_EQ(uds_row_val(IX_GENERATE, Row(table, fk.c_str())), k.fk_expected);
    EXPECT_EQ(uds_row_val(IX_GENERATE, Row(table, "AK1")), 0);
  }
}

TEST_F(IndexDeriveTest, ImportedInversionEntryMatchingAForeignIndexTakesItOver) {
  // D and E are looked up in ORDERS, where the relationship brought them; the attributes of PARENT
  // are other records.
  AttributeRecord* d = Find(table, "D");
  AttributeRecord* e = Find(table, "E");
  kvoAltKeyEA(window, "IE1", table, d, 1);
  kvoAltKeyEA(window, "IE1", table, e, 1);
  TableHasIndexes(table);
  // State 2 is what lets the foreign index take over; the next test has the same members with
  // state 1, and the entry stays.
  Row(table, "IE1")[IX_GENERATE] = 2;
  TableReconcileIndexes(table);
  EXPECT_EQ(Row(table, "IE1"), nullptr);
  // The key group has to go along with the row, because a later rebuild would derive IE1 from it
  // again.
  EXPECT_EQ(KeyGroupFind(table, "IE1"), nullptr);
  ASSERT_NE(Row(table, fk.c_str()), nullptr);
  // Reconciling left the foreign index at 2 in the test above; with a matching inversion entry it
  // ends at 1.
  EXPECT_EQ(uds_row_val(IX_GENERATE, Row(table, fk.c_str())), 1);
  EXPECT_EQ(Indexes(table),
            (std::vector<std::string>{"PK: A 1, B 2", "AK1: C 1", fk + ": D 1, E 2"}));
}

TEST_F(IndexDeriveTest, InversionEntryOfStateOtherThanTwoLeavesTheForeignIndex) {
  kvoAltKeyEA(window, "IE1", table, Find(table, "D"), 1);
  kvoAltKeyEA(window, "IE1", table, Find(table, "E"), 1);
  TableHasIndexes(table);
  Row(table, "IE1")[IX_GENERATE] = 1;
  TableReconcileIndexes(table);
  EXPECT_NE(Row(table, "IE1"), nullptr);
  EXPECT_NE(KeyGroupFind(table, "IE1"), nullptr);
}

TEST_F(IndexDeriveTest, MemberListComparisons) {
  TableHasIndexes(table);
  // The lower-case "b" finds member B, so names are compared without regard to case.
  EXPECT_EQ(IndexHasMemberNamed(Row(table, "PK"), "b", EntIndexMemberTable(table)), 1);
  EXPECT_EQ(IndexMembersContainedIn(table, Row(table, "AK1"), table, Row(table, "PK"), false), 0);
  EXPECT_EQ(IndexMembersAllKeyColumns(Row(table, "PK"), table), 1);
  EXPECT_EQ(IndexMembersAllKeyColumns(Row(table, "AK1"), table), 0);
  EXPECT_EQ(TableFindIndexForRelationship(table, rel), Row(table, fk.c_str()));
  // IE1 holds only A, which is also the first member of PK, so it is redundant. PK itself holds A
  // and B, which no other index here covers.
  kvoAltKeyEA(window, "IE1", table, a, 1);
  TableHasIndexes(table);
  EXPECT_EQ(IndexIsRedundant(Row(table, "IE1"), table), 1);
  EXPECT_EQ(IndexIsRedundant(Row(table, "PK"), table), 0);
}

TEST_F(IndexDeriveTest, DeletingTheTableFreesItsIndexTables) {
  TableHasIndexes(table);
  // The tables must exist before the entity is deleted, or the test would have nothing to free.
  EXPECT_NE(EntIndexTable(table), nullptr);
  EntityDelete(window, table, true);  // leak checking covers the tables
}

}  // namespace
}  // namespace index_test
