// The dimensional side of a model as the host sees it: the role of each table (fact,
// dimension, outrigger; fixed by the user or computed from its relationships), the tests
// a role or a relationship must pass, the table's dimension type, and the diagram's data
// rules (a table's refresh, append, backup, recovery, archive and purge procedures) with
// the tables they are attached to. Rules are rows of the diagram's rule table: 0 name,
// 1 type, 2 text.
#pragma once

#include <stdint.h>

#include "kelvo/foundation.h"
#include "kelvo/model.h"

KVO_EXTERN_C_BEGIN
// Roles: 0 fact, 1 dimension, 2 outrigger, 3 none fixed (automatic).
KVO_API uint32_t GetTblVKSRole(const EntityRecord* entity);
KVO_API void SetTblVKSRole(EntityRecord* entity, uint32_t role);
KVO_API uint32_t IsVKSAutomatic(const EntityRecord* entity);
KVO_API uint32_t EntComputeVKSRole(const EntityRecord* entity);
KVO_API uint32_t EntHasVKSParentRelations(const EntityRecord* entity);
KVO_API uint32_t EntHasVKSChildRelations(const EntityRecord* entity);
KVO_API uint32_t EntHasVKSRelations(const EntityRecord* entity);
// 1 when the table may take the role; 0 with the message id set.
KVO_API uint16_t valid_FACT(const EntityRecord* entity, uint32_t* message);
KVO_API uint16_t valid_DIM(const EntityRecord* entity, uint32_t* message);
KVO_API uint16_t valid_OUTG(const EntityRecord* entity, uint32_t* message);
// 1 when the explicit roles allow a relationship from parent to child (message untouched);
// 0 with the message id set.
KVO_API uint16_t valid_VKS_rel(const EntityRecord* parent, const EntityRecord* child,
                               uint16_t* message);
// The text of a message id of the tests above.
KVO_API const char* VksMessageText(uint32_t message);
// The role icons: loaded from the resource library into a cache by role (0 to 2), the
// cached bitmap of a role (loading all three when that slot is empty), and the cache freed.
KVO_API void VKSLoadTblBitmaps(void);
KVO_API void VKSUnloadTblBitmaps(void);
KVO_API HBITMAP VKSGetBitmapHandle(uint32_t role);
// With role icons shown (diagram option word 90, bit 2), paints the table's role icon at
// the left of its name rectangle and moves the rectangle right by 18, and down by 16 - h
// when the text height h is below 16.
KVO_API void DrawVKSBitmap(HDC dc, EntityRecord* entity, int32_t unused, int32_t h);
KVO_API uint32_t TableGetVKSTableType(const EntityRecord* entity);
KVO_API void TableSetVKSTableType(EntityRecord* entity, uint32_t type);

// Data rules. Types 1 refresh, 2 append, 3 backup, 4 recovery, 5 archive, 6 purge.
KVO_API const char* DataRuleTypeName(int32_t type);
KVO_API int32_t DataRuleTypeFromName(const char* name);
KVO_API UdsTable* DataRulesGet(HWND window);
KVO_API UdsRow DataRuleAdd(HWND window, const char* name, int32_t type, const char* text);
// Gives the rule a new type and text; tables holding it in the slot of its old type let
// it go.
KVO_API void DataRuleChange(HWND window, UdsRow rule, int32_t type, const char* text);
KVO_API const char* DataRuleName(UdsRow rule);
KVO_API int32_t DataRuleTypeOf(UdsRow rule);
KVO_API UdsRow TableGetDataRule(const EntityRecord* entity, int32_t type);
KVO_API UdsRow TableSetDataRule(EntityRecord* entity, UdsRow rule, int32_t type);
// The rules in slot order (free with kvoFreeMem); null with count 0 when there are none.
KVO_API UdsRow* kvoGetDataRulesList(HWND window, int32_t* count);
// Deletes the rule after clearing it from every table that holds it.
KVO_API void kvoDeleteDataRule(HWND window, UdsRow rule);

// Data sources: the diagram's tree of sources (rows: 0 name, 5 table list, 10 DBMS
// version), their tables (0 name, 2 column list, 3 source, 5 owner) and columns (0 name,
// 1 and 2 texts, 4 table). A column's or domain's sources are its column-source list.
KVO_API UdsTable* kvoVksSourcesNew(HWND window);
// Deletes the diagram's tree and stores the new one.
KVO_API void VksSourcesSet(HWND window, UdsTable* sources);
KVO_API UdsTable* kvoVksSrcsGet(HWND window);
KVO_API UdsRow DataSourceAddTable(UdsRow source, const char* name);
KVO_API UdsRow DataSourceTableAddColumn(UdsRow table, const char* name, const char* text1,
                                        const char* text2);
// The first row whose text in the column equals the name (case-sensitive); 0 when none.
KVO_API UdsRow DataSourceFindRowWithName(UdsTable* list, const char* name, int column);
// "SOURCE.TABLE.COLUMN" of a source column (mem_free it).
KVO_API hstring VksSrcColGetExpName(UdsRow column);
// The rows in slot order (free with kvoFreeMem); null with count 0 when there are none.
KVO_API UdsRow* kvoGetDataSourceList(HWND window, int32_t* count);
KVO_API UdsRow* kvoGetDataSourceTableList(HWND window, UdsRow source, int32_t* count);
KVO_API UdsRow* kvoGetDataSourceColumnList(HWND window, UdsRow table, int32_t* count);
// Delete a source, table or column with what hangs below it; the column-source lists of
// the model lose their references to the columns first.
KVO_API void kvoVksDeleteDataSource(HWND window, UdsRow source);
KVO_API void kvoVksDeleteDataSourceTable(UdsRow table);
KVO_API void kvoVksDeleteDataSourceColumn(UdsRow column);
KVO_API void DataSourceSetVersionById(UdsRow source, int32_t dbms, int32_t version_id);
// Asks the host to run its data-source editor (message 1059); block null: {0, 0, window, 0}.
KVO_API uint16_t EditVksSourcesFunction(HWND window, int32_t* block);
// Imports the source columns a column-source list refers to into this diagram's tree,
// matching sources, tables and columns by name; the target list (made when null) gets a
// row per reference.
KVO_API UdsTable* DataSourceMerge(UdsTable* sources, UdsTable* references, UdsTable* target);
// For the host: adds to the column TABLE.COLUMN a source SOURCE.TABLE.COLUMN, made in the
// tree where it is missing; 0 when there is no such column or the name has no three
// pieces. kvoLineageLines: "lineage TABLE.COLUMN SOURCE.TABLE.COLUMN" per reference,
// tables by name and columns in list order; null when none (mem_free it).
KVO_API int kvoLineageAdd(HWND window, const char* column, const char* source);
KVO_API hstring kvoLineageLines(HWND window);
KVO_EXTERN_C_END
