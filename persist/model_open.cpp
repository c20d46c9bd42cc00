// Opening model files into a window, the binding and the read-only hold, File New.
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "domains/coldom.h"
#include "domains/coldoms.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "kelvo/dialogs.h"
#include "kelvo/dictionary.h"
#include "kelvo/reset.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/data_rules.h"
#include "model/id_counters.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/model_records.h"
#include "model/notes.h"
#include "persist/kv1_format.h"
#include "persist/model_file.h"
#include "reverse/sync.h"
#include "state/current_window.h"
#include "state/diagram_services.h"
#include "state/window_props.h"
#include "templates/templates.h"

namespace {

// These are string resource ids: each is looked up with res_string, and the file name or path is
// joined straight on, so any space or line break between the two has to be in the string.
constexpr int kReadOnlyQuestion = 100, kCannotOpen = 2697, kMissing = 2700, kMissingKvt = 3112;
constexpr int kDroppedNameTooLong = 2724;
constexpr int kUntitled = 2564, kCannotWrite = 47, kOverwriteQuestion = 7, kCannotCreate = 3;
// The answer has to differ from IDYES (6), IDNO (7) and IDCANCEL (2), because all four come back
// through the same int.
constexpr int kYesToAll = 10;
// The longest dropped file name that is opened.
constexpr size_t kMaxDroppedName = 256;
// Set while dropped files are being opened.
bool g_dropping = false;

struct TypeRow {
  const char* extension;
  int type;
};
// The extensions are in upper case because FileTypeFromExtension upper-cases the path's extension
// before an exact comparison; a lower-case row would never match. Several extensions may share a
// type, as .SQL, .KVS and .P share 2.
const TypeRow kTypes[] = {{".KV1", 0}, {".KVX", 1}, {".SQL", 2},  {".KVS", 2},  {".WTS", 3},
                          {".MPS", 5}, {".SML", 5}, {".MPP", 6},  {".MPD", 0},  {".CMT", 9},
                          {".P", 2},   {".DF", 11}, {".DQX", 10}, {".MDB", 13}, {".KVT", 12}};

// The file mode each locked file had before the lock, by window.
// Never destroyed: a host may free its models from its own static destructors.
std::unordered_map<HWND, mode_t>& g_locked_modes = *new std::unordered_map<HWND, mode_t>;
// Drops only the remembered modes. The held path stays in property 54, and a FileReleaseLock after
// this finds no entry and uses 0600.
void reset_locked_modes() { g_locked_modes.clear(); }
const KvoResetRegistrar kResetLockedModes(&reset_locked_modes);

// Resolves links and dots where the file exists. Otherwise an absolute name is returned unchanged
// and a relative one is joined to the current folder, so "a.KV1" in /work gives "/work/a.KV1".
std::string full_path(const std::string& name) {
  char resolved[PATH_MAX];
  if (realpath(name.c_str(), resolved)) return resolved;
  if (!name.empty() && name[0] == '/') return name;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return name;
  return std::string(cwd) + "/" + name;
}

}  // namespace

void FileMessageWithName(HWND window, int id, const char* name) {
  std::string text = res_string(id) ? res_string(id) : "";
  text += name ? name : "";
  KelvoMessageBox(window, text.c_str(), "Kelvo", MB_OK);
}

// A null path and a missing file count as not writable too, since access fails for both.
int FileAccessNotWritable(const char* path) { return path && access(path, W_OK) == 0 ? 0 : 1; }

// The current folder belongs to the whole process, so a change here also moves the base from which
// full_path completes relative names.
int ChangeDriveAndDir(const char* path) {
  if (!path || !*path) return 0;
  std::string folder = path;
  // A trailing separator goes, but for the root itself.
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return chdir(folder.c_str()) == 0 ? 1 : 0;
}

// The buffer is always terminated, and a name longer than size - 1 bytes is cut by snprintf.
void ModelNamePiece(HWND window, char* buffer, size_t size) {
  if (!buffer || !size) return;
  const char* bound = reinterpret_cast<const char*>(GetWindowProp(window, 24));
  std::string name;
  if (bound && *bound) {
    const char* slash = std::strrchr(bound, '/');
    name = slash ? slash + 1 : bound;
  } else {
    name = res_string(kUntitled) ? res_string(kUntitled) : "";
  }
  std::snprintf(buffer, size, "%s", name.c_str());
}

