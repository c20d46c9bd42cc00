// Object macros: names and texts of the table, the attribute, the current domain and the
// current index, and the name of the DBMS. A macro whose object is missing yields nothing
// or echoes its own name.
#include <set>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "indexes/index_names.h"
#include "kelvo/domains.h"
#include "kelvo/model.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "schemagen/column_ddl.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"
#include "templates/handlers.h"

namespace {

// Appends a string value of a set (33 logical name, 34 definition).
hstring append_property(hstring result, ColDom* set, int32_t id) {
  if (!set) return result;
  int is_copy = 0;
  hstring text = ColDomGetStringValue(set, id, nullptr, nullptr, nullptr, &is_copy);
  result = kvostr_append(result, text);
  if (is_copy) mem_free(text);
  return result;
}

hstring append_physical_name(hstring result, ColDom* set, DbmsId dbms) {
  if (!set) return result;
  int is_copy = 0;
  hstring text = ColDomGetDomainPhysicalName(set, dbms, nullptr, &is_copy);
  result = kvostr_append(result, text);
  if (is_copy) mem_free(text);
  return result;
}

// The optional single argument of [(name)]: a new string, or null without one.
hstring optional_argument(char** cursor, const TmplObjects& objects, TmplVars* vars,
                          TmplContext* context) {
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 1, true, true);
  if (!args) return nullptr;
  hstring arg = args[0];
  args[0] = nullptr;
  TmplFreeArgs(args, 1);
  return arg;
}

}  // namespace

TMPL_HANDLER(tmpl_macro_att_name) {
  (void)cursor, (void)indent, (void)vars;
  if (context->attNameText) return kvostr_append(result, context->attNameText);
  if (!objects.att) return result;
  int must_free = 0;
  hstring name = AttGetName(objects.att, &must_free);
  result = kvostr_append(result, name);
  if (must_free) mem_free(name);
  return result;
}

TMPL_HANDLER(tmpl_macro_table_name) {
  if (!objects.table) return result;
  if (TmplTableNameWithSequence(cursor, objects, context, &result)) return result;
  // Inside the derivation of this table's own name the table-name macro stands for the
  // entity name, which is what the name is derived from.
  if (TmplTableNameInProgress(objects.table))
    return tmpl_macro_entity_name(result, cursor, indent, objects, vars, context);
  return SchemaAppendTableName(objects.table, result, objects.dbms, false, nullptr, false,
                               context->subjectArea);
}

TMPL_HANDLER(tmpl_macro_column_name) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  if (!objects.att) return result;
  return kvostr_append_free(result, kvoAttGetFieldName(objects.att, objects.dbms, objects.table));
}

TMPL_HANDLER(tmpl_macro_att_def) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  AttributeRecord* att = objects.att;
  if (!att) return result;
  // A view column that refers to a column takes the definition of the column it refers to,
  // through any chain of such references; a chain that comes back to a column already
  // seen (possible in a damaged file) stops there.
  std::set<const AttributeRecord*> seen;
  while (att->key_kind == KEY_VIEW_COLUMN && att->view_col_type == 1 && att->source_column &&
         seen.insert(att).second)
    att = att->source_column;
  int must_free = 0;
  hstring def = AttGetDef(att, &must_free);
  result = kvostr_append(result, def);
  if (must_free) mem_free(def);
  return result;
}

TMPL_HANDLER(tmpl_macro_entity_name) {
  (void)indent;
  if (!objects.table) return TmplEchoMacroName(result, 96);
  hstring name = optional_argument(cursor, objects, vars, context);
  if (name && *name) {
    EntityRecord* entity = find_entity_by_id(kvo_current_window(), 0, 3, name, nullptr);
    result = kvostr_append(result, entity ? EntGetName(entity) : name);
  } else {
    result = kvostr_append(result, EntGetName(objects.table));
  }
  mem_free(name);
  return result;
}

TMPL_HANDLER(tmpl_macro_dbms_name) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  return kvostr_append(result, get_dbms_name(objects.dbms));
}

TMPL_HANDLER(tmpl_macro_domain_name) {
  (void)indent;
  if (!context->domain && !context->domainNameText) return TmplEchoMacroName(result, 123);
  hstring side = optional_argument(cursor, objects, vars, context);
  if (context->domainNameText) {
    result = kvostr_append(result, context->domainNameText);
  } else if (side && (side[0] == 'P' || side[0] == 'p')) {
    result = append_physical_name(result, context->domain, objects.dbms);
  } else {
    result = append_property(result, context->domain, CDT_DOMAIN_NAME);
  }
  mem_free(side);
  return result;
}

