// Helpers the standard controls share: notifications to the parent, text copies with the
// WM_GETTEXT rules, fixed font metrics, and code-page 1252 case folding for the list
// searches.
#include <cstring>

#include "kelvo/win_gdi.h"
#include "platform/controls/internal.h"

namespace kvo::ctl {

void notify(HWND control, int code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  int id = GetDlgCtrlID(control);
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT copy_text(const std::string& text, WPARAM max, LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  if (!out || max == 0) return 0;
  size_t n = text.size();
  if (n > max - 1) n = max - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

bool has_class(HWND hwnd, const char* name) {
  char buffer[64];
  if (!GetClassName(hwnd, buffer, sizeof buffer)) return false;
  for (size_t i = 0;; ++i) {
    char a = fold_case(buffer[i]), b = fold_case(name[i]);
    if (a != b) return false;
    if (!a) return true;
  }
}

FontMetrics font_metrics(HFONT font) {
  int em = 13;  // the system font
  LOGFONT lf{};
  if (font && GetObject(font, sizeof lf, &lf) == static_cast<int>(sizeof lf)) {
    if (lf.lfHeight < 0)
      em = -lf.lfHeight;
    else if (lf.lfHeight > 0)
      em = lf.lfHeight * 4 / 5;
    if (em < 1) em = 1;
  }
  TEXTMETRIC tm{};
  kvoGdiFixedMetrics(em, &tm);
  FontMetrics m{tm.tmHeight, tm.tmAveCharWidth};
  if (m.height < 1) m.height = 1;
  if (m.average < 1) m.average = 1;
  return m;
}

char fold_case(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return static_cast<char>(u - 'A' + 'a');
  // The accented capitals of code page 1252 (without the multiplication sign) and the
  // three capitals of 0x8A, 0x8C, 0x8E.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char>(u + 0x20);
  if (u == 0x8A || u == 0x8C || u == 0x8E) return static_cast<char>(u + 0x10);
  if (u == 0x9F) return static_cast<char>(0xFF);
  return c;
}

bool equal_ignoring_case(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (fold_case(a[i]) != fold_case(b[i])) return false;
  return true;
}

bool starts_ignoring_case(const std::string& text, const std::string& prefix) {
  if (prefix.size() > text.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (fold_case(text[i]) != fold_case(prefix[i])) return false;
  return true;
}

}  // namespace kvo::ctl
