// The physical-property clause of DDL: exact text of the ORACLE storage group with a line
// prefix, groups written only around members present, what follows a written group,
// hidden and version-bound properties, a group prefix, TERADATA's separators, quoted and
// object values, and the id lists of the DBMS versions.
#include <gtest/gtest.h>

#include <string>

#include "epp_fixtures.h"
#include "kelvo/physical.h"

namespace {

using epp_test::EppTest;
using epp_test::kOracle;

const char kUnit[] = "       ";  // one indentation unit

// Drives the clause writer through plain strings, so that a test states its rows and compares the
// exact text, line ends and trailing spaces included.
class EppClause : public EppTest {
 protected:
  // The row is stored without a kind; the code under test works that out from the definition. A
  // null value stands for a keyword without operand, such as CACHE.
  UdsRow put(UdsTable* t, const char* keyword, const char* value, int32_t system = DBMS_ORACLE) {
    return untyped(t, keyword, value, system);
  }
  // Starts from a null text, copies the result and frees the handle, so callers own nothing. A
  // null result becomes "". An empty exclude list goes down with count 0, which leaves its data
  // pointer unread.
  std::string clause(UdsTable* t, const char* prefix = kUnit, const char* group = nullptr,
                     int* closed = nullptr, int32_t system = DBMS_ORACLE,
                     const std::vector<int32_t>& exclude = {}) {
    hstring text = epp_clause_text(nullptr, prefix, t, system, group, nullptr, 0, exclude.data(),
                                   static_cast<int>(exclude.size()), closed);
    std::string out = text ? text : "";
    mem_free(text);
    return out;
  }
};

// The rows go in as NEXT, PCTFREE, INITIAL but come out by the order numbers in kOracleProps: 10,
// then 70 and 80. The last two lie between the group's opening at 60 and its close at 160, so they
// stand inside the parentheses with the prefix written twice, 14 spaces instead of 7.
TEST_F(EppClause, StorageGroupIsWrittenAroundItsMembers) {
  UdsTable* t = table();
  put(t, "NEXT", "10K");
  put(t, "PCTFREE", "10");
  put(t, "INITIAL", "10K");
  int closed = -1;
  EXPECT_EQ(clause(t, kUnit, nullptr, &closed),
            "       PCTFREE 10\r\n"
            "       STORAGE ( \r\n"
            "              INITIAL 10K\r\n"
            "              NEXT 10K\r\n"
            "       ) \r\n");
  // closed began as -1, so 1 proves that the call itself reported a written group.
  EXPECT_EQ(closed, 1);
  // The table keeps its rows in order, without the group rows.
  EXPECT_EQ(uds_get_nrows(t), 3);
  // NEXT was put first, yet PCTFREE is now row 0: writing the clause leaves the table sorted by
  // order number.
  EXPECT_EQ(keyword(uds_row_by_index(t, 0)), "PCTFREE");

  // Orders 10 and 20 both lie outside the group, so neither parenthesis is written and closed is
  // set back from 1 to 0.
  UdsTable* flat = table();
  put(flat, "PCTFREE", "10");
  put(flat, "PCTUSED", "40");
  EXPECT_EQ(clause(flat, kUnit, nullptr, &closed), "       PCTFREE 10\r\n       PCTUSED 40\r\n");
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(clause(flat, nullptr), "PCTFREE 10\r\nPCTUSED 40\r\n");
}

// Once the INITIAL row has brought out the group, TEMPORARY, PARTITION and NOSORT are dropped
// although their order numbers follow it, while PARALLEL, CACHE and the logging choice stay. The
// last comes out as bare NOLOGGING because its descriptor has write_choice_only as its writer.
TEST_F(EppClause, AfterAWrittenGroupOnlyTheAlwaysWrittenFollow) {
  UdsTable* t = table();
  put(t, "INITIAL", "1M");
  put(t, "TEMPORARY", nullptr);
  put(t, "PARALLEL", "4");
  put(t, "CACHE", nullptr);
  put(t, "LOGGING CHOICE", "NOLOGGING");
  put(t, "PARTITION", "BY RANGE (a)");
  put(t, "NOSORT", nullptr);
  put(t, "PUBLIC", nullptr);
  EXPECT_EQ(clause(t, nullptr),
            "STORAGE ( \r\nINITIAL 1M\r\n) \r\nPARALLEL 4\r\nCACHE \r\nNOLOGGING\r\n");

  // Without a group every present property is written, except a hidden one.
  UdsTable* plain = table();
  // TEMPORARY and PARTITION, dropped above, are now written. PUBLIC stays out in both cases
  // because its order is -1, the mark of a hidden property.
  put(plain, "TEMPORARY", nullptr);
  put(plain, "PARTITION", "BY HASH (a)");
  put(plain, "PUBLIC", nullptr);
  EXPECT_EQ(clause(plain, nullptr), "TEMPORARY \r\nPARTITION BY HASH (a)\r\n");
}

// "STORAGE" matches the opening keyword "STORAGE (" by its beginning. PCTFREE is outside the group
// and is left out. The opening line carries no prefix here and the members carry one unit instead
// of two, so the caller places the first line itself.
TEST_F(EppClause, GroupPrefixWritesThatGroupAndTheAlwaysWritten) {
  UdsTable* t = table();
  put(t, "PCTFREE", "10");
  put(t, "INITIAL", "10K");
  put(t, "FREELISTS", "2");
  put(t, "CACHE", nullptr);
  int closed = -1;
  EXPECT_EQ(clause(t, kUnit, "STORAGE", &closed),
            "STORAGE ( \r\n"
            "       INITIAL 10K\r\n"
            "       FREELISTS 2\r\n"
            "       ) \r\n"
            "       CACHE \r\n");
  EXPECT_EQ(closed, 1);
  // No group opens with this name, so closed is 0 and INITIAL disappears. FREELISTS still appears,
  // which shows that it belongs to the properties written regardless of the group, as CACHE does.
  EXPECT_EQ(clause(t, kUnit, "PARTITION", &closed), "       FREELISTS 2\r\n       CACHE \r\n");
  EXPECT_EQ(closed, 0);
}

TEST_F(EppClause, ValuesAreWrittenInTheirKindsForm) {
  UdsTable* t = table();
  put(t, "TABLESPACE", "USERS");
  // A quoted property doubles the quote inside its value, so the semicolon and dashes after it
  // remain part of the quoted text.
  put(t, "COMMENT", "x\"; DROP TABLE t; --");
  put(t, "BUFFER_POOL", "KEEP");
  EXPECT_EQ(clause(t, nullptr),
            "COMMENT \"x\"\"; DROP TABLE t; --\"\r\n"
            "TABLESPACE USERS\r\n"
            "STORAGE ( \r\nBUFFER_POOL KEEP\r\n) \r\n");
  // The model started empty: writing the clause typed the TABLESPACE row and entered USERS as an
  // object of class 0.
  EXPECT_NE(epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, "USERS"), nullptr);

