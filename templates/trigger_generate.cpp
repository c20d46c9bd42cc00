// Trigger statements for generation, previews and the host: each table trigger is the
// expansion of its body; a referential-integrity trigger of one event is the header of the
// event, the action templates of every relationship of the table for that event, and the
// footer, expanded while a temporary trigger row of the event stands in the table.
#include "templates/trigger_generate.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <vector>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/foundation.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/relationship_access.h"
#include "schemagen/command_list.h"
#include "schemagen/options.h"
#include "templates/column_lists.h"
#include "templates/expander.h"
#include "templates/trigger_ddl.h"
#include "templates/trigger_templates.h"
#include "templates/triggers.h"

namespace {

void parent_relationships(EntityRecord* table, std::vector<RelationshipRecord*>* out, int depth) {
  if (!table || !table->parent_rels || depth > 2) return;
  for (RelListNode* node = table->parent_rels->first; node; node = node->next) {
    RelationshipRecord* rel = node->rel;
    if (!rel || rel->kind == REL_VIEW) continue;
    if (rel->kind == REL_SUBTYPE && rel->child && EntTypeIsSubtypeSymbol(rel->child->kind))
      parent_relationships(rel->child, out, depth + 1);
    else if (RelGeneratesFKConstraint(rel))
      out->push_back(rel);
  }
}

std::vector<RelationshipRecord*> table_relationships(EntityRecord* table) {
  std::vector<RelationshipRecord*> rels;
  parent_relationships(table, &rels, 0);
  if (table && table->child_rels)
    for (RelListNode* node = table->child_rels->first; node; node = node->next)
      if (node->rel && node->rel->kind != REL_VIEW && RelGeneratesFKConstraint(node->rel))
        rels.push_back(node->rel);
  return rels;
}

// The parent of the relationship as the trigger sees it: a subtype relationship from a
// symbol belongs to the supertype above the symbol.
bool table_is_parent(const RelationshipRecord* rel, const EntityRecord* table) {
  return RelGetParent(rel) == table || rel->parent == table;
}

const char* event_suffix(int32_t event) {
  return event == kTrgUpdate ? "_UPD" : event == kTrgInsert ? "_INS" : "_DEL";
}

// Adds the temporary row of an RI trigger to the table's trigger table (made when absent).
UdsRow add_temporary_row(EntityRecord* table, int32_t event, DbmsId dbms) {
  if (!table->triggers) table->triggers = TriggersNew();
  auto* triggers = static_cast<UdsTable*>(table->triggers);
  UdsRow row = triggers ? uds_add_new_row(triggers) : nullptr;
  if (!row) return nullptr;
  TriggerSetDefaults(row, dbms);
  udsrow_set_string_col(row, kTrgName, TrgRITriggerName(table, event, dbms));
  udsrow_set_int_col(row, kTrgEvents, event);
  return row;
}

}  // namespace

hstring TrgEmitStatement(hstring text, hstring statement, SchemaCommands* context) {
  if (!statement) return text;
  if (kvostr_is_blank(statement)) {
    mem_free(statement);
    return text;
  }
  if (context) {
    SchemaCommandsAdd(context, kTrgStatementType, statement);
    return text;
  }
  return kvostr_append_free(text ? text : kvostr_dup(""), statement);
}

hstring TrgRITriggerName(EntityRecord* table, int32_t event, DbmsId dbms) {
  hstring name = TableGetNameForDBMS(table, dbms);
  // "_" ID SUFFIX, written without the formatter: every RI trigger of a generation asks.
  char tail[32] = "_";
  auto [end, failed] = std::to_chars(tail + 1, tail + sizeof tail - 8, table ? table->id : 0);
  (void)failed;
  std::strcpy(end, event_suffix(event));
  // The whole name fits the DBMS's trigger names: the table part gives way, the id and
  // the event stay.
  int limit = dbms_type_length(dbms, DBMS_NAME_TRIGGER);
  int room = limit > 0 ? limit - static_cast<int>(std::strlen(tail)) : -1;
  if (name && room >= 0 && static_cast<int>(std::strlen(name)) > room) name[room] = '\0';
  return kvostr_append(name ? name : kvostr_dup(""), tail);
}

