// The compare engine: the lists of one synch type, the matching pass that pairs them, the
// compare dialog, the apply pass over the pairs and the action pass over what it recorded.
#include "reverse/sync_engine.h"

#include <strings.h>

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "companions/resources/resources.h"
#include "connect/catalog/catalog_dispatch.h"
#include "foundation/memory.h"
#include "foundation/objref_list.h"
#include "kelvo/connect.h"
#include "kelvo/connect_services.h"
#include "kelvo/dbms.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/reverse.h"
#include "kelvo/win_msgbox.h"
#include "model/entity_access.h"
#include "model/entity_lists.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/model_records.h"
#include "reverse/catalog_lists.h"
#include "reverse/import_status.h"
#include "reverse/sync_parser.h"
#include "reverse/sync_statements.h"
#include "reverse/sync_text.h"
#include "state/current_window.h"
#include "state/window_props.h"

// Display texts only. A placeholder row is recognised by the -1 in its kind or id column, so an
// object that happened to have this name would still be treated as an object.
const char kSyncPlaceholder[] = "--  --  --";
const char kSyncTablePlaceholder[] = "-- -- --";

namespace {

// A null on either side is unequal, even if both are null, so a missing name never matches a
// missing name.
bool equal_nocase(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }
const char* text_at(UdsRow row, int col) {
  return row ? reinterpret_cast<const char*>(uds_row_val(col, row)) : nullptr;
}
bool aborted() { return import_allow_abort(nullptr) != 0; }
bool aborted_with(const std::string& text) { return import_allow_abort(text.c_str()) != 0; }

// The rows of the pair list, in slot order.
template <typename F>
void each_row(UdsTable* t, F f) {
  // A null table counts as empty. The slot count is read again at each step, and a callback cannot
  // end the walk early.
  if (!t) return;
  for (int i = 0; i < uds_get_nslots(t); ++i)
    if (UdsRow row = uds_row_by_index(t, i)) f(row);
}

// The set of rows that pairs hold on one side: column 0 is the target side, column 2 the model
// side. Empty sides are left out, so the set never contains null.
std::unordered_set<UdsRow> paired(UdsTable* pairs, int col) {
  std::unordered_set<UdsRow> out;
  each_row(pairs, [&](UdsRow p) {
    if (UdsRow r = reinterpret_cast<UdsRow>(uds_row_val(col, p))) out.insert(r);
  });
  return out;
}

}  // namespace

// ---- Pairs ----

UdsTable* SyncPairListNew(void) {
  // Columns: 0 the target row, 1 the status, 2 the model row, 3 the flag. The row columns are
  // plain handles into the two object lists, so the pair list is useless once those are freed.
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_HANDLE, nullptr, 80, nullptr, 0);
  uds_add_col(t, UDS_INT, nullptr, 17, nullptr, 0);
  uds_add_col(t, UDS_HANDLE, nullptr, 34, nullptr, 0);
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  return t;
}

UdsRow SyncPairGetDbRow(UdsRow pair) { return reinterpret_cast<UdsRow>(uds_row_val(0, pair)); }
// The setters ignore a null pair, so the result of a failed SyncPairAdd can be passed on. The
// getters have no such test and need a real pair.
void SyncPairSetDbRow(UdsRow pair, UdsRow row) {
  if (pair) udsrow_set_handle_col(pair, 0, reinterpret_cast<UdsValue>(row));
}
int32_t SyncPairGetStatus(UdsRow pair) { return static_cast<int32_t>(uds_row_val(1, pair)); }
void SyncPairSetStatus(UdsRow pair, int32_t status) {
  if (pair) udsrow_set_int_col(pair, 1, status);
}
UdsRow SyncPairGetModelRow(UdsRow pair) { return reinterpret_cast<UdsRow>(uds_row_val(2, pair)); }
void SyncPairSetModelRow(UdsRow pair, UdsRow row) {
  if (pair) udsrow_set_handle_col(pair, 2, reinterpret_cast<UdsValue>(row));
}
// The column is stored inverted: setting unflagged to true writes 0, and 0 reads back as
// unflagged.
bool SyncPairIsUnflagged(UdsRow pair) { return uds_row_val(3, pair) == 0; }
void SyncPairSetUnflagged(UdsRow pair, bool flag) {
  if (pair) udsrow_set_int_col(pair, 3, flag ? 0 : 1);
}

// Either row may be null, which makes a one-sided pair. Nothing stops a row from being paired
// twice, so callers pick rows that are still free.
UdsRow SyncPairAdd(UdsTable* pairs, UdsRow model_row, UdsRow target_row, int32_t status) {
  if (!pairs) return nullptr;
  UdsRow pair = uds_append_new_row(pairs);
  SyncPairSetDbRow(pair, target_row);
  SyncPairSetStatus(pair, status);
  SyncPairSetModelRow(pair, model_row);
  return pair;
}

