// The DDL of single objects: thin wrappers over the statement writers and, for a whole
// table, a generation run over a one-table list with the options it needs, put back on
// every way out of the call.
#include "kelvo/fragments.h"

#include <cstring>
#include <new>
#include <string>

#include "companions/resources/resources.h"
#include "connect/server.h"
#include "dbms/physical_objects.h"
#include "domains/default_ddl.h"
#include "domains/rules.h"
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_ddl.h"
#include "indexes/synonyms.h"
#include "kelvo/schemagen.h"
#include "kelvo/synchronise.h"
#include "kelvo/window_props.h"
#include "model/entity_access.h"
#include "schemagen/column_ddl.h"
#include "schemagen/command_list.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/driver.h"
#include "schemagen/fragments.h"
#include "schemagen/key_ddl.h"
#include "schemagen/options.h"
#include "schemagen/udd_ddl.h"
#include "schemagen/view_ddl.h"
#include "state/current_window.h"
#include "templates/expander.h"
#include "templates/procedure_templates.h"
#include "templates/trigger_generate.h"

namespace {

// The DBMS is read from the current window at each call, so the functions below follow whichever
// diagram is current. Functions that need one answer throughout keep it in a local first.
DbmsId dbms() { return KelvoGetDBMS(kvo_current_window()); }

// Every option word as it was when the guard was made, put back when it goes.
class OptionWordsGuard {
 public:
  // Both copies take their byte count from saved_, so kSchemaGenOptionCount has to match the
  // number of words in g_schema_option_words. A smaller count would leave the last options changed
  // after the guard goes.
  OptionWordsGuard() { std::memcpy(saved_, g_schema_option_words, sizeof saved_); }
  ~OptionWordsGuard() { std::memcpy(g_schema_option_words, saved_, sizeof saved_); }
  OptionWordsGuard(const OptionWordsGuard&) = delete;
  OptionWordsGuard& operator=(const OptionWordsGuard&) = delete;

 private:
  int32_t saved_[kSchemaGenOptionCount];
};

// The caller passes its lists as an array of integer handles, indexed by the KVO_FRAGMENT_ words.
// A zero slot comes out as a null list.
SchemaCommands* list_at(const intptr_t* lists, int word) {
  return reinterpret_cast<SchemaCommands*>(lists[word]);
}

// The Access Basic writer's relation.
// stand-in: targets
void access_basic_relation(SchemaCommands*, EntityRecord*, RelationshipRecord*) {}

// The client tool's insert of a display format into its catalogue (type 53).
// stand-in: clienttools
void PbcatfmtAppendInsert(UdsValue format, SchemaCommands* list) {
  (void)format;
  (void)list;
}

// A catalogue literal: the value between apostrophes, each apostrophe in it doubled.
hstring append_literal(hstring text, const char* value) {
  // The value O'Brien becomes 'O''Brien', and an empty value becomes ''. The loop reads through
  // the pointer at once, so value must not be null; PKConstraintNameQuery tests the table name
  // before it calls.
  text = kvostr_append_char(text, '\'');
  for (const char* p = value; *p; ++p) {
    text = kvostr_append_char(text, *p);
    if (*p == '\'') text = kvostr_append_char(text, '\'');
  }
  return kvostr_append_char(text, '\'');
}

// The resource text with each "%s" replaced by the next argument.
hstring format_query(int id, const char* first, const char* second) {
  const char* format = res_string(id);
  if (!format) return nullptr;
  const char* args[] = {first, second};
  // The counter moves on at every "%s", even when its argument is null, so a null first argument
  // leaves a gap and the second still lands in the second place. Placeholders after the second
  // vanish, and a percent sign before another letter is copied as it stands.
  size_t next = 0;
  hstring out = kvostr_dup("");
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      if (next < 2 && args[next]) out = kvostr_append(out, args[next]);
      ++next;
      ++p;
    } else {
      out = kvostr_append_char(out, *p);
    }
  }
  return out;
}

}  // namespace

DbmsId KVO_dbms_get(void) { return dbms(); }
int32_t KVO_dbms_version(void) { return KelvoGetDBMSVersion(kvo_current_window()); }

hstring KVO_GetColumnClause(EntityRecord* table, AttributeRecord* att) {
  if (!att) return nullptr;
  DbmsId target = dbms();
  // The default and the check go into the clause just where the DBMS takes them inline. The check
  // also needs a DBMS that has a primary-key clause.
  bool with_default = SchemaDefaultsInline(target);
  bool with_check = DBMS_Has_Primary_Key_Clause(target) && SchemaChecksInline(target);
  return SchemaColumnClause(att, kvostr_empty(), table, target, true, true, with_check,
                            with_default);
}

