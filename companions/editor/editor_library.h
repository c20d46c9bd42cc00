// The editor library layer: the code editors of the template dialogs are multi-line edit
// controls; the library reports, for a dialog's editor control, the window that stands for
// it (operation 11), and for a window the editor last reported under it (operation 12), so
// that a macro picker opened for an editor pastes into it.
#pragma once

#include "kelvo/win_types.h"

// The window of the dialog's editor control (null when there is none); it becomes the
// editor of the dialog for EditorLibEditorOf.
HWND EditorLibWindow(HWND dialog, int control_id);
// The editor last reported for the window (its dialog), or null.
HWND EditorLibEditorOf(HWND window);
