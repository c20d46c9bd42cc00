// Scrolling of a diagram window: the library-wide page geometry, the scroll ranges and
// positions, moving the view by shifting the own DC's window origin, and the drawing
// modes of device contexts.
#include "diagram/scrolling.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "diagram/font_caching.h"
#include "diagram/selection.h"
#include "kelvo/reset.h"
#include "model/model_records.h"
#include "render/font_table.h"
#include "render/shared_objects.h"
#include "render/units.h"
#include "state/current_window.h"

namespace {

// ---- Drawing services kept by the drawing module ----
// Page setup is not present yet, so no printer page is configured: a diagram covers one
// page of size 0, and a page size of any size holds it on one page.

// stand-in: render
void DiagramPageGeometry(HDC, HWND, POINT* counts, POINT* extent, POINT* page) {
  *counts = POINT{1, 1};
  *extent = POINT{0, 0};
  *page = POINT{0, 0};
}
// stand-in: render
void DiagramPageCounts(POINT* counts, LONG, LONG) { *counts = POINT{1, 1}; }
void FontTableRefreshMetrics(void) { FontTableRemeasure(); }
void DiagramInitLogicalUnits(HDC dc, int) { InitLogicalUnits(dc); }
// The device extent scaled by the window's zoom (100 % without a window).
BOOL DiagramZoomExtents(HDC dc, HWND window) {
  ScaleDeviceUnits(dc, 0, window ? kvoGetZoom(window) : 0);
  return TRUE;
}
// The logical mapping is set before the zoom is applied; the result is TRUE in every case, and
// modes 2 and 8 of DCSetMode hand it on.
BOOL DiagramApplyZoomMapping(HDC dc, HWND window) {
  DCSetLogicalMapping(dc, window);
  return DiagramZoomExtents(dc, window);
}

// ---- Library-wide page geometry ----

DiagramPageGeometryState g_geometry{};
void reset_geometry() { g_geometry = DiagramPageGeometryState{}; }
const KvoResetRegistrar kReset(&reset_geometry);

// Narrows to 32 bits by pinning at the limits instead of wrapping. A product of 70000 * 70000 =
// 4900000000 becomes 2147483647, so an oversized extent stays positive.
int32_t saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The one place that fills the geometry. Counts are widened before they are negated, because the
// negation of INT32_MIN does not fit in 32 bits; GetMaxPageNumbers turns the sign back.
void store_geometry(POINT counts, POINT extent, POINT page) {
  g_geometry.neg_across = saturate(-static_cast<int64_t>(counts.x));
  g_geometry.neg_down = saturate(-static_cast<int64_t>(counts.y));
  g_geometry.extent_x = extent.x;
  g_geometry.extent_y = extent.y;
  g_geometry.page_x = page.x;
  g_geometry.page_y = page.y;
}

// ---- Helpers on the window's own DC ----

int bar_of(UINT message) { return message == WM_VSCROLL ? SB_VERT : SB_HORZ; }

// The client extent in logical units of the window's DC.
SIZE client_logical(HWND window, HDC dc) {
  // Taking the difference of two converted corners cancels the DC's window origin, so the result
  // does not depend on the scroll position. The absolute values keep it positive for a mapping
  // whose axis runs the other way.
  RECT client{};
  GetClientRect(window, &client);
  POINT corners[2] = {{client.left, client.top}, {client.right, client.bottom}};
  DPtoLP(dc, corners, 2);
  return SIZE{std::abs(corners[1].x - corners[0].x), std::abs(corners[1].y - corners[0].y)};
}

// The logical size of 16 device pixels on each axis.
SIZE line_step(HDC dc) {
  // With 10 logical units to a pixel this gives 160, so a line step covers the same distance on
  // the screen at each zoom.
  POINT points[2] = {{0, 0}, {16, 16}};
  DPtoLP(dc, points, 2);
  return SIZE{std::abs(points[1].x - points[0].x), std::abs(points[1].y - points[0].y)};
}

// The position is 64-bit so that a caller can pass a sum or difference that has left the int
// range. A failed query leaves 0 .. 0, and the range is put in order first because std::clamp
// requires low <= high.
int clamp_to_range(HWND window, int bar, int64_t position) {
  int low = 0, high = 0;
  GetScrollRange(window, bar, &low, &high);
  if (high < low) high = low;
  return static_cast<int>(std::clamp<int64_t>(position, low, high));
}

// Brings the view to the positions the scroll bars already hold, so callers set those first. Both
// axes are passed, since DiagramScrollTo replaces the whole origin.
void scroll_view(HWND window) {
  if (HDC dc = GetDC(window)) {
    DiagramScrollTo(window, dc, GetScrollPos(window, SB_HORZ), GetScrollPos(window, SB_VERT));
    ReleaseDC(window, dc);
  }
}

// A shared object that does not exist yet is null, and selecting null would leave the previous pen
// or brush in place; the stock object fills in.
HGDIOBJ shared_or_stock(HGDIOBJ shared, int stock) {
  return shared ? shared : GetStockObject(stock);
}

}  // namespace

