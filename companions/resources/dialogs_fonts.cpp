// Templates of the font and colour dialogs: the font dialog for the texts of one object and
// for the defaults of a text category (the common font dialog's controls, the picture frame
// of the preview, the object list or the scope buttons), and the colour dialog of outline,
// fill, background and subtype symbol colours.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

// Font, style and size use this editable form, so a size that is not listed can still be typed.
constexpr DWORD kDropDown = CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Besides on and off there is a third, undetermined state. The result of BM_GETCHECK can be
// BST_INDETERMINATE and must not be read as a plain yes or no.
constexpr DWORD kThreeState = BS_AUTO3STATE | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;

// The controls both font dialogs share.
#define KELVO_FONT_CONTROLS                                                                 \
  {"STATIC", "&Font:", 1088, SS_LEFT, 6, 4, 100, 8},                                        \
      {"COMBOBOX", "", 1136, kDropDown, 6, 14, 100, 90},                                    \
      {"STATIC", "Font st&yle:", 1089, SS_LEFT, 112, 4, 64, 8},                             \
      {"COMBOBOX", "", 1137, kDropDown, 112, 14, 64, 90},                                   \
      {"STATIC", "&Size:", 1090, SS_LEFT, 182, 4, 36, 8},                                   \
      {"COMBOBOX", "", 1138, kDropDown, 182, 14, 36, 90},                                   \
      {"BUTTON", "Effects", 1072, BS_GROUPBOX, 6, 32, 100, 50},                             \
      {"BUTTON", "Stri&keout", 1040, kThreeState, 12, 44, 88, 10},                          \
      {"BUTTON", "&Underline", 1041, kThreeState, 12, 56, 88, 10},                          \
      {"STATIC", "&Colour:", 1091, SS_LEFT, 112, 32, 106, 8},                               \
      {"COMBOBOX", "", 1139, kDropList, 112, 42, 106, 120},                                 \
      {"STATIC", "Sample", 1092, SS_CENTER | WS_BORDER, 112, 60, 106, 22},                  \
      {"STATIC", "", 1093, SS_LEFT, 6, 88, 212, 8},                                         \
      {"STATIC", "", 1008, SS_BLACKFRAME, 224, 4, 160, 150},                                \
      {"BUTTON", "&Apply", 1026, BS_PUSHBUTTON | WS_TABSTOP, 224, 160, 50, 14, 0, true},    \
      {"STATIC", "", 4035, SS_LEFT, 0, 0, 1, 1, 0, true},                                   \
      {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 278, 160, 50, 14}, { \
    "BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 334, 160, 50, 14              \
  }

// The shared controls end without a comma, so the one after the macro is needed. Their left half
// ends at 88 + 8 = 96, and the rows added here start at 102. The object list is sorted, so an
// index does not give the order of adding; a link from entry to object needs item data or the
// text.
const ResDlgItem kObjectItems[] = {
    KELVO_FONT_CONTROLS,
    {"STATIC", "&Object:", -1, SS_LEFT, 6, 102, 100, 8},
    {"COMBOBOX", "", 4039, kDropList | CBS_SORT, 6, 112, 212, 120},
};

// The WS_GROUP on 4066 opens the group of the three choices, and no later control closes it. A
// control added after 4068 would join that group unless it has WS_GROUP itself.
const ResDlgItem kGroupItems[] = {
    KELVO_FONT_CONTROLS,
    {"BUTTON", "Change", 4070, BS_GROUPBOX, 6, 100, 212, 52},
    {"BUTTON", "The &default only", 4066, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 12, 112, 200,
     10},
    {"BUTTON", "Also the texts of &shown objects", 4067, BS_AUTORADIOBUTTON, 12, 124, 200, 10},
    {"BUTTON", "Also the texts of &all objects", 4068, BS_AUTORADIOBUTTON, 12, 136, 200, 10},
};

#undef KELVO_FONT_CONTROLS

// ES_NUMBER refuses typed characters other than digits but sets no upper limit, so the range 0 to
// 255 of a colour part is left to the code that reads the field. The frame 720 spans the three
// fields exactly, from 32 to 76, the end of the blue field at 64 + 12. The list 4039 has the id of
// the object list above but is not sorted.
const ResDlgItem kColourItems[] = {
    {"STATIC", "&Part:", -1, SS_LEFT, 6, 4, 60, 8},
    {"COMBOBOX", "", 4039, kDropList, 6, 14, 120, 80},
    {"STATIC", "&Red:", -1, SS_LEFT, 6, 34, 40, 8},
    {"EDIT", "", 706, kEdit | ES_NUMBER, 50, 32, 30, 12},
    {"STATIC", "&Green:", -1, SS_LEFT, 6, 50, 40, 8},
    {"EDIT", "", 707, kEdit | ES_NUMBER, 50, 48, 30, 12},
    {"STATIC", "&Blue:", -1, SS_LEFT, 6, 66, 40, 8},
    {"EDIT", "", 708, kEdit | ES_NUMBER, 50, 64, 30, 12},
    {"STATIC", "", 720, SS_BLACKFRAME, 90, 32, 36, 44},
    {"STATIC", "", 4045, SS_LEFT, 6, 84, 200, 8},
    {"BUTTON", "&Define", 4040, BS_PUSHBUTTON | WS_TABSTOP, 134, 13, 72, 14, 0, true},
    {"BUTTON", "", 4041, BS_PUSHBUTTON | WS_TABSTOP, 134, 32, 72, 14},
    {"BUTTON", "C&hange colour", 4043, BS_PUSHBUTTON | WS_TABSTOP, 134, 50, 72, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 100, 100, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 156, 100, 50, 14},
};

// The two font dialogs share size and title and differ only in the block at the lower left, so a
// change to the shared controls has to fit both.
const ResDialog kDialogs[] = {
    {4028, kStyle, 0, 0, 390, 180, "Font and Colour", kObjectItems, std::size(kObjectItems)},
    {4029, kStyle, 0, 0, 390, 180, "Font and Colour", kGroupItems, std::size(kGroupItems)},
    {4100, kStyle, 0, 0, 212, 120, "Colour", kColourItems, std::size(kColourItems)},
};

// Keeps to the order arrays, dialogs, table: each definition uses the one before it, and std::size
// needs the complete array in view.
const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
