// The one policy of the tests that need a live database engine. With CI set (to anything
// but "", "0" or "false") or KELVO_REQUIRE_LIVE=1, an engine that cannot be had fails the
// test with the reason, so that a green run means the live tests ran; otherwise the test
// is skipped and the reason printed. Each test that got its engine is counted per engine;
// the program's last line names the counts, and with KELVO_LIVE_LOG set each count is
// added to that file as a line "<engine>\t<test>", which scripts/test adds up over the
// test programs.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace kvo_test {

inline bool live_engines_required() {
  const char* ci = std::getenv("CI");
  if (ci && *ci && std::strcmp(ci, "0") != 0 && std::strcmp(ci, "false") != 0) return true;
  const char* require = std::getenv("KELVO_REQUIRE_LIVE");
  return require && std::strcmp(require, "1") == 0;
}

inline std::map<std::string, int>& live_test_counts() {
  static std::map<std::string, int> counts;
  return counts;
}

// Counts the running test as one that ran on the engine.
inline void live_test_ran(const char* engine) {
  ++live_test_counts()[engine];
  const char* log = std::getenv("KELVO_LIVE_LOG");
  if (!log || !*log) return;
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  if (FILE* f = std::fopen(log, "a")) {
    std::fprintf(f, "%s\t%s.%s\n", engine, test ? test->test_suite_name() : "",
                 test ? test->name() : "");
    std::fclose(f);
  }
}

// "live tests run: PostgreSQL 3, SQLite 5", or empty when none ran.
inline std::string live_test_summary() {
  std::string text;
  for (const auto& [engine, count] : live_test_counts())
    text += (text.empty() ? "live tests run: " : ", ") + engine + " " + std::to_string(count);
  return text;
}

// The text of the failure or skip of an engine that cannot be had.
inline std::string live_engine_missing(const char* engine, const std::string& reason) {
  return std::string(engine) + " cannot be had here: " + reason +
         (live_engines_required() ? " (required: CI or KELVO_REQUIRE_LIVE=1 is set)"
                                  : " (skipped; set KELVO_REQUIRE_LIVE=1 to make this fail)");
}

}  // namespace kvo_test

// In a test body or SetUp: fails or skips the test when the engine is not available,
// else counts the test as run on it.
#define KVO_LIVE_ENGINE(engine, available, reason)                     \
  do {                                                                 \
    if (!(available)) {                                                \
      if (kvo_test::live_engines_required())                           \
        GTEST_FAIL() << kvo_test::live_engine_missing(engine, reason); \
      else                                                             \
        GTEST_SKIP() << kvo_test::live_engine_missing(engine, reason); \
    }                                                                  \
    kvo_test::live_test_ran(engine);                                   \
  } while (0)
