// Texts of the entity lists (the warning when a list or combo box cannot take more entries)
// and of the go-to-entity dialog at the physical and at the logical level.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {14, "The list is full: no more entries can be added, so some entities are not shown."},
    {29, "This entity is hidden. Check the box to select it and open its editor."},
    {2574, "&Table:"},
    {2575, "Show &Entities"},
    {2576, "Go To Table"},
    {2577, "&Entity:"},
    {2578, "Show &Tables"},
    {2579, "Go To Entity"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
