// Reverse engineering of real databases: Chinook on SQLite and PostgreSQL through the
// ODBC drivers, read ahead over several connections or on one, owner lists, options.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "connect/server.h"
#include "kelvo/diagram_state.h"
#include "reverse/import_fixture.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace reverse_test {
namespace {

using kvo_test::run_program;
using kvo_test::shared_odbc;
using kvo_test::shared_postgres;
using Obj = kvo_host::ImportModel::Object;

// The comma expression calls shared_odbc() while this file's globals are initialised, ahead of the
// test bodies, and then stores true. The call is what matters; nothing here reads the value.
const bool kPrivateOdbcReady = (shared_odbc(), true);

std::string fixture(const char* name) { return std::string(KELVO_FIXTURES) + "/chinook/" + name; }

// The Chinook SQLite database, made once per program.
const std::string& chinook_sqlite_dsn() {
  // An empty string means "not made yet": a failed attempt leaves it empty, so the next call tries
  // again, and callers must test for empty before connecting.
  static std::string dsn;
  if (dsn.empty()) {
    std::string file = shared_odbc().dir().file("chinook.db");
    std::string out;
    if (run_program({"sqlite3", file, ".read " + fixture("chinook_sqlite.sql")}, &out) == 0) {
      shared_odbc().add_sqlite_dsn("chinook_sqlite", file);
      dsn = "chinook_sqlite";
    }
  }
  return dsn;
}

// Without ON_ERROR_STOP=1 psql exits with 0 even when statements of a -f script fail, and the
// comparison with 0 would report success. -X keeps a user's own psqlrc out of the run.
bool psql_script(const std::string& database, const std::string& path) {
  auto& pg = shared_postgres();
  return run_program({"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U",
                      "postgres", "-d", database, "-v", "ON_ERROR_STOP=1", "-f", path}) == 0;
}

// The Chinook PostgreSQL database (the script makes database chinook), made once.
const std::string& chinook_postgres_dsn() {
  static std::string dsn;
  auto& pg = shared_postgres();
  // The script connects to the postgres database because chinook does not exist until the script
  // creates it. The DSN is registered only after the script succeeds, and its name, chinook_pg,
  // differs from the database's.
  if (dsn.empty() && pg.started() && psql_script("postgres", fixture("chinook_postgresql.sql"))) {
    shared_odbc().add_postgres_dsn("chinook_pg", pg.port(), "chinook", "postgres");
    dsn = "chinook_pg";
  }
  return dsn;
}

// Holds one connection per test: Reverse opens it and leaves it open for further calls, and
// TearDown closes it. A test that calls Reverse twice closes the connection in between, since
// Reverse creates a new one in the same field.
class LiveImportTest : public ImportTest {
 protected:
  void TearDown() override {
    if (connection_) {
      serverCloseDatabase(connection_);
      serverCleanup(&connection_);
    }
    // Reverse sets property 65 only when it is given owners and never clears it, so an owner list
    // would otherwise stay set after the test that used it.
    kvoprefs_set_only_prop(window, nullptr, 65);
    serverSetCatalogConnections(8);
    ImportTest::TearDown();
  }
  // Imports every table of the data source; the dump of what was built.
  std::string Reverse(const std::string& dsn, int connections = 4, const char* owners = nullptr,
                      bool stats = false) {
    // Set in both directions, so a run without statistics also turns off what an earlier run on
    // the same model turned on.
    for (int option : {121, 122, 123}) host_->set_option(option, stats);
    // EXPECT rather than ASSERT, because googletest's ASSERT macros need a function that returns
    // void. After a failed open the remaining steps therefore still run.
    EXPECT_EQ(serverCreate(&connection_, 0, nullptr, 19, DBMS_SMARTSTAR, 0, nullptr), 0);
    EXPECT_EQ(serverOpenDatabase(connection_, dsn.c_str(), nullptr, nullptr, nullptr), 0);
    if (owners) kvoprefs_set_only_prop(window, owners, 65);
    serverSetCatalogConnections(connections);
    EXPECT_EQ(sql_import_load_tables(0, owners ? 1 : 0, 0, connection_, DBMS_SMARTSTAR), 1);
    return host_->dump();
  }
  // The pointers lead into the host's model, whose objects move as an import adds more, so use
  // them before importing again.
  std::vector<const Obj*> Of(kvo_host::ImportModel::Kind kind) const {
    std::vector<const Obj*> out;
    for (intptr_t h : host_->all(kind)) out.push_back(O(h));
    return out;
  }
  // Matches at the start of the line only, leading blanks included: "  key " finds the indented
  // key lines and not "  primary key:". The returned lines have lost their newline.
  std::vector<std::string> Lines(const std::string& dump, const std::string& start) const {
    std::vector<std::string> out;
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(start, 0) == 0) out.push_back(line);
    return out;
  }
  // The dump lines of one table.
  std::string Table(const std::string& dump, const std::string& name) const {
    std::string head = "table " + name, out;
    // The name must be followed by a newline or by " (", the form with an owner. A bare "table
    // Playlist" would also match "table PlaylistTrack".
    size_t at = dump.find(head + "\n");
    if (at == std::string::npos) at = dump.find(head + " (");
    if (at == std::string::npos) return out;
    size_t end = dump.find("\ntable ", at + 1);
    size_t rel = dump.find("\nrelationship ", at + 1);
    // npos is the largest size_t, so min takes whichever end was found, and with neither found
    // substr runs to the end of the dump. When another block follows, the newline before it is cut
    // off, so a search text ending in "\n" cannot match the last line of this table.
    return dump.substr(at, std::min(end, rel) - at);
  }
  // Positions in the table list matter: tables[3] must be the employee table, which refers to
  // itself, and tables[10] the track table, where name_line is looked up.
  void ExpectChinook(const std::string& dump, const std::vector<std::string>& tables,
                     const std::string& name_line, const std::string& pair_table,
                     const std::string& pair_key, const std::string& index_mark) {
    EXPECT_EQ(Lines(dump, "table ").size(), 11u) << dump;
    for (const std::string& t : tables) EXPECT_NE(Table(dump, t), "") << t;
    EXPECT_NE(Table(dump, tables[10]).find(name_line), std::string::npos) << dump;
    EXPECT_NE(Table(dump, pair_table).find("  primary key: " + pair_key + "\n"), std::string::npos)
        << dump;
    std::vector<std::string> rels = Lines(dump, "relationship ");
    EXPECT_EQ(rels.size(), 11u);
    int self = 0;
    for (const std::string& r : rels) {
      // The codes are the delete, update and insert rules. 10004 and 10000 stand for restrict,
      // which is also how no action is read.
      EXPECT_NE(r.find(" 10004 10000 10008 "), std::string::npos) << r;
      if (r.find(tables[3] + " -> " + tables[3] + " ") != std::string::npos) ++self;
    }
    EXPECT_EQ(self, 1) << "one employee reports to another";
    std::vector<std::string> keys = Lines(dump, "  key ");
    // Counts only the indexes whose names carry the mark, since primary keys have key lines too.
    // The blank in " IFK_" ties the mark to the start of a name, the one in "_idx " to its end. IE
    // is the kind given to a plain index, AK to a unique one.
    int marked = 0;
    for (const std::string& k : keys)
      if (k.find(index_mark) != std::string::npos) {
        ++marked;
        EXPECT_NE(k.find(" IE"), std::string::npos) << k;
      }
    EXPECT_EQ(marked, 11) << dump;
    // The join table's primary key consists of its two foreign keys, which makes it the one
    // many-to-many.
    EXPECT_EQ(Lines(dump, "many-to-many ").size(), 1u) << dump;
    EXPECT_NE(dump.find(" through " + pair_table + "\n"), std::string::npos);
  }

