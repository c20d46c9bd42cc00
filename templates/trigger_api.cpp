// The trigger family for hosts: clause texts, template and trigger lists read into runtime
// tables (columns found by name; what a table has no column for is left out), and the
// functions that build user templates, assignments and table triggers.
#include <cstring>
#include <string>
#include <vector>

#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_sql_words.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "kelvo/triggers.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "state/current_window.h"
#include "templates/trigger_ddl.h"
#include "templates/trigger_generate.h"
#include "templates/trigger_templates.h"
#include "templates/triggers.h"

namespace {

// Sets the named column of a row when the table has it.
void set_cell(KvoRtTable* t, int row, const char* column, intptr_t value) {
  // The column is looked up by name on each call, so a host table may have its columns in any
  // order and may lack some of them.
  int col = kvoRtFindColumn(t, column);
  if (col >= 0) kvoRtSetValue(t, row, col, value);
}
intptr_t text(const char* s) { return reinterpret_cast<intptr_t>(s); }
// An empty text becomes null, so a missing and an empty argument are stored alike. The caller owns
// the copy.
hstring copy_or_null(const char* s) { return s && *s ? kvostr_dup(s) : nullptr; }

// "KV1 Handle" carries the address of the template row itself. The host passes it back as the tmpl
// argument of the functions below, so it is good only as long as that row exists.
void add_template_row(KvoRtTable* t, UdsRow tmpl, intptr_t type) {
  int row = kvoRtAddRow(t);
  if (row < 0) return;
  set_cell(t, row, "Name", text(uds_GetText(kTmplName, tmpl)));
  set_cell(t, row, "Code", text(uds_GetText(kTmplCode, tmpl)));
  set_cell(t, row, "System", 0);
  set_cell(t, row, "KV1 Handle", reinterpret_cast<intptr_t>(tmpl));
  set_cell(t, row, "JTR Id", uds_GetInt(kTmplJtrId, tmpl));
  set_cell(t, row, "Type", type);
}

// Each row of names points to its template through kTmplNameHandle; rows with no handle are left
// out. The result is the row count of t, which includes rows that were in it before the call.
int list_names(UdsTable* names, KvoRtTable* t, intptr_t type) {
  int32_t slots = names ? uds_get_nslots(names) : 0;
  for (int32_t i = 0; i < slots; ++i)
    if (UdsRow row = uds_row_by_index(names, i))
      if (auto tmpl = reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, row)))
        add_template_row(t, tmpl, type);
  return kvoRtRowCount(t);
}

int list_purposes(UdsTable* purposes, KvoRtTable* t) {
  int32_t slots = purposes ? uds_get_nslots(purposes) : 0;
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(purposes, i);
    UdsRow tmpl = TrgPurposeRowTemplate(row);
    // A purpose is listed only when a template with code stands behind it, so the list can be
    // shorter than kvoTriggerPurposeCount says.
    if (!tmpl || !uds_GetText(kTmplCode, tmpl)) continue;
    int r = kvoRtAddRow(t);
    if (r < 0) break;
    set_cell(t, r, "Name", text(uds_GetText(kPurposeText, row)));
    set_cell(t, r, "System Name", 0);
    set_cell(t, r, "String", text("Trigger Template"));
    set_cell(t, r, "Value Object", reinterpret_cast<intptr_t>(tmpl));
  }
  return kvoRtRowCount(t);
}

// The texts are compared with strcmp, so case and blanks count. A null table or a null text gives
// zero slots and therefore null.
UdsRow purpose_row_by_text(UdsTable* purposes, const char* purpose_text) {
  int32_t slots = purposes && purpose_text ? uds_get_nslots(purposes) : 0;
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(purposes, i);
    const char* own = row ? uds_GetText(kPurposeText, row) : nullptr;
    if (own && !std::strcmp(own, purpose_text)) return row;
  }
  return nullptr;
}

