// The round trip: the DDL of a generated model for the ODBC target with quoted names, run
// on PostgreSQL and reverse-engineered, gives back the tables, columns, types, null
// options, keys, relationships and rules the script wrote.
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "kelvo/diagram_state.h"
#include "reverse/import_fixture.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace reverse_test {
namespace {

using kvo_test::run_program;

// What a script or a dump says about the tables, as comparable lines.
struct Schema {
  // The sets make the comparison independent of the order in which the script and the dump list
  // things. A repeated line counts once, so the size checks in the test count distinct entries.
  std::set<std::string> columns;        // "table.column TYPE NOT NULL|NULL"
  std::set<std::string> keys;           // "table: a b"
  std::set<std::string> relationships;  // "parent -> child (column) delete update"
};

// The ODBC types as the script writes them.
std::string script_type(const std::string& type) {
  // Matching is by prefix and the first hit wins, so "character varying" must stand before
  // "character". The other way round, "character varying(20)" would become "CHAR varying(20)".
  static const std::pair<const char*, const char*> kNames[] = {{"character varying", "VARCHAR"},
                                                               {"character", "CHAR"},
                                                               {"integer", "INTEGER"},
                                                               {"date", "DATE"}};
  // Only the prefix is replaced and the rest is kept, so "character varying(20)" gives
  // "VARCHAR(20)".
  for (const auto& [from, to] : kNames)
    if (type.rfind(from, 0) == 0) return to + type.substr(std::strlen(from));
  // A type that is not in the list is compared exactly as the dump spells it.
  return type;
}

// The model's rule code of a referential action of the script.
int rule_code(const std::string& action, int event) {
  // Any other action, RESTRICT included, gets code 0.
  int code = action == "CASCADE" ? 1 : action == "SET NULL" ? 2 : action == "SET DEFAULT" ? 3 : 0;
  // Event 1 is a delete and event 0 an update, as from_script passes them. CASCADE on delete gives
  // 10000 + 4 + 1 = 10005, SET NULL on update gives 10002, and RESTRICT on delete gives 10004.
  // RESTRICT on update is the exception and gives 0 instead of 10000.
  int value = 10000 + 4 * event + code;
  return event == 0 && code == 0 ? 0 : value;
}

// Makes three independent passes over the whole text, for CREATE TABLE, ADD PRIMARY KEY and ADD
// FOREIGN KEY, so the order of the statements does not matter. A statement that no pattern matches
// is silently left out.
Schema from_script(const std::string& script) {
  Schema s;
  // The body runs to the closing parenthesis directly before the semicolon, so parentheses of type
  // lengths may occur inside it, but a semicolon may not.
  std::regex create(R"re(CREATE TABLE "([^"]+)" \(([^;]*)\);)re");
  std::regex column(R"re(\s*"([^"]+)"\s+([A-Z]+(\([0-9,]+\))?)( NOT NULL)?)re");
  for (auto it = std::sregex_iterator(script.begin(), script.end(), create);
       it != std::sregex_iterator(); ++it) {
    std::string table = (*it)[1], body = (*it)[2];
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line, ',');) {
      std::smatch m;
      if (std::regex_search(line, m, column))
        s.columns.insert(table + "." + m[1].str() + " " + m[2].str() +
                         (m[4].matched ? " NOT NULL" : " NULL"));
    }
  }
  std::regex pk(R"re(ALTER TABLE "([^"]+)"\s+ADD PRIMARY KEY \(([^)]*)\))re");
  for (auto it = std::sregex_iterator(script.begin(), script.end(), pk);
       it != std::sregex_iterator(); ++it) {
    // Quotes and commas become spaces, then runs of spaces shrink to one and the ends are trimmed.
    // The list "a", "b" in quotes thus ends as a b, the form the dump's key lines are compared in.
    std::string cols = std::regex_replace((*it)[2].str(), std::regex(R"re("|,\s*)re"), " ");
    cols = std::regex_replace(cols, std::regex(R"(\s+)"), " ");
    cols = std::regex_replace(cols, std::regex(R"(^ | $)"), "");
    s.keys.insert((*it)[1].str() + ": " + cols);
  }
  // The action groups are lazy, so that ON DELETE SET NULL stops before a following ON UPDATE
  // instead of swallowing it. The pattern takes keys of one column only, and expects ON DELETE
  // before ON UPDATE.
  std::regex fk(
      R"re(ALTER TABLE "([^"]+)"\s+ADD FOREIGN KEY \("([^"]+)"\)\s+REFERENCES "([^"]+)"(\s+ON DELETE ([A-Z ]+?))?(\s+ON UPDATE ([A-Z ]+?))?;)re");
  for (auto it = std::sregex_iterator(script.begin(), script.end(), fk);
       it != std::sregex_iterator(); ++it) {
    // A missing clause counts as RESTRICT, which gives 10004 for the delete and 0 for the update.
    int remove = rule_code((*it)[5].matched ? (*it)[5].str() : "RESTRICT", 1);
    int update = rule_code((*it)[7].matched ? (*it)[7].str() : "RESTRICT", 0);
    // The parent is the referenced table, group 3, and the child is the altered table, group 1.
    s.relationships.insert((*it)[3].str() + " -> " + (*it)[1].str() + " (" + (*it)[2].str() + ") " +
                           std::to_string(remove) + " " + std::to_string(update));
  }
  return s;
}

// Reads the dump line by line and remembers the table of the latest "table " line, because column
// and primary key lines do not name their table themselves.
Schema from_dump(const std::string& dump) {
  Schema s;
  std::istringstream in(dump);
  std::string table;
  // The type is matched lazily up to the null option, so a type with spaces stays whole and NOT is
  // not taken into it. Text after the null option is ignored.
  std::regex column(R"(  column (\S+) (.+?) (NOT NULL|NULL)( .*)?)");
  // Groups 3 and 4 are the delete and update codes and group 5 is the column left of the equals
  // sign. The number after the two codes is matched but not compared.
  std::regex rel(R"(relationship [^:]*: (\S+) -> (\S+) [a-z -]+ (\d+) (\d+) \d+ \((\w+)=\w+\))");
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (line.rfind("table ", 0) == 0) {
      table = line.substr(6, line.find(' ', 6) - 6);
    } else if (std::regex_match(line, m, column)) {
      s.columns.insert(table + "." + m[1].str() + " " + script_type(m[2]) + " " + m[3].str());
    } else if (line.rfind("  primary key: ", 0) == 0) {
      // The prefix with its two leading blanks is 15 characters long.
      s.keys.insert(table + ": " + line.substr(15));
    } else if (std::regex_match(line, m, rel)) {
      s.relationships.insert(m[1].str() + " -> " + m[2].str() + " (" + m[5].str() + ") " +
                             m[3].str() + " " + m[4].str());
    }
  }
  return s;
}

TEST_F(ImportTest, AGeneratedModelComesBackFromPostgresAsItsScriptWroteIt) {
  auto& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  kvo_test::TempDir work("kelvo-roundtrip");
  std::string script_path = work.file("gen20.sql"), out;
  ASSERT_EQ(run_program({KELVO_CLI, "ddl", "gen:20", "--target", "171", "--option",
                         "SGO_QUOTE_NAMES=1", "--out", script_path},
                        &out),
            0)
      << out;
  std::ifstream file(script_path);
  std::string script((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  Schema expected = from_script(script);
  // The counts guard the script parser itself. If a pattern stopped matching, the expected sets
  // would come out short or empty, and the comparison at the end would prove little. Here 20 * 9 +
  // 19 makes 199 distinct columns.
  ASSERT_EQ(expected.columns.size(), 20u * 9 + 19) << script;
  ASSERT_EQ(expected.keys.size(), 20u) << script;
  ASSERT_EQ(expected.relationships.size(), 19u) << script;

  // Tables left by an earlier run would make the script's CREATE TABLE statements fail, so the
  // database is made anew.
  pg.psql("postgres", "DROP DATABASE IF EXISTS roundtrip");
  ASSERT_TRUE(pg.create_database("roundtrip"));
  // Without ON_ERROR_STOP psql carries on after a failed statement and still exits with 0. With -X
  // a user's own psqlrc cannot change the run.
  ASSERT_EQ(
      run_program({"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U",
                   "postgres", "-d", "roundtrip", "-v", "ON_ERROR_STOP=1", "-f", script_path},
                  &out),
      0)
      << out;
  // The data source has to be registered before serverOpenDatabase opens it by name.
  kvo_test::shared_odbc().add_postgres_dsn("roundtrip", pg.port(), "roundtrip", "postgres");
  ServerRecord* c = nullptr;
  ASSERT_EQ(serverCreate(&c, 0, nullptr, 19, DBMS_SMARTSTAR, 0, nullptr), 0);
  ASSERT_EQ(serverOpenDatabase(c, "roundtrip", nullptr, nullptr, nullptr), 0);
  for (int option : {121, 122, 123}) host_->set_option(option, false);
  EXPECT_EQ(sql_import_load_tables(0, 0, 0, c, DBMS_SMARTSTAR), 1);
  serverCloseDatabase(c);
  serverCleanup(&c);
  // The imported model is held by the host, not by the connection, so it can be dumped after the
  // cleanup.
  Schema back = from_dump(host_->dump());
  EXPECT_EQ(back.columns, expected.columns);
  EXPECT_EQ(back.keys, expected.keys);
  EXPECT_EQ(back.relationships, expected.relationships);
}

}  // namespace
}  // namespace reverse_test
