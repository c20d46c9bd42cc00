// Catalogue reads for data sources that lack an ODBC call or keep a text elsewhere: the
// primary key read from the index that carries it, and an Ingres view's text from its
// segments in the system catalogue.
#include <string>

#include "companions/resources/resources.h"
#include "connect/catalog/catalog_dispatch.h"
#include "connect/odbc/odbc_catalog.h"
#include "foundation/memory.h"
#include "kelvo/connect.h"
#include "reverse/import_builder.h"
#include "reverse/script/script_import.h"

namespace {
constexpr int kIngresViewSelect = 1023, kIngresViewOrder = 1018;
}  // namespace

int OdbcReadPkFromIndex(ServerRecord* c, const char* table, const char* owner, UdsTable* names,
                        const char* index) {
  // A one-row index list naming the index stands in for the row of a listed index.
  UdsTable* one = uds_create();
  for (uint16_t type : {UDS_STRING, UDS_INT, UDS_INT, UDS_INT})
    uds_add_col(one, type, nullptr, 0, nullptr, 0);
  udsrow_set_string_col(uds_append_new_row(one), OIL_NAME, kvostr_dup_opt(index));
  UdsTable* columns = nullptr;
  int rc = OdbcReadIndexColumns(c, uds_nth_row(one, 0), table, owner, &columns);
  for (int i = 0; columns && i < uds_get_nslots(columns); ++i) {
    UdsRow member = uds_row_by_index(columns, i);
    if (!member || !names) continue;
    UdsRow row = uds_append_new_row(names);
    udsrow_move_val(row, 0, member, OIC_COLUMN);
  }
  if (columns) uds_delete(columns);
  uds_delete(one);
  return rc;
}

int OdbcReadIngresViewText(ServerRecord* c, intptr_t imported_view, const char* view,
                           const char* owner) {
  if (!c || !view) return 2;
  // The names go into the text as quoted literals: a quote in a name stays part of it.
  hstring query = kvostr_dup(res_string(kIngresViewSelect));
  query = sqlAppendStrEquals2(query, " WHERE ", "table_name", view,
                              owner && *owner ? "table_owner" : nullptr, owner, " AND ");
  query = kvostr_append(query, res_string(kIngresViewOrder));
  UdsTable* segments = uds_create();
  for (uint16_t type : {UDS_TEXT, UDS_INT, UDS_STRING})
    uds_add_col(segments, type, nullptr, 0, nullptr, 0);
  int rc = serverQueryToUds(c, segments, query, nullptr, nullptr, nullptr, 0);
  std::string text, language;
  for (int i = 0; rc == 0 && i < uds_get_nslots(segments); ++i) {
    UdsRow row = uds_row_by_index(segments, i);
    if (!row) continue;
    if (const char* part = reinterpret_cast<const char*>(uds_row_val(0, row))) text += part;
    const char* dml = reinterpret_cast<const char*>(uds_row_val(2, row));
    if (language.empty() && dml) language = dml;
  }
  uds_delete(segments);
  if (rc != 0 || text.empty()) return rc;
  if (language.rfind("S", 0) == 0) {
    sql_import_set_current_table(imported_view);
    sql_import_parse_body(text.c_str());
    return rc;
  }
  // A view of another query language is kept as written, with DOS line ends.
  std::string body;
  for (char ch : text) {
    if (ch == '\n' && (body.empty() || body.back() != '\r')) body += '\r';
    body += ch;
  }
  sql_import_set_body(imported_view, body.c_str());
  return rc;
}
