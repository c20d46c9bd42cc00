// Backends of the graphics layer: what a device context draws on, and the calls through
// which a test or host makes contexts for pictures and reads what was drawn.
//
// Backends
// - Image: a pixel surface of 24-bit colours (window contexts, memory contexts with their
//   selected bitmap, kvoCreateImageDC); saved as PNG. Shapes are drawn without
//   antialiasing, so every raster operation is exact per pixel: drawing a figure twice
//   with R2_XORPEN, or InvertRect twice, gives back the same bytes. Text is antialiased.
// - SVG and PDF: vector surfaces drawn with cairo (kvoCreateSvgDC, kvoCreatePdfDC, and
//   printer contexts, which draw their pages into a PDF file). The PDF creation date is
//   fixed, so two runs write the same bytes. Files are written whole when the context is
//   finished or deleted (through a temporary file, so a failure leaves no half file).
// - Recording: draws nothing; it records every call with its arguments in logical and
//   device units and the state it was drawn with, and measures text with fixed metrics,
//   so geometry tests are exact. kvoCreateRecordingDC makes one; kvoGdiSetScreenBackend
//   makes window, screen and memory contexts recording ones. Any context can also record
//   its calls (kvoGdiSetRecording).
//
// Raster operations on vector surfaces. SVG and PDF cannot read back what is under a
// figure, so an operation that reads the destination is approximated: the figure is
// painted at half opacity in the colour the operation would give on a white page (the
// pen or brush colour for R2_MASKPEN and the other mask forms, so shadows come out as a
// translucent fill; black for R2_NOT and DSTINVERT; the inverted pen colour for
// R2_XORPEN). R2_NOP and operations whose result does not depend on the destination
// (R2_COPYPEN, R2_NOTCOPYPEN, R2_BLACK, R2_WHITE, SRCCOPY, PATCOPY, BLACKNESS, WHITENESS)
// are exact; a figure drawn twice with R2_XORPEN is not removed.
//
// Fonts. Cairo backends measure and draw with FreeType metrics of the DejaVu fonts
// (Sans for Swiss and most faces, Serif for Roman faces and "Times New Roman", Sans Mono
// for fixed-pitch and Modern faces and "Courier New"), unhinted, so that extents do not
// depend on the surface: TEXTMETRIC follows the font's OS/2 Windows ascent and descent,
// and each character advances by its advance rounded to whole device pixels.
//
// Fixed metrics of the recording backend, for a font whose character height is e device
// pixels (e = |lfHeight| mapped to the device, at least 1; a positive lfHeight is a cell
// height and gives e = lfHeight * 4 / 5; 0 gives e = 13):
//   descent d = (e + 3) / 4, ascent = e, height = e + d, internal leading = d,
//   external leading = (e + 7) / 8, average width = (e + 1) / 2, maximum width = e,
//   and every character advances by the average width.
//   e = 11 (8 points at 96 dpi): height 14, ascent 11, descent 3, external 2, average 6.
//   e = 13 (10 points):          height 17, ascent 13, descent 4, external 2, average 7.
//   e = 16 (12 points):          height 20, ascent 16, descent 4, external 2, average 8.
#pragma once

#include "kelvo/win_types.h"

struct TEXTMETRIC;
struct RECT;

#define KVO_GDI_NONE 0
#define KVO_GDI_IMAGE 1
#define KVO_GDI_SVG 2
#define KVO_GDI_PDF 3
#define KVO_GDI_RECORDING 4
#define KVO_GDI_METAFILE 5

// One recorded call. Pointers stay valid until the record is cleared or the context is
// deleted. Pen width is in device pixels (at least 1 for a visible pen), font_em the
// character height of the selected font in device pixels.
typedef struct KvoGdiCall {
  const char* name;     // the function, e.g. "Rectangle", "ExtTextOut"
  int logical_count;    // number of values in logical
  const LONG* logical;  // the arguments as given (points as x, y pairs)
  int device_count;     // number of values in device
  const LONG* device;   // the same coordinates in device units
  const char* text;     // the bytes of a text call ("" otherwise)
  int text_length;
  DWORD extra;  // options of ExtTextOut, format of DrawText, rop of blits
  UINT pen_style;
  LONG pen_width;
  COLORREF pen_color;
  UINT brush_style;
  COLORREF brush_color;
  COLORREF text_color;
  COLORREF bk_color;
  int bk_mode;
  int rop2;
  LONG font_em;
} KvoGdiCall;

