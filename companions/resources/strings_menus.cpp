// Texts of the menus of a diagram window: the edit items that follow the selection and
// the tool, and the report items that the menu-layout preferences add.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {2520, " &Index Editor..."},
    {2523, "&Paste"},
    {2524, "&Delete"},
    {2526, "&Delete Attribute"},
    {2528, "&Delete Entity"},
    {2539, "&Delete Relationship"},
    {2547, "&Delete Subtype"},
    {2549, "&New Relationship"},
    {2550, "&Delete Subtype Link"},
    {2552, "&Delete Text Block"},
    {2554, "&Delete Selection"},
    {2555, "&New Entity"},
    {2556, "&New Subtype"},
    {2557, "&New Text Block"},
    {3104, "&Delete Table"},
    {2896, "Write Model &Text..."},
    {2897, "Entity &Notes..."},
    {2898, "Selected Entity N&otes..."},
    {2899, "&Relationship Notes..."},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
