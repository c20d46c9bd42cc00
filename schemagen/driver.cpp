// The generation driver: the order of the objects and of the sections, the per-run
// flags, the flushes into a script file, a callback or the caller's list, and the
// script-file and streaming entry points.
#include "schemagen/driver.h"

#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "dbms/physical_object_ddl.h"
#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "domains/default_ddl.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "exchange/reports/model_reports.h"
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_ddl.h"
#include "indexes/index_tables.h"
#include "indexes/synonyms.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_msgbox.h"
#include "model/entity_access.h"
#include "model/entity_lists.h"
#include "model/entity_record.h"
#include "schemagen/column_access.h"
#include "schemagen/column_ddl.h"
#include "schemagen/command_list.h"
#include "schemagen/dbms_groups.h"
#include "schemagen/gen_target.h"
#include "schemagen/key_ddl.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "schemagen/table_prefetch.h"
#include "schemagen/udd_ddl.h"
#include "schemagen/view_ddl.h"
#include "state/current_window.h"
#include "targets/progress/progress_4gl.h"
#include "templates/column_lists.h"
#include "templates/procedure_templates.h"
#include "templates/trigger_generate.h"
#include "templates/trigger_templates.h"

using schemagen::access_basic;
using schemagen::case_repository;
using schemagen::is_sqlserver;
using schemagen::is_xbase;
using schemagen::progress_4gl;
using schemagen::version;

