// Texts of the column and domain property sets: the template set's default name, label
// and comment texts (template macros, expanded per column) and the name of the default
// domain.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {2323, "(default)"},  // the default domain's name in models before version 187
    {2324, "%AttDef"},   {2325, "%AttName"},
    {2345, "<default>"},  // and the name it gets when such a model is read
    {3094, "<default>"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
