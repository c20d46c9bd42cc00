// The target DBMS dialog: one radio button per target (its id is the target's id; DB2/CS
// is chosen through the DB2 button and its version), the version combo box, the SYBASE
// client library, the model defaults that depend on the target (default datatype, null
// option, trigger delimiter, index-name and table-name macros) and the buttons of the
// plain and the embedded use. Template 208 adds the check boxes of the file-target form.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

// Builds two forms of one dialog from a single macro, so the shared controls keep the same ids,
// places and tab order in both. The macro is expanded into two separate arrays, kDialogs gives
// each its id and height, and kTable receives the pair. The form is split into independent radio
// choices purely by where WS_GROUP stands in the list, so moving or inserting a row can join or
// cut a group. Several alternatives lie on the same spot, such as the group boxes 16611 and 16614,
// and the dialog's code has to decide which of them is in use.
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
// kRadio leaves out WS_GROUP because a button that has it starts a new group; if all had it, no
// button would clear another. It is added to 170, 215 and 16607, the first of each choice. The
// combo boxes 212 and 198 and the edit 223 carry it too, which closes the choice before them.
constexpr DWORD kPush = BS_PUSHBUTTON | WS_TABSTOP;
// An auto check box flips its own mark on a click, so the dialog's code only has to read the
// state.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// ES_AUTOHSCROLL lets the text run past the narrow 46-unit fields; without it, typing would stop
// at the right edge.
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// The controls both templates share, in tab order.
#define KVO_TARGET_DIALOG_ITEMS                                                                   \
  {"BUTTON", "Target DBMS", 210, BS_GROUPBOX, 7, 4, 246, 98},                                     \
      {"BUTTON", "DB&2", 170, kRadio | WS_GROUP, 14, 16, 76, 10},                                 \
      {"BUTTON", "SMARTSTAR", 171, kRadio, 14, 26, 76, 10},                                       \
      {"BUTTON", "SQL Ser&ver", 172, kRadio, 14, 36, 76, 10},                                     \
      {"BUTTON", "S&YBASE", 173, kRadio, 14, 46, 76, 10},                                         \
      {"BUTTON", "&ORACLE", 174, kRadio, 14, 56, 76, 10},                                         \
      {"BUTTON", "In&gres", 175, kRadio, 14, 66, 76, 10},                                         \
      {"BUTTON", "SQL&Base", 176, kRadio, 14, 76, 76, 10},                                        \
      {"BUTTON", "dBASE I&V", 177, kRadio, 14, 86, 76, 10},                                       \
      {"BUTTON", "NetWare SQL", 178, kRadio, 96, 16, 76, 10},                                     \
      {"BUTTON", "&INFORMIX", 179, kRadio, 96, 26, 76, 10},                                       \
      {"BUTTON", "dBASE III", 180, kRadio, 96, 36, 76, 10},                                       \
      {"BUTTON", "&FoxPro", 181, kRadio, 96, 46, 76, 10},                                         \
      {"BUTTON", "&Clipper", 182, kRadio, 96, 56, 76, 10},                                        \
      {"BUTTON", "R&db", 183, kRadio, 96, 66, 76, 10},                                            \
      {"BUTTON", "ADABAS", 184, kRadio, 96, 76, 76, 10},                                          \
      {"BUTTON", "&WATCOM", 185, kRadio, 96, 86, 76, 10},                                         \
      {"BUTTON", "&Access", 186, kRadio, 178, 16, 70, 10},                                        \
      {"BUTTON", "Parado&x", 187, kRadio, 178, 26, 70, 10},                                       \
      {"BUTTON", "&Progress", 188, kRadio, 178, 36, 70, 10},                                      \
      {"BUTTON", "AS/&400", 189, kRadio, 178, 46, 70, 10},                                        \
      {"BUTTON", "&TERADATA", 190, kRadio, 178, 56, 70, 10},                                      \
      {"BUTTON", "&Red Brick", 191, kRadio, 178, 66, 70, 10},                                     \
      {"BUTTON", "I&nterBase", 193, kRadio, 178, 76, 70, 10},                                     \
      {"STATIC", "Version:", 211, SS_LEFT, 7, 109, 110, 8},                                       \
      {"COMBOBOX", "",  212, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP,               \
       120,        107, 90,  80},                                                                 \
      {"STATIC", "Client library:", 214, SS_LEFT, 7, 125, 110, 8},                                \
      {"BUTTON", "ctlib", 215, kRadio | WS_GROUP, 120, 124, 40, 10},                              \
      {"BUTTON", "dblib", 216, kRadio, 165, 124, 40, 10},                                         \
      {"STATIC", "Default &datatype:", 200, SS_LEFT, 7, 141, 110, 8},                             \
      {"COMBOBOX", "",  198, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP | WS_GROUP, \
       120,        139, 90,  80},                                                                 \
      {"BUTTON", "Null Option", 16611, BS_GROUPBOX, 7, 156, 124, 46},                             \
      {"BUTTON", "Null Option", 16614, BS_GROUPBOX, 7, 156, 124, 46, 0, true},                    \
      {"STATIC", "", 16610, SS_LEFT, 14, 166, 110, 8, 0, true},                                   \
      {"STATIC", "", 16612, SS_LEFT, 14, 166, 110, 8, 0, true},                                   \
      {"BUTTON", "&NOT NULL", 16607, kRadio | WS_GROUP, 14, 166, 110, 10},                        \
      {"BUTTON", "N&ULL", 16608, kRadio, 14, 177, 110, 10},                                       \
      {"BUTTON", "", 16609, kRadio, 14, 188, 52, 10, 0, true},                                    \
      {"BUTTON", "Identit&y", 16613, kRadio, 70, 188, 56, 10, 0, true},                           \
      {"STATIC", "Trigger delimiter:", 222, SS_LEFT, 138, 158, 64, 8, 0, true},                   \
      {"EDIT", "", 223, kEdit | WS_GROUP, 204, 156, 46, 12, 0, true},                             \
      {"STATIC", "Index name:", 224, SS_LEFT, 138, 174, 64, 8},                                   \
      {"EDIT", "", 225, kEdit, 204, 172, 46, 12}, {"EDIT", "", 232, kEdit, 204, 188, 46, 12},     \
      {"STATIC", "Table name:", 233, SS_LEFT, 138, 190, 64, 8},                                   \
      {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 260, 7, 52, 14},           \
      {"BUTTON", "Cancel", IDCANCEL, kPush, 260, 24, 52, 14},                                     \
      {"BUTTON", "&Continue", 217, kPush, 260, 41, 52, 14},                                       \
      {"BUTTON", "Cancel", 218, kPush, 260, 58, 52, 14},                                          \
      {"BUTTON", "< &Back", 219, kPush, 260, 75, 52, 14},                                         \
      {"BUTTON", "&Help", 220, kPush, 260, 92, 52, 14},                                           \
      {"BUTTON", "Pro&gress...", 221, kPush, 260, 109, 52, 14, 0, true},                          \
      {"BUTTON", "&More >>", 202, kPush, 260, 126, 52, 14},                                       \
      {"BUTTON", "R&eset Names", 204, kPush, 260, 143, 52, 14}, {                                 \
    "BUTTON", "RI De&faults...", 207, kPush, 260, 160, 52, 14                                     \
  }

