// kelvo reverse --script as a user runs it: real scripts of several DBMSs read into the
// tables, keys and relationships they define; our own DDL read back and written again;
// and bad input, each fault with its line and column and nothing built before it lost.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "reverse/cli_fixture.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace reverse_test {
namespace {

using kvo_test::run_program;

std::string fixture(const std::string& name) { return std::string(KELVO_FIXTURES) + "/" + name; }

int count_lines(const std::string& text, const std::string& pattern) {
  std::regex re(pattern);
  int n = 0;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, re)) ++n;
  return n;
}

// The lines of the skipped statements the command reported for the script.
std::vector<std::string> skipped(const std::string& out, const std::string& script) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("kelvo reverse: " + script + ":", 0) == 0) lines.push_back(line);
  return lines;
}

using KelvoReverseScript = CliTest;

// Chinook as each DBMS's script writes it: every table with its datatypes as written, the
// primary keys (PlaylistTrack's of two columns), the eleven relationships with their column
// pairs (Employee's to itself, and SQLite's keys to tables defined later) and the indexes.
TEST_F(KelvoReverseScript, ChinookOfEveryDbmsGivesItsTablesKeysAndRelationships) {
  struct Case {
    const char* file;
    const char* target;
    const char* title_column;
    const char* employee_pair;
    const char* playlist_key;
    const char* index;
  };
  const Case cases[] = {
      {"chinook_db2.sql", "170", "column Title VARCHAR(160) NOT NULL",
       "Employee -> Employee non-identifying nulls allowed", "primary key: PlaylistId TrackId",
       "key IFK_AlbumArtistId IE1: ArtistId"},
      // The ORACLE script creates no indexes.
      {"chinook_oracle.sql", "174", "column Title VARCHAR2(160) NOT NULL",
       "Employee -> Employee non-identifying nulls allowed", "primary key: PlaylistId TrackId",
       nullptr},
      {"chinook_sqlserver.sql", "172", "column Title NVARCHAR(160) NOT NULL",
       "Employee -> Employee non-identifying nulls allowed", "primary key: PlaylistId TrackId",
       "key IFK_AlbumArtistId IE1: ArtistId"},
      {"chinook_postgresql.sql", "171", "column title VARCHAR(160) NOT NULL",
       "employee -> employee non-identifying nulls allowed", "primary key: playlist_id track_id",
       "key album_artist_id_idx IE1: artist_id"},
      {"chinook_sqlite.sql", "171", "column Title NVARCHAR(160) NOT NULL",
       "Employee -> Employee non-identifying nulls allowed", "primary key: PlaylistId TrackId",
       "key IFK_AlbumArtistId IE1: ArtistId"},
      {"chinook_mysql.sql", "171", "column Title NVARCHAR(160) NOT NULL",
       "Employee -> Employee non-identifying nulls allowed", "primary key: PlaylistId TrackId",
       "key IFK_AlbumArtistId IE1: ArtistId"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string script = fixture(std::string("chinook/") + c.file), out;
    EXPECT_EQ(run_program({KELVO_CLI, "reverse", "--script", script, "--target", c.target}, &out),
              0)
        << out;
    EXPECT_NE(out.find("diagram: 11 entities, 11 relationships\n"), std::string::npos) << out;
    EXPECT_NE(out.find(c.title_column), std::string::npos) << out;
    EXPECT_NE(out.find(c.employee_pair), std::string::npos) << out;
    EXPECT_NE(out.find(c.playlist_key), std::string::npos) << out;
    if (c.index) {
      EXPECT_NE(out.find(c.index), std::string::npos) << out;
    }
    // Every relationship pairs its columns.
    EXPECT_EQ(count_lines(out, "^relationship .*\\(.+=.+\\)$"), 11) << out;
    for (const std::string& line : skipped(out, script)) {
      EXPECT_EQ(line.find("CREATE TABLE"), std::string::npos) << line;
      EXPECT_EQ(line.find("ALTER TABLE"), std::string::npos) << line;
      EXPECT_EQ(line.find("CREATE INDEX"), std::string::npos) << line;
    }
  }
}

// Pagila's schema dump: the tables with the payment partitions (not the temporary table of
// a function body), the keys and relationships, the views (joined ones kept whole, the
// reason noted), the triggers and the functions; the statements that build nothing (SET,
// OWNER TO, GRANT, sequences, the extension) are read over without a skip.
TEST_F(KelvoReverseScript, PagilaSchemaDumpGivesTablesViewsTriggersAndFunctions) {
  std::string script = fixture("pagila/pagila-schema.sql"), out;
  EXPECT_EQ(run_program({KELVO_CLI, "reverse", "--script", script}, &out), 0) << out;
  EXPECT_EQ(count_lines(out, "^table [a-z_0-9]+ \\(owner public\\)$"), 71) << out;
  EXPECT_EQ(count_lines(out, "^table payment_p20[0-9_]+ \\(owner public\\)$"), 55);
  EXPECT_EQ(count_lines(out, "^  primary key: "), 16) << out;
  EXPECT_NE(out.find("diagram: 71 entities, 37 relationships\n"), std::string::npos) << out;
  EXPECT_EQ(count_lines(out, "^relationship .*\\(.+=.+\\)$"), 37) << out;
  EXPECT_EQ(count_lines(out, "^view [a-z_]+ \\(owner public\\)$"), 8) << out;
  EXPECT_NE(out.find("  body: CREATE VIEW public.actor_info AS"), std::string::npos) << out;
  EXPECT_NE(out.find("View 'actor_info' is kept whole as its text: it joins tables in its FROM"),
            std::string::npos)
      << out;
  EXPECT_EQ(count_lines(out, "^  trigger "), 16) << out;
  EXPECT_NE(out.find("code: EXECUTE FUNCTION public.last_updated()"), std::string::npos) << out;
  EXPECT_EQ(count_lines(out, "^procedure "), 9) << out;
  EXPECT_NE(out.find("procedure rewards_report: CREATE FUNCTION public.rewards_report("),
            std::string::npos)
      << out;
  EXPECT_TRUE(skipped(out, script).empty()) << out;
}

// Our own DDL of a generated model read back for its DBMS: the same tables and
// relationships, nothing skipped, and the model's DDL writes the tables and foreign keys
// again.
TEST_F(KelvoReverseScript, GeneratedDdlReadsBackAndIsWrittenAgain) {
  kvo_test::TempDir dir;
  for (const char* target : {"170", "171", "172", "174"}) {
    SCOPED_TRACE(target);
    std::string a = dir.file(std::string("a") + target + ".sql");
    std::string m = dir.file(std::string("m") + target + ".kv1");
    std::string b = dir.file(std::string("b") + target + ".sql"), out;
    ASSERT_EQ(run_program({KELVO_CLI, "ddl", "gen:20", "--target", target, "--out", a}, &out), 0)
        << out;
    EXPECT_EQ(
        run_program({KELVO_CLI, "reverse", "--script", a, "--target", target, "--out", m}, &out), 0)
        << out;
    EXPECT_NE(out.find("diagram: 20 entities, 19 relationships\n"), std::string::npos) << out;
    EXPECT_TRUE(skipped(out, a).empty()) << out;
    ASSERT_EQ(run_program({KELVO_CLI, "ddl", m, "--target", target, "--out", b}, &out), 0) << out;
    auto statements = [](const std::string& path) {
      std::ifstream in(path);
      std::multiset<std::string> lines;
      for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.find("CREATE TABLE") != std::string::npos ||
            line.find("FOREIGN KEY") != std::string::npos ||
            line.find("PRIMARY KEY") != std::string::npos ||
            line.find("REFERENCES") != std::string::npos ||
            line.find("CREATE UNIQUE INDEX") != std::string::npos ||
            line.find("CREATE INDEX") != std::string::npos ||
            line.find("create trigger") != std::string::npos)
          lines.insert(line);
      }
      return lines;
    };
    EXPECT_EQ(statements(a), statements(b));
  }
}

