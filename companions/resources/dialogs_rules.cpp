// The templates of the validation-rule editor and the valid-value dialog: the editor's main
// dialog (the rule list with New, Rename and Delete, the rule's kind, bounds, valid values,
// quoting and NOT, and the frame the pages cover), its server page (expression, binding
// form, replication clause, warning, constraint-name counter) and client page (expression,
// warning, type, catalogue), and the valid-value dialog with its drag list.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

constexpr DWORD kFrame = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// A page lives inside the main dialog, so it is a child without a caption or border. DS_CONTROL
// lets Tab pass between its controls and those of the dialog round it.
constexpr DWORD kPage = DS_CONTROL | WS_CHILD;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// Without ES_AUTOHSCROLL the text wraps at the right edge. ES_WANTRETURN is absent too, so Enter
// goes to the dialog's default button and Ctrl+Enter starts a new line.
constexpr DWORD kMemo = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// A label with a mnemonic stands directly before its field, because Alt+M on Minimum moves the
// focus to the next control that can take it. The group box 15101 is 384 by 120 units, which
// leaves 8 across and 16 down round a page of 376 by 104.
const ResDlgItem kMainItems[] = {
    {"LISTBOX", "", 15067, LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 8,
     250, 90},
    {"BUTTON", "&New...", 15061, kButton, 8, 102, 50, 14},
    {"BUTTON", "&Rename...", 15062, kButton, 62, 102, 50, 14},
    {"BUTTON", "&Delete", 15063, kButton, 116, 102, 50, 14},
    {"BUTTON", "New copies the valid &values", 15071, kCheck, 8, 120, 126, 10},
    {"BUTTON", "Sort by &type", 15082, kCheck, 8, 132, 126, 10},
    {"BUTTON", "&Quote the values", 15070, kCheck, 140, 120, 100, 10},
    {"BUTTON", "N&OT", 15072, kCheck, 140, 132, 100, 10},
    {"BUTTON", "&Client rule", 15078, kCheck, 266, 8, 124, 10},
    {"BUTTON", "&Server rule", 15079, kCheck, 266, 20, 124, 10},
    {"STATIC", "&Minimum:", 15103, SS_LEFT, 266, 36, 42, 8},
    {"EDIT", "", 15099, kEdit, 310, 34, 80, 12},
    {"STATIC", "Ma&ximum:", 15104, SS_LEFT, 266, 52, 42, 8},
    {"EDIT", "", 15100, kEdit, 310, 50, 80, 12},
    {"STATIC", "Valid values:", 15105, SS_LEFT, 266, 68, 60, 8},
    {"STATIC", "server, client", 15106, SS_LEFT, 330, 68, 60, 8},
    {"LISTBOX", "", 15064, LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 266,
     78, 124, 40},
    {"BUTTON", "&Valid Values...", 15065, kButton, 266, 122, 60, 14},
    {"BUTTON", "R&eset expression", 15066, kButton, 330, 122, 60, 14},
    {"BUTTON", "", 15101, BS_GROUPBOX, 8, 146, 384, 120},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 284, 272, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 340, 272, 50, 14},
};

// Both group boxes start at 4, 54. The first ends at x 184, past the radio buttons (146); the
// second ends at 254 and also takes in the check box that runs to 250. ES_NUMBER stops typed
// letters but not pasted ones.
const ResDlgItem kServerItems[] = {
    {"STATIC", "Server expression:", 15080, SS_LEFT, 4, 4, 300, 8},
    {"EDIT", "", 15060, kMemo, 4, 14, 368, 36},
    {"BUTTON", "Generate as", 15085, BS_GROUPBOX, 4, 54, 180, 26},
    {"BUTTON", "Replication", 15088, BS_GROUPBOX, 4, 54, 250, 26},
    {"BUTTON", "&sp_bindrule", 15086, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 10, 66, 76, 10},
    {"BUTTON", "C&HECK", 15087, BS_AUTORADIOBUTTON, 90, 66, 56, 10},
    {"BUTTON", "NOT FOR &REPLICATION", 15107, kCheck, 150, 66, 100, 10},
    {"STATIC", "Next constraint &number:", 15108, SS_LEFT, 260, 56, 100, 8},
    {"EDIT", "", 15109, kEdit | ES_NUMBER, 260, 66, 40, 12},
    {"BUTTON", "Reset &all", 15110, kButton, 304, 65, 50, 14},
    {"STATIC", "%s validation text:", 15102, SS_LEFT, 4, 84, 92, 8},
    {"EDIT", "", 15098, kEdit, 100, 82, 272, 12},
};

