// kelvo defaults as a user runs it: defaults given to columns are listed with their
// column texts, survive a save and a save in the previous form, and a bad argument or name
// ends with exit 2 while an unreadable model or save ends with exit 1, the old file kept.
#include <string>

#include "host/cli_test_support.h"

namespace kvo_test {
namespace {

// Drives the defaults command and compares its listing word for word. The first test passes one
// model from command to command, through a save in each form and on to a DDL script, so a default
// lost at any step shows up in the next listing. The second looks at a default that is bound by a
// procedure call. The last runs a table of failing commands and then checks that a model saved
// beforehand still has the same bytes.
class CliDefaults : public KelvoCliTest {
 protected:
  TempDir dir_{"kelvo-cli-defaults"};
};

// TODAY stands before ZERO although the command gives ZERO first, so the listing does not follow
// the order of the arguments. The two spaces after "client" surround an empty client text.
const char kListed[] =
    "default TODAY server CURRENT_DATE client  spbind 0\n"
    "default ZERO server 0 client  spbind 0\n";

TEST_F(CliDefaults, ColumnsKeepTheirDefaultsThroughSavesOfBothForms) {
  std::string d = dir_.file("d.kv1"), e = dir_.file("e.kv1"), out;
  ASSERT_EQ(kelvo({"defaults", "gen:2", "--target", "192", "--default", "ZERO=0", "--default",
                   "TODAY=CURRENT_DATE", "--column", "T00001.C3=ZERO", "--column",
                   "T00002.C4=TODAY", "--save", d},
                  &out),
            0)
      << out;
  // The column lines follow the listing only in a run that has --column; the later runs have none
  // and must print kListed alone.
  EXPECT_EQ(out, std::string(kListed) + "column T00001.C3 DEFAULT 0\n" +
                     "column T00002.C4 DEFAULT CURRENT_DATE\n");
  std::string again;
  ASSERT_EQ(kelvo({"defaults", d, "--target", "192"}, &again), 0) << again;
  EXPECT_EQ(again, kListed);
  ASSERT_EQ(kelvo({"convert", d, e, "--previous"}, &out), 0) << out;
  // The target is given by name here and by number above, and the listing must be the same.
  ASSERT_EQ(kelvo({"defaults", e, "--target", "DB2/CS"}, &again), 0) << again;
  EXPECT_EQ(again, kListed);
  std::string script = dir_.file("s.sql");
  ASSERT_EQ(
      kelvo({"ddl", e, "--target", "192", "--option", "SGO_PK_IN_CREATE=1", "--out", script}, &out),
      0)
      << out;
  std::string text = read_file(script);
  // The comma after the value shows that the clause stands inside the column list, with more of
  // the table after it.
  EXPECT_NE(text.find("INTEGER DEFAULT 0,"), std::string::npos) << text;
  EXPECT_NE(text.find("DATE DEFAULT CURRENT_DATE,"), std::string::npos) << text;
}

TEST_F(CliDefaults, SqlServerBindsADefaultMarkedBound) {
  std::string out;
  ASSERT_EQ(kelvo({"defaults", "gen:2", "--target", "172", "--version", "6", "--default",
                   "ZERO=0,bound", "--column", "T00001.C3=ZERO"},
                  &out),
            0)
      << out;
  // With "bound" the column's text is a call of sp_bindefault instead of a DEFAULT clause, and
  // spbind turns from 0 to 1.
  EXPECT_EQ(out,
            "default ZERO server 0 client  spbind 1\n"
            "column T00001.C3 exec sp_bindefault ZERO, 'T00001.C3'\n");
}

TEST_F(CliDefaults, BadInputEndsWithItsExitCodeAndKeepsTheOldFile) {
  std::string kept = dir_.file("kept.kv1"), out;
  ASSERT_EQ(kelvo({"defaults", "gen:1", "--target", "192", "--save", kept}, &out), 0) << out;
  // Read before any case runs, because one case below names this file both as its model and as its
  // save.
  std::string before = read_file(kept);
  std::string garbage = dir_.file("garbage.kv1");
  ASSERT_EQ(run_program({"sh", "-c", "printf 'not a model' > " + garbage}), 0);
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"no target", {"defaults", "gen:1"}, 2},
      {"bad default", {"defaults", "gen:1", "--target", "192", "--default", "ZERO"}, 2},
      {"unknown table",
       {"defaults", "gen:1", "--target", "192", "--default", "Z=0", "--column", "NOPE.C3=Z"},
       2},
      {"unknown column",
       {"defaults", "gen:1", "--target", "192", "--default", "Z=0", "--column", "T00001.NOPE=Z"},
       2},
      {"unknown default",
       {"defaults", "gen:1", "--target", "192", "--column", "T00001.C3=NONE"},
       2},
      {"unknown default over the model it would save",
       {"defaults", kept, "--target", "192", "--column", "T00001.C3=NONE", "--save", kept},
       2},
      {"missing model", {"defaults", dir_.file("missing.kv1"), "--target", "192"}, 1},
      {"not a model", {"defaults", garbage, "--target", "192"}, 1},
      {"failed save",
       {"defaults", "gen:1", "--target", "192", "--default", "Z=0", "--save",
        dir_.file("no/such/folder/x.kv1")},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(kelvo(c.args, &out), c.status) << out;
  }
  EXPECT_EQ(read_file(kept), before);
}

}  // namespace
}  // namespace kvo_test
