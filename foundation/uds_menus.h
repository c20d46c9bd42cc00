// Popup menus built from a table (one item per named column, or one per row) and menu
// items whose text is a resource string. Implemented in uds_menus.cpp over the menu layer
// (kelvo/win_menu.h).
#pragma once

#include "foundation/uds.h"
#include "kelvo/win_types.h"

// A new popup with one item per listed column that has a name: the name, with the command
// id ids[column]; null when the table has no columns.
HMENU uds_col_menu(UdsTable* t, int reserved, const int* cols, const UINT* ids);
// Builds that menu, tracks it at the cursor position for window, and destroys it.
BOOL uds_track_col_menu(UdsTable* t, HWND window, int reserved, const int* cols, const UINT* ids);
// A new popup with one item per row (its columns joined by tabs, numbered from 1), with
// the command ids firstId, firstId + 1, ...; null when there is no row.
HMENU uds_row_menu(UdsTable* t, HWND window, UINT firstId, const int* cols);
// Builds that menu, tracks it where the last message happened, and destroys it.
BOOL uds_track_row_menu(UdsTable* t, HWND window, int reserved, UINT firstId, const int* cols);

// Appends a menu item whose text is the resource; FALSE when the resource is missing.
BOOL kvoAppendMenuRC(HMENU menu, UINT flags, UINT_PTR itemId, int id);
