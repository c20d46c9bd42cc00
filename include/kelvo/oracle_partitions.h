// ORACLE range partitions: the partition list that the partition editor, the script import
// and the catalogue reader work on, and its text form, kept as the value of a table's
// "PARTITION" physical property.
//
// A partition list has one row {column list, partition table}. The column list holds one
// row per partitioning column {name, column id, two handles for the editor}; the partition
// table one row per partition {name, values list, segment attributes}; a values list one
// row per bound {kind (1 a value, -1 MAXVALUE, 0 none), the value as written, a long}. The
// segment attributes are a physical-property table of the partition's storage values.
#pragma once

#include <stdint.h>

#include "kelvo/foundation.h"

KVO_EXTERN_C_BEGIN
KVO_API UdsTable* PartnListNew(void);
KVO_API UdsTable* PartnColNew(void);
KVO_API UdsTable* PartnNew(void);
KVO_API UdsTable* LTValNew(int count);
KVO_API UdsTable* SegAttrNew(void);
// The list as its clause text (a new string); null for a null list or one without columns
// or partitions. The index flag does not change the text.
KVO_API hstring ConvertPartnListUdsToString(UdsTable* list, int index);
// The partition list the table's "PARTITION" property text gives (an empty list when there
// is none or it does not read); null for an index.
KVO_API UdsTable* ReadPartitions(UdsTable* epps, int index);
// Stores the list's text as the table's "PARTITION" property, or removes the property when
// there is no text; stores nothing for an index.
KVO_API void WritePartitions(UdsTable* list, UdsTable* epps, int index);
// The keyword of the table's "PARTITION" row for the diagram's DBMS, null when it has none.
KVO_API const char* GetTablePartitions(UdsTable* epps);
// The number of non-empty rows.
KVO_API int GetUdsRowCount(UdsTable* t);
// Exchanges every column value of the rows in the two slots.
KVO_API void SwapUdsRows(UdsTable* t, int a, int b);
KVO_EXTERN_C_END
