// Drawing a diagram window's model, as the paint and erase handlers and the redraw
// commands ask for it. Until the drawing module is present the model is not drawn: the
// paint draws nothing of it, the background is white and a refresh only repaints.
#pragma once

#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"

// Draws the model within the clip rectangle.
inline void DiagramDrawModel(HWND window, HDC dc, const RECT* clip) {
  (void)window;
  (void)dc;
  (void)clip;
}
// Draws the page grid.
inline void DiagramDrawPageBreaks(HDC dc, int page_width, int page_height, int across, int down) {
  (void)dc;
  (void)page_width;
  (void)page_height;
  (void)across;
  (void)down;
}
// Draws the selection handles by inversion.
inline void DiagramDrawSelection(HWND window, HDC dc) {
  (void)window;
  (void)dc;
}
// The diagram's background colour (for the screen when for_screen is set).
inline COLORREF DiagramGetBackgroundColor(HWND window, int for_screen) {
  (void)window;
  (void)for_screen;
  return RGB(255, 255, 255);
}
// Recomputes the geometry of every box and relationship (flags 0 plain, 1 after a
// measuring change, 3 full update).
inline void UpdateDiagram(HWND window, HDC dc, int flags) {
  (void)window;
  (void)dc;
  (void)flags;
}
// Recomputes the diagram and repaints it.
inline void DiagramRefresh(HWND window) {
  if (IsWindow(window)) InvalidateRect(window, nullptr, TRUE);
}
// Releases the one-slot brush, pen and font caches against a DC of the window.
inline void GdiCachesRelease(HWND window) { (void)window; }