// The trigger at position among the table's triggers (empty slots skipped).
UdsRow trigger_at(EntityRecord* table, int position) {
  auto* triggers = table ? static_cast<UdsTable*>(table->triggers) : nullptr;
  int32_t slots = triggers ? uds_get_nslots(triggers) : 0;
  // The counter n rises only on filled slots: with a trigger in slot 0, nothing in slot 1 and a
  // trigger in slot 2, position 1 is the one in slot 2. A position that is negative or past the
  // end gives null.
  for (int32_t i = 0, n = 0; i < slots; ++i)
    if (UdsRow row = uds_row_by_index(triggers, i))
      if (n++ == position) return row;
  return nullptr;
}

// The old and new words of an RI row by DBMS and event.
const char* ri_word(DbmsId dbms, int32_t event, bool old_word) {
  bool update = event == kTrgUpdate;
  // Besides an update, which has both an old and a new row, this is the one event that has the
  // wanted side: a delete for the old word, an insert for the new one. An Informix delete thus
  // gives "deleted" as old and null as new. The comparison is by equality, so event must be a
  // single event and not a combination.
  bool other = old_word ? event == kTrgDelete : event == kTrgInsert;
  switch (dbms) {
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
    case DBMS_RDB:
    case DBMS_ORACLE:
    case DBMS_INGRES:
    case DBMS_PROGRESS:
    case DBMS_INTERBASE:
      return nullptr;
    case DBMS_INFORMIX:
      return update || other ? (old_word ? "deleted" : "inserted") : nullptr;
    case DBMS_WATCOM:
      return update || other ? (old_word ? "old" : "new") : nullptr;
    case DBMS_DB2CS:
      return update ? (old_word ? "OLD" : "NEW") : nullptr;
    default:
      return update ? (old_word ? "old" : "new") : nullptr;
  }
}

}  // namespace

// A null trigger gives an empty string and not null, here and in the two functions below, so the
// caller gets a string of its own in either case.
hstring TriggerFireStr(UdsRow trigger, DbmsId dbms) {
  return trigger ? TrgFireAppend(kvostr_dup(""), trigger, dbms) : kvostr_dup("");
}

hstring TriggerTypeStr(UdsRow trigger, EntityRecord* table, DbmsId dbms) {
  // Without update_columns the table is not read, so the result has the event words alone.
  return trigger ? TrgEventsAppend(kvostr_dup(""), table, trigger, dbms, nullptr, false, nullptr)
                 : kvostr_dup("");
}

hstring TriggerScopeStr(UdsRow trigger, DbmsId dbms) {
  return trigger ? TrgScopeAppend(kvostr_dup(""), trigger, dbms) : kvostr_dup("");
}

int kvoGetUserTriggerTemplateList(HWND window, KvoRtTable* table, intptr_t type) {
  if (!table) return 0;
  return list_names(TrgTmplNamesGet(window), table, type);
}

int kvoGetBuiltinTriggerTemplateList(HWND window, KvoRtTable* table, intptr_t type) {
  if (!table) return 0;
  return list_names(TrgTmplBuiltinsGet(window), table, type);
}