// For the two directions the text also depends on whether the receiving side has a row, so
// changing an existing object reads differently from creating one.
std::string SyncPairStatusText(UdsRow pair) {
  switch (SyncPairGetStatus(pair)) {
    case SYNC_SAME:
      return res_string(2384);
    case SYNC_TO_MODEL:
      return std::string("<-----  ") + res_string(SyncPairGetModelRow(pair) ? 2385 : 2386);
    case SYNC_TO_TARGET:
      return std::string("----->  ") + res_string(SyncPairGetDbRow(pair) ? 2387 : 2388);
    case SYNC_LINK:
      return res_string(2389);
    default:
      return "-- -- --";
  }
}

// A null row gives the placeholder text, a row without any text an empty string; the display text
// wins over the name if it is not empty. The dialog compares these texts to decide whether two
// names agree.
std::string SyncModelRowText(UdsRow row) {
  if (!row) return kSyncPlaceholder;
  const char* display = text_at(row, OBJREF_DISPLAY);
  const char* name = text_at(row, OBJREF_NAME);
  return display && *display ? display : name ? name : "";
}

// The same rule for target rows, where column 3 is the display text and column 0 the name.
std::string SyncTargetRowText(UdsRow row) {
  if (!row) return kSyncPlaceholder;
  const char* display = text_at(row, 3);
  const char* name = text_at(row, 0);
  return display && *display ? display : name ? name : "";
}

namespace {

// Carries the list type into compare_pairs, which gets just two rows. SyncPairListSort sets it
// before each sort.
int32_t g_sort_type = 0;

// Pairs with a target row come first, ordered by it; pairs with a model row alone follow, ordered
// by that.
int compare_pairs(UdsRow a, UdsRow b) {
  UdsRow ta = SyncPairGetDbRow(a), tb = SyncPairGetDbRow(b);
  if (ta || tb) {
    if (!ta) return 1;
    if (!tb) return -1;
    // Columns keep the numeric order of target column 1 instead of the alphabet, so 2 comes before
    // 10.
    if (g_sort_type == SYNC_TYPE_COLUMN) {
      auto ia = static_cast<int32_t>(uds_row_val(1, ta)),
           ib = static_cast<int32_t>(uds_row_val(1, tb));
      return ia < ib ? -1 : ia > ib ? 1 : 0;
    }
    return strcasecmp(SyncTargetRowText(ta).c_str(), SyncTargetRowText(tb).c_str());
  }
  UdsRow ma = SyncPairGetModelRow(a), mb = SyncPairGetModelRow(b);
  // A pair with neither row sorts last, and two such pairs are equal.
  if (!ma || !mb) return ma ? -1 : mb ? 1 : 0;
  if (g_sort_type == SYNC_TYPE_COLUMN) {
    long ka = ObjRefGetKind(ma), kb = ObjRefGetKind(mb);
    return ka < kb ? -1 : ka > kb ? 1 : 0;
  }
  return strcasecmp(SyncModelRowText(ma).c_str(), SyncModelRowText(mb).c_str());
}

}  // namespace

// After this call a pair handle may hold a different pair, because values move and rows stay.
// Callers must find their pairs again by model or target row.
void SyncPairListSort(UdsTable* pairs, int32_t type) {
  if (!pairs) return;
  std::vector<std::vector<UdsValue>> rows;
  // A full copy is taken first, as writing the sorted values back overwrites the originals slot by
  // slot.
  each_row(pairs, [&](UdsRow r) {
    rows.push_back({uds_row_val(0, r), uds_row_val(1, r), uds_row_val(2, r), uds_row_val(3, r)});
  });
  g_sort_type = type;
  // Sorting copies of the four values keeps the rows where they are; the values move.
  std::vector<size_t> order(rows.size());
  // The sort works on indexes. If order ends as 2, 0, 1, the first slot receives the third pair's
  // values and the second slot the first pair's.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // compare_pairs needs real rows, so the copies also go into a scratch table whose rows serve as
  // views.
  UdsTable* scratch = SyncPairListNew();
  std::vector<UdsRow> views;
  for (auto& v : rows) {
    UdsRow r = uds_append_new_row(scratch);
    for (int c = 0; c < 4; ++c) udsrow_set_val(r, c, v[c]);
    views.push_back(r);
  }
  // A stable sort keeps pairs that compare equal in their earlier order, so repeated sorts do not
  // shuffle them.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return compare_pairs(views[a], views[b]) < 0; });
  size_t k = 0;
  // This walk visits the same slots in the same order as the copying walk, which keeps k within
  // the bounds of order.
  each_row(pairs, [&](UdsRow r) {
    const auto& v = rows[order[k++]];
    for (int c = 0; c < 4; ++c) udsrow_set_val(r, c, v[c]);
  });
  uds_delete(scratch);
}

// Returns the first pair in slot order, or null. Passing a null row would find the first pair
// without a model side, so check the row beforehand.
UdsRow SyncPairOfModelRow(const SyncContext* c, UdsRow model_row) {
  UdsRow found = nullptr;
  each_row(c->pair_list, [&](UdsRow p) {
    if (!found && SyncPairGetModelRow(p) == model_row) found = p;
  });
  return found;
}

