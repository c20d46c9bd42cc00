// Texts of diagram drawing: the default font faces, the font messages and the name shown
// for a model that has no file yet.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {6,
     "The font \"%s\" stored with this model cannot be created. The diagram keeps its "
     "current font."},
    {2564, "Untitled"},
    {8529, "Monospace"},
    {8530, "Sans Serif"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