std::string ModelNameWithExtension(HWND window, const char* extension) {
  const char* bound = reinterpret_cast<const char*>(GetWindowProp(window, 24));
  // The untitled name gets a final "." so that there is a dot to cut at: "Untitled." with ".txt"
  // gives "Untitled.txt".
  std::string path = bound && *bound
                         ? bound
                         : std::string(res_string(kUntitled) ? res_string(kUntitled) : "") + ".";
  size_t dot = path.rfind('.');
  size_t slash = path.rfind('/');
  // A dot before the last slash belongs to a folder, so "/a.b/model" has no extension and comes
  // back unchanged, without the new extension added.
  if (dot == std::string::npos || (slash != std::string::npos && slash > dot)) return path;
  return path.substr(0, dot) + (extension ? extension : "");
}

// The result points into one static string shared by all callers, so a caller that needs two
// extensions at once has to copy the first.
const char* FileExtOf(const char* path) {
  static std::string ext;
  if (!path) return nullptr;
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  if (!dot || (slash && slash > dot)) return nullptr;
  ext = dot;
  return ext.c_str();
}

// "/tmp/a.KV1" gives the folder "/tmp/" and the name "a.KV1". Without a slash the folder is empty,
// not ".".
void PathSplitDirName(std::string* name, std::string* folder, const char* path) {
  std::string p = path ? path : "";
  size_t cut = p.rfind('/');
  if (cut == std::string::npos) {
    *name = p;
    folder->clear();
    return;
  }
  *name = p.substr(cut + 1);
  *folder = p.substr(0, cut + 1);
}

// An empty path gets a separator as well, so appending "a" to the empty folder PathSplitDirName
// may return gives "/a", a name in the root.
std::string& PathAppendName(std::string& path, const char* name) {
  if (path.empty() || path.back() != '/') path += '/';
  path += name ? name : "";
  return path;
}

// Mode "w" empties an existing file at once and without asking; FileOpenForWriteAsk is the variant
// that asks first. The caller closes the stream.
FILE* FileOpenForWrite(HWND window, const char* path) {
  FILE* stream = path ? std::fopen(path, "w") : nullptr;
  if (!stream) FileMessageWithName(window, kCannotWrite, path);
  return stream;
}

