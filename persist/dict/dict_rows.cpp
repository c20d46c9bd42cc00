// The row values of both media. In a text file a row is one line of comma-separated values:
// numbers as decimal digits, strings always between double quotes (an unquoted empty value
// would end the table's read).
#include "persist/dict/dict_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "connect/server.h"
#include "foundation/uds.h"

namespace {

std::string* g_sink = nullptr;
std::string g_row;
bool g_first = true;

// The rows of a table gathered for one execution of its insert as parameter arrays: each
// row's values in column order, numbers and texts apart.
struct BatchValue {
  uint16_t type;
  int32_t number;
  std::string text;
};
struct Batch {
  ServerRecord* c = nullptr;
  std::string table;
  std::vector<std::vector<BatchValue>> rows;
  std::vector<BatchValue> row;
  std::vector<size_t> widths;  // the longest text of each column in rows, NUL included
  bool arrays = false;         // each column goes as one array value (serverHasArrayInsert)
};
Batch g_batch;
bool batching(ServerRecord* c) { return g_batch.c && g_batch.c == c; }

// Rows an execution takes at most, and the bytes its text arrays take at most (a table of
// long texts goes in smaller executions).
constexpr size_t kBatchRows = 1000;
// Rows an execution takes at most where each column goes as one array value: the server
// spreads them itself, so an execution is worth many more rows.
constexpr size_t kArrayRows = 100000;
constexpr size_t kBatchBytes = size_t{8} << 20;
// Rows one insert statement holds at most, and its parameters at most (below the 999 of
// the smallest engine limit).
constexpr size_t kRowsPerStatement = 100;
constexpr size_t kParamsPerStatement = 900;
// Smaller limits set by DictBatchLimits (0: the constants above).
size_t g_execution_rows = 0;
size_t g_statement_rows = 0;
size_t execution_rows(size_t most) {
  return g_execution_rows ? std::min(g_execution_rows, most) : most;
}

size_t bytes_of(const std::vector<size_t>& widths, size_t rows) {
  size_t sum = 0;
  for (size_t w : widths) sum += w;
  return sum * rows;
}

// The insert of rows rows of columns values each: INSERT INTO T VALUES(?,...),(?,...)...
std::string insert_text(const std::string& table, size_t columns, size_t rows) {
  std::string text = "INSERT INTO " + table + " VALUES";
  for (size_t r = 0; r < rows; ++r) {
    text += r ? ",(" : "(";
    for (size_t col = 0; col < columns; ++col) text += col ? ",?" : "?";
    text += ")";
  }
  return text;
}

// Runs the insert of per rows rows sets times, for the gathered rows from first on:
// parameter r * columns + col of set s takes column col of row first + s * per + r.
int execute_sets(size_t first, size_t per, size_t sets, const std::vector<size_t>& widths) {
  ServerRecord* c = g_batch.c;
  size_t columns = widths.size();
  if (serverPrepareParamArray(c, insert_text(g_batch.table, columns, per).c_str()) != 0) return 2;
  size_t params = per * columns;
  std::vector<std::vector<int32_t>> numbers(params);
  std::vector<std::vector<char>> texts(params);
  std::vector<std::vector<intptr_t>> lengths(params);
  for (size_t p = 0; p < params; ++p) {
    size_t r = p / columns, col = p % columns;
    auto row = [&](size_t s) -> const BatchValue& {
      return g_batch.rows[first + s * per + r][col];
    };
    uint16_t type = row(0).type;
    int position = static_cast<int>(p + 1);
    if (type == UDS_LONG) {
      numbers[p].resize(sets);
      for (size_t s = 0; s < sets; ++s) numbers[p][s] = row(s).number;
      if (serverBindParamArray(c, position, UDS_LONG, numbers[p].data(), 0, nullptr) != 0) return 2;
      continue;
    }
    size_t width = widths[col];
    texts[p].assign(sets * width, '\0');
    lengths[p].resize(sets);
    for (size_t s = 0; s < sets; ++s) {
      const std::string& v = row(s).text;
      std::memcpy(&texts[p][s * width], v.data(), v.size());
      lengths[p][s] = static_cast<intptr_t>(v.size());
    }
    if (serverBindParamArray(c, position, type, texts[p].data(), static_cast<intptr_t>(width),
                             lengths[p].data()) != 0)
      return 2;
  }
  return serverExecuteParamArray(c, static_cast<uint32_t>(sets));
}

// Where each column goes as one array value, the rows are gathered straight into the
// arrays' texts: {1,2,3} for a number column, {"a","b\\"c"} for a text column (every
// element quoted, a backslash and a double quote escaped, so that no text can end an
// element or the array). The first row fixes each column's kind.
struct ColumnBatch {
  std::vector<std::string> values;  // each column's array text so far, without its closing }
  std::vector<uint8_t> numbers;     // whether the column is a number column
  size_t rows = 0;                  // rows gathered
  size_t column = 0;                // the next value's column in the row being gathered
  size_t bytes = 0;                 // the arrays' texts together
  std::vector<size_t> starts;       // where the row being gathered begins in each array
  bool short_row = false;           // a row with another number of values than the first
};
ColumnBatch g_columns;

void column_value(uint16_t type, int32_t number, const char* text) {
  ColumnBatch& b = g_columns;
  if (b.rows == 0 && b.column == b.values.size()) {
    b.values.emplace_back("{");
    b.numbers.push_back(type == UDS_LONG);
    b.starts.push_back(1);
  }
  if (b.column >= b.values.size()) {
    b.short_row = true;
    return;
  }
  std::string& out = b.values[b.column];
  size_t before = out.size();
  b.starts[b.column] = before;
  if (b.rows) out += ',';
  if (b.numbers[b.column]) {
    out += type == UDS_LONG ? std::to_string(number)
                            : std::to_string(std::strtol(text ? text : "", nullptr, 10));
  } else {
    out += '"';
    if (type == UDS_LONG) {
      out += std::to_string(number);
    } else {
      for (const char* p = text ? text : ""; *p; ++p) {
        if (*p == '"' || *p == '\\') out += '\\';
        out += *p;
      }
    }
    out += '"';
  }
  b.bytes += out.size() - before;
  ++b.column;
}

// Runs one insert for the gathered rows with one parameter per column, each column's values
// as one array that the statement spreads into rows: INSERT INTO T SELECT
// unnest(CAST(? AS integer[])), unnest(CAST(? AS text[])), ... The server parses and plans one
// statement of a few parameters for all the rows instead of one per set of rows.
int execute_columns() {
  ColumnBatch& b = g_columns;
  if (b.rows == 0) return 0;
  ServerRecord* c = g_batch.c;
  size_t columns = b.values.size();
  std::string text = "INSERT INTO " + g_batch.table + " SELECT ";
  std::vector<intptr_t> lengths(columns);
  for (size_t col = 0; col < columns; ++col) {
    text += col ? "," : "";
    text += b.numbers[col] ? "unnest(CAST(? AS integer[]))" : "unnest(CAST(? AS text[]))";
    b.values[col] += '}';
    lengths[col] = static_cast<intptr_t>(b.values[col].size());
  }
  int rc = serverPrepareParamArray(c, text.c_str()) == 0 ? 0 : 2;
  for (size_t col = 0; rc == 0 && col < columns; ++col)
    if (serverBindParamArray(c, static_cast<int>(col + 1), UDS_TEXT, b.values[col].data(),
                             lengths[col] + 1, &lengths[col]) != 0)
      rc = 2;
  if (rc == 0) rc = serverExecuteParamArray(c, 1);
  for (size_t col = 0; col < columns; ++col) b.values[col].assign(1, '{');
  b.rows = 0;
  b.bytes = 0;
  return rc;
}

// Drops the values of the row being gathered.
void reset_column_row() {
  ColumnBatch& b = g_columns;
  for (size_t col = 0; col < b.column && col < b.values.size(); ++col) {
    b.bytes -= b.values[col].size() - b.starts[col];
    b.values[col].resize(b.starts[col]);
  }
  b.column = 0;
  b.short_row = false;
}

// Ends a row gathered into the column arrays: runs the insert when the arrays are full.
int end_column_row() {
  ColumnBatch& b = g_columns;
  bool whole = !b.short_row && b.column == b.values.size();
  b.column = 0;
  b.short_row = false;
  if (!whole) return 2;  // a row short of (or beyond) the first row's columns
  ++b.rows;
  return b.rows >= execution_rows(kArrayRows) || b.bytes >= kBatchBytes ? execute_columns() : 0;
}

// Runs the insert for the first n gathered rows: statements of several rows each (as many
// as keep a statement within the parameters every engine takes), their parameters bound to
// arrays, and one statement for the rows left over.
int execute_rows(size_t n, const std::vector<size_t>& widths) {
  if (n == 0) return 0;
  size_t columns = g_batch.rows[0].size();
  size_t most =
      g_statement_rows ? std::min(g_statement_rows, kRowsPerStatement) : kRowsPerStatement;
  size_t per = std::max<size_t>(1, std::min<size_t>(most, kParamsPerStatement / columns));
  size_t sets = n / per, left = n % per;
  if (sets)
    if (int rc = execute_sets(0, per, sets, widths)) return rc;
  return left ? execute_sets(sets * per, left, 1, widths) : 0;
}

// The longest text of each column among the gathered rows.
std::vector<size_t> widths_of(size_t n) {
  std::vector<size_t> widths(n ? g_batch.rows[0].size() : 0, 1);
  for (size_t r = 0; r < n; ++r)
    for (size_t col = 0; col < widths.size(); ++col)
      if (g_batch.rows[r][col].type != UDS_LONG)
        widths[col] = std::max(widths[col], g_batch.rows[r][col].text.size() + 1);
  return widths;
}

void add_value(uint16_t type, int32_t number, const char* text) {
  if (g_batch.arrays) return column_value(type, number, text);
  g_batch.row.push_back(BatchValue{type, number, text ? std::string(text) : std::string()});
}

// Ends a gathered row: executes the rows before it when their arrays are full.
int end_batch_row() {
  if (g_batch.arrays) return end_column_row();
  Batch& b = g_batch;
  if (!b.rows.empty() && b.row.size() != b.rows[0].size()) return 2;  // a short row
  std::vector<size_t> widths = b.widths;
  widths.resize(b.row.size(), 1);
  for (size_t col = 0; col < b.row.size(); ++col)
    if (b.row[col].type != UDS_LONG)
      widths[col] = std::max(widths[col], b.row[col].text.size() + 1);
  b.rows.push_back(std::move(b.row));
  b.row.clear();
  if (b.rows.size() < execution_rows(kBatchRows) &&
      bytes_of(widths, b.rows.size()) <= kBatchBytes) {
    b.widths = std::move(widths);
    return 0;
  }
  // Full: the rows before this one go now when this one would overflow their arrays (it
  // starts the next execution), else all of them.
  bool all = b.rows.size() >= execution_rows(kBatchRows) || b.rows.size() == 1;
  size_t n = all ? b.rows.size() : b.rows.size() - 1;
  int rc = execute_rows(n, all ? widths : b.widths);
  b.rows.erase(b.rows.begin(), b.rows.begin() + static_cast<std::ptrdiff_t>(n));
  b.widths = widths_of(b.rows.size());
  return rc;
}

void separate() {
  if (!g_first) g_row += ',';
  g_first = false;
}

}  // namespace

