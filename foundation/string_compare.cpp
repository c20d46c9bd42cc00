// Comparing texts. Byte compares take bytes as signed, so that bytes 0x80 to 0xFF sort
// before the ASCII range; a null text sorts after every other text.
#include <cstring>

#include "companions/resources/resources.h"
#include "foundation/string_lib.h"

namespace {

int signed_byte(char c) { return static_cast<signed char>(c); }

// Folds the letters of the ANSI page (ASCII and the accented capitals of 1252) to lower.
unsigned fold(unsigned char b) {
  if (b >= 'A' && b <= 'Z') return b + 32u;
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return b + 32u;
  return b;
}

// Resource texts are fetched into a buffer of 256 characters, as the resource library
// hands them out.
bool load_resource(int id, char (&buffer)[256]) {
  return LoadString(res_module(), static_cast<UINT>(id), buffer, sizeof buffer) > 0;
}

}  // namespace

int kvostr_cmp(const char* a, const char* b, int nocase) {
  if (!a && !b) return 0;
  if (!a) return 1;
  if (!b) return -1;
  return nocase ? kvostr_lstrcmpi(a, b) : kvostr_strcmp(a, b);
}

int kvostr_strcmp(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  while (*a && *a == *b) ++a, ++b;
  return signed_byte(*a) - signed_byte(*b);
}

int kvostr_cmp_raw(const char* a, const char* b) { return kvostr_strcmp(a, b); }

int kvostr_cmp_opt(const char* a, const char* b, int nocase) {
  return a ? kvostr_cmp(a, b, nocase) : 0;
}

int kvostr_lstrcmpi(const char* a, const char* b) {
  if (!a) a = "";
  if (!b) b = "";
  for (;;) {
    KvoChar ca = kvostr_getchar(a), cb = kvostr_getchar(b);
    unsigned fa = ca > 0xFF ? ca : fold(static_cast<unsigned char>(ca));
    unsigned fb = cb > 0xFF ? cb : fold(static_cast<unsigned char>(cb));
    if (fa != fb) return fa < fb ? -1 : 1;
    if (!ca) return 0;
    a = kvostr_next_char(a);
    b = kvostr_next_char(b);
  }
}

int kvostr_icmp(const char* a, const char* b) { return kvostr_lstrcmpi(a, b); }

int kvostr_cmp_rc(const char* a, int id, int nocase) {
  char buffer[256];
  return kvostr_cmp_opt(a, load_resource(id, buffer) ? buffer : nullptr, nocase);
}

int kvostr_strcmp_rc(const char* a, int id) {
  char buffer[256];
  if (!load_resource(id, buffer)) return 0;
  return kvostr_strcmp(a, buffer);
}

int kvostr_cmp_suffix(const char* suffix, const char* text) {
  size_t ls = kvostr_len(suffix), lt = kvostr_len(text);
  if (ls == 0 && lt != 0) return -1;
  if (lt == 0 && ls != 0) return 1;
  if (lt < ls) return -1;
  return kvostr_strcmp(suffix, text ? text + (lt - ls) : "");
}

int kvostr_ncmp(const char* a, const char* b, size_t n) {
  if (!a) a = "";
  if (!b) b = "";
  for (size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return signed_byte(a[i]) - signed_byte(b[i]);
    if (!a[i]) return 0;
  }
  return 0;
}

int kvostr_nicmp(const char* a, const char* b, size_t n) {
  if (!a) a = "";
  if (!b) b = "";
  for (size_t i = 0; i < n; ++i) {
    KvoChar ca = kvostr_char_upper(kvostr_getchar(a));
    KvoChar cb = kvostr_char_upper(kvostr_getchar(b));
    if (ca != cb) return static_cast<int>(ca) - static_cast<int>(cb);
    if (!ca) return 0;
    a = kvostr_next_char(a);
    b = kvostr_next_char(b);
  }
  return 0;
}

int kvostr_cmp_vs_ref(const char* a, const char* b, const char* ref) {
  if (!a || !b) return kvostr_cmp(a, b, 0);
  bool ea = kvostr_strcmp(a, ref) == 0, eb = kvostr_strcmp(b, ref) == 0;
  if (ea && eb) return 0;
  if (ea) return -1;
  if (eb) return 1;
  return -2;
}

int kvostr_differs_n(const char* a, const char* b, size_t n) {
  if (!a || !b) return a != b && n > 0 ? 1 : 0;
  for (size_t i = n; i-- > 0;)
    if (a[i] != b[i]) return 1;
  return 0;
}