namespace {

constexpr int kOverwriteDialog = 16370, kOverwriteName = 3040;
constexpr int kYesToAllButton = 16371, kOverwriteText = 16372, kOverwriteIcon = 16373;

// The rectangle of a control in its dialog's client coordinates.
RECT control_rect(HWND dialog, int id) {
  // A control that the dialog lacks gives an all-zero rectangle, which the layout then counts as
  // having no size.
  RECT r{};
  HWND control = GetDlgItem(dialog, id);
  if (!control) return r;
  GetWindowRect(control, &r);
  // GetWindowRect answers in screen coordinates; the rectangle is mapped as two points, its
  // corners, because MoveWindow needs the dialog's client coordinates.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

void move_control(HWND dialog, int id, int x, int y, int cx, int cy) {
  if (HWND control = GetDlgItem(dialog, id)) MoveWindow(control, x, y, cx, cy, FALSE);
}

}  // namespace

// Works from top to bottom: the icon, then the measured text beside it, then the button row under
// the taller of the two, and last the dialog's own size. Each step uses the results of the ones
// before, so the order matters.
void OverwritePromptLayout(HWND dialog, const char* message) {
  RECT icon = control_rect(dialog, kOverwriteIcon);
  int icon_w = icon.right - icon.left, icon_h = icon.bottom - icon.top;
  move_control(dialog, kOverwriteIcon, 15, icon.top, icon_w, icon_h);
  // The message measured in the dialog's font, lines at line feeds.
  RECT text{0, 0, 0, 0};
  HDC dc = GetDC(dialog);
  HGDIOBJ old = nullptr;
  // Without the dialog's font selected, the text would be measured in the device context's default
  // font and the control could come out too small.
  if (HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0)))
    old = SelectObject(dc, font);
  // DT_CALCRECT only measures and draws nothing; DT_NOPREFIX makes an "&" in a file name count as
  // an ordinary character.
  DrawText(dc, message ? message : "", -1, &text, DT_CALCRECT | DT_NOPREFIX);
  if (old) SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  RECT old_text = control_rect(dialog, kOverwriteText);
  // 30 is the icon's left margin of 15 plus a gap of 15, so a 32 pixel icon puts the text at 62.
  int text_x = icon_w + 30, text_y = old_text.top;
  int text_w = text.right - text.left, text_h = text.bottom - text.top;
  move_control(dialog, kOverwriteText, text_x, text_y, text_w, text_h);
  SetDlgItemText(dialog, kOverwriteText, message ? message : "");
  RECT yes = control_rect(dialog, IDYES);
  int w = yes.right - yes.left, h = yes.bottom - yes.top;
  // Four equal widths, taken from the Yes button, and three gaps of 7: with w = 50 the row is 221
  // wide.
  int buttons = 4 * w + 21;
  int content = text_x + text_w > buttons ? text_x + text_w : buttons;
  int bottom = text_y + text_h > icon.top + icon_h ? text_y + text_h : icon.top + icon_h;
  int top = bottom + 15;
  // Centres the row in the content width and adds the left margin: content 301 and buttons 221
  // give x = 55, and with w = 50 the buttons start at 55, 112, 169 and 226.
  int x = (content - buttons) / 2 + 15;
  const int order[4] = {IDYES, kYesToAllButton, IDNO, IDCANCEL};
  for (int i = 0; i < 4; ++i) move_control(dialog, order[i], x + i * (w + 7), top, w, h);
  int frame = GetSystemMetrics(SM_CXFRAME);
  int width = content + 2 * frame + 30;
  // top already includes everything above the buttons in client coordinates; the frame and caption
  // are added because SetWindowPos takes the outer size.
  int height = 2 * frame + h + GetSystemMetrics(SM_CYCAPTION) + top + 15;
  SetWindowPos(dialog, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
  // Centring comes after the resize, since it depends on the final size.
  KelvoDlgCenter(dialog);
}

// The value given to EndDialog becomes the prompt's answer; the Yes to All button's control id
// 16371 is turned into 10 here.
INT_PTR OverwritePromptProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      OverwritePromptLayout(dialog, reinterpret_cast<const char*>(lparam));
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDYES:
          EndDialog(dialog, IDYES);
          return TRUE;
        case kYesToAllButton:
          EndDialog(dialog, kYesToAll);
          return TRUE;
        case IDNO:
          EndDialog(dialog, IDNO);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, IDCANCEL);
          return TRUE;
      }
      break;
  }
  return FALSE;
}

int OverwritePrompt(HWND window, const char* message) {
  // The message travels as the dialog parameter and reaches OverwritePromptLayout through the
  // lparam of WM_INITDIALOG.
  return KelvoRunDialogParam(window, OverwritePromptProc, kOverwriteDialog,
                             res_string(kOverwriteName), reinterpret_cast<LPARAM>(message));
}

int FileOpenForWriteAsk(const char* path, HWND window, FILE** stream, int allow_all) {
  *stream = nullptr;
  struct stat info;
  // Yes is the starting answer, so a path that does not exist yet is opened without a question.
  int answer = IDYES;
  if (path && stat(path, &info) == 0) {
    std::string text = res_string(kOverwriteQuestion) ? res_string(kOverwriteQuestion) : "";
    text += path;
    // Yes to All is offered only where the caller can honour it. The plain box has No as its
    // default button, so a stray Enter overwrites nothing.
    answer = allow_all ? OverwritePrompt(window, text.c_str())
                       : KelvoMessageBox(window, text.c_str(), "Kelvo",
                                         MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
  }
  if (answer != IDYES && answer != kYesToAll) return answer;
  *stream = path ? std::fopen(path, "w") : nullptr;
  if (!*stream) {
    std::string text = res_string(kCannotCreate) ? res_string(kCannotCreate) : "";
    text += path ? path : "";
    // After a failed open the user chooses between skipping this file (OK, returned as IDNO) and
    // stopping altogether (IDCANCEL). A null path ends up here too.
    int again = KelvoMessageBox(window, text.c_str(), "Kelvo",
                                MB_OKCANCEL | MB_ICONEXCLAMATION | MB_DEFBUTTON2);
    return again == IDOK ? IDNO : IDCANCEL;
  }
  // A 10 is passed on as it is and nothing is remembered here, so it is up to the caller to stop
  // asking for the files that follow.
  return answer;
}

// A null path and a name without an extension both count as type 0, the model file; only an
// extension that is not in the table gives 14. "x.kvs" becomes ".KVS" and gives 2.
int FileTypeFromExtension(const char* path) {
  if (!path) return 0;
  const char* dot = std::strrchr(path, '.');
  const char* slash = std::strrchr(path, '/');
  if (!dot || (slash && slash > dot)) return 0;
  // Compared upper-cased on a copy: the caller's path stays as it is.
  std::string ext(dot);
  // The cast to unsigned char is needed because toupper is undefined for negative values, which
  // bytes above 127 can be in a plain char.
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const TypeRow& row : kTypes)
    if (ext == row.extension) return row.type;
  return 14;
}

