// The names read from the database for the indexes of the entities an import made.
#include <cstring>

#include "indexes/index_tables.h"
#include "kelvo/indexes.h"
#include "kelvo/reverse.h"

extern "C" KVO_API int sql_import_set_index_name(EntityRecord* table, const char* code,
                                                 const char* name) {
  if (!table || !code || !name || !*name) return 0;
  // The index rows follow the key groups: derived first, so that the row of the group
  // exists and keeps its name through later derivations.
  TableUpdateIndexes(table, false);
  UdsTable* indexes = EntIndexTable(table);
  for (int i = 0; indexes && i < uds_get_nslots(indexes); ++i) {
    UdsRow row = uds_row_by_index(indexes, i);
    const char* row_code = IndexCode(row);
    if (!row_code || std::strcmp(row_code, code) != 0) continue;
    udsrow_set_string_col(row, IX_NAME, kvostr_dup(name));
    return 1;
  }
  return 0;
}

extern "C" KVO_API int sql_import_keep_pk_index(EntityRecord* table, const char* name) {
  if (!table) return 0;
  TableUpdateIndexes(table, false);
  UdsRow pk = IndexesGetPKIndex(EntIndexTable(table));
  if (!pk) return 0;
  if (name && *name) udsrow_set_string_col(pk, IX_NAME, kvostr_dup(name));
  IndexRowSetGenerate(pk, 1);
  return 1;
}
