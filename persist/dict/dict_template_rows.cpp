// The model's templates in the dictionary image. TEMPLATE holds the trigger templates (by
// their position in the diagram's list, user or built-in copy), then the stored-procedure
// and pre/post script templates of the schema and table lists (by their ids); REL_TMPL the
// trigger templates a relationship chose per purpose; GBL_TMPL the diagram's purpose
// assignments and the schema's attachments; ESPTMPLT the templates attached to each table.
// The read adds the user trigger templates with their purposes (built-in copies come from
// the DBMS and are only matched by name), the procedure and script templates with their
// stored ids, and later the tables' attachments and the relationships' choices.
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "connect/server.h"
#include "foundation/hstring.h"
#include "kelvo/foundation.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_import_staging.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"
#include "state/current_window.h"
#include "templates/procedure_templates.h"
#include "templates/trigger_templates.h"

namespace {

// Template kinds as the image codes them.
enum : int32_t {
  kKindUser = 0,
  kKindBuiltin = 1,
  kKindSchemaProc = 2,
  kKindTableProc = 3,
  kKindSchemaPre = 4,
  kKindTablePre = 5,
  kKindSchemaPost = 6,
  kKindTablePost = 7,
  kKindRejected = -100,
};

template <typename F>
void for_slots(UdsTable* t, F f) {
  for (int32_t i = 0, n = t ? uds_get_nslots(t) : 0; i < n; ++i)
    if (UdsRow row = uds_row_by_index(t, i)) f(row, i);
}

// The procedure and script lists in image order: schema procedures, table procedures,
// schema scripts, table scripts.
struct ProcList {
  UdsTable* list;
  bool script;
  bool table_level;
};
std::vector<ProcList> proc_lists(HWND window) {
  return {{SPTmplsGet(window, 0, nullptr), false, false},
          {SPTmplsGet(window, 1, nullptr), false, true},
          {TPPGet(window, 0, nullptr), true, false},
          {TPPGet(window, 1, nullptr), true, true}};
}

// The kind code of a procedure or script template at its level; a script's by its
// pre-script flag.
const char* proc_kind_code(UdsRow tmpl, bool script, bool table_level) {
  if (!script) return table_level ? "SP_ENT" : "SP_SCH";
  bool pre = (uds_GetInt(kProcFlags, tmpl) & kScriptPre) != 0;
  if (table_level) return pre ? "SP_EPR" : "SP_EPO";
  return pre ? "SP_SPR" : "SP_SPO";
}

// Where each trigger template stands in the diagram's list.
std::unordered_map<UdsRow, int32_t> template_positions(HWND window) {
  std::unordered_map<UdsRow, int32_t> positions;
  for_slots(TrgTmplsGet(window), [&](UdsRow row, int32_t i) { positions[row] = i; });
  return positions;
}

void add_target(ServerRecord* c) {
  DictAddLong(c, DictDiagId(c));
  DictAddString(c, DictDbmsCode(DictCurrentSave().dbms));
}

// The four values naming a trigger template: position, origin, diagram, target.
void add_trigger_ref(ServerRecord* c, UdsRow tmpl, int32_t position) {
  DictAddLong(c, position);
  DictAddString(c, uds_GetInt(kTmplType, tmpl) != 0 ? "TR_BI" : "TR_US");
  add_target(c);
}

// The four values naming a procedure or script template: id, kind, diagram, target.
void add_proc_ref(ServerRecord* c, UdsRow tmpl, bool script, bool table_level) {
  DictAddLong(c, static_cast<int32_t>(uds_GetInt(kProcId, tmpl)));
  DictAddString(c, proc_kind_code(tmpl, script, table_level));
  add_target(c);
}

void begin_entity_row(ServerRecord* c, const EntityRecord* e) {
  const char* type = DictEntityTypeCode(e->kind);
  DictRowReset(c);
  DictAddLong(c, e->id);
  DictAddString(c, type ? type : "");
}

UdsRow attached(UdsRow attachment) {
  return attachment ? reinterpret_cast<UdsRow>(attachment[0]) : nullptr;
}

// ---- Reading ----

int descriptor(const char* name) {
  for (int i = 0; i < kDictTableCount; ++i)
    if (std::string(kDictTables[i].name) == name) return i;
  return -1;
}
DictStagingTable* staged(const char* name) {
  int index = descriptor(name);
  return index < 0 ? nullptr : DictStaging(index);
}

// A kind as the image codes it or as the import stages it (a decimal number); -100 for a
// text that is neither a template kind code nor a kind number.
int32_t template_kind(const std::string& text) {
  static const char* const kCodes[] = {"TR_US",  "TR_BI",  "SP_SCH", "SP_ENT",
                                       "SP_SPR", "SP_EPR", "SP_SPO", "SP_EPO"};
  for (int32_t k = kKindUser; k <= kKindTablePost; ++k)
    if (text == kCodes[k]) return k;
  if (text.empty() || text.size() > 9) return kKindRejected;
  char* end = nullptr;
  long number = std::strtol(text.c_str(), &end, 10);
  return !*end && number >= kKindUser && number <= kKindTablePost ? static_cast<int32_t>(number)
                                                                  : kKindRejected;
}

// A trigger purpose by its referential-integrity code; -100 for a text that is no such
// code. The schema's trigger prelude has no code of its own and is stored as RI_NO, which
// no other purpose is: it reads back as the prelude rather than as no purpose.
int32_t purpose_of(const std::string& text) {
  if (text == "RI_NO") return kPurposePrelude;
  int32_t value = 0;
  if (!DictCodeValue(text.c_str(), &value)) return kKindRejected;
  return value >= kPurposeFirstAction && value <= kPurposeBody ? value : kKindRejected;
}

void skip(DictBuildReport* report, const char* table, const DictStagingTable* t,
          const DictStagingRow& row, size_t ordinal, int column, const char* why) {
  if (!report) return;
  std::string line = std::string(table) + " row " + std::to_string(ordinal + 1);
  if (row.line) line += " (line " + std::to_string(row.line) + ")";
  line += " column " + std::to_string(column + 1) + " \"" + t->text(row, column) + "\": " + why;
  report->problems.push_back(line);
  ++report->skipped;
}

// Makes window current for the template calls that act on the current diagram.
struct CurrentWindow {
  HWND saved;
  explicit CurrentWindow(HWND window) : saved(g_kvo_current_window) {
    g_kvo_current_window = window;
  }
  ~CurrentWindow() { g_kvo_current_window = saved; }
};

// The relationship choices' template positions as changed so far, one flag per REL_TMPL row.
std::vector<char> g_renumbered;

// Attaches the template an ESPTMPLT row names to the table; with once, not a second time.
void attach_row(HWND window, EntityRecord* entity, const DictStagingTable* t,
                const DictStagingRow& row, bool once) {
  int32_t kind = template_kind(t->text(row, 3)), id = t->number(row, 2);
  bool script = kind == kKindTablePre || kind == kKindTablePost;
  if (kind != kKindTableProc && !script) return;
  UdsTable* list = script ? TPPGet(window, 1, nullptr) : SPTmplsGet(window, 1, nullptr);
  UdsRow tmpl = SPTmplsFindById(list, id);
  if (!tmpl) return;  // a template the table-level list does not hold
  UdsTable* atts =
      script ? TPPAttGetFromEntity(entity, nullptr) : SPTmplAttGetFromEntity(entity, nullptr);
  if (once && (script ? tppIsTmpltInAtt(tmpl, atts) : sptmplIsRowInInstance(tmpl, atts))) return;
  if (script)
    TppAttsAdd(atts, tmpl);
  else
    SPTmplAttsAdd(atts, tmpl);
}

// The names of the built-in copies the TEMPLATE rows name, by stored position, for the
// relationships' choices of them.
std::unordered_map<int32_t, std::string> g_builtin_names;

// Gives the relationship's purpose the template a REL_TMPL row names: a user template by
// its position (renumbered to the list built), a built-in copy by its stored name.
void rel_template_row(HWND window, RelationshipRecord* rel, const DictStagingTable* t,
                      const DictStagingRow& row) {
  int32_t kind = template_kind(t->text(row, 3));
  if ((kind != kKindUser && kind != kKindBuiltin) || !t->present(row, 2)) return;
  int32_t position = t->number(row, 2), purpose = purpose_of(t->text(row, 6));
  UdsRow tmpl = nullptr;
  if (kind == kKindUser) {
    UdsTable* list = TrgTmplsGet(window);
    if (position >= 0 && position < uds_get_nslots(list)) tmpl = uds_row_by_index(list, position);
  } else if (auto name = g_builtin_names.find(position); name != g_builtin_names.end()) {
    tmpl = TrgTmplFindByName(window, name->second.c_str());
    const char* code = tmpl ? uds_GetText(kTmplCode, tmpl) : nullptr;
    if (!code || !*code) tmpl = nullptr;
  }
  if (!tmpl || purpose <= 0) return;
  TrgPurposeLink(tmpl, purpose, RelTrgPurposesGet(window, rel), false);
}

}  // namespace

