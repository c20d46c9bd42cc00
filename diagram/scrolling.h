// Scrolling and device-context modes of a diagram window as the window lifecycle asks for
// them. Until the scrolling module is present a diagram has no page geometry: the scroll
// ranges are left as they are and a drawing mode changes nothing on the context.
#pragma once

#include "kelvo/win_types.h"

// Puts the DC in a drawing mode; the result of the last DC call, here the mode.
inline int DCSetMode(HDC dc, int mode) {
  (void)dc;
  return mode;
}
// Page geometry from the diagram, then the scroll ranges.
inline void DiagramComputeScrollGeometry(HWND window) { (void)window; }
// Both scroll ranges to 0 .. the stored scroll extent.
inline void DiagramSetScrollRanges(HWND window) { (void)window; }
