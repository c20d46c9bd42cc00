// Units and zoom: unit constants and conversions, the device-context mappings, the global
// zoom series, the zoom state of a diagram window, fit zooms and page counts.
#include "render/units.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/model.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_window.h"
#include "render/draw.h"
#include "render/font_table.h"
#include "state/window_props.h"

namespace {

// Converts between points, logical units and device pixels, and turns a zoom into scale factors. A
// zoom is a signed index into one shared series of percentages: 0 is normal size, 3 enlarges by
// step 3 and -3 reduces by the same step. ZoomClamp keeps the index within the series before a
// step is looked up. The zoom is stored as a window property; ApplyZoom changes it, rescales the
// window's device context and redraws. The fit functions go the other way and search the series
// for the zoom at which a rectangle fits.
enum : int { kPropModified = 46, kZoomItemSmallest = 170, kZoomItemNormal = 171 };
enum : int { kZoomItemLargest = 172, kTextZoomLimit = -5, kLargestCoordinate = 16383 };
enum : int { kDefaultModelName = 2564, kFileNamePartMax = 128 };

// Rounds up for a non-negative a and a positive b: 2000 by 800 gives 2 + 1 = 3. A zero divisor
// gives 0, so a page size of zero yields no pages.
int ceil_div(int a, int b) {
  if (b == 0) return 0;
  return a / b + (a % b != 0 ? 1 : 0);
}

// The step of a zoom's magnitude, the magnitude kept within the series.
int step_of(int zoom) { return zoom_series().GetStep(std::abs(ZoomClamp(zoom))); }

// Finds the popup that holds item id, searching submenus depth first.
HMENU menu_holding(HMENU menu, UINT id) {
  int count = menu ? GetMenuItemCount(menu) : 0;
  for (int i = 0; i < count; ++i) {
    // An item that opens a submenu reports -1 as its id, so it does not match here and is searched
    // below instead.
    if (GetMenuItemID(menu, i) == id) return menu;
    if (HMENU sub = GetSubMenu(menu, i))
      if (HMENU found = menu_holding(sub, id)) return found;
  }
  return nullptr;
}

}  // namespace

// ---- The series ----

ZoomSeriesTapered::ZoomSeriesTapered(int minimum, int maximum, int percent)
    : steps_(nullptr), count_(0), percent_(static_cast<uint16_t>(percent)) {
  // The count comes from constant growth: for 100 to 4095 at 26 percent, log 40.95 / log 1.26 is
  // about 16.06, so there are 16 steps.
  double growth = 1.0 + percent / 100.0;
  count_ = static_cast<uint32_t>(std::log10(static_cast<double>(maximum) / minimum) /
                                 std::log10(growth));
  if (count_ == 0) count_ = 1;
  steps_ = new uint16_t[count_];
  steps_[0] = static_cast<uint16_t>(minimum);
  double value = minimum * growth;
  int p = percent;
  // The growth shrinks by one percent point per step: 100, 126, then 25 percent more for 157, 24
  // percent for 195. The series of 16 steps therefore ends at 1345, well short of the maximum,
  // which sets just the number of steps. The running value stays unrounded, so truncation does not
  // add up.
  for (uint32_t k = 1; k < count_; ++k) {
    steps_[k] = static_cast<uint16_t>(value);
    if (--p <= 0) p = 1;
    value *= 1.0 + p / 100.0;
  }
}

ZoomSeriesTapered::~ZoomSeriesTapered() { delete[] steps_; }

// Finds the nearest step, and a tie goes to the lower one: 113 lies 13 from both 100 and 126 and
// gives index 0. The two end tests keep k + 1 within the array.
int ZoomSeriesTapered::IndexOf(int value) const {
  int last = GetCount() - 1;
  if (value <= steps_[0]) return 0;
  if (value >= steps_[last]) return last;
  int k = 0;
  while (k < last && !(value < steps_[k + 1])) ++k;
  return steps_[k + 1] - value < value - steps_[k] ? k + 1 : k;
}

// Moves one step away from the nearest step rather than just rounding: 130 is nearest to 126, so
// up gives 157 and down gives 100. At either end the end step is returned. A value outside the
// series is pulled in when moving towards it and returned as it is when moving away.
int ZoomSeriesTapered::Snap(int value, bool up) const {
  int last = GetCount() - 1;
  if (value < steps_[0]) return up ? steps_[0] : value;
  if (value > steps_[last]) return up ? value : steps_[last];
  int k = IndexOf(value);
  if (up) return k < last ? steps_[k + 1] : steps_[k];
  return k > 0 ? steps_[k - 1] : steps_[k];
}

const ZoomSeriesTapered& zoom_series(void) {
  static const ZoomSeriesTapered series(100, 4095, 26);
  return series;
}

