// Texts of schema generation: the SQL words written into generated statements (they reach
// scripts and databases, so they must stay as they are and be valid text of the DBMSs that
// use them), the captions of the options dialog and the generator's messages.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {26, "No table or view is chosen for generation. Choose them now?"},
    {54, " Schema Reports"},     // after the DBMS name and version: the report-group name
    {55, " Schema Generation"},  // after the DBMS name: the options dialog caption
    {128, "There is not enough memory to join the statements into one text."},
    {131, "The script is too long to be shown whole; its end is left out."},
    {169, "INDEX ON R_i_f_l_ag TAG R_i_f_l_ag"},  // FoxPro flag-column index, before " OF "
    {2267, "CHAR(18)"},                           // a column whose domain names no datatype
    {2951, "SET QUOTED_IDENTIFIER ON"},           // heads SQL Server and SYBASE scripts
    {3054, "NOT NULL WITH DEFAULT"},              // null options by the DBMS's style
    {3055, "WITH NULL"},
    {3056, "NOT NULL WITH DEFAULT"},
    {3057, "NOT NULL"},
    {3058, "NULL"},
    {3059, "IDENTITY"},
    {3062, "ON UPDATE "},
    {3063, "ON DELETE "},
    {3073, "NO ACTION"},  // Red Brick's word for a restricting rule (3076)
    {3074, "CASCADE"},    // Red Brick's word for a cascading rule (3077)
    {3076, "RESTRICT"},
    {3077, "CASCADE"},
    {3138, "SET QUOTING RULES 'SQL92'"},  // heads Rdb scripts
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
