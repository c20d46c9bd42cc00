// Texts of the dictionary reader: the question asked of a KVX text file that another
// version wrote, the table being read and the summary of a read.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {64, "The dictionary was read; %lu values could not be taken and their rows were skipped."},
    {2590, " is a dictionary text file of another version:\n"},
    {2591, "\nRead it all the same?"},
    {2622, "The dictionary was read."},
    {2641, "Reading %s..."},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
