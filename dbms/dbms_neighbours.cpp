// Stand-ins for the services the DBMS descriptors use of subsystems built elsewhere. Each
// answers as for an empty model until its owner provides the real one; the state kept
// here (the connection quote, the Access quotes) is reset between tests like every other
// library-wide state. The schema generator's options are its own and are only forwarded.
#include "dbms/dbms_neighbours.h"

#include "dbms/builtin_defaults.h"
#include "dbms/datatype_table.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_naming.h"
#include "domains/coldom.h"
#include "foundation/memory.h"
#include "foundation/string_env.h"
#include "foundation/string_lib.h"
#include "kelvo/reset.h"
#include "kelvo/win_dialog.h"
#include "model/entity_access.h"
#include "model/model_records.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int {
  kPropRepositoryKind = 31,  // K31
  kPropDatatypeTable = 76,   // K76
  kPropDefaultOwner = 92,    // K92
};

const char* g_connection_quote = nullptr;
const char* g_access_open = "\"";
const char* g_access_close = "\"";
int g_coldoms_calls = 0;

void reset_neighbours() {
  g_connection_quote = nullptr;
  g_access_open = "\"";
  g_access_close = "\"";
  g_coldoms_calls = 0;
}
const KvoResetRegistrar kReset(&reset_neighbours);

// The string library asks the target of the current diagram and its name lengths.
int current_target_dbms() { return KelvoGetDBMS(dbms_current_window()); }
int string_env_type_length(int dbms, int kind) { return dbms_type_length(dbms, kind); }

struct StringEnvInstaller {
  StringEnvInstaller() {
    // Keep what other owners installed; fill in the two answers this module owns.
    KvoStringEnv env = kvostr_env();
    env.target_dbms = &current_target_dbms;
    env.dbms_type_length = &string_env_type_length;
    kvostr_set_env(env);
  }
};
const StringEnvInstaller kStringEnv;

}  // namespace

HWND dbms_current_window(void) { return kvo_current_window(); }

int32_t dbms_repository_kind(HWND window) {
  return static_cast<int32_t>(KelvoProp(window, kPropRepositoryKind));
}

uint32_t dbms_repository_datatype_table_id(int32_t kind) { return kind == 51 ? 4019 : 0; }

// The schema generator's option words and run flags, read through its own header.
uint16_t dbms_schema_option(int slot) { return static_cast<uint16_t>(SchemaGenOption(slot)); }
void dbms_set_schema_option(int slot, uint16_t value) { SchemaGenSetOption(slot, value); }
int dbms_schema_generation_active(void) { return SchemaGenIsGenerating(); }
void dbms_set_schema_generation_active(int active) { SchemaGenSetGenerating(active); }
int dbms_generate_cm(void) { return SchemaGenOutsideGeneration(); }
void dbms_set_generate_cm(int on) { SchemaGenSetOutsideGeneration(on); }

const char* dbms_connection_identifier_quote(void) { return g_connection_quote; }
void dbms_set_connection_identifier_quote(const char* quote) { g_connection_quote = quote; }

const char* dbms_access_open_quote(void) { return g_access_open; }
const char* dbms_access_close_quote(void) { return g_access_close; }
void dbms_set_access_quotes(const char* open, const char* close) {
  g_access_open = open ? open : "\"";
  g_access_close = close ? close : "\"";
}

void dbms_defaults_remove_builtins(DbmsId old_dbms, void* defaults, DbmsId new_dbms) {
  DefaultsRemoveDbmsBuiltins(old_dbms, static_cast<UdsTable*>(defaults), new_dbms);
}
void dbms_defaults_add_builtins(DbmsId dbms, void* defaults) {
  DefaultsAddDbmsBuiltins(dbms, static_cast<UdsTable*>(defaults));
}

void dbms_coldoms_set_dbms(HWND window, DbmsId dbms) {
  ++g_coldoms_calls;
  ColDomsSetDBMS(ColDomsGetIfAny(window), dbms);  // a diagram without sets has none to follow
}
int dbms_coldoms_set_dbms_calls(void) { return g_coldoms_calls; }

