// Opening model files into a window, the binding and the read-only hold, File New.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"
#include "model/id_counters.h"
#include "model/model_delete.h"
#include "persist/kv1_format.h"
#include "persist/model_file.h"
#include "state/current_window.h"
#include "state/diagram_services.h"
#include "state/window_props.h"

namespace {

constexpr int kReadOnlyQuestion = 100, kCannotOpen = 2697, kMissing = 2700, kMissingKvt = 3112;
constexpr int kDroppedNameTooLong = 2724;
// The longest dropped file name that is opened.
constexpr size_t kMaxDroppedName = 256;
// Set while dropped files are being opened.
bool g_dropping = false;

struct TypeRow {
  const char* extension;
  int type;
};
const TypeRow kTypes[] = {{".KV1", 0}, {".KVX", 1}, {".SQL", 2},  {".KVS", 2},  {".WTS", 3},
                          {".MPS", 5}, {".SML", 5}, {".MPP", 6},  {".MPD", 0},  {".CMT", 9},
                          {".P", 2},   {".DF", 11}, {".DQX", 10}, {".MDB", 13}, {".KVT", 12}};

// The file mode each locked file had before the lock, by window.
std::unordered_map<HWND, mode_t> g_locked_modes;
void reset_locked_modes() { g_locked_modes.clear(); }
const KvoResetRegistrar kResetLockedModes(&reset_locked_modes);

std::string full_path(const std::string& name) {
  char resolved[PATH_MAX];
  if (realpath(name.c_str(), resolved)) return resolved;
  if (!name.empty() && name[0] == '/') return name;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return name;
  return std::string(cwd) + "/" + name;
}

void show(HWND window, int id, const char* name) {
  std::string text = res_string(id) ? res_string(id) : "";
  text += name ? name : "";
  KelvoMessageBox(window, text.c_str(), "Kelvo", MB_OK);
}

}  // namespace

int FileTypeFromExtension(const char* path) {
  if (!path) return 0;
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  if (!dot || (slash && slash > dot)) return 0;
  // Compared upper-cased on a copy: the caller's path stays as it is.
  std::string ext(dot);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const TypeRow& row : kTypes)
    if (ext == row.extension) return row.type;
  return 14;
}

int FileTypeIsOpenable(int type) {
  switch (type) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
      return 1;
    default:
      return 0;
  }
}

int FileTypeToRadio(int type) {
  switch (type) {
    case 0:
    case 2:
    case 11:
    case 13:
      return 4012;
    case 1:
      return 4013;
    case 12:
      return 4016;
    default:
      return type;
  }
}

int SaveAsFilterIndex(int radio) {
  switch (radio) {
    case 4013:
    case 4014:
      return 2;
    case 4015:
      return 4;
    case 4016:
      return 3;
    default:
      return 0;
  }
}

void DiagramResetForNewModel(HWND window) {
  ModelDeleteAllEntities(window);
  ModelResetIdCounters(window);
  mem_free(reinterpret_cast<void*>(GetWindowProp(window, 24)));
  SetWindowProp(window, 24, 0);
  SetWindowProp(window, 58, 0);
  DiagramSetCaption(window, nullptr);
}

const char* FileGetLockedPath(HWND window) {
  return reinterpret_cast<const char*>(KelvoGetWindowProp(window, 54));
}

void FileBeginLock(HWND window, const char* path, int type) {
  if (!path || !(type == 0 || type == 1 || type == 7 || type == 12)) return;
  struct stat info;
  if (stat(path, &info) != 0) return;
  hstring copy = kvostr_dup(path);
  if (!copy) return;
  if (chmod(path, 0400) != 0) {
    mem_free(copy);  // the lock cannot be taken: the file stays as it is, without a message
    return;
  }
  mem_free(FileReleaseLock(window));
  g_locked_modes[window] = info.st_mode & 07777;
  KelvoSetWindowProp(window, 54, reinterpret_cast<intptr_t>(copy));
}

char* FileReleaseLock(HWND window) {
  auto* path = reinterpret_cast<char*>(KelvoGetWindowProp(window, 54));
  if (!path) return nullptr;
  auto found = g_locked_modes.find(window);
  mode_t mode = found != g_locked_modes.end() ? found->second : 0600;
  if (found != g_locked_modes.end()) g_locked_modes.erase(found);
  chmod(path, mode);  // the mode the file had before the lock
  KelvoSetWindowProp(window, 54, 0);
  return path;
}