// What a script says of a table beside its columns stays in the saved model: column
// defaults and checks (named and not), the table's check and a column comment; the model's
// DDL for another target writes them again. The trigger stays in the import only.
TEST_F(KelvoReverseScript, SavedModelKeepsDefaultsChecksAndComments) {
  kvo_test::TempDir dir;
  std::string script = dir.file("item.sql"), model = dir.file("item.kv1"), out;
  {
    std::ofstream file(script);
    file << "CREATE TABLE item (id INTEGER NOT NULL PRIMARY KEY,\n"
            "  qty INTEGER DEFAULT 1 CHECK (qty BETWEEN 1 AND 100),\n"
            "  status CHAR(1) DEFAULT 'A' CONSTRAINT status_ok CHECK (status IN ('A','B','C')),\n"
            "  note VARCHAR(20), CHECK (qty > 0 OR id > 0));\n"
            "COMMENT ON COLUMN item.note IS 'free text';\n"
            "CREATE TRIGGER item_touch BEFORE UPDATE OF qty, status ON item\n"
            "  FOR EACH ROW EXECUTE PROCEDURE touch();\n";
  }
  ASSERT_EQ(run_program({KELVO_CLI, "reverse", "--script", script, "--target", "171", "--out",
                         model, "--quiet"},
                        &out),
            0)
      << out;
  ASSERT_EQ(
      run_program({KELVO_CLI, "ddl", model, "--target", "ORACLE", "--option", "SGO_COMMENTS=1"},
                  &out),
      0)
      << out;
  for (const char* text :
       {"qty                  INTEGER DEFAULT 1 NULL", "CHECK (qty BETWEEN 1 AND 100)",
        "status               CHAR(1) DEFAULT 'A' NULL", "CHECK (status IN ('A','B','C'))",
        "CHECK (qty > 0 OR id > 0)"})
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
  ASSERT_EQ(run_program({KELVO_CLI, "rules", model, "--target", "171"}, &out), 0) << out;
  for (const char* text : {"rule VALID_RULE1 ", "rule status_ok ", "qty > 0 OR id > 0"})
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
  ASSERT_EQ(run_program({KELVO_CLI, "dump", model}, &out), 0) << out;
  EXPECT_NE(out.find("entity 1 check-constraints rows 1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("entity 1 att 4 set value3001 \"free text\"\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("entity 1 triggers rows"), std::string::npos) << out;
}

// A script case: its text read as the target, the exit, and texts the output (paths made
// relative to the folder) must and must not hold.
struct ScriptCase {
  const char* label;
  const char* target;
  std::string text;
  int exit;
  std::vector<std::string> found;
  std::vector<std::string> absent;
};

void expect_cases(const std::vector<ScriptCase>& cases, kvo_test::TempDir& dir,
                  const std::string& script) {
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.label);
    {
      std::ofstream file(script, std::ios::binary | std::ios::trunc);
      file << c.text;
    }
    std::string out;
    EXPECT_EQ(run_program({KELVO_CLI, "reverse", "--script", script, "--target", c.target}, &out,
                          dir.path().c_str()),
              c.exit)
        << out;
    // Messages name the script as given: make them relative to the folder.
    std::string shown = std::regex_replace(out, std::regex(dir.path() + "/"), "");
    for (const std::string& f : c.found)
      EXPECT_NE(shown.find(f), std::string::npos) << f << "\n" << shown;
    for (const std::string& a : c.absent)
      EXPECT_EQ(shown.find(a), std::string::npos) << a << "\n" << shown;
  }
}

