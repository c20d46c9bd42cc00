// Texts of the target DBMS dialog and of the menu items that follow the target: the item
// words placed after the target's name, the dialog's titles and labels, and the question
// asked before a model kept for one target moves to another.
#include "companions/resources/resources.h"

namespace {

const ResString kRows[] = {
    // Formatted with the name of the target the model is kept for.
    {143, "This model is kept for %s. Change its target all the same?"},
    {2342, "Synchronisation Options"},  // after the repository target's name
    {2343, "Synchronise with"},         // before the repository target's name
    {2429, "Trigger Templates"},        // after the target's name
    {2430, "Physical Properties"},      // after the target's name
    {2432, " Key Group Editor..."},     // appended to the target's name
    {2433, "Procedure Templates"},      // after the target's name
    {2434, " Schema Options..."},       // appended to the repository target's name
    {2435, "Show &NetWare Option"},     // display item of the null option under NetWare SQL
    {2436, "Show &Null Option"},        // the same item for every other target
    {2437, "Default Null Option"},      // group of the null-option buttons
    {2438, "Choose a Target DBMS"},     // title of the dialog used to pick a target only
    {2440, "Rules"},                    // the trigger editor item under Ingres
    {2441, "Triggers"},                 // the trigger editor item
    {2442, "Stored Procedures..."},     // after the target's name
    {2468, "&Physical Properties..."},  // the physical-property command
    {2914, "version:"},                 // after the target's name at the version combo
    {8197, "Client library:"},          // label of the SYBASE library buttons
    {8468, "Target DBMS"},              // title of the dialog inside a sequence
};

const ResStringTable kTable(kRows, sizeof kRows / sizeof kRows[0]);

}  // namespace
