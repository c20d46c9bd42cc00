// The repository target of a diagram: the system catalogue of its DBMS (kind 50) or the
// design repository (kind 51). How the kind is stored, named and switched, the dialog that
// switches it, and the menu texts that name the target.
#include "reverse/repos_target.h"

#include <cstdio>
#include <map>
#include <string>

#include "companions/resources/resources.h"
#include "dbms/dbms_menus.h"
#include "kelvo/connect_services.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "reverse/import_state.h"
#include "reverse/sync.h"
#include "reverse/sync_context.h"
#include "reverse/sync_text.h"

namespace {

// Keeps the repository kind as a window property and derives names, codes and menu texts from it.
// Kind 51 stands for itself, while the name and code of another kind come from the DBMS of the
// current window, so they change when that DBMS does. The kind is switched either by the dialog,
// which can also map the datatypes, or by ReposResetForTasks, which can start a mapping and
// remembers the previous kind. Both go through KelvoSetRepos, which writes the current and the old
// kind together. The application names held per connection form a separate map, independent of the
// window.
enum : int { kPropMapFlags = 19, kPropModified = 46 };
enum : int { kRadioCatalogue = 16361, kRadioRepository = 16362, kTemplate = 16360 };

struct ReposType {
  int32_t kind;
  const char* name;
  const char* version;
  int32_t map_resource;
};
// Kind 51 is the one row with a map resource, so ReposGetTypeMapValue gives 4019 for it and 0 for
// the others and for an unknown kind.
const ReposType kReposTypes[] = {
    {50, "SYSTEM CATALOG", "1.5", 0},
    {51, "Designer/2000", "6.0.5", 4019},
    {52, "Kelvo ", "1.5", 0},
};

HWND current() { return kvo_current_window(); }

// The application system of each connection that has a repository context.
std::map<const ServerRecord*, std::string>& contexts() {
  // Allocated once and not destroyed, so the map can still be used while other static objects are
  // being torn down at exit.
  static auto* held = new std::map<const ServerRecord*, std::string>;
  return *held;
}

INT_PTR repos_dlg_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  HWND window = current();
  switch (message) {
    case WM_INITDIALOG:
      CheckDlgButton(dialog, KelvoGetRepos(window) == 51 ? kRadioRepository : kRadioCatalogue,
                     BST_CHECKED);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      if (id != IDOK) return FALSE;
      int32_t old_kind = KelvoGetRepos(window);
      int32_t kind = IsDlgButtonChecked(dialog, kRadioRepository) == BST_CHECKED ? 51 : 50;
      // Choosing the present kind closes the dialog without disconnecting or marking the diagram
      // as modified.
      if (kind == old_kind) {
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      // The second name: what the target is called once switched.
      std::string question = sync_format(
          res_string(43), {ReposGetTargetName(old_kind),
                           kind == 51 ? "Designer/2000" : get_dbms_name(KelvoGetDBMS(window))});
      int16_t ticked = 0;
      int answer = KelvoMessageBoxCheck(dialog, question.c_str(), MB_YESNO | MB_ICONQUESTION,
                                        res_string(2460), &ticked);
      // The answer decides only whether datatypes are mapped; on No the kind is switched all the
      // same.
      if (answer == IDYES) {
        // The bits are added to the stored value, so other flags in the property survive.
        intptr_t flags = KelvoGetWindowProp(window, kPropMapFlags) | 1;
        if (ticked) flags |= 2;
        KelvoSetWindowProp(window, kPropMapFlags, flags);
        // Must run before the DBMS is set to Oracle below: the code for kind 50 is read from the
        // window's current DBMS and would otherwise name the wrong side of the mapping.
        DTMap_MapDatatypes(window, ReposGetTargetCode(old_kind), 0, ReposGetTargetCode(kind), 0, 0,
                           old_kind == 50, kind == 50);
      }
      KelvoSetRepos(window, kind);
      // The open connection belongs to the former target.
      serverDisconnectModel();
      if (kind == 51) {
        KelvoSetDBMS(window, DBMS_ORACLE);
        KelvoSetDBMSVersion(window, dbms_default_version(DBMS_ORACLE));
      }
      // Follows the DBMS change, so the menus are built for the new one.
      DBMSUpdateMenus(KelvoGetDBMS(window));
      SetWindowProp(window, kPropModified, 1);
      EndDialog(dialog, IDOK);
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// Opening a context again for the same connection replaces the application name.
int ReposContextOpen(ServerRecord* connection, const char* application) {
  if (!connection || !application || !*application) return 0;
  contexts()[connection] = application;
  return 1;
}

// Closing a connection without a context does nothing. The key is the record's address, so the
// context should be closed before the record is freed, or a later record at that address would
// inherit it.
void ReposContextClose(ServerRecord* connection) { contexts().erase(connection); }

// The pointer leads into the map's own string and holds until the context is closed or opened
// anew.
const char* ReposContextApplication(const ServerRecord* connection) {
  auto found = contexts().find(connection);
  return found == contexts().end() ? nullptr : found->second.c_str();
}

int32_t KelvoGetRepos(HWND window) {
  return static_cast<int32_t>(KelvoGetWindowProp(window, kPropRepository));
}

// Afterwards the old kind equals the current one. A caller that needs the previous kind must read
// it first and store it back with KelvoSetOldRepos, as ReposResetForTasks does.
void KelvoSetRepos(HWND window, int32_t kind) {
  KelvoSetWindowProp(window, kPropRepository, kind);
  KelvoSetWindowProp(window, kPropOldRepository, kind);
}

int32_t KelvoGetOldRepos(HWND window) {
  return static_cast<int32_t>(KelvoGetWindowProp(window, kPropOldRepository));
}

void KelvoSetOldRepos(HWND window, int32_t kind) {
  KelvoSetWindowProp(window, kPropOldRepository, kind);
}

ServerRecord* KelvoGetSQLHandle(HWND window) {
  return reinterpret_cast<ServerRecord*>(KelvoGetWindowProp(window, kPropModelConnection));
}

void KelvoSetSQLHandle(HWND window, ServerRecord* connection) {
  KelvoSetWindowProp(window, kPropModelConnection, reinterpret_cast<intptr_t>(connection));
}

int32_t ReposGetTypeMapValue(int32_t kind) {
  for (const ReposType& t : kReposTypes)
    if (t.kind == kind) return t.map_resource;
  return 0;
}

const char* ReposGetTargetName(int32_t kind) {
  if (kind == 51) return "Designer/2000";
  return get_dbms_name(KelvoGetDBMS(current()));
}

// Outside kind 51 the result is a static buffer of at most 63 characters, overwritten by the next
// such call.
const char* ReposGetKindName(int32_t kind) {
  static char buffer[64];
  if (kind == 51) return "Designer/2000";
  std::snprintf(buffer, sizeof buffer, "%s", res_string(8484));
  return buffer;
}

// The result is either 51 or a DBMS id, so both sorts of target share one range of numbers when
// passed to the datatype mapping.
int32_t ReposGetTargetCode(int32_t kind) {
  return kind == 51 ? 51 : static_cast<int32_t>(KelvoGetDBMS(current()));
}

void ReposSetSyncMenuTexts(int32_t kind) {
  HMENU menu = kvoGetMenu(current());
  if (!menu) return;
  const char* name = ReposGetTargetName(kind);
  MenuSetDBMSItemText(name, 1, "Sync &Option...", menu, 49886, nullptr, 1);
  MenuSetDBMSItemText(name, 1, "...", menu, 49885, "S&ync Kelvo with", 0);
}

int ReposTargetCommand(void) { return ReposTargetDialog(current()); }

int ReposTargetDialog(HWND window) {
  return KelvoRunDialogParam(window, &repos_dlg_proc, kTemplate, "ReposTargetDlgProc", 0);
}

// Switches the kind without asking and returns the previous one, so the caller can restore it. If
// the kind is unchanged, just the old kind is brought into line and no mapping is started or
// ended.
int32_t ReposResetForTasks(int32_t kind, int keep_mapping) {
  HWND window = current();
  int32_t old_kind = KelvoGetRepos(window);
  if (kind == old_kind) {
    KelvoSetOldRepos(window, kind);
    return old_kind;
  }
  KelvoSetRepos(window, kind);
  serverSetReposKind(KelvoGetSQLHandle(window), kind);
  DbmsId dbms = KelvoGetDBMS(window);
  int32_t version = KelvoGetDBMSVersion(window);
  // The mapping runs from the old target to the new one: leaving 50 maps from the DBMS and its
  // version to 51, and returning to 50 maps the other way round.
  if (keep_mapping) {
    if (old_kind == 50)
      DTMapPBStart(dbms, version, 51, 0);
    else if (kind == 50)
      DTMapPBStart(51, 0, dbms, version);
    // KelvoSetRepos has just overwritten the old kind, so it is put back here.
    KelvoSetOldRepos(window, old_kind);
  } else {
    DTMapPBEnd();
    KelvoSetOldRepos(window, kind);
  }
  return old_kind;
}

// The window property owns its table: the one held before is deleted, and the caller gives up the
// new one.
void KelvoReplaceUdsProp(HWND window, UdsTable* table, int property) {
  auto* held = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, property));
  // Replacing a table by itself keeps it: deleting it would leave the slot dangling.
  if (held == table) return;
  uds_delete(held);
  KelvoSetWindowProp(window, property, reinterpret_cast<intptr_t>(table));
}

int sql_import_run_dpo_synch(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e) {
  // The host's synchronisation of physical storage objects runs against the system
  // catalogue.
  ReposResetForTasks(50, 1);
  // The kind is still 50 after this call. Since the mapping was kept, the kind in force before
  // remains readable through KelvoGetOldRepos.
  return static_cast<int>(kvoo(97, a, b, c, 0, d, e, 0));
}
