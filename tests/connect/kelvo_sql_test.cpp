// The kelvo sql command run as a user runs it, on the private data sources.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "connect/connect_fixture.h"

namespace kvo_test {
namespace {

// Each test starts the command as a separate program in work_, so files it writes under a relative
// name, such as the trace, land there. Passwords and sanitizer options reach it through the
// environment, which SetUp and TearDown therefore keep from leaking between tests.
class KelvoSqlTest : public ConnectTest {
 protected:
  void SetUp() override {
    ConnectTest::SetUp();
    // The command's leaks inside the ODBC drivers are matched by library name, which needs
    // the full allocation stacks.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // getenv returns null for an unset variable, and a std::string must not be built from null.
    saved_asan_ = asan ? asan : "";
    setenv("ASAN_OPTIONS", (saved_asan_ + ":fast_unwind_on_malloc=0").c_str(), 1);
    unsetenv("KELVO_PASSWORD");
  }
  void TearDown() override {
    setenv("ASAN_OPTIONS", saved_asan_.c_str(), 1);
    // The trace test sets this variable, so it is cleared here as well as in SetUp; later tests of
    // the program would otherwise run with that password.
    unsetenv("KELVO_PASSWORD");
    ConnectTest::TearDown();
  }
  int kelvo(std::vector<std::string> args, std::string* output) {
    args.insert(args.begin(), {KELVO_CLI, "sql"});
    return run_program(args, output, work_.path().c_str());
  }
  TempDir work_{"kelvo-cli"};
  std::string saved_asan_;
};

TEST_F(KelvoSqlTest, StatementsRunAndSelectRowsPrintTabSeparated) {
  KVO_LIVE_ENGINE("SQLite", sqlite_driver_found(), kNoSqliteDriver);
  std::string out;
  EXPECT_EQ(
      kelvo({"kvo_sqlite", "CREATE TABLE t (a INTEGER, b TEXT)", "INSERT INTO t VALUES(1,'x')",
             "INSERT INTO t VALUES(2,NULL)", "SELECT a, b FROM t ORDER BY a"},
            &out),
      0)
      << out;
  // The NULL of the second row prints as an empty field, and its tab stays: 2, a tab, then the
  // line end.
  EXPECT_NE(out.find("1\tx\n2\t\n"), std::string::npos) << out;
}

// Whether a statement's rows are printed follows its result columns, whatever its first
// word: a WITH query and a PRAGMA print rows, a statement without columns prints none.
TEST_F(KelvoSqlTest, EveryStatementWithResultColumnsPrintsItsRows) {
  struct Case {
    const char* label;
    std::vector<std::string> statements;
    const char* printed;
  } cases[] = {
      {"WITH", {"WITH x AS (SELECT 7 AS n) SELECT n FROM x"}, "7\n"},
      {"leading blanks and comment", {"  /* c */ SELECT 8"}, "8\n"},
      {"PRAGMA",
       {"CREATE TABLE p (a INTEGER, b TEXT)", "PRAGMA table_info(p)"},
       "0\ta\tINTEGER\t0\t\t0\n1\tb\tTEXT\t0\t\t0\n"},
      {"no result columns", {"CREATE TABLE q (a INTEGER)", "INSERT INTO q VALUES(1)"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {"kvo_sqlite"};
    args.insert(args.end(), c.statements.begin(), c.statements.end());
    std::string out;
    EXPECT_EQ(kelvo(args, &out), 0) << out;
    // The sanitizer's report of suppressed driver leaks follows the rows.
    EXPECT_EQ(out.substr(0, out.find("-----------")), c.printed);
  }
}

TEST_F(KelvoSqlTest, PostgresValuesAndShowPrintTheirRows) {
  if (!with_postgres()) GTEST_SKIP() << shared_postgres().error();
  std::string out;
  EXPECT_EQ(
      kelvo({"kvo_pg", "--target", "192", "VALUES (1, 'a'), (2, 'b')", "SHOW client_encoding"},
            &out),
      0)
      << out;
  // Without a sanitizer report find returns npos, and substr then keeps the whole output. The rows
  // of both statements follow each other with no heading or blank line between.
  EXPECT_EQ(out.substr(0, out.find("-----------")), "1\ta\n2\tb\nUTF8\n");
}

TEST_F(KelvoSqlTest, AFailingStatementExitsNonZeroWithTheServerMessage) {
  KVO_LIVE_ENGINE("SQLite", sqlite_driver_found(), kNoSqliteDriver);
  std::string out;
  EXPECT_EQ(kelvo({"kvo_sqlite", "SELECT x FROM no_such_table"}, &out), 1);
  EXPECT_NE(out.find("no_such_table"), std::string::npos) << out;
}

TEST_F(KelvoSqlTest, APostgresNoticeIsPrintedAndCountsAsSuccess) {
  KVO_LIVE_ENGINE("PostgreSQL", with_postgres(), postgres_reason());
  std::string out;
  // PostgreSQL answers a DROP TABLE IF EXISTS on a missing table with a notice and not an error.
  // The text has to be shown, yet the status stays 0.
  EXPECT_EQ(kelvo({"kvo_pg", "--target", "192", "DROP TABLE IF EXISTS nosuch"}, &out), 0) << out;
  EXPECT_NE(out.find("nosuch"), std::string::npos) << out;
}

TEST_F(KelvoSqlTest, PasswordsNeverComeFromTheCommandLine) {
  std::string out;
  // The option is refused with status 2, and the refusal must not repeat the value it was given.
  EXPECT_EQ(kelvo({"kvo_sqlite", "--password", "secret", "SELECT 1"}, &out), 2);
  EXPECT_EQ(out.find("secret"), std::string::npos) << out;

  std::string file = work_.file("pw");
  std::ofstream(file) << "secret\nsecond line\n";
  // The mode is set explicitly because the one a new file gets depends on the umask. With 0644
  // others can read the file and it is refused; with 0600 the same file is accepted.
  chmod(file.c_str(), 0644);
  EXPECT_EQ(kelvo({"kvo_sqlite", "--password-file", file, "SELECT 1"}, &out), 2);
  EXPECT_NE(out.find("only its owner"), std::string::npos) << out;
  chmod(file.c_str(), 0600);
  EXPECT_EQ(kelvo({"kvo_sqlite", "--password-file", file, "SELECT 1"}, &out), 0) << out;
  EXPECT_EQ(out.find("secret"), std::string::npos) << out;
}

TEST_F(KelvoSqlTest, TraceWritesTheTraceFileWithoutThePassword) {
  KVO_LIVE_ENGINE("SQLite", sqlite_driver_found(), kNoSqliteDriver);
  // The password is set so that there is something to find: the searches at the end cover both the
  // trace file and the output.
  setenv("KELVO_PASSWORD", "hushhush", 1);
  std::string out;
  EXPECT_EQ(kelvo({"kvo_sqlite", "--trace", "CREATE TABLE traced (n INTEGER)"}, &out), 0) << out;
  EXPECT_NE(out.find("Output written to kvoquery.txt"), std::string::npos) << out;
  std::ifstream in(work_.file("kvoquery.txt"));
  // The extra parentheses around the first iterator keep this line from being parsed as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("CREATE TABLE traced (n INTEGER)\nbefore command parse - "),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("hushhush"), std::string::npos);
  EXPECT_EQ(out.find("hushhush"), std::string::npos);
}

}  // namespace
}  // namespace kvo_test