char* FileEndLock(HWND window) {
  return FileGetLockedPath(window) ? FileReleaseLock(window) : nullptr;
}

int FileIsWritableOrBlank(HWND window) {
  return GetWindowProp(window, 24) == 0 || FileGetLockedPath(window) != nullptr ? 1 : 0;
}

int OpenModelFile(HWND window, int quiet, int bind) {
  std::string name = KelvoGetFileName(window);
  if (name.empty()) return 0;
  struct stat info;
  auto is_file = [&info](const std::string& path) {
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  };
  bool exists = is_file(name);
  {
    // The file named is the one opened; a name without extension that names no file is
    // tried as a model file with the extension added.
    const char* dot = std::strrchr(name.c_str(), '.');
    const char* slash = std::strrchr(name.c_str(), '/');
    if (!exists && (!dot || (slash && slash > dot)) && is_file(name + ".KV1")) {
      name += ".KV1";
      exists = true;
      KelvoSetFileName(window, name.c_str());
    }
  }
  int type = FileTypeFromExtension(name.c_str());
  if (type == 3) type = 2;
  if (!exists) {
    show(window, type == 12 ? kMissingKvt : kMissing, name.c_str());
    return 0;
  }
  if (!FileTypeIsOpenable(type) || (type != 0 && type != 12)) {
    // Only model files are read here; the importers of the other types are not present.
    show(window, kCannotOpen, name.c_str());
    return 0;
  }
  std::string path = full_path(name);
  bool own = !(type == 12 && !bind);
  bool writable = access(path.c_str(), W_OK) == 0;
  if (own && !writable && type == 0 && !quiet) {
    std::string text = res_string(kReadOnlyQuestion) ? res_string(kReadOnlyQuestion) : "";
    text += path;
    if (KelvoMessageBox(window, text.c_str(), "Kelvo", MB_OKCANCEL | MB_ICONEXCLAMATION) ==
        IDCANCEL)
      return 0;
  }
  int changed = 0;
  if (!KV1ReadModel(window, path.c_str(), &changed)) return 0;
  if (own) {
    KelvoSetFileName(window, path.c_str());
    if (writable) FileBeginLock(window, path.c_str(), type);
    SetWindowProp(window, 62, FileTypeToRadio(type));
    mem_free(reinterpret_cast<void*>(GetWindowProp(window, 24)));
    SetWindowProp(window, 24, reinterpret_cast<intptr_t>(kvostr_dup(path.c_str())));
    DiagramSetCaption(window, path.c_str());
  } else {
    KelvoSetFileName(window, "");
  }
  SetWindowProp(window, 46, changed);
  return 1;
}

int kvoOpenFile(HWND window, const char* path, int restore_name, int quiet, int bind) {
  if (!window || !path) return 0;
  std::string old = KelvoGetFileName(window);
  KelvoSetFileName(window, path);
  int result = OpenModelFile(window, quiet, bind);
  if (restore_name) KelvoSetFileName(window, old.c_str());
  return result;
}

int DiagramCreateFromFile(const char* path, int reset) {
  HWND window = kvo_current_window();
  if (!window || !path || !*path) return 0;
  if (reset) DiagramResetForNewModel(window);
  KelvoSetFileName(window, path);
  return OpenModelFile(window, 0, 1);
}

int kvoDragDrop(HWND window, HDROP drop) {
  (void)window;
  UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  g_dropping = true;
  if (HWND current = kvo_current_window()) SetWindowProp(current, 58, 0);
  for (UINT i = 0; i < count; ++i) {
    UINT length = DragQueryFileA(drop, i, nullptr, 0);
    std::string name(length, '\0');
    DragQueryFileA(drop, i, name.data(), length + 1);
    // A longer name would be cut to another file's name: it is refused, not opened.
    if (length > kMaxDroppedName) {
      show(kvo_current_window(), kDroppedNameTooLong, name.c_str());
      continue;
    }
    DiagramCreateFromFile(name.c_str(), 0);
  }
  g_dropping = false;
  return count > 0 ? 1 : 0;
}

int FileDropInProgress(void) { return g_dropping ? 1 : 0; }
