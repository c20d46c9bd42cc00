// Templates of the domain editor: the main dialog (domain list, name, New and Delete, the
// parent, the generate-as-user-datatype box, the definition and the frame the host puts the
// pages in) and its pages, which are child dialogs: the DBMS pages, the comment and
// definition pages and the client pages of each tool. The pages hide what the target does
// not use.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

// ES_AUTOHSCROLL lets the text scroll past the visible width; without it typing would stop where
// the box is full. That matters for the 40-unit fields on the pages below.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
// An editable combo box: the text may be a value that is not in the list, so the result has to be
// read as text and not only as a selected index. CBS_AUTOHSCROLL lets typed text run past the box.
constexpr DWORD kDropDown = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
// Offers only what the list holds. With nothing selected there is no index to read, so a reader
// has to cope with CB_ERR.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The auto style flips the check mark on each click, so a dialog procedure only reads the state
// and does not have to toggle it.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// There is no ES_WANTRETURN, so Enter in such a field acts on the default button of the dialog and
// a new line needs Ctrl+Enter.
constexpr DWORD kMemo = ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// DS_CONTROL makes the page work as part of its parent dialog: Tab and the Alt letters pass
// between the page's controls and those around it. A page has no caption or border of its own.
constexpr DWORD kPage = DS_CONTROL | WS_CHILD;

// The array order is the tab order, and a label's Alt letter moves the focus to the next control
// that can take it, so each label has to stay directly before its field. The empty group box 16528
// is the frame for the pages: 324 by 118 units around a page of 320 by 112, which leaves 4 units
// across and 6 down. A larger page would need a larger frame and the OK row at y 252 moved down.
// The domain list has no LBS_SORT, so names stay in the order they are added.
const ResDlgItem kMainItems[] = {
    {"STATIC", "&Domains:", -1, SS_LEFT, 8, 4, 100, 8},
    {"LISTBOX", "", 16521, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 8, 14, 100, 112},
    {"STATIC", "&Name:", -1, SS_LEFT, 116, 4, 60, 8},
    {"EDIT", "", 16530, kEdit, 116, 14, 120, 12},
    {"BUTTON", "Ne&w", 16522, BS_PUSHBUTTON | WS_TABSTOP, 242, 13, 42, 14},
    {"BUTTON", "De&lete", 16523, BS_PUSHBUTTON | WS_TABSTOP, 290, 13, 42, 14},
    {"STATIC", "&Parent domain:", -1, SS_LEFT, 116, 32, 100, 8},
    {"COMBOBOX", "", 16615, kDropList, 116, 42, 168, 120},
    {"BUTTON", "&Generate as user datatype", 16617, kCheck, 116, 60, 216, 10},
    {"STATIC", "De&finition:", -1, SS_LEFT, 116, 74, 100, 8},
    {"EDIT", "", 16606, kMemo, 116, 84, 216, 42},
    {"BUTTON", "", 16528, BS_GROUPBOX, 8, 130, 324, 118},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 226, 252, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 282, 252, 50, 14},
};