// ---- Unit pairs and constants ----

UnitPairs UnitPairsMul(UnitPairs a, UnitPairs b) { return UnitPairs{a.x * b.x, a.y * b.y}; }
// A zero divisor gives 0 for that axis instead of a division fault.
UnitPairs UnitPairsDiv(UnitPairs a, UnitPairs b) {
  return UnitPairs{b.x ? a.x / b.x : 0, b.y ? a.y / b.y : 0};
}
UnitPairs UnitPairsCeilDiv(UnitPairs a, UnitPairs b) {
  return UnitPairs{ceil_div(a.x, b.x), ceil_div(a.y, b.y)};
}

int LogicalPerInch(void) { return kLogicalPerInch; }
int DevicePerInch(HDC dc) { return GetDeviceCaps(dc, LOGPIXELSY); }
UnitPairs LogicalPairsPerInch(void) { return UnitPairs{kLogicalPerInch, kLogicalPerInch}; }
UnitPairs DevicePairsPerInch(HDC dc) {
  return UnitPairs{GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY)};
}
UnitPairs GetLogicalDpi(void) { return LogicalPairsPerInch(); }

// The extents take effect only in a scalable mapping mode such as MM_ANISOTROPIC; in the fixed
// modes Windows ignores the call.
void InitLogicalUnits(HDC dc) { SetWindowExtEx(dc, kLogicalPerInch, kLogicalPerInch, nullptr); }
void InitDeviceUnits(HDC dc) {
  UnitPairs d = DevicePairsPerInch(dc);
  SetViewportExtEx(dc, d.x, d.y, nullptr);
}
void CopyLogicalUnits(HDC target, HDC source) {
  SIZE ext{};
  GetWindowExtEx(source, &ext);
  SetWindowExtEx(target, ext.cx, ext.cy, nullptr);
}
void DCInitDeviceUnits(HDC dc, SIZE* previous) {
  // The old extent must be read before the next call overwrites it.
  if (previous) GetViewportExtEx(dc, previous);
  InitDeviceUnits(dc);
}

