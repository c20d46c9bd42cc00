// Macros whose values live with other owners: the named default and validation rule bound
// to a column, the dictionary code of a relationship's kind, the stored-procedure template
// name, and the user, database and server names of the diagram's connection record.
#include "connect/server.h"
#include "domains/coldom.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/connect.h"
#include "model/attribute.h"
#include "persist/dict/dict_codes.h"
#include "reverse/sync.h"
#include "state/current_window.h"
#include "templates/handlers.h"
#include "templates/procedure_templates.h"

namespace {

enum : int { kRelManyToMany = 4 };

const ServerRecord* diagram_connection() {
  HWND window = kvo_current_window();
  return window ? KelvoGetSQLHandle(window) : nullptr;
}

hstring append_connection_field(hstring result, const char* (*field)(const ServerRecord*)) {
  const ServerRecord* connection = diagram_connection();
  return connection ? kvostr_append(result, field(connection)) : result;
}

}  // namespace

TMPL_HANDLER(tmpl_macro_att_default_name) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  if (!objects.att) return TmplEchoMacroName(result, 81);
  intptr_t found = ColDomGetDefaultValue(AttGetColDom(objects.att), nullptr, nullptr, 1, nullptr);
  if (!found) return result;
  hstring name =
      DefaultGetPhysicalName(reinterpret_cast<UdsRow>(found), KelvoGetDBMS(kvo_current_window()));
  result = kvostr_append(result, name ? name : "");
  mem_free(name);
  return result;
}

TMPL_HANDLER(tmpl_macro_att_rule_name) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  if (!objects.att) return TmplEchoMacroName(result, 83);
  intptr_t found = ColDomGetValidation(AttGetColDom(objects.att), nullptr, nullptr, 1, nullptr);
  hstring name = ValidRuleGetPhysicalName(reinterpret_cast<UdsRow>(found), objects.dbms);
  if (name) result = kvostr_append(result, name);
  mem_free(name);
  return result;
}

TMPL_HANDLER(tmpl_macro_rel_dict_code) {
  (void)cursor, (void)indent, (void)vars, (void)context;
  if (!objects.rel) return result;
  int32_t kind = objects.rel->kind;
  return kvostr_append(result,
                       kind == kRelManyToMany ? DictCodeManyToMany() : DictCodeForValue(kind));
}

TMPL_HANDLER(tmpl_macro_sp_template_name) {
  (void)cursor, (void)indent, (void)objects, (void)vars;
  if (!context->templateRow) return result;
  return kvostr_append(result, SPTmplsGetName(context->templateRow));
}

TMPL_HANDLER(tmpl_macro_connection_user) {
  (void)cursor, (void)indent, (void)objects, (void)vars, (void)context;
  return append_connection_field(result, serverGetUser);
}

TMPL_HANDLER(tmpl_macro_connection_database) {
  (void)cursor, (void)indent, (void)objects, (void)vars, (void)context;
  return append_connection_field(result, serverGetDatabase);
}

TMPL_HANDLER(tmpl_macro_connection_server) {
  (void)cursor, (void)indent, (void)objects, (void)vars, (void)context;
  return append_connection_field(result, serverGetServer);
}
