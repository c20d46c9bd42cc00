// The template of the choice dialog: the controls are placed again for every use, so the
// positions here only give the list box and the buttons their sizes.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

const ResDlgItem kChoiceItems[] = {
    {"STATIC", "", 15023, SS_LEFT | SS_NOPREFIX, 10, 10, 160, 8},
    {"BUTTON", "", 15021, BS_GROUPBOX, 10, 22, 160, 60},
    {"STATIC", "", 15024, SS_LEFT, 10, 22, 160, 8},
    {"LISTBOX", "", 15022, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 10, 32, 160, 60},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 30, 90, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 100, 90, 50, 14},
};

const ResDialog kDialogs[] = {
    {15020, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 180, 110, "", kChoiceItems,
     std::size(kChoiceItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
