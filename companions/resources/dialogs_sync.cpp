// The templates of the model and database compare: the compare dialog of one-level types
// (16140) and of the columns of one table (16150), the object-pick dialog of a
// single-object compare (16120) and the repository target choice (16360).
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

// Describes four compare dialogs as constant rows and hands them to one table object. The two
// large compare dialogs expand the same macro with a different top offset, so they share control
// ids and one change to the macro alters both. Many texts and captions are patterns with %s, which
// have to be filled in before the user sees them, with as many values as the pattern has places.
// The arrays have to come before kDialogs, and kDialogs before kTable, since each refers to the
// one above.
const DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
// LBS_EXTENDEDSEL allows several rows to be selected, so code must ask for the selected items;
// LB_GETCURSEL gives only the row with the focus. LBS_USETABSTOPS lets one row hold columns split
// by tabs.
const DWORD kList =
    LBS_NOTIFY | LBS_EXTENDEDSEL | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// SS_NOPREFIX shows an & in an object's name as it is; without it the & would vanish and underline
// the next letter.
const DWORD kText = SS_LEFT | SS_NOPREFIX;

// The controls both compare templates share; y moves them under the parent texts.
#define SYNC_COMPARE_ITEMS(y)                                                              \
  {"STATIC", "%s %s", 16156, kText, 10, (y), 140, 8},                                      \
      {"STATIC", "%s only in %s", 16157, kText, 10, (y) + 92, 140, 8},                     \
      {"STATIC", "%s", 16265, kText, 160, (y), 140, 8},                                    \
      {"STATIC", "%s only in the model", 16266, kText, 160, (y) + 92, 140, 8},             \
      {"STATIC", "%s pairs", 16271, kText, 10, (y) + 180, 140, 8},                         \
      {"STATIC", "Model %s:", 16272, kText, 310, (y), 80, 8},                              \
      {"STATIC", "%s %s:", 16273, kText, 310, (y) + 30, 80, 8},                            \
      {"LISTBOX", "", 16149, kList, 10, (y) + 10, 140, 78},                                \
      {"LISTBOX", "", 16145, kList, 160, (y) + 10, 140, 78},                               \
      {"LISTBOX", "", 16151, kList, 10, (y) + 190, 290, 80},                               \
      {"STATIC", "", 16153, kText, 310, (y) + 10, 100, 8},                                 \
      {"STATIC", "", 16158, kText, 310, (y) + 20, 100, 8},                                 \
      {"STATIC", "", 16159, kText, 310, (y) + 40, 100, 8},                                 \
      {"BUTTON", "<----- &Import", 16146, kButton, 10, (y) + 104, 70, 14},                 \
      {"BUTTON", "&Export ----->", 16147, kButton, 84, (y) + 104, 70, 14},                 \
      {"BUTTON", "&Link", 16148, kButton, 158, (y) + 104, 70, 14},                         \
      {"BUTTON", "&Remove Pair", 16152, kButton | WS_DISABLED, 232, (y) + 104, 70, 14},    \
      {"BUTTON", "&Generate...", 16161, kButton, 310, (y) + 104, 70, 14},                  \
      {"BUTTON", "Im&port...", 16162, kButton, 310, (y) + 122, 70, 14},                    \
      {"BUTTON", "I&nclude", 16284, BS_AUTOCHECKBOX | WS_TABSTOP, 310, (y) + 190, 70, 10}, \
      {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 310, (y) + 220, 70, 14},       \
      {"BUTTON", "Cancel", IDCANCEL, kButton, 310, (y) + 238, 70, 14}, {                   \
    "BUTTON", "&Help", 16144, kButton, 310, (y) + 256, 70, 14                              \
  }

// With y at 8, Help sits at 8 + 256 = 264 and ends at 278, inside the height of 290. Remove Pair
// starts disabled, so the dialog's code must enable it before it can be clicked.
const ResDlgItem kCompareItems[] = {SYNC_COMPARE_ITEMS(8)};
// The four added texts fill two rows that end at 26, so the shared controls start at 32. That is
// 24 lower than in the other template, and the dialog is 24 higher to match: 314 against 290.
const ResDlgItem kTableCompareItems[] = {
    {"STATIC", "", 16268, kText, 10, 8, 60, 8},
    {"STATIC", "", 16154, kText, 74, 8, 226, 8},
    {"STATIC", "", 16269, kText, 10, 18, 60, 8},
    {"STATIC", "", 16155, kText, 74, 18, 226, 8},
    SYNC_COMPARE_ITEMS(32),
};

// Only 16122 has WS_GROUP, so the four radio buttons form one group and choosing one clears the
// others, although a combo box stands between them. Giving the combo box WS_GROUP would split the
// choice in two. The ids do not follow the screen order: 16127 stands above 16125.
const ResDlgItem kPickItems[] = {
    {"STATIC", "", 16121, kText, 15, 8, 260, 24},
    {"BUTTON", "", 16126, BS_GROUPBOX, 10, 36, 270, 80},
    {"BUTTON", "", 16122, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 22, 46, 250, 10},
    {"COMBOBOX", "", 16123, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 37, 58, 230,
     80},
    {"BUTTON", "", 16124, BS_AUTORADIOBUTTON | WS_TABSTOP, 22, 74, 250, 10},
    {"BUTTON", "&Create the table in %s", 16127, BS_AUTORADIOBUTTON | WS_TABSTOP, 22, 86, 250, 10},
    {"BUTTON", "&Leave the table alone", 16125, BS_AUTORADIOBUTTON | WS_TABSTOP, 22, 98, 250, 10},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 80, 122, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 150, 122, 50, 14},
};

// The frame has the id -1 because no code needs to find it; the choice is read from 16361 and
// 16362.
const ResDlgItem kReposItems[] = {
    {"BUTTON", "Target", -1, BS_GROUPBOX, 10, 6, 180, 44},
    {"BUTTON", "The DBMS's &system catalogue", 16361, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP,
     18, 18, 160, 10},
    {"BUTTON", "The &design repository", 16362, BS_AUTORADIOBUTTON | WS_TABSTOP, 18, 32, 160, 10},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 56, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 110, 56, 50, 14},
};

const DWORD kStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The two compare captions take three values, the pick caption one, and the last is fixed text.
const ResDialog kDialogs[] = {
    {16140, kStyle, 0, 0, 390, 290, "%s Compare: %s %s", kCompareItems, std::size(kCompareItems)},
    {16150, kStyle, 0, 0, 390, 314, "%s Compare: %s %s", kTableCompareItems,
     std::size(kTableCompareItems)},
    {16120, kStyle, 0, 0, 290, 142, "Compare with %s", kPickItems, std::size(kPickItems)},
    {16360, kStyle, 0, 0, 200, 76, "Target Server", kReposItems, std::size(kReposItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
