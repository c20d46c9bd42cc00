// Keys and relationships inferred at the end of an import: a table without a primary key
// gets one of its unique indexes as primary key, and relationships are made between the
// imported tables and the tables whose primary key their indexes (or column names) match.
// The import's entity list holds the imported tables; views (kind 17) and tables that
// existed before the import (entity flag 64) are not given keys or parents.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

// Clears the counters and the keys-done flag, then runs the key step when infer_keys is
// set and the relationship step when infer_relationships is set.
void ImportInferKeysAndRelationships(HWND owner, UdsTable* list, int infer_keys,
                                     int infer_relationships, int by_indexes);
void ImportInferPrimaryKeys(HWND owner, UdsTable* list);
void ImportInferRelationships(HWND owner, UdsTable* list, int by_indexes);

// Inner steps, open to tests.
bool ImportAnyTableHasKey(UdsTable* list);
bool ImportAnyTableHasForeignKeys(UdsTable* list);
void ImportRefreshIndexes(UdsTable* list);
// The unique index of the table that other tables' indexes repeat most often (equal
// column sets first, then sets that contain it); null when it has none.
UdsRow ImportChooseUniqueIndex(EntityRecord* table);
// The length of the longest chain of relationships leading from a child up to an
// ancestor (0 when from is to); found tells whether to is reachable within 21 steps.
// A relationship of a table to itself is no step.
int RelLongestPathTo(EntityRecord* from, EntityRecord* to, int* found, int depth);

// 1 when the index has a member and every member's column name names a column of the
// table for the current DBMS; all_key then tells whether every such column is a key column.
int TableColumnsCoverIndex(EntityRecord* table, UdsRow index, UdsTable* members, int* all_key);

// The counters of the last run.
int32_t ImportInferKeyCount(void);
int32_t ImportInferRelationshipCount(void);
bool ImportInferKeysDone(void);
