// Measuring texts in a device context: how many characters of a text fit a column of
// report width, and the extent of a multi-line text.
#include <algorithm>
#include <cstring>

#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/win_gdi.h"

namespace {

LONG extent_of(HDC dc, const char* text, size_t n) {
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, text, static_cast<int>(n), &size);
  return size.cx;
}

}  // namespace

int kvostr_fit_chars(HDC dc, const char* text, int width) {
  if (!dc || width <= 0 || !text) return width;
  TEXTMETRIC tm{};
  if (!GetTextMetrics(dc, &tm)) return width;
  long available = static_cast<long>(width) * tm.tmAveCharWidth;
  // The extent of the first width characters, blanks standing in for missing ones.
  size_t bytes = 0;
  int chars = 0;
  while (text[bytes] && chars < width) {
    bytes += static_cast<size_t>(kvostr_char_len(text + bytes));
    ++chars;
  }
  long needed = extent_of(dc, text, bytes);
  if (chars < width) needed += (width - chars) * extent_of(dc, " ", 1);
  if (needed <= available || needed <= 0) return width;
  return static_cast<int>(static_cast<long>(width) * available * 8 / (needed * 10));
}

int kvostr_underline_count(HDC dc, int width) {
  if (!dc || width <= 0) return width > 0 ? width : 0;
  TEXTMETRIC tm{};
  LONG underscore = extent_of(dc, "_", 1);
  if (!GetTextMetrics(dc, &tm) || underscore <= 0) return width;
  return static_cast<int>(static_cast<long>(width) * tm.tmAveCharWidth / underscore);
}

void kvoMeasureMultilineText(const char* text, HDC dc, int* widthOut, int* heightOut, int tabbed,
                             int tabCount, const int* tabs) {
  int width = 0, height = 0;
  if (text && dc) {
    const char* line = text;
    for (;;) {
      const char* end = std::strchr(line, '\n');
      size_t n = end ? static_cast<size_t>(end - line) : std::strlen(line);
      // An empty line is measured as a line feed so that it still counts one line height.
      const char* measured = n ? line : "\n";
      int count = n ? static_cast<int>(n) : 1;
      int cx, cy;
      if (tabbed) {
        DWORD e = GetTabbedTextExtent(dc, measured, count, tabCount, tabs);
        cx = LOWORD(e);
        cy = HIWORD(e);
      } else {
        SIZE size{0, 0};
        GetTextExtentPoint32(dc, measured, count, &size);
        cx = size.cx;
        cy = size.cy;
      }
      width = std::max(width, cx);
      height += cy;
      if (!end) break;
      line = end + 1;
    }
  }
  if (widthOut) *widthOut = width;
  if (heightOut) *heightOut = height;
}
