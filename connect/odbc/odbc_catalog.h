// The ODBC catalogue readers: the catalogue steps of the connections whose kind has no
// catalogue module of its own, answered through SQLTables, SQLColumns, SQLStatistics,
// SQLPrimaryKeys and SQLForeignKeys. Results 0 success, 2 failure unless said otherwise.
#pragma once

#include <cstdint>

#include "connect/server.h"

// Column layouts of the staging tables handed out.
enum : int {
  OCL_NAME = 0,
  OCL_TYPE,
  OCL_TYPE_NAME,
  OCL_PRECISION,
  OCL_SCALE,
  OCL_NULLABLE,
  OCL_REMARKS,
  OCL_DOMAIN  // the column's domain, when the engine's catalogue names one
};
enum : int { OIL_NAME = 0, OIL_TYPE, OIL_NON_UNIQUE, OIL_POSITION };
enum : int { OIC_INDEX = 0, OIC_TYPE, OIC_COLUMN, OIC_COLLATION };

// Fills the catalogue list with the tables (or views): TABLE_NAME in column 0, TABLE_OWNER
// in column 2. With the owner filter every owner of the filter list is asked on its own.
UdsTable* OdbcReadTableList(ServerRecord* c, int system_tables, int use_owner, UdsTable* list,
                            int views, int no_tables);
int OdbcFindTable(ServerRecord* c, const char* table, const char* owner, int views, int no_tables);
int OdbcReadColumns(ServerRecord* c, const char* table, const char* owner, UdsTable** out,
                    const char* column_pattern);
intptr_t OdbcImportColumn(ServerRecord* c, UdsRow row, intptr_t imported_table, UdsTable* pk_names,
                          const char* owner, const char* table);
int OdbcPrimaryKeys(ServerRecord* c, const char* table, const char* owner, UdsTable* names);
UdsTable* OdbcReadIndexList(ServerRecord* c, const char* table, const char* owner);
intptr_t OdbcImportIndex(ServerRecord* c, UdsRow index_row, intptr_t imported_table);
int OdbcReadIndexColumns(ServerRecord* c, UdsRow index_row, const char* table, const char* owner,
                         UdsTable** out);
intptr_t OdbcImportIndexColumn(ServerRecord* c, UdsRow column_row, intptr_t key_group);
int OdbcReadForeignKeys(ServerRecord* c, const char* table, const char* owner, UdsTable* fk_list,
                        int reversed);
int OdbcReadForeignKeyColumns(ServerRecord* c, UdsRow fk_row, UdsTable* pairs, const char* table,
                              const char* owner, int reversed);
int OdbcReadViewColumns(ServerRecord* c, const char* view, UdsTable* names, const char* owner);
void OdbcApplyTableRemarks(ServerRecord* c, intptr_t imported, const char* table, const char* owner,
                           int views, int no_tables);
// The length a type name gets: true when the ODBC type takes one on the DBMS.
bool OdbcTypeTakesLength(int32_t dbms, int odbc_type);
// The model's rule codes of an ODBC rule: delete (event 1) and update (event 0).
int OdbcDeleteRuleCode(int odbc_rule);
int OdbcUpdateRuleCode(int odbc_rule);

// Catalogue answers read ahead for one import: with more than one connection the
// per-table calls of every listed table are asked over that many extra connections at
// once, and the readers above answer from them. Dropped with OdbcCatalogForget.
void OdbcCatalogPrefetch(ServerRecord* c, UdsTable* table_list, int connections);
void OdbcCatalogForget(ServerRecord* c);
