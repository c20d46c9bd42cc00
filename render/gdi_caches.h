// One-slot caches of the last solid brush, pen and font created for drawing, each kept
// with the values it was made from and the diagram window it was made for. A request that
// matches reuses the object; any other replaces it, first deselecting the old object from
// the other window's own DC when another window owns it.
#pragma once

#include "kelvo/win_gdi.h"

HBRUSH SelectCachedBrush(HDC dc, HWND window, COLORREF colour);
HPEN SelectCachedPen(HDC dc, HWND window, int style, COLORREF colour);
// The font of a table entry; the LOGFONT is in points and converted when created.
HFONT SelectCachedFont(HDC dc, HWND window, int font_index, const LOGFONT* logfont);
// Releases the caches this window owns against its own DC.
void GdiCachesRelease(HWND window);
// The cached handles, for tests and the font services.
HBRUSH GdiCachedBrush(void);
HPEN GdiCachedPen(void);
HFONT GdiCachedFont(void);
