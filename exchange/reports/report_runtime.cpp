// Report outputs that hand a table on: to a printer, to an office program, to the report
// writer, and a companion-runtime table turned into a report and sent to one of them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "exchange/reports.h"
#include "exchange/reports/report_output.h"
#include "exchange/reports/report_record.h"
#include "foundation/memory.h"
#include "foundation/uds_sort.h"
#include "kelvo/table_runtime.h"
#include "kelvo/win_msgbox.h"
#include "persist/model_file.h"
#include "render/printer_dc.h"
#include "schemagen/options.h"
#include "state/current_window.h"

namespace {

// A context of the current window's printer, to learn whether there is one; none in a
// run without printers.
HDC report_printer_context(void) { return GetPrinterDC(kvo_current_window()); }

// Prints the text through the page printer of the current window, with the column stops
// (character positions) of a column-text report.
int report_print_text(HWND owner, const char* text, const int* stops, int count) {
  return PrintTextPages(kvo_current_window(), text, count, stops, owner);
}

constexpr int kNoPrinterMessage = 2787;
constexpr int kReportFilterId = 3081;
constexpr int kDataFileNameId = 3082;

}  // namespace

// Once report and table are both given, the table belongs to this function and is deleted on every
// path, so a caller must not use it afterwards. If either is null, the table is left alone.
void ReportUdsPrint(ReportRecord* report, UdsTable* table, int sort, HWND owner) {
  if (!report || !table) return;
  if (!uds_get_nslots(table)) {
    uds_delete(table);
    return;
  }
  HDC context = report_printer_context();
  if (!context) {
    KelvoMessageBox(owner, res_string(kNoPrinterMessage) ? res_string(kNoPrinterMessage) : "",
                    "Kelvo", MB_OK | MB_ICONEXCLAMATION);
    uds_delete(table);
    return;
  }
  DeleteDC(context);
  int* widths = nullptr;
  int* cols = ReportColumnList(report, table, &widths);
  if (sort && cols) uds_sort(table, cols);
  // ReportDelimitedText reads this switch for its line ends, so it has to be off before the text
  // is built. It is not put back afterwards.
  SchemaGenSetLfFlag(0);
  std::string text;
  uint16_t format = ReportGetFormat(report);
  int stops = 0;
  // A format outside these two branches leaves the text empty, and then nothing is printed.
  if (format <= REPORT_FORMAT_LINES) {
    text = ReportDelimitedText(table, cols, format);
  } else if (format == REPORT_FORMAT_COLUMNS || format == REPORT_FORMAT_COLUMNS_BLANKS) {
    text = ReportColumnText(table, cols, format == REPORT_FORMAT_COLUMNS_BLANKS);
    // There is one stop fewer than columns: 4 columns give 3. uds_col_offsets_padded then turns
    // the widths into positions in place, so widths holds the stops from there on.
    stops = cols ? uds_cols_count(cols) - 1 : 0;
    if (cols && widths) uds_col_offsets_padded(table, cols, widths);
  }
  if (!text.empty()) report_print_text(owner, text.c_str(), widths, stops > 0 ? stops : 0);
  mem_free(cols);
  mem_free(widths);
  uds_delete(table);
}

void ReportUdsToDde(ReportRecord* report, UdsTable* table, int sort, HWND owner) {
  if (!report || !table) return;
  int* cols = ReportColumnList(report, table, nullptr);
  if (sort && cols) uds_sort(table, cols);
  SchemaGenSetLfFlag(0);
  // The report's own format plays no part here; it supplies only the columns.
  ReportUdsWrite(table, cols, nullptr, nullptr, nullptr, REPORT_FORMAT_DDE, owner);
  mem_free(cols);
  uds_delete(table);
  if (owner) SetFocus(owner);
}

int ReportUdsToReportWriter(ReportRecord* report, UdsTable* table, int sort, HWND owner,
                            char* file_name) {
  if (!report || !table || !uds_get_nslots(table)) return 0;
  int* cols = ReportColumnList(report, table, nullptr);
  if (sort && cols) uds_sort(table, cols);
  // The column list serves the sort alone, since the data file takes all columns in table order.
  mem_free(cols);
  int written = ReportWriterWriteDataFile(table, owner, file_name);
  uds_delete(table);
  return written;
}

