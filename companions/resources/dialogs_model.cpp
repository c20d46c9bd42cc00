// Dialog templates of the model core: go to entity (1500), the referential-integrity
// defaults (16070) and its two fallback layouts (23850, 23860). Each row of boxes is one default
// template: the identifying relationships, the non-identifying ones whose foreign key admits nulls,
// those that admit none, and the subtype links; each column one event.
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

constexpr DWORD kBoxStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

// The full layout: column headings, four rows of six boxes, the order label and buttons.
const ResDlgItem kDefaultsItems[] = {
    {"STATIC", "Parent delete", -1, SS_LEFT, 94, 6, 56, 8},
    {"STATIC", "Child insert", -1, SS_LEFT, 154, 6, 56, 8},
    {"STATIC", "Parent update", -1, SS_LEFT, 214, 6, 56, 8},
    {"STATIC", "Child delete", -1, SS_LEFT, 274, 6, 56, 8},
    {"STATIC", "Parent insert", -1, SS_LEFT, 334, 6, 56, 8},
    {"STATIC", "Child update", -1, SS_LEFT, 394, 6, 56, 8},
    {"STATIC", "Identifying", -1, SS_LEFT, 6, 20, 86, 8},
    {"COMBOBOX", "", 16071, kCombo, 94, 18, 56, 60},
    {"COMBOBOX", "", 16072, kCombo, 154, 18, 56, 60},
    {"COMBOBOX", "", 16073, kCombo, 214, 18, 56, 60},
    {"COMBOBOX", "", 16074, kCombo, 274, 18, 56, 60},
    {"COMBOBOX", "", 16075, kCombo, 334, 18, 56, 60},
    {"COMBOBOX", "", 16076, kCombo, 394, 18, 56, 60},
    {"STATIC", "Non-identifying, nulls", -1, SS_LEFT, 6, 36, 86, 8},
    {"COMBOBOX", "", 16077, kCombo, 94, 34, 56, 60},
    {"COMBOBOX", "", 16078, kCombo, 154, 34, 56, 60},
    {"COMBOBOX", "", 16079, kCombo, 214, 34, 56, 60},
    {"COMBOBOX", "", 16080, kCombo, 274, 34, 56, 60},
    {"COMBOBOX", "", 16081, kCombo, 334, 34, 56, 60},
    {"COMBOBOX", "", 16082, kCombo, 394, 34, 56, 60},
    {"STATIC", "Non-identifying, no nulls", -1, SS_LEFT, 6, 52, 86, 8},
    {"COMBOBOX", "", 16083, kCombo, 94, 50, 56, 60},
    {"COMBOBOX", "", 16084, kCombo, 154, 50, 56, 60},
    {"COMBOBOX", "", 16085, kCombo, 214, 50, 56, 60},
    {"COMBOBOX", "", 16086, kCombo, 274, 50, 56, 60},
    {"COMBOBOX", "", 16087, kCombo, 334, 50, 56, 60},
    {"COMBOBOX", "", 16088, kCombo, 394, 50, 56, 60},
    {"STATIC", "Subtype", -1, SS_LEFT, 6, 68, 86, 8},
    {"COMBOBOX", "", 16089, kCombo, 94, 66, 56, 60},
    {"COMBOBOX", "", 16090, kCombo, 154, 66, 56, 60},
    {"COMBOBOX", "", 16091, kCombo, 214, 66, 56, 60},
    {"COMBOBOX", "", 16092, kCombo, 274, 66, 56, 60},
    {"COMBOBOX", "", 16093, kCombo, 334, 66, 56, 60},
    {"COMBOBOX", "", 16094, kCombo, 394, 66, 56, 60},
    {"STATIC", "", 16111, SS_LEFT | SS_NOPREFIX, 6, 84, 444, 16},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 94, 106, 56, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 154, 106, 56, 14},
    {"BUTTON", "&Reset", 16095, kButton, 214, 106, 56, 14},
    {"BUTTON", "&Apply to All", 16096, kButton, 274, 106, 56, 14},
};

