// The runtime tables through which outside callers receive lists from the library: a
// named table of typed, named columns and rows of values. A caller makes the table with
// the columns it wants; a query finds its columns by name and leaves out what the table
// has no column for. Text columns own a copy of every text stored in them; number and
// object columns hold the value itself. Rows and columns count from 0.
#pragma once

#include <stdint.h>

#include "kelvo/api.h"

#ifdef __cplusplus
struct KvoRtTable;
#else
typedef struct KvoRtTable KvoRtTable;
#endif

enum { KVO_RT_TEXT = 1, KVO_RT_NUMBER = 2, KVO_RT_OBJECT = 3 };

KVO_EXTERN_C_BEGIN
// A new empty table (null when out of memory).
KVO_API KvoRtTable* kvoRtCreate(const char* name);
KVO_API void kvoRtDelete(KvoRtTable* t);
KVO_API const char* kvoRtTableName(const KvoRtTable* t);
// Appends a column; its index, -1 for a null table, an unknown type or an empty name.
KVO_API int kvoRtAddColumn(KvoRtTable* t, const char* name, int type);
// The first column of that name (exact comparison); -1 when none.
KVO_API int kvoRtFindColumn(const KvoRtTable* t, const char* name);
// The column's type, 0 for no such column.
KVO_API int kvoRtColumnType(const KvoRtTable* t, int col);
// The column's name, null for no such column.
KVO_API const char* kvoRtColumnName(const KvoRtTable* t, int col);
KVO_API int kvoRtColumnCount(const KvoRtTable* t);
// Appends a row of empty values; its index, -1 on failure.
KVO_API int kvoRtAddRow(KvoRtTable* t);
KVO_API int kvoRtRowCount(const KvoRtTable* t);
// Stores a value: for a text column value is a const char* (copied; 0 stores none), for
// the others the value itself. 1 when stored, 0 for no such row or column.
KVO_API int kvoRtSetValue(KvoRtTable* t, int row, int col, intptr_t value);
// The value (a text column gives its const char*, null when none); 0 for no such cell.
KVO_API intptr_t kvoRtGetValue(const KvoRtTable* t, int row, int col);
// The first row whose value in the column equals value (texts compared exactly); -1 when
// none.
KVO_API int kvoRtFindRow(const KvoRtTable* t, int col, intptr_t value);
KVO_EXTERN_C_END
