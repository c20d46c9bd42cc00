// Dialog templates of the model file's prompts: the overwrite question with Yes to All
// (16370), whose procedure lays it out around its message.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

constexpr DWORD kBoxStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

const ResDlgItem kOverwriteItems[] = {
    {"STATIC", "", 16373, SS_ICON, 8, 8, 21, 20},
    {"STATIC", "", 16372, SS_LEFT | SS_NOPREFIX, 40, 10, 160, 8},
    {"BUTTON", "&Yes", IDYES, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 8, 36, 50, 14},
    {"BUTTON", "Yes to &All", 16371, kButton, 62, 36, 50, 14},
    {"BUTTON", "&No", IDNO, kButton, 116, 36, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 170, 36, 50, 14},
};

const ResDialog kDialogs[] = {
    {16370, kBoxStyle, 0, 0, 228, 58, "Kelvo", kOverwriteItems, std::size(kOverwriteItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
