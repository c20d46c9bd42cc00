// Builder operations that stage what the import cannot build at once: stored procedures
// and macros as procedure templates and their table attachments for the dictionary build,
// comments of staged objects, and the physical-property values of a partition, which go to
// the segment-attribute table the script parser keeps for it.
#include <cstdio>
#include <string>

#include "companions/resources/keyword_tables.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/epp.h"
#include "foundation/memory.h"
#include "kelvo/reset.h"
#include "model/entity_record.h"
#include "model/id_counters.h"
#include "persist/dict/dict_import_staging.h"
#include "reverse/import_builder.h"
#include "reverse/script/ddl_lexer.h"
#include "state/current_window.h"
#include "templates/procedure_templates.h"

namespace {

ImportState& S() { return import_state(); }

UdsTable* g_staged_epps = nullptr;  // the parser's table; not owned

// The DBMS's parser keywords, loaded once per DBMS, for properties given by token code.
struct Keywords {
  int32_t dbms = -1;
  SqlKeywordTable table;
} g_keywords;

void reset_staging() {
  g_staged_epps = nullptr;
  g_keywords = Keywords{};
}
KvoResetRegistrar g_reset(reset_staging);

std::string keyword_of_code(int32_t code) {
  if (g_keywords.dbms != S().dbms) {
    g_keywords = Keywords{};
    g_keywords.dbms = S().dbms;
    size_t size = 0;
    const void* bytes = res_keyword_table(
        static_cast<int>(dbms_parser_resource_id(static_cast<DbmsId>(S().dbms))), &size);
    sqlimpor_keyword_load(bytes, bytes ? size : 0, &g_keywords.table);
  }
  const SqlKeywordRow* row = sqlimpor_keyword_row(code, g_keywords.table);
  return row ? row->keyword : "";
}

// Types a staged row from the DBMS's definition; a row the definition does not know stays
// untyped, and the partition's writer drops it.
void resolve(UdsRow row) {
  if (row) epp_row_resolve(g_staged_epps, row, S().dbms, dbms_epps(static_cast<DbmsId>(S().dbms)));
}

}  // namespace

// ---- Procedures ----

void sql_import_stage_sp(const char* name, const char* text) {
  DictStageProcTemplate(-1, kDictProcFromDatabase, name, text);
}

int sql_import_stage_sp_template(const char* name, const char* text, const EntityRecord* object) {
  if (!object) return 0;
  HWND window = kvo_current_window();
  UdsTable* list = window ? SPTmplsGet(window, 1, nullptr) : nullptr;
  UdsRow known = list && name ? SPTmplsFindByName(list, name) : nullptr;
  int32_t id = 0;
  int staged = 0;
  if (known) {
    id = static_cast<int32_t>(uds_GetInt(kProcId, known));
  } else {
    id = ModelNextTemplateId(window, 0);
    DictStageProcTemplate(id, kDictProcForTable, name, text);
    staged = 1;
  }
  DictStageTemplateAttachment(object->id, id, kDictProcForTable);
  return staged;
}

void sql_import_stage_macro(const char* name, char* parameters, char* body) {
  std::string text = "CREATE MACRO ";
  text += name ? name : "";
  if (parameters) text += std::string("\r\n(") + parameters + ")";
  if (body) text += std::string(" AS\r\n(") + body + ");";
  sql_import_stage_sp(name, text.c_str());
  mem_free(parameters);
  mem_free(body);
}

void sql_import_set_staged_row_text(char* name, char* text) {
  if (name && text) {
    // The comment comes as the script's literal wrote it, where '' stands for one quote.
    std::string single;
    for (const char* p = text; *p; ++p) {
      single += *p;
      if (*p == '\'' && p[1] == '\'') ++p;
    }
    DictStagedRowSetText(name, single.c_str());
  }
  mem_free(name);
  mem_free(text);
}

// ---- Staged physical-property values ----

void sql_import_set_staged_epps(UdsTable* epps) { g_staged_epps = epps; }
UdsTable* sql_import_staged_epps() { return g_staged_epps; }

void sql_import_stage_epp_num(int32_t code, int32_t number) {
  if (!g_staged_epps) return;
  char text[16];
  std::snprintf(text, sizeof text, "%ld", static_cast<long>(number));
  resolve(epp_set_prop_by_id(g_staged_epps, S().dbms, code, text));
}

void sql_import_stage_epp_by_keyword(int32_t code, const char* text) {
  if (!g_staged_epps) return;
  std::string keyword = keyword_of_code(code);
  if (keyword.empty()) return;
  resolve(epp_set_prop_by_name(g_staged_epps, S().dbms, keyword.c_str(), text));
}

void sql_import_stage_epp_str(const char* keyword, const char* text) {
  if (!g_staged_epps || !keyword) return;
  resolve(epp_set_prop_by_name(g_staged_epps, S().dbms, keyword, text));
}
