// Exported functions of the synonyms of a table: the synonym table and its rows (name,
// physical properties, repository id), the editing copy and its commit, the dialog lists,
// and the queries of outside callers that fill a runtime table. Rows are handed out as
// opaque UdsRow values of the table's synonym table. Null tables and rows are accepted
// everywhere and give 0 or change nothing.
#pragma once

#include <stdint.h>

#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/table_runtime.h"

KVO_EXTERN_C_BEGIN
// The table's synonym table; with create a new empty one when it has none.
KVO_API UdsTable* TableGetSynonyms(EntityRecord* table, int create);
// Replaces the table's synonyms; relationships naming a row of the old table lose it.
KVO_API void TableSetSynonyms(EntityRecord* table, UdsTable* synonyms);
// The stored name (not a copy).
KVO_API const char* SynonymGetName(UdsRow row);
KVO_API void SynonymSetName(UdsRow row, const char* name);
KVO_API int32_t SynonymGetQBId(UdsRow row);
KVO_API void SynonymSetQBId(UdsRow row, int32_t id);
// The synonym's physical properties; with create a new empty table when it has none.
KVO_API UdsTable* SynonymGetEpps(UdsRow row, int create);
// Stores the table as the synonym's properties; the old table is not freed.
KVO_API void SynonymSetEpps(UdsRow row, UdsTable* properties);
// Accepted and ignored: a public synonym is one with the "SYNPUBLIC" property.
KVO_API void SynonymSetPublic(UdsRow row, int value);
// Adds a synonym with a copy of the name, sorts the table by name and returns the row.
KVO_API UdsRow SynonymsNewSynonym(UdsTable* synonyms, const char* name);
KVO_API void SynonymsSort(UdsTable* synonyms);
// Clears the relationships' references to the row, then deletes it.
KVO_API void SynonymsDeleteSynonym(UdsTable* synonyms, UdsRow row);
KVO_API void SynonymsDeleteSynonymByName(UdsTable* synonyms, const char* name);
// A new table with a copy of each row's name and properties; with link each copied row
// remembers the row it came from (for SynonymsCommit).
KVO_API UdsTable* SynonymsCopy(UdsTable* synonyms, int link);
// Makes the model's table match the edited copy: rows renamed and their properties
// replaced, new rows added, rows missing from the copy deleted.
KVO_API void SynonymsCommit(UdsTable* copy, UdsTable* model);

// Refills the list box (combo box with combo set) of the dialog with the synonym names
// and selects entry selection.
KVO_API void SynonymsDraw(HWND dialog, UdsTable* synonyms, int control, int selection, int combo,
                          int fill);
// Fills the combo box with the table's synonym names, nothing selected; with
// with_table_name the table's physical name comes first.
KVO_API void TableSynonymsFillCombo(EntityRecord* table, int with_table_name, HWND dialog,
                                    int control);

// ---- Queries of outside callers ----
// One row per synonym ("Name", "Public" 0, "Kv1 Handle", "QB Id"); the row count.
KVO_API int kvoGetTableSynonyms(HWND window, EntityRecord* table, KvoRtTable* rt, intptr_t ignored);
// A "Parent Synonym" and a "Child Synonym" row for the synonyms the relationship names;
// the row count.
KVO_API int kvoGetRelSynonyms(HWND window, RelationshipRecord* rel, KvoRtTable* rt);
// 1 when set; 0 for a null relationship or a row that is not a synonym of its parent.
KVO_API int kvoRelationshipAttachParentSynonym(HWND window, RelationshipRecord* rel,
                                               UdsRow synonym);
// Appends the synonym's property values; the row count.
KVO_API int kvoGetSynonymPhysicalProps(HWND window, UdsRow synonym, KvoRtTable* rt,
                                       intptr_t ignored);
// Stores the keyword's value for the DBMS named by its display name in the synonym's
// property table; 1 when the DBMS defines the keyword, 0 otherwise (nothing is stored for
// a name that is not a DBMS).
KVO_API int kvoSetSynonymPhysProp(UdsTable* properties, const char* dbms_name, const char* keyword,
                                  const char* value);
KVO_EXTERN_C_END
