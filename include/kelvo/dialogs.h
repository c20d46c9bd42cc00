// Exported dialog services of the library: the modal dialog runner, the extended message
// box, the dialog and list-box utilities, and the drag-and-drop list box.
#pragma once

#include <cstdint>

#include "kelvo/win_types.h"

struct UdsTable;

// The record of an extended message box, filled by the caller after
// KelvoMessageBoxExInit has cleared it.
typedef struct MsgBoxExParams {
  const char* text;        // the message; lines separated by line feeds
  const char* check_text;  // text of check box 15043; null keeps the template's
  int16_t* check_state;    // in: initial state; out: state when OK or Yes closed the box;
                           // null removes the check box
  uint32_t style;          // MB_ icon (0xF0) and button (0x0F) bits
  int16_t tabbed;          // nonzero: the text is measured with the tab stops
  int32_t tab_count;
  const int32_t* tab_stops;
  const char* caption;    // null: "Torvane Kelvo/KVX"
  int32_t* radio_result;  // non-null selects the radio template; out: 1 when the first
                          // radio button was selected when OK or Yes closed the box
  int32_t radio_initial;  // nonzero: the second radio button starts enabled and selected
} MsgBoxExParams;

KVO_EXTERN_C_BEGIN
// ---- The dialog runner ----
// Runs a dialog template of the resource library modally: the library's other top-level
// windows are disabled meanwhile, and a template of class "KelvoDialog" or
// "KelvoEditSysMenuDlg" runs under the library's common dialog procedure, which calls
// proc. The value given to EndDialog, or -1 when the dialog could not be created.
KVO_API INT_PTR KelvoDialogBoxParam(HINSTANCE instance, uint16_t template_id, HWND parent,
                                    DLGPROC proc, LPARAM param, int32_t dialog_id);
KVO_API INT_PTR KelvoDialogBox(HINSTANCE instance, uint16_t template_id, HWND parent, DLGPROC proc,
                               int32_t dialog_id);
// The same with the module instance; the 16-bit result. A null procedure shows message
// 2439 with the name and returns -1.
KVO_API int KelvoRunDialogParam(HWND parent, DLGPROC proc, int32_t template_id, const char* name,
                                LPARAM param);
KVO_API int KelvoRunDialog(HWND parent, DLGPROC proc, int32_t template_id, const char* name);
// Moves the window to the centre of the screen, keeping its size, without repainting.
KVO_API void KelvoDlgCenter(HWND window);

// The product window (template 330): the splash screen until it is first destroyed (a
// click, OK or its 5-second timer closes it), the about box afterwards (ended by OK or a
// click with the low word of wParam).
KVO_API INT_PTR SplashWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// Template 3000: selects the parent or the child entity of the selected relationship; 1
// when a choice was made or nothing needed asking (no relationship selected), 0 on
// Cancel.
KVO_API INT_PTR RelEndDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The init parameter of template 3100: the message, the prompt and the name in use, a
// host-memory string (kvoAllocMem) that an accepted new name replaces.
struct NameConflictRecord {
  const char* message;
  const char* prompt;
  char* name;
};
// Template 3100: 1 when a name that differs from the old one other than in letter case
// was accepted, 0 on Cancel; the same name in other case keeps the dialog open.
KVO_API INT_PTR NameInUseDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// ---- The extended message box ----
KVO_API void KelvoMessageBoxExInit(MsgBoxExParams* params);
// The id of the button that closed the box; the runner's failure result when the box
// could not be shown.
KVO_API int KelvoMessageBoxEx(HWND owner, MsgBoxExParams* params);
// A box with a check box whose state the caller keeps: the state is copied back whatever
// button closed the box (it changes only when OK or Yes did).
KVO_API int KelvoMessageBoxCheck(HWND owner, const char* text, uint32_t style,
                                 const char* check_text, int16_t* check_state);

// ---- Dialog utilities ----
// Subclasses the two edit controls (a zero id is skipped) so that multi-line edits take
// Enter and Tab inside the dialog; the control of id1 becomes the current edit control.
KVO_API void DlgSubclassEditPair(HWND dialog, int id1, int id2);
// Refills a list box (or, in combo mode, a combo box) of the dialog from the table's
// rows and selects index selection when it is 0 or more.
KVO_API void DlgUdsRedraw(HWND dialog, struct UdsTable* table, const int* cols, int id,
                          int selection, int set_item_data,
                          int (*filter)(struct UdsTable*, intptr_t**), int16_t combo_mode,
                          int* ok_out, intptr_t* select_row);
// The index of the first item whose data (read with get_data_message) equals value, or
// not_found.
KVO_API int DlgItemRowIndex(HWND dialog, int id, intptr_t value, UINT get_data_message,
                            int not_found);
// The index of the first combo-box item whose data equals value; -1 when none, and -1
// at once when both value and flag are 0.
KVO_API int DlgComboItemRowIndex(HWND dialog, int id, intptr_t value, int flag);
// The override marker, a trailing "*" on a control text shorter than 50 characters:
// removed with remove set, else appended unless already there.
KVO_API void DlgItemDrawOverride(HWND dialog, int id, int16_t remove);

// ---- List-box helpers ----
// The selected items of a list box: the count, with new heap arrays of their indexes and
// item data when asked (out pointers are set to null first).
KVO_API int LbxCtrlGetExtendedSel(HWND list, int32_t** indexes, intptr_t** item_data);
KVO_API int LbxGetExtendedSel(HWND dialog, int id, int32_t** indexes, intptr_t** item_data);
KVO_API void LbxSetExtendedSel(HWND dialog, int id, int count, const int32_t* indexes);
KVO_API int LbxSelectAll(HWND dialog, int id);
KVO_API int GetSelWithItemData(HWND control, intptr_t data, int combo);
KVO_API void LbxSetExtendedSelByItemData(HWND list, int count, const intptr_t* data);

// ---- Window text ----
// The text of a dialog item, set through WM_SETTEXT; 0 only when a long text failed.
KVO_API int kvostr_set_dlg_item_text(HWND dialog, int id, const char* text);
// A new heap string with a control's text (index < 0: WM_GETTEXT style; else the item of
// a list), trailing blanks cut; null when the text is empty.
KVO_API char* kvostrGetWinText(HWND window, UINT length_message, UINT get_message, int index);
// The selected text of an edit control as a new heap string (0 for an empty selection);
// the whole text is fetched once into *text_slot.
KVO_API char* kvostr_get_edit_sel(HWND edit, char** text_slot);

// ---- Drag-and-drop list box ----
// Makes the owner-drawn list box a drag-and-drop list box; the object lives until the
// window is destroyed. The second argument is not read.
KVO_API void kvoDragDropUdsOrder(HWND list, LPARAM unused);
KVO_EXTERN_C_END
