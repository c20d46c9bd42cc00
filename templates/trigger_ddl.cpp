// Trigger clauses: each builder appends its clause for the DBMS to the text.
#include "templates/trigger_ddl.h"

#include "foundation/string_lib.h"
#include "kelvo/foundation.h"
#include "kelvo/reset.h"
#include "state/current_window.h"
#include "templates/triggers.h"

namespace {

// One counter for the whole process and not per window; the reset function registered below puts
// it back to 0.
int32_t g_sequence = 0;

void reset_sequence() { g_sequence = 0; }
const KvoResetRegistrar kReset(&reset_sequence);

int32_t events_of(UdsRow trigger) { return static_cast<int32_t>(uds_GetInt(kTrgEvents, trigger)); }

bool present(const char* alias) { return !kvostr_is_blank(alias); }

// Continues right after the word "UPDATE" that the caller has written. For columns a and b, Ingres
// gets "UPDATE(a)," and on the next line "UPDATE(b)", while the others get "UPDATE OF" with a and
// b on lines of their own, parted by a comma.
hstring append_update_columns(hstring text, EntityRecord* table, UdsRow trigger, DbmsId dbms,
                              const char* indent) {
  auto* columns = reinterpret_cast<UdsTable*>(uds_row_val(kTrgUpdateColumns, trigger));
  if (!columns) return text;
  // Must run before the loop, which takes the names from the rows as they then stand for this
  // DBMS.
  TrgUpdColsResolve(columns, table, dbms);
  if (!indent) indent = "";
  int32_t slots = uds_get_nslots(columns);
  // A flag and not the index marks the first column, because slot 0 can be empty.
  bool first = true;
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(columns, i);
    if (!row) continue;
    const char* name = uds_GetText(kTrgUpdName, row);
    if (dbms == DBMS_INGRES) {
      if (first) {
        text = kvostr_append(text, "(");
      } else {
        text = kvostr_append(text, "),");
        text = kvostr_append_newline(text, nullptr);
        text = kvostr_append(text, indent);
        text = kvostr_append(text, "UPDATE(");
      }
    } else {
      text = kvostr_append(text, first ? " OF" : ",");
      text = kvostr_append_newline(text, nullptr);
      text = kvostr_append(text, indent);
    }
    text = kvostr_append(text, name);
    first = false;
  }
  // Closes the last column's parenthesis. If all slots were empty, none was opened and nothing is
  // added.
  if (dbms == DBMS_INGRES && !first) text = kvostr_append(text, ")");
  return text;
}

}  // namespace

int32_t TrgSequenceGet(void) { return g_sequence; }
void TrgSequenceSet(int32_t value) { g_sequence = value; }

hstring TrgFireAppend(hstring text, UdsRow trigger, DbmsId dbms) {
  intptr_t fire = uds_GetInt(kTrgFire, trigger);
  // Has to come before the general test, which would give DB2 a plain "BEFORE". Ingres with 1, and
  // any DBMS but Informix with 2, falls through to "AFTER".
  if (fire == 1 && dbms == DBMS_DB2CS) return kvostr_append(text, "NO CASCADE BEFORE");
  if (fire == 1 && dbms != DBMS_INGRES) return kvostr_append(text, "BEFORE");
  if (fire == 2 && dbms == DBMS_INFORMIX) return kvostr_append(text, "FOR EACH ROW");
  return kvostr_append(text, "AFTER");
}