namespace {

enum : int {
  kMsgNoObjects = 26,
  kResQuotedIdentifiers = 2951,
  kResRdbQuoting = 3138,
};
const char kCaption[] = "Kelvo";

// Sections owned by other subsystems. Each writes nothing until its owner is present:
// the pre/post scripts, stored procedures and triggers of the templates, the physical
// objects of the DBMS descriptors, the rules and defaults of the property sets, the
// synonyms and indexes, the Access Basic, Progress, AS/400 and repository writers and the
// schema-report texts.
// The pre/post scripts of the schema (bit 1 pre, 2 post) and of a table or view (bit 4
// pre, 8 post), and the stored procedures of the schema or of one table or view, under the
// create and drop bits of the procedure option word. The writers add to the current
// target, which is the given list for the length of the call.
void append_schema_scripts(SchemaCommands* list, int bit) {
  SchemaGenTargetSet(nullptr, nullptr, nullptr, list, nullptr);
  TppAppendSchemaScripts(bit == 1, list, KelvoGetDBMS(kvo_current_window()));
  SchemaGenTargetClear();
}
void append_object_scripts(SchemaCommands* list, EntityRecord* object, int bit) {
  TppAppendObjectScripts(bit == 4, object, KelvoGetDBMS(kvo_current_window()), list);
}
void generate_procedures(SchemaCommands* list, EntityRecord* object, bool schema) {
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  auto word = static_cast<uint32_t>(SchemaGenOption(SGO_PROCEDURES));
  SchemaGenTargetSet(nullptr, nullptr, nullptr, list, nullptr);
  if (schema)
    SPTmplsGenSchema(word & 2u, word & 4u, dbms);
  else if (object && object->kind == ENT_VIEW)
    SPTmplsGenObject(word & 512u, word & 1024u, object, dbms);
  else if (object)
    SPTmplsGenObject(word & 32u, word & 64u, object, dbms);
  SchemaGenTargetClear();
}
// The trigger section: the prelude once for the schema, else the triggers of one table
// (its own under option bit 2, with RI triggers for the events they leave; else the RI
// triggers alone).
void generate_triggers(SchemaCommands* list, EntityRecord* table, bool prelude) {
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  if (prelude) {
    TrgSchemaPrelude(nullptr, dbms, list);
    return;
  }
  if (static_cast<uint32_t>(SchemaGenOption(SGO_TRIGGERS)) & 2u)
    TriggersGenerateTable(nullptr, table, dbms, list);
  else
    TrgAppendRIAll(nullptr, table, dbms, list);
}
// The CREATE RULE statements of the diagram's validation rules.
void generate_rules(SchemaCommands* list, DbmsId dbms) {
  ValidRuleAppendCreateRules(ValidRulesGet(kvo_current_window()), dbms, list);
}
// SQL Server and SYBASE: the rules and the named defaults as objects of their own.
void generate_rules_and_defaults(SchemaCommands* list, DbmsId dbms) {
  if (SchemaGenOptionOn(SGO_CREATE_RULE)) generate_rules(list, dbms);
  if (SchemaGenOptionOn(SGO_CREATE_DEFAULT))
    DefaultsAppendCreateStatements(DefaultsGet(kvo_current_window()), dbms, list);
}
void generate_synonyms(SchemaCommands* list, EntityRecord* table, DbmsId dbms, bool drop) {
  if (drop) {
    if (SynonymsSupported(dbms)) TableSynonymsAppendDrop(table, dbms, list);
  } else {
    TableSynonymsAppendCreate(table, dbms, list);
  }
}
bool drops_indexes(DbmsId dbms) {
  switch (dbms) {
    case DBMS_SYBASE:
    case DBMS_INFORMIX:
    case DBMS_ORACLE:
    case DBMS_SQLBASE:
    case DBMS_REDBRICK:
    case DBMS_SQLSERVER:
    case DBMS_DB2:
    case DBMS_DB2CS:
    case DBMS_INGRES:
    case DBMS_INTERBASE:
    case DBMS_WATCOM:
    case DBMS_RDB:
      return true;
    default:
      return false;
  }
}

// DROP INDEX of the kinds asked for, then the indexes of kinds PK, AK, IF and IE; TERADATA
// gathers them into one statement (the clustered one is then inside CREATE TABLE).
void generate_indexes(SchemaCommands* list, EntityRecord* table, DbmsId dbms,
                      const SchemaGenFlags* flags) {
  struct Kind {
    const char* prefix;
    int drop_option;
    bool create;
  };
  const Kind kinds[] = {
      {"PK", SGO_DROP_PK_INDEX, flags->pk_index != 0 && dbms != DBMS_NETWARESQL},
      {"AK", SGO_DROP_AK_INDEX, flags->ak_index != 0},
      {"IF", SGO_DROP_FK_INDEX, SchemaGenOptionOn(SGO_FK_INDEX)},
      {"IE", SGO_DROP_IE_INDEX, SchemaGenOptionOn(SGO_IE_INDEX)},
  };
  if (SchemaGenOptionOn(SGO_DROP_INDEX) && drops_indexes(dbms))
    for (const Kind& kind : kinds)
      if (SchemaGenOptionOn(kind.drop_option)) IndexesAppendDrop(table, dbms, kind.prefix, list);
  int xbase_flag = 0;
  if (dbms != DBMS_TERADATA) {
    for (const Kind& kind : kinds)
      if (kind.create) IndexesAppendDDL(nullptr, table, dbms, kind.prefix, list, &xbase_flag, 0);
    return;
  }
  int mode = SchemaGenOptionOn(SGO_CLUSTERED) ? 2 : 0;
  hstring text = kvostr_dup("");
  for (const Kind& kind : kinds)
    if (kind.create)
      text = IndexesAppendDDL(text, table, dbms, kind.prefix, list, &xbase_flag, mode);
  if (kvostr_is_blank(text)) {
    mem_free(text);
    return;
  }
  text = SchemaAppendText(text, " ON ");
  text = SchemaAppendTableName(table, text, dbms, SchemaQuoteNames(dbms),
                               SchemaNameCallbackFor(dbms), SchemaOwnerPrefix(dbms), nullptr);
  text = SchemaAppendTerminator(SchemaAppendLineBreak(text), dbms);
  SchemaCommandsAdd(list, SCT_CREATE_INDEX, text);
}
// stand-in: targets
void access_basic_section(SchemaCommands*, bool) {}
// The procedure files of the stored-procedure templates beside a Progress definition file.
// stand-in: templates
void progress_procedure_files(SchemaCommands*) {}
// Whether the Access Basic writer is there; without it a run in that mode writes nothing
// of the model.
// stand-in: targets
bool access_basic_written() { return false; }
// stand-in: targets
void as400_labels(SchemaCommands*, EntityRecord*, DbmsId) {}
// stand-in: targets
void repository_section(SchemaCommands*, bool) {}
// The table's part of the schema report: its columns as column text.
hstring report_text(EntityRecord* table, int) { return ModelReportTableText(table); }

bool progress_sql_ok(DbmsId dbms) {
  return dbms != DBMS_PROGRESS || SchemaGenOptionOn(SGO_SQL_MODE);
}

bool view_comments_written(DbmsId dbms) {
  switch (dbms) {
    case DBMS_INFORMIX:
    case DBMS_PARADOX:
    case DBMS_INTERBASE:
    case DBMS_SYBASE:
    case DBMS_SQLSERVER:
    case DBMS_RDB:
    case DBMS_PROGRESS:
      return false;
    default:
      return !is_xbase(dbms);
  }
}

bool views_flag(DbmsId dbms) {
  bool views_ok = !is_xbase(dbms) && progress_sql_ok(dbms);
  if (views_ok && (SchemaGenOptionOn(SGO_CREATE_VIEW) || SchemaGenOptionOn(SGO_DROP_VIEW)))
    return true;
  if (SchemaGenOptionOn(SGO_COMMENTS) && view_comments_written(dbms)) return true;
  if ((static_cast<uint32_t>(SchemaGenOption(SGO_VIEW_SCRIPTS)) & 12u) && progress_sql_ok(dbms))
    return true;
  return dbms == DBMS_AS400 && version() >= 3 &&
         (SchemaGenOptionOn(SGO_AS400_COLUMN_HEADING) || SchemaGenOptionOn(SGO_AS400_COLUMN_TEXT));
}

// The options the DBMS adjusts at the start of a generation run. Access keeps its SQL
// mode: the SQL writers serve it there, and switching it off would leave a run that asked
// for SQL DDL with the Access Basic writer instead.
void adjust_options(DbmsId dbms) {
  if (SchemaGenOptionOn(SGO_PK)) {
    bool clear = (is_sqlserver(dbms) && version() > 4) || dbms == DBMS_INFORMIX ||
                 dbms == DBMS_REDBRICK || dbms == DBMS_DB2CS ||
                 (dbms == DBMS_TERADATA && version() >= 2);
    if (clear) SchemaGenSetOption(SGO_PK_INDEX, 0);
  }
  if (SchemaGenOptionOn(SGO_FK) && dbms == DBMS_INFORMIX) SchemaGenSetOption(SGO_FK_INDEX, 0);
  if (SchemaGenOptionOn(SGO_AK_UNIQUE)) {
    bool clear = dbms == DBMS_ORACLE || is_sqlserver(dbms) || dbms == DBMS_PROGRESS ||
                 (dbms == DBMS_TERADATA && version() >= 2);
    if (clear) SchemaGenSetOption(SGO_AK_INDEX, 0);
  }
  if (dbms == DBMS_REDBRICK) {
    SchemaGenSetOption(SGO_PK_IN_CREATE, 1);
    if (version() < 5) SchemaGenSetOption(SGO_FK_IN_CREATE, 1);
  }
}

int entity_order(int mode, DbmsId dbms) {
  if (mode == kSchemaModeReport) return ENTLIST_LOGICAL;
  int order = ENTLIST_PARENTS_FIRST;
  bool views_ok = !is_xbase(dbms) && progress_sql_ok(dbms);
  if (views_ok && SchemaGenOptionOn(SGO_DROP_VIEW)) order = ENTLIST_CHILDREN_FIRST;
  if (views_ok && SchemaGenOptionOn(SGO_CREATE_VIEW)) order = ENTLIST_PARENTS_FIRST;
  if (SchemaGenOptionOn(SGO_DROP_TABLE)) order = ENTLIST_CHILDREN_FIRST;
  if (SchemaGenOptionOn(SGO_FK_IN_CREATE) && SchemaGenOptionOn(SGO_FK) &&
      SchemaGenOptionOn(SGO_CREATE_TABLE) && DBMS_Has_Foreign_Key_Clause(dbms))
    order = ENTLIST_PARENTS_FIRST;
  return order;
}

std::vector<EntityRecord*> ordered_objects(int mode, DbmsId dbms, bool views) {
  std::vector<EntityRecord*> objects;
  int order = entity_order(mode, dbms);
  bool physical = !case_repository();
  for (int attempt = 0; attempt < 2 && objects.empty(); ++attempt) {
    if (order == ENTLIST_PARENTS_FIRST || order == ENTLIST_CHILDREN_FIRST) {
      // The dependency orders come straight into the run's array, without a list row each.
      EntListCollectOrdered(&objects, order == ENTLIST_PARENTS_FIRST, views, false, false,
                            physical);
    } else {
      UdsTable* list = EntListCreateOrdered(nullptr, order, false, views, false, nullptr, nullptr,
                                            false, false, physical);
      int n = list ? EntListNumEnts(list) : 0;
      for (int i = 0; i < n; ++i)
        if (EntityRecord* e = EntListGetEnt(list, i)) objects.push_back(e);
      if (list) uds_delete(list);
    }
    if (!objects.empty() || attempt > 0) break;
    // Nothing to generate: the user may choose objects once, or go on without any.
    int answer =
        KelvoMessageBox(nullptr, res_string(kMsgNoObjects), kCaption, MB_YESNO | MB_ICONQUESTION);
    if (answer != IDYES) break;
  }
  return objects;
}

struct Run {
  SchemaScriptFile* file;
  SchemaGenCallback callback;
  void* context;
  int16_t go = 1;
  // A run that returns the whole script as one text moves each object's statements into
  // it as soon as they are written, while they are still in the cache, instead of all of
  // them at the end; the main list then holds only what follows. The text is the result
  // itself, so that the finished script is never copied again.
  SchemaText* joined = nullptr;
  SchemaCommands* main = nullptr;
  // When the deferred statements are written in order after every table (into a script
  // file or the joined text), each table's are taken into one text as they come, so that
  // neither a long list nor texts gone cold wait for the end.
  SchemaText* deferred_text = nullptr;
  SchemaCommands* deferred = nullptr;
  void flush(SchemaCommands* list, hstring* pending = nullptr) {
    if (joined && list != main) SchemaCommandsDrain(main, joined, nullptr);  // main comes first
    if (list == deferred && deferred_text && deferred_text->failed) {
      // Deferred statements that found no memory leave the script incomplete: it fails.
      if (joined) joined->failed = true;
      if (file) SchemaScriptFileFail(file);
    }
    if (list == deferred && deferred_text && deferred_text->length) {
      if (joined)
        SchemaTextAppend(joined, deferred_text->text, deferred_text->length);
      else
        SchemaScriptFileWrite(file, deferred_text->text);
      deferred_text->length = 0;
      deferred_text->text[0] = '\0';
    }
    if (joined)
      SchemaCommandsDrain(list, joined, nullptr);
    else
      SchemaCommandsFlush(list, file, &go, callback, context, pending);
  }
  void keep_deferred() {
    if (deferred_text) SchemaCommandsDrain(deferred, deferred_text, nullptr);
  }
  // The joined script and the deferred text grow by doubling, and each doubling copies
  // what was written before it. Once the first tables are written, room for the whole
  // of each at the rate of those tables (and an eighth more) is made at once, so that a
  // large script is mostly written once into its final block.
  bool foreseen = false;
  void foresee(size_t done, size_t objects) {
    if (foreseen || objects <= kSampleTables || done < kSampleTables) return;
    foreseen = true;
    // The joined script takes the deferred text in the end.
    size_t deferred_length = deferred_text ? deferred_text->length : 0;
    auto reserve = [&](SchemaText* text, size_t written) {
      if (!text || text->failed) return;
      size_t whole = written / done * objects;
      whole += whole / 8;
      // Room that cannot be had now is no failure: the text grows as it goes.
      if (whole > text->length) SchemaTextReserve(text, whole - text->length);
      text->failed = false;
    };
    if (joined) reserve(joined, joined->length + deferred_length);
    reserve(deferred_text, deferred_length);
  }
  static constexpr size_t kSampleTables = 16;
};

// Puts SGO_TRIGGERS back whichever way a repository run ends.
struct TriggerWordGuard {
  bool saved = false;
  int32_t word = 0;
  void save() {
    word = SchemaGenOption(SGO_TRIGGERS);
    saved = true;
    SchemaGenSetOption(SGO_TRIGGERS, 0);
  }
  void restore() {
    if (saved) SchemaGenSetOption(SGO_TRIGGERS, word);
    saved = false;
  }
  ~TriggerWordGuard() { restore(); }
};

// The DBMSs of a section, each from the version after "above" (-1: every version).
struct VersionGate {
  DbmsId dbms;
  int32_t above;
};
const VersionGate kProcedureDbms[] = {
    {DBMS_SQLSERVER, -1}, {DBMS_SYBASE, -1},    {DBMS_TERADATA, -1}, {DBMS_INGRES, -1},
    {DBMS_INFORMIX, -1},  {DBMS_INTERBASE, -1}, {DBMS_ORACLE, 6},    {DBMS_WATCOM, 3},
    {DBMS_SQLBASE, 5},    {DBMS_FOXPRO, 2},
};
const VersionGate kTriggerDbms[] = {
    {DBMS_SQLSERVER, -1}, {DBMS_SYBASE, -1},    {DBMS_RDB, -1},   {DBMS_INGRES, -1},
    {DBMS_INFORMIX, -1},  {DBMS_INTERBASE, -1}, {DBMS_DB2CS, -1}, {DBMS_ORACLE, 6},
    {DBMS_WATCOM, 3},     {DBMS_SQLBASE, 5},    {DBMS_AS400, 2},  {DBMS_FOXPRO, 2},
};
template <size_t N>
bool passes(const VersionGate (&gates)[N], DbmsId dbms) {
  for (const VersionGate& gate : gates)
    if (gate.dbms == dbms) return version() > gate.above;
  return false;
}
bool procedures_dbms(DbmsId dbms) { return passes(kProcedureDbms, dbms); }
bool triggers_dbms(DbmsId dbms) { return passes(kTriggerDbms, dbms); }

bool udds_dbms(DbmsId dbms) {
  return is_sqlserver(dbms) || dbms == DBMS_RDB || (dbms == DBMS_WATCOM && version() >= 5) ||
         dbms == DBMS_INTERBASE || dbms == DBMS_DB2CS;
}

void generate_view(EntityRecord* view, DbmsId dbms, SchemaCommands* list) {
  bool statements = !is_xbase(dbms) && progress_sql_ok(dbms);
  uint32_t scripts = static_cast<uint32_t>(SchemaGenOption(SGO_VIEW_SCRIPTS));
  if (scripts & 4u) append_object_scripts(list, view, 4);
  if (statements && SchemaGenOptionOn(SGO_DROP_VIEW)) ViewGenDrop(view, dbms, list);
  if (statements && SchemaGenOptionOn(SGO_CREATE_VIEW)) ViewGenCreate(view, dbms, list);
  if (SchemaGenOptionOn(SGO_COMMENTS) && view_comments_written(dbms)) {
    ViewGenComment(view, dbms, list);
    SchemaCommentColumns(view, dbms, list);
  }
  if (dbms == DBMS_AS400 && version() >= 3) as400_labels(list, view, dbms);
  if (scripts & 8u) append_object_scripts(list, view, 8);
}

}  // namespace

