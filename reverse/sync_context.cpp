// The synchronisation context of one run, the built-in synch types, the diagram's table of
// DBMS-specific synch types and the settings' saved text.
#include "reverse/sync_context.h"

#include <cstring>
#include <iterator>

#include "companions/resources/resources.h"
#include "connect/catalog/catalog_dispatch.h"
#include "dbms/epp_types.h"
#include "dbms/physical_objects.h"
#include "foundation/memory.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/synchronise.h"
#include "reverse/catalog_lists.h"
#include "reverse/sync.h"
#include "reverse/sync_engine.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Prepares and releases the state of a synchronisation run, and keeps the choices that steer it in
// window properties. A context is cleared, then SyncContextInit fills what holds for the whole
// run, and SyncContextSetType loads one synch type at a time from a descriptor row and its
// operations. Negative types come from the built-in rows here, the others from the DBMS's class
// rows. One preference word is shared by the synch-type table, which shows some of its bits as
// flags, and by the settings text, which saves and restores twelve of them.
enum : int { kPropPrefs = 116, kPropSynchTypes = 53, kPropModified = 46 };

// Types -7 to -1 in order, then the Teradata row of type -1; a template id of -1 ends.
const SynchTypeRow kBuiltInRows[] = {
    {16140, "Subject Area", "Subject Area", "Activity", 0, 0, 0, 1, 1, 0, 0, "Caddis", 0, "", "", 0,
     0, 1},
    {16150, "SA Entity", "SA Entity", "Act Entity", 0, 1, 0, 0, 1, 0, 0, "Caddis", 0, "Kelvo SA",
     "Caddis Act", 1, 0, 1},
    {16150, "Attribute", "Attribute", "Attribute", 0, 3, 0, 0, 0, 0, 0, "Caddis", 1, "Kelvo Entity",
     "", 0, 0, 1},
    {16140, "Entity", "Entity", "Entity", 0, 2, 0, 0, 0, 0, 0, "Caddis", 1, "", "", 0, 0, 1},
    {16150, "Attribute", "Column", "Column", 0, 5, 1, 1, 1, 1, 1, "DB", 0, "Entity", "Table", 0, 0,
     0},
    {16140, "Entity", "Table", "Table", 216, 4, 1, 1, 1, 1, 1, "DB", 0, "", "", 0, 0, 0},
    {16140, "Stored Proc", "Stored Proc", "Stored Proc", 222, 6, 1, 0, 1, 0, 0, "DB", 0, "", "", 0,
     0, 0},
    {-1, "", "", "", 0, 0, 0, 0, 0, 0, 0, "", 0, "", "", 0, 0, 0},
};
// Differs from the built-in stored procedure row only in its three labels.
const SynchTypeRow kTeradataProcRow = {16140, "Macro", "Macro", "Macro", 222, 6,  1, 0, 1,
                                       0,     0,       "DB",    0,       "",  "", 0, 0, 0};

// A null label becomes an empty string, so each label in the context is a string of its own that
// can be freed alike.
hstring copy_label(const char* text) { return kvostr_dup(text ? text : ""); }

// The class row of a DBMS-specific type with a synch field; null when there is none.
const SynchTypeDescriptor* dbms_type_descriptor(uint32_t dbms, int32_t type) {
  // A negative id marks the end row of a class list, so it counts as no class.
  const DpoClassRow* row = dpo_class_at(static_cast<DbmsId>(dbms), type);
  if (!row || row->id < 0) return nullptr;
  return static_cast<const SynchTypeDescriptor*>(row->sync_descriptors);
}

bool diagram_window(HWND w) { return w && DiagramPropsOwned(w); }

}  // namespace

const SynchTypeRow* SyncBuiltInRow(int32_t type, uint32_t dbms) {
  if (type < -7 || type > -1) return nullptr;
  if (type == SYNC_TYPE_PROC && dbms == DBMS_TERADATA) return &kTeradataProcRow;
  // Type -7 is row 0 and type -1 is row 6; the end row at index 7 is out of reach.
  return &kBuiltInRows[type + 7];
}

uint32_t SyncPrefs(HWND window) { return static_cast<uint32_t>(GetWindowProp(window, kPropPrefs)); }

// The slots hold function addresses as integers; an empty slot counts as an operation that
// returned 0.
int32_t SyncRunOp(SyncContext* c, int slot) {
  intptr_t op = SyncOpAt(c, slot);
  return op ? reinterpret_cast<SyncOp>(op)(c) : 0;
}

