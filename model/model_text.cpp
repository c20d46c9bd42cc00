// Text tests of the model core.
#include "model/model_text.h"

#include <charconv>
#include <cstring>
#include <string>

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
  // The prefix and the digits are put side by side and copied once, where formatting the
  // number and appending it to a copy of the prefix took a formatter call and a second
  // block; std::to_chars writes the digits "%ld" writes.
  const size_t prefix_len = prefix ? std::strlen(prefix) : 0;
  char digits[24];  // a sign and every digit of a 64-bit number
  const size_t digit_len =
      static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
  if (prefix_len + digit_len < 64) {
    char text[64];
    if (prefix_len) std::memcpy(text, prefix, prefix_len);
    std::memcpy(text + prefix_len, digits, digit_len);
    text[prefix_len + digit_len] = '\0';
    return kvostr_dup(text);
  }
  std::string text(prefix, prefix_len);
  text.append(digits, digit_len);
  return kvostr_dup(text.c_str());
}
