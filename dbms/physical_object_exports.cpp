// The exported operations on physical storage objects, for the host, the object editor
// and outside callers. "Current DBMS" is the current diagram's target.
#include <cstdio>
#include <cstring>

#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_neighbours.h"
#include "dbms/epp.h"
#include "dbms/epp_neighbours.h"
#include "dbms/physical_objects.h"
#include "domains/coldoms.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "foundation/string_lib.h"
#include "kelvo/physical.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "reverse/sync_context.h"
#include "state/current_window.h"

namespace {

// Looked up afresh on each call, so the answer follows the current window. The exports that take a
// class index resolve it against this DBMS.
DbmsId current_dbms() { return KelvoGetDBMS(kvo_current_window()); }

// Message 3084, formatted with the object word for both placeholders.
void say_no_objects() {
  char format[256] = "", text[400];
  LoadString(res_module(), 3084, format, sizeof format);
  std::snprintf(text, sizeof text, format, "Physical Object", "Physical Object");
  MessageBeep(0);
  KelvoMessageBox(nullptr, text, "Torvane Kelvo/KVX", MB_ICONEXCLAMATION);
}

}  // namespace

// Not a plain read: dpo_model_table creates an empty table and attaches it to the current window
// when there is none yet. Null comes back when no table could be attached.
UdsTable* kvoGetDpoUds(void) { return dpo_model_table(); }

// Swaps the pointer only. A table already under the property is not freed here, and the id counter
// is not raised to the new table's highest id.
void kvoSetDpoUds(UdsTable* objects) {
  KelvoSetWindowProp(kvo_current_window(), kPropDpoTable, reinterpret_cast<intptr_t>(objects));
}

// class_index is a position in the DBMS's class table, not a class id. An index outside the table
// gives null and adds no row.
UdsRow kvoEppNewDpo(HWND dialog, UdsTable* objects, const char* name, int class_index,
                    int read_page) {
  return dpo_new_for_dbms(dialog, objects, name, class_index, current_dbms(), read_page != 0);
}

// The index is turned into a class id first, so an unknown index leaves the row untouched. A null
// name keeps the present name.
void kvoEppUpdateDpo(HWND dialog, UdsTable* objects, const char* name, int class_index, UdsRow row,
                     int read_page) {
  DbmsId dbms = current_dbms();
  const DpoClassRow* cls = dpo_class_at(dbms, class_index);
  if (!cls) return;
  dpo_set_fields(dialog, objects, row, name, cls->id, dbms, read_page != 0);
}

// References go before the row itself, because matching them needs the object's DBMS, class and
// id.
void kvoEppDeleteDpo(intptr_t, UdsTable* objects, intptr_t, UdsRow row) {
  if (epp_row_index(objects, row) < 0) return;  // not an object of this table
  dpo_delete_with_refs(kvo_current_window(), objects, row);
}

// Without a row the controls are still initialised, with a null property table and the current
// DBMS's definition.
void kvoEppShowDpo(HWND dialog, intptr_t, intptr_t, UdsRow row) {
  DbmsId dbms = current_dbms();
  epp_init_ctrls(dialog, row ? reinterpret_cast<UdsTable*>(row[DPO_COL_EPPS]) : nullptr, dbms,
                 dbms_epps(dbms));
}

