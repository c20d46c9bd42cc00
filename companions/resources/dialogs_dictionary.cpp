// The status dialog of a dictionary read or save and of a data-source import (the table
// being read, the progress, Start and the details of a failed run), and the dictionary
// manager with its open and save dialogs.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

const DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

const ResDlgItem kReadItems[] = {
    {"STATIC", "", 1001, SS_LEFT | SS_NOPREFIX, 10, 8, 240, 16},
    {"STATIC", "", 16521, SS_LEFT | SS_NOPREFIX, 10, 26, 240, 10},
    {"STATIC", "", 1003, SS_LEFT | SS_NOPREFIX, 10, 38, 240, 10},
    {"BUTTON", "&Echo what is read", 1006, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 52, 150, 10},
    {"BUTTON", "&Start", 1007, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 68, 50, 14},
    {"BUTTON", "OK", IDOK, kButton, 66, 68, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 122, 68, 50, 14},
    {"BUTTON", "&Details >>", 1005, kButton | WS_DISABLED, 178, 68, 60, 14},
    {"BUTTON", "&View...", 1010, kButton | WS_DISABLED, 10, 86, 50, 14},
    {"EDIT", "", 1002,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_DISABLED, 10, 106,
     240, 60},
};

// The dictionary manager: the connection, the stored diagrams, open, save, delete, the
// versions of a name, the release of a lock, disconnecting and connecting again, close.
const ResDlgItem kManagerItems[] = {
    {"STATIC", "", 16534, SS_LEFT | SS_NOPREFIX, 10, 8, 80, 10},
    {"STATIC", "", 16535, SS_LEFT | SS_NOPREFIX, 94, 8, 156, 10},
    {"STATIC", "", 16536, SS_LEFT | SS_NOPREFIX, 10, 20, 240, 10},
    {"LISTBOX", "", 16503,
     LBS_NOTIFY | LBS_USETABSTOPS | LBS_HASSTRINGS | LBS_WANTKEYBOARDINPUT | WS_VSCROLL |
         WS_BORDER | WS_TABSTOP,
     10, 34, 240, 90},
    {"EDIT", "", 16506, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 128, 240, 12},
    {"BUTTON", "&Open...", 16518, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 146, 56, 14},
    {"BUTTON", "&Save...", 16509, kButton, 72, 146, 56, 14},
    {"BUTTON", "&Delete", 16508, kButton, 134, 146, 56, 14},
    {"BUTTON", "Close", 2002, kButton, 194, 146, 56, 14},
    {"BUTTON", "&Versions...", 16519, kButton, 10, 164, 56, 14},
    {"BUTTON", "&Release Lock", 16507, kButton, 72, 164, 56, 14},
    {"BUTTON", "Dis&connect", 16533, kButton, 134, 164, 56, 14},
    {"BUTTON", "Co&nnect...", 16538, kButton | WS_DISABLED, 194, 164, 56, 14},
};

// The stored versions of one name: each version's line, its description (stored again on
// request), open and delete.
const ResDlgItem kVersionsItems[] = {
    {"STATIC", "", 16524, SS_LEFT | SS_NOPREFIX, 10, 8, 240, 10},
    {"LISTBOX", "", 16528,
     LBS_NOTIFY | LBS_USETABSTOPS | LBS_HASSTRINGS | LBS_WANTKEYBOARDINPUT | WS_VSCROLL |
         WS_BORDER | WS_TABSTOP,
     10, 22, 240, 80},
    {"STATIC", "&Description:", -1, SS_LEFT, 10, 106, 60, 10},
    {"EDIT", "", 16525, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 118, 240, 12},
    {"BUTTON", "&Open...", 16523, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 136, 56, 14},
    {"BUTTON", "&Store Description", 16526, kButton | WS_DISABLED, 72, 136, 70, 14},
    {"BUTTON", "&Delete", 16527, kButton, 148, 136, 46, 14},
    {"BUTTON", "Close", 2002, kButton, 200, 136, 50, 14},
};

// Saving the diagram: the name, the user, the version and a description.
const ResDlgItem kSaveItems[] = {
    {"STATIC", "", 16510, SS_LEFT | SS_NOPREFIX, 10, 8, 200, 10},
    {"STATIC", "", 16511, SS_LEFT | SS_NOPREFIX, 10, 20, 200, 10},
    {"STATIC", "&Version:", -1, SS_LEFT, 10, 36, 40, 10},
    {"EDIT", "", 16516, ES_AUTOHSCROLL | ES_NUMBER | WS_BORDER | WS_TABSTOP, 54, 34, 40, 12},
    {"STATIC", "&Description:", -1, SS_LEFT, 10, 52, 60, 10},
    {"EDIT", "", 16512, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 10, 64, 200, 12},
    {"BUTTON", "&Save", 16514, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 84, 50, 14},
    {"BUTTON", "Cancel", 2002, kButton, 66, 84, 50, 14},
    {"BUTTON", "&Resets...", 16513, kButton, 122, 84, 50, 14},
};

// Opening one stored diagram: its name and whether it is only read.
const ResDlgItem kOpenItems[] = {
    {"STATIC", "", 16524, SS_LEFT | SS_NOPREFIX, 10, 8, 200, 10},
    {"BUTTON", "Open &read-only (take no lock)", 16520, BS_AUTOCHECKBOX | WS_TABSTOP, 10, 24, 200,
     10},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 42, 50, 14},
    {"BUTTON", "Cancel", 2002, kButton, 66, 42, 50, 14},
};

const ResDialog kDialogs[] = {
    {16502, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 260, 186,
     "Dictionary Manager", kManagerItems, std::size(kManagerItems)},
    {16529, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 220, 64,
     "Open a Stored Diagram", kOpenItems, std::size(kOpenItems)},
    {16532, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 220, 106,
     "Save in the Dictionary", kSaveItems, std::size(kSaveItems)},
    {17001, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 260, 158, "Stored Versions",
     kVersionsItems, std::size(kVersionsItems)},
    {1018, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 260, 106, "", kReadItems,
     std::size(kReadItems)},
    {24420, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 260, 106, "", kReadItems,
     std::size(kReadItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
