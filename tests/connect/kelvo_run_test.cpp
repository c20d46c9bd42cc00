// The kelvo run command run as a user runs it, on the private SQLite data source: the
// script runs statement by statement, the wait after a failure is answered Continue, the
// status log goes to standard output or to the --log file, and the exit status tells
// whether a statement failed.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "companions/resources/resources.h"
#include "connect/connect_fixture.h"
#include "kelvo/dbms.h"

namespace kvo_test {
namespace {

// A missing resource gives an empty string, because a std::string must not be built from a null
// pointer.
std::string text(int id) { return res_string(id) ? res_string(id) : ""; }
// The resource id is itself a printf format that takes a number and then a word, and the word is a
// resource too: summary(2812, 2, 2814) prints text 2812 with 2 and text 2814. A changed resource
// text thus changes the expected line with it.
std::string summary(int id, int count, int word) {
  char line[256];
  std::snprintf(line, sizeof line, res_string(id), count, res_string(word));
  return line;
}

// The command runs as a separate program in work_, so the tests see it through its exit status,
// its output and the files it leaves. Relative names, such as model.kvo, are looked up in that
// folder.
class KelvoRunTest : public ConnectTest {
 protected:
  void SetUp() override {
    ConnectTest::SetUp();
    const char* asan = std::getenv("ASAN_OPTIONS");
    saved_asan_ = asan ? asan : "";
    // The option is appended, so that it follows whatever the caller had set. It gives the command
    // full allocation stacks, which the matching of driver leaks by library name depends on.
    setenv("ASAN_OPTIONS", (saved_asan_ + ":fast_unwind_on_malloc=0").c_str(), 1);
    // A password left in the environment of whoever starts the tests would otherwise reach the
    // command.
    unsetenv("KELVO_PASSWORD");
  }
  void TearDown() override {
    setenv("ASAN_OPTIONS", saved_asan_.c_str(), 1);
    ConnectTest::TearDown();
  }
  // The arguments are taken by value because the program and its subcommand are inserted in front;
  // the caller's list stays as it was and can be passed again, as the generated-model test does.
  int kelvo(std::vector<std::string> args, std::string* output) {
    args.insert(args.begin(), {KELVO_CLI, "run"});
    return run_program(args, output, work_.path().c_str());
  }
  // The temporary stream is closed at the end of its statement, so the script is complete on disk
  // before its path is returned. Each call overwrites the same script.sql, so a test can hold only
  // one script at a time.
  std::string Script(const std::string& body) {
    std::string path = work_.file("script.sql");
    std::ofstream(path, std::ios::binary) << body;
    return path;
  }
  // The bytes are read unchanged, so the carriage returns of the log can be compared. A file that
  // can't be opened reads as an empty string.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  bool Exists(const char* table) {
    ServerRecord* c = connect("kvo_sqlite");
    int32_t n = 0;
    std::string q = std::string("SELECT count(*) FROM sqlite_master WHERE name = '") + table + "'";
    return c && serverSelectLong(c, &n, kvostr_dup(q.c_str()), 0) == 1;
  }
  TempDir work_{"kelvo-run"};
  std::string saved_asan_;
};

TEST_F(KelvoRunTest, AFailureIsContinuedPastAndTheSavedLogSummarisesTheRun) {
  KVO_LIVE_ENGINE("SQLite", sqlite_driver_found(), kNoSqliteDriver);
  // The second of the three statements fails because its table doesn't exist. The third has to run
  // all the same, and the exit status is still 1.
  std::string script =
      Script("CREATE TABLE a (x int);\nINSERT INTO missing VALUES (1);\nCREATE TABLE b (y int);\n");
  std::string log = work_.file("run.kve"), out;
  EXPECT_EQ(kelvo({"--script", script, "--target", "171", "--connect", "kvo_sqlite", "--login",
                   "me", "--log", log},
                  &out),
            1)
      << out;
  std::string saved = Read(log);
  // The log ends its lines with \r\n although the script uses \n, and it shows statements without
  // their semicolon. Two statements succeed and one fails, hence the counts 2 and 1. The pieces
  // are searched for separately, so their order isn't tested; only the first ties a statement to
  // the text right after it.
  for (const std::string& piece :
       {std::string("CREATE TABLE a (x int)\r\n") + text(2818),
        std::string("INSERT INTO missing VALUES (1)\r\n"), std::string("no such table"), text(2817),
        std::string("CREATE TABLE b (y int)\r\n"), text(61), summary(2812, 2, 2814),
        summary(2815, 1, 2814)})
    EXPECT_NE(saved.find(piece), std::string::npos) << piece << "\n" << saved;
  EXPECT_TRUE(Exists("a"));
  EXPECT_TRUE(Exists("b"));
}

TEST_F(KelvoRunTest, ACleanRunWritesTheLogToStandardOutputAndExitsZero) {
  KVO_LIVE_ENGINE("SQLite", sqlite_driver_found(), kNoSqliteDriver);
  std::string out;
  // The target is given here by name, while the other tests use a number, and it is a DB2 target
  // on an SQLite data source: the script is run as written, so the two needn't match. Without
  // --log the status log goes to the output.
  EXPECT_EQ(kelvo({"--script", Script("CREATE TABLE c (x int);\r\n"), "--target",
                   dbms_get_name(DBMS_DB2, dbms_default_version(DBMS_DB2)), "--connect",
                   "kvo_sqlite", "--login", "me"},
                  &out),
            0)
      << out;
  EXPECT_NE(out.find(summary(2812, 1, 2814)), std::string::npos) << out;
  EXPECT_TRUE(Exists("c"));
}

TEST_F(KelvoRunTest, AGeneratedModelRunsOnSqliteWithKeysInsideAndFailsWhenRunAgain) {
  KVO_LIVE_ENGINE("SQLite", sqlite_driver_found(), kNoSqliteDriver);
  // Both options put the keys inside CREATE TABLE, since SQLite has no ALTER TABLE that adds a key
  // constraint to an existing table.
  std::vector<std::string> args = {"gen:3",     "--target",          "171",
                                   "--connect", "kvo_sqlite",        "--login",
                                   "me",        "--option",          "SGO_PK_IN_CREATE=1",
                                   "--option",  "SGO_FK_IN_CREATE=1"};
  std::string out;
  EXPECT_EQ(kelvo(args, &out), 0) << out;
  // Three tables, each with its primary-key and alternate-key indexes.
  EXPECT_NE(out.find(summary(2812, 9, 2814)), std::string::npos) << out;
  for (const char* table : {"T00001", "T00002", "T00003"}) EXPECT_TRUE(Exists(table)) << table;
  // The first run's tables and indexes are still in the database, so all 9 statements fail the
  // second time: the count moves from the line of text 2812 to that of 2815.
  EXPECT_EQ(kelvo(args, &out), 1) << out;
  EXPECT_NE(out.find(summary(2815, 9, 2813)), std::string::npos) << out;
}

TEST_F(KelvoRunTest, AGeneratedModelRunsOnPostgresWithKeysByAlterTable) {
  KVO_LIVE_ENGINE("PostgreSQL", with_postgres(), postgres_reason());
  std::string out;
  // No key options are given here, so the keys come as ALTER TABLE statements after the tables.
  EXPECT_EQ(kelvo({"gen:3", "--target", "171", "--connect", "kvo_pg", "--login", "postgres"}, &out),
            0)
      << out;
  EXPECT_NE(out.find("ALTER TABLE T00002"), std::string::npos) << out;
  // Text 2817 is what the log carries when a statement fails, as in the first test, so its absence
  // means that every statement went through.
  EXPECT_EQ(out.find(text(2817)), std::string::npos) << out;
  std::string keys;
  // The catalog is asked directly, so the result doesn't rest on the command's own report. psql
  // prints each row as type|count: three tables give three primary keys and two foreign keys. The
  // filter leaves out other constraints, such as the CHECK rows PostgreSQL lists for NOT NULL
  // columns.
  shared_postgres().psql(
      "kelvo",
      "SELECT constraint_type, count(*) FROM information_schema.table_constraints"
      " WHERE table_schema = 'public' AND constraint_type IN ('PRIMARY KEY', 'FOREIGN KEY')"
      " GROUP BY constraint_type ORDER BY constraint_type",
      &keys);
  EXPECT_NE(keys.find("FOREIGN KEY|2"), std::string::npos) << keys;
  EXPECT_NE(keys.find("PRIMARY KEY|3"), std::string::npos) << keys;
}

TEST_F(KelvoRunTest, BadInvocationsAreRefusedWithAReason) {
  std::string script = Script("SELECT 1;\n");
  // Each row has one thing wrong. Status 2 means that the command line itself is refused; status 1
  // means that it was accepted but a file it names can't be opened or found.
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* says;
  } cases[] = {
      {{"--script", script, "--target", "999", "--connect", "kvo_sqlite"}, 2, "--target"},
      {{"--script", script, "--target", "171"}, 2, "--connect"},
      {{"--script", script, "--password", "x", "--target", "171", "--connect", "kvo_sqlite"},
       2,
       "never given on the command line"},
      {{"gen:3", "--script", script, "--target", "171", "--connect", "kvo_sqlite"}, 2, "either"},
      {{"--script", work_.file("missing.sql"), "--target", "171", "--connect", "kvo_sqlite"},
       1,
       "cannot open"},
      {{"--script", script, "--target", "171", "--connect", "kvo_sqlite", "--option", "SGO_X"},
       2,
       "SGO_NAME=VALUE"},
      {{"--script", script, "--target", "171", "--connect", "kvo_sqlite", "--login", "me",
        "--option", "SGO_NOT_AN_OPTION=1"},
       2,
       "unknown option"},
      {{"gen:0", "--target", "171", "--connect", "kvo_sqlite"}, 2, "gen:1 to gen:100000"},
      {{"model.kvo", "--target", "171", "--connect", "kvo_sqlite"}, 1, "no such model file"},
  };
  for (const Case& c : cases) {
    // The output is new for each case, so the message of one case can't satisfy the next.
    std::string out;
    EXPECT_EQ(kelvo(c.args, &out), c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
}

// A run shows the statements run so far on one line while standard error is a terminal
// (through script), and no line when it is a file: a model's run and a script's alike.
TEST_F(KelvoRunTest, ProgressShowsTheStatementsRunOnlyOnATerminal) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script program";
  // Set before both kinds of run, so that the quiet run is quiet because of where its output goes
  // and not because of the delay.
  setenv("KELVO_PROGRESS_DELAY", "0", 1);
  std::string script = work_.file("progress.sql");
  {
    // The file is closed inside this block, before the command reads it. The 40 table names, p0 to
    // p39, differ, so no statement collides with another of the same run.
    std::FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    for (int i = 0; i < 40; ++i) std::fprintf(f, "CREATE TABLE p%d (c INTEGER);\n", i);
    std::fclose(f);
  }
  struct Case {
    std::string what, line;
  } cases[] = {
      {"running the DDL of 40 tables", "gen:40"},
      {"running the script " + script, "--script " + script},
  };
  for (const Case& c : cases) {
    // The whole command is one shell string, split at spaces, so the paths in it must not hold
    // any. The --log file keeps the status log, with its \r\n line ends, out of the output; those
    // would break the search for carriage returns below.
    const std::string line = std::string(KELVO_CLI) + " run " + c.line +
                             " --target 171 --connect kvo_sqlite --login me --log " +
                             work_.file("run.log");
    std::string terminal, file;
    // script runs the command on a pseudo-terminal, which makes standard error a terminal, and its
    // own transcript goes to /dev/null. The exit status isn't looked at: the second run of each
    // case meets the tables of the first.
    run_program({"script", "-qec", line, "/dev/null"}, &terminal, work_.path().c_str());
    // The leading carriage return is part of what is expected, as it makes each progress line
    // overwrite the one before.
    EXPECT_NE(terminal.find("\rkelvo run: " + c.what + ": "), std::string::npos) << terminal;
    EXPECT_NE(terminal.find(" statements ("), std::string::npos) << terminal;
    std::remove(work_.file("run.log").c_str());
    run_program({"sh", "-c", line + " 2>&1"}, &file, work_.path().c_str());
    EXPECT_EQ(file.find("running the"), std::string::npos) << file;
    EXPECT_EQ(file.find('\r'), std::string::npos) << file;
    std::remove(work_.file("run.log").c_str());
  }
  unsetenv("KELVO_PROGRESS_DELAY");
}

}  // namespace
}  // namespace kvo_test