// The target-side counterpart, with the same answer for a null row: the first pair without a
// target.
UdsRow SyncPairOfTargetRow(const SyncContext* c, UdsRow target_row) {
  UdsRow found = nullptr;
  each_row(c->pair_list, [&](UdsRow p) {
    if (!found && SyncPairGetDbRow(p) == target_row) found = p;
  });
  return found;
}

// ---- Actions ----

UdsTable* SyncActionListNew(void) {
  // Columns: 0 the code, 1 the name, 2 the owner, 3 the id, 4 the table, 5 the reference. The rows
  // outlive the compared lists, so they must not hold pointers into them.
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_INT, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_LONG, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_HANDLE, nullptr, 0, nullptr, 0);
  uds_add_col(t, UDS_LONG, nullptr, 0, nullptr, 0);
  return t;
}

int32_t SyncActionGetCode(UdsRow row) { return static_cast<int32_t>(uds_row_val(0, row)); }
const char* SyncActionGetName(UdsRow row) { return text_at(row, 1); }
const char* SyncActionGetOwner(UdsRow row) { return text_at(row, 2); }
int32_t SyncActionGetId(UdsRow row) { return static_cast<int32_t>(uds_row_val(3, row)); }
EntityRecord* SyncActionGetTable(UdsRow row) {
  return reinterpret_cast<EntityRecord*>(uds_row_val(4, row));
}
intptr_t SyncActionGetRef(UdsRow row) { return static_cast<intptr_t>(uds_row_val(5, row)); }
void SyncActionSetCode(UdsRow row, int32_t code) {
  if (row) udsrow_set_int_col(row, 0, code);
}
// Stores a copy, so the caller keeps its own string. The owner is handled likewise.
void SyncActionSetName(UdsRow row, const char* name) {
  if (row) udsrow_set_string_col(row, 1, kvostr_dup_opt(name));
}
void SyncActionSetOwner(UdsRow row, const char* owner) {
  if (row) udsrow_set_string_col(row, 2, kvostr_dup_opt(owner));
}
void SyncActionSetId(UdsRow row, int32_t id) {
  if (row) udsrow_set_long_col(row, 3, id);
}
void SyncActionSetTable(UdsRow row, EntityRecord* table) {
  if (row) udsrow_set_handle_col(row, 4, reinterpret_cast<UdsValue>(table));
}
void SyncActionSetRef(UdsRow row, intptr_t ref) {
  if (row) udsrow_set_long_col(row, 5, static_cast<UdsValue>(ref));
}

UdsRow SyncActionAddFromDbRow(SyncContext* c, UdsRow target_row, int32_t code, int take_id,
                              int take_owner) {
  // Without an action list or a target row nothing is recorded and the caller gets null, which the
  // setters above accept.
  if (!c->action_list || !target_row) return nullptr;
  UdsRow row = uds_append_new_row(c->action_list);
  SyncActionSetCode(row, code);
  // The name and the reference move to the action: the target row loses both.
  udsrow_move_val(row, 1, target_row, 0);
  udsrow_move_val(row, 5, target_row, 4);
  // Moved like the name, so after this the target row can no longer be matched by owner. The id is
  // merely copied and stays on the row.
  if (take_owner) udsrow_move_val(row, 2, target_row, 2);
  if (take_id) SyncActionSetId(row, static_cast<int32_t>(uds_row_val(1, target_row)));
  return row;
}

// ---- Lists ----

UdsTable* SyncModelListNew(int32_t type, const char* placeholder) {
  UdsTable* t = ObjRefListCreate(type);
  // Names and second texts stay borrowed in the list's columns; SyncModelListFree frees
  // the names, which the list's makers always allocate.
  if (placeholder) SyncModelListAdd(t, kvostr_dup(placeholder), -1, nullptr, nullptr, 0, nullptr);
  return t;
}

// The name must be an allocated string, because SyncModelListFree frees it. Kind -1 is reserved
// for the placeholder. For tables the kind also carries the id that SyncMatchTable looks up.
UdsRow SyncModelListAdd(UdsTable* list, hstring name, long kind, const char* owner,
                        const char* second_text, intptr_t object, hstring display) {
  UdsRow row = uds_append_new_row(list);
  ObjRefSetName(row, name);
  ObjRefSetKind(row, kind);
  ObjRefSetOwner(row, owner);
  udsrow_set_string_col(row, OBJREF_DISPLAY, display);
  ObjRefSetText(row, second_text);
  ObjRefSetObject(row, object);
  return row;
}

void SyncModelListFree(UdsTable* list) {
  if (!list) return;
  each_row(list, [](UdsRow r) {
    // The names are freed by hand and the column set to null before the list goes, so that no row
    // is left with a pointer to freed text.
    mem_free(const_cast<char*>(ObjRefGetName(r)));
    ObjRefSetName(r, nullptr);
  });
  ObjRefListDelete(list);
}

UdsTable* SyncTargetListNew(int32_t type, uint32_t dbms, const char* placeholder) {
  UdsTable* t = CatalogListNew(type, static_cast<int32_t>(dbms));
  if (placeholder) {
    UdsRow row = uds_append_new_row(t);
    udsrow_set_string_col(row, 0, kvostr_dup(placeholder));
    // The -1 in the id column is what marks the placeholder. SyncFindTargetById refuses ids below
    // 1, so a lookup by id cannot return it.
    udsrow_set_int_col(row, 1, -1);
  }
  return t;
}

