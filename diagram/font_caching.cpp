// Font caching of a diagram window (window property 142 and timer 276).
#include "diagram/font_caching.h"

#include "render/fonts.h"
#include "state/window_props.h"

void StartCaching(HWND window) {
  if (GetWindowProp(window, kPropFontCaching))
    KillTimer(window, kFontCachingTimer);  // drawing goes on with the fonts kept
  else
    SetWindowProp(window, kPropFontCaching, 1);
}

void PauseCaching(HWND window) {
  if (!GetWindowProp(window, kPropFontCaching)) return;
  // Fonts are never kept without a timer that ends the caching.
  if (!SetTimer(window, kFontCachingTimer, kFontCachingDelayMs, nullptr))
    SetWindowProp(window, kPropFontCaching, 0);
}

void EndCaching(HWND window) {
  if (!GetWindowProp(window, kPropFontCaching)) return;
  SetWindowProp(window, kPropFontCaching, 0);
  KillTimer(window, kFontCachingTimer);
  if (HDC dc = GetDC(window)) {
    FontTableReleaseFonts(dc, window);
    ReleaseDC(window, dc);
  }
}
