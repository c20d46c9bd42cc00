// kelvo reverse of what a catalogue holds beside tables and keys: column defaults, checks
// as rules and table constraints, views with their text, triggers and functions, on
// PostgreSQL and on SQLite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reverse/cli_fixture.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace reverse_test {
namespace {

using kvo_test::run_program;

// One table with a default on every column but its key, checks of each shape (a range, a
// named IN list, a bound, one over two columns) and a view reading it.
const char kItemTable[] =
    "CREATE TABLE item (id integer PRIMARY KEY,"
    " qty integer DEFAULT 1 CHECK (qty BETWEEN 1 AND 100),"
    " status char(1) DEFAULT 'A' CONSTRAINT status_ok CHECK (status IN ('A','B','C')),"
    " price numeric(10,2) DEFAULT 0 CHECK (price >= 0),"
    " note varchar(20) DEFAULT 'none',"
    " CHECK (qty > 0 OR price > 0));"
    "CREATE VIEW big_items AS SELECT id, price * qty AS amount FROM item WHERE qty > 10;";

const char kPostgresExtras[] =
    "CREATE FUNCTION touch_item() RETURNS trigger LANGUAGE plpgsql AS"
    " $$ BEGIN NEW.note := 'seen 5 % 2'; RETURN NEW; END $$;"
    "CREATE TRIGGER item_touch BEFORE UPDATE ON item FOR EACH ROW"
    " EXECUTE FUNCTION touch_item();";

void expect_lines(const std::string& out, const std::vector<std::string>& lines) {
  for (const std::string& line : lines)
    EXPECT_NE(out.find(line), std::string::npos) << "missing: " << line << "\n" << out;
}

using KelvoReverseCatalogue = CliTest;

TEST_F(KelvoReverseCatalogue, PostgresGivesDefaultsRulesConstraintsViewTextTriggerAndFunction) {
  auto& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  pg.psql("postgres", "DROP DATABASE IF EXISTS cli_catalogue");
  ASSERT_TRUE(pg.create_database("cli_catalogue"));
  ASSERT_EQ(pg.psql("cli_catalogue", std::string(kItemTable) + kPostgresExtras), 0);
  kvo_test::shared_odbc().add_postgres_dsn("cli_catalogue", pg.port(), "cli_catalogue", "postgres");
  std::string out;
  ASSERT_EQ(
      run_program({KELVO_CLI, "reverse", "cli_catalogue", "--target", "171", "--procedures"}, &out),
      0)
      << out;
  expect_lines(out, {
                        "  default qty: 1\n",
                        "  default status: 'A'\n",
                        "  default price: 0\n",
                        "  default note: 'none'\n",
                        "  check qty: qty >= 1 AND qty <= 100\n",
                        "  check status: status IN ('A', 'B', 'C')\n",
                        "  rule status: status_ok\n",
                        "  table constraint item_check: qty > 0 OR price > 0\n",
                        "rule item_qty_check: expression \"qty >= 1 AND qty <= 100\" min 1 max 100",
                        "rule status_ok: expression \"status IN ('A', 'B', 'C')\" values A, B, C "
                        "\"Quote\" 1 \"Generate as sp_bind\" 1\n",
                        "rule item_price_check: expression \"price >= 0\" min 0",
                        "rule item_check: expression \"qty > 0 OR price > 0\" \"Generate as "
                        "sp_bind\" 0\n",
                        "  body: CREATE VIEW public.big_items(id, amount) AS\n",
                        "item -> big_items non-identifying",
                        "  trigger item_touch: type 1 fire 1 scope 1 disabled 0\n",
                        "    code: EXECUTE FUNCTION touch_item()\n",
                        "procedure touch_item: CREATE OR REPLACE FUNCTION public.touch_item()",
                        "seen 5 %% 2",
                    });
}

TEST_F(KelvoReverseCatalogue, SqliteGivesTheSameDefaultsRulesConstraintAndViewText) {
  auto& odbc = kvo_test::shared_odbc();
  std::string db = odbc.dir().file("catalogue.db"), out;
  ASSERT_EQ(run_program({"sqlite3", db, kItemTable}), 0);
  odbc.add_sqlite_dsn("catalogue_sqlite", db);
  ASSERT_EQ(run_program({KELVO_CLI, "reverse", "catalogue_sqlite", "--target", "171"}, &out), 0)
      << out;
  expect_lines(out,
               {
                   "  default qty: 1\n",
                   "  default status: 'A'\n",
                   "  default price: 0\n",
                   "  default note: 'none'\n",
                   "  check qty: qty BETWEEN 1 AND 100\n",
                   "  rule status: status_ok\n",
                   "  table constraint -: qty > 0 OR price > 0\n",
                   "min 1 max 100",
                   "rule status_ok: expression \"status IN ('A','B','C')\" values A, B, C "
                   "\"Quote\" 1",
                   "expression \"price >= 0\" min 0",
                   "  body: CREATE VIEW big_items AS SELECT id, price * qty AS amount FROM item "
                   "WHERE qty > 10\n",
                   // The view's text is parsed: the table it reads is its source.
                   "relationship -: item -> big_items non-identifying",
               });
  // The driver's "NULL" for a column without a default is no default.
  EXPECT_EQ(out.find("  default id:"), std::string::npos) << out;
}

// The view's text is its DDL: the statement the database holds, not one made from its
// columns without their sources.
TEST_F(KelvoReverseCatalogue, AReversedViewsDdlIsItsText) {
  auto& odbc = kvo_test::shared_odbc();
  std::string db = odbc.dir().file("catalogue_ddl.db"), out;
  ASSERT_EQ(run_program({"sqlite3", db, kItemTable}), 0);
  odbc.add_sqlite_dsn("catalogue_ddl", db);
  std::string model = odbc.dir().file("catalogue.KV1");
  ASSERT_EQ(
      run_program({KELVO_CLI, "reverse", "catalogue_ddl", "--target", "171", "--out", model}, &out),
      0)
      << out;
  ASSERT_EQ(run_program({KELVO_CLI, "ddl", model, "--target", "171"}, &out), 0) << out;
  EXPECT_NE(out.find("CREATE VIEW big_items AS SELECT id, price * qty AS amount FROM item WHERE "
                     "qty > 10"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("FROM ;"), std::string::npos) << out;
}

}  // namespace
}  // namespace reverse_test