// Three columns, starting at x 6, 126 and 226. A combo box with a "..." button fills the same
// width as a plain field: 6 + 92 ends at 98, the button runs from 100 to 118, and the 112-unit
// controls end at 118 too. The radio buttons 16607, 16608 and 16613 exclude each other because
// WS_GROUP on 16607 opens their group and WS_GROUP on 16563 closes it; a radio button moved below
// 16563 would drop out of the group. The group boxes 16611 and 16614 share one origin and differ
// in height, 60 against 54. The list of 16595 is sorted, so an index there is not the order of
// adding.
const ResDlgItem kDbmsItems[] = {
    {"STATIC", "Datatypes:", 16551, SS_LEFT, 6, 4, 112, 8},
    {"COMBOBOX", "", 16552, kDropDown, 6, 14, 112, 100},
    {"STATIC", "Validation &rule:", 16553, SS_LEFT, 6, 30, 90, 8},
    {"COMBOBOX", "", 16554, kDropList, 6, 40, 92, 80},
    {"BUTTON", "...", 16555, BS_PUSHBUTTON | WS_TABSTOP, 100, 39, 18, 13},
    {"STATIC", "D&efault:", 16557, SS_LEFT, 6, 56, 90, 8},
    {"COMBOBOX", "", 16558, kDropList, 6, 66, 92, 80},
    {"BUTTON", "...", 16559, BS_PUSHBUTTON | WS_TABSTOP, 100, 65, 18, 13},
    {"STATIC", "Colu&mn name:", 16561, SS_LEFT, 6, 82, 90, 8},
    {"EDIT", "", 16562, kEdit, 6, 92, 112, 12},
    {"STATIC", "", 16610, SS_LEFT, 126, 2, 96, 8},
    {"BUTTON", "Null Option", 16611, BS_GROUPBOX, 126, 12, 94, 60},
    {"BUTTON", "Null Option", 16614, BS_GROUPBOX, 126, 12, 94, 54, 0, true},
    {"BUTTON", "NOT NU&LL", 16607, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 132, 22, 84, 10},
    {"BUTTON", "NU&LL", 16608, BS_AUTORADIOBUTTON, 132, 34, 84, 10},
    {"BUTTON", "&IDENTITY", 16613, BS_AUTORADIOBUTTON, 132, 46, 84, 10, 0, true},
    {"STATIC", "", 16612, SS_LEFT, 132, 58, 84, 8},
    {"BUTTON", "Allo&w zero length", 16563, kCheck | WS_GROUP, 126, 76, 94, 10},
    {"BUTTON", "&Case specific", 16569, kCheck, 126, 88, 94, 10},
    {"STATIC", "Deci&mals:", 16586, SS_LEFT, 226, 4, 48, 8},
    {"EDIT", "", 16587, kEdit, 276, 2, 40, 12},
    {"STATIC", "C&hartype:", 16594, SS_LEFT, 226, 17, 90, 8},
    {"COMBOBOX", "", 16595, kDropDown | CBS_SORT, 226, 26, 90, 60},
    {"STATIC", "&Allocate:", 16596, SS_LEFT, 226, 43, 48, 8},
    {"EDIT", "", 16597, kEdit, 276, 41, 40, 12},
    {"STATIC", "Identity &seed:", -1, SS_LEFT, 226, 57, 48, 8},
    {"EDIT", "", 16598, kEdit, 276, 55, 40, 12},
    {"STATIC", "Column &in:", 16599, SS_LEFT, 226, 71, 48, 8},
    {"EDIT", "", 16600, kEdit, 276, 69, 40, 12},
    {"STATIC", "A&verage width:", 16669, SS_LEFT, 226, 85, 48, 8},
    {"EDIT", "", 16670, kEdit, 276, 83, 40, 12},
    {"STATIC", "&Percent null:", 16671, SS_LEFT, 226, 99, 48, 8},
    {"EDIT", "", 16672, kEdit, 276, 97, 40, 12},
};

// The check box 16569 has the same id as on the first DBMS page, so a lookup by id has to start
// from the right page window. The radio buttons 16570 and 16571 form one group, closed by the
// WS_GROUP on the edit field 16577; without that flag the group would run on through the right
// column. The edit field 16573 has no label and sits in the row of the check box 16572. The last
// row ends at 100 + 12 = 112, exactly the page height, so the right column has no room for another
// row.
const ResDlgItem kDbms2Items[] = {
    {"STATIC", "Display &format:", 16564, SS_LEFT, 6, 4, 90, 8},
    {"COMBOBOX", "", 16565, kDropList, 6, 14, 92, 80},
    {"BUTTON", "...", 16566, BS_PUSHBUTTON | WS_TABSTOP, 100, 13, 18, 13},
    {"BUTTON", "C&ompress", 16572, kCheck, 6, 32, 60, 10},
    {"EDIT", "", 16573, kEdit, 68, 30, 50, 12},
    {"STATIC", "Case:", 16574, SS_LEFT, 6, 48, 40, 8},
    {"BUTTON", "&Case specific", 16569, kCheck, 6, 58, 112, 10},
    {"BUTTON", "&Uppercase", 16570, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 14, 70, 104, 10},
    {"BUTTON", "Case&specific", 16571, BS_AUTORADIOBUTTON, 14, 82, 104, 10},
    {"STATIC", "O&rder:", 16576, SS_LEFT, 126, 4, 48, 8},
    {"EDIT", "", 16577, kEdit | WS_GROUP, 176, 2, 40, 12},
    {"STATIC", "Pro&mpt:", 16578, SS_LEFT, 126, 18, 48, 8},
    {"EDIT", "", 16579, kEdit, 176, 16, 140, 12},
    {"STATIC", "&View as:", 16580, SS_LEFT, 126, 32, 48, 8},
    {"EDIT", "", 16581, kEdit, 176, 30, 140, 12},
    {"STATIC", "&Input mask:", 16582, SS_LEFT, 126, 46, 48, 8},
    {"EDIT", "", 16583, kEdit, 176, 44, 140, 12},
    {"STATIC", "For co&lumn:", 16584, SS_LEFT, 126, 60, 48, 8},
    {"EDIT", "", 16585, kEdit, 176, 58, 140, 12},
    {"STATIC", "E&xtent:", 16588, SS_LEFT, 126, 74, 48, 8},
    {"EDIT", "", 16589, kEdit, 176, 72, 40, 12},
    {"STATIC", "&Label:", 16590, SS_LEFT, 126, 88, 48, 8},
    {"EDIT", "", 16591, kEdit, 176, 86, 140, 12},
    {"STATIC", "&Header:", 16592, SS_LEFT, 126, 102, 48, 8},
    {"EDIT", "", 16593, kEdit, 176, 100, 140, 12},
};

