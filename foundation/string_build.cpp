// Building heap strings: blanks and padding, numbers, quoting, extensions, line breaks and
// indentation for generated text, concatenation, substitution, marker variables, word
// wrapping and unique ids.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "foundation/memory.h"
#include "foundation/string_env.h"
#include "foundation/string_lib.h"

namespace {

hstring to_hstring(const std::string& s) {
  return s.empty() ? kvostr_dup("") : kvostr_assign_n(nullptr, s.c_str(), s.size());
}

// Looks at one character, taken through a pointer because it may be several bytes long.
bool is_name_char(const char* p) {
  KvoChar ch = kvostr_getchar(p);
  return ch == '_' || kvostr_is_alnum(ch);
}

// Replaces old_len bytes at offset; false (h unchanged) when the block cannot grow.
bool substitute(hstring* h, const char* replacement, size_t offset, size_t old_len) {
  size_t length = std::strlen(*h);
  // An offset equal to the length is allowed and appends; old_len is then cut to what is left, so
  // no byte past the terminator is touched.
  if (offset > length) return false;
  if (old_len > length - offset) old_len = length - offset;
  size_t new_len = std::strlen(replacement);
  // For "abcdef", offset 2, old_len 2 and "XYZ" the tail is 3 bytes ("ef" and the terminator), the
  // block grows to 8 bytes, and the result is "abXYZef".
  size_t tail = length - offset - old_len + 1;  // with the terminator
  if (new_len > old_len) {
    auto* grown = static_cast<hstring>(
        mem_realloc(*h, length + new_len - old_len + 1, MEM_MOVEABLE_ZEROINIT));
    if (!grown) return false;
    *h = grown;
  }
  // The tail must move before the replacement is copied, or a longer replacement would overwrite
  // its start. The ranges can overlap, hence memmove.
  if (new_len != old_len) std::memmove(*h + offset + new_len, *h + offset + old_len, tail);
  if (new_len) std::memcpy(*h + offset, replacement, new_len);
  return true;
}

}  // namespace

hstring kvostr_append_blank(hstring h) { return kvostr_append(h, " "); }
hstring kvostr_append_blank2(hstring h) { return kvostr_append(h, " "); }

hstring kvostr_append_blanks(hstring h, int from, int to) {
  // From 3 to 8 appends five blanks; when to is not beyond from, nothing is added.
  if (to - from < 1) return h;
  std::string blanks(static_cast<size_t>(to - from), ' ');
  return kvostr_append(h, blanks.c_str());
}

hstring kvostr_pad_right(hstring h, int width) {
  if (!h) return nullptr;
  size_t len = std::strlen(h);
  // The sign is tested before the cast, which would turn a negative width into a huge one. Text
  // already wide enough is never cut; the width counts bytes.
  if (width < 0 || len >= static_cast<size_t>(width)) return h;
  auto* grown =
      static_cast<hstring>(mem_realloc(h, static_cast<size_t>(width) + 1, MEM_MOVEABLE_ZEROINIT));
  if (!grown) {
    mem_free(h);  // the caller takes the null result over its pointer
    return nullptr;
  }
  std::memset(grown + len, ' ', static_cast<size_t>(width) - len);
  grown[width] = '\0';
  return grown;
}

hstring kvostr_append_long(hstring h, const char* prefix, long v) {
  char digits[32];
  std::snprintf(digits, sizeof digits, "%li", v);
  if (prefix) h = kvostr_append(h, prefix);
  return kvostr_append(h, digits);
}

hstring kvostr_cat_num(const char* text, char sep, long v) {
  hstring h = kvostr_dup(text ? text : "");
  if (sep) h = kvostr_append_char(h, sep);
  return kvostr_append_long(h, nullptr, v);
}

