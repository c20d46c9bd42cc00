// Texts of the diagram window lifecycle and the command table: the close prompt and the
// title of the model text export.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {101, "The model %s has changed. Save the changes?"},
    {2233, "Save %s As"},
    {2235, "Model Text"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