// Null is not a placeholder, so code that may hold a null row has to test for that separately.
bool SyncIsPlaceholderModelRow(UdsRow row) { return row && ObjRefGetKind(row) == -1; }
bool SyncIsPlaceholderTargetRow(UdsRow row) {
  return row && static_cast<int32_t>(uds_row_val(1, row)) == -1;
}

namespace {

void free_target_list(SyncContext* c) {
  // The list is forgotten while it still exists, then deleted.
  CatalogListForget(c->target_list);
  uds_delete(c->target_list);
  c->target_list = nullptr;
}
void free_lists(SyncContext* c) {
  // Runs before the actions and the export, so whatever those need must have left the lists by
  // then. This is why SyncActionAddFromDbRow moves values out of the target row.
  free_target_list(c);
  // A stored-procedure row holds the procedure's expanded text as its object.
  if (c->type == SYNC_TYPE_PROC)
    each_row(c->model_list, [](UdsRow r) {
      if (!SyncIsPlaceholderModelRow(r)) mem_free(reinterpret_cast<void*>(ObjRefGetObject(r)));
    });
  SyncModelListFree(c->model_list);
  c->model_list = nullptr;
  uds_delete(c->pair_list);
  c->pair_list = nullptr;
  // It could still point into one of the lists just freed.
  c->current_row = nullptr;
}

const char* shown_label(const SyncContext* c) {
  return c->repository_labels ? c->logical_label : c->model_label;
}

// The dialog of the type, modal, owned by the run's owner; 65535 without a procedure.
int32_t run_dialog(SyncContext* c) {
  // The procedure comes from the type's slot table, so a type without a compare dialog has none
  // here.
  auto proc = reinterpret_cast<DLGPROC>(SyncOpAt(c, SYNC_OP_DIALOG));
  if (!proc) {
    // The runner's message names the missing procedure.
    KelvoRunDialogParam(c->owner, nullptr, static_cast<int32_t>(c->template_id),
                        "SyncCompareDlgProc", 0);
    return 65535;
  }
  int rc = KelvoRunDialogParam(c->owner, proc, static_cast<int32_t>(c->template_id),
                               "SyncCompareDlgProc", reinterpret_cast<LPARAM>(c));
  // The dialog took over the server messages when it started; they go back to the owner however it
  // ended.
  serverSetMsgWindow(c->owner);
  // OK gives 1, a failure to run the dialog (a negative result) 65535, and any other ending counts
  // as Cancel and gives 2.
  return rc == IDOK ? 1 : rc < 0 ? 65535 : 2;
}

// Matching, the dialog unless nothing differs, and the apply pass; the compare's result.
int32_t match_review_apply(SyncContext* c) {
  // A stop during matching leaves the pair list incomplete, so it is neither shown nor applied.
  SyncMatchPairs(c);
  if (aborted()) return 2;
  if (SyncNothingToChange(c)) {
    // Pairs that agree are still applied, because their links are set by the same pass. The result
    // 0 tells the caller that no dialog was shown.
    SyncApplyPairs(c);
    return 0;
  }
  int32_t rc = run_dialog(c);
  // After Cancel or a failed dialog the pairs are dropped without being applied.
  if (rc == 1) SyncApplyPairs(c);
  return rc;
}

void after_compare(SyncContext* c, int32_t rc, bool with_actions) {
  // Results 0 and 1 go on to the actions and the export. A stop by the user counts even if the
  // compare itself ended well.
  bool stopped = HasUserAborted() || rc == 2 || rc == 65535;
  if (!stopped && with_actions && SyncOpAt(c, SYNC_OP_EXEC_ACTION)) SyncRunActions(c);
  if (!stopped && SyncOpAt(c, SYNC_OP_EXPORT) && c->export_list.count > 0) {
    // The DBMS options are checked before the export slot runs, and just when there is something
    // to export.
    dbms_validate_dbsynch_options(static_cast<DbmsId>(c->dbms));
    SyncRunOp(c, SYNC_OP_EXPORT);
  }
  // The procedure texts the export list owns and no run took (a stop, or no export slot).
  if (c->type == SYNC_TYPE_PROC)
    for (int i = 0; i < c->export_list.count; ++i) {
      mem_free(reinterpret_cast<void*>(HandleListGetHandle(&c->export_list, i)));
      // Cleared after the free so that the list keeps no pointer to released text.
      HandleListSetHandle(&c->export_list, i, 0);
    }
}

}  // namespace

// The result is always the caller's to free, which is why borrowed names are duplicated. Without
// an object it is an empty string, not null.
hstring SyncObjectDisplayName(SyncContext* c) {
  if (!c->current_object) return kvostr_dup("");
  if (c->logical_names) return kvostr_dup_opt(EntGetName(c->current_object));
  return TableGetNameForDBMS(c->current_object, static_cast<int>(c->dbms));
}

