// The model file dialogs: choosing a model file to open, the model Save As dialog with
// its file forms and previous-version choice, and the plain save dialog.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/message_box.h"
#include "foundation/uds.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "kelvo/reset.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/resets.h"
#include "persist/kv1_format.h"
#include "persist/model_file.h"
#include "state/diagram_services.h"
#include "state/window_props.h"

namespace {

constexpr size_t kFileBuffer = 356;
constexpr WPARAM kSysCmdContextHelp = 2003;  // the context-help item of a system menu
constexpr int kTitleOpen = 2701, kTitleSaveAs = 2702, kAllFiles = 2989, kNotWritable = 45;
constexpr int kPreviousQuestion = 3115;
constexpr int kPickFilter = 84, kNoSuchFolder = 2704;

char g_last_path[kFileBuffer];
void reset_last_path() { g_last_path[0] = '\0'; }
const KvoResetRegistrar kResetLastPath(&reset_last_path);

// Filter strings joined, with every '|' made a NUL; the result ends with two NULs.
std::string build_filter(std::initializer_list<int> ids) {
  std::string filter;
  for (int id : ids)
    if (const char* text = res_string(id)) filter += text;
  for (char& c : filter)
    if (c == '|') c = '\0';
  filter.push_back('\0');
  return filter;
}

// The name with everything from its last '.' (in its last component) replaced by ext.
// The name with its extension replaced by ext. An extension that already is ext but for
// letter case is kept as typed: on a case-sensitive file system the user's own spelling
// names the file they asked for.
std::string with_extension(std::string name, const char* ext) {
  size_t slash = name.find_last_of('/');
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    if (strcasecmp(name.c_str() + dot, ext) == 0) return name;
    name.erase(dot);
  }
  return name + ext;
}

const char* name_part(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

}  // namespace

namespace {

// The open kinds: filter strings, default extension, help id and title.
struct OpenKind {
  std::initializer_list<int> filters;
  const char* def_ext;
  int help_id;
  int title;
};
const OpenKind kOpenKinds[7] = {
    {{58, 193, 3111, 192, 3131, 191, 2991, 2990}, "KV1", 30000, kTitleOpen},
    {{89}, "BMP", 30000, kTitleOpen},
    {{618}, "PBL", 1031, 619},
    {{2991}, "dqx", 0, kTitleOpen},
    {{3132}, "zax", 0, kTitleOpen},
    {{3111}, nullptr, 30000, kTitleOpen},
    {{3131}, "mdb", 0, kTitleOpen},
};

// The help id of the open dialog running, for its context help.
int g_open_help_id = 0;

// The pattern extension of the filter entry at index (1-based) of a filter whose pairs are
// NUL-separated: the text of its description after its last '(' and the two characters
// "*." up to the ')', so ".KVT" for "Template files (*.KVT)". Empty when it has none.
std::string selected_type_extension(const std::string& filter, DWORD index) {
  size_t at = 0;
  for (DWORD i = 1; i < index && at < filter.size(); ++i) {
    at = filter.find('\0', at);  // past the description
    if (at == std::string::npos) return "";
    at = filter.find('\0', at + 1);  // past the pattern
    if (at == std::string::npos) return "";
    ++at;
  }
  if (at >= filter.size()) return "";
  std::string text = filter.c_str() + at;
  size_t open = text.rfind('(');
  if (open == std::string::npos || open + 2 >= text.size()) return "";
  std::string ext = text.substr(open + 2);
  size_t close = ext.find(')');
  if (close == std::string::npos) return "";
  ext.resize(close);
  if (ext.find('*') != std::string::npos || ext.find(';') != std::string::npos) return "";
  return ext;
}

}  // namespace

// The archive of the version-control system: the position of its mark in a model file's
// extension, -1 when there is no archive (the archive box is then disabled).
// stand-in: exchange
int PvcsGetArchiveSuffixKind(void) { return -1; }

// Fetches the working file of an archived model file named in name: 1 with the working
// file's name in name, 2 when the user is to choose again, 0 to open the name as it is.
// stand-in: exchange
int PvcsGetFile(HWND window, std::string* name) {
  (void)window;
  (void)name;
  return 0;  // no archive to fetch from
}

std::vector<std::string> ArchiveExtensions(int k) {
  std::vector<std::string> out = {".kv1", ".kvx"};
  if (k < 0 || k > 3) return {};
  for (std::string& ext : out) ext[static_cast<size_t>(3 - k)] = 'v';
  return out;
}

