// The macros of the named defaults: each default of the diagram, its name and server value,
// and the name of a domain's default.
#include <cstring>

#include "domains/coldom.h"
#include "domains/defaults.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "model/attribute.h"
#include "state/current_window.h"
#include "templates/handlers.h"

namespace {

hstring append_physical_name(hstring result, UdsRow row, DbmsId dbms) {
  hstring name = DefaultGetPhysicalName(row, dbms);
  result = kvostr_append(result, name ? name : "");
  mem_free(name);
  return result;
}

// The row named by the macro's optional argument, else the current one.
UdsRow argument_or_current(char** cursor, const TmplObjects& objects, TmplVars* vars,
                           TmplContext* context) {
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 1, true, false);
  if (!args) return context->defaultRow;
  UdsRow row = nullptr;
  if (!DefaultsFindByName(DefaultsGet(kvo_current_window()), args[0], nullptr, &row)) row = nullptr;
  TmplFreeArgs(args, 1);
  return row;
}

}  // namespace

// (token) {body}: the body once per named default of the diagram, in table order.
TMPL_HANDLER(tmpl_macro_defaults) {
  (void)indent;
  hstring token = nullptr, body = nullptr;
  bool ok = TmplReadTokenBody(cursor, &token, &body, false) && body && *body;
  mem_free(token);
  if (!ok) {
    TmplBlockFree(body);
    return TmplEchoMacroName(result, 119);
  }
  char* text = body;
  while (*text && std::strchr(kKvoWhiteSet, *text)) ++text;
  UdsTable* table = DefaultsGet(kvo_current_window());
  UdsRow outer = context->defaultRow;
  for (int32_t i = 0, n = table ? uds_get_nslots(table) : 0; i < n; ++i) {
    UdsRow row = uds_row_by_index(table, i);
    if (!row || !DefaultGetName(row) || DefaultIsPlaceholder(row)) continue;
    context->defaultRow = row;
    result = TmplExpandText(result, text, objects, vars, context, nullptr);
  }
  context->defaultRow = outer;
  TmplBlockFree(body);
  return result;
}

TMPL_HANDLER(tmpl_macro_default_name) {
  (void)cursor, (void)indent, (void)vars;
  if (!context->defaultRow) return TmplEchoMacroName(result, 120);
  return append_physical_name(result, context->defaultRow, objects.dbms);
}

TMPL_HANDLER(tmpl_macro_default_value) {
  (void)indent;
  UdsRow row = argument_or_current(cursor, objects, vars, context);
  if (!row) return TmplEchoMacroName(result, 121);
  const char* value = DefaultGetServerValue(row);
  return kvostr_append(result, value ? value : "");
}

// [(domain)]: the name of the server default of the domain named, of the domain being
// expanded, or of the attribute's domain.
TMPL_HANDLER(tmpl_macro_domain_server_default) {
  (void)indent;
  ColDom* domain = TmplValueDomain(cursor, objects, vars, context);
  if (!domain) return TmplEchoMacroName(result, 127);
  auto row = reinterpret_cast<UdsRow>(ColDomGetDefaultValue(domain, nullptr, nullptr, 1, nullptr));
  return row ? append_physical_name(result, row, objects.dbms) : result;
}
