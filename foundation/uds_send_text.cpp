// Table rows and values sent to a window as texts: each row's listed columns as one line
// (a list filled without tab stops, a text collector), or the text of one value (an edit
// field, a combo item). The texts live only for the send.
#include "foundation/memory.h"
#include "foundation/uds_sort.h"
#include "foundation/window_text.h"
#include "kelvo/win_window.h"

void uds_send_rows_text(UdsTable* t, const int* cols, HWND window, UINT message) {
  int number = 0;
  for (UdsTable* b = t; b; b = b->next) {
    for (int32_t i = 0; i < b->nslots; ++i) {
      UdsRow row = b->slots[i];
      if (!row) continue;
      hstring text = uds_row_to_string(b, row, cols, " ", ++number);
      SendMessage(window, message, 0, reinterpret_cast<LPARAM>(text ? text : ""));
      mem_free(text);
    }
  }
}

LRESULT uds_send_col_text(HWND window, UINT message, WPARAM wParam, UdsTable* t, UdsRow row,
                          int col) {
  hstring text = nullptr;
  if (t && row && col >= 0 && col < t->ncols) text = uds_col_to_string(t, col, row[col], row);
  LRESULT result = kvoSendTextMsg(window, message, wParam, text);
  mem_free(text);
  return result;
}
