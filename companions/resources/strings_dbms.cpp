// Texts of the DBMS descriptors: SQL words written into generated DDL, the fixed
// primary-key index names of Access and Paradox, and the display words for user-defined
// datatypes and stored procedures. Generated scripts contain some of these texts, so
// they must stay as they are.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {903, "CONSTRAINT "},        // written before a named constraint
    {2650, "PrimaryKey"},        // Paradox's fixed primary-key index name
    {2651, " (unique)"},         // after the name of a unique index in an index summary
    {2653, "Columns:"},          // heading of the members of an index summary
    {2932, "PrimaryKey"},        // Access's fixed primary-key index name
    {2950, "(20)"},              // default arguments of datatype code 16
    {3064, "REFERENCES "},       // written before the parent table of a foreign key
    {8463, "Stored Procedure"},  // display word for stored procedures
    {8464, "User Datatype"},     // SQL Server and SYBASE word for user-defined datatypes
    {8475, "Distinct Type"},     // DB2/CS word for physical user-defined datatypes
    {8505, "Macro"},             // TERADATA's word for stored procedures
    {8517, "With Default"},      // label of the DB2 family's built-in "WITH DEFAULT"
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
