// Text tests of the model core.
#include "model/model_text.h"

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
  // The digits are written from the end of the buffer, the prefix before them: one copy of
  // the whole text, where formatting the number and appending it to a copy of the prefix
  // took a formatter call and a second block. The magnitude is taken unsigned, so that the
  // most negative number has one too.
  const size_t prefix_len = prefix ? std::strlen(prefix) : 0;
  constexpr size_t kDigits = 24;  // a sign and every digit of a 64-bit number
  char digits[kDigits];
  char* at = digits + kDigits;
  unsigned long magnitude =
      number < 0 ? 0ul - static_cast<unsigned long>(number) : static_cast<unsigned long>(number);
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (number < 0) *--at = '-';
  const size_t digit_len = static_cast<size_t>(digits + kDigits - at);
  if (prefix_len + digit_len < 64) {
    char text[64];
    if (prefix_len) std::memcpy(text, prefix, prefix_len);
    std::memcpy(text + prefix_len, at, digit_len);
    text[prefix_len + digit_len] = '\0';
    return kvostr_dup(text);
  }
  std::string text(prefix, prefix_len);
  text.append(at, digit_len);
  return kvostr_dup(text.c_str());
}
