// Texts of the DDL-fragment calls: the catalogue queries that read the name of a table's
// primary-key constraint (INFORMIX by " AND " and the table id, InterBase by the table
// name as a literal).
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {846, "SELECT constrname FROM sysconstraints WHERE constrtype = 'P'%stabid = %s"},
    {4830,
     "SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE = "
     "'PRIMARY KEY' AND RDB$RELATION_NAME = %s"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
