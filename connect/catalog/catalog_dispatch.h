// The catalogue steps that reverse engineering asks of a connection. Each step goes by the
// connection's kind to the catalogue reader that serves it: the ODBC readers, or a target
// module's reader, which until the target modules are present reads nothing.
#pragma once

#include <cstdint>

#include "connect/server.h"

enum CatalogStep : int {
  CAT_FIND_TABLE,
  CAT_TABLE_LIST,
  CAT_VIEW_LIST,
  CAT_PRIMARY_KEY,
  CAT_COLUMNS,
  CAT_INDEX_LIST,
  CAT_INDEX_COLUMNS,
  CAT_FOREIGN_KEYS,
  CAT_VIEW_COLUMNS,
  CAT_VIEW_TEXT,
  CAT_APPLY_TABLE_PHYS,
  CAT_STEP_COUNT
};
// True when the step of this connection is answered by the ODBC readers.
bool serverCatalogUsesOdbc(ServerRecord* c, CatalogStep step);
bool serverIsRepos(ServerRecord* c);
bool serverHasCatalogRE(ServerRecord* c);

int serverFindTableWithName(ServerRecord* c, int32_t* out, const char* table, int count_flag,
                            const char* owner, int use_owner, int views, int no_tables);
// The name of the table of a catalogue id (a new string) and its owner in *owner (a new
// string or null); null when no table has the id or the catalogue does not name tables by
// id.
hstring serverFindTableById(ServerRecord* c, int32_t id, hstring* owner);
UdsTable* serverReadTableList(ServerRecord* c, int want_ids, int system_tables, int use_owner,
                              UdsTable* list);
UdsTable* serverReadViewList(ServerRecord* c, int want_ids, int system_views, int use_owner);
void serverCatalogListDone(UdsTable* list);
int serverReadCheckConstraints(ServerRecord* c, const char* table, int32_t id, const char* owner,
                               UdsTable** out);
// The table's triggers, made on the imported table; 0, or 2 without a reader.
int serverReadTriggers(ServerRecord* c, intptr_t imported, const char* table, int32_t id,
                       const char* owner);
// Fills the catalogue list (type -1) with the procedure names, sorted; the list.
UdsTable* serverReadProcedureList(ServerRecord* c, UdsTable* list);
int serverProcedureExists(ServerRecord* c, const char* name);
// The procedure's text (the caller frees it), or null.
hstring serverReadProcedureText(ServerRecord* c, const char* name);
// Lists of named defaults, rules and user datatypes (types 1, 2, 0), or null without a
// reader; the texts and infos build what they read and answer 1, else 0.
UdsTable* serverReadDefaultList(ServerRecord* c, int owner_filter);
int serverReadDefaultText(ServerRecord* c, const char* name, const char* owner, int32_t id);
UdsTable* serverReadRuleList(ServerRecord* c, int owner_filter);
int serverReadRuleText(ServerRecord* c, const char* name, const char* owner, int32_t id);
UdsTable* serverReadUddList(ServerRecord* c, int owner_filter);
int serverReadUddInfo(ServerRecord* c, const char* name, const char* owner, int32_t id);
// A catalogue list of the type filled by the owned query (result column 1 the owner, 2 the
// name, 3 the id where tables go by id); null when the query is null or fails.
UdsTable* serverReadNamedObjectList(ServerRecord* c, hstring query, int type);
// Steps of the target modules: without one they read nothing (outs null, result 0); the
// Red Brick list step deletes the staging list.
int serverReadTablePhysProps(ServerRecord* c, const char* table, int32_t id, const char* owner,
                             UdsTable** first, UdsTable** second);
int serverReadIndexPhysProps(ServerRecord* c, UdsRow index_row, intptr_t imported, UdsTable** out);
int serverReadColumnCatalogRows(ServerRecord* c, const char* table, int32_t id, const char* owner,
                                UdsTable** out, const char* column);
int serverReadInformixColumnRows(ServerRecord* c, const char* table, int32_t id, const char* owner,
                                 UdsTable** out);
int serverReadOracleTableInfo(ServerRecord* c, const char* table, int32_t id, const char* owner,
                              UdsTable** out);
int serverReadSqlBaseTableStep(ServerRecord* c, UdsRow fk_row);
void serverApplyRedBrickTableList(ServerRecord* c, int mode, UdsTable* list);
int serverReadSynonyms(ServerRecord* c, const char* table, int32_t id, const char* owner,
                       UdsTable** out);
void serverApplySynonyms(ServerRecord* c, intptr_t imported, UdsTable* synonyms);
int serverApplyTablePhysProps(ServerRecord* c, intptr_t imported, const char* table, int32_t id,
                              const char* owner);
// 0 with the primary-key column names (in *out when given); with a column name, 0 when
// that column is among them and 2 when not.
int serverReadPrimaryKey(ServerRecord* c, const char* table, int32_t id, const char* owner,
                         UdsTable** out, const char* column);
