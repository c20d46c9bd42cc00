// Text tests of the model core.
#include "model/model_text.h"

#include <cstdio>
#include <cstring>

bool text_equal(const char* a, const char* b) {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

bool text_equal_nocase(const char* a, const char* b) {
  if (!a || !b) return a == b;
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb - 'A' + 'a');
    if (ca != cb) return false;
    if (!ca) return true;
  }
}

bool text_blank(const char* text) {
  if (!text) return true;
  for (; *text; ++text)
    if (*text != ' ' && *text != '\t' && *text != '\r' && *text != '\n') return false;
  return true;
}

hstring text_with_number(const char* prefix, long number) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%ld", number);
  hstring text = kvostr_dup(prefix ? prefix : "");
  return kvostr_append(text, digits);
}
