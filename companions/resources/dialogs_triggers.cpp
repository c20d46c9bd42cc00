// Dialog templates of the triggers: the diagram's trigger templates (15180) and a
// relationship's (16000), the RI trigger viewer (16050) and the trigger editor, one layout
// for every DBMS (15030, 15061, 15062, 15063, 22250; the editor hides what a DBMS lacks).
// Code editors are editor controls; the expanded texts are read-only multi-line edits.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

namespace {

// Holds four control layouts and offers them under eight dialog ids, since the trigger editor's
// layout is entered five times. Both template dialogs share the ids of their name, code, list and
// button controls, so common code can work on either, but their purposes lists differ: 15188 and
// 16002. Labels that no code needs to find have the id -1 and cannot be told apart by id. The
// layouts flow into kDialogs and from there, with a count, into kTable, and they have to be
// defined in that order.
constexpr DWORD kBoxStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// Without LBS_EXTENDEDSEL these lists hold one selected row, so LB_GETCURSEL is enough to read it
// and gives LB_ERR when none is selected.
constexpr DWORD kList = LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// ES_WANTRETURN makes Enter start a new line; without it Enter would press the default button. In
// this file the style is used only with ES_READONLY added, for text that is shown and not typed.
constexpr DWORD kCodeEdit =
    ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// Has no ES_ bits because the low half of a style belongs to the window class, and these bits have
// their meaning for EDIT alone. The editor's class must be registered before a dialog that holds
// it is created.
constexpr DWORD kCodeEditor = WS_BORDER | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;

// Each label with an & stands right before its control, because Alt and the letter move the focus
// to the next control that can take it. A row put between the two would take the focus instead. OK
// is the only closing button, yet Esc and the caption's close box still send IDCANCEL, so the
// handler must expect that command without a control of that id.
const ResDlgItem kTemplateItems[] = {
    {"STATIC", "&Purposes:", -1, SS_LEFT, 6, 6, 120, 8},
    {"LISTBOX", "", 15188, kList, 6, 16, 200, 96},
    {"BUTTON", "Assign &User", 15193, kButton, 6, 114, 64, 14},
    {"BUTTON", "Assign &Built-in", 15194, kButton, 74, 114, 64, 14},
    {"BUTTON", "&Remove", 15195, kButton, 142, 114, 64, 14},
    {"BUTTON", "R&eset", 15192, kButton, 6, 132, 64, 14},
    {"STATIC", "Built-in &templates:", -1, SS_LEFT, 214, 6, 120, 8},
    {"LISTBOX", "", 15187, kList, 214, 16, 120, 60},
    {"STATIC", "U&ser templates:", -1, SS_LEFT, 214, 80, 120, 8},
    {"LISTBOX", "", 15189, kList, 214, 90, 120, 56},
    {"STATIC", "&Name:", -1, SS_LEFT, 342, 6, 40, 8},
    {"EDIT", "", 15182, kEdit, 342, 16, 180, 12},
    {"STATIC", "&Code:", -1, SS_LEFT, 342, 32, 40, 8},
    {"KelvoEditCtrl20Dlg", "", 15183, kCodeEditor, 342, 42, 180, 86},
    {"BUTTON", "&Add", 15184, kButton, 342, 132, 56, 14},
    {"BUTTON", "&Delete", 15186, kButton, 402, 132, 56, 14},
    {"BUTTON", "&Macros...", 15196, kButton, 462, 132, 60, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 466, 152, 56, 14},
};

// The header texts use SS_NOPREFIX so that an & in a name is shown. The lists and the code editor
// are lower than in the diagram's dialog to make room for the expansion, which fills the full
// width from y 156 to 216.
const ResDlgItem kRelTemplateItems[] = {
    {"STATIC", "", 16003, SS_LEFT | SS_NOPREFIX, 6, 6, 100, 8},
    {"STATIC", "", 16004, SS_LEFT | SS_NOPREFIX, 110, 6, 110, 8},
    {"STATIC", "", 16005, SS_LEFT | SS_NOPREFIX, 224, 6, 100, 8},
    {"STATIC", "&Purposes:", -1, SS_LEFT, 6, 20, 120, 8},
    {"LISTBOX", "", 16002, kList, 6, 30, 200, 60},
    {"BUTTON", "Assign &User", 15193, kButton, 6, 92, 64, 14},
    {"BUTTON", "Assign &Built-in", 15194, kButton, 74, 92, 64, 14},
    {"BUTTON", "&Remove", 15195, kButton, 142, 92, 64, 14},
    {"BUTTON", "R&eset", 15192, kButton, 6, 110, 64, 14},
    {"STATIC", "Built-in &templates:", -1, SS_LEFT, 214, 20, 120, 8},
    {"LISTBOX", "", 15187, kList, 214, 30, 120, 46},
    {"STATIC", "U&ser templates:", -1, SS_LEFT, 214, 78, 120, 8},
    {"LISTBOX", "", 15189, kList, 214, 88, 120, 36},
    {"STATIC", "&Name:", -1, SS_LEFT, 342, 20, 40, 8},
    {"EDIT", "", 15182, kEdit, 342, 30, 180, 12},
    {"STATIC", "&Code:", -1, SS_LEFT, 342, 46, 40, 8},
    {"KelvoEditCtrl20Dlg", "", 15183, kCodeEditor, 342, 56, 180, 68},
    {"BUTTON", "&Add", 15184, kButton, 342, 128, 56, 14},
    {"BUTTON", "&Delete", 15186, kButton, 402, 128, 56, 14},
    {"BUTTON", "&Macros...", 15196, kButton, 462, 128, 60, 14},
    {"STATIC", "E&xpansion for this relationship:", -1, SS_LEFT, 6, 146, 200, 8},
    {"EDIT", "", 16001, kCodeEdit | ES_READONLY, 6, 156, 516, 60},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 466, 220, 56, 14},
};

