// Small table and list operations shared by the template modules: attachment lists, row
// lookups, table merges, window-slot tables, the order comparison and the undo list of
// text edits.
#pragma once

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/templates.h"

struct UdsStream;

// Refills both list boxes from the table with the display columns: list A with the rows
// the predicate takes, list B with the others (both empty without a predicate); then the
// selections are restored by item data, each list's own, or with swap list A's former
// selection in list B and list B's in list A, so that moved items stay selected.
void TUFillAttachLists(HWND list_a, HWND list_b, UdsTable* table, const int* cols,
                       UdsSlotFilterFn predicate, int swap);
// The same showing column 1 alone.
void TUFillAttachLists1(HWND list_a, HWND list_b, UdsTable* table, UdsSlotFilterFn predicate,
                        int swap);
// The first row whose column equals the same column of row, or null.
UdsRow TUFindRowByColumn(UdsRow row, UdsTable* table, int column);
// The first row whose column 0 equals name, or null.
UdsRow TUFindRowByName(const char* name, UdsTable* table);
// A heap copy of column 1 of the row, or null.
hstring TUDupColumn1(UdsRow row);
// Appends the column-0 values of every row of table to list as borrowed row pointers.
void TUHandleListFromColumn(UdsTable* list, UdsTable* table);
// Frees such a list without freeing the rows it points to.
void TUHandleListFree(UdsTable* list);
typedef void (*TUMatchFn)(UdsRow target_row, UdsRow source_row, void* context);
typedef void (*TUNoMatchFn)(UdsTable* target, UdsRow target_row, void* context);
// With merge: each target row with a source row of the same key gets on_match and the
// source row goes; the others get on_no_match; then the remaining source rows move into
// the target. The source table is deleted in every case.
void TUMergeTables(UdsTable* target, UdsTable* source, int key_column, int merge,
                   TUMatchFn on_match, TUNoMatchFn on_no_match, void* context);
void TUSlotTableFree(HWND window, int slot);
UdsTable* TUSlotTableRead(HWND window, int slot, UdsStream* stream, void (*layout)(UdsTable*));
// For a non-null text: the row's column gets a copy and the previous value is kept.
void TUUndoSetText(UdsRow row, const char* text, UdsTable* undo, int column);
// Without keep every edit is rolled back, newest first; the list is deleted either way.
void TUUndoEnd(UdsTable* undo, int keep, int column);
