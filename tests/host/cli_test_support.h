// What the tests of the kelvo commands share: the program, a settings folder of their own,
// SQLite data sources on database files made for them, and the sanitizer setting under
// which the ODBC drivers' leaks are matched by library name.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/odbc_env.h"
#include "support/read_file.h"

namespace kvo_test {

class KelvoCliTest : public testing::Test {
 protected:
  // The command's leaks inside the ODBC drivers are matched by library name, which needs
  // the full allocation stacks.
  void SetUp() override {
    const char* asan = std::getenv("ASAN_OPTIONS");
    saved_asan_ = asan ? asan : "";
    setenv("ASAN_OPTIONS", (saved_asan_ + ":fast_unwind_on_malloc=0").c_str(), 1);
    setenv("KELVO_HOME", home_.path().c_str(), 1);
    unsetenv("KELVO_PASSWORD");
  }
  void TearDown() override { setenv("ASAN_OPTIONS", saved_asan_.c_str(), 1); }

  // Runs kelvo with the arguments; its exit status, its output in *out.
  int kelvo(std::vector<std::string> args, std::string* out) {
    args.insert(args.begin(), kelvo_);
    return run_program(args, out);
  }
  // A SQLite data source on a database file made from sql (empty: a fresh database); its
  // name, or an empty name when the database could not be made.
  static std::string sqlite_dsn(const std::string& name, const std::string& sql) {
    auto& odbc = shared_odbc();
    std::string file = odbc.dir().file(name + ".db");
    std::remove(file.c_str());
    if (!sql.empty() && run_program({"sqlite3", file, sql}) != 0) return "";
    odbc.add_sqlite_dsn(name, file);
    return name;
  }

  // A file in the test's own folder.
  std::string file(const char* name) { return home_.path() + "/" + name; }
  // How often what occurs in text.
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  std::string kelvo_ = std::string(KELVO_BINARY_DIR) + "/kelvo";
  std::string saved_asan_;
  TempDir home_{"kelvo-cli"};
};

}  // namespace kvo_test