// Bad input: each case is read as far as it goes, says where it went wrong, and keeps the
// tables read before it.
TEST_F(KelvoReverseScript, BadInputSaysWhereAndKeepsWhatWasRead) {
  std::string nested = "CREATE TABLE b (y INT DEFAULT " + std::string(300, '(') + "1" +
                       std::string(300, ')') + ");\n";
  std::string long_body = "CREATE FUNCTION f() RETURNS int AS $$\n" + std::string(70000, 'x') +
                          " end of body\n$$ LANGUAGE sql;\n";
  const std::vector<ScriptCase> cases = {
      {"an unterminated quote fails at its opening, earlier tables kept",
       "171",
       "CREATE TABLE a (x INT);\nCREATE TABLE b (y CHAR(1) DEFAULT 'abc);\nCREATE TABLE c (z "
       "INT);\n",
       1,
       {"table a\n", "bad.sql:2:35: the script ends inside a quoted text"},
       {"table c\n"}},
      {"an unterminated comment fails at its opening",
       "171",
       "CREATE TABLE a (x INT);\n  /* open\nCREATE TABLE c (z INT);\n",
       1,
       {"table a\n", "bad.sql:2:3: the script ends inside a comment"},
       {"table c\n"}},
      {"an unterminated body fails at its opening",
       "171",
       "CREATE TABLE a (x INT);\nCREATE TRIGGER t AFTER INSERT ON a FOR EACH ROW\nBEGIN\n"
       "  UPDATE a SET x = 1;\n",
       1,
       {"table a\n", "bad.sql:3:1: the script ends inside a body"},
       {}},
      {"a truncated CREATE TABLE is listed, what it read kept",
       "171",
       "CREATE TABLE a (x INT);\nCREATE TABLE b (y INT,",
       0,
       {"table a\n", "bad.sql:2:23: end of input: CREATE TABLE b (y INT,"},
       {}},
      {"300 nested parentheses fail that statement only",
       "171",
       "CREATE TABLE a (x INT);\n" + nested + "CREATE TABLE c (z INT);\n",
       0,
       {"table a\n", "table c\n", "internal stack overflow", "bad.sql:2:"},
       {}},
      {"byte 0xFF in a comment is a character, not the end",
       "171",
       "-- caf\xff\nCREATE TABLE a (x INT);\n",
       0,
       {"table a\n  column x INT NULL"},
       {"bad.sql:"}},
      {"a body of 70,000 bytes is kept whole",
       "171",
       long_body,
       0,
       {"procedure f: CREATE FUNCTION f() RETURNS int AS $$", "xxxxxxxxxx end of body"},
       {"bad.sql:"}},
      {"the skip after an error honours quotes",
       "171",
       "CREATE FOO 'a;b' bar;\nCREATE TABLE c (z INT);\n",
       0,
       {"table c\n", "bad.sql:1:8: FOO: CREATE FOO 'a;b' bar;"},
       {}},
      {"the batch separator ends a skip only as a word",
       "172",
       "CREATE FOO category\ngo\nCREATE TABLE c (z INT)\ngo\n",
       0,
       {"table c\n", "bad.sql:1:8: FOO: CREATE FOO category"},
       {}},
      {"a keyword standing for a name keeps the script's spelling",
       "171",
       "CREATE TABLE Rule (Action INT, Begin INT);\n",
       0,
       {"table Rule\n  column Action INT NULL\n  column Begin INT NULL"},
       {"bad.sql:"}},
      {"a column reference pairs with the column it names",
       "171",
       "CREATE TABLE p (a INT PRIMARY KEY, b INT UNIQUE);\n"
       "CREATE TABLE c (x INT REFERENCES p (b));\n",
       0,
       {"p -> c non-identifying nulls allowed", "(x=b)"},
       {"(x=a)"}},
      {"a foreign key to a table defined later pairs once it is read",
       "171",
       "CREATE TABLE c (x INT, FOREIGN KEY (x) REFERENCES p (a));\n"
       "CREATE TABLE p (a INT PRIMARY KEY);\n",
       0,
       {"p -> c non-identifying nulls allowed", "(x=a)"},
       {}},
  };
  kvo_test::TempDir dir;
  expect_cases(cases, dir, dir.file("bad.sql"));
}

