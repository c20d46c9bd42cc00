// Report tables: the row cursor through which builders fill a table from a report's
// column options, and the outputs that take the table over: a file in the report's
// format, a preview text, an HTML page.
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "exchange/reports.h"
#include "exchange/reports/report_output.h"
#include "exchange/reports/report_record.h"
#include "foundation/memory.h"
#include "foundation/uds_sort.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "schemagen/options.h"

namespace {

// The row cursor: the cursor, the last row made and the first row of the current record.
int32_t g_cursor = -1, g_last = -1, g_first = -1;
// With all three at -1, the first ++g_last gives index 0, the index of the first row in a new
// table.
void cursor_reset() { g_cursor = g_last = g_first = -1; }
const KvoResetRegistrar kCursorReset(&cursor_reset);

// Owns a column list for the length of one output call, so that each return path frees it.
struct Columns {
  int* list = nullptr;
  ~Columns() { mem_free(list); }
};

// With sort zero, or without a column list, the rows keep the order in which the builder made
// them.
void sort_table(UdsTable* table, const int* cols, int sort) {
  if (sort && cols) uds_sort(table, cols);
}

}  // namespace

// Starts a table for a builder. The cursor is reset before the checks, so even a null return
// leaves no row positions of an earlier table behind. The table returned goes to one of the
// outputs below, which deletes it. Null means no report or no column options, and then there is
// nothing to fill.
UdsTable* ReportTableBegin(ReportRecord* report) {
  cursor_reset();
  if (!report) return nullptr;
  ReportRebuildGroups(report);
  if (!ReportHasColumnOptions(report)) return nullptr;
  return uds_create();
}

// Hands out the row to fill next. When rows are shared, the parts of one record fill the same rows
// side by side. Say a record's first part makes rows 0 and 1. After a rewind the next two calls
// return rows 0 and 1 again, and a third makes row 2. After ReportTableNewRecord the next call
// makes row 3, which becomes the first row of that record.
void* ReportTableNextRow(UdsTable* table, const ReportRecord* report) {
  if (!table) return nullptr;
  // Without sharing, the cursor is never moved from -1, so a rewind has no effect and each call
  // adds a row.
  if (!(ReportGetRowMode(report) == 2 && ReportGetShareRowsFlag(report)))
    return uds_add_new_row(table);
  if (g_cursor == -1) {
    UdsRow row = uds_add_new_row(table);
    // g_last follows the table's row indexes by counting, so in sharing mode the rows must be
    // added through this function alone.
    g_first = g_cursor = ++g_last;
    return row;
  }
  if (g_cursor == -2) {
    g_cursor = g_first;
    return uds_row_by_index(table, g_cursor);
  }
  // The cursor is behind the last row only after a rewind: the rows up to g_last exist already and
  // are reused before a new one is added.
  if (g_cursor != g_last) return uds_row_by_index(table, ++g_cursor);
  UdsRow row = uds_add_new_row(table);
  g_cursor = ++g_last;
  return row;
}

// Only the cursor changes. g_last stays, so the next record's rows go after those already made.
void ReportTableNewRecord(void) { g_cursor = -1; }
// A cursor of -1 means that the current record has no row yet. Turning it into -2 would send the
// next call back to g_first, which still belongs to the record before.
void ReportTableRewind(void) {
  if (g_cursor != -1) g_cursor = -2;
}

// Builds the list 0 to n-1 closed by UDS_COLS_END, with n the number of column options but no more
// than the table has columns. Three column options on a table of two columns give 0, 1,
// UDS_COLS_END. The caller frees the list and, if asked for, the widths.
int* ReportColumnList(const ReportRecord* report, UdsTable* table, int** widths) {
  int32_t n = 0;
  // The smaller of the two counts bounds the loop, so no entry past those held is read even when
  // option_count is larger.
  int32_t held = report ? (report->option_count < report->options_held ? report->option_count
                                                                       : report->options_held)
                        : 0;
  for (int32_t i = 0; i < held; ++i)
    if (ReportOptionIsColumn(report->options[i])) ++n;
  if (table && n > uds_get_ncols(table)) n = uds_get_ncols(table);
  // The extra entry holds the end mark. With no columns the list is that mark alone, so null is
  // left to mean a failed allocation.
  auto* list = static_cast<int*>(mem_alloc(MEM_ZEROINIT, (n + 1) * sizeof(int)));
  if (!list) return nullptr;
  for (int32_t i = 0; i < n; ++i) list[i] = i;
  list[n] = UDS_COLS_END;
  if (widths) {
    *widths = static_cast<int*>(mem_alloc(MEM_ZEROINIT, (n + 1) * sizeof(int)));
    // The widths stay zero without a table, and *widths may be null although the list itself is
    // returned.
    for (int32_t i = 0; *widths && table && i < n; ++i) (*widths)[i] = uds_get_col_width(table, i);
  }
  return list;
}

