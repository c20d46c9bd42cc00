// Index names as schema generation and the templates ask for them: the stored name of an
// index row, or the diagram's index-name macro expanded for the index and its table.
#pragma once

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "model/model_records.h"

// The index row's name. Without expand, the stored name (column 1, owned by the row; null
// when none). With expand, a new string: a copy of the stored name or, without one, the
// diagram's index-name macro expanded for the row, the table, the subject area and the two
// name texts, made legal for the DBMS as an index name and quoted when asked. A derivation
// re-entered for the same row yields no name. A stored name of blanks only is removed.
hstring IndexGetExpandedName(UdsRow row, int expand, EntityRecord* table, const void* subject_area,
                             DbmsId dbms, int quote, const char* key_type_text,
                             const char* key_group_text);
hstring IndexGetName(UdsRow row, int expand, EntityRecord* table, DbmsId dbms, int quote);

// The logical name of the index's key group (a new string), null when it has none.
// stand-in: indexes
inline hstring IndexGetLogicalName(UdsRow, const EntityRecord*) { return nullptr; }
