// The macro picker's list operations. The selected position in a list counts only the
// picker table's rows whose scope has the list's bit.
#include "templates/template_picker.h"

#include "companions/editor/editor_library.h"
#include "companions/resources/resources.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "kelvo/view_manager.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "state/current_window.h"
#include "templates/macro_tables.h"

namespace {

enum : int { kLbx = 0, kEdt = 1, kPaste = 2, kScope = 3, kHelp = 16044 };
const int kLists[] = {16047, 16045, 16046, 16048, 16049};

// The n-th row of the picker table whose scope has the bit.
UdsRow nth_with_bit(UdsTable* picker, int bit, int n) {
  // LB_GETCURSEL reports no selection as -1, which gives zero slots here and so a null row.
  int32_t slots = picker && n >= 0 ? uds_get_nslots(picker) : 0;
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(picker, i);
    // n counts down only on rows that pass the bit test, since && stops before n-- otherwise. For
    // bit 2, scopes 1, 2, 3, 2 and n = 1, the result is the third row.
    if (row && (uds_GetInt(kScope, row) & bit) && n-- == 0) return row;
  }
  return nullptr;
}

// Turns a list position back into a row by repeating the filter of TUPickerFillLists, so both must
// pick the same rows in the same order.
UdsRow selected(UdsTable* picker, HWND dialog, int list_id) {
  auto at = static_cast<int>(SendDlgItemMessage(dialog, list_id, LB_GETCURSEL, 0, 0));
  return nth_with_bit(picker, TUPickerScopeBit(list_id), at);
}

}  // namespace

// 16047 has no case of its own and gets 1 from the default, as an unknown id does.
int TUPickerScopeBit(int list_id) {
  switch (list_id) {
    case 16045:
      return 2;
    case 16046:
      return 4;
    case 16048:
      return 16;
    case 16049:
      return 32;
    default:
      return 1;
  }
}

HWND TUEditorWindow(HWND dialog, int control_id) { return EditorLibWindow(dialog, control_id); }

void TUPickerFillLists(UdsTable* picker, HWND dialog) {
  for (int list : kLists) {
    HWND control = GetDlgItem(dialog, list);
    if (!control) continue;
    // Drawing stays off while the list is emptied and filled, so it does not repaint for each
    // item; the whole control is invalidated once drawing is on again.
    SendMessage(control, WM_SETREDRAW, FALSE, 0);
    SendMessage(control, LB_RESETCONTENT, 0, 0);
    int bit = TUPickerScopeBit(list);
    int32_t slots = picker ? uds_get_nslots(picker) : 0;
    for (int32_t i = 0; i < slots; ++i) {
      UdsRow row = uds_row_by_index(picker, i);
      if (!row || !(uds_GetInt(kScope, row) & bit)) continue;
      const char* text = uds_GetText(kLbx, row);
      // A macro without text is still added, as an empty item; leaving it out would shift the
      // positions that nth_with_bit counts.
      SendMessage(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    }
    SendMessage(control, WM_SETREDRAW, TRUE, 0);
    ShowWindow(control, SW_SHOW);
    InvalidateRect(control, nullptr, TRUE);
  }
}

// With no selection the old help text stays; a selected macro without help text clears it.
void TUPickerShowHelp(UdsTable* picker, HWND dialog, int list_id) {
  UdsRow row = selected(picker, dialog, list_id);
  const char* text = row ? uds_GetText(kEdt, row) : nullptr;
  if (row) SetDlgItemText(dialog, kHelp, text ? text : "");
}

void TUPickerPaste(UdsTable* picker, HWND dialog, int list_id, HWND editor) {
  UdsRow row = selected(picker, dialog, list_id);
  const char* text = row ? uds_GetText(kPaste, row) : nullptr;
  // TRUE lets the editor undo the paste.
  if (editor && text) SendMessage(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}

namespace {

enum : int {
  kPickerDialog = 16040,
  kPickerText = 2854,
  kPickerOtherText = 2855,
  kPickerCommand = 10019,
  kSysHelp = 2003,
  kSysClose = 0xF060,
};
const char kDialogIdProp[] = "_KVODLGID";

HWND& picker_window() {
  static HWND window = nullptr;
  return window;
}
// The window may already have been destroyed along with its owner, so the handle is checked before
// it is used.
void forget_picker() {
  if (picker_window() && IsWindow(picker_window())) DestroyWindow(picker_window());
  picker_window() = nullptr;
}
const KvoResetRegistrar kResetPicker(&forget_picker);

// The picker table of the current diagram, loaded for its DBMS when there is none.
UdsTable* picker_table() {
  HWND window = kvo_current_window();
  TmplMacroIndexLoaded(window);
  return reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, kTmplSlotPicker));
}

bool is_list(int id) {
  for (int list : kLists)
    if (list == id) return true;
  return false;
}

}  // namespace