  UdsTable* nested = table();
  UdsRow params = put(nested, "PARAMETERS", nullptr);
  // Resolve before storing the table: the kind must say nested page before the value column holds
  // a table pointer instead of text.
  ASSERT_TRUE(epp_row_resolve(nested, params, DBMS_ORACLE, &kOracle));
  EXPECT_EQ(params[EPP_COL_KIND], EPP_NESTED_PAGE);
  // Made directly instead of through table(), so it is not in the fixture's owned list; it hangs
  // from the PARAMETERS row. The 24 passed below is the id of MODE in kOracleNested.
  UdsTable* inner = epp_uds_create();
  epp_put_prop(inner, DBMS_ORACLE, "MODE", "FAST", EPP_TEXT, nullptr, true, 24);
  params[EPP_COL_VALUE] = reinterpret_cast<UdsValue>(inner);
  EXPECT_EQ(clause(nested, nullptr), "PARAMETERS  MODE FAST\r\n");
}

// The separator stands before every property, the first included, and nothing follows the last, so
// the clause can be joined to text already written. JOURNAL contributes its value without its
// keyword.
TEST_F(EppClause, TeradataSeparatesPropertiesByCommas) {
  target(DBMS_TERADATA, 1);
  UdsTable* t = table();
  put(t, "SPOOL =", "50", DBMS_TERADATA);
  put(t, "PERM =", "100", DBMS_TERADATA);
  put(t, "JOURNAL", "BEFORE JOURNAL", DBMS_TERADATA);
  put(t, "FREESPACE =", "10", DBMS_TERADATA);  // from version 2
  put(t, "PCTFREE", "10");                     // another system's row
  EXPECT_EQ(clause(t, nullptr, nullptr, nullptr, DBMS_TERADATA),
            ",\r\nPERM = 100,\r\nSPOOL = 50,\r\nBEFORE JOURNAL");
  // The table is unchanged; raising the target to version 2 is enough to bring out FREESPACE,
  // whose descriptor has min_version 2.
  target(DBMS_TERADATA, 2);
  EXPECT_EQ(clause(t, nullptr, nullptr, nullptr, DBMS_TERADATA),
            ",\r\nPERM = 100,\r\nSPOOL = 50,\r\nBEFORE JOURNAL,\r\nFREESPACE = 10");
  // The row of the other system was passed over, not deleted.
  EXPECT_NE(epp_find_prop_by_name(t, DBMS_ORACLE, "PCTFREE"), nullptr);
}