int KVO_AppendFullCreateTable(intptr_t* lists, EntityRecord* table, int synonyms) {
  // The main slot is required. The foreign-key, trigger and procedure slots may be zero and are
  // then passed on to the run as null lists.
  if (!lists || !table || !list_at(lists, KVO_FRAGMENT_MAIN)) return 0;
  DbmsId target = dbms();
  HandleList entities;
  HandleListInit(&entities);
  if (!HandleListAddHandle(&entities, reinterpret_cast<intptr_t>(table))) return 0;
  // The run keeps its commands in this local list, and they join the caller's main list after the
  // run is over.
  SchemaCommands out;
  SchemaCommandsInit(&out, target);
  {
    // The guard's block closes before the commands are appended, so the user's options are back in
    // force by then. Options set outside this block would stay changed for later runs.
    OptionWordsGuard options;
    SchemaGenSetOption(SGO_DROP_TABLE, 0);
    SchemaGenSetOption(SGO_CREATE_TABLE, 1);
    // The synonym option is switched off here but not forced on: with a nonzero argument the
    // user's own setting decides.
    if (!synonyms) SchemaGenSetOption(SGO_CREATE_SYNONYM, 0);
    SchemaGenSetOption(SGO_PROCEDURES, 0);
    if (schemagen::is_sqlserver(target)) SchemaGenSetOption(SGO_COMMENTS, 0);
    // SchemaGenerate joins a script just when it has no file, callback or out list. Here it has an
    // out list, so the result carries no text and is simply freed.
    mem_free(SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, &entities, nullptr, nullptr,
                            &out, list_at(lists, KVO_FRAGMENT_FK),
                            list_at(lists, KVO_FRAGMENT_TRIGGERS),
                            list_at(lists, KVO_FRAGMENT_PROCEDURES)));
  }
  SchemaCommandsAppendList(list_at(lists, KVO_FRAGMENT_MAIN), &out);
  SchemaCommandsDelete(&out);
  HandleListDelete(&entities);
  return 1;
}

int KVO_AppendCreateTable(SchemaCommands* list, EntityRecord* table) {
  if (!list || !table) return 0;
  SchemaGenFlags flags{};
  // The flags are loaded afresh at each call, so a change of options or DBMS takes effect at once.
  // The table's address also serves as its handle.
  SchemaGenFlagsLoad(&flags, dbms());
  SchemaCreateTable(table, reinterpret_cast<intptr_t>(table), dbms(), &flags, list);
  return 1;
}

int KVO_AppendAddPK(SchemaCommands* list, EntityRecord* table) {
  if (!list || !table) return 0;
  DbmsId target = dbms();
  // A result of 1 here means that there was nothing to do, not that a statement was added. Callers
  // that need to know have to compare the list's count.
  if (schemagen::progress_4gl(target) || schemagen::access_basic(target)) return 1;
  SchemaAddPKStatement(table, target, list);
  // The sp_primarykey registration comes after the ALTER TABLE statement and depends on its own
  // option. The separator puts each column on a new line, seven blanks in.
  if (schemagen::is_sqlserver(target) && SchemaGenOptionOn(SGO_SP_PRIMARYKEY) &&
      SchemaHasPKColumns(table)) {
    hstring separator = kvostr_dup(",\r\n       ");
    SchemaAddSpPrimaryKey(table, target, separator, list);
    mem_free(separator);
  }
  return 1;
}

int KVO_AppendCreateRelation(SchemaCommands* list, EntityRecord* child, RelationshipRecord* rel) {
  if (!list || !rel) return 0;
  DbmsId target = dbms();
  if (schemagen::progress_4gl(target)) return 1;
  if (schemagen::access_basic(target)) {
    access_basic_relation(list, child, rel);
    return 1;
  }
  // Without a child the relationship's own child is used for the ALTER TABLE. The sp_foreignkey
  // registration below is skipped in that case, since it walks the relationships of the table it
  // is given.
  SchemaAddFKStatement(rel, child ? child : rel->child, target, list);
  if (child && schemagen::is_sqlserver(target) && SchemaGenOptionOn(SGO_SP_FOREIGNKEY) &&
      SchemaHasMigratedColumns(child)) {
    hstring separator = SchemaSpSeparator();
    SchemaAddSpForeignKeys(child, target, separator, list);
    mem_free(separator);
  }
  return 1;
}

int KVO_AppendCreateView(SchemaCommands* list, EntityRecord* view) {
  if (!list || !view) return 0;
  return ViewGenCreate(view, dbms(), list) ? 1 : 0;
}

