// The value list of one property set: a UDS table of {property id, value} rows, at most
// one row per id, in insertion order. What a value is follows the id's value type; texts
// and the owned lists (user-defined property values, data sources) are freed and copied
// with their rows. Every operation here keeps the list's id summary (coldom_value_index.h)
// in step with its slots.
#include <new>
#include <string>

#include "domains/coldom.h"
#include "domains/coldom_lookup_cache.h"
#include "domains/coldom_read.h"
#include "domains/coldom_value_index.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/udp_list.h"
#include "model/att_namesakes.h"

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
// Slots grow two at a time: most lists hold a name and a null option, whose two slots then
// take one block instead of one and its regrowth (and no more heap than that regrowth).
constexpr int32_t kListGrowth = 2;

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

namespace {

// Slots and rows a list made by a first store holds in its own block: most lists hold a
// name and a null option and no more, which then take one block instead of four.
constexpr int32_t kInlineRows = 2;

// A new empty list in `list` (made by uds_create or uds_create_inline); null, and the
// table freed, when out of memory.
UdsTable* values_layout(UdsTable* list) {
  if (!list) return nullptr;
  // The two plain columns come straight from the pool of shared descriptors, the same
  // array that every list and every list read from a file points at.
  if (!uds_make_plain_layout(list, 2, kListTypes, nullptr, set_list_operations)) {
    uds_delete(list);
    return nullptr;
  }
  uds_set_grow_by(list, kListGrowth);
  return list;
}

}  // namespace

UdsTable* ColDomValuesNew(void) { return values_layout(uds_create()); }

void ColDomValuesFree(UdsTable* list) {
  if (!list) return;
  // A list of this module's columns in one block (every list is, unless other code laid it
  // out again) has each value freed by its id straight from its slots, without the table's
  // look at its descriptors and a call through one per value; what is left goes as any
  // table's shell.
  const UdsColumn* cols = list->cols;
  if (list->next || list->ncols != 2 || !cols || cols[0].free || cols[0].type != UDS_INT ||
      cols[1].free != free_value_cell) {
    uds_delete(list);
    return;
  }
  UdsRow* slots = list->slots;
  for (int32_t i = 0, n = list->nslots; i < n; ++i)
    if (UdsRow row = slots[i]) {
      slots[i] = nullptr;
      ColDomValueFree(static_cast<int32_t>(row[0]), row[1]);
      if (!uds_row_inline(list, row)) mem_free(row);
    }
  uds_free_shell(list);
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
  list->user = coldom_index::summary_of(list);
  uds_set_grow_by(list, kListGrowth);
  coldom_lookup_cache_drop();
  ColDomNamesChanged();
  return true;
}

UdsRow ColDomValuesFindRow(UdsTable* list, int32_t id, intptr_t* value) {
  return coldom_index::value_row(list, id, value);
}

namespace {

// A name a set holds itself was replaced or removed: told to the attribute that owns the
// set, or shared where the set is not known (a list handed over alone).
void name_changed(const ColDom* set) {
  if (set)
    AttOwnNameChanged(set);
  else
    ColDomNamesChanged();
}

// A list of one block and a few slots, each holding a row.
bool short_without_holes(const UdsTable* list) {
  constexpr int32_t kShort = 8;
  if (list->next || list->nslots > kShort) return false;
  for (int32_t i = 0; i < list->nslots; ++i)
    if (!list->slots[i]) return false;
  return true;
}

}  // namespace

void ColDomValuesPut(UdsTable* list, int32_t id, intptr_t value, const ColDom* set) {
  if (!list) {
    ColDomValueFree(id, value);
    return;
  }
  ColDomValuesPutFound(list, coldom_index::find(list, id), id, value, set);
}

void ColDomValuesPutFound(UdsTable* list, UdsRow found, int32_t id, intptr_t value,
                          const ColDom* set) {
  coldom_lookup_cache_drop();
  if (UdsRow row = found) {
    // The previous text or owned list goes with its place (a plain store would leak it).
    bool replaced = row[1] != value;
    if (replaced) ColDomValueFree(id, row[1]);
    row[1] = value;
    if (replaced && id == CDT_ATT_NAME) name_changed(set);
    return;
  }
  int32_t before = list->nslots;
  bool described = coldom_index::describes(list);
  // A short list without holes takes the row after its last slot, where the search for a
  // hole would have put it.
  UdsRow row = short_without_holes(list) ? uds_append_new_row(list) : uds_add_new_row(list);
  if (!row) {
    ColDomValueFree(id, value);
    return;
  }
  row[0] = id;
  row[1] = value;
  list->user = coldom_index::summary_after_add(list, list->user, before, described, row);
}

