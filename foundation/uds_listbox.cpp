// Filling a list box or combo box from a UDS table: one item per accepted row, either the
// text of one column (combo mode) or the listed columns as one fixed-width line, which
// the list-box helper turns into tabbed form for the list box's tab stops.
//
// Column widths count characters, a double-byte pair being one, as the list-box helper
// counts them when it splits the line at its tab stops; a field therefore may take more
// bytes than its width, and the line is built in a buffer that grows to what it holds.
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/char_class.h"
#include "foundation/listbox_utils.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/win_controls.h"

namespace {

constexpr int kRowNumberWidth = 4;

int listed_width(const UdsTable* t, int col) {
  if (col == UDS_COL_ROWNUM) return kRowNumberWidth;
  return col >= 0 && col < t->ncols && t->cols ? t->cols[col].width : 0;
}

hstring cell_text(UdsTable* block, UdsRow row, int col, int number) {
  if (col == UDS_COL_ROWNUM) {
    char text[16];
    std::snprintf(text, sizeof text, " %d", number);
    return kvostr_dup(text);
  }
  if (col < 0 || col >= block->ncols) return nullptr;
  return uds_col_to_string(block, col, row[col], row);
}

// Appends at most width whole characters of text to the line and, with pad, blanks up to
// width characters.
void put_field(std::string& line, const char* text, int width, bool pad) {
  int chars = 0;
  for (const char* p = text; p && *p && chars < width; ++chars) {
    int n = kvostr_char_len(p);
    line.append(p, static_cast<size_t>(n));
    p += n;
  }
  if (pad && chars < width) line.append(static_cast<size_t>(width - chars), ' ');
}

}  // namespace

hstring uds_fill_listbox(UdsTable* t, const int* cols, HWND window, UINT add_message, hstring text,
                         UdsSlotFilterFn filter, int* ok_out, int set_item_data, int combo_mode,
                         UdsRow select_row) {
  if (ok_out) *ok_out = 1;
  if (!t || !cols || cols[0] == UDS_COLS_END) return text;
  const bool combo = combo_mode != 0;
  const UINT set_data = combo ? CB_SETITEMDATA : LB_SETITEMDATA;
  const UINT get_data = combo ? CB_GETITEMDATA : LB_GETITEMDATA;

  int n = uds_cols_count(cols);
  int* offsets = nullptr;
  if (!combo) {
    offsets = uds_col_offsets(t, cols, n);
    if (n > 1 && offsets) {
      std::vector<int> stops(static_cast<size_t>(n - 1));
      for (int i = 0; i < n - 1; ++i) stops[static_cast<size_t>(i)] = offsets[i] * 4;
      SendMessage(window, LB_SETTABSTOPS, static_cast<WPARAM>(n - 1),
                  reinterpret_cast<LPARAM>(stops.data()));
    }
  }

  int number = 0;
  LRESULT selected = -1;
  bool stopped = false;
  std::string line;
  std::vector<char> item;
  for (UdsTable* b = t; b && b->nslots > 0 && !stopped; b = b->next) {
    for (int32_t i = 0; i < b->nslots; ++i) {
      UdsRow row = b->slots[i];
      if (!row) continue;
      if (filter && !filter(t, &b->slots[i])) continue;
      ++number;
      LRESULT added;
      if (combo) {
        hstring cell = cell_text(b, row, cols[0], number);
        added = SendMessage(window, add_message, 0, reinterpret_cast<LPARAM>(cell ? cell : ""));
        mem_free(cell);
      } else {
        line.clear();
        for (int c = 0; c < n; ++c) {
          hstring cell = cell_text(b, row, cols[c], number);
          put_field(line, cell, listed_width(t, cols[c]), n > 1);
          mem_free(cell);
        }
        if (text) {
          text = kvostr_append(text, line.c_str());
          text = kvostr_append_newline(text, " ");
        }
        // The tabbed form is built in place and takes at most one more byte per column.
        item.assign(line.begin(), line.end());
        item.resize(line.size() + static_cast<size_t>(n) + 1, '\0');
        added = LbxSendMessage(window, add_message, 0, reinterpret_cast<LPARAM>(item.data()), n - 1,
                               offsets);
      }
      if (added == LB_ERRSPACE) {
        if (ok_out) *ok_out = 0;
        stopped = true;
        break;
      }
      if (added < 0) continue;
      if (set_item_data)
        SendMessage(window, set_data, static_cast<WPARAM>(added), reinterpret_cast<LPARAM>(row));
      if (row == select_row) selected = added;
    }
  }
  if (selected >= 0 && set_item_data &&
      SendMessage(window, get_data, static_cast<WPARAM>(selected), 0) !=
          reinterpret_cast<LRESULT>(select_row)) {
    // A sorted control has moved the item since it was added; its data finds it.
    int moved = GetSelWithItemData(window, reinterpret_cast<intptr_t>(select_row), combo);
    if (moved >= 0) selected = moved;
  }
  if (selected >= 0) {
    if (combo)
      SendMessage(window, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    else
      LbxSendMessage(window, LB_SETCURSEL, static_cast<WPARAM>(selected), 0, n - 1, offsets);
  }
  mem_free(offsets);
  return text;
}
