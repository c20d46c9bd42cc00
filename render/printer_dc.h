// The printer information context a diagram window keeps for measuring (Kelvo property 8).
// Until the printing module is present no printer is configured, so no context is made;
// a context given to the window is kept and deleted when replaced.
#pragma once

#include "kelvo/win_gdi.h"
#include "state/window_props.h"

enum : int { kPropPrinterDc = 8 };  // K8

// A device context (create nonzero) or information context of the configured printer;
// null when there is none.
inline HDC PrinterCreateDC(int create) {
  (void)create;
  return nullptr;
}
// Deletes the context held in K8 and stores dc (null clears it).
inline void DiagramSetPrinterDC(HDC dc, HWND window) {
  auto old = reinterpret_cast<HDC>(KelvoGetWindowProp(window, kPropPrinterDc));
  if (old && old != dc) DeleteDC(old);
  KelvoSetWindowProp(window, kPropPrinterDc, reinterpret_cast<intptr_t>(dc));
}

// Prints the edit control's text (or text when the control is empty) on the configured
// printer; nothing without the printing module.
// stand-in: render
inline void PrintReportStr(HWND edit, const char* text, HWND owner, const int* widths) {
  (void)edit;
  (void)text;
  (void)owner;
  (void)widths;
}