// ---- Writers ----

int DictWriteRelTemplates(ServerRecord* c) {
  HWND window = DictCurrentSave().window;
  std::unordered_map<UdsRow, int32_t> positions = template_positions(window);
  RelationshipRecord* root = DiagramRelRoot(window);
  for (RelationshipRecord* r = root ? root->next : nullptr; r; r = r->next) {
    int rc = 0;
    for_slots(static_cast<UdsTable*>(r->trigger_data), [&](UdsRow purpose, int32_t) {
      auto at = positions.find(TrgPurposeRowTemplate(purpose));
      if (rc || at == positions.end()) return;
      const char* kind = DictRelKindCode(r->kind);
      DictRowReset(c);
      DictAddLong(c, r->id);
      DictAddString(c, kind ? kind : "");
      add_trigger_ref(c, at->first, at->second);
      DictAddString(c, DictRiCode(static_cast<int32_t>(uds_GetInt(kPurposeCode, purpose))));
      rc = DictFlushCounted(c);
    });
    if (rc) return rc;
  }
  return 0;
}

int DictWriteTemplates(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  int rc = 0;
  // The built-in copies the diagram's DBMS gives are loaded first, so that the
  // assignments the diagram uses are stored whether or not it generated triggers yet.
  TrgTmplBuiltinsGet(s.window);
  for_slots(TrgTmplsGet(s.window), [&](UdsRow tmpl, int32_t position) {
    if (rc) return;
    DictRowReset(c);
    add_trigger_ref(c, tmpl, position);
    DictAddString(c, uds_GetText(kTmplName, tmpl));
    DictAddLong(c, s.texts.id(uds_GetText(kTmplCode, tmpl)));
    rc = DictFlushCounted(c);
  });
  for (const ProcList& l : proc_lists(s.window))
    for_slots(l.list, [&](UdsRow tmpl, int32_t) {
      if (rc) return;
      DictRowReset(c);
      add_proc_ref(c, tmpl, l.script, l.table_level);
      DictAddString(c, uds_GetText(kProcName, tmpl));
      DictAddLong(c, s.texts.id(uds_GetText(kProcCode, tmpl)));
      rc = DictFlushCounted(c);
    });
  return rc;
}

