// Texts of the named defaults: the type words of the default lists, the client tool's
// built-in defaults (name and initial value), and the default editor's questions.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {36, "A %s named %s already exists. Choose another name."},
    {37, "The %s %s is used by:\n%s\nDelete it anyway?"},
    {2319, "(no value)"},
    {2344, "Client"},
    {2396, "default"},
    {2397, "Server"},
    {2398, "Today"},
    {2399, "today()"},
    {2400, "Zero"},
    {2401, "Now"},
    {2402, "now()"},
    {2403, "Empty"},
    {2404, "\"\""},
    {3114, "Start the constraint-name numbers of every default at 1 again?"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
