// Built-in column defaults of the target DBMSs: the defaults each DBMS knows of its own
// ("WITH DEFAULT", "USER", "CURRENT_TIMESTAMP" ...), which the diagram's default-value
// table holds as built-in rows, with the flags that mark them.
#pragma once

#include <cstdint>

#include "kelvo/dbms.h"

// Bits of a default row's flags column that mark built-in defaults.
enum : int32_t {
  BUILTIN_DEFAULT = 2,
  BUILTIN_WITH_DEFAULT = 8,  // the DBMS's "with default" keyword
  BUILTIN_NOT_DEFAULT = 64,  // Ingres's "not default" keyword
};

// The index-th built-in default of the DBMS for version (its value text), or null after
// the last; *flags gets 2 and the bits the DBMS adds, *label its display name or null.
const char* dbms_builtin_default_at(DbmsId dbms, int32_t version, int index, int32_t* flags,
                                    const char** label);
// The "with default" keyword of DB2, DB2/CS, AS/400, TERADATA, SQLBase and Ingres (flags 10);
// null for every other DBMS.
const char* dbms_builtin_default_text(DbmsId dbms, int32_t* flags, const char** label);
// Ingres's "not default" keyword (flags 66); null for every other DBMS.
const char* dbms_builtin_not_default_text(DbmsId dbms, int32_t* flags, const char** label);

struct UdsTable;
// The target change's two passes over a default table. The old DBMS's built-ins leave the
// table unless a property set uses them and the new DBMS knows their keyword ("with
// default": the DB2 family, SQLBase, TERADATA and Ingres; "not default": Ingres); the
// table is compacted after. The new DBMS's built-ins enter it, a row of the same keyword
// or value taking the DBMS's label and value; the table is sorted when one was made.
void DefaultsRemoveDbmsBuiltins(DbmsId old_dbms, UdsTable* table, DbmsId new_dbms);
void DefaultsAddDbmsBuiltins(DbmsId dbms, UdsTable* table);
