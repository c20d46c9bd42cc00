// Texts of the model-building interface, the property resets and the relationship rules.
#include "companions/resources/resources.h"

namespace {

// Registers the titles, labels and refusals of property resets and relationship rules. Some rows
// are complete, such as 145, while 2001 builds a similar title from a %s. Others are pieces: 2675
// and 2676 have blanks at both ends so that names can stand after each of them. Ids 2234 and 2237
// differ only in the capital letter, so they are not interchangeable within a sentence.
const ResString kRows[] = {
    {10, "An identifying relationship cannot be drawn to an entity that is already a subtype."},
    {24, "Reset Client Properties"},
    {145, "Reset Domain Properties"},
    {2001, "Reset %s Properties"},
    {2209, "Domain"},
    {2234, "Entity"},
    {2237, "entity"},
    {2238, "subtype category"},
    {2239, "key attribute"},
    {2240, "attribute"},
    {2241, "column"},
    {2242, "The name is already in use in the model. Give the "},
    {2377, "Table"},
    {2672, "A relationship needs a parent and a child."},
    {2674, "The relationship would make a cycle."},
    {2675, " The entity "},
    {2676, " already descends from "},
    {2789, "Reset the %s properties to their inherited values."},
    {2790, "Reset Properties - "},
    {2791, "Column: "},
    {2792, "Table: "},
    {3147, "Attribute: "},
    {3148, "Entity: "},
    {3149, "Reset the logical properties to their inherited values."},
    {3150, "Logical properties"},
    {3151, "Reset the physical properties of the domain to their inherited values."},
    {3164, "Reset Table Properties"},
    {3165, "Reset the table properties to their inherited values."},
    {7000, "Migrate Attribute Definitions"},
    {8514, "The attribute \"%s\" cannot be added: no entity was given."},
    {14110, "The relationship list is full: no more relationships can be shown in it."},
};

// Constructing this object is what registers the rows; without it, res_string would return null
// for these ids and LoadString would give an empty string.
const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
