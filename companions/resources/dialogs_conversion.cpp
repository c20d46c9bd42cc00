// The datatype conversion question of a target change: the message, a question icon, the
// box that asks for the domains' datatypes too, and Yes, No and Cancel.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"

namespace {

const ResDlgItem kQuestionItems[] = {
    {"STATIC", "", 1654, SS_ICON, 10, 10, 20, 20},
    {"STATIC", "", 1651, SS_LEFT | SS_NOPREFIX, 40, 10, 190, 32},
    {"BUTTON", "Convert the &domains' datatypes as well", 1652,
     BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 40, 46, 190, 10},
    {"BUTTON", "&Yes", IDYES, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 40, 64, 50, 14},
    {"BUTTON", "&No", IDNO, BS_PUSHBUTTON | WS_TABSTOP, 100, 64, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 160, 64, 50, 14},
};

const ResDialog kDialogs[] = {
    {1650, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 240, 86, "", kQuestionItems,
     std::size(kQuestionItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
