// The model-file commands as a user runs them: a saved model gives kelvo ddl the script of
// the model it was saved from, and kelvo expand reads a model file as kelvo ddl does.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/run_command.h"

namespace {

// The command's exit code and its standard output (standard error dropped).
int Kelvo(const std::string& args, std::string* out) {
  return kvo_test::RunCommandLine(kvo_test::KelvoCommandLine(args) + " 2>/dev/null", out);
}

class KelvoModelFiles : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(std::string(KELVO_BINARY_DIR) + "/kelvo"));
    ASSERT_NE(mkdtemp(home_), nullptr);
    setenv("KELVO_HOME", home_, 1);
    std::string out;
    ASSERT_EQ(Kelvo("demo-model --save " + Path("demo.kv1"), &out), 0);
    // The model extension the user typed keeps its letter case.
    ASSERT_TRUE(std::filesystem::exists(Path("demo.kv1")));
    ASSERT_FALSE(std::filesystem::exists(Path("demo.KV1")));
  }
  void TearDown() override {
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(home_, ec);
  }
  std::string Path(const std::string& name) const { return std::string(home_) + "/" + name; }
  std::string Ddl(const std::string& name) {
    std::string out;
    // Without triggers: their statements hold semicolons, which the statement split below
    // would cut into pieces that follow the table order.
    EXPECT_EQ(Kelvo("ddl " + Path(name) + " --target 174 --option SGO_TRIGGERS=0", &out), 0)
        << name;
    return out;
  }
  char home_[32] = "/tmp/kelvo_kv1cli_XXXXXX";
};

TEST_F(KelvoModelFiles, ConvertedFilesGiveTheScriptOfTheSavedModel) {
  std::string out;
  for (const char* form : {"", " --previous"}) {
    SCOPED_TRACE(*form ? "previous form" : "current form");
    ASSERT_EQ(Kelvo("convert " + Path("demo.kv1") + " " + Path("a.kv1") + form, &out), 0);
    ASSERT_EQ(Kelvo("convert " + Path("a.kv1") + " " + Path("b.kv1") + form, &out), 0);
    std::string first = Ddl("demo.kv1");
    // Each load reverses the tables; every second file has the order of the first.
    EXPECT_EQ(Ddl("b.kv1"), first);
    EXPECT_NE(first.find("customer_id          CHAR(18) NOT NULL"), std::string::npos) << first;
    EXPECT_NE(first.find("PRIMARY KEY (line_number, order_number)"), std::string::npos) << first;
  }
}

TEST_F(KelvoModelFiles, ExpandReadsTheModelFile) {
  struct Case {
    std::string args;
    int status;
    std::string out;
  } cases[] = {
      {"--table customer --attribute customer_id '%TableName/%AttName'", 0, "customer/customer_id"},
      {"--target 179 '%DBMS'", 0, "INFORMIX"},
      {"'%DBMS'", 0, "ORACLE"},
      {"--table nosuch x", 2, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(Kelvo("expand --model " + Path("demo.kv1") + " " + c.args, &out), c.status) << c.args;
    EXPECT_EQ(out, c.out) << c.args;
  }
  // A damaged file is refused.
  std::ifstream in(Path("demo.kv1"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(Path("cut.KV1"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::string out;
  EXPECT_EQ(Kelvo("expand --model " + Path("cut.KV1") + " x", &out), 1);
  EXPECT_EQ(out, "");
}

// The statements of a script in name order: a load reverses the order of the tables.
std::vector<std::string> Statements(const std::string& script) {
  std::vector<std::string> statements;
  size_t at = 0;
  while (at < script.size()) {
    size_t end = script.find("\r\n\r\n", at);
    if (end == std::string::npos) end = script.size();
    if (end > at) statements.push_back(script.substr(at, end - at));
    at = end + 4;
  }
  std::sort(statements.begin(), statements.end());
  return statements;
}

// Every model file of the shared fixtures that opens converts, and the copy gives the
// script of the file it was saved from; one that does not open is refused.
TEST_F(KelvoModelFiles, EveryFixtureModelThatOpensConvertsToACopyWithTheSameScript) {
  int converted = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(KELVO_FIXTURES)) {
    std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || name.size() < 4 ||
        (name.substr(name.size() - 4) != ".kv1" && name.substr(name.size() - 4) != ".KV1"))
      continue;
    std::string out;
    std::string copy = Path(name + ".copy.KV1");
    std::remove(copy.c_str());
    int status = Kelvo("convert " + entry.path().string() + " " + copy, &out);
    std::string original;
    int opens =
        Kelvo("ddl " + entry.path().string() + " --target 174 --option SGO_TRIGGERS=0", &original);
    EXPECT_EQ(status, opens == 0 ? 0 : 1) << name;
    if (status != 0) continue;
    ++converted;
    EXPECT_EQ(Statements(Ddl(name + ".copy.KV1")), Statements(original)) << name;
  }
  EXPECT_GE(converted, 2);
}

// The name given is the file converted, also when a file of that name with ".KV1" exists.
TEST_F(KelvoModelFiles, ANameWithoutExtensionConvertsThatFile) {
  std::string out;
  ASSERT_EQ(Kelvo("demo-model --save " + Path("model.KV1"), &out), 0);
  std::ifstream in(Path("demo.kv1"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::ofstream(Path("model"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  // The cut file is the one given: it is refused, though model.KV1 would open.
  EXPECT_EQ(Kelvo("convert " + Path("model") + " " + Path("out.KV1"), &out), 1);
  EXPECT_FALSE(std::filesystem::exists(Path("out.KV1")));
  std::filesystem::remove(Path("model"));
  std::filesystem::copy_file(Path("demo.kv1"), Path("model"));
  EXPECT_EQ(Kelvo("convert " + Path("model") + " " + Path("out.KV1"), &out), 0);
  EXPECT_EQ(Statements(Ddl("out.KV1")), Statements(Ddl("demo.kv1")));
}

}  // namespace