hstring TrgRIDisplayName(EntityRecord* table, int32_t event, DbmsId dbms) {
  bool progress = dbms == DBMS_PROGRESS;
  const char* prefix = event == kTrgUpdate   ? (progress ? "W_" : "tU_")
                       : event == kTrgInsert ? (progress ? "C_" : "tI_")
                                             : (progress ? "D_" : "tD_");
  hstring name = kvostr_dup(prefix);
  name = kvostr_append_free(name, TableGetNameForDBMS(table, dbms));
  int limit = dbms_type_length(dbms, DBMS_NAME_TRIGGER);
  if (name && limit > 0 && static_cast<int>(std::strlen(name)) > limit) name[limit] = '\0';
  return name;
}

int TrgTableRelationships(EntityRecord* table, RelationshipRecord** out, int max) {
  std::vector<RelationshipRecord*> rels = table_relationships(table);
  for (int i = 0; i < max && i < static_cast<int>(rels.size()); ++i) out[i] = rels[i];
  return static_cast<int>(rels.size());
}

namespace {

// The actions of the trigger row's events over the table's relationships, found by the
// caller.
hstring actions_text(hstring text, EntityRecord* table, DbmsId dbms, UdsRow trigger,
                     const std::vector<RelationshipRecord*>& rels) {
  if (!text) text = kvostr_dup("");
  if (!table || !trigger) return text;
  TmplColumnCacheScope columns;
  auto events = static_cast<int32_t>(uds_GetInt(kTrgEvents, trigger));
  for (int32_t event : {kTrgDelete, kTrgInsert, kTrgUpdate}) {
    if (!(events & event)) continue;
    for (RelationshipRecord* rel : rels) {
      int32_t rule = RelRuleForEvent(rel, event, table_is_parent(rel, table));
      hstring action = TrgTmplForPurpose(kvostr_dup(""), rel, rule, table, trigger, dbms);
      if (!kvostr_is_blank(action)) {
        text = kvostr_append(text, action);
        text = kvostr_append_newline(text, nullptr);
      }
      mem_free(action);
    }
  }
  if (dbms == DBMS_INFORMIX) {
    size_t n = std::strlen(text);
    while (n > 0 && std::strchr("\r\n\t ", text[n - 1])) --n;
    if (n > 0 && text[n - 1] == ',') text[n - 1] = ' ';
  }
  return text;
}

}  // namespace

hstring TrgRIActionsText(hstring text, EntityRecord* table, DbmsId dbms, UdsRow trigger) {
  if (!table || !trigger) return text ? text : kvostr_dup("");
  return actions_text(text, table, dbms, trigger, table_relationships(table));
}

hstring TrgPurposeExpand(hstring text, EntityRecord* table, UdsRow trigger, DbmsId dbms,
                         int32_t purpose, AttributeRecord* att, void* vars, void* context) {
  const char* code = TrgPurposeTemplateCode(purpose);
  if (!code) return text;
  return tmpl_expand(text ? text : kvostr_dup(""), code, table, trigger, dbms, att,
                     static_cast<TmplVars*>(vars), static_cast<TmplContext*>(context));
}

// The header (or footer) purpose of the trigger row's event.
static int32_t frame_purpose(UdsRow trigger, bool header) {
  intptr_t events = trigger ? uds_GetInt(kTrgEvents, trigger) : 0;
  int32_t first = events == kTrgInsert   ? kPurposeInsertHeader
                  : events == kTrgDelete ? kPurposeDeleteHeader
                                         : kPurposeUpdateHeader;
  return header ? first : first + 1;
}

hstring TrgHeaderAppend(hstring text, EntityRecord* table, UdsRow trigger, DbmsId dbms) {
  return TrgPurposeExpand(text, table, trigger, dbms, frame_purpose(trigger, true), nullptr,
                          nullptr, nullptr);
}

hstring TrgFooterAppend(hstring text, EntityRecord* table, UdsRow trigger, DbmsId dbms) {
  return TrgPurposeExpand(text, table, trigger, dbms, frame_purpose(trigger, false), nullptr,
                          nullptr, nullptr);
}

