// Tools and the current tool of a diagram window: the twelve tool ids (50017 to 50028),
// the object kind each makes and the cursor it shows, choosing a tool with its creation
// mode (W28 placing, W30 connection, W32 subtype connection), activation re-applying the
// last chosen tool, and the two-click connection of boxes. The library-wide current
// cursor, which the mouse entry point applies after every mouse message, is kept here.
#pragma once

#include <cstdint>

#include "kelvo/diagram.h"
#include "kelvo/win_types.h"

// The object kind a tool makes; -1 for the attribute tool and for ids outside the table.
// The incomplete-subtype tool makes 18 under notation 1, else 8.
int32_t ObjectKindForTool(uint32_t tool);
// The tool that makes an object kind; 0 for kinds no tool makes.
uint32_t ToolForObjectKind(int32_t kind);
// The tool's cursor from the set the current diagram window's notation selects.
HCURSOR ToolCursorFor(uint32_t tool);
// The body of every tool command, on the current diagram window; 1.
uint16_t SelectTool(uint32_t tool, uint32_t mode_slot);
// One left click of a connection tool at the logical point (x, y).
void ToolConnectClick(int x, int y, HWND window);
// The library-wide tool most recently chosen by a tool command.
uint32_t ToolLastChosen(void);

void KelvoSetCurrentCursor(HCURSOR cursor);
HCURSOR KelvoGetCurrentCursor(void);
