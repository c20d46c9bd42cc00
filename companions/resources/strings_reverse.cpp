// Texts of reverse engineering: progress words of the per-table import, the problem
// report and the catalogue queries it authors.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {2228, "Foreign Keys"},
    {2374, "Importing"},
    {2376, "Table"},
    {2583, "Indexes"},
    {2993, "..."},
    {3052, "Repository Table"},
    {3184, "SELECT COUNT(*) FROM "},
    {8472, "Starting the import..."},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
