// kelvo fragment, run as a user runs it: the lists of one SQL Server table of a generated
// model, one column's clause, and the exit codes of bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "support/run_command.h"

namespace {

// Runs the kelvo program from a command line and checks its exit status and what it prints.
// RunKelvo empties the output text before each run and, when errors is set, joins standard error
// to it, so that messages can be searched too. Heads then shortens a listing to one line per
// command, which lets a test check list, type and statement together.
int RunKelvo(const std::string& args, std::string* out, bool errors = false) {
  out->clear();
  return kvo_test::RunCommandLine(kvo_test::KelvoCommandLine(args) + (errors ? " 2>&1" : ""), out);
}

// The "LIST TYPE" lines, each with the first non-empty line of its text.
std::string Heads(const std::string& text) {
  std::istringstream in(text);
  std::string line, out, pending;
  while (std::getline(in, line)) {
    // A line without the two-space indent is a heading and waits in pending. The first indented
    // line with text completes it, so "main 2" followed by "  CREATE TABLE T00002 (" gives "main
    // 2: CREATE TABLE T00002 (". Clearing pending skips the rest of the statement.
    if (line.rfind("  ", 0) != 0) {
      pending = line;
    } else if (!pending.empty() && line.find_first_not_of(' ') != std::string::npos) {
      out += pending + ": " + line.substr(2) + "\n";
      pending.clear();
    }
  }
  return out;
}

TEST(KelvoFragment, SqlServerTableListsHoldOnlyTheTablesOwnStatements) {
  ASSERT_TRUE(std::filesystem::exists(std::string(KELVO_BINARY_DIR) + "/kelvo"));
  std::string out;
  ASSERT_EQ(RunKelvo("fragment gen:3 --target 172 --table T00002", &out), 0) << out;
  std::string heads = Heads(out);
  // Position 0 requires CREATE TABLE to be the very first command listed.
  EXPECT_EQ(heads.find("main 2: CREATE TABLE T00002 ("), 0u) << heads;
  EXPECT_NE(heads.find("main 10: ALTER TABLE T00002"), std::string::npos) << heads;
  EXPECT_NE(heads.find("fk 11: ALTER TABLE T00002"), std::string::npos) << heads;
  // The full output is searched, not the heads, so a word deep inside a statement counts as well.
  for (const char* absent : {"DROP", "comment", "synonym", "procedures ", "PROCEDURE"})
    EXPECT_EQ(out.find(absent), std::string::npos) << absent << "\n" << out;
  ASSERT_EQ(RunKelvo("fragment gen:3 --target 174 --table T00002 --column C1", &out), 0);
  EXPECT_EQ(out, "C1                   CHAR(18) NULL\n");
}

TEST(KelvoFragment, BadInputGetsItsExitCode) {
  struct Case {
    const char* args;
    int status;
    const char* said;
  } cases[] = {
      {"fragment gen:3 --target 172", 2, "no --table"},
      {"fragment gen:3 --table T00001", 2, "no --target"},
      {"fragment gen:3 --target 172 --table NOPE", 2, "no table NOPE"},
      {"fragment gen:3 --target 172 --table T00001 --column NOPE", 2, "no column NOPE"},
      {"fragment /nonexistent/m.kv1 --target 172 --table T00001", 1, "m.kv1"},
  };
  // Missing arguments and unknown names give status 2; a model file that does not exist gives 1.
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunKelvo(c.args, &out, true), c.status) << c.args;
    EXPECT_NE(out.find(c.said), std::string::npos) << c.args << "\n" << out;
  }
}

}  // namespace
