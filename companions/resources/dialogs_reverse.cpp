// The templates of reverse engineering: the import status dialog with its options (1000,
// and 1007 for a database), and the status dialog that a reverse engineering or a
// synchronisation runs under: the progress text and Cancel.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

const ResDlgItem kStatusItems[] = {
    {"STATIC", "", 1003, SS_LEFT | SS_NOPREFIX, 10, 10, 220, 20},
    {"BUTTON", "Cancel", IDCANCEL, BS_DEFPUSHBUTTON | WS_TABSTOP, 95, 38, 50, 14},
};

const DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
const DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
const DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

// The import status dialog: what is read, the options, Start, the details of a failed run.
const ResDlgItem kImportItems[] = {
    {"STATIC", "", 1001, SS_LEFT | SS_NOPREFIX, 10, 8, 240, 16},
    {"STATIC", "", 1003, SS_LEFT | SS_NOPREFIX, 10, 26, 240, 10},
    {"BUTTON", "Options", 1019, BS_GROUPBOX, 10, 40, 240, 86},
    {"BUTTON", "&Replace existing objects", 1006, kCheck, 16, 52, 150, 10},
    {"BUTTON", "Use the &options", 1008, kCheck, 16, 64, 150, 10},
    {"BUTTON", "Import &physical properties", 1009, kCheck, 16, 76, 150, 10},
    {"BUTTON", "Import &keys", 1017, kCheck, 16, 88, 150, 10},
    {"BUTTON", "Keys from &unique indexes", 1020, kCheck, 16, 100, 110, 10},
    {"BUTTON", "Relationships from &indexes", 1021, kCheck, 130, 100, 110, 10},
    {"BUTTON", "&Names", 1012, kRadio | WS_GROUP, 172, 52, 70, 10},
    {"BUTTON", "&Definitions", 1013, kRadio, 172, 64, 70, 10},
    {"BUTTON", "&Both", 1014, kRadio, 172, 76, 70, 10},
    {"BUTTON", "&Comments", 1018, kRadio, 172, 88, 70, 10},
    {"STATIC", "", 1015, SS_LEFT, 16, 112, 100, 8},
    {"STATIC", "", 1016, SS_LEFT, 130, 112, 100, 8},
    {"BUTTON", "&Start", 1007, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 134, 50, 14},
    {"BUTTON", "OK", IDOK, kButton, 66, 134, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 122, 134, 50, 14},
    {"BUTTON", "&Details >>", 1005, kButton | WS_DISABLED, 178, 134, 50, 14},
    {"BUTTON", "&View...", 1010, kButton | WS_DISABLED, 10, 152, 50, 14},
    {"BUTTON", "&Errors", 22044, kButton, 66, 152, 50, 14},
    {"EDIT", "", 1002,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_DISABLED, 10, 172,
     240, 60},
};

// A syntax error of a script: go on skipping the statement, go on without asking, or stop.
const ResDlgItem kChoiceItems[] = {
    {"STATIC", "", 22043, SS_LEFT | SS_NOPREFIX, 10, 10, 220, 40},
    {"BUTTON", "&Skip", 22041, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 58, 60, 14},
    {"BUTTON", "Skip &All", 22042, kButton, 80, 58, 60, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 150, 58, 60, 14},
};

const ResDialog kDialogs[] = {
    {1000, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 260, 172, "", kImportItems,
     std::size(kImportItems)},
    {1007, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 260, 172, "", kImportItems,
     std::size(kImportItems)},
    {22180, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 260, 172, "", kImportItems,
     std::size(kImportItems)},
    {22040, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 240, 80, "Syntax Error",
     kChoiceItems, std::size(kChoiceItems)},
    {16260, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 240, 60, "", kStatusItems,
     std::size(kStatusItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
