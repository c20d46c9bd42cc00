// Searching and testing texts. Pointer results point into the searched text; the
// character-stepping searches never match the trail byte of a pair.
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "foundation/string_lib.h"

// Scans texts for characters, sets, patterns and path parts, and answers yes-or-no questions about
// them. Searches that must respect double-byte characters step with kvostr_next_char, while the
// simple scans advance one byte at a time. The set searches share in_set, and both the public
// pattern match and the prefix copy end up in kvostr_pmatch_from. No state is kept between calls.
const char kKvoWhiteSet[] = "\n \r\t\b\a\f\v";

namespace {

bool in_set(const char* set, KvoChar ch) {
  if (!set || !ch) return false;
  // A character missing from the set leaves the result on the set's terminator, so a nonzero byte
  // there means a hit.
  return *kvostr_find_char(set, ch) != '\0';
}

// A letter, digit or "_" as the C library's classes in the default locale see them.
bool is_word_byte(char c) {
  auto b = static_cast<unsigned char>(c);
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
}

// The colon counts too, so a drive prefix without a backslash, as in "C:a.txt", still ends before
// the name.
bool is_path_separator(char c) { return c == '\\' || c == '/' || c == ':'; }

}  // namespace

// The pattern search behind kvostrpmatch, starting at start inside base so that a whole-
// word test can look at the byte before start.
char* kvostr_pmatch_from(const char* base, const char* start, const char* pattern,
                         int caseSensitive, int wholeWord) {
  if (!base || !start || !pattern || !*pattern) return nullptr;
  size_t plen = std::strlen(pattern);
  // The case-sensitive comparison is given a length in bytes, the other one a length in
  // characters, so both counts are needed.
  size_t pchars = static_cast<size_t>(kvostr_char_count(pattern));
  const char* end = start + std::strlen(start);
  // Requiring plen bytes to remain keeps p[plen] below within the text or on its terminator.
  for (const char* p = start; *p && static_cast<size_t>(end - p) >= plen; p = kvostr_next_char(p)) {
    bool same =
        caseSensitive ? kvostr_ncmp(p, pattern, plen) == 0 : kvostr_nicmp(p, pattern, pchars) == 0;
    if (!same) continue;
    if (wholeWord) {
      // A rejected hit only moves the search on: "cat" in "concat cat" fails at offset 3 because
      // of the "n" before it and matches at 7.
      if (p > base && is_word_byte(p[-1])) continue;
      if (is_word_byte(p[plen])) continue;
    }
    return const_cast<char*>(p);
  }
  return nullptr;
}

char* kvostr_chr(const char* text, KvoChar ch) {
  if (!text) return nullptr;
  char* p = kvostr_find_char(text, ch);
  // Searching for 0 yields the terminator's address; any other absent character yields null.
  return *p || ch == 0 ? p : nullptr;
}

char* kvostr_pbrk(const char* text, const char* set) {
  if (!text) return nullptr;
  for (const char* p = text; *p; p = kvostr_next_char(p))
    if (in_set(set, kvostr_getchar(p))) return const_cast<char*>(p);
  return nullptr;
}

// Returns the first character outside the set, or the terminator when all belong to it; a null set
// leaves text where it is.
char* kvostr_spn(const char* text, const char* set) {
  if (!text) return nullptr;
  const char* p = text;
  while (*p && in_set(set, kvostr_getchar(p))) p = kvostr_next_char(p);
  return const_cast<char*>(p);
}

char* kvostr_skip_set(const char* text, const char* set) { return kvostr_spn(text, set); }

char* kvostr_skip_blanks(const char* text) {
  if (!text) return nullptr;
  while (*text == ' ') ++text;
  return const_cast<char*>(text);
}

char* kvostr_find_space(const char* text) {
  if (!text) return nullptr;
  while (*text && !kvostr_is_space_byte(static_cast<unsigned char>(*text))) ++text;
  return const_cast<char*>(text);
}

char* kvostr_skip_number_chars(const char* text) {
  if (!text) return nullptr;
  while ((*text >= '0' && *text <= '9') || *text == '+' || *text == '-') ++text;
  return const_cast<char*>(text);
}

char* kvostr_find_ext(const char* path) {
  if (!path) return nullptr;
  const char* dot = nullptr;
  for (const char* p = path; *p; p = kvostr_next_char(p)) {
    // A separator discards an earlier dot, so "a.b/c" has no extension, while "a.tar.gz" gives
    // ".gz", dot included.
    if (is_path_separator(*p))
      dot = nullptr;
    else if (*p == '.')
      dot = p;
  }
  return const_cast<char*>(dot);
}

char* kvostr_file_name_part(const char* path) {
  if (!path) return nullptr;
  const char* name = path;
  for (const char* p = path; *p; p = kvostr_next_char(p))
    if (is_path_separator(*p)) name = p + 1;
  return const_cast<char*>(name);
}

size_t kvostr_index_of(const char* text, KvoChar ch) {
  if (!text) return 0;
  // The offset is in bytes, and an absent character gives the text's length.
  return static_cast<size_t>(kvostr_find_char(text, ch) - text);
}

size_t kvostr_line_len(const char* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n] && text[n] != '\n' && text[n] != '\r' && text[n] != 0x17) ++n;
  return n;
}

char* kvostrpmatch(const char* text, const char* pattern, int caseSensitive, int wholeWord) {
  return kvostr_pmatch_from(text, text, pattern, caseSensitive, wholeWord);
}

hstring kvostr_prefix_before(const char* text, const char* pattern) {
  const char* at = kvostrpmatch(text, pattern, 1, 0);
  // A pattern that is absent and one at the very start both give null; "key=value" with "=" gives
  // "key".
  if (!at || at == text) return nullptr;
  return kvostr_assign_n(nullptr, text, static_cast<size_t>(at - text));
}

int kvostr_bsearch(int low, int high, KvoBsearchCompare compare, void* a, void* b) {
  if (!compare) return -1;
  while (low <= high) {
    int mid = low + (high - low) / 2;
    int c = compare(mid, a, b);
    if (c == 0) return mid;
    // A negative result means the entry at mid sorts before the wanted one, so the range must be
    // ascending under compare. With equal entries, whichever is probed first is returned.
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  return -1;
}

char kvostr_first_char(const char* text) { return text ? text[0] : 0; }

char kvostr_last_char(const char* text) {
  size_t n = kvostr_len(text);
  return n ? text[n - 1] : 0;
}

int kvostr_is_vowel(const char* p) {
  KvoChar ch = kvostr_getchar(p);
  // strchr would match its own terminator for 0 and narrows its argument to a char, so 0x0141
  // would pass as "A" without the range test.
  return ch && ch <= 0xFF && std::strchr("aeiouAEIOU", ch) ? 1 : 0;
}

int kvostr_is_white(const char* text) {
  if (!text) return 1;
  for (; *text; ++text)
    if (!std::strchr(kKvoWhiteSet, *text)) return 0;
  return 1;
}

int kvostr_is_blank(const char* text) { return kvostr_is_white(text); }

int kvostr_is_number(const char* text) {
  if (!text) return 0;
  char* end = nullptr;
  std::strtod(text, &end);
  // The whole text must be consumed: "12abc" fails, "1e5" passes, and so does an empty text.
  return *end == '\0' ? 1 : 0;
}

int kvostr_is_enclosed(const char* text, char ch) {
  size_t n = kvostr_len(text);
  return n && text[0] == ch && text[n - 1] == ch ? 1 : 0;
}
