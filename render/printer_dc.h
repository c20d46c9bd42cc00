// The printer information context a diagram window keeps for measuring (Kelvo property 8).
#pragma once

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

// Prints the edit control's text (or text when the control is empty) on the configured
// printer; nothing without the printing module.
// stand-in: render
inline void PrintReportStr(HWND edit, const char* text, HWND owner, const int* widths) {
  (void)edit;
  (void)text;
  (void)owner;
  (void)widths;
}