std::string FileOpenHook(int kind, const std::string& filter, DWORD filter_index,
                         const std::string& typed, HWND window, bool* stay) {
  if (stay) *stay = false;
  if (kind != 0 && kind != 5) return typed;
  if (typed.empty() || typed.find_first_of("*?") != std::string::npos) return typed;
  struct stat info;
  if (stat(typed.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return typed;
  size_t slash = typed.find_last_of('/');
  if (slash != std::string::npos && slash + 1 == typed.size()) return typed;
  std::string name = typed;
  size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
    name += selected_type_extension(filter, filter_index);
    dot = name.find_last_of('.');
    if (dot != std::string::npos && slash != std::string::npos && dot < slash)
      dot = std::string::npos;
  }
  // A name with an archive's extension opens the working file the archive gives.
  int k = PvcsGetArchiveSuffixKind();
  if (k == -1 || dot == std::string::npos) return name;
  for (const std::string& ext : ArchiveExtensions(k)) {
    if (strcasecmp(name.c_str() + dot, ext.c_str()) != 0) continue;
    std::string fetched = name;
    int got = PvcsGetFile(window, &fetched);
    if (got == 1) return fetched;
    if (got == 2 && stay) *stay = true;
    break;
  }
  return name;
}

void ModelFileSetExtension(HWND window, const char* extension) {
  std::string name = KelvoGetFileName(window);
  KelvoSetFileName(window, with_extension(name, extension ? extension : "").c_str());
}

int KelvoFileOpen(HWND window, int kind, char* path, size_t size, int check_writable) {
  if (!path || size == 0 || kind < 0 || kind > 6) return 0;
  const OpenKind& k = kOpenKinds[kind];
  std::vector<int> ids(k.filters);
  ids.push_back(kAllFiles);
  std::string filter;
  for (int id : ids)
    if (const char* text = res_string(id)) filter += text;
  for (char& c : filter)
    if (c == '|') c = '\0';
  filter.push_back('\0');
  char file[kFileBuffer] = {};
  std::snprintf(file, sizeof file, "%s", path);
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = window;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = res_string(k.title);
  // Model and template names get the extension of the file type chosen (the hook's work),
  // checked afterwards; the other kinds the dialog's default extension.
  bool hooked = kind == 0 || kind == 5;
  ofn.lpstrDefExt = hooked ? nullptr : k.def_ext;
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
  if (hooked) ofn.Flags |= OFN_NOVALIDATE;
  g_open_help_id = k.help_id;
  std::string chosen;
  constexpr int kAttempts = 8;
  for (int attempt = 0;; ++attempt) {
    if (attempt == kAttempts || !GetOpenFileName(&ofn)) {
      g_open_help_id = 0;
      return 0;
    }
    chosen = file;
    if (!hooked) break;
    bool stay = false;
    chosen = FileOpenHook(kind, filter, ofn.nFilterIndex, chosen, window, &stay);
    if (stay) continue;
    struct stat info;
    if (stat(chosen.c_str(), &info) == 0 && S_ISREG(info.st_mode)) break;
    // The dialog's own refusal of a name that names no file: the user chooses again.
    std::string text = chosen + "\nFile not found.\nCheck the file name and try again.";
    KelvoMessageBox(window, text.c_str(), ofn.lpstrTitle ? ofn.lpstrTitle : "Open",
                    MB_OK | MB_ICONEXCLAMATION);
    std::snprintf(file, sizeof file, "%s", chosen.c_str());
  }
  g_open_help_id = 0;
  // The chosen path must fit the caller's buffer whole.
  if (chosen.size() >= size) return 0;
  std::snprintf(path, size, "%s", chosen.c_str());
  if (!check_writable || access(path, W_OK) == 0) return 1;
  return KelvoMessageBox(window, res_string(kNotWritable), "Kelvo", MB_YESNO | MB_ICONQUESTION) ==
                 IDYES
             ? 1
             : 0;
}

int kvoPickFile(HWND window, char* path, size_t size) {
  if (!path || size == 0) return 0;
  path[0] = '\0';
  return KelvoFileOpen(window, 0, path, size, 0);
}

namespace {

// The model Save As dialog (template 4010): its controls, the messages of its checks, and
// the record its hook keeps for the run.
constexpr int kSaveAsTemplate = 4010;
constexpr int kNameEdit = 1152, kTypeList = 1136, kFolderText = 1088, kTypeLabel = 1090;
constexpr int kArchiveBox = 861, kResetsButton = 4400;
constexpr int kRadioModel = 4012, kRadioText = 4013, kRadioTables = 4014, kRadioFolder = 4015,
              kRadioTemplate = 4016;
constexpr int kFolderLabel = 2572, kNameLabel = 2573, kBadName = 95, kNameRefused = 97;
constexpr int kFolderNotMade = 2565, kPreviousFilter = 196;
constexpr int kNameMax = 200;
constexpr uint32_t kArchiveBit = 0x10000;
constexpr int kResetsModeTable = 6;

struct SaveAsRecord {
  HWND window = nullptr;
  uint32_t chosen = 0;  // the radio in the low 16 bits, kArchiveBit for the archive box
  int radio = kRadioModel;
  std::vector<std::string> types;  // the file-type list's texts, in list order
  bool ask_previous = false;       // the previous version's file type was chosen
};
SaveAsRecord* g_save_as = nullptr;
UINT g_file_name_ok = 0;  // the dialog's own check of the chosen name
// The property resets chosen with button 4400: made on first use, deleted on Cancel.
UdsTable* g_save_as_resets = nullptr;
const KvoResetRegistrar kResetSaveAs([] {
  uds_delete(g_save_as_resets);
  g_save_as_resets = nullptr;
  g_save_as = nullptr;
});

std::string current_folder() {
  char cwd[4096];
  return getcwd(cwd, sizeof cwd) ? cwd : "";
}

// A relative name joined to the current folder (an empty one is the current folder).
std::string joined_to_current(const std::string& name) {
  if (!name.empty() && name[0] == '/') return name;
  std::string here = current_folder();
  if (name.empty()) return here;
  return here.empty() || here.back() == '/' ? here + name : here + "/" + name;
}

bool is_folder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder, made (with the folders above it) when missing; false after message 2565.
bool make_folder(HWND dialog, const std::string& folder) {
  std::error_code error;
  if (is_folder(folder) || std::filesystem::create_directories(folder, error)) return true;
  const char* form = res_string(kFolderNotMade);
  char text[kFileBuffer + 256];
  std::snprintf(text, sizeof text, form ? form : "%s", folder.c_str());
  KelvoMessageBox(dialog, text, "Kelvo", MB_OK | MB_ICONEXCLAMATION);
  return false;
}

std::string item_text(HWND dialog, int id) {
  char text[kFileBuffer] = {};
  GetDlgItemText(dialog, id, text, sizeof text);
  return text;
}

void show_control(HWND dialog, int id, bool shown) {
  ShowWindow(GetDlgItem(dialog, id), shown ? SW_SHOW : SW_HIDE);
}

int checked_radio(HWND dialog) {
  for (int id = kRadioModel; id <= kRadioTemplate; ++id)
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id;
  return kRadioModel;
}

// The name in the edit gets, from its first '.' (or its end), the extension ".KV1" with its
// last character '1' for the model file, 'T' for the KVT file and 'X' for the dictionary
// forms; with the archive box checked the character k places from the end becomes 'V'.
void rewrite_extension(HWND dialog, int radio) {
  std::string name = item_text(dialog, kNameEdit);
  size_t slash = name.find_last_of('/');
  size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
  if (dot != std::string::npos) name.erase(dot);
  name += radio == kRadioModel ? ".KV1" : radio == kRadioTemplate ? ".KVT" : ".KVX";
  int k = PvcsGetArchiveSuffixKind();
  if (k >= 0 && IsDlgButtonChecked(dialog, kArchiveBox) == BST_CHECKED &&
      static_cast<size_t>(k) + 1 <= name.size())
    name[name.size() - 1 - static_cast<size_t>(k)] = 'V';
  SetDlgItemText(dialog, kNameEdit, name.c_str());
}

void position_types(HWND dialog, int radio) {
  SendDlgItemMessage(dialog, kTypeList, CB_SETCURSEL, static_cast<WPARAM>(SaveAsFilterIndex(radio)),
                     0);
}

// A radio chosen: the folder form asks for a folder, the file forms for a name of their
// extension; the resets button belongs to the dictionary forms.
void choose_radio(HWND dialog, int radio) {
  CheckRadioButton(dialog, kRadioModel, kRadioTemplate, radio);
  if (g_save_as) g_save_as->radio = radio;
  bool archives = PvcsGetArchiveSuffixKind() != -1;
  show_control(dialog, kResetsButton, radio == kRadioText || radio == kRadioTables);
  if (radio == kRadioFolder) {
    position_types(dialog, radio);
    CheckDlgButton(dialog, kArchiveBox, BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, kArchiveBox), FALSE);
    std::string folder = current_folder();
    if (folder.empty() || folder.back() != '/') folder += '/';
    SetDlgItemText(dialog, kNameEdit, folder.c_str());
    SetDlgItemText(dialog, kTypeLabel, res_string(kFolderLabel));
    return;
  }
  SetDlgItemText(dialog, kTypeLabel, res_string(kNameLabel));
  position_types(dialog, radio);
  if (archives) {
    if (radio == kRadioTables) CheckDlgButton(dialog, kArchiveBox, BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, kArchiveBox), radio == kRadioTables ? FALSE : TRUE);
  }
  rewrite_extension(dialog, radio);
}

