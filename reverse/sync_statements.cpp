// What a synchronisation creates in the database after its action pass: the new tables
// through schema generation, the procedures and the physical objects of the export list,
// each run under the schema-generation status dialog; and the host's hook around an
// action pass.
#include "reverse/sync_statements.h"

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "companions/resources/resources.h"
#include "connect/catalog/catalog_dispatch.h"
#include "dbms/epp_types.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/connect_services.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/physical.h"
#include "kelvo/procedures.h"
#include "kelvo/reverse.h"
#include "kelvo/schema_run.h"
#include "kelvo/synchronise.h"
#include "model/entity_access.h"
#include "model/model_records.h"
#include "reverse/sync_text.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "templates/expander.h"

namespace {

// Carries out the creating half of a synchronisation on the context's export list, whose handles
// are entities, procedure texts or rows depending on the function called. The three creating
// functions share one path: an empty list or a stop answered beforehand gives 0, then SchemaGenRun
// executes, a second stop check follows, and only then is each entry checked and counted. The
// count therefore rests on that check and not on the run's own result. Two small guard classes
// change global schema-generation state for a run and put it back when their block ends. The two
// variables here hold the single host hook, which is independent of those runs.
SyncImportHook g_hook = nullptr;
void* g_hook_context = nullptr;

// Blank lines are skipped, including the empty piece between "\r" and "\n", so "\r\n  CREATE PROC
// p \r\nAS" gives "CREATE PROC p". A null or wholly blank text gives an empty string.
std::string first_line_of(const char* text) {
  std::string out;
  const char* p = text ? text : "";
  while (*p) {
    const char* end = std::strpbrk(p, "\r\n");
    std::string line(p, end ? static_cast<size_t>(end - p) : std::strlen(p));
    size_t a = line.find_first_not_of(" \t");
    if (a != std::string::npos) {
      size_t b = line.find_last_not_of(" \t");
      return line.substr(a, b - a + 1);
    }
    if (!end) break;
    p = end + 1;
  }
  return out;
}

// The options of a run, set for it and put back after it.
class OptionsForRun {
 public:
  // Each value is read before it is set to 0. An option must be listed once: a second entry would
  // save the 0 just written, and the destructor, restoring front to back, would leave it off.
  explicit OptionsForRun(const std::vector<int>& off) {
    for (int option : off) {
      saved_.emplace_back(option, SchemaGenOption(option));
      SchemaGenSetOption(option, 0);
    }
  }
  ~OptionsForRun() {
    for (auto& [option, value] : saved_) SchemaGenSetOption(option, value);
  }
  OptionsForRun(const OptionsForRun&) = delete;
  OptionsForRun& operator=(const OptionsForRun&) = delete;

 private:
  std::vector<std::pair<int, int32_t>> saved_;
};

// The first lines of the statements that fail while it stands, passed on to the observer
// that was there before.
class FailureWatch {
 public:
  // The earlier observer is read before this one replaces it, since the callbacks forward to it
  // and the destructor reinstates it. Passing this as the context lets the static callbacks find
  // their object, so the watch must stand for the whole run.
  FailureWatch() {
    SchemaGenGetRunObserver(&previous_);
    SchemaRunObserver mine{&log, &failed, this};
    SchemaGenSetRunObserver(&mine);
  }
  ~FailureWatch() { SchemaGenSetRunObserver(&previous_); }
  FailureWatch(const FailureWatch&) = delete;
  FailureWatch& operator=(const FailureWatch&) = delete;
  const std::vector<std::string>& failed_lines() const { return failed_; }

 private:
  static void log(void* context, const char* text) {
    auto* self = static_cast<FailureWatch*>(context);
    if (self->previous_.log) self->previous_.log(self->previous_.context, text);
  }
  static void failed(void* context, int number, const char* first_line) {
    auto* self = static_cast<FailureWatch*>(context);
    // Trimmed by the same function that SyncStatementsThatRan applies to the texts, so that the
    // two compare equal. The earlier observer gets the line untrimmed.
    self->failed_.push_back(first_line_of(first_line));
    if (self->previous_.failed) self->previous_.failed(self->previous_.context, number, first_line);
  }
  SchemaRunObserver previous_{};
  std::vector<std::string> failed_;
};

// Any nonzero answer counts as a stop, and the callers then return before SchemaGenRun.
bool stop_before_run(SyncContext* c) {
  std::string text = sync_format(res_string(2994), {get_dbms_name(static_cast<DbmsId>(c->dbms))});
  return import_allow_abort(text.c_str()) != 0;
}

}  // namespace