int serverReadColumns(ServerRecord* c, const char* table, int32_t id, const char* owner,
                      UdsTable** holder, const char* column_pattern);
intptr_t serverImportColumn(ServerRecord* c, UdsRow row, intptr_t imported, const char* table,
                            int32_t id, const char* owner, UdsTable* pk_names);
int serverReadIndexList(ServerRecord* c, const char* table, int32_t id, const char* owner,
                        UdsTable** out);
intptr_t serverReadIndexInfo(ServerRecord* c, UdsRow index_row, intptr_t imported);
int serverReadIndexColumns(ServerRecord* c, UdsRow index_row, const char* table, int32_t id,
                           const char* owner, UdsTable** out);
intptr_t serverGetIndexColumnOrder(ServerRecord* c, UdsRow column_row, intptr_t key_group,
                                   UdsRow index_row);
int serverReadForeignKeys(ServerRecord* c, const char* table, int32_t id, const char* owner,
                          UdsTable* fk_list, int reversed);
int serverReadForeignKeyColumns(ServerRecord* c, UdsRow fk_row, UdsTable* pairs, const char* table,
                                const char* owner, int reversed);
int serverReadViewColumns(ServerRecord* c, const char* view, int32_t id, UdsTable* names,
                          const char* owner);
int serverReadViewText(ServerRecord* c, intptr_t imported_view, const char* view, const char* owner,
                       int32_t id);
// Reads ahead the catalogue of the listed tables for one import (ODBC kinds); forgotten by
// serverCatalogDone.
void serverCatalogPrefetch(ServerRecord* c, UdsTable* table_list);
// Reads ahead only the columns of the listed tables: what the column compares of a
// synchronisation ask for.
void serverCatalogPrefetchColumns(ServerRecord* c, UdsTable* table_list);
void serverCatalogDone(ServerRecord* c);

// ---- Catalogue changes and statistics ----
// Appends the prefix and the qualified table name: owner.table bare for 172, 173, 179 and
// 183 when both are plain names, else each in double quotes (the owner bare for Oracle).
hstring sqlQualifiedTableName(hstring text, const char* prefix, const char* table,
                              const char* owner, int32_t dbms);
hstring serverDefaultRenameTable(const char* old_name, const char* new_name, const char* owner);
hstring serverDefaultRenameColumn(const char* table, const char* owner, const char* old_name,
                                  const char* new_name);
int serverRenameTable(ServerRecord* c, const char* old_name, const char* new_name,
                      const char* owner);
int serverRenameColumn(ServerRecord* c, const char* table, const char* owner, const char* old_name,
                       const char* new_name);
// ALTER TABLE [owner.]table ADD column datatype [NOT NULL], names quoted as the rename
// statements quote them.
hstring serverDefaultAddColumn(const char* table, const char* owner, const char* column,
                               const char* datatype, int not_null);
// Adds the model's column to its table in the database; non-zero on success.
int serverAddColumn(ServerRecord* c, struct AttributeRecord* attribute,
                    struct AttributeRecord* same, struct EntityRecord* table, int32_t dbms);
hstring sqlAppendListFilter(hstring text, const char* list, const char* column,
                            const char* connector);
hstring sqlAppendStrEquals(hstring text, const char* value, const char* column,
                           const char* connector);
hstring sqlAppendLongEquals(hstring text, const char* connector, const char* column,
                            int32_t number);
hstring sqlAppendStrEquals2(hstring text, const char* connector, const char* column,
                            const char* value, const char* column2, const char* value2,
                            const char* connector2);
hstring serverAppendOwnerFilter(ServerRecord* c, hstring text, const char* column,
                                const char* connector);
hstring serverAppendTablespaceFilter(hstring text, const char* column, const char* connector);
hstring serverAppendDatabaseFilter(hstring text, const char* column, const char* connector);
hstring sqlFixProgressName(hstring name, int32_t dbms);
int32_t serverGetRowCount(ServerRecord* c, intptr_t imported, const char* table, const char* owner);
void serverImportRowCount(ServerRecord* c, intptr_t imported, const char* table, const char* owner);
void serverImportColumnStats(ServerRecord* c, intptr_t imported, const char* table,
                             const char* owner, intptr_t column, const char* column_name,
                             const char* datatype, int not_null);
// The percentage of NULLs, or -1 (store nothing) when the table has no rows.
int serverNullPercentage(int32_t rows, int32_t non_null, bool query_failed);
// The query of the objects that depend on a table (kind 0 views, 1 procedures, 2
// triggers) for the connection's kind, every name a literal; null when there is none.
hstring serverTableDependentsQuery(ServerRecord* c, const char* name, int32_t id, const char* owner,
                                   int kind);
