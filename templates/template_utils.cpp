// Table and list operations of the template modules, and the undo list through which the
// template updates of the host roll a failed batch of text edits back.
#include "templates/template_utils.h"

#include <vector>

#include "foundation/listbox_utils.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_stream.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"

namespace {

enum : int { kUndoRow = 0, kUndoText = 1 };

// Walks the slots in order, skips empty ones and stops when fn returns false. The slot count is
// read once, so rows added past it during the walk are not visited.
template <typename Fn>
void each_row(UdsTable* table, Fn fn) {
  int32_t slots = uds_get_nslots(table);
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (row && !fn(row, i)) return;
  }
}

// Position of value in column 0 of the order table, -1 when absent.
int order_of(UdsTable* order, UdsValue value) {
  int ordinal = -1;
  if (!uds_col_has_value(order, 0, value, &ordinal, nullptr)) return -1;
  return ordinal;
}

// The item data of the selected items of a list box.
std::vector<intptr_t> selected_data(HWND list) {
  std::vector<intptr_t> data;
  LRESULT count = SendMessage(list, LB_GETSELCOUNT, 0, 0);
  if (count <= 0) return data;
  std::vector<int> items(static_cast<size_t>(count));
  LRESULT got = SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                            reinterpret_cast<LPARAM>(items.data()));
  for (LRESULT i = 0; i < got; ++i)
    data.push_back(SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(items[i]), 0));
  return data;
}

// The predicate of the fill in progress, turned around for the second list. One fill runs
// at a time: the lists are filled on the user-interface thread.
UdsSlotFilterFn g_predicate = nullptr;
// An empty slot gives 0 instead of a negated answer, so it does not turn up in the second list.
int refused(UdsTable* t, UdsRow* slot) { return slot && *slot && !g_predicate(t, slot); }

void fill(HWND list, UdsTable* table, const int* cols, UdsSlotFilterFn filter) {
  int ok = 1;
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  if (filter)
    mem_free(
        uds_fill_listbox(table, cols, list, LB_ADDSTRING, nullptr, filter, &ok, 1, 0, nullptr));
  // Index -1 addresses all items of a multiple-selection list, so the fill ends with nothing
  // selected.
  SendMessage(list, LB_SETSEL, FALSE, -1);
}

}  // namespace

// Rows the predicate accepts go to list_a and the others to list_b; a null predicate leaves both
// empty. Selections are read before the refill and kept by item data, since positions change. With
// swap, what was selected in one list is selected in the other, which suits items that have just
// changed sides.
void TUFillAttachLists(HWND list_a, HWND list_b, UdsTable* table, const int* cols,
                       UdsSlotFilterFn predicate, int swap) {
  std::vector<intptr_t> was_a = selected_data(list_a), was_b = selected_data(list_b);
  g_predicate = predicate;
  fill(list_a, table, cols, predicate);
  fill(list_b, table, cols, predicate ? refused : nullptr);
  g_predicate = nullptr;
  for (intptr_t data : swap ? was_b : was_a) LbxSelectByItemData(list_a, data, 0);
  for (intptr_t data : swap ? was_a : was_b) LbxSelectByItemData(list_b, data, 0);
}

void TUFillAttachLists1(HWND list_a, HWND list_b, UdsTable* table, UdsSlotFilterFn predicate,
                        int swap) {
  static const int kColumn1[] = {1, UDS_COLS_END};
  TUFillAttachLists(list_a, list_b, table, kColumn1, predicate, swap);
}

UdsRow TUFindRowByColumn(UdsRow row, UdsTable* table, int column) {
  if (!row || !table) return nullptr;
  UdsRow found = nullptr;
  each_row(table, [&](UdsRow r, int32_t) {
    if (uds_cmp_row_value(table, column, row[column], r) == 0) found = r;
    return found == nullptr;
  });
  return found;
}

UdsRow TUFindRowByName(const char* name, UdsTable* table) {
  if (!table) return nullptr;
  UdsRow found = nullptr;
  each_row(table, [&](UdsRow r, int32_t) {
    if (uds_cmp_row_value(table, 0, reinterpret_cast<UdsValue>(name), r) == 0) found = r;
    return found == nullptr;
  });
  return found;
}

hstring TUDupColumn1(UdsRow row) {
  const char* text = row ? uds_GetText(1, row) : nullptr;
  return text ? kvostr_dup(text) : nullptr;
}

// Column 0 of table holds row pointers. The list takes those rows themselves, not copies, which is
// why it has to be released with TUHandleListFree.
void TUHandleListFromColumn(UdsTable* list, UdsTable* table) {
  if (!list || !table) return;
  each_row(table, [&](UdsRow r, int32_t) {
    uds_insert_row(list, reinterpret_cast<UdsRow>(r[0]));
    return true;
  });
}

void TUHandleListFree(UdsTable* list) {
  if (!list) return;
  // The rows belong to another table: empty the slots before the table goes.
  int32_t slots = uds_get_nslots(list);
  for (int32_t i = 0; i < slots; ++i) uds_clear_slot(list, i);
  uds_delete(list);
}

