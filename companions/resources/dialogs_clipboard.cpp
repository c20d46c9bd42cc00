// The template of the copy dialog: model objects or a picture of the diagram (metafile or
// bitmap), with a line that says what the choice copies.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;

const ResDlgItem kCopyItems[] = {
    {"BUTTON", "&Model objects", 14001, kRadio | WS_GROUP, 10, 10, 100, 10},
    {"BUTTON", "&Picture of the diagram", 14002, kRadio, 10, 24, 100, 10},
    {"BUTTON", "M&etafile", 14003, kRadio | WS_GROUP, 24, 38, 80, 10},
    {"BUTTON", "&Bitmap", 14004, kRadio, 24, 52, 80, 10},
    {"STATIC", "", 14005, SS_LEFT, 120, 10, 110, 52},
    {"BUTTON", "OK", 2002, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 60, 72, 50, 14},
    {"BUTTON", "Cancel", 2, BS_PUSHBUTTON | WS_TABSTOP, 120, 72, 50, 14},
};

const ResDialog kDialogs[] = {
    {14000, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 240, 94, "Copy", kCopyItems,
     std::size(kCopyItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