bool SchemaCommentsOn(DbmsId dbms) {
  if (!SchemaGenOptionOn(SGO_COMMENTS)) return false;
  switch (dbms) {
    case DBMS_INFORMIX:
    case DBMS_PARADOX:
    case DBMS_INTERBASE:
    case DBMS_SYBASE:
    case DBMS_SQLSERVER:
      return false;
    case DBMS_PROGRESS:
      return !SchemaGenOptionOn(SGO_SQL_MODE);
    default:
      return true;
  }
}

void SchemaGenFlagsLoad(SchemaGenFlags* flags, DbmsId dbms) {
  if (!flags) return;
  if (!DBMS_Has_Primary_Key_Clause(dbms)) {
    SchemaGenSetOption(SGO_PK_IN_CREATE, 0);
    SchemaGenSetOption(SGO_FK_IN_CREATE, 0);
  }
  auto word = [](int option) { return static_cast<int16_t>(SchemaGenOption(option)); };
  flags->primary_keys = word(SGO_PK);
  flags->foreign_keys = word(SGO_FK);
  flags->pk_index = word(SGO_PK_INDEX);
  flags->ak_index = word(SGO_AK_INDEX);
  flags->spare_index = word(SGO_SPARE_INDEX);
  flags->comments = SchemaCommentsOn(dbms) ? 1 : 0;
  flags->drop_table = word(SGO_DROP_TABLE);
  flags->drop_indexes = word(SGO_DROP_INDEX);
  flags->pk_in_create = word(SGO_PK_IN_CREATE);
  flags->fk_in_create = word(SGO_FK_IN_CREATE);
  flags->physical_order = word(SGO_PHYSICAL_ORDER);
  flags->triggers = static_cast<uint32_t>(SchemaGenOption(SGO_TRIGGERS));
  flags->procedures = static_cast<uint32_t>(SchemaGenOption(SGO_PROCEDURES));
}