// The compact layout: only the rules that generated constraints carry (parent delete and
// update), without the label. Missing boxes leave their rules as they are.
const ResDlgItem kCompactItems[] = {
    {"STATIC", "Parent delete", -1, SS_LEFT, 94, 6, 56, 8},
    {"STATIC", "Parent update", -1, SS_LEFT, 154, 6, 56, 8},
    {"STATIC", "Identifying", -1, SS_LEFT, 6, 20, 86, 8},
    {"COMBOBOX", "", 16071, kCombo, 94, 18, 56, 60},
    {"COMBOBOX", "", 16073, kCombo, 154, 18, 56, 60},
    {"STATIC", "Non-identifying, nulls", -1, SS_LEFT, 6, 36, 86, 8},
    {"COMBOBOX", "", 16077, kCombo, 94, 34, 56, 60},
    {"COMBOBOX", "", 16079, kCombo, 154, 34, 56, 60},
    {"STATIC", "Non-identifying, no nulls", -1, SS_LEFT, 6, 52, 86, 8},
    {"COMBOBOX", "", 16083, kCombo, 94, 50, 56, 60},
    {"COMBOBOX", "", 16085, kCombo, 154, 50, 56, 60},
    {"STATIC", "Subtype", -1, SS_LEFT, 6, 68, 86, 8},
    {"COMBOBOX", "", 16089, kCombo, 94, 66, 56, 60},
    {"COMBOBOX", "", 16091, kCombo, 154, 66, 56, 60},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 6, 86, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 60, 86, 50, 14},
    {"BUTTON", "&Reset", 16095, kButton, 114, 86, 50, 14},
    {"BUTTON", "&Apply to All", 16096, kButton, 168, 86, 50, 14},
};

// Go to entity: the label and the level switch take their texts from the level when the
// dialog starts; OK is 412, as the dialog procedure expects.
const ResDlgItem kGoToItems[] = {
    {"STATIC", "&Entity:", 1506, SS_LEFT, 6, 8, 40, 8},
    {"COMBOBOX", "", 1503, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, 48, 6, 140,
     80},
    {"BUTTON", "&Open the editor", 1505, BS_AUTOCHECKBOX | WS_TABSTOP, 48, 24, 100, 10},
    {"BUTTON", "OK", 412, BS_DEFPUSHBUTTON | WS_TABSTOP, 6, 42, 56, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 68, 42, 56, 14},
    {"BUTTON", "Show &Tables", 1507, kButton, 130, 42, 58, 14},
};

// Notes: the objects, every note with the current one's text, and the notes linked to the
// selected object. The caption and the mode texts come from the mode when it starts.
constexpr DWORD kList = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
const ResDlgItem kNotesItems[] = {
    {"STATIC", "", 1409, SS_LEFT, 6, 6, 120, 8},
    {"LISTBOX", "", 601, kList, 6, 16, 120, 90},
    {"STATIC", "", 380, SS_LEFT | SS_NOPREFIX, 6, 110, 120, 8},
    {"STATIC", "", 1410, SS_LEFT, 6, 120, 120, 8},
    {"STATIC", "&Notes:", -1, SS_LEFT, 134, 6, 40, 8},
    {"LISTBOX", "", 1401, kList, 134, 16, 40, 90},
    {"STATIC", "Note", -1, SS_LEFT, 180, 6, 24, 8},
    {"STATIC", "", 1407, SS_LEFT, 206, 6, 30, 8},
    {"EDIT", "", 399,
     ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP, 180, 16,
     150, 90},
    {"STATIC", "&Linked:", -1, SS_LEFT, 336, 6, 40, 8},
    {"LISTBOX", "", 1402, kList, 336, 16, 40, 90},
    {"BUTTON", "Ne&w", 1403, kButton, 134, 110, 50, 14},
    {"BUTTON", "&Delete", 1404, kButton, 188, 110, 50, 14},
    {"BUTTON", "Lin&k", 1405, kButton, 242, 110, 50, 14},
    {"BUTTON", "&Unlink", 1406, kButton, 296, 110, 50, 14},
    {"BUTTON", "Close", 412, BS_DEFPUSHBUTTON | WS_TABSTOP, 326, 130, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 272, 130, 50, 14, 0, true},
};

const ResDialog kDialogs[] = {
    {9000, kBoxStyle, 0, 0, 382, 150, "Notes", kNotesItems, std::size(kNotesItems), "KelvoDialog"},
    {1500, kBoxStyle, 0, 0, 194, 62, "Go To Entity", kGoToItems, std::size(kGoToItems),
     "KelvoDialog"},
    {16070, kBoxStyle, 0, 0, 456, 126, "Referential Integrity Defaults", kDefaultsItems,
     std::size(kDefaultsItems), "KelvoDialog"},
    {23850, kBoxStyle, 0, 0, 224, 106, "Referential Integrity Defaults", kCompactItems,
     std::size(kCompactItems), "KelvoDialog"},
    {23860, kBoxStyle, 0, 0, 224, 106, "Referential Integrity Defaults", kCompactItems,
     std::size(kCompactItems), "KelvoDialog"},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
