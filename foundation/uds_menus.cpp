// Popup menus built from a table: one item per named column, or one per row.
#include "foundation/uds_menus.h"

#include <cstring>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_window.h"

HMENU uds_col_menu(UdsTable* t, int, const int* cols, const UINT* ids) {
  if (!t || t->ncols <= 0 || !t->cols || !cols || !ids) return nullptr;
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  for (const int* c = cols; *c != UDS_COLS_END; ++c) {
    if (*c < 0 || *c >= t->ncols || !t->cols[*c].name) continue;
    AppendMenu(menu, MF_STRING, ids[*c], t->cols[*c].name);
  }
  return menu;
}

BOOL uds_track_col_menu(UdsTable* t, HWND window, int reserved, const int* cols, const UINT* ids) {
  HMENU menu = uds_col_menu(t, reserved, cols, ids);
  if (!menu) return FALSE;
  POINT at{0, 0};
  GetCursorPos(&at);
  BOOL result = TrackPopupMenu(menu, TPM_LEFTALIGN, at.x, at.y, 0, window, nullptr);
  DestroyMenu(menu);
  return result;
}

HMENU uds_row_menu(UdsTable* t, HWND, UINT firstId, const int* cols) {
  if (uds_get_nrows(t) == 0) return nullptr;
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  UINT id = firstId;
  int number = 0;
  for (UdsTable* b = t; b && b->nslots > 0; b = b->next) {
    for (int32_t i = 0; i < b->nslots; ++i) {
      UdsRow row = b->slots[i];
      if (!row) continue;
      hstring text = uds_row_to_string(b, row, cols, "\t", ++number);
      AppendMenu(menu, MF_STRING, id++, text ? text : "");
      mem_free(text);
    }
  }
  return menu;
}

BOOL uds_track_row_menu(UdsTable* t, HWND window, int, UINT firstId, const int* cols) {
  HMENU menu = uds_row_menu(t, window, firstId, cols);
  if (!menu) return FALSE;
  DWORD pos = GetMessagePos();  // where the last message happened
  int x = static_cast<SHORT>(LOWORD(pos)), y = static_cast<SHORT>(HIWORD(pos));
  BOOL result = TrackPopupMenu(menu, TPM_LEFTALIGN, x, y, 0, window, nullptr);
  DestroyMenu(menu);
  return result;
}

BOOL kvoAppendMenuRC(HMENU menu, UINT flags, UINT_PTR itemId, int id) {
  char text[256];
  if (LoadString(res_module(), static_cast<UINT>(id), text, sizeof text) <= 0) return FALSE;
  return AppendMenu(menu, flags, itemId, text);
}