  ServerRecord* connection_ = nullptr;
};

const std::vector<std::string> kSqliteTables = {
    "Album",       "Artist",    "Customer", "Employee",      "Genre", "Invoice",
    "InvoiceLine", "MediaType", "Playlist", "PlaylistTrack", "Track"};
// Same order as the SQLite list, so positions 3 and 10 mean the same tables in both.
const std::vector<std::string> kPostgresTables = {
    "album",        "artist",     "customer", "employee",       "genre", "invoice",
    "invoice_line", "media_type", "playlist", "playlist_track", "track"};

TEST_F(LiveImportTest, ChinookOnSqliteGivesTablesKeysRelationshipsAndIndexes) {
  const std::string& dsn = chinook_sqlite_dsn();
  ASSERT_FALSE(dsn.empty()) << "sqlite3 could not make the Chinook database";
  std::string dump = Reverse(dsn);
  ExpectChinook(dump, kSqliteTables, "  column Name NVARCHAR(200) NOT NULL\n", "PlaylistTrack",
                "PlaylistId TrackId", " IFK_");
  EXPECT_NE(Table(dump, "Invoice").find("  column Total NUMERIC(10,2) NOT NULL"), std::string::npos)
      << "a type name with its arguments keeps them once";
  EXPECT_NE(Table(dump, "Customer").find("  column Company NVARCHAR(80) NULL"), std::string::npos);
}

