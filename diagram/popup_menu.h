// The popup menus of a diagram window as the dialog framework asks for them. The editor
// and display popups are built by the popup-menu module from the selection of the window;
// that module is not built yet, so no popup results.
#pragma once

#include "kelvo/win_types.h"

// Builds the editor popup (editor set) or the display popup of the window's selection;
// with show set it is also shown at the cursor. The popup, or null when the selected
// kind has none.
// stand-in: diagram
inline HMENU DiagramBuildPopupMenu(HWND window, int editor, int show) {
  (void)window;
  (void)editor;
  (void)show;
  return nullptr;
}
