// The font and colour tables of a diagram window as the window lifecycle and the commands
// ask for them. The tables are kept by the drawing module; until it is present a window
// has no font table (Kelvo property 21 stays 0), so nothing is created, selected or freed
// and the font and colour editors open nothing.
#pragma once

#include "kelvo/win_types.h"

// Makes the window's font and colour table the one the drawing module works with.
inline void FontTableSelect(HWND window) { (void)window; }
// Deletes the fonts of entries 0 and 1 and frees the window's table.
inline void FontTableFree(HWND window) { (void)window; }
// The default font table, and its default colour array, of the current diagram window.
inline void FontTableCreateDefault(void) {}
inline void ColorTableCreateDefault(void) {}
// The window's base font at its logical scale, then the default font and colour tables.
inline void DiagramCreateBaseFont(HWND window) { (void)window; }
// Creates the fonts of the used entries from index 2 on, once per paint cycle.
inline void DiagramCreateFonts(HDC dc, HWND window) {
  (void)dc;
  (void)window;
}
// Deletes the fonts created for the paint unless font caching is on.
inline void DiagramReleaseFonts(HDC dc, HWND window) {
  (void)dc;
  (void)window;
}
// The font and colour dialog for the defaults of one object kind; 1 after a change.
inline int FontTableEditKindDefaults(int kind) {
  (void)kind;
  return 0;
}
// The font and colour editor for one text part (0 to 7) of the selected object.
inline int FontEditSelectedPart(int part) {
  (void)part;
  return 0;
}
// The option dialog of the colour module.
inline int ColorOptionsDialog(int argument) {
  (void)argument;
  return 0;
}
