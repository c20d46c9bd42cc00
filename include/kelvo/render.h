// Exported drawing services of the library: units and zoom, the paint entry points for
// hosts that draw pages or show withheld objects, the display of view points, the string
// of a text's display parameters, the default font, the font table's condensing and the
// report font.
#pragma once

#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_types.h"

// A pair of 32-bit values {x, y}: units per inch, sizes and page counts.
typedef struct UnitPairs {
  int32_t x;
  int32_t y;
} UnitPairs;

// The display parameters of a displayed name or text (its fields are the library's own).
struct TextParams;

KVO_EXTERN_C_BEGIN
// ---- Units and zoom ----
// The logical units per inch (96, 96).
KVO_API UnitPairs GetLogicalDpi(void);
// Converts a coordinate of the old unit of 384 per inch: MulDiv(v, 96, 384).
KVO_API int ConvertUnits(int v);
// Stores the zoom value (window property 78); nothing else.
KVO_API void kvoSetZoom(HWND window, int zoom);
KVO_API int kvoGetZoom(HWND window);
// Device extent of the DC scaled by the zoom step (zoom 0: the device's own extent).
KVO_API void ScaleDeviceUnits(HDC dc, int ignored, int zoom);
// Both coordinates scaled by the zoom step, in place.
KVO_API void ConvertZoomUnits(int* x, int* y, int zoom);
// which 0: the smallest zoom; 1: 100 %; 2: the largest; any other: 0.
KVO_API int IsZoomAt(int zoom, int which);
// The next zoom value up (up non-zero) or down; the ends saturate.
KVO_API int NextZoom(int zoom, int up);
// Applies a zoom to the window: scales its DC, stores the value and, with redraw,
// recomputes and repaints; with a counter, marks the diagram modified.
KVO_API void ApplyZoom(HWND window, int zoom, int redraw, int* counter);
// The fit zoom of the diagram extent in the window's screen rectangle; rect receives the
// extent.
KVO_API int GetModelToWindowRatio(HWND window, RECT* rect);
// The fit zoom of a logical rectangle in the window's client rectangle.
KVO_API int GetRectToWindowRatio(HWND window, const RECT* rect);
// The file's name part (at most 128 bytes, buffer of file_size), the subject area and the
// stored display shown (buffers of name_size); non-zero.
KVO_API int GetDisplayInfo(HWND window, char* file_name, int file_size, char* area_name,
                           char* display_name, int name_size);

// ---- Painting ----
// Draws page (row, column) of the diagram as a page image: white page, no texts or
// shadows.
KVO_API void DrawDiagramPage(HWND window, HDC dc, int row, int column);
// Choice 0, 1, 2 of the view points shown (bits 0x80 and 0x100 of window property 140);
// other values change nothing.
KVO_API void SetDisplayVPs(HWND window, int choice);
KVO_API int GetDisplayVPs(HWND window);
// Returns every withheld object to the screen.
KVO_API void ShowUpdated(HWND window);

// ---- Texts and fonts ----
// The string of a text's display parameters; null for a null record or no string.
KVO_API hstring GetTextParamsStringHandle(const struct TextParams* params);
// The library's default font description (10 points).
KVO_API LOGFONT* DefaultLogfont(LOGFONT* out);
// Non-zero makes the default font the fixed-pitch face.
KVO_API void kvoSetUseFixedDefaultFont(int flag);
// Frees the unused entries of the current diagram's font and colour table.
KVO_API void kvoCondenseFontTable(void);
// The font the next printed text report uses (deleted after it).
KVO_API void SetReportFont(HFONT font);

// ---- Diagram update ----
// Recomputes the geometry of the window's diagram on dc: flags 1 rebuilds the boxes'
// display texts, 2 sizes only the boxes marked changed.
KVO_API void UpdateDiagram(HWND window, HDC dc, int flags);
// The same on the current diagram window, which is then repainted.
KVO_API void kvoUpdateDiagram(int flags);

// ---- Relationship paths ----
// 1 when automatic routing (bit 0x200 of window property 140) is on, else 0.
KVO_API int GetAutoRelationFlag(HWND window);
// Sets (on non-zero) or clears that bit alone.
KVO_API void SetAutoRelationFlag(HWND window, int on);
// Toggles the user-path mark of the current window's selected relationship (dropping it
// resets the end-label offsets) and recomputes the diagram; nothing for another object.
KVO_API void ToggleRelFlag(void);
// Makes every shown path of the current window automatic; hidden ones keep their mark.
KVO_API void ClearAllUserDefRels(void);
// Marks the diagram modified (window property 46 becomes 1).
KVO_API void SetModify(HWND window);
// (a + b) / 2, truncating towards zero, without overflow.
KVO_API int Midpoint(int a, int b);
// 1 when the segment is vertical (x1 = x2).
KVO_API int SameX(int x1, int y1, int x2, int y2);
// Sides 0 and 2: the point takes the anchor's y; sides 1 and 3: its x; another side
// changes nothing.
KVO_API void SetAcrossSide(int side, POINT* point, const POINT* anchor);
// 1 when the entity is a subtype symbol, else 0.
KVO_API int IsSubtypeSymbolEnd(const EntityRecord* entity);
// The entity's box.
KVO_API void EntGetBox(const EntityRecord* entity, RECT* out);
KVO_EXTERN_C_END