// Returns the position of row among the items, or -1 when it is not listed. Each item's data is
// the object's row pointer, so a selection leads straight back to the object for as long as that
// row lives.
int kvoEppShowDpoUdsCombo(HWND dialog, UdsTable* objects, int control, int class_index, UdsRow row,
                          int combo) {
  DbmsId dbms = current_dbms();
  const DpoClassRow* cls = dpo_class_at(dbms, class_index);
  UINT reset = combo ? CB_RESETCONTENT : LB_RESETCONTENT;
  UINT add = combo ? CB_ADDSTRING : LB_ADDSTRING;
  UINT data = combo ? CB_SETITEMDATA : LB_SETITEMDATA;
  // Emptied before anything is checked, so an unknown class or a null table ends with an empty
  // control and the message, not with old items.
  SendDlgItemMessage(dialog, control, reset, 0, 0);
  int listed = 0, selected = -1;
  int n = uds_get_nslots(objects);
  for (int i = 0; cls && objects && i < n; ++i) {
    UdsRow object = uds_row_by_index(objects, i);
    if (!object || !epp_system_equal(static_cast<int32_t>(object[DPO_COL_DBMS]), dbms) ||
        object[DPO_COL_CLASS] != cls->id)
      continue;
    const char* name = reinterpret_cast<const char*>(object[DPO_COL_NAME]);
    // An object without a name is still listed, as an empty string, so that it can be selected.
    LRESULT item =
        SendDlgItemMessage(dialog, control, add, 0, reinterpret_cast<LPARAM>(name ? name : ""));
    // The add messages answer with a negative code on failure. Such an object gets no item data
    // and does not count as listed.
    if (item < 0) continue;
    SendDlgItemMessage(dialog, control, data, item, reinterpret_cast<LPARAM>(object));
    if (object == row) selected = static_cast<int>(item);
    ++listed;
  }
  if (listed == 0) {
    say_no_objects();
    return -1;
  }
  // A combo box selects with its own message; the list-box one means nothing to it.
  SendDlgItemMessage(dialog, control, combo ? CB_SETCURSEL : LB_SETCURSEL, selected, 0);
  // Still -1 when objects were listed but row was not one of them; sent as the selection, that
  // value clears it.
  return selected;
}

int kvoEppShowDpoUds(HWND dialog, UdsTable* objects, int control, int class_index, UdsRow row) {
  return kvoEppShowDpoUdsCombo(dialog, objects, control, class_index, row, 0);
}

// Takes ownership of name: it is stored in the row, or freed when there is no row. The caller must
// not free it afterwards in either case, unlike with kvoSetPhysicalObjName, which stores a copy.
void kvoEppSetItemName(UdsRow row, hstring name) {
  if (!row) {
    mem_free(name);
    return;
  }
  mem_free(reinterpret_cast<void*>(row[DPO_COL_NAME]));
  row[DPO_COL_NAME] = reinterpret_cast<UdsValue>(name);
}

// The string still belongs to the row and is valid until the name is replaced or the row is
// deleted.
const char* kvoEppGetItemName(UdsRow row) {
  return row ? reinterpret_cast<const char*>(row[DPO_COL_NAME]) : nullptr;
}

// Same ownership as kvoEppSetItemName, but for the last name; the present name is not changed.
void kvoUpdateDpoLastName(hstring name, UdsRow row) {
  if (!row) {
    mem_free(name);
    return;
  }
  mem_free(reinterpret_cast<void*>(row[DPO_COL_LAST_NAME]));
  row[DPO_COL_LAST_NAME] = reinterpret_cast<UdsValue>(name);
}

// Creates the property table on first use and stores it in the row, which owns it. The caller must
// not delete the result.
UdsTable* kvoGetEppUds(UdsRow row) {
  if (!row) return nullptr;
  if (!row[DPO_COL_EPPS]) row[DPO_COL_EPPS] = reinterpret_cast<UdsValue>(epp_uds_create());
  return reinterpret_cast<UdsTable*>(row[DPO_COL_EPPS]);
}

void kvoSetEppUds(UdsRow row, UdsTable* epps) {
  if (!row) return;
  auto* old = reinterpret_cast<UdsTable*>(row[DPO_COL_EPPS]);
  // Passing back the table got from kvoGetEppUds is allowed: without this test it would be deleted
  // and then stored again.
  if (old != epps) uds_delete(old);  // the object owns one table
  row[DPO_COL_EPPS] = reinterpret_cast<UdsValue>(epps);
}