hstring TrgEventsAppend(hstring text, EntityRecord* table, UdsRow trigger, DbmsId dbms,
                        const char* separator, bool update_columns, const char* indent) {
  int32_t events = events_of(trigger);
  bool progress = dbms == DBMS_PROGRESS;
  struct Word {
    int32_t bit;
    const char* word;
  } words[] = {{kTrgDelete, "DELETE"},
               {kTrgInsert, progress ? "CREATE" : "INSERT"},
               {kTrgUpdate, progress ? "WRITE" : "UPDATE"}};
  bool any = false;
  // The words come in the fixed order delete, insert, update whatever the mask. Delete and update
  // with the separator ", " give "DELETE, UPDATE". As update is last, its column list ends the
  // clause.
  for (const Word& w : words) {
    if (!(events & w.bit)) continue;
    if (any && separator) text = kvostr_append(text, separator);
    text = kvostr_append(text, w.word);
    any = true;
    if (w.bit == kTrgUpdate && update_columns && !progress && dbms != DBMS_SQLSERVER &&
        dbms != DBMS_SYBASE)
      text = append_update_columns(text, table, trigger, dbms, indent);
  }
  return text;
}

hstring TrgRefsAppend(hstring text, UdsRow trigger, DbmsId dbms) {
  int32_t events = events_of(trigger);
  if (dbms == DBMS_RDB && !(events & kTrgUpdate)) return text;
  const char* old_alias = uds_GetText(kTrgOldAlias, trigger);
  const char* new_alias = uds_GetText(kTrgNewAlias, trigger);
  bool db2 = dbms == DBMS_DB2CS, progress = dbms == DBMS_PROGRESS;
  // DB2 goes by the events and not by the aliases: an insert has no old row and a delete no new
  // one. A missing alias falls back to the plain word, so a DB2 insert without aliases gives
  // "REFERENCING NEW AS NEW". The others write a part only when its alias is present.
  bool old_part = db2 ? !(events & kTrgInsert) : present(old_alias);
  bool new_part = db2 ? !(events & kTrgDelete) : present(new_alias);
  if (old_part) {
    text = kvostr_append(text, progress ? "OLD " : "REFERENCING OLD AS ");
    text = kvostr_append(text, present(old_alias) ? old_alias : "OLD");
  }
  if (new_part) {
    // The old part has already written the keyword, so it is added here only when the new part
    // stands alone.
    if (!old_part && !progress) text = kvostr_append(text, "REFERENCING");
    text = kvostr_append(text, progress ? " NEW " : " NEW AS ");
    text = kvostr_append(text, present(new_alias) ? new_alias : "NEW");
  }
  return text;
}

hstring TrgScopeAppend(hstring text, UdsRow trigger, DbmsId dbms) {
  intptr_t scope = uds_GetInt(kTrgScope, trigger);
  switch (dbms) {
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
    case DBMS_RDB:
    case DBMS_INFORMIX:
    case DBMS_INGRES:
    case DBMS_INTERBASE:
      return text;
    case DBMS_DB2CS:
      if (scope == 1) text = kvostr_append(text, "FOR EACH ROW");
      if (scope == 0) text = kvostr_append(text, "FOR EACH STATEMENT");
      // Appended whatever the scope is, so a scope other than 0 and 1 still gets the mode.
      return kvostr_append(text, " MODE DB2SQL");
    default:
      break;
  }
  // The version is read from the current window, so callers must have set that to the diagram they
  // generate for. A Watcom version of 4 or lower gets no text for statement scope.
  bool anywhere = dbms == DBMS_WATCOM && KelvoGetDBMSVersion(kvo_current_window()) > 4;
  if (scope == 1) return kvostr_append(text, "for each row");
  if (scope == 0 && anywhere) return kvostr_append(text, "for each statement");
  return text;
}

int32_t RelRuleForEvent(const RelationshipRecord* rel, int32_t event, bool table_is_parent) {
  if (!rel) return 0;
  // The rule words: parent update, parent delete, child insert, child update, child delete,
  // parent insert.
  int slot = -1;
  // A child update reads ri[3] and a parent delete ri[1]. The event must be a single one: a
  // combined mask matches none of the tests, the slot stays -1 and the result is 0, as for a null
  // relationship.
  if (event == kTrgUpdate) slot = table_is_parent ? 0 : 3;
  if (event == kTrgInsert) slot = table_is_parent ? 5 : 2;
  if (event == kTrgDelete) slot = table_is_parent ? 1 : 4;
  return slot < 0 ? 0 : rel->ri[slot];
}
