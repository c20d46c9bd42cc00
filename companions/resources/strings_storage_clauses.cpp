// Keyword texts of the storage clauses that script import rebuilds: DB2's USING clauses and
// TERADATA's data block size.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {719, "USING STOGROUP "},        {720, "USING VCAT "},     {4416, "MINIMUM DATABLOCKSIZE"},
    {4417, "MAXIMUM DATABLOCKSIZE"}, {4418, "DATABLOCKSIZE "}, {4419, "KILOBYTES"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
