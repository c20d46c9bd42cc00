// The popup menus of a diagram window: the editor popup of the selected object (entity,
// view, subtype symbol, text block or relationship) or the display popup, copied by item
// position from the resource menus "EditorMenu" and "DisplayMenu"; and the moves from a
// selected relationship to its parent or child.
#pragma once

#include "kelvo/win_types.h"

// Builds the editor popup (editor set) or the display popup of the window's selection;
// with show set it is also shown at the cursor (and the editor popup destroyed after).
// The popup, or null when the selected kind has none.
HMENU DiagramBuildPopupMenu(HWND window, int editor, int show);
// Copies items first to first + count - 1 of src into dst (a new popup when null),
// appended or (append 0) inserted from insert_pos on; dst, or null without src.
HMENU MenuCopyItems(HMENU src, int first, int count, HMENU dst, int append, int insert_pos);
