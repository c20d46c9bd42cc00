// The templates of the subject-area entity selection: a pool list and a subject-area list of
// entities or tables with the move buttons, the count and the current item's definition;
// the second template adds the two lists of text blocks.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

// LBS_EXTENDEDSEL allows several items to be selected with Shift and Ctrl, so the selection has to
// be read with LB_GETSELCOUNT and LB_GETSELITEMS and not as one index. Without LBS_SORT the items
// stay in the order they are added.
constexpr DWORD kList = LBS_NOTIFY | LBS_EXTENDEDSEL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;

// Shared by both templates so that ids and positions cannot drift apart. The last entry has no
// comma after it; a user that adds rows writes the comma itself. The upper lists end at y 120 and
// the "Entity:" row starts at 186, which leaves a gap for further lists.
#define KVO_ESEL_COMMON                                                                            \
  {"BUTTON", "&Tables", 1411, kRadio | WS_GROUP, 10, 6, 60, 10},                                   \
      {"BUTTON", "E&ntities", 1412, kRadio, 80, 6, 60, 10},                                        \
      {"STATIC", "Entity &Pool", 1413, SS_LEFT, 10, 20, 120, 8},                                   \
      {"LISTBOX", "", 302, kList, 10, 30, 120, 90},                                                \
      {"BUTTON", "&>", 1029, kPush, 140, 40, 30, 14},                                              \
      {"BUTTON", "&>>", 1030, kPush, 140, 58, 30, 14},                                             \
      {"BUTTON", "&<", 1031, kPush, 140, 76, 30, 14},                                              \
      {"BUTTON", "&<<", 1032, kPush, 140, 94, 30, 14},                                             \
      {"STATIC", "Subject &Area &Entity", 1414, SS_LEFT, 180, 20, 120, 8},                         \
      {"LISTBOX", "", 305, kList, 180, 30, 120, 90},                                               \
      {"STATIC", "Entity:", 321, SS_LEFT, 10, 186, 30, 8},                                         \
      {"STATIC", "", 319, SS_LEFT | SS_NOPREFIX, 42, 186, 258, 8},                                 \
      {"STATIC", "Entity Definition [Read-Only]", 1415, SS_LEFT, 10, 198, 200, 8},                 \
      {"EDIT", "", 316, ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER, 10, 208, 290, 30}, \
      {"STATIC", "", 309, SS_LEFT | SS_NOPREFIX, 10, 244, 200, 8},                                 \
      {"BUTTON", "&Selection", 1033, kPush, 10, 256, 60, 14},                                      \
      {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 180, 256, 50, 14}, {                   \
    "BUTTON", "Cancel", IDCANCEL, kPush, 250, 256, 50, 14                                          \
  }

const ResDlgItem kEntityItems[] = {KVO_ESEL_COMMON};
// The two extra lists fill the gap the shared controls leave: 126 + 54 = 180, just above the row
// at 186. They follow Cancel in the array, so Tab reaches them last although they are drawn in the
// middle.
const ResDlgItem kWithBlockItems[] = {
    KVO_ESEL_COMMON,
    {"LISTBOX", "", 315, kList, 10, 126, 120, 54},
    {"LISTBOX", "", 318, kList, 180, 126, 120, 54},
};
#undef KVO_ESEL_COMMON

constexpr DWORD kStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
// Both dialogs have the same size, since the extra lists of 2501 use space that 2500 leaves empty.
const ResDialog kDialogs[] = {
    {2500, kStyle, 0, 0, 310, 276, "Subject Area Entities", kEntityItems, std::size(kEntityItems)},
    {2501, kStyle, 0, 0, 310, 276, "Subject Area Members", kWithBlockItems,
     std::size(kWithBlockItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
