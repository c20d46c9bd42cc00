// The model file dialogs: choosing a model file to open, the model Save As dialog with
// its file forms and previous-version choice, and the plain save dialog.
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/message_box.h"
#include "kelvo/reset.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "persist/kv1_format.h"
#include "persist/model_file.h"
#include "state/diagram_services.h"
#include "state/window_props.h"

namespace {

constexpr size_t kFileBuffer = 356;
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

std::string FileOpenHook(int kind, const std::string& filter, DWORD filter_index,
                         const std::string& name) {
  if (kind != 0 && kind != 5) return name;
  if (name.empty() || name.find_first_of("*?") != std::string::npos) return name;
  struct stat info;
  if (stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return name;
  size_t slash = name.find_last_of('/');
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
  if (slash != std::string::npos && slash + 1 == name.size()) return name;
  return name + selected_type_extension(filter, filter_index);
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
    chosen = FileOpenHook(kind, filter, ofn.nFilterIndex, chosen);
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

int ModelSaveAsDialog(HWND window, int* archive) {
  if (archive) *archive = 0;
  std::string filter = build_filter({58, 196, 193, 3111, kAllFiles});
  char file[kFileBuffer] = {};
  const char* bound = reinterpret_cast<const char*>(GetWindowProp(window, 24));
  std::snprintf(file, sizeof file, "%s", bound ? name_part(bound) : "");
  int radio = static_cast<int>(GetWindowProp(window, 62));
  auto bits = static_cast<uint32_t>(GetWindowProp(window, 140));
  OPENFILENAME ofn{};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = window;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = (bits & KV1_SAVE_PREVIOUS_BIT) ? 2 : SaveAsFilterIndex(radio) + 1;
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = res_string(kTitleSaveAs);
  ofn.lpstrDefExt = "KV1";
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  if (!GetSaveFileName(&ofn)) return 0;
  std::string name = file;
  int type = FileTypeFromExtension(name.c_str());
  switch (ofn.nFilterIndex) {
    case 1:
    case 2:
      radio = 4012;
      break;
    case 3:
      radio = 4013;
      break;
    case 4:
      radio = 4016;
      break;
    default:
      radio = type == 12 ? 4016 : type == 1 ? 4013 : 4012;
  }
  KelvoSetFileName(window, name.c_str());
  ModelFileSetExtension(window, radio == 4012 ? ".KV1" : radio == 4016 ? ".KVT" : ".KVX");
  bool previous = false;
  if (radio == 4012 && ofn.nFilterIndex == 2)
    previous = KelvoMessageBox(window, res_string(kPreviousQuestion), "Torvane Kelvo/KVX",
                               MB_YESNO | MB_ICONQUESTION) == IDYES;
  bits = previous ? bits | KV1_SAVE_PREVIOUS_BIT : bits & ~KV1_SAVE_PREVIOUS_BIT;
  SetWindowProp(window, 140, static_cast<intptr_t>(bits));
  return radio;
}

int FileSaveAsDialog(const char* pattern, const char* title, int, HWND owner, int filter_resource,
                     int) {
  if (!pattern) return 0;
  const char* filter_text = res_string(filter_resource);
  std::string filter = filter_text ? filter_text : "";
  if (filter.empty()) return 0;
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
  ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST;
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