// Only zeroes the memory and frees nothing, so it is for a context that owns nothing yet; one in
// use goes through SyncContextFree first.
void SyncContextClear(SyncContext* context) {
  if (context) std::memset(static_cast<void*>(context), 0, sizeof(*context));
}

// Needs a cleared context: the operations table is tested for null here, and SyncContextSetType
// frees the old labels, so leftover values would be taken for real pointers.
int SyncContextInit(SyncContext* c, HWND owner) {
  HWND current = kvo_current_window();
  SetWindowProp(current, kPropModified, 1);
  // The connection comes first because the DBMS, the target name and the id matching are all read
  // from it.
  c->connection = KelvoGetSQLHandle(current);
  c->dbms = static_cast<uint32_t>(serverGetDBMS(c->connection));
  c->report_text = kvostr_empty();
  SyncCountsClear(&c->tables);
  SyncCountsClear(&c->columns);
  SyncCountsClear(&c->procs);
  c->action_list = SyncActionListNew();
  c->owner = owner;
  HandleListInit(&c->export_list);
  // Allocated once per context; each SyncContextSetType refills the same table.
  if (!c->ops) c->ops = static_cast<SynchTypeOps*>(mem_alloc(MEM_ZEROINIT, sizeof(SynchTypeOps)));
  c->synch_types = kvoGetSynchTypeUds();
  c->count_db_only = (SyncPrefs(current) & SYNC_PREF_DB_ONLY_QUIET) ? 0 : 1;
  c->target_name = ReposGetTargetName(serverGetReposKind(c->connection));
  c->match_by_id = serverHasCatalogRE(c->connection) ? 1 : 0;
  // The result is the id-matching flag, not a sign of success: 0 means that the connection has no
  // catalogue reader.
  return c->match_by_id;
}

int SyncContextSetType(SyncContext* c, int32_t type) {
  const SynchTypeRow* row = nullptr;
  const SynchTypeOps* ops = nullptr;
  if (type >= 0) {
    const SynchTypeDescriptor* d = dbms_type_descriptor(c->dbms, type);
    if (d) {
      row = d->row;
      ops = d->ops;
    }
  } else {
    row = SyncBuiltInRow(type, c->dbms);
    ops = SyncBuiltInOps(type);
  }
  // A class without a synch field, or a type without operations, is no synch type.
  if (!row || !ops || !c->ops) return 0;
  // Nothing is written before this point, so a refused type leaves the context with the type it
  // had.
  c->type = type;
  c->template_id = static_cast<uint32_t>(row->template_id);
  c->cancel_question = row->cancel_question;
  c->action_code = row->action_code;
  // The old labels go first, so types can be set one after another without a release in between.
  mem_free(c->logical_label);
  mem_free(c->model_label);
  mem_free(c->target_label);
  c->logical_label = copy_label(row->logical_label);
  c->model_label = copy_label(row->model_label);
  c->target_label = copy_label(row->target_label);
  // Asked once here and kept as a 16-bit gate; this is the one slot that the copy below leaves
  // out. The operation sees the new type and labels, but the other gates are still those of the
  // previous type.
  intptr_t gate = ops->slot[SYNC_OP_RENAME_GATE];
  c->gates[SYNC_GATE_RENAME] =
      gate ? static_cast<uint16_t>(reinterpret_cast<SyncOp>(gate)(c)) : uint16_t{0};
  uint16_t create_in_target = row->create_in_target;
  if (type == SYNC_TYPE_COLUMN) {
    // For columns the DBMS alone decides, and the row's value is replaced in both branches: 0 for
    // the six listed, 1 for the rest.
    switch (c->dbms) {
      case 180:
      case 181:
      case 182:
      case 189:
      case 175:
      case 191:
        create_in_target = 0;
        break;
      default:
        create_in_target = 1;
    }
  }
  c->gates[SYNC_GATE_CREATE_IN_TARGET] = create_in_target;
  c->gates[SYNC_GATE_UPDATE_MODEL] = row->update_model;
  c->gates[SYNC_GATE_CREATE_IN_MODEL] = row->create_in_model;
  c->gates[SYNC_GATE_OFFER_GENERATE] = row->offer_generate;
  c->gates[SYNC_GATE_OFFER_IMPORT] = row->offer_import;
  c->read_only = row->read_only;
  c->import_one_sided = row->import_one_sided;
  c->export_one_sided = row->export_one_sided;
  c->logical_names = row->logical_names;
  int32_t repos = serverGetReposKind(c->connection);
  // This label and the two parent labels are taken without copy_label and are not among those
  // freed on release. A repository kind other than 50 shows "Repos" as the source.
  c->source_label = repos == 50 ? row->source_label : "Repos";
  c->logical_parent_label = row->logical_parent_label;
  c->target_parent_label = row->target_parent_label;
  // Has to follow the assignment from the row, which would otherwise undo the forced logical
  // names.
  if (repos == 51) {
    c->logical_names = 1;
    c->plain_attribute_names = 1;
  }
  // The operations are copied into the context's own table, so the dialog can be swapped below
  // without changing the table that the type's rows share.
  for (int i = 0; i < SYNC_OP_COUNT; ++i)
    if (i != SYNC_OP_RENAME_GATE) c->ops->slot[i] = ops->slot[i];
  // Replaces both the dialog procedure and its template, and so must come after the copy loop and
  // the row's template id.
  if (c->single_object && type != SYNC_TYPE_COLUMN && type != SYNC_TYPE_PROC) {
    c->ops->slot[SYNC_OP_DIALOG] = reinterpret_cast<intptr_t>(&SyncPickDlgProc);
    c->template_id = 16120;
  }
  // Types 0 to 3 have counters of their own, allocated at first use and cleared each time the type
  // is set; other types have only the common type_counts.
  if (type >= 0 && type < 4) {
    if (!c->dbms_type_counts[type])
      c->dbms_type_counts[type] =
          static_cast<SyncCounts*>(mem_alloc(MEM_ZEROINIT, sizeof(SyncCounts)));
    SyncCountsClear(c->dbms_type_counts[type]);
  }
  SyncCountsClear(&c->type_counts);
  return 1;
}

