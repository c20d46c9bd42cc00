// The CASE-dictionary bridge of repository kind 51 as the command table reaches it. Until
// the target module is present the bridge dialog is not run.
#pragma once

#include "kelvo/win_types.h"

// Runs the bridge dialog (template 16350) with a zeroed block.
// stand-in: targets
inline int CaseBridgeRun(HWND window, intptr_t* block) {
  (void)window;
  (void)block;
  return 0;
}
