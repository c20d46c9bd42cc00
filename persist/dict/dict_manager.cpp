// The dictionary manager: a dialog listing the diagrams stored in the connected dictionary,
// one line per name (its latest version), from which the user saves the diagram window's
// model (under a new name, or as a new version of the selected diagram, replacing a stored
// version only after a question), opens a stored diagram into the window (taking its lock
// unless the read only reads), deletes one version after a question, releases the lock of
// the selected diagram, or lists the versions of a name (opening one read-only, deleting one,
// storing its description again).
#include "persist/dict/dict_manager.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "connect/server.h"
#include "foundation/message_box_ex.h"
#include "kelvo/connect.h"
#include "kelvo/diagram_state.h"
#include "kelvo/dialogs.h"
#include "kelvo/dictionary.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/resets.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_save.h"
#include "persist/model_file.h"

namespace {

enum : int {
  kList = 16503,
  kNameEdit = 16506,
  kSave = 16509,
  kSaveName = 16510,
  kSaveUser = 16511,
  kSaveDescription = 16512,
  kSaveButton = 16514,
  kSaveVersion = 16516,
  kSaveResets = 16513,
  kDelete = 16508,
  kReleaseLock = 16507,
  kVersions = 16519,
  kVersionList = 16528,
  kVersionDescription = 16525,
  kVersionStore = 16526,
  kVersionDelete = 16527,
  kVersionOpen = 16523,
  kOpen = 16518,
  kReadOnly = 16520,
  kCancel = 2002,
  kConnect = 16538,
  kDisconnect = 16533,
  kDbmsText = 16535,
  kKindText = 16534,
  kDatabaseText = 16536,
};
enum : uint16_t {
  kManagerTemplate = 16502,
  kOpenTemplate = 16529,
  kSaveTemplate = 16532,
  kVersionsTemplate = 17001,
};
enum : int {
  kMsgNoName = 1808,
  kMsgLockedSave = 1809,
  kMsgNewVersion = 1810,
  kMsgReplace = 1811,
  kMsgSaved = 1818,
  kMsgSaveCancelled = 1819,
  kMsgSaveFailed = 1820,
  kMsgLockedOpen = 1812,
  kMsgLockedDelete = 1813,
  kMsgDelete = 1814,
  kMsgOpened = 1821,
  kTextOwnLock = 2986,
  kTextNoUser = 2987,
  kTextDatabase = 3038,
  kMsgReadFailed = 2644,
};
constexpr int kPropModified = 46;
constexpr int kResetsModeTable = 6;
constexpr UINT kQuestion = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;  // style 292

struct Manager {
  ServerRecord* c = nullptr;      // the connection in use, null while disconnected
  ServerRecord* given = nullptr;  // the holder's connection the manager started with
  HWND window = nullptr;          // the diagram window a stored diagram is read into
  bool window_usable = false;     // it existed and was enabled when the manager started
  std::vector<DictStoredDiagram> listing;
  std::string user;
  std::string message;             // why the last read or delete failed
  bool read_only_request = false;  // the versions dialog opens without taking the lock
  UdsTable* resets = nullptr;      // the property resets chosen in the save dialog
};
Manager* g_manager = nullptr;
DictConnector g_connector = nullptr;
const DictStoredDiagram* g_opening = nullptr;

std::string res(int id) {
  const char* t = res_string(id);
  return t ? t : "";
}

// A resource text formatted with up to three texts, in order.
std::string formatted(int id, const std::string& a, const std::string& b = "",
                      const std::string& c = "") {
  char text[1024];
  std::snprintf(text, sizeof text, res(id).c_str(), a.c_str(), b.c_str(), c.c_str());
  return text;
}

int selected_row(HWND dialog) {
  LRESULT at = SendDlgItemMessage(dialog, kList, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return -1;
  return static_cast<int>(SendDlgItemMessage(dialog, kList, LB_GETITEMDATA, at, 0));
}

std::string typed_name(HWND dialog) {
  char text[256] = "";
  GetDlgItemText(dialog, kNameEdit, text, sizeof text);
  std::string name = text;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Open and delete while a line is selected; save while one is or a name is typed, and only
// while the diagram window takes a model.
void enable_buttons(HWND dialog) {
  bool any = selected_row(dialog) >= 0;
  EnableWindow(GetDlgItem(dialog, kOpen), any);
  EnableWindow(GetDlgItem(dialog, kDelete), any);
  EnableWindow(GetDlgItem(dialog, kVersions), any);
  int row = selected_row(dialog);
  EnableWindow(GetDlgItem(dialog, kReleaseLock),
               row >= 0 && !g_manager->listing[static_cast<size_t>(row)].lock.empty());
  // The manager's own modality disables the other windows while it runs: the window's
  // state is the one it had when the manager started.
  bool usable = g_manager->window_usable && IsWindow(g_manager->window);
  EnableWindow(GetDlgItem(dialog, kSave), usable && (any || !typed_name(dialog).empty()));
}

void fill_list(HWND dialog, int32_t select_id) {
  SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
  for (size_t i = 0; i < g_manager->listing.size(); ++i) {
    const DictStoredDiagram& d = g_manager->listing[i];
    if (d.name.empty()) continue;
    std::string line = DictManagerLine(d);
    LRESULT at =
        SendDlgItemMessage(dialog, kList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
    if (at == LB_ERR) continue;
    SendDlgItemMessage(dialog, kList, LB_SETITEMDATA, at, static_cast<LPARAM>(i));
    if (d.id == select_id) SendDlgItemMessage(dialog, kList, LB_SETCURSEL, at, 0);
  }
  enable_buttons(dialog);
}

bool refresh_listing() {
  std::vector<DictStoredDiagram> stored;
  if (!DictListDiagrams(g_manager->c, &stored)) return false;
  DictListKeepFirstPerName(&stored);
  g_manager->listing = std::move(stored);
  return true;
}

// The lock holder as a question names it: the user's own lock, or the holder quoted.
std::string holder_text(const std::string& holder) {
  if (holder == g_manager->user) return formatted(kTextOwnLock, holder);
  return "'" + holder + "'";
}

// Asks whether to delete the stored diagram d (naming its lock holder when it has one) and
// deletes it in one transaction: true when it went.
bool delete_after_asking(HWND dialog, const DictStoredDiagram& d) {
  std::string version = std::to_string(d.version);
  std::string question = d.lock.empty()
                             ? formatted(kMsgDelete, version, d.name)
                             : formatted(kMsgLockedDelete, version, d.name, holder_text(d.lock));
  if (MessageBox(dialog, question.c_str(), kKelvoAppName, kQuestion) != IDYES) return false;
  bool deleted = serverBeginTransaction(g_manager->c) == 0;
  if (deleted && DictDeleteDiagram(g_manager->c, d.id) != 0) {
    serverRollback(g_manager->c);
    deleted = false;
  }
  if (deleted) deleted = serverCommit(g_manager->c) == 0;
  if (!deleted) {
    g_manager->message = "the stored diagram " + d.name + " cannot be deleted";
    MessageBox(dialog, g_manager->message.c_str(), kKelvoAppName, MB_OK | MB_ICONEXCLAMATION);
  }
  return deleted;
}

// Refills the manager's list from a new listing, the line of name selected when it has one.
void refill_keeping(HWND dialog, const std::string& name) {
  refresh_listing();
  int32_t keep = -1;
  for (const DictStoredDiagram& left : g_manager->listing)
    if (left.name == name) keep = left.id;
  fill_list(dialog, keep);
}

void on_delete(HWND dialog) {
  int row = selected_row(dialog);
  if (row < 0) {
    MessageBeep(0);
    return;
  }
  DictStoredDiagram d = g_manager->listing[static_cast<size_t>(row)];
  // The name's latest remaining version takes the line, or the line goes.
  if (delete_after_asking(dialog, d)) refill_keeping(dialog, d.name);
}

// Clears the lock holder of the selected diagram, which then shows unlocked.
void on_release_lock(HWND dialog) {
  int row = selected_row(dialog);
  if (row < 0 || g_manager->listing[static_cast<size_t>(row)].lock.empty()) return;
  DictStoredDiagram d = g_manager->listing[static_cast<size_t>(row)];
  if (!DictReleaseLock(g_manager->c, d.id)) {
    g_manager->message = "the lock of " + d.name + " cannot be released";
    MessageBox(dialog, g_manager->message.c_str(), kKelvoAppName, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  refill_keeping(dialog, d.name);
}

INT_PTR open_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    const DictStoredDiagram* d = g_opening;
    SetDlgItemText(dialog, 16524, d ? d->name.c_str() : "");
    bool request = g_manager->read_only_request;
    CheckDlgButton(dialog, kReadOnly,
                   request || (d && !d->lock.empty()) ? BST_CHECKED : BST_UNCHECKED);
    if (request) EnableWindow(GetDlgItem(dialog, kReadOnly), FALSE);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  int id = LOWORD(wparam);
  if (id == kCancel || id == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  if (id != IDOK || !g_opening) return FALSE;
  const DictStoredDiagram& d = *g_opening;
  bool read_only = IsDlgButtonChecked(dialog, kReadOnly) == BST_CHECKED;
  if (!read_only && !d.lock.empty() &&
      MessageBox(dialog, formatted(kMsgLockedOpen, d.name, holder_text(d.lock)).c_str(),
                 kKelvoAppName, kQuestion) != IDYES) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
  EnableWindow(GetDlgItem(dialog, kReadOnly), FALSE);
  int rc = DictReadFromDatabase(dialog, g_manager->c, d.id, g_manager->window, !read_only,
                                g_manager->user);
  EndDialog(dialog, rc == 0 ? 1 : 0);
  return TRUE;
}

// The open dialog for the stored diagram d over dialog: 1 when it was read.
INT_PTR open_dialog(HWND dialog, const DictStoredDiagram* d) {
  g_opening = d;
  INT_PTR ended = KelvoDialogBoxParam(GetModuleHandle(nullptr), kOpenTemplate, dialog, open_proc, 0,
                                      kOpenTemplate);
  g_opening = nullptr;
  return ended;
}

void on_open(HWND dialog) {
  int row = selected_row(dialog);
  if (row < 0) return;
  if (open_dialog(dialog, &g_manager->listing[static_cast<size_t>(row)]) == 1) EndDialog(dialog, 1);
}

// The versions dialog: every stored version of one name, oldest first.
struct Versions {
  std::string name;
  std::vector<DictStoredDiagram> rows;
};
Versions* g_versions = nullptr;

int selected_version(HWND dialog) {
  LRESULT at = SendDlgItemMessage(dialog, kVersionList, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return -1;
  return static_cast<int>(SendDlgItemMessage(dialog, kVersionList, LB_GETITEMDATA, at, 0));
}

void version_selected(HWND dialog) {
  int row = selected_version(dialog);
  bool any = row >= 0;
  SetDlgItemText(dialog, kVersionDescription,
                 any ? g_versions->rows[static_cast<size_t>(row)].description.c_str() : "");
  EnableWindow(GetDlgItem(dialog, kVersionOpen), any);
  EnableWindow(GetDlgItem(dialog, kVersionDelete), any);
  EnableWindow(GetDlgItem(dialog, kVersionDescription), any);
  EnableWindow(GetDlgItem(dialog, kVersionStore), FALSE);
}

// Lists the versions again, the line of version selected (else the last line).
bool fill_versions(HWND dialog, int32_t version) {
  std::vector<DictStoredDiagram> all;
  if (!DictListDiagrams(g_manager->c, &all)) return false;
  g_versions->rows.clear();
  for (DictStoredDiagram& d : all)
    if (d.name == g_versions->name) g_versions->rows.push_back(std::move(d));
  // The listing runs newest first within a name; the dialog lists oldest first.
  std::reverse(g_versions->rows.begin(), g_versions->rows.end());
  SendDlgItemMessage(dialog, kVersionList, LB_RESETCONTENT, 0, 0);
  LRESULT last = LB_ERR, match = LB_ERR;
  for (size_t i = 0; i < g_versions->rows.size(); ++i) {
    std::string line = DictVersionLine(g_versions->rows[i]);
    LRESULT at = SendDlgItemMessage(dialog, kVersionList, LB_ADDSTRING, 0,
                                    reinterpret_cast<LPARAM>(line.c_str()));
    if (at == LB_ERR) continue;
    SendDlgItemMessage(dialog, kVersionList, LB_SETITEMDATA, at, static_cast<LPARAM>(i));
    last = at;
    if (g_versions->rows[i].version == version) match = at;
  }
  LRESULT pick = match != LB_ERR ? match : last;
  if (pick != LB_ERR) SendDlgItemMessage(dialog, kVersionList, LB_SETCURSEL, pick, 0);
  version_selected(dialog);
  return true;
}

void on_version_delete(HWND dialog) {
  int row = selected_version(dialog);
  if (row < 0) {
    MessageBeep(0);
    return;
  }
  DictStoredDiagram d = g_versions->rows[static_cast<size_t>(row)];
  if (delete_after_asking(dialog, d)) fill_versions(dialog, -1);
}

void on_version_store(HWND dialog) {
  int row = selected_version(dialog);
  int kind = serverGetConnectKind(g_manager->c);
  if (row < 0 || kind < 9 || kind > 27) return;
  char text[256] = "";
  GetDlgItemText(dialog, kVersionDescription, text, sizeof text);
  DictStoredDiagram& d = g_versions->rows[static_cast<size_t>(row)];
  if (!DictStoreDescription(g_manager->c, d.id, text)) {
    MessageBox(dialog, ("the description of " + d.name + " cannot be stored").c_str(),
               kKelvoAppName, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  d.description = text;
  EnableWindow(GetDlgItem(dialog, kVersionStore), FALSE);
}

void on_version_open(HWND dialog) {
  int row = selected_version(dialog);
  if (row < 0) return;
  if (open_dialog(dialog, &g_versions->rows[static_cast<size_t>(row)]) == 1) EndDialog(dialog, 1);
}

INT_PTR versions_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      static const INT tabs[] = {30, 80, 150};
      SendDlgItemMessage(dialog, kVersionList, LB_SETTABSTOPS, 3, reinterpret_cast<LPARAM>(tabs));
      SetDlgItemText(dialog, 16524, g_versions->name.c_str());
      SendDlgItemMessage(dialog, kVersionDescription, EM_LIMITTEXT, 254, 0);
      fill_versions(dialog, -1);
      return TRUE;
    }
    case WM_VKEYTOITEM:
      // The Delete key in the list deletes the selected version; other keys move as usual.
      if (LOWORD(wparam) != VK_DELETE) return -1;
      on_version_delete(dialog);
      return -2;
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      if (id == kVersionList && HIWORD(wparam) == LBN_DBLCLK) id = kVersionOpen;
      switch (id) {
        case kVersionList:
          if (HIWORD(wparam) == LBN_SELCHANGE) version_selected(dialog);
          return TRUE;
        case kVersionDescription:
          if (HIWORD(wparam) == EN_CHANGE && selected_version(dialog) >= 0)
            EnableWindow(GetDlgItem(dialog, kVersionStore), TRUE);
          return TRUE;
        case kVersionStore:
          on_version_store(dialog);
          return TRUE;
        case kVersionDelete:
          on_version_delete(dialog);
          return TRUE;
        case kVersionOpen:
        case IDOK:
          on_version_open(dialog);
          return TRUE;
        case kCancel:
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

void on_versions(HWND dialog) {
  int row = selected_row(dialog);
  if (row < 0) return;
  Versions v;
  v.name = g_manager->listing[static_cast<size_t>(row)].name;
  g_versions = &v;
  g_manager->read_only_request = true;
  INT_PTR ended = KelvoDialogBoxParam(GetModuleHandle(nullptr), kVersionsTemplate, dialog,
                                      versions_proc, 0, kVersionsTemplate);
  g_manager->read_only_request = false;
  g_versions = nullptr;
  if (ended == 1) {
    EndDialog(dialog, 1);
    return;
  }
  // A version deleted there may have changed the name's line, or removed it.
  refill_keeping(dialog, v.name);
}

// What the save dialog stores: the name, and the version it proposes (one more than the
// selected diagram's, 1 for a new name).
struct SaveRequest {
  std::string name;
  int32_t version = 1;
};
SaveRequest* g_saving = nullptr;

bool stored(const std::string& name, int32_t version) {
  std::vector<DictStoredDiagram> all;
  if (!DictListDiagrams(g_manager->c, &all)) return false;
  for (const DictStoredDiagram& d : all)
    if (d.name == name && d.version == version) return true;
  return false;
}

INT_PTR save_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    SetDlgItemText(dialog, kSaveName, g_saving->name.c_str());
    SetDlgItemText(dialog, kSaveUser, g_manager->user.c_str());
    SetDlgItemInt(dialog, kSaveVersion, static_cast<UINT>(g_saving->version), FALSE);
    SendDlgItemMessage(dialog, kSaveDescription, EM_LIMITTEXT, 254, 0);
    SendDlgItemMessage(dialog, kSaveVersion, EM_LIMITTEXT, 4, 0);
    SetFocus(GetDlgItem(dialog, kSaveButton));
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  int id = LOWORD(wparam);
  if (id == kCancel || id == IDCANCEL) {
    // Escape also drops the property resets chosen so far.
    if (id == IDCANCEL) {
      uds_delete(g_manager->resets);
      g_manager->resets = nullptr;
    }
    EndDialog(dialog, 4);
    return TRUE;
  }
  if (id == kSaveResets) {
    // The property-reset dialog of the dictionary forms of Save As, on the manager's table.
    if (!g_manager->resets) g_manager->resets = ResetsNew();
    HWND w = g_manager->window;
    ResetFunction(w, g_manager->resets, 0, nullptr, kResetsModeTable, 0, 0, 0, 0, 0,
                  static_cast<int>(KelvoGetDBMS(w)), 0);
    return TRUE;
  }
  if (id != kSaveButton) return FALSE;
  BOOL digits = FALSE;
  UINT version = GetDlgItemInt(dialog, kSaveVersion, &digits, FALSE);
  if (!digits || version == 0) {
    MessageBeep(0);
    return TRUE;
  }
  char description[256] = "";
  GetDlgItemText(dialog, kSaveDescription, description, sizeof description);
  DictSaveContext x;
  x.name = g_saving->name;
  x.description = description;
  x.user = g_manager->user;
  x.version = static_cast<int32_t>(version);
  std::string v = std::to_string(version);
  if (stored(x.name, x.version)) {
    if (MessageBox(dialog, formatted(kMsgReplace, v, x.name).c_str(), kKelvoAppName, kQuestion) !=
        IDYES)
      return TRUE;
    x.replace = true;
  }
  // While the save runs only Cancel works.
  for (int control : {kSaveButton, kSaveResets, kSaveVersion, kSaveDescription})
    EnableWindow(GetDlgItem(dialog, control), FALSE);
  int rc = DictSaveToDatabase(g_manager->c, g_manager->window, &x);
  int shown = rc == kDictOk ? kMsgSaved : rc == kDictCancelled ? kMsgSaveCancelled : kMsgSaveFailed;
  std::string text = res(shown) + (rc != kDictOk && !x.message.empty() ? "\n" + x.message : "");
  MessageBox(dialog, text.c_str(), kKelvoAppName, MB_OK | MB_ICONINFORMATION);
  EndDialog(dialog, rc);
  return TRUE;
}

// The checks before a save: a typed new name, or the selected diagram (asking whether a
// new version of it is wanted, and whether to go on when another user holds its lock).
void on_save(HWND dialog) {
  HWND w = g_manager->window;
  if (!w || !IsWindow(w)) return;
  SaveRequest request;
  int row = selected_row(dialog);
  std::string typed = typed_name(dialog);
  if (row >= 0 && (typed.empty() || typed == g_manager->listing[static_cast<size_t>(row)].name)) {
    const DictStoredDiagram& d = g_manager->listing[static_cast<size_t>(row)];
    bool other = !d.lock.empty() && d.lock != g_manager->user;
    std::string question = other ? formatted(kMsgLockedSave, d.name, d.lock)
                                 : formatted(kMsgNewVersion, d.name, std::to_string(d.version));
    if (MessageBox(dialog, question.c_str(), kKelvoAppName, kQuestion) != IDYES) return;
    request.name = d.name;
    request.version = d.version + 1;
  } else if (typed.empty()) {
    MessageBox(dialog, res(kMsgNoName).c_str(), kKelvoAppName, MB_OK | MB_ICONEXCLAMATION);
    return;
  } else {
    request.name = typed;
  }
  g_saving = &request;
  INT_PTR rc = KelvoDialogBoxParam(GetModuleHandle(nullptr), kSaveTemplate, dialog, save_proc, 0,
                                   kSaveTemplate);
  g_saving = nullptr;
  if (rc == kDictOk) EndDialog(dialog, 0);
}

void show_connection(HWND dialog) {
  const char* dbms = dbms_get_name(static_cast<DbmsId>(serverGetTargetDBMS(g_manager->c)), 0);
  SetDlgItemText(dialog, kDbmsText, dbms ? dbms : "");
  SetDlgItemText(dialog, kKindText, res(kTextDatabase).c_str());
  const char* database = serverGetDatabase(g_manager->c);
  SetDlgItemText(dialog, kDatabaseText, database ? database : "");
}

// The controls that work on the stored diagrams of a connection.
constexpr int kListControls[] = {kList,   kNameEdit, kOpen,        kSave,
                                 kDelete, kVersions, kReleaseLock, kDisconnect};

// Closes the connection when the manager made it itself (the holder's stays the holder's).
void drop_own_connection() {
  if (g_manager->c && g_manager->c != g_manager->given) {
    serverCloseDatabase(g_manager->c);
    serverCleanup(&g_manager->c);
  }
  g_manager->c = nullptr;
}

// Leaves the connection: the list, the listing and the connection texts go, and only
// Connect and Close work.
void on_disconnect(HWND dialog) {
  drop_own_connection();
  g_manager->listing.clear();
  SendDlgItemMessage(dialog, kList, LB_RESETCONTENT, 0, 0);
  for (int id : {kDbmsText, kKindText, kDatabaseText}) SetDlgItemText(dialog, id, "");
  for (int id : kListControls) EnableWindow(GetDlgItem(dialog, id), FALSE);
  EnableWindow(GetDlgItem(dialog, kConnect), TRUE);
  SetFocus(GetDlgItem(dialog, kConnect));
}

// Connects again (the log-in and the dictionary's checks of a first connection) and lists
// the stored diagrams of the new connection; a refused connection leaves the manager
// disconnected.
void on_connect(HWND dialog) {
  ServerRecord* c = g_connector ? g_connector(g_manager->window) : nullptr;
  if (!c) return;
  g_manager->c = c;
  const char* login = serverGetLogin(c);
  g_manager->user = login && *login ? login : res(kTextNoUser);
  if (!refresh_listing()) {
    MessageBox(dialog, "the stored diagrams of the dictionary cannot be listed", kKelvoAppName,
               MB_OK | MB_ICONEXCLAMATION);
    drop_own_connection();
    return;
  }
  for (int id : kListControls) EnableWindow(GetDlgItem(dialog, id), TRUE);
  EnableWindow(GetDlgItem(dialog, kConnect), FALSE);
  show_connection(dialog);
  fill_list(dialog, static_cast<int32_t>(serverGetDiagId(c)));
}

INT_PTR manager_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG: {
      static const INT tabs[] = {67, 94, 144, 184};
      SendDlgItemMessage(dialog, kList, LB_SETTABSTOPS, 4, reinterpret_cast<LPARAM>(tabs));
      show_connection(dialog);
      fill_list(dialog, static_cast<int32_t>(serverGetDiagId(g_manager->c)));
      EnableWindow(GetDlgItem(dialog, kConnect), FALSE);
      return TRUE;
    }
    case WM_VKEYTOITEM:
      // The Delete key in the list acts as the delete button; other keys move as usual.
      if (LOWORD(wparam) != VK_DELETE) return -1;
      on_delete(dialog);
      return -2;
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      if (id == kList && HIWORD(wparam) == LBN_DBLCLK) id = kOpen;
      if (id == kList && HIWORD(wparam) == LBN_SELCHANGE) {
        enable_buttons(dialog);
        return TRUE;
      }
      switch (id) {
        case kOpen:
        case IDOK:
          on_open(dialog);
          return TRUE;
        case kDelete:
          on_delete(dialog);
          return TRUE;
        case kReleaseLock:
          on_release_lock(dialog);
          return TRUE;
        case kVersions:
          on_versions(dialog);
          return TRUE;
        case kDisconnect:
          on_disconnect(dialog);
          return TRUE;
        case kConnect:
          on_connect(dialog);
          return TRUE;
        case kSave:
          on_save(dialog);
          return TRUE;
        case kNameEdit:
          if (HIWORD(wparam) == EN_CHANGE) enable_buttons(dialog);
          return TRUE;
        case kCancel:
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

}  // namespace

std::string DictManagerDate(int32_t seconds) {
  time_t t = seconds;
  struct tm local {};
  localtime_r(&t, &local);
  char text[40];
  std::snprintf(text, sizeof text, "%02d/%02d/%02d", local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100);
  return text;
}

std::string DictManagerLine(const DictStoredDiagram& d) {
  char text[600];
  std::snprintf(text, sizeof text, "%s\t%4ld\t%s%s\t%s\t%ld", d.name.c_str(),
                static_cast<long>(d.version), d.lock.c_str(), "",
                DictManagerDate(d.created).c_str(), static_cast<long>(d.entities));
  return text;
}

std::string DictVersionLine(const DictStoredDiagram& d) {
  char text[600];
  std::snprintf(text, sizeof text, "%4ld\t%s\t%s\t%s%s", static_cast<long>(d.version),
                DictManagerDate(d.created).c_str(), d.saved_by.c_str(), d.lock.c_str(), "");
  return text;
}

void DictListKeepFirstPerName(std::vector<DictStoredDiagram>* listing) {
  std::vector<DictStoredDiagram> kept;
  for (DictStoredDiagram& d : *listing)
    if (kept.empty() || kept.back().name != d.name) kept.push_back(std::move(d));
  *listing = std::move(kept);
}

int DictReadFromDatabase(HWND caller, ServerRecord* c, int32_t diagram_id, HWND window, bool lock,
                         const std::string& user) {
  KvoDictOpen open{};
  int32_t held = 0;
  kvoFreeMem(kvoGetEntityList(window, &held, 0, 0, 0, 1, 1, 1));
  int rc = 0;
  if (held > 0) {
    // The build gives the stored objects their stored ids: over a model it would mix the
    // two and break both, so a stored diagram is read only into an empty window.
    std::snprintf(open.message, sizeof open.message, "%s",
                  "the diagram window holds a model: open the stored diagram in a new window");
    rc = 2;
  } else {
    serverSetDiagId(c, static_cast<uint32_t>(diagram_id));
    rc = DictReadStoredInto(c, window, &open);
    if (rc == 0 && lock && !DictTakeLock(c, diagram_id, user)) rc = 2;
    // A read that failed leaves the window's new, empty model as it was.
    if (rc != 0) DiagramResetForNewModel(window);
  }
  if (rc != 0) {
    std::string text = res(kMsgReadFailed) + (open.message[0] ? "\n" : "") + open.message;
    MessageBox(caller, text.c_str(), "Kelvo", MB_OK | MB_ICONEXCLAMATION);
    if (g_manager) g_manager->message = open.message;
    return 2;
  }
  MessageBox(caller, res(kMsgOpened).c_str(), kKelvoAppName, MB_OK | MB_ICONINFORMATION);
  SetWindowProp(window, kPropModified, 1);
  return 0;
}

void DictManagerSetConnector(DictConnector connect) { g_connector = connect; }

int DictManagerRun(HWND window, ServerRecord* c, ServerRecord** in_use) {
  if (in_use) *in_use = c;
  if (!c) return 0;
  Manager m;
  m.c = c;
  m.given = c;
  m.window = window;
  m.window_usable = window && IsWindow(window) && IsWindowEnabled(window);
  const char* login = serverGetLogin(c);
  m.user = login && *login ? login : res(kTextNoUser);
  Manager* kept = g_manager;
  g_manager = &m;
  int result = 0;
  if (refresh_listing())
    result = static_cast<int>(KelvoDialogBoxParam(GetModuleHandle(nullptr), kManagerTemplate,
                                                  window, manager_proc, 0, kManagerTemplate));
  uds_delete(m.resets);
  // A connection made in the manager goes to the holder when a stored diagram was read with
  // it; else it is closed and the holder keeps its own.
  if (result == 1 && m.c && m.c != c) {
    if (in_use) *in_use = m.c;
  } else {
    drop_own_connection();
  }
  g_manager = kept;
  return result == 1 ? 1 : 0;
}
