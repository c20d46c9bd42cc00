// Hooks through which the modules built on the window manager (drawing, controls, menus,
// dialogs, automation) follow windows and extend the default window procedure without
// changing the core. Hooks are registered once, usually at static-initialisation time,
// and survive library resets.
#pragma once

#include "kelvo/win_window.h"

// Registers fn (once per fn): DestroyWindow calls every registered hook for each
// destroyed window, children first, right after its WM_NCDESTROY. The window record still
// exists during the call (GetWindowLongPtr, GetMenu and GetProp still answer); it is
// freed when the hooks return.
void kvo_on_window_destroyed(void (*fn)(HWND));

// Replaces DefWindowProc's handling of one message (WM_PAINT, WM_ERASEBKGND,
// WM_CTLCOLOR..., WM_SETCURSOR, ...): DefWindowProc calls fn instead of its own code.
// The last registration for a message wins; null restores the built-in handling.
typedef LRESULT (*KvoDefaultHandler)(HWND, UINT, WPARAM, LPARAM);
void kvo_set_default_handler(UINT msg, KvoDefaultHandler fn);

// Registers fn (once per fn): ScrollWindowEx calls it before it moves the update region
// and the children, so that a drawing backend keeping window pixels can move them.
// scroll and clip are in client coordinates (never null).
void kvo_on_window_scrolled(void (*fn)(HWND, int dx, int dy, const RECT* scroll, const RECT* clip));

// Registers fn (once per fn): GetMessage and WaitMessage call the idle hooks when the
// queue holds nothing ready. A hook returns nonzero when it did something that may have
// produced a message (the automation layer playing the user); when none does and no
// timer is pending, the wait ends.
void kvo_on_queue_idle(int (*fn)(void));

// InvalidateRect of each of count rectangles (client coordinates) in turn, with the same
// result as count calls, looking the window and its visibility up once. FALSE when hwnd is
// not a window.
BOOL kvo_invalidate_rects(HWND hwnd, const RECT* rects, int count, BOOL erase);
