// The model's physical-object table: layout and column operations, the stream form
// (each object's EppUds nested in it), id allocation, lookup, creation and the DBMSs'
// class tables. Ids only grow: the counter is raised to the highest id after every read,
// creation and paste and never lowered.
#include "dbms/physical_objects.h"

#include <cstring>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_naming.h"
#include "dbms/epp.h"
#include "dbms/epp_neighbours.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_stream.h"
#include "indexes/udp_list.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// The order must match the DPO_COL_ indexes, since layout_ok compares types by position and the
// column operations are installed by index. The handle columns hold pointers and depend on the
// operations set in dpo_uds_set_layout.
const UdsColumnSpec kColumns[DPO_COL_COUNT] = {
    {UDS_INT, "DBMS", 0, nullptr, 0},
    {UDS_INT, "DPO_CLASS", 0, nullptr, 0},
    {UDS_INT, "DPO_ID", 0, nullptr, 0},
    {UDS_STRING, "DPO_NAME", 254, nullptr, 0},
    {UDS_STRING, "DPO_LAST_NAME", 65, nullptr, 0},
    {UDS_HANDLE, "DPO_EPP_UDS", 0, nullptr, 0},
    {UDS_INT, "DPO_JTR_ID", 0, nullptr, 0},
    {UDS_HANDLE, "DPO_UDPS", 0, nullptr, 0},
};

void epps_write(UdsValue value, UdsStream* s, UdsRow) {
  epp_uds_write(reinterpret_cast<UdsTable*>(value), s);
}
// Starts from null, so the column holds null when the read yields no table.
void epps_read(UdsValue* out, UdsStream* s, UdsRow) {
  UdsTable* t = nullptr;
  epp_uds_read(&t, s);
  *out = reinterpret_cast<UdsValue>(t);
}
// Deleting a row deletes its property table too, so no two rows may hold the same one.
void epps_free(UdsValue value, UdsRow) { uds_delete(reinterpret_cast<UdsTable*>(value)); }
// A copied row gets its own property table; sharing the pointer would make epps_free delete it
// twice.
UdsValue epps_copy(int col, UdsRow source) {
  return reinterpret_cast<UdsValue>(uds_copy(reinterpret_cast<UdsTable*>(source[col])));
}

// The repository id means something only while the diagram is linked to the repository.
void jtr_read(UdsValue* out, UdsStream* s, UdsRow) {
  // The integer is taken from the stream even when it is then dropped for 0, otherwise the next
  // column would be read from the wrong place.
  int32_t id = 0;
  udsio_read_int32(s, &id);
  *out = dpo_diagram_linked_to_repository(kvo_current_window()) ? id : 0;
}

// Compares the column count and the types, not names or widths. The count comes first so that the
// loop only asks for columns the table has.
bool layout_ok(const UdsTable* t) {
  if (uds_get_ncols(t) != DPO_COL_COUNT) return false;
  for (int c = 0; c < DPO_COL_COUNT; ++c)
    if (uds_get_col_type(t, c) != kColumns[c].type) return false;
  return true;
}

// Carries a refusal from install_checked, which returns nothing, out to dpo_uds_read.
bool g_layout_refused = false;
void install_checked(UdsTable* t) {
  if (layout_ok(t))
    dpo_uds_set_layout(t);
  else
    g_layout_refused = true;
}

// Returns the first row that match accepts, skipping empty slots; a null table gives null. A match
// that always returns false turns it into a plain walk, as in dpo_max_id.
template <class Fn>
UdsRow find_row(UdsTable* t, Fn match) {
  if (!t) return nullptr;
  int n = uds_get_nslots(t);
  for (int i = 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(t, i);
    if (row && match(row)) return row;
  }
  return nullptr;
}

}  // namespace

// Needs the columns to be defined already. A table with another column count is left alone,
// because the indexes below would not fit it.
void dpo_uds_set_layout(UdsTable* t) {
  if (!t || uds_get_ncols(t) != DPO_COL_COUNT) return;
  // DBMS values compare through the same family of functions as the lookups, which use
  // epp_system_equal instead of plain equality.
  uds_set_col_compare(t, DPO_COL_DBMS, epp_system_compare);
  uds_set_col_to_string(t, DPO_COL_EPPS, uds_tostring_empty);
  uds_set_col_write(t, DPO_COL_EPPS, epps_write);
  uds_set_col_read(t, DPO_COL_EPPS, epps_read);
  uds_set_col_free(t, DPO_COL_EPPS, epps_free);
  uds_set_col_copy(t, DPO_COL_EPPS, epps_copy);
  uds_set_col_read(t, DPO_COL_JTR_ID, jtr_read);
  uds_set_col_to_string(t, DPO_COL_UDPS, uds_tostring_empty);
  UdpListInstallColumn(t, DPO_COL_UDPS);
}

UdsTable* dpo_uds_create(void) {
  UdsTable* t = uds_create();
  if (!t) return nullptr;
  if (!uds_define_cols(t, DPO_COL_COUNT, kColumns, nullptr, nullptr, nullptr)) {
    uds_delete(t);
    return nullptr;
  }
  dpo_uds_set_layout(t);
  return t;
}

