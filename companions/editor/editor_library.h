// The editor library: the code editor control of dialogs and template editors, and the
// operations the rest of the library calls it by.
//
// An editor control (window class "KelvoEditCtrl20", or "KelvoEditCtrl20Dlg" in dialog
// templates) is a frame around an inner multi-line edit that fills it, below an optional
// label line. The frame stands for the edit towards its dialog: text, font, selection and
// the other edit messages go to the inner edit, the inner edit's notifications reach the
// dialog under the frame's control id, and the focus given to the frame goes to the inner
// edit. Plain edit controls serve where a dialog has no editor control.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

inline constexpr char kEditorClass[] = "KelvoEditCtrl20";
inline constexpr char kEditorDialogClass[] = "KelvoEditCtrl20Dlg";
// The control id of the inner edit within its frame.
enum : int { kEditorInnerId = 1 };

// Start-up: the resource library's module, which the classes are registered for, and the
// registration of both classes (again after a library reset, which forgets classes).
// Dialogs that hold editor controls call EditorLibRegisterClasses before they are made.
void EditorLibInit(HINSTANCE resources);
bool EditorLibRegisterClasses(void);
// Whether the window is an editor control's frame.
bool EditorLibIsEditor(HWND window);
// The inner edit of an editor control's frame; any other window is its own edit.
HWND EditorLibInnerEdit(HWND window);
// The child-window callback a dialog runs over its children when it moves: an editor
// control lays its label and inner edit out again. Always continues the enumeration.
BOOL EditorLibChildMoved(HWND child, LPARAM lparam);
// The message an editor control sends to its inner edit when the edit gets the focus
// (the edit becomes the current edit control of whoever watches for it); lparam is the
// frame.
UINT EditorLibCurrentMessage(void);
// Hands the editor a label text, shown on a line above the edit (null or empty: none).
void EditorLibSetLabel(HWND editor, const char* text);
// The window of the dialog's editor control (null when there is none); it becomes the
// editor of the dialog for EditorLibEditorOf.
HWND EditorLibWindow(HWND dialog, int control_id);
// The edit window texts are pasted into for the window: the inner edit of an editor
// control's frame; for any other window, that of the editor last reported for it (its
// dialog). Null when there is none.
HWND EditorLibEditorOf(HWND window);
