// The property sets of a table record as they are saved.
#pragma once

#include "domains/coldom.h"
#include "model/model_records.h"

// Before the entity's property sets are written: each set records its parent's slot (in
// ColDom::scratch) as the file stores it. A view's column that shows a source column
// refers to that column's own set by its slot in the source table's table (compacted
// first, as its write does); every other set refers to its own table or the diagram's.
void EntPrepareColDomsForSave(EntityRecord* entity, ColDoms* diagram);