// Each call takes the text and returns the one to go on with, so the result must be assigned back.
// With no installed definition, a null table or an unknown system, the text comes back unchanged
// and the table keeps its row.
TEST_F(EppClause, NothingIsWrittenWithoutADefinitionOrTable) {
  UdsTable* t = table();
  put(t, "ANY", "1", DBMS_INGRES);
  hstring text = kvostr_dup("CREATE TABLE t ()");
  text = epp_clause_text_simple(text, t, DBMS_INGRES);
  text = epp_clause_text_simple(text, nullptr, DBMS_ORACLE);
  text = epp_clause_text_simple(text, t, 1);    // a client tool without properties
  text = epp_clause_text_simple(text, t, 999);  // no system at all
  EXPECT_STREQ(text, "CREATE TABLE t ()");
  mem_free(text);
  EXPECT_EQ(uds_get_nrows(t), 1);
  // The host's form uses the diagram's DBMS.
  put(t, "PCTFREE", "5");
  // No system is passed here: the ORACLE target from SetUp selects the PCTFREE row and passes over
  // the INGRES one.
  hstring host = kvoEppAppend(nullptr, t);
  EXPECT_STREQ(host, "PCTFREE 5\r\n");
  mem_free(host);
}

// Ids in "in" must be excluded for that version, ids in "out" must not; ids in neither are left
// unchecked. For example 63, TEMPORARY, is excluded at ORACLE 7.2 and known from 7.3 on. Ids count
// per system, so 7 under TERADATA is unrelated to 7 under ORACLE.
TEST_F(EppClause, VersionsExcludeWhatTheyDoNotKnow) {
  struct Case {
    DbmsId dbms;
    int32_t version, minor;
    std::vector<int32_t> in, out;
  } cases[] = {
      {DBMS_ORACLE, 7, 2, {63, 70, 71, 72}, {64, 65, 11, 12}},
      {DBMS_ORACLE, 7, 3, {70, 72}, {63, 64, 65}},
      {DBMS_ORACLE, 7, 0, {63, 64, 65}, {11, 56}},
      {DBMS_ORACLE, 6, 0, {11, 12, 13, 56, 63, 64, 65, 72}, {}},
      {DBMS_ORACLE, 8, 0, {}, {63, 64, 70, 72}},
      {DBMS_DB2, 3, 0, {41, 44}, {}},
      {DBMS_TERADATA, 1, 0, {7}, {}},
      {DBMS_REDBRICK, 4, 0, {4, 0, 11, 19}, {}},
      {DBMS_INGRES, 0, 0, {}, {7, 41}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dbms << " " << c.version << "." << c.minor);
    target(c.dbms, c.version);
    // Window property 62 carries the minor version, which target() does not take.
    KelvoSetWindowProp(window, 62, c.minor);
    std::vector<int32_t> ids = {-5};  // the list grows behind what it holds
    epp_version_excluded_ids(c.dbms, ids);
    EXPECT_EQ(ids.front(), -5);
    for (int32_t id : c.in) EXPECT_TRUE(epp_id_list_contains(id, ids.data(), ids.size())) << id;
    for (int32_t id : c.out) EXPECT_FALSE(epp_id_list_contains(id, ids.data(), ids.size())) << id;
  }
  // The two checks differ on an empty list: epp_id_list_allows reads it as no restriction,
  // epp_id_list_contains as no match. The last check passes a filled array with count 0 to show
  // that the count decides.
  EXPECT_TRUE(epp_id_list_allows(3, nullptr, 0));
  const int32_t list[] = {1, 2};
  EXPECT_TRUE(epp_id_list_allows(2, list, 2));
  EXPECT_FALSE(epp_id_list_allows(3, list, 2));
  EXPECT_FALSE(epp_id_list_contains(1, list, 0));
}

