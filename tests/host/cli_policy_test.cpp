// The kelvo command as a whole: the command list, each command's help, the versions, the
// targets and options by name, and one policy of messages and exit codes over every
// command's bad arguments (0 done, 1 failed or unreadable input, 2 usage).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/odbc_env.h"
#include "support/run_command.h"

namespace {

// Runs the kelvo command through a shell and compares its exit code and printed text with tables
// of expected fragments. SetUp points KELVO_HOME at a temporary folder and Kelvo changes into that
// same folder, so a relative name such as d.kv1 in the arguments is the file a test reaches
// through home_.file. The arguments are shell text, so quotes in them count: '' passes an empty
// argument. The progress test bypasses Kelvo because it has to choose where standard error goes.
class KelvoPolicy : public testing::Test {
 protected:
  // The child commands inherit this process's environment; the final 1 replaces a value that is
  // already set.
  void SetUp() override { setenv("KELVO_HOME", home_.path().c_str(), 1); }
  void TearDown() override { unsetenv("KELVO_HOME"); }
  // The exit code and everything printed (standard error after standard output).
  int Kelvo(const std::string& args, std::string* out) {
    // Tests pass the same string to several runs, and each check must see the last run only.
    out->clear();
    // With && a failed cd gives a failing status instead of running kelvo in some other folder.
    return kvo_test::RunCommandLine(
        "cd " + home_.path() + " && " + kvo_test::KelvoCommandLine(args) + " 2>&1", out);
  }
  // Built with the fixture, before SetUp reads its path. GoogleTest makes a new fixture for each
  // test, so files pass between the rows of one test but not between tests.
  kvo_test::TempDir home_{"kelvo-policy"};
};

TEST_F(KelvoPolicy, HelpListsTheCommandsAndEachCommandsUsageOptionsAndExample) {
  // The command list gives 2 when no command was named and 0 when it was asked for. A help flag
  // also wins over incomplete arguments: "ddl gen:2 -h" gives 0, though "ddl gen:2" alone is an
  // error for want of a target.
  struct Case {
    const char* args;
    int status;
    std::vector<std::string> shown;
  } cases[] = {
      {"", 2, {"usage: kelvo COMMAND", "ddl ", "targets ", "Exit codes"}},
      {"--help", 0, {"usage: kelvo COMMAND", "commands:", "convert "}},
      {"-h", 0, {"commands:"}},
      {"help", 0, {"commands:", "expand "}},
      {"help ddl",
       0,
       {"usage: kelvo ddl MODEL", "--target ID|NAME", "--out FILE", "example:\n  kelvo ddl"}},
      {"ddl --help", 0, {"usage: kelvo ddl MODEL", "--option SGO_NAME=VALUE", "example:"}},
      {"ddl gen:2 -h", 0, {"usage: kelvo ddl MODEL"}},
      {"sql --help", 0, {"usage: kelvo sql CONNECTION", "--password-file F", "example:"}},
      {"new -h", 0, {"usage: kelvo new [FILE]", "--quiet", "example:"}},
      {"targets --help", 0, {"usage: kelvo targets", "example:\n  kelvo targets"}},
      {"draw --help",
       0,
       {"logical, physical, entity (0), attribute (1), definition (3), key (5), physical-key (6), "
        "icon (7), dimension (9), fact (11)",
        "idef1x (0), ie (1), dimensional (2)", "kelvo draw demo --level physical"}},
      {"--version",
       0,
       {"kelvo 0.9.0\n", "model files read: versions 76, 81 to 82, 100, 140, 150 to 197",
        "227 to 241\n", "model files written: version 241 (the previous version 235"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    EXPECT_EQ(Kelvo(c.args, &out), c.status) << out;
    // These are EXPECTs, so one run reports every missing fragment of a case.
    for (const std::string& s : c.shown)
      EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
  }
}

TEST_F(KelvoPolicy, TargetsListIdNameVersionsAndTheLiveReader) {
  std::string out;
  ASSERT_EQ(Kelvo("targets", &out), 0) << out;
  // The fragments include the padding between columns, so a change of column width shows up here
  // too.
  for (const char* line :
       {"171  SMARTSTAR SQL2  yes   0 *\n", "174  ORACLE          no    6 = 6, 7 = 7.0 *, 7 = 7.1,",
        "175  OpenIngres      no    0 = 6.4, 1 = 1.x *, 2 = 2.x\n",
        "192  DB2/CS          no    10 = DB2/CS 2 *, 11 = DB2/UDB 5\n"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // Counts every line printed, so adding or removing a target changes this number.
  EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 25) << out;
}

TEST_F(KelvoPolicy, OptionsPrintEachOptionAsOptionTakesIt) {
  std::string out;
  ASSERT_EQ(Kelvo("options 171", &out), 0) << out;
  for (const char* line : {"target DBMS: 171 (SMARTSTAR SQL2, version 0)",
                           "SGO_DROP_TABLE=0                 DROP TABLE\n",
                           "SGO_TRIGGERS=63                  trigger bits",
                           "SGO_AS400_TABLE_LABEL=0", "SGO_SPARE_INDEX=1"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  // Every line printed is a setting ddl takes back.
  std::string ddl;
  // SGO_SPARE_INDEX=1 is passed exactly as the listing above prints it, and --option is repeated
  // once per setting.
  EXPECT_EQ(
      Kelvo("ddl gen:1 --target 171 --option SGO_PROCEDURES=546 --option SGO_SPARE_INDEX=1", &ddl),
      0)
      << ddl;
}

// new names the repository target and the client tool; convert the version it wrote.
TEST_F(KelvoPolicy, NewAndConvertPrintWhatAModellerUnderstands) {
  // The order of the rows matters: demo-model saves d.kv1, and both convert rows read it.
  struct Case {
    const char* args;
    std::vector<std::string> shown;
  } cases[] = {
      {"new", {"repository target: database catalogue (50)\n", "client tool: "}},
      {"demo-model --save d.kv1", {"customer_product (Dependent entity"}},
      {"convert d.kv1 e.kv1", {"written: e.kv1 (version 241)\n"}},
      {"convert d.kv1 p.kv1 --previous", {"written: p.kv1 (version 235)\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    // Stops at the first failing row, since later rows may need the file it was to write.
    ASSERT_EQ(Kelvo(c.args, &out), 0) << out;
    for (const std::string& s : c.shown)
      EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
  }
}

// One row per bad argument vector: its exit code and the words of its one message, which
// starts with "kelvo COMMAND:".
TEST_F(KelvoPolicy, BadArgumentsOfEveryCommandGiveOneMessageAndThePolicysExitCode) {
  // This file exists but holds no model, so the rows can tell an unreadable model from a missing
  // one; both give 1.
  std::ofstream(home_.file("text.kv1")) << "not a model\n";
  // Mostly, 2 means the arguments are wrong in themselves and 1 that a file they name cannot be
  // read or written: --out '' gives 2, --out /no/such/folder/x.sql gives 1. An empty name depends
  // on the command: "new ''" gives 1, "demo-model --save ''" gives 2.
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"nosuch", 2, "kelvo: unknown command: nosuch; kelvo help lists the commands"},
      {"dll", 2, "(did you mean ddl or sql?)"},
      {"help nosuch", 2, "unknown command: nosuch"},
      {"help ddl sql", 2, "kelvo help: too many arguments"},
      {"targets x", 2, "kelvo targets: takes no arguments"},
      {"options oracel", 2,
       "kelvo options: unknown DBMS: oracel (did you mean ORACLE?); kelvo targets"},
      {"options 169", 2, "unknown DBMS: 169"},
      {"options ORACLE x", 2, "kelvo options: bad version: x"},
      {"new a b", 2, "kelvo new: too many arguments"},
      {"new missing.kv1", 1, "kelvo new: cannot read the model file missing.kv1: no such file"},
      {"new text.kv1", 1, "kelvo new: cannot read the model file text.kv1: "},
      {"new ''", 1, "kelvo new: no model file named"},
      {"draw", 2, "kelvo draw: name the model to draw"},
      {"draw demo:0 --png x.png", 2, "kelvo draw: demo:N takes a table count from 1 to 100000"},
      {"draw demo --level nosuch --png x.png", 2, "kelvo draw: --level takes logical or physical"},
      {"draw demo --notation 3 --png x.png", 2, "kelvo draw: --notation takes idef1x (0)"},
      {"draw missing.kv1 --png x.png", 1, "kelvo draw: cannot read the model file missing.kv1"},
      {"draw text.kv1 --png x.png", 1, "kelvo draw: cannot read the model file text.kv1: "},
      {"ddl", 2, "kelvo ddl: name the model"},
      {"ddl gen:2", 2, "kelvo ddl: no --target given"},
      {"ddl gen:0 --target 174", 2, "kelvo ddl: bad generated model: gen:0"},
      {"ddl gen:2 --target oracel", 2, "unknown DBMS: oracel (did you mean ORACLE?)"},
      {"ddl gen:2 --target 174 --option SGO_DROP_TABEL=1", 2,
       "kelvo ddl: unknown option: SGO_DROP_TABEL (did you mean SGO_DROP_TABLE"},
      {"ddl gen:2 --target 174 --option SGO_FK=x", 2, "--option SGO_FK takes a number: x"},
      {"ddl gen:2 --target 174 --out ''", 2, "--out names no output file"},
      {"ddl gen:2 --target 174 --version 100", 2, "kelvo ddl: bad version: 100"},
      {"ddl missing.kv1 --target 174", 1, "kelvo ddl: cannot read the model file missing.kv1"},
      {"ddl text.kv1 --target 174", 1, "kelvo ddl: cannot read the model file text.kv1: "},
      {"ddl gen:2 --target 174 --out /no/such/folder/x.sql", 1,
       "kelvo ddl: cannot write the output file /no/such/folder/x.sql: the folder"},
      {"ddl gen:2 --target 174 --out .", 1,
       "kelvo ddl: cannot write the output file .: it is a directory"},
      {"sql", 2, "kelvo sql: no connection given"},
      {"sql dsn", 2, "kelvo sql: no statement given"},
      {"sql --bogus dsn 'SELECT 1'", 2, "kelvo sql: unknown option: --bogus"},
      {"sql dsn --target nosuch 'SELECT 1'", 2, "kelvo sql: unknown DBMS: nosuch"},
      {"run", 2, "kelvo run: give either a MODEL or --script FILE"},
      {"run gen:0 --target 171 --connect x", 2, "kelvo run: bad generated model: gen:0"},
      {"run gen:2 --target nosuch --connect x", 2, "kelvo run: unknown DBMS: nosuch"},
      {"run gen:2 --target 171 --connect x --option SGO_NOSUCH=1", 2, "unknown option: SGO_NOSUCH"},
      {"run --script missing.sql --target 171 --connect x", 1, "kelvo run: cannot open the script"},
      {"reverse", 2, "kelvo reverse: no connection given"},
      {"reverse x --target nosuch", 2, "kelvo reverse: unknown DBMS: nosuch"},
      {"reverse x --connections 0", 2, "kelvo reverse: --connections takes a number 1..16"},
      {"reverse x --out ''", 2, "kelvo reverse: --out takes a model file"},
      {"demo-model extra", 2, "kelvo demo-model: unexpected argument: extra"},
      {"demo-model --save", 2, "kelvo demo-model: --save needs the file"},
      {"demo-model --save ''", 2, "kelvo demo-model: --save names no file"},
      {"convert", 2, "kelvo convert: name the model file IN and OUT"},
      {"convert a b c", 2, "kelvo convert: too many arguments"},
      {"convert missing.kv1 out.kv1", 1, "kelvo convert: cannot read the model file missing.kv1"},
      {"convert text.kv1 out.kv1", 1, "kelvo convert: cannot read the model file text.kv1: "},
      {"macros --target nosuch", 2, "kelvo macros: unknown DBMS: nosuch"},
      {"macros extra", 2, "kelvo macros: bad argument: extra"},
      {"expand", 2, "kelvo expand: no TEXT given"},
      {"expand --table T x", 2, "kelvo expand: --table needs --model"},
      {"expand --model gen:0 x", 2, "kelvo expand: bad generated model: gen:0"},
      {"expand --model missing.kv1 x", 1, "kelvo expand: cannot read the model file missing.kv1"},
      {"expand --target nosuch x", 2, "kelvo expand: unknown DBMS: nosuch"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    std::string out;
    EXPECT_EQ(Kelvo(c.args, &out), c.status) << out;
    // Only part of the message is compared, so rows can end before the reason that follows a file
    // name.
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // starts-with test.
    EXPECT_EQ(out.rfind("kelvo", 0), 0u) << "the message comes first: " << out;
    // Two blanks before "was" are what a message would show if it put an empty file name into its
    // sentence.
    EXPECT_EQ(out.find("  was"), std::string::npos) << "a blank file name: " << out;
  }
  // Looked at once after all the rows: the failing draw rows name x.png and the failing convert
  // rows out.kv1, and none of them may leave a file.
  EXPECT_FALSE(std::filesystem::exists(home_.file("x.png")));
  EXPECT_FALSE(std::filesystem::exists(home_.file("out.kv1")));
}

TEST_F(KelvoPolicy, DrawTakesLevelAndNotationNamesAsTheirNumbers) {
  // The numbers are those the draw help prints beside the names, such as key (5) and ie (1). The
  // row in capitals shows that case does not matter.
  struct Case {
    const char* by_name;
    const char* by_number;
  } cases[] = {
      {"--level entity --notation ie", "--level 0 --notation 1"},
      {"--level KEY --notation IDEF1X", "--level 5 --notation 0"},
      {"--level definition --notation dimensional", "--level 3 --notation 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.by_name);
    std::string out;
    // Both files are overwritten by each row, so they are read back before the next one starts.
    ASSERT_EQ(Kelvo(std::string("draw demo --svg a.svg ") + c.by_name, &out), 0) << out;
    ASSERT_EQ(Kelvo(std::string("draw demo --svg b.svg ") + c.by_number, &out), 0) << out;
    std::ifstream a(home_.file("a.svg")), b(home_.file("b.svg"));
    // The parentheses round the first iterator keep this from being parsed as a function
    // declaration.
    std::string left((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
    std::string right((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
    // Compares whole files, so draw must write nothing that changes from one run to the next.
    EXPECT_EQ(left, right);
  }
  // The physical level shows the tables' names where the logical level shows the entities'.
  std::string out;
  // Both runs use the same notation, so a difference between the files comes from the level alone.
  ASSERT_EQ(Kelvo("draw demo --level physical --notation ie --svg p.svg", &out), 0) << out;
  std::ifstream p(home_.file("p.svg"));
  std::string physical((std::istreambuf_iterator<char>(p)), std::istreambuf_iterator<char>());
  ASSERT_EQ(Kelvo("draw demo --level logical --notation ie --svg l.svg", &out), 0) << out;
  std::ifstream l(home_.file("l.svg"));
  std::string logical((std::istreambuf_iterator<char>(l)), std::istreambuf_iterator<char>());
  EXPECT_NE(physical, logical);
}

// A long job shows one line rewritten in place while standard error is a terminal; none
// when it is a file, or with --quiet.
TEST_F(KelvoPolicy, ProgressLinesOnlyOnATerminalAndNotWithQuiet) {
  // The script program runs a command on a pseudo-terminal, which gives kelvo a terminal even when
  // the tests have none.
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script program";
  // Stays set for all the runs below. The checks up to the unsetenv are EXPECTs, so a failed one
  // does not return early and leave the variable to later tests.
  setenv("KELVO_PROGRESS_DELAY", "0", 1);
  // This run does not go through Kelvo and its cd, so the output file is named by home_.file.
  const std::string job =
      kvo_test::KelvoCommandLine("ddl gen:1001 --target 171 --out " + home_.file("big.sql"));
  std::string on_terminal, to_file, quiet;
  // The -e option makes script return kelvo's own exit code; without it the check for 0 would say
  // nothing about the job. The job stands inside single quotes here, so it must contain none
  // itself.
  EXPECT_EQ(kvo_test::RunCommandLine("script -qec '" + job + "' /dev/null", &on_terminal), 0);
  EXPECT_NE(on_terminal.find("\rkelvo ddl: writing the DDL of 1001 tables ("), std::string::npos)
      << on_terminal;
  // A carriage return followed by the terminal sequence that erases to the end of the line.
  EXPECT_NE(on_terminal.find("\r\033[K"), std::string::npos) << "the line is cleared at the end";
  // Standard error goes where standard output goes, to the capture and not to a terminal, so not
  // even one carriage return may appear.
  EXPECT_EQ(kvo_test::RunCommandLine(job + " 2>&1", &to_file), 0);
  EXPECT_EQ(to_file.find('\r'), std::string::npos) << to_file;
  // --quiet stands inside the closing quote, so it goes to kelvo and not to script. Standard error
  // is a terminal again, which leaves the option as the only reason for silence.
  EXPECT_EQ(kvo_test::RunCommandLine("script -qec '" + job + " --quiet' /dev/null", &quiet), 0);
  EXPECT_EQ(quiet.find("writing the DDL"), std::string::npos) << quiet;
  // Below the size of a long job nothing is shown.
  std::string small;
  // 1000 tables against the 1001 above pins the limit from both sides, with the delay still at 0
  // and the output still on a terminal.
  EXPECT_EQ(
      kvo_test::RunCommandLine("script -qec '" +
                                   kvo_test::KelvoCommandLine("ddl gen:1000 --target 171 --out " +
                                                              home_.file("small.sql")) +
                                   "' /dev/null",
                               &small),
      0);
  EXPECT_EQ(small.find("writing the DDL"), std::string::npos) << small;
  unsetenv("KELVO_PROGRESS_DELAY");
}

}  // namespace