// Lookup only, null when the window has no table; dpo_window_table is the one that creates.
UdsTable* dpo_table_of(HWND window) {
  return reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, kPropDpoTable));
}

UdsTable* dpo_model_table(void) { return dpo_window_table(kvo_current_window()); }

UdsTable* dpo_window_table(HWND window) {
  if (UdsTable* t = dpo_table_of(window)) return t;
  if (!window) return nullptr;
  UdsTable* t = dpo_uds_create();
  if (!t) return nullptr;
  KelvoSetWindowProp(window, kPropDpoTable, reinterpret_cast<intptr_t>(t));
  if (dpo_table_of(window) != t) {  // a window without property arrays keeps none
    uds_delete(t);
    return nullptr;
  }
  // A new table is empty and its highest id is 0, so a counter that already stands higher keeps
  // its value.
  ModelSyncDpoIdCounter(window);
  return t;
}

// The property is cleared so that no later lookup finds the deleted table. The counter stays where
// it was, so ids of the freed objects are not handed out again.
void dpo_uds_free(HWND window) {
  uds_delete(dpo_table_of(window));
  KelvoSetWindowProp(window, kPropDpoTable, 0);
  ModelSyncDpoIdCounter(window);
}

UdsTable* dpo_uds_read(UdsStream* s) {
  if (!s || udsio_failed(s)) return nullptr;
  // The flag is saved and restored around the read, so a read started inside another one neither
  // sees nor loses the outer refusal.
  bool outer = g_layout_refused;
  g_layout_refused = false;
  UdsTable* t = uds_read(s, install_checked);
  bool refused = g_layout_refused;
  g_layout_refused = outer;
  // A table of the wrong layout or from a failed stream is dropped whole, and the stream is marked
  // failed so that a wrong layout also stops whoever reads on.
  if (t && (refused || udsio_failed(s))) {
    uds_delete(t);
    udsio_fail(s);
    return nullptr;
  }
  return t;
}

// The present table is replaced only after the new one has been read completely; a failed read
// returns 0 and leaves the model as it was.
int dpo_uds_read_into_model(HWND window, UdsStream* s) {
  UdsTable* t = dpo_uds_read(s);
  if (!t) return 0;
  uds_delete(dpo_table_of(window));
  KelvoSetWindowProp(window, kPropDpoTable, reinterpret_cast<intptr_t>(t));
  if (dpo_table_of(window) != t) {
    uds_delete(t);
    return 0;
  }
  ModelSyncDpoIdCounter(window);
  return 1;
}

int dpo_uds_write(intptr_t, UdsStream* s) {
  UdsTable* t = dpo_table_of(kvo_current_window());
  if (t) return uds_write(t, s, nullptr);
  // A model without a table still writes an empty one, because the reader expects a table at this
  // place and treats its absence as a failure.
  UdsTable* empty = dpo_uds_create();
  if (!empty) return udsio_fail(s);
  int ok = uds_write(empty, s, nullptr);
  uds_delete(empty);
  return ok;
}

// The match never accepts a row, so all rows are visited. A null or empty table gives 0.
int32_t dpo_max_id(UdsTable* t) {
  int32_t highest = 0;
  find_row(t, [&](UdsRow row) {
    if (row[DPO_COL_ID] > highest) highest = static_cast<int32_t>(row[DPO_COL_ID]);
    return false;
  });
  return highest;
}

// Only looks ahead and reserves nothing: with the counter at 7, repeated calls all give 8 until a
// row is added or the counter is raised.
int32_t ModelNextDpoId(HWND window) {
  // Computed wide: a counter read at the top of the range wraps instead of overflowing.
  return static_cast<int32_t>(static_cast<uint32_t>(KelvoGetWindowProp(window, kPropDpoCounter)) +
                              1u);
}

// With the counter at 12 and a highest id of 9 nothing changes; with a highest id of 15 it becomes
// 15.
void ModelSyncDpoIdCounter(HWND window) {
  int32_t highest = dpo_max_id(dpo_table_of(window));
  if (highest > KelvoGetWindowProp(window, kPropDpoCounter))
    KelvoSetWindowProp(window, kPropDpoCounter, highest);
}

// DBMS, class and id must all match; the id alone is not taken as enough.
UdsRow epp_dpo_find(UdsTable* t, int32_t dbms, int32_t dpoClass, int32_t id) {
  return find_row(t, [&](UdsRow row) {
    return epp_system_equal(static_cast<int32_t>(row[DPO_COL_DBMS]), dbms) &&
           row[DPO_COL_CLASS] == dpoClass && row[DPO_COL_ID] == id;
  });
}

// Names are compared by the name column's own rule, through uds_cmp_row_value. With duplicates the
// first row in slot order is returned.
UdsRow epp_dpo_find_by_name(UdsTable* t, int32_t dbms, int32_t dpoClass, const char* name) {
  return find_row(t, [&](UdsRow row) {
    return epp_system_equal(static_cast<int32_t>(row[DPO_COL_DBMS]), dbms) &&
           row[DPO_COL_CLASS] == dpoClass &&
           uds_cmp_row_value(t, DPO_COL_NAME, reinterpret_cast<UdsValue>(name), row) == 0;
  });
}