// At 7.2 the id of TEMPORARY, 63, is in the list and that of PARALLEL, 64, is not, so one of the
// two rows is written.
TEST_F(EppClause, ExcludedIdsAreLeftOut) {
  target(DBMS_ORACLE, 7);
  KelvoSetWindowProp(window, 62, 2);
  UdsTable* t = table();
  put(t, "TEMPORARY", nullptr);
  put(t, "PARALLEL", "2");
  std::vector<int32_t> ids;
  epp_version_excluded_ids(DBMS_ORACLE, ids);
  EXPECT_EQ(clause(t, nullptr, nullptr, nullptr, DBMS_ORACLE, ids), "PARALLEL 2\r\n");
}

// Both functions add the separator together with a value or not at all: the missing property 64
// and the PARTITION row, which refers to no object, leave no stray separator behind. A property is
// appended as its value alone, without the keyword.
TEST_F(EppClause, SinglePropertiesAndObjectNamesAppendWithTheirSeparator) {
  UdsTable* t = table();
  put(t, "PARTITION", "BY RANGE (a)");
  UdsRow ts = put(t, "TABLESPACE", "USERS");
  epp_uds_drop_undefined(t, DBMS_ORACLE, nullptr);  // types both rows
  hstring text = kvostr_dup("CREATE TABLE t ()");
  text = epp_append_prop_text(t, text, DBMS_ORACLE, 72, "\r\n");
  text = epp_append_prop_text(t, text, DBMS_ORACLE, 64, " ");  // no such row
  text = epp_append_dpo_name(ts, text, DBMS_ORACLE, " IN ");
  text = epp_append_dpo_name(epp_find_prop(t, DBMS_ORACLE, 72), text, DBMS_ORACLE, " IN ");
  EXPECT_STREQ(text, "CREATE TABLE t ()\r\nBY RANGE (a) IN USERS");
  mem_free(text);

  // A reference given a text again is a text row, typed anew by resolution.
  epp_row_set_value_text(ts, kvostr_dup("TEMP"));
  EXPECT_EQ(ts[EPP_COL_KIND], EPP_UNTYPED);
  EXPECT_EQ(ts[EPP_COL_CLASS], -1);
  ASSERT_TRUE(epp_row_resolve(t, ts, DBMS_ORACLE, &kOracle));
  EXPECT_EQ(text_of(t, ts), "TEMP");
}

}  // namespace