int KVO_AppendCreateStoredProc(SchemaCommands* list, const char* code, EntityRecord* object,
                               intptr_t) {
  if (!list || !code) return 0;
  // The code is expanded against the object before it is added. The text is not freed here once it
  // has been handed to the list.
  hstring text = sptmplExpandCode(nullptr, code, nullptr, object, 0, nullptr);
  SchemaCommandsAdd(list, SCT_CREATE_PROCEDURE, text);
  return 1;
}

int KVO_AppendCreateSynonym(SchemaCommands* list, UdsRow synonym, EntityRecord* table) {
  if (!list || !synonym) return 0;
  // The synonym has to exist before a comment can refer to it, so the order of these two calls
  // matters.
  SynonymAppendCreate(synonym, dbms(), list, table);
  SynonymAppendComment(synonym, dbms(), list, table);
  return 1;
}

int KVO_AppendCreateIndex(SchemaCommands* list, EntityRecord* table, UdsRow index) {
  // For Progress this call answers 0, while the key calls above answer 1 for it, so a caller can
  // tell that the index was not written.
  if (!list || !table || !index) return 0;
  // The Progress index definition belongs with the Progress writer's whole table.
  if (schemagen::progress_4gl(dbms())) return 0;
  IndexWriteDDL(index, dbms(), table, nullptr, list, nullptr, 0);
  return 1;
}

int KVO_AppendCreateTrigger(SchemaCommands* list, EntityRecord* table, UdsRow trigger_row,
                            int32_t event, DbmsId target) {
  if (!list || !table) return 0;
  // With a trigger row that one trigger is written and the event is ignored; without a row the
  // event selects what is written. The returned text is freed because the commands go into the
  // list.
  if (trigger_row)
    mem_free(trigger_append(nullptr, table, trigger_row, target, list));
  else
    mem_free(TriggerAppendDDL(nullptr, table, target, event, list));
  return 1;
}

int KVO_AppendCreateUdd(SchemaCommands* list, ColDom* set) {
  if (!list || !set) return 0;
  DbmsId target = dbms();
  SchemaCreateUdd(set, list, target);
  // The comment statement follows the datatype it describes, and it is written for these two DBMSs
  // alone.
  if ((target == DBMS_RDB || target == DBMS_DB2CS) && SchemaGenOptionOn(SGO_COMMENTS))
    SchemaCommentUdd(set, list, target);
  return 1;
}

int KVO_AppendCreateDefault(SchemaCommands* list, UdsRow default_row) {
  if (!list || !default_row) return 0;
  DefaultAppendCreateStatement(default_row, dbms(), list);
  return 1;
}

int KVO_AppendCreateValidation(SchemaCommands* list, UdsRow rule) {
  if (!list || !rule) return 0;
  // The answer of the rule writer is passed on as it is, so unlike most calls here this one can
  // report 0 for arguments that are not null.
  return kvoDomainAppendCreateRuleTo(rule, dbms(), list);
}

int KVO_AppendCreatePhyObj(SchemaCommands* list, UdsRow object) {
  if (!list || !object) return 0;
  DbmsId target = dbms();
  SchemaGenFlags flags{};
  SchemaGenFlagsLoad(&flags, target);
  // The object's class, looked up for the current DBMS, decides both the template and the command
  // type. A class that is unknown to the DBMS, or whose template number is negative, gives 0 and
  // leaves the list alone.
  const DpoClassRow* row =
      dpo_class_by_id(target, static_cast<int32_t>(uds_GetInt(DPO_COL_CLASS, object)));
  if (!row || row->template_id < 0) return 0;
  hstring text =
      TmplExpandResource(kvostr_dup(""), target, object, static_cast<uint32_t>(row->template_id));
  SchemaCommandsAdd(list, static_cast<uint32_t>(row->command_type),
                    kvostr_append_newline(text, nullptr));
  return 1;
}
// This call and those down to KVO_AppendCreateStogroup do the same work. The class stored in the
// object picks the statement, not the name of the call.
int KVO_AppendCreateSegment(SchemaCommands* list, UdsRow object) {
  return KVO_AppendCreatePhyObj(list, object);
}
int KVO_AppendCreateDatabaseObj(SchemaCommands* list, UdsRow object) {
  return KVO_AppendCreatePhyObj(list, object);
}
int KVO_AppendCreateRBSegment(SchemaCommands* list, UdsRow object) {
  return KVO_AppendCreatePhyObj(list, object);
}
int KVO_AppendCreateTBSpace(SchemaCommands* list, UdsRow object) {
  return KVO_AppendCreatePhyObj(list, object);
}
int KVO_AppendCreateDBSpace(SchemaCommands* list, UdsRow object) {
  return KVO_AppendCreatePhyObj(list, object);
}
int KVO_AppendCreateStogroup(SchemaCommands* list, UdsRow object) {
  return KVO_AppendCreatePhyObj(list, object);
}

