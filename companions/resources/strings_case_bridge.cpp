// Texts of the CASE-dictionary bridge: the exception lines noted while reading or writing
// the repository, the question that offers them and the title of their preview.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {1650, "The subtype relationship of %s is not written to the repository."},
    {1651, "The role name %s of an attribute of %s is not written to the repository."},
    {1652, "The relationship %s between %s and %s carries %s, which the model does not hold."},
    {1653, "A relationship between %s and %s is refused in a repository model."},
    {1654, "The attribute name %s of %s holds an illegal character; it is read as %s (%s)."},
    {1655, "%s noted exceptions for the application system %s. Do you want to see them?"},
    {1683, "Repository Exceptions"},
    {8486, "The synchronisation"},
    {8487, "The schema generation"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
