// The drawing-style operations in their two families, the saved state of the font by
// index, the background colour, text metrics, base metrics and the report and print
// fonts.
#include "render/draw_styles.h"

#include "kelvo/reset.h"
#include "render/font_table.h"
#include "render/gdi_caches.h"
#include "render/paint.h"
#include "render/shared_objects.h"
#include "render/units.h"
#include "state/current_window.h"

namespace {

// One complete set of drawing operations. The exported Select functions forward through g_ops to
// the set in force, so callers need not test the colour mode. The two tables further down are
// filled by position: a member added or moved here must be added or moved in both, and since
// several members share a signature, a mix-up between those would still compile.
struct StyleOps {
  void (*text_style)(HDC, const TextParams*);
  COLORREF (*text_fill)(HDC, const TextParams*);
  void (*dashed_line)(HDC, const TextParams*);
  void (*dotted_line)(HDC, const TextParams*);
  void (*object_pen)(HDC, const TextParams*);
  void (*object_brush)(HDC, const TextParams*);
  SIZE (*font_by_index)(HDC, int, int, int);
};

// What a select through font_by_index leaves for the mode 1 call that undoes it. There is one
// copy, g_saved, so selects do not nest: a second select before the restore overwrites the first
// one's values. The black-and-white family fills in only font and text_colour.
struct SavedFontState {
  HGDIOBJ font = nullptr;
  COLORREF text_colour = 0;
  COLORREF bk_colour = 0;
  int bk_mode = 0;
};

// Borrowed handle, taken from the font table or the font cache by select_font_index; it is never
// deleted here.
HFONT g_last_text_font = nullptr;
SavedFontState g_saved{};
HFONT g_report_font = nullptr;
bool g_base_measured = false;
SIZE g_base_metrics{};

// Each lookup copies the table's own fonts and colours over the working ones, so whatever working
// set was in place before is dropped. Null when the current window has no table.
DiagramFontTable* table() {
  DiagramFontTable* t = FontTableOf(kvo_current_window());
  if (t) {
    t->working_fonts = t->fonts;
    t->working_colors = t->colors;
  }
  return t;
}

HGDIOBJ shared_or_stock(HGDIOBJ shared, int stock) {
  return shared ? shared : GetStockObject(stock);
}
HGDIOBJ black_pen() { return shared_or_stock(diagram_shared_objects().black_pen, BLACK_PEN); }
HGDIOBJ white_brush() { return shared_or_stock(diagram_shared_objects().white_brush, WHITE_BRUSH); }
HGDIOBJ dash_pen() { return shared_or_stock(diagram_shared_objects().dash_pen, BLACK_PEN); }
HGDIOBJ dot_pen() { return shared_or_stock(diagram_shared_objects().dot_pen, BLACK_PEN); }

// Selects the font of an index: entries from 2 on go through the font cache while the
// drawing fonts are not realized. Indexes outside the table select nothing.
void select_font_index(HDC dc, int index) {
  DiagramFontTable* t = table();
  const FontEntry* e = FontTableEntry(t, index);
  // An entry counts only when used is exactly 1. The accesses through t below rely on
  // FontTableEntry returning null when there is no table.
  if (!e || e->used != 1) return;
  HFONT font = nullptr;
  if (index >= 2 && !t->fonts_realized)
    font = SelectCachedFont(dc, kvo_current_window(), index, &e->logfont);
  else if ((font = e->font) != nullptr)
    SelectObject(dc, font);
  if (!font) return;
  // Reached only when a font was found, so an index that yields none leaves both the last font and
  // current_font_index as they were.
  g_last_text_font = font;
  t->current_font_index = static_cast<uint16_t>(index);
}

// The colour of an entry; false for an index outside the table (nothing is selected).
bool colour_of(int index, COLORREF* out) {
  const ColorEntry* e = ColorTableEntry(table(), index);
  if (!e) return false;
  *out = e->color;
  return true;
}

HWND window() { return kvo_current_window(); }

// ---- The colour family ----

void colour_text_style(HDC dc, const TextParams* text) {
  if (!text) return;
  select_font_index(dc, text->font_index);
  COLORREF c;
  if (!colour_of(text->text_color_index, &c)) return;
  SelectCachedPen(dc, window(), PS_SOLID, c);
  SetTextColor(dc, c);
}

// The font is selected before the colour is looked up. For a colour index outside the table the
// font therefore still changes, the pen stays, and the DC's present text colour is returned.
COLORREF colour_text_fill(HDC dc, const TextParams* text) {
  if (!text || !dc) return 0;
  select_font_index(dc, text->font_index);
  COLORREF c;
  if (!colour_of(text->text_color_index, &c)) return GetTextColor(dc);
  SelectCachedPen(dc, window(), PS_SOLID, c);
  SetTextColor(dc, c);
  return c;
}

// Pen and brush both take the text colour of the params; the object colour is used only by the two
// object operations.
void colour_line(HDC dc, const TextParams* text, int style) {
  if (!text || !dc) return;
  COLORREF c;
  if (!colour_of(text->text_color_index, &c)) return;
  SelectCachedPen(dc, window(), style, c);
  SelectCachedBrush(dc, window(), c);
}
void colour_dashed_line(HDC dc, const TextParams* text) { colour_line(dc, text, PS_DASH); }
void colour_dotted_line(HDC dc, const TextParams* text) {
  if (!dc) return;
  // Selected first so that the DC has this pen when colour_line returns early, for a null text or
  // a colour index outside the table. Otherwise the cached PS_DOT pen replaces it.
  SelectObject(dc, dot_pen());
  colour_line(dc, text, PS_DOT);
}

void colour_object_pen(HDC dc, const TextParams* text) {
  COLORREF c;
  if (text && dc && colour_of(text->object_color_index, &c))
    SelectCachedPen(dc, window(), PS_SOLID, c);
}
void colour_object_brush(HDC dc, const TextParams* text) {
  COLORREF c;
  if (text && dc && colour_of(text->object_color_index, &c)) SelectCachedBrush(dc, window(), c);
}

// A printer_height of 0 means that none is recorded, and the measured height given as fallback is
// used.
int printer_height(int index, int fallback) {
  const FontEntry* e = FontTableEntry(table(), index);
  return e && e->printer_height ? e->printer_height : fallback;
}

// Selects a font and text colour over a transparent background and remembers the previous state,
// or puts that state back in mode 1. In both cases the result is measured from the font that the
// DC holds at the end.
SIZE colour_font_by_index(HDC dc, int mode, int font, int colour) {
  FontTableSelect(window());
  if (mode == 1) {
    if (g_saved.font) SelectObject(dc, g_saved.font);
    SetTextColor(dc, g_saved.text_colour);
    SetBkColor(dc, g_saved.bk_colour);
    SetBkMode(dc, g_saved.bk_mode);
    return FontGetTextMetrics(dc);
  }
  // Must be read before select_font_index replaces the font. The other three values need no
  // separate read, because the Set calls return the previous setting.
  g_saved.font = GetCurrentObject(dc, OBJ_FONT);
  select_font_index(dc, font);
  COLORREF c = 0;
  // When the colour index is outside the table nothing is set, but the present colour is still
  // saved, so that mode 1 has a valid value to restore.
  g_saved.text_colour = colour_of(colour, &c) ? SetTextColor(dc, c) : GetTextColor(dc);
  g_saved.bk_colour = mode == 2 ? SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT)) : GetBkColor(dc);
  g_saved.bk_mode = SetBkMode(dc, TRANSPARENT);
  SIZE size = FontGetTextMetrics(dc);
  if (DiagramPrintJobRunning()) size.cy = printer_height(font, size.cy);
  return size;
}

