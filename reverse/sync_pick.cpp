// The object-pick dialog of a single-object compare (template 16120): one model object,
// what the matching found in the database, and the user's choice: take a named database
// object's state, rename or create the object in the database, or leave it alone.
#include <strings.h>

#include <string>

#include "companions/resources/resources.h"
#include "connect/catalog/catalog_dispatch.h"
#include "foundation/memory.h"
#include "foundation/objref_list.h"
#include "kelvo/connect.h"
#include "kelvo/connect_services.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "reverse/catalog_lists.h"
#include "reverse/sync_engine.h"
#include "reverse/sync_text.h"
#include "state/current_window.h"

namespace {

// Lets the user settle one model object, the first row of the context's model list, against the
// first pair and first target row. WM_INITDIALOG fills a file-wide state, builds the texts and
// preselects a button; the button commands then only change the stored choice. OK turns that
// choice into a pair status and, where needed, a changed target row, while Cancel leaves the pairs
// as they were. No database object is altered here: the outcome is only recorded in the context's
// lists.
enum : int {
  kExplain = 16121,
  kUseNamed = 16122,
  kNameBox = 16123,
  kRename = 16124,
  kLeave = 16125,
  kGroup = 16126,
  kCreate = 16127,
};

// The model, pair and target rows point into the context's lists, while names is a list this
// dialog creates and must delete. The choice uses the pair status values, so the initial 1 is
// SYNC_TO_MODEL.
struct PickState {
  SyncContext* context = nullptr;
  UdsRow model = nullptr, pair = nullptr, target = nullptr;
  int32_t choice = 1;
  UdsTable* names = nullptr;  // the database's table names, read on the first drop-down
};
PickState g_pick;

const char* text_at(UdsRow row, int col) {
  return row ? reinterpret_cast<const char*>(uds_row_val(col, row)) : nullptr;
}

// For these codes SyncPickLayout removes the rename button even if the server can alter the
// database.
bool xbase(uint32_t dbms) { return dbms == 177 || dbms == 180 || dbms == 181 || dbms == 182; }

// Clearing the pointer matters because null is what makes a drop-down read the list.
void free_names() {
  CatalogListForget(g_pick.names);
  uds_delete(g_pick.names);
  g_pick.names = nullptr;
}

}  // namespace

// Maps a status to one button: SYNC_TO_TARGET checks the rename button if a target row exists,
// else the create button. The layout may have destroyed either, hence the test for each control.
void SyncPickSetChoice(HWND dialog, int32_t choice) {
  int id = kUseNamed;
  if (choice == SYNC_TO_TARGET)
    id = g_pick.target ? kRename : kCreate;
  else if (choice == SYNC_LINK || choice == SYNC_LEAVE)
    id = kLeave;
  for (int b : {kUseNamed, kRename, kLeave, kCreate})
    if (GetDlgItem(dialog, b)) CheckDlgButton(dialog, b, b == id ? BST_CHECKED : 0);
  if (HWND box = GetDlgItem(dialog, kNameBox)) EnableWindow(box, id == kUseNamed);
}

