/*
 * Every message goes through message(), which puts the running command's name in front; failure
 * and usage_error add the exit code, so a caller can print and return in one statement.
 * set_command must come first for the name and the usage line to appear. nearest_names ranks the
 * known names against a mistyped one, and did_you_mean words the result.
 */
#include "cli_output.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "command_table.h"
#include "progress.h"

namespace kvo_cli {

namespace {

// Only the pointer is kept, so the name must live as long as messages are printed.
const char* g_command = nullptr;

std::string lower(const std::string& text) {
  std::string out = text;
  // tolower is undefined for negative values, which a plain char above 127 may have, hence the
  // cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The edit distance between two texts (insertions, deletions and replacements).
size_t distance(const std::string& a, const std::string& b) {
  // One row of the edit table is kept and overwritten; diagonal saves the cell above and to the
  // left. For "lod" and "load" the row goes from 0 1 2 3 4 to 3 2 1 1 1, so the distance is 1.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

void set_command(const char* name) { g_command = name; }

const char* command() { return g_command; }

void message(const std::string& text) {
  progress_clear_line();
  if (g_command)
    std::fprintf(stderr, "kelvo %s: %s\n", g_command, text.c_str());
  else
    std::fprintf(stderr, "kelvo: %s\n", text.c_str());
}

int failure(const std::string& text) {
  message(text);
  return kExitFailed;
}

int usage_error(const std::string& text) {
  message(text);
  // Without a command, or with one not in the table, the general hint is printed.
  const CommandHelp* help = g_command ? find_command(g_command) : nullptr;
  if (help)
    std::fprintf(stderr, "usage: kelvo %s %s\n(kelvo help %s lists the options)\n", help->name,
                 help->synopsis, help->name);
  else
    std::fprintf(stderr, "(kelvo help lists the commands)\n");
  return kExitUsage;
}

std::string without_cr(const char* text) {
  std::string line;
  for (const char* p = text; p && *p; ++p)
    if (*p != '\r') line += *p;
  return line;
}

int report_box(HWND, LPCSTR text, LPCSTR, UINT, void*) {
  message(without_cr(text));
  return 0;
}

std::vector<std::string> nearest_names(const std::string& given,
                                       const std::vector<std::string>& names) {
  std::string key = lower(given);
  struct Scored {
    size_t score;
    size_t order;
    const std::string* name;
  };
  std::vector<Scored> scored;
  // Two edits are always allowed, and more from nine letters on: a text of 12 letters allows 4.
  size_t limit = std::max<size_t>(2, key.size() / 3);
  for (size_t i = 0; i < names.size(); ++i) {
    std::string name = lower(names[i]);
    size_t score;
    if (!key.empty() && name.find(key) != std::string::npos)
      score = 0;
    else if (!name.empty() && key.find(name) != std::string::npos)
      score = 1;
    else if (size_t d = distance(key, name); d <= limit)
      score = 1 + d;
    else
      continue;
    scored.push_back({score, i, &names[i]});
  }
  // The sort is stable, so names with equal scores keep the order in which they were given.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const Scored& a, const Scored& b) { return a.score < b.score; });
  std::vector<std::string> out;
  for (const Scored& s : scored) {
    if (out.size() == 3) break;
    if (std::find(out.begin(), out.end(), *s.name) == out.end()) out.push_back(*s.name);
  }
  return out;
}

std::string did_you_mean(const std::vector<std::string>& names) {
  if (names.empty()) return "";
  std::string text = " (did you mean ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i) text += i + 1 == names.size() ? " or " : ", ";
    text += names[i];
  }
  return text + "?)";
}

}  // namespace kvo_cli
