// The per-table catalogue import: the table, its columns, indexes and foreign keys, each
// step gated by its option and followed by a test of the user's stop.
#pragma once

#include <cstdint>

#include "connect/server.h"
#include "foundation/uds.h"

intptr_t ReImportTable(const char* name, int32_t id, const char* owner, ServerRecord* c,
                       int32_t dbms, intptr_t table, int foreign_keys);
intptr_t ReImportIndex(UdsRow index_row, ServerRecord* c, const char* name, int32_t id,
                       const char* owner, intptr_t table);
void ReImportForeignKeys(intptr_t table, ServerRecord* c, const char* name, const char* owner,
                         int32_t id, UdsTable* pk_names);
intptr_t ReImportRelationship(UdsRow row, intptr_t table, ServerRecord* c, int32_t dbms,
                              intptr_t* other_out);
void ReLinkFKColumnPair(UdsRow pair, intptr_t relationship, intptr_t table, intptr_t other);
intptr_t ReDbObjectCreate(intptr_t table, const char* name, const char* datatype, int null_option,
                          int position, int key_kind, const char* comment, const char* default_text,
                          const char* default_second, intptr_t udd, intptr_t rule,
                          intptr_t default_object, const char* check_first,
                          const char* check_second, const char* check_third);
// A table's check constraints from its constraint list (ReConstraintListNew): one on a
// single column becomes that column's "Check" and a rule linked to it; one on several
// columns (or none) a table constraint ("Generate as sp_bind" 0). Rows used are deleted.
void ReApplyColumnConstraints(intptr_t table, UdsTable* list, ServerRecord* c);
void ReAddTableConstraints(intptr_t table, UdsTable* list);
// Restarts the numbering of the rules made from unnamed checks (VALID_RULE1, ...).
void ReResetCheckRules();
