// The exported operations on property values, for the host and outside callers. They
// work on the current diagram's DBMS unless a system is named.
#include <cstring>

#include "dbms/dbms_descriptor.h"
#include "dbms/epp.h"
#include "dbms/epp_neighbours.h"
#include "dbms/physical_objects.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/physical.h"
#include "state/current_window.h"

namespace {

DbmsId current_dbms() { return KelvoGetDBMS(kvo_current_window()); }

// The keyword an outside name stands for: the handler table's name of a property maps
// back to the property's keyword; any other name is the keyword itself.
const char* phys_keyword_for_name(DbmsId dbms, const char* name) {
  // A handler row's id doubles as the index into the definition's names. The result points into
  // that table or is the caller's own name, so it must not be freed.
  const PhysHandlerTable* handlers = dbms_phys_handlers(dbms);
  const EppDefinition* definition = dbms_epps(dbms);
  if (!handlers || !handlers->rows || !definition || !name) return name;
  for (const PhysPropHandlerRow* r = handlers->rows; r->id >= 1; ++r)
    if (std::strncmp(r->name, name, sizeof r->name) == 0)
      if (const char* keyword = epp_name_keyword(definition->names, r->id)) return keyword;
  return name;
}

}  // namespace

int kvoEppUdsRead(UdsTable** out, UdsStream* s) { return epp_uds_read(out, s); }
int kvoEppUdsWrite(UdsTable* epps, UdsStream* s) { return epp_uds_write(epps, s); }

// Passing no row asks epp_put_prop to file the value by system and keyword alone.
UdsRow kvoEppNew(UdsTable* epps, const char* keyword, const char* value, int32_t kind) {
  return epp_put_prop(epps, current_dbms(), keyword, value, kind, nullptr, false, 0);
}

// A null row is accepted and makes the call the same as kvoEppNew; a row from another table is
// refused before anything is changed.
UdsRow kvoEppUpdate(UdsTable* epps, const char* keyword, const char* value, int32_t kind,
                    UdsRow row) {
  if (row && epp_row_index(epps, row) < 0) return nullptr;  // not a row of this table
  return epp_put_prop(epps, current_dbms(), keyword, value, kind, row, false, 0);
}

// Returns 1 when the row was found and deleted, 0 when it isn't in this table. The caller's row
// pointer is spent after a 1.
int kvoEppDelete(UdsTable* epps, UdsRow row) {
  int i = epp_row_index(epps, row);
  if (i < 0) return 0;
  uds_delete_row_at(epps, i);
  return 1;
}

// Object ids answer 0, so that a number is not taken for a pointer. Any other value stays owned by
// the row and must not be freed.
UdsValue kvoEppGetVal(UdsRow row) {
  if (!row || epp_value_is_number(row)) return 0;
  return row[EPP_COL_VALUE];
}

const char* kvoEppGetPropName(UdsRow row) {
  return row ? reinterpret_cast<const char*>(row[EPP_COL_KEYWORD]) : nullptr;
}

// The result depends on the branch: for a DBMS it is 1 when the row was stored and resolved, else
// 0; for a client tool it is the row's address, 0 if there is no row.
intptr_t kvoSetPhysProp(UdsTable* epps, const char* system_name, const char* keyword,
                        const char* value) {
  if (!epps) return 0;
  DbmsId dbms = dbms_id_from_name(system_name);
  if (dbms_id_is_valid(dbms)) {
    UdsRow row = epp_put_prop(epps, dbms, phys_keyword_for_name(dbms, keyword), value, EPP_UNTYPED,
                              nullptr, false, 0);
    return row && epp_row_resolve(epps, row, dbms, dbms_epps(dbms)) ? 1 : 0;
  }
  UdsRow row =
      epp_put_prop(epps, ClientGetId(system_name), keyword, value, EPP_UNTYPED, nullptr, false, 0);
  return reinterpret_cast<intptr_t>(row);
}

void kvoClearPhysProp(UdsTable* epps, const char* system_name, const char* keyword) {
  DbmsId dbms = dbms_id_from_name(system_name);
  if (UdsRow row = epp_find_prop_by_name(epps, dbms, keyword)) uds_delete_row_handle(epps, row);
}

UdsTable* kvoGetTablePhysPropsHandle(HWND, EntityRecord* table) {
  return epp_table_epps(table, true);
}

// The field is set to null because the table it pointed to is gone; handles fetched earlier are
// invalid from here on.
void kvoClearTablePhysicalProps(HWND, EntityRecord* table) {
  if (!table) return;
  uds_delete(static_cast<UdsTable*>(table->epps));
  table->epps = nullptr;
}

// Takes over text, so use the returned string. The clause writer also prunes and sorts epps, so
// row positions taken before the call no longer hold.
hstring kvoEppAppend(hstring text, UdsTable* epps) {
  return epp_clause_text_simple(text, epps, current_dbms());
}
