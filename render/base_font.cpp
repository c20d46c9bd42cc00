// The base font of a diagram window: its creation, selection into drawing contexts with
// the stored text metrics, the old-form font record of old model files, point sizes from
// metrics and the printer information context.
#include "render/base_font.h"

#include <cstring>

#include "exchange/reports.h"
#include "kelvo/win_msgbox.h"
#include "render/font_table.h"
#include "render/units.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int { kMessageFontFailed = 6, kVersionLongRecord = 178, kVersionWordFollows = 169 };

int face_found(const LOGFONT*, const TEXTMETRIC*, DWORD, LPARAM data) {
  *reinterpret_cast<int*>(data) = 1;
  return 0;
}

// Makes font the current diagram's base font and selects it on a DC of the window; the
// previous diagram font and the previous base font are deleted (once each).
void replace_base_font(HWND window, HFONT font) {
  HFONT old_base = DiagramGetBaseFont();
  HFONT old_selected = reinterpret_cast<HFONT>(GetWindowProp(window, kPropDiagramFont));
  DiagramSetBaseFont(font);
  if (HDC dc = GetDC(window)) {
    DiagramSelectBaseFont(dc, window);
    ReleaseDC(window, dc);
  } else {
    SetWindowProp(window, kPropDiagramFont, reinterpret_cast<intptr_t>(font));
  }
  if (old_selected && old_selected != font) DeleteObject(old_selected);
  if (old_base && old_base != font && old_base != old_selected) DeleteObject(old_base);
}

}  // namespace

void DiagramSetBaseFont(HFONT font) {
  SetWindowProp(kvo_current_window(), kPropBaseFontHandle, reinterpret_cast<intptr_t>(font));
}

HFONT DiagramGetBaseFont(void) {
  return reinterpret_cast<HFONT>(GetWindowProp(kvo_current_window(), kPropBaseFontHandle));
}

void DiagramStoreTextMetrics(HWND window, HDC dc) {
  TEXTMETRIC tm{};
  if (!GetTextMetrics(dc, &tm)) return;
  SetWindowProp(window, kPropCharHeight, tm.tmHeight);
  SetWindowProp(window, kPropCharWidth, tm.tmAveCharWidth);
}

HFONT DiagramSelectFont(HDC dc, HWND window, HFONT font) {
  SelectObject(dc, font);
  DiagramStoreTextMetrics(window, dc);
  auto previous = reinterpret_cast<HFONT>(GetWindowProp(window, kPropDiagramFont));
  SetWindowProp(window, kPropDiagramFont, reinterpret_cast<intptr_t>(font));
  if (auto ic = reinterpret_cast<HDC>(KelvoGetWindowProp(window, kPropPrinterIC)))
    SelectObject(ic, font);
  return previous;
}

HFONT DiagramSelectBaseFont(HDC dc, HWND window) {
  return DiagramSelectFont(dc, window, DiagramGetBaseFont());
}

// A new window's base font: the default description at its logical height. The previous
// diagram font of a window set up again is deleted once nothing holds it.
void DiagramInitFonts(HWND window) {
  LOGFONT lf;
  DefaultLogfont(&lf);
  FontHeightFromPoints(&lf.lfHeight);
  replace_base_font(window, CreateFontIndirect(&lf));
  FontTableCreate();
  ColorTableCreate();
}

int FontPointSizeFromMetrics(HDC dc, const TEXTMETRIC& tm) {
  double h = tm.tmHeight - tm.tmInternalLeading;
  SIZE viewport{1, 1}, window{1, 1};
  GetViewportExtEx(dc, &viewport);
  GetWindowExtEx(dc, &window);
  if (window.cy != 0) h = h * viewport.cy / window.cy;
  int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  if (dpi <= 0) dpi = 96;
  // The twips per pixel in floating point: at 300 dpi an integer quotient would be 4, not 4.8.
  double twips = h * (1440.0 / dpi);
  return static_cast<int>((twips + 10) / 20 - 0.000001);
}

int DiagramFontPointSize(HDC dc, LOGFONT* out) {
  HWND window = kvo_current_window();
  HFONT font = DiagramGetBaseFont();
  if (!font) font = reinterpret_cast<HFONT>(GetWindowProp(window, kPropDiagramFont));
  HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
  if (out) {
    *out = LOGFONT{};
    if (font) GetObject(font, sizeof *out, out);
  }
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  int points = FontPointSizeFromMetrics(dc, tm);
  if (previous) SelectObject(dc, previous);
  return points;
}

int FontFaceExists(HDC dc, const char* face) {
  int called = 0;
  EnumFonts(dc, face, &face_found, reinterpret_cast<LPARAM>(&called));
  return called;
}

void DiagramSetPrinterIC(HDC ic, HWND window) {
  if (auto old = reinterpret_cast<HDC>(KelvoGetWindowProp(window, kPropPrinterIC)))
    if (old != ic) DeleteDC(old);
  if (ic) SelectObject(ic, DiagramGetBaseFont());
  KelvoSetWindowProp(window, kPropPrinterIC, reinterpret_cast<intptr_t>(ic));
}

int KV1ReadOldFontRecord(HWND window, UdsStream* s, int32_t version) {
  LOGFONT lf{};
  if (version < kVersionLongRecord) {
    uint16_t words[5] = {};
    BYTE bytes[8] = {};
    char face[LF_FACESIZE] = {};
    for (uint16_t& w : words)
      if (!udsio_read_u16(s, &w)) return 0;
    if (!udsio_read(s, bytes, sizeof bytes) || !udsio_read(s, face, sizeof face)) return 0;
    LONG* fields[5] = {&lf.lfHeight, &lf.lfWidth, &lf.lfEscapement, &lf.lfOrientation,
                       &lf.lfWeight};
    for (int i = 0; i < 5; ++i) *fields[i] = static_cast<int16_t>(words[i]);
    BYTE* targets[8] = {&lf.lfItalic,  &lf.lfUnderline,     &lf.lfStrikeOut,
                        &lf.lfCharSet, &lf.lfOutPrecision,  &lf.lfClipPrecision,
                        &lf.lfQuality, &lf.lfPitchAndFamily};
    for (int i = 0; i < 8; ++i) *targets[i] = bytes[i];
    LogfontSetFace(&lf, face, sizeof face);
  } else if (!LogfontRead(s, &lf)) {
    return 0;
  }
  lf.lfHeight = static_cast<LONG>(lf.lfHeight / 2.5);
  lf.lfHeight = OldFontHeightToPoints(lf.lfHeight, version);
  if (version >= kVersionWordFollows) {
    uint16_t word = 0;
    if (!udsio_read_u16(s, &word)) return 0;
    KelvoSetWindowProp(window, kPropOldFontWord, word);
  }
  if (lf.lfFaceName[0] == '\0') return 1;
  HFONT font = CreateFontIndirect(&lf);
  if (!font) {
    KelvoMessageBoxRC(window, kMessageFontFailed, lf.lfFaceName, "Kelvo",
                      MB_OKCANCEL | MB_ICONQUESTION);
    return 1;  // the window keeps its base font, whatever the answer
  }
  if (version < kVersionWordFollows) {
    auto ic = reinterpret_cast<HDC>(KelvoGetWindowProp(window, kPropPrinterIC));
    if (ic && FontFaceExists(ic, lf.lfFaceName)) KelvoSetWindowProp(window, kPropOldFontWord, 0);
  }
  HWND previous_current = kvo_current_window();
  kvoSetCurrentWindow(window);
  replace_base_font(window, font);
  kvoSetCurrentWindow(previous_current);
  return 1;
}
