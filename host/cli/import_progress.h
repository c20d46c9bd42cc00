// The tables of a reverse import counted for the progress line, as the import hands them
// to the host's model-building table: each listed table is expected, each table whose
// columns arrive is done.
#pragma once

#include "kelvo/reverse.h"

namespace kvo_cli {

// Makes the table's slots that add tables and columns also count on the progress line.
void count_imported_tables(KvooAPI* api);

}  // namespace kvo_cli
