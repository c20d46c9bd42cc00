// The templates of a schema run: the status dialog the host runs for message 1041 (log,
// icon, stop-on-error, print, save, abort, pause), and the three connect dialogs: the
// common one (server, data source or database, login, password), the xBase one (a file
// database with Browse, no login) and the Access one (a file database with Browse).
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

// Lays out four dialogs as constant data: each row gives a control's window class, text, id, style
// bits and rectangle in dialog units. The item arrays feed kDialogs, which pairs each with a
// dialog id, size and caption, and kTable takes that list with its length. Nothing here runs when
// a dialog is opened or a button pressed; the ids are the only tie to the code that does. The
// connect templates use the same id for the same control, so one handler can serve them if it
// copes with the rows a template lacks.
const DWORD kTab = WS_TABSTOP;
const DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
const DWORD kCombo = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;

// Close carries IDCANCEL, so Esc and the caption's close box arrive as the same command as the
// button. With SS_ICON the text names an icon, and the leading # marks a numeric resource id.
const ResDlgItem kStatusItems[] = {
    {"STATIC", "#32516", 6102, SS_ICON, 8, 8, 20, 20},
    {"EDIT", "", 6101,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 36, 8, 276,
     150},
    {"BUTTON", "&Stop on error", 6104, BS_AUTOCHECKBOX | kTab, 36, 164, 90, 10},
    {"BUTTON", "&Pause", 6108, BS_PUSHBUTTON | kTab, 36, 180, 50, 14},
    {"BUTTON", "&Abort", 6107, BS_PUSHBUTTON | kTab, 92, 180, 50, 14},
    {"BUTTON", "P&rint", 6105, BS_PUSHBUTTON | kTab, 148, 180, 50, 14},
    {"BUTTON", "Sa&ve...", 6106, BS_PUSHBUTTON | kTab, 204, 180, 50, 14},
    {"BUTTON", "Close", IDCANCEL, BS_PUSHBUTTON | kTab, 262, 180, 50, 14},
};

// The combo box 14204 and the edit 14209 share the place at 72, 26, and neither is hidden here, so
// the dialog's code has to show the one that fits. Connect is the default button, so Enter
// connects and does not press OK.
const ResDlgItem kConnectItems[] = {
    {"STATIC", "&Server:", 14201, SS_LEFT, 8, 10, 60, 8},
    {"EDIT", "", 14202, kEdit, 72, 8, 140, 12},
    {"STATIC", "&Database:", 14203, SS_LEFT, 8, 28, 60, 8},
    {"COMBOBOX", "", 14204, kCombo, 72, 26, 140, 80},
    {"EDIT", "", 14209, kEdit, 72, 26, 140, 12},
    {"STATIC", "&Login:", 14205, SS_LEFT, 8, 46, 60, 8},
    {"EDIT", "", 14206, kEdit, 72, 44, 140, 12},
    {"STATIC", "&Password:", 14207, SS_LEFT, 8, 64, 60, 8},
    {"EDIT", "", 14208, kEdit | ES_PASSWORD, 72, 62, 140, 12},
    {"BUTTON", "&Connect", 14210, BS_DEFPUSHBUTTON | kTab, 222, 8, 56, 14},
    {"BUTTON", "&Disconnect", 14211, BS_PUSHBUTTON | kTab, 222, 26, 56, 14},
    {"BUTTON", "OK", IDOK, BS_PUSHBUTTON | kTab, 222, 44, 56, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | kTab, 222, 62, 56, 14},
};

// A file database: the field and Browse; the xBase template has no login rows.
const ResDlgItem kConnectXbaseItems[] = {
    {"STATIC", "&Server:", 14201, SS_LEFT, 8, 10, 60, 8},
    {"EDIT", "", 14202, kEdit, 72, 8, 140, 12},
    {"STATIC", "&Database:", 14203, SS_LEFT, 8, 28, 60, 8},
    {"COMBOBOX", "", 14204, kCombo, 72, 26, 140, 80},
    {"EDIT", "", 14209, kEdit, 72, 26, 140, 12},
    {"BUTTON", "&Browse...", 14212, BS_PUSHBUTTON | kTab, 72, 44, 56, 14},
    {"BUTTON", "&Connect", 14210, BS_DEFPUSHBUTTON | kTab, 222, 8, 56, 14},
    {"BUTTON", "&Disconnect", 14211, BS_PUSHBUTTON | kTab, 222, 26, 56, 14},
    {"BUTTON", "OK", IDOK, BS_PUSHBUTTON | kTab, 222, 44, 56, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | kTab, 222, 62, 56, 14},
};

// Browse follows the database field in tab order but is drawn at y 80, below the login rows. It
// ends at 94, which is why this dialog is 100 high and the others 82.
const ResDlgItem kConnectAccessItems[] = {
    {"STATIC", "&Server:", 14201, SS_LEFT, 8, 10, 60, 8},
    {"EDIT", "", 14202, kEdit, 72, 8, 140, 12},
    {"STATIC", "&Database:", 14203, SS_LEFT, 8, 28, 60, 8},
    {"COMBOBOX", "", 14204, kCombo, 72, 26, 140, 80},
    {"EDIT", "", 14209, kEdit, 72, 26, 140, 12},
    {"BUTTON", "&Browse...", 14212, BS_PUSHBUTTON | kTab, 72, 80, 56, 14},
    {"STATIC", "&Login:", 14205, SS_LEFT, 8, 46, 60, 8},
    {"EDIT", "", 14206, kEdit, 72, 44, 140, 12},
    {"STATIC", "&Password:", 14207, SS_LEFT, 8, 64, 60, 8},
    {"EDIT", "", 14208, kEdit | ES_PASSWORD, 72, 62, 140, 12},
    {"BUTTON", "&Connect", 14210, BS_DEFPUSHBUTTON | kTab, 222, 8, 56, 14},
    {"BUTTON", "&Disconnect", 14211, BS_PUSHBUTTON | kTab, 222, 26, 56, 14},
    {"BUTTON", "OK", IDOK, BS_PUSHBUTTON | kTab, 222, 44, 56, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | kTab, 222, 62, 56, 14},
};

const DWORD kStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// std::size keeps each count in step with its array, so a new row needs no other edit.
const ResDialog kDialogs[] = {
    {6100, kStyle, 0, 0, 320, 200, "Schema Generation Status", kStatusItems,
     std::size(kStatusItems)},
    {14200, kStyle, 0, 0, 286, 82, "Connect", kConnectItems, std::size(kConnectItems),
     "KelvoDialog"},
    {16410, kStyle, 0, 0, 286, 82, "Connect", kConnectXbaseItems, std::size(kConnectXbaseItems),
     "KelvoDialog"},
    {23840, kStyle, 0, 0, 286, 100, "Connect", kConnectAccessItems, std::size(kConnectAccessItems),
     "KelvoDialog"},
};

// Nothing else names kTable, so its constructor is the one place where the templates leave this
// file. It must stay below kDialogs.
const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
