// The display-format list of a diagram (see display_formats.h).
#include "clienttools/display_formats.h"

#include <initializer_list>

#include "clienttools/client_ext.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/foundation.h"
#include "kelvo/udp.h"
#include "model/id_counters.h"
#include "state/current_window.h"

namespace {

// Keeps each window's named formats in a table whose rows own a heap record and a user-property
// list. Column callbacks free both with the row and order rows by name, so deleting the table
// releases everything it holds. Find-or-add builds on the linear lookup, and importing from
// another model builds on find-or-add, so a name already present wins over the incoming format.
// New ids come from the current window, which should therefore be the one whose list is being
// changed.
void free_record(UdsValue value, UdsRow) {
  DisplayFormatDelete(reinterpret_cast<DisplayFormatRecord*>(value));
}

void free_udps(UdsValue value, UdsRow) { DestroyUdpList(reinterpret_cast<UdpList*>(value)); }

// A row without a record first; then the names, case-sensitively, a null name last.
int compare_records(UdsValue a, UdsValue b, UdsRow*, UdsRow*) {
  auto* x = reinterpret_cast<const DisplayFormatRecord*>(a);
  auto* y = reinterpret_cast<const DisplayFormatRecord*>(b);
  // A missing record counts 0 and a present one 1, so null against a record gives 0 - 1 = -1 and
  // two nulls give 0. The names are read only when both records exist.
  if (!x || !y) return (x ? 1 : 0) - (y ? 1 : 0);
  return kvostr_cmp(x->name, y->name, 0);
}

hstring dup(const char* text) { return text ? kvostr_dup(text) : nullptr; }

// The old string is freed before text is read, so text must not be the slot's own string.
void replace(hstring* slot, const char* text) {
  mem_free(*slot);
  *slot = dup(text);
}

}  // namespace

DisplayFormatRecord* DisplayFormatNew(void) {
  // The zero fill gives null texts and images, so a fresh record can be cleared, deleted or given
  // a name without further set-up.
  return static_cast<DisplayFormatRecord*>(mem_alloc(MEM_ZEROINIT, sizeof(DisplayFormatRecord)));
}

void DisplayFormatClear(DisplayFormatRecord* record) {
  if (!record) return;
  for (hstring* text : {&record->name, &record->format, &record->server_format}) {
    mem_free(*text);
    *text = nullptr;
  }
  // Deleting an image clears it in turn, so nested images go too; the chain must not lead back to
  // this record.
  DisplayFormatDelete(record->model_image);
  DisplayFormatDelete(record->catalogue_image);
  record->model_image = record->catalogue_image = nullptr;
}

void DisplayFormatDelete(DisplayFormatRecord* record) {
  if (!record) return;
  DisplayFormatClear(record);
  mem_free(record);
}

// Images and the link stay as the destination had them.
void DisplayFormatCopy(DisplayFormatRecord* destination, const DisplayFormatRecord* source) {
  if (!destination || !source || destination == source) return;
  replace(&destination->name, source->name);
  replace(&destination->format, source->format);
  destination->type = source->type;
  destination->counter = source->counter;
  replace(&destination->server_format, source->server_format);
  destination->id = source->id;
}

UdsTable* PBFormatsNew(void) {
  UdsTable* list = uds_create();
  if (!list) return nullptr;
  // The order of these calls fixes the column numbers, which must match the kFormat constants used
  // to index a row.
  uds_add_col(list, UDS_HANDLE, nullptr, 30, nullptr, 0);
  uds_add_col(list, UDS_STRING_REF, nullptr, 40, nullptr, 0);
  uds_add_col(list, UDS_LONG, nullptr, 0, nullptr, 0);
  uds_add_col(list, UDS_HANDLE, nullptr, 30, nullptr, 0);
  uds_set_col_free(list, kFormatRecord, free_record);
  uds_set_col_compare(list, kFormatRecord, compare_records);
  uds_set_col_free(list, kFormatUdps, free_udps);
  return list;
}

void PBFormatsDelete(UdsTable* list) { uds_delete(list); }

UdsTable* PBFormatsGet(HWND window) {
  ClientExtRecord* ext = ClientExtGet(window, true);
  if (!ext) return nullptr;
  if (!ext->formats) ext->formats = PBFormatsNew();
  return ext->formats;
}

