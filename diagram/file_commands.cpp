// The file commands. A save writes a new file beside the model file and renames it over
// the old one once complete; the backup is a copy of the old file, so a failed save leaves
// both the model file and its backup as they were.
#include "diagram/file_commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "diagram/caption.h"
#include "diagram/lifecycle.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "kelvo/win_msgbox.h"
#include "persist/kv1_format.h"
#include "persist/model_file.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

constexpr int kReadOnly = 46, kBackupFailed = 2656;
constexpr UINT kKvtSaved = 1053;

bool copy_file(const char* from, const char* to) {
  int in = open(from, O_RDONLY);
  if (in < 0) return false;
  std::string temp = std::string(to) + ".copying";
  int out = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  bool ok = out >= 0;
  char buffer[65536];
  while (ok) {
    ssize_t n = read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; ok && done < n;) {
      ssize_t w = write(out, buffer + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      ok = w > 0;
      done += w > 0 ? w : 0;
    }
  }
  close(in);
  if (out >= 0 && close(out) != 0) ok = false;
  if (ok) ok = rename(temp.c_str(), to) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

std::string with_extension(const std::string& path, const char* ext) {
  size_t slash = path.find_last_of('/');
  size_t dot = path.find_last_of('.');
  std::string base = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                         ? path.substr(0, dot)
                         : path;
  return base + "." + ext;
}

std::string full_path(const char* name) {
  char resolved[PATH_MAX];
  if (realpath(name, resolved)) return resolved;
  if (name[0] == '/') return name;
  char cwd[PATH_MAX];
  return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + name : name;
}

// Writes the model of form radio (4012 the model file, 4016 the KVT file); the dictionary
// image forms are not written here. 1 when the file was written.
int write_form(HWND window, int radio, const char* path) {
  if (radio != 4012 && radio != 4016) return 0;
  if (radio == 4012 && !BackupModelFile(path, "BK1")) return 0;
  KelvoSetFileName(window, path);
  if (!KV1SaveFile(window)) return 0;
  if (radio == 4016) SendMessage(window, kKvtSaved, 0, reinterpret_cast<LPARAM>(path));
  return 1;
}

void set_bound_path(HWND window, hstring path) {
  mem_free(reinterpret_cast<void*>(GetWindowProp(window, 24)));
  SetWindowProp(window, 24, reinterpret_cast<intptr_t>(path));
}

}  // namespace

int BackupModelFile(const char* path, const char* ext) {
  if (!path) return 0;
  struct stat info;
  // Only a regular file (or the one a link names) is kept as a backup: a pipe or a device
  // the model is written into holds nothing to keep, and reading one would wait for a
  // writer.
  if (stat(path, &info) != 0 || !S_ISREG(info.st_mode)) return 1;
  std::string backup = with_extension(path, ext);
  if (copy_file(path, backup.c_str())) return 1;
  return KelvoMessageBox(kvo_current_window(), res_string(kBackupFailed), "Kelvo",
                         MB_YESNO | MB_ICONQUESTION) == IDYES
             ? 1
             : 0;
}

uint16_t CmdFileNew(void) {
  HWND window = kvo_current_window();
  if (GetWindowProp(window, 46)) {
    int answer = AskSaveChangesEx(window, KelvoGetFileName(window), nullptr);
    if (answer == IDCANCEL) return 0;
  }
  DiagramResetForNewModel(window);
  SetWindowProp(window, 46, 0);
  return 1;
}

uint16_t CmdFileOpen(void) {
  HWND window = kvo_current_window();
  if (GetWindowProp(window, 46) &&
      AskSaveChangesEx(window, KelvoGetFileName(window), nullptr) == IDCANCEL)
    return 0;
  KelvoSetFileName(window, "");
  char path[260] = {};
  if (!KelvoFileOpen(window, 0, path, sizeof path, 1)) return 0;
  DiagramResetForNewModel(window);
  KelvoSetFileName(window, path);
  return static_cast<uint16_t>(ModelFileOpenNamed(window, 0, 1));
}

uint16_t CmdFileSave(void) {
  HWND window = kvo_current_window();
  auto* bound = reinterpret_cast<const char*>(GetWindowProp(window, 24));
  if (!bound) return CmdFileSaveAs() ? 1 : 0;
  KelvoSetFileName(window, bound);
  if (!FileGetLockedPath(window)) return 0;
  char* released = FileReleaseLock(window);
  struct stat info;
  if (stat(bound, &info) == 0 && !(info.st_mode & S_IWUSR)) {
    std::string text = res_string(kReadOnly) ? res_string(kReadOnly) : "";
    text += bound;
    KelvoMessageBox(window, text.c_str(), "Kelvo", MB_OK | MB_ICONEXCLAMATION);
    mem_free(released);
    return 0;
  }
  int ok = write_form(window, static_cast<int>(GetWindowProp(window, 62)), bound);
  FileBeginLock(window, released, FileTypeFromExtension(released));
  SetWindowProp(window, 46, ok ? 0 : 1);
  mem_free(released);
  return ok ? 1 : 0;
}

void RestoreFileName(HWND window, const char* name) {
  if (!name) {
    KelvoSetFileName(window, "");
    set_bound_path(window, nullptr);
    return;
  }
  const char* cut = std::strrchr(name, '\\');
  if (const char* slash = std::strrchr(name, '/'); slash && (!cut || slash > cut)) cut = slash;
  KelvoSetFileName(window, cut ? cut + 1 : name);
  set_bound_path(window, kvostr_dup(full_path(name).c_str()));
}

uint16_t CmdFileSaveAs(void) {
  HWND window = kvo_current_window();
  auto* bound = reinterpret_cast<const char*>(GetWindowProp(window, 24));
  hstring old_name = bound ? kvostr_dup(bound) : nullptr;
  std::string old_file_name = KelvoGetFileName(window);
  int archive = 0;
  int radio = ModelSaveAsDialog(window, &archive);
  if (!radio) {
    KelvoSetFileName(window, old_file_name.c_str());
    mem_free(old_name);
    return 0;
  }
  SetWindowProp(window, 62, radio);
  if (FileGetLockedPath(window)) mem_free(FileReleaseLock(window));
  std::string path = full_path(KelvoGetFileName(window));
  struct stat info;
  if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
    KelvoSetFileName(window, old_file_name.c_str());
    mem_free(old_name);
    return static_cast<uint16_t>(radio);
  }
  set_bound_path(window, kvostr_dup(path.c_str()));
  int ok = write_form(window, radio, path.c_str());
  if (ok) {
    mem_free(old_name);
    FileBeginLock(window, path.c_str(), FileTypeFromExtension(path.c_str()));
  } else {
    set_bound_path(window, old_name);
    KelvoSetFileName(window, old_file_name.c_str());
    if (old_name) FileBeginLock(window, old_name, FileTypeFromExtension(old_name));
  }
  DiagramSetCaption(window, reinterpret_cast<const char*>(GetWindowProp(window, 24)));
  SetWindowProp(window, 46, ok ? 0 : 1);
  return static_cast<uint16_t>(radio);
}
