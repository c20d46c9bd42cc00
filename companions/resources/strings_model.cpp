// Texts of the model core: name checks, the name dictionary, default names.
#include "companions/resources/resources.h"

namespace {

// Registers the name-check messages and default names of the model. Formats 96 and 98 take the
// name first and the offending character second; 8193 takes a long, so 12 gives "O/12". Pieces 117
// and 162 enclose a name in quotation marks between them.
const ResString kRows[] = {
    {48, "An attribute name cannot begin with a period or a colon"},
    {49, "An attribute name cannot consist of periods and colons only"},
    {50, "The periods and colons at the end of the attribute name have been removed"},
    {51, "An attribute used the name identity of another entity and has been given its own."},
    {96, "The attribute name \"%s\" cannot contain the character '%c'."},
    {98, "The column name \"%s\" cannot contain the character '%c'."},
    {117, "The attribute name \""},
    {146, "<new attribute>"},
    {147, "<new column>"},
    {159, "The relationship is missing."},
    {162, "\" has no name in front of its key-group list."},
    {2190,
     "The attribute-name section of the model file is damaged: a name id is negative or "
     "given twice. The model cannot be read."},
    {2201, "The name is not accepted: "},
    {2245, "The name \"%s\" is already in use in the model."},
    {2346, "Table"},
    {2610, "Attribute"},
    {3004, "Kelvo"},
    {8193, "O/%ld"},
};

// Two ids may share a text, as 2346 here and 2377 among the reset texts both read "Table"; only a
// repeated id aborts.
const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
