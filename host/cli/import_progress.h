// The tables of a reverse import counted for the progress line, as the import hands each
// one to the host's model-building table.
#pragma once

#include "kelvo/reverse.h"

namespace kvo_cli {

// Makes the table's slot that adds a table also step the current progress line.
void count_imported_tables(KvooAPI* api);

}  // namespace kvo_cli
