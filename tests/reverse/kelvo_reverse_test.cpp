// kelvo reverse as a user runs it: the dump of a database, the owner filter, and clear
// messages with a non-zero exit for what it cannot do.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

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

class KelvoReverse : public testing::Test {
 protected:
  // The command's leaks inside the ODBC drivers are matched by library name, which needs
  // the full allocation stacks.
  void SetUp() override {
    const char* asan = std::getenv("ASAN_OPTIONS");
    saved_asan_ = asan ? asan : "";
    setenv("ASAN_OPTIONS", (saved_asan_ + ":fast_unwind_on_malloc=0").c_str(), 1);
  }
  void TearDown() override { setenv("ASAN_OPTIONS", saved_asan_.c_str(), 1); }
  std::string saved_asan_;
};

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
      {"a model file",
       {"reverse", small_dsn(), "--out", "m.kvm"},
       1,
       "models cannot be written yet"},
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
