// Physical storage object macros: the properties of the context's physical object walked
// by kind, a property's keyword and value, and the object's physical-property clause.
#include <string>
#include <vector>

#include "dbms/epp.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/dbms.h"
#include "kelvo/physical.h"
#include "state/current_window.h"
#include "templates/handlers.h"

namespace {

enum : int { kPhysObjectProperties = 5 };

UdsTable* object_properties(const TmplContext* context) {
  return context && context->physObject ? kvoGetEppUds(context->physObject) : nullptr;
}

// The properties that are written as a value alone, without their keyword.
bool value_only(DbmsId dbms, int32_t id) {
  if (dbms == DBMS_DB2 || dbms == DBMS_TERADATA) return id == 4 || id == 6;
  if (dbms == DBMS_WATCOM) return id == 1;
  if (dbms == DBMS_REDBRICK) return id == 5;
  return false;
}

hstring properties(hstring result, char** cursor, const char* indent, const TmplObjects& objects,
                   TmplVars* vars, TmplContext* context, int id, bool free_keywords) {
  UdsTable* props = object_properties(context);
  if (!context || !context->physObject) return TmplEchoMacroName(result, id);
  hstring separator = nullptr, body = nullptr;
  if (!TmplReadTokenBody(cursor, &separator, &body, false)) {
    mem_free(separator);
    TmplBlockFree(body);
    return TmplEchoMacroName(result, id);
  }
  TmplStripQuotes(separator);
  std::vector<int32_t> excluded;
  epp_version_excluded_ids(objects.dbms, excluded);
  if (props) {
    static const int kOrder[] = {EPP_COL_SYSTEM, EPP_COL_ORDER, UDS_COLS_END};
    uds_sort(props, kOrder);
  }
  bool indent_instead = !separator || !*separator;
  hstring joined = kvostr_dup("");
  int counter = 0;
  int32_t slots = props ? uds_get_nslots(props) : 0;
  for (int32_t i = 0; i < slots; ++i) {
    UdsRow row = uds_row_by_index(props, i);
    if (!row) continue;
    auto prop_id = static_cast<int32_t>(uds_GetInt(EPP_COL_PROP_ID, row));
    if (epp_id_list_contains(prop_id, excluded.data(), static_cast<int>(excluded.size()))) continue;
    bool free_keyword = uds_GetInt(EPP_COL_KIND, row) == EPP_FREE_KEYWORD;
    if (free_keyword != free_keywords) continue;
    context->physProperty = row;
    hstring member = TmplExpandBody(kvostr_dup(""), body, objects, &counter,
                                    indent_instead ? nullptr : separator, vars, context, false);
    if (indent_instead && !kvostr_is_blank(member) && counter++)
      joined = kvostr_append(joined, indent);
    joined = TmplAppendTrimmed(joined, member);
  }
  result = kvostr_append_free(result, joined);
  mem_free(separator);
  TmplBlockFree(body);
  return result;
}

// The clause of one property row after prefix, when its text is not empty; free keyword
// rows write nothing.
hstring append_prop_clause(hstring result, UdsTable* props, UdsRow row, DbmsId dbms,
                           const char* prefix) {
  const EppDefinition* definition = epp_definition_of(dbms);
  if (!props || !row || !definition) return result;
  if (uds_GetInt(EPP_COL_KIND, row) == EPP_UNTYPED) epp_row_resolve(props, row, dbms, definition);
  if (uds_GetInt(EPP_COL_KIND, row) == EPP_FREE_KEYWORD) return result;
  hstring clause =
      epp_write_row(definition->props, definition->names, nullptr, props, row, nullptr, dbms);
  if (!kvostr_is_blank(clause)) result = kvostr_append(kvostr_append(result, prefix), clause);
  mem_free(clause);
  return result;
}

// ORACLE below 7.3 has no temporary tables.
bool oracle_before_temporary(DbmsId dbms) {
  if (dbms != DBMS_ORACLE) return false;
  HWND window = kvo_current_window();
  int32_t version = KelvoGetDBMSVersion(window);
  return version < 7 || (version == 7 && KelvoGetDBMSMinorVersion(window) < 3);
}

}  // namespace

TMPL_HANDLER(tmpl_macro_phys_props) {
  return properties(result, cursor, indent, objects, vars, context, 108, false);
}

TMPL_HANDLER(tmpl_macro_phys_free_keywords) {
  return properties(result, cursor, indent, objects, vars, context, 109, true);
}

TMPL_HANDLER(tmpl_macro_phys_keyword) {
  (void)cursor, (void)indent, (void)vars;
  if (!context->physObject || !context->physProperty) return TmplEchoMacroName(result, 104);
  auto prop_id = static_cast<int32_t>(uds_GetInt(EPP_COL_PROP_ID, context->physProperty));
  if (value_only(objects.dbms, prop_id)) return result;
  return kvostr_append(result, uds_GetText(EPP_COL_KEYWORD, context->physProperty));
}

TMPL_HANDLER(tmpl_macro_phys_value) {
  (void)cursor, (void)indent, (void)objects, (void)vars;
  if (!context->physObject || !context->physProperty) return TmplEchoMacroName(result, 105);
  UdsTable* props = object_properties(context);
  hstring text = props ? uds_col_to_string(props, EPP_COL_VALUE,
                                           uds_row_val(EPP_COL_VALUE, context->physProperty),
                                           context->physProperty)
                       : nullptr;
  return kvostr_append_free(result, text);
}

TMPL_HANDLER(tmpl_macro_phys_prop_clause) {
  if (!context->physObject) return TmplEchoMacroName(result, 106);
  hstring keyword = nullptr;
  char* start = *cursor;
  if (!TmplReadParenArg(cursor, objects, vars, context, &keyword)) {
    mem_free(keyword);
    // No "(" ahead, or no ")" after it: only an empty argument takes the current property.
    if (!*cursor || *cursor == start) return TmplEchoMacroName(result, 106);
    return append_prop_clause(result, object_properties(context), context->physProperty,
                              objects.dbms, indent);
  }
  UdsTable* props = object_properties(context);
  if (!(oracle_before_temporary(objects.dbms) && kvostr_icmp(keyword, "TEMPORARY") == 0))
    result = append_prop_clause(result, props, epp_find_prop_by_name(props, objects.dbms, keyword),
                                objects.dbms, nullptr);
  mem_free(keyword);
  return result;
}

TMPL_HANDLER(tmpl_macro_phys_clause) {
  if (!context->physObject) return TmplEchoMacroName(result, 103);
  hstring* args = TmplReadArgs(cursor, objects, vars, context, 2, false, true);
  if (!args) return TmplEchoMacroName(result, 103);
  std::vector<int32_t> excluded;
  epp_version_excluded_ids(objects.dbms, excluded);
  int closed = 0;
  hstring clause =
      epp_clause_text(nullptr, indent, object_properties(context), objects.dbms, args[0], nullptr,
                      0, excluded.data(), static_cast<int>(excluded.size()), &closed);
  if (clause && *clause) {
    if (args[1]) TmplStripQuotes(args[1]);
    if (closed && args[1] && *args[1])
      result =
          kvostr_append(kvostr_append_newline(kvostr_append(result, args[1]), nullptr), indent);
    result = kvostr_append(result, clause);
  }
  mem_free(clause);
  TmplFreeArgs(args, 2);
  return result;
}
