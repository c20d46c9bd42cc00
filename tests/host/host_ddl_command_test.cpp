// The kelvo ddl command: the script of a generated model on standard output or into a
// file, the target by id or name, options by their names, and clear failures for bad
// arguments and an unwritable file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/odbc_env.h"

namespace {

// Runs the kelvo program with the ddl command and returns its exit status. Output is cleared
// first, so one string can serve several runs; the failure messages are looked for in it too.
int Ddl(const std::vector<std::string>& args, std::string* out) {
  std::vector<std::string> argv = {std::string(KELVO_BINARY_DIR) + "/kelvo", "ddl"};
  argv.insert(argv.end(), args.begin(), args.end());
  out->clear();
  return kvo_test::run_program(argv, out);
}

class KelvoDdl : public testing::Test {
 protected:
  // Set before a test starts the program, which inherits the variable and so uses the temporary
  // folder.
  void SetUp() override { setenv("KELVO_HOME", home_.path().c_str(), 1); }
  kvo_test::TempDir home_{"kelvo-ddl-cli"};
};

TEST_F(KelvoDdl, WritesTheSameScriptToStandardOutputAndToAFile) {
  std::string printed, quiet;
  ASSERT_EQ(Ddl({"gen:3", "--target", "ORACLE", "--version", "7"}, &printed), 0) << printed;
  // Lines of the script end in "\r\n" on standard output as well, which is why the file is read in
  // binary mode below.
  EXPECT_NE(printed.find("CREATE TABLE T00003 (\r\n"), std::string::npos) << printed;
  EXPECT_NE(printed.find("ADD  ( PRIMARY KEY (T00001_ID) ) ;"), std::string::npos);
  std::string file = home_.file("out.sql");
  // 174 is the number of the target named ORACLE above, so this run differs only in how the target
  // is given and where the script goes.
  ASSERT_EQ(Ddl({"gen:3", "--target", "174", "--version", "7", "--out", file}, &quiet), 0) << quiet;
  // With --out the script goes to the file alone.
  EXPECT_EQ(quiet, "");
  std::ifstream in(file, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  EXPECT_EQ(bytes.str(), printed);
}

// A target the DBMS choice leaves out is still named by its name, in any letter case,
// and gives the same script as its id.
TEST_F(KelvoDdl, TargetsByNameIncludeThoseTheChoiceLeavesOut) {
  std::string by_id, by_name;
  ASSERT_EQ(Ddl({"gen:2", "--target", "171"}, &by_id), 0) << by_id;
  // Each name is a single argument in the list, so its space needs no quotes.
  for (const char* name : {"SMARTSTAR SQL2", "smartstar sql2"}) {
    ASSERT_EQ(Ddl({"gen:2", "--target", name}, &by_name), 0) << name << by_name;
    EXPECT_EQ(by_name, by_id) << name;
  }
}

TEST_F(KelvoDdl, OptionsByName) {
  std::string out;
  ASSERT_EQ(Ddl({"gen:2", "--target", "171", "--option", "SGO_DROP_TABLE=1"}, &out), 0) << out;
  // T00002 has to be dropped ahead of T00001, the reverse of their numbers.
  EXPECT_LT(out.find("DROP TABLE T00002"), out.find("DROP TABLE T00001"));
  // Setting the option to 0 takes the foreign keys out of the script altogether.
  ASSERT_EQ(Ddl({"gen:2", "--target", "171", "--option", "SGO_FK=0"}, &out), 0) << out;
  EXPECT_EQ(out.find("FOREIGN KEY"), std::string::npos);
}

TEST_F(KelvoDdl, BadArgumentsAndUnwritableFilesFailClearly) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
    // 2 for arguments the command cannot use, 1 when the arguments are fine but a file cannot be
    // read or written.
    int status;
    // Only a part of the output, found anywhere in it, so text around the message may change.
    const char* message;
  } cases[] = {
      {"no target", {"gen:2"}, 2, "usage: kelvo ddl"},
      {"unknown DBMS", {"gen:2", "--target", "NOSUCH"}, 2, "unknown DBMS: NOSUCH"},
      {"bad count", {"gen:0", "--target", "174"}, 2, "bad generated model"},
      {"unknown option",
       {"gen:2", "--target", "174", "--option", "SGO_NOSUCH=1"},
       2,
       "unknown option: SGO_NOSUCH"},
      {"malformed option",
       {"gen:2", "--target", "174", "--option", "SGO_FK"},
       2,
       "--option takes SGO_NAME=VALUE: SGO_FK"},
      {"missing model file", {"/no/such/model.kv1", "--target", "174"}, 1, "no such file"},
      {"missing folder",
       {"gen:2", "--target", "174", "--out", "/no/such/folder/x.sql"},
       1,
       "cannot write the output file /no/such/folder/x.sql: the folder /no/such/folder does not "
       "exist"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string out;
    EXPECT_EQ(Ddl(c.args, &out), c.status) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  // The failed run must not have made the missing folder or the file in it.
  EXPECT_FALSE(std::filesystem::exists("/no/such/folder/x.sql"));
}

}  // namespace
