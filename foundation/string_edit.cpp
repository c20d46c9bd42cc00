// Changing texts in place: case, trimming, cutting, removing and replacing characters,
// bounded copies and number texts. Pairs are kept whole: no operation here leaves half of
// a double-byte character behind.
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/string_lib.h"

namespace {

bool in_set(const char* set, KvoChar ch) {
  if (!set || !ch) return false;
  return *kvostr_find_char(set, ch) != '\0';
}

bool is_white_set(char c) { return c && std::strchr(kKvoWhiteSet, c) != nullptr; }

size_t boundary_at_or_below(const char* text, size_t limit) {
  return kvostr_char_boundary(text, limit);
}

}  // namespace

char* kvostr_upper(char* text) { return kvostr_upper_inplace(text); }
char* kvostr_lower(char* text) { return kvostr_lower_inplace(text); }

char* kvostr_title_case(char* text) {
  if (!text || !*text) return text;
  KvoChar prev = 0;
  for (char* p = text; *p; p = kvostr_next_char(p)) {
    KvoChar ch = kvostr_getchar(p);
    if (ch <= 0xFF) {
      if (p == text)
        ch = kvostr_char_upper(ch);
      else if (ch == '_')
        ch = ' ';
      else
        ch = prev == ' ' ? kvostr_char_upper(ch) : kvostr_char_lower(ch);
      *p = static_cast<char>(ch);
    }
    prev = ch;
  }
  return text;
}

char* kvostr_trim_right(char* text, size_t len) {
  if (!text || len == 0) return text;
  size_t n = strnlen(text, len);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
  return text;
}

char* kvostr_trim_right_blanks(char* text) {
  return text ? kvostr_trim_right(text, std::strlen(text)) : text;
}

char* kvostr_trim_right_blanks_opt(char* text) { return kvostr_trim_right_blanks(text); }

char* kvostr_trim_right_set(char* text, const char* set) {
  if (!text) return text;
  char* run = nullptr;  // start of the final run of set characters
  for (char* p = text; *p; p = kvostr_next_char(p)) {
    if (in_set(set, kvostr_getchar(p))) {
      if (!run) run = p;
    } else {
      run = nullptr;
    }
  }
  if (run) *run = '\0';
  return text;
}

char* kvostr_cut(char* text, int n) {
  if (!text || n < 0) return text;
  size_t len = std::strlen(text);
  if (len < static_cast<size_t>(n)) return text;
  if (n < 2) {
    text[0] = '\0';
    return text;
  }
  size_t at = static_cast<size_t>(n - 1);
  size_t start = boundary_at_or_below(text, at);  // where the character holding n-1 starts
  if (start == at && kvostr_char_len(text + at) == 2) {
    text[at] = '\0';  // a pair starts at n-1: it goes, n-1 bytes stay
  } else {
    // A single byte at n-1 takes the byte before it along; a pair ending at n-1 goes
    // whole. The cut never lands inside a pair.
    text[boundary_at_or_below(text, at - 1)] = '\0';
  }
  return text;
}

char* kvostr_cut_chars(char* text, int n) {
  if (!text || n < 0) return text;
  char* p = text;
  for (int i = 0; i < n && *p; ++i) p = kvostr_next_char(p);
  *p = '\0';
  return text;
}

char* kvostr_cut_crlf_end(char* text) {
  size_t n = kvostr_len(text);
  if (n >= 2 && text[n - 2] == '\r') text[n - 2] = '\0';
  return text;
}

char* kvostr_cut_at_white(char* text) {
  if (!text) return text;
  for (char* p = text; *p; p = kvostr_next_char(p))
    if (is_white_set(*p)) {
      *p = '\0';
      break;
    }
  return text;
}

size_t kvostr_cut_fraction(char* text, double f) {
  if (!text) return 0;
  size_t len = std::strlen(text);
  if (f < 0) f = 0;
  size_t at = f >= 1 ? len : static_cast<size_t>(static_cast<double>(len) * f);
  at = boundary_at_or_below(text, at);
  text[at] = '\0';
  return at;
}

char* kvostr_remove_char(char* text, KvoChar ch) {
  if (!text) return text;
  char* out = text;
  for (const char* p = text; *p;) {
    KvoChar c = kvostr_getchar(p);
    int len = kvostr_char_len(p);
    if (c != ch) {
      std::memmove(out, p, static_cast<size_t>(len));
      out += len;
    }
    p += len;
  }
  *out = '\0';
  return text;
}

char* kvostr_remove_set(char* text, const char* set) {
  if (!text || !set) return text;
  char* out = text;
  for (const char* p = text; *p;) {
    int len = kvostr_char_len(p);
    if (!in_set(set, kvostr_getchar(p))) {
      std::memmove(out, p, static_cast<size_t>(len));
      out += len;
    }
    p += len;
  }
  *out = '\0';
  return text;
}