int DictWriteGlobalTemplates(ServerRecord* c) {
  HWND window = DictCurrentSave().window;
  TrgTmplBuiltinsGet(window);
  // The purposes each template serves, in the purpose table's order.
  std::unordered_map<UdsRow, std::vector<int32_t>> served;
  for_slots(TrgTmplPurposesGet(window), [&](UdsRow purpose, int32_t) {
    if (UdsRow tmpl = TrgPurposeRowTemplate(purpose))
      served[tmpl].push_back(static_cast<int32_t>(uds_GetInt(kPurposeCode, purpose)));
  });
  int rc = 0;
  for_slots(TrgTmplsGet(window), [&](UdsRow tmpl, int32_t position) {
    auto purposes = served.find(tmpl);
    if (purposes == served.end()) return;
    for (int32_t purpose : purposes->second) {
      if (rc) return;
      DictRowReset(c);
      add_trigger_ref(c, tmpl, position);
      DictAddString(c, DictRiCode(purpose));
      rc = DictFlushCounted(c);
    }
  });
  auto schema = [&](UdsTable* atts, bool script) {
    for_slots(atts, [&](UdsRow attachment, int32_t) {
      UdsRow tmpl = attached(attachment);
      if (rc || !tmpl) return;
      DictRowReset(c);
      add_proc_ref(c, tmpl, script, false);
      DictAddString(c, "");
      rc = DictFlushCounted(c);
    });
  };
  schema(SPTmplSchemaAttGet(window, nullptr), false);
  schema(TPPSchemaAttGet(window, nullptr), true);
  return rc;
}