TEST_F(LiveImportTest, ChinookOnPostgresGivesTablesKeysRelationshipsAndIndexes) {
  const std::string& dsn = chinook_postgres_dsn();
  // An empty DSN can mean a server that did not start as well as a failed script, so the server's
  // state is handed over before the DSN is asserted.
  KVO_LIVE_ENGINE("PostgreSQL", shared_postgres().started(), shared_postgres().error());
  ASSERT_FALSE(dsn.empty()) << shared_postgres().error();
  std::string dump = Reverse(dsn);
  ExpectChinook(dump, kPostgresTables, "  column name character varying(200) NOT NULL\n",
                "playlist_track", "playlist_id track_id", "_idx ");
  for (const std::string& r : Lines(dump, "relationship "))
    EXPECT_EQ(r.find("relationship -:"), std::string::npos) << "keys carry their names: " << r;
  EXPECT_NE(Table(dump, "album").find("  column album_id integer NOT NULL key"), std::string::npos);
}

// The read-ahead answers each step as its own call would: several connections, one, and
// none at all build the same model.
TEST_F(LiveImportTest, ReadingAheadOverSeveralConnectionsBuildsTheSameModelAsOne) {
  for (const std::string* dsn : {&chinook_postgres_dsn(), &chinook_sqlite_dsn()}) {
    // An engine whose database could not be made is passed over, and the comparison runs on the
    // others.
    if (dsn->empty()) continue;
    std::string ahead = Reverse(*dsn, 4);
    serverCloseDatabase(connection_);
    serverCleanup(&connection_);
    // Assigning the new model destroys the old one, so the API must be pointed at the new model
    // before anything is imported. Starting empty keeps the first run's tables out of the second
    // dump.
    host_ = std::make_unique<kvo_host::ImportModel>();
    kvoSetKvooAPI(host_->api());
    sql_import_init(nullptr, nullptr, 1, nullptr, 1);
    std::string one = Reverse(*dsn, 1);
    EXPECT_EQ(ahead, one) << *dsn;
    // Nothing read ahead: the table list first, then each table's own catalogue calls.
    host_ = std::make_unique<kvo_host::ImportModel>();
    // Reverse is not called for this third model, so the statistics options are set here to match
    // the other two runs.
    for (int option : {121, 122, 123}) host_->set_option(option, false);
    kvoSetKvooAPI(host_->api());
    sql_import_init(nullptr, nullptr, 1, nullptr, 1);
    // Uses the connection the second Reverse left open. The third argument, 1 here and 0 in
    // Reverse, limits this call to the table list.
    ASSERT_EQ(sql_import_load_tables(0, 0, 1, connection_, DBMS_SMARTSTAR), 1);
    for (intptr_t t : host_->all(kvo_host::ImportModel::OBJ_TABLE)) {
      // Copies: the model's objects move as the import adds more.
      std::string name = O(t)->name, owner = O(t)->table_owner;
      // A table without an owner passes null, not an empty string.
      sql_import_load_table_info(t, name.c_str(), owner.empty() ? nullptr : owner.c_str(),
                                 O(t)->table_id, 1, connection_, DBMS_SMARTSTAR);
    }
    EXPECT_EQ(host_->dump(), one) << *dsn;
    serverCloseDatabase(connection_);
    serverCleanup(&connection_);
    host_ = std::make_unique<kvo_host::ImportModel>();
    kvoSetKvooAPI(host_->api());
    sql_import_init(nullptr, nullptr, 1, nullptr, 1);
  }
}

TEST_F(LiveImportTest, WithColumnsOffTablesGetTheirKeysAndIndexesButNoCatalogColumns) {
  const std::string& dsn = chinook_sqlite_dsn();
  ASSERT_FALSE(dsn.empty());
  // Reverse touches only options 121 to 123, so this setting holds through the import.
  host_->set_option(32, false);
  Reverse(dsn);
  // Columns still exist, because keys and relationships need them. One without a "Catalog Column"
  // text counts as "0".
  for (const Obj* c : Of(kvo_host::ImportModel::OBJ_COLUMN))
    EXPECT_EQ(c->texts.count("Catalog Column") ? c->texts.at("Catalog Column") : "0", "0")
        << c->name;
  // Eleven tables with one primary key each give 11 key groups, so a larger count needs the
  // indexes as well.
  EXPECT_GT(host_->count(kvo_host::ImportModel::OBJ_KEY_GROUP), 11);
  EXPECT_EQ(host_->count(kvo_host::ImportModel::OBJ_RELATIONSHIP), 11);
}

