// Dialog templates of key migration and attribute naming: the migrate-definition
// preference (7000) and the name-conflict prompt (680).
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

constexpr DWORD kBoxStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

// The three choices of window property 102, then OK (2002) and Cancel.
const ResDlgItem kMigrateDefinitionItems[] = {
    {"BUTTON", "&Always copy attribute definitions to foreign keys", 7001, kRadio | WS_GROUP, 8, 8,
     200, 10},
    {"BUTTON", "Copy attribute definitions with &the keys", 7002, kRadio, 8, 22, 200, 10},
    {"BUTTON", "&Never copy attribute definitions", 7003, kRadio, 8, 36, 200, 10},
    {"BUTTON", "OK", 2002, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 48, 56, 50, 14},
    {"BUTTON", "Cancel", 2, kButton, 108, 56, 50, 14},
};

// The kind of the name (683), where it is in use (684, 681) and the name to give (380).
const ResDlgItem kNameConflictItems[] = {
    {"STATIC", "", 683, SS_LEFT, 8, 8, 200, 8},
    {"STATIC", "", 684, SS_LEFT, 8, 20, 200, 8},
    {"STATIC", "", 681, SS_LEFT | SS_NOPREFIX, 8, 32, 200, 8},
    {"EDIT", "", 380, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 46, 200, 12},
    {"BUTTON", "OK", 2002, BS_DEFPUSHBUTTON | WS_TABSTOP, 48, 66, 50, 14},
    {"BUTTON", "Cancel", 2, kButton, 108, 66, 50, 14},
};

const ResDialog kDialogs[] = {
    {7000, kBoxStyle, 0, 0, 216, 78, "Migrate Attribute Definitions", kMigrateDefinitionItems,
     std::size(kMigrateDefinitionItems), "KelvoDialog"},
    {680, kBoxStyle, 0, 0, 216, 88, "Name in Use", kNameConflictItems,
     std::size(kNameConflictItems), "KelvoDialog"},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
