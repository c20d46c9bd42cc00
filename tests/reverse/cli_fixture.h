// Tests that run the kelvo command on live databases: the command's leaks inside the ODBC
// drivers are matched by library name, which needs the full allocation stacks.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace reverse_test {

class CliTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* asan = std::getenv("ASAN_OPTIONS");
    saved_asan_ = asan ? asan : "";
    setenv("ASAN_OPTIONS", (saved_asan_ + ":fast_unwind_on_malloc=0").c_str(), 1);
  }
  void TearDown() override { setenv("ASAN_OPTIONS", saved_asan_.c_str(), 1); }
  std::string saved_asan_;
};

}  // namespace reverse_test