// WS_HSCROLL keeps a long line of trigger code on one row that can be scrolled; the expansion
// fields of the other dialogs lack it and wrap.
const ResDlgItem kViewerItems[] = {
    {"EDIT", "", 16051, kCodeEdit | ES_READONLY | WS_HSCROLL, 6, 6, 400, 160},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 6, 172, 80, 14},
    {"BUTTON", "", 16052, kButton, 92, 172, 150, 14},
    {"BUTTON", "", 16053, kButton, 248, 172, 158, 14},
};

// WS_GROUP on 15041 and 15043 makes Before/After and Statement/Row two separate choices; without
// the second, picking Row would clear After. The frames 15050 and 15051 have real ids, so code can
// hide a frame along with its buttons. The macros button is 16054 here but 15196 in the template
// dialogs.
const ResDlgItem kEditorItems[] = {
    {"STATIC", "&Table:", -1, SS_LEFT, 6, 8, 30, 8},
    {"COMBOBOX", "", 15031, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 38, 6, 160, 80},
    {"STATIC", "T&riggers:", -1, SS_LEFT, 6, 24, 60, 8},
    {"LISTBOX", "", 15036, kList, 6, 34, 120, 60},
    {"BUTTON", "&New", 15037, kButton, 6, 96, 38, 14},
    {"BUTTON", "&Delete", 15038, kButton, 47, 96, 38, 14},
    {"BUTTON", "Rena&me", 15039, kButton, 88, 96, 38, 14},
    {"BUTTON", "DELETE", 15033, kCheck, 134, 34, 60, 10},
    {"BUTTON", "INSERT", 15034, kCheck, 134, 46, 60, 10},
    {"BUTTON", "UPDATE", 15035, kCheck, 134, 58, 60, 10},
    {"BUTTON", "D&isabled", 15040, kCheck, 134, 72, 60, 10},
    {"BUTTON", "Fire", 15050, BS_GROUPBOX, 200, 30, 70, 36},
    {"BUTTON", "&Before", 15041, kRadio | WS_GROUP, 206, 40, 60, 10},
    {"BUTTON", "&After", 15042, kRadio, 206, 52, 60, 10},
    {"BUTTON", "Scope", 15051, BS_GROUPBOX, 276, 30, 80, 36},
    {"BUTTON", "&Statement", 15043, kRadio | WS_GROUP, 282, 40, 70, 10},
    {"BUTTON", "R&ow", 15044, kRadio, 282, 52, 70, 10},
    {"STATIC", "Old:", -1, SS_LEFT, 200, 72, 20, 8},
    {"EDIT", "", 15047, kEdit, 222, 70, 50, 12},
    {"STATIC", "New:", -1, SS_LEFT, 278, 72, 20, 8},
    {"EDIT", "", 15048, kEdit, 300, 70, 56, 12},
    {"STATIC", "Columns:", -1, SS_LEFT, 362, 24, 60, 8},
    {"LISTBOX", "", 15057, kList, 362, 34, 70, 60},
    {"BUTTON", ">", 15058, kButton, 436, 44, 16, 14},
    {"BUTTON", "<", 15059, kButton, 436, 62, 16, 14},
    {"LISTBOX", "", 15045, kList, 456, 34, 70, 60},
    {"STATIC", "&Code:", -1, SS_LEFT, 6, 114, 40, 8},
    {"KelvoEditCtrl20Dlg", "", 15052, kCodeEditor, 6, 124, 256, 100},
    {"STATIC", "Expanded:", -1, SS_LEFT, 270, 114, 60, 8},
    {"EDIT", "", 15046, kCodeEdit | ES_READONLY, 270, 124, 256, 100},
    {"STATIC", "Relationships:", -1, SS_LEFT, 6, 228, 80, 8},
    {"LISTBOX", "", 15032, kList, 6, 238, 520, 40},
    {"BUTTON", "&Macros...", 16054, kButton, 6, 282, 60, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 410, 282, 56, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 470, 282, 56, 14},
};

// Each size leaves a margin of 6 past the outermost controls: in the editor the buttons end at 282
// + 14 = 296, so the height is 302, and the right edge at 526 gives 532. Keep this when a row is
// moved. A change to kEditorItems reaches all five editor ids at once; a layout for one DBMS alone
// needs an array of its own.
const ResDialog kDialogs[] = {
    {15180, kBoxStyle, 0, 0, 528, 172, "Trigger Templates", kTemplateItems,
     std::size(kTemplateItems), nullptr},
    {16000, kBoxStyle, 0, 0, 528, 240, "Relationship Trigger Templates", kRelTemplateItems,
     std::size(kRelTemplateItems), nullptr},
    {16050, kBoxStyle, 0, 0, 412, 192, "RI Triggers", kViewerItems, std::size(kViewerItems),
     nullptr},
    {15030, kBoxStyle, 0, 0, 532, 302, "Triggers", kEditorItems, std::size(kEditorItems), nullptr},
    {15061, kBoxStyle, 0, 0, 532, 302, "Triggers", kEditorItems, std::size(kEditorItems), nullptr},
    {15062, kBoxStyle, 0, 0, 532, 302, "Triggers", kEditorItems, std::size(kEditorItems), nullptr},
    {15063, kBoxStyle, 0, 0, 532, 302, "Triggers", kEditorItems, std::size(kEditorItems), nullptr},
    {22250, kBoxStyle, 0, 0, 532, 302, "Triggers", kEditorItems, std::size(kEditorItems), nullptr},
};

// The arrays have static storage, so the pointers given here stay valid until the program ends.
const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
