// Texts of the physical properties and physical storage objects: the question asked when
// pasted objects meet objects of the same name, and the message of an empty object list.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    // Read into 50 characters: keep it short.
    {2469, "Replace objects of the same name?"},
    {3084, "No %s is defined. Define a %s first."},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