// A database of its own on the private cluster, made from statements.
std::string postgres_database(const std::string& name, const std::string& sql) {
  auto& pg = shared_postgres();
  if (!pg.started()) return std::string();
  // The name goes unquoted into the SQL and also serves as the DSN, so it has to be a plain
  // lower-case identifier. Dropping first lets a database left from an earlier run be replaced.
  pg.psql("postgres", "DROP DATABASE IF EXISTS " + name);
  if (!pg.create_database(name) || pg.psql(name, sql) != 0) return std::string();
  shared_odbc().add_postgres_dsn(name, pg.port(), name, "postgres");
  return name;
}

TEST_F(LiveImportTest, AnOwnerListReadsTheTablesOfEveryOwnerInIt) {
  std::string dsn =
      postgres_database("owners",
                        "CREATE SCHEMA s2; CREATE SCHEMA s3; CREATE TABLE public.a (x int);"
                        "CREATE TABLE s2.b (y int); CREATE TABLE s3.c (z int);");
  KVO_LIVE_ENGINE("PostgreSQL", shared_postgres().started(), shared_postgres().error());
  ASSERT_FALSE(dsn.empty()) << shared_postgres().error();
  // The blank after the comma is part of the test, and s3 is left out of the list to show that its
  // table stays out of the model.
  std::string dump = Reverse(dsn, 4, "public, s2");
  EXPECT_EQ(Lines(dump, "table "),
            (std::vector<std::string>{"table a (owner public)", "table b (owner s2)"}));
}

TEST_F(LiveImportTest, TwoKeysBetweenTheSameTablesEachGetTheirOwnColumns) {
  std::string dsn = postgres_database(
      "twokeys",
      "CREATE TABLE p (a int PRIMARY KEY, b int UNIQUE);"
      "CREATE TABLE c (id int PRIMARY KEY, x int CONSTRAINT fk_x REFERENCES p (a),"
      " y int CONSTRAINT fk_y REFERENCES p (b) ON DELETE CASCADE ON UPDATE SET NULL,"
      " z int CONSTRAINT fk_z REFERENCES p (a) ON DELETE SET DEFAULT ON UPDATE SET DEFAULT);");
  KVO_LIVE_ENGINE("PostgreSQL", shared_postgres().started(), shared_postgres().error());
  ASSERT_FALSE(dsn.empty()) << shared_postgres().error();
  std::string dump = Reverse(dsn);
  std::vector<std::string> rels = Lines(dump, "relationship ");
  // Sorted so that the test does not depend on the order in which the relationships were imported.
  // fk_y refers to the unique column b, not the primary key, so its pair must read y=b while the
  // other two end in =a.
  std::sort(rels.begin(), rels.end());
  EXPECT_EQ(rels, (std::vector<std::string>{
                      "relationship fk_x: p -> c non-identifying nulls allowed 10004 10000 "
                      "10008 (x=a)",
                      "relationship fk_y: p -> c non-identifying nulls allowed 10005 10002 "
                      "10008 (y=b)",
                      "relationship fk_z: p -> c non-identifying nulls allowed 10007 10003 "
                      "10008 (z=a)"}))
      << dump;
}

TEST_F(LiveImportTest, StatisticsOfAnEmptyTableStoreNoNullPercentage) {
  std::string dsn =
      postgres_database("stats",
                        "CREATE TABLE empty (v varchar(10)); CREATE TABLE half (v varchar(10));"
                        "INSERT INTO half VALUES ('a'), (NULL), (NULL), (NULL);");
  KVO_LIVE_ENGINE("PostgreSQL", shared_postgres().started(), shared_postgres().error());
  ASSERT_FALSE(dsn.empty()) << shared_postgres().error();
  std::string dump = Reverse(dsn, 4, nullptr, true);
  // With no rows there is nothing to divide by, so only the row count is expected.
  EXPECT_NE(Table(dump, "empty").find("  rows: 0\n"), std::string::npos) << dump;
  EXPECT_EQ(Table(dump, "empty").find("Percent Null"), std::string::npos) << dump;
  // Three of the four rows are null: 3 * 100 / 4 = 75.
  EXPECT_NE(Table(dump, "half").find("Percent Null=75"), std::string::npos) << dump;
}

}  // namespace
}  // namespace reverse_test