int32_t SyncTableDisplayName(SyncContext* c) {
  // The name goes to the progress text through SyncObjectDisplayName; the slot answers
  // whether there is one.
  return c->current_object ? 1 : 0;
}

// ---- The compares ----

int32_t SyncCompareType(SyncContext* c) {
  // Compares all objects of a type. Results: 0 nothing differed, 1 applied, 2 stopped or
  // cancelled, 65535 no dialog. The lists are built, matched and freed first; the recorded actions
  // and exports follow.
  if (!SyncOpAt(c, SYNC_OP_DIALOG)) return 65535;
  std::string progress =
      sync_format(res_string(2379), {res_string(2374), c->target_name, c->model_label});
  if (aborted_with(progress)) return 2;
  c->model_list = SyncModelListNew(c->type, kSyncPlaceholder);
  SyncRunOp(c, SYNC_OP_FILL_MODEL);
  // Sorted after the fill, because the fill slot adds rows in whatever order it finds them.
  CatalogListSort(c->model_list, c->type);
  if (aborted()) {
    free_lists(c);
    return 2;
  }
  // Emptied before the apply pass can add to it, so objects left by an earlier compare are not
  // exported again.
  HandleListDelete(&c->export_list);
  HandleListInit(&c->export_list);
  c->target_list = SyncTargetListNew(c->type, c->dbms, kSyncPlaceholder);
  SyncRunOp(c, SYNC_OP_FILL_TARGET);
  CatalogListSort(c->target_list, c->type);
  // A stop while the lists were filled skips the matching but still passes through the clean-up
  // below.
  int32_t rc = aborted() ? 2 : match_review_apply(c);
  free_lists(c);
  after_compare(c, rc, true);
  HandleListDelete(&c->export_list);
  HandleListInit(&c->export_list);
  return rc;
}

int32_t SyncCompareObject(SyncContext* c) {
  // Result 3 means that the compare lacks what it needs, here a connection; nothing has been built
  // at that point.
  if (!c->connection) return 3;
  hstring name = SyncObjectDisplayName(c);
  std::string progress = std::string(res_string(2375)) + shown_label(c) + " " + (name ? name : "");
  mem_free(name);
  if (aborted_with(progress)) return 2;
  // One object needs no choice of partners, so neither list gets a placeholder. The slot supplies
  // the model row.
  c->model_list = SyncModelListNew(c->type, nullptr);
  SyncRunOp(c, SYNC_OP_ADD_MODEL_ROW);
  HandleListDelete(&c->export_list);
  HandleListInit(&c->export_list);
  // The matchers look the object up in the target themselves.
  c->target_list = SyncTargetListNew(c->type, c->dbms, nullptr);
  int32_t rc = match_review_apply(c);
  free_lists(c);
  // Recorded actions are not run in this mode; the export may be.
  after_compare(c, rc, false);
  // The stop is read again because the export can be interrupted after the compare has succeeded.
  if (HasUserAborted()) rc = 2;
  HandleListDelete(&c->export_list);
  HandleListInit(&c->export_list);
  return rc;
}

int32_t SyncCompareTableColumns(SyncContext* c) {
  EntityRecord* table = c->current_object;
  // Columns are read from the target by the table's name there, so a table without one cannot be
  // compared.
  if (!table || (c->type == SYNC_TYPE_COLUMN && !(table->db_name && *table->db_name))) return 3;
  hstring shown = SyncObjectDisplayName(c);
  std::string progress = sync_format("%s %s %s", {res_string(2375), c->target_parent_label, shown});
  mem_free(shown);
  if (aborted_with(progress)) return 2;
  // The slots find their table through the context, so both fields are set before either fill
  // runs.
  c->current_table = table;
  c->action_table = table;
  c->target_list = SyncTargetListNew(c->type, c->dbms, kSyncPlaceholder);
  // Here the target side is filled first, unlike in SyncCompareType. Keep this order, as the model
  // slot then runs with the target list present.
  SyncRunOp(c, SYNC_OP_FILL_TARGET);
  c->model_list = SyncModelListNew(c->type, kSyncTablePlaceholder);
  SyncRunOp(c, SYNC_OP_FILL_MODEL);
  // The lists are used in the order the slots filled them; no sort is made here.
  int32_t rc = aborted() ? 2 : match_review_apply(c);
  free_lists(c);
  after_compare(c, rc, true);
  return rc;
}

int32_t SyncCompareTableProcs(SyncContext* c) {
  if (!c->template_list) return 3;
  // A stop left from an earlier run would otherwise end this one at its first progress text.
  ImportSetStopFlag(0);
  std::string progress = std::string(res_string(2375)) + " ";
  // With a table the progress text names it, and a missing name becomes an empty string; without
  // one a general text is used.
  if (c->current_table)
    progress += std::string(res_string(2346)) + " " + (EntGetName(c->current_table) ?: "");
  else
    progress += res_string(2390);
  if (aborted_with(sync_format(res_string(2391), {progress.c_str()}))) return 2;
  c->target_list = SyncTargetListNew(SYNC_TYPE_PROC, c->dbms, kSyncPlaceholder);
  SyncRunOp(c, SYNC_OP_FILL_TARGET);
  c->model_list = SyncModelListNew(SYNC_TYPE_PROC, kSyncTablePlaceholder);
  SyncRunOp(c, SYNC_OP_FILL_MODEL);
  int32_t rc = aborted() ? 2 : match_review_apply(c);
  free_lists(c);
  after_compare(c, rc, true);
  return rc;
}

