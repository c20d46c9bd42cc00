// The catalogue queries the ODBC readers run on the engines whose catalogue tells more than
// the ODBC catalogue calls do: one table per engine, each query by its purpose. Names go
// in as bound parameters (the '?' marks, in the order each query's comment gives), never
// into the text.
#pragma once

enum CatalogEngine : int { CATALOG_ENGINE_OTHER, CATALOG_ENGINE_POSTGRES, CATALOG_ENGINE_SQLITE };

enum CatalogQueryId : int {
  CQ_CHECKS,          // table, owner, owner: name, definition, column names (comma list)
  CQ_VIEW_TEXT,       // view, owner, owner: the SELECT text (PostgreSQL) or CREATE text
  CQ_TABLE_TEXT,      // table: the CREATE text
  CQ_TRIGGERS,        // table, owner, owner: name, type bits, definition, enabled
  CQ_PROCEDURES,      // -: name, owner
  CQ_PROCEDURE_TEXT,  // name: the CREATE text
  CQ_DOMAINS,         // -: name, owner
  CQ_DOMAIN_INFO,     // name: base type, not null, default, check definition
  CQ_QUERY_COUNT
};

// The query of the engine for the purpose, or null when the engine has none.
const char* catalog_query(CatalogEngine engine, CatalogQueryId id);
