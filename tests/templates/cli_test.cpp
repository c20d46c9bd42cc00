// The kelvo macros and kelvo expand commands, run as a user runs them.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "companions/templates/templates.h"
#include "support/run_command.h"

namespace {

// Runs the kelvo command with arguments (a shell command line); its exit code and what it
// printed on standard output (and, with errors, standard error).
int RunKelvo(const std::string& args, std::string* out, bool errors = false) {
  // The redirection is added at the very end of the command line. A call that ends in a
  // here-document must therefore leave errors false, or the closing EOF line would no longer
  // match.
  return kvo_test::RunCommandLine(kvo_test::KelvoCommandLine(args) + (errors ? " 2>&1" : ""), out);
}

class KelvoTemplateCommands : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(std::string(KELVO_BINARY_DIR) + "/kelvo"))
        << "build the kelvo_cli target first";
    // mkdtemp replaces the six X characters in place, so home_ has to be a writable array, and
    // afterwards it holds the real path that TearDown removes. Each test has its own fixture
    // object and so starts from the unfilled pattern.
    ASSERT_NE(mkdtemp(home_), nullptr);
    // The commands run as child processes and inherit this variable, so it must be set before the
    // first RunKelvo call.
    setenv("KELVO_HOME", home_, 1);
  }
  void TearDown() override {
    unsetenv("KELVO_HOME");
    // With an error_code, remove_all reports a failure through it instead of throwing, so a failed
    // cleanup does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  char home_[32] = "/tmp/kelvo_tmpl_XXXXXX";
};

TEST_F(KelvoTemplateCommands, MacrosListsEveryIdOfEveryTarget) {
  // The macros that wait for what is not built yet: the user-defined properties.
  std::set<int> not_yet;
  for (int id = 148; id <= 159; ++id) not_yet.insert(id);
  std::string expected;
  // The expected text comes from the macro table itself, in table order. A new row is expected
  // automatically, but a row printed with "not yet" must also have its id in the set above.
  for (const TmplMacroRow& row : kTmplMacroRows)
    expected +=
        std::to_string(row.id) + "\t" + row.name + (not_yet.count(row.id) ? "\tnot yet\n" : "\n");
  for (const char* target : {"170", "172", "174", "179", "183", "188", "193", "ORACLE"}) {
    std::string out;
    EXPECT_EQ(RunKelvo(std::string("macros --target ") + target, &out), 0) << target;
    EXPECT_EQ(out, expected) << target;
  }
  std::string out;
  EXPECT_EQ(RunKelvo("macros", &out), 0);
  EXPECT_EQ(out, expected);
  out.clear();
  // Standard error is asked for here because the message is looked for in it.
  EXPECT_EQ(RunKelvo("macros --target 169", &out, true), 2);
  EXPECT_NE(out.find("unknown DBMS"), std::string::npos) << out;
}

TEST_F(KelvoTemplateCommands, ExpandPrintsTheExpansionAndNothingElse) {
  // Status 2 goes with arguments that cannot be used, such as an unknown target or column, or
  // --table without --model; status 1 goes with a model path that does not exist. In the %If pair,
  // %Getu reads the unset variable u and gives the else-part, while the blank in "%Get u" leaves
  // no name, so the macro echoes as text and the condition holds.
  struct Case {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {"expand '50%'", 0, "50%"},
      {"expand '%5DBMS'", 0, "ORACL"},
      {"expand --target 179 '%DBMS'", 0, "INFORMIX"},
      {"expand '%If(%Getu){a}%else{b}'", 0, "b"},
      {"expand '%If(%Get u){a}%else{b}'", 0, "a"},
      {"expand --target NOSUCH x", 2, ""},
      {"expand", 2, ""},
      {"expand --table T x", 2, ""},
      {"expand --model gen:1 --table T x", 2, ""},
      {"expand --model gen:3 --table T00002 --attribute C1 '%TableName/%EntityName()/%AttName'", 0,
       "T00002/T00002/C1"},
      {"expand --target 179 --model gen:2 '%DBMS'", 0, "INFORMIX"},
      {"expand --model gen:2 --table T00001 --attribute NOSUCH x", 2, ""},
      {"expand --model gen:0 x", 2, ""},
      {"expand --model /no/such/model.kv1 x", 1, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunKelvo(c.args, &out), c.status) << c.args;
    EXPECT_EQ(out, c.out) << c.args;
  }
  std::string out;
  // The quoted EOF keeps the shell from changing the template. The line end before the closing EOF
  // belongs to the input, hence the final newline in the result.
  EXPECT_EQ(RunKelvo("expand - <<'EOF'\n%DBMS %Concat(\"a,b\", c)\nEOF", &out), 0);
  EXPECT_EQ(out, "ORACLE a,bc\n");
}

}  // namespace
