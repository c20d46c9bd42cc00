// Helpers that the library's dialog procedures share: edit controls subclassed so that
// multi-line edits behave inside dialogs and the framework knows which edit control is
// current; list and combo boxes refilled from UDS tables and items found by their data;
// the override marker on control texts; bitmap resources and packed DIBs painted with
// their own palettes; and the choice of the splash bitmap.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/uds.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"

// ---- Edit controls ----
// The edit control that the system-menu edit items act on; null when none.
HWND DlgGetCurrentEditCtl(void);
void DlgSetCurrentEditCtl(HWND edit);
// The procedure the edit subclass passes messages on to; null forgets it.
void DlgSetSavedEditProc(WNDPROC proc);
// The subclass procedure installed by the dialog runner while a dialog runs (null when
// no dialog runs: controls are then left as they are).
WNDPROC DlgGetEditSubclassProc(void);
void DlgSetEditSubclassProc(WNDPROC proc);
// For a nonzero id, saves the control's procedure as the one every subclassed edit
// control passes its messages on to, and installs the subclass procedure.
void DlgSubclassEditCtl(HWND dialog, int id);
// Multi-line edits take Enter as a line break and leave on Tab; Esc cancels the dialog.
// The message id of the editor library (none in this build) makes any edit current.
LRESULT EditCtlSubclassProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam);

// ---- Lists ----
// Refills a list box (or, in combo mode, a combo box) from the table through
// uds_fill_listbox and selects index selection when it is 0 or more; in list mode the
// first visible item stays where it was and the control is repainted once at the end.
void CtlUdsRedraw(HWND control, UdsTable* table, const int* cols, int selection, int set_item_data,
                  UdsSlotFilterFn filter, int16_t combo_mode, int* ok_out, UdsRow select_row);
// Refills a multi-selection list box (item data set) and selects the listed indexes; the
// index array is freed.
void DlgUdsRedrawExtSel(UdsTable* table, HWND dialog, int id, const int* cols, int count,
                        int32_t* indexes, int* ok_out);
// The index of the first item whose data (read with get_data_message) equals value, or
// not_found. The item count is read with the message of the same family.
int CtlItemRowIndex(HWND control, intptr_t value, UINT get_data_message, int not_found);
// The list box's selection and the table's row at it; index -1 and row 0 when the box is
// empty. Either out pointer may be null.
void DlgLbxGetSelRow(HWND dialog, UdsTable* table, int id, UdsRow* row_out, int* index_out);

// ---- Bitmaps ----
// Checks a packed device-independent bitmap of size bytes: a 40-byte (or later) header
// of a positive width, a nonzero height and 1, 4, 8, 16, 24 or 32 bits per pixel, its
// colour table and its pixel rows within the bytes. The colour count and the offset of
// the pixels when it is sound.
bool dlg_check_packed_dib(const void* bytes, size_t size, int* colors_out, DWORD* bits_offset_out);
// Paints a bitmap of the module's resources (by name, or an id through MAKEINTRESOURCE) at
// (x, y), stretched to size with stretch set, else unscaled, with a palette of its own
// colours; 1 when painted, 0 when the bitmap cannot be found or is malformed, or the
// palette cannot be made.
int PaintDIBResource(HDC dc, int x, int y, HINSTANCE module, LPCSTR bitmap, int16_t stretch,
                     SIZE size);
// The same for a packed DIB in a global memory block.
int PaintDIB(HDC dc, int x, int y, int unused, HGLOBAL dib, int16_t stretch, SIZE size);
// Resizes the window (position kept, repainted) to the bitmap's size plus twice the
// margins; nothing when the size is right already or the bitmap is missing.
void SizeWindowToDIBResource(HWND window, int margin_x, int margin_y, HINSTANCE module,
                             LPCSTR bitmap);
// The bitmap name for the splash window or, with about set, the about window, and its
// margins: "jxmono" on a one-colour device, else "jx4" (about) or "jxSplash".
const char* SplashBitmapFor(HDC dc, POINT* margins, int16_t about);