int ColDomValuesRemove(UdsTable* list, int32_t id, const ColDom* set) {
  int32_t index = -1;
  if (!coldom_index::find(list, id, &index)) return 0;
  coldom_lookup_cache_drop();
  uds_delete_row_at(list, index);
  uds_compact(list);
  list->user = coldom_index::summary_of(list);
  if (id == CDT_ATT_NAME) name_changed(set);
  return 1;
}

namespace {

// A new list holding the one row {id, value} made in list (null, and the value freed, when
// out of memory).
UdsTable* with_first_row(UdsTable* list, int32_t id, intptr_t value) {
  list = values_layout(list);
  // A new list is empty: its first row is appended without looking for the id first.
  UdsRow row = list ? uds_append_new_row(list) : nullptr;
  if (!row) {
    uds_delete(list);
    ColDomValueFree(id, value);
    return nullptr;
  }
  row[0] = id;
  row[1] = value;
  list->user = coldom_index::summary_of(list);
  return list;
}

}  // namespace

UdsTable* ColDomValuesNewWith(int32_t id, intptr_t value) {
  return with_first_row(uds_create_inline(2, kInlineRows, kInlineRows), id, value);
}

size_t ColDomValuesRoomSize(void) {
  // Asked for with every new override and its first value: worked out once.
  static const size_t room = uds_inline_size(2, kInlineRows, kInlineRows);
  return room;
}

namespace {

// An empty list laid out as every list made by a first store is, kept for the life of the
// program: a list made in a set's room copies its layout and growth instead of asking for
// them again (null when it could not be made, and every list takes the ordinary steps).
const UdsTable* model_list() {
  static const UdsTable* model = values_layout(uds_create_inline(2, kInlineRows, kInlineRows));
  return model;
}

}  // namespace

UdsTable* ColDomValuesNewWithIn(void* room, size_t bytes, int32_t id, intptr_t value) {
  // The list and its first row as the steps below make them, written at once.
  // The model never changes: what it takes is asked once.
  static const size_t like_size = uds_inline_like_size(model_list());
  if (UdsRow row = uds_create_inline_at_like_sized(room, bytes, model_list(), like_size)) {
    auto* list = static_cast<UdsTable*>(room);
    row[0] = id;
    row[1] = value;
    list->user = coldom_index::summary_of(list);
    return list;
  }
  UdsTable* list = uds_create_inline_at(room, bytes, 2, kInlineRows, kInlineRows);
  if (!list) return ColDomValuesNewWith(id, value);
  return with_first_row(list, id, value);
}

UdsTable* ColDomValuesCopy(UdsTable* list) {
  UdsTable* copy = list ? uds_copy(list) : nullptr;
  if (copy) {
    uds_set_grow_by(copy, kListGrowth);
    copy->user = coldom_index::summary_of(copy);
  }
  return copy;
}

void ColDomValuesIndex(UdsTable* list) {
  ColDomNamesChanged();  // rows moved or rewritten in place may be names
  if (list) list->user = coldom_index::summary_of(list);
}

std::string ColDomValuesCheck(UdsTable* list) {
  if (!list) return "";
  std::string problems;
  if (list->user != coldom_index::summary_of(list)) problems += "id summary out of step\n";
  int32_t n = uds_get_nslots(list);
  for (int32_t i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;  // a removal leaves its slot free at the end
    auto id = static_cast<int32_t>(row[0]);
    int32_t at = -1;
    coldom_index::scan(list, id, 0, &at);
    if (at != i) problems += "id " + std::to_string(id) + " held twice\n";
    int32_t indexed = -1;
    if (coldom_index::find(list, id, &indexed) != row || indexed != i)
      problems += "id " + std::to_string(id) + " not found through its summary\n";
  }
  return problems;
}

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
  UdsRow row = coldom_index::find(list, id);
  if (!row) return 0;
  intptr_t copy = ColDomValuesRowValueCopy(row, context);
  if (value)
    *value = copy;
  else
    ColDomValueFree(id, copy);
  return 1;
}
