// Test helpers of the kernel services: a temporary folder that serves as the settings
// folder (KELVO_HOME) for one test, with small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kernel_test {

class TempHome : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_kernel_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("KELVO_HOME", dir_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  void write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    std::ofstream out(path(name), std::ios::binary);
    out << text;
  }

  std::string read(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  bool exists(const std::string& name) const { return std::filesystem::exists(path(name)); }

  // The names in the folder, sorted, to catch stray temporary files.
  std::string listing(const std::string& sub = "") const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(sub.empty() ? dir_ : path(sub)))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : " ") + n;
    return out;
  }

  std::string dir_;
};

}  // namespace kernel_test
