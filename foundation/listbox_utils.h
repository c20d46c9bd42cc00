// List-box helpers. Multi-column list boxes show table rows as lines of text: callers
// build and read them in fixed-width form (each field padded with blanks to its column
// width, in characters), while the list box holds them in tabbed form (each field without
// trailing blanks and followed by a tab, shown in columns by the list box's tab stops).
// Tab stops are n cumulative column ends in characters; text after the last is the last
// field and is not converted. LbxSendMessage converts on the way in and out and makes the
// selection messages forgiving; the other helpers read and set selections and find items
// by their item data. Index and item-data arrays are program-heap blocks (mem_free).
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_types.h"

// Sends message to the list box: LB_ADDSTRING and LB_INSERTSTRING convert the caller's
// fixed-width line to tabbed form in place (the buffer must hold the line and one more
// byte per column); LB_GETTEXT converts what it receives back to fixed-width form (the
// buffer must hold the fixed-width line); LB_SETCURSEL clamps the index to the last item;
// LB_GETCURSEL clamps the selection into the items and selects it; LB_SELECTSTRING
// selects the nearest item when the text is not found. Other messages go unchanged.
LRESULT LbxSendMessage(HWND list, UINT message, WPARAM wParam, LPARAM lParam, int tab_count,
                       const int* tabs);
// Cuts the text in place to what fits a column of width characters on the window's DC:
// the character before the fit count becomes a blank and the text ends after its last
// non-blank within the fit count. Nothing for width 0.
void LbxFitText(HWND window, char* text, int width);
// Fixed-width line to tabbed line, in place, fitting each field to its column.
void LbxTabsToColumns(HWND window, char* text, int tab_count, const int* tabs);
// Tabbed line to fixed-width line, in place; a missing tab ends the conversion early.
void LbxColumnsToTabs(char* text, int tab_count, const int* tabs);

// Every item: the count, with new arrays of the indexes 0 to count-1 and of the item
// data (each only when asked; none for an empty list).
int LbxGetAllItems(HWND list, int32_t** indexes, intptr_t** item_data);
// Selects the item with the data (combo: CB_SETCURSEL, list: LB_SETSEL) and returns that
// message's result; -1 when no item has the data.
LRESULT LbxSelectByItemData(HWND control, intptr_t data, int combo);
// Makes the first of the first count items whose data equals data the current selection.
void LbxSetCurSelByItemData(HWND list, int count, intptr_t data);

// Fills a list box or combo box from the table's rows (list mode: the listed columns as
// a fixed-width line, with tab stops between them when there is more than one; combo
// mode: the to-string text of cols[0]). Rows the filter refuses are left out. With
// set_item_data each item's data is its row; the item of select_row is selected at the
// end. *ok_out is 0 when the control ran out of space (filling stops), else 1. When text
// is given, every list line is appended to it with a line break; returns text.
hstring uds_fill_listbox(UdsTable* t, const int* cols, HWND window, UINT add_message, hstring text,
                         UdsSlotFilterFn filter, int* ok_out, int set_item_data, int combo_mode,
                         UdsRow select_row);