void SchemaCommandsFlush(SchemaCommands* list, SchemaScriptFile* file, int16_t* go,
                         SchemaGenCallback callback, void* context, hstring* pending) {
  if (!list) return;
  if (file) {
    if (pending && *pending) {
      SchemaScriptFileWrite(file, *pending);
      mem_free(*pending);
      *pending = kvostr_empty();
    } else {
      SchemaCommandsDrain(list, nullptr, file);
    }
  } else if (callback) {
    int16_t answer = callback(0, context, list);
    if (go) *go = answer;
    SchemaCommandsDrain(list, nullptr, nullptr);
  }
}

namespace {

// Ingres takes rules as integrities after the table: one statement per column rule (from
// version 1 those flagged as constraints went inline instead) and one per table rule.
void ingres_integrities(SchemaCommands* list, EntityRecord* table, DbmsId dbms) {
  bool columns = SchemaGenOptionOn(SGO_CHECKS);
  bool table_rules = SchemaGenOptionOn(SGO_TABLE_CHECKS) && table->check_constraints;
  if (dbms != DBMS_INGRES || (!columns && !table_rules)) return;
  hstring table_name = TableGetNameForDBMS(table, dbms);
  if (columns) {
    bool physical = TableIsPhysical(table);
    ForEachDistinctAtt(table, [&](AttributeRecord* att) {
      if (!SchemaColumnIsPhysical(att, table, physical) || !att->property_set) return;
      auto rule = reinterpret_cast<UdsRow>(
          ColDomGetHandle(att->property_set, CDT_VALIDATION, nullptr, nullptr, nullptr));
      if (!rule || (version() >= 1 && (ValidRuleFlags(rule) & VRF_NOT_BOUND))) return;
      hstring text =
          ValidRuleAppendColumnCheck(rule, kvostr_dup(""), table_name, table, att, dbms, 0, 0);
      if (text && !kvostr_is_blank(text))
        SchemaCommandsAdd(list, SCT_COLUMN_INTEGRITY, text);
      else
        mem_free(text);
    });
  }
  if (table_rules)
    TableConstraintsAddStatements(static_cast<UdsTable*>(table->check_constraints), table_name,
                                  table, dbms, list);
  mem_free(table_name);
}

}  // namespace

