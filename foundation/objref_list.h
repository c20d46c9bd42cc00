// Object-reference lists: six-column UDS tables in which synchronisation and the exchange
// with other tools collect named model and database objects.
//   0 name (borrowed, width 200)   1 kind (long)   2 owner name (borrowed)
//   3 display text (owned)         4 second text (borrowed)   5 the object (handle)
// Owner and second text compare ignoring case. For lists of kind -3 the name compares
// ignoring case too; for any other kind the name column shows and sorts by the display
// text when the row has one.
#pragma once

#include "foundation/uds.h"

enum : int {
  OBJREF_NAME = 0,
  OBJREF_KIND = 1,
  OBJREF_OWNER = 2,
  OBJREF_DISPLAY = 3,
  OBJREF_TEXT = 4,
  OBJREF_OBJECT = 5,
  OBJREF_NCOLS = 6,
};

UdsTable* ObjRefListCreate(int kind);
void ObjRefListDefine(UdsTable* t, int kind);
void ObjRefListDelete(UdsTable* t);

const char* ObjRefGetName(UdsRow row);
long ObjRefGetKind(UdsRow row);
const char* ObjRefGetOwner(UdsRow row);
const char* ObjRefGetText(UdsRow row);
intptr_t ObjRefGetObject(UdsRow row);
// Plain stores: the list borrows these texts.
void ObjRefSetName(UdsRow row, const char* text);
void ObjRefSetOwner(UdsRow row, const char* text);
void ObjRefSetText(UdsRow row, const char* text);
void ObjRefSetKind(UdsRow row, long kind);
void ObjRefSetObject(UdsRow row, intptr_t object);

// The to-string and compare callbacks of the name column of catalogue and object-
// reference lists: the display text (column 3) when set, else the name (column 0).
hstring objref_name_to_string(UdsTable* t, UdsValue value, int col, UdsRow row);
int objref_name_compare(UdsValue a, UdsValue b, UdsRow* slotA, UdsRow* slotB);
