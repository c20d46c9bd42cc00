// Scrolling of a diagram window and the drawing modes of its device contexts. The window's
// own DC carries a window origin equal to the scroll position, so painting draws in
// logical coordinates and scrolling only moves that origin and shifts the pixels already
// shown. The page geometry (page counts, drawing-surface extent, page size) is
// library-wide: computing it for one window changes it for all.
#pragma once

#include <cstdint>

#include "kelvo/host_protocol.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "state/diagram_services.h"

struct EntityRecord;

// Page geometry from the diagram, then the scroll ranges and the font metrics.
void DiagramComputeScrollGeometry(HWND window);
// Ranges 0 .. extent less the client extent (never below 0); when one changed, the
// positions are clamped into them, the view follows and the window is repainted.
void DiagramSetScrollRanges(HWND window);
// Moves the view so that the DC's window origin is (x, y), shifting the shown pixels.
void DiagramScrollTo(HWND window, HDC dc, int x, int y);
// Centres one axis (vertical for WM_VSCROLL, else horizontal) on a logical coordinate.
void DiagramCentreOn(HWND window, UINT message, UINT code, int position);

// The library-wide geometry, in logical units.
struct DiagramPageGeometryState {
  int32_t neg_across, neg_down;  // page counts, negated
  int32_t extent_x, extent_y;    // the drawing surface: counts times page size
  int32_t page_x, page_y;
};
const DiagramPageGeometryState& diagram_page_geometry(void);

KVO_EXTERN_C_BEGIN
// The page counts {across, down}: across in the low 32 bits, down in the high 32 bits.
KVO_API int64_t GetMaxPageNumbers(HWND window);
// Clamps the point into the scroll ranges (the point receives the clamped values), sets
// the positions, converts the point to device units in place and moves the view when a
// position changed.
KVO_API void ScrollToFit(HWND window, POINT* point);
// 1 when ScrollToFit at (x, y) would change a scroll position, else 0; changes nothing.
KVO_API int ComputeScrollToFit(HWND window, int x, int y);
KVO_EXTERN_C_END
