// The Windows wsprintf formatter: %[-][#][0][width][.precision][h|l]type with types
// d i u x X c s (and the wide forms S / ls, lc), %%; numbers are 32-bit. A conversion
// it does not know prints its letter, as Windows does. Output never goes past the
// buffer's size: 1024 bytes for wsprintf, the given size for wnsprintf.
#include <cstdint>
#include <cstring>

#include "platform/kernel_shared.h"

namespace {

// Turns a wsprintf-style format and its arguments into terminated text in a caller's buffer. The
// public functions all end in format, which copies plain characters and parses a conversion into a
// Spec, then hands it to emit_number or straight to emit_padded. Output goes through one Sink, so
// the size limit is kept in a single place and parsing simply runs on once the buffer is full. The
// Sink also records lost characters, which wvnsprintf turns into -1 and wvsprintf ignores.
constexpr int kWsprintfLimit = 1024;

struct Sink {
  char* buf;
  size_t cap;  // bytes that may hold text (the size less the terminator)
  size_t len = 0;
  // Set only when a character is dropped, so text that exactly fills the buffer does not count as
  // cut: with size 4, "abc" fits, while "abcd" leaves "abc" and sets this.
  bool cut = false;
  void put(char c) {
    if (len < cap)
      buf[len++] = c;
    else
      cut = true;
  }
  void put_n(char c, int n) {
    for (int i = 0; i < n; ++i) put(c);
  }
};

struct Spec {
  bool left = false;
  bool zero = false;
  bool alt = false;
  int width = 0;
  // -1 means no precision was given, which differs from 0: "%.0s" prints nothing, while "%s"
  // prints the whole string.
  int precision = -1;
  char size = 0;  // 'h', 'l' or 0
};

// The prefix stays apart from the body so that zeros can go between sign and digits: -42 under
// "%06d" has a prefix of 1 and a body of 2, so pad is 3 and the result is "-00042". Left alignment
// wins over the zero flag and pads with spaces.
void emit_padded(Sink& out, const Spec& spec, const char* prefix, const char* body, size_t n,
                 bool numeric) {
  size_t plen = std::strlen(prefix);
  int pad = spec.width - static_cast<int>(plen + n);
  if (pad < 0) pad = 0;
  if (spec.left) {
    for (size_t i = 0; i < plen; ++i) out.put(prefix[i]);
    for (size_t i = 0; i < n; ++i) out.put(body[i]);
    out.put_n(' ', pad);
    return;
  }
  bool zero_fill = spec.zero && numeric;
  if (!zero_fill) out.put_n(' ', pad);
  for (size_t i = 0; i < plen; ++i) out.put(prefix[i]);
  if (zero_fill) out.put_n('0', pad);
  for (size_t i = 0; i < n; ++i) out.put(body[i]);
}

void emit_number(Sink& out, const Spec& spec, char type, uint32_t bits) {
  char digits[16];
  int n = 0;
  bool negative = false;
  uint32_t value = bits;
  if (type == 'd' || type == 'i') {
    int32_t v = spec.size == 'h' ? static_cast<int16_t>(bits) : static_cast<int32_t>(bits);
    negative = v < 0;
    // Subtracting as unsigned gives the magnitude of the lowest int too, 2147483648, where
    // negating it as signed would overflow.
    value = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  } else if (spec.size == 'h') {
    value = static_cast<uint16_t>(bits);
  }
  unsigned base = (type == 'x' || type == 'X') ? 16 : 10;
  const char* set = type == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
  do {
    digits[n++] = set[value % base];
    value /= base;
  } while (value);
  // Precision is the least number of digits.
  char body[48];
  int len = 0;
  // At most 32 zeros are added, so with up to 10 digits the 48 bytes of body suffice. For 42 under
  // "%.5d", n is 2 and three zeros give "00042".
  for (int i = n; i < spec.precision && len < 32; ++i) body[len++] = '0';
  while (n) body[len++] = digits[--n];
  const char* prefix = "";
  if (negative)
    prefix = "-";
  else if (spec.alt && base == 16 && bits != 0)
    prefix = type == 'X' ? "0X" : "0x";
  // Zero padding does not apply when a precision is given.
  Spec s = spec;
  if (spec.precision >= 0) s.zero = false;
  emit_padded(out, s, prefix, body, static_cast<size_t>(len), true);
}

int format(char* buffer, size_t size, const char* fmt, va_list args, bool* cut) {
  *cut = false;
  if (!buffer || size == 0) return 0;
  Sink out{buffer, size - 1};
  if (!fmt) fmt = "";
  for (const char* p = fmt; *p;) {
    if (*p != '%') {
      out.put(*p++);
      continue;
    }
    ++p;
    if (*p == '%') {
      out.put(*p++);
      continue;
    }
    Spec spec;
    for (;; ++p) {
      if (*p == '-')
        spec.left = true;
      else if (*p == '0')
        spec.zero = true;
      else if (*p == '#')
        spec.alt = true;
      else
        break;
    }
    while (*p >= '0' && *p <= '9') {
      // Digits past the limit are consumed but not added, so the value stays at or below 99999 and
      // cannot overflow.
      if (spec.width < 10000) spec.width = spec.width * 10 + (*p - '0');
      ++p;
    }
    if (*p == '.') {
      ++p;
      spec.precision = 0;
      while (*p >= '0' && *p <= '9') {
        if (spec.precision < 10000) spec.precision = spec.precision * 10 + (*p - '0');
        ++p;
      }
    }
    // Only one size letter is taken: "%lld" meets the second l as an unknown type, prints "ld" and
    // reads no argument.
    if (*p == 'l' || *p == 'h') spec.size = *p++;
    char type = *p;
    if (!type) break;
    ++p;
    switch (type) {
      case 'd':
      case 'i':
      case 'u':
      case 'x':
      case 'X':
        emit_number(out, spec, type, static_cast<uint32_t>(va_arg(args, int)));
        break;
      case 'c':
      case 'C': {
        char c = static_cast<char>(va_arg(args, int));
        emit_padded(out, spec, "", &c, 1, false);
        break;
      }
      case 's':
      case 'S': {
        bool wide = type == 'S' || spec.size == 'l';
        const void* arg = va_arg(args, const void*);
        std::string text;
        if (!arg) {
          text = "(null)";
        } else if (wide) {
          for (auto w = static_cast<const WCHAR*>(arg); *w; ++w)
            text.push_back(*w < 0x100 ? static_cast<char>(*w) : '?');
        } else {
          auto s = static_cast<const char*>(arg);
          // With a precision, strnlen stops the read there, so a narrow character array without a
          // terminator may be passed.
          text.assign(s, spec.precision >= 0 ? strnlen(s, static_cast<size_t>(spec.precision))
                                             : std::strlen(s));
        }
        if (spec.precision >= 0 && text.size() > static_cast<size_t>(spec.precision))
          text.resize(static_cast<size_t>(spec.precision));
        emit_padded(out, spec, "", text.data(), text.size(), false);
        break;
      }
      default:
        out.put(type);
        break;
    }
  }
  buffer[out.len] = '\0';
  *cut = out.cut;
  return static_cast<int>(out.len);
}

}  // namespace

int wvsprintf(LPSTR buffer, LPCSTR format_text, va_list args) {
  bool cut;
  return format(buffer, kWsprintfLimit, format_text, args, &cut);
}

int wsprintf(LPSTR buffer, LPCSTR format_text, ...) {
  va_list args;
  va_start(args, format_text);
  int n = wvsprintf(buffer, format_text, args);
  va_end(args);
  return n;
}

int wvnsprintf(LPSTR buffer, int size, LPCSTR format_text, va_list args) {
  if (size <= 0) return -1;
  bool cut;
  int n = format(buffer, static_cast<size_t>(size), format_text, args, &cut);
  // On a cut the buffer still holds the terminated leading part of the text.
  return cut ? -1 : n;
}

int wnsprintf(LPSTR buffer, int size, LPCSTR format_text, ...) {
  va_list args;
  va_start(args, format_text);
  int n = wvnsprintf(buffer, size, format_text, args);
  va_end(args);
  return n;
}
