// Generated scripts run on the real engines: twenty tables in a chain and a view over the
// first, as SMARTSTAR SQL2 on SQLite (keys inside CREATE TABLE) and PostgreSQL, and as
// DB2/CS with comments on PostgreSQL; each run then read back from the catalogue.
#include <gtest/gtest.h>

#include <string>

#include "ddl_fixture.h"
#include "model/lookups.h"
#include "schemagen/view_ddl.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace schemagen_test {
namespace {

// Builds a model of twenty chained tables and one view, writes its script to a temporary file and
// hands that file to psql or sqlite3 as a separate process. The engine's own catalogue is then
// compared with counts that follow from the model: 20 tables, 20 primary keys and 20 - 1 = 19
// foreign keys, since the first table has no parent. Options must be set before WriteScript, which
// generates at once. On PostgreSQL, Run must come before Query, because Query goes to the database
// that Run recorded.
enum { kTables = 20 };

class DdlLive : public DdlTest {
 protected:
  void SetUp() override {
    DdlTest::SetUp();
    Generated(kTables);
    EntityRecord* first = nullptr;
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      if (std::string(EntGetName(e)) == "T00001") first = e;
    // A fatal failure inside Generated returns only from that helper, so this check also stops the
    // set-up when the model was not built.
    ASSERT_NE(first, nullptr);
    EntityRecord* view = Table("V00001");
    // No columns are added to the view here, yet nine are expected in the catalogue: those of its
    // source T00001, T00001_ID and C1 to C8.
    view->kind = ENT_VIEW;
    ASSERT_NE(ViewAddSource(view, first, nullptr), nullptr);
    // This has to follow DdlTest::SetUp, which puts the options back to their defaults.
    Option("SGO_TRIGGERS", 0);
  }
  // The script of the run, written as a script file.
  std::string WriteScript(DbmsId dbms, int32_t version) {
    Target(dbms, version);
    std::string path = dir_.file("script-" + std::to_string(dbms) + ".sql");
    // The function returns a string, so ASSERT_EQ cannot be used. A failure is recorded and the
    // path is returned all the same.
    EXPECT_EQ(SchemaGenToFile(path.c_str(), kSchemaModeGenerate, nullptr, nullptr), 1);
    return path;
  }
  kvo_test::TempDir dir_{"kelvo-ddl-live"};
};

// Removes trailing line breaks only, so that "20\r\n" compares equal to "20"; trailing spaces
// stay.
std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

class PostgresDdl : public DdlLive {
 protected:
  void SetUp() override {
    kvo_test::PostgresCluster& pg = kvo_test::shared_postgres();
    KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
    DdlLive::SetUp();
  }
  // Runs the script on a new database; the catalogue answers come from it.
  void Run(const std::string& script, const std::string& database) {
    kvo_test::PostgresCluster& pg = kvo_test::shared_postgres();
    ASSERT_TRUE(pg.started()) << pg.error();
    ASSERT_TRUE(pg.create_database(database));
    std::string out;
    // Without ON_ERROR_STOP psql goes on after a failing statement and still exits with 0, and the
    // check of rc would prove nothing. The -X keeps a user's psqlrc from changing the run.
    int rc = kvo_test::run_program(
        {"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U", "postgres",
         "-d", database, "-v", "ON_ERROR_STOP=1", "-f", script},
        &out);
    ASSERT_EQ(rc, 0) << out;
    // Recorded last, so a database whose script failed does not become the one Query reads.
    database_ = database;
  }
  std::string Query(const std::string& sql) {
    std::string out;
    EXPECT_EQ(kvo_test::shared_postgres().psql(database_, sql, &out), 0) << out;
    return Trim(out);
  }
  void ExpectTablesKeysAndView() {
    EXPECT_EQ(Query("SELECT count(*) FROM information_schema.tables WHERE table_schema = "
                    "'public' AND table_type = 'BASE TABLE'"),
              "20");
    EXPECT_EQ(Query("SELECT count(*) FROM information_schema.table_constraints WHERE "
                    "constraint_type = 'PRIMARY KEY' AND table_schema = 'public'"),
              "20");
    EXPECT_EQ(Query("SELECT count(*) FROM information_schema.referential_constraints WHERE "
                    "delete_rule = 'SET NULL'"),
              "19");
    // PostgreSQL folds unquoted names to lower case, so V00001 of the script is found as v00001. A
    // second view would add a line to the answer and fail the comparison.
    EXPECT_EQ(Query("SELECT table_name FROM information_schema.views WHERE table_schema = "
                    "'public'"),
              "v00001");
    EXPECT_EQ(Query("SELECT count(*) FROM information_schema.columns WHERE table_name = "
                    "'v00001'"),
              "9");
  }
  std::string database_;
};

TEST_F(PostgresDdl, SmartstarScriptBuildsTheSchema) {
  Run(WriteScript(DBMS_SMARTSTAR, 1), "smartstar");
  ExpectTablesKeysAndView();
  EXPECT_EQ(Query("SELECT update_rule FROM information_schema.referential_constraints LIMIT 1"),
            "SET NULL");
}

TEST_F(PostgresDdl, Db2CsScriptWithCommentsBuildsTheSchema) {
  Option("SGO_COMMENTS", 1);
  Run(WriteScript(DBMS_DB2CS, 2), "db2cs");
  ExpectTablesKeysAndView();
  // An objsubid of 0 picks comments on the table itself rather than on a column, and relkind 'r'
  // leaves the view out.
  EXPECT_EQ(Query("SELECT count(*) FROM pg_description d JOIN pg_class c ON c.oid = d.objoid "
                  "WHERE d.objsubid = 0 AND c.relkind = 'r'"),
            "20");
  // The script writes the apostrophe doubled inside its literal; the stored comment has it once.
  EXPECT_EQ(Query("SELECT obj_description('t00007'::regclass, 'pg_class')"), "table 7's comment");
}

// Alternate keys as UNIQUE clauses inside CREATE TABLE, or, with the option off, as unique
// indexes: either way the database refuses a second row with the same key.
TEST_F(PostgresDdl, OracleAlternateKeysAreEnforcedAsClausesOrAsIndexes) {
  struct Case {
    const char* label;
    int ak_unique;
    const char* unique_constraints;
    const char* ak_indexes;
  } cases[] = {
      {"UNIQUE clauses", 1, "20", "0"},
      {"unique indexes", 0, "0", "20"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Option("SGO_AK_UNIQUE", c.ak_unique);
    Option("SGO_AK_INDEX", 1);
    // PostgreSQL does not take ORACLE's parenthesised ALTER TABLE ... ADD: the keys go
    // inside CREATE TABLE.
    Option("SGO_PK_IN_CREATE", 1);
    Option("SGO_FK_IN_CREATE", 1);
    // Each case gets a database of its own, as both scripts create tables of the same names.
    std::string database = std::string("oracle_ak") + (c.ak_unique ? "_on" : "_off");
    Run(WriteScript(DBMS_ORACLE, 7), database);
    // ASSERT inside Run leaves only Run, so the loop has to stop itself before querying.
    if (HasFatalFailure()) return;
    EXPECT_EQ(Query("SELECT count(*) FROM information_schema.table_constraints WHERE "
                    "constraint_type = 'UNIQUE' AND table_schema = 'public'"),
              c.unique_constraints);
    // PostgreSQL backs a UNIQUE clause with an index too, but under a name it makes itself. Only
    // the script's own XAK1 indexes match the pattern, hence 0 with clauses and 20 without.
    EXPECT_EQ(Query("SELECT count(*) FROM pg_indexes WHERE schemaname = 'public' AND indexname "
                    "LIKE 'xak1%'"),
              c.ak_indexes);
    EXPECT_EQ(Query("INSERT INTO t00001 (t00001_id, c1) VALUES (1, 'same')"), "INSERT 0 1");
    std::string out;
    // The primary key differs from the first row's, 2 against 1, so only the repeated C1 can be
    // refused. Query is not used because it expects success.
    EXPECT_NE(kvo_test::shared_postgres().psql(
                  database, "INSERT INTO t00001 (t00001_id, c1) VALUES (2, 'same')", &out),
              0);
    EXPECT_NE(out.find("duplicate key"), std::string::npos) << out;
  }
}

TEST_F(DdlLive, SmartstarScriptWithKeysInsideBuildsTheSchemaOnSqlite) {
  KVO_LIVE_ENGINE("SQLite", kvo_test::run_program({"sqlite3", "-version"}) == 0,
                  "the sqlite3 program is not installed");
  // SQLite has no ALTER TABLE ... ADD FOREIGN KEY, so both kinds of key must be written inside
  // CREATE TABLE.
  Option("SGO_PK_IN_CREATE", 1);
  Option("SGO_FK_IN_CREATE", 1);
  std::string script = WriteScript(DBMS_SMARTSTAR, 1);
  std::string db = dir_.file("live.db"), out;
  // With -bail the program stops at the first failing statement instead of carrying on through the
  // script.
  ASSERT_EQ(kvo_test::run_program({"sqlite3", "-bail", db, ".read " + script}, &out), 0) << out;
  auto query = [&](const std::string& sql) {
    std::string answer;
    EXPECT_EQ(kvo_test::run_program({"sqlite3", db, sql}, &answer), 0) << answer;
    return Trim(answer);
  };
  EXPECT_EQ(query("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "20");
  // The pk column numbers the columns within the key, so pk = 1 counts a table once even if its
  // key had several columns.
  EXPECT_EQ(query("SELECT count(*) FROM sqlite_master m, pragma_table_info(m.name) i "
                  "WHERE m.type = 'table' AND i.pk = 1"),
            "20");
  EXPECT_EQ(query("SELECT count(*) FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
                  "WHERE m.type = 'table' AND f.on_delete = 'SET NULL' AND "
                  "f.on_update = 'SET NULL'"),
            "19");
  EXPECT_EQ(query("SELECT name FROM sqlite_master WHERE type = 'view'"), "V00001");
  EXPECT_EQ(query("SELECT count(*) FROM pragma_table_info('V00001')"), "9");
}

}  // namespace
}  // namespace schemagen_test