// The field leaves the same 6-unit margin on the right and below: 6 + 308 = 314 of 320, and 14 +
// 92 = 106 of 112.
const ResDlgItem kCommentItems[] = {
    {"STATIC", "&Comment:", 16601, SS_LEFT, 6, 4, 100, 8},
    {"EDIT", "", 16602, kMemo, 6, 14, 308, 92},
};

// The edit field has the id 16606, which the main dialog also uses for its own definition field.
// The two do not clash, since GetDlgItem searches only the direct children of the window it is
// given, but code that fills or reads the definition must name the window it means.
const ResDlgItem kDefinitionItems[] = {
    {"STATIC", "&Definition:", 16605, SS_LEFT, 6, 4, 100, 8},
    {"EDIT", "", 16606, kMemo, 6, 14, 308, 92},
};

// The buttons 16555 and 16559 stand beside the combo boxes 16727 and 16729 here, but beside 16554
// and 16558 on the first DBMS page. A handler therefore cannot tell from the button id alone which
// list it serves; it also needs the page. The right column uses narrower lists so that its buttons
// still fit: 214 + 80 = 294, and the button runs from 296 to 314 of 320.
const ResDlgItem kPbItems[] = {
    {"STATIC", "Display &format:", 16705, SS_LEFT, 6, 4, 90, 8},
    {"COMBOBOX", "", 16706, kDropList, 6, 14, 92, 80},
    {"BUTTON", "...", 16707, BS_PUSHBUTTON | WS_TABSTOP, 100, 13, 18, 13},
    {"STATIC", "&Edit style:", 16708, SS_LEFT, 6, 30, 90, 8},
    {"COMBOBOX", "", 16709, kDropList, 6, 40, 92, 80},
    {"BUTTON", "...", 16710, BS_PUSHBUTTON | WS_TABSTOP, 100, 39, 18, 13},
    {"STATIC", "F&K edit style:", 16731, SS_LEFT, 6, 56, 90, 8},
    {"COMBOBOX", "", 16732, kDropList, 6, 66, 92, 80},
    {"BUTTON", "...", 16733, BS_PUSHBUTTON | WS_TABSTOP, 100, 65, 18, 13},
    {"STATIC", "&Justify:", 16715, SS_LEFT, 126, 4, 60, 8},
    {"COMBOBOX", "", 16716, kDropList, 126, 14, 80, 60},
    {"STATIC", "C&ase:", 16717, SS_LEFT, 126, 30, 60, 8},
    {"COMBOBOX", "", 16718, kDropList, 126, 40, 80, 60},
    {"STATIC", "&Height:", 16722, SS_LEFT, 126, 58, 40, 8},
    {"EDIT", "", 16723, kEdit, 168, 56, 38, 12},
    {"STATIC", "&Width:", 16724, SS_LEFT, 126, 74, 40, 8},
    {"EDIT", "", 16725, kEdit, 168, 72, 38, 12},
    {"STATIC", "Validation &rule:", 16726, SS_LEFT, 214, 4, 90, 8},
    {"COMBOBOX", "", 16727, kDropList, 214, 14, 80, 80},
    {"BUTTON", "...", 16555, BS_PUSHBUTTON | WS_TABSTOP, 296, 13, 18, 13},
    {"STATIC", "&Initial value:", 16728, SS_LEFT, 214, 30, 90, 8},
    {"COMBOBOX", "", 16729, kDropList, 214, 40, 80, 80},
    {"BUTTON", "...", 16559, BS_PUSHBUTTON | WS_TABSTOP, 296, 39, 18, 13},
};