// Types 3 and 6 are in the extension table but not accepted here; OpenPrepare turns 3 into 2
// before it asks, so only 6 is refused for its type.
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

// A type without a radio of its own is returned unchanged, so 5 gives 5, which is not a radio id;
// OpenFinish stores the result in property 62 either way.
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
  // The model and its counters.
  ModelDeleteAllEntities(window);
  ModelResetIdCounters(window);
  // Empty validation rules and defaults.
  ValidRulesFree(window);
  // Each table is replaced directly after the old one is freed, so the property does not keep a
  // freed pointer; the built-in defaults added at the end go into the table stored in 124 here.
  SetWindowProp(window, 122, reinterpret_cast<intptr_t>(ValidRulesNew()));
  DefaultsFree(window);
  SetWindowProp(window, 124, reinterpret_cast<intptr_t>(DefaultsNew()));
  // The templates the model held (the model's entities, and with them their attachments,
  // are gone already).
  TrgTmplsInit(window);
  SPTmplsFree(window);
  TppTmplsFree(window);
  // Empty formats, data rules and styles; the synchronisation types as they were; a new
  // property-set table with its default domains.
  PBFormatsSet(window, PBFormatsNew());
  DataRulesSet(window, DataRulesNew());
  PBStylesSet(window, PBStylesNew());
  kvoResetSynchTypeUds(0);
  ColDomsSet(window, ColDomsNew());
  if (ColDoms* sets = ColDomsGetIfAny(window)) ColDomsCreateDefaultDomain(sets, window);
  // Nothing selected, the window drawn again, no text.
  SetWindowProp(window, 20, 0);
  SetWindowProp(window, 22, -1);
  InvalidateRect(window, nullptr, TRUE);
  SetWindowText(window, "");
  // No file, no default placement.
  mem_free(reinterpret_cast<void*>(GetWindowProp(window, 24)));
  // Zeroed after the free, because OpenFinish frees whatever property 24 holds when it binds the
  // next file.
  SetWindowProp(window, 24, 0);
  SetWindowProp(window, 58, 0);
  // The untitled title and the client tool's built-in defaults.
  DiagramSetCaption(window, nullptr);
  if (UdsTable* defaults = reinterpret_cast<UdsTable*>(GetWindowProp(window, 124)))
    if (KelvoGetClient(window) == 1) DefaultsAddBuiltins(defaults);
}

// The pointer stays owned by the window; it must not be used after the hold is released, since the
// releasing caller frees it.
const char* FileGetLockedPath(HWND window) {
  return reinterpret_cast<const char*>(KelvoGetWindowProp(window, 54));
}

