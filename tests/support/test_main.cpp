// Test entry point: every test starts from fresh library-wide state.
#include <gtest/gtest.h>

#include <cstdio>

#include "kelvo/reset.h"
#include "support/live_engines.h"

namespace {
class ResetState : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { kvoResetLibraryState(); }
  void OnTestEnd(const testing::TestInfo&) override { kvoResetLibraryState(); }
};
// The last line names how many tests ran on each live engine.
class LiveSummary : public testing::EmptyTestEventListener {
  void OnTestProgramEnd(const testing::UnitTest&) override {
    std::string summary = kvo_test::live_test_summary();
    if (!summary.empty()) std::printf("%s\n", summary.c_str());
  }
};
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetState);
  testing::UnitTest::GetInstance()->listeners().Append(new LiveSummary);
  return RUN_ALL_TESTS();
}