const DatatypeTableEntry* dbms_window_datatype_table(HWND window) {
  return reinterpret_cast<const DatatypeTableEntry*>(
      KelvoGetWindowProp(window, kPropDatatypeTable));
}

void dbms_load_window_datatype_table(HWND window, DbmsId dbms, int32_t version) {
  auto* old = reinterpret_cast<DatatypeTableEntry*>(KelvoGetWindowProp(window, kPropDatatypeTable));
  KelvoSetWindowProp(window, kPropDatatypeTable, 0);
  DataTypeTableFree(old);
  if (dbms == 0) return;
  // The table owns its names, so the resource is released at once.
  DatatypeTableEntry* table = DataTypeTableLoad(dbms_datatype_table_id(dbms, version), nullptr);
  KelvoSetWindowProp(window, kPropDatatypeTable, reinterpret_cast<intptr_t>(table));
  // A window without property arrays cannot keep the table.
  if (KelvoGetWindowProp(window, kPropDatatypeTable) != reinterpret_cast<intptr_t>(table)) {
    DataTypeTableFree(table);
  }
}

void dbms_clear_default_owner(HWND window) {
  KelvoSetPropString(window, kPropDefaultOwner, nullptr);
}

const char* dbms_client_tool_name(int32_t id) {
  static const char* const kNames[] = {"None", "PowerBuilder", "SQLWindows", "Visual Basic"};
  return id >= 0 && id <= 3 ? kNames[id] : nullptr;
}

// stand-in: clienttools
uint32_t dbms_client_tool_datatype_table_id(int32_t, int32_t) { return 0; }

// stand-in: targets
const EppDefinition* dbms_epps_not_built(void) { return nullptr; }
// stand-in: targets
const PhysHandlerTable* dbms_phys_handlers_not_built(void) { return nullptr; }

// stand-in: targets
int dbms_module_datatypes_equivalent(DbmsId, const char*, const char*) { return 0; }
// stand-in: targets
int dbms_module_defaults_equivalent(const char*, const char*) { return 0; }
// stand-in: domains
int dbms_check_texts_read_same_rule(const char*, const char*, const char*, const char*) {
  return 0;
}

int dbms_set_builtin_ftypes(HWND dialog, int control, const char* const* names, intptr_t) {
  const UINT kResetContent = 0x014B, kAddString = 0x0143;  // CB_RESETCONTENT, CB_ADDSTRING
  SendDlgItemMessage(dialog, control, kResetContent, 0, 0);
  int added = 0;
  for (int i = 0; names && names[i]; ++i) {
    SendDlgItemMessage(dialog, control, kAddString, 0, reinterpret_cast<LPARAM>(names[i]));
    ++added;
  }
  return added;
}

// stand-in: targets
hstring TeradataQuoteValue(const void*, const char* value) { return kvostr_dup(value); }

hstring dbms_rel_phys_name_copy(const void* relationship, DbmsId dbms, int quote) {
  auto* rel = static_cast<const RelationshipRecord*>(relationship);
  if (!rel || kvostr_is_blank(rel->phys_name)) return nullptr;
  return DBMSValidateName(dbms, kvostr_dup(rel->phys_name), DBMS_NAME_RELATIONSHIP, 0,
                          static_cast<uint16_t>(quote ? 1 : 0), nullptr);
}

hstring dbms_table_name_for_dbms(const void* table, DbmsId dbms) {
  // The generator's copy: made once per table while a run keeps its names.
  return SchemaTableName(static_cast<const EntityRecord*>(table), dbms);
}

hstring dbms_text_append(hstring text, const char* piece) { return SchemaAppendText(text, piece); }
hstring dbms_text_line_break(hstring text) { return SchemaAppendLineBreak(text); }
hstring dbms_text_indent(hstring text, int units) { return SchemaAppendIndent(text, units); }

hstring dbms_append_table_name(hstring text, const void* table, DbmsId dbms, bool quote,
                               bool with_owner) {
  // The owner, its dot and the name (all quoted when asked) as the statement writers write
  // a table's name, from the names a generation run keeps.
  return SchemaAppendTableName(static_cast<const EntityRecord*>(table), text, dbms, quote, nullptr,
                               with_owner, nullptr);
}