const DiagramPageGeometryState& diagram_page_geometry(void) { return g_geometry; }

// A surface without area on either axis yields false and leaves the caller's size untouched. A
// null extent just asks whether there is one.
bool DiagramLogicalExtent(HWND, SIZE* extent) {
  if (g_geometry.extent_x <= 0 || g_geometry.extent_y <= 0) return false;
  if (extent) {
    extent->cx = g_geometry.extent_x;
    extent->cy = g_geometry.extent_y;
  }
  return true;
}

// ---- Geometry and ranges ----

void DiagramComputeScrollGeometry(HWND window) {
  POINT counts{}, extent{}, page{};
  HDC dc = GetDC(window);
  DiagramPageGeometry(dc, window, &counts, &extent, &page);
  if (dc) ReleaseDC(window, dc);
  store_geometry(counts, extent, page);
  // The ranges are computed from the stored geometry, so this has to follow store_geometry.
  DiagramSetScrollRanges(window);
  FontTableRefreshMetrics();
}

void DiagramSetPageExtent(HWND window, LONG page_width, LONG page_height) {
  // The sign of a page size is dropped here, after widening, because the magnitude of the smallest
  // LONG needs more than 32 bits. A page of -2100 by 2970 with counts of 1 and 1 stores an extent
  // of 2100 by 2970.
  POINT page{saturate(std::llabs(static_cast<int64_t>(page_width))),
             saturate(std::llabs(static_cast<int64_t>(page_height)))};
  POINT counts{};
  DiagramPageCounts(&counts, page_width, page_height);
  POINT extent{saturate(static_cast<int64_t>(counts.x) * page.x),
               saturate(static_cast<int64_t>(counts.y) * page.y)};
  store_geometry(counts, extent, page);
  DiagramSetScrollRanges(window);
}

void DiagramSetScrollRanges(HWND window) {
  HDC dc = GetDC(window);
  if (!dc) return;
  SIZE client = client_logical(window, dc);
  // A client area larger than the surface leaves nothing to scroll: the range is 0 .. 0.
  const int maxima[2] = {
      saturate(std::max<int64_t>(0, static_cast<int64_t>(g_geometry.extent_x) - client.cx)),
      saturate(std::max<int64_t>(0, static_cast<int64_t>(g_geometry.extent_y) - client.cy))};
  bool changed = false;
  // SB_HORZ is 0 and SB_VERT is 1, so the bar also indexes maxima. An extent of 3000 with a client
  // width of 1200 gives a maximum of 1800.
  for (int bar : {SB_HORZ, SB_VERT}) {
    int low = 0, high = 0;
    GetScrollRange(window, bar, &low, &high);
    // An unchanged maximum is left alone, which spares a resize that does not affect scrolling the
    // full repaint below.
    if (high == maxima[bar]) continue;
    SetScrollRange(window, bar, 0, maxima[bar], TRUE);
    changed = true;
  }
  if (changed) {
    // Both ranges are final before the positions are clamped, and the view moves last, from the
    // clamped values. If the maximum falls to 500, a position of 900 becomes 500 and the window
    // origin follows.
    for (int bar : {SB_HORZ, SB_VERT})
      SetScrollPos(window, bar, clamp_to_range(window, bar, GetScrollPos(window, bar)), TRUE);
    DiagramScrollTo(window, dc, GetScrollPos(window, SB_HORZ), GetScrollPos(window, SB_VERT));
    InvalidateRect(window, nullptr, TRUE);
  }
  ReleaseDC(window, dc);
}

