// The whole content of a file, for tests that compare what a program wrote.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

namespace kvo_test {

// The file's bytes; empty when it cannot be read.
inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace kvo_test
