// Coded display texts: multi-line strings (lines end at CR, LF or 0x17; CR LF ends one
// line) whose lines may start with an ESC-bracketed font code {kind, font, colour, bitmap
// [, x offset]}. The drawer and the measurer walk the text in place. Numbers in a code
// come from model files, so they saturate instead of overflowing, and a font, colour or
// bitmap that names nothing selects nothing.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

#include "foundation/memory.h"
#include "kelvo/diagram_state.h"
#include "render/draw_styles.h"
#include "render/font_table.h"
#include "render/geometry.h"
#include "render/paint.h"
#include "render/units.h"
#include "state/current_window.h"

namespace {

enum : int { kBitmapNone = -2, kBitmapColumn = -1, kBitmapKey = -3, kBitmapWidth = 20 };
enum : int { kBitmapMinHeight = 16 };

bool line_end(char c) { return c == 0 || c == '\r' || c == '\n' || c == 0x17; }

// A decimal number with an optional "-", read up to the first non-digit, saturating.
int read_number(const char*& p) {
  bool negative = *p == '-';
  if (negative) ++p;
  long long v = 0;
  while (*p >= '0' && *p <= '9') {
    if (v < INT_MAX) v = v * 10 + (*p - '0');
    ++p;
  }
  if (v > INT_MAX) v = INT_MAX;
  return static_cast<int>(negative ? -v : v);
}

void skip_comma(const char*& p) {
  while (*p == ' ') ++p;
  if (*p == ',') ++p;
  while (*p == ' ') ++p;
}

struct Code {
  int kind = 1;
  bool highlight = false;
  int font = 0, colour = 0, bitmap = kBitmapNone, x_offset = 0;
  char* offset_field = nullptr;  // the x-offset characters of a kind-3 code
  int offset_length = 0;
};

// Reads the code at p (an ESC) and moves p past its closing ESC, or to the end of the text
// when it has none.
Code read_code(const char*& p) {
  Code c;
  ++p;
  int kind = read_number(p);
  c.kind = kind & 15;
  c.highlight = (kind & 16) != 0;
  skip_comma(p);
  c.font = read_number(p);
  skip_comma(p);
  c.colour = read_number(p);
  skip_comma(p);
  c.bitmap = read_number(p);
  if (c.kind == 3 && *p == ',') {
    ++p;
    while (*p == ' ') ++p;
    c.offset_field = const_cast<char*>(p);
    const char* q = p;
    c.x_offset = read_number(q);
  }
  const char* close = std::strchr(p, 27);
  if (c.offset_field) c.offset_length = close ? static_cast<int>(close - c.offset_field) : 0;
  p = close ? close + 1 : p + std::strlen(p);
  return c;
}

}  // namespace