void SchemaGenTableBody(EntityRecord* table, intptr_t table_handle, int16_t lf,
                        const SchemaGenFlags* flags, DbmsId dbms, SchemaCommands* list) {
  if (!table || !list || !flags) return;
  SchemaGenSetLfFlag(lf);
  if (flags->drop_table) SchemaDropTable(table, table_handle, dbms, list);
  if (SchemaGenOptionOn(SGO_DROP_SYNONYM)) generate_synonyms(list, table, dbms, true);
  if (SchemaGenOptionOn(SGO_CREATE_TABLE)) {
    SchemaCreateTable(table, table_handle, dbms, flags, list);
    if (dbms == DBMS_NETWARESQL && list->count > 0) {
      // The primary-key index DDL closes the statement when there is one; without it the
      // terminator does.
      auto* last = static_cast<SchemaCommand*>(list->cells[list->count - 1]);
      hstring text = SchemaCommandGetText(last);
      if (flags->pk_index && SchemaHasPKColumns(table))
        text = IndexesAppendDDL(text, table, dbms, "PK", list, nullptr, 0);
      SchemaCommandSetText(last, SchemaAppendTerminator(text, dbms));
    }
  }
  if (flags->comments) {
    SchemaCommentTable(table, dbms, list);
    SchemaCommentColumns(table, dbms, list);
  }
  if (dbms == DBMS_AS400 && version() >= 3) as400_labels(list, table, dbms);
  if (!case_repository()) generate_indexes(list, table, dbms, flags);
  ingres_integrities(list, table, dbms);
}