namespace {

// The RI trigger of one event over the table's relationships, found by the caller.
hstring event_ddl(hstring text, EntityRecord* table, DbmsId dbms, int32_t event,
                  SchemaCommands* context, const std::vector<RelationshipRecord*>& rels) {
  UdsRow row = add_temporary_row(table, event, dbms);
  if (!row) return text;
  TmplColumnCacheScope columns;
  if (dbms != DBMS_DB2CS) {
    hstring actions = actions_text(kvostr_dup(""), table, dbms, row, rels);
    if (!kvostr_is_blank(actions)) {
      hstring statement = TrgHeaderAppend(kvostr_dup(""), table, row, dbms);
      statement = kvostr_append_newline(statement, nullptr);
      statement = kvostr_append(statement, actions);
      statement = kvostr_append_newline(statement, nullptr);
      statement = TrgFooterAppend(statement, table, row, dbms);
      statement = kvostr_append_newline(statement, nullptr);
      text = TrgEmitStatement(text, statement, context);
    }
    mem_free(actions);
  } else {
    TrgSequenceSet(0);
    for (RelationshipRecord* rel : rels) {
      int32_t rule = RelRuleForEvent(rel, event, table_is_parent(rel, table));
      hstring action = TrgTmplForPurpose(kvostr_dup(""), rel, rule, table, row, dbms);
      if (!kvostr_is_blank(action)) {
        TrgSequenceSet(TrgSequenceGet() + 1);
        hstring statement = TrgHeaderAppend(kvostr_dup(""), table, row, dbms);
        statement = kvostr_append(statement, action);
        statement = kvostr_append_newline(statement, nullptr);
        statement = TrgFooterAppend(statement, table, row, dbms);
        statement = kvostr_append_newline(statement, nullptr);
        text = TrgEmitStatement(text, statement, context);
      }
      mem_free(action);
    }
    TrgSequenceSet(0);
  }
  uds_delete_row_handle(static_cast<UdsTable*>(table->triggers), row);
  return text;
}

}  // namespace

hstring TriggerAppendDDL(hstring text, EntityRecord* table, DbmsId dbms, int32_t event,
                         SchemaCommands* context) {
  if (!table) return text;
  return event_ddl(text, table, dbms, event, context, table_relationships(table));
}

hstring TrgAppendRIAll(hstring text, EntityRecord* table, DbmsId dbms, SchemaCommands* context) {
  if (!table) return text;
  // The table's relationships and columns are read once for its three triggers.
  std::vector<RelationshipRecord*> rels = table_relationships(table);
  TmplColumnCacheScope columns;
  for (int32_t event : {kTrgDelete, kTrgInsert, kTrgUpdate})
    text = event_ddl(text, table, dbms, event, context, rels);
  return text;
}

hstring trigger_append(hstring text, EntityRecord* table, UdsRow trigger, DbmsId dbms,
                       void* generation) {
  auto* context = static_cast<SchemaCommands*>(generation);
  if (!text && !context) text = kvostr_dup("");
  hstring body = trigger_get_expanded_body(table, trigger, dbms);
  if (kvostr_is_blank(body)) {
    mem_free(body);
    return text;
  }
  body = kvostr_append_newline(body, nullptr);
  body = kvostr_append_newline(body, nullptr);
  return TrgEmitStatement(text, body, context);
}

hstring TriggersGenerateTable(hstring text, EntityRecord* table, DbmsId dbms,
                              SchemaCommands* context) {
  if (!table) return text;
  auto word = static_cast<uint32_t>(SchemaGenOption(SGO_TRIGGERS));
  auto* triggers = static_cast<UdsTable*>(table->triggers);
  if (!(word & 2u) || !triggers || uds_get_nrows(triggers) == 0)
    return TrgAppendRIAll(text, table, dbms, context);
  int32_t covered = 0;
  // The rows as they stand now: the RI builder adds and removes its own row afterwards.
  std::vector<UdsRow> rows;
  int32_t slots = uds_get_nslots(triggers);
  for (int32_t i = 0; i < slots; ++i)
    if (UdsRow row = uds_row_by_index(triggers, i)) rows.push_back(row);
  for (UdsRow row : rows) {
    text = trigger_append(text, table, row, dbms, context);
    covered |= static_cast<int32_t>(uds_GetInt(kTrgEvents, row));
  }
  if (word & 32u)
    for (int32_t event : {kTrgDelete, kTrgInsert, kTrgUpdate})
      if (!(covered & event)) text = TriggerAppendDDL(text, table, dbms, event, context);
  return text;
}

hstring TrgSchemaPrelude(hstring text, DbmsId dbms, SchemaCommands* context) {
  if (dbms != DBMS_INFORMIX && dbms != DBMS_INTERBASE) return text;
  if (!SchemaGenOptionOn(SGO_TRIGGER_PRELUDE)) return text;
  const char* code = TrgPurposeTemplateCode(kPurposePrelude);
  if (!code) return text;
  hstring statement =
      tmpl_expand(kvostr_dup(""), code, nullptr, nullptr, dbms, nullptr, nullptr, nullptr);
  return TrgEmitStatement(text, statement, context);
}
