#include "cli_output.h"

#include <cstdio>

namespace kvo_cli {

std::string without_cr(const char* text) {
  std::string line;
  for (const char* p = text; p && *p; ++p)
    if (*p != '\r') line += *p;
  return line;
}

int report_box(HWND, LPCSTR text, LPCSTR, UINT, void*) {
  std::fprintf(stderr, "%s\n", without_cr(text).c_str());
  return 0;
}

}  // namespace kvo_cli