// The hold is the file mode itself, set to owner read only. Other types, a missing file and a
// failed chmod leave the window without a new hold, and the caller is not told.
void FileBeginLock(HWND window, const char* path, int type) {
  if (!path || !(type == 0 || type == 1 || type == 7 || type == 12)) return;
  // The mode has to be read before the chmod below, as it is what FileReleaseLock puts back.
  struct stat info;
  if (stat(path, &info) != 0) return;
  hstring copy = kvostr_dup(path);
  if (!copy) return;
  if (chmod(path, 0400) != 0) {
    mem_free(copy);  // the lock cannot be taken: the file stays as it is, without a message
    return;
  }
  // An earlier hold is given up only once the new file is locked, so the early returns above leave
  // it in place. The entry in g_locked_modes is written afterwards, because the release erases the
  // window's entry.
  mem_free(FileReleaseLock(window));
  // The mask removes the file type bits: 0100644 is kept as 0644.
  g_locked_modes[window] = info.st_mode & 07777;
  KelvoSetWindowProp(window, 54, reinterpret_cast<intptr_t>(copy));
}

char* FileReleaseLock(HWND window) {
  auto* path = reinterpret_cast<char*>(KelvoGetWindowProp(window, 54));
  if (!path) return nullptr;
  auto found = g_locked_modes.find(window);
  // Without a remembered mode the file gets 0600, so that its owner can at least write it again.
  mode_t mode = found != g_locked_modes.end() ? found->second : 0600;
  if (found != g_locked_modes.end()) g_locked_modes.erase(found);
  chmod(path, mode);  // the mode the file had before the lock
  // Clearing the property passes the path to the caller, who must free it; a second release then
  // returns null.
  KelvoSetWindowProp(window, 54, 0);
  return path;
}

char* FileEndLock(HWND window) {
  return FileGetLockedPath(window) ? FileReleaseLock(window) : nullptr;
}

// A held file has mode 0400, so an access test could call it read-only. The hold itself is the
// evidence, as OpenModelFile takes it only for a file that was writable when opened.
int FileIsWritableOrBlank(HWND window) {
  return GetWindowProp(window, 24) == 0 || FileGetLockedPath(window) != nullptr ? 1 : 0;
}

namespace {

// The dictionary text file read into the window and built into its model: 0, or -1 after
// a message that gives the reader's reason and names the file.
int read_dictionary_text(HWND window, const char* path) {
  char why[1024] = {};
  if (kvoDictOpenTextFile(window, path, why, sizeof why)) return 0;
  std::string text = *why ? why : (res_string(kCannotOpen) ? res_string(kCannotOpen) : "");
  // The path is added only when the reader's reason does not already mention it, on a new line
  // after a reason and directly after the general message.
  if (text.find(path) == std::string::npos) text += std::string(*why ? "\n" : "") + path;
  KelvoMessageBox(window, text.c_str(), "Kelvo", MB_OK);
  return -1;
}

// The importers of the types the model file reader does not read, each until its owner
// lands: the file is refused with the reason, as an unknown type is.
// stand-in: reverse
int SqlScriptImportFile(HWND window, const char* path) {
  FileMessageWithName(window, kCannotOpen, path);
  return -1;
}
// stand-in: exchange
int ModelTextImportFile(HWND window, const char* path) {
  FileMessageWithName(window, kCannotOpen, path);
  return -1;
}
// stand-in: exchange
int DqExchangeImportFile(HWND window, const char* path, int* changed) {
  (void)changed;
  FileMessageWithName(window, kCannotOpen, path);
  return -1;
}

}  // namespace

// Works on the window's file name and fills name, type and path for the steps that follow.
// Existence is checked before the type, so a missing file of an unknown type is reported as
// missing.
int OpenPrepare(HWND window, std::string* name, std::string* path, int* type, int bind) {
  *name = KelvoGetFileName(window);
  if (name->empty()) return 0;
  struct stat info;
  auto is_file = [&info](const std::string& p) {
    // Only a regular file counts, so a folder of that name is reported as missing.
    return stat(p.c_str(), &info) == 0 && S_ISREG(info.st_mode);
  };
  bool exists = is_file(*name);
  {
    // The file named is the one opened; a name without extension that names no file is
    // tried as a model file with the extension added.
    const char* dot = std::strrchr(name->c_str(), '.');
    const char* slash = std::strrchr(name->c_str(), '/');
    // An existing file without an extension wins over its ".KV1" neighbour: "/m/plan" becomes
    // "/m/plan.KV1" only when "/m/plan" is not a file.
    if (!exists && (!dot || (slash && slash > dot)) && is_file(*name + ".KV1")) {
      *name += ".KV1";
      exists = true;
      KelvoSetFileName(window, name->c_str());
    }
  }
  *type = FileTypeFromExtension(name->c_str());
  if (*type == 3) *type = 2;
  if (!exists) {
    FileMessageWithName(window, *type == 12 ? kMissingKvt : kMissing, name->c_str());
    return 0;
  }
  if (!FileTypeIsOpenable(*type)) {
    FileMessageWithName(window, kCannotOpen, name->c_str());
    return 0;
  }
  (void)bind;
  *path = full_path(*name);
  return 1;
}