int KVO_AppendCreatePBDisplayFormat(SchemaCommands* list, UdsRow format_row) {
  if (!list) return 0;
  // The first cell of the row stands for the format, and a null row passes 0.
  PbcatfmtAppendInsert(format_row ? format_row[0] : 0, list);
  return 1;
}

hstring PKConstraintNameQuery(int connect_kind, const char* table_name, int32_t table_id,
                              int* length) {
  if (connect_kind == 17 || connect_kind == 18) {
    if (length) *length = 200;
    // The id is turned into text inside the call because that temporary string lives until
    // format_query has returned. Storing its c_str() in a variable first would leave a dangling
    // pointer.
    return format_query(846, " AND ", std::to_string(table_id).c_str());
  }
  if (connect_kind == 21 && table_name) {
    if (length) *length = 31;
    // The quoted name is a separate string that format_query copies into the query, so it can be
    // freed straight after. The null second argument means one value is filled in.
    hstring name = append_literal(kvostr_dup(""), table_name);
    hstring query = format_query(4830, name, nullptr);
    mem_free(name);
    return query;
  }
  return nullptr;
}

// The buffer is written just before the result 1. Without a connection, for a connection kind that
// has no query, or when the server gives an empty name, the result is 0 and the buffer keeps its
// old content.
int KVO_GetPKConstraintName(char* buffer, const char* table_name, int32_t table_id) {
  if (!buffer) return 0;
  ServerRecord* connection = KelvoGetSQLHandle(kvo_current_window());
  if (!connection || !serverIsConnected(connection)) return 0;
  int length = 0;
  hstring query = PKConstraintNameQuery(static_cast<int>(connection->connectKind), table_name,
                                        table_id, &length);
  if (!query) return 0;
  // The query is taken over by the call.
  hstring name = serverSelectRow(connection, query, 1, length, nullptr, 0, 0, 0, 0, nullptr, 0);
  if (!name || !*name) {
    mem_free(name);
    return 0;
  }
  std::memcpy(buffer, name, std::strlen(name) + 1);
  mem_free(name);
  return 1;
}

void SetGenerateCM(int flag) { SchemaGenSetOutsideGeneration(flag); }

namespace {
enum : int { kPropPreferences = 116, kDbSynchBit = 4096 };
}

int KVO_prefs_get_db_synch_pb(void) {
  // The bit is stored the other way round: when it is set the answer is 0, and when it is clear,
  // as in a word of 0, the answer is 1.
  return (GetWindowProp(kvo_current_window(), kPropPreferences) & kDbSynchBit) ? 0 : 1;
}

void KVO_prefs_set_db_synch_pb(int value) {
  HWND window = kvo_current_window();
  // The word holds other preferences too, so it is read first and a single bit is changed in it.
  // Writing a fresh value would wipe the rest.
  intptr_t word = GetWindowProp(window, kPropPreferences);
  SetWindowProp(window, kPropPreferences, value == 0 ? word | kDbSynchBit : word & ~kDbSynchBit);
}

// The record itself lies on the heap, so it has to go back through kvoCommandsDelete.
// SchemaCommandsDelete alone serves lists that live on the stack, such as the one in
// KVO_AppendFullCreateTable.
SchemaCommands* kvoCommandsNew(void) {
  auto* list = static_cast<SchemaCommands*>(mem_alloc(0, sizeof(SchemaCommands)));
  if (list) SchemaCommandsInit(list, dbms());
  return list;
}
void kvoCommandsDelete(SchemaCommands* list) {
  if (!list) return;
  SchemaCommandsDelete(list);
  mem_free(list);
}
int kvoCommandsCount(const SchemaCommands* list) { return list ? list->count : 0; }
const char* kvoCommandAt(const SchemaCommands* list, int i, uint32_t* type) {
  // An index outside 0 to count - 1 gives null and leaves *type untouched. The text returned still
  // belongs to the list and must not be freed by the caller.
  if (!list || i < 0 || i >= list->count) return nullptr;
  auto* command = static_cast<const SchemaCommand*>(HandleListGetCell(list, i));
  if (!command) return nullptr;
  if (type) *type = SchemaCommandGetType(command);
  return command->text;
}
