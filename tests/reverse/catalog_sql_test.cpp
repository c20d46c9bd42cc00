// Names and values that catalogue code writes into SQL, the default renames, and the
// null percentage of the column statistics.
#include <string>

#include "connect/catalog/catalog_dispatch.h"
#include "connect/odbc/odbc_catalog.h"
#include "foundation/memory.h"
#include "reverse/import_fixture.h"

namespace reverse_test {
namespace {

std::string take(hstring h) {
  std::string s = h ? h : "";
  mem_free(h);
  return s;
}

TEST(CatalogSql, QualifiedTableNamesQuoteEveryNameThatIsNotPlain) {
  struct Case {
    const char* label;
    int32_t dbms;
    const char* table;
    const char* owner;
    std::string expected;
  } cases[] = {
      {"ODBC, owner and table quoted", DBMS_SMARTSTAR, "Order", "sales", "\"sales\".\"Order\""},
      {"quotes in a name are doubled", DBMS_SMARTSTAR, "a\"b", nullptr, "\"a\"\"b\""},
      {"Oracle keeps a plain owner bare", DBMS_ORACLE, "T", "SCOTT", "SCOTT.\"T\""},
      {"Oracle quotes an owner that is not plain", DBMS_ORACLE, "T", "a b", "\"a b\".\"T\""},
      {"SQL Server plain names stay bare", DBMS_SQLSERVER, "T", "dbo", "dbo.T"},
      {"SQL Server quotes a name that is not plain", DBMS_SQLSERVER, "x; DROP TABLE y", "dbo",
       "dbo.\"x; DROP TABLE y\""},
      {"Informix with a quote inside", DBMS_INFORMIX, "a\"b", nullptr, "\"a\"\"b\""},
      {"Rdb without owner", DBMS_RDB, "T", nullptr, "T"},
      {"Sybase owner not plain", DBMS_SYBASE, "T", "o.x", "\"o.x\".T"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(take(sqlQualifiedTableName(kvostr_dup(""), nullptr, c.table, c.owner, c.dbms)),
              c.expected)
        << c.label;
}

TEST(CatalogSql, DefaultRenamesSayRenameToAndDoubleQuotes) {
  EXPECT_EQ(take(serverDefaultRenameTable("OLD", "NEW", "OWN")),
            "ALTER TABLE \"OWN\".\"OLD\" RENAME TO \"NEW\"");
  EXPECT_EQ(take(serverDefaultRenameTable("a\"b", "c\"d", nullptr)),
            "ALTER TABLE \"a\"\"b\" RENAME TO \"c\"\"d\"");
  EXPECT_EQ(take(serverDefaultRenameColumn("T", nullptr, "x\"", "y")),
            "ALTER TABLE \"T\" RENAME \"x\"\"\" TO \"y\"");
}

TEST(CatalogSql, FiltersWriteEveryValueAsALiteral) {
  EXPECT_EQ(take(sqlAppendListFilter(kvostr_dup(""), " A, BC ,, D ", "U.NAME", " AND ")),
            " AND (U.NAME='A' OR U.NAME='BC' OR U.NAME='D')");
  EXPECT_EQ(take(sqlAppendListFilter(kvostr_dup(""), "O'Brien", "U", nullptr)), "(U='O''Brien')");
  EXPECT_EQ(take(sqlAppendStrEquals(kvostr_dup("Q"), "it's", "C", " WHERE ")), "Q WHERE C='it''s'");
  EXPECT_EQ(take(sqlAppendStrEquals(kvostr_dup("Q"), nullptr, "C", " WHERE ")), "Q");
  EXPECT_EQ(take(sqlAppendStrEquals2(kvostr_dup(""), " WHERE ", "A", "1", "B", "2", " AND ")),
            " WHERE A='1' AND B='2'");
  EXPECT_EQ(take(sqlAppendLongEquals(kvostr_dup(""), " AND ", "ID", 42)), " AND ID=42");
}

TEST(CatalogSql, NullPercentageOfATableWithoutRowsIsNotStored) {
  struct Case {
    const char* label;
    int32_t rows, non_null;
    bool failed;
    int expected;
  } cases[] = {
      {"50 rows, 10 with a value", 50, 10, false, 80},
      {"no value at all", 50, 0, false, 100},
      {"the count query failed", 50, 0, true, 100},
      {"no rows, yet values counted", 0, 5, false, -1},
      {"no rows and no values", 0, 0, false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(serverNullPercentage(c.rows, c.non_null, c.failed), c.expected) << c.label;
}

TEST(CatalogSql, OdbcRulesBecomeTheModelsRuleCodes) {
  struct Case {
    int odbc, remove, update;
  } cases[] = {
      {0, 10005, 10001}, {1, 10004, 0}, {2, 10006, 10002}, {3, 10004, 0}, {4, 10007, 10003}};
  for (const Case& c : cases) {
    EXPECT_EQ(OdbcDeleteRuleCode(c.odbc), c.remove) << c.odbc;
    EXPECT_EQ(OdbcUpdateRuleCode(c.odbc), c.update) << c.odbc;
  }
}

}  // namespace
}  // namespace reverse_test

namespace reverse_test {
namespace {

// A connection record of the kind (its driver need not be present).
std::string dependents_query(int kind, int32_t dbms, const char* name, int32_t id,
                             const char* owner, int object_kind) {
  ServerRecord* c = nullptr;
  serverCreate(&c, 0, nullptr, kind, dbms, 0, nullptr);
  std::string out = take(serverTableDependentsQuery(c, name, id, owner, object_kind));
  serverCleanup(&c);
  return out;
}

TEST(CatalogSql, DependentsQueriesWriteNamesAsLiterals) {
  EXPECT_EQ(dependents_query(9, DBMS_SQLSERVER, "O'Hare", 0, nullptr, 0),
            "SELECT DISTINCT o.name, o.type FROM sysobjects o, sysdepends d WHERE o.id = d.id "
            "AND o.type = 'V' AND d.depid = OBJECT_ID('O''Hare')");
  EXPECT_NE(dependents_query(9, DBMS_SQLSERVER, "T", 42, nullptr, 2)
                .find(" AND o.type = 'TR' AND d.depid = 42"),
            std::string::npos)
      << "an id is written as a number";
  EXPECT_NE(dependents_query(13, DBMS_ORACLE, "T'", 0, "SCOTT", 1)
                .find("TYPE = 'PROCEDURE' AND REFERENCED_OWNER = 'SCOTT' AND REFERENCED_NAME = "
                      "'T'''"),
            std::string::npos);
  EXPECT_EQ(dependents_query(17, DBMS_INFORMIX, "T", 0, "o", 1), "")
      << "Informix has no procedure dependents";
  EXPECT_EQ(dependents_query(19, DBMS_SMARTSTAR, "T", 0, "o", 0), "");
  ServerRecord* c = nullptr;
  serverCreate(&c, 0, nullptr, 19, DBMS_SMARTSTAR, 0, nullptr);
  UdsTable* out = nullptr;
  EXPECT_EQ(serverGetTableDependents(c, "T", 0, "o", &out, 0), 4);
  ASSERT_NE(out, nullptr) << "the table is made even when nothing is asked";
  EXPECT_EQ(uds_get_ncols(out), 2);
  uds_delete(out);
  serverCleanup(&c);
}

}  // namespace
}  // namespace reverse_test