// Copies the runtime table into a table of strings, builds a report with one option per column,
// and hands both on: destination 1 prints, otherwise code chooses a file, DDE or the report
// writer.
int kvoReportFromRtm(intptr_t runtime, int destination, int code, int, const char* pattern,
                     const char* title, HWND owner) {
  // Any handle but null can be a table: a pointer's low bits say nothing about it.
  auto* rt = reinterpret_cast<KvoRtTable*>(runtime);
  if (!rt || kvoRtRowCount(rt) <= 0) return 0;
  int ncols = kvoRtColumnCount(rt), nrows = kvoRtRowCount(rt);
  UdsTable* table = uds_create();
  if (!table) return 0;
  // A cell's text: a text column's own (carriage returns as blanks), a number as decimal.
  auto cell_text = [&](int row, int col) -> std::string {
    intptr_t value = kvoRtGetValue(rt, row, col);
    if (kvoRtColumnType(rt, col) != KVO_RT_TEXT) return std::to_string(value);
    std::string text = value ? reinterpret_cast<const char*>(value) : "";
    for (char& c : text)
      if (c == '\r') c = ' ';
    return text;
  };
  for (int c = 0; c < ncols; ++c) {
    const char* name = kvoRtColumnName(rt, c);
    // The width is the longest of the column name and its cells, plus one: name "Qty" with longest
    // cell "12500" gives 5 + 1 = 6.
    size_t width = name ? std::strlen(name) : 0;
    for (int r = 0; r < nrows; ++r) width = std::max(width, cell_text(r, c).size());
    uds_add_col(table, UDS_STRING, kvostr_dup(name ? name : ""), static_cast<int>(width + 1),
                nullptr, ' ');
  }
  for (int r = 0; r < nrows; ++r) {
    UdsRow row = uds_add_new_row(table);
    if (!row) break;
    for (int c = 0; c < ncols; ++c)
      row[c] = reinterpret_cast<UdsValue>(kvostr_dup(cell_text(r, c).c_str()));
  }
  ReportRecord* report = ReportNew(nullptr);
  if (!report) {
    uds_delete(table);
    return 0;
  }
  report->name = kvostr_dup(kvoRtTableName(rt) ? kvoRtTableName(rt) : "");
  report->separator_flag = 1;
  // Group 0 is a real group, unlike kReportNoGroup, so every entry counts as a column. Ids start
  // at 1.
  for (int c = 0; c < ncols; ++c) ReportSetOption(report, static_cast<uint32_t>(c + 1), 1, 0, 0);
  // Indexed by code, with entry 0 unused: code 1 gives format 2, code 2 gives 3, code 3 gives 1
  // and code 4 gives 0.
  static const uint16_t kFormats[] = {0, 2, 3, 1, 0, 6, 7};
  report->format = code >= 1 && code <= 6 ? kFormats[code] : uint16_t{REPORT_FORMAT_LINES};
  int result = 0;
  if (destination == 1) {
    ReportUdsPrint(report, table, 0, owner);
    // ReportUdsPrint has deleted the table, so the pointer is cleared to keep the uds_delete at
    // the end from freeing it again. After a cancelled save dialog it is still set and is freed
    // there.
    table = nullptr;
    result = 1;
  } else if (code >= 1 && code <= 4) {
    if (FileSaveAsDialog(pattern, title, 0, owner, kReportFilterId, 0)) {
      ReportUdsReport(report, table, FileDialogGetLastPath(), 0);
      table = nullptr;
      result = 1;
    }
  } else if (code == 5) {
    ReportUdsToDde(report, table, 0, owner);
    table = nullptr;
    result = 1;
  } else if (code == 6) {
    char name[256];
    std::snprintf(name, sizeof name, "%s",
                  res_string(kDataFileNameId) ? res_string(kDataFileNameId) : "report");
    // ReportUdsToReportWriter does not reset this switch itself, unlike the print and DDE paths.
    SchemaGenSetLfFlag(0);
    if (ReportUdsToReportWriter(report, table, 0, owner, name)) ReportWriterLaunch(owner, name);
    table = nullptr;
  }
  uds_delete(table);
  ReportDelete(report);
  return result;
}
