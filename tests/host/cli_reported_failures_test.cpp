// Jobs that did nothing are not reported as done: kelvo reverse for a target no catalogue
// reader serves over the connection, and kelvo convert into a folder, say so and exit 1.
#include <filesystem>
#include <string>

#include "cli_test_support.h"

namespace {

using KelvoReportedFailures = kvo_test::KelvoCliTest;

// Runs kelvo reverse and kelvo convert through tables of cases in which jobs that work stand
// beside jobs that cannot. Each case checks the exit status together with a piece of the output. A
// failing case must also lack the words a finished job prints, "diagram:" or "entities:", so that
// an error message after a false success is still caught.
const char kTwoTables[] =
    "CREATE TABLE p (id INTEGER PRIMARY KEY, name VARCHAR(20));"
    "CREATE TABLE c (cid INTEGER NOT NULL PRIMARY KEY, pid INTEGER REFERENCES p (id));";

TEST_F(KelvoReportedFailures, AReverseThatCanReadNothingFails) {
  // One database serves all the cases and only the target changes, so a different outcome comes
  // from the target alone. Its two tables are the "2 entities" of the case that works.
  std::string dsn = sqlite_dsn("failures_sqlite", kTwoTables);
  ASSERT_FALSE(dsn.empty());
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
    EXPECT_EQ(kelvo({"reverse", dsn, "--target", c.target}, &out), c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    if (c.status) {
      EXPECT_EQ(out.find("diagram:"), std::string::npos) << out;
    }
  }
}

TEST_F(KelvoReportedFailures, AConvertThatSavesNothingFails) {
  std::string model = home_.file("demo.kv1"), out;
  ASSERT_EQ(kelvo({"demo-model", "--save", model}, &out), 0) << out;
  std::filesystem::create_directory(home_.file("folder.kv1"));
  // The link's own name is new, but it leads to the folder, so the output has to be judged by what
  // the link points to.
  std::filesystem::create_directory_symlink(home_.file("folder.kv1"), home_.file("link.kv1"));
  struct Case {
    const char* label;
    // This is the path to convert into; the test's own variable of the same name holds the
    // program's printed text.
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
  // The order matters: the first case creates copy.kv1, and the second shows that saving over an
  // existing file works.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(kelvo({"convert", model, c.out}, &out), c.status) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    if (c.status) {
      EXPECT_EQ(out.find("entities:"), std::string::npos) << out;
    }
  }
}

}  // namespace
