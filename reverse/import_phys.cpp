// Physical properties named by the row index of the DBMS's property keyword rows or by a
// parser keyword code: the index or code gives the keyword, and the property is then set
// as any other physical property of the import's DBMS.
#include <cstdio>
#include <string>

#include "dbms/epp.h"
#include "kelvo/dbms.h"
#include "reverse/import_builder.h"
#include "reverse/import_state.h"
#include "reverse/script/ddl_script.h"
#include "targets/epp_keyword_rows.h"

const char* sql_import_epp_keyword(int row) {
  DbmsId dbms = static_cast<DbmsId>(import_state().dbms);
  const EppDefinition* definition = dbms_epps(dbms);
  const EppPropName* names =
      definition && definition->names ? definition->names : target_epp_keyword_rows(dbms);
  const char* keyword = epp_name_keyword(names, row);
  return keyword && *keyword ? keyword : nullptr;
}

void sql_import_set_phys_str_by_index(intptr_t object, int row, const char* text) {
  if (const char* keyword = sql_import_epp_keyword(row))
    sql_import_set_phys_str(object, keyword, text);
}

void sql_import_set_phys_num_by_index(intptr_t object, int row, int32_t number) {
  if (const char* keyword = sql_import_epp_keyword(row))
    sql_import_set_phys_num(object, keyword, number);
}

void sql_import_set_phys_obj_by_index(intptr_t object, int row, intptr_t value) {
  if (const char* keyword = sql_import_epp_keyword(row))
    sql_import_set_phys_obj(object, keyword, value);
}

void sql_import_set_phys_str_by_code(int32_t code, const char* text) {
  std::string keyword = sqlimpor_code_keyword(code);
  if (!keyword.empty()) sql_import_set_phys_str_by_keyword(keyword.c_str(), text);
}

void sql_import_set_phys_num_by_keyword(int32_t code, int32_t number) {
  std::string keyword = sqlimpor_code_keyword(code);
  if (!keyword.empty()) sql_import_set_phys_num_by_name(keyword.c_str(), number);
}

void sql_import_set_phys_obj_by_keyword(int32_t code, intptr_t value) {
  std::string keyword = sqlimpor_code_keyword(code);
  if (!keyword.empty()) sql_import_set_phys_obj_by_name(keyword.c_str(), value);
}