hstring kvostr_append_num_fit(hstring h, long v, int objectKind, int max) {
  char digits[32];
  int n = std::snprintf(digits, sizeof digits, "%ld", v);
  if (max == 0) max = kvostr_env_dbms_type_length(kvostr_env_target_dbms(), objectKind);
  // The text gives way, never the digits: "CUSTOMER" with 12 and max 9 keeps 7 bytes and becomes
  // "CUSTOME12". When max is no larger than the number, only the digits remain. A DBMS length of
  // zero or less means no cut.
  if (h && max > 0 && static_cast<long>(std::strlen(h)) + n > max) {
    size_t keep = max > n ? static_cast<size_t>(max - n) : 0;
    h[kvostr_char_boundary(h, keep)] = '\0';
  }
  return kvostr_append(h, digits);
}

hstring kvostr_from_long(long v, int useDefault, long def) {
  // Null tells the caller that the value is the default and need not be written; the other
  // kvostr_from_ functions do the same.
  if (useDefault && v == def) return nullptr;
  char digits[32];
  std::snprintf(digits, sizeof digits, "%li", v);
  return kvostr_dup(digits);
}

// Unsigned output takes only the value's low 32 bits, so -1 comes out as 4294967295.
hstring kvostr_from_num(long v, int isSigned, int useDefault, long def) {
  if (useDefault && v == def) return nullptr;
  char digits[32];
  if (isSigned)
    std::snprintf(digits, sizeof digits, "%ld", v);
  else
    std::snprintf(digits, sizeof digits, "%u", static_cast<unsigned>(v));
  return kvostr_dup(digits);
}

hstring kvostr_from_double(double v, int useDefault, double def) {
  if (useDefault && v == def) return nullptr;
  char digits[64];
  // Exponent form with six decimals: 1234.5 gives "1.234500E+03".
  std::snprintf(digits, sizeof digits, "%E", v);
  return kvostr_dup(digits);
}

hstring kvostr_append_quoted(hstring h, const char* text, char quote, int doubleQuotes) {
  // With a quote character a null text still gives an empty pair of quotes. With doubleQuotes set,
  // it's becomes 'it''s' in single quotes.
  if (!quote) return kvostr_append(h, text);
  std::string s(1, quote);
  for (const char* p = text ? text : ""; *p; ++p) {
    s += *p;
    if (doubleQuotes && *p == quote) s += quote;
  }
  s += quote;
  return kvostr_append(h, s.c_str());
}

hstring kvostr_double_char(hstring h, char ch) {
  char pattern[2] = {ch, '\0'};
  char doubled[3] = {ch, ch, '\0'};
  // This ends because kvostr_replace_all goes on after the inserted pair and does not match it
  // again.
  return kvostr_replace_all(h, doubled, pattern, 0, 0);
}

static hstring enclose(hstring h, char quote) {
  // A text that begins with the quote counts as quoted already. Quotes inside are not doubled, and
  // if no new string can be made the old one is returned.
  if (!h || h[0] == quote) return h;
  std::string s(1, quote);
  s += h;
  s += quote;
  hstring out = to_hstring(s);
  if (!out) return h;
  mem_free(h);
  return out;
}

hstring kvostr_squote(hstring h) { return enclose(h, '\''); }
hstring kvostr_dquote(hstring h) { return enclose(h, '"'); }

hstring kvostr_set_ext(hstring h, const char* ext) {
  if (!h) return h;
  if (char* dot = kvostr_find_ext(h)) *dot = '\0';
  // The dot is added here, so ext comes without one.
  h = kvostr_append(h, ".");
  return kvostr_append(h, ext);
}

hstring kvostr_append_newline(hstring h, const char* terminator) {
  h = kvostr_append(h, kvostr_env_lf_only() ? "\n" : "\r\n");
  int dbms = kvostr_env_target_dbms();
  // The terminator goes after the line break, at the start of the new line, and only for these two
  // DBMS numbers.
  if (terminator && (dbms == 172 || dbms == 173) && kvostr_env_statement_terminator())
    h = kvostr_append(h, terminator);
  return h;
}

