// Units and zoom: the diagram is laid out in logical units of 96 per inch; every device
// context that shows it maps those units anisotropically onto the device's pixels per
// inch, scaled by a step of the one global zoom series. Fixed sizes are given in points
// and converted as points * 96 / 72.
#pragma once

#include <cstdint>

#include "kelvo/render.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_menu.h"

enum : int { kPropZoom = 78, kLogicalPerInch = 96 };

// The zoom-step series: steps[0] = minimum, then each step grows by a percentage that
// tapers by one per step (never below 1). The library builds one, with 100, 4095 and 26.
class ZoomSeriesTapered {
 public:
  ZoomSeriesTapered(int minimum, int maximum, int percent);
  virtual ~ZoomSeriesTapered();
  ZoomSeriesTapered(const ZoomSeriesTapered&) = delete;
  ZoomSeriesTapered& operator=(const ZoomSeriesTapered&) = delete;

  int GetStep(int k) const { return steps_[k]; }
  int GetCount() const { return static_cast<int>(count_); }
  // The index of the step nearest to value (ties go to the lower step).
  int IndexOf(int value) const;
  // The step after (up) or before the one nearest to value; see the series rules.
  int Snap(int value, bool up) const;

 private:
  uint16_t* steps_;
  uint32_t count_;
  [[maybe_unused]] uint16_t percent_;  // the first step's growth, kept with the series
};
const ZoomSeriesTapered& zoom_series(void);

// Unit pairs.
inline UnitPairs UnitPairsMake(int32_t x, int32_t y) { return UnitPairs{x, y}; }
UnitPairs UnitPairsMul(UnitPairs a, UnitPairs b);
UnitPairs UnitPairsDiv(UnitPairs a, UnitPairs b);
UnitPairs UnitPairsCeilDiv(UnitPairs a, UnitPairs b);

int LogicalPerInch(void);
int DevicePerInch(HDC dc);
UnitPairs LogicalPairsPerInch(void);
UnitPairs DevicePairsPerInch(HDC dc);
void InitLogicalUnits(HDC dc);
void InitDeviceUnits(HDC dc);
void CopyLogicalUnits(HDC target, HDC source);
void DCInitDeviceUnits(HDC dc, SIZE* previous);
// Anisotropic mapping: the window's own logical extent (or 96 per inch), origins 0, the
// device's pixels per inch as viewport extent.
void DCSetLogicalMapping(HDC dc, HWND window);

int PointsToLogical(int v);
int LogicalToPoints(int v);
void UnitsPointsToLogical(POINT* out, int x, int y);
int EightPointsLogical(void);
POINT UnitsMinBoxSize(void);
POINT UnitsSubtypeSymbolSize(void);
POINT UnitsDefaultOffset(void);
// A character height in points made a negative height in logical units; stored and
// returned.
LONG FontHeightFromPoints(LONG* height);
LONG FontHeightToPoints(LONG* height);
UnitPairs DeviceToLogicalPair(int x, int y, int dpi_x, int dpi_y);

// The zoom value kept within the series (magnitude at most count - 1).
int ZoomClamp(int zoom);
// 1 when the zoom is below -5: texts are not drawn on the screen.
int ZoomTooSmallForText(HWND window);
void GetZoomFactors(int* numerator, int* denominator, int zoom);
// Greys the zoom items 170, 171, 172 at the smallest zoom, 100 % and the largest.
void ZoomUpdateMenu(HWND window, HMENU menu);
// The fit zoom of a model rectangle (logical) in a window rectangle (device pixels of dc).
int ZoomFitRect(HDC dc, const RECT& model, const RECT& window);
// A bitmap's pixel size in logical units of dc, at the window's zoom.
SIZE BitmapLogicalSize(HWND window, HDC dc, HBITMAP bitmap);

// Page counts for page setup and printing.
UnitPairs PageCountForExtent(const RECT& extent, int page_width, int page_height);
void PageCountMax(UnitPairs* out, int page_width, int page_height);
