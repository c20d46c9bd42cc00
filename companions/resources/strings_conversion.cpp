// Texts of a target change: the datatype conversion question, the note on columns whose
// datatype did not convert and its report, and the questions asked when a model file's
// target cannot be kept.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    // Formatted with the old and the new target's names; shown up to the first line feed.
    {43,
     "The target changes from %s to %s. Convert the column datatypes to the datatypes of the "
     "new target?\nNo keeps them as they are; Cancel keeps the old target."},
    {57, "Datatypes Not Converted"},
    // Formatted with the model's file name.
    {80,
     "The model %s was written for a target that cannot be used here. Choose another target "
     "and convert the datatypes once the model is open?"},
    {83,
     "The datatypes of some columns could not be converted to the new target; they keep "
     "their old datatypes. Show the list of these columns?"},
    {2460, "Convert the domains' datatypes as well"},
    {2461,
     "A datatype conversion of this model is still waiting. Its datatypes are written "
     "for which target?"},
    {2462, "Convert from:"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
