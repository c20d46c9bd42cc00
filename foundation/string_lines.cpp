// Lines of a text and comments in front of a text.
#include <cstring>

#include "foundation/string_lib.h"
#include "kelvo/reset.h"

namespace {

// The position of the text that kvostr_next_line is splitting; one text at a time.
char* g_next_line = nullptr;

void reset_next_line() { g_next_line = nullptr; }
const KvoResetRegistrar kReset(&reset_next_line);

const char* skip_white(const char* p) {
  while (*p && std::strchr(kKvoWhiteSet, *p)) ++p;
  return p;
}

}  // namespace

char* kvostr_next_line(char* text) {
  if (text) g_next_line = *text ? text : nullptr;
  char* start = g_next_line;
  if (!start) return nullptr;
  char* lf = std::strchr(start, '\n');
  if (lf) {
    *lf = '\0';
    if (lf > start && lf[-1] == '\r') lf[-1] = '\0';
    g_next_line = lf + 1;
  } else {
    g_next_line = nullptr;
  }
  return start;
}

int kvostr_count_lines(const char* text) {
  if (!text) return 0;
  int lines = 0;
  bool open_line = false;
  for (const char* p = text; *p; ++p) {
    if (*p == '\r' || *p == '\n') {
      ++lines;
      open_line = false;
      char other = *p == '\r' ? '\n' : '\r';
      if (p[1] == other) ++p;  // CR LF and LF CR end one line
    } else {
      open_line = true;
    }
  }
  return lines + (open_line ? 1 : 0);
}

size_t kvostr_last_line_len(const char* text) {
  if (!text) return 0;
  size_t len = std::strlen(text);
  size_t n = len;
  while (n > 0 && text[n - 1] != '\r' && text[n - 1] != '\n') --n;
  return len - n;
}

char* kvostr_skip_comments(const char* text) {
  if (!text) return nullptr;
  const char* p = skip_white(text);
  while (p[0] == '/' && p[1] == '*') {
    const char* close = std::strstr(p + 2, "*/");
    if (!close) break;  // an unclosed comment stays in front
    p = skip_white(close + 2);
  }
  return const_cast<char*>(p);
}
