// The macro picker's list operations. The selected position in a list counts only the
// picker table's rows whose scope has the list's bit.
#include "templates/template_picker.h"

#include "companions/editor/editor_library.h"
#include "kelvo/foundation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

namespace {

enum : int { kLbx = 0, kEdt = 1, kPaste = 2, kScope = 3, kHelp = 16044 };
const int kLists[] = {16047, 16045, 16046, 16048, 16049};

// The n-th row of the picker table whose scope has the bit.
UdsRow nth_with_bit(UdsTable* picker, int bit, int n) {
  int32_t slots = picker && n >= 0 ? uds_get_nslots(picker) : 0;
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(picker, i);
    if (row && (uds_GetInt(kScope, row) & bit) && n-- == 0) return row;
  }
  return nullptr;
}

UdsRow selected(UdsTable* picker, HWND dialog, int list_id) {
  auto at = static_cast<int>(SendDlgItemMessage(dialog, list_id, LB_GETCURSEL, 0, 0));
  return nth_with_bit(picker, TUPickerScopeBit(list_id), at);
}

}  // namespace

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
    SendMessage(control, WM_SETREDRAW, FALSE, 0);
    SendMessage(control, LB_RESETCONTENT, 0, 0);
    int bit = TUPickerScopeBit(list);
    int32_t slots = picker ? uds_get_nslots(picker) : 0;
    for (int32_t i = 0; i < slots; ++i) {
      UdsRow row = uds_row_by_index(picker, i);
      if (!row || !(uds_GetInt(kScope, row) & bit)) continue;
      const char* text = uds_GetText(kLbx, row);
      SendMessage(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
    }
    SendMessage(control, WM_SETREDRAW, TRUE, 0);
    ShowWindow(control, SW_SHOW);
    InvalidateRect(control, nullptr, TRUE);
  }
}

void TUPickerShowHelp(UdsTable* picker, HWND dialog, int list_id) {
  UdsRow row = selected(picker, dialog, list_id);
  const char* text = row ? uds_GetText(kEdt, row) : nullptr;
  if (row) SetDlgItemText(dialog, kHelp, text ? text : "");
}

void TUPickerPaste(UdsTable* picker, HWND dialog, int list_id, HWND editor) {
  UdsRow row = selected(picker, dialog, list_id);
  const char* text = row ? uds_GetText(kPaste, row) : nullptr;
  if (editor && text) SendMessage(editor, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text));
}
