// Texts of the validation rules: the DDL pieces their constraints are written with (the
// replication clause, DB2's procedure keywords, the continuation texts of expressions
// that span lines, the Ingres integrity opening), the check-constraint column name and the
// usage text of a rule, and the texts of the rule editor and the valid-value dialog.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {23, "No validation rule can hold valid values: a rule with a minimum or a maximum cannot."},
    {35, "The valid value %s is already in the list. Add it again?"},
    {442, "NOT FOR REPLICATION "},
    {608, "The value does not pass the validation test."},
    {641, "GetText()"},
    {642, "Number(GetText())"},
    {643, "Date(GetText())"},
    {644, "DateTime(GetText())"},
    {645, "Time(GetText())"},
    {700, "FIELDPROC "},
    {701, "VALIDPROC "},
    {702, "     ("},
    {902, "\n          "},
    {905, "\n      "},
    {908, "\n           "},
    {911, "\n        "},
    {1000, "CREATE INTEGRITY ON "},
    {1001, "\n   "},
    {2328, "validation rule"},
    {2448, "integrity"},
    {2450, "CHECK"},
    {2452, "clause"},
    {2453, "constraint"},
    {2454, "rule"},
    {2455, "validation procedure"},
    {2911, "Validation Rule"},
    {3113, "Reset the constraint-name counter of every validation rule?"},
    {8201, "validation text"},
    {8465, "validation rule"},
    {8466, "Used by table "},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
