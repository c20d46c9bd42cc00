// Keywords of the Progress data-definition file.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {4314, " OVERRIDE PROCEDURE \""},
    {4315, "TABLE-TRIGGER "},
    {4316, "DECIMALS "},
    {4317, "ADD TABLE "},
    {4318, "DESCRIPTION "},
    {4320, "INDEX-FIELD "},
    {4321, "\r\n  ABBREVIATED"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
