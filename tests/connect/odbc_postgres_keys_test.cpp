// The primary keys, indexes and foreign keys of every table of a PostgreSQL schema read at
// once from the catalogue must be, table by table, the rows the driver's own SQLPrimaryKeys,
// SQLStatistics and SQLForeignKeys give: every column of the call's layout, in its order.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "connect/connect_fixture.h"
#include "connect/odbc/odbc_catalog_rows.h"
#include "connect/odbc/odbc_driver.h"

namespace kvo_test {
namespace {

// Composite keys whose column order is not the table's, a self reference, every rule of
// update and delete, each deferrability, a key to a UNIQUE constraint, a dropped column
// before a key column, mixed-case quoted names, a table of the same name in two schemas, a
// reference across schemas and a schema whose name holds a quote; indexes unique and not,
// descending, hashed, clustered, on expressions, partial and with included columns, whose
// names sort before and after the keys'; tables without a primary key whose index (unique
// or not) is named like one.
const char kSchema[] =
    "CREATE SCHEMA \"Sales\"; CREATE SCHEMA \"O'Brien\";"
    "CREATE TABLE \"Sales\".\"Order\" (\"Id\" int, \"Line\" int, note text,"
    " PRIMARY KEY (\"Line\", \"Id\"));"
    "CREATE TABLE \"Sales\".part (a int, gone int, b int, c int UNIQUE,"
    " CONSTRAINT \"Part Key\" PRIMARY KEY (b, a));"
    "ALTER TABLE \"Sales\".part DROP COLUMN gone;"
    "CREATE TABLE \"Sales\".\"Item\" (id int PRIMARY KEY,"
    " parent int REFERENCES \"Sales\".\"Item\" (id) ON DELETE CASCADE,"
    " o_id int, o_line int, pa int, pb int, pc int,"
    " CONSTRAINT \"Fk Order\" FOREIGN KEY (o_line, o_id) REFERENCES \"Sales\".\"Order\""
    " (\"Line\", \"Id\") ON UPDATE CASCADE ON DELETE SET NULL DEFERRABLE INITIALLY DEFERRED,"
    " CONSTRAINT fk_part FOREIGN KEY (pb, pa) REFERENCES \"Sales\".part (b, a)"
    " ON DELETE RESTRICT ON UPDATE SET DEFAULT DEFERRABLE,"
    " CONSTRAINT fk_c FOREIGN KEY (pc) REFERENCES \"Sales\".part (c)"
    " ON UPDATE NO ACTION ON DELETE SET DEFAULT);"
    "CREATE TABLE \"Sales\".nokey (x int);"
    "CREATE TABLE public.\"Order\" (id int PRIMARY KEY,"
    " item int REFERENCES \"Sales\".\"Item\" (id) ON UPDATE RESTRICT ON DELETE NO ACTION,"
    " self int REFERENCES public.\"Order\" (id) ON UPDATE SET NULL);"
    "CREATE TABLE \"O'Brien\".t (id int PRIMARY KEY, o int REFERENCES public.\"Order\" (id));"
    "CREATE TABLE \"Sales\".ix (id int PRIMARY KEY, a int, b int, c text, d int,"
    " CONSTRAINT zz_u UNIQUE (b, a));"
    "CREATE INDEX aa_i ON \"Sales\".ix (d DESC, a); CREATE UNIQUE INDEX mm_u ON \"Sales\".ix (c);"
    "CREATE INDEX h_i ON \"Sales\".ix USING hash (a);"
    "CREATE INDEX e_i ON \"Sales\".ix ((a + b), lower(c));"
    "CREATE INDEX p_i ON \"Sales\".ix (a) WHERE a > 0; CLUSTER \"Sales\".ix USING aa_i;"
    "CREATE INDEX inc_i ON \"Sales\".ix (b) INCLUDE (c);"
    "CREATE INDEX \"Mixed Case\" ON public.\"Order\" (item DESC NULLS LAST);"
    "CREATE TABLE \"Sales\".fake (a int NOT NULL);"
    "CREATE UNIQUE INDEX fake_pkey ON \"Sales\".fake (a);"
    "CREATE TABLE \"Sales\".loose (a int); CREATE INDEX loose_pkey ON \"Sales\".loose (a);";

const std::map<std::string, std::vector<std::string>> kTables = {
    {"Sales", {"Order", "part", "Item", "nokey", "ix", "fake", "loose"}},
    {"public", {"Order"}},
    {"O'Brien", {"t"}}};

std::vector<int> first_columns(int count) {
  std::vector<int> positions;
  for (int i = 1; i <= count; ++i) positions.push_back(i);
  return positions;
}

SQLCHAR* text(const std::string& s) {
  return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
}

// The driver's own answer for one table: every column of the call.
bool driver_rows(OdbcContext* ctx, OdbcAsk ask, const std::string& owner, const std::string& table,
                 const std::vector<int>& positions, OdbcRows* rows) {
  SQLHSTMT s = nullptr;
  if (ctx->api.SQLAllocStmt(ctx->connection, &s) != SQL_SUCCESS) return false;
  SQLRETURN rc;
  if (ask == ODBC_ASK_PRIMARY_KEYS)
    rc = reinterpret_cast<OdbcPrimaryKeysFn>(ctx->api.SQLPrimaryKeys)(
        s, nullptr, 0, text(owner), SQL_NTS, text(table), SQL_NTS);
  else if (ask == ODBC_ASK_STATISTICS)
    rc = reinterpret_cast<OdbcStatisticsFn>(ctx->api.SQLStatistics)(
        s, nullptr, 0, text(owner), SQL_NTS, text(table), SQL_NTS, 1, 0);
  else
    rc = reinterpret_cast<OdbcForeignKeysFn>(ctx->api.SQLForeignKeys)(
        s, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, text(owner), SQL_NTS, text(table),
        SQL_NTS);
  bool done = rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
  if (done) OdbcFetchRows(ctx->api, s, positions, rows);
  ctx->api.SQLFreeStmt(s, SQL_DROP);
  return done;
}

std::string shown(const OdbcRows& rows) {
  std::string out;
  for (const OdbcRow& r : rows) {
    for (const OdbcCell& cell : r) out += (cell.null ? std::string("NULL") : cell.text) + "|";
    out += "\n";
  }
  return out;
}

class PostgresKeysTest : public ConnectTest {};

TEST_F(PostgresKeysTest, KeysOfAWholeSchemaAreTheDriversPerTableRows) {
  KVO_LIVE_ENGINE("PostgreSQL", with_postgres(), postgres_reason());
  ASSERT_EQ(shared_postgres().psql("kelvo", kSchema), 0);
  ServerRecord* c = connect("kvo_pg");
  ASSERT_NE(c, nullptr);
  OdbcContext* ctx = OdbcGetContext(c);
  ASSERT_NE(ctx, nullptr);
  struct Case {
    OdbcAsk ask;
    int columns;  // SQLPrimaryKeys: TABLE_CAT .. PK_NAME; SQLStatistics: .. FILTER_CONDITION;
                  // SQLForeignKeys: .. DEFERRABILITY
    int keyed;    // the tables with rows
  } cases[] = {
      {ODBC_ASK_PRIMARY_KEYS, 6, 8}, {ODBC_ASK_STATISTICS, 13, 8}, {ODBC_ASK_FOREIGN_KEYS, 14, 3}};
  for (const Case& k : cases) {
    int keyed = 0;
    std::vector<int> positions = first_columns(k.columns);
    for (const auto& [owner, tables] : kTables) {
      std::map<std::string, OdbcRows> at_once;
      ASSERT_TRUE(OdbcPostgresKeyRows(c, k.ask, owner, positions, &at_once)) << owner;
      for (const auto& [table, rows] : at_once)
        EXPECT_NE(std::find(tables.begin(), tables.end(), table), tables.end())
            << owner << "." << table << " is not in the schema";
      for (const std::string& table : tables) {
        OdbcRows own;
        ASSERT_TRUE(driver_rows(ctx, k.ask, owner, table, positions, &own)) << table;
        keyed += !own.empty();
        EXPECT_EQ(shown(at_once[table]), shown(own)) << k.ask << " " << owner << "." << table;
      }
    }
    // Every table but nokey has a primary key or an index named like one, which the driver
    // takes for the key; Item, public.Order and O'Brien.t have foreign keys.
    EXPECT_EQ(keyed, k.keyed) << k.ask;
  }
}

TEST_F(PostgresKeysTest, OtherDataSourcesAreNotAskedTheCatalogueQuery) {
  KVO_LIVE_ENGINE("SQLite", sqlite_driver_found(), kNoSqliteDriver);
  ServerRecord* c = connect("kvo_sqlite");
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(exec(c, "CREATE TABLE t (id int PRIMARY KEY)"));
  std::map<std::string, OdbcRows> at_once;
  EXPECT_FALSE(OdbcPostgresKeyRows(c, ODBC_ASK_PRIMARY_KEYS, "main", {4, 5}, &at_once));
  EXPECT_TRUE(at_once.empty());
}

}  // namespace
}  // namespace kvo_test
