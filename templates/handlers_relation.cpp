// Relationship and trigger macros: the cardinality, the referential actions and rule
// tests of a relationship, the names of its tables, and the clauses of the current trigger.
#include <cctype>
#include <cstring>
#include <string>

#include "foundation/char_class.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "model/entity_access.h"
#include "model/relationship_access.h"
#include "schemagen/statement_text.h"
#include "templates/handlers.h"
#include "templates/trigger_ddl.h"
#include "templates/triggers.h"

namespace {

enum : int32_t { kRuleBase = 10000 };

hstring append_number(hstring result, long v) {
  return kvostr_append(result, std::to_string(v).c_str());
}

// The first character after white space and an optional percent sign.
char lead(const char* text) {
  while (text && *text && std::strchr(kKvoWhiteSet, *text)) ++text;
  if (text && *text == '%') ++text;
  return text ? *text : '\0';
}

// The rule slot of the event bit and side: 0 parent update, 1 parent delete, 2 child
// insert, 3 child update, 4 child delete, 5 parent insert.
int rule_slot(int32_t event, bool parent) {
  if (event == kTrgUpdate) return parent ? 0 : 3;
  if (event == kTrgInsert) return parent ? 5 : 2;
  return parent ? 1 : 4;
}

hstring table_name(hstring result, EntityRecord* table, DbmsId dbms, const TmplContext* context) {
  if (!table) return result;
  return SchemaAppendTableName(table, result, dbms, false, nullptr, false, context->subjectArea);
}

}  // namespace

bool TmplTableNameWithSequence(char** cursor, const TmplObjects& objects,
                               const TmplContext* context, hstring* result) {
  static const char kSeq[] = "%TriggerSeq";
  if (!*cursor || std::strncmp(*cursor, kSeq, sizeof kSeq - 1) != 0) return false;
  *cursor += sizeof kSeq - 1;
  int32_t seq = TrgSequenceGet();
  if (seq <= 1) return false;
  hstring name = TableGetNameWithSA(objects.table, context->subjectArea, objects.dbms);
  int max = dbms_type_length(objects.dbms, 0) - 3;
  name = kvostr_append_num_fit(name ? name : kvostr_dup(""), seq, 0, max > 0 ? max : -1);
  *result = kvostr_append(*result, name);
  mem_free(name);
  return true;
}

TMPL_HANDLER(tmpl_macro_child_table_name) {
  (void)cursor, (void)indent, (void)vars;
  return objects.rel ? table_name(result, objects.rel->child, objects.dbms, context) : result;
}

TMPL_HANDLER(tmpl_macro_parent_table_name) {
  (void)cursor, (void)indent, (void)vars;
  return objects.rel ? table_name(result, RelGetParent(objects.rel), objects.dbms, context)
                     : result;
}

TMPL_HANDLER(tmpl_macro_rel_id) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  return objects.rel ? append_number(result, objects.rel->id) : result;
}

TMPL_HANDLER(tmpl_macro_cardinality) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  if (!objects.rel) return result;
  switch (objects.rel->cardinality) {
    case -3:
      return result;
    case -2:
      return kvostr_append(result, "P");
    case -1:
      return kvostr_append(result, "Z");
    default:
      return append_number(result, objects.rel->cardinality);
  }
}

TMPL_HANDLER(tmpl_macro_rel_mandatory) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  const RelationshipRecord* rel = objects.rel;
  if (rel && (rel->kind == 2 || rel->kind == 9 || rel->null_option == NULLS_NOT_ALLOWED))
    result = kvostr_append(result, "1");
  return result;
}

// (event, side): the action word of the relationship's rule.
TMPL_HANDLER(tmpl_macro_ri_action) {
  (void)indent;
  if (!objects.rel) return TmplEchoMacroName(result, 141);
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 2, false, false);
  if (!args) return TmplEchoMacroName(result, 141);
  char e = static_cast<char>(std::toupper(static_cast<unsigned char>(args[0][0])));
  char s = static_cast<char>(std::toupper(static_cast<unsigned char>(args[1][0])));
  TmplFreeArgs(args, 2);
  int32_t event = e == 'I' ? kTrgInsert : e == 'U' ? kTrgUpdate : kTrgDelete;
  bool parent = s != 'C';
  int slot = rule_slot(event, parent);
  int32_t action = static_cast<int32_t>(objects.rel->ri[slot]) - (kRuleBase + 4 * slot);
  static const char* const kWords[] = {"RESTRICT", "CASCADE", "SET NULL", "SET DEFAULT"};
  return kvostr_append(result, action >= 0 && action < 4 ? kWords[action] : "NONE");
}