void SyncContextReleaseType(SyncContext* c, int32_t) {
  mem_free(c->logical_label);
  mem_free(c->model_label);
  mem_free(c->target_label);
  // Nulled so that a second release, or the next SyncContextSetType, does not free the same
  // strings again.
  c->logical_label = c->model_label = c->target_label = nullptr;
}

// Releases what the context holds but not the context itself. The synch-type table is left alone,
// because it belongs to the diagram window's property.
void SyncContextFree(SyncContext* c) {
  if (c->action_list) uds_delete(c->action_list);
  c->action_list = nullptr;
  // Tables that came into the model would be offered a new layout here; the layout
  // notification that follows a Yes does nothing in this system, so nothing is asked.
  mem_free(c->ops);
  c->ops = nullptr;
  // The loop variable is a reference, so the null is written back into the array.
  for (SyncCounts*& counts : c->dbms_type_counts) {
    mem_free(counts);
    counts = nullptr;
  }
  SyncContextReleaseType(c, c->type);
  HandleListDelete(&c->export_list);
}

// ---- The synch-type table ----

UdsTable* kvoGetSynchTypeUds(void) {
  // The rows are built once per window and kept in its property, while the third column is
  // refreshed from the preferences at each call. The columns are the class name, the class
  // position and the on flag.
  HWND window = kvo_current_window();
  if (!diagram_window(window)) return nullptr;
  auto* table = reinterpret_cast<UdsTable*>(GetWindowProp(window, kPropSynchTypes));
  if (!table) {
    table = uds_create();
    uds_add_col(table, UDS_STRING, nullptr, 30, nullptr, 0);
    uds_add_col(table, UDS_INT, nullptr, 17, nullptr, 0);
    uds_add_col(table, UDS_INT, nullptr, 17, nullptr, 0);
    DbmsId dbms = KelvoGetDBMS(window);
    const DpoClassRow* rows = dpo_classes(dbms);
    for (int i = 0; rows && rows[i].id >= 0; ++i) {
      if (!rows[i].sync_descriptors) continue;
      UdsRow row = uds_append_new_row(table);
      udsrow_set_string_col(row, 0, kvostr_dup(rows[i].name));
      // Stores the position in the class list, not the row number: if class 1 of 0 to 2 has no
      // synch field, the two rows hold 0 and 2.
      udsrow_set_int_col(row, 1, static_cast<UdsValue>(i));
    }
    SetWindowProp(window, kPropSynchTypes, reinterpret_cast<intptr_t>(table));
  }
  uint32_t prefs = SyncPrefs(window);
  int k = 0;
  for (int i = 0; i < uds_get_nslots(table); ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (!row) continue;
    // Past the fourth row the bit is shifted out of the word and reads 0.
    uint32_t bit = k < 4 ? (SYNC_PREF_TYPE_0 << k) : 0;
    udsrow_set_int_col(row, 2, (prefs & bit) ? 1 : 0);
    ++k;
  }
  return table;
}

