// The template of the status dialog that a reverse engineering or a synchronisation runs
// under: the progress text and Cancel.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

const ResDlgItem kStatusItems[] = {
    {"STATIC", "", 1003, SS_LEFT | SS_NOPREFIX, 10, 10, 220, 20},
    {"BUTTON", "Cancel", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 95, 38, 50, 14},
};

const ResDialog kDialogs[] = {
    {16260, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 240, 60, "", kStatusItems,
     std::size(kStatusItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