// The target buttons fill columns of eight: for n = id - 170, x is 14 + 82 * (n / 8) and y is 16 +
// 10 * (n % 8). For 183, n is 13, which gives column 1, row 5, so 96, 66. The rule holds up to
// 191; no button has the id 192, and 193 takes the free place at y 76. A loop over the ids must
// therefore expect one without a control. The version list accepts only its own entries, while the
// datatype box also takes typed text, which needs checking when it is read.
const ResDlgItem kTargetItems[] = {KVO_TARGET_DIALOG_ITEMS};

// The check boxes come after the push buttons, so Tab reaches them last, and WS_GROUP on 227 sets
// them apart from the button group. Setting 230 and 231 at x 19 instead of 7 shows them as parts
// of 229, but the template does not link them: any dependence has to be kept by the dialog's code.
const ResDlgItem kFileTargetItems[] = {
    KVO_TARGET_DIALOG_ITEMS,
    {"BUTTON", "Write an index &file per table", 227, kCheck | WS_GROUP, 7, 208, 150, 10},
    {"BUTTON", "Create the &database files", 229, kCheck, 7, 220, 150, 10},
    {"BUTTON", "Create the &tables", 230, kCheck, 19, 232, 138, 10},
    {"BUTTON", "Create the inde&xes", 231, kCheck, 19, 244, 138, 10},
};

#undef KVO_TARGET_DIALOG_ITEMS

// The shared controls end at 202, so the plain form is 208 high. The first extra check box starts
// at exactly 208 and the last ends at 254, hence 258 for the larger form. A control added to the
// macro below 202 would run into those check boxes. Both forms hold two Cancel buttons; Esc and
// the caption's close box send IDCANCEL, not 218.
const ResDialog kDialogs[] = {
    {169, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 318, 208, "Target DBMS",
     kTargetItems, std::size(kTargetItems)},
    {208, DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 318, 258, "Target DBMS",
     kFileTargetItems, std::size(kFileTargetItems)},
};

// Passes the array with its count, so a further form needs only an entry in kDialogs.
const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
