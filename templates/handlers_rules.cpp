// The macros of the validation rules: whether a rule has valid values, each valid value of
// a rule, a rule's server expression, each server rule of the diagram with its name, and
// the name of a domain's server rule.
#include <cstring>

#include "domains/coldom.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "model/attribute.h"
#include "state/current_window.h"
#include "templates/handlers.h"

namespace {

// The rule of that name in the diagram's rule table (letter case ignored), or none.
UdsRow rule_named(const char* name) {
  UdsRow row = nullptr;
  if (!name || !*name) return nullptr;
  if (!ValidRulesFindByName(ValidRulesGet(kvo_current_window()), name, nullptr, &row))
    return nullptr;
  return row;
}

hstring append_physical_name(hstring result, UdsRow rule, DbmsId dbms) {
  hstring name = ValidRuleGetPhysicalName(rule, dbms);
  result = kvostr_append(result, name ? name : "");
  mem_free(name);
  return result;
}

// "(name [, separator]) {body}" of the valid-value walk: false (and no name) when an
// opening parenthesis, the separator's end or the body is missing or the body is empty.
bool read_values_form(char** cursor, hstring* name, hstring* separator, hstring* body) {
  char* open = TmplFindChar(*cursor, '(');
  if (!open) {
    *cursor = nullptr;
    return false;
  }
  char* p = open + 1;
  char stop = 0;
  *name = TmplReadArg(&p, ",)", &stop);
  if (!*name) return false;
  if (stop == ',') {
    *separator = TmplReadToken(&p, ",)", nullptr);
    if (!*separator) return false;
    TmplStripQuotes(*separator);
  }
  *cursor = p;
  return TmplReadBody(cursor, body) && *body && **body;
}

}  // namespace

// (name): "1" when a rule of that name has a valid-value table.
TMPL_HANDLER(tmpl_macro_has_valid_values) {
  (void)indent;
  hstring name = nullptr;
  if (!TmplReadParenArg(cursor, objects, vars, context, &name)) return result;
  UdsRow rule = rule_named(name);
  mem_free(name);
  return ValidRuleValues(rule) ? kvostr_append(result, "1") : result;
}

// (rule name [, separator]) {body}: the body once per valid value of the rule, in row
// order, joined with the separator; the current valid value is cleared afterwards.
TMPL_HANDLER(tmpl_macro_valid_values) {
  (void)indent;
  hstring name = nullptr, separator = nullptr, body = nullptr;
  if (!read_values_form(cursor, &name, &separator, &body)) {
    mem_free(name);
    mem_free(separator);
    TmplBlockFree(body);
    return TmplEchoMacroName(result, 85);
  }
  hstring expanded =
      kvostr_is_blank(name) ? nullptr : TmplExpandNested(name, objects, vars, context);
  UdsTable* values = kvostr_is_blank(expanded) ? nullptr : ValidRuleValues(rule_named(expanded));
  hstring joined = kvostr_dup("");
  int counter = 0;
  for (int32_t i = 0, n = values ? uds_get_nslots(values) : 0; i < n; ++i) {
    UdsRow value = uds_row_by_index(values, i);
    if (!value) continue;
    context->validValue = value;
    hstring member =
        TmplExpandBody(kvostr_dup(""), body, objects, &counter, separator, vars, context, false);
    joined = TmplAppendTrimmed(joined, member);
  }
  context->validValue = nullptr;
  result = kvostr_append_free(result, joined);
  mem_free(expanded);
  mem_free(name);
  mem_free(separator);
  TmplBlockFree(body);
  return result;
}

// [(name)]: the server expression of the rule named, else of the current rule, expanded for
// the table, the attribute and the DBMS.
TMPL_HANDLER(tmpl_macro_rule_expr) {
  (void)indent;
  UdsRow rule = context->validRule;
  if (hstring* args = TmplReadArgs(cursor, objects, vars, context, 1, true, false)) {
    rule = rule_named(args[0]);
    TmplFreeArgs(args, 1);
  }
  if (!rule) return TmplEchoMacroName(result, 92);
  hstring text = DomainGetExpandedRule(rule, 1, objects.table, objects.att, objects.dbms, 0);
  result = kvostr_append(result, text ? text : "");
  mem_free(text);
  return result;
}

// (token) {body}: the body once per server rule of the diagram, in table order; the
// current rule stays the last one walked.
TMPL_HANDLER(tmpl_macro_rules) {
  (void)indent;
  hstring token = nullptr, body = nullptr;
  bool ok = TmplReadTokenBody(cursor, &token, &body, false) && body && *body;
  mem_free(token);
  if (!ok) {
    TmplBlockFree(body);
    return TmplEchoMacroName(result, 117);
  }
  char* text = body;
  while (*text && std::strchr(kKvoWhiteSet, *text)) ++text;
  UdsTable* table = ValidRulesGet(kvo_current_window());
  for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0; i < n; ++i) {
    UdsRow rule = uds_row_by_index(table, i);
    if (!rule || ValidRuleIsPlaceholder(rule) || !ValidRuleIsServer(rule)) continue;
    context->validRule = rule;
    result = TmplExpandText(result, text, objects, vars, context, nullptr);
  }
  TmplBlockFree(body);
  return result;
}

TMPL_HANDLER(tmpl_macro_rule_name) {
  (void)cursor, (void)indent, (void)vars;
  if (!context->validRule) return TmplEchoMacroName(result, 118);
  return append_physical_name(result, context->validRule, objects.dbms);
}

// [(domain)]: the name of the server rule of the domain named, of the domain being
// expanded, or of the attribute's domain.
TMPL_HANDLER(tmpl_macro_domain_server_rule) {
  (void)indent;
  ColDom* domain = TmplValueDomain(cursor, objects, vars, context);
  if (!domain) return TmplEchoMacroName(result, 126);
  auto rule = reinterpret_cast<UdsRow>(ColDomGetValidation(domain, nullptr, nullptr, 1, nullptr));
  return rule ? append_physical_name(result, rule, objects.dbms) : result;
}
