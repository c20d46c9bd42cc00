// Dialog template of the macro picker (16040): five lists of the macros by scope, the help
// text of the selected one and the frame where the DBMS picture goes.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

namespace {

constexpr DWORD kList = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

const ResDlgItem kPickerItems[] = {
    {"STATIC", "", 16041, SS_LEFT, 6, 6, 32, 32},
    {"STATIC", "&Table triggers:", -1, SS_LEFT, 44, 6, 90, 8},
    {"LISTBOX", "", 16047, kList, 44, 16, 90, 90},
    {"STATIC", "&RI triggers:", -1, SS_LEFT, 138, 6, 90, 8},
    {"LISTBOX", "", 16045, kList, 138, 16, 90, 90},
    {"STATIC", "&Stored procedures:", -1, SS_LEFT, 232, 6, 90, 8},
    {"LISTBOX", "", 16046, kList, 232, 16, 90, 90},
    {"STATIC", "Scripts and &domains:", -1, SS_LEFT, 326, 6, 90, 8},
    {"LISTBOX", "", 16048, kList, 326, 16, 90, 90},
    {"STATIC", "&Names, objects:", -1, SS_LEFT, 420, 6, 90, 8},
    {"LISTBOX", "", 16049, kList, 420, 16, 90, 90},
    {"EDIT", "", 16044,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 44, 110,
     466, 48},
    {"BUTTON", "Close", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 454, 162, 56, 14},
};

const ResDialog kDialogs[] = {
    {16040, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 516, 182, "Macros",
     kPickerItems, std::size(kPickerItems), nullptr},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
