// The grid options dialog (template 2020) of a diagram window: snap to grid (W80) and the
// grid step in x and y (W82, W84); its layout button asks whether to lay the whole model
// out again.
#pragma once

#include "kelvo/win_types.h"

INT_PTR GridOptionsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Runs dialog 2020 modally on the window; the dialog's result (1 after OK or the layout
// button, 0 on Cancel).
int GridOptionsDialogRun(HWND window);