// Works in two steps: work collects the built-in templates of every DBMS that takes triggers, then
// result gets one row for each different name. The caller owns the returned table.
KvoRtTable* kvoGetBuiltinTemplateList(void) {
  KvoRtTable* work = kvoRtCreate("Trigger Templates");
  KvoRtTable* result = kvoRtCreate("Trigger Templates");
  if (!work || !result) {
    kvoRtDelete(work);
    kvoRtDelete(result);
    return nullptr;
  }
  for (KvoRtTable* t : {work, result}) {
    kvoRtAddColumn(t, "Name", KVO_RT_TEXT);
    kvoRtAddColumn(t, "Code", KVO_RT_TEXT);
    kvoRtAddColumn(t, "System", KVO_RT_TEXT);
    kvoRtAddColumn(t, "Kv1 System", KVO_RT_NUMBER);
  }
  // The target's version condition is tested against its own version, every other DBMS's
  // against that DBMS's default version.
  HWND window = kvo_current_window();
  // With no current window the target is 0, which lies outside the loop's range, so
  // KelvoGetDBMSVersion is not asked about a null window.
  DbmsId target = window ? KelvoGetDBMS(window) : 0;
  for (DbmsId dbms = 170; dbms <= 193; ++dbms) {
    int32_t version = dbms == target ? KelvoGetDBMSVersion(window) : dbms_default_version(dbms);
    if (!dbms_takes_triggers(dbms, version)) continue;
    uint32_t base = dbms_macro_resource_id(dbms);
    // Resource ids count up from base + 1 and the first one that cannot be read ends the list for
    // this DBMS, so the ids must be without gaps.
    for (uint32_t id = base + 1;; ++id) {
      std::string name, code;
      if (!TrgBuiltinResource(id, &name, &code, nullptr)) break;
      int row = kvoRtAddRow(work);
      set_cell(work, row, "Name", text(name.c_str()));
      set_cell(work, row, "Code", text(code.c_str()));
      set_cell(work, row, "System", text(get_dbms_name(dbms)));
      set_cell(work, row, "Kv1 System", dbms);
    }
  }
  int name_col = kvoRtFindColumn(result, "Name");
  for (int i = 0; i < kvoRtRowCount(work); ++i) {
    intptr_t name = kvoRtGetValue(work, i, kvoRtFindColumn(work, "Name"));
    // The first row with a name wins and later DBMSs with the same name are skipped. Only the name
    // is taken over: a template's code can differ between DBMSs, so "Code" and "Kv1 System" stay
    // unset in the result.
    if (kvoRtFindRow(result, name_col, name) >= 0) continue;
    int row = kvoRtAddRow(result);
    set_cell(result, row, "Name", name);
    set_cell(result, row, "System", 0);
  }
  // The names put into result were read from work, so work may go only after the loop.
  kvoRtDelete(work);
  return result;
}

UdsRow kvoUserTriggerTemplateAdd(HWND window, const char* name, const char* code,
                                 int32_t repository_id) {
  TrgTmplBuiltinsGet(window);  // the built-in names are taken too
  hstring own_name = copy_or_null(name);
  // An empty name has become null and is refused like a name already in use. The copy has not been
  // handed on yet and must be freed here.
  if (!own_name || TrgTmplFindByName(window, own_name)) {
    mem_free(own_name);
    return nullptr;
  }
  // TrgTmplUserAdd takes no window argument, so the global current window is switched to this one
  // around the call and put back before the result is looked at, also when the add fails.
  HWND saved = g_kvo_current_window;
  g_kvo_current_window = window;
  UdsRow named = TrgTmplUserAdd(TrgTmplNamesGet(window), own_name, copy_or_null(code), 0);
  g_kvo_current_window = saved;
  // The add returns the row of the names table. The host works with the template row behind its
  // handle, so that one gets the repository id and is returned.
  auto tmpl = named ? reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, named)) : nullptr;
  if (tmpl) udsrow_set_int_col(tmpl, kTmplJtrId, repository_id);
  return tmpl;
}

// The host holds the template row while the deletion works on the names table, so the matching
// name row is looked up first. A template the window does not know gives 0 and changes nothing.
int kvoDeleteUserTriggerTemplate(HWND window, UdsRow tmpl) {
  UdsRow named = tmpl ? TrgTmplNameRowOf(window, tmpl) : nullptr;
  if (!named) return 0;
  HWND saved = g_kvo_current_window;
  g_kvo_current_window = window;
  int done = TrgTmplUserDelete(TrgTmplNamesGet(window), named);
  g_kvo_current_window = saved;
  return done;
}

int kvoUserTriggerTmpltSetName(HWND window, UdsRow tmpl, const char* name) {
  if (!tmpl || !name || !*name) return 0;
  // A name another template has is refused, as a change through the dialog is: two
  // templates of one name would leave includes and lookups by name picking either.
  TrgTmplBuiltinsGet(window);
  UdsRow other = TrgTmplFindByName(window, name);
  // Finding the template itself is no clash, so setting the name it already has succeeds.
  if (other && other != tmpl) return 0;
  udsrow_set_string_col(tmpl, kTmplName, kvostr_dup(name));
  // The name row holds the same string pointer as the template's name cell, not a copy. It has to
  // be set again after the name was replaced, or it would still point to the former string.
  if (UdsRow named = TrgTmplNameRowOf(window, tmpl))
    udsrow_set_handle_col(named, kTmplNameRef, tmpl[kTmplName]);
  return 1;
}

