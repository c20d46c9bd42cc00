// Tools, the current tool and the current cursor as the window lifecycle and the command
// table reach them. Until the tools module is present a tool command changes nothing and
// activation does nothing; the library-wide current cursor is kept here.
#pragma once

#include <cstdint>

#include "kelvo/reset.h"
#include "kelvo/win_types.h"

// The body of every tool command; 1.
inline uint16_t SelectTool(uint32_t tool, uint32_t mode_slot) {
  (void)tool;
  (void)mode_slot;
  return 1;
}
// The host reports a diagram window as activated (1) or deactivated.
inline void kvoActivate(HWND window, int active) {
  (void)window;
  (void)active;
}

inline HCURSOR g_current_cursor = nullptr;
inline void current_cursor_reset() { g_current_cursor = nullptr; }
inline const KvoResetRegistrar kCurrentCursorReset(&current_cursor_reset);
inline void KelvoSetCurrentCursor(HCURSOR cursor) { g_current_cursor = cursor; }
inline HCURSOR KelvoGetCurrentCursor(void) { return g_current_cursor; }
