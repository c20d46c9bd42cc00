// Index statements run on the real engines: three tables in a chain as SMARTSTAR SQL2 with
// foreign-key indexes on PostgreSQL (names plain and quoted) and, keys inside CREATE TABLE,
// on SQLite; the catalogue then shows each index unique or not on its columns.
#include <gtest/gtest.h>

#include <string>

#include "schemagen/ddl_fixture.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace schemagen_test {
namespace {

// Command-line clients end their answer with a line break; \"3\\n\" becomes \"3\" here, while
// breaks inside the answer stay.
std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

class IndexDdlLive : public DdlTest {
 protected:
  // These settings hold for both engines. A test sets its own options afterwards, and before
  // WriteScript, since the script is generated during that call.
  void SetUp() override {
    DdlTest::SetUp();
    Generated(3);
    Option("SGO_TRIGGERS", 0);
    Option("SGO_FK_INDEX", 1);
  }
  std::string WriteScript(const std::string& name) {
    Target(DBMS_SMARTSTAR, 1);
    std::string path = dir_.file(name + ".sql");
    EXPECT_EQ(SchemaGenToFile(path.c_str(), kSchemaModeGenerate, nullptr, nullptr), 1);
    return path;
  }
  kvo_test::TempDir dir_{"kelvo-index-live"};
};

TEST_F(IndexDdlLive, PostgresBuildsUniqueKeyAndPlainForeignKeyIndexes) {
  kvo_test::PostgresCluster& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  for (bool quoted : {false, true}) {
    SCOPED_TRACE(quoted);
    Option("SGO_QUOTE_NAMES", quoted ? 1 : 0);
    // Each pass gets its own database, so the tables of the plain pass are not in the way of the
    // quoted one.
    std::string database = quoted ? "indexes_quoted" : "indexes_plain";
    std::string script = WriteScript(database), out;
    ASSERT_TRUE(pg.create_database(database));
    // ON_ERROR_STOP makes psql exit with a non-zero code at the first failing statement; without
    // it a script run with -f could fail in part and still return 0. The -X flag keeps a user's
    // psqlrc out.
    ASSERT_EQ(kvo_test::run_program(
                  {"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U",
                   "postgres", "-d", database, "-v", "ON_ERROR_STOP=1", "-f", script},
                  &out),
              0)
        << out;
    auto query = [&](const std::string& sql) {
      std::string answer;
      EXPECT_EQ(pg.psql(database, sql, &answer), 0) << answer;
      return Trim(answer);
    };
    // Joining on indkey[0], the first key column, gives one row per index, so count(*) counts
    // indexes however many columns they have.
    const std::string indexes =
        "FROM pg_index x JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_attribute a ON "
        "a.attrelid = x.indrelid AND a.attnum = x.indkey[0] WHERE ";
    // PostgreSQL folds unquoted names to lower case and keeps quoted ones as written. LIKE is
    // case-sensitive there, so each pass needs its own pattern.
    std::string pk = quoted ? "i.relname LIKE 'XPK%'" : "i.relname LIKE 'xpk%'";
    std::string fk = quoted ? "i.relname LIKE 'XIF%'" : "i.relname LIKE 'xif%'";
    EXPECT_EQ(query("SELECT count(*) " + indexes + pk + " AND x.indisunique"), "3");
    std::string migrated = quoted ? "'T00001_ID', 'T00002_ID'" : "'t00001_id', 't00002_id'";
    // Three tables in a chain have two links, so two foreign-key indexes are expected, leading
    // with the keys of the first and second tables.
    EXPECT_EQ(query("SELECT count(*) " + indexes + fk +
                    " AND NOT x.indisunique AND a.attname IN (" + migrated + ")"),
              "2");
  }
}

TEST_F(IndexDdlLive, SqliteWithKeysInsideBuildsTheIndexes) {
  if (kvo_test::run_program({"sqlite3", "-version"}) != 0) GTEST_SKIP() << "no sqlite3";
  // SQLite's ALTER TABLE cannot add a primary or foreign key, so both must be written inside
  // CREATE TABLE.
  Option("SGO_PK_IN_CREATE", 1);
  Option("SGO_FK_IN_CREATE", 1);
  std::string script = WriteScript("sqlite");
  std::string db = dir_.file("live.db"), out;
  ASSERT_EQ(kvo_test::run_program({"sqlite3", "-bail", db, ".read " + script}, &out), 0) << out;
  auto query = [&](const std::string& sql) {
    std::string answer;
    EXPECT_EQ(kvo_test::run_program({"sqlite3", db, sql}, &answer), 0) << answer;
    return Trim(answer);
  };
  const std::string indexes =
      "FROM sqlite_master m, pragma_index_list(m.name) l, pragma_index_info(l.name) c "
      "WHERE m.type = 'table' AND ";
  EXPECT_EQ(query("SELECT count(*) " + indexes + "l.name LIKE 'XPK%' AND l.\"unique\" = 1"), "3");
  EXPECT_EQ(query("SELECT group_concat(c.name) " + indexes +
                  "l.name LIKE 'XIF%' AND l.\"unique\" = 0 ORDER BY c.name"),
            "T00001_ID,T00002_ID");
}

}  // namespace
}  // namespace schemagen_test