// Progress definitions: the field formats that give a character field its length or a
// display format, VALEXP then VALMSG in one check, labels, the primary index, and trigger
// procedure files read from the definition file's folder only.
TEST_F(KelvoReverseScript, ProgressDefinitionsGiveFieldsIndexesAndTriggers) {
  const std::string table =
      "ADD TABLE \"customer\"\n  LABEL \"Customers\"\n  DESCRIPTION \"People who buy\"\n";
  const std::vector<ScriptCase> cases = {
      {"FORMAT x(8) gives a character field its length",
       "188",
       table + "\nADD FIELD \"code\" OF \"customer\" AS character\n  FORMAT \"x(8)\"\n"
               "  MANDATORY\n",
       0,
       {"table customer\n  comment: People who buy\n  column code character(8) NOT NULL\n"},
       {"display format"}},
      {"FORMAT xxxx counts its letters",
       "188",
       table + "\nADD FIELD \"short\" OF \"customer\" AS character\n  FORMAT \"xxxx\"\n",
       0,
       {"column short character(4) NULL\n"},
       {"display format"}},
      {"FORMAT 99/99/99 becomes a display format",
       "188",
       table + "\nADD FIELD \"since\" OF \"customer\" AS date\n  FORMAT \"99/99/99\"\n"
               "  INITIAL ?\n",
       0,
       {"column since date NULL\n", "display format since: FORMAT1\n",
        "display format FORMAT1: 99/99/99\n"},
       {"default since"}},
      {"VALEXP then VALMSG: the expression kept, the message added, the rule names the field",
       "188",
       table + "\nADD FIELD \"qty\" OF \"customer\" AS integer\n"
               "  VALEXP \"qty > 0 AND qty < 100\"\n  VALMSG \"Say \"\"1 to 99\"\"\"\n",
       0,
       {"check qty: qty > 0 AND qty < 100\x06\x06Say \"1 to 99\"\n", "rule qty: VALID_RULE1\n",
        "rule VALID_RULE1: expression \"%AttFieldName > 0 AND %AttFieldName < 100\"\n"},
       {}},
      {"a label equal to the name is not kept, another one is",
       "188",
       table + "\nADD FIELD \"a\" OF \"customer\" AS integer\n  LABEL \"a\"\n"
               "\nADD FIELD \"b\" OF \"customer\" AS integer\n  LABEL \"Bee\"\n",
       0,
       {"column a integer NULL\n", "column b integer NULL Domain Label=Bee\n"},
       {}},
      {"a unique primary index is the primary key, a second index a descending inversion entry",
       "188",
       table + "\nADD FIELD \"code\" OF \"customer\" AS character\n"
               "\nADD FIELD \"since\" OF \"customer\" AS date\n"
               "\nADD INDEX \"cust_pk\" ON \"customer\"\n  UNIQUE\n  PRIMARY\n"
               "  INDEX-FIELD \"code\" ASCENDING\n"
               "\nADD INDEX \"since_ix\" ON \"customer\"\n  INDEX-FIELD \"since\" DESCENDING\n",
       0,
       {"primary key: code\n", "key cust_pk PK unique: code\n", "since_ix IE", ": since DESC\n"},
       {}},
      {"UPDATE PRIMARY INDEX makes a unique index the primary key",
       "188",
       table + "\nADD FIELD \"code\" OF \"customer\" AS character\n"
               "\nADD INDEX \"XPK\" ON \"customer\"\n  UNIQUE\n  INDEX-FIELD \"code\" ASCENDING\n"
               "\nUPDATE PRIMARY INDEX \"XPK\" ON \"customer\"\n",
       0,
       {"primary key: code\n", "key XPK PK unique: code\n"},
       {}},
      {"a WRITE trigger's procedure file becomes a trigger named after it",
       "188",
       table + "  TABLE-TRIGGER \"WRITE\" OVERRIDE PROCEDURE \"sub/custwrite.p\" CRC \"?\"\n",
       0,
       {"trigger custwrite: type 1 fire 0 scope 1", "code: FOR EACH customer: END."},
       {"defs.df:"}},
      {"a procedure file outside the folder is not read, the run goes on",
       "188",
       table + "  TABLE-TRIGGER \"DELETE\" OVERRIDE PROCEDURE \"../custwrite.p\"\n"
               "\nADD FIELD \"code\" OF \"customer\" AS character\n",
       0,
       {"defs.df:4:", "../custwrite.p: This procedure file cannot be read",
        "column code character NULL\n"},
       {"trigger custwrite"}},
      {"a definition in error is skipped up to the next one",
       "188",
       "ADD TABLE \"a\"\n\nADD FIELD \"x\" OF \"a\"\n  FORMAT \"x(2)\"\n"
       "\nADD FIELD \"y\" OF \"a\" AS integer\n",
       0,
       {"defs.df:4:3: FORMAT:", "table a\n  column y integer NULL\n"},
       {"column x"}},
  };
  kvo_test::TempDir dir;
  std::string script = dir.file("defs.df");
  std::filesystem::create_directories(dir.path() + "/sub");
  for (const char* name : {"/sub/custwrite.p", "/custwrite.p"}) {
    std::ofstream file(dir.path() + name, std::ios::binary);
    file << "FOR EACH customer: END.\n";
  }
  expect_cases(cases, dir, script);
}