// Takes over source and frees it. With merge, a target of A, B and a source of B, C send A to
// on_no_match and B to on_match, then C is moved over, giving A, B, C. Without merge all source
// rows are appended: A, B, B, C. A null target only frees the source.
void TUMergeTables(UdsTable* target, UdsTable* source, int key_column, int merge,
                   TUMatchFn on_match, TUNoMatchFn on_no_match, void* context) {
  if (!source) return;
  if (merge && target) {
    each_row(target, [&](UdsRow row, int32_t) {
      UdsRow match = TUFindRowByColumn(row, source, key_column);
      if (match) {
        if (on_match) on_match(row, match, context);
        // Comes after on_match, which is handed this row, and keeps the row out of the transfer
        // below.
        uds_delete_row_handle(source, match);
      } else if (on_no_match) {
        on_no_match(target, row, context);
      }
      return true;
    });
  }
  if (target) {
    // The rows are collected first, because a transfer takes them out of the table that each_row
    // would still be walking.
    std::vector<UdsRow> rest;
    each_row(source, [&](UdsRow row, int32_t) {
      rest.push_back(row);
      return true;
    });
    for (UdsRow row : rest) uds_transfer_row(source, target, row);
  }
  uds_delete(source);
}

void TUSlotTableFree(HWND window, int slot) {
  uds_delete(reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, slot)));
  KelvoSetWindowProp(window, slot, 0);
}

// The old table goes before the read, and the result is stored even when it is null, so the slot
// does not keep a freed table.
UdsTable* TUSlotTableRead(HWND window, int slot, UdsStream* stream, void (*layout)(UdsTable*)) {
  TUSlotTableFree(window, slot);
  UdsTable* table = uds_read(stream, layout);
  KelvoSetWindowProp(window, slot, reinterpret_cast<intptr_t>(table));
  return table;
}

// Values missing from the order sort after those in it, and two missing ones are equal. With the
// order 7, 3, comparing 3 with 7 gives 1, and comparing 9 with 3 also gives 1.
int TUCompareAttOrder(UdsTable* order, UdsValue a, UdsValue b) {
  int pa = order_of(order, a), pb = order_of(order, b);
  if (pa == pb) return 0;
  if (pa < 0) return 1;
  if (pb < 0) return -1;
  return pa < pb ? -1 : 1;
}

UdsTable* TUGetUndo(void) {
  static const UdsColumnSpec kColumns[] = {
      {UDS_HANDLE, nullptr, 0, nullptr, 0},
      {UDS_STRING, nullptr, 0, nullptr, 0},
  };
  UdsTable* undo = uds_create();
  if (undo) uds_define_cols(undo, 2, kColumns, nullptr, nullptr, nullptr);
  return undo;
}

void TUUndoSetText(UdsRow row, const char* text, UdsTable* undo, int column) {
  if (!row || !text || !undo) return;
  // The entry is made before the row is touched: if it fails, the row keeps its text, so no edit
  // is made that TUUndoEnd could not roll back.
  UdsRow entry = uds_add_new_row(undo);
  if (!entry) return;
  udsrow_set_handle_col(entry, kUndoRow, reinterpret_cast<UdsValue>(row));
  entry[kUndoText] = row[column];  // the previous text moves into the list
  row[column] = reinterpret_cast<UdsValue>(kvostr_dup(text));
}

// The column must be the one given to TUUndoSetText, and the edited rows must still exist, since
// the entries hold only their pointers.
void TUUndoEnd(UdsTable* undo, int keep, int column) {
  if (!undo) return;
  if (!keep) {
    // Backwards, so a row edited twice gets its oldest text. Going from a to b to c leaves the
    // entries a and b; the last puts b back, then the first puts a back. Forwards would end at b.
    for (int32_t i = uds_get_nslots(undo) - 1; i >= 0; --i) {
      UdsRow entry = uds_row_by_index(undo, i);
      if (!entry) continue;
      auto row = reinterpret_cast<UdsRow>(entry[kUndoRow]);
      UdsValue saved = entry[kUndoText];
      // Swapped, not overwritten: the rejected text moves into the entry and goes with the list,
      // so each text keeps a single holder.
      entry[kUndoText] = row[column];
      row[column] = saved;
    }
  }
  uds_delete(undo);
}

// Attaching adds a row for each item without looking for an existing one. Detaching removes the
// first row whose column holds the item's data and passes over data that is not found.
void TUAttachSel(UdsTable* table, HWND list, int16_t attach, int column, int16_t all) {
  if (!table || !list) return;
  std::vector<int> items;
  if (all) {
    LRESULT count = SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) items.push_back(i);
  } else {
    LRESULT count = SendMessage(list, LB_GETSELCOUNT, 0, 0);
    if (count > 0) {
      items.resize(static_cast<size_t>(count));
      LRESULT got = SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(count),
                                reinterpret_cast<LPARAM>(items.data()));
      // Fewer positions than asked for, or -1 on error, may come back; entries left unfilled would
      // otherwise be taken as item 0.
      items.resize(got > 0 ? static_cast<size_t>(got) : 0);
    }
  }
  for (int item : items) {
    UdsValue data = SendMessage(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0);
    if (attach) {
      UdsRow row = uds_add_new_row(table);
      if (row) row[column] = data;
      continue;
    }
    UdsRow found = nullptr;
    each_row(table, [&](UdsRow r, int32_t) {
      if (r[column] == data) found = r;
      return found == nullptr;
    });
    if (found) {
      uds_delete_row_handle(table, found);
      // Compacting waits until each_row has finished, since that walks by slot index.
      uds_compact(table);
    }
  }
}
