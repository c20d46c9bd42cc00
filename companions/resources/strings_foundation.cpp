// Texts of the foundation: table streams, the sort and list reports.
#include "companions/resources/resources.h"

namespace {

// Registers general messages and the choices offered for unsaved changes. Many rows are printf
// formats, so the number, type and order of their placeholders are a contract with the code that
// fills them: 44 takes six strings, 165 the column count before the value count, and 2867 three
// strings.
const ResString kRows[] = {
    {28, "Close %s"},
    {44, "Change the %s to '%s'? Every %s that used it becomes '%s' as well. The %s was '%s'."},
    {47, "The report file cannot be opened for writing: "},
    {102, "The help file cannot be opened. Check that it is installed and readable."},
    {165,
     "A table row in the file cannot be read: the table has %d columns, but the row holds "
     "%d values. The file is damaged."},
    {166, "Data modelling and database design"},
    {2257, "Out of memory."},
    {3169, "Default Entity Icon"},
    {3170, "Default Table Icon"},
    {2864, "%s has changes that are not saved yet. What should happen to them?"},
    {2865, "Keep the changes to %s in %s"},
    {2866, "Save the changes to %s as %s"},
    {2867, "Keep %s in %s and save the changes as %s"},
    {2869, "Discard the changes to %s"},
    {2871, "Go back to editing %s"},
};

// The count comes from the array itself, so a new row is registered without further change.
const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