void PBFormatsSet(HWND window, UdsTable* list) {
  // An empty list is not kept: the window makes one again when it is first asked for, so
  // that a window whose model never has one holds nothing.
  if (list && uds_get_nrows(list) == 0) {
    PBFormatsDelete(list);
    list = nullptr;
  }
  ClientExtRecord* ext = ClientExtGet(window, list != nullptr);
  if (!ext) return;
  if (ext->formats != list) PBFormatsDelete(ext->formats);
  ext->formats = list;
}

void PBFormatsSort(UdsTable* list) {
  static const int kByName[] = {kFormatRecord, UDS_COLS_END};
  uds_sort(list, kByName);
}

UdsRow PBFormatsAddRow(UdsTable* list, int initialise) {
  if (!list) return nullptr;
  DisplayFormatRecord* record = DisplayFormatNew();
  UdsRow row = record ? uds_add_new_row(list) : nullptr;
  // Either allocation may have failed; a record that got no row has no other owner and is deleted
  // here.
  if (!row) {
    DisplayFormatDelete(record);
    return nullptr;
  }
  row[kFormatRecord] = reinterpret_cast<UdsValue>(record);
  if (initialise) {
    record->type = 80;
    record->id = ModelNewExtAttrId(kvo_current_window());
  }
  return row;
}

UdsRow PBFormatsFind(UdsTable* list, const char* text, int* ordinal, int by_name, int client) {
  if (ordinal) *ordinal = -1;
  if (!list || !text) return nullptr;
  int seen = 0;
  for (int32_t i = 0, n = uds_get_nslots(list); i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    const DisplayFormatRecord* record = FormatRowGetRecord(row);
    if (!record) {
      ++seen;  // the detach row counts
      continue;
    }
    const char* key = by_name ? record->name : client ? record->format : record->server_format;
    // Case is ignored here but not in the sort order, so the scan cannot rely on that order; of
    // two names differing only in case, the first slot wins.
    if (key && kvostr_cmp(key, text, 1) == 0) {
      if (ordinal) *ordinal = seen;
      return row;
    }
    ++seen;
  }
  return nullptr;
}

UdsRow PBFormatsFindOrAdd(UdsTable* list, hstring name, int* added, int sort) {
  if (added) *added = 0;
  if (!name) return nullptr;
  // The name belongs to this function from here on: it is freed on a match or a failed add, and
  // otherwise passes to the new record.
  if (UdsRow found = PBFormatsFind(list, name, nullptr, 1, 0)) {
    mem_free(name);
    return found;
  }
  UdsRow row = PBFormatsAddRow(list, 1);
  if (!row) {
    mem_free(name);
    return nullptr;
  }
  FormatRowGetRecord(row)->name = name;
  if (sort) PBFormatsSort(list);
  if (added) *added = 1;
  return row;
}

UdsRow PBFormatsImportRow(UdsTable* list, UdsRow other) {
  const DisplayFormatRecord* source = FormatRowGetRecord(other);
  if (!list || !source || !source->name) return nullptr;
  int added = 0;
  UdsRow row = PBFormatsFindOrAdd(list, kvostr_dup(source->name), &added, 0);
  if (row && added) {
    DisplayFormatRecord* record = FormatRowGetRecord(row);
    // DisplayFormatCopy overwrites the id: with 57 given to the new row and 12 in the source, the
    // record holds 12 after the copy until 57 is put back.
    int32_t id = record->id;
    DisplayFormatCopy(record, source);
    // The id is the destination model's: the one the new row was given.
    record->id = id;
  }
  return row;
}

UdsRow PBFormatsCopyPasted(UdsTable* formats, UdsRow format) {
  return PBFormatsImportRow(formats, format);
}

DisplayFormatRecord* FormatRowGetRecord(UdsRow row) {
  return row ? reinterpret_cast<DisplayFormatRecord*>(row[kFormatRecord]) : nullptr;
}

const char* PBFormatGetString(UdsRow row, int server) {
  const DisplayFormatRecord* record = FormatRowGetRecord(row);
  if (!record) return nullptr;
  return server ? record->server_format : record->format;
}
