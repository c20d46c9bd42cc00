// Finding, storing and typing physical-property rows: SQL Server and SYBASE rows are one
// system, untyped rows take their definition's kind (a tablespace name becomes a
// reference to the named object, created when missing), choices find their entry,
// pruning deletes what the definition rejects for its own system only, a value set by id
// is copied into every matching row, and quoted values are one well-formed literal.
#include <gtest/gtest.h>

#include "epp_fixtures.h"
#include "kelvo/physical.h"

namespace {

using epp_test::EppTest;
using epp_test::kOracle;

const char* text(UdsRow row) { return reinterpret_cast<const char*>(row[EPP_COL_VALUE]); }

int row_count(UdsTable* t) { return uds_get_nrows(t); }

TEST_F(EppTest, TablespaceNameBecomesAReferenceToTheNamedObject) {
  UdsTable* t = table();
  UdsRow row = untyped(t, "TABLESPACE", "TS1");
  ASSERT_TRUE(epp_row_resolve(t, row, DBMS_ORACLE, &kOracle));
  EXPECT_EQ(row[EPP_COL_KIND], EPP_OBJECT);
  EXPECT_EQ(row[EPP_COL_PROP_ID], 4);
  EXPECT_EQ(row[EPP_COL_ORDER], 50);
  EXPECT_EQ(row[EPP_COL_CLASS], 0);
  EXPECT_EQ(row[EPP_COL_ENTRY], 4);
  UdsRow object = epp_dpo_find_by_name(objects(), DBMS_ORACLE, 0, "TS1");
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(row[EPP_COL_VALUE], object[DPO_COL_ID]);
  EXPECT_NE(object[DPO_COL_EPPS], 0);  // created with an empty property table
  EXPECT_EQ(text_of(t, row), "TS1");

  // A second table naming it finds the same object; an illegal name is found by its
  // legal form once created.
  UdsTable* other = table();
  UdsRow again = untyped(other, "TABLESPACE", "TS1");
  ASSERT_TRUE(epp_row_resolve(other, again, DBMS_ORACLE, &kOracle));
  EXPECT_EQ(again[EPP_COL_VALUE], object[DPO_COL_ID]);
  UdsRow odd = untyped(other, "TABLESPACE", "MY TS");
  epp_row_resolve(other, odd, DBMS_ORACLE, &kOracle);
  UdsRow odd2 = untyped(table(), "TABLESPACE", "MY TS");
  epp_row_resolve(nullptr, odd2, DBMS_ORACLE, &kOracle);
  EXPECT_EQ(odd[EPP_COL_VALUE], odd2[EPP_COL_VALUE]);
  EXPECT_EQ(text_of(other, odd), "MY_TS");
  EXPECT_EQ(uds_get_nrows(objects()), 2);

  // A null name names nothing.
  UdsRow none = untyped(table(), "TABLESPACE", nullptr);
  EXPECT_FALSE(epp_row_resolve(nullptr, none, DBMS_ORACLE, &kOracle));
  EXPECT_EQ(none[EPP_COL_KIND], EPP_UNTYPED);
}

TEST_F(EppTest, FlagsAndChoicesResolveByTheirValueEntries) {
  struct Case {
    const char* label;
    const char* keyword;
    const char* value;
    bool accepted;
    int32_t entry;
    bool value_kept;
  } cases[] = {
      {"flag without a value", "NOSORT", nullptr, true, 0, false},
      {"flag with a text loses it", "NOSORT", "YES", false, 0, false},
      {"choice names an entry", "BUFFER_POOL", "KEEP", true, 15, true},
      {"the last entry", "BUFFER_POOL", "DEFAULT", true, 17, true},
      {"choice names none", "BUFFER_POOL", "HOT", false, -1, true},
      {"text property takes its value entry", "PCTFREE", "10", true, 0, true},
      {"unknown keyword", "PCTFULL", "10", false, 0, true},
      {"keywords compare bytewise", "pctfree", "10", false, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    UdsTable* t = table();
    UdsRow row = untyped(t, c.keyword, c.value);
    EXPECT_EQ(epp_row_resolve(t, row, DBMS_ORACLE, &kOracle), c.accepted);
    EXPECT_EQ(row[EPP_COL_ENTRY], c.entry);
    EXPECT_EQ(text(row) != nullptr, c.value_kept);
  }
}

TEST_F(EppTest, PruningDeletesRejectedRowsOfItsSystemOnly) {
  UdsTable* t = table();
  untyped(t, "NOSORT", "YES");
  untyped(t, "PCTFULL", "1");
  UdsRow kept = untyped(t, "PCTFREE", "10");
  UdsRow db2 = untyped(t, "TABLESPACE", "DB2TS", DBMS_DB2);  // not ORACLE's to type
  UdsRow flag = untyped(t, "NOSORT", nullptr);
  kept[EPP_COL_MARK] = 1;
  epp_uds_drop_undefined(t, DBMS_ORACLE, nullptr);
  EXPECT_EQ(row_count(t), 3);
  EXPECT_EQ(kept[EPP_COL_KIND], EPP_TEXT);
  EXPECT_EQ(kept[EPP_COL_MARK], 0);
  EXPECT_EQ(flag[EPP_COL_KIND], EPP_FLAG);
  EXPECT_EQ(db2[EPP_COL_KIND], EPP_UNTYPED);
  EXPECT_STREQ(text(db2), "DB2TS");
  EXPECT_EQ(uds_get_nrows(objects()), 0);

  // A system without a definition has no properties: nothing is pruned.
  UdsTable* ingres = table();
  untyped(ingres, "ANY", "1", DBMS_INGRES);
  epp_uds_drop_undefined(ingres, DBMS_INGRES, nullptr);
  EXPECT_EQ(row_count(ingres), 1);
}

TEST_F(EppTest, SqlServerAndSybaseRowsAreOneSystem) {
  UdsTable* t = table();
  UdsRow stored = epp_put_prop(t, DBMS_SQLSERVER, "PCTFREE", "5", EPP_TEXT, nullptr, true, 0);
  EXPECT_EQ(epp_find_prop(t, DBMS_SYBASE, 0), stored);
  EXPECT_EQ(epp_find_prop_by_name(t, DBMS_SYBASE, "PCTFREE"), stored);
  EXPECT_TRUE(epp_uds_has_system(t, DBMS_SYBASE));
  EXPECT_FALSE(epp_uds_has_system(t, DBMS_ORACLE));
  UdsRow sybase = epp_put_prop(t, DBMS_SYBASE, "INITIAL", "1K", EPP_TEXT, nullptr, true, 6);
  EXPECT_EQ(epp_find_prop(t, DBMS_SQLSERVER, 6), sybase);
  hstring value = epp_get_prop_value_by_name(t, DBMS_SQLSERVER, "INITIAL");
  EXPECT_STREQ(value, "1K");
  mem_free(value);
  EXPECT_EQ(epp_find_prop(nullptr, DBMS_SYBASE, 0), nullptr);
}

TEST_F(EppTest, KeywordsAreFoundWithoutRegardToCase) {
  UdsTable* t = table();
  UdsRow stored = epp_put_prop(t, DBMS_ORACLE, "PCTFREE", "5", EPP_TEXT, nullptr, false, 0);
  struct Case {
    const char* keyword;
    UdsRow expected;
  } cases[] = {
      {"PCTFREE", stored}, {"pctfree", stored},   {"PctFree", stored},
      {"PCTFRE", nullptr}, {"PCTFREE2", nullptr}, {nullptr, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(epp_find_prop_by_name(t, DBMS_ORACLE, c.keyword), c.expected)
        << (c.keyword ? c.keyword : "null");
  // A second put under another letter case replaces the value instead of adding a row.
  EXPECT_EQ(epp_put_prop(t, DBMS_ORACLE, "pctfree", "9", EPP_TEXT, nullptr, false, 0), stored);
  EXPECT_EQ(row_count(t), 1);
}

TEST_F(EppTest, SettingByIdGivesEveryMatchingRowItsOwnCopy) {
  UdsTable* t = table();
  UdsRow a = epp_put_prop(t, DBMS_SQLSERVER, "PCTFREE", "5", EPP_TEXT, nullptr, true, 0);
  UdsRow b = epp_put_prop(t, DBMS_SYBASE, "PCTFREE", "6", EPP_TEXT, uds_add_new_row(t), false, 0);
  ASSERT_NE(a, b);
  EXPECT_EQ(epp_set_prop_by_id(t, DBMS_SYBASE, 0, "20"), b);
  EXPECT_STREQ(text(a), "20");
  EXPECT_STREQ(text(b), "20");
  EXPECT_NE(text(a), text(b));  // deleting the table frees each once

  // Without a row the definition's property is added; an object property as untyped.
  UdsTable* fresh = table();
  UdsRow added = epp_set_prop_by_id(fresh, DBMS_ORACLE, 64, "4");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(keyword(added), "PARALLEL");
  EXPECT_EQ(added[EPP_COL_KIND], EPP_TEXT);
  UdsRow ts = epp_set_prop_by_id(fresh, DBMS_ORACLE, 4, "TS2");
  EXPECT_EQ(ts[EPP_COL_KIND], EPP_UNTYPED);
  EXPECT_TRUE(epp_row_resolve(fresh, ts, DBMS_ORACLE, &kOracle));
  EXPECT_EQ(text_of(fresh, ts), "TS2");
  // A text set on a reference leaves no id behind as a text.
  epp_set_prop_by_id(fresh, DBMS_ORACLE, 4, "TS3");
  EXPECT_EQ(ts[EPP_COL_KIND], EPP_UNTYPED);
  EXPECT_STREQ(text(ts), "TS3");
  EXPECT_EQ(epp_set_prop_by_id(fresh, DBMS_ORACLE, 19, "x"), nullptr);  // no such property
  EXPECT_EQ(epp_set_prop_by_id(fresh, DBMS_INGRES, 0, "x"), nullptr);   // no definition
}

TEST_F(EppTest, QuotedValuesAreOneWellFormedLiteral) {
  struct Case {
    const char* stored;
    const char* written;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b", "\"a\"\"b\""},
      {"\"kept\"", "\"kept\""},
      {"\"it\"\"s\"", "\"it\"\"s\""},
      {"\"a\"b\"", "\"\"\"a\"\"b\"\"\""},
      {"\"x\"; DROP TABLE t; --\"", "\"\"\"x\"\"; DROP TABLE t; --\"\"\""},
      {"\"", "\"\"\"\""},
      {"", "\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    UdsTable* t = table();
    UdsRow row = epp_put_prop(t, DBMS_ORACLE, "COMMENT", c.stored, EPP_QUOTED, nullptr, false, 0);
    EXPECT_EQ(text_of(t, row), c.written);
  }
}

TEST_F(EppTest, StoringRowsCopiesTextsAndKeepsTheirIds) {
  UdsTable* t = table();
  char value[] = "10";
  UdsRow row = kvoEppNew(t, "PCTFREE", value, EPP_TEXT);
  value[0] = '9';
  EXPECT_STREQ(text(row), "10");
  EXPECT_EQ(row[EPP_COL_SYSTEM], DBMS_ORACLE);
  EXPECT_EQ(row[EPP_COL_CLASS], -1);
  row[EPP_COL_PROP_ID] = 0;
  EXPECT_EQ(kvoEppUpdate(t, "PCTFREE", "11", EPP_TEXT, row), row);
  EXPECT_EQ(row[EPP_COL_PROP_ID], 0);
  EXPECT_STREQ(text(row), "11");
  // An object kind cannot hold a text: the row stays untyped until resolved.
  UdsRow ref = kvoEppNew(t, "TABLESPACE", "TS1", EPP_OBJECT);
  EXPECT_EQ(ref[EPP_COL_KIND], EPP_UNTYPED);
  EXPECT_EQ(kvoEppGetVal(ref), reinterpret_cast<UdsValue>(text(ref)));
  EXPECT_TRUE(epp_row_resolve(t, ref, DBMS_ORACLE, &kOracle));
  EXPECT_EQ(kvoEppGetVal(ref), 0);
  EXPECT_STREQ(kvoEppGetPropName(ref), "TABLESPACE");
  EXPECT_EQ(kvoEppDelete(t, ref), 1);
  EXPECT_EQ(kvoEppDelete(t, ref), 0);
  EXPECT_EQ(kvoEppUpdate(table(), "X", "1", EPP_TEXT, row), nullptr);  // another table's row

  // The host names the system; a DBMS's row is typed at once.
  EXPECT_EQ(kvoSetPhysProp(t, "ORACLE", "BUFFER_POOL", "RECYCLE"), 1);
  EXPECT_EQ(epp_find_prop_by_name(t, DBMS_ORACLE, "BUFFER_POOL")[EPP_COL_ENTRY], 16);
  EXPECT_EQ(kvoSetPhysProp(t, "ORACLE", "BUFFER_POOL", "HOT"), 0);
  auto client = reinterpret_cast<UdsRow>(kvoSetPhysProp(t, "PowerBuilder", "pbh", "1"));
  ASSERT_NE(client, nullptr);
  EXPECT_EQ(client[EPP_COL_SYSTEM], 1);
  EXPECT_EQ(client[EPP_COL_KIND], EPP_UNTYPED);
  kvoClearPhysProp(t, "ORACLE", "PCTFREE");
  EXPECT_EQ(epp_find_prop_by_name(t, DBMS_ORACLE, "PCTFREE"), nullptr);
  epp_remove_prop(t, DBMS_ORACLE, 14);
  EXPECT_EQ(epp_find_prop(t, DBMS_ORACLE, 14), nullptr);
}

TEST_F(EppTest, DefinitionWalksStopAtTheirEnds) {
  EXPECT_EQ(epp_desc_by_id(kOracle.props, 72)->order, 240);
  EXPECT_EQ(epp_desc_by_id(kOracle.props, 19), nullptr);
  EXPECT_EQ(epp_dlgprops_get_epps(&kOracle, -1), &kOracle.props[0]);
  EXPECT_EQ(epp_dlgprops_get_epps(&kOracle, 24), nullptr);
  EXPECT_EQ(epp_dlgprops_get_epps(nullptr, 0), nullptr);
  EXPECT_EQ(epp_dlgprops_get_lookups(&kOracle, -1), kOracle.names);
  EXPECT_STREQ(epp_dlgprops_get_lookups(&kOracle, 72)->keyword, "PARTITION");
  EXPECT_EQ(epp_dlgprops_get_lookups(&kOracle, 73), nullptr);
  EXPECT_EQ(dbms_epps(DBMS_ORACLE), &kOracle);
  EXPECT_EQ(dbms_epps(DBMS_DB2), nullptr);  // definitions come with the DBMS modules
  UdsRow row = untyped(table(), "PCTFREE", "1");
  EXPECT_TRUE(epp_row_order_resolve(nullptr, row, DBMS_ORACLE, &kOracle));
  EXPECT_EQ(row[EPP_COL_ORDER], 10);
  EXPECT_EQ(row[EPP_COL_KIND], EPP_UNTYPED);
  EXPECT_FALSE(epp_row_order_resolve(nullptr, row, DBMS_ORACLE, nullptr));
}

}  // namespace
