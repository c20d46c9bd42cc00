// Texts of the synchronisation: resource formats filled with names, each "%s" taking the
// next argument (a null one as an empty text) and "%%" a percent sign. Names never act as
// formats themselves.
#pragma once

#include <initializer_list>
#include <string>

inline std::string sync_format(const char* format, std::initializer_list<const char*> args) {
  std::string out;
  auto next = args.begin();
  for (const char* p = format ? format : ""; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next != args.end()) {
        if (*next) out += *next;
        ++next;
      }
      ++p;
    } else if (p[0] == '%' && p[1] == '%') {
      out += '%';
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}
