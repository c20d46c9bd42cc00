// The edit-style list of a diagram (see edit_styles.h).
#include "clienttools/edit_styles.h"

#include <initializer_list>

#include "clienttools/client_ext.h"
#include "clienttools/display_formats.h"
#include "domains/rules.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/foundation.h"
#include "kelvo/udp.h"
#include "model/id_counters.h"
#include "state/current_window.h"

namespace {

void free_record(UdsValue value, UdsRow) {
  EditStyleDelete(reinterpret_cast<EditStyleRecord*>(value));
}

void free_udps(UdsValue value, UdsRow) { DestroyUdpList(reinterpret_cast<UdpList*>(value)); }

int compare_records(UdsValue a, UdsValue b, UdsRow*, UdsRow*) {
  auto* x = reinterpret_cast<const EditStyleRecord*>(a);
  auto* y = reinterpret_cast<const EditStyleRecord*>(b);
  if (!x || !y) return (x ? 1 : 0) - (y ? 1 : 0);
  return kvostr_cmp(x->name, y->name, 1);
}

void replace(hstring* slot, const char* text) {
  mem_free(*slot);
  *slot = text ? kvostr_dup(text) : nullptr;
}

// The destination's rule for a style's rule: one of equal valid values, else one of the same
// name, else a copy added. A rule without valid values gives none.
UdsRow carry_rule(UdsTable* rules, UdsRow rule) {
  UdsTable* values = rule ? ValidRuleValues(rule) : nullptr;
  if (!rules || !values) return nullptr;
  for (int32_t i = 0, n = uds_get_nslots(rules); i < n; ++i) {
    UdsRow row = uds_row_by_index(rules, i);
    if (row && row[VR_NAME] && ValidRuleValues(row) &&
        ValidValuesEqualOrdered(ValidRuleValues(row), values, 1))
      return row;
  }
  const char* name = reinterpret_cast<const char*>(rule[VR_NAME]);
  UdsRow found = nullptr;
  if (name && *name && ValidRulesFindByName(rules, name, nullptr, &found) && found) return found;
  found = uds_add_new_row(rules);
  if (!found) return nullptr;
  ValidRuleCopyContent(found, rule);
  // The copy belongs to the destination alone: no link to the row it came from.
  found[VR_EDIT_LINK] = 0;
  found[VR_FLAGS] = ValidRuleFlags(found) & ~VRF_PLACEHOLDER;
  ValidRulesSort(rules);
  return found;
}

}  // namespace

EditStyleRecord* EditStyleNew(void) {
  return static_cast<EditStyleRecord*>(mem_alloc(MEM_ZEROINIT, sizeof(EditStyleRecord)));
}

void EditStyleClear(EditStyleRecord* record) {
  if (!record) return;
  for (hstring* text : {&record->name, &record->kept_format, &record->width, &record->height}) {
    mem_free(*text);
    *text = nullptr;
  }
  uds_delete(record->values);
  record->values = nullptr;
  EditStyleDelete(record->model_image);
  EditStyleDelete(record->catalogue_image);
  record->model_image = record->catalogue_image = nullptr;
  record->flags = 0;
  record->format = nullptr;
}

void EditStyleDelete(EditStyleRecord* record) {
  if (!record) return;
  EditStyleClear(record);
  mem_free(record);
}

void EditStyleCopy(EditStyleRecord* destination, const EditStyleRecord* source) {
  if (!destination || !source || destination == source) return;
  replace(&destination->name, source->name);
  replace(&destination->kept_format, source->kept_format);
  replace(&destination->width, source->width);
  replace(&destination->height, source->height);
  destination->pointer = source->pointer;
  destination->flags = source->flags;
  destination->kind = source->kind;
  destination->format = source->format;
  destination->rule = source->rule;
}

