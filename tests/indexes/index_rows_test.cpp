// Index rows: kind codes and their order, new codes, default logical names, stored names,
// member moves, lists of indexes, the member-position text and the property switches.
#include <cstring>

#include "indexes/index_fixture.h"
#include "kelvo/diagram_state.h"
#include "model/property_sets.h"

namespace index_test {
namespace {

// A bare index table whose rows carry the given codes, in that order.
UdsTable* TableOfCodes(std::initializer_list<const char*> codes) {
  // The caller deletes the table. Codes are copied to the heap and go in unchecked, so a test can
  // use forms such as AKx or ZZ1.
  UdsTable* t = IndexUdsCreate();
  for (const char* c : codes)
    uds_append_new_row(t)[IX_CODE] = reinterpret_cast<UdsValue>(kvostr_dup(c));
  return t;
}
// Empty slots are skipped, and a row without a code becomes (null) because a std::string cannot be
// built from a null pointer.
std::vector<std::string> Codes(UdsTable* t) {
  std::vector<std::string> out;
  for (int i = 0; i < uds_get_nslots(t); ++i)
    if (UdsRow r = uds_row_by_index(t, i)) out.push_back(IndexCode(r) ? IndexCode(r) : "(null)");
  return out;
}

using IndexRowsTest = IndexTest;

// The highest number counts, not the first gap: AK1 and AK3 lead to AK4, not AK2. An alternate of
// 1 selects the AK prefix and 0 the IE prefix. The returned string belongs to the caller, hence
// Take.
TEST_F(IndexRowsTest, NextCodeIsOneAboveTheHighestNumberOfItsPrefix) {
  struct Case {
    const char* label;
    std::initializer_list<const char*> codes;
    int alternate;
    const char* expected;
  } cases[] = {
      {"after AK1 and AK3", {"PK", "AK1", "AK3", "IE7"}, 1, "AK4"},
      {"no alternate key", {"PK", "IE2"}, 1, "AK1"},
      {"AK and a letter counts as 0", {"AKx"}, 1, "AK1"},
      {"inversion entries", {"AK5", "IE2"}, 0, "IE3"},
      {"lower-case prefix is another prefix", {"ak9"}, 1, "AK1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.label);
    UdsTable* t = TableOfCodes(k.codes);
    EXPECT_EQ(Take(entindex_get_next_id(t, k.alternate)), k.expected);
    uds_delete(t);
  }
  EXPECT_EQ(Take(entindex_get_next_id(nullptr, 1)), "AK1");
}

TEST_F(IndexRowsTest, PrimaryKeySortsFirstAndCodesCompareWithoutCaseOnlyInTheIndexTable) {
  UdsTable* t = TableOfCodes({"IF5", "IE1", "AK1", "PK"});
  IndexesSort(t);
  // Plain alphabetical order would put PK last, after IF5.
  EXPECT_EQ(Codes(t), (std::vector<std::string>{"PK", "AK1", "IE1", "IF5"}));
  EXPECT_EQ(IndexesFindByKindCode(t, "ak1"), IndexesFindByKindCode(t, "AK1"));
  // Two failed lookups would also be equal, so the row itself has to be checked.
  EXPECT_NE(IndexesFindByKindCode(t, "ak1"), nullptr);

  UdsTable* members = IndexMemberUdsCreate();
  IndexMemberNew(members, nullptr, "AK1", DBMS_ORACLE, nullptr);
  // Member codes are compared with case: the AK1 member does not belong to an index called ak1.
  // The lower-case row needs its own table, since a lookup of ak1 in t would return the AK1 row.
  UdsTable* lower = TableOfCodes({"ak1"});
  EXPECT_EQ(index_get_num_members(uds_row_by_index(lower, 0), members), 0);
  EXPECT_EQ(index_get_num_members(IndexesFindByKindCode(t, "AK1"), members), 1);
  uds_delete(lower);
  uds_delete(members);
  uds_delete(t);
}

// The kind is found without regard to case, and an unknown code such as XY gets kind 2, the
// inversion entry. IsPrimaryIndex and IsForeignIndex demand upper case, so pk has kind 0 yet is
// not primary, while IndexIsUnique still accepts it.
TEST_F(IndexRowsTest, KindTests) {
  struct Case {
    const char* code;
    int kind;
    bool primary, foreign, unique;
  } cases[] = {
      {"PK", 0, true, false, true},     {"AK2", 1, false, false, true},
      {"IE1", 2, false, false, false},  {"IF7", 3, false, true, false},
      {"if12", 3, false, false, false}, {"XY", 2, false, false, false},
      {"pk", 0, false, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    UdsTable* t = TableOfCodes({k.code});
    UdsRow r = uds_row_by_index(t, 0);
    EXPECT_EQ(KelvoIndexTypeFromStr(k.code), k.kind);
    EXPECT_EQ(IsPrimaryIndex(r), k.primary);
    EXPECT_EQ(IsForeignIndex(r), k.foreign);
    EXPECT_EQ(IndexIsUnique(r), k.unique);
    uds_delete(t);
  }
  EXPECT_STREQ(IndexKindCode(3), "IF");
  EXPECT_EQ(IndexKindCode(4), nullptr);
}

// A given name wins over the code. Otherwise the prefix chooses the words and the number behind it
// is carried over, so IF17 becomes Foreign Key 17. An unknown or null code yields a null string,
// which Take shows as (null).
TEST_F(IndexRowsTest, DefaultLogicalNamesFollowTheCode) {
  struct Case {
    const char* name;
    const char* code;
    std::string expected;
  } cases[] = {
      {nullptr, "IF17", "Foreign Key 17"},
      {nullptr, "AK2", "Alternate Key 2"},
      {nullptr, "IE1", "Inversion Entry 1"},
      {nullptr, "PK", "Primary Key"},
      {"Customer key", "IF17", "Customer key"},
      {nullptr, "XX", "(null)"},
      {nullptr, nullptr, "(null)"},
  };
  for (const Case& k : cases) EXPECT_EQ(Take(GetKeyGroupLogicalName(k.name, k.code)), k.expected);
}

TEST_F(IndexRowsTest, BlankStoredNameIsClearedAndTheNameDerivedFromTheMacro) {
  UdsTable* t = TableOfCodes({"AK1"});
  UdsRow r = uds_row_by_index(t, 0);
  udsrow_set_string_col_str(r, IX_NAME, "   ");
  // Asking for the name changes the row: a name of blanks counts as none, and the call resets the
  // cell to null.
  EXPECT_EQ(IndexGetName(r, 0, nullptr, DBMS_ORACLE, 0), nullptr);
  EXPECT_EQ(uds_GetText(IX_NAME, r), nullptr);
  KelvoSetIndexNameMacro(window, "X%KeyType%TableName");
  EntityRecord* orders = Entity("ORDERS");
  // With the second argument at 1, a table given and no stored name, the macro supplies one: X,
  // then AK1, then ORDERS.
  EXPECT_EQ(Take(IndexGetName(r, 1, orders, DBMS_ORACLE, 0)), "XAK1ORDERS");
  udsrow_set_string_col_str(r, IX_NAME, "ak_orders");
  EXPECT_EQ(Take(IndexGetName(r, 1, orders, DBMS_ORACLE, 0)), "ak_orders");
  uds_delete(t);
}

// The member-name comparison agrees with the name a member is given: the attribute's
// name, its column name, either cut to the target's length, and no column at all.
TEST_F(IndexRowsTest, ColumnNameComparisonAgreesWithTheColumnName) {
  EntityRecord* t = Entity("ORDERS");
  AttributeRecord* plain = Att(t, "ORDERNO");
  AttributeRecord* field = Att(t, "CUSTNO", KEY_NON_KEY);
  ColDomSetStringValue(AttGetOrCreateLocalColDom(field, t), CDT_FIELD_NAME, "CUST_NUMBER", true,
                       false);
  AttributeRecord* longer = Att(t, std::string(40, 'L').c_str(), KEY_NON_KEY);
  for (DbmsId dbms : {DBMS_ORACLE, DBMS_DB2, DBMS_WATCOM}) {
    for (AttributeRecord* a : {plain, field, longer, static_cast<AttributeRecord*>(nullptr)}) {
      hstring name = IndexColumnName(a, dbms, t);
      SCOPED_TRACE(Str(name));
      EXPECT_TRUE(IndexColumnNameIs(a, dbms, name));
      // One character too many and, below, one too few must both fail, so a comparison that stops
      // at a common prefix is caught.
      std::string other = Str(name) + "X";
      EXPECT_FALSE(IndexColumnNameIs(a, dbms, other.c_str()));
      if (name && name[0]) {
        std::string shorter(name, std::strlen(name) - 1);
        EXPECT_FALSE(IndexColumnNameIs(a, dbms, shorter.c_str()));
      }
      EXPECT_EQ(IndexColumnNameIs(a, dbms, nullptr), name == nullptr);
      mem_free(name);
    }
  }
}

TEST_F(IndexRowsTest, MovingAMemberDownShiftsTheOnesBetween) {
  UdsTable* members = IndexMemberUdsCreate();
  for (int i = 0; i < 4; ++i) IndexMemberNew(members, nullptr, "AK1", DBMS_ORACLE, nullptr);
  UdsRow rows[4];
  for (int i = 0; i < 4; ++i) {
    rows[i] = uds_row_by_index(members, i);
    rows[i][IM_POSITION] = i + 1;
  }
  // The list shares its rows with members, so the moved positions show up in rows. At the end the
  // list gives up just its shell and members deletes the rows; deleting both in full would free
  // them twice.
  UdsTable* list = IndexMembersSelect(members, "AK1");
  // Entry 0 is placed before entry 3, so it ends at 2, the value returned. Positions are
  // renumbered from 0: the old 1, 2, 3, 4 become 2, 0, 1, 3.
  EXPECT_EQ(IndexMemberMove(list, 0, 3, nullptr), 2);
  EXPECT_EQ(rows[1][IM_POSITION], 0);
  EXPECT_EQ(rows[2][IM_POSITION], 1);
  EXPECT_EQ(rows[0][IM_POSITION], 2);
  EXPECT_EQ(rows[3][IM_POSITION], 3);
  uds_free_shell(list);
  uds_delete(members);
}

TEST_F(IndexRowsTest, IndexListFiltersByKindAndLevel) {
  EntityRecord* t = Entity("T");
  Att(t, "A");
  AttributeRecord* b = Att(t, "B", KEY_NON_KEY);
  AttributeRecord* c = Att(t, "C", KEY_NON_KEY);
  kvoAltKeyEA(window, "AK1", t, b, 1);
  kvoAltKeyEA(window, "AK2", t, c, 1);
  kvoAltKeyEA(window, "IE1", t, c, 1);
  TableHasIndexes(t);
  // The lists below are built at the logical level, where a physical-only index is left out, so
  // AK2 is missing beside AK1.
  Row(t, "AK2")[IX_FLAGS] = IXF_PHYSICAL_ONLY;
  auto listed = [&](int pk, int ak, int ie, int fk) {
    HandleList* list = TableCreateIndexList(t, 1, pk, ak, ie, fk);
    std::vector<std::string> out;
    for (int i = 0; list && i < list->count; ++i)
      out.push_back(Str(IndexCode(reinterpret_cast<UdsRow>(HandleListGetHandle(list, i)))));
    HandleListDelete(list);
    mem_free(list);
    return out;
  };
  EXPECT_EQ(listed(1, 1, 0, 0), (std::vector<std::string>{"PK", "AK1"}));
  EXPECT_EQ(listed(0, 0, 1, 0), (std::vector<std::string>{"IE1"}));
  // A code of no known kind counts as an inversion entry.
  UdsTable* odd = TableOfCodes({"ZZ1"});
  // The last four flags are in the order PK, AK, IE, FK. ZZ1 passes with IE alone and fails with
  // all but IE.
  EXPECT_TRUE(IndexListAccepts(uds_row_by_index(odd, 0), true, false, false, true, false));
  EXPECT_FALSE(IndexListAccepts(uds_row_by_index(odd, 0), true, true, true, false, true));
  uds_delete(odd);
  EXPECT_EQ(TableCreateIndexList(nullptr, 1, 1, 1, 1, 1), nullptr);
}

TEST_F(IndexRowsTest, KeyMarkerGetsTheMemberPosition) {
  EntityRecord* t = Entity("T");
  Att(t, "A");
  AttributeRecord* b = Att(t, "B", KEY_NON_KEY);
  AttributeRecord* c = Att(t, "C", KEY_NON_KEY);
  kvoAltKeyEA(window, "AK1", t, b, 1);
  kvoAltKeyEA(window, "AK1", t, c, 1);
  TableHasIndexes(t);
  // C is the second member of AK1, hence the 2. The function takes over the copied text and
  // returns the result in its place; without an AK2 index the text comes back unchanged.
  EXPECT_EQ(Take(IndexMemberAppendPosition(t, "AK1", kvostr_dup("AK1"), c)), "AK1.2");
  EXPECT_EQ(Take(IndexMemberAppendPosition(t, "AK2", kvostr_dup("AK1"), c)), "AK1");
  // The attribute's key markers: positions, and groups hidden at the level left out.
  EXPECT_EQ(Take(KeyGroupMarkerText(c, t, false, true, true)), "(AK1.2)");
  Row(t, "AK1")[IX_FLAGS] = IXF_LOGICAL_ONLY;
  // This call and the next differ only in the fourth argument. When it is true the logical-only
  // AK1 is hidden, and with no group left the result is null, not empty parentheses.
  EXPECT_EQ(KeyGroupMarkerText(c, t, true, true, false), nullptr);
  EXPECT_EQ(Take(KeyGroupMarkerText(c, t, true, false, false)), "(AK1)");
}

TEST_F(IndexRowsTest, IndexesWithoutColumnsAndRedundantOnesAreListedWithTheirTables) {
  EntityRecord* t = Entity("T");
  AttributeRecord* a = Att(t, "A");
  AttributeRecord* b = Att(t, "B", KEY_NON_KEY);
  kvoAltKeyEA(window, "AK1", t, b, 1);
  kvoAltKeyEA(window, "IE1", t, a, 1);
  // A last argument of 0 takes B out of AK1 again but leaves the index row, now without members.
  kvoAltKeyEA(window, "AK1", t, b, 0);
  UdsTable* empty = GetIndicesWithNoCols(window, 0, 0);
  ASSERT_NE(empty, nullptr);
  ASSERT_EQ(uds_get_nrows(empty), 1);
  EXPECT_EQ(Str(IndexCode(reinterpret_cast<UdsRow>(uds_row_by_index(empty, 0)[0]))), "AK1");
  EXPECT_EQ(reinterpret_cast<EntityRecord*>(uds_row_by_index(empty, 0)[1]), t);
  Row(t, "AK1")[IX_FLAGS] = IXF_LOGICAL_ONLY;
  UdsTable* physical = GetIndicesWithNoCols(window, 0, 0);
  EXPECT_EQ(uds_get_nrows(physical), 0);
  UdsTable* redundant = GetRedundantIndices(window, 1, 0);
  // PK and IE1 both begin with A; an index without members begins like any other.
  ASSERT_EQ(uds_get_nrows(redundant), 3);
  uds_delete(empty);
  uds_delete(physical);
  uds_delete(redundant);
  EXPECT_EQ(GetRedundantIndices(nullptr, 1, 0), nullptr);
}

TEST_F(IndexRowsTest, PropertySwitchesStoreTheirDefaults) {
  UdsTable* t = TableOfCodes({"AK1"});
  UdsTable* props = IndexGetPhysProps(uds_row_by_index(t, 0));
  ASSERT_NE(props, nullptr);
  // Reading has a side effect: when the property is missing, the default passed in is returned and
  // also stored, 0 as N. The checks of the stored text must therefore follow the getters.
  EXPECT_EQ(IndexPPGetProp(props, "WORD INDEX", 0), 0);
  EXPECT_EQ(Take(physprop_list_get_value(props, DBMS_ORACLE, "WORD INDEX")), "N");
  EXPECT_EQ(IndexPPGetCompact(props), 1);
  EXPECT_EQ(Take(physprop_list_get_value(props, DBMS_ORACLE, "COMPACT")), "Y");
  IndexPPSetCompact(props, 0);
  // The stored value now wins over the default of 1.
  EXPECT_EQ(IndexPPGetCompact(props), 0);
  EXPECT_EQ(Take(IndexPPGetSizeRows(props)), "100");
  EXPECT_EQ(Take(physprop_list_get_value(props, DBMS_ORACLE, "SIZE ROWS")), "100");
  IndexPPSetSizeRows(props, "5000");
  EXPECT_EQ(Take(IndexPPGetSizeRows(props)), "5000");
  uds_delete(t);
}

TEST_F(IndexRowsTest, KeywordCursorEndsAfterWhereNotNull) {
  intptr_t cursor = 0;
  std::vector<std::string> seen{IndexPPKeywordFirst(&cursor)};
  while (const char* k = IndexPPKeywordNext(&cursor)) seen.push_back(k);
  EXPECT_EQ(seen, (std::vector<std::string>{"COMPACT", "SIZE ROWS", "ACTIVE", "ABBREVIATED",
                                            "WORD INDEX", "WHERE NOT NULL"}));
  // The cursor stays at its end instead of starting over.
  EXPECT_EQ(IndexPPKeywordNext(&cursor), nullptr);
}

}  // namespace
}  // namespace index_test
