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
#include "connect/server.h"
#include "dbms/dbms_menus.h"
#include "dbms/dbms_sql_words.h"
#include "diagram/caption.h"
#include "diagram/lifecycle.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram.h"
#include "kelvo/foundation.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "persist/dict/dict_manager.h"
#include "persist/dict/dict_tables.h"
#include "persist/kv1_format.h"
#include "persist/model_file.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "templates/trigger_templates.h"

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

// ---------------------------------------------------------------------------------------
// The dictionary connection and the dictionary manager

namespace {

constexpr int kPropDictConnection = 138;
constexpr int kReposDatabase = 50;
constexpr int kKindOdbcAccess = 19;  // the connection kind of the desktop database (179)
constexpr DbmsId kDbmsDesktopDatabase = 179;
constexpr int kMsgNoDictionaryTables = 1815, kMsgDictionaryVersion = 1816;
constexpr int kTextNoVersion = 2917, kCaptionDictionaryVersion = 2918;

// The kinds whose database is a file opened at once (the xBase family).
bool opens_file(int kind) { return kind >= 1 && kind <= 4; }

ServerRecord* dictionary_connection(HWND window) {
  return reinterpret_cast<ServerRecord*>(GetWindowProp(window, kPropDictConnection));
}

void close_connection(ServerRecord* c) {
  serverCloseDatabase(c);
  serverCleanup(&c);
}

// Whether the table answers a query in either spelling of its name.
bool table_answers(ServerRecord* c, const char* upper, const char* lower) {
  for (const char* name : {upper, lower}) {
    std::string query = std::string("SELECT COUNT(*) FROM ") + name;
    int32_t count = 0;
    if (serverSelectLong(c, &count, kvostr_dup(query.c_str()), 1) > 0) return true;
  }
  return false;
}

// The dictionary's version row, empty when it cannot be read.
std::string dictionary_version(ServerRecord* c) {
  for (const char* query : {"SELECT DICT_VER FROM DICT_VER", "SELECT dict_ver FROM dict_ver"}) {
    hstring text = serverSelectRow(c, kvostr_dup(query), 1, 32, nullptr, 0, 0, 0, 0, nullptr, 0);
    std::string version = text ? text : "";
    mem_free(text);
    while (!version.empty() && version.back() == ' ') version.pop_back();
    if (!version.empty()) return version;
  }
  return "";
}

// The dictionary manager's dialog on the connection: nonzero when it did its work.
int DictManagerDialog(HWND window, ServerRecord* c, ServerRecord** in_use) {
  return DictManagerRun(window, c, in_use);
}

}  // namespace

int DictConnectionCheck(HWND window, ServerRecord* c) {
  if (!c) return 0;
  if (opens_file(serverGetConnectKind(c))) return 1;
  if (!table_answers(c, "KVO_ENT", "kvo_ent")) {
    KelvoMessageBox(window, res_string(kMsgNoDictionaryTables), "Kelvo",
                    MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  std::string found = dictionary_version(c);
  if (found == kDictVersion) return 1;
  const char* form = res_string(kMsgDictionaryVersion);
  const char* none = res_string(kTextNoVersion);
  char text[512];
  std::snprintf(text, sizeof text, form ? form : "%s %s",
                found.empty() ? (none ? none : "") : found.c_str(), kDictVersion);
  const char* caption = res_string(kCaptionDictionaryVersion);
  return KelvoMessageBox(window, text, caption ? caption : "Kelvo",
                         MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES
             ? 1
             : 0;
}

int DictConnect(void) {
  HWND window = kvo_current_window();
  if (!window) return 0;
  DbmsId own = KelvoGetDBMS(window);
  int32_t own_version = KelvoGetDBMSVersion(window);
  // The target dialog only reports the choice here; Cancel stops.
  int32_t chosen_dbms = own, chosen_version = own_version;
  if (DBChoiceFunction(window, 0, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, &chosen_dbms,
                       &chosen_version) != 1)
    return 0;
  // The chosen DBMS stands on the window while the connection is made.
  auto chosen = static_cast<DbmsId>(chosen_dbms);
  KelvoSetDBMS(window, chosen);
  KelvoSetDBMSVersion(window, chosen_version);
  int kind = chosen == kDbmsDesktopDatabase ? kKindOdbcAccess : dbms_server_type(chosen);
  ServerRecord* c = nullptr;
  int connected =
      serverConnect(window, 0, kind, chosen, &c, kReposDatabase, nullptr, nullptr, nullptr);
  if (connected && c && opens_file(kind)) {
    if (serverOpenDatabase(c, serverGetFileDatabase(c), nullptr, nullptr, nullptr) != 0) {
      close_connection(c);
      c = nullptr;
    } else {
      c->connected = 1;
    }
  }
  KelvoSetDBMS(window, own);
  KelvoSetDBMSVersion(window, own_version);
  if (!connected || !c) return 0;
  serverSetTargetDBMS(c, static_cast<uint32_t>(chosen));
  serverSetTargetDBMSVersion(c, static_cast<uint32_t>(chosen_version));
  if (!DictConnectionCheck(window, c)) {
    close_connection(c);
    return 0;
  }
  SetWindowProp(window, kPropDictConnection, reinterpret_cast<intptr_t>(c));
  return 1;
}

namespace {

// The manager's Connect: a new dictionary connection for the window, which keeps its own
// connection property until a read takes the new one.
ServerRecord* reconnect_for_manager(HWND window) {
  intptr_t kept = GetWindowProp(window, kPropDictConnection);
  ServerRecord* made = DictConnect() ? dictionary_connection(window) : nullptr;
  SetWindowProp(window, kPropDictConnection, kept);
  return made;
}

}  // namespace

int kvoDictManager(HWND previous, HWND current) {
  if (!current) return 0;
  kvoSetCurrentWindow(current);
  bool previous_usable = previous && IsWindow(previous) && IsWindowEnabled(previous);
  ServerRecord* c = previous_usable ? dictionary_connection(previous) : nullptr;
  if (!c || !c->connected) {
    if (!DictConnect()) return 0;
    c = dictionary_connection(current);
  }
  DictManagerSetConnector(&reconnect_for_manager);
  ServerRecord* in_use = c;
  int done = DictManagerDialog(current, c, &in_use);
  if (done && in_use != c) {
    // The manager connected anew and read with that connection: it becomes the window's,
    // and the window's own old one is closed (one taken from the previous window stays there).
    if (dictionary_connection(current) == c &&
        !(previous_usable && dictionary_connection(previous) == c))
      close_connection(c);
    SetWindowProp(current, kPropDictConnection, reinterpret_cast<intptr_t>(in_use));
    c = in_use;
  }
  if (!done && previous && IsWindow(previous) && IsWindowEnabled(previous)) {
    // The connection stays with the window it came from.
    SetWindowProp(previous, kPropDictConnection, reinterpret_cast<intptr_t>(c));
    if (previous != current) SetWindowProp(current, kPropDictConnection, 0);
  }
  if (done) TrgTmplsReloadBuiltins(current);
  return done ? 1 : 0;
}