// Three labels carry a %s slot, which stays visible as typed until a name is formatted into the
// text. The combo box height of 60 includes its dropped list.
const ResDlgItem kClientItems[] = {
    {"STATIC", "%s validation rule:", 15081, SS_LEFT, 4, 4, 300, 8},
    {"EDIT", "", 15073, kMemo, 4, 14, 368, 36},
    {"STATIC", "%s error message:", 15076, SS_LEFT, 4, 54, 200, 8},
    {"EDIT", "", 15074, kEdit, 4, 64, 250, 12},
    {"STATIC", "%s type:", 15077, SS_LEFT, 260, 54, 100, 8},
    {"COMBOBOX", "", 15075, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 260, 64, 80, 60},
    {"BUTTON", "Catalo&gue...", 15084, kButton, 4, 82, 60, 14},
};

// Ids are unique only within one dialog: 15110 is the count here but the Reset all button on the
// server page, so a lookup needs the right window. The owner-drawn list keeps its strings through
// LBS_HASSTRINGS, yet its parent must paint the rows. It has no LBS_SORT, so rows keep the order
// they are given.
const ResDlgItem kValueItems[] = {
    {"STATIC", "R&ule:", -1, SS_LEFT, 8, 8, 30, 8},
    {"COMBOBOX", "", 15106, CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL | WS_TABSTOP, 40, 6, 150, 80},
    {"LISTBOX", "", 15101,
     LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER |
         WS_TABSTOP,
     8, 24, 230, 100},
    {"STATIC", "0", 15110, SS_RIGHT, 246, 24, 50, 8},
    {"BUTTON", "&Add...", 15102, kButton, 246, 40, 60, 14},
    {"BUTTON", "&Rename...", 15103, kButton, 246, 58, 60, 14},
    {"BUTTON", "&Delete", 15104, kButton, 246, 76, 60, 14},
    {"BUTTON", "&Sort", 15107, kButton, 246, 94, 60, 14},
    {"BUTTON", "Add &inserts before the selected value", 15109, kCheck, 8, 128, 200, 10},
    {"STATIC", "D&efinition:", -1, SS_LEFT, 8, 144, 50, 8},
    {"EDIT", "", 15105, kEdit, 60, 142, 246, 12},
    {"STATIC", "&Client value:", -1, SS_LEFT, 8, 160, 50, 8},
    {"EDIT", "", 15108, kEdit, 60, 158, 120, 12},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 196, 178, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 256, 178, 50, 14},
};

// The two pages have the same size, so either fits the same place in the main dialog. Each count
// comes from the array named beside it; changing one without the other would drop items or read
// past the end.
const ResDialog kDialogs[] = {
    {15050, kFrame, 0, 0, 400, 292, "%s Validation Rules", kMainItems, std::size(kMainItems)},
    {21970, kPage, 0, 0, 376, 104, "", kServerItems, std::size(kServerItems)},
    {21980, kPage, 0, 0, 376, 104, "", kClientItems, std::size(kClientItems)},
    {15090, kFrame, 0, 0, 314, 198, "Valid Values", kValueItems, std::size(kValueItems)},
};

// Nothing else names this object and it has internal linkage, so its constructor alone hands the
// templates on.
const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