int OpenByType(int type, HWND window, const char* path, intptr_t* saved92, int* changed) {
  // Property 92 is saved and cleared on the current window, which may differ from the one being
  // read into; OpenFinish makes the same choice when it restores the value.
  HWND current = kvo_current_window() ? kvo_current_window() : window;
  *saved92 = GetWindowProp(current, 92);
  if (type != 0) SetWindowProp(current, 92, 0);
  *changed = 1;
  // Cleared before the read so that bit 1, tested after DbmsSubstituteOnLoad, cannot be left over
  // from an earlier open.
  KelvoSetWindowProp(window, 19, 0);
  switch (type) {
    case 0:
    case 12: {
      int load_changed = 0;
      int ok = KV1ReadModel(window, path, &load_changed);
      *changed = load_changed ? 1 : ok ? 0 : 1;
      return ok;
    }
    case 1: {
      *changed = 0;
      int ok = read_dictionary_text(window, path) == 0;
      KelvoSetWindowProp(window, 18, 0);
      // A model stored for a DBMS this library does not know takes a replacement, and its
      // datatypes follow when the replacement asks for it.
      auto dbms = static_cast<int32_t>(GetWindowProp(window, 98));
      // Stored values from 170 to 193 are kept; 169 or 194 would be replaced. The datatypes are
      // mapped, and the model marked changed, only when bit 1 of property 19 is set afterwards.
      if (ok && (dbms < 170 || dbms > 193)) {
        SetWindowProp(window, 98, DbmsSubstituteOnLoad(window, dbms));
        if (KelvoGetWindowProp(window, 19) & 1) {
          DbmsMapDatatypesAfterLoad(window);
          *changed = 1;
        }
      }
      return ok;
    }
    case 2:
    case 9:
    case 11:
    case 13: {
      int ok = SqlScriptImportFile(window, path) == 0;
      *changed = ok ? 1 : 0;
      return ok;
    }
    case 5:
      *changed = 0;
      return ModelTextImportFile(window, path) == 0;
    case 10:
      return DqExchangeImportFile(window, path, changed) == 0;
    default:
      return 0;
  }
}

// Notes for each entity whether it occurs as a parent and as a child, then deletes the subtype
// symbols that lack either side. A symbol in no relationship at all has the value 0 and goes as
// well.
void RemoveDanglingSubtypeSymbols(HWND window) {
  EntityRecord* root = DiagramEntityRoot(window);
  RelationshipRecord* rels = DiagramRelRoot(window);
  if (!root || !rels) return;
  std::unordered_map<const EntityRecord*, int> ends;  // bit 1 a parent, bit 2 a child
  for (RelationshipRecord* r = rels->next; r; r = r->next) {
    if (r->parent) ends[r->parent] |= 1;
    if (r->child) ends[r->child] |= 2;
  }
  // Collected first and deleted afterwards, because deleting an entity during the walk would
  // invalidate the next pointer the loop relies on.
  std::vector<EntityRecord*> dangling;
  for (EntityRecord* e = root->next; e; e = e->next)
    if ((e->kind == ENT_SUBTYPE_COMPLETE || e->kind == ENT_SUBTYPE_INCOMPLETE) && ends[e] != 3)
      dangling.push_back(e);
  for (EntityRecord* e : dangling) EntityDelete(window, e, true);
}