const DpoClassRow* kvoEppDPOByClass(DbmsId dbms, int32_t dpo_class) {
  return dpo_class_by_id(dbms, dpo_class);
}

// Stops at the entry with id -1. A DBMS without a class table, or a null callback, gives no calls.
void kvoEppIterateDpoClass(intptr_t a, intptr_t b, KvoDpoClassFn callback) {
  const DpoClassRow* rows = dpo_classes(current_dbms());
  for (int i = 0; rows && callback && rows[i].id != -1; ++i)
    callback(a, b, rows[i].name, rows[i].string_id);
}

// Finds or creates: an object with the same DBMS, class and name is returned as it is, and jtr_id
// is then not written to it. The DBMS comes from dbms_name, not from the current diagram.
UdsRow kvoInsertPhysicalObj(HWND window, const char* name, const char* dbms_name,
                            const char* class_name, int32_t jtr_id) {
  DbmsId dbms = dbms_id_from_name(dbms_name);
  int32_t dpo_class = dpo_class_id_by_name(dbms, class_name);
  UdsTable* objects = dpo_window_table(window);
  UdsRow row = epp_dpo_find_by_name(objects, dbms, dpo_class, name);
  if (!row && (row = dpo_add_row_in(window, objects)) != nullptr) {
    row[DPO_COL_NAME] = reinterpret_cast<UdsValue>(kvostr_dup(name));
    row[DPO_COL_DBMS] = dbms;
    row[DPO_COL_CLASS] = dpo_class;
    row[DPO_COL_JTR_ID] = jtr_id;
  }
  return row;
}

// Works on the given window's table, which dpo_table_of looks up without creating one.
void kvoDeletePhysicalObj(HWND window, UdsRow row) {
  if (epp_row_index(dpo_table_of(window), row) < 0) return;
  dpo_delete_with_refs(window, dpo_table_of(window), row);
}

// Changes only the repository id. References use DPO_COL_ID, so they are unaffected.
void kvoSetPhysicalObjId(HWND, UdsRow row, int32_t id) {
  if (row) row[DPO_COL_JTR_ID] = id;
}

void kvoSetPhysicalObjName(HWND, UdsRow row, const char* name) {
  if (!row) return;
  mem_free(reinterpret_cast<void*>(row[DPO_COL_NAME]));
  row[DPO_COL_NAME] = reinterpret_cast<UdsValue>(kvostr_dup(name));
}

// Replaces the window's validation rules and defaults with new tables; the storage-object table is
// not touched.
void kvoClearPhysicalObjects(HWND window) {
  ValidRulesFree(window);
  SetWindowProp(window, 122, reinterpret_cast<intptr_t>(ValidRulesNew()));
  DefaultsFree(window);
  UdsTable* defaults = DefaultsNew();
  dbms_defaults_add_builtins(current_dbms(), defaults);
  SetWindowProp(window, 124, reinterpret_cast<intptr_t>(defaults));
}

// Goes from index to class to kind by the class name: a class named DBSPACE runs with kind 9. An
// unknown index or a name not in the list returns 0 without running anything.
intptr_t kvoDoDPOSynch(int class_index, intptr_t argument) {
  static const struct {
    const char* name;
    int32_t kind;
  } kKinds[] = {{"STOGROUP", 4},         {"DATABASE", 5}, {"TABLESPACE", 6},
                {"ROLLBACK SEGMENT", 7}, {"SEGMENT", 8},  {"DBSPACE", 9}};
  const DpoClassRow* cls = dpo_class_at(current_dbms(), class_index);
  if (!cls) return 0;
  for (const auto& k : kKinds)
    if (std::strncmp(cls->name, k.name, sizeof cls->name) == 0)
      return sql_import_run_dpo_synch(reinterpret_cast<intptr_t>(kvo_current_window()), k.kind, 0,
                                      argument, 1);
  return 0;
}
