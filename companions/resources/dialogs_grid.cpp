// Option dialogs of a diagram window: the grid (snap to grid, the grid step in x and y, and
// the button that lays the whole model out) and the duplicate attribute name option.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

constexpr DWORD kBoxStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kText = SS_LEFT | SS_NOPREFIX;
constexpr DWORD kNumber = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

const ResDlgItem kGridItems[] = {
    {"BUTTON", "&Snap to grid", 2024, BS_AUTOCHECKBOX | WS_TABSTOP, 8, 8, 120, 10},
    {"STATIC", "Step &across:", 2026, kText, 8, 26, 56, 8},
    {"EDIT", "", 2021, kNumber, 68, 24, 50, 12},
    {"STATIC", "Step &down:", 2027, kText, 8, 42, 56, 8},
    {"EDIT", "", 2022, kNumber, 68, 40, 50, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 8, 62, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 62, 62, 50, 14},
    {"BUTTON", "&Lay out", 2025, BS_PUSHBUTTON | WS_TABSTOP, 116, 62, 50, 14},
};

const ResDialog kDialogs[] = {
    {2020, kBoxStyle, 0, 0, 174, 84, "Grid", kGridItems, std::size(kGridItems), "KelvoDialog"},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace

// The option for a new attribute name the model already has.
namespace {

const ResDlgItem kNameOptionItems[] = {
    {"STATIC", "When a new attribute takes a name the model already has:", -1, kText, 8, 8, 200, 8},
    {"BUTTON", "&Allow the name", 1302, BS_RADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 22, 200, 10},
    {"BUTTON", "&Number the name", 1301, BS_RADIOBUTTON, 8, 34, 200, 10},
    {"BUTTON", "As&k for another name", 1303, BS_RADIOBUTTON, 8, 46, 200, 10},
    {"BUTTON", "&Refuse the name", 1304, BS_RADIOBUTTON, 8, 58, 200, 10},
    {"BUTTON", "OK", 2002, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 104, 76, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 158, 76, 50, 14},
};

const ResDialog kNameOptionDialogs[] = {
    {1300, kBoxStyle, 0, 0, 216, 98, "Duplicate Attribute Names", kNameOptionItems,
     std::size(kNameOptionItems), "KelvoDialog"},
};

const ResDialogTable kNameOptionTable(kNameOptionDialogs, std::size(kNameOptionDialogs));

}  // namespace