void SchemaGenTable(EntityRecord* table, intptr_t table_handle, const SchemaGenFlags* flags,
                    DbmsId dbms, int16_t lf, SchemaCommands* main, SchemaCommands* deferred) {
  if (!table || !flags || !main || !deferred) return;
  bool repository = case_repository();
  if (repository && !EntityIsLogical(table)) return;
  uint32_t scripts = static_cast<uint32_t>(SchemaGenOption(SGO_SCRIPTS));
  if (scripts & 4u) append_object_scripts(main, table, 4);
  if (progress_4gl(dbms))
    Prog4GLTable(table, main, flags);
  else
    SchemaGenTableBody(table, table_handle, lf, flags, dbms, main);
  bool clauses = DBMS_Has_Primary_Key_Clause(dbms) != 0;
  if ((clauses && SchemaGenOptionOn(SGO_PK) && !SchemaGenOptionOn(SGO_PK_IN_CREATE)) || repository)
    SchemaAddPKStatement(table, dbms, main);
  bool basic = access_basic(dbms);
  if ((!clauses || SchemaGenOptionOn(SGO_FK_IN_CREATE)) && !basic) {
    if (repository) SchemaAddFKStatements(table, dbms, deferred);
  } else if (SchemaGenOptionOn(SGO_FK) || (basic && SchemaGenOptionOn(SGO_ACCESS_RELATIONS)) ||
             repository) {
    SchemaAddFKStatements(table, dbms, deferred);
  }
  if (is_sqlserver(dbms)) {
    hstring separator = SchemaSpSeparator();
    if (SchemaGenOptionOn(SGO_SP_PRIMARYKEY) && SchemaHasPKColumns(table))
      SchemaAddSpPrimaryKey(table, dbms, separator, main);
    if (SchemaGenOptionOn(SGO_SP_FOREIGNKEY) && SchemaHasMigratedColumns(table))
      SchemaAddSpForeignKeys(table, dbms, separator, deferred);
    mem_free(separator);
    SchemaAddBindings(table, dbms, main);
  }
  if (SynonymsSupported(dbms) && (SchemaGenOptionOn(SGO_CREATE_SYNONYM) || flags->comments))
    generate_synonyms(main, table, dbms, false);
  if (scripts & 8u) append_object_scripts(main, table, 8);
}

