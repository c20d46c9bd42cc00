// Finding and storing property rows of an EppUds. Rows are found by system (through
// column 1's compare, so SQL Server and SYBASE rows are one) and by property id or
// keyword; the first match in slot order wins.
#include "dbms/dbms_naming.h"
#include "dbms/epp.h"
#include "dbms/epp_neighbours.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "state/current_window.h"

namespace {

// Calls fn(row) for each row of system in slot order until it returns false.
template <class Fn>
void each_row_of(UdsTable* t, int32_t system, Fn fn) {
  if (!t) return;
  int n = uds_get_nslots(t);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(t, i);
    if (row && epp_system_equal(static_cast<int32_t>(row[EPP_COL_SYSTEM]), system) && !fn(row))
      return;
  }
}

// The form a row's value takes for a text: object references and nested tables cannot
// hold one, so such a row is stored untyped and typed again by resolution.
int32_t kind_for_text(int32_t kind) {
  if (!epp_kind_is_valid(kind) || kind == EPP_OBJECT || epp_kind_is_nested(kind))
    return EPP_UNTYPED;
  return kind;
}

void free_value(UdsTable* t, UdsRow row) {
  uds_free_value(t, EPP_COL_VALUE, row[EPP_COL_VALUE], row);
  row[EPP_COL_VALUE] = 0;
}

// Replaces the row's value by its own copy of text, as a text row.
void store_text(UdsTable* t, UdsRow row, int32_t kind, const char* text) {
  free_value(t, row);
  row[EPP_COL_KIND] = kind_for_text(kind);
  row[EPP_COL_CLASS] = -1;
  row[EPP_COL_VALUE] = reinterpret_cast<UdsValue>(kvostr_dup_opt(text));
}

}  // namespace

UdsRow epp_find_prop(UdsTable* t, int32_t system, int32_t propId) {
  UdsRow found = nullptr;
  each_row_of(t, system, [&](UdsRow row) {
    if (row[EPP_COL_PROP_ID] != propId) return true;
    found = row;
    return false;
  });
  return found;
}

UdsRow epp_uds_has_epp_prop_row(UdsTable* t, int32_t system, int32_t propId) {
  UdsRow found = nullptr;
  each_row_of(t, system, [&](UdsRow row) {
    if (row[EPP_COL_PROP_ID] != propId || row[EPP_COL_KIND] == EPP_FREE_KEYWORD) return true;
    found = row;
    return false;
  });
  return found;
}

UdsRow epp_find_prop_by_name(UdsTable* t, int32_t system, const char* keyword) {
  UdsRow found = nullptr;
  if (!keyword) return nullptr;
  // Keywords are names: "pctfree" finds the row stored as "PCTFREE", as names are found
  // everywhere else in the model.
  each_row_of(t, system, [&](UdsRow row) {
    const char* stored = reinterpret_cast<const char*>(row[EPP_COL_KEYWORD]);
    if (!stored || kvostr_icmp(stored, keyword) != 0) return true;
    found = row;
    return false;
  });
  return found;
}

UdsValue epp_get_prop_by_id(UdsTable* t, int32_t system, int32_t propId) {
  UdsRow row = epp_find_prop(t, system, propId);
  return row ? row[EPP_COL_VALUE] : 0;
}

hstring epp_get_prop_value_by_name(UdsTable* t, int32_t system, const char* keyword) {
  UdsRow row = epp_find_prop_by_name(t, system, keyword);
  return row ? uds_col_to_string(t, EPP_COL_VALUE, row[EPP_COL_VALUE], row) : nullptr;
}

UdsRow epp_put_prop(UdsTable* t, int32_t system, const char* keyword, const char* value,
                    int32_t kind, UdsRow row, bool byId, int32_t propId) {
  if (!t) return nullptr;
  if (!row)
    row = byId ? epp_find_prop(t, system, propId) : epp_find_prop_by_name(t, system, keyword);
  if (!row) {
    row = uds_add_new_row(t);
    if (!row) return nullptr;
    if (byId) row[EPP_COL_PROP_ID] = propId;
  }
  hstring name;
  if (kind == EPP_FREE_KEYWORD) {
    HWND window = kvo_current_window();
    name = DBMSValidateName(KelvoGetDBMS(window), kvostr_dup_opt(keyword), DBMS_NAME_TABLE, 0, 0,
                            nullptr);
  } else {
    name = kvostr_dup_opt(keyword);
  }
  mem_free(reinterpret_cast<void*>(row[EPP_COL_KEYWORD]));
  row[EPP_COL_KEYWORD] = reinterpret_cast<UdsValue>(name);
  store_text(t, row, kind, value);
  row[EPP_COL_SYSTEM] = system;
  return row;
}

UdsRow epp_set_prop_by_name(UdsTable* t, int32_t system, const char* keyword, const char* value) {
  return epp_put_prop(t, system, keyword, value, EPP_UNTYPED, nullptr, false, 0);
}

UdsRow epp_set_prop_by_id(UdsTable* t, int32_t system, int32_t propId, const char* value) {
  if (!t) return nullptr;
  UdsRow last = nullptr;
  each_row_of(t, system, [&](UdsRow row) {
    if (row[EPP_COL_PROP_ID] == propId) {
      store_text(t, row, static_cast<int32_t>(row[EPP_COL_KIND]), value);
      last = row;
    }
    return true;
  });
  if (last) return last;
  const EppDefinition* definition = epp_definition_of(system);
  const EppPropDesc* prop = definition ? epp_desc_by_id(definition->props, propId) : nullptr;
  const char* keyword = prop ? epp_name_keyword(definition->names, propId) : nullptr;
  if (!keyword) return nullptr;
  UdsRow row = uds_add_new_row(t);
  if (!row) return nullptr;
  row[EPP_COL_KEYWORD] = reinterpret_cast<UdsValue>(kvostr_dup(keyword));
  row[EPP_COL_SYSTEM] = system;
  row[EPP_COL_PROP_ID] = propId;
  store_text(t, row, prop->kind, value);
  return row;
}

void epp_remove_prop(UdsTable* t, int32_t system, int32_t propId) {
  UdsRow row = epp_find_prop(t, system, propId);
  if (row) uds_delete_row_handle(t, row);
}

bool epp_uds_has_system(UdsTable* t, int32_t system) {
  bool found = false;
  each_row_of(t, system, [&](UdsRow) { return !(found = true); });
  return found;
}

void epp_row_set_value_text(UdsRow row, hstring text) {
  if (!row) {
    mem_free(text);
    return;
  }
  if (!epp_value_is_number(row)) {
    if (epp_kind_is_nested(static_cast<int32_t>(row[EPP_COL_KIND])))
      uds_delete_checked(reinterpret_cast<UdsTable*>(row[EPP_COL_VALUE]));
    else
      mem_free(reinterpret_cast<void*>(row[EPP_COL_VALUE]));
  }
  int32_t kind = static_cast<int32_t>(row[EPP_COL_KIND]);
  if (kind == EPP_OBJECT || epp_kind_is_nested(kind)) row[EPP_COL_KIND] = EPP_UNTYPED;
  row[EPP_COL_CLASS] = -1;
  row[EPP_COL_VALUE] = reinterpret_cast<UdsValue>(text);
}