// The 16 x 16 bitmap of a line, centred in the line; the diagram's bitmap library is not
// kept by the model yet, so only the key icon has a picture. The line's left, right and
// bottom are not used.
void DrawLineBitmap(HDC dc, int bitmap, int x, int, int top, int, int, int line_height) {
  if (bitmap != kBitmapKey) return;
  HBITMAP icon = KelvoGetIcon(3);
  if (!icon) return;
  int y = top + line_height - 16 - (line_height - 16) / 2;
  HDC memory = CreateCompatibleDC(dc);
  if (!memory) return;
  HGDIOBJ old = SelectObject(memory, icon);
  BITMAP info{};
  GetObject(icon, sizeof info, &info);
  StretchBlt(dc, x, y, 16, 16, memory, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
}

namespace {

SIZE measure(HDC dc, const char* text, bool writable) {
  SIZE total{0, 0};
  const char* p = text ? text : "";
  bool first = true;
  SIZE last{0, 0};
  for (;;) {
    if (*p == '\n') ++p;
    if (!*p && !first) break;
    first = false;
    int line_width = 0, line_height = 0, bitmap = kBitmapNone, kind = 1;
    if (*p == 27) {
      Code c = read_code(p);
      kind = c.kind;
      bitmap = c.bitmap;
      SelectFontByIndex(dc, 0, c.font, c.colour);
      // The offset field is written only where it has exactly four characters before the
      // closing ESC.
      if (writable && kind == 3 && c.offset_field && c.offset_length == 4) {
        char buffer[16];
        int n = std::snprintf(buffer, sizeof buffer, "%4d", static_cast<int>(last.cx));
        if (n == 4) std::memcpy(c.offset_field, buffer, 4);
      }
    }
    const char* start = p;
    while (!line_end(*p)) ++p;
    if (bitmap != kBitmapNone) line_width += kBitmapWidth;
    SIZE extent{0, 0};
    if (p == start)
      GetTextExtentPoint32(dc, " ", 1, &extent);
    else
      GetTextExtentPoint32(dc, start, static_cast<int>(p - start), &extent);
    last = extent;
    line_width += extent.cx;
    line_height = std::max<int>(line_height, extent.cy);
    if (bitmap != kBitmapNone && line_height < kBitmapMinHeight) line_height = kBitmapMinHeight;
    if (kind == 2 || kind == 3) SelectFontByIndex(dc, 1, 0, 0);
    total.cx = std::max<LONG>(total.cx, line_width);
    total.cy += line_height;
    if (!*p) break;
    ++p;
  }
  return total;
}

}  // namespace

SIZE MeasureDisplayText(HDC dc, char* text) { return measure(dc, text, true); }
SIZE MeasureConstText(HDC dc, const char* text) { return measure(dc, text, false); }

void DiagramDrawText(HDC dc, const char* text, const RECT* rect, int width, int height, int clipped,
                     int add_slash) {
  if (!dc || !rect || DiagramDrawingPage()) return;
  if (ZoomTooSmallForText(kvo_current_window()) && !DiagramPrintJobRunning()) return;
  if (!text || !*text) return;
  COLORREF text_colour = GetTextColor(dc), background = GetBkColor(dc);
  int mode = SetBkMode(dc, TRANSPARENT);
  RECT r = *rect;
  r.right += 4;
  hstring copy = nullptr;
  if (add_slash && text[std::strlen(text) - 1] != '/') {
    copy = kvostr_append(kvostr_dup(text), " /");
    if (copy) text = copy;
  }
  SIZE metrics{width, height};
  int top = r.top;
  const char* p = text;
  bool first = true;
  for (;;) {
    if (*p == '\n') ++p;
    if (!*p && !first) break;
    first = false;
    int x = r.left, line_height = 0, bitmap = kBitmapNone;
    bool highlight = false;
    if (*p == 27) {
      Code c = read_code(p);
      highlight = c.highlight;
      bitmap = c.bitmap;
      metrics = SelectFontByIndex(dc, highlight ? 2 : 0, c.font, c.colour);
      if (c.kind == 3) x += c.x_offset;
    }
    line_height = std::max<int>(line_height, metrics.cy);
    if (bitmap != kBitmapNone && line_height < kBitmapMinHeight) line_height = kBitmapMinHeight;
    const char* start = p;
    while (!line_end(*p)) ++p;
    RECT line{x, top, r.right, top + line_height};
    if (p != start && RectVisibleOrMetafile(dc, &line)) {
      if (top + line_height > r.bottom) break;
      if (bitmap != kBitmapNone) {
        if (bitmap != kBitmapColumn)
          DrawLineBitmap(dc, bitmap, x, line.left, line.top, line.right, line.bottom, line_height);
        x += kBitmapWidth;
      }
      ExtTextOut(dc, x, top, clipped ? ETO_CLIPPED : 0, &r, start, static_cast<UINT>(p - start),
                 nullptr);
      if (highlight) {
        RECT inverted{x, top, r.right, top + line_height};
        InvertRect(dc, &inverted);
      }
    }
    top += line_height;
    if (!*p) break;
    ++p;
  }
  SetBkMode(dc, mode);
  SetTextColor(dc, text_colour);
  SetBkColor(dc, background);
  mem_free(copy);
}

void FontTableTextExtent(int font_index, const char* text, int length, SIZE* out) {
  if (!out) return;
  *out = SIZE{0, 0};
  FontTableSelect(kvo_current_window());
  const FontEntry* entry = FontTableEntry(FontTableCopy(), font_index);
  if (!entry) return;
  for (int i = 0; text && i < length; ++i)
    out->cx += entry->printer_widths[static_cast<unsigned char>(text[i])];
  out->cy = entry->printer_height;
}
