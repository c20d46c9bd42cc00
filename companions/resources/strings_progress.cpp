// Keywords of the Progress data-definition file and the messages of reading one.
#include "companions/resources/resources.h"

namespace {

// Registers keywords and messages for Progress definitions. The blanks and line breaks are part of
// the syntax pieces: "ADD TABLE " parts keyword from value, 4314 ends with an opening quotation
// mark, and 4321 starts an indented line.
const ResString kRows[] = {
    {4300, "A table trigger's event is CREATE, WRITE or DELETE; the trigger is read as WRITE."},
    {4301, "A field trigger's event is ASSIGN; the trigger is read as ASSIGN."},
    {4302, "This procedure file cannot be read (OK goes on without it, Cancel stops): "},
    {4314, " OVERRIDE PROCEDURE \""},
    {4315, "TABLE-TRIGGER "},
    {4316, "DECIMALS "},
    {4317, "ADD TABLE "},
    {4318, "DESCRIPTION "},
    {4320, "INDEX-FIELD "},
    {4321, "\r\n  ABBREVIATED"},
    {4322, "There is not enough memory to read this procedure file: "},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