// The label and header fields, 16591 and 16593, and their position lists, 16712 and 16714, have
// the same ids in the font template below, so one piece of code can serve both if it is given the
// right window. The comment field here is 16720, not the 16602 of the comment page.
const ResDlgItem kPb2Items[] = {
    {"STATIC", "&Label:", 16590, SS_LEFT, 6, 4, 48, 8},
    {"EDIT", "", 16591, kEdit, 56, 2, 140, 12},
    {"STATIC", "&Header:", 16592, SS_LEFT, 6, 18, 48, 8},
    {"EDIT", "", 16593, kEdit, 56, 16, 140, 12},
    {"STATIC", "&Comment:", 16719, SS_LEFT, 6, 32, 48, 8},
    {"EDIT", "", 16720, kEdit, 56, 30, 140, 12},
    {"STATIC", "Label &position:", 16711, SS_LEFT, 206, 4, 70, 8},
    {"COMBOBOX", "", 16712, kDropList, 206, 14, 80, 60},
    {"STATIC", "Header p&osition:", 16713, SS_LEFT, 206, 30, 70, 8},
    {"COMBOBOX", "", 16714, kDropList, 206, 40, 80, 60},
    {"BUTTON", "&Bitmap", 16721, kCheck, 6, 50, 80, 10},
};

// The first four lists use the ids of the kPbItems page in another arrangement, and the prompt
// field 16579 also appears on the second DBMS page. The height of a combo box is that of the
// opened list: the one at y 92 with height 80 reaches to 172, beyond the 112 of the page, which
// works because the opened list is not clipped by the page.
const ResDlgItem kVbItems[] = {
    {"STATIC", "Validation &rule:", 16726, SS_LEFT, 6, 4, 90, 8},
    {"COMBOBOX", "", 16727, kDropList, 6, 14, 92, 80},
    {"BUTTON", "...", 16555, BS_PUSHBUTTON | WS_TABSTOP, 100, 13, 18, 13},
    {"STATIC", "&Initial value:", 16728, SS_LEFT, 6, 30, 90, 8},
    {"COMBOBOX", "", 16729, kDropList, 6, 40, 92, 80},
    {"BUTTON", "...", 16559, BS_PUSHBUTTON | WS_TABSTOP, 100, 39, 18, 13},
    {"STATIC", "&Edit style:", 16708, SS_LEFT, 6, 56, 90, 8},
    {"COMBOBOX", "", 16709, kDropList, 6, 66, 92, 80},
    {"BUTTON", "...", 16710, BS_PUSHBUTTON | WS_TABSTOP, 100, 65, 18, 13},
    {"STATIC", "F&K edit style:", 16731, SS_LEFT, 6, 82, 90, 8},
    {"COMBOBOX", "", 16732, kDropList, 6, 92, 92, 80},
    {"BUTTON", "...", 16733, BS_PUSHBUTTON | WS_TABSTOP, 100, 91, 18, 13},
    {"STATIC", "Pro&mpt:", 16578, SS_LEFT, 126, 4, 48, 8},
    {"EDIT", "", 16579, kEdit, 176, 2, 140, 12},
    {"STATIC", "Help i&d:", 16752, SS_LEFT, 126, 18, 48, 8},
    {"EDIT", "", 16753, kEdit, 176, 16, 60, 12},
    {"STATIC", "&Tag:", 16757, SS_LEFT, 126, 32, 48, 8},
    {"EDIT", "", 16758, kEdit, 176, 30, 140, 12},
    {"BUTTON", "&Bitmap", 16721, kCheck, 126, 48, 90, 10},
    {"BUTTON", "&Visible", 16744, kCheck, 126, 60, 90, 10},
    {"BUTTON", "Read &only", 16754, kCheck, 126, 72, 90, 10},
    {"BUTTON", "Re&quired", 16755, kCheck, 226, 48, 90, 10},
    {"BUTTON", "Empty is &null", 16756, kCheck, 226, 60, 90, 10},
};

