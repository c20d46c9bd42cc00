// kelvo reverse as a user runs it: the dump of a database, the owner filter, and clear
// messages with a non-zero exit for what it cannot do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "reverse/cli_fixture.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace reverse_test {
namespace {

using kvo_test::run_program;

// A small SQLite database of two related tables, made once.
const std::string& small_dsn() {
  static std::string dsn;
  if (dsn.empty()) {
    auto& odbc = kvo_test::shared_odbc();
    std::string file = odbc.dir().file("cli.db");
    if (run_program({"sqlite3", file,
                     "CREATE TABLE p (id INTEGER PRIMARY KEY, name VARCHAR(20));"
                     "CREATE TABLE c (cid INTEGER NOT NULL PRIMARY KEY, pid INTEGER "
                     "REFERENCES p (id) ON DELETE CASCADE);"}) == 0) {
      odbc.add_sqlite_dsn("cli_sqlite", file);
      dsn = "cli_sqlite";
    }
  }
  return dsn;
}

using KelvoReverse = CliTest;

TEST_F(KelvoReverse, PrintsTheTablesColumnsAndRelationshipsOfTheDatabase) {
  ASSERT_FALSE(small_dsn().empty());
  std::string out;
  EXPECT_EQ(run_program({KELVO_CLI, "reverse", small_dsn(), "--target", "171"}, &out), 0) << out;
  EXPECT_NE(out.find("table p\n  column id INTEGER"), std::string::npos) << out;
  EXPECT_NE(out.find("  column name VARCHAR(20) NULL\n"), std::string::npos) << out;
  EXPECT_NE(out.find("relationship -: p -> c non-identifying nulls allowed 10005 10000 10008 "
                     "(pid=id)"),
            std::string::npos)
      << out;
  // The diagram the host built through the library: the key migrated into c under its own
  // column name.
  EXPECT_NE(out.find("diagram: 2 entities, 1 relationships\n"), std::string::npos) << out;
  EXPECT_NE(out.find("entity c: cid(key) pid(fk)\n"), std::string::npos) << out;
}

// Chinook reversed into a model file: the file reads back with the counts of the diagram
// and gives its DDL.
TEST_F(KelvoReverse, WritesTheModelFileThatReadsBackAndGivesItsDdl) {
  auto& odbc = kvo_test::shared_odbc();
  std::string db = odbc.dir().file("chinook_out.db");
  ASSERT_EQ(run_program({"sqlite3", db,
                         ".read " + std::string(KELVO_FIXTURES) + "/chinook/chinook_sqlite.sql"}),
            0);
  odbc.add_sqlite_dsn("chinook_out", db);
  std::string model = odbc.dir().file("chinook.KV1"), out;
  ASSERT_EQ(
      run_program({KELVO_CLI, "reverse", "chinook_out", "--target", "171", "--out", model}, &out),
      0)
      << out;
  EXPECT_NE(out.find("diagram: 11 entities, 11 relationships\n"), std::string::npos) << out;
  // The two ends of a many-to-many relationship, in either order.
  EXPECT_TRUE(
      out.find("many-to-many Playlist - Track through PlaylistTrack\n") != std::string::npos ||
      out.find("many-to-many Track - Playlist through PlaylistTrack\n") != std::string::npos)
      << out;
  ASSERT_EQ(run_program({KELVO_CLI, "new", model}, &out), 0) << out;
  EXPECT_NE(out.find("entities: 11\n"), std::string::npos) << out;
  EXPECT_NE(out.find("relationships: 12\n"), std::string::npos) << "and the many-to-many: " << out;
  ASSERT_EQ(run_program({KELVO_CLI, "ddl", model, "--target", "171"}, &out), 0) << out;
  EXPECT_NE(out.find("CREATE TABLE PlaylistTrack"), std::string::npos) << out;
  EXPECT_NE(out.find("REFERENCES Employee"), std::string::npos) << out;
  // The catalogue's datatypes and null options, a migrated column's too.
  auto line_of = [&](const std::string& column) {
    size_t at = out.find("CREATE TABLE Track (");
    at = at == std::string::npos ? at : out.find(" " + column + " ", at);
    if (at == std::string::npos) return std::string();
    std::string line = out.substr(at, out.find('\n', at) - at);
    std::string words;  // the line with its blanks squeezed, without its carriage return
    for (char ch : line)
      if (ch != '\r' && (ch != ' ' || (!words.empty() && words.back() != ' '))) words += ch;
    return words;
  };
  EXPECT_EQ(line_of("Name"), "Name NVARCHAR(200) NOT NULL,");
  EXPECT_EQ(line_of("Composer"), "Composer NVARCHAR(220),");
  EXPECT_EQ(line_of("MediaTypeId"), "MediaTypeId INTEGER NOT NULL,");
  EXPECT_EQ(line_of("GenreId"), "GenreId INTEGER,");
}

// Chinook on PostgreSQL: the diagram's playlist_track ends as the table of the many-to-many
// between playlist and track.
TEST_F(KelvoReverse, ChinookOnPostgresEndsWithItsManyToMany) {
  auto& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  pg.psql("postgres", "DROP DATABASE IF EXISTS chinook");
  ASSERT_EQ(run_program({"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()),
                         "-U", "postgres", "-d", "postgres", "-v", "ON_ERROR_STOP=1", "-f",
                         std::string(KELVO_FIXTURES) + "/chinook/chinook_postgresql.sql"}),
            0);
  kvo_test::shared_odbc().add_postgres_dsn("cli_chinook", pg.port(), "chinook", "postgres");
  std::string out;
  ASSERT_EQ(run_program({KELVO_CLI, "reverse", "cli_chinook", "--target", "171"}, &out), 0) << out;
  EXPECT_NE(out.find("diagram: 11 entities, 11 relationships\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" through playlist_track\n"), std::string::npos) << out;
  EXPECT_NE(out.find("entity playlist_track: playlist_id(key,fk) track_id(key,fk)\n"),
            std::string::npos)
      << out;
}

// A live view becomes a view of the diagram whose catalogue columns the end of the import
// names after the columns they read.
TEST_F(KelvoReverse, AViewOfTheDatabaseBecomesAViewOfTheDiagram) {
  auto& odbc = kvo_test::shared_odbc();
  std::string db = odbc.dir().file("view.db"), out;
  ASSERT_EQ(run_program({"sqlite3", db,
                         "CREATE TABLE p (id INTEGER PRIMARY KEY, name VARCHAR(20));"
                         "CREATE VIEW pv AS SELECT id, name AS label FROM p;"}),
            0);
  odbc.add_sqlite_dsn("view_sqlite", db);
  ASSERT_EQ(run_program({KELVO_CLI, "reverse", "view_sqlite", "--target", "171"}, &out), 0) << out;
  EXPECT_NE(out.find("view pv\n  column id - NULL\n  column label - NULL\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("diagram views: 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("view pv: id label\n"), std::string::npos) << out;
}

// --owner takes a list of schemas, blanks after the commas allowed.
TEST_F(KelvoReverse, AnOwnerListReadsEverySchemaInIt) {
  auto& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  pg.psql("postgres", "DROP DATABASE IF EXISTS cli_owners");
  ASSERT_TRUE(pg.create_database("cli_owners"));
  ASSERT_EQ(pg.psql("cli_owners",
                    "CREATE SCHEMA s2; CREATE SCHEMA s3; CREATE TABLE public.a (x int);"
                    "CREATE TABLE s2.b (y int); CREATE TABLE s3.c (z int);"),
            0);
  kvo_test::shared_odbc().add_postgres_dsn("cli_owners", pg.port(), "cli_owners", "postgres");
  std::string out;
  ASSERT_EQ(
      run_program({KELVO_CLI, "reverse", "cli_owners", "--target", "171", "--owner", "public, s2"},
                  &out),
      0)
      << out;
  EXPECT_NE(out.find("table a (owner public)\n"), std::string::npos) << out;
  EXPECT_NE(out.find("table b (owner s2)\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("table c "), std::string::npos) << out;
}

TEST_F(KelvoReverse, SaysWhatItCannotDoAndExitsNonZero) {
  ASSERT_FALSE(small_dsn().empty());
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {"no connection", {"reverse"}, 2, "no connection given"},
      {"unknown DBMS", {"reverse", "x", "--target", "nosuch"}, 2, "unknown DBMS"},
      {"a password on the command line",
       {"reverse", "x", "--password", "p"},
       2,
       "never given on the command line"},
      {"a model file of another type",
       {"reverse", small_dsn(), "--out", "m.kvm"},
       1,
       "must end in .KV1 or .KVT"},
      {"a model file in a folder that does not exist",
       {"reverse", small_dsn(), "--out", "/nonexistent/folder/m.KV1"},
       1,
       "could not be saved"},
      {"a data source that does not exist", {"reverse", "no_such_dsn"}, 1, "cannot connect"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {KELVO_CLI};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out;
    EXPECT_EQ(run_program(args, &out), c.status) << c.label << ": " << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.label << ": " << out;
  }
}

}  // namespace
}  // namespace reverse_test
