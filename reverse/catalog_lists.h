// The staging lists of a catalogue import: catalogue lists, name lists, foreign-key lists
// and their column pairs, and the numbering of keys that lead to the same table.
#pragma once

#include <cstdint>

#include "connect/server.h"
#include "foundation/uds.h"
#include "kelvo/win_types.h"

// Five columns: 0 name, 1 catalogue id, 2 owner, 3 display name, 4 reference.
UdsTable* CatalogListNew(int type, int32_t dbms);
// Sorts on the name (column 0); a column list (type -3) keeps its order.
void CatalogListSort(UdsTable* list, int type);
// Name lists of the catalogue readers, each column a string as wide as the DBMS's names
// of its kind: table, owner and column (kinds 5, 0, 6); owner and name (kinds 0, 7).
UdsTable* CatalogTableColumnListNew(int32_t dbms);
UdsTable* CatalogOwnerNameListNew(int32_t dbms);
UdsTable* ReCatalogNameList(ServerRecord* c);
void ReCatalogNameListAdd(UdsTable* list, const char* name);
// 26 columns, one row per foreign key (0 name, 2 number among keys to the same table,
// 5 other table, 6 its owner, 7 its id, 8 delete, 9 update, 10 insert rule, 12 second
// name, 16 kind, 17 cardinality, 18 null option, 25 Access flag).
UdsTable* ReForeignKeyListNew(ServerRecord* c);
// 0 child column, 1 int, 2 parent column, 3 int.
UdsTable* ReFKColumnPairListNew(ServerRecord* c);
void ReNumberDuplicates(UdsTable* list, int by_key);
// A table's check constraints: 0 name (null when it has none), 1 text, 2 the names of the
// columns it uses, joined by commas.
UdsTable* ReConstraintListNew(ServerRecord* c);
void ReConstraintListAdd(UdsTable* list, const char* name, const char* text, const char* columns);
int ReConstraintColumnCount(UdsRow row);
// The constraints of a table's list that belong to one column or to the whole table, moved
// into a constraint list held in column `col` of a staging row (made on the first move;
// only constraints with both a name and a text move). A column's are those naming just that
// column, without case; on Oracle a plain "<column> IS NOT NULL" stays in the table's list.
int ReMoveColumnConstraints(UdsRow row, UdsTable* list, const char* column, int col,
                            ServerRecord* c);
void ReMoveTableConstraints(UdsRow row, UdsTable* list, int col, ServerRecord* c);
// The first constraint with a text comes back through name and text (copies, null where
// missing; free with mem_free); every later one with a text becomes a table constraint of
// the table. 0 when one was taken, 2 when the list holds none with a text.
int ReTakeFirstCheckConstraint(UdsTable* list, hstring* name, hstring* text, intptr_t table);

// Lookups in a catalogue list, through an index kept beside the list (rebuilt when the
// list's rows moved or changed): the first row whose name equals name without case and,
// when owner is given, whose owner does too; the first row of a catalogue id. Null when
// none; placeholder rows (id -1) are never found.
UdsRow CatalogListFindByName(UdsTable* list, const char* name, const char* owner);
UdsRow CatalogListFindById(UdsTable* list, int32_t id);
// Forgets the index of a list that is about to be deleted.
void CatalogListForget(UdsTable* list);
// Fills a list box or combo box with the display names (else names) of the list's rows,
// each row's handle as its item data; the number of items added.
int CatalogListFillListBox(UdsTable* list, HWND box, int combo);