void kvoUserTriggerTmpltSetCode(HWND, UdsRow tmpl, const char* code) {
  if (tmpl) udsrow_set_string_col(tmpl, kTmplCode, kvostr_dup(code));
}

void kvoSetUserTriggerTmpltId(HWND, UdsRow tmpl, int32_t id) {
  if (tmpl) udsrow_set_int_col(tmpl, kTmplJtrId, id);
}

int kvoGetDiagramTemplates(HWND window, KvoRtTable* table) {
  if (!table) return 0;
  // The result is not used: the built-in templates are fetched here before the purposes are read,
  // as in the other functions that work on the diagram's purposes.
  TrgTmplBuiltinsGet(window);
  return list_purposes(TrgTmplPurposesGet(window), table);
}

int kvoGetRelationshipTemplates(HWND window, RelationshipRecord* rel, KvoRtTable* table) {
  if (!table || !rel) return 0;
  return list_purposes(RelTrgPurposesGet(window, rel), table);
}

int kvoDiagramAttachTemplate(HWND window, const char* purpose_text, UdsRow tmpl,
                             const char* builtin_name, intptr_t) {
  UdsTable* builtins = TrgTmplBuiltinsGet(window);
  UdsRow row = purpose_row_by_text(TrgTmplPurposesGet(window), purpose_text);
  if (!row) return 0;
  // A given template row takes precedence, and builtin_name is looked at only without one. With
  // neither, the purpose gets a zero handle, which takes its former template away.
  if (!tmpl && builtin_name && *builtin_name) {
    // The search compares the column kPurposeText, so in the built-ins table that column must hold
    // the template name. An unknown name returns before the purpose row is touched.
    UdsRow named = purpose_row_by_text(builtins, builtin_name);
    if (!named) return 0;
    tmpl = reinterpret_cast<UdsRow>(uds_row_val(kTmplNameHandle, named));
  }
  udsrow_set_handle_col(row, kPurposeHandle, reinterpret_cast<UdsValue>(tmpl));
  return 1;
}

// Takes a template row only, with no lookup by built-in name. A null tmpl stores a zero handle for
// the purpose.
int kvoRelationshipAttachTemplate(HWND window, RelationshipRecord* rel, const char* purpose_text,
                                  UdsRow tmpl) {
  UdsRow row = purpose_row_by_text(RelTrgPurposesGet(window, rel), purpose_text);
  if (!row) return 0;
  udsrow_set_handle_col(row, kPurposeHandle, reinterpret_cast<UdsValue>(tmpl));
  return 1;
}

// The bound for the index of kvoTriggerPurposeAt. Both fetch the built-ins first, so the count and
// the index refer to the same table.
int kvoTriggerPurposeCount(HWND window) {
  TrgTmplBuiltinsGet(window);
  return uds_get_nrows(TrgTmplPurposesGet(window));
}

int kvoTriggerPurposeAt(HWND window, int i, const char** text_out, int32_t* code,
                        const char** tmpl_name) {
  TrgTmplBuiltinsGet(window);
  UdsRow row = uds_nth_row(TrgTmplPurposesGet(window), i);
  if (!row) return 0;
  UdsRow tmpl = TrgPurposeRowTemplate(row);
  // Each output is optional. The texts are borrowed from the rows and must not be freed; a purpose
  // with no template gives a null name. When the row does not exist, the outputs stay as they
  // were.
  if (text_out) *text_out = uds_GetText(kPurposeText, row);
  if (code) *code = static_cast<int32_t>(uds_GetInt(kPurposeCode, row));
  if (tmpl_name) *tmpl_name = tmpl ? uds_GetText(kTmplName, tmpl) : nullptr;
  return 1;
}