// Forgets a handle whose window is gone, so that TmplMacroPickerOpen can make a new picker.
HWND TmplMacroPickerWindow(void) {
  if (picker_window() && !IsWindow(picker_window())) picker_window() = nullptr;
  return picker_window();
}

void TmplMacroPickerOpen(HWND window) {
  if (TmplMacroPickerWindow()) return;
  // WM_INITDIALOG runs inside this call, before the handle is stored, so code reached from it must
  // work with its own dialog argument.
  picker_window() = CreateDialogParam(res_module(), MAKEINTRESOURCE(kPickerDialog), window,
                                      TmplMacroPickerDlgProc, 0);
  if (picker_window()) ShowWindow(picker_window(), SW_SHOW);
}

// The handle is cleared first, so messages handled during DestroyWindow already find no open
// picker. The argument is not used.
int TmplMacroPickerClose(HWND) {
  HWND picker = TmplMacroPickerWindow();
  if (!picker) return 0;
  picker_window() = nullptr;
  DestroyWindow(picker);
  return 1;
}

void TmplAddPickerMenuItem(HWND dialog, int command_id) {
  // FALSE gives the dialog its own copy of the system menu, so other windows keep theirs. Nothing
  // looks for an existing item: a second call appends a second one.
  HMENU menu = GetSystemMenu(dialog, FALSE);
  if (!menu) return;
  char text[128] = "";
  LoadString(res_module(), command_id == kPickerCommand ? kPickerText : kPickerOtherText, text,
             sizeof text);
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, static_cast<UINT_PTR>(command_id), text);
}

HWND TmplPickerEditor(HWND picker) {
  // The picker was made for the editor's window: its dialog is the one the editor library
  // knows, or, for a child window as the parent, the dialog above it.
  HWND parent = GetParent(picker);
  HWND editor = EditorLibEditorOf(parent);
  return editor || !parent ? editor : EditorLibEditorOf(GetParent(parent));
}

INT_PTR TmplMacroPickerDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      SetProp(dialog, kDialogIdProp,
              reinterpret_cast<HANDLE>(static_cast<intptr_t>(kPickerDialog)));
      kvoAppendUserMenu(dialog);
      UdsTable* picker = picker_table();
      TUPickerFillLists(picker, dialog);
      TUPickerShowHelp(picker, dialog, kLists[0]);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wparam), code = HIWORD(wparam);
      if (id == IDOK || id == IDCANCEL) {
        TmplMacroPickerClose(GetParent(dialog));
        return TRUE;
      }
      if (!is_list(id)) return FALSE;
      // The other four lists lose their selection, so at most one macro is selected across all
      // five. LB_SETCURSEL sends no LBN_SELCHANGE, so this does not call itself again.
      if (code == LBN_SELCHANGE) {
        TUPickerShowHelp(picker_table(), dialog, id);
        for (int list : kLists)
          if (list != id)
            SendDlgItemMessage(dialog, list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      } else if (code == LBN_DBLCLK) {
        TUPickerPaste(picker_table(), dialog, id, TmplPickerEditor(dialog));
      }
      return FALSE;
    }
    case WM_SYSCOMMAND:
      if (LOWORD(wparam) == kSysHelp) {
        KelvoDisplayContextHelp(dialog, 0, 3);
        return TRUE;
      }
      // Windows uses the low four bits of a system command itself, so 0xF063 has to count as
      // 0xF060. The help id 2003 is 0x7D3 and would become 0x7D0 under the mask, which is why it
      // is compared unmasked.
      if ((wparam & 0xFFF0) == kSysClose) {
        TmplMacroPickerClose(GetParent(dialog));
        return TRUE;
      }
      return FALSE;
    case WM_DESTROY:
      // A window has to remove its properties before it is gone. The value is a number cast to a
      // handle, so there is nothing to free.
      RemoveProp(dialog, kDialogIdProp);
      return TRUE;
    default:
      return FALSE;
  }
}