// ---- The black-and-white family ----

void bw_text_style(HDC dc, const TextParams* text) {
  if (!text || !dc) return;
  select_font_index(dc, text->font_index);
  SelectObject(dc, black_pen());
  SelectObject(dc, white_brush());
  SetTextColor(dc, RGB(0, 0, 0));
}
// Differs from bw_text_style in the brush, which is black here instead of white. The 0 returned
// equals RGB(0, 0, 0), the text colour just set.
COLORREF bw_text_fill(HDC dc, const TextParams* text) {
  if (!text || !dc) return 0;
  select_font_index(dc, text->font_index);
  SelectObject(dc, black_pen());
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SetTextColor(dc, RGB(0, 0, 0));
  return 0;
}
// The text is ignored, so a null one still gets the pen, unlike in the colour family.
void bw_dashed_line(HDC dc, const TextParams*) {
  if (dc) SelectObject(dc, dash_pen());
}
void bw_dotted_line(HDC dc, const TextParams*) {
  if (dc) SelectObject(dc, dot_pen());
}
void bw_object_pen(HDC dc, const TextParams* text) {
  if (text && dc) SelectObject(dc, black_pen());
}
void bw_object_brush(HDC dc, const TextParams* text) {
  if (text && dc) SelectObject(dc, white_brush());
}
// Background colour and mode are neither changed nor saved here. The recorded printer height of
// the font index replaces the measured one in every mode, restore included, whereas the colour
// family does this only on a select while a print job runs.
SIZE bw_font_by_index(HDC dc, int mode, int font, int) {
  FontTableSelect(window());
  if (mode == 1) {
    if (g_saved.font) SelectObject(dc, g_saved.font);
    SetTextColor(dc, g_saved.text_colour);
  } else {
    g_saved.font = GetCurrentObject(dc, OBJ_FONT);
    select_font_index(dc, font);
    g_saved.text_colour = SetTextColor(dc, RGB(0, 0, 0));
  }
  SIZE size = FontGetTextMetrics(dc);
  size.cy = printer_height(font, size.cy);
  return size;
}

