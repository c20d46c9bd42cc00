// The current diagram window: the one library-wide handle that model operations act on,
// also where they take a window argument. The host makes a window current before it calls
// into the library for it.
#pragma once

#include "kelvo/diagram.h"

extern HWND g_kvo_current_window;
// The current diagram window, null when none is current.
inline HWND kvo_current_window(void) { return g_kvo_current_window; }
