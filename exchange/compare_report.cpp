// The compare report: a three-column report table (model value, property, database value)
// of the report module, its preview through the host and the file it may be saved to.
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "exchange/reports/report_record.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/reports.h"
#include "kelvo/synchronise.h"
#include "kelvo/text_preview.h"
#include "kelvo/win_window.h"
#include "persist/model_file.h"
#include "schemagen/options.h"

namespace {

// A copy of the value with every CR LF turned into LF; null stays null.
hstring lf_copy(const char* value) {
  if (!value) return nullptr;
  std::string text;
  for (const char* p = value; *p; ++p) {
    if (p[0] == '\r' && p[1] == '\n') continue;
    text += *p;
  }
  return kvostr_dup(text.c_str());
}

}  // namespace

UdsTable* comprep_uds_create(ReportRecord* report, const char* first_label,
                             const char* second_label) {
  for (uint32_t id : {0u, 1u, 2u}) ReportSetOption(report, id, 1, 0, 0);
  UdsTable* table = ReportTableBegin(report);
  if (!table) return nullptr;
  uds_add_col(table, UDS_STRING, kvostr_dup(first_label ? first_label : ""), 40, nullptr, ' ');
  uds_add_col(table, UDS_STRING, kvostr_dup(res_string(8493)), 10, nullptr, ' ');
  uds_add_col(table, UDS_STRING, kvostr_dup(second_label ? second_label : ""), 40, nullptr, ' ');
  // The values may hold several lines.
  uds_set_col_to_string(table, 0, &uds_tostring_string);
  uds_set_col_to_string(table, 2, &uds_tostring_string);
  return table;
}

void comprep_uds_add_row(UdsTable* table, const char* model_value, const char* label,
                         const char* database_value) {
  if (!table) return;
  UdsRow row = uds_add_new_row(table);
  if (!row) return;
  udsrow_set_string_col(row, 0, lf_copy(model_value));
  udsrow_set_string_col(row, 1, label ? kvostr_dup(label) : nullptr);
  udsrow_set_string_col(row, 2, lf_copy(database_value));
}

intptr_t comprep_preview(HWND owner, intptr_t value, UdsTable* table) {
  if (!table) return 0;
  SchemaGenSetLfFlag(0);
  // The caller's value is the report the table was made for.
  PreviewRecord record;
  PreviewInit(&record);
  record.title = res_string(8489);
  record.label = res_string(8515);
  record.report = reinterpret_cast<ReportRecord*>(value);
  record.table = table;
  record.file_pattern = ".txt";
  record.save_title = res_string(8490);
  record.filter_id = 189;
  record.generate = 1;
  record.hide_count = 1;
  return PreviewReportFunction(owner, &record);
}

const char* comprep_get_report_file(HWND owner) {
  FileSaveAsDialog(".txt", res_string(8490), 0, owner, 189, 0);
  return FileDialogGetLastPath();
}
