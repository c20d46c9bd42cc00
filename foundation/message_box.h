// The library's plain message box: a task-modal system box owned by the active window.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN
// Shows text under caption with the 16-bit MB_ style plus MB_TASKMODAL and returns the
// button that closed the box; shows nothing and returns 0 when text or caption is null.
// The owner argument is not used: the box belongs to the active window.
KVO_API int KelvoMessageBox(HWND owner, const char* text, const char* caption, uint16_t style);
KVO_EXTERN_C_END
