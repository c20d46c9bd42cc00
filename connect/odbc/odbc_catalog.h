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
  OCL_DOMAIN,  // the column's domain, when the engine's catalogue names one
  OCL_DEFAULT  // the column's default as written, or null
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
// For data sources without SQLPrimaryKeys: the columns of the named index (the one the
// DBMS gives its primary key) into new rows of column 0 of the name list; the index
// read's result.
int OdbcReadPkFromIndex(ServerRecord* c, const char* table, const char* owner, UdsTable* names,
                        const char* index);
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

// ---- The engine's own catalogue (PostgreSQL and SQLite, told by SQL_DBMS_NAME) ----
// CatalogEngine of the data source.
int OdbcEngineOf(ServerRecord* c);
// A constraint list (ReConstraintListNew) of the table's checks, their texts made plain;
// 0, or 2 when the engine has no reader or the read failed.
int OdbcReadCheckConstraints(ServerRecord* c, const char* table, const char* owner, UdsTable** out);
// The defaults of the column staging list as written: casts dropped on PostgreSQL, taken
// from the CREATE text on SQLite.
void OdbcFixColumnDefaults(ServerRecord* c, const char* table, UdsTable* columns);
// The view's text as its "Body"; 0, or 2 when there is none.
int OdbcReadViewText(ServerRecord* c, intptr_t imported_view, const char* view, const char* owner);
// An Ingres view's text from its catalogue segments: an SQL view is parsed as its body,
// another kept as written with DOS line ends. The query's result (2 without a view name).
int OdbcReadIngresViewText(ServerRecord* c, intptr_t imported_view, const char* view,
                           const char* owner);
// The table's triggers, made on the table; 0, or 2 when the engine has no reader.
int OdbcReadTriggers(ServerRecord* c, intptr_t imported_table, const char* table,
                     const char* owner);
// Procedure names into column 0 of the catalogue list (owners in column 2); 0 or 2.
int OdbcReadProcedureList(ServerRecord* c, UdsTable* list);
// The procedure's CREATE text, or null.
hstring OdbcReadProcedureText(ServerRecord* c, const char* name);
// Domains (user datatypes): names into the list; one's type, null option, default and
// check built as a user datatype with its default and rule.
int OdbcReadUddList(ServerRecord* c, UdsTable* list);
int OdbcReadUddInfo(ServerRecord* c, const char* name);

// Catalogue answers read ahead for one import: with more than one connection the
// per-table calls of every listed table are asked over that many extra connections at
// once, and the readers above answer from them. Dropped with OdbcCatalogForget.
// With columns_only only the columns are read ahead (what a compare asks for).
void OdbcCatalogPrefetch(ServerRecord* c, UdsTable* table_list, int connections,
                         bool columns_only = false);
void OdbcCatalogForget(ServerRecord* c);
