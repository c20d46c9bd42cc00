// Dialog templates of the foundation: the two extended message boxes. Both run under the
// library's "KelvoDialog" class; their layout is recomputed for each message.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"

namespace {

constexpr DWORD kBoxStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

// The plain box: icon, text, the four standard buttons (the ones the style does not ask
// for are removed) and the check box. Yes comes first so that it starts with the focus
// whenever it stays.
const ResDlgItem kMessageBoxItems[] = {
    {"STATIC", "", 15041, SS_ICON, 8, 8, 21, 20},
    {"STATIC", "", 15042, SS_LEFT | SS_NOPREFIX, 36, 8, 176, 8},
    {"BUTTON", "&Yes", IDYES, kButton | WS_GROUP, 8, 40, 50, 14},
    {"BUTTON", "&No", IDNO, kButton, 62, 40, 50, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 116, 40, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 170, 40, 50, 14},
    {"BUTTON", "&Do not ask again", 15043, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 8, 60, 160, 10},
};

// The box with two choices: the first radio button enables the check box.
const ResDlgItem kRadioBoxItems[] = {
    {"STATIC", "", 15041, SS_ICON, 8, 8, 21, 20},
    {"STATIC", "", 15042, SS_LEFT | SS_NOPREFIX, 36, 8, 196, 24},
    {"BUTTON", "&Delete from the model", 23721, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 36, 36,
     180, 10},
    {"BUTTON", "&Remove from this view only", 23722, BS_AUTORADIOBUTTON, 36, 48, 180, 10},
    {"BUTTON", "&Copy to the clipboard first", 15043, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 48,
     62, 168, 10},
    {"BUTTON", "&Yes", IDYES, kButton | WS_GROUP, 8, 80, 50, 14},
    {"BUTTON", "&No", IDNO, kButton, 62, 80, 50, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 116, 80, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 170, 80, 50, 14},
};

// The object-name dialog: the kind of object above the name field.
const ResDlgItem kObjectNameItems[] = {
    {"STATIC", "", 620, SS_LEFT | SS_NOPREFIX, 8, 8, 154, 8},
    {"EDIT", "", 621, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 8, 18, 154, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 58, 36, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 112, 36, 50, 14},
};

const ResDialog kDialogs[] = {
    {22790, kBoxStyle, 0, 0, 170, 56, "Name", kObjectNameItems, std::size(kObjectNameItems),
     "KelvoDialog"},
    {15040, kBoxStyle, 0, 0, 228, 76, "", kMessageBoxItems, std::size(kMessageBoxItems),
     "KelvoDialog"},
    {23720, kBoxStyle, 0, 0, 240, 102, "", kRadioBoxItems, std::size(kRadioBoxItems),
     "KelvoDialog"},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
