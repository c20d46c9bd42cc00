// Texts of the text preview: the warning before a target that runs its commands whole
// although text is selected, the names it gives such targets, the message of an editor
// out of room, and the texts of an outside caller's script shown or written.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {56, "The text is too large for the preview; the preview is closed. "},
    {99, "Use Report in the options dialog to write the whole script to a file."},
    {219,
     "%s runs the whole script: the selected text is not run on its own. Run the whole script?"},
    {1671, "The repository"},
    {2707, "Access"},
    {8491, "Script Preview"},
    {8519, "The definition file cannot be opened: "},
    {8520, "Progress Definitions"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