void save_as_init(HWND dialog) {
  KelvoDlgCenter(dialog);
  KelvoDlgAddSysMenuItems(dialog);
  SetProp(dialog, "_KVODLGID", reinterpret_cast<HANDLE>(static_cast<intptr_t>(kSaveAsTemplate)));
  SaveAsRecord* r = g_save_as;
  for (const std::string& text : r->types)
    SendDlgItemMessage(dialog, kTypeList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  int radio = static_cast<int>(GetWindowProp(r->window, 62));
  if (radio < kRadioModel || radio > kRadioTemplate) radio = kRadioModel;
  r->radio = radio;
  CheckRadioButton(dialog, kRadioModel, kRadioTemplate, radio);
  position_types(dialog, radio);
  // The name part of the model file, at most 200 characters.
  const char* bound = reinterpret_cast<const char*>(GetWindowProp(r->window, 24));
  std::string name = bound ? name_part(bound) : "";
  if (name.size() > static_cast<size_t>(kNameMax)) name.resize(kNameMax);
  SetDlgItemText(dialog, kNameEdit, name.c_str());
  SetDlgItemText(dialog, kFolderText, current_folder().c_str());
  if (PvcsGetArchiveSuffixKind() == -1) EnableWindow(GetDlgItem(dialog, kArchiveBox), FALSE);
  // The previous version's entry when the diagram is to be saved in that form.
  if (static_cast<uint32_t>(GetWindowProp(r->window, 140)) & KV1_SAVE_PREVIOUS_BIT) {
    std::string previous = res_string(kPreviousFilter) ? res_string(kPreviousFilter) : "";
    previous = previous.substr(0, previous.find('|'));
    for (size_t i = 0; i < r->types.size(); ++i)
      if (r->types[i] == previous)
        SendDlgItemMessage(dialog, kTypeList, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
  }
  show_control(dialog, kResetsButton, radio == kRadioText || radio == kRadioTables);
}

// A refused name: the edit gets the focus with its whole text selected, the dialog stays.
void refuse_name(HWND dialog) {
  HWND edit = GetDlgItem(dialog, kNameEdit);
  SetFocus(edit);
  SendMessage(edit, EM_SETSEL, 0, -1);
}

// The check of the chosen name: a directory or a dangling link is refused (message 46), a
// name the system cannot make a file title of gets 95, and the host's top-level window is
// asked with message 1032 (0 refuses with 97; a window without a host frame has nobody to
// refuse). Nonzero when the name is refused.
LRESULT check_file_name(HWND dialog, const char* path) {
  // A pipe or a device is written through by the save, and passes.
  struct stat info;
  bool stream = stat(path, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISCHR(info.st_mode));
  if (!stream && !FileCheckNotDirectory(path)) return 1;
  char title[kFileBuffer];
  char dialog_title[256] = {};
  GetWindowText(dialog, dialog_title, sizeof dialog_title);
  int refusal = 0;
  if (GetFileTitle(path, title, sizeof title) != 0) {
    refusal = kBadName;
  } else {
    HWND window = g_save_as ? g_save_as->window : nullptr;
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (root && root != window &&
        SendMessage(root, KVO_MSG_SAVE_AS_NAME, 0, reinterpret_cast<LPARAM>(path)) == 0)
      refusal = kNameRefused;
  }
  if (!refusal) return 0;
  std::string text = res_string(refusal) ? res_string(refusal) : "";
  text += item_text(dialog, kNameEdit);
  KelvoMessageBox(dialog, text.c_str(), dialog_title, MB_OK | MB_ICONEXCLAMATION);
  return 1;
}

// OK: the name becomes the window's file name in the form of the radio, or for the folder
// form a folder (made when missing) holding a file that shows the folder can be written.
void save_as_ok(HWND dialog) {
  SaveAsRecord* r = g_save_as;
  std::string name = item_text(dialog, kNameEdit);
  if (!name.empty() && name[0] == '*') return;  // a pattern: the list shows its files
  int radio = checked_radio(dialog);
  KelvoSetFileName(r->window, name.c_str());
  std::string path;
  if (radio == kRadioFolder) {
    std::string folder = joined_to_current(name);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!make_folder(dialog, folder)) return;
    path = folder + "/delme.dbf";
    KelvoSetFileName(r->window, path.c_str());
    SetDlgItemText(dialog, kNameEdit, path.c_str());
    r->chosen = static_cast<uint32_t>(radio);
  } else {
    path = joined_to_current(name);
    if (is_folder(path)) {
      // A folder: the dialog opens it.
      if (chdir(path.c_str()) == 0) {
        SetDlgItemText(dialog, kFolderText, current_folder().c_str());
        SetDlgItemText(dialog, kNameEdit, "");
      }
      return;
    }
    if (name.empty() || path.find_first_of("*?") != std::string::npos) return;
    r->chosen = static_cast<uint32_t>(radio);
    if (IsDlgButtonChecked(dialog, kArchiveBox) == BST_CHECKED) r->chosen |= kArchiveBit;
    KelvoSetFileName(r->window, path.c_str());
    ModelFileSetExtension(r->window, radio == kRadioModel      ? ".KV1"
                                     : radio == kRadioTemplate ? ".KVT"
                                                               : ".KVX");
    path = KelvoGetFileName(r->window);
    SetDlgItemText(dialog, kNameEdit, path.c_str());
    // The previous version's file type asks, once the dialog has ended, whether that form
    // is to be written; any other type writes the current form.
    r->ask_previous = false;
    if (radio == kRadioModel) {
      auto at = static_cast<size_t>(SendDlgItemMessage(dialog, kTypeList, CB_GETCURSEL, 0, 0));
      std::string prev = res_string(kPreviousFilter) ? res_string(kPreviousFilter) : "";
      prev = prev.substr(0, prev.find('|'));
      r->ask_previous = at < r->types.size() && r->types[at] == prev;
    }
    // The dialog's own question before an existing file is replaced.
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      std::string text = path + " already exists.\nDo you want to replace it?";
      if (KelvoMessageBox(dialog, text.c_str(), res_string(kTitleSaveAs),
                          MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
        return;
    }
  }
  if (check_file_name(dialog, path.c_str()) != 0) {
    refuse_name(dialog);
    return;
  }
  EndDialog(dialog, IDOK);
}

}  // namespace

INT_PTR ModelSaveAsHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    save_as_init(dialog);
    return TRUE;
  }
  if (message == WM_SYSCOMMAND && (wparam & 0xFFFF) == kSysCmdContextHelp) {
    KelvoDisplayContextHelp(dialog, 0, 3);
    return TRUE;
  }
  if (g_file_name_ok && message == g_file_name_ok) {
    SetWindowLongPtr(dialog, DWLP_MSGRESULT,
                     check_file_name(dialog, reinterpret_cast<const char*>(lparam)));
    return TRUE;
  }
  if (message != WM_COMMAND || !g_save_as) return FALSE;
  int id = LOWORD(wparam);
  switch (id) {
    case kRadioModel:
    case kRadioText:
    case kRadioTables:
    case kRadioFolder:
    case kRadioTemplate:
      choose_radio(dialog, id);
      return TRUE;
    case kArchiveBox:
      rewrite_extension(dialog, checked_radio(dialog));
      return TRUE;
    case kResetsButton:
      if (!g_save_as_resets) g_save_as_resets = ResetsNew();
      ResetFunction(g_save_as->window, g_save_as_resets, 0, nullptr, kResetsModeTable, 0, 0, 0, 0,
                    0, static_cast<int>(GetWindowProp(g_save_as->window, 98)), 0);
      return TRUE;
    case IDOK:
      save_as_ok(dialog);
      return TRUE;
    case IDCANCEL:
      uds_delete(g_save_as_resets);
      g_save_as_resets = nullptr;
      RemoveProp(dialog, "_KVODLGID");
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

int ModelSaveAsDialog(HWND window, int* archive) {
  if (archive) *archive = 0;
  if (!g_file_name_ok) g_file_name_ok = RegisterWindowMessage("commdlg_FileNameOK");
  SaveAsRecord record;
  record.window = window;
  // The file types: the model file, its previous version, the dictionary text, the KVT
  // file (the archive's entry when there is one) and all files.
  std::string filter = build_filter({58, kPreviousFilter, 193, 3111, kAllFiles});
  for (size_t at = 0; at < filter.size() && filter[at];) {
    std::string text = filter.c_str() + at;
    record.types.push_back(text);
    at += text.size() + 1;
    at = filter.find('\0', at);  // past the pattern
    if (at == std::string::npos) break;
    ++at;
  }
  SaveAsRecord* outer = g_save_as;
  g_save_as = &record;
  int result = KelvoRunDialogParam(window, ModelSaveAsHook, kSaveAsTemplate, "Save As",
                                   reinterpret_cast<LPARAM>(&record));
  g_save_as = outer;
  if (result != IDOK) return 0;
  auto bits = static_cast<uint32_t>(GetWindowProp(window, 140));
  bool previous = record.ask_previous &&
                  KelvoMessageBox(window, res_string(kPreviousQuestion), "Torvane Kelvo/KVX",
                                  MB_YESNO | MB_ICONQUESTION) == IDYES;
  bits = previous ? bits | KV1_SAVE_PREVIOUS_BIT : bits & ~KV1_SAVE_PREVIOUS_BIT;
  SetWindowProp(window, 140, static_cast<intptr_t>(bits));
  if (archive && (record.chosen & kArchiveBit)) *archive = 1;
  return static_cast<int>(record.chosen & 0xFFFF);
}

namespace {

constexpr int kSaveTemplate = 4003, kFolderTemplate = 4022;
constexpr int kRememberBox = 4004, kFolderRememberBox = 5500, kCompactButton = 1037;
constexpr int kFolderPrompt = 194, kFolderShown = 195, kFolderList = 30004;
constexpr int kFilterMissing = 2317;

// The state of the remember boxes of the save and folder dialogs.
bool g_remember = false;
const KvoResetRegistrar kResetRemember([] { g_remember = false; });

void set_help_id(HWND dialog, int id) {
  SetProp(dialog, "_KVODLGID", reinterpret_cast<HANDLE>(static_cast<intptr_t>(id)));
}

// The colour messages of the dialogs' buttons, background and texts.
bool is_colour_message(UINT message) {
  return message == WM_CTLCOLORBTN || message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC;
}

// The folder dialog: the folder it started from (put back when it ends) and the one shown.
struct FolderBrowse {
  std::string kept, shown;
  const char* title = nullptr;
};
FolderBrowse* g_browse = nullptr;

// The subfolders of the shown folder, the parent first.
void list_folders(HWND dialog) {
  SendDlgItemMessage(dialog, kFolderList, LB_RESETCONTENT, 0, 0);
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(g_browse->shown, error))
    if (entry.is_directory(error)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  if (g_browse->shown != "/") names.insert(names.begin(), "..");
  for (const std::string& name : names)
    SendDlgItemMessage(dialog, kFolderList, LB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(name.c_str()));
  SetDlgItemText(dialog, kFolderShown, g_browse->shown.c_str());
  SetDlgItemText(dialog, kNameEdit, g_browse->shown.c_str());
}

std::string selected_folder(HWND dialog) {
  auto at = SendDlgItemMessage(dialog, kFolderList, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return "";
  char name[kFileBuffer] = {};
  SendDlgItemMessage(dialog, kFolderList, LB_GETTEXT, static_cast<WPARAM>(at),
                     reinterpret_cast<LPARAM>(name));
  std::error_code error;
  std::filesystem::path path = std::filesystem::path(g_browse->shown) / name;
  std::filesystem::path normal = std::filesystem::weakly_canonical(path, error);
  return (error ? path : normal).string();
}

void folder_init(HWND dialog) {
  KelvoDlgCenter(dialog);
  KelvoDlgAddSysMenuItems(dialog);
  set_help_id(dialog, kFolderTemplate);
  g_browse->kept = current_folder();
  // The folder of the last path chosen, when there is one, else the current folder.
  std::string last = g_last_path;
  std::string start = g_browse->kept;
  if (!last.empty()) {
    std::string folder = last.substr(0, last.find_last_of('/') + 1);
    if (ChangeDriveAndDir(folder.c_str())) start = current_folder();
  }
  g_browse->shown = start;
  SetDlgItemText(dialog, kFolderPrompt, g_browse->title ? g_browse->title : "");
  show_control(dialog, kFolderShown, false);
  // The remember box is offered only when the caller asked for it.
  show_control(dialog, kFolderRememberBox, g_remember);
  CheckDlgButton(dialog, kFolderRememberBox, g_remember ? BST_CHECKED : BST_UNCHECKED);
  g_remember = false;
  list_folders(dialog);
}

void folder_end(HWND dialog, int result) {
  if (!g_browse->kept.empty() && chdir(g_browse->kept.c_str()) != 0) {
    // The folder the dialog started in has gone: the current folder stays where it is.
  }
  RemoveProp(dialog, "_KVODLGID");
  EndDialog(dialog, result);
}

// OK: the folder typed or opened, made when missing, goes into the last-path buffer with its
// separator.
void folder_ok(HWND dialog) {
  if (IsWindowVisible(GetDlgItem(dialog, kFolderRememberBox)))
    g_remember = IsDlgButtonChecked(dialog, kFolderRememberBox) == BST_CHECKED;
  std::string folder = item_text(dialog, kNameEdit);
  if (folder.empty() || folder[0] != '/') {
    std::string base = g_browse->shown;
    folder = folder.empty() ? base : (base.back() == '/' ? base : base + "/") + folder;
  }
  if (!make_folder(dialog, folder)) return;
  LastPathSetDir(folder.c_str());
  folder_end(dialog, 1);
}

INT_PTR DirBrowseProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  (void)lparam;
  if (message == WM_INITDIALOG) {
    folder_init(dialog);
    return TRUE;
  }
  if (message == WM_SYSCOMMAND && (wparam & 0xFFFF) == kSysCmdContextHelp) {
    KelvoDisplayContextHelp(dialog, 0, 3);
    return TRUE;
  }
  if (message != WM_COMMAND || !g_browse) return FALSE;
  switch (LOWORD(wparam)) {
    case kFolderList: {
      std::string folder = selected_folder(dialog);
      if (folder.empty()) return TRUE;
      if (HIWORD(wparam) == LBN_DBLCLK) {
        g_browse->shown = folder;
        if (chdir(folder.c_str()) == 0) list_folders(dialog);
      } else if (HIWORD(wparam) == LBN_SELCHANGE) {
        SetDlgItemText(dialog, kNameEdit, folder.c_str());
      }
      return TRUE;
    }
    case IDOK:
      folder_ok(dialog);
      return TRUE;
    case IDCANCEL:
      folder_end(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

// The folder dialog (4022): 1 with the folder chosen in the last-path buffer, else 0.
int DirBrowseDialog(HWND owner, const char* title, bool remember) {
  FolderBrowse browse;
  browse.title = title;
  FolderBrowse* outer = g_browse;
  g_browse = &browse;
  g_remember = remember;
  int result = KelvoRunDialogParam(owner, DirBrowseProc, kFolderTemplate, "Choose a Folder", 0);
  g_browse = outer;
  return result == 1 ? 1 : 0;
}

}  // namespace

UINT_PTR FileSaveAsHook(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (is_colour_message(message)) {
    HBRUSH brush = nullptr;
    DlgGrayColor(reinterpret_cast<HDC>(wparam), &brush);
    return reinterpret_cast<UINT_PTR>(brush);
  }
  switch (message) {
    case WM_INITDIALOG:
      KelvoDlgCenter(dialog);
      if (GetDlgItem(dialog, kRememberBox)) {
        set_help_id(dialog, kSaveTemplate);
        CheckDlgButton(dialog, kRememberBox, g_remember ? BST_CHECKED : BST_UNCHECKED);
      }
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == kRememberBox) {
        g_remember = IsDlgButtonChecked(dialog, kRememberBox) == BST_CHECKED;
        return TRUE;
      }
      // The memory button: the library's memory needs no compacting.
      return LOWORD(wparam) == kCompactButton ? TRUE : FALSE;
    case WM_DESTROY:
      RemoveProp(dialog, "_KVODLGID");
      return FALSE;
    default:
      (void)lparam;
      return FALSE;
  }
}

int FileSaveAsRemember(void) { return g_remember ? 1 : 0; }

int FileSaveAsDialog(const char* pattern, const char* title, int use_template, HWND owner,
                     int filter_resource, int) {
  if (!pattern) return DirBrowseDialog(owner, title, use_template != 0);
  std::string initial_dir = current_folder();
  const char* filter_text = res_string(filter_resource);
  std::string filter = filter_text ? filter_text : "";
  if (filter.size() > 512) filter.resize(512);
  if (filter.empty()) {
    KelvoMessageBox(owner, res_string(kFilterMissing), "Kelvo", MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  char separator = filter.back();
  for (char& c : filter)
    if (c == separator) c = '\0';
  filter.push_back('\0');
  char upper = pattern[0] && pattern[1] && pattern[2] && pattern[3]
                   ? static_cast<char>(std::toupper(static_cast<unsigned char>(pattern[3])))
                   : '\0';
  DWORD index = 1;
  switch (upper) {
    case '*':
      index = 7;
      break;
    case 'A':
      index = 2;
      break;
    case 'C':
      index = 4;
      break;
    case 'E':
      index = 1;
      break;
    case 'R':
      index = 3;
      break;
    case 'S':
      index = (pattern[2] == 'r' || pattern[2] == 'R') ? 5 : 6;
      break;
    default:
      index = 1;
  }
  std::string initial = std::string("*") + pattern;
  std::string def_ext = pattern[0] ? pattern + 1 : "";
  def_ext = def_ext.substr(0, def_ext.find(';'));
  char file[kFileBuffer] = {};
  std::snprintf(file, sizeof file, "%s", initial.c_str());
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = index;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = def_ext.c_str();
  ofn.lpstrInitialDir = initial_dir.c_str();
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_ENABLEHOOK;
  ofn.lpfnHook = &FileSaveAsHook;
  if (use_template) {
    ofn.Flags |= OFN_ENABLETEMPLATE;
    ofn.lpTemplateName = MAKEINTRESOURCE(kSaveTemplate);
  }
  if (!GetSaveFileName(&ofn)) return 0;
  std::snprintf(g_last_path, sizeof g_last_path, "%s", file);
  return 1;
}

const char* FileDialogGetLastPath(void) { return g_last_path; }

void LastPathSet(const char* path) {
  std::snprintf(g_last_path, sizeof g_last_path, "%s", path ? path : "");
}

void LastPathSetDir(const char* folder) {
  std::string text = folder ? folder : "";
  if (text.empty() || text.back() != '/') text += '/';
  LastPathSet(text.c_str());
}

const char* LastPathGetDir(void) {
  if (char* slash = std::strrchr(g_last_path, '/'))
    slash[1] = '\0';
  else
    g_last_path[0] = '\0';
  return g_last_path;
}

COLORREF DlgGrayColor(HDC dc, HBRUSH* brush) {
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkColor(dc, RGB(0xC0, 0xC0, 0xC0));
  if (brush) *brush = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
  return RGB(0xC0, 0xC0, 0xC0);
}

std::string PickDirectoryHook(const std::string& typed, std::string* refused) {
  refused->clear();
  std::string text = typed;
  if (text.empty() || text[0] != '/') {
    char cwd[4096];
    std::string here = getcwd(cwd, sizeof cwd) ? cwd : "";
    text = text.empty() ? here : (here.empty() || here.back() == '/' ? here : here + "/") + text;
  }
  struct stat info;
  size_t slash = text.find_last_of('/');
  if (stat(text.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    text = slash == std::string::npos ? "" : text.substr(0, slash);
  } else if (slash != std::string::npos && text.find('*', slash) != std::string::npos) {
    text = text.substr(0, slash);
  }
  if (text.empty()) text = "/";
  if (stat(text.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    *refused = typed;
    return "";
  }
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

int PickDirectory(HWND window, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  std::string title = buffer;
  std::string filter = build_filter({kPickFilter, kAllFiles});
  char file[kFileBuffer] = {};
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = window;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = title.c_str();
  ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOVALIDATE;
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (!GetOpenFileName(&ofn)) return 0;
    std::string refused;
    std::string folder = PickDirectoryHook(file, &refused);
    if (folder.empty()) {
      const char* form = res_string(kNoSuchFolder);
      char text[kFileBuffer + 256];
      std::snprintf(text, sizeof text, form ? form : "%s", refused.c_str());
      KelvoMessageBox(window, text, "Kelvo", MB_OK | MB_ICONEXCLAMATION);
      continue;
    }
    if (folder.size() >= size) return 0;
    std::snprintf(buffer, size, "%s", folder.c_str());
    LastPathSetDir(folder.c_str());
    return 1;
  }
  return 0;
}

int kvoPickDir(HWND window, char* buffer, size_t size) {
  return PickDirectory(window, buffer, size);
}