// ---- Matching ----

UdsTable* SyncMatchPairs(SyncContext* c) {
  // An existing pair list is kept and added to. The compares free theirs at the end, so each of
  // them starts with a new one.
  if (!c->pair_list) c->pair_list = SyncPairListNew();
  if (!(c->single_object && c->type != SYNC_TYPE_COLUMN)) {
    const char* label = shown_label(c);
    if (aborted_with(
            sync_format(res_string(2380), {res_string(2373), label, c->target_name, label})))
      return c->pair_list;
  }
  // One row at most means nothing but the placeholder, so neither side has a table. The user is
  // told so, and the empty pair list leads on to the result that nothing differs.
  if (c->type == SYNC_TYPE_TABLE && !c->single_object && uds_get_nrows(c->model_list) <= 1 &&
      uds_get_nrows(c->target_list) <= 1) {
    std::string text = sync_format(res_string(220), {get_dbms_name(static_cast<DbmsId>(c->dbms))});
    KelvoMessageBox(c->owner, text.c_str(), res_string(3004), MB_OK | MB_ICONINFORMATION);
    return c->pair_list;
  }
  bool stop = false;
  each_row(c->model_list, [&](UdsRow row) {
    if (stop || SyncIsPlaceholderModelRow(row)) return;
    // The match slot takes its model row from current_row and adds a pair if it finds a partner. A
    // row without one simply stays unpaired.
    c->current_row = row;
    SyncRunOp(c, SYNC_OP_MATCH);
    stop = aborted();
  });
  if (!stop && SyncOpAt(c, SYNC_OP_TARGET_LEFT)) {
    // Taken after the model pass, so target rows that found a partner are skipped and just the
    // leftovers reach the slot.
    std::unordered_set<UdsRow> held = paired(c->pair_list, 0);
    each_row(c->target_list, [&](UdsRow row) {
      if (stop || SyncIsPlaceholderTargetRow(row) || held.count(row)) return;
      c->current_row = row;
      SyncRunOp(c, SYNC_OP_TARGET_LEFT);
      stop = aborted();
    });
  }
  c->current_row = nullptr;
  return c->pair_list;
}

int32_t SyncMatchByName(SyncContext* c) {
  UdsRow row = c->current_row;
  UdsRow found = CatalogListFindByName(c->target_list, ObjRefGetName(row), nullptr);
  // An unmatched row is no error: it stays out of the pair list and the result is still 1. Owners
  // are not compared, hence the null.
  if (found) SyncPairAdd(c->pair_list, row, found, SYNC_SAME);
  return 1;
}

int32_t SyncMatchByNameOrPrevious(SyncContext* c) {
  UdsRow row = c->current_row;
  const char* name = ObjRefGetName(row);
  const char* previous = ObjRefGetText(row);
  UdsRow found = CatalogListFindByName(c->target_list, name, nullptr);
  int32_t status = SYNC_SAME;
  // The previous name is tried when the current one is not found and really differs from it. With
  // model NEW, previous OLD and target OLD, the pair is a rename towards the target if the gate
  // allows it, and otherwise a plain link.
  if (!found && previous && *previous && !equal_nocase(previous, name)) {
    found = CatalogListFindByName(c->target_list, previous, nullptr);
    status = c->gates[SYNC_GATE_RENAME] ? SYNC_TO_TARGET : SYNC_LINK;
  }
  if (found) SyncPairAdd(c->pair_list, row, found, status);
  return 1;
}

UdsRow SyncFindTargetById(SyncContext* c, int32_t id) {
  // Ids start at 1. This also rejects the -1 of a placeholder and the 0 of an object that has no
  // id.
  if (id < 1) return nullptr;
  if (c->single_object) {
    // The target list is not read in single-object mode: the connection names the table.
    hstring owner = nullptr;
    hstring name = serverFindTableById(c->connection, id, &owner);
    if (!name) {
      // The owner may have been set although no name came back, so it is released here too.
      mem_free(owner);
      return nullptr;
    }
    // The row is added to the target list so that a pair can point at it for as long as the list
    // lives. It takes over the name and owner strings, which are therefore not freed here.
    UdsRow row = uds_append_new_row(c->target_list);
    udsrow_set_string_col(row, 0, name);
    udsrow_set_int_col(row, 1, id);
    udsrow_set_string_col(row, 2, owner);
    return row;
  }
  return CatalogListFindById(c->target_list, id);
}