std::string DictTextQuote(const char* text) {
  std::string out = "\"";
  for (const char* p = text ? text : ""; *p; ++p) {
    switch (*p) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        // CR LF reads back from \n; a CR alone stands for itself.
        if (p[1] == '\n') {
          out += "\\n";
          ++p;
        } else {
          out += '\r';
        }
        break;
      default:
        out += *p;  // a line feed alone stands for itself inside the quotes
        break;
    }
  }
  out += '"';
  return out;
}

void DictTextSinkBegin(std::string* out) {
  g_sink = out;
  g_row.clear();
  g_first = true;
}
void DictTextSinkEnd(void) { g_sink = nullptr; }
bool DictTextSinkActive(void) { return g_sink != nullptr; }
void DictTextSinkTable(const char* name) {
  if (g_sink) *g_sink += std::string("/* ") + name + " */\n";
}

void DictBatchLimits(size_t rows_per_execution, size_t rows_per_statement) {
  g_execution_rows = rows_per_execution;
  g_statement_rows = rows_per_statement;
}

bool DictBatchBegin(ServerRecord* c, const char* table) {
  g_batch = Batch{};
  g_columns = ColumnBatch{};
  if (g_sink || !table || !serverHasParamArrays(c)) return false;
  g_batch.c = c;
  g_batch.table = table;
  g_batch.arrays = serverHasArrayInsert(c);
  return true;
}

