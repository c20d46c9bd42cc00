// Typing property rows against a definition, and pruning what it does not accept. An
// untyped row (kind -1, stored by keyword from outside) takes the id, kind and order of
// the definition's property of its keyword; the kind's handler (or the property's own)
// then accepts or rejects it. A kind-5 row names its object by text until it is typed:
// the object is found or created in the model's physical-object table and the row keeps
// its id.
#include <cstring>

#include "dbms/dbms_naming.h"
#include "dbms/epp.h"
#include "dbms/physical_objects.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "state/current_window.h"

namespace {

const char* as_text(UdsValue v) { return reinterpret_cast<const char*>(v); }

int32_t first_entry(const EppPropDesc* prop) {
  return prop->entries && prop->entries[0].keyword_index >= 0 ? prop->entries[0].keyword_index : -1;
}

bool resolve_with(UdsTable* t, UdsRow row, int32_t system, const EppPropDesc* descs,
                  const EppPropName* names);

bool resolve_choice(UdsRow row, const EppPropDesc* prop, const EppPropName* names) {
  const char* value = as_text(row[EPP_COL_VALUE]);
  row[EPP_COL_KIND] = EPP_FLAG;
  if (!value) return true;
  if (!prop->entries || prop->entries[0].keyword_index < 0) {
    mem_free(reinterpret_cast<void*>(row[EPP_COL_VALUE]));
    row[EPP_COL_VALUE] = 0;
    return false;
  }
  for (const EppValueEntry* e = prop->entries; e->keyword_index >= 0; ++e) {
    const char* keyword = epp_name_keyword(names, e->keyword_index);
    if (keyword && std::strcmp(keyword, value) == 0) {
      row[EPP_COL_ENTRY] = e->keyword_index;
      return true;
    }
  }
  row[EPP_COL_ENTRY] = -1;
  return false;
}

// The object the text names: found by the text or by its legal form, else created.
UdsRow object_named(int32_t system, int32_t dpoClass, const char* text) {
  UdsTable* objects = dpo_model_table();
  if (!objects) return nullptr;
  if (UdsRow found = epp_dpo_find_by_name(objects, system, dpoClass, text)) return found;
  hstring legal = DBMSValidateName(system, kvostr_dup(text), DBMS_NAME_TABLE, 0, 0, nullptr);
  UdsRow row = epp_dpo_find_by_name(objects, system, dpoClass, legal);
  if (!row && (row = dpo_add_row(objects)) != nullptr) {
    row[DPO_COL_NAME] = reinterpret_cast<UdsValue>(legal);
    legal = nullptr;
    row[DPO_COL_DBMS] = system;
    row[DPO_COL_CLASS] = dpoClass;
    row[DPO_COL_EPPS] = reinterpret_cast<UdsValue>(epp_uds_create());
  }
  mem_free(legal);
  return row;
}

bool resolve_object(UdsRow row, int32_t system, const EppPropDesc* prop) {
  if (epp_value_is_number(row)) {  // the class is known: the value is an id
    row[EPP_COL_KIND] = EPP_OBJECT;
    row[EPP_COL_ENTRY] = first_entry(prop);
    return true;
  }
  const char* text = as_text(row[EPP_COL_VALUE]);
  if (!text) return false;
  UdsRow object = object_named(system, prop->dpo_class, text);
  if (!object) return false;
  mem_free(reinterpret_cast<void*>(row[EPP_COL_VALUE]));
  row[EPP_COL_VALUE] = object[DPO_COL_ID];
  row[EPP_COL_CLASS] = prop->dpo_class;
  row[EPP_COL_KIND] = EPP_OBJECT;
  row[EPP_COL_ENTRY] = first_entry(prop);
  return true;
}

// A nested table is accepted when every nested row is; a text where a table belongs is
// not a table, so the row stays untyped and is rejected.
bool resolve_nested(UdsRow row, int32_t system, const EppPropDesc* prop, const EppPropName* names) {
  if (row[EPP_COL_VALUE] && !epp_kind_is_nested(static_cast<int32_t>(row[EPP_COL_KIND])))
    return false;
  row[EPP_COL_KIND] = prop->kind;
  auto* nested = reinterpret_cast<UdsTable*>(row[EPP_COL_VALUE]);
  const EppPropDesc* descs =
      prop->entries && prop->entries[0].keyword_index >= 0 ? prop->entries[0].nested : nullptr;
  if (!nested) return true;
  bool all = true;
  int n = uds_get_nslots(nested);
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(nested, i))
      all = resolve_with(nested, r, system, descs, names) && all;
  return all;
}

