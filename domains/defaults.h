// The diagram's named defaults: one default-value table per diagram (window property 124)
// whose rows are the defaults. Property sets refer to a row as their server default
// (property 4) or client initial value (1013) and never own it; the model file refers to
// a row by its slot index, holes counted.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/win_types.h"

struct UdsStream;

// Columns of a default row.
enum : int {
  DEF_NAME = 0,          // owned text; null only in the placeholder row
  DEF_SERVER = 1,        // owned text: the expression the DBMS stores
  DEF_CLIENT = 2,        // owned text: the client tool's initial value
  DEF_FLAGS = 3,         // the flags below
  DEF_COUNTERPART = 4,   // in an editor's copy the model row it edits; not stored
  DEF_JTR = 5,           // repository object id
  DEF_NAME_COUNTER = 6,  // constraint names taken from the default; not stored
  DEF_UDPS = 7,          // owned user-defined property list
  DEF_COLUMNS = 8,
};

// Flags of a default row.
enum : int32_t {
  DEF_NOT_BOUND = 1,  // SQL Server, SYBASE: a DEFAULT clause instead of a bound object
  DEF_BUILTIN = 2,    // the DBMS's own value: no object, no binding
  DEF_WITH = 8,       // the "with default" keyword: no DEFAULT before it
  DEF_NOT = 64,       // Ingres's "not default": no DEFAULT before it
  DEF_PLACEHOLDER = 0x8000,
};

// Kelvo window property of the table.
enum : int { kPropDefaults = 124 };

// ---- The table ----
UdsTable* DefaultsNew(void);
// The window's table (null when none) and the window's table made when missing.
UdsTable* DefaultsGet(HWND window);
UdsTable* DefaultsGetOrMake(HWND window);
// Deletes the window's table and clears the property.
void DefaultsFree(HWND window);
// Makes incoming the window's table after a model was read; the rows of the old table that
// sets of the window still name move over first.
void DefaultsAdopt(HWND window, UdsTable* incoming);
// Takes both strings (released when not stored). With check_duplicate a row of that name
// (letter case ignored) is answered instead; *created (may be null) tells which.
UdsRow DefaultsAdd(UdsTable* table, hstring name, hstring server, uint16_t* created, int sort,
                   int check_duplicate);
int DefaultsFindByName(UdsTable* table, const char* name, int* ordinal, UdsRow* row);
// unbound_only: only rows with flag 1 (not bound) match.
int DefaultsFindByServerValue(UdsTable* table, const char* value, int* ordinal, UdsRow* row,
                              int unbound_only);
int DefaultsFindByClientValue(UdsTable* table, const char* value, int* ordinal, UdsRow* row);
// Name and server value compared byte for byte (a null value matches only null); *count
// (may be null) grows by one for every row passed before the match.
int DefaultsFindByNameAndValue(UdsTable* table, const char* name, const char* value, int* count,
                               UdsRow* row);
// The row of table with the source's name and value, else a copy of the source's columns
// (its user-defined properties not shared).
UdsRow DefaultsImport(UdsTable* table, UdsRow source);
void DefaultsDeleteRow(UdsTable* table, UdsRow row, int compact);
// Removes the row from every property set that refers to it, then deletes it (no compaction).
void DefaultsDetachAndDelete(UdsTable* table, UdsRow row);
// Whether a property set refers to the row as property 4, else 1013; *names (may be null)
// gets the users' names (null when unused).
int DefaultIsUsed(UdsRow row, hstring* names);
void DefaultSetName(UdsRow row, hstring text);
void DefaultSetServerValue(UdsRow row, hstring text);
void DefaultSetClientValue(UdsRow row, hstring text);
void DefaultSetFlag(UdsRow row, int clear, int32_t mask);
void DefaultSetSPBind(UdsRow row, int bind);
inline int32_t DefaultGetFlags(UdsRow row) {
  return row ? static_cast<int32_t>(row[DEF_FLAGS]) & 0xFFFF : 0;
}
inline const char* DefaultGetName(UdsRow row) {
  return row ? reinterpret_cast<const char*>(row[DEF_NAME]) : nullptr;
}
inline const char* DefaultGetServerValue(UdsRow row) {
  return row ? reinterpret_cast<const char*>(row[DEF_SERVER]) : nullptr;
}
inline const char* DefaultGetClientValue(UdsRow row) {
  return row ? reinterpret_cast<const char*>(row[DEF_CLIENT]) : nullptr;
}
// The name made legal for the DBMS (a new string; null for a null row).
hstring DefaultGetPhysicalName(UdsRow row, DbmsId dbms);
// Sorts by name (special rows first), or by type then name with the sort-by-type
// preference of the current diagram.
void DefaultsSort(UdsTable* table);
// The type text: client, server, both or none.
hstring DefaultGetTypeText(UdsRow row);

// ---- Built-in and placeholder rows ----
// The client tool's built-in defaults.
void DefaultsAddBuiltins(UdsTable* table);
// The first row with flag 8 (64), made from the current DBMS's keyword when missing.
UdsRow DefaultsGetWithDefault(UdsTable* table);
UdsRow DefaultsGetNotDefault(UdsTable* table);
UdsRow DefaultsGetPlaceholder(UdsTable* table);
void DefaultsRemovePlaceholder(UdsTable* table);
inline int DefaultIsPlaceholder(UdsRow row) {
  return (DefaultGetFlags(row) & DEF_PLACEHOLDER) != 0;
}

// ---- Stored forms ----
int DefaultsWrite(UdsTable* table, UdsStream* s);
// A table read with its layout; null for an absent table, a table of another shape, or a
// failed stream.
UdsTable* DefaultsRead(UdsStream* s);
// The table that references are written against and resolved in while a model file is
// written or read (null: the current diagram's).
void DefaultsSetStreamTable(UdsTable* table);
// The reference form: the row's slot as a signed 16-bit number, -1 for none. A slot past
// the table, -1 and an empty slot read as no default.
int DefaultRefWrite(UdsRow row, UdsStream* s);
UdsRow DefaultRefRead(UdsStream* s);
UdsRow DefaultRefResolve(int32_t index);

// The row for a built-in keyword of the DBMS (bit 8, "with default", or 64, Ingres's "not
// default") in the window's table (the table being read while a model file is read), made
// from the DBMS's text when missing; 0 when the DBMS has no such keyword.
intptr_t DefaultsFindOrAddBuiltin(HWND window, DbmsId dbms, int32_t bit);
