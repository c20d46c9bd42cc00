// The state of one compare and synchronisation run: the context, the synch types with
// their descriptor rows and operation tables, the per-diagram synch-type table and the
// settings' saved text. One run at a time; the context lives on the caller's stack.
#pragma once

#include <cstdint>

#include "connect/server.h"
#include "foundation/handle_list.h"
#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/win_types.h"
#include "reverse/sync_counts.h"

struct SyncContext;
struct EntityRecord;

// One entry of a type's operation table. Slots 0, 4 and 5 take the dialog window first
// (SyncDialogOp); slot 17 is the compare dialog's procedure (DLGPROC).
typedef int32_t (*SyncOp)(SyncContext* context);
typedef int32_t (*SyncDialogOp)(HWND dialog, SyncContext* context);

enum : int {
  SYNC_OP_LABELS = 0,
  SYNC_OP_FILL_MODEL = 1,
  SYNC_OP_ADD_MODEL_ROW = 2,
  SYNC_OP_FILL_TARGET = 3,
  SYNC_OP_SHOW_MODEL = 4,
  SYNC_OP_SHOW_TARGET = 5,
  SYNC_OP_APPLY_IMPORT = 6,
  SYNC_OP_APPLY_EXPORT = 7,
  SYNC_OP_APPLY_LINK = 8,
  SYNC_OP_UNLINK = 9,
  SYNC_OP_MATCH = 10,
  SYNC_OP_TARGET_LEFT = 11,
  SYNC_OP_DISPLAY_NAME = 12,
  SYNC_OP_COMPARE_OBJECT = 13,
  SYNC_OP_COMPARE_TYPE = 14,
  SYNC_OP_EXEC_ACTION = 15,
  SYNC_OP_EXPORT = 16,
  SYNC_OP_DIALOG = 17,
  SYNC_OP_RENAME_GATE = 18,
  SYNC_OP_SPARE = 19,
  SYNC_OP_COUNT = 20,
};

// The table of 20 entry points of a type, each held as a plain pointer.
struct SynchTypeOps {
  intptr_t slot[SYNC_OP_COUNT];
};

// The packed descriptor of a synch type.
struct SynchTypeRow {
  int32_t template_id;
  char logical_label[15];
  char model_label[15];
  char target_label[15];
  uint32_t cancel_question;
  uint32_t action_code;
  uint16_t create_in_target, update_model, create_in_model, offer_generate, offer_import;
  char source_label[10];
  uint16_t read_only;
  char logical_parent_label[15];
  char target_parent_label[11];  // ten characters and the terminator
  uint16_t import_one_sided, export_one_sided, logical_names;
};

// What a physical-object class's synch field points to.
struct SynchTypeDescriptor {
  const SynchTypeRow* row;
  const SynchTypeOps* ops;
};

enum : int32_t {
  SYNC_TYPE_SUBJECT_AREA = -7,
  SYNC_TYPE_SA_ENTITY = -6,
  SYNC_TYPE_ATTRIBUTE = -5,
  SYNC_TYPE_ENTITY = -4,
  SYNC_TYPE_COLUMN = -3,
  SYNC_TYPE_TABLE = -2,
  SYNC_TYPE_PROC = -1,
};

// Gates of the compare dialog, in field order.
enum : int {
  SYNC_GATE_RENAME = 0,
  SYNC_GATE_CREATE_IN_TARGET = 1,
  SYNC_GATE_UPDATE_MODEL = 2,
  SYNC_GATE_CREATE_IN_MODEL = 3,
  SYNC_GATE_OFFER_GENERATE = 4,
  SYNC_GATE_OFFER_IMPORT = 5,
};

