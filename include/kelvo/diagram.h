// Exported diagram-window services of the library: the current diagram window.
#pragma once

#include "kelvo/win_types.h"

KVO_EXTERN_C_BEGIN
// Makes window the current diagram window, on which model operations act.
KVO_API void kvoSetCurrentWindow(HWND window);
KVO_EXTERN_C_END

// Tools and selection of a diagram window.
KVO_EXTERN_C_BEGIN
// Stores the current tool in the window's file record; nothing without one.
KVO_API void kvoSetCurrentTool(HWND window, uint32_t tool);
// The window's current tool; 50017 (the selection pointer) without a file record.
KVO_API uint32_t kvoGetCurrentTool(HWND window);
// The host reports the current diagram window activated (1): the last chosen tool again.
KVO_API void kvoActivate(HWND window, int active);
// Selects every box shown.
KVO_API void SelectAll(HWND window);
// 1 when object is in the window's list of selected boxes, else 0.
KVO_API int EntIsSelected(HWND window, const void* object);
// The kind of the selection; count (may be null) receives how many objects it holds.
KVO_API int32_t QuerySelObjType(HWND window, int32_t* count);
KVO_EXTERN_C_END