// The lines of a dump that say what both imports must agree on: tables, columns with
// their null options (not the spelling of their types), primary keys and relationships
// with their pairs.
std::multiset<std::string> structure(const std::string& dump) {
  std::multiset<std::string> lines;
  std::istringstream in(dump);
  std::regex column("^  column (\\S+) .* (NOT NULL|NULL)( .*)?$");
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("table ", 0) == 0 && line.find(" entity") == std::string::npos)
      lines.insert(line);
    else if (std::regex_match(line, m, column))
      lines.insert("column " + m[1].str() + " " + m[2].str());
    else if (line.rfind("  primary key: ", 0) == 0)
      lines.insert(line);
    else if (line.rfind("relationship ", 0) == 0)  // a script states no insert rule
      lines.insert(
          std::regex_replace(line, std::regex(" ([0-9]+) ([0-9]+) [0-9]+ \\("), " $1 $2 ("));
  }
  return lines;
}

// A generated PostgreSQL database of 1,000 tables: its schema dump read as a script gives
// the tables, columns, null options, keys and relationships that its catalogue gives.
TEST_F(KelvoReverseScript, SchemaDumpOfADatabaseGivesWhatItsCatalogueGives) {
  auto& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  kvo_test::TempDir dir;
  std::string ddl = dir.file("gen.sql"), dump = dir.file("dump.sql"), out;
  ASSERT_EQ(run_program({KELVO_CLI, "ddl", "gen:1000", "--target", "171", "--out", ddl}, &out), 0)
      << out;
  pg.psql("postgres", "DROP DATABASE IF EXISTS script_gen");
  ASSERT_TRUE(pg.create_database("script_gen"));
  ASSERT_EQ(run_program({"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()),
                         "-U", "postgres", "-d", "script_gen", "-v", "ON_ERROR_STOP=1", "-f", ddl},
                        &out),
            0)
      << out;
  ASSERT_EQ(run_program({"pg_dump", "-s", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U",
                         "postgres", "-f", dump, "script_gen"},
                        &out),
            0)
      << out;
  kvo_test::shared_odbc().add_postgres_dsn("script_gen", pg.port(), "script_gen", "postgres");
  std::string from_script, from_catalogue;
  EXPECT_EQ(run_program({KELVO_CLI, "reverse", "--script", dump}, &from_script), 0) << from_script;
  EXPECT_TRUE(skipped(from_script, dump).empty()) << from_script;
  ASSERT_EQ(run_program({KELVO_CLI, "reverse", "script_gen", "--target", "171"}, &from_catalogue),
            0)
      << from_catalogue;
  std::multiset<std::string> a = structure(from_script), b = structure(from_catalogue);
  EXPECT_GT(a.size(), 10000u);
  std::vector<std::string> only_script, only_catalogue;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only_script));
  std::set_difference(b.begin(), b.end(), a.begin(), a.end(), std::back_inserter(only_catalogue));
  auto head = [](const std::vector<std::string>& lines) {
    std::string text;
    for (size_t i = 0; i < lines.size() && i < 10; ++i) text += lines[i] + "\n";
    return text;
  };
  EXPECT_TRUE(only_script.empty()) << head(only_script);
  EXPECT_TRUE(only_catalogue.empty()) << head(only_catalogue);
}