int DictWriteTableTemplates(ServerRecord* c) {
  int rc = 0;
  for (EntityRecord* e : DictEntityOrder(DictCurrentSave().window)) {
    if (!EntIsRealEntity(e)) continue;
    for (bool script : {false, true})
      for_slots(static_cast<UdsTable*>(script ? e->script_templates : e->sp_templates),
                [&](UdsRow attachment, int32_t) {
                  UdsRow tmpl = attached(attachment);
                  if (rc || !tmpl) return;
                  begin_entity_row(c, e);
                  add_proc_ref(c, tmpl, script, true);
                  rc = DictFlushCounted(c);
                });
    if (rc) return rc;
  }
  return 0;
}

void DictCollectTemplateTexts(DictSaveState* s) {
  TrgTmplBuiltinsGet(s->window);
  for_slots(TrgTmplsGet(s->window),
            [&](UdsRow tmpl, int32_t) { s->texts.id(uds_GetText(kTmplCode, tmpl)); });
  // Schema procedures, schema scripts, table procedures, table scripts.
  std::vector<ProcList> lists = proc_lists(s->window);
  for (size_t at : {0u, 2u, 1u, 3u})
    for_slots(lists[at].list,
              [&](UdsRow tmpl, int32_t) { s->texts.id(uds_GetText(kProcCode, tmpl)); });
}

// ---- Reading ----

void DictRenumberTemplateRefs(DictStagingTable* rel, int32_t position, int32_t id, int32_t kind) {
  if (!rel) return;
  g_renumbered.resize(rel->rows.size(), 0);
  // Each reference changes once: a reference already given a new position is not taken
  // for the stored id of a template converted later.
  for (size_t i = 0; i < rel->rows.size(); ++i) {
    DictStagingRow& row = rel->rows[i];
    if (g_renumbered[i] || template_kind(rel->text(row, 3)) != kind || rel->number(row, 2) != id)
      continue;
    if (row.values.size() < 3) row.values.resize(3);
    row.values[2] = std::to_string(position);
    g_renumbered[i] = 1;
  }
}

void DictTriggerTemplateFromRow(HWND window, const DictStagingTable* t, const DictStagingRow& row,
                                const std::vector<DictGlobalTemplateRef>& globals,
                                DictStagingTable* rel) {
  const std::string& name = t->text(row, 4);
  const char* code = DictBuildText(t->number(row, 5));
  int32_t id = t->number(row, 0);
  UdsRow named = TrgTmplUserAdd(TrgTmplNamesGet(window), kvostr_dup(name.c_str()),
                                code && *code ? kvostr_dup(code) : nullptr, 0);
  if (!named) {
    // The diagram has a template of that name already: the relationships that chose the
    // stored one get that one, rather than whatever stands at the stored position.
    UdsRow existing = TrgTmplFindByName(window, name.c_str());
    int32_t position = existing ? uds_row_index(TrgTmplsGet(window), existing) : -1;
    if (position >= 0 && position != id) DictRenumberTemplateRefs(rel, position, id, kKindUser);
    return;
  }
  auto tmpl = reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, named));
  UdsTable* purposes = TrgTmplPurposesGet(window);
  for (const DictGlobalTemplateRef& g : globals)
    if (g.id == id && g.kind == kKindUser && g.purpose > 0)
      TrgPurposeLink(tmpl, g.purpose, purposes, false);
  int32_t position = uds_row_index(TrgTmplsGet(window), tmpl);
  if (position != id) DictRenumberTemplateRefs(rel, position, id, kKindUser);
}

void DictTriggerPurposeDefaults(HWND window, UdsTable* purposes, int32_t kind,
                                const DictStagingTable* t,
                                const std::vector<DictGlobalTemplateRef>& globals) {
  for_slots(purposes, [&](UdsRow purpose, int32_t) {
    auto code = static_cast<int32_t>(uds_GetInt(kPurposeCode, purpose));
    const DictGlobalTemplateRef* found = nullptr;
    for (const DictGlobalTemplateRef& g : globals)
      if (!found && g.purpose == code) found = &g;
    if (!found) {
      udsrow_set_handle_col(purpose, kPurposeHandle, 0);
      return;
    }
    if (found->kind != kind || !t) return;
    // The built-in copy the stored row names, matched by its name in the list built; ids
    // of procedure templates share the table, so only rows of this kind are taken.
    for (const DictStagingRow& row : t->rows) {
      if (t->number(row, 0) != found->id || template_kind(t->text(row, 1)) != kind) continue;
      UdsRow tmpl = TrgTmplFindByName(window, t->text(row, 4).c_str());
      const char* own = tmpl ? uds_GetText(kTmplCode, tmpl) : nullptr;
      if (own && *own)
        udsrow_set_handle_col(purpose, kPurposeHandle, reinterpret_cast<UdsValue>(tmpl));
      return;
    }
  });
}

