// The printer information context a diagram window keeps for measuring (Kelvo property 8).
#pragma once

#include "kelvo/print.h"
#include "kelvo/win_gdi.h"
#include "render/base_font.h"

// A device context (create nonzero) or information context of the configured printer;
// null when there is none. Printing is not present yet, so no printer is configured.
// stand-in: render
inline HDC PrinterCreateDC(int create) {
  (void)create;
  return nullptr;
}
// Deletes the context held in K8, selects the base font into a new one and stores it.
inline void DiagramSetPrinterDC(HDC dc, HWND window) { DiagramSetPrinterIC(dc, window); }

// Prints text as plain text pages on the window's printer (columns at the tab stops of
// the column widths, in characters); 1 when printed, 0 when a text print is already
// running, there is no printer, or the document could not be written.
int PrintTextPages(HWND window, const char* text, int columns, const int* widths, HWND owner);
