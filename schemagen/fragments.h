// The DDL-fragment calls inside the library: the catalogue query behind the primary-key
// constraint name, kept apart so that its quoting can be checked without a server.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"

// The query that reads a table's primary-key constraint name for the connection kind and
// the most characters it reads into *length: INFORMIX (kinds 17 and 18) by the table id,
// InterBase (kind 21) by the table name as a literal, its apostrophes doubled. Null for
// every other kind, and for InterBase without a name.
hstring PKConstraintNameQuery(int connect_kind, const char* table_name, int32_t table_id,
                              int* length);