void DictProcTemplateFromRow(HWND window, const DictStagingTable* t, const DictStagingRow& row,
                             const std::vector<DictGlobalTemplateRef>& globals) {
  const std::string& name = t->text(row, 4);
  const std::string& code = t->text(row, 5);
  int32_t id = t->number(row, 0), kind = template_kind(t->text(row, 1));
  auto in_schema = [&]() {
    for (const DictGlobalTemplateRef& g : globals)
      if (g.id == id && g.kind == kind) return true;
    return false;
  };
  if (id == -1) {
    UdsRow tmpl = SPTmplsAdd(SPTmplsGet(window, 0, nullptr), name.c_str(), code.c_str(), 0);
    if (tmpl) SPTmplAttsAdd(SPTmplSchemaAttGet(window, nullptr), tmpl);
    return;
  }
  switch (kind) {
    case kKindSchemaProc:
      if (UdsRow tmpl =
              SPTmplsAddWithId(SPTmplsGet(window, 0, nullptr), name.c_str(), code.c_str(), 0, id))
        if (in_schema()) SPTmplAttsAdd(SPTmplSchemaAttGet(window, nullptr), tmpl);
      break;
    case kKindTableProc:
      SPTmplsAddWithId(SPTmplsGet(window, 1, nullptr), name.c_str(), code.c_str(), 0, id);
      break;
    case kKindSchemaPre:
    case kKindSchemaPost:
      if (UdsRow tmpl = TppTmplsAddWithId(TPPGet(window, 0, nullptr), name.c_str(), code.c_str(),
                                          kind == kKindSchemaPre ? kScriptPre : 0, id))
        if (in_schema()) TppAttsAdd(TPPSchemaAttGet(window, nullptr), tmpl);
      break;
    case kKindTablePre:
    case kKindTablePost:
      TppTmplsAddWithId(TPPGet(window, 1, nullptr), name.c_str(), code.c_str(),
                        kind == kKindTablePre ? kScriptPre : 0, id);
      break;
    default:
      break;
  }
}

void DictEntityTemplateRefs(HWND window, EntityRecord* entity, const DictStagingTable* t,
                            bool once) {
  if (!entity || !t) return;
  for (const DictStagingRow& row : t->rows)
    if (t->number(row, 0) == entity->id) attach_row(window, entity, t, row, once);
}

void DictRelTemplates(HWND window, RelationshipRecord* rel, const DictStagingTable* t) {
  if (!rel || !t) return;
  for (const DictStagingRow& row : t->rows)
    if (t->number(row, 0) == rel->id) rel_template_row(window, rel, t, row);
}

