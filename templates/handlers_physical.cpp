// Physical storage object macros: the properties of the context's physical object walked
// by kind, a property's keyword and value, and the object's physical-property clause.
#include <string>
#include <vector>

#include "dbms/epp.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/physical.h"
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
    mem_free(body);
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
  mem_free(body);
  return result;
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
