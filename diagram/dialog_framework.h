// The modal dialog framework: the runner that every dialog of the library goes through,
// the common dialog procedure of the two library dialog classes, the window procedures
// of those classes, and the helpers they share (system-menu items, centring, the Close
// command, disabling the other top-level windows while a dialog runs).
#pragma once

#include <cstdint>

#include "kelvo/dialogs.h"
#include "kelvo/win_dialog.h"

// Window data of the two library dialog classes, after the standard dialog data: a
// 16-bit word that is 1 from creation until the caller's procedure has handled
// WM_INITDIALOG, then the caller's dialog procedure.
enum : int {
  kDlgInitWordOffset = DLGWINDOWEXTRA,
  kDlgProcOffset = DLGWINDOWEXTRA + 2,
  kDlgWindowExtra = kDlgProcOffset + static_cast<int>(sizeof(DLGPROC)),
};

// The window property that holds a framework dialog's id while it is open.
extern const char kKvoDialogIdProp[];  // "_KVODLGID"

// System-menu commands the framework adds.
enum : UINT {
  kSysCmdContextHelp = 2003,
  kSysCmdUndo = 199,  // the message numbers EM_UNDO, WM_CUT, WM_COPY, WM_PASTE
  kSysCmdCut = 768,
  kSysCmdCopy = 769,
  kSysCmdPaste = 770,
};

// The dialog procedure given to the system for templates of the two classes.
INT_PTR KelvoCommonDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Window procedures of "KelvoDialog" and "KelvoEditSysMenuDlg".
LRESULT KelvoDialogClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT KelvoEditSysMenuDlgClassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Adds the context-help item (once) and, for an editor command run from the frame, the
// editor popup to the dialog's system menu; returns the system menu.
HMENU KelvoDlgAddSysMenuItems(HWND dialog);
// The first of the controls 2002, IDOK, IDCANCEL and IDNO that exists gets the focus and
// its command; the result of that command, 0 when none exists.
LRESULT DlgPressDefaultButton(HWND dialog);
// 1 when the menu holds an item with the command id (0 counts as present) and an item
// whose text, read by position up to 40 characters, equals text (null counts as present).
int MenuHasItemAndText(HMENU menu, UINT id, const char* text);
// 1 for the dialogs that edit subject areas and stored displays.
int IsViewManagerDialog(int32_t dialog_id);
// Enables (or disables) the parent and the parent's Z-order siblings of the instance
// other than the current diagram window, as many as there are diagram windows, when more
// than one is counted.
void KelvoEnableTopWindows(HWND parent, HINSTANCE instance, int enable);

// The number of dialogs running through the runner (nested runs count each).
int32_t kvo_dialog_depth(void);
