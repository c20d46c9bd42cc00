// Command dispatch: the 228-row command table of ids 49801 to 50028, the library-wide
// current command id, and the menu routines the commands and other parts share.
#pragma once

#include <cstdint>

#include "kelvo/commands.h"
#include "kelvo/win_types.h"

// A handler takes no arguments: it acts on the current diagram window and the current
// command id. Its 16-bit result is ignored by the dispatcher.
typedef uint16_t (*CommandHandler)(void);

struct CommandTableRow {
  CommandHandler handler;  // null for an empty row
  uint32_t help_id;        // 0 or 501..8016; carried as data only
};

// The row of id, null outside 49801..50028.
const CommandTableRow* CommandTableRowFor(uint32_t id);

// The id of the command being dispatched (also set by the key handler and the mouse
// tracker before they open an editor, and cleared by diagram initialisation).
uint32_t CurrentCommandId(void);
void SetCurrentCommandId(uint32_t id);

// The popup at position index of the current window's menu, one further on when the
// menu's first item is a bitmap; null when the window has no menu.
HMENU KelvoGetSubMenu(int index);
// 1 when id is an item of the menu or, depth first, of one of its popups.
int MenuContainsId(HMENU menu, UINT id);
// The position of id among the menu's own items, -1 when absent.
int MenuPositionOfId(HMENU menu, UINT id);
// With present: adds a text item id when the menu tree does not hold it yet, appended or
// inserted before the item before_id. Otherwise removes the item id. The menu call's
// result (1 when the item was already there).
int MenuSetItemPresent(HMENU menu, int present, UINT before_id, int append, UINT id,
                       const char* text);
