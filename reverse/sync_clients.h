// What the synchronisation asks of its neighbours that are not built yet: the client
// tools' catalogue of table and column names (the PowerBuilder catalogue), kept in step
// with the names a synchronisation changes in the database, and the import run of the
// compare dialog's import button.
#pragma once

#include <cstdint>

#include "connect/server.h"
#include "kelvo/win_types.h"

// Moves a table's name and id in the catalogue table (0 the table catalogue, 1 the column
// catalogue); 1 on success or when nothing changes.
// stand-in: clienttools
inline int PbCatRenameTable(const char*, const char*, int32_t, int32_t, ServerRecord*, int32_t, int,
                            const char*) {
  return 1;
}
// Moves a column's name and id in the column catalogue; 1 on success or when nothing
// changes.
// stand-in: clienttools
inline int PbCatRenameColumn(const char*, const char*, int32_t, int32_t, const char*, int32_t,
                             ServerRecord*, int32_t, const char*) {
  return 1;
}
