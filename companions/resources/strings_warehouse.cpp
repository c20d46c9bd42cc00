// Texts of the dimensional roles and the relationship check of the dimensional notation.
#include "companions/resources/resources.h"

namespace {

// Rows 971 and 3145 state one rule in two forms, the second with a question on its own line after
// the line break. If the rule changes, both texts have to change.
const ResString kRows[] = {
    {970, "A fact table cannot be the child of an outrigger table."},
    {971, "An outrigger table cannot be the parent of a fact table."},
    {972, "An outrigger table cannot be the child of another table."},
    {973, "A dimension table must be the parent of at least one other table."},
    {974, "A fact table cannot be the parent of another table."},
    {3143,
     "The parent is a fact table, which cannot be a parent.\nCreate the relationship anyway?"},
    {3144,
     "The child is an outrigger table, which cannot be a child.\nCreate the relationship anyway?"},
    {3145,
     "An outrigger table cannot be the parent of a fact table.\nCreate the relationship anyway?"},
};

// The count follows kRows, so a new row needs no other change here.
const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