int DictBatchEnd(ServerRecord* c, bool write) {
  if (!batching(c)) return 0;
  int rc = 0;
  if (write)
    rc = g_batch.arrays ? execute_columns() : execute_rows(g_batch.rows.size(), g_batch.widths);
  g_batch = Batch{};
  g_columns = ColumnBatch{};
  return rc;
}

void DictRowReset(ServerRecord* c) {
  if (batching(c)) {
    g_batch.row.clear();
    if (g_batch.arrays) reset_column_row();
    return;
  }
  if (!g_sink) return serverResetRow(c);
  g_row.clear();
  g_first = true;
}

int DictAddLong(ServerRecord* c, int32_t value) {
  if (batching(c)) return add_value(UDS_LONG, value, nullptr), 0;
  if (!g_sink) return serverAddLongValue(c, value);
  separate();
  g_row += std::to_string(value);
  return 0;
}

int DictAddString(ServerRecord* c, const char* text) {
  if (batching(c)) return add_value(UDS_STRING, 0, text), 0;
  if (!g_sink) return serverAddStringValue(c, text, 1);
  separate();
  g_row += DictTextQuote(text);
  return 0;
}

int DictAddText(ServerRecord* c, const char* text) {
  if (batching(c)) return add_value(UDS_TEXT, 0, text), 0;
  if (!g_sink) return serverAddTextValue(c, text, 1);
  separate();
  g_row += DictTextQuote(text);
  return 0;
}

int DictRowFlush(ServerRecord* c) {
  if (batching(c)) return end_batch_row();
  if (!g_sink) return serverFlushRow(c);
  *g_sink += g_row;
  *g_sink += '\n';
  g_row.clear();
  g_first = true;
  return 0;
}

int32_t DictDiagId(ServerRecord* c) {
  return g_sink || !c ? 0 : static_cast<int32_t>(serverGetDiagId(c));
}
