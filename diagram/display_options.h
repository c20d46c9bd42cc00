// Display levels and display option toggles: which command changes which slot or bit of
// the window property arrays, how its check mark follows, which items are greyed along,
// and what is redrawn afterwards.
#pragma once

#include <cstdint>

#include "kelvo/api.h"
#include "kelvo/win_types.h"
#include "render/shadow_settings.h"

// How a toggle is redrawn.
enum class ToggleRedraw { Refresh, Hidden, Geometry, Repaint, None };

// One option toggle: the slot it flips (a whole slot when mask is 0, else one bit of it)
// and when its command is checked.
struct DisplayToggle {
  uint32_t id;
  bool kelvo;             // the slot is a Kelvo property (K), else a window property (W)
  int slot;               // -1: a pure check mark in the window menu
  uint32_t mask;          // 0: the whole slot toggles between 0 and 1
  bool checked_when_set;  // for a bit: checked while it is set, else while it is clear
  ToggleRedraw redraw;
};

// The toggle of a command, or null when the command is none.
const DisplayToggle* DisplayToggleFind(uint32_t id);

// Stores the level and removes the check marks of all logical (physical) level commands.
void SetLogicalDisplayLevel(HWND window, HMENU menu, int level);
void SetPhysicalDisplayLevel(HWND window, HMENU menu, int level);
// The level command of a level (0 when the level has no command at that level).
uint32_t DisplayLevelCommand(int level, bool physical);

// Flips the state of one toggle of the given window and returns its check state (0 or
// MF_CHECKED), greying the commands that follow it in menu.
UINT ToggleOptionSlot(HWND window, const DisplayToggle& toggle, HMENU menu);
// Applies the toggle of a command on the current window, sets its check mark and marks the
// diagram modified; 1 when the id is a toggle, 0 otherwise.
int ToggleDisplayOption(uint32_t id);
// Redraws the current window as the toggle of the command requires.
void DisplayOptionRedraw(uint32_t id);
// Flips the shadow-on flag of the shadow settings (K28), checks 49925 to match, repaints
// and marks the diagram modified.
void ShadowToggle(void);

// Logical display level 1, the physical level switched on, the diagram refreshed.
extern "C" KVO_API void display_schema(void);
