// Texts of the column and domain property sets: the template set's default name, label
// and comment texts (template macros, expanded per column) and the name of the default
// domain.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {2324, "%AttDef"},
    {2325, "%AttName"},
    {3094, "<default>"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
