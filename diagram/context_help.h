// Context help as the dialog framework asks for it. The help topics and the help engine
// are kept by the context-help module; until it is present no topic is found, so nothing
// is shown and the result is 0.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

// Shows the help topic of (id, kind) for window; 0 when no help is shown. Kind 3 with id
// 0 asks for the topic of the dialog the window belongs to.
// stand-in: foundation
inline int KelvoDisplayContextHelp(HWND window, int32_t id, int kind) {
  (void)window;
  (void)id;
  (void)kind;
  return 0;
}
