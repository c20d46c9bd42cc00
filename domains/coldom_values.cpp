// The value list of one property set: a UDS table of {property id, value} rows, at most
// one row per id, in insertion order. What a value is follows the id's value type; texts
// and the owned lists (user-defined property values, data sources) are freed and copied
// with their rows.
#include <new>

#include "domains/coldom.h"
#include "domains/coldom_lookup_cache.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/udp_list.h"

namespace {

bool is_text_type(int32_t id) {
  int32_t type = ColDomTypeUdsType(id);
  return type == CDT_STRING || type == CDT_LONG_TEXT;
}

void free_value_cell(UdsValue value, UdsRow row) {
  ColDomValueFree(static_cast<int32_t>(row[0]), value);
}

UdsValue copy_value_cell(int, UdsRow source) { return ColDomValuesRowValueCopy(source, nullptr); }

// The operations of a value list's columns: its values go and are copied by their ids.
void set_list_operations(UdsTable* list) {
  uds_set_col_free(list, 1, free_value_cell);
  uds_set_col_copy(list, 1, copy_value_cell);
}

const uint16_t kListTypes[2] = {UDS_INT, UDS_INT};

}  // namespace

void ColDomValueFree(int32_t id, intptr_t value) {
  if (!value) return;
  if (is_text_type(id))
    mem_free(reinterpret_cast<void*>(value));
  else if (id == CDT_DATA_SOURCES)
    uds_delete(reinterpret_cast<UdsTable*>(value));
  else if (ColDomTypeIsOwnedList(id))
    DestroyUdpList(reinterpret_cast<UdpList*>(value));
}

UdsTable* ColDomValuesNew(void) {
  UdsTable* list = uds_create();
  if (!list) return nullptr;
  uds_reserve_cols(list, 2);
  if (!uds_add_col(list, UDS_INT, nullptr, 0, nullptr, 0) ||
      !uds_add_col(list, UDS_INT, nullptr, 0, nullptr, 0)) {
    uds_delete(list);
    return nullptr;
  }
  set_list_operations(list);
  uds_share_cols(list);
  return list;
}

bool ColDomValuesAdopt(UdsTable* list) {
  // Lists are short; a long one takes the ordinary path, which drops repeated ids.
  constexpr int32_t kLongList = 64;
  if (!list || list->next || list->ncols != 2 || list->nslots > kLongList) return false;
  for (int32_t i = 0; i < list->nslots; ++i) {
    UdsRow row = list->slots[i];
    if (!row) return false;
    for (int32_t k = 0; k < i; ++k)
      if (list->slots[k][0] == row[0]) return false;
  }
  if (!uds_set_plain_layout(list, 2, kListTypes, nullptr, set_list_operations)) return false;
  coldom_lookup_cache_drop();
  return true;
}

namespace {

// The first row of the list whose id cell is id, read straight from the slot arrays of the
// list's blocks (the same slots, in the same order, as an index walk, at a fraction of the
// cost: the lookups of a generation run make this scan millions of times); with its index.
UdsRow exact_row(UdsTable* list, int32_t id, int32_t* index) {
  int32_t base = 0;
  for (UdsTable* b = list; b && b->nslots > 0; base += b->nslots, b = b->next) {
    UdsRow* slots = b->slots;
    for (int32_t i = 0, n = b->nslots; i < n; ++i) {
      UdsRow row = slots[i];
      if (row && static_cast<int32_t>(row[0]) == id) {
        if (index) *index = base + i;
        return row;
      }
    }
  }
  return nullptr;
}

}  // namespace

UdsRow ColDomValuesFindRow(UdsTable* list, int32_t id, intptr_t* value) {
  // The inherited domain icon is never stored: it is found as the icon itself.
  if (id == CDT_INHERITED_ICON) id = CDT_DOMAIN_ICON;
  UdsRow row = exact_row(list, id, nullptr);
  if (row && value) *value = row[1];
  return row;
}

void ColDomValuesPut(UdsTable* list, int32_t id, intptr_t value) {
  if (!list) {
    ColDomValueFree(id, value);
    return;
  }
  coldom_lookup_cache_drop();
  if (UdsRow row = exact_row(list, id, nullptr)) {
    // The previous text or owned list goes with its place (a plain store would leak it).
    if (row[1] != value) ColDomValueFree(id, row[1]);
    row[1] = value;
    return;
  }
  UdsRow row = uds_add_new_row(list);
  if (!row) {
    ColDomValueFree(id, value);
    return;
  }
  row[0] = id;
  row[1] = value;
}

int ColDomValuesRemove(UdsTable* list, int32_t id) {
  int32_t index = -1;
  if (!exact_row(list, id, &index)) return 0;
  coldom_lookup_cache_drop();
  uds_delete_row_at(list, index);
  uds_compact(list);
  return 1;
}

UdsTable* ColDomValuesCopy(UdsTable* list) { return list ? uds_copy(list) : nullptr; }

intptr_t ColDomValuesRowValueCopy(UdsRow row, const ColDomExpandCtx* context) {
  if (!row) return 0;
  auto id = static_cast<int32_t>(row[0]);
  intptr_t value = row[1];
  if (is_text_type(id)) {
    const char* text = reinterpret_cast<const char*>(value);
    return reinterpret_cast<intptr_t>(context ? ColDomExpandText(context, text) : kvostr_dup(text));
  }
  if (id == CDT_DATA_SOURCES)
    return reinterpret_cast<intptr_t>(uds_copy(reinterpret_cast<UdsTable*>(value)));
  if (ColDomTypeIsOwnedList(id))
    return reinterpret_cast<intptr_t>(CopyUdpList(reinterpret_cast<const UdpList*>(value)));
  return value;
}

int ColDomValuesFindValueCopy(UdsTable* list, int32_t id, intptr_t* value,
                              const ColDomExpandCtx* context) {
  UdsRow row = exact_row(list, id, nullptr);
  if (!row) return 0;
  intptr_t copy = ColDomValuesRowValueCopy(row, context);
  if (value)
    *value = copy;
  else
    ColDomValueFree(id, copy);
  return 1;
}