UdsRow SyncFindTargetByName(SyncContext* c, const char* name, int match_ids, const char* owner) {
  if (!name) return nullptr;
  // If the preference switches owners off, tables of the same name under different owners count as
  // the same.
  bool owners = !(SyncPrefs(kvo_current_window()) & SYNC_PREF_NO_OWNER);
  if (c->type == SYNC_TYPE_TABLE && c->single_object) {
    int32_t id = 0;
    // The connection fills in the id when it finds the table; otherwise nothing is added to the
    // list.
    if (!serverFindTableWithName(c->connection, &id, name, match_ids, owner, owners, 0, 0))
      return nullptr;
    UdsRow row = uds_append_new_row(c->target_list);
    // Name and owner belong to the model row, so the new target row gets copies.
    udsrow_set_string_col(row, 0, kvostr_dup(name));
    udsrow_set_int_col(row, 1, id);
    udsrow_set_string_col(row, 2, kvostr_dup_opt(owner));
    return row;
  }
  return CatalogListFindByName(c->target_list, name, owners ? owner : nullptr);
}

// An id match is tried first because it survives a rename on either side; the current and then the
// previous name serve as fallbacks.
int32_t SyncMatchTable(SyncContext* c) {
  UdsRow row = c->current_row;
  const char* name = ObjRefGetName(row);
  const char* previous = ObjRefGetText(row);
  const char* owner = ObjRefGetOwner(row);
  bool has_previous = previous && *previous && !equal_nocase(previous, name);
  int32_t rename = c->gates[SYNC_GATE_RENAME] ? SYNC_TO_TARGET : SYNC_LINK;
  UdsRow found = nullptr;
  int32_t status = SYNC_SAME;
  if (c->match_by_id && !(SyncPrefs(kvo_current_window()) & SYNC_PREF_NO_IDS)) {
    found = SyncFindTargetById(c, static_cast<int32_t>(ObjRefGetKind(row)));
    if (found) {
      const char* t = text_at(found, 0);
      // Say the id finds target B for model A. If A was called B before, the model was renamed and
      // the change goes to the target. If not, the target was renamed and the model takes its
      // name. Equal names need no change.
      if (equal_nocase(t, name))
        status = SYNC_SAME;
      else if (has_previous && equal_nocase(previous, t))
        status = rename;
      else
        status = SYNC_TO_MODEL;
    }
  }
  // Reached without an id, with ids switched off, or with an id the target no longer has.
  if (!found) {
    found = SyncFindTargetByName(c, name, c->match_by_id, owner);
    status = SYNC_SAME;
    if (!found && has_previous) {
      found = SyncFindTargetByName(c, previous, c->match_by_id, owner);
      status = rename;
    }
  }
  if (found) SyncPairAdd(c->pair_list, row, found, status);
  return 1;
}

// Answers 1 when the dialog can be skipped: each pair is SYNC_SAME and no model object is left
// over.
int SyncNothingToChange(SyncContext* c) {
  bool changed = false;
  each_row(c->pair_list, [&](UdsRow p) { changed = changed || SyncPairGetStatus(p) != SYNC_SAME; });
  if (changed) return 0;
  std::unordered_set<UdsRow> models = paired(c->pair_list, 2);
  each_row(c->model_list, [&](UdsRow r) {
    changed = changed || (!SyncIsPlaceholderModelRow(r) && !models.count(r));
  });
  if (changed) return 0;
  // Objects found in the target alone count as a difference for tables, or if the context asks for
  // it. For the other types they do not bring up the dialog by themselves.
  if (c->type == SYNC_TYPE_TABLE || c->count_db_only) {
    std::unordered_set<UdsRow> targets = paired(c->pair_list, 0);
    each_row(c->target_list, [&](UdsRow r) {
      changed = changed || (!SyncIsPlaceholderTargetRow(r) && !targets.count(r));
    });
  }
  return changed ? 0 : 1;
}

// Turns statuses into slot calls; the work on the model or the target is done by the slots.
int SyncApplyPairs(SyncContext* c) {
  each_row(c->pair_list, [&](UdsRow p) {
    // Here current_row is the pair, whereas the matching slots get a model or target row. Apply
    // slots must read both sides through the pair.
    c->current_row = p;
    switch (SyncPairGetStatus(p)) {
      // Equal pairs are linked as well, so the connection between the two objects is brought up to
      // date even when no name changes.
      case SYNC_SAME:
      case SYNC_LINK:
        SyncRunOp(c, SYNC_OP_APPLY_LINK);
        break;
      case SYNC_TO_MODEL:
        SyncRunOp(c, SYNC_OP_APPLY_IMPORT);
        break;
      case SYNC_TO_TARGET:
        SyncRunOp(c, SYNC_OP_APPLY_EXPORT);
        break;
      default:
        break;  // left alone
    }
  });
  // Model objects without a pair lose their link. For this slot current_row is the model row
  // itself, not a pair.
  std::unordered_set<UdsRow> models = paired(c->pair_list, 2);
  each_row(c->model_list, [&](UdsRow r) {
    if (SyncIsPlaceholderModelRow(r) || models.count(r)) return;
    c->current_row = r;
    SyncRunOp(c, SYNC_OP_UNLINK);
  });
  c->current_row = nullptr;
  return 1;
}

// ---- The action pass ----