// (event, side, action): "1" when the relationship's rule for the trigger's event is it.
TMPL_HANDLER(tmpl_macro_ri_test) {
  (void)indent, (void)vars, (void)context;
  char* open = TmplFindChar(*cursor, '(');
  if (!open) {
    *cursor = nullptr;
    return result;
  }
  char* p = open + 1;
  hstring event_arg = TmplReadArg(&p, ",", nullptr);
  hstring side_arg = event_arg && *event_arg ? TmplReadArg(&p, ",", nullptr) : nullptr;
  hstring action_arg = side_arg && *side_arg ? TmplReadArg(&p, ")", nullptr) : nullptr;
  bool ok = action_arg && *action_arg;
  if (ok) *cursor = p;
  int32_t expected = -1, event = 0;
  bool parent = true;
  if (ok) {
    char e = lead(event_arg);
    event = (e == 'I' || e == 'i') ? kTrgInsert : (e == 'U' || e == 'u') ? kTrgUpdate : kTrgDelete;
    char s = lead(side_arg);
    parent = !(s == 'C' || s == 'c');
    const char* action_text = action_arg;
    while (*action_text && std::strchr(kKvoWhiteSet, *action_text)) ++action_text;
    if (*action_text == '%') ++action_text;
    int action = -1;
    if (std::strcmp(action_text, "SetDefault") == 0)
      action = 3;
    else if (*action_text == 'C' || *action_text == 'c')
      action = 1;
    else if (*action_text == 'R' || *action_text == 'r')
      action = 0;
    else if (*action_text == 'S' || *action_text == 's')
      action = 2;
    if (action >= 0) expected = kRuleBase + 4 * rule_slot(event, parent) + action;
  }
  mem_free(event_arg);
  mem_free(side_arg);
  mem_free(action_arg);
  if (!ok || !objects.rel || !objects.trigger) return result;
  if (!(uds_GetInt(kTrgEvents, objects.trigger) & event)) return result;
  if (expected >= 0 && RelRuleForEvent(objects.rel, event, parent) == expected)
    result = kvostr_append(result, "1");
  return result;
}

// ---- The current trigger ----

TMPL_HANDLER(tmpl_macro_trigger_name) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  if (!objects.table || !objects.trigger) return result;
  return kvostr_append(result, uds_GetText(kTrgName, objects.trigger));
}

TMPL_HANDLER(tmpl_macro_trigger_events) {
  (void)cursor, (void)vars, (void)context;
  if (!objects.table || !objects.trigger) return result;
  return TrgEventsAppend(result, objects.table, objects.trigger, objects.dbms, ",", true, indent);
}

// (separator): the event words joined by the separator.
TMPL_HANDLER(tmpl_macro_trigger_events_sep) {
  (void)indent, (void)vars, (void)context;
  if (!objects.table || !objects.trigger) return TmplEchoMacroName(result, 24);
  char* open = TmplFindChar(*cursor, '(');
  if (!open) {
    *cursor = nullptr;
    return TmplEchoMacroName(result, 24);
  }
  char* p = open + 1;
  hstring separator = TmplReadToken(&p, ")", nullptr);
  if (!separator) return TmplEchoMacroName(result, 24);
  *cursor = p;
  TmplStripQuotes(separator);
  result = TrgEventsAppend(result, objects.table, objects.trigger, objects.dbms, separator, false,
                           nullptr);
  mem_free(separator);
  return result;
}

#define TMPL_TRIGGER_CLAUSE(name, builder)                 \
  TMPL_HANDLER(name) {                                     \
    (void)cursor, (void)indent, (void)vars, (void)context; \
    if (!objects.table || !objects.trigger) return result; \
    return builder(result, objects.trigger, objects.dbms); \
  }
TMPL_TRIGGER_CLAUSE(tmpl_macro_trigger_fire, TrgFireAppend)
TMPL_TRIGGER_CLAUSE(tmpl_macro_trigger_refs, TrgRefsAppend)
TMPL_TRIGGER_CLAUSE(tmpl_macro_trigger_scope, TrgScopeAppend)
#undef TMPL_TRIGGER_CLAUSE

#define TMPL_TRIGGER_ALIAS(name, column, fallback)                                         \
  TMPL_HANDLER(name) {                                                                     \
    (void)cursor, (void)indent, (void)vars, (void)context;                                 \
    const char* alias =                                                                    \
        objects.table && objects.trigger ? uds_GetText(column, objects.trigger) : nullptr; \
    return kvostr_append(result, alias && *alias ? alias : fallback);                      \
  }
TMPL_TRIGGER_ALIAS(tmpl_macro_trigger_old, kTrgOldAlias, "old")
TMPL_TRIGGER_ALIAS(tmpl_macro_trigger_new, kTrgNewAlias, "new")
#undef TMPL_TRIGGER_ALIAS