// Also sets the starting choice, so it must run before SyncPickSetChoice: the pair's status if
// there is a pair, otherwise 1.
void SyncPickLayout(HWND dialog, SyncContext* c) {
  const char* m = ObjRefGetName(g_pick.model);
  const char* o = ObjRefGetOwner(g_pick.model);
  const char* x = c->target_name;
  const char* t = text_at(g_pick.target, 0);
  std::string explain;
  if (g_pick.pair) {
    explain = sync_format(res_string(201), {o ? o : "", m, x, t});
    // The model row's kind is compared with target column 1, the column that SyncPickApply fills
    // with the found id.
    if (c->match_by_id && g_pick.target &&
        ObjRefGetKind(g_pick.model) == static_cast<long>(uds_row_val(1, g_pick.target)))
      explain += sync_format(res_string(205), {x, t});
    else if (SyncPairGetStatus(g_pick.pair) != SYNC_TO_TARGET)
      explain += sync_format(res_string(207), {x});
    else
      explain += res_string(206);
    g_pick.choice = SyncPairGetStatus(g_pick.pair);
  } else {
    explain = sync_format(res_string(201), {o ? o : "", m, x, res_string(2392)});
    g_pick.choice = 1;
  }
  SetDlgItemText(dialog, kExplain, explain.c_str());
  std::string use =
      g_pick.pair ? std::string(res_string(2393)) + " &Kelvo " + res_string(2376) + " " + m + " " +
                        res_string(2394) + ":"
                  : std::string("&") + res_string(2395) + " " + x + " " + res_string(2376) + ":";
  SetDlgItemText(dialog, kUseNamed, use.c_str());
  const char* display = text_at(g_pick.target, 3);
  // The display text in column 3 wins, then the name in column 0, then an empty box.
  SetDlgItemText(dialog, kNameBox, display && *display ? display : t ? t : "");
  bool alter = serverCanAlterDatabase(c->connection) != 0;
  if (!(g_pick.pair && g_pick.target && alter && !xbase(c->dbms))) {
    if (HWND b = GetDlgItem(dialog, kRename)) DestroyWindow(b);
  } else {
    std::string rename = std::string("&") + res_string(2393) + " " + x + " " + res_string(2376) +
                         " " + (t ? t : "") + " " + res_string(2394) + " " + m;
    SetDlgItemText(dialog, kRename, rename.c_str());
  }
  if (!alter) {
    if (HWND b = GetDlgItem(dialog, kCreate)) DestroyWindow(b);
  } else if (HWND b = GetDlgItem(dialog, kCreate)) {
    // The button's own template text is the format, so it is read before being replaced.
    char format[256] = {};
    GetWindowText(b, format, sizeof format);
    SetWindowText(b, sync_format(format, {x}).c_str());
  }
  KelvoDlgCenter(dialog);
}

