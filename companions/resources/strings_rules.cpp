// Texts of the validation rules: the DDL pieces their constraints are written with (the
// replication clause, DB2's procedure keywords, the continuation texts of expressions
// that span lines, the Ingres integrity opening), the check-constraint column name and the
// usage text of a rule.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {442, "NOT FOR REPLICATION "},
    {700, "FIELDPROC "},
    {701, "VALIDPROC "},
    {702, "     ("},
    {902, "\n          "},
    {905, "\n      "},
    {908, "\n           "},
    {911, "\n        "},
    {1000, "CREATE INTEGRITY ON "},
    {1001, "\n   "},
    {2911, "Validation Rule"},
    {8466, "Used by table "},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
