// Drawing styles: the seven operations through which all drawing selects fonts, pens,
// brushes and text colours from the diagram's font and colour table, in a colour family
// and a black-and-white family for monochrome output; the resolution of inherited styles;
// the font codes that carry per-line fonts inside display strings; and the small font
// services of drawing and printing (background colour, text metrics, base metrics, the
// shadow brush, the report and print fonts).
#pragma once

#include "foundation/hstring.h"
#include "kelvo/win_gdi.h"
#include "model/model_records.h"
#include "model/text_params.h"

// Installs the colour family (non-zero) or the black-and-white family (0).
void DrawStyleSetColorMode(int colour);
int DrawStyleColorMode(void);

// The seven slots.
void SelectTextStyle(HDC dc, const TextParams* text);
COLORREF SelectTextFill(HDC dc, const TextParams* text);
void SelectDashedLine(HDC dc, const TextParams* text);
void SelectDottedLine(HDC dc, const TextParams* text);
void SelectObjectPen(HDC dc, const TextParams* text);
void SelectObjectBrush(HDC dc, const TextParams* text);
// Mode 1 restores what the last select saved; mode 2 selects with the highlight colour;
// any other mode selects. Returns (average character width, height).
SIZE SelectFontByIndex(HDC dc, int mode, int font_index, int colour_index);
void ReselectLastFont(HDC dc);
HFONT DrawStyleLastTextFont(void);

// White for output in black and white, else the colour of slot 8.
COLORREF DiagramGetBackgroundColor(HWND window, int for_output);
// tmAveCharWidth and tmHeight of dc's font (a metafile DC is measured on its reference).
SIZE FontGetTextMetrics(HDC dc);
// The metrics of font entry 0, measured on the first call of a library run.
SIZE FontTableBaseMetrics(HWND window, HDC dc);

// Report and print fonts.
HFONT ReportFontGet(void);
void ReportFontRelease(HFONT font);
HFONT PrintFontCreate(void);
void PrintFontRelease(HFONT font);

// Inherited styles (codes: the negated default mark when set, else the index).
void RelResolveInheritedStyle(const RelationshipRecord* rel, int font_code, int colour_code,
                              int* out_font, int* out_colour);
int SubtypeResolveInheritedStyle(EntityRecord* symbol, int font_code, int colour_code,
                                 int* out_font, int* out_colour);
int ResolveInheritedIndexes(AttributeRecord* att, int* font, int* colour);
void AttResolveInheritedStyle(EntityRecord* entity, AttributeRecord* att);
void SubtypeResolveStyle(EntityRecord* symbol);
void RelResolveStyle(RelationshipRecord* rel);
int TextFontCode(const TextParams* text);
int TextColorCode(const TextParams* text);

// Font codes.
hstring FontCodeFormat(hstring text, int kind, int font, int colour, int highlight, long bitmap);
hstring FontCodeAppend(hstring text, const TextParams* params, int kind, int highlight,
                       long bitmap);
hstring TextAddLineFontCodes(hstring start, TextParams* params);
