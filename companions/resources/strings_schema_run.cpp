// Texts of a schema run and of connecting: the status log's lines and the status dialog's
// captions, the question before a run that drops tables, the connect dialog's messages,
// title and labels, the PowerBuilder profile's section and key names, and the companion
// version question. The log is saved as it is shown, so its lines end in CR LF.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    {27,
     "%s was built for companion libraries of version %d, but %s reports version %d. "
     "Go on with %s anyway?"},
    {59, "Schema generation logs (*.kve)|*.kve|All files (*.*)|*.*|"},
    {61, "Schema run finished.\r\n"},
    {73, "No statement was executed.\r\n"},
    {210, "Enter a database or choose a data source."},
    {211, "Enter the name of the server."},
    {212, "Enter a login name."},
    {224,
     "The generation options drop tables: the data in those tables will be lost.\n"
     "Run the statements on the database?"},
    {225, "&Do not ask again"},
    {1670,
     "The generation options drop tables: the tables and their data will be removed from "
     "the repository.\nRun the statements on the repository?"},
    {2812, "Statements executed: %d (%s).\r\n"},
    {2813, "more than one statement failed"},
    {2814, "at most one statement failed"},
    {2815, "Statements failed: %d (%s).\r\n"},
    {2816, "&Close"},
    {2817, "\r\nStatement failed.\r\n\r\n"},
    {2818, "Statement executed.\r\n\r\n"},
    {2819, "&Continue"},
    {2820, "Close"},
    {2821, "&Pause"},
    {2822, "Save Schema Generation Log"},
    {2823, "\r\nThe run was aborted.\r\n"},
    {2884, " Connection"},
    {2885, "&Service name:"},
    {3140, "Skipped after the failed copy: "},
    {4097, "Database"},
    {4098, "ServerName"},
    {4099, "Database"},
    {4100, "LogId"},
    {4101, "LogPassword"},
    {4102, "UserId"},
    {4103, "DatabasePassword"},
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
