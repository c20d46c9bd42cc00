// Report tables as delimited text: comma- or tab-separated lines with a header of column
// names, or one "name: value" per line. Values holding the separator, a quote or a line
// break are quoted in the two separated formats, so that such a value keeps its own cell.
#include <cerrno>
#include <cstring>

#include "companions/resources/resources.h"
#include "exchange/reports.h"
#include "exchange/reports/report_output.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/output_file.h"
#include "kelvo/win_msgbox.h"
#include "schemagen/options.h"

namespace {

// The flag is read at each call, so the line break follows whatever the running output has set.
const char* line_break() { return SchemaGenLfFlag() ? "\n" : "\r\n"; }

bool separated(uint16_t format) { return format != REPORT_FORMAT_LINES; }

// Doubles the quotes inside a quoted value: 5" pipe, steel becomes "5"" pipe, steel" in the comma
// format. In the lines format the value goes in unchanged.
void append_value(std::string* out, const char* text, const char* separator, uint16_t format) {
  if (!text) return;
  // A search for an empty separator would match every text, hence the test of *separator first. A
  // comma alone does not cause quoting in the tab format, since only the separator in use counts.
  bool quote = (format == REPORT_FORMAT_COMMA || format == REPORT_FORMAT_TAB) &&
               (std::strpbrk(text, "\"\r\n") || (*separator && std::strstr(text, separator)));
  if (!quote) {
    out->append(text);
    return;
  }
  out->push_back('"');
  for (const char* c = text; *c; ++c) {
    if (*c == '"') out->push_back('"');
    out->push_back(*c);
  }
  out->push_back('"');
}

}  // namespace

// The strings are constants that the caller must not free. For format 2 the result depends on the
// line-feed flag at the time of the call.
const char* ReportFormatSeparator(uint16_t format) {
  switch (format) {
    case 0:
      return ",";
    case 1:
    case 4:
      return "\t";
    case 2:
      return line_break();
    default:
      return " ";
  }
}

const char* ReportUdsColumnName(UdsTable* table, int col) {
  if (!table || col < 0 || col >= uds_get_ncols(table)) return nullptr;
  return uds_get_col_name(table, col);
}

// Builds the whole text in memory. The columns come out in the order of cols, which must end in
// UDS_COLS_END. A null table or list gives an empty string.
std::string ReportDelimitedText(UdsTable* table, const int* cols, uint16_t format) {
  std::string out;
  if (!table || !cols) return out;
  const char* separator = ReportFormatSeparator(format);
  if (separated(format)) {
    for (const int* c = cols; *c != UDS_COLS_END; ++c) {
      if (c != cols) out += separator;
      append_value(&out, ReportUdsColumnName(table, *c), separator, format);
    }
    out += line_break();
  }
  for (int i = 0; i < uds_get_nslots(table); ++i) {
    UdsRow row = uds_row_by_index(table, i);
    // Slots can be empty. They are skipped without leaving a blank line.
    if (!row) continue;
    for (const int* c = cols; *c != UDS_COLS_END; ++c) {
      // The separator goes out before the range check, so a column number outside the table leaves
      // an empty cell and the later values stay under their headers.
      if (separated(format) && c != cols) out += separator;
      if (*c < 0 || *c >= uds_get_ncols(table)) continue;
      hstring text = uds_col_to_string(table, *c, row[*c], row);
      if (!separated(format)) {
        // Blank values are left out in the lines format. The line break comes before each pair and
        // once more after the row, so a row reads break, "a: 1", break, "b: 2", break, and an
        // empty line parts it from the next row.
        if (text && !kvostr_is_blank(text)) {
          out += separator;
          const char* name = ReportUdsColumnName(table, *c);
          out += name ? name : "";
          out += ": ";
          out += text;
        }
      } else {
        append_value(&out, text, separator, format);
      }
      mem_free(text);
    }
    out += line_break();
  }
  return out;
}

// Builds the header line alone, with the caller's separator. A null separator is taken as empty,
// and the names then run together. The caller owns the string returned.
hstring ReportUdsHeaderLine(UdsTable* table, const int* cols, uint16_t format,
                            const char* separator, void*) {
  if (!table || !cols || format == REPORT_FORMAT_DDE) return nullptr;
  std::string out;
  for (const int* c = cols; *c != UDS_COLS_END; ++c) {
    if (c != cols) out += separator ? separator : "";
    append_value(&out, ReportUdsColumnName(table, *c), separator ? separator : "", format);
  }
  out += line_break();
  return kvostr_dup_len(out.data(), out.size());
}

// Returns 1 once the file is written. Otherwise it tells the user the path and the system's reason
// and returns 0, so callers need no message of their own.
int ReportWriteFile(const char* path, const void* bytes, size_t n) {
  if (path && *path && kvoWriteOutputFile(path, bytes, n)) return 1;
  // Kept at once, because the calls that build the message may change errno.
  int error = errno;
  std::string text = res_string(47) ? res_string(47) : "";
  text += path ? path : "";
  if (error) {
    text += " (";
    text += std::strerror(error);
    text += ")";
  }
  KelvoMessageBox(kvo_current_window(), text.c_str(), "Kelvo", MB_OK | MB_ICONEXCLAMATION);
  return 0;
}

// Writes the table to path, if there is one, and appends the same text to text, if there is one.
// Callers must go on with the returned string, since appending may move it.
hstring ReportUdsWrite(UdsTable* table, const int* cols, const char* path, void*, hstring text,
                       uint16_t format, HWND) {
  if (!table) return text;
  // No office program answers a conversation here: format 6 ends as one that cannot be set up.
  if (format == REPORT_FORMAT_DDE) return nullptr;
  std::string out = ReportDelimitedText(table, cols, format);
  // After a failed write the string comes back without the new rows.
  if (path && !ReportWriteFile(path, out.data(), out.size())) return text;
  if (text) text = kvostr_append(text, out.c_str());
  return text;
}