const std::vector<int>& SyncCreateTablesOptionsOff() {
  static const std::vector<int> kOff = {
      SGO_DROP_TABLE,        SGO_DROP_INDEX,      SGO_DROP_PK_INDEX,
      SGO_DROP_AK_INDEX,     SGO_DROP_FK_INDEX,   SGO_DROP_IE_INDEX,
      SGO_DROP_VIEW,         SGO_DROP_SYNONYM,    SGO_TRIGGERS,
      SGO_PROCEDURES,        SGO_CREATE_VIEW,     SGO_CREATE_SYNONYM,
      SGO_COMMENTS,          SGO_SCRIPTS,         SGO_VIEW_SCRIPTS,
      SGO_CREATE_UDD,        SGO_CREATE_RULE,     SGO_CREATE_DEFAULT,
      SGO_CREATE_TABLESPACE, SGO_CREATE_DATABASE, SGO_CREATE_ROLLBACK_SEGMENT,
      SGO_CREATE_SEGMENT,    SGO_CREATE_STOGROUP,
  };
  return kOff;
}

// With first lines A, B, A and one failure A the result is false, true, true; a second failure A
// turns the third false as well. A failure matching no text changes nothing.
std::vector<bool> SyncStatementsThatRan(const std::vector<std::string>& texts,
                                        const std::vector<std::string>& failed_first_lines) {
  std::vector<bool> ran(texts.size(), true);
  std::vector<bool> used(failed_first_lines.size(), false);
  // Each failure marks the first text not yet marked whose first line it is: two texts
  // with the same first line fail in their order.
  for (size_t f = 0; f < failed_first_lines.size(); ++f)
    for (size_t t = 0; t < texts.size(); ++t)
      if (ran[t] && first_line_of(texts[t].c_str()) == failed_first_lines[f]) {
        ran[t] = false;
        used[f] = true;
        break;
      }
  return ran;
}

int32_t SyncTablesCreateExported(SyncContext* c) {
  if (!c || c->export_list.count == 0) return 0;
  if (stop_before_run(c)) return 0;
  {
    // The inner block puts the options back as soon as the run ends, before the abort check and
    // the lookups.
    OptionsForRun options(SyncCreateTablesOptionsOff());
    SchemaGenRun(c->owner, nullptr, nullptr, &SchemaGenModelGenerator, &c->export_list, nullptr, 0,
                 c->connection);
  }
  // A stop here reports 0 and leaves the counters alone, whatever the run did before it.
  if (import_allow_abort(nullptr)) return 0;
  int32_t created = 0;
  bool owners = serverSupportsOwners(c->connection) != 0;
  for (int i = 0; i < c->export_list.count; ++i) {
    auto* e = reinterpret_cast<EntityRecord*>(HandleListGetHandle(&c->export_list, i));
    if (!e) continue;
    hstring name = TableGetNameForDBMS(e, static_cast<int>(c->dbms));
    int32_t id = 0;
    // The lookup is limited to an owner only when the server supports owners and the entity names
    // one; otherwise it gets null with flag 0.
    const char* owner = owners && e->owner && *e->owner ? e->owner : nullptr;
    bool there = name && serverFindTableWithName(c->connection, &id, name, 1, owner, owner ? 1 : 0,
                                                 0, 0) > 0;
    mem_free(name);
    if (!there) continue;
    ++c->tables.count[2];
    ++c->tables.count[0];
    ++created;
  }
  return created;
}