// Stores the pointer without deleting the table held before.
void kvoSetSynchTypeUds(UdsTable* table) {
  HWND window = kvo_current_window();
  if (diagram_window(window))
    SetWindowProp(window, kPropSynchTypes, reinterpret_cast<intptr_t>(table));
}

// Zeroing the property makes the next kvoGetSynchTypeUds build a new table. Pointers obtained
// earlier, such as a context's synch_types, are invalid after this.
void SynchTypeUdsDeleteFor(HWND window) {
  if (!diagram_window(window)) return;
  uds_delete(reinterpret_cast<UdsTable*>(GetWindowProp(window, kPropSynchTypes)));
  SetWindowProp(window, kPropSynchTypes, 0);
}

void SynchTypeUdsDelete(void) { SynchTypeUdsDeleteFor(kvo_current_window()); }

void kvoResetSynchTypeUds(int clear_bits) {
  HWND window = kvo_current_window();
  if (!diagram_window(window)) return;
  SynchTypeUdsDelete();
  // Clears bits 24 to 27 of the preference word and leaves the others; the table itself comes back
  // at the next request.
  if (clear_bits)
    SetWindowProp(window, kPropPrefs, static_cast<intptr_t>(SyncPrefs(window) & ~0x0F000000u));
}

UdsTable* ImportedSPListNew(void) {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
  return t;
}

int32_t DbmsDbspaceClass(int32_t dbms) { return dbms == 185 || dbms == 192 ? 0 : -1; }

// ---- The settings' saved text ----

namespace {

// Byte i stands for a preference bit, inverted where set means "off".
struct StateBit {
  uint32_t bit;
  bool inverted;
};
// The order is the saved format, byte i for entry i: moving an entry would make texts already
// saved set other preferences.
const StateBit kStateBits[12] = {
    {SYNC_PREF_KEEP_PB_NAMES, true}, {SYNC_PREF_FILTER_1, false},
    {SYNC_PREF_DB_ONLY_QUIET, true}, {SYNC_PREF_NO_OWNER, true},
    {SYNC_PREF_FILTER_2, false},     {SYNC_PREF_NO_IDS, true},
    {SYNC_PREF_PER_TABLE, false},    {SYNC_PREF_PROCEDURES, false},
    {SYNC_PREF_TYPE_0, false},       {SYNC_PREF_TYPE_0 << 1, false},
    {SYNC_PREF_TYPE_0 << 2, false},  {SYNC_PREF_TYPE_0 << 3, false},
};

bool all_hex(const char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    char ch = text[i];
    bool digit = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
    if (!digit) return false;
  }
  return true;
}

}  // namespace

void SyncSettingsBytes(HWND window, uint8_t bytes[12]) {
  uint32_t prefs = SyncPrefs(window);
  for (int i = 0; i < 12; ++i) {
    bool set = (prefs & kStateBits[i].bit) != 0;
    // Works as an exclusive or. With all twelve bits clear the inverted entries give 1, so the
    // bytes are 1,0,1,1,0,1 followed by six zeros.
    bytes[i] = (set != kStateBits[i].inverted) ? 1 : 0;
  }
}

hstring SyncSettingsGetState(HWND window) {
  uint8_t bytes[12];
  SyncSettingsBytes(window, bytes);
  char* text = StringizeStruct(bytes, 12);
  // The text is copied because the buffer has to go back through FreeStructString; the caller owns
  // the copy.
  hstring out = kvostr_dup(text);
  FreeStructString(text);
  return out;
}

void SyncSettingsSetState(HWND window, const char* text) {
  // The text comes from a model file: anything but 24 hexadecimal digits changes nothing.
  if (!text || std::strlen(text) != 24 || !all_hex(text, 24)) return;
  uint8_t bytes[12] = {};
  StructizeString(text, bytes, 12);
  // Starts from the current word, so preferences outside the twelve keep their values.
  uint32_t prefs = SyncPrefs(window);
  for (int i = 0; i < 12; ++i) {
    // Reverses SyncSettingsBytes: byte 1 on an inverted entry clears its bit and byte 0 sets it.
    // Any non-zero byte counts as 1.
    bool set = (bytes[i] != 0) != kStateBits[i].inverted;
    prefs = set ? (prefs | kStateBits[i].bit) : (prefs & ~kStateBits[i].bit);
  }
  SetWindowProp(window, kPropPrefs, static_cast<intptr_t>(prefs));
}