UdsTable* PBStylesNew(void) {
  UdsTable* list = uds_create();
  if (!list) return nullptr;
  uds_add_col(list, UDS_HANDLE, nullptr, 40, nullptr, 0);
  uds_add_col(list, UDS_INT, nullptr, 40, nullptr, 0);
  uds_add_col(list, UDS_LONG, nullptr, 0, nullptr, 0);
  uds_add_col(list, UDS_HANDLE, nullptr, 40, nullptr, 0);
  uds_set_col_free(list, kStyleRecord, free_record);
  uds_set_col_compare(list, kStyleRecord, compare_records);
  uds_set_col_free(list, kStyleUdps, free_udps);
  return list;
}

void PBStylesDelete(UdsTable* list) { uds_delete(list); }

UdsTable* PBStylesGet(HWND window) {
  ClientExtRecord* ext = ClientExtGet(window, true);
  if (!ext) return nullptr;
  if (!ext->styles) ext->styles = PBStylesNew();
  return ext->styles;
}

void PBStylesSet(HWND window, UdsTable* list) {
  // An empty list is not kept: the window makes one again when it is first asked for, so
  // that a window whose model never has one holds nothing.
  if (list && uds_get_nrows(list) == 0) {
    PBStylesDelete(list);
    list = nullptr;
  }
  ClientExtRecord* ext = ClientExtGet(window, list != nullptr);
  if (!ext) return;
  if (ext->styles != list) PBStylesDelete(ext->styles);
  ext->styles = list;
}

void PBStylesSort(UdsTable* list) {
  static const int kByName[] = {kStyleRecord, UDS_COLS_END};
  uds_sort(list, kByName);
}

UdsRow PBStylesFind(UdsTable* list, const char* name, int* ordinal) {
  if (ordinal) *ordinal = -1;
  if (!list || !name) return nullptr;
  int seen = 0;
  for (int32_t i = 0, n = uds_get_nslots(list); i < n; ++i) {
    UdsRow row = uds_row_by_index(list, i);
    if (!row) continue;
    const EditStyleRecord* record = StyleRowGetRecord(row);
    if (record && record->name && kvostr_cmp(record->name, name, 1) == 0) {
      if (ordinal) *ordinal = seen;
      return row;
    }
    if (record) ++seen;
  }
  return nullptr;
}

UdsRow PBStylesFindOrAdd(UdsTable* list, hstring name, int32_t kind, int* added, int sort,
                         int find) {
  if (added) *added = 0;
  if (!name) return nullptr;
  if (UdsRow found = find ? PBStylesFind(list, name, nullptr) : nullptr) {
    mem_free(name);
    return found;
  }
  EditStyleRecord* record = list ? EditStyleNew() : nullptr;
  UdsRow row = record ? uds_add_new_row(list) : nullptr;
  if (!row) {
    EditStyleDelete(record);
    mem_free(name);
    return nullptr;
  }
  record->name = name;
  record->kind = kind;
  record->id = ModelNewExtAttrId(kvo_current_window());
  row[kStyleRecord] = reinterpret_cast<UdsValue>(record);
  if (sort) PBStylesSort(list);
  if (added) *added = 1;
  return row;
}

UdsRow PBStylesImportRow(UdsTable* list, UdsRow other, UdsTable* rules, UdsTable* formats) {
  const EditStyleRecord* source = StyleRowGetRecord(other);
  if (!list || !source || !source->name) return nullptr;
  int added = 0;
  UdsRow row = PBStylesFindOrAdd(list, kvostr_dup(source->name), source->kind, &added, 0, 1);
  if (!row || !added) return row;
  EditStyleRecord* style = StyleRowGetRecord(row);
  EditStyleCopy(style, source);
  style->rule = carry_rule(rules, source->rule);
  style->format = source->format ? PBFormatsImportRow(formats, source->format) : nullptr;
  return row;
}

UdsRow PBStylesCopyPasted(UdsTable* styles, UdsRow style, UdsTable* rules, UdsTable* formats) {
  return PBStylesImportRow(styles, style, rules, formats);
}

EditStyleRecord* StyleRowGetRecord(UdsRow row) {
  return row ? reinterpret_cast<EditStyleRecord*>(row[kStyleRecord]) : nullptr;
}

const char* StyleRowGetStyleName(UdsRow row) {
  const EditStyleRecord* record = StyleRowGetRecord(row);
  return record ? record->name : nullptr;
}
