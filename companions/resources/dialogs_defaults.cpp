// The template of the default editor: the list of defaults on the left with New, Rename and
// Delete below it, the values on the right, the binding choice and the constraint-name
// counter at the bottom (the editor removes what the target does not use).
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

const ResDlgItem kDefaultItems[] = {
    {"LISTBOX", "", 15134, LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 8,
     130, 110},
    {"BUTTON", "&New...", 15131, BS_PUSHBUTTON | WS_TABSTOP, 8, 122, 40, 14},
    {"BUTTON", "&Rename...", 15132, BS_PUSHBUTTON | WS_TABSTOP, 53, 122, 40, 14},
    {"BUTTON", "&Delete", 15133, BS_PUSHBUTTON | WS_TABSTOP, 98, 122, 40, 14},
    {"BUTTON", "Sort by &type", 15138, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 140, 130, 10},
    {"STATIC", "%s default value:", 15136, SS_LEFT, 148, 8, 150, 8},
    {"EDIT", "", 15130, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 148, 18, 150, 12},
    {"STATIC", "%s initial value:", 15143, SS_LEFT, 148, 36, 150, 8},
    {"EDIT", "", 15137, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 148, 46, 150, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 190, 122, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 248, 122, 50, 14},
    {"STATIC", "", 15139, SS_LEFT, 8, 156, 1, 1},
    {"BUTTON", "Generate as", 15140, BS_GROUPBOX, 8, 160, 290, 30},
    {"BUTTON", "&Bound default", 15141, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 16, 172, 120,
     10},
    {"BUTTON", "DEFAULT &clause", 15142, BS_AUTORADIOBUTTON, 148, 172, 120, 10},
    {"STATIC", "Next constraint &number:", 15144, SS_LEFT, 8, 198, 100, 8},
    {"EDIT", "", 15145, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP, 110, 196, 40, 12},
    {"BUTTON", "Reset &all", 15146, BS_PUSHBUTTON | WS_TABSTOP, 160, 195, 50, 14},
};

const ResDialog kDialogs[] = {
    {15120, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 306, 216, "Defaults",
     kDefaultItems, std::size(kDefaultItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