// Only a frame, under the same id 16528 as the page frame of the main dialog. Its 316 by 106 units
// hold the font template 20201 of 312 by 80, so that template can grow by at most 4 units across
// and 26 down.
const ResDlgItem kClient2Items[] = {
    {"BUTTON", "", 16528, BS_GROUPBOX, 2, 0, 316, 106},
};

// The font dialog as the second client page of Visual Basic embeds it: the font, its style,
// size and colour, the background colour, the label and header texts with their positions
// and the accelerator.
const ResDlgItem kFontItems[] = {
    {"STATIC", "&Font:", 1088, SS_LEFT, 4, 2, 80, 8},
    {"COMBOBOX", "", 1136, kDropDown, 4, 12, 80, 80},
    {"STATIC", "Font st&yle:", 1089, SS_LEFT, 88, 2, 60, 8},
    {"COMBOBOX", "", 1137, kDropDown, 88, 12, 60, 80},
    {"STATIC", "&Size:", 1090, SS_LEFT, 152, 2, 30, 8},
    {"COMBOBOX", "", 1138, kDropDown, 152, 12, 30, 80},
    {"STATIC", "&Color:", 1091, SS_LEFT, 188, 2, 56, 8},
    {"COMBOBOX", "", 1139, kDropList, 188, 12, 56, 80},
    {"STATIC", "&Background:", 16748, SS_LEFT, 250, 2, 56, 8},
    {"COMBOBOX", "", 16749, kDropList, 250, 12, 56, 80},
    {"STATIC", "&Label:", 16590, SS_LEFT, 4, 32, 48, 8},
    {"EDIT", "", 16591, kEdit, 54, 30, 120, 12},
    {"STATIC", "&Header:", 16592, SS_LEFT, 4, 46, 48, 8},
    {"EDIT", "", 16593, kEdit, 54, 44, 120, 12},
    {"STATIC", "Acce&lerator:", 16750, SS_LEFT, 4, 60, 48, 8},
    {"EDIT", "", 16751, kEdit, 54, 58, 20, 12},
    {"STATIC", "Label &position:", 16711, SS_LEFT, 184, 32, 60, 8},
    {"COMBOBOX", "", 16712, kDropList, 246, 30, 60, 60},
    {"STATIC", "Header p&osition:", 16713, SS_LEFT, 184, 46, 60, 8},
    {"COMBOBOX", "", 16714, kDropList, 246, 44, 60, 60},
};

// The pages 19001 to 19008 all measure 320 by 112, so any of them fits the one frame of the main
// dialog; a page of another size would break that. The title of 20201 is not drawn, since kPage
// has no caption. The item counts come from std::size, so a row added to an array is counted
// without a change here.
const ResDialog kDialogs[] = {
    {19000, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 340, 272, "Domain Editor",
     kMainItems, std::size(kMainItems)},
    {19001, kPage, 0, 0, 320, 112, "", kDbmsItems, std::size(kDbmsItems)},
    {19002, kPage, 0, 0, 320, 112, "", kDbms2Items, std::size(kDbms2Items)},
    {19003, kPage, 0, 0, 320, 112, "", kPbItems, std::size(kPbItems)},
    {19004, kPage, 0, 0, 320, 112, "", kPb2Items, std::size(kPb2Items)},
    {19005, kPage, 0, 0, 320, 112, "", kVbItems, std::size(kVbItems)},
    {19006, kPage, 0, 0, 320, 112, "", kClient2Items, std::size(kClient2Items)},
    {19007, kPage, 0, 0, 320, 112, "", kCommentItems, std::size(kCommentItems)},
    {19008, kPage, 0, 0, 320, 112, "", kDefinitionItems, std::size(kDefinitionItems)},
    {20201, kPage, 0, 0, 312, 80, "Font", kFontItems, std::size(kFontItems)},
};

// Hands the templates over through its constructor, which runs at program start; nothing else here
// passes kDialogs on. The arrays have static storage, so pointers to them stay valid for the whole
// run.
const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