// Returns 1 once the choice is recorded and 0 after a message, in which case the lists are still
// untouched and the dialog stays open.
int SyncPickApply(HWND dialog, UdsTable* names, SyncContext* c, int32_t choice) {
  if (choice == SYNC_TO_TARGET) {
    // Rename keeps the pair's target row and changes just the status; create goes on to drop that
    // row.
    if (g_pick.pair && IsDlgButtonChecked(dialog, kCreate) != BST_CHECKED) {
      SyncPairSetStatus(g_pick.pair, SYNC_TO_TARGET);
    } else {
      if (!g_pick.pair) g_pick.pair = SyncPairAdd(c->pair_list, g_pick.model, nullptr, 0);
      if (g_pick.target) {
        // The pair still refers to the deleted row until SyncPairSetDbRow clears it below, so the
        // two steps belong together.
        uds_delete_row_handle(c->target_list, g_pick.target);
        g_pick.target = nullptr;
      }
      SyncPairSetDbRow(g_pick.pair, nullptr);
      SyncPairSetStatus(g_pick.pair, SYNC_TO_TARGET);
    }
    return 1;
  }
  if (choice == SYNC_LEAVE) {
    if (!g_pick.pair) g_pick.pair = SyncPairAdd(c->pair_list, g_pick.model, g_pick.target, 0);
    SyncPairSetStatus(g_pick.pair, SYNC_LEAVE);
    return 1;
  }
  char typed[256] = {};
  GetDlgItemText(dialog, kNameBox, typed, sizeof typed);
  // Only trailing spaces go, so a box holding just spaces counts as empty.
  std::string text = typed;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  const char* x = c->target_name;
  if (text.empty()) {
    KelvoMessageBox(dialog, sync_format(res_string(213), {x}).c_str(), res_string(3004),
                    MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  std::string owner, name = text;
  // The first point splits the text: "a.b.c" gives owner "a" and name "b.c". The connection's user
  // stands in only when there is no point at all, so ".t" leaves the owner empty.
  size_t point = text.find('.');
  if (point != std::string::npos) {
    owner = text.substr(0, point);
    name = text.substr(point + 1);
  } else if (const char* user = serverGetUser(c->connection)) {
    owner = user;
  }
  int32_t id = 0;
  bool found = false;
  // Once the drop-down has been opened, its list answers the lookup and can replace the owner with
  // the row's own; before that the server is asked.
  if (names) {
    if (UdsRow row =
            CatalogListFindByName(names, name.c_str(), owner.empty() ? nullptr : owner.c_str())) {
      if (const char* o = text_at(row, 2)) owner = o;
      id = static_cast<int32_t>(uds_row_val(1, row));
      found = true;
    }
  } else {
    bool owners = !(SyncPrefs(kvo_current_window()) & SYNC_PREF_NO_OWNER);
    found = serverFindTableWithName(c->connection, &id, name.c_str(), c->match_by_id,
                                    owner.empty() ? nullptr : owner.c_str(), owners, 0, 0) != 0;
  }
  if (!found) {
    KelvoMessageBox(dialog, sync_format(res_string(208), {x, owner.c_str(), name.c_str()}).c_str(),
                    res_string(3004), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  if (!g_pick.pair) g_pick.pair = SyncPairAdd(c->pair_list, g_pick.model, nullptr, choice);
  // A missing target row is appended and tied to the pair; an existing one is overwritten in
  // place.
  if (!g_pick.target) {
    g_pick.target = uds_append_new_row(c->target_list);
    SyncPairSetDbRow(g_pick.pair, g_pick.target);
  }
  udsrow_set_string_col(g_pick.target, 0, kvostr_dup(name.c_str()));
  udsrow_set_string_col(g_pick.target, 2, owner.empty() ? nullptr : kvostr_dup(owner.c_str()));
  udsrow_set_int_col(g_pick.target, 1, id);
  SyncPairSetStatus(g_pick.pair, choice);
  return 1;
}

INT_PTR SyncPickDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* c = reinterpret_cast<SyncContext*>(lparam);
      if (!c) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      serverSetMsgWindow(dialog);
      // Drops whatever an earlier run of the dialog left in the shared state.
      g_pick = PickState();
      g_pick.context = c;
      g_pick.model = uds_nth_row(c->model_list, 0);
      if (!g_pick.model) {
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      g_pick.pair = uds_nth_row(c->pair_list, 0);
      g_pick.target = uds_nth_row(c->target_list, 0);
      SyncPickLayout(dialog, c);
      SyncPickSetChoice(dialog, g_pick.choice);
      char format[256] = {};
      GetWindowText(dialog, format, sizeof format);
      SetWindowText(dialog, sync_format(format, {c->target_name}).c_str());
      SetFocus(GetDlgItem(dialog, kNameBox));
      // FALSE tells Windows to keep the focus set above.
      return FALSE;
    }
    case WM_COMMAND: {
      SyncContext* c = g_pick.context;
      if (!c) return FALSE;
      int id = LOWORD(wparam);
      switch (id) {
        case kUseNamed:
          g_pick.choice = 1;
          EnableWindow(GetDlgItem(dialog, kNameBox), TRUE);
          return TRUE;
        case kRename:
        case kCreate:
          g_pick.choice = SYNC_TO_TARGET;
          EnableWindow(GetDlgItem(dialog, kNameBox), FALSE);
          return TRUE;
        case kLeave:
          g_pick.choice = SYNC_LEAVE;
          EnableWindow(GetDlgItem(dialog, kNameBox), FALSE);
          return TRUE;
        case kNameBox:
          if (HIWORD(wparam) == CBN_DROPDOWN && !g_pick.names) {
            // The fill operation works on the context's target list, so a fresh list is swapped in
            // for the call and the matched one put back afterwards. Otherwise the table names
            // would mix with the row being compared.
            UdsTable* saved = c->target_list;
            c->target_list = CatalogListNew(SYNC_TYPE_TABLE, static_cast<int32_t>(c->dbms));
            SyncRunOp(c, SYNC_OP_FILL_TARGET);
            g_pick.names = c->target_list;
            c->target_list = saved;
            CatalogListSort(g_pick.names, SYNC_TYPE_TABLE);
            CatalogListFillListBox(g_pick.names, GetDlgItem(dialog, kNameBox), 1);
          }
          return TRUE;
        case IDOK:
          // The names are freed only after a successful apply, since the apply searches them and a
          // refused entry needs them again.
          if (!SyncPickApply(dialog, g_pick.names, c, g_pick.choice)) return TRUE;
          free_names();
          g_pick.context = nullptr;
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          free_names();
          g_pick.context = nullptr;
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}
