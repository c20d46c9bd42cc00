// The index table and the index-member table of a table record: the row layouts, the kind
// codes that tie members to their index, the queries and small edits every index operation
// uses, index names, and the file form of both tables.
//
// An index row has 22 cells (IX_*), a member row 8 (IM_*). Column 0 of both holds the kind
// code: "PK", "AK<n>", "IE<n>" or "IF<relationship id>".
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/indexes.h"
#include "model/model_records.h"

struct UdsStream;

enum : int {
  IX_CODE = 0,
  IX_NAME = 1,
  IX_NMEMBERS = 2,
  IX_UNIQUE = 3,
  IX_MARK = 4,
  IX_KEY_EXPR = 5,
  IX_SORT = 6,
  IX_MDX = 7,
  IX_FILE = 8,
  IX_FOR = 9,
  IX_CLUSTERED = 10,
  IX_EPPS = 11,
  IX_SPARE = 12,
  IX_GENERATE = 13,
  IX_LINK = 14,
  IX_DEFINITION = 15,
  IX_COMMENT = 16,
  IX_NOTE = 17,
  IX_LOGICAL_NAME = 18,
  IX_FLAGS = 19,
  IX_UDPS = 20,
  IX_KEY_UDPS = 21,
  IX_NCOLS = 22,
  IX_PREVIOUS_NCOLS = 20,
};
enum : int {
  IM_CODE = 0,
  IM_COLUMN = 1,
  IM_NAME = 2,
  IM_SORT = 3,
  IM_POSITION = 4,
  IM_MARK = 5,
  IM_PROPS = 6,
  IM_LINK = 7,
  IM_NCOLS = 8,
};
// Flag bits of IX_FLAGS.
enum : intptr_t { IXF_LOGICAL_ONLY = 1, IXF_PHYSICAL_ONLY = 2, IXF_EMPTY_COMMENT = 4 };

// File versions of the index tables.
constexpr int32_t IX_VERSION_EPP_STREAM = 184;

inline UdsTable* EntIndexTable(const EntityRecord* e) {
  return e ? static_cast<UdsTable*>(e->index_table) : nullptr;
}
inline UdsTable* EntIndexMemberTable(const EntityRecord* e) {
  return e ? static_cast<UdsTable*>(e->index_member_table) : nullptr;
}
inline const char* IndexCode(UdsRow row) { return row ? uds_GetText(IX_CODE, row) : nullptr; }
inline intptr_t IndexCell(UdsRow row, int col) { return row ? uds_row_val(col, row) : 0; }
bool dbms_is_xbase(DbmsId dbms);

// ---- Layout and creation ----
// The operations of a column that owns a physical-property table: freed, deep-copied,
// written and read in the property-table stream form (the old property list before 184).
void EppColumnInstall(UdsTable* t, int col);
void IndexUdsSetLayout(UdsTable* t);
void IndexMemberUdsSetLayout(UdsTable* t);
UdsTable* IndexUdsCreate(void);
UdsTable* IndexMemberUdsCreate(void);
int IndexKindCodeCompare(UdsValue a, UdsValue b, UdsRow* slotA, UdsRow* slotB);
// The default sort-order text of a member ("ASC" rule) for the DBMS: a new string.
hstring IndexMemberSortOrderText(const char* text, DbmsId dbms);
void IndexMemberNormaliseSortOrder(UdsRow member, DbmsId dbms);
// The empty nested property table of a member: one string column "PROP" of width 10.
UdsTable* IndexMemberPropTableCreate(void);

// ---- Kind tests ----
bool IsPrimaryIndex(UdsRow row);
bool index_uds_row_is_pk(UdsRow row);
bool IsForeignIndex(UdsRow row);
bool IndexIsUnique(UdsRow row);

// ---- Queries ----
UdsRow TableGetPKIndex(EntityRecord* table, bool refresh);
UdsRow IndexesGetClustered(UdsTable* indexes);
UdsRow IndexesFindByKindCode(UdsTable* indexes, const char* code);
UdsRow IndexesFindByName(EntityRecord* table, UdsTable* indexes, const char* name, DbmsId dbms);
int TableCountUniqueIndexes(EntityRecord* table);
UdsRow TableGetNthUniqueIndex(EntityRecord* table, int n);
// A new member table sharing the member rows of the code, sorted by position; release it
// with uds_free_shell.
UdsTable* IndexMembersSelect(UdsTable* members, const char* code);
UdsTable* IndexMembersOfNthIndex(EntityRecord* table, int n);
bool IndexIsClustered(UdsRow row);
bool IndexCanBeGenerated(UdsRow row);
int KeyGroupFlagBit1(EntityRecord* table, const char* code);
int KeyGroupFlagBit2(EntityRecord* table, const char* code);

// ---- Edits ----
UdsRow IndexMemberNew(UdsTable* members, AttributeRecord* column, const char* code, DbmsId dbms,
                      EntityRecord* table);
UdsRow IndexesAddPKRow(UdsTable* indexes, EntityRecord* table, DbmsId dbms);
UdsTable* IndexGetPhysProps(UdsRow row);
hstring physprop_list_get_value(UdsTable* epps, DbmsId dbms, const char* keyword);
void physprop_list_set_value(UdsTable* epps, DbmsId dbms, const char* keyword, const char* value);
void IndexMembersDeleteForColumn(EntityRecord* table, AttributeRecord* column);
void TableClearIndexNames(EntityRecord* table);
// Gives the row and its members new_code (the row takes the string).
void IndexRenameKindCode(UdsRow row, hstring new_code, UdsTable* members, bool delete_key_group,
                         EntityRecord* table, bool make_key_columns);
