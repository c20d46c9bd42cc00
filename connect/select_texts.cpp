// Texts of the rows of a query: one or two result columns read as strings, or in pieces
// where the column is long and the driver can read it so, keeping the last row's values.
#include "connect/server.h"
#include "foundation/memory.h"

namespace {

// One requested column: bound as a string buffer, or read in pieces after each fetch.
struct TextColumn {
  int position = 0;
  bool in_parts = false;
  ServerEntry entry{};
  hstring value = nullptr;
};

// Returns 0 when the column is ready. A column read in pieces is not bound at all; if pieces were
// asked for but the driver can't deliver them, it is bound as a 32000-byte string instead.
// Otherwise the width is the given length, at least 1.
int prepare_column(ServerRecord* c, TextColumn* col, int position, int length, int in_parts) {
  col->position = position;
  col->in_parts = in_parts && serverCanFetchLongInParts(c);
  if (col->in_parts) return 0;
  int width = in_parts ? 32000 : (length > 0 ? length : 1);
  if (serverInitEntry(&col->entry, UDS_STRING, static_cast<uint32_t>(width), 1, 0) != 0) return 2;
  return serverBindColumn(c, &col->entry, position, width);
}

// Frees the previous row's text first, which is why only the last row's value survives the loop in
// serverFetchTexts.
int read_column(ServerRecord* c, TextColumn* col) {
  mem_free(col->value);
  col->value = nullptr;
  if (col->in_parts) return serverGetLongText(c, col->position, &col->value);
  // A length of -1 marks NULL and leaves the value null. Trailing blanks are cut in the bound
  // buffer itself, so "AB  " becomes "AB" and an all-blank value also ends as null.
  if (col->entry.length != -1 && col->entry.data) {
    auto* text = static_cast<char*>(col->entry.data);
    size_t n = kvostr_len(text);
    while (n && text[n - 1] == ' ') text[--n] = 0;
    if (n) col->value = kvostr_dup(text);
  }
  return 0;
}

}  // namespace

hstring serverFetchTexts(ServerRecord* c, int position1, int length1, hstring* second,
                         int position2, int length2, int in_parts1, int in_parts2) {
  TextColumn first, other;
  bool ok = prepare_column(c, &first, position1, length1, in_parts1) == 0;
  if (ok && second) ok = prepare_column(c, &other, position2, length2, in_parts2) == 0;
  // The bound buffers are refilled by each fetch, so both columns must be prepared before the loop
  // and released only after it. With no rows, both texts stay null.
  while (ok && serverFetchRow(c) == 0) {
    if (read_column(c, &first) != 0) break;
    if (second && read_column(c, &other) != 0) break;
  }
  // Entries start zeroed, so this also runs for a column that was never prepared.
  serverReleaseEntry(&first.entry);
  serverReleaseEntry(&other.entry);
  if (second)
    *second = other.value;
  else
    mem_free(other.value);
  return first.value;
}

hstring serverSelectTexts(ServerRecord* c, int position1, int length1, hstring* second,
                          int position2, int length2, int in_parts1, int in_parts2, void* host_vars,
                          int host_var_count) {
  // Cleared before anything can fail, so the caller never sees a stale pointer after an early
  // return.
  if (second) *second = nullptr;
  if (host_var_count) serverBindHostVars(c, host_vars, host_var_count);
  if (serverExecute(c) != 0 || serverResults(c, nullptr) != 0) return nullptr;
  return serverFetchTexts(c, position1, length1, second, position2, length2, in_parts1, in_parts2);
}

// The query must be a heap string: it is freed right after parsing, whether or not that succeeded.
// Results are closed once the parse has succeeded, even if execution then fails.
hstring serverSelectRow(ServerRecord* c, char* query, int position1, int length1, hstring* second,
                        int position2, int length2, int in_parts1, int in_parts2, void* host_vars,
                        int host_var_count) {
  if (second) *second = nullptr;
  int rc = serverParse(c, query);
  mem_free(query);
  if (rc != 0) return nullptr;
  hstring text = serverSelectTexts(c, position1, length1, second, position2, length2, in_parts1,
                                   in_parts2, host_vars, host_var_count);
  serverCloseResults(c);
  return text;
}