int kvoGetTableTriggers(HWND window, EntityRecord* table, KvoRtTable* triggers, KvoRtTable* ri,
                        int16_t with_ri, DbmsId dbms) {
  if (!table) return triggers ? kvoRtRowCount(triggers) : 0;
  HWND saved = g_kvo_current_window;
  if (window) g_kvo_current_window = window;
  auto* rows = static_cast<UdsTable*>(table->triggers);
  int32_t covered = 0;
  std::vector<UdsRow> own;
  int32_t slots = rows ? uds_get_nslots(rows) : 0;
  for (int32_t i = 0; i < slots; ++i)
    if (UdsRow row = uds_row_by_index(rows, i)) own.push_back(row);
  for (UdsRow row : own) {
    // The events are gathered even when triggers is null, because the RI part below depends on
    // them. Disabled triggers count as well: the flag is not read here.
    covered |= static_cast<int32_t>(uds_GetInt(kTrgEvents, row));
    if (!triggers) continue;
    int r = kvoRtAddRow(triggers);
    // Every row has the same fixed label; the trigger is told apart only by the row address in
    // "Value Object".
    set_cell(triggers, r, "Name", text("Table Trigger"));
    set_cell(triggers, r, "String", text("Table Trigger"));
    set_cell(triggers, r, "Value Object", reinterpret_cast<intptr_t>(row));
  }
  if (with_ri && ri) {
    for (int32_t event : {kTrgDelete, kTrgInsert, kTrgUpdate}) {
      // A trigger of the table's own replaces the generated RI trigger for each of its events.
      // With one own trigger for delete and insert, only the update event gets as far as
      // generating code.
      if (covered & event) continue;
      hstring code = TriggerAppendDDL(kvostr_dup(""), table, dbms, event, nullptr);
      // Blank code means that there is nothing to enforce for the event, so no row is added. The
      // text is freed below in both cases.
      if (!kvostr_is_blank(code)) {
        int r = kvoRtAddRow(ri);
        hstring name = TrgRIDisplayName(table, event, dbms);
        set_cell(ri, r, "Name", text(name));
        mem_free(name);
        for (const char* zero : {"System", "KV1 Handle", "JTR Id", "Disabled"})
          set_cell(ri, r, zero, 0);
        set_cell(ri, r, "Code", text(code));
        set_cell(ri, r, "Type", event);
        set_cell(ri, r, "Old", text(ri_word(dbms, event, true)));
        set_cell(ri, r, "New", text(ri_word(dbms, event, false)));
        // The numbers are those TrgFireAppend reads: 1 gives "BEFORE", 2 gives "FOR EACH ROW" for
        // Informix and 0 gives "AFTER". An SQLBase delete therefore fires before, its insert and
        // update after.
        int32_t fire = dbms == DBMS_SQLBASE && event == kTrgDelete ? 1
                       : dbms == DBMS_INFORMIX                     ? 2
                                                                   : 0;
        set_cell(ri, r, "Fire", fire);
        // In TrgScopeAppend scope 1 stands for each row and 0 for each statement.
        set_cell(ri, r, "Scope", dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE ? 0 : 1);
      }
      mem_free(code);
    }
  }
  // The returns after the switch must all pass this line; the null-table return at the top comes
  // before the switch. The count returned below covers triggers only, not the rows added to ri.
  g_kvo_current_window = saved;
  return triggers ? kvoRtRowCount(triggers) : 0;
}

