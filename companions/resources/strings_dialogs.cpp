// Texts of the dialog framework: the runner's message, the system-menu items it adds.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {2439, "The dialog \"%s\" cannot be opened: it has no dialog procedure."},
    {2516, "&Help"},
    {2517, "&Editors"},
    {2995, "&Undo"},
    {2996, "Cu&t"},
    {2997, "&Copy"},
    {2998, "&Paste"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
