// Texts of the schema-generation options dialog: the labels it gives some boxes by DBMS and
// the titles of its preview and of the save dialog of Report.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {53, " Schema Preview"},  // after the target name: the preview title
    // The file filters of the script file's save dialog: the common one, the one of SQL
    // Server, SYBASE and AS/400 with comments, the xBase one and the Progress one.
    {118, "SQL Scripts (*.sql)|*.sql|Kelvo Scripts (*.kvs)|*.kvs|All Files (*.*)|*.*||"},
    {124, "SQL Scripts (*.sql)|*.sql|Kelvo Scripts (*.kvs)|*.kvs|All Files (*.*)|*.*||"},
    {125, "Kelvo Scripts (*.kvs)|*.kvs|All Files (*.*)|*.*||"},
    {144, "Definition Files (*.df)|*.df|SQL Scripts (*.sql)|*.sql|All Files (*.*)|*.*||"},
    {2447, "Column Check"},
    {2726, " Definitions"},    // after the DBMS name: the save-dialog title of the xBase DBMSs
    {2727, " Schema Script"},  // after the DBMS name: the save-dialog title
    {2771, "Flag column for referential integrity"},
    {2900, "Bind Rules"},
    {2901, "Bind Defaults"},
    {2902, "&Foreign Key Constraint"},
    {2903, "&Primary Key Constraint"},
    {2904, "Index &Files"},
    {2905, "Compound Index &Tags"},
    {2906, "&RI Flag Column"},
    {2907, "&Compound Index"},
    {8527, "&Foreign Keys to the Repository"},
    {8528, "&Primary Keys to the Repository"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
