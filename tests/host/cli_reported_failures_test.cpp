// Jobs that did nothing are not reported as done: kelvo reverse for a target no catalogue
// reader serves over the connection, and kelvo convert into a folder, say so and exit 1.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/odbc_env.h"

namespace {

using kvo_test::run_program;

// A small SQLite database of two related tables, made once.
const std::string& small_dsn() {
  static std::string dsn;
  if (dsn.empty()) {
    auto& odbc = kvo_test::shared_odbc();
    std::string file = odbc.dir().file("failures.db");
    if (run_program({"sqlite3", file,
                     "CREATE TABLE p (id INTEGER PRIMARY KEY, name VARCHAR(20));"
                     "CREATE TABLE c (cid INTEGER NOT NULL PRIMARY KEY, pid INTEGER "
                     "REFERENCES p (id));"}) == 0) {
      odbc.add_sqlite_dsn("failures_sqlite", file);
      dsn = "failures_sqlite";
    }
  }
  return dsn;
}

class KelvoReportedFailures : public testing::Test {
 protected:
  // The command's leaks inside the ODBC drivers are matched by library name, which needs
  // the full allocation stacks.
  void SetUp() override {
    const char* asan = std::getenv("ASAN_OPTIONS");
    saved_asan_ = asan ? asan : "";
    setenv("ASAN_OPTIONS", (saved_asan_ + ":fast_unwind_on_malloc=0").c_str(), 1);
    setenv("KELVO_HOME", home_.path().c_str(), 1);
  }
  void TearDown() override { setenv("ASAN_OPTIONS", saved_asan_.c_str(), 1); }
  std::string kelvo_ = std::string(KELVO_BINARY_DIR) + "/kelvo";
  std::string saved_asan_;
  kvo_test::TempDir home_{"kelvo-failures"};
};

TEST_F(KelvoReportedFailures, AReverseThatCanReadNothingFails) {
  ASSERT_FALSE(small_dsn().empty());
  struct Case {
    const char* label;
    const char* target;
    int status;
    const char* says;
  } cases[] = {
      {"the ODBC reader of SQL2 reads the database", "171", 0, "diagram: 2 entities"},
      {"DB2's own reader", "170", 1,
       "kelvo reverse: the catalogue of failures_sqlite cannot be read for target 170"},
      {"Informix's own reader", "175", 1, "cannot be read for target 175"},
      {"the last target's own reader", "193", 1, "cannot be read for target 193"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string out;
    EXPECT_EQ(run_program({kelvo_, "reverse", small_dsn(), "--target", c.target}, &out), c.status)
        << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    if (c.status) EXPECT_EQ(out.find("diagram:"), std::string::npos) << out;
  }
}

TEST_F(KelvoReportedFailures, AConvertThatSavesNothingFails) {
  std::string model = home_.file("demo.kv1"), out;
  ASSERT_EQ(run_program({kelvo_, "demo-model", "--save", model}, &out), 0) << out;
  std::filesystem::create_directory(home_.file("folder.kv1"));
  std::filesystem::create_directory_symlink(home_.file("folder.kv1"), home_.file("link.kv1"));
  struct Case {
    const char* label;
    std::string out;
    int status;
    const char* says;
  } cases[] = {
      {"a new model file", home_.file("copy.kv1"), 0, "entities: 5"},
      {"the same name again", home_.file("copy.kv1"), 0, "entities: 5"},
      {"a folder", home_.file("folder.kv1"), 1, "kelvo convert: the output is a folder"},
      {"a link to a folder", home_.file("link.kv1"), 1, "kelvo convert: the output is a folder"},
      {"a name in no folder", home_.file("no/such.kv1"), 1,
       "kelvo convert: the model could not be saved as"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(run_program({kelvo_, "convert", model, c.out}, &out), c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    if (c.status) EXPECT_EQ(out.find("entities:"), std::string::npos) << out;
  }
}

}  // namespace
