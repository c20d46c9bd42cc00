// Texts of reverse engineering: progress words of the per-table import, the question of
// its status dialog, the problem report and the catalogue queries it authors.
#include "companions/resources/resources.h"

namespace {

// Registers the status texts, problem reasons and catalogue queries of the import. Many rows are
// pieces of one sentence: 62, 2627, a name and 2628 make a question about stopping the import.
// Those pieces bring their own blanks, but 2598 to 2601 have none at their edges, so whoever joins
// them must add the blanks. 3130 begins with the quotation mark that closes a name and ends ready
// for a reason such as 3126.
const ResString kRows[] = {
    {62, "Do you want to stop the import of "},
    {66, "Importing KVX into "},
    {67, " - Import of "},
    {68, "Import"},
    {69, " - Reverse Engineering"},
    {2228, "Foreign Keys"},
    {2374, "Importing"},
    {2376, "Table"},
    {2583, "Indexes"},
    {155, "Token\tLine\tSkipped"},
    {157, "\r\n\r\nThe script had syntax errors. Do you want to see their list?"},
    {2598, "Do you want to view the"},
    {2599, "SQL Script"},
    {2600, "file of"},
    {2601, "in the text editor?"},
    {2602, "The text editor cannot be started."},
    {2603, "Import"},
    {2605, "&Start"},
    {2623, "&Update Again"},
    {2624, "Start &Again"},
    {2627, "the database of "},
    {2628, " now? What was read so far stays in the model."},
    {2629, "?"},
    {2630, "update finished."},
    {2631, "import finished."},
    {2632, "Diagram "},
    {2633, " imported."},
    {2634, "The import is finished."},
    {2635, "Update Model"},
    {2636, "&Update"},
    {2637, "&Keep the existing objects"},
    {2619, "%s (%ld)"},
    {2642, "Reading line %ld"},
    {2970, "%s Import Problems"},
    {2971, "What could not be imported:"},
    {2972, "import problems"},
    {2993, "..."},
    {3052, "Repository Table"},
    {3119,
     "SELECT NAME, TYPE FROM ALL_DEPENDENCIES WHERE TYPE = %s AND REFERENCED_OWNER = %s AND "
     "REFERENCED_NAME = %s"},
    {3120,
     "SELECT DISTINCT o.name, o.type FROM sysobjects o, sysdepends d WHERE o.id = d.id AND "
     "o.type = %s AND d.depid = %s"},
    {3121,
     "SELECT t.tabname, t.owner FROM sysdepend d, systables t WHERE d.btabid = %s AND "
     "d.dtabid = t.tabid AND d.dtype = 'V'"},
    {3122,
     "SELECT t.tabname, t.owner FROM sysdepend d, systables t, systables b WHERE "
     "b.tabname = %s AND b.owner = %s AND d.btabid = b.tabid AND d.dtabid = t.tabid AND "
     "d.dtype = 'V'"},
    {3123, "SELECT VIEWNAME, VIEWSCHEMA FROM SYSCAT.VIEWDEP WHERE BNAME = %s AND BSCHEMA = %s"},
    {3124, "SELECT DNAME, DCREATOR FROM SYSIBM.SYSVIEWDEP WHERE BNAME = %s AND BCREATOR = %s"},
    {3125, "its text could not be read"},
    {3126, "it joins queries with UNION"},
    {3127, "its select list holds a star"},
    {3128, "it joins tables in its FROM clause"},
    {3129, "its text is kept as written"},
    {3130, "' is kept whole as its text: "},
    {3139, "Loading %s %s..."},
    {3184, "SELECT COUNT(*) FROM "},
    {4007, "Server Format"},
    {8231, " - Syntax Errors"},
    {8472, "Starting the import..."},
    {8521, " Repository - Reverse Engineering"},
    {8523, "Importing "},
};

// The queries are printf formats whose argument order differs: 3119 takes type, owner and name,
// 3120 type and then object id, while 3122 to 3124 take the name before the owner or schema. No
// quotation marks surround the %s, so a character value has to arrive as a complete SQL literal.
// 3184 ends in a blank because the table name follows it.
const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
