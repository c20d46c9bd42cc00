// ANSI string helpers with the Windows results: lstrcpy and friends, and the word-sort
// order of lstrcmp / lstrcmpi. Text is bytes in the interface's code page: 1252, where
// accented letters sort beside their base letter, or a double-byte page, where a
// two-byte character is one unit ordered by its code.
#include <cstring>
#include <utility>
#include <vector>

#include "companions/resources/resources.h"
#include "platform/kernel_shared.h"

namespace {

// Base letter (lower case) and accent rank of the code page 1252 letters above 0x7F;
// 0 for bytes that are not letters.
struct Latin1Letter {
  unsigned char base;
  unsigned char accent;
};

Latin1Letter latin_letter(unsigned char c) {
  switch (c) {
    case 0x8A:
    case 0x9A:
      return {'s', 6};  // S/s caron
    case 0x8C:
    case 0x9C:
      return {'o', 8};  // OE ligature
    case 0x8E:
    case 0x9E:
      return {'z', 6};  // Z/z caron
    case 0x9F:
    case 0xFF:
      return {'y', 4};  // Y/y diaeresis
    case 0xDF:
      return {'s', 9};  // sharp s
    case 0xD7:
    case 0xF7:
      return {0, 0};  // multiplication and division signs
    default:
      break;
  }
  if (c < 0xC0) return {0, 0};
  // 0xC0..0xDE upper case, 0xE0..0xFE lower case, in the same order.
  static const char kBase[] = "aaaaaaaceeeeiiiidnooooo\0ouuuuyt";
  static const unsigned char kAccent[] = {1, 2, 3, 4, 5, 6, 9, 1, 1, 2, 3, 4, 1, 2, 3, 4,
                                          7, 1, 1, 2, 3, 4, 5, 0, 6, 1, 2, 3, 4, 2, 9};
  unsigned idx = (c >= 0xE0 ? c - 0xE0 : c - 0xC0);
  if (idx >= 31 || kBase[idx] == 0) return {0, 0};
  return {static_cast<unsigned char>(kBase[idx]), kAccent[idx]};
}

bool single_byte_ui() { return !res_is_dbcs_ui(); }

// One character of a string: a byte, or a lead and trail byte pair.
struct Unit {
  unsigned code;  // byte value, or lead * 256 + trail
  int bytes;
};

Unit next_unit(const unsigned char* s) {
  if (s[0] && kernel::is_lead_byte(s[0]) && s[1]) return {unsigned(s[0]) * 256u + s[1], 2};
  return {s[0], 1};
}

// Sort weights of one character: primary (class and letter), accent, case.
struct Weight {
  unsigned primary;
  unsigned accent;
  unsigned upper;  // 1 for an upper-case letter
  bool ignorable;  // hyphen and apostrophe: weighed only when all else is equal
};

Weight weigh(Unit u) {
  if (u.bytes == 2) return {0x40000u + u.code, 0, 0, false};
  unsigned char c = static_cast<unsigned char>(u.code);
  if (c == '-' || c == '\'') return {0x100u + c, 0, 0, true};
  if (c >= '0' && c <= '9') return {0x1000u + (c - '0'), 0, 0, false};
  if (c >= 'a' && c <= 'z') return {0x2000u + (c - 'a') * 4, 0, 0, false};
  if (c >= 'A' && c <= 'Z') return {0x2000u + (c - 'A') * 4, 0, 1, false};
  if (c >= 0x80 && single_byte_ui()) {
    Latin1Letter l = latin_letter(c);
    if (l.base) {
      bool upper = (c >= 0xC0 && c <= 0xDE) || c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9F;
      // Thorn sorts after z, as a letter of its own.
      unsigned primary = c == 0xDE || c == 0xFE ? 0x2000u + 26 * 4 : 0x2000u + (l.base - 'a') * 4;
      return {primary, l.accent, upper ? 1u : 0u, false};
    }
  }
  // Controls, blanks, punctuation and other symbols come first, in code order.
  return {0x100u + c, 0, 0, false};
}

// Compares the two strings on one level: 0 primary, 1 accent, 2 case; hyphens and
// apostrophes are left out.
int compare_level(const unsigned char* a, const unsigned char* b, int level) {
  for (;;) {
    Weight wa{}, wb{};
    bool ha = false, hb = false;
    while (*a) {
      Unit u = next_unit(a);
      a += u.bytes;
      wa = weigh(u);
      if (wa.ignorable) continue;
      ha = true;
      break;
    }
    while (*b) {
      Unit u = next_unit(b);
      b += u.bytes;
      wb = weigh(u);
      if (wb.ignorable) continue;
      hb = true;
      break;
    }
    if (!ha || !hb) return ha ? 1 : hb ? -1 : 0;
    unsigned va = level == 1 ? wa.accent : level == 2 ? wa.upper : wa.primary;
    unsigned vb = level == 1 ? wb.accent : level == 2 ? wb.upper : wb.primary;
    if (va != vb) return va < vb ? -1 : 1;
  }
}

// The hyphens and apostrophes of a string with the count of other characters before
// each, in order.
std::vector<std::pair<unsigned, unsigned>> ignorables(const unsigned char* s) {
  std::vector<std::pair<unsigned, unsigned>> out;
  unsigned before = 0;
  while (*s) {
    Unit u = next_unit(s);
    s += u.bytes;
    if (weigh(u).ignorable)
      out.emplace_back(before, u.code);
    else
      ++before;
  }
  return out;
}

// The last level: strings equal but for hyphens and apostrophes. The one with fewer
// comes first ("coop" before "co-op"); then the one whose first differs comes later.
int compare_ignorables(const unsigned char* a, const unsigned char* b) {
  auto ia = ignorables(a), ib = ignorables(b);
  for (size_t i = 0; i < ia.size() && i < ib.size(); ++i) {
    if (ia[i].first != ib[i].first) return ia[i].first > ib[i].first ? -1 : 1;
    if (ia[i].second != ib[i].second) return ia[i].second < ib[i].second ? -1 : 1;
  }
  return ia.size() == ib.size() ? 0 : ia.size() < ib.size() ? -1 : 1;
}

}  // namespace