struct SyncContext {
  UdsTable* target_list;
  UdsTable* model_list;
  UdsTable* pair_list;
  UdsTable* synch_types;
  ServerRecord* connection;
  EntityRecord* current_table;
  uint16_t single_object;
  uint32_t dbms;
  SyncCounts tables, columns, procs, type_counts;
  SyncCounts* dbms_type_counts[4];
  hstring report_text;
  HWND owner;
  HandleList export_list;
  EntityRecord* action_table;
  UdsTable* action_list;
  int32_t type;
  EntityRecord* current_object;
  UdsRow current_row;
  hstring logical_label, model_label, target_label;
  SynchTypeOps* ops;
  uint32_t template_id, cancel_question, action_code;
  uint16_t gates[6];
  uint16_t count_db_only;
  const char* target_name;
  uint16_t match_by_id;
  const char* source_label;
  uint16_t read_only, logical_names;
  const char* logical_parent_label;
  const char* target_parent_label;
  uint16_t import_one_sided, export_one_sided, repository_labels;
  uint32_t model_changed;
  uint32_t plain_attribute_names;
  // Beside the documented fields: the current list of stored-procedure attachments of a
  // per-table procedure compare (the current object of that compare).
  UdsTable* template_list;
};

// Preference bits of the synchronisation (diagram window property 116).
enum : uint32_t {
  SYNC_PREF_PER_TABLE = 0x200,
  SYNC_PREF_KEEP_PB_NAMES = 0x1000,
  SYNC_PREF_FILTER_1 = 0x8000,
  SYNC_PREF_DB_ONLY_QUIET = 0x10000,
  SYNC_PREF_NO_OWNER = 0x80000,
  SYNC_PREF_NO_MIGRATE_FLAG = 0x200000,
  SYNC_PREF_FILTER_2 = 0x400000,
  SYNC_PREF_PROCEDURES = 0x800000,
  SYNC_PREF_TYPE_0 = 0x1000000,
  SYNC_PREF_NO_IDS = 0x40000000,
};

void SyncContextClear(SyncContext* context);
// Initialises the context for a run owned by the window; the match-by-id flag.
int SyncContextInit(SyncContext* context, HWND owner);
// Sets the current type; 0 when the type has no row or operation table (callers skip it).
int SyncContextSetType(SyncContext* context, int32_t type);
void SyncContextReleaseType(SyncContext* context, int32_t type);
void SyncContextFree(SyncContext* context);

// The built-in descriptor row of a negative type (the Teradata row of type -1 for DBMS
// 190); null for any other type.
const SynchTypeRow* SyncBuiltInRow(int32_t type, uint32_t dbms);
// The built-in operation table of a negative type; null for the exchange types, whose
// operations belong to the exchange.
const SynchTypeOps* SyncBuiltInOps(int32_t type);
const SynchTypeOps* SyncExchangeOps(int32_t type);

// The entry of the current type's operation block, or 0 when it is null.
inline intptr_t SyncOpAt(const SyncContext* c, int slot) {
  return c && c->ops ? c->ops->slot[slot] : 0;
}
// Runs a plain slot; 0 when it is null.
int32_t SyncRunOp(SyncContext* c, int slot);

// The synchronisation preference word of the window (property 116).
uint32_t SyncPrefs(HWND window);

// The saved text of the settings.
hstring SyncSettingsGetState(HWND window);
void SyncSettingsSetState(HWND window, const char* text);
// The 12 bytes the text holds.
void SyncSettingsBytes(HWND window, uint8_t bytes[12]);

void SynchTypeUdsDelete(void);
UdsTable* ImportedSPListNew(void);
int32_t DbmsDbspaceClass(int32_t dbms);

// The repository target (diagram window properties 31 and 72).
void KelvoSetOldRepos(HWND window, int32_t kind);
int32_t ReposGetTypeMapValue(int32_t kind);
const char* ReposGetTargetName(int32_t kind);
const char* ReposGetKindName(int32_t kind);
int32_t ReposGetTargetCode(int32_t kind);
void ReposSetSyncMenuTexts(int32_t kind);
int ReposTargetCommand(void);
int ReposTargetDialog(HWND window);
void KelvoReplaceUdsProp(HWND window, UdsTable* table, int property);
// The host's synchronisation of physical storage objects (its model-building slot 97),
// run against the system catalogue.
int sql_import_run_dpo_synch(intptr_t a, intptr_t b, intptr_t c, intptr_t d, intptr_t e);
