// The grid options dialog as the command table reaches it. Until the grid module is
// present the dialog (template 2020) is not run.
#pragma once

#include "kelvo/win_types.h"

// stand-in: diagram
inline int GridOptionsDialogRun(HWND window) {
  (void)window;
  return 0;
}