int IndexMemberMove(UdsTable* list, int from, int to, EntityRecord* table);
// The column name of a member column for the DBMS: a new string.
hstring IndexColumnName(const AttributeRecord* column, DbmsId dbms, const EntityRecord* table);
// Whether name is what IndexColumnName gives for the column (both none counts).
bool IndexColumnNameIs(const AttributeRecord* column, DbmsId dbms, const char* name);

// ---- Runtime lists (index_exports.cpp) ----
struct KvoRtTable;
// Fills an index row from a runtime row, columns found by name (only the named one when
// only is given); 1 when anything changed.
int IndexSetFromList(UdsTable* indexes, UdsRow index, const KvoRtTable* list, int rt_row,
                     const char* code, const char* only, int comment_to_definition);
// Fills a member row from a runtime row: the code, column, its name, sort order, position.
void IndexMemberSetFromList(UdsTable* members, UdsRow member, const KvoRtTable* list, int rt_row,
                            const char* code, EntityRecord* table);

// ---- Index editor (index_editor.cpp) ----
// Asks the host to open its index editor for the table (message 1050); the host's answer.
int IndexEditorRequest(HWND window, EntityRecord* table, int logical);

// ---- File form ----
// 1 when every byte was written / read.
int TableIndexesWrite(EntityRecord* table, UdsStream* s);
int TableIndexesRead(EntityRecord* table, UdsStream* s);
// Writes a member table, each member's column as its 0-based place in the table's
// attribute list (-1 when it is not there).
int IndexMembersWrite(EntityRecord* table, UdsTable* members, UdsStream* s);
// The pre-184 physical-property list of an index, converted to an EppUds.
void physprop_list_read(UdsValue* out, UdsStream* s, UdsRow row);
UdsTable* physprop_list_to_epp(UdsTable* old_list, int32_t dbms);

// ---- Derivation (index_derive.cpp) ----
void TableUpdateIndexes(EntityRecord* table, bool only_if_changed);
int TableHasIndexes(EntityRecord* table);
// While on (one generation run, in which the model does not change), TableHasIndexes
// derives each table's indexes on its first call only; switching forgets the tables.
void TableIndexesDeriveOncePerRun(bool on);
void TableReconcileIndexes(EntityRecord* table);
int IndexHasPhysicalMember(UdsRow index, UdsTable* members, bool physical_only,
                           EntityRecord* table);
int IndexHasMemberNamed(UdsRow index, const char* name, UdsTable* members);
int IndexMembersContainedIn(EntityRecord* a, UdsRow ia, EntityRecord* b, UdsRow ib,
                            bool strictly_fewer);
int IndexMembersSameNames(EntityRecord* a, UdsRow ia, EntityRecord* b, UdsRow ib);
int IndexMembersAllKeyColumns(UdsRow index, EntityRecord* table);
int IndexColumnListsEqual(UdsTable* ma, UdsRow ia, UdsTable* mb, UdsRow ib);
int IndexIsRedundant(UdsRow index, EntityRecord* table);
UdsRow TableFindIndexForRelationship(EntityRecord* table, RelationshipRecord* rel);
hstring TableAppendRelKeyExpression(hstring text, EntityRecord* table, RelationshipRecord* rel);
hstring TableAppendRelIndexName(hstring text, EntityRecord* table, RelationshipRecord* rel);
hstring TableAppendPKKeyExpression(hstring text, EntityRecord* table);
hstring TableAppendPKIndexName(hstring text, EntityRecord* table);

// ---- xBase (index_xbase.cpp) ----
bool XbaseHasProductionFile(DbmsId dbms);
bool XbaseIndexIsTag(UdsRow row, DbmsId dbms);
hstring XbaseDefaultIndexName(const char* table_name, const char* code, DbmsId dbms);
void XbaseDeriveIndexNames(UdsTable* indexes, UdsRow row, UdsRow last_member, const char* code,
                           EntityRecord* table, int member_count);
void XbaseSetProductionFlag(UdsRow row, bool yes);
hstring XbaseKeyExpression(UdsTable* indexes, UdsTable* members, UdsRow row, EntityRecord* table,
                           DbmsId dbms);
hstring XbaseIndexOnStatement(hstring text, UdsTable* indexes, UdsRow row, EntityRecord* table);
hstring IndexXbaseScript(hstring text, EntityRecord* table, DbmsId dbms, int* use_flag, UdsRow row);
// Takes over the three strings; they are freed when the table has no such index.
void XbaseSetIndexAttributes(EntityRecord* table, const char* code, hstring key_expression,
                             hstring production_flag, hstring file_name);
hstring FoxProRiFlagIndex(EntityRecord* table, DbmsId dbms, hstring* statement);

// ---- Lists (index_lists.cpp) ----
bool IndexListAccepts(UdsRow index, bool logical, bool pk, bool ak, bool ie, bool fk);
// The same filter under the name the model checks use: false when the index is left out of
// the level (flag bit 2 logical, bit 1 physical) or its kind is not included (any kind code
// other than PK, AK and IF counts as IE).
inline bool IndexPassesKindFilter(UdsRow index, bool logical, bool pk, bool ak, bool ie, bool fk) {
  return IndexListAccepts(index, logical, pk, ak, ie, fk);
}
UdsTable* RefListCreate(void);
UdsRow RefListAdd(UdsTable* list, void* owner, void* object);
void RefListSortAtts(UdsTable* list, bool logical, bool by_owner);
void RefListSortIndexes(UdsTable* list, bool logical, bool by_owner);
hstring IndexMemberAppendPosition(EntityRecord* table, const char* code, hstring text,
                                  const AttributeRecord* att);
