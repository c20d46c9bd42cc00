// Dialog templates over entities: the definition of the selected entity (504) and the
// box-size limits of the diagram (1100).
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

// The system menu brings a close box, which reaches the dialog as IDCANCEL, the same command as
// the Cancel buttons with id 2.
constexpr DWORD kBoxStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Buttons exclude each other only within a WS_GROUP run: below, 1103 and 1111 each open one and OK
// ends the second.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// ES_WANTRETURN makes Enter start a new line in the text instead of pressing OK. OK sends 2002 and
// not IDOK, so a handler has to test for that number.
const ResDlgItem kDefinitionItems[] = {
    {"EDIT", "", 399, ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_BORDER | WS_TABSTOP, 8, 8,
     220, 80},
    {"BUTTON", "OK", 2002, BS_DEFPUSHBUTTON | WS_TABSTOP, 62, 94, 50, 14},
    {"BUTTON", "Cancel", 2, kButton, 122, 94, 50, 14},
};

// Each limit: "default" or "set" with the value in its edit.
const ResDlgItem kBoxLimitItems[] = {
    {"BUTTON", "Box width", -1, BS_GROUPBOX, 6, 4, 204, 44},
    {"BUTTON", "&No limit", 1103, kRadio | WS_GROUP, 14, 16, 80, 10},
    {"BUTTON", "&At most (characters):", 1101, kRadio, 14, 30, 100, 10},
    {"EDIT", "", 1102, kEdit, 120, 28, 40, 12},
    {"BUTTON", "Text lines", -1, BS_GROUPBOX, 6, 52, 204, 44},
    {"BUTTON", "N&o limit", 1111, kRadio | WS_GROUP, 14, 64, 80, 10},
    {"BUTTON", "A&t most (lines):", 1112, kRadio, 14, 78, 100, 10},
    {"EDIT", "", 1113, kEdit, 120, 76, 40, 12},
    {"BUTTON", "OK", 2002, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 48, 102, 50, 14},
    {"BUTTON", "Cancel", 2, kButton, 108, 102, 50, 14},
};

// The last field names the window class the dialog runs under. Both entries set it, unlike the
// templates that leave it at its default.
const ResDialog kDialogs[] = {
    {504, kBoxStyle, 0, 0, 236, 114, "Entity Definition", kDefinitionItems,
     std::size(kDefinitionItems), "KelvoDialog"},
    {1100, kBoxStyle, 0, 0, 216, 122, "Entity Box Limits", kBoxLimitItems,
     std::size(kBoxLimitItems), "KelvoDialog"},
};

// The constructor receives the array and its length, so a new entry in kDialogs needs no change
// here.
const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
