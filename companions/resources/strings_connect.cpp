// Texts of the database connections: client libraries that cannot be loaded or lack an
// entry point, handles the driver manager refuses, and a short text-table row.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {202,
     "The %s client library %s cannot be loaded (error %lu). Check that %s is installed and "
     "can be found."},
    {203,
     "The %s client library lacks an entry point the connection needs; the connection "
     "cannot be used."},
    {1018, " ORDER BY table_owner, table_name, text_sequence"},
    {1023, "SELECT text_segment, text_sequence, view_dml FROM iiviews"},
    {1100, "The ODBC environment cannot be allocated."},
    {1101, "The ODBC connection cannot be allocated."},
    {2490, "Primary Key"},  // Access's other name of its primary-key index
    {2852, "Database Connection"},
    {2881, "A row of the text table holds fewer fields than its layout."},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