namespace {

enum : int { kPropNoPlacement = 92 };

// These types run without the SQL parser, so its start, its end and the finishing of the import
// are all skipped for them. The three tests must stay in step.
bool exchange_type(int32_t type) { return type == SYNC_TYPE_ATTRIBUTE || type == SYNC_TYPE_ENTITY; }

SyncCounts* counts_of(SyncContext* c, int32_t code) {
  switch (code) {
    case 4:
      return &c->tables;
    case 5:
      return &c->columns;
    case 6:
      return &c->procs;
    case 7:
      // The array is indexed by the type, so a type outside 0 to 3 gets no counter and the caller
      // skips the action.
      return c->type >= 0 && c->type < 4 ? c->dbms_type_counts[c->type] : nullptr;
    default:
      return &c->type_counts;
  }
}

void summary(SyncContext* c, bool stopped) {
  // Closes what SyncParserStart opened in SyncRunActions, under the same condition, and also after
  // a stop.
  if (!exchange_type(c->type)) SyncParserEnd();
  ImportSetRunning(0);
  EntityRecord* first_column_table = nullptr;
  each_row(c->action_list, [&](UdsRow a) {
    // After a stop nothing is counted, though the list is still walked for the first table with a
    // column action.
    if (!stopped) {
      if (SyncCounts* counts = counts_of(c, SyncActionGetCode(a))) {
        ++counts->count[0];
        ++counts->count[1];
      }
    }
    if (!first_column_table && SyncActionGetCode(a) == 5)
      first_column_table = SyncActionGetTable(a);
  });
  // Done before the action list goes, since the table was read from it.
  if (first_column_table) SyncMigrateTableKeys(first_column_table);
  uds_delete(c->action_list);
  // A new empty list takes its place, so the next compare neither repeats these actions nor finds
  // a null list, which would keep it from recording any.
  c->action_list = SyncActionListNew();
}

}  // namespace

int SyncRunActions(SyncContext* c) {
  // Answers 0 before any state is changed, so nothing has to be restored on this path.
  if (HasUserAborted() || !c->action_list || uds_get_nrows(c->action_list) == 0) return 0;
  HWND window = kvo_current_window();
  // The window property is switched off for the pass, and its old value is put back as the last
  // step. A return added in between would leave it at 0.
  intptr_t saved = GetWindowProp(window, kPropNoPlacement);
  SetWindowProp(window, kPropNoPlacement, 0);
  if (!exchange_type(c->type)) SyncParserStart();
  ImportSetOperation(4021);
  ImportSetRunning(1);
  // The entities there before the pass: after a stop exactly those the pass made go, not
  // one that was there before under a name an action imported.
  std::unordered_set<EntityRecord*> before;
  // Entities are remembered by address, so one that existed before is recognised whatever its name
  // has become.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) before.insert(e);
  SyncImportHookCall(window, 0);
  bool stopped = false;
  each_row(c->action_list, [&](UdsRow a) {
    if (stopped) return;
    c->current_row = a;
    // One pass runs the actions whose code equals the context's action code; the others stay in
    // the list and are merely counted in the summary.
    if (SyncOpAt(c, SYNC_OP_EXEC_ACTION) &&
        static_cast<uint32_t>(SyncActionGetCode(a)) == c->action_code)
      SyncRunOp(c, SYNC_OP_EXEC_ACTION);
    // each_row cannot be left early, so after a stop the remaining actions are passed over.
    stopped = HasUserAborted() != 0;
  });
  c->current_row = nullptr;
  // The hook gets 0 before the actions and 1 after them; after a stop the second call is left out.
  if (!stopped) SyncImportHookCall(window, 1);
  if (!stopped && !exchange_type(c->type)) {
    sql_import_reset_counter();
    // Resetting the counter may be followed by a stop as well, in which case the import is not
    // finished and the new entities are removed below.
    if (!HasUserAborted()) {
      ImportFinish();
      sql_import_done();
      // Ending the import raises the stop flag; the synchronisation goes on.
      ImportSetStopFlag(0);
    }
    if (c->current_table) ImportAttachStagedTemplates(c->current_table);
  }
  // The new entities are gathered first and handled afterwards, because deleting one during the
  // walk would break the chain of next pointers.
  std::vector<EntityRecord*> made;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (!before.count(e)) made.push_back(e);
  if (stopped || HasUserAborted()) {
    // A stopped pass leaves no half-imported entities behind. Those that existed before are not
    // touched, even if an action changed them.
    for (EntityRecord* e : made) EntityDelete(window, e, true);
  } else if (!made.empty()) {
    // The entities the pass made go to the default places of new boxes.
    UdsTable* list = EntListNew();
    for (EntityRecord* e : made)
      udsrow_set_handle_col(uds_append_new_row(list), 0, reinterpret_cast<UdsValue>(e));
    EntListPlaceAtDefaultPositions(window, list, 0);
    // The list was just a carrier for the placement call; the entities stay in the model.
    uds_delete(list);
  }
  // Comes after the removal or the placement, so the keys are migrated once the set of entities is
  // final.
  summary(c, stopped || HasUserAborted());
  SyncReportPreview(c->owner, static_cast<int32_t>(c->dbms));
  SetWindowProp(window, kPropNoPlacement, saved);
  return 1;
}