// Writes the table in the report's own format and deletes it, whether or not the write succeeds. A
// format without a case writes nothing and returns 0.
int ReportUdsReport(ReportRecord* report, UdsTable* table, const char* path, int sort) {
  if (!report || !table) return 0;
  Columns cols;
  cols.list = uds_all_cols(table);
  sort_table(table, cols.list, sort);
  int saved = SchemaGenLfFlag();
  // A zero flag makes the delimited text end its lines in "\r\n". The flag is shared state, so the
  // caller's value is put back below, and nothing may return in between.
  SchemaGenSetLfFlag(0);
  int ok = 0;
  switch (ReportGetFormat(report)) {
    case REPORT_FORMAT_COMMA:
    case REPORT_FORMAT_TAB:
    case REPORT_FORMAT_LINES: {
      std::string text = ReportDelimitedText(table, cols.list, ReportGetFormat(report));
      ok = ReportWriteFile(path, text.data(), text.size());
      break;
    }
    case REPORT_FORMAT_COLUMNS:
    case REPORT_FORMAT_COLUMNS_BLANKS: {
      // Without a printer context the columns are measured in characters.
      std::string text = ReportColumnText(table, cols.list,
                                          ReportGetFormat(report) == REPORT_FORMAT_COLUMNS_BLANKS);
      ok = ReportWriteFile(path, text.data(), text.size());
      break;
    }
    case REPORT_FORMAT_DATAFILE:
      ok = ReportWriterWriteDataFileTo(table, path);
      break;
    default:
      break;
  }
  SchemaGenSetLfFlag(saved);
  uds_delete(table);
  return ok;
}

hstring ReportUdsPreview(ReportRecord* report, UdsTable* table, HWND edit, int sort) {
  if (!report || !table || !uds_get_nslots(table)) return nullptr;
  Columns cols;
  cols.list = uds_all_cols(table);
  sort_table(table, cols.list, sort);
  int saved = SchemaGenLfFlag();
  SchemaGenSetLfFlag(0);
  std::string text;
  uint16_t format = ReportGetFormat(report);
  // Relies on the comma, tab and lines formats having the lowest format numbers.
  if (format <= REPORT_FORMAT_LINES)
    text = ReportDelimitedText(table, cols.list, format);
  else if (format == REPORT_FORMAT_COLUMNS || format == REPORT_FORMAT_COLUMNS_BLANKS) {
    // Measured in the control's font, its tab stops at the padded column ends.
    HDC dc = edit ? GetDC(edit) : nullptr;
    hstring columns = uds_report_text(table, cols.list, nullptr, kvostr_dup(""), dc,
                                      format == REPORT_FORMAT_COLUMNS_BLANKS);
    text = columns ? columns : "";
    mem_free(columns);
    if (dc) ReleaseDC(edit, dc);
    int n = uds_cols_count(cols.list);
    if (edit && n > 1) {
      std::vector<int> stops(static_cast<size_t>(n));
      uds_col_offsets_padded(table, cols.list, stops.data());
      // EM_SETTABSTOPS counts in quarters of an average character width, so a column ending at
      // character 12 needs the stop 48.
      for (int& stop : stops) stop *= 4;
      // The last column needs no stop after it: three columns pass two stops.
      SendMessage(edit, EM_SETTABSTOPS, static_cast<WPARAM>(n - 1),
                  reinterpret_cast<LPARAM>(stops.data()));
    }
  }
  SchemaGenSetLfFlag(saved);
  uds_delete(table);
  return kvostr_dup_len(text.data(), text.size());
}

int ReportUdsToHtml(ReportRecord* report, UdsTable* table, const char* path, const char* model_name,
                    int sort) {
  if (!report || !table) return 0;
  Columns cols;
  cols.list = uds_all_cols(table);
  sort_table(table, cols.list, sort);
  // The page is a string of its own, so the table can be deleted before the file is written.
  std::string page = ReportHtmlText(table, cols.list, report->name, model_name);
  uds_delete(table);
  return ReportWriteFile(path, page.data(), page.size());
}

std::string ReportColumnText(UdsTable* table, const int* cols, bool keep_blanks) {
  hstring text = uds_report_text(table, cols, nullptr, kvostr_dup(""), nullptr, keep_blanks);
  std::string out = text ? text : "";
  mem_free(text);
  return out;
}

// Takes the format from the caller, not from the report, because REPORT_OUTPUT_HTML is accepted
// here as well.
char* ReportUdsText(ReportRecord* report, UdsTable* table, int format, const char* model_name,
                    int sort) {
  if (!report || !table) return nullptr;
  Columns cols;
  cols.list = uds_all_cols(table);
  sort_table(table, cols.list, sort);
  int saved = SchemaGenLfFlag();
  SchemaGenSetLfFlag(0);
  std::string text;
  // Tells an unknown format, which returns null, from a known one whose text is merely empty. The
  // table is deleted in both cases.
  bool known = true;
  if (format == REPORT_FORMAT_COMMA || format == REPORT_FORMAT_TAB || format == REPORT_FORMAT_LINES)
    text = ReportDelimitedText(table, cols.list, static_cast<uint16_t>(format));
  else if (format == REPORT_FORMAT_COLUMNS || format == REPORT_FORMAT_COLUMNS_BLANKS)
    text = ReportColumnText(table, cols.list, format == REPORT_FORMAT_COLUMNS_BLANKS);
  else if (format == REPORT_OUTPUT_HTML)
    text = ReportHtmlText(table, cols.list, report->name, model_name);
  else
    known = false;
  SchemaGenSetLfFlag(saved);
  uds_delete(table);
  return known ? kvostr_dup_len(text.data(), text.size()) : nullptr;
}
