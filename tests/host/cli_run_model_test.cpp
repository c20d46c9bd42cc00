// kelvo run of a model file and what it reports: the model's DDL runs into a fresh
// database without --login when the data source needs none or names its user, a login
// given reaches the driver as it is, every line of the status log reaches the --log file
// and standard output, and a failed statement is named by its number and first line.
#include <fstream>
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace {

using kvo_test::read_file;
using kvo_test::run_program;

class KelvoRunModel : public kvo_test::KelvoCliTest {
 protected:
  // The tables of a SQLite database, by name in order.
  std::string sqlite_tables(const std::string& name) {
    std::string out;
    run_program({"sqlite3", kvo_test::shared_odbc().dir().file(name + ".db"),
                 "SELECT group_concat(name, ' ') FROM (SELECT name FROM sqlite_master WHERE "
                 "type = 'table' ORDER BY name)"},
                &out);
    return out;
  }
  // A model file reversed from a small SQLite database of two related tables.
  std::string small_model() {
    std::string dsn = sqlite_dsn("run_source",
                                 "CREATE TABLE p (id INTEGER PRIMARY KEY, name VARCHAR(20));"
                                 "CREATE TABLE c (cid INTEGER NOT NULL PRIMARY KEY, pid INTEGER "
                                 "REFERENCES p (id));");
    std::string model = home_.file("small.kv1"), out;
    if (dsn.empty() || kelvo({"reverse", dsn, "--target", "171", "--out", model}, &out) != 0)
      return "";
    return model;
  }
  int run(std::vector<std::string> args, std::string* out) {
    args.insert(args.begin(), "run");
    return kelvo(args, out);
  }
};

const std::vector<std::string> kKeysInside = {"--option", "SGO_PK_IN_CREATE=1", "--option",
                                              "SGO_FK_IN_CREATE=1"};

TEST_F(KelvoRunModel, AModelFileRunsIntoAFreshDatabaseWithoutALogin) {
  std::string model = small_model();
  ASSERT_FALSE(model.empty());
  std::string dsn = sqlite_dsn("run_fresh", "");
  std::vector<std::string> args = {model, "--target", "171", "--connect", dsn};
  args.insert(args.end(), kKeysInside.begin(), kKeysInside.end());
  std::string out;
  EXPECT_EQ(run(args, &out), 0) << out;
  EXPECT_EQ(sqlite_tables(dsn), "c p\n");
  EXPECT_EQ(out.find("kelvo run:"), std::string::npos) << out;
}

// Each message and exit status of a run: what failed is named, and only a run in which
// every statement succeeded exits 0.
TEST_F(KelvoRunModel, EachOutcomeHasItsMessageAndExitStatus) {
  std::string model = small_model();
  ASSERT_FALSE(model.empty());
  std::string again = sqlite_dsn("run_again", "CREATE TABLE p (x int); CREATE TABLE c (y int);");
  std::string fresh = sqlite_dsn("run_fresh2", "");
  std::string not_a_model = home_.file("notes.kv1");
  std::ofstream(not_a_model) << "these are notes, not a model";
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {"a script on a data source that needs no login",
       {"--script", home_.file("one.sql"), "--target", "171", "--connect", fresh},
       0,
       "CREATE TABLE one (x int)"},
      {"a statement that fails is named by its number and first line",
       {model, "--target", "171", "--connect", again, "--option", "SGO_PK_IN_CREATE=1", "--option",
        "SGO_FK_IN_CREATE=1"},
       1,
       "kelvo run: statement "},
      {"a model file that is not there",
       {home_.file("missing.kv1"), "--target", "171", "--connect", fresh},
       1,
       "kelvo run: no such model file: "},
      {"a file that is no model",
       {not_a_model, "--target", "171", "--connect", fresh},
       1,
       "kelvo run: the model file "},
      {"a log that cannot be written",
       {"--script", home_.file("one.sql"), "--target", "171", "--connect", fresh, "--log",
        home_.file("no/such/folder/run.kve")},
       1,
       "kelvo run: cannot write the log "},
  };
  std::ofstream(home_.file("one.sql")) << "CREATE TABLE one (x int);\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string out;
    EXPECT_EQ(run(c.args, &out), c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  // The failed statement: the first one run, as both tables are there already.
  std::string out;
  run(cases[1].args, &out);
  EXPECT_NE(out.find("kelvo run: statement 1 failed: CREATE TABLE "), std::string::npos) << out;
}

// A log far beyond what the status dialog's log control keeps (about 30,000 characters)
// reaches the --log file and standard output whole, first statement to last line.
TEST_F(KelvoRunModel, EveryLineOfALongLogIsWritten) {
  std::string script = home_.file("long.sql");
  {
    std::ofstream s(script);
    for (int i = 0; i < 1500; ++i) s << "CREATE TABLE table_number_" << i << " (x int);\n";
  }
  std::string log = home_.file("long.kve"), out;
  ASSERT_EQ(run({"--script", script, "--target", "171", "--connect", sqlite_dsn("run_long", ""),
                 "--log", log},
                &out),
            0)
      << out.substr(0, 2000);
  std::string saved = read_file(log);
  EXPECT_GT(saved.size(), 60000u);
  for (const char* piece : {"CREATE TABLE table_number_0 (x int)\r\n",
                            "CREATE TABLE table_number_1499 (x int)\r\n", "1500"})
    EXPECT_NE(saved.find(piece), std::string::npos) << piece;
  std::string printed;
  ASSERT_EQ(run({"--script", script, "--target", "171", "--connect", sqlite_dsn("run_long2", "")},
                &printed),
            0);
  EXPECT_NE(printed.find(saved), std::string::npos);
}

// psqlODBC takes a braced login as written, braces and all: a plain login is sent plain.
// A data source that names its user needs no --login.
TEST_F(KelvoRunModel, APostgresLoginIsSentAsItIs) {
  auto& pg = kvo_test::shared_postgres();
  if (!pg.started()) GTEST_SKIP() << pg.error();
  pg.psql("postgres", "DROP DATABASE IF EXISTS run_login");
  ASSERT_TRUE(pg.create_database("run_login"));
  kvo_test::shared_odbc().add_postgres_dsn("run_pg", pg.port(), "run_login", "postgres");
  std::ofstream(home_.file("pg.sql")) << "CREATE TABLE one (x int);\n";
  std::ofstream(home_.file("pg2.sql")) << "CREATE TABLE two (x int);\n";
  struct Case {
    const char* label;
    std::vector<std::string> args;
  } cases[] = {
      {"the login given",
       {"--script", home_.file("pg.sql"), "--target", "171", "--connect", "run_pg", "--login",
        "postgres"}},
      {"the data source's own user",
       {"--script", home_.file("pg2.sql"), "--target", "171", "--connect", "run_pg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string out;
    EXPECT_EQ(run(c.args, &out), 0) << out;
  }
  std::string tables;
  pg.psql("run_login",
          "SELECT string_agg(tablename, ' ' ORDER BY tablename) FROM pg_tables WHERE "
          "schemaname = 'public'",
          &tables);
  EXPECT_NE(tables.find("one two"), std::string::npos) << tables;
}

}  // namespace
