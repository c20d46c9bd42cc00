// Dialog templates of the model file's prompts and file dialogs: the overwrite question with
// Yes to All (16370), whose procedure lays it out around its message; the model Save As
// dialog with its file forms (4010); the save dialog with its remember box (4003); and the
// folder dialog (4022).
#include <iterator>

#include "companions/resources/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"

namespace {

constexpr DWORD kBoxStyle = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;

const ResDlgItem kOverwriteItems[] = {
    {"STATIC", "", 16373, SS_ICON, 8, 8, 21, 20},
    {"STATIC", "", 16372, SS_LEFT | SS_NOPREFIX, 40, 10, 160, 8},
    {"BUTTON", "&Yes", IDYES, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 8, 36, 50, 14},
    {"BUTTON", "Yes to &All", 16371, kButton, 62, 36, 50, 14},
    {"BUTTON", "&No", IDNO, kButton, 116, 36, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 170, 36, 50, 14},
};

constexpr DWORD kCombo = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kList = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER | WS_TABSTOP;

// The name, the folder it goes into, the file type, the file forms, the archive box and the
// property resets of the dictionary forms.
const ResDlgItem kSaveAsItems[] = {
    {"STATIC", "File &name:", 1090, SS_LEFT, 8, 8, 60, 8},
    {"EDIT", "", 1152, kEdit, 8, 18, 150, 12},
    {"STATIC", "", 1088, SS_LEFT | SS_NOPREFIX, 8, 34, 150, 8},
    {"STATIC", "Save file as &type:", -1, SS_LEFT, 8, 48, 80, 8},
    {"COMBOBOX", "", 1136, kCombo, 8, 58, 150, 60},
    {"BUTTON", "&Model file", 4012, kRadio | WS_GROUP, 170, 8, 110, 10},
    {"BUTTON", "Dictionary &text file", 4013, kRadio, 170, 20, 110, 10},
    {"BUTTON", "Dictionary ta&bles and text file", 4014, kRadio, 170, 32, 110, 10},
    {"BUTTON", "Dictionary in a &folder", 4015, kRadio, 170, 44, 110, 10},
    {"BUTTON", "Te&mplate file", 4016, kRadio, 170, 56, 110, 10},
    {"BUTTON", "&Archive", 861, kCheck | WS_GROUP, 170, 70, 110, 10},
    {"BUTTON", "&Resets...", 4400, kButton, 170, 84, 60, 14},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 8, 84, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 62, 84, 50, 14},
};

// The name, the file type, the remember box and the memory button.
const ResDlgItem kSaveItems[] = {
    {"STATIC", "File &name:", 1090, SS_LEFT, 8, 8, 60, 8},
    {"EDIT", "", 1152, kEdit, 8, 18, 150, 12},
    {"STATIC", "Save file as &type:", -1, SS_LEFT, 8, 36, 80, 8},
    {"COMBOBOX", "", 1136, kCombo, 8, 46, 150, 60},
    {"BUTTON", "&Remember this place", 4004, kCheck, 8, 64, 150, 10},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 166, 18, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 166, 36, 50, 14},
    {"BUTTON", "&Free memory", 1037, kButton, 166, 54, 50, 14},
};

// The prompt, the folder typed or opened, the folder list and the remember box.
const ResDlgItem kFolderItems[] = {
    {"STATIC", "", 194, SS_LEFT | SS_NOPREFIX, 8, 8, 160, 8},
    {"STATIC", "", 195, SS_LEFT | SS_NOPREFIX, 8, 18, 160, 8},
    {"EDIT", "", 1152, kEdit, 8, 30, 160, 12},
    {"LISTBOX", "", 30004, kList, 8, 46, 160, 70},
    {"BUTTON", "&Remember this folder", 5500, kCheck, 8, 120, 160, 10},
    {"BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 176, 30, 50, 14},
    {"BUTTON", "Cancel", IDCANCEL, kButton, 176, 48, 50, 14},
};

const ResDialog kDialogs[] = {
    {16370, kBoxStyle, 0, 0, 228, 58, "Kelvo", kOverwriteItems, std::size(kOverwriteItems)},
    {4010, kBoxStyle, 0, 0, 290, 106, "Save As", kSaveAsItems, std::size(kSaveAsItems)},
    {4003, kBoxStyle, 0, 0, 224, 80, "Save As", kSaveItems, std::size(kSaveItems)},
    {4022, kBoxStyle, 0, 0, 234, 136, "Choose a Folder", kFolderItems, std::size(kFolderItems)},
};

const ResDialogTable kTable(kDialogs, std::size(kDialogs));

}  // namespace