// SQLite keeps its triggers as their CREATE texts: the import reads each with the script
// parser onto its table.
TEST_F(KelvoReverseScript, SqliteTriggersOfTheCatalogueBecomeTriggers) {
  auto& odbc = kvo_test::shared_odbc();
  std::string db = odbc.dir().file("script_triggers.db"), out;
  ASSERT_EQ(run_program({"sqlite3", db,
                         "CREATE TABLE item (id INTEGER PRIMARY KEY, n INTEGER);"
                         "CREATE TRIGGER item_touch AFTER UPDATE OF n ON item FOR EACH ROW "
                         "BEGIN UPDATE item SET n = n + 1 WHERE id = NEW.id; END;"
                         "CREATE TRIGGER item_add BEFORE INSERT ON item "
                         "BEGIN SELECT 1; END;"}),
            0);
  odbc.add_sqlite_dsn("script_triggers", db);
  ASSERT_EQ(run_program({KELVO_CLI, "reverse", "script_triggers", "--target", "171"}, &out), 0)
      << out;
  EXPECT_NE(out.find("  trigger item_touch: type 1 fire 2 scope 1"), std::string::npos) << out;
  EXPECT_NE(out.find("  trigger item_add: type 2 fire 1 scope 0"), std::string::npos) << out;
  EXPECT_NE(out.find("UPDATE item SET n = n + 1 WHERE id = NEW.id;"), std::string::npos) << out;
  EXPECT_NE(out.find("diagram: 1 entities, 0 relationships\n"), std::string::npos) << out;
}

// Arguments: a file that is not a script is refused as a usage error, a missing one fails.
TEST_F(KelvoReverseScript, RefusesOtherFilesAndFailsOnMissingOnes) {
  kvo_test::TempDir dir;
  std::string doc = dir.file("notes.doc");
  std::ofstream(doc) << "CREATE TABLE a (x INT);\n";
  std::string out;
  EXPECT_EQ(run_program({KELVO_CLI, "reverse", "--script", doc}, &out), 2) << out;
  EXPECT_EQ(run_program({KELVO_CLI, "reverse", "--script", dir.file("missing.sql")}, &out), 1)
      << out;
  EXPECT_NE(out.find("cannot read"), std::string::npos) << out;
  EXPECT_EQ(run_program({KELVO_CLI, "reverse", "--script"}, &out), 2) << out;
}

}  // namespace
}  // namespace reverse_test
