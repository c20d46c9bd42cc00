// Texts of the model and database compare: progress lines, pair directions, questions,
// the end-of-run summary, the object-pick dialog, the repository target and the compare
// report.
#include "companions/resources/resources.h"

namespace {

// Many rows are format strings, and the number and order of their %s marks are a contract with
// whatever fills them in. Row 201 takes four texts, 208 and 2379 take three, 2380 and 2946 take
// four. A reworded row has to keep its marks in the same order. Rows 205 to 207 begin with a space
// so that they can follow another sentence, and 2375 and 2974 end with one so that a name can
// follow.
const ResString kRows[] = {
    {189, "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"},
    {201, "The model table %s.%s pairs in %s with %s."},
    {204, "Synchronisation with %s:\n"},
    {205, " Its %s catalogue id is that of %s."},
    {206, " The model's name is sent to the database."},
    {207, " Choose what %s should do."},
    {208, "%s has no table %s.%s."},
    {213, "Type the name of a %s table."},
    {215, "Synchronise with %s"},
    {216, "Do you want to end the compare without applying the changes?"},
    {220, "Neither the model nor the %s database holds a table."},
    {222, "Do you want to end the stored-procedure compare without applying the changes?"},
    {223, "No table of the model is selected for %s; select the tables to compare with %s."},
    {2373, "Matching"},
    {2375, "Comparing "},
    {2378, "%s %s column %s"},
    {2379, "%s the %s %s list"},
    {2380, "%s %s objects with %s %s objects"},
    {2383, "Stored Procedures"},
    {2384, "same"},
    {2385, "update Kelvo"},
    {2386, "create in Kelvo"},
    {2387, "update database"},
    {2388, "create in database"},
    {2389, "link"},
    {2390, "schema level"},
    {2391, "%s"},
    {2392, "no table"},
    {2393, "Use"},
    {2394, "as"},
    {2395, "Use the"},
    {2930, "Tables"},
    {2931, "Columns"},
    {2946, "The %s %s list or the %s %s list is too long to show whole."},
    {2973, "Object"},
    {2974, "Pairs of "},
    {2994, "Creating the new %s objects"},
    {8199, "Repository tables"},
    {8200, "Repository columns"},
    {8484, "SYSTEM CATALOG"},
    {8489, "Compare Report"},
    {8490, "compare"},
    {8493, "Property"},
    {8515, "Model and database compare"},
    {8526, "Default synchronisation"},
};

// Sizing by the array keeps the count right when rows are added. It works because kRows is a true
// array here, not a pointer.
const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