// The list's texts are consumed: once past the empty check, every exit frees them and zeroes their
// handles, so the list keeps its length but holds no dangling pointers.
int32_t ReRunProcedureStatements(SyncContext* c) {
  if (!c || c->export_list.count == 0) return 0;
  std::vector<std::string> texts;
  for (int i = 0; i < c->export_list.count; ++i) {
    auto text = reinterpret_cast<char*>(HandleListGetHandle(&c->export_list, i));
    // A null entry still takes a place as an empty text, keeping texts in step with the export
    // list.
    texts.emplace_back(text ? text : "");
  }
  auto free_entries = [&] {
    for (int i = 0; i < c->export_list.count; ++i) {
      mem_free(reinterpret_cast<void*>(HandleListGetHandle(&c->export_list, i)));
      HandleListSetHandle(&c->export_list, i, 0);
    }
  };
  if (stop_before_run(c)) {
    free_entries();
    return 0;
  }
  auto dbms = static_cast<DbmsId>(c->dbms);
  std::vector<std::string> failed;
  {
    SchemaCommands list;
    HandleListInit(&list);
    SchemaCommandsInit(&list, dbms);
    for (const std::string& text : texts)
      SchemaCommandsAdd(&list, SCT_CREATE_PROCEDURE, kvostr_dup(text.c_str()));
    FailureWatch watch;
    SchemaGenRun(c->owner, nullptr, nullptr, nullptr, nullptr, &list, 0, c->connection);
    // Copied out because the watch, and its lines with it, ends with this block.
    failed = watch.failed_lines();
    SchemaCommandsDelete(&list);
  }
  if (import_allow_abort(nullptr)) {
    free_entries();
    return 0;
  }
  // A procedure counts when its statement ran and the procedure is there afterwards: a
  // statement that failed on one that was there before created nothing.
  std::vector<bool> ran = SyncStatementsThatRan(texts, failed);
  int32_t created = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    // A text that yields no name is not counted, even if its statement ran.
    hstring name = SPTextGetProcName(texts[i].c_str(), dbms, nullptr);
    if (name && ran[i] && serverProcedureExists(c->connection, name)) {
      ++c->procs.count[2];
      ++c->procs.count[0];
      ++created;
    }
    mem_free(name);
  }
  free_entries();
  return created;
}

int32_t ReRunPhysObjStatements(SyncContext* c) {
  if (!c || c->export_list.count == 0) return 0;
  if (stop_before_run(c)) return 0;
  auto dbms = static_cast<DbmsId>(c->dbms);
  {
    SchemaCommands list;
    HandleListInit(&list);
    SchemaCommandsInit(&list, dbms);
    for (int i = 0; i < c->export_list.count; ++i) {
      auto row = reinterpret_cast<UdsRow>(HandleListGetHandle(&c->export_list, i));
      if (!row) continue;
      const DpoClassRow* cls = kvoEppDPOByClass(dbms, static_cast<int32_t>(uds_row_val(1, row)));
      // A row whose class is unknown or has a negative template id adds no statement, yet the
      // counting loop below still asks about it.
      if (!cls || cls->template_id < 0) continue;
      hstring text =
          TmplExpandResource(nullptr, dbms, row, static_cast<uint32_t>(cls->template_id));
      // Only a text left out is freed here; one that is added goes over to the command list.
      if (text && !kvostr_is_blank(text))
        SchemaCommandsAdd(&list, static_cast<uint32_t>(cls->command_type), text);
      else
        mem_free(text);
    }
    if (list.count > 0)
      SchemaGenRun(c->owner, nullptr, nullptr, nullptr, nullptr, &list, 0, c->connection);
    SchemaCommandsDelete(&list);
  }
  if (import_allow_abort(nullptr)) return 0;
  int32_t created = 0;
  // For a type outside 0 to 3 the creations show in the return value alone.
  SyncCounts* counts = c->type >= 0 && c->type < 4 ? c->dbms_type_counts[c->type] : nullptr;
  for (int i = 0; i < c->export_list.count; ++i) {
    // SyncRunOp gets only the context, so the row to ask about travels in current_row.
    c->current_row = reinterpret_cast<UdsRow>(HandleListGetHandle(&c->export_list, i));
    // Only the low 16 bits of the answer decide: 0x10000 would read as not created.
    if (static_cast<uint16_t>(SyncRunOp(c, SYNC_OP_SPARE)) != 0) {
      if (counts) {
        ++counts->count[2];
        ++counts->count[0];
      }
      ++created;
    }
  }
  // Cleared so that no later operation takes the last row of this list for its own.
  c->current_row = nullptr;
  return created;
}

void SyncImportHookCall(HWND window, int phase) {
  if (g_hook) g_hook(window, phase, g_hook_context);
}

// One hook is held at a time: a new call replaces both values, and a null hook turns the calls
// off. The context is handed back unchanged, so it must stay valid for as long as the hook uses
// it.
extern "C" KVO_API void kvoSetSyncImportHook(SyncImportHook hook, void* context) {
  g_hook = hook;
  g_hook_context = context;
}