TMPL_HANDLER(tmpl_macro_domain_def) {
  (void)indent;
  // Without parentheses, or with empty ones, the context's domain.
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 1, true, false);
  ColDom* domain = context->domain;
  if (args) {
    ColDom* named = nullptr;
    if (!ColDomsHasNamedColDom(ColDomsGet(kvo_current_window()), args[0], nullptr, &named, 1,
                               nullptr))
      named = nullptr;
    TmplFreeArgs(args, 1);
    if (!named) return TmplEchoMacroName(result, 128);
    domain = named;
  }
  if (!domain) return TmplEchoMacroName(result, 128);
  return append_property(result, domain, CDT_DOMAIN_DEFINITION);
}

// The domain a domain-value macro reads: the one its argument names, else the context's,
// else the domain of the attribute being expanded; null (the macro echoes) when the name
// is unknown or there is none.
ColDom* TmplValueDomain(char** cursor, const TmplObjects& objects, TmplVars* vars,
                        TmplContext* context) {
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 1, true, false);
  if (args) {
    ColDom* named = nullptr;
    if (!ColDomsHasNamedColDom(ColDomsGet(kvo_current_window()), args[0], nullptr, &named, 1,
                               nullptr))
      named = nullptr;
    TmplFreeArgs(args, 1);
    return named;
  }
  if (context->domain) return context->domain;
  return objects.att ? AttGetDomainColDom(objects.att, true) : nullptr;
}

TMPL_HANDLER(tmpl_macro_domain_datatype) {
  (void)indent;
  ColDom* domain = TmplValueDomain(cursor, objects, vars, context);
  if (!domain) return TmplEchoMacroName(result, 124);
  ColDomExpandCtx expansion;
  ColDomExpandCtxInit(&expansion, reinterpret_cast<intptr_t>(objects.att),
                      reinterpret_cast<intptr_t>(objects.table), objects.dbms, domain);
  return kvostr_append_free(result, ColDomGetDatatype(domain, &expansion, nullptr, nullptr));
}

TMPL_HANDLER(tmpl_macro_domain_null) {
  (void)indent;
  ColDom* domain = TmplValueDomain(cursor, objects, vars, context);
  if (!domain) return TmplEchoMacroName(result, 125);
  char text[kNullOptionTextSize];
  int16_t option = ColDomGetNullOption(domain, nullptr, nullptr, objects.dbms);
  return kvostr_append(result, get_null_option_str(option, objects.dbms, text, domain));
}

TMPL_HANDLER(tmpl_macro_att_domain) {
  (void)cursor, (void)indent, (void)vars;
  ColDom* domain = nullptr;
  if (objects.att)
    domain = ColDomGetLogicalDomain(AttGetColDom(objects.att));
  else if (context->nameDomain)
    domain = context->nameDomain;
  else if (context->domain)
    domain = ColDomGetLogicalDomain(context->domain);
  else
    return TmplEchoMacroName(result, 129);
  return append_property(result, domain, CDT_DOMAIN_NAME);
}

TMPL_HANDLER(tmpl_macro_att_phys_domain) {
  (void)cursor, (void)indent, (void)vars;
  ColDom* domain = nullptr;
  if (objects.att)
    domain = AttGetDomainColDom(objects.att, true);
  else if (context->nameDomain)
    domain = context->nameDomain;
  else if (context->domain)
    domain = context->domain->kind == COLDOM_LOCAL ? context->domain : nullptr;
  else
    return TmplEchoMacroName(result, 163);
  return append_physical_name(result, domain, objects.dbms);
}

TMPL_HANDLER(tmpl_macro_key_group) {
  (void)cursor, (void)indent, (void)vars;
  if (context->keyGroupText) return kvostr_append(result, context->keyGroupText);
  if (!context->indexRow) return result;
  return kvostr_append_free(result, IndexGetLogicalName(context->indexRow, objects.table));
}

TMPL_HANDLER(tmpl_macro_key_type) {
  (void)cursor, (void)indent, (void)vars, (void)objects;
  if (context->keyTypeText) return kvostr_append(result, context->keyTypeText);
  if (!context->indexRow) return result;
  return kvostr_append(result, uds_GetText(0, context->indexRow));
}