KVO_EXTERN_C_BEGIN
// The backend of window, screen and compatible memory contexts made from now on:
// KVO_GDI_IMAGE (the default) or KVO_GDI_RECORDING.
KVO_API void kvoGdiSetScreenBackend(int backend);
KVO_API int kvoGdiGetScreenBackend(void);
// The backend a context draws on (KVO_GDI_NONE for an information context or a printer
// context outside a document).
KVO_API int kvoGdiBackendOf(HDC dc);

// A recording context of width x height device pixels at dpi pixels per inch.
KVO_API HDC kvoCreateRecordingDC(int width, int height, int dpi);
// An image context with its own white width x height surface at dpi pixels per inch.
KVO_API HDC kvoCreateImageDC(int width, int height, int dpi);
// Vector contexts that write path when finished; width and height in device pixels at
// dpi (a PDF page is width * 72 / dpi points wide).
KVO_API HDC kvoCreateSvgDC(LPCSTR path, int width, int height, int dpi);
KVO_API HDC kvoCreatePdfDC(LPCSTR path, int width, int height, int dpi);
// Writes the file of a vector context now; 1, or 0 when it cannot be written (or the
// context has no file). Later drawing on it does nothing.
KVO_API BOOL kvoFinishDC(HDC dc);
// Writes the pixels of an image context's surface, or of a bitmap, as a PNG file.
KVO_API BOOL kvoSaveDCPng(HDC dc, LPCSTR path);
KVO_API BOOL kvoSaveBitmapPng(HBITMAP bitmap, LPCSTR path);

// Recording of calls (on by default for recording contexts).
KVO_API void kvoGdiSetRecording(HDC dc, BOOL on);
KVO_API int kvoGdiRecordCount(HDC dc);
KVO_API const KvoGdiCall* kvoGdiRecordAt(HDC dc, int index);
KVO_API void kvoGdiClearRecord(HDC dc);
// The device rectangle around everything drawn since the record was cleared; FALSE when
// nothing was drawn.
KVO_API BOOL kvoGdiRecordBounds(HDC dc, RECT* bounds);

// The fixed metrics of the recording backend for a character height of em pixels.
KVO_API void kvoGdiFixedMetrics(int em, TEXTMETRIC* metrics);
// The folder of the DejaVu font files (default /usr/share/fonts/truetype/dejavu); null
// goes back to the default.
KVO_API void kvoGdiSetFontFolder(LPCSTR folder);
// A number that moves whenever the font files that text is measured with may have changed
// (each kvoGdiSetFontFolder), so that measures kept from earlier can be known stale.
KVO_API unsigned long long kvoGdiFontGeneration(void);

// Writes a metafile as an SVG picture of the area it draws on (its bounds in the
// metafile's device units); 1 or 0.
KVO_API BOOL kvoWriteMetaFileSvg(HMETAFILE metafile, LPCSTR path);
// The device rectangle a metafile draws on when played on a 96-dpi MM_TEXT context.
KVO_API BOOL kvoMetaFileBounds(HMETAFILE metafile, RECT* bounds);
// The number of records of a metafile, -1 for a handle that is none.
KVO_API int kvoMetaFileRecordCount(HMETAFILE metafile);
KVO_EXTERN_C_END

#ifdef __cplusplus
#include <string>
#include <vector>

namespace gdi {
struct RecordedCall {
  std::string name;
  std::vector<long> logical;
  std::vector<long> device;
  std::string text;
  unsigned long extra;
  unsigned pen_style;
  long pen_width;
  COLORREF pen_color;
  unsigned brush_style;
  COLORREF brush_color;
  COLORREF text_color;
  COLORREF bk_color;
  int bk_mode;
  int rop2;
  long font_em;
};
// The calls recorded on dc, in order.
std::vector<RecordedCall> recorded_calls(HDC dc);
}  // namespace gdi
#endif
