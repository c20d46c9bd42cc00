// The print information a diagram window keeps while it is open.
#pragma once

#include "kelvo/win_types.h"

// Releases the window's print information when the window goes.
void PrintInfoWindowClosed(HWND window);