hstring kvostr_append_indent(hstring h, int n) {
  // Each level is two blanks for DBMS 188 with the generation option off, and seven otherwise.
  bool two = kvostr_env_target_dbms() == 188 && !kvostr_env_generation_option();
  const char* unit = two ? "  " : "       ";
  for (int i = 0; i < n; ++i) h = kvostr_append(h, unit);
  return h;
}

hstring kvostr_append_wrapped(hstring h, const char* piece, int width, const char* suffix) {
  if (width == 0 || !h || !piece) return h;
  // The suffix is only counted, to keep room for what the caller appends next. A line that would
  // just reach the width is broken too: 70 + 8 + 1 fits a width of 80 but not one of 79.
  size_t need = kvostr_last_line_len(h) + std::strlen(piece) + kvostr_len(suffix);
  if (need >= static_cast<size_t>(width)) {
    h = kvostr_append_newline(h, " ");
    h = kvostr_append_indent(h, 2);
  }
  return kvostr_append(h, piece);
}

// With freeIt set, h2 is gone after the call; the prefix is added even when h2 is null.
hstring kvostr_append3(hstring h, const char* prefix, hstring h2, int freeIt) {
  if (prefix) h = kvostr_append(h, prefix);
  if (h2) {
    h = kvostr_append(h, h2);
    if (freeIt) mem_free(h2);
  }
  return h;
}

// Each string is freed as soon as it is appended if its flag is set, so a flagged string must not
// be passed a second time.
hstring kvostr_concat(const char* p1, hstring s1, int f1, const char* p2, hstring s2, int f2,
                      const char* p3, hstring s3, int f3, const char* p4, hstring s4, int f4,
                      const char* suffix) {
  hstring h = kvostr_dup("");
  h = kvostr_append3(h, p1, s1, f1);
  h = kvostr_append3(h, p2, s2, f2);
  h = kvostr_append3(h, p3, s3, f3);
  h = kvostr_append3(h, p4, s4, f4);
  return kvostr_append(h, suffix);
}

hstring kvostr_dup_replace_crlf(const char* text, char ch, size_t n) {
  if (!text) return kvostr_empty();
  hstring h = kvostr_dup(text);
  if (!h) return nullptr;
  // n limits the bytes examined, not the copy. Each byte is replaced by itself, so "\r\n" becomes
  // two of ch and the length stays the same.
  for (size_t i = 0; h[i] && i < n; ++i)
    if (h[i] == '\r' || h[i] == '\n') h[i] = ch;
  return h;
}

hstring kvostr_substitute_at(hstring h, const char* replacement, size_t, size_t offset,
                             size_t oldLength) {
  // The text's own length is used: a caller's length that does not match the text must
  // not move bytes outside the block.
  if (!h) return h;
  // When the offset lies past the end or the block cannot grow, the text comes back unchanged.
  substitute(&h, replacement ? replacement : "", offset, oldLength);
  return h;
}

hstring kvostr_replace_all(hstring h, const char* replacement, const char* pattern, int nocase,
                           int wholeWord) {
  if (!h || !pattern || !*pattern) return h;
  if (!replacement) replacement = "";
  size_t plen = std::strlen(pattern), rlen = std::strlen(replacement);
  char* at = kvostr_pmatch_from(h, h, pattern, !nocase, wholeWord);
  while (at) {
    // Kept as an offset because substitute may move the block, which would leave the match pointer
    // dangling.
    size_t offset = static_cast<size_t>(at - h);
    if (!substitute(&h, replacement, offset, plen)) break;
    // Searching on after the replacement lets it contain the pattern without looping forever.
    at = kvostr_pmatch_from(h, h + offset + rlen, pattern, !nocase, wholeWord);
  }
  return h;
}

hstring kvoStrSubstitute(hstring h, const char* replacement, const char* pattern, int nocase,
                         int wholeWord) {
  return kvostr_replace_all(h, replacement, pattern, nocase, wholeWord);
}

