// The macro picker's operations on its lists and on the editor it pastes into: the five
// lists by scope bit, the help text of a macro, and the paste of its text.
#pragma once

#include "foundation/uds.h"
#include "kelvo/win_types.h"

// The window the editor library reports for the dialog's editor control; the picker is
// made for it.
HWND TUEditorWindow(HWND dialog, int control_id);
// Fills the lists 16047 (scope bit 1), 16045 (2), 16046 (4), 16048 (16) and 16049 (32) with
// the "Lbx" text of each macro whose scope has the bit, in table order.
void TUPickerFillLists(UdsTable* picker, HWND dialog);
// The "Edt" text of the macro selected in the list goes to control 16044.
void TUPickerShowHelp(UdsTable* picker, HWND dialog, int list_id);
// The "Paste" text of the macro selected in the list replaces the editor's selection.
void TUPickerPaste(UdsTable* picker, HWND dialog, int list_id, HWND editor);
// The scope bit of a picker list.
int TUPickerScopeBit(int list_id);
