// Display levels and display option toggles as the command table reaches them. Until the
// display-options module is present no option changes and nothing is redrawn.
#pragma once

#include <cstdint>

// Applies the toggle of a command, sets its check mark and marks the diagram modified; 1
// when the id is a toggle.
inline int ToggleDisplayOption(uint32_t id) {
  (void)id;
  return 0;
}
// Redraws the current window as the toggle of the command requires.
inline void DisplayOptionRedraw(uint32_t id) { (void)id; }
// Flips the shadow-on flag of the shadow settings (K28), checks 49925 to match, repaints
// and marks the diagram modified.
inline void ShadowToggle(void) {}
