// Texts of the entity and relationship accessors: kinds of boxes and relationships, the
// cardinality and null-option texts, and the pieces of the business-rule sentences. The
// sentence pieces carry the blanks that join them, so the sentences read naturally.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {912, "CONSTRAINT "},
    {2463, "Independent entity"},
    {2464, "Dependent entity"},
    {2465, "Text block"},
    {2466, "Subtype category"},
    {2467, "Incomplete subtype category"},
    {2582, "Subtype"},
    {2736, "zero, one or more"},
    {2737, "one or more"},
    {2738, "zero or one"},
    {2739, "exactly "},
    {2740, "zero, one or more"},
    {2741, "one or more"},
    {2742, "zero or one"},
    {2743, "exactly "},
    {2744, "Zero or one to "},
    {2745, "One to "},
    {2746, "Many to many"},
    {2747, "Subtype"},
    {2748, "is related to"},
    {2749, "is a kind of"},
    {2750, "Based on "},
    {2751, "one"},
    {2752, " is either "},
    {2753, "or "},
    {2754, " or another kind of "},
    {2755, " not listed"},
    {2756, "Identifying"},
    {2757, "Non-identifying"},
    {2758, "Many-to-many"},
    {2759, "No type"},
    {2781, "No nulls"},
    {2782, "Nulls allowed"},
    {8518, "View"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
