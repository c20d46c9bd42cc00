// The references of view columns to the table columns they show, waiting for their handles:
// a model file read or a paste stores each by the table's id, the column's place (and name)
// and the view relationship's id, and ViewsResolveColRefs turns them into handles once
// every table and relationship of the model is there.
#pragma once

#include <cstdint>
#include <string>

#include "kelvo/win_types.h"

struct EntityRecord;
struct AttributeRecord;

struct ViewColRef {
  EntityRecord* view;
  AttributeRecord* column;  // the view column, of type 1
  int32_t table_id;         // the source table's id
  int32_t column_index;     // the source column's place in the table's list, -1 when none
  std::string column_name;  // the source column's name (a paste finds it by name)
  int32_t rel_id;           // the view relationship's id, -1 when none
};

// Adds a reference of the window to resolve.
void ViewColRefsAdd(HWND window, ViewColRef ref);
// Drops the window's waiting references (a failed load: their records are gone).
void ViewColRefsDrop(HWND window);
// The number of references the window has waiting.
size_t ViewColRefsWaiting(HWND window);

// Resolves the window's waiting references. Outside quiet mode (a model file read) a
// missing column, table or relationship is said once each (messages 3091, 3092, 3093),
// the column keeps the handles found, and the parents of the view columns' own property
// sets are resolved against their source tables; in quiet mode (a paste) the source column
// is found by its name and a column with any part missing becomes an expression column
// without text. The number of references that were resolved whole.
int ViewsResolveColRefs(HWND window, int quiet);