void DCSetLogicalMapping(HDC dc, HWND window) {
  // The mode is set first, since the extents set below would otherwise be ignored.
  SetMapMode(dc, MM_ANISOTROPIC);
  HDC own = window ? GetDC(window) : nullptr;
  if (own) {
    CopyLogicalUnits(dc, own);
    ReleaseDC(window, own);
  } else {
    InitLogicalUnits(dc);
  }
  SetWindowOrgEx(dc, 0, 0, nullptr);
  DCInitDeviceUnits(dc, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
}

// MulDiv rounds to the nearest whole number, so this is a rounded division by four: 10 gives 3.
int ConvertUnits(int v) { return MulDiv(v, 96, 384); }
int PointsToLogical(int v) { return MulDiv(v, 96, 72); }
int LogicalToPoints(int v) { return MulDiv(v, 72, 96); }
void UnitsPointsToLogical(POINT* out, int x, int y) {
  // Integer division cuts off here, unlike PointsToLogical, which rounds: 20 points give 26 here
  // and 27 there.
  if (out) *out = POINT{x * 96 / 72, y * 96 / 72};
}
int EightPointsLogical(void) {
  static const int eight = PointsToLogical(8);  // asked per relationship end laid out
  return eight;
}
POINT UnitsMinBoxSize(void) {
  POINT p;
  UnitsPointsToLogical(&p, 20, 10);
  return p;
}
POINT UnitsSubtypeSymbolSize(void) {
  POINT p;
  UnitsPointsToLogical(&p, 36, 15);
  return p;
}
POINT UnitsDefaultOffset(void) {
  POINT p;
  UnitsPointsToLogical(&p, 4, 4);
  return p;
}

LONG FontHeightFromPoints(LONG* height) {
  // A negative LOGFONT height asks for the character height rather than the cell height, so the
  // result is negative whichever sign came in: 12 points become -16.
  if (*height > 0) *height = -*height;
  *height = PointsToLogical(*height);
  return *height;
}
LONG FontHeightToPoints(LONG* height) {
  // The sign is dropped before converting, so -16 gives 12 points.
  if (*height < 0) *height = -*height;
  *height = LogicalToPoints(*height);
  return *height;
}

UnitPairs DeviceToLogicalPair(int x, int y, int dpi_x, int dpi_y) {
  return UnitPairs{MulDiv(x, 96, dpi_x), MulDiv(y, 96, dpi_y)};
}

// ---- Zoom ----

int ZoomClamp(int zoom) {
  int last = zoom_series().GetCount() - 1;
  return std::clamp(zoom, -last, last);
}

// A zoom from a caller is kept within the series, so that no step lookup leaves it.
void kvoSetZoom(HWND window, int zoom) { SetWindowProp(window, kPropZoom, ZoomClamp(zoom)); }
int kvoGetZoom(HWND window) { return static_cast<int>(GetWindowProp(window, kPropZoom)); }
int ZoomTooSmallForText(HWND window) { return kvoGetZoom(window) < kTextZoomLimit ? 1 : 0; }

void ScaleDeviceUnits(HDC dc, int, int zoom) {
  // Resets the viewport extent first, since scaling multiplies what is there and repeated zooms
  // would otherwise pile up. Zoom 2 then scales by 157/100 and zoom -2 by 100/157.
  InitDeviceUnits(dc);
  if (zoom > 0)
    ScaleViewportExtEx(dc, step_of(zoom), 100, step_of(zoom), 100, nullptr);
  else if (zoom < 0)
    ScaleViewportExtEx(dc, 100, step_of(zoom), 100, step_of(zoom), nullptr);
}

void GetZoomFactors(int* numerator, int* denominator, int zoom) {
  int n = 1, d = 1;
  if (zoom > 0) {
    n = step_of(zoom);
    d = 100;
  } else if (zoom < 0) {
    n = 100;
    d = step_of(zoom);
  }
  if (numerator) *numerator = n;
  if (denominator) *denominator = d;
}

void ConvertZoomUnits(int* x, int* y, int zoom) {
  int n = 1, d = 1;
  GetZoomFactors(&n, &d, zoom);
  if (zoom == 0) return;
  // Example: 200 at zoom 2 becomes 200 * 157 / 100 = 314.
  if (x) *x = MulDiv(*x, n, d);
  if (y) *y = MulDiv(*y, n, d);
}

int IsZoomAt(int zoom, int which) {
  int last = zoom_series().GetCount() - 1;
  switch (which) {
    case 0:
      return zoom == -last ? 1 : 0;
    case 1:
      return zoom == 0 ? 1 : 0;
    case 2:
      return zoom == last ? 1 : 0;
    default:
      return 0;
  }
}

int NextZoom(int zoom, int up) {
  // Zero has no sign to carry the direction, so it is handled apart.
  if (zoom == 0) return up ? 1 : -1;
  const ZoomSeriesTapered& series = zoom_series();
  int magnitude = std::abs(ZoomClamp(zoom));
  // Below zero a larger magnitude means a smaller picture, so the direction is reversed. Zoom -3
  // going up moves from step 195 down to 157 and gives -2; -1 going up gives 0.
  bool direction = zoom < 0 ? !up : up != 0;
  int next = series.IndexOf(series.Snap(series.GetStep(magnitude), direction));
  return zoom < 0 ? -next : next;
}

void ApplyZoom(HWND window, int zoom, int redraw, int* counter) {
  zoom = ZoomClamp(zoom);
  // An unchanged zoom ends here: no redraw, no step of the counter and no property set.
  if (kvoGetZoom(window) == zoom) return;
  HDC dc = GetDC(window);
  if (dc) ScaleDeviceUnits(dc, 0, zoom);
  kvoSetZoom(window, zoom);
  // At zooms below the text limit the diagram update is skipped and the counter stands still; the
  // window is still repainted below.
  if (redraw && zoom >= kTextZoomLimit) {
    UpdateDiagram(window, dc, 1);
    if (counter) {
      *counter = (*counter + 1) % 3;
      // The counter runs 1, 2, 0, so the fonts are recreated on every third counted update.
      if (*counter == 0) FontTableRecreateFonts(window);
    }
  }
  if (dc) ReleaseDC(window, dc);
  if (redraw) {
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
  if (counter) SetWindowProp(window, kPropModified, 1);
}

void ZoomUpdateMenu(HWND window, HMENU menu) {
  HMENU popup = menu_holding(menu, kZoomItemSmallest);
  if (!popup) return;
  int zoom = kvoGetZoom(window);
  const int items[3] = {kZoomItemSmallest, kZoomItemNormal, kZoomItemLargest};
  for (int which = 0; which < 3; ++which)
    EnableMenuItem(popup, items[which],
                   MF_BYCOMMAND | (IsZoomAt(zoom, which) ? MF_GRAYED : MF_ENABLED));
}

int ZoomFitRect(HDC dc, const RECT& model, const RECT& window) {
  const ZoomSeriesTapered& series = zoom_series();
  int last = series.GetCount() - 1;
  UnitPairs dpi = dc ? DevicePairsPerInch(dc) : UnitPairs{96, 96};
  if (dpi.x <= 0 || dpi.y <= 0) dpi = UnitPairs{96, 96};
  double mw = model.right - model.left, mh = model.bottom - model.top;
  double ww = window.right - window.left, wh = window.bottom - window.top;
  // An empty model has no ratio, so it gets normal size and no division by zero.
  if (mw <= 0 || mh <= 0) return 0;
  // Compares the two sizes in inches, and the tighter axis decides whether to reduce or enlarge.
  double ratio = std::min((ww / dpi.x) / (mw / 96.0), (wh / dpi.y) / (mh / 96.0));
  if (ratio < 1) {
    // Takes the mildest reduction that leaves room on both axes. At 96 dpi a 1000 by 500 model in
    // a 700 by 600 window fails at 1000 and 793 wide, fits at 636 and gives -2.
    for (int i = 0; i <= last - 1; ++i) {
      double f = 100.0 / series.GetStep(i);
      if (ww > mw * f && wh > mh * f) return -i;
    }
    return -last;
  }
  // Stops at the first enlargement that is too big and returns the step before it. A 400 by 300
  // model in an 800 by 600 window still fits at 195 percent but not at 240, which gives 3.
  for (int i = 0; i <= last - 1; ++i) {
    double f = series.GetStep(i) / 100.0;
    if (ww < mw * f || wh < mh * f) return i - 1;
  }
  return last;
}

// The result is a zoom index, not a ratio. It fits the diagram's extent to the whole window
// rectangle, frame included, whereas GetRectToWindowRatio uses the client area.
int GetModelToWindowRatio(HWND window, RECT* rect) {
  RECT extent{0, 0, 1, 1};
  HDC dc = GetDC(window);
  FindDiagramExtent(window, dc, &extent);
  if (rect) *rect = extent;
  RECT screen{};
  GetWindowRect(window, &screen);
  int zoom = ZoomFitRect(dc, extent, screen);
  if (dc) ReleaseDC(window, dc);
  return zoom;
}

int GetRectToWindowRatio(HWND window, const RECT* rect) {
  if (!rect) return 0;
  RECT client{};
  GetClientRect(window, &client);
  HDC dc = GetDC(window);
  int zoom = ZoomFitRect(dc, *rect, client);
  if (dc) ReleaseDC(window, dc);
  return zoom;
}

SIZE BitmapLogicalSize(HWND window, HDC dc, HBITMAP bitmap) {
  BITMAP info{};
  if (!bitmap || !GetObject(bitmap, sizeof info, &info)) return SIZE{0, 0};
  POINT corners[2] = {{0, 0}, {info.bmWidth, info.bmHeight}};
  DPtoLP(dc, corners, 2);
  // Taking the difference of two converted corners removes the origin of the mapping, and the
  // absolute value allows for an axis that runs the other way.
  int x = std::abs(corners[1].x - corners[0].x), y = std::abs(corners[1].y - corners[0].y);
  // With a zoomed dc the conversion above has divided by the zoom, and this multiplies it back: at
  // zoom 1, 126 comes out as 100 and returns to 126.
  ConvertZoomUnits(&x, &y, kvoGetZoom(window));
  return SIZE{x, y};
}

// The names of the subject area and the stored display come from the view manager of the
// host; both are empty without one.
static void view_manager_names(HWND window, char* area, char* display, int size) {
  ViewMgrCurrentNames(window, area, display, size);
}

int GetDisplayInfo(HWND window, char* file_name, int file_size, char* area_name, char* display_name,
                   int name_size) {
  // The two names are fetched together, so leaving out either buffer leaves both unfilled.
  if (area_name && display_name) view_manager_names(window, area_name, display_name, name_size);
  if (!file_name || file_size <= 0) return 1;
  file_name[0] = '\0';
  const char* path = reinterpret_cast<const char*>(GetWindowProp(window, 24));
  const char* part = nullptr;
  if (path && *path) {
    part = path;
    for (const char* p = path; *p; ++p)
      if (*p == '/' || *p == '\\' || *p == ':') part = p + 1;
  } else {
    part = res_string(kDefaultModelName);
  }
  if (!part) return 1;
  // One byte is kept for the terminator, and a longer name is cut to fit.
  size_t limit = std::min<size_t>(static_cast<size_t>(file_size) - 1, kFileNamePartMax);
  size_t n = std::min(std::strlen(part), limit);
  std::memcpy(file_name, part, n);
  file_name[n] = '\0';
  return 1;
}

// Counts pages from the origin to the right and bottom edges; the left and top of the extent are
// not subtracted.
UnitPairs PageCountForExtent(const RECT& extent, int page_width, int page_height) {
  return UnitPairs{ceil_div(extent.right, page_width), ceil_div(extent.bottom, page_height)};
}

void PageCountMax(UnitPairs* out, int page_width, int page_height) {
  if (out)
    *out = UnitPairs{ceil_div(kLargestCoordinate, page_width),
                     ceil_div(kLargestCoordinate, page_height)};
}
