// The progress lines of the kelvo jobs that run on a database: shown on a terminal while a
// model's DDL runs (statements run so far), absent when standard error is a file.
#include <cstdlib>
#include <string>

#include "connect/connect_fixture.h"

namespace kvo_test {
namespace {

class KelvoProgressTest : public ConnectTest {
 protected:
  void SetUp() override {
    ConnectTest::SetUp();
    const char* asan = std::getenv("ASAN_OPTIONS");
    saved_asan_ = asan ? asan : "";
    setenv("ASAN_OPTIONS", (saved_asan_ + ":fast_unwind_on_malloc=0").c_str(), 1);
    setenv("KELVO_PROGRESS_DELAY", "0", 1);
  }
  void TearDown() override {
    unsetenv("KELVO_PROGRESS_DELAY");
    setenv("ASAN_OPTIONS", saved_asan_.c_str(), 1);
    ConnectTest::TearDown();
  }
  // The command line run with standard error on a terminal (through script), or into the
  // output as a file.
  int Run(const std::string& line, bool terminal, std::string* out) {
    if (terminal)
      return run_program({"script", "-qec", line, "/dev/null"}, out, work_.path().c_str());
    return run_program({"sh", "-c", line + " 2>&1"}, out, work_.path().c_str());
  }
  TempDir work_{"kelvo-progress"};
  std::string saved_asan_;
};

TEST_F(KelvoProgressTest, RunShowsTheStatementsRunOnlyOnATerminal) {
  if (std::system("command -v script >/dev/null 2>&1") != 0) GTEST_SKIP() << "no script program";
  const std::string line = std::string(KELVO_CLI) +
                           " run gen:40 --target 171 --connect kvo_sqlite --login me --log " +
                           work_.file("run.log");
  std::string terminal, file;
  Run(line, true, &terminal);
  EXPECT_NE(terminal.find("\rkelvo run: running the DDL of 40 tables: "), std::string::npos)
      << terminal;
  EXPECT_NE(terminal.find(" statements ("), std::string::npos) << terminal;
  std::remove(work_.file("run.log").c_str());
  Run(line, false, &file);
  EXPECT_EQ(file.find("running the DDL"), std::string::npos) << file;
  EXPECT_EQ(file.find('\r'), std::string::npos) << file;
}

}  // namespace
}  // namespace kvo_test
