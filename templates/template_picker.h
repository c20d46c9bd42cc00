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

// The picker dialog (template 16040): modeless, at most one at a time. Open makes it for
// the window (an editor window TUEditorWindow reported) unless one is open; Close destroys
// it, 1 when one was open.
void TmplMacroPickerOpen(HWND window);
int TmplMacroPickerClose(HWND window);
// The open picker's window, or null.
HWND TmplMacroPickerWindow(void);
INT_PTR TmplMacroPickerDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Appends a separator and the picker item of that command id to the dialog's system menu.
void TmplAddPickerMenuItem(HWND dialog, int command_id);
// The editor the picker pastes into: the one the editor library reported for its parent.
HWND TmplPickerEditor(HWND picker);
