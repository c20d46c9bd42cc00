// The base font of a diagram window: the font model files older than version 179 stored
// for the whole diagram, and in every window the font selected into its device contexts
// before drawing. Its height and average width are kept in window properties 86 and 88
// as the diagram's character size; the window's printer information context (Kelvo
// property 8) follows it.
#pragma once

#include "foundation/uds_stream.h"
#include "kelvo/win_gdi.h"

enum : int { kPropBaseFontHandle = 120, kPropDiagramFont = 50, kPropCharHeight = 86 };
enum : int { kPropCharWidth = 88, kPropPrinterIC = 8, kPropOldFontWord = 1 };

void DiagramSetBaseFont(HFONT font);
HFONT DiagramGetBaseFont(void);
// Selects the font into dc (and the printer context), stores the metrics and window
// property 50; returns the previous diagram font, which the caller deletes when it
// replaces it.
HFONT DiagramSelectFont(HDC dc, HWND window, HFONT font);
HFONT DiagramSelectBaseFont(HDC dc, HWND window);
void DiagramStoreTextMetrics(HWND window, HDC dc);
// The point size of the current diagram's base font on dc; out receives its LOGFONT.
int DiagramFontPointSize(HDC dc, LOGFONT* out);
int FontPointSizeFromMetrics(HDC dc, const TEXTMETRIC& metrics);
int FontFaceExists(HDC dc, const char* face);
void DiagramSetPrinterIC(HDC ic, HWND window);
// Reads the old-form font record of a file below version 179 and makes it the base font;
// 1 when the record was read (whether or not its font was taken).
int KV1ReadOldFontRecord(HWND window, UdsStream* s, int32_t version);
