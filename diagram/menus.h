// The menus of a diagram window as the window lifecycle asks for them: the check marks of
// the Editor, Display and window menus, and the menu-layout preferences. Until the menu
// module is present the menus are left as they are.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

// Sets (MF_CHECKED) or removes (0) the check marks and enabling from the window's state.
inline void KelvoCheckMenus(HWND window, UINT check) {
  (void)window;
  (void)check;
}
// Applies the menu-layout preferences of W116, given the previous preference word.
inline void MenusApplyPrefs(HWND window, uint32_t previous) {
  (void)window;
  (void)previous;
}