const StyleOps kColourOps = {colour_text_style,   colour_text_fill,  colour_dashed_line,
                             colour_dotted_line,  colour_object_pen, colour_object_brush,
                             colour_font_by_index};
const StyleOps kBlackWhiteOps = {bw_text_style, bw_text_fill,    bw_dashed_line,  bw_dotted_line,
                                 bw_object_pen, bw_object_brush, bw_font_by_index};
const StyleOps* g_ops = &kColourOps;

// Returns the file's state to its starting values. Only the report font is deleted, since the last
// text font belongs to the font table or cache and is merely forgotten.
void reset_styles() {
  g_ops = &kColourOps;
  g_last_text_font = nullptr;
  g_saved = SavedFontState{};
  if (g_report_font) DeleteObject(g_report_font);
  g_report_font = nullptr;
  g_base_measured = false;
  g_base_metrics = SIZE{};
}
const KvoResetRegistrar kReset(&reset_styles);

// lfHeight first holds the point size and is then converted in place. The stock SYSTEM_FONT stands
// in when creation fails, which is why the release functions compare with it before deleting.
HFONT default_font_of_points(LONG points) {
  LOGFONT lf;
  DefaultLogfont(&lf);
  lf.lfHeight = points;
  FontHeightFromPoints(&lf.lfHeight);
  HFONT font = CreateFontIndirect(&lf);
  return font ? font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

}  // namespace

void DrawStyleSetColorMode(int colour) { g_ops = colour ? &kColourOps : &kBlackWhiteOps; }
int DrawStyleColorMode(void) { return g_ops == &kColourOps ? 1 : 0; }

void SelectTextStyle(HDC dc, const TextParams* text) { g_ops->text_style(dc, text); }
COLORREF SelectTextFill(HDC dc, const TextParams* text) { return g_ops->text_fill(dc, text); }
void SelectDashedLine(HDC dc, const TextParams* text) { g_ops->dashed_line(dc, text); }
void SelectDottedLine(HDC dc, const TextParams* text) { g_ops->dotted_line(dc, text); }
void SelectObjectPen(HDC dc, const TextParams* text) { g_ops->object_pen(dc, text); }
void SelectObjectBrush(HDC dc, const TextParams* text) { g_ops->object_brush(dc, text); }
SIZE SelectFontByIndex(HDC dc, int mode, int font_index, int colour_index) {
  return g_ops->font_by_index(dc, mode, font_index, colour_index);
}

void ReselectLastFont(HDC dc) {
  if (g_last_text_font) SelectObject(dc, g_last_text_font);
}
HFONT DrawStyleLastTextFont(void) { return g_last_text_font; }

// A background slot that names no colour entry also gives white, as does a window without a table.
COLORREF DiagramGetBackgroundColor(HWND w, int for_output) {
  const DiagramFontTable* t = FontTableOf(w);
  if (!t) return RGB(255, 255, 255);
  if (t->black_white && for_output) return RGB(255, 255, 255);
  const ColorEntry* e = ColorTableEntry(t, t->color_slots[kSlotBackground]);
  return e ? e->color : RGB(255, 255, 255);
}

// Yields zeros when there is no reference DC or the measurement fails; EntDrawObject tests the
// height for that case.
SIZE FontGetTextMetrics(HDC dc) {
  HDC measured = DCIsMetafile(dc) ? ClipGetMetafileRefDC() : dc;
  TEXTMETRIC tm{};
  if (!measured || !GetTextMetrics(measured, &tm)) return SIZE{0, 0};
  return SIZE{tm.tmAveCharWidth, tm.tmHeight};
}

// After the first call the stored value is returned whatever window or DC is passed, until
// reset_styles clears it. The DC gets its previous font back; without a font in entry 0, the DC's
// own font is measured.
SIZE FontTableBaseMetrics(HWND, HDC dc) {
  if (g_base_measured) return g_base_metrics;
  const FontEntry* e = FontTableEntry(table(), 0);
  HGDIOBJ previous = e && e->font ? SelectObject(dc, e->font) : nullptr;
  g_base_metrics = FontGetTextMetrics(dc);
  if (previous) SelectObject(dc, previous);
  g_base_measured = true;
  return g_base_metrics;
}

void SetReportFont(HFONT font) { g_report_font = font; }

// Without a report font set, each call creates a new default font of 10 points, so every result
// has to go back through ReportFontRelease.
HFONT ReportFontGet(void) { return g_report_font ? g_report_font : default_font_of_points(10); }

void ReportFontRelease(HFONT font) {
  // Forgets the handle before it is deleted, so g_report_font cannot name a dead font. The next
  // ReportFontGet then falls back to the default font.
  if (font == g_report_font) g_report_font = nullptr;
  if (font && font != GetStockObject(SYSTEM_FONT)) DeleteObject(font);
}

HFONT PrintFontCreate(void) { return default_font_of_points(8); }

void PrintFontRelease(HFONT font) {
  if (font && font != GetStockObject(SYSTEM_FONT)) DeleteObject(font);
}
