// What the physical properties and storage objects ask of subsystems built elsewhere:
// the client tools' definitions, the DBMS modules' value hook, the index rows of a table,
// the repository link of a diagram. Until their owners land these answer as for an
// empty model: no client-tool properties, values written as they are, no repository link.
#pragma once

#include <cstdint>
#include <cstring>

#include "dbms/epp_pages.h"
#include "dbms/epp_types.h"
#include "indexes/index_tables.h"
#include "model/model_records.h"

// The definition of a client tool (PowerBuilder only); null for the others.
// stand-in: clienttools
inline const EppDefinition* ClientGetEpps(int32_t client) {
  (void)client;
  return nullptr;
}

// The client tool of a display name: "PowerBuilder" 1, "SQLWindows" 2, "Visual Basic" 3,
// else 0.
// stand-in: clienttools
inline int32_t ClientGetId(const char* name) {
  static const char* const kNames[] = {"PowerBuilder", "SQLWindows", "Visual Basic"};
  for (int i = 0; name && i < 3; ++i)
    if (std::strcmp(kNames[i], name) == 0) return i + 1;
  return 0;
}

// The DBMS modules' hook on one property's text (keyword, blank and value) before it is
// appended to a clause; the result replaces the text (TERADATA quotes its account and
// formats its dates). The stand-in keeps the text.
// stand-in: targets
inline hstring dbms_epp_value_hook(DbmsId dbms, hstring text, UdsRow row) {
  (void)dbms;
  (void)row;
  return text;
}

// Calls fn(context, epps) for the physical-property table (column 11) of every index row
// of the table, after its derived indexes are refreshed.
typedef void (*EppTableFn)(void* context, UdsTable* epps);
inline void dpo_each_index_epps(EntityRecord* table, EppTableFn fn, void* context) {
  if (!table || !fn || !TableHasIndexes(table)) return;
  UdsTable* indexes = EntIndexTable(table);
  int32_t n = uds_get_nslots(indexes);
  for (int32_t i = 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(indexes, i); row && row[IX_EPPS])
      fn(context, reinterpret_cast<UdsTable*>(row[IX_EPPS]));
}

// True when the diagram is linked to the repository; no diagram is.
// stand-in: connect
inline bool dpo_diagram_linked_to_repository(HWND window) {
  (void)window;
  return false;
}

// The client tools' edit-style properties in the catalogue of every known property; the
// client tools add none until they are built.
// stand-in: clienttools
inline void client_edit_style_catalogue_rows(struct KvoRtTable* catalogue) { (void)catalogue; }
