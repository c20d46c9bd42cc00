// The template of the text preview: the label line, the selection count, the editor that
// shows the text, and Print, Save, Generate and Close.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

const DWORD kTab = WS_TABSTOP;

const ResDlgItem kPreviewItems[] = {
    {"STATIC", "", 15143, SS_LEFT, 8, 6, 250, 8},
    {"STATIC", "", 15142, SS_RIGHT, 262, 6, 130, 8},
    {"KelvoEditCtrl20Dlg", "", 15141, WS_BORDER | WS_VSCROLL | WS_HSCROLL | kTab, 8, 18, 384, 200},
    {"BUTTON", "&Print", 15144, BS_PUSHBUTTON | kTab, 8, 226, 56, 14},
    {"BUTTON", "&Save", 15145, BS_PUSHBUTTON | kTab, 70, 226, 56, 14},
    {"BUTTON", "&Generate", 15146, BS_PUSHBUTTON | kTab, 132, 226, 56, 14},
    {"BUTTON", "Close", IDOK, BS_DEFPUSHBUTTON | kTab, 336, 226, 56, 14},
};

const DWORD kStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

const ResDialog kDialogs[] = {
    {15140, kStyle, 0, 0, 400, 246, "Preview", kPreviewItems, std::size(kPreviewItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