namespace kernel {

bool is_lead_byte(unsigned char c) { return IsDBCSLeadByte(c) != 0; }

unsigned char fold_case(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<unsigned char>(c + 32);
  if (c >= 0x80 && single_byte_ui()) {
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<unsigned char>(c + 32);
    if (c == 0x8A || c == 0x8C || c == 0x8E) return static_cast<unsigned char>(c + 16);
    if (c == 0x9F) return 0xFF;
  }
  return c;
}

bool text_iequal(const char* a, const char* b) {
  auto pa = reinterpret_cast<const unsigned char*>(a ? a : "");
  auto pb = reinterpret_cast<const unsigned char*>(b ? b : "");
  while (*pa && *pb) {
    Unit ua = next_unit(pa), ub = next_unit(pb);
    if (ua.bytes != ub.bytes) return false;
    if (ua.bytes == 2) {
      if (ua.code != ub.code) return false;
    } else if (fold_case(*pa) != fold_case(*pb)) {
      return false;
    }
    pa += ua.bytes;
    pb += ub.bytes;
  }
  return *pa == *pb;
}

bool text_iequal(const std::string& a, const std::string& b) {
  return a.size() == b.size() && text_iequal(a.c_str(), b.c_str());
}

int text_compare(const char* a, const char* b, bool ignore_case) {
  auto pa = reinterpret_cast<const unsigned char*>(a ? a : "");
  auto pb = reinterpret_cast<const unsigned char*>(b ? b : "");
  for (int level = 0; level < (ignore_case ? 2 : 3); ++level)
    if (int r = compare_level(pa, pb, level)) return r;
  return compare_ignorables(pa, pb);
}

}  // namespace kernel

LPSTR lstrcpy(LPSTR dest, LPCSTR src) {
  if (!dest || !src) return nullptr;
  std::memmove(dest, src, std::strlen(src) + 1);
  return dest;
}

LPSTR lstrcpyn(LPSTR dest, LPCSTR src, int max) {
  if (!dest || !src) return nullptr;
  if (max <= 0) return dest;
  size_t n = strnlen(src, static_cast<size_t>(max - 1));
  std::memmove(dest, src, n);
  dest[n] = '\0';
  return dest;
}

LPSTR lstrcat(LPSTR dest, LPCSTR src) {
  if (!dest || !src) return nullptr;
  std::memmove(dest + std::strlen(dest), src, std::strlen(src) + 1);
  return dest;
}

int lstrlen(LPCSTR text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

int lstrcmp(LPCSTR a, LPCSTR b) { return kernel::text_compare(a, b, false); }

int lstrcmpi(LPCSTR a, LPCSTR b) { return kernel::text_compare(a, b, true); }
