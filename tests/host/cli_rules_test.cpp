// kelvo rules as a user runs it: rules given to columns and tables are listed with their
// expressions and check texts, survive a save and a save in the previous form with the same
// script, and a bad argument or name ends with exit 2 while an unreadable model or save ends
// with exit 1, the old file kept.
#include <string>

#include "host/cli_test_support.h"

namespace kvo_test {
namespace {

// Gives rules to generated models on the command line and compares the listing that kelvo prints,
// mostly as whole text. The first test follows the rules through a save, a conversion and the DDL
// written from each file. The second covers how target and rule options change the expression, and
// the third covers the arguments and files that are refused. Model files and scripts go into dir_,
// which each test gets anew with its fixture.
class CliRules : public KelvoCliTest {
 protected:
  TempDir dir_{"kelvo-cli-rules"};
};

// The rule lines alone, in the order the rules are given. They hold the placeholder %AttFieldName
// and not a column name, since a rule is kept apart from the columns that use it.
const char kListed[] =
    "rule POS Client/Server %AttFieldName >= 1\n"
    "rule AB Client/Server %AttFieldName IN ('A', 'B')\n"
    "rule OUT Client/Server %AttFieldName NOT BETWEEN 1 AND 10\n";

TEST_F(CliRules, RulesSurviveSavesOfBothFormsWithTheSameScript) {
  std::string r = dir_.file("r.kv1"), s = dir_.file("s.kv1"), out;
  ASSERT_EQ(kelvo({"rules", "gen:2", "--target", "192", "--rule", "POS=min:1", "--rule",
                   "AB=values:A,B", "--rule", "OUT=range:1,10,not", "--column", "T00001.C3=POS",
                   "--column", "T00001.C1=AB", "--column", "T00002.C7=OUT", "--save", r},
                  &out),
            0)
      << out;
  // A check line follows for each column that uses a rule, with the placeholder replaced:
  // "%AttFieldName >= 1" given to C3 reads "C3 >= 1".
  EXPECT_EQ(out, std::string(kListed) +
                     "check C3 C3 >= 1\n"
                     "check C1 C1 IN ('A', 'B')\n"
                     "check C7 C7 NOT BETWEEN 1 AND 10\n");
  // Target and options are fixed here, so two scripts can differ only through the model they are
  // written from.
  auto script = [&](const std::string& model, const std::string& name) {
    std::string path = dir_.file(name), log;
    EXPECT_EQ(kelvo({"ddl", model, "--target", "192", "--option", "SGO_PK_IN_CREATE=1", "--option",
                     "SGO_CONSTRAINT_NAMES=1", "--out", path},
                    &log),
              0)
        << log;
    return read_file(path);
  };
  std::string first = script(r, "r.sql");
  // The constraint is expected 35 blanks in and its CHECK 7 further, at 42, with lines ending in
  // "\r\n"; a change in the DDL's layout will show up here.
  std::string indent(35, ' ');
  EXPECT_NE(first.find("INTEGER\r\n" + indent + "CONSTRAINT POS\r\n" + indent +
                       "       CHECK (C3 >= 1),"),
            std::string::npos)
      << first;
  std::string again;
  // The saved model is listed without giving any rule again, so the lines can only come from the
  // file. No check lines are expected this time.
  ASSERT_EQ(kelvo({"rules", r, "--target", "192"}, &again), 0) << again;
  EXPECT_EQ(again, kListed);
  ASSERT_EQ(kelvo({"convert", r, s, "--previous"}, &out), 0) << out;
  // The target is given by its name here and by number above; the listing must be the same.
  ASSERT_EQ(kelvo({"rules", s, "--target", "DB2/CS"}, &again), 0) << again;
  EXPECT_EQ(again, kListed);
  // Equal scripts show that the columns kept their rules too, which the listing of rules alone
  // would not tell.
  EXPECT_EQ(script(s, "s.sql"), first);
}

// On SQL Server the same min:1 is listed with @col when it is a bound rule and with %AttFieldName
// when ",check" is added, yet both end in the check "C3 >= 1".
TEST_F(CliRules, TableRuleAndSqlServerBindings) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    // The entire output, so an extra line fails the case. The rule V is given to no column and
    // therefore has no check line, and its noquote turns ('A', 'B') into (A, B).
    std::string expected;
  } cases[] = {
      {"table rule",
       {"--target", "192", "--rule", "T1=expr:C3 < C7", "--table", "T00001=T1"},
       "rule T1 Client/Server C3 < C7\ncheck T00001 C3 < C7\n"},
      {"bound rule of SQL Server",
       {"--target", "172", "--version", "6", "--rule", "POS=min:1", "--column", "T00001.C3=POS"},
       "rule POS Client/Server @col >= 1\ncheck C3 C3 >= 1\n"},
      {"CHECK rule of SQL Server",
       {"--target", "172", "--version", "6", "--rule", "POS=min:1,check", "--column",
        "T00001.C3=POS"},
       "rule POS Client/Server %AttFieldName >= 1\ncheck C3 C3 >= 1\n"},
      {"unquoted values",
       {"--target", "174", "--rule", "V=values:A,B,noquote"},
       "rule V Client/Server %AttFieldName IN (A, B)\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> args = {"rules", "gen:2"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::string out;
    ASSERT_EQ(kelvo(args, &out), 0) << out;
    EXPECT_EQ(out, c.expected);
  }
}

TEST_F(CliRules, BadInputEndsWithItsExitCodeAndKeepsTheOldFile) {
  std::string kept = dir_.file("kept.kv1"), out;
  ASSERT_EQ(kelvo({"rules", "gen:1", "--target", "192", "--save", kept}, &out), 0) << out;
  // The bytes of a good model, taken before the cases run, as one of them names this file both as
  // its input and as its save.
  std::string before = read_file(kept);
  std::string garbage = dir_.file("garbage.kv1");
  ASSERT_EQ(run_program({"sh", "-c", "printf 'not a model' > " + garbage}), 0);
  struct Case {
    const char* label;
    std::vector<std::string> args;
    // 2 stands for a bad argument or an unknown name, 1 for a model that cannot be read or saved.
    int status;
  } cases[] = {
      {"no target", {"rules", "gen:1"}, 2},
      {"no kind", {"rules", "gen:1", "--target", "192", "--rule", "R"}, 2},
      {"unknown kind", {"rules", "gen:1", "--target", "192", "--rule", "R=between:1"}, 2},
      {"range of one", {"rules", "gen:1", "--target", "192", "--rule", "R=range:1"}, 2},
      {"empty value", {"rules", "gen:1", "--target", "192", "--rule", "R=values:A,,B"}, 2},
      {"unknown table",
       {"rules", "gen:1", "--target", "192", "--rule", "R=min:1", "--column", "NOPE.C3=R"},
       2},
      {"unknown column",
       {"rules", "gen:1", "--target", "192", "--rule", "R=min:1", "--column", "T00001.NOPE=R"},
       2},
      {"unknown rule", {"rules", "gen:1", "--target", "192", "--table", "T00001=NONE"}, 2},
      {"unknown rule over the model it would save",
       {"rules", kept, "--target", "192", "--column", "T00001.C3=NONE", "--save", kept},
       2},
      {"missing model", {"rules", dir_.file("missing.kv1"), "--target", "192"}, 1},
      {"not a model", {"rules", garbage, "--target", "192"}, 1},
      {"failed save",
       {"rules", "gen:1", "--target", "192", "--rule", "R=min:1", "--save",
        dir_.file("no/such/folder/x.kv1")},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(kelvo(c.args, &out), c.status) << out;
  }
  // The case with the unknown rule must have stopped before its save, leaving the file byte for
  // byte as it was.
  EXPECT_EQ(read_file(kept), before);
}

}  // namespace
}  // namespace kvo_test
