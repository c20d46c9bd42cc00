// Which property sets use a model-wide object (a rule, default, display format, edit style
// or picture) by property id, and forgetting such an object in every set when it goes. The
// sets searched are the diagram's own and those of every real table of the diagram.
#pragma once

#include <cstdint>

#include "domains/coldom.h"
#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/win_types.h"

// 1 when a set of the table holds the object as its own value of id; *text (may be null)
// gets the first user's usage text: "Table COLUMN" for a column's own set, "Domain 'NAME'"
// for a domain.
int ColDomsFindObjectUser(ColDoms* table, int32_t id, intptr_t object, hstring* text);
// ColDomsFindObjectUser over every table searched, for the current diagram.
int ColDomsObjectIsUsed(intptr_t object, hstring* text, int32_t id);
// The server id first, then the client id.
int ColDomsDefaultIsUsed(intptr_t object, hstring* text);
// Every usage text of the object under id in the window's tables, one a line; the count.
int ColDomsObjectUsers(HWND window, intptr_t object, int32_t id, hstring* text);
// Removes the object from every set searched that holds it as its own value of id.
void ColDomsForgetObject(intptr_t object, int32_t id);
void ColDomsForgetObjectIn(HWND window, intptr_t object, int32_t id);
inline void ColDomsForgetDefault(intptr_t object) {
  ColDomsForgetObject(object, 4);
  ColDomsForgetObject(object, 1013);
}

// The physical columns of the physical real tables of the window whose set yields the
// object for id through the domain tree: a reference list of {table, column} rows, sorted
// by table, then column name.
UdsTable* ColDomGetColumnReferences(int32_t id, intptr_t object, HWND window);
// The diagram's sets that yield the object for id: a handle list sorted by physical name
// for the current DBMS, letter case ignored.
UdsTable* ColDomGetDomainReferences(int32_t id, intptr_t object, HWND window);
