// The property-set tables in the model file: the current form (seven cells a set), the
// previous form (thirteen cells, written while saving for the previous program version
// and read from files of versions 187 to 238), the value lists inside both, and the
// resolution of the stored parent indexes into sets.
//
// A parent is stored as the slot index of its set in the diagram's table, or in the
// table record's own table for a local override (kind 2). Resolution refuses a parent
// that would close a cycle (a damaged file): such a set keeps the "<default>" domain.
#pragma once

#include <cstdint>
#include <string>

#include "domains/coldom.h"

struct UdsStream;

// First file version of the current form; files from 187 hold the previous form.
constexpr int32_t COLDOM_VERSION_CURRENT_FORM = 239;
constexpr int32_t COLDOM_VERSION_PREVIOUS_FORM = 187;

// Before a table is written: column 6 of each set gets its parent's slot index in the
// diagram table (the local table for a parent of kind 2), -1 when it has none.
void ColDomsStoreParentIndexes(ColDoms* table, ColDoms* diagram);
void ColDomStoreParentIndex(ColDom* set, ColDoms* local, ColDoms* diagram);

// Writes the table in the current form, or in the previous form while the stream saves
// for the previous version; 1 when every byte was written.
int ColDomsWrite(ColDoms* table, UdsStream* s);
// The same, the table compacted first and each set's parent stored as its slot in table
// (a parent of kind 2) or in diagram, found as the set is written: the sets are read once
// and not written to, where storing the indexes first would visit each set twice.
int ColDomsWriteWithParents(ColDoms* table, ColDoms* diagram, UdsStream* s);
// Reads a table; previous_form for files below version 239. With install the table read
// (an empty one when nothing could be read) replaces the window's table and its parents
// are resolved against it. Null when the stream failed (the window keeps its table).
ColDoms* ColDomsRead(UdsStream* s, HWND window, bool install, bool previous_form);

// Turns the stored parent indexes of the table's sets into sets.
void ColDomsResolveParents(ColDoms* table, ColDoms* local, ColDoms* diagram);
void ColDomResolveParent(ColDom* set, ColDoms* local, ColDoms* diagram);

// The nested value-list stream; the old form (models before 187) stores each id less 996.
int ColDomValuesWrite(UdsTable* list, UdsStream* s);
UdsTable* ColDomValuesRead(UdsStream* s);
UdsTable* ColDomValuesReadForm(UdsStream* s, bool old_form);
// Debug consistency check of what the file form keeps beside the sets: every property id
// whose value kind is known must have the kind a fresh look at its type gives. One line
// per problem, empty when consistent.
std::string ColDomFileCheck(void);

// A parent stored as a slot index (of the local table when parent_kind is 2), resolved by
// ColDomsResolveParents.
void ColDomMarkParentStored(ColDom* set, intptr_t index, int32_t parent_kind);
// True when giving set that parent would close a cycle among the sets of the table.
bool ColDomParentClosesCycle(const ColDom* set, const ColDom* parent, ColDoms* table);
