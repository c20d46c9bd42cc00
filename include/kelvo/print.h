// Printing a diagram: the print information of a window (printer settings, margins,
// header and footer, the page size the diagram is divided into), page setup, and the
// print job that draws one page of the diagram at a time on the printer.
//
// Until stored displays keep their own print information, every diagram window has one
// record of its own, made from the default printer when first asked for and kept while
// the library runs; it is not written into the model file.
#pragma once

#include <stdint.h>

#include "kelvo/win_gdi_print.h"
#include "kelvo/win_types.h"

enum { kPrintInfoSize = 160, kPrintInfoTextSize = 64 };

// The print information. Stream and text forms hold these fields as 160 bytes with the
// settings field 0, then the device-names and device-mode blocks.
typedef struct PrintInfo {
  uint32_t size;       // 160
  int32_t page_width;  // logical units, 96 per inch
  int32_t page_height;
  int32_t margin_left;  // points
  int32_t margin_right;
  int32_t margin_top;
  int32_t margin_bottom;
  char header[kPrintInfoTextSize];  // an empty header reserves no band
  char footer[kPrintInfoTextSize];
  intptr_t settings;  // the PrinterSettings the record owns
} PrintInfo;

// The printer of a record: its device-names and device-mode blocks (either may be null),
// the page size in device pixels and the resolution in pixels per inch.
typedef struct PrinterSettings {
  HGLOBAL dev_names;
  HGLOBAL dev_mode;
  int32_t page_width;
  int32_t page_height;
  int32_t dpi_x;
  int32_t dpi_y;
} PrinterSettings;

// The one diagram print job that may run at a time.
typedef struct PrintJob {
  uint32_t active;
  HWND window;
  HWND top;
  HDC dc;
  HFONT header_font;
  PrintInfo info;
  uint32_t failed;  // a page could not be ended; the document is then not whole
  uint32_t pages_printed;
} PrintJob;

KVO_EXTERN_C_BEGIN
// Records.
KVO_API PrintInfo* DefaultPrintInfo(PrintInfo* out);
KVO_API void ClearPrintInfo(PrintInfo* info);
KVO_API void FreePrintInfo(PrintInfo* info);
// The stream form as hexadecimal text (free with FreeStructString), and a record read back
// from it (null text: the default record). A text that cannot be read gives the default
// record; a device mode that is not whole gives the default printer.
KVO_API char* kvoGetPrintInfoString(const PrintInfo* info);
KVO_API PrintInfo* kvoSetPrintInfo(PrintInfo* out, const char* text);

// Page setup of a diagram window. Margins are left, top, right, bottom in points; header
// and footer buffers hold 64 bytes; longer texts are cut at 63 bytes on a character
// boundary.
KVO_API void GetPageSetupInfo(HWND window, int32_t* margins, char* header, char* footer);
KVO_API void SetPageSetupInfo(HWND window, const int32_t* margins, const char* header,
                              const char* footer);
// The page size (logical units); the printable size when printable is given.
KVO_API POINT GetPageSize(HWND window, POINT* printable);
KVO_API POINT SetPageSize(HWND window, int32_t width, int32_t height);
KVO_API void ResetPageSize(HWND window);
KVO_API void FitDiagramInPage(HWND window);
// Pages across (x) and down (y) that the diagram needs, each at least 1.
KVO_API void GetPrintInfo(HWND window, POINT* counts, POINT* page, POINT* printable);
// The print setup dialog on the window's printer: IDOK-like 1 when confirmed, else 0.
KVO_API int PrinterSetup(HWND window);
// A new printer device context of the window's printer; null when there is none.
KVO_API HDC GetPrinterDC(HWND window);
KVO_API int IsColorPrinter(HWND window);

// Print jobs.
KVO_API const char* kvoSetPrinterOutputFile(HWND window, const char* name);
KVO_API const char* kvoGetPrinterOutputFile(HWND window);
KVO_API int SetBorderFlag(int flag);
KVO_API int GetBorderFlag(void);
KVO_API PrintJob* BeginPrinting(HWND window, int colour);
// Prints the page of the given row and column (from 0); 0 when the page failed.
KVO_API int PrintPage(PrintJob* job, int row, int column, const char* header, const char* footer);
// Ends the job (abort non-zero: nothing is printed); 0 when the document failed.
KVO_API int EndPrinting(PrintJob* job, int abort);
KVO_API void kvoWinIniChange(intptr_t a, intptr_t b);
// Prints the edit control's text, or text when the control is empty or null, as plain text
// pages on the current window's printer; widths (a list ended by 0, or null) are the
// column widths in characters. 1 when printed (or there was nothing to print), 0 when
// nothing was given, a text print is already running, there is no printer or the document
// could not be written.
KVO_API int PrintReportStr(HWND edit, const char* text, HWND owner, const int* widths);
KVO_EXTERN_C_END