bool resolve_by_kind(UdsRow row, int32_t system, const EppPropDesc* prop,
                     const EppPropName* names) {
  switch (prop->kind) {
    case EPP_FLAG:
      return resolve_choice(row, prop, names);
    case EPP_OBJECT:
      return resolve_object(row, system, prop);
    case EPP_NESTED_PAGE:
    case EPP_NESTED_TABLE:
      return resolve_nested(row, system, prop, names);
    default:
      if (!epp_kind_is_valid(prop->kind)) return false;
      row[EPP_COL_KIND] = prop->kind;
      row[EPP_COL_ENTRY] = first_entry(prop);
      return true;
  }
}

const EppPropDesc* desc_for_keyword(const EppPropDesc* descs, const EppPropName* names,
                                    const char* keyword) {
  if (!descs || !keyword) return nullptr;
  for (const EppPropDesc* d = descs; d->id >= 0; ++d) {
    const char* k = epp_name_keyword(names, d->id);
    if (k && kvostr_strcmp(k, keyword) == 0) return d;
  }
  return nullptr;
}

bool resolve_with(UdsTable* t, UdsRow row, int32_t system, const EppPropDesc* descs,
                  const EppPropName* names) {
  if (!row) return false;
  if (row[EPP_COL_KIND] >= 0) return true;
  const EppPropDesc* prop = desc_for_keyword(descs, names, as_text(row[EPP_COL_KEYWORD]));
  if (!prop) return false;
  // An object id (an untyped row naming a class) is a value only an object property takes.
  if (epp_value_is_number(row) && prop->kind != EPP_OBJECT) return false;
  row[EPP_COL_PROP_ID] = prop->id;
  row[EPP_COL_ORDER] = prop->order;
  // The kind is stored by the handler once the value has the kind's form.
  if (prop->resolve) {
    if (prop->kind != EPP_OBJECT && !epp_kind_is_nested(prop->kind)) row[EPP_COL_KIND] = prop->kind;
    return prop->resolve(t, row, system, prop, names) != 0;
  }
  return resolve_by_kind(row, system, prop, names);
}

}  // namespace

bool epp_row_resolve(UdsTable* t, UdsRow row, int32_t system, const EppDefinition* definition) {
  if (row && row[EPP_COL_KIND] >= 0) return true;
  if (!definition) return false;
  return resolve_with(t, row, system, definition->props, definition->names);
}

bool epp_row_order_resolve(UdsTable*, UdsRow row, int32_t, const EppDefinition* definition) {
  if (!row || !definition) return false;
  const EppPropDesc* prop =
      desc_for_keyword(definition->props, definition->names, as_text(row[EPP_COL_KEYWORD]));
  if (!prop) return false;
  row[EPP_COL_ORDER] = prop->order;
  return true;
}

void epp_uds_drop_undefined(UdsTable* t, int32_t system, const EppDefinition* definition) {
  if (!t) return;
  if (!definition) definition = epp_definition_of(system);
  if (!definition) return;
  // Rows of other systems are only unmarked: typing them against this system's
  // definition would give them its ids and kinds (and create its objects).
  int n = uds_get_nslots(t);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(t, i);
    if (!row) continue;
    row[EPP_COL_MARK] = 0;
    if (epp_system_equal(static_cast<int32_t>(row[EPP_COL_SYSTEM]), system) &&
        !epp_row_resolve(t, row, system, definition))
      uds_delete_row_at(t, i);
  }
}