char* kvostr_replace_chars_n(char* text, KvoChar ch, const char* set, size_t n) {
  if (!text || !set) return text;
  // A set of plain ASCII bytes (the usual one) is looked up in a bit table: such a byte is
  // always a character of its own, and no other character of the text can be in the set.
  uint64_t ascii[2] = {0, 0};
  bool ascii_set = true;
  for (const char* s = set; *s && ascii_set; ++s) {
    auto b = static_cast<unsigned char>(*s);
    if (b >= 0x80)
      ascii_set = false;
    else
      ascii[b >> 6] |= uint64_t{1} << (b & 63);
  }
  char* out = text;
  const char* p = text;
  while (*p && static_cast<size_t>(p - text) < n) {
    auto b = static_cast<unsigned char>(*p);
    int len = b < 0x80 ? 1 : kvostr_char_len(p);
    bool hit = ascii_set ? b < 0x80 && ((ascii[b >> 6] >> (b & 63)) & 1) != 0
                         : in_set(set, kvostr_getchar(p));
    // A replacement never makes the text longer: a pair does not replace a single byte.
    if (hit && kvostr_char_size(ch) <= len) {
      out = kvostr_put_char(out, ch);
    } else {
      if (out != p) std::memmove(out, p, static_cast<size_t>(len));
      out += len;
    }
    p += len;
  }
  if (out != p) std::memmove(out, p, std::strlen(p) + 1);
  return text;
}

char* kvostr_replace_chars(char* text, KvoChar ch, const char* set) {
  return kvostr_replace_chars_n(text, ch, set, SIZE_MAX);
}

char* kvostr_replace_white(char* text, char ch) {
  if (!text) return text;
  for (char* p = text; *p; ++p)
    if (kvostr_is_space_byte(static_cast<unsigned char>(*p))) *p = ch;
  return text;
}

char* kvostr_collapse_white(char* text, int replace, char ch) {
  if (!text) return text;
  char* out = text;
  bool in_run = false;
  for (const char* p = text; *p; ++p) {
    if (is_white_set(*p)) {
      if (!in_run) *out++ = replace ? ch : *p;
      in_run = true;
    } else {
      *out++ = *p;
      in_run = false;
    }
  }
  *out = '\0';
  return text;
}

char* kvostr_delete_range(char* text, size_t start, size_t end) {
  if (!text) return text;
  size_t len = std::strlen(text);
  if (end > len) end = len;
  if (start >= end) return text;
  std::memmove(text + start, text + end, len - end + 1);
  return text;
}

char* kvostr_move_tail(char* text, size_t from, size_t to) {
  if (!text) return text;
  std::memmove(text + to, text + from, std::strlen(text + from) + 1);
  return text;
}

char* kvostr_unwrap(char* text, char open, char close, int* flagOut) {
  size_t n = kvostr_len(text);
  if (n >= 2 && text[0] == open && text[n - 1] == close) {
    text[n - 1] = '\0';
    if (flagOut) *flagOut = 1;
    return text + 1;
  }
  if (flagOut) *flagOut = 0;
  return text;
}

size_t kvostr_lcpy(char* dst, size_t size, const char* src) {
  size_t len = kvostr_len(src);
  if (!dst || size == 0) return len;
  size_t n = src ? boundary_at_or_below(src, size - 1) : 0;
  if (n) std::memcpy(dst, src, n);
  dst[n] = '\0';
  return len;
}

size_t kvostr_lcat(char* dst, size_t size, const char* src) {
  if (!dst) return kvostr_len(src);
  size_t have = strnlen(dst, size);
  if (have >= size) return have + kvostr_len(src);
  return have + kvostr_lcpy(dst + have, size - have, src);
}

char* kvostr_ncpy(char* dst, const char* src, int size) {
  if (!dst || size < 1) return dst;
  kvostr_lcpy(dst, static_cast<size_t>(size), src ? src : "");
  return dst;
}

void* kvostr_copy_bytes(void* dst, const void* src, size_t n) {
  if (!dst || !src || n == 0) return dst;
  return std::memmove(dst, src, n);
}

void* kvo_memzero(void* p, size_t n) { return p && n ? std::memset(p, 0, n) : p; }

char* kvostr_pad_field(char* field, int width) {
  if (!field || width < 1) return field;
  size_t w = static_cast<size_t>(width);
  size_t len = std::strlen(field);
  if (len < w) {
    std::memset(field + len, ' ', w - len);
  } else if (len > w) {
    field[w - 1] = ' ';
  }
  field[w] = '\0';
  return field;
}

int kvostr_digit_count(long v) {
  char buffer[32];
  return std::snprintf(buffer, sizeof buffer, "%ld", v);
}

char* kvostr_put_digits(char* buffer, long v, int count) {
  if (!buffer || count < 0) return buffer;
  char digits[32];
  int n = std::snprintf(digits, sizeof digits, "%ld", v);
  // Right-aligned in count characters; a longer text keeps its last count characters.
  int skip = n > count ? n - count : 0;
  int pad = count - (n - skip);
  std::memset(buffer, ' ', static_cast<size_t>(pad));
  std::memcpy(buffer + pad, digits + skip, static_cast<size_t>(n - skip));
  buffer[count] = '\0';
  return buffer;
}

long kvostr_atol(const char* text) {
  if (!text) return 0;
  bool negative = *text == '-';
  if (negative) ++text;
  unsigned long v = 0;
  for (; *text >= '0' && *text <= '9'; ++text) v = v * 10 + static_cast<unsigned long>(*text - '0');
  return negative ? static_cast<long>(0ul - v) : static_cast<long>(v);
}

long kvostr_atol_trim(const char* text) { return kvostr_atol(kvostr_skip_blanks(text)); }
