// Character reading, writing and classes, double-byte aware. The library's own tests are
// used instead of the C library's, so that a pair never counts as two characters and the
// result does not depend on the process locale.
#include "foundation/char_class.h"

#include <cstring>

namespace {

// Finds where characters begin and end in a text that mixes single bytes and pairs, and
// classifies, converts, searches and copies on that basis. kvostr_getchar applies the pair rule to
// build a 16-bit value, kvostr_char_len turns that into a step, and the loops advance by it. No
// state is kept, but a walk must start on the first byte of a character, or a trail byte may be
// taken for a lead.
bool in(unsigned b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; }

}  // namespace

int kvostr_is_dbcs_pair(unsigned char lead, unsigned char trail) {
  if ((in(lead, 0x81, 0x9F) || in(lead, 0xE0, 0xFC)) &&
      (in(trail, 0x40, 0x7E) || in(trail, 0x80, 0xFC)))
    return 1;
  // Reached also by leads that the first rule does not know: 0xB0 0xA1 is a pair only here, and
  // 0xB0 0x41 is none.
  return in(lead, 0xA1, 0xFE) && in(trail, 0xA1, 0xFE) ? 1 : 0;
}

KvoChar kvostr_getchar(const char* p) {
  if (!p || !*p) return 0;
  auto lead = static_cast<unsigned char>(p[0]);
  auto trail = static_cast<unsigned char>(p[1]);
  // A lead byte right before the terminator counts as a single character, so no walk steps over
  // the end. 0x83 0x41 gives 0x8341.
  if (trail && kvostr_is_dbcs_pair(lead, trail)) return static_cast<KvoChar>(lead << 8 | trail);
  return lead;
}

int kvostr_char_len(const char* p) {
  if (!p || !*p) return 0;
  return kvostr_char_size(kvostr_getchar(p));
}

const char* kvostr_next_char(const char* p) { return p + kvostr_char_len(p); }
char* kvostr_next_char(char* p) { return p + kvostr_char_len(p); }

char* kvostr_put_char(char* p, KvoChar ch) {
  if (ch > 0xFF) *p++ = static_cast<char>(ch >> 8);
  *p++ = static_cast<char>(ch & 0xFF);
  return p;
}

void kvostr_fput_char(KvoChar ch, FILE* file) {
  if (!file) return;
  if (ch > 0xFF) std::fputc(ch >> 8, file);
  std::fputc(ch & 0xFF, file);
}

int kvostr_is_alpha(KvoChar ch) {
  if (ch > 0xFF) return kvostr_is_dbcs_pair(ch >> 8, ch & 0xFF);
  return in(ch, 'A', 'Z') || in(ch, 'a', 'z') || in(ch, 0xA1, 0xDF) ? 1 : 0;
}

int kvostr_is_digit(KvoChar ch) { return in(ch, '0', '9') || in(ch, 0x824F, 0x8258) ? 1 : 0; }

int kvostr_is_alnum(KvoChar ch) { return kvostr_is_digit(ch) || kvostr_is_alpha(ch) ? 1 : 0; }

int kvostr_is_space(KvoChar ch) { return in(ch, 9, 13) || ch == ' ' ? 1 : 0; }

int kvostr_is_space_byte(unsigned char b) { return kvostr_is_space(b); }

int kvostr_is_cntrl(KvoChar ch) { return ch < 32 || ch == 127 ? 1 : 0; }

KvoChar kvostr_char_upper(KvoChar ch) {
  return in(ch, 'a', 'z') ? static_cast<KvoChar>(ch - 'a' + 'A') : ch;
}

KvoChar kvostr_char_lower(KvoChar ch) {
  return in(ch, 'A', 'Z') ? static_cast<KvoChar>(ch - 'A' + 'a') : ch;
}

char* kvostr_upper_inplace(char* text) {
  if (!text) return text;
  for (char* p = text; *p; p = kvostr_next_char(p)) {
    KvoChar ch = kvostr_getchar(p);
    // Pairs are left alone because a trail byte can look like a letter, as 0x61 does in 0x83 0x61.
    if (ch <= 0xFF) *p = static_cast<char>(kvostr_char_upper(ch));
  }
  return text;
}

char* kvostr_lower_inplace(char* text) {
  if (!text) return text;
  for (char* p = text; *p; p = kvostr_next_char(p)) {
    KvoChar ch = kvostr_getchar(p);
    if (ch <= 0xFF) *p = static_cast<char>(kvostr_char_lower(ch));
  }
  return text;
}

char* kvostr_find_char(const char* text, KvoChar ch) {
  if (!text) return nullptr;
  const char* p = text;
  while (*p && kvostr_getchar(p) != ch) p = kvostr_next_char(p);
  return const_cast<char*>(p);
}

char* kvostr_rchr(const char* text, KvoChar ch) {
  if (!text) return nullptr;
  const char* found = nullptr;
  // Runs forward and remembers the last match; going backward, the 0x5C in the pair 0x95 0x5C
  // would pass for a backslash.
  for (const char* p = text; *p; p = kvostr_next_char(p))
    if (kvostr_getchar(p) == ch) found = p;
  return const_cast<char*>(found);
}

size_t kvostr_char_boundary(const char* text, size_t limit) {
  if (!text) return 0;
  size_t at = 0;
  while (text[at]) {
    size_t next = at + static_cast<size_t>(kvostr_char_len(text + at));
    // With one letter, then a pair, and limit 2, the pair would end at 3, so the result is 1.
    if (next > limit) break;
    at = next;
  }
  return at;
}

int kvostr_char_count(const char* text) {
  int n = 0;
  if (text)
    for (const char* p = text; *p; p = kvostr_next_char(p)) ++n;
  return n;
}

char* kvostr_copy_chars(char* dst, int n, const char* src) {
  if (!dst || !src || !*src) return dst;
  char* out = dst;
  const char* p = src;
  // The room is tested before each character, not after: n = 2 with a letter and a pair copies 3
  // bytes. For n above 0, dst therefore needs n + 2 bytes, terminator included.
  while (*p && out - dst < n) {
    int len = kvostr_char_len(p);
    std::memcpy(out, p, static_cast<size_t>(len));
    out += len;
    p += len;
  }
  *out = '\0';
  return dst;
}