// Replaces the first variable found, wherever it occurs, and leaves others alone. With marker '&'
// and value "T1", "&a.&&x &b" becomes "T1.&x &b".
hstring kvostr_subst_marker_var(hstring h, const char* value, char marker) {
  if (!h || !marker) return h;
  if (!value) value = "";
  size_t vlen = std::strlen(value);
  std::string name;  // the marker and the variable name, once the first one is seen
  size_t i = 0;
  while (h[i]) {
    if (h[i] != marker) {
      i += static_cast<size_t>(kvostr_char_len(h + i));
      continue;
    }
    if (h[i + 1] == marker) {  // an escaped marker: keep one, go on after it
      kvostr_delete_range(h, i, i + 1);
      ++i;
      continue;
    }
    if (name.empty()) {
      size_t end = i + 1;
      while (h[end] && is_name_char(h + end)) end += static_cast<size_t>(kvostr_char_len(h + end));
      if (end > i + 1) name.assign(h + i, end - i);
    }
    // The name must end here as well, so "&a" does not match the start of "&ab".
    if (!name.empty() && std::strncmp(h + i, name.c_str(), name.size()) == 0 &&
        !(h[i + name.size()] && is_name_char(h + i + name.size()))) {
      if (!substitute(&h, value, i, name.size())) return h;
      // Skips the inserted value, so markers inside it are not read.
      i += vlen;
      continue;
    }
    ++i;  // another marker stays as it is
  }
  return h;
}

// Takes over the text and returns a new one broken with '\r'. At width 5, "ab cde fg" becomes "ab
// \rcde \rfg": the blank stays at the end of its line and counts towards the width.
hstring kvostr_wrap(hstring text, int width) {
  if (!text || width < 1) return text;
  std::string out, word;
  size_t w = static_cast<size_t>(width);
  size_t word_len = 0, line_len = 0;  // in characters
  for (const char* p = text; *p;) {
    int len = kvostr_char_len(p);
    char c = *p;
    word.append(p, static_cast<size_t>(len));
    p += len;
    ++word_len;
    ++line_len;
    if (line_len > w) {  // the word moves to a new line
      // The current word is not in out yet, so the break lands in front of it.
      out += '\r';
      line_len = word_len;
    }
    if (word_len >= w) {  // an over-long word is broken
      out += word;
      out += '\r';
      word.clear();
      word_len = line_len = 0;
    }
    if (c == ' ' || c == '\t') {
      out += word;
      word.clear();
      word_len = 0;
    } else if (c == '\r' || c == '\n') {
      out += word;
      word.clear();
      word_len = line_len = 0;
    }
  }
  out += word;
  hstring result = to_hstring(out);
  mem_free(text);
  return result;
}

hstring kvostr_make_unique_id(void) {
  static const char kDigits36[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  int ms = static_cast<int>(now.tv_nsec / 1000000);
  // The random number is drawn from the 15-bit range of the original generator.
  int r;
  // Redrawing above 30000 keeps the thousands within one base-36 digit, at most 'U'.
  do r = std::rand() & 0x7FFF;
  while (r > 30000);
  char id[16];
  // tm_year counts from 1900, so 100 gives index 28, 'S'; the character repeats after 36 years.
  id[0] = kDigits36[local.tm_year % 36];
  id[1] = kDigits36[local.tm_mon];
  id[2] = kDigits36[local.tm_mday];
  id[3] = kDigits36[local.tm_hour];
  // Seven digits fill places 4 to 10, and the terminator at 11 is overwritten next. The % 60 turns
  // a leap second into 00.
  std::snprintf(id + 4, sizeof id - 4, "%02d%02d%03d", local.tm_min, local.tm_sec % 60, ms);
  // The thousands (0 to 30) as one base-36 character, then hundreds, tens and units.
  id[11] = kDigits36[r / 1000];
  // For r = 12345 the last four characters are "C345".
  id[12] = static_cast<char>('0' + r / 100 % 10);
  id[13] = static_cast<char>('0' + r / 10 % 10);
  id[14] = static_cast<char>('0' + r % 10);
  id[15] = '\0';
  return kvostr_dup(id);
}