int64_t GetMaxPageNumbers(HWND) {
  // Each count is made an unsigned 32-bit value before joining, so the low half cannot spread sign
  // bits into the high half. Stored values of -3 and -2 give 3 + 2 * 4294967296 = 8589934595.
  uint32_t across = static_cast<uint32_t>(-static_cast<int64_t>(g_geometry.neg_across));
  uint32_t down = static_cast<uint32_t>(-static_cast<int64_t>(g_geometry.neg_down));
  return static_cast<int64_t>(static_cast<uint64_t>(across) | (static_cast<uint64_t>(down) << 32));
}

// ---- Scrolling ----

void kvoScroll(HWND window, UINT message, UINT code, uint16_t position) {
  if (!window || (message != WM_HSCROLL && message != WM_VSCROLL)) return;
  // Caching runs for the length of a scroll gesture: each code but SB_ENDSCROLL starts it, and
  // SB_ENDSCROLL, which leaves the position as it is, pauses it at the end.
  if (code != SB_ENDSCROLL) StartCaching(window);
  const int bar = bar_of(message);
  const bool vertical = bar == SB_VERT;
  HDC dc = GetDC(window);
  if (!dc) return;
  const SIZE line = line_step(dc);
  const SIZE page = client_logical(window, dc);
  const int64_t current = GetScrollPos(window, bar);
  int64_t next = current;
  switch (code) {
    case SB_LINEUP:
      next = current - (vertical ? line.cy : line.cx);
      break;
    case SB_LINEDOWN:
      next = current + (vertical ? line.cy : line.cx);
      break;
    case SB_PAGEUP:
      next = current - (vertical ? page.cy : page.cx);
      break;
    case SB_PAGEDOWN:
      next = current + (vertical ? page.cy : page.cx);
      break;
    case SB_THUMBPOSITION:
      next = position;
      break;
    case SB_TOP:
      next = 0;
      break;
    case SB_BOTTOM:
      // This aims past the maximum, which is the extent less the client size; the clamp below
      // brings it back to the end of the range.
      next = vertical ? g_geometry.extent_y : g_geometry.extent_x;
      break;
    default:  // SB_THUMBTRACK, SB_ENDSCROLL and unknown codes leave the position
      break;
  }
  // The cases above may overshoot: a line up of 160 from position 100 gives -60, which becomes 0.
  // A position that ends where it began causes no scrolling.
  const int clamped = clamp_to_range(window, bar, next);
  SetScrollPos(window, bar, clamped, TRUE);
  if (clamped != current)
    DiagramScrollTo(window, dc, GetScrollPos(window, SB_HORZ), GetScrollPos(window, SB_VERT));
  ReleaseDC(window, dc);
  // Paints the uncovered strip at once, before caching is paused.
  UpdateWindow(window);
  if (code == SB_ENDSCROLL) PauseCaching(window);
}

void DiagramScrollTo(HWND window, HDC dc, int x, int y) {
  POINT origin{};
  // Setting the origin to zero fetches the old one, and it also lets the old and new origins be
  // converted under the same mapping, so that their difference is the pure distance in pixels.
  SetWindowOrgEx(dc, 0, 0, &origin);
  POINT device[2] = {origin, {x, y}};
  LPtoDP(dc, device, 2);
  SetWindowOrgEx(dc, x, y, nullptr);
  // Going from y = 0 to y = 160 at 10 units per pixel gives 0 - 16 = -16: the shown pixels move up
  // by 16 and the strip below is invalidated.
  const int dx = device[0].x - device[1].x;
  const int dy = device[0].y - device[1].y;
  if (dx || dy)
    ScrollWindowEx(window, dx, dy, nullptr, nullptr, nullptr, nullptr,
                   SW_INVALIDATE | SW_ERASE | SW_SCROLLCHILDREN);
}

void DiagramCentreOn(HWND window, UINT message, UINT, int position) {
  const int bar = bar_of(message);
  HDC dc = GetDC(window);
  if (!dc) return;
  const SIZE client = client_logical(window, dc);
  ReleaseDC(window, dc);
  // Half a client extent before the coordinate puts it in the middle. With a range of 0 .. 1800
  // and a client of 1200, position 1500 scrolls to 900, while 400 gives -200 and so stops at 0.
  const int half = (bar == SB_VERT ? client.cy : client.cx) / 2;
  int target = clamp_to_range(window, bar, position);
  target = clamp_to_range(window, bar, static_cast<int64_t>(target) - half);
  SetScrollPos(window, bar, target, TRUE);
  scroll_view(window);
  UpdateWindow(window);
}

