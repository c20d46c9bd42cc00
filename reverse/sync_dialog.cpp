// The compare dialog of a synch type (templates 16140 and 16150): the unpaired model
// objects, the unpaired target objects and the pairs with their directions. The user pairs
// objects, sets directions and removes pairs, and ends with OK (apply) or Cancel. One
// compare dialog runs at a time; its context is kept here while it runs.
#include <strings.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/objref_list.h"
#include "kelvo/connect.h"
#include "kelvo/connect_services.h"
#include "kelvo/dialogs.h"
#include "kelvo/model.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "model/attribute.h"
#include "model/model_records.h"
#include "reverse/import_run_status.h"
#include "reverse/sync_clients.h"
#include "reverse/sync_engine.h"
#include "reverse/sync_text.h"
#include "schemagen/options.h"

namespace {

// Control ids of the dialog templates. A template need not hold all of them, and some controls are
// destroyed at start, so the helpers below look each one up and skip it when it is absent.
enum : int {
  kModelBox = 16145,
  kTargetBox = 16149,
  kPairBox = 16151,
  kImport = 16146,
  kExport = 16147,
  kLink = 16148,
  kRemove = 16152,
  kGenerate = 16161,
  kImportDialog = 16162,
  kInclude = 16284,
  kModelName = 16153,
  kModelText = 16158,
  kTargetName = 16159,
  kParentTable = 16154,
  kParentEntity = 16155,
  kParentTargetLabel = 16268,
  kParentLogicalLabel = 16269,
  kHelp = 16144,
};

// Set by init_dialog and cleared just before EndDialog, so null means that no compare dialog runs.
// The context stays the caller's; the dialog frees nothing in it.
SyncContext* g_context = nullptr;
// Index 0 is the target list, 1 the model list and 2 the pair list. True means the notice may
// still be shown.
bool g_notice[3];  // one out-of-space notice per list and dialog

using Rows = std::vector<UdsRow>;

// Calls f for the rows in slot order and skips slot indexes that give no row; a null table counts
// as empty. The walk has no early exit, so callers that want to stop set a flag and return at once
// for the remaining rows.
template <typename F>
void each_row(UdsTable* t, F f) {
  if (!t) return;
  for (int i = 0; i < uds_get_nslots(t); ++i)
    if (UdsRow row = uds_row_by_index(t, i)) f(row);
}

// The column value is a pointer held by the row, so the text is borrowed and lasts no longer than
// that value does.
const char* text_at(UdsRow row, int col) {
  return row ? reinterpret_cast<const char*>(uds_row_val(col, row)) : nullptr;
}

HWND item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// Collects the row handles stored as item data, in list box order. A missing box or an error count
// of -1 gives an empty result, and LB_GETSEL is tested for a positive value because it is negative
// on error.
Rows selected(HWND dialog, int id) {
  Rows rows;
  HWND box = item(dialog, id);
  int n = box ? static_cast<int>(SendMessage(box, LB_GETCOUNT, 0, 0)) : 0;
  for (int i = 0; i < n; ++i)
    if (SendMessage(box, LB_GETSEL, i, 0) > 0)
      rows.push_back(reinterpret_cast<UdsRow>(SendMessage(box, LB_GETITEMDATA, i, 0)));
  return rows;
}

// Placeholder lines can be selected like others but stand for no object, so they are dropped
// before anything is counted or paired. Null handles go too.
Rows without_placeholders(const Rows& rows, bool model) {
  Rows out;
  for (UdsRow r : rows)
    if (r && !(model ? SyncIsPlaceholderModelRow(r) : SyncIsPlaceholderTargetRow(r)))
      out.push_back(r);
  return out;
}

// Target, status and model are split by tabs in that order. A one-sided pair shows the placeholder
// text on its empty side, since the row text functions accept null.
std::string pair_text(UdsRow pair) {
  return SyncTargetRowText(SyncPairGetDbRow(pair)) + "\t" + SyncPairStatusText(pair) + "\t" +
         SyncModelRowText(SyncPairGetModelRow(pair));
}

const char* label_or(const char* label) { return label && *label ? label : res_string(2973); }

void out_of_space(HWND dialog, int which, const char* source, const char* label) {
  // The flag drops before the message box opens, so later refills of the same full list stay
  // silent until a new dialog sets it again.
  if (!g_notice[which]) return;
  g_notice[which] = false;
  std::string text = sync_format(res_string(2946), {source, label, source, label});
  KelvoMessageBox(dialog, text.c_str(), res_string(3004), MB_OK | MB_ICONEXCLAMATION);
}

// Fills a list box with the rows no pair holds (and the placeholder), selecting those of
// select.
void fill_side(HWND dialog, int id, UdsTable* list, bool model, const Rows& select) {
  // The list is rebuilt from the context each time, so the pair list must already be in its new
  // state when this is called; a row just paired vanishes here and a row just released comes back.
  HWND box = item(dialog, id);
  if (!box) return;
  SendMessage(box, LB_RESETCONTENT, 0, 0);
  // Rows are compared by handle, not by text, so two objects with the same name are kept apart.
  std::unordered_set<UdsRow> held;
  each_row(g_context->pair_list, [&](UdsRow p) {
    if (UdsRow r = model ? SyncPairGetModelRow(p) : SyncPairGetDbRow(p)) held.insert(r);
  });
  std::unordered_set<UdsRow> wanted(select.begin(), select.end());
  bool full = false;
  each_row(list, [&](UdsRow r) {
    if (full) return;
    bool placeholder = model ? SyncIsPlaceholderModelRow(r) : SyncIsPlaceholderTargetRow(r);
    // The placeholder is shown even if a pair should hold it.
    if (!placeholder && held.count(r)) return;
    std::string text = model ? SyncModelRowText(r) : SyncTargetRowText(r);
    LRESULT at = SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // A negative result means the box could not take the string. Filling ends there, and the rows
    // already added stay usable.
    if (at < 0) {
      full = true;
      return;
    }
    // The index the box returned is used rather than a counter, as skipped rows, or a box that
    // sorts, would put the two out of step.
    SendMessage(box, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(r));
    if (wanted.count(r)) SendMessage(box, LB_SETSEL, TRUE, at);
  });
  if (full) {
    if (model)
      out_of_space(dialog, 1, "Kelvo", label_or(g_context->model_label));
    else
      out_of_space(dialog, 0, g_context->target_name, label_or(g_context->target_label));
  }
}

// Generate needs at least one pair that goes to the target and has no target row yet; import needs
// the mirror case. A pair with both rows, such as a rename, enables neither button. Generate also
// asks whether the connection may alter the database.
void set_generate_import(HWND dialog) {
  bool generate = false, import = false;
  each_row(g_context->pair_list, [&](UdsRow p) {
    int32_t s = SyncPairGetStatus(p);
    if (s == SYNC_TO_TARGET && SyncPairGetModelRow(p) && !SyncPairGetDbRow(p)) generate = true;
    if (s == SYNC_TO_MODEL && SyncPairGetDbRow(p) && !SyncPairGetModelRow(p)) import = true;
  });
  if (HWND b = item(dialog, kGenerate))
    EnableWindow(b, g_context->gates[SYNC_GATE_OFFER_GENERATE] && generate &&
                        serverCanAlterDatabase(g_context->connection));
  if (HWND b = item(dialog, kImportDialog))
    EnableWindow(b, g_context->gates[SYNC_GATE_OFFER_IMPORT] && import);
}

// The items hold pair row handles, so the box must be filled again after pairs are sorted or
// deleted, or a line would show one pair and act on another.
void fill_pairs(HWND dialog, const Rows& select) {
  HWND box = item(dialog, kPairBox);
  if (!box) return;
  SendMessage(box, LB_RESETCONTENT, 0, 0);
  std::unordered_set<UdsRow> wanted(select.begin(), select.end());
  // Stays -1 until a wanted pair is added, then keeps the index of the first one for scrolling.
  int first = -1;
  bool full = false;
  each_row(g_context->pair_list, [&](UdsRow p) {
    if (full) return;
    std::string text = pair_text(p);
    LRESULT at = SendMessage(box, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (at < 0) {
      full = true;
      return;
    }
    SendMessage(box, LB_SETITEMDATA, at, reinterpret_cast<LPARAM>(p));
    if (wanted.count(p)) {
      SendMessage(box, LB_SETSEL, TRUE, at);
      if (first < 0) first = static_cast<int>(at);
    }
  });
  // Scrolls so that the first selected pair is in view, which matters when a sort has moved new
  // pairs far down.
  if (first >= 0) SendMessage(box, LB_SETTOPINDEX, first, 0);
  if (full)
    out_of_space(dialog, 2, "Kelvo",
                 (std::string(res_string(2974)) + label_or(g_context->target_label)).c_str());
  // Both buttons depend on the pairs' statuses, so they are worked out again after each fill
  // rather than by the callers.
  set_generate_import(dialog);
}

void clear_selection(HWND dialog, int id) {
  // With LB_SETSEL an index of -1 means all items of a multiple-selection box.
  if (HWND box = item(dialog, id)) SendMessage(box, LB_SETSEL, FALSE, -1);
}

// Details appear for exactly one object per side; with none or several selected that side is
// passed as null and the slot clears its fields.
void show_details(HWND dialog) {
  Rows models = selected(dialog, kModelBox), targets = selected(dialog, kTargetBox);
  Rows pairs = selected(dialog, kPairBox);
  UdsRow model = models.size() == 1 ? models[0] : nullptr;
  UdsRow target = targets.size() == 1 ? targets[0] : nullptr;
  // One selected pair overrides the side lists, and its missing side is null even if that list has
  // a selection.
  if (pairs.size() == 1) {
    model = SyncPairGetModelRow(pairs[0]);
    target = SyncPairGetDbRow(pairs[0]);
    if (g_context->type == SYNC_TYPE_SUBJECT_AREA && item(dialog, kInclude))
      CheckDlgButton(dialog, kInclude, SyncPairIsUnflagged(pairs[0]) ? BST_CHECKED : BST_UNCHECKED);
  }
  // The slot functions take no row argument, so current_row carries it: first the model row, then
  // the target row. It is reset afterwards so that no later code finds a stale row.
  g_context->current_row = model;
  if (intptr_t op = SyncOpAt(g_context, SYNC_OP_SHOW_MODEL))
    reinterpret_cast<SyncDialogOp>(op)(dialog, g_context);
  g_context->current_row = target;
  if (intptr_t op = SyncOpAt(g_context, SYNC_OP_SHOW_TARGET))
    reinterpret_cast<SyncDialogOp>(op)(dialog, g_context);
  g_context->current_row = nullptr;
}

// Compares the texts as shown, ignoring case, so CUSTOMER and Customer count as the same. A
// one-sided pair is never the same.
bool same_names(UdsRow pair) {
  UdsRow m = SyncPairGetModelRow(pair), t = SyncPairGetDbRow(pair);
  return m && t && strcasecmp(SyncModelRowText(m).c_str(), SyncTargetRowText(t).c_str()) == 0;
}

void enable(HWND dialog, int id, bool on) {
  if (HWND b = item(dialog, id)) EnableWindow(b, on ? TRUE : FALSE);
}

// Works out which directions the selection permits. m and t count the model and target objects
// concerned, taken from the side lists if they have a selection and from the selected pairs
// otherwise.
void set_buttons(HWND dialog) {
  const SyncContext* c = g_context;
  Rows models = without_placeholders(selected(dialog, kModelBox), true);
  Rows targets = without_placeholders(selected(dialog, kTargetBox), false);
  Rows pairs = selected(dialog, kPairBox);
  // Placeholders count here, although they are left out of m and t. Selecting just a placeholder
  // is therefore a list selection with m and t both 0, and all three direction buttons go off.
  bool lists = !selected(dialog, kModelBox).empty() || !selected(dialog, kTargetBox).empty();
  size_t m = 0, t = 0;
  bool import = true, exprt = true, link = true;
  if (lists) {
    m = models.size();
    t = targets.size();
  } else {
    for (UdsRow p : pairs) {
      UdsRow mr = SyncPairGetModelRow(p), tr = SyncPairGetDbRow(p);
      if (tr && !mr) {
        link = false;
        if (!c->import_one_sided) import = false;
      }
      if (mr && !tr) {
        link = false;
        if (!c->export_one_sided) exprt = false;
      }
      // Pairs whose names already agree add nothing to the counts, so a selection of such pairs
      // alone ends with m and t at 0 and no direction on offer.
      if (same_names(p)) continue;
      if (mr) ++m;
      if (tr) ++t;
    }
  }
  if (m == 0 && t == 0) import = exprt = link = false;
  if (m == 0 || t == 0) link = false;
  // Several objects cannot be paired with one. Two models and one target disable everything, while
  // two models alone may still be exported as two one-sided pairs. Selected pairs are exempt, as
  // each already has its own partner.
  if (lists && ((m > 1 && t > 0) || (t > 1 && m > 0))) import = exprt = link = false;
  // The gate depends on what an export would mean. One model with one target is a rename, a model
  // alone is a creation in the target, and a target alone needs the one-sided permission.
  if (m && t)
    exprt = exprt && c->gates[SYNC_GATE_RENAME];
  else if (m)
    exprt = exprt && c->gates[SYNC_GATE_CREATE_IN_TARGET];
  else if (t)
    exprt = exprt && c->export_one_sided;
  exprt = exprt && serverCanAlterDatabase(c->connection);
  if (m && t)
    import = import && c->gates[SYNC_GATE_UPDATE_MODEL];
  else if (m)
    import = import && c->import_one_sided;
  else if (t)
    import = import && c->gates[SYNC_GATE_CREATE_IN_MODEL];
  enable(dialog, kImport, import);
  enable(dialog, kExport, exprt);
  enable(dialog, kLink, link);
  bool changed = false;
  for (UdsRow p : pairs) changed = changed || SyncPairGetStatus(p) != SYNC_SAME;
  // Remove looks for at least one selected pair whose status is not SYNC_SAME, and is off while a
  // side list has the selection.
  enable(dialog, kRemove, !lists && changed);
  if (c->type == SYNC_TYPE_SUBJECT_AREA) enable(dialog, kInclude, !lists && pairs.size() == 1);
}

void refresh(HWND dialog) {
  show_details(dialog);
  set_buttons(dialog);
}

// Has two uses. With pairs selected it changes their status; otherwise it makes new pairs from the
// side lists and gives them the status.
void set_direction(HWND dialog, int32_t status) {
  Rows pairs = selected(dialog, kPairBox);
  if (!pairs.empty()) {
    for (UdsRow p : pairs) SyncPairSetStatus(p, status);
    // The same pair handles can be selected again here, because a change of status does not sort
    // the list.
    fill_pairs(dialog, pairs);
    refresh(dialog);
    return;
  }
  Rows models = without_placeholders(selected(dialog, kModelBox), true);
  Rows targets = without_placeholders(selected(dialog, kTargetBox), false);
  if (models.empty() && targets.empty()) return;
  // This is the rule of set_buttons again, needed because a double click comes here without
  // passing a button.
  if ((models.size() > 1 && !targets.empty()) || (targets.size() > 1 && !models.empty())) return;
  Rows made;
  // The longer side sets the number of pairs. Three models and no target give three pairs with a
  // null target; one of each gives a single full pair.
  for (size_t i = 0; i < std::max(models.size(), targets.size()); ++i) {
    UdsRow m = i < models.size() ? models[i] : nullptr;
    UdsRow t = i < targets.size() ? targets[i] : nullptr;
    UdsRow p = SyncPairAdd(g_context->pair_list, m, t, status);
    // Objects with equal names have nothing to carry over, so the requested direction gives way to
    // SYNC_SAME.
    if (same_names(p)) SyncPairSetStatus(p, SYNC_SAME);
    // The object's row is kept instead of the pair handle: the sort moves values between pair
    // rows, after which p may hold a different pair.
    made.push_back(m ? m : t);
  }
  SyncPairListSort(g_context->pair_list, g_context->type);
  // The new pairs, found again by their rows after the sort.
  std::unordered_set<UdsRow> rows(made.begin(), made.end());
  Rows select;
  each_row(g_context->pair_list, [&](UdsRow p) {
    UdsRow key = SyncPairGetModelRow(p) ? SyncPairGetModelRow(p) : SyncPairGetDbRow(p);
    if (rows.count(key) || rows.count(SyncPairGetDbRow(p))) select.push_back(p);
  });
  // Both side lists are filled again without a selection, so the rows just paired leave them and
  // the new pairs become the sole selection.
  fill_side(dialog, kModelBox, g_context->model_list, true, {});
  fill_side(dialog, kTargetBox, g_context->target_list, false, {});
  fill_pairs(dialog, select);
  refresh(dialog);
}

void remove_pairs(HWND dialog) {
  // A double click on a pair also leads here, so read-only mode is tested here and not just by the
  // absence of the button.
  if (g_context->read_only) return;
  Rows pairs = selected(dialog, kPairBox);
  Rows models, targets;
  // Both sides are read before the pair row is deleted, as its values are gone afterwards.
  for (auto it = pairs.rbegin(); it != pairs.rend(); ++it) {
    if (UdsRow m = SyncPairGetModelRow(*it)) models.push_back(m);
    if (UdsRow t = SyncPairGetDbRow(*it)) targets.push_back(t);
    uds_delete_row_handle(g_context->pair_list, *it);
  }
  // Compacting waits until the loop has finished with the handles it collected.
  uds_compact(g_context->pair_list);
  // The released objects return to their lists selected, so the user can pair them differently
  // straight away.
  fill_side(dialog, kModelBox, g_context->model_list, true, models);
  fill_side(dialog, kTargetBox, g_context->target_list, false, targets);
  fill_pairs(dialog, {});
  enable(dialog, kRemove, false);
  enable(dialog, kInclude, false);
  refresh(dialog);
}

// The generate button: the schema-generation options of the objects the compare would
// create in the database (every pair of status 2 with a model row and no target row; no
// columns), asked of the host for the connection and the DBMS.
void generate_options(HWND dialog) {
  // The run's export list is borrowed to carry the objects of the request.
  HandleList* list = &g_context->export_list;
  if (g_context->type != SYNC_TYPE_COLUMN)
    each_row(g_context->pair_list, [&](UdsRow p) {
      if (SyncPairGetStatus(p) == SYNC_TO_TARGET && SyncPairGetModelRow(p) && !SyncPairGetDbRow(p))
        HandleListAddHandle(list, ObjRefGetObject(SyncPairGetModelRow(p)));
    });
  GenOptionsRequest request;
  GenOptionsRequestInit(&request);
  request.mode = 1;
  request.entities = list;
  request.connection = g_context->connection;
  request.dbms = static_cast<DbmsId>(g_context->dbms);
  GenOptionsRequestSend(dialog, &request);
  // The list is emptied again, because after_compare in the engine starts an export when its count
  // is above 0, and objects gathered for the options alone must not cause that.
  HandleListDelete(list);
  HandleListInit(list);
}

bool cancel_allowed(HWND dialog) {
  const SyncContext* c = g_context;
  // The question is asked just where the context names a text for it, and not for columns or a
  // single object; elsewhere Cancel closes at once.
  if (!c->cancel_question || c->type == SYNC_TYPE_COLUMN || c->single_object) return true;
  return KelvoMessageBox(dialog, res_string(static_cast<int>(c->cancel_question)), res_string(3004),
                         MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void set_caption(HWND dialog) {
  // The template's caption is itself the format string. It can be filled once per dialog, since
  // the finished caption has replaced it.
  char format[256] = {};
  GetWindowText(dialog, format, sizeof format);
  std::string caption = sync_format(
      format, {g_context->source_label, g_context->target_name,
               g_context->repository_labels ? g_context->logical_label : g_context->model_label});
  SetWindowText(dialog, caption.c_str());
}

void init_dialog(HWND dialog, SyncContext* c) {
  // Must come first: the fill, detail and button helpers read g_context and not the parameter.
  g_context = c;
  g_notice[0] = g_notice[1] = g_notice[2] = true;
  // Server messages belong to the dialog while it runs; run_dialog in the engine hands them back
  // to the owner window.
  serverSetMsgWindow(dialog);
  if (c->type != SYNC_TYPE_SUBJECT_AREA)
    if (HWND b = item(dialog, kInclude)) DestroyWindow(b);
  // The sort precedes the collection of changed pairs, because it moves values between rows and
  // handles taken earlier would point at other pairs.
  SyncPairListSort(c->pair_list, c->type);
  Rows changed;
  each_row(c->pair_list, [&](UdsRow p) {
    int32_t s = SyncPairGetStatus(p);
    if (s == SYNC_TO_MODEL || s == SYNC_TO_TARGET || s == SYNC_LINK) changed.push_back(p);
  });
  // With no changed pair to select, the first row of each side is chosen instead. It ends up
  // selected only if fill_side shows it, which it does not for an ordinary row that a pair holds.
  Rows model_first, target_first;
  if (changed.empty()) {
    if (UdsRow r = uds_nth_row(c->model_list, 0)) model_first.push_back(r);
    if (UdsRow r = uds_nth_row(c->target_list, 0)) target_first.push_back(r);
  }
  fill_side(dialog, kTargetBox, c->target_list, false, target_first);
  fill_side(dialog, kModelBox, c->model_list, true, model_first);
  fill_pairs(dialog, changed);
  // The labels slot can destroy controls that the mode does not offer, so it runs before the
  // refresh that enables and fills what remains.
  if (intptr_t op = SyncOpAt(c, SYNC_OP_LABELS)) reinterpret_cast<SyncDialogOp>(op)(dialog, c);
  set_caption(dialog);
  refresh(dialog);
}

}  // namespace

// Nothing is applied to the model or the target here. The dialog edits the pair list, and the
// engine applies it after IDOK.
INT_PTR SyncCompareDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* c = reinterpret_cast<SyncContext*>(lparam);
      if (!c) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      init_dialog(dialog, c);
      return TRUE;
    }
    case WM_COMMAND: {
      // Controls can send commands before the dialog is set up or after its context is cleared,
      // and the handlers below would then use a null context.
      if (!g_context) return FALSE;
      int id = LOWORD(wparam), code = HIWORD(wparam);
      switch (id) {
        case kModelBox:
        case kTargetBox:
          if (code == LBN_SELCHANGE) {
            // The side lists and the pair list are never left selected together by a click, so the
            // helpers can tell which of them the user means. A model and a target may be selected
            // at once, which is how a pair is made.
            clear_selection(dialog, kPairBox);
            refresh(dialog);
          } else if (code == LBN_DBLCLK) {
            set_direction(dialog, id == kModelBox ? SYNC_TO_TARGET : SYNC_TO_MODEL);
          }
          return TRUE;
        case kPairBox:
          if (code == LBN_SELCHANGE) {
            clear_selection(dialog, kModelBox);
            clear_selection(dialog, kTargetBox);
            refresh(dialog);
          } else if (code == LBN_DBLCLK) {
            remove_pairs(dialog);
          }
          return TRUE;
        case kImport:
        case kExport:
        case kLink: {
          HWND b = item(dialog, id);
          // A command can name a button that is disabled or was destroyed in read-only mode;
          // neither may change a pair.
          if (b && IsWindowEnabled(b))
            set_direction(dialog, id == kImport   ? SYNC_TO_MODEL
                                  : id == kExport ? SYNC_TO_TARGET
                                                  : SYNC_LINK);
          return TRUE;
        }
        case kRemove:
          remove_pairs(dialog);
          return TRUE;
        case kGenerate:
          generate_options(dialog);
          return TRUE;
        case kImportDialog:
          ImportRunWithStatus(dialog, 0, 4021, serverGetConnectKind(g_context->connection),
                              static_cast<int32_t>(g_context->dbms), 0, 0, 0);
          return TRUE;
        case kInclude: {
          Rows pairs = selected(dialog, kPairBox);
          if (pairs.size() == 1)
            SyncPairSetUnflagged(pairs[0], IsDlgButtonChecked(dialog, kInclude) == BST_CHECKED);
          return TRUE;
        }
        case IDOK:
          // Cleared before EndDialog so that commands sent while the window goes down are refused.
          g_context = nullptr;
          EndDialog(dialog, IDOK);
          return TRUE;
        case IDCANCEL:
          // A refused Cancel leaves the context and the dialog as they were.
          if (!cancel_allowed(dialog)) return TRUE;
          g_context = nullptr;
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

int SyncDlgHelpTopic(void) {
  // Topic 362 is the general answer, given without a running dialog and for types that have no
  // topic of their own.
  if (!g_context) return 362;
  switch (g_context->type) {
    case SYNC_TYPE_SUBJECT_AREA:
      return 32024;
    case SYNC_TYPE_SA_ENTITY:
      return 32025;
    case SYNC_TYPE_ATTRIBUTE:
      return 32023;
    case SYNC_TYPE_ENTITY:
      return 32022;
    default:
      return 362;
  }
}

// ---- Labels and details ----

namespace {

// The control's text from the template is the format and is overwritten with the result, so a
// second call would find no placeholders to fill. Absent controls are skipped.
void fill_format(HWND dialog, int id, std::initializer_list<const char*> args) {
  HWND control = item(dialog, id);
  if (!control) return;
  char format[256] = {};
  GetWindowText(control, format, sizeof format);
  SetWindowText(control, sync_format(format, args).c_str());
}

void set_item(HWND dialog, int id, const char* text) {
  // A null text clears the control instead of leaving the previous object's text.
  if (HWND control = item(dialog, id)) SetWindowText(control, text ? text : "");
}

void destroy(HWND dialog, int id) {
  if (HWND control = item(dialog, id)) DestroyWindow(control);
}

}  // namespace

// In repository mode the logical label names both sides; otherwise each side has its own. This
// runs once per dialog, through the labels slot.
int32_t SyncDlgSetLabels(HWND dialog, SyncContext* c) {
  bool repos = c->repository_labels != 0;
  const char* model = repos ? c->logical_label : c->model_label;
  const char* target = repos ? c->logical_label : c->target_label;
  fill_format(dialog, 16265, {model});
  fill_format(dialog, 16266, {model});
  fill_format(dialog, 16156, {c->target_name, target});
  fill_format(dialog, 16157, {c->target_name, target});
  fill_format(dialog, 16271, {c->logical_label});
  fill_format(dialog, 16272, {model});
  fill_format(dialog, 16273, {c->source_label, target});
  // The second model text has no use when logical names are compared, so the label and the field
  // go together. The show functions test for the field before they fill it.
  if (c->logical_names) {
    destroy(dialog, 16272);
    destroy(dialog, kModelText);
  }
  if (!c->gates[SYNC_GATE_OFFER_GENERATE]) destroy(dialog, kGenerate);
  if (!c->gates[SYNC_GATE_OFFER_IMPORT]) destroy(dialog, kImportDialog);
  // Destroyed rather than disabled, since set_buttons would enable a disabled button again at the
  // next selection.
  if (c->read_only)
    for (int id : {kImport, kExport, kLink, kRemove}) destroy(dialog, id);
  return 1;
}

int32_t SyncDlgSetTableLabels(HWND dialog, SyncContext* c) {
  // The common labels come first; the parent table's fields are added to them.
  SyncDlgSetLabels(dialog, c);
  EntityRecord* table = c->current_table;
  if (c->logical_names) {
    destroy(dialog, kParentTable);
    destroy(dialog, kParentTargetLabel);
  } else {
    set_item(dialog, kParentTargetLabel, c->target_parent_label);
    std::string name = table && table->db_name ? table->db_name : "";
    const char* user = serverGetUser(c->connection);
    // The owner is shown when it differs from the connected user, ignoring case. Owner OPS with
    // user ops gives ORDERS, with user APP it gives OPS.ORDERS. Without a known user the owner is
    // shown.
    if (table && table->owner && *table->owner && !(user && strcasecmp(user, table->owner) == 0))
      name = std::string(table->owner) + "." + name;
    set_item(dialog, kParentTable, name.c_str());
  }
  set_item(dialog, kParentLogicalLabel, c->logical_parent_label);
  set_item(dialog, kParentEntity, table ? EntGetName(table) : "");
  return 1;
}

int32_t SyncShowObjRef(HWND dialog, SyncContext* c) {
  UdsRow row = c->current_row;
  // A negative kind marks a row without an object, so its placeholder text is not shown as a name.
  bool shown = row && ObjRefGetKind(row) >= 0;
  set_item(dialog, kModelName, shown ? ObjRefGetName(row) : "");
  if (item(dialog, kModelText)) set_item(dialog, kModelText, shown ? ObjRefGetName(row) : "");
  return 1;
}

int32_t SyncShowAttribute(HWND dialog, SyncContext* c) {
  UdsRow row = c->current_row;
  auto* a = row && ObjRefGetKind(row) >= 0
                ? reinterpret_cast<AttributeRecord*>(ObjRefGetObject(row))
                : nullptr;
  hstring name = nullptr, column = nullptr;
  if (a) {
    int must_free = 0;
    hstring own = AttGetName(a, &must_free);
    // AttGetName says whether the caller owns the name. A borrowed one is duplicated, so both
    // strings can be freed below without a further test.
    name = must_free ? own : kvostr_dup_opt(own);
    column = kvoAttGetFieldName(a, static_cast<int>(c->dbms), c->current_table);
  }
  set_item(dialog, kModelName, name);
  if (item(dialog, kModelText)) set_item(dialog, kModelText, column);
  mem_free(name);
  mem_free(column);
  return 1;
}

int32_t SyncShowEntity(HWND dialog, SyncContext* c) {
  UdsRow row = c->current_row;
  auto* e = row && ObjRefGetKind(row) != -1 ? reinterpret_cast<EntityRecord*>(ObjRefGetObject(row))
                                            : nullptr;
  set_item(dialog, kModelName, e ? EntGetName(e) : "");
  if (item(dialog, kModelText)) {
    const char* display = row ? text_at(row, OBJREF_DISPLAY) : nullptr;
    // The display text wins if it is not empty, then the row's name; a placeholder clears the
    // field.
    set_item(dialog, kModelText, e ? (display && *display ? display : ObjRefGetName(row)) : "");
  }
  return 1;
}

int32_t SyncShowTargetName(HWND dialog, SyncContext* c) {
  UdsRow row = c->current_row;
  // Column 0 of a target row is its name.
  set_item(dialog, kTargetName, row && !SyncIsPlaceholderTargetRow(row) ? text_at(row, 0) : "");
  return 1;
}

int32_t SyncShowTargetDisplay(HWND dialog, SyncContext* c) {
  UdsRow row = c->current_row;
  if (!row || SyncIsPlaceholderTargetRow(row)) {
    set_item(dialog, kTargetName, "");
    return 1;
  }
  // Column 3 holds an optional display text, which wins over the name when it is not empty.
  const char* display = text_at(row, 3);
  set_item(dialog, kTargetName, display && *display ? display : text_at(row, 0));
  return 1;
}