void OpenFinish(HWND window, const char* bound, int changed, int type, intptr_t saved92, int ok,
                int bind) {
  HWND current = kvo_current_window() ? kvo_current_window() : window;
  // Done before the test of ok, so a failed import also gets property 92 back.
  if (type != 12 && type != 0) SetWindowProp(current, 92, saved92);
  if (!ok) return;
  bool own = !(type == 12 && !bind);
  if (own && bound) {
    SetWindowProp(window, 62, FileTypeToRadio(type));
    // The old path is freed before bound is copied, so bound must not be the pointer held in
    // property 24. OpenModelFile passes its own string.
    mem_free(reinterpret_cast<void*>(GetWindowProp(window, 24)));
    SetWindowProp(window, 24, reinterpret_cast<intptr_t>(kvostr_dup(bound)));
    DiagramSetCaption(window, bound);
  }
  SetWindowProp(window, 46, changed);
}

// Runs prepare, read, hold, clean-up and finish in that order. Cancelling the read-only question
// returns before anything is read, so the window's model is untouched.
int OpenModelFile(HWND window, int quiet, int bind) {
  std::string name, path;
  int type = 0;
  if (!OpenPrepare(window, &name, &path, &type, bind)) return 0;
  bool own = !(type == 12 && !bind);
  // Tested before the read and kept, because the hold itself makes the file read-only. A file that
  // was read-only already gets no hold, and its mode stays as it is.
  bool writable = !FileAccessNotWritable(path.c_str());
  if (own && !writable && type == 0 && !quiet) {
    std::string text = res_string(kReadOnlyQuestion) ? res_string(kReadOnlyQuestion) : "";
    text += path;
    if (KelvoMessageBox(window, text.c_str(), "Kelvo", MB_OKCANCEL | MB_ICONEXCLAMATION) ==
        IDCANCEL)
      return 0;
  }
  intptr_t saved92 = 0;
  int changed = 0;
  int ok = OpenByType(type, window, path.c_str(), &saved92, &changed);
  if (ok) {
    if (own) {
      KelvoSetFileName(window, path.c_str());
      if (writable) FileBeginLock(window, path.c_str(), type);
    } else {
      // A KVT file opened without bind only supplies content: the window's file name is emptied
      // and its earlier binding in property 24 stays.
      KelvoSetFileName(window, "");
    }
    RemoveDanglingSubtypeSymbols(window);
  }
  // Called after a failure too, for the sake of property 92; the modified flag is written here,
  // after the symbols are removed, so it reflects the reader's result.
  OpenFinish(window, own ? path.c_str() : nullptr, changed, type, saved92, ok, bind);
  return ok;
}

int kvoOpenFile(HWND window, const char* path, int restore_name, int quiet, int bind) {
  if (!window || !path) return 0;
  std::string old = KelvoGetFileName(window);
  KelvoSetFileName(window, path);
  int result = OpenModelFile(window, quiet, bind);
  // Restores only the window's file name; the binding, title and hold of the opened file remain.
  if (restore_name) KelvoSetFileName(window, old.c_str());
  return result;
}

int DiagramCreateFromFile(const char* path, int reset) {
  HWND window = kvo_current_window();
  if (!window || !path || !*path) return 0;
  // The reset comes before the file is checked, so an open that fails or is cancelled leaves an
  // empty model.
  if (reset) DiagramResetForNewModel(window);
  KelvoSetFileName(window, path);
  return OpenModelFile(window, 0, 1);
}

int kvoDragDrop(HWND window, HDROP drop) {
  (void)window;
  // The index 0xFFFFFFFF asks DragQueryFileA for the number of files instead of a name.
  UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
  g_dropping = true;
  if (HWND current = kvo_current_window()) SetWindowProp(current, 58, 0);
  for (UINT i = 0; i < count; ++i) {
    UINT length = DragQueryFileA(drop, i, nullptr, 0);
    std::string name(length, '\0');
    // The length reported excludes the NUL while the buffer size includes it; the extra byte falls
    // on the string's own terminator.
    DragQueryFileA(drop, i, name.data(), length + 1);
    // A longer name would be cut to another file's name: it is refused, not opened.
    if (length > kMaxDroppedName) {
      FileMessageWithName(kvo_current_window(), kDroppedNameTooLong, name.c_str());
      continue;
    }
    DiagramCreateFromFile(name.c_str(), 0);
  }
  g_dropping = false;
  // Reports that files were dropped, not that they were opened: a drop whose files were all
  // refused still gives 1.
  return count > 0 ? 1 : 0;
}

int FileDropInProgress(void) { return g_dropping ? 1 : 0; }