void DiagramGoToBox(EntityRecord* record, int select) {
  HWND window = kvo_current_window();
  if (!record || !window) return;
  // The record's own kind decides how DiagramSelectObject treats it. The two calls below then work
  // from the top left corner of the box, one axis each.
  if (select) DiagramSelectObject(window, record, record->kind);
  DiagramCentreOn(window, WM_HSCROLL, 0, record->box.left);
  DiagramCentreOn(window, WM_VSCROLL, 0, record->box.top);
}

void ScrollToFit(HWND window, POINT* point) {
  if (!window || !point) return;
  // The old positions are read before they are overwritten; the comparison further down needs them
  // to tell whether the view has to move.
  const int old_x = GetScrollPos(window, SB_HORZ);
  const int old_y = GetScrollPos(window, SB_VERT);
  point->x = clamp_to_range(window, SB_HORZ, point->x);
  point->y = clamp_to_range(window, SB_VERT, point->y);
  SetScrollPos(window, SB_HORZ, point->x, TRUE);
  SetScrollPos(window, SB_VERT, point->y, TRUE);
  HDC dc = GetDC(window);
  if (!dc) return;
  // The conversion comes before the view moves, so the device point is measured against the old
  // window origin.
  LPtoDP(dc, point, 1);
  if (GetScrollPos(window, SB_HORZ) != old_x || GetScrollPos(window, SB_VERT) != old_y)
    DiagramScrollTo(window, dc, GetScrollPos(window, SB_HORZ), GetScrollPos(window, SB_VERT));
  ReleaseDC(window, dc);
}

int ComputeScrollToFit(HWND window, int x, int y) {
  if (!window) return 0;
  // Uses the same clamp as ScrollToFit so that both agree: with the bar at its maximum of 1800, an
  // x of 5000 clamps to 1800 and counts as no change.
  return clamp_to_range(window, SB_HORZ, x) != GetScrollPos(window, SB_HORZ) ||
                 clamp_to_range(window, SB_VERT, y) != GetScrollPos(window, SB_VERT)
             ? 1
             : 0;
}

// ---- Drawing modes ----

intptr_t DCSetMode(HDC dc, int mode) {
  const DiagramSharedObjects& shared = diagram_shared_objects();
  // What is returned depends on the mode: the previous brush, the previous background mode, the
  // result of a mapping call, the previous mapper flags, or the mode itself.
  switch (mode) {
    case 1:
    case 5: {
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(dc, GetSysColor(COLOR_WINDOW));
      SelectObject(dc, shared_or_stock(shared.white_pen, WHITE_PEN));
      HGDIOBJ last = SelectObject(dc, shared_or_stock(shared.null_brush, NULL_BRUSH));
      // Mode 1 ends here and leaves the background mode alone; mode 5 goes on to make it opaque.
      if (mode == 1) return reinterpret_cast<intptr_t>(last);
      return SetBkMode(dc, OPAQUE);
    }
    case 2:
    case 8:
      SelectObject(dc, shared_or_stock(shared.black_pen, BLACK_PEN));
      SetROP2(dc, R2_COPYPEN);
      SelectObject(dc, shared_or_stock(shared.null_brush, NULL_BRUSH));
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      SetBkColor(dc, RGB(255, 255, 255));
      // The zoom is that of the current window, whichever window or device the DC belongs to.
      return DiagramApplyZoomMapping(dc, kvo_current_window());
    case 4:
      SetROP2(dc, R2_COPYPEN);
      SelectObject(dc, shared_or_stock(shared.null_brush, NULL_BRUSH));
      return SetBkMode(dc, OPAQUE);
    case 6:
      SetBkMode(dc, TRANSPARENT);
      SetMapMode(dc, MM_TEXT);
      SetWindowExtEx(dc, 1, 1, nullptr);
      return SetViewportExtEx(dc, 1, 1, nullptr);
    case 7:
      SetBkMode(dc, TRANSPARENT);
      // The anisotropic mode has to come before the extents, because GDI ignores extent calls in
      // MM_TEXT. The null window below selects the unzoomed size.
      SetMapMode(dc, MM_ANISOTROPIC);
      DiagramInitLogicalUnits(dc, 0);
      DiagramZoomExtents(dc, nullptr);
      return static_cast<intptr_t>(SetMapperFlags(dc, 1));
    default:  // 3 and unknown modes change nothing
      return mode;
  }
}