hstring SchemaGenerate(SchemaScriptFile* file, int16_t lf, int mode, const char*,
                       HandleList* entities, SchemaGenCallback callback, void* context,
                       SchemaCommands* out, SchemaCommands* fk_list, SchemaCommands* trigger_list,
                       SchemaCommands* procedure_list) {
  HWND window = kvo_current_window();
  DbmsId dbms = KelvoGetDBMS(window);
  bool generate = mode == kSchemaModeGenerate;
  bool report = mode == kSchemaModeReport;
  bool views = views_flag(dbms);
  // The model's property sets stay as they are for the run: their inherited reads are
  // answered once per shared set and property (any store drops the answers).
  struct LookupMemo {
    LookupMemo() { ColDomLookupCacheBegin(); }
    ~LookupMemo() { ColDomLookupCacheEnd(); }
  } lookup_memo;
  SchemaGenSetGenerating(1);
  SchemaTableNamesCache(true);
  SchemaRunDbmsKeep(true, dbms);
  TableIndexesDeriveOncePerRun(true);
  if (out) SchemaCommandsInit(out, dbms);
  if (generate) adjust_options(dbms);

  std::vector<EntityRecord*> objects;
  if (entities) {
    for (int i = 0; i < entities->count; ++i)
      if (auto* e = reinterpret_cast<EntityRecord*>(HandleListGetHandle(entities, i)))
        objects.push_back(e);
  } else {
    objects = ordered_objects(mode, dbms, views);
  }

  SchemaGenSetLfFlag(lf);
  SchemaCommands main, deferred;
  HandleListInit(&main);
  HandleListInit(&deferred);
  SchemaCommandsInit(&main, dbms);
  SchemaCommandsInit(&deferred, dbms);
  SchemaGenFlags flags{};
  SchemaGenFlagsLoad(&flags, dbms);
  hstring report_pending = report ? kvostr_empty() : nullptr;
  Run run{file, callback, context};
  SchemaText joined, deferred_text;
  if (!file && !callback && !out && !report && !fk_list && !trigger_list && !procedure_list) {
    run.joined = &joined;
    run.main = &main;
  }
  if ((file || run.joined) && !report && !fk_list && !progress_4gl(dbms)) {
    run.deferred_text = &deferred_text;
    run.deferred = &deferred;
  }
  bool repository = case_repository();
  bool basic_outside = access_basic(dbms) && !SchemaGenOutsideGeneration();
  TriggerWordGuard triggers_saved;

  if (generate && basic_outside) access_basic_section(&main, true);
  if (generate) {
    if (repository) {
      repository_section(&main, true);
      triggers_saved.save();
    }
    bool heading = (is_sqlserver(dbms) && version() >= 5) || dbms == DBMS_RDB;
    if (heading && SchemaGenOptionOn(SGO_QUOTE_NAMES)) {
      hstring text =
          kvostr_dup(res_string(dbms == DBMS_RDB ? kResRdbQuoting : kResQuotedIdentifiers));
      SchemaCommandsAdd(&main, SCT_CONNECTION_SETTING, SchemaAppendTerminator(text, dbms));
    }
  }
  if (generate && !entities) {
    uint32_t scripts = static_cast<uint32_t>(SchemaGenOption(SGO_SCRIPTS));
    if (scripts & 1u) {
      append_schema_scripts(&main, 1);
      run.flush(&main);
    }
    if (run.go) {
      dpo_ddl_write(dbms, &main, file, &run.go, callback, context, SchemaCommentsOn(dbms));
      run.flush(&main);
    }
    if (run.go && is_sqlserver(dbms)) {
      if (file) SchemaCommandsAddSeparator(&main);
      generate_rules_and_defaults(&main, dbms);
      run.flush(&main);
    }
    if (run.go && SchemaGenOptionOn(SGO_CREATE_UDD) && (udds_dbms(dbms) || repository)) {
      SchemaCreateUdds(ColDomsGetIfAny(window), dbms, &main);
      run.flush(&main);
    }
  }
  if (report) run.flush(&main, &report_pending);

  size_t done = 0;
  for (size_t at = 0; at < objects.size(); ++at) {
    EntityRecord* table = objects[at];
    if (!run.go) break;
    if (table->kind == ENT_VIEW) continue;
    if (generate) SchemaPrefetchAhead(objects, at);
    if (report) {
      if (hstring text = report_text(table, mode); !kvostr_is_blank(text)) {
        report_pending = SchemaAppendTextFree(report_pending, text);
        report_pending = SchemaAppendLineBreak(report_pending);
      } else {
        mem_free(text);
      }
    } else if (generate) {
      SchemaGenTable(table, reinterpret_cast<intptr_t>(table), &flags, dbms, lf, &main, &deferred);
    }
    run.flush(&main, report ? &report_pending : nullptr);
    run.keep_deferred();
    run.foresee(++done, objects.size());
  }
  if (report && run.go) run.flush(&main, &report_pending);

  if (views && run.go) {
    for (EntityRecord* view : objects) {
      if (!run.go) break;
      if (view->kind != ENT_VIEW || (view->flags & ENTF_NOT_GENERATED)) continue;
      generate_view(view, dbms, &main);
      run.flush(&main);
    }
  }

  if (!progress_4gl(dbms) && run.go) run.flush(&deferred);
  SchemaCommandsAppendList(fk_list ? fk_list : &main, &deferred);

  if (generate && run.go && procedures_dbms(dbms) && dbms != DBMS_PROGRESS) {
    SchemaCommands* target = procedure_list ? procedure_list : &main;
    SchemaCommandsAddSeparator(target);
    uint32_t procedures = static_cast<uint32_t>(SchemaGenOption(SGO_PROCEDURES));
    if (procedures && !entities) generate_procedures(target, nullptr, true);
    SchemaCommandsAddSeparator(target);
    if (procedures)
      for (EntityRecord* e : objects) generate_procedures(target, e, false);
  }
  if (generate && run.go && progress_4gl(dbms) && SchemaGenOptionOn(SGO_PROCEDURES))
    progress_procedure_files(&main);

  if (generate && run.go) {
    TrgTmplsGeneratingBegin();
    uint32_t word = static_cast<uint32_t>(SchemaGenOption(SGO_TRIGGERS));
    if ((word & 3u) && triggers_dbms(dbms) && dbms != DBMS_PROGRESS) {
      SchemaCommands* target = trigger_list ? trigger_list : &main;
      if ((dbms == DBMS_INFORMIX || dbms == DBMS_INTERBASE) && !entities)
        generate_triggers(target, nullptr, true);
      SchemaCommandsAddSeparator(target);
      // The trigger pass changes no column: each table's columns are found once for it.
      TmplColumnCacheScope columns;
      for (EntityRecord* e : objects) {
        if (!run.go) break;
        if (e->kind != ENT_VIEW) generate_triggers(target, e, false);
        if (target == &main) run.flush(&main);
      }
    }
  }
  if (generate) TrgTmplsGeneratingEnd();
  if (generate && run.go) {
    if (repository) {
      repository_section(&main, false);
      triggers_saved.restore();
      run.flush(&main);
    }
    if (basic_outside) {
      access_basic_section(&main, false);
      run.flush(&main);
    }
    if ((static_cast<uint32_t>(SchemaGenOption(SGO_SCRIPTS)) & 2u) && !entities)
      append_schema_scripts(&main, 2);
  }
  triggers_saved.restore();

  hstring result = nullptr;
  if (file || (callback && !out)) {
    // What the last sections added reaches the script or the caller as well.
    if (run.go) run.flush(&main);
    SchemaCommandsDelete(&main);
  } else if (out) {
    SchemaCommandsAppendList(out, &main);
    SchemaCommandsDelete(&main);
  } else if (report) {
    result = report_pending;
    report_pending = nullptr;
    SchemaCommandsDelete(&main);
  } else if (run.joined) {
    SchemaCommandsDrain(&main, &joined, nullptr);
    SchemaCommandsDelete(&main);
    result = SchemaCommandsJoinedText(&joined);
  } else {
    result = SchemaCommands2String(&main, 1, nullptr);
    SchemaCommandsDelete(&main);
  }
  mem_free(report_pending);
  mem_free(deferred_text.text);
  SchemaCommandsDelete(&deferred);
  TableIndexesDeriveOncePerRun(false);
  SchemaTableNamesCache(false);
  SchemaRunDbmsKeep(false, 0);
  SchemaGenSetGenerating(0);
  return result;
}

int SchemaGenEntityListRun(HandleList* entities, SchemaGenCallback callback, void* context) {
  mem_free(SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, entities, callback, context,
                          nullptr, nullptr, nullptr, nullptr));
  return 1;
}

int SchemaGenToFile(const char* file_name, int32_t mode, const char* text, HandleList* entities) {
  SchemaScriptFile* file = SchemaScriptFileOpen(file_name);
  if (!file) return 0;
  if (text) {
    SchemaScriptFileWrite(file, text);
  } else {
    if (mode == kSchemaModeGenerate) SchemaGenSetScriptToFile(1);
    mem_free(SchemaGenerate(file, 1, mode, file_name, entities, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr));
    SchemaGenSetScriptToFile(0);
  }
  return SchemaScriptFileClose(file);
}

int SchemaGenWriterMissing(DbmsId dbms) {
  if (dbms == DBMS_ACCESS && !SchemaGenOptionOn(SGO_SQL_MODE) && !access_basic_written())
    return kSchemaWriterAccessBasic;
  return 0;
}