// Takes the id from the current window's counter, whichever table is passed.
UdsRow dpo_add_row(UdsTable* t) { return dpo_add_row_in(kvo_current_window(), t); }

// Fills in the id only. Name, DBMS and class are left to the caller, as dpo_set_fields and
// kvoInsertPhysicalObj do.
UdsRow dpo_add_row_in(HWND window, UdsTable* t) {
  if (!t) return nullptr;
  UdsRow row = uds_add_new_row(t);
  if (!row) return nullptr;
  // The counter becomes the new id, as a synchronisation would make it, without a walk.
  row[DPO_COL_ID] = ModelNextDpoId(window);
  if (row[DPO_COL_ID] > KelvoGetWindowProp(window, kPropDpoCounter))
    KelvoSetWindowProp(window, kPropDpoCounter, row[DPO_COL_ID]);
  return row;
}

void dpo_set_fields(HWND dialog, UdsTable*, UdsRow row, const char* name, int32_t dpoClass,
                    DbmsId dbms, bool readPage) {
  if (!row) return;
  if (name) {
    mem_free(reinterpret_cast<void*>(row[DPO_COL_NAME]));
    // The copy goes through DBMSValidateName as a table name, so the stored name can differ from
    // the one passed in.
    row[DPO_COL_NAME] = reinterpret_cast<UdsValue>(
        DBMSValidateName(dbms, kvostr_dup(name), DBMS_NAME_TABLE, 0, 0, nullptr));
  }
  if (dialog && readPage) {
    // epp_read_ctrls gets the address of the pointer and may set it, so the result has to be
    // stored back in the row.
    auto* epps = reinterpret_cast<UdsTable*>(row[DPO_COL_EPPS]);
    epp_read_ctrls(dialog, &epps, dbms, dbms_epps(dbms));
    row[DPO_COL_EPPS] = reinterpret_cast<UdsValue>(epps);
  }
  row[DPO_COL_DBMS] = dbms;
  row[DPO_COL_CLASS] = dpoClass;
}

// Null when the DBMS has no property definition. The array ends with an entry whose id is -1, and
// callers must stop there.
const DpoClassRow* dpo_classes(DbmsId dbms) {
  const EppDefinition* definition = dbms_epps(dbms);
  return definition ? definition->classes : nullptr;
}

// Walks instead of indexing directly, because only the end marker tells the length: with three
// classes, index 3 meets the marker and gives null.
const DpoClassRow* dpo_class_at(DbmsId dbms, int classIndex) {
  const DpoClassRow* rows = dpo_classes(dbms);
  if (!rows || classIndex < 0) return nullptr;
  for (int i = 0; rows[i].id != -1; ++i)
    if (i == classIndex) return &rows[i];
  return nullptr;
}

// Table and class are checked before a row is added, so a bad index neither leaves a blank object
// behind nor uses up an id.
UdsRow dpo_new_for_dbms(HWND dialog, UdsTable* t, const char* name, int classIndex, DbmsId dbms,
                        bool readPage) {
  const DpoClassRow* cls = dpo_class_at(dbms, classIndex);
  if (!t || !cls) return nullptr;
  UdsRow row = dpo_add_row(t);
  dpo_set_fields(dialog, t, row, name, cls->id, dbms, readPage);
  return row;
}

// Asking for -1 gives null, since the loop ends at the marker before comparing it.
const DpoClassRow* dpo_class_by_id(DbmsId dbms, int32_t dpoClass) {
  const DpoClassRow* rows = dpo_classes(dbms);
  for (int i = 0; rows && rows[i].id != -1; ++i)
    if (rows[i].id == dpoClass) return &rows[i];
  return nullptr;
}

// An exact, case-sensitive match, limited to the size of the name field.
const DpoClassRow* dpo_class_by_name(DbmsId dbms, const char* name) {
  const DpoClassRow* rows = dpo_classes(dbms);
  for (int i = 0; rows && name && rows[i].id != -1; ++i)
    if (std::strncmp(rows[i].name, name, sizeof rows[i].name) == 0) return &rows[i];
  return nullptr;
}

// The -1 for an unknown name equals the end marker's id, so dpo_class_by_id finds no class for it
// either.
int32_t dpo_class_id_by_name(DbmsId dbms, const char* name) {
  const DpoClassRow* cls = dpo_class_by_name(dbms, name);
  return cls ? cls->id : -1;
}

const char* dbms_epp_name_by_index(int classIndex, DbmsId dbms) {
  const DpoClassRow* cls = dpo_class_at(dbms, classIndex);
  return cls ? cls->name : nullptr;
}

// A table created here is stored in the entity, so later calls return the same one. Without
// create, null can mean simply that no properties were set up yet.
UdsTable* epp_table_epps(EntityRecord* table, bool create) {
  if (!table) return nullptr;
  if (!table->epps && create) table->epps = epp_uds_create();
  return static_cast<UdsTable*>(table->epps);
}
