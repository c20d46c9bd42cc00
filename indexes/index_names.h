// Index names as schema generation and the templates ask for them: the stored name of an
// index row, or the diagram's index-name macro expanded for the index and its table.
#pragma once

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/indexes.h"
#include "model/model_records.h"

// IndexGetExpandedName and IndexGetName are exported (kelvo/indexes.h); a derivation
// re-entered for the same row yields no name.

// Whether IndexGetName(row, 1, ..., quote) gives no name or an empty one, found without
// making it: no stored name (a blank one is dropped, as IndexGetName drops it), and no
// name macro to expand without quoting, or the row's name being derived already.
bool IndexNameIsEmpty(UdsRow row, int quote);

// The logical name of the index's key group with the default names of unnamed groups (a
// new string), as the key-group macro asks for it.
inline hstring IndexGetLogicalName(UdsRow row, const EntityRecord*) {
  return IndexGetLogicalName(row, 1);
}
