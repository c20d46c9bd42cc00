// Drawing a diagram window's model, as the paint and erase handlers and the redraw
// commands ask for it: the paint driver, the styles and caches, and the diagram update.
#pragma once

#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "render/draw_styles.h"
#include "render/gdi_caches.h"
#include "render/paint.h"

// The geometry of boxes, subtype trees, paths and labels is not computed yet: an update
// recomputes nothing and a refresh only repaints.
// Recomputes the geometry of every box and relationship (flags 0 plain, 1 after a
// measuring change, 3 full update).
// stand-in: render
inline void UpdateDiagram(HWND window, HDC dc, int flags) {
  (void)window;
  (void)dc;
  (void)flags;
}
// Recomputes the diagram and repaints it.
// stand-in: render
inline void DiagramRefresh(HWND window) {
  if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
}
