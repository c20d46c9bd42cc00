// Exported diagram-window services of the library: the current diagram window.
#pragma once

#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN
// Makes window the current diagram window, on which model operations act.
KVO_API void kvoSetCurrentWindow(HWND window);
KVO_EXTERN_C_END
