// Texts of diagram drawing and printing: the default font faces, the font messages, the
// name shown for a model that has no file yet, the print messages and the default header
// and footer.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {6,
     "The font \"%s\" stored with this model cannot be created. The diagram keeps its "
     "current font."},
    {2564, "Untitled"},
    {2977, "A page could not be printed."},
    {2978, "The document could not be printed."},
    {2979, "Printing"},
    {2981, "No printer is set up."},
    {2982, "Set up a printer and try again."},
    {3065, "Kelvo diagram"},
    {3066, "Printed by Kelvo"},
    {8529, "Monospace"},
    {8530, "Sans Serif"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
