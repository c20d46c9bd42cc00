// Texts of the foundation: table streams, the sort and list reports.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {47, "The report file cannot be opened for writing: "},
    {165,
     "A table row in the file cannot be read: the table has %d columns, but the row holds "
     "%d values. The file is damaged."},
    {2257, "Out of memory."},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