int kvoGetTableTriggerList(HWND window, KvoRtTable* triggers, KvoRtTable* columns, intptr_t) {
  if (!triggers) return 0;
  HWND saved = g_kvo_current_window;
  if (window) g_kvo_current_window = window;
  std::vector<EntityRecord*> tables;
  // The entities are collected first because the list is linked in one direction only and has to
  // be walked backwards afterwards.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (EntIsRealEntity(e)) tables.push_back(e);
  // The window's list is newest first: the model's order is the other way round.
  for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
    EntityRecord* table = *it;
    auto* rows = static_cast<UdsTable*>(table->triggers);
    int32_t slots = rows ? uds_get_nslots(rows) : 0;
    for (int32_t i = 0; i < slots; ++i) {
      UdsRow row = uds_row_by_index(rows, i);
      if (!row) continue;
      int r = kvoRtAddRow(triggers);
      const char* code = uds_GetText(kTrgBody, row);
      set_cell(triggers, r, "Name", text(uds_GetText(kTrgName, row)));
      // This is a mask: a trigger for insert and update has both bits in one number.
      set_cell(triggers, r, "Type", uds_GetInt(kTrgEvents, row));
      set_cell(triggers, r, "System", 0);
      set_cell(triggers, r, "KV1 Handle", reinterpret_cast<intptr_t>(row));
      set_cell(triggers, r, "JTR Id", 0);
      // A trigger with no body of its own is listed with the code of the body purpose's template,
      // while its row stays without a body. The call takes no window, so the current window set
      // above is in force for it.
      set_cell(triggers, r, "Code", text(code ? code : TrgPurposeTemplateCode(kPurposeBody)));
      set_cell(triggers, r, "Old", text(uds_GetText(kTrgOldAlias, row)));
      set_cell(triggers, r, "New", text(uds_GetText(kTrgNewAlias, row)));
      set_cell(triggers, r, "Disabled", uds_GetInt(kTrgDisabled, row));
      set_cell(triggers, r, "Fire", uds_GetInt(kTrgFire, row));
      set_cell(triggers, r, "Scope", uds_GetInt(kTrgScope, row));
      auto* updates = reinterpret_cast<UdsTable*>(uds_row_val(kTrgUpdateColumns, row));
      int32_t n = columns && updates ? uds_get_nslots(updates) : 0;
      for (int32_t j = 0; j < n; ++j) {
        UdsRow column = uds_row_by_index(updates, j);
        if (!column) continue;
        const char* name = uds_GetText(kTrgUpdName, column);
        // An update column can be known by its unifier alone, which then serves as the name for
        // the search. If both are blank or nothing is found, the row is still added with a zero
        // column handle, so the order numbers stay complete.
        if (kvostr_is_blank(name)) name = uds_GetText(kTrgUpdUnifier, column);
        AttributeRecord* att = kvostr_is_blank(name) ? nullptr : kvoFindEAByPhysName(table, name);
        int c = kvoRtAddRow(columns);
        // Ties the column row to its trigger: it is the same address as in that trigger's "KV1
        // Handle".
        set_cell(columns, c, "Trigger KV1 Handle", reinterpret_cast<intptr_t>(row));
        set_cell(columns, c, "Column KV1 Handle", reinterpret_cast<intptr_t>(att));
        set_cell(columns, c, "Column Order", uds_GetInt(kTrgUpdOrder, column));
      }
    }
  }
  g_kvo_current_window = saved;
  return kvoRtRowCount(triggers);
}

UdsRow kvoAddTableTrigger(HWND, EntityRecord* table, int16_t append, const char* name,
                          const char* body, int32_t events, const char* old_alias,
                          const char* new_alias, int32_t disabled, int32_t fire, int32_t scope) {
  if (!table) return nullptr;
  // To build a new set, the first call passes append 0 and the following ones a nonzero value;
  // another 0 would drop the triggers added so far, and row pointers the host still holds would go
  // with them.
  if (append == 0 || !table->triggers) {
    // The new table replaces the old one, which goes with its rows.
    TriggersDelete(static_cast<UdsTable*>(table->triggers));
    table->triggers = TriggersNew();
  }
  auto* triggers = static_cast<UdsTable*>(table->triggers);
  UdsRow row = triggers ? uds_add_new_row(triggers) : nullptr;
  if (!row) return nullptr;
  udsrow_set_string_col(row, kTrgName, copy_or_null(name));
  // An empty body is stored as null, which makes kvoGetTableTriggerList show the template's code
  // for this trigger.
  udsrow_set_string_col(row, kTrgBody, copy_or_null(body));
  udsrow_set_string_col(row, kTrgOldAlias, copy_or_null(old_alias));
  udsrow_set_string_col(row, kTrgNewAlias, copy_or_null(new_alias));
  udsrow_set_int_col(row, kTrgEvents, events);
  udsrow_set_int_col(row, kTrgDisabled, disabled);
  udsrow_set_int_col(row, kTrgFire, fire);
  udsrow_set_int_col(row, kTrgScope, scope);
  // The row starts without update columns; kvoAddTriggerUpdateColumn adds them by the trigger's
  // position.
  return row;
}

