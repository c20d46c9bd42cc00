// The shared found inputs: files that broke a reader of outside bytes, read in place from
// the fixtures folder for the regression tests of their readers.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace found_inputs {

inline std::string path(const char* name) {
  return std::string(KELVO_FIXTURES) + "/found-inputs/" + name;
}

// The file's bytes; a failed expectation when it cannot be read.
inline std::string bytes(const char* name) {
  std::string p = path(name);
  FILE* f = std::fopen(p.c_str(), "rb");
  EXPECT_NE(f, nullptr) << p;
  std::string out;
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

}  // namespace found_inputs
