// A model's dictionary image as KVX text, and KVX text read back into a model (the fixture
// reads a model back through every medium).
#pragma once

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "connect/server.h"
#include "kelvo/dictionary.h"
#include "persist/dict_fixture.h"
#include "support/model_window.h"

namespace kvo_test {

class DictReadBackTest : public DictTest {
 protected:
  // The window's model as KVX text.
  std::string kvx_text(HWND w, const char* name) {
    char why[1024] = "";
    std::string path = work_.file(std::string(name) + ".KVX");
    EXPECT_EQ(kvoDictSaveTextFile(w, path.c_str(), why, sizeof why), 1) << why;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Reads the KVX text into a new window and hands it to check with the result and the
  // reason.
  void read_text(const std::string& text, const char* name,
                 const std::function<void(HWND, int, const std::string&)>& check) {
    std::string path = work_.file(std::string(name) + ".KVX");
    {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << text;
    }
    char why[2048] = "";
    HWND r = fuzz::model_window_open();
    int rc = kvoDictOpenTextFile(r, path.c_str(), why, sizeof why);
    check(r, rc, why);
    fuzz::model_window_close(r);
  }
};

// The lines of the text's table (its comment line excluded), as [begin, end) offsets.
inline std::pair<size_t, size_t> kvx_table_rows(const std::string& text, const std::string& table) {
  size_t head = text.find("/* " + table + " */");
  if (head == std::string::npos) return {std::string::npos, std::string::npos};
  size_t begin = text.find('\n', head) + 1;
  size_t end = text.find("/*", begin);
  if (end == std::string::npos) end = text.size();
  return {begin, end};
}

// The rows of the table in the text in the reverse order.
inline std::string kvx_reversed_rows(std::string text, const std::string& table) {
  auto [begin, end] = kvx_table_rows(text, table);
  EXPECT_NE(begin, std::string::npos) << table;
  if (begin == std::string::npos) return text;
  std::vector<std::string> lines;
  for (size_t at = begin; at < end;) {
    size_t next = text.find('\n', at);
    next = next == std::string::npos || next >= end ? end : next + 1;
    lines.push_back(text.substr(at, next - at));
    at = next;
  }
  std::reverse(lines.begin(), lines.end());
  std::string rows;
  for (const std::string& line : lines) rows += line;
  text.replace(begin, end - begin, rows);
  return text;
}

}  // namespace kvo_test