void kvoSetTriggerName(HWND, UdsRow trigger, const char* s) {
  if (trigger) udsrow_set_string_col(trigger, kTrgName, kvostr_dup(s));
}
void kvoSetTriggerOld(HWND, UdsRow trigger, const char* s) {
  if (trigger) udsrow_set_string_col(trigger, kTrgOldAlias, kvostr_dup(s));
}
void kvoSetTriggerNew(HWND, UdsRow trigger, const char* s) {
  if (trigger) udsrow_set_string_col(trigger, kTrgNewAlias, kvostr_dup(s));
}
// The text is duplicated as it is, without the step from empty to null that kvoAddTableTrigger
// applies.
void kvoSetTriggerBody(HWND, UdsRow trigger, const char* s) {
  if (trigger) udsrow_set_string_col(trigger, kTrgBody, kvostr_dup(s));
}
// Replaces the whole event mask, so a caller adding one event must pass the existing ones too.
void kvoSetTriggerType(HWND, UdsRow trigger, int32_t value) {
  if (trigger) udsrow_set_int_col(trigger, kTrgEvents, value);
}
void kvoSetTriggerFire(HWND, UdsRow trigger, int32_t value) {
  if (trigger) udsrow_set_int_col(trigger, kTrgFire, value);
}
void kvoSetTriggerScope(HWND, UdsRow trigger, int32_t value) {
  if (trigger) udsrow_set_int_col(trigger, kTrgScope, value);
}

void kvoAddTriggerUpdateColumn(HWND, EntityRecord* table, int position, int32_t order,
                               const char* unifier, const char* name) {
  UdsRow trigger = trigger_at(table, position);
  if (!trigger) return;
  auto* columns = reinterpret_cast<UdsTable*>(uds_row_val(kTrgUpdateColumns, trigger));
  // The nested table is made with the first column and attached to the trigger before any row is
  // added, so the trigger holds it even if adding the row fails.
  if (!columns) {
    columns = TrgUpdColsNew();
    udsrow_set_handle_col(trigger, kTrgUpdateColumns, reinterpret_cast<UdsValue>(columns));
  }
  UdsRow row = columns ? uds_add_new_row(columns) : nullptr;
  if (!row) return;
  udsrow_set_int_col(row, kTrgUpdOrder, order);
  udsrow_set_string_col(row, kTrgUpdUnifier, kvostr_dup(unifier));
  udsrow_set_string_col(row, kTrgUpdName, kvostr_dup(name));
}

void kvoClearTriggerUpdateColumns(HWND, EntityRecord* table, int position) {
  UdsRow trigger = trigger_at(table, position);
  if (!trigger) return;
  uds_delete(reinterpret_cast<UdsTable*>(uds_row_val(kTrgUpdateColumns, trigger)));
  // The handle is cleared after the deletion so that the next kvoAddTriggerUpdateColumn makes a
  // new table instead of using the deleted one.
  udsrow_set_handle_col(trigger, kTrgUpdateColumns, 0);
}

// The row pointer is invalid afterwards, and the triggers behind it move down by one position,
// since trigger_at counts filled slots only.
void kvoClearTableTrigger(HWND, EntityRecord* table, UdsRow trigger) {
  if (table && trigger) uds_delete_row_handle(static_cast<UdsTable*>(table->triggers), trigger);
}

void kvoClearTableTriggers(HWND, EntityRecord* table) {
  if (!table) return;
  TriggersDelete(static_cast<UdsTable*>(table->triggers));
  // With the null pointer the next kvoAddTableTrigger makes a new table, whatever its append
  // argument says.
  table->triggers = nullptr;
}
