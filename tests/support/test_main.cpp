// Test entry point: every test starts from fresh library-wide state.
#include <gtest/gtest.h>

#include "kelvo/reset.h"

namespace {
class ResetState : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { kvoResetLibraryState(); }
  void OnTestEnd(const testing::TestInfo&) override { kvoResetLibraryState(); }
};
}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ResetState);
  return RUN_ALL_TESTS();
}
