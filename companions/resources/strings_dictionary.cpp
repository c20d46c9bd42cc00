// Texts of the dictionary reader: the question asked of a KVX text file that another
// version wrote, the table being read and the summary of a read; the manager's questions
// and connection texts.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {64, "The dictionary was read; %lu values could not be taken and their rows were skipped."},
    {2590, " is a dictionary text file of another version:\n"},
    {2591, "\nRead it all the same?"},
    {2563, "Option %lu"},
    {2622, "The dictionary was read."},
    {2641, "Reading %s..."},
    {2644, "The stored diagram could not be read."},
    {1808, "Give the diagram a name to save it under."},
    {1809, "%s is locked by %s. Save a new version of it all the same?"},
    {1810, "Save a new version of %s (the latest is version %s)?"},
    {1811, "Version %s of %s is stored already. Replace it?"},
    {1812, "%s is locked by %s. Open it all the same?"},
    {1813, "Version %s of %s is locked by %s. Delete it all the same?"},
    {1814, "Delete version %s of %s from the dictionary?"},
    {1818, "The diagram was saved in the dictionary."},
    {1819, "The save was cancelled; nothing of it is stored."},
    {1820, "The diagram could not be saved in the dictionary."},
    {1821, "The stored diagram was read."},
    {2986, "you (%s)"},
    {2987, "(unknown user)"},
    {3038, "Database dictionary:"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