void DictBuildTemplates(HWND window, DictBuildReport* report) {
  CurrentWindow current(window);
  g_renumbered.clear();
  g_builtin_names.clear();
  DictStagingTable* templates = staged("TEMPLATE");
  DictStagingTable* globals_table = staged("GBL_TMPL");
  DictStagingTable* rel = staged("REL_TMPL");
  std::vector<DictGlobalTemplateRef> globals;
  if (globals_table)
    for (size_t i = 0; i < globals_table->rows.size(); ++i) {
      const DictStagingRow& row = globals_table->rows[i];
      DictGlobalTemplateRef g{globals_table->number(row, 0),
                              template_kind(globals_table->text(row, 1)), 0};
      if (g.kind == kKindRejected) {
        skip(report, "GBL_TMPL", globals_table, row, i, 1, "an unknown template kind");
        continue;
      }
      if (g.kind <= kKindBuiltin && (g.purpose = purpose_of(globals_table->text(row, 4))) < 0) {
        skip(report, "GBL_TMPL", globals_table, row, i, 4, "an unknown trigger purpose");
        continue;
      }
      globals.push_back(g);
    }
  if (rel)
    for (size_t i = 0; i < rel->rows.size(); ++i) {
      const DictStagingRow& row = rel->rows[i];
      if (template_kind(rel->text(row, 3)) == kKindRejected)
        skip(report, "REL_TMPL", rel, row, i, 3, "an unknown template kind");
      else if (purpose_of(rel->text(row, 6)) < 0)
        skip(report, "REL_TMPL", rel, row, i, 6, "an unknown trigger purpose");
    }
  if (const DictStagingTable* t = staged("ESPTMPLT"))
    for (size_t i = 0; i < t->rows.size(); ++i)
      if (template_kind(t->text(t->rows[i], 3)) == kKindRejected)
        skip(report, "ESPTMPLT", t, t->rows[i], i, 3, "an unknown template kind");
  // The trigger templates; the procedure and script rows go to the procedure staging
  // table, beside those an import staged.
  std::vector<const DictStagingRow*> triggers;
  if (templates)
    for (size_t i = 0; i < templates->rows.size(); ++i) {
      const DictStagingRow& row = templates->rows[i];
      int32_t kind = template_kind(templates->text(row, 1));
      if (kind == kKindRejected) {
        skip(report, "TEMPLATE", templates, row, i, 1, "an unknown template kind");
      } else if (kind == kKindUser) {
        triggers.push_back(&row);
      } else if (kind == kKindBuiltin) {
        g_builtin_names[templates->number(row, 0)] = templates->text(row, 4);
      } else if (kind >= kKindSchemaProc) {
        const char* code = DictBuildText(templates->number(row, 5));
        DictStageProcTemplate(templates->number(row, 0), kind, templates->text(row, 4).c_str(),
                              code ? code : "");
      }
    }
  // An image stored before templates were written holds neither table's rows: the
  // diagram then keeps the purposes its DBMS gives.
  bool any = (templates && !templates->rows.empty()) || !globals.empty();
  if (templates && globals_table && any) {
    TrgTmplBuiltinsGet(window);
    for (const DictStagingRow* row : triggers)
      DictTriggerTemplateFromRow(window, templates, *row, globals, rel);
    DictTriggerPurposeDefaults(window, TrgTmplPurposesGet(window), kKindBuiltin, templates,
                               globals);
  }
  if (DictStagingTable* procs = DictProcTemplateStaging(false)) {
    for (const DictStagingRow& row : procs->rows)
      DictProcTemplateFromRow(window, procs, row, globals);
    procs->rows.clear();
  }
}

void DictBuildTemplateRefs(HWND window,
                           const std::unordered_map<int32_t, EntityRecord*>& entities) {
  CurrentWindow current(window);
  if (const DictStagingTable* t = staged("ESPTMPLT"))
    for (const DictStagingRow& row : t->rows) {
      auto e = entities.find(t->number(row, 0));
      if (e != entities.end()) attach_row(window, e->second, t, row, false);
    }
  if (const DictStagingTable* t = staged("REL_TMPL")) {
    std::unordered_map<int32_t, RelationshipRecord*> rels;
    RelationshipRecord* root = DiagramRelRoot(window);
    for (RelationshipRecord* r = root ? root->next : nullptr; r; r = r->next)
      rels.emplace(r->id, r);
    for (const DictStagingRow& row : t->rows) {
      auto r = rels.find(t->number(row, 0));
      if (r != rels.end()) rel_template_row(window, r->second, t, row);
    }
  }
  g_renumbered.clear();
  g_builtin_names.clear();
}

void ImportAttachStagedTemplates(EntityRecord* entity) {
  HWND window = kvo_current_window();
  if (!window || !entity) return;
  // The staged templates join the diagram's lists once, the first time a table asks.
  if (DictStagingTable* procs = DictProcTemplateStaging(false)) {
    for (const DictStagingRow& row : procs->rows) DictProcTemplateFromRow(window, procs, row, {});
    procs->rows.clear();
  }
  int index = descriptor("ESPTMPLT");
  DictStagingTable* t = index < 0 ? nullptr : DictStaging(index);
  if (!t) return;
  DictEntityTemplateRefs(window, entity, t, true);
  // The table's rows are used: a later pass for the same table attaches nothing twice.
  std::vector<DictStagingRow> kept;
  for (DictStagingRow& row : t->rows)
    if (t->number(row, 0) != entity->id) kept.push_back(std::move(row));
  t->rows = std::move(kept);
}
