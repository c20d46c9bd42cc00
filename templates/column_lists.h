// The column lists of the trigger and procedure macros: one item writer and the column sets
// it is called for (all columns, primary key, non-key, all twice with two prefixes, and a
// relationship's foreign-key columns paired with the parent's key). Items after the first
// start on a new line with the indentation; each list starts its own counter at 0.
#pragma once

#include "foundation/hstring.h"
#include "kelvo/dbms.h"
#include "model/model_records.h"

// One item in mode 0 to 5 (column 1 against column 2, text 2 or nothing, made legal where
// a host-variable prefix or the mode asks); the counter counts the items written. The
// underscore text is not used.
hstring TmplAppendColumnItem(hstring out, const AttributeRecord* column1,
                             const AttributeRecord* column2, const char* prefix1, const char* text2,
                             int* counter, const char* separator, const char* underscore,
                             const char* indent, const char* op, DbmsId dbms, int mode,
                             const EntityRecord* table);
// The physical columns of the table (all, primary key paired with themselves, non-key),
// each name once, in list order.
hstring TmplAppendAllColumns(hstring out, EntityRecord* table, const char* prefix1,
                             const char* text2, const char* separator, const char* indent,
                             const char* op, DbmsId dbms, int mode);
hstring TmplAppendPKPKPairs(hstring out, EntityRecord* table, const char* prefix1,
                            const char* text2, const char* separator, const char* indent,
                            const char* op, DbmsId dbms, int mode);
hstring TmplAppendNonKeyColumns(hstring out, EntityRecord* table, const char* prefix1,
                                const char* text2, const char* separator, const char* indent,
                                const char* op, DbmsId dbms, int mode);
// All physical columns with prefix A, then again with prefix B (a null prefix skips its
// pass), each column paired with itself and the prefix as its text 2; one counter.
hstring TmplAppendColumnsTwice(hstring out, EntityRecord* table, const char* indent, DbmsId dbms,
                               const char* prefix_a, const char* prefix_b, const char* op,
                               const char* separator, int mode);
// The child's columns that migrated from the parent's primary key through the relationship
// (column 1), with their parent columns (column 2); the child (null: the relationship's)
// is the table of both names.
hstring TmplAppendFKPKPairs(hstring out, EntityRecord* child, RelationshipRecord* rel,
                            const char* prefix1, const char* text2, const char* separator,
                            const char* indent, const char* op, DbmsId dbms, int mode);

// While one lives, the physical columns of each table the lists read are found once and
// kept: the referential-integrity triggers of a table read the same two tables' columns in
// every action, and nothing that expands a trigger changes a column. Scopes nest; the
// kept lists go with the outermost.
struct TmplColumnCacheScope {
  TmplColumnCacheScope();
  ~TmplColumnCacheScope();
  TmplColumnCacheScope(const TmplColumnCacheScope&) = delete;
  TmplColumnCacheScope& operator=(const TmplColumnCacheScope&) = delete;
};
