// The template of the index editor the host runs for a table: the list of indexes, the
// selected index's name and switches, the sort order of its members, the SQLBase row count
// and the buttons whose states follow the name box.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

const ResDlgItem kIndexEditorItems[] = {
    {"STATIC", "&Indexes:", -1, SS_LEFT, 7, 7, 120, 8},
    {"LISTBOX", "", 562, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 7, 17, 180, 70},
    {"BUTTON", "Show &foreign-key indexes", 569, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 90, 120, 10},
    {"STATIC", "&Name:", -1, SS_LEFT, 7, 106, 30, 8},
    {"EDIT", "", 564, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 40, 104, 147, 12},
    {"BUTTON", "&Unique", 659, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 122, 60, 10},
    {"BUTTON", "&Clustered", 660, BS_AUTOCHECKBOX | WS_TABSTOP, 70, 122, 60, 10},
    {"BUTTON", "&Generate", 661, BS_AUTOCHECKBOX | WS_TABSTOP, 133, 122, 60, 10},
    {"BUTTON", "&Descending", 664, BS_AUTOCHECKBOX | WS_TABSTOP, 7, 136, 60, 10},
    {"EDIT", "", 682, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 70, 134, 117, 12},
    {"STATIC", "Size &rows:", -1, SS_LEFT, 7, 152, 40, 8},
    {"EDIT", "", 675, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 50, 150, 60, 12},
    {"BUTTON", "&Rename", 10006, BS_PUSHBUTTON | WS_TABSTOP, 195, 17, 50, 14},
    {"BUTTON", "Name by &default", 10021, BS_PUSHBUTTON | WS_TABSTOP, 195, 35, 50, 14},
    {"BUTTON", "&Apply", 10035, BS_PUSHBUTTON | WS_TABSTOP, 195, 53, 50, 14},
    {"BUTTON", "De&lete", 10037, BS_PUSHBUTTON | WS_TABSTOP, 195, 71, 50, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 140, 170, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 195, 170, 50, 14},
};

const ResDialog kDialogs[] = {
    {10001, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 252, 190, "Index Editor",
     kIndexEditorItems, std::size(kIndexEditorItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
