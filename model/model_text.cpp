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

bool text_with_number_in(char* room, size_t size, const char* prefix, long number) {
  const size_t prefix_len = prefix ? std::strlen(prefix) : 0;
  char digits[24];  // a sign and every digit of a 64-bit number
  const size_t digit_len =
      static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, number).ptr - digits);
  if (!room || prefix_len + digit_len >= size) return false;
  if (prefix_len) std::memcpy(room, prefix, prefix_len);
  std::memcpy(room + prefix_len, digits, digit_len);
  room[prefix_len + digit_len] = '\0';
  return true;
}

hstring text_with_number(const char* prefix, long number) {
  // The prefix and the digits are put side by side and copied once, where formatting the
  // number and appending it to a copy of the prefix took a formatter call and a second
  // block.
  char text[64];
  if (text_with_number_in(text, sizeof text, prefix, number)) return kvostr_dup(text);
  std::string longer(prefix ? prefix : "");
  longer += std::to_string(number);
  return kvostr_dup(longer.c_str());
}
