// Result rows into tables: the value slots the drivers bind to, binding and reading by
// column type, and the fills that pour a result set into a UdsTable.
#include <cstring>

#include "connect/odbc/odbc_driver.h"
#include "connect/pending_drivers.h"
#include "connect/server.h"
#include "foundation/memory.h"

namespace {

bool is_string(uint16_t type) { return type == UDS_STRING || type == UDS_STRING_REF; }
bool is_text(uint16_t type) { return type == UDS_TEXT || type == UDS_TEXT_REF; }
// Rounds length + 2 up to a multiple of 8 and adds 1: length 10 gives 19 / 8 = 2, so 17 bytes, and
// length 0 gives 9. The result is at least length + 3, so the length + 1 bytes recorded as
// bufferSize always fit.
size_t buffer_bytes(uint32_t length) { return ((length + 9) / 8) * 8 + 1; }

bool binds_nothing(int kind) { return kind == kKindTextTables || kind == kKindAccess; }

// Reads the fetched value of a column slot into *value.
int get_value(ServerRecord* c, ServerEntry* e, const UdsColumn* col, int position,
              UdsValue* value) {
  int kind = serverGetConnectKind(c);
  if (!server_kind_is_odbc(kind)) return pending_driver_call(c);
  // The slot's length field was handed to the driver as the indicator when the column was bound,
  // so after a fetch it holds either the value's length or the null mark.
  bool null = e->length == SQL_NULL_DATA;
  switch (e->type) {
    case UDS_INT:
      // A null short integer takes the column's user value, while a null long or byte becomes 0.
      if (null)
        *value = static_cast<UdsValue>(col->user);
      else if (col->width == 1)
        *value = static_cast<int8_t>(e->inlineValue & 0xFF);  // the one byte, sign-extended
      else
        *value = static_cast<int16_t>(e->inlineValue & 0xFFFF);
      return 0;
    case UDS_LONG:
      *value = null ? 0 : static_cast<int32_t>(e->inlineValue & 0xFFFFFFFF);
      return 0;
    case UDS_STRING:
    case UDS_STRING_REF:
      *value = reinterpret_cast<UdsValue>(OdbcBoundString(static_cast<char*>(e->data), e->length));
      return 0;
    case UDS_BYTE:
      *value = null || !e->data ? 0 : static_cast<unsigned char>(static_cast<char*>(e->data)[0]);
      return 0;
    case UDS_TEXT:
    case UDS_TEXT_REF: {
      // Long texts have no bound buffer. They are asked for by result position while the row is
      // current, and a failure there becomes the status of the whole fill.
      hstring text = nullptr;
      int rc = serverGetLongText(c, position, &text);
      *value = reinterpret_cast<UdsValue>(text);
      return rc;
    }
    default:
      *value = 0;
      return 0;
  }
}

}  // namespace

// Clears the slot and gives it storage by type. Integers live inside the slot itself, with data
// pointing at inlineValue, so an initialised slot must not be copied or moved to another address.
// The old contents are overwritten, not freed: a slot that owns memory has to go through
// serverReleaseEntry first. Returns 0, or 2 for a type without a slot or a failed allocation.
int serverInitEntry(ServerEntry* e, uint16_t type, uint32_t length, int alloc_strings,
                    int alloc_texts) {
  *e = ServerEntry{};
  e->type = type;
  e->declaredLength = length;
  auto give_buffer = [e](uint32_t n) {
    void* buffer = mem_alloc(MEM_ZEROINIT, buffer_bytes(n));
    if (!buffer) return false;
    // The buffer's address is kept in inlineValue too, and that is the copy serverReleaseEntry
    // frees. For length 10, bufferSize and length both become 11, the text and its terminator.
    e->inlineValue = reinterpret_cast<intptr_t>(buffer);
    e->data = buffer;
    e->bufferSize = n + 1;
    e->length = n + 1;
    return true;
  };
  switch (type) {
    case UDS_INT:
    case UDS_LONG:
      e->data = &e->inlineValue;
      return 0;
    case UDS_STRING:
    case UDS_STRING_REF:
      // Without alloc_strings this succeeds with data left null, which add_string later takes as
      // the sign to bind the caller's text instead of copying it.
      return !alloc_strings || give_buffer(length) ? 0 : 2;
    case UDS_BYTE:
      return !alloc_strings || give_buffer(1) ? 0 : 2;
    case UDS_TEXT:
    case UDS_TEXT_REF:
      return !alloc_texts || give_buffer(length) ? 0 : 2;
    default:
      return 2;
  }
}

void serverReleaseEntry(ServerEntry* e) {
  if (!e) return;
  // Only for these types is inlineValue an address. In an integer slot it is the number itself and
  // must not reach mem_free.
  if (is_string(e->type) || e->type == UDS_BYTE || is_text(e->type)) {
    mem_free(reinterpret_cast<void*>(e->inlineValue));
    e->inlineValue = 0;
    e->data = nullptr;
  }
  mem_free(e->ownedValue);
  e->ownedValue = nullptr;
}

// Tells whether long texts can be read after the fetch. Where the answer is false,
// serverFetchIntoUds turns text columns into bound strings before it sets up the slots.
bool serverCanFetchLongInParts(const ServerRecord* c) {
  int kind = serverGetConnectKind(c);
  return kind != kKindOracle && kind != kKindInformix && kind != kKindIngres;
}

// Ties a slot to a result column. The driver keeps the addresses of data and length and writes to
// them at each fetch, so the slot must stay in place until the last row is read.
int serverBindColumn(ServerRecord* c, ServerEntry* e, int position, int width) {
  int kind = serverGetConnectKind(c);
  if (binds_nothing(kind)) return 0;
  if (!server_kind_is_odbc(kind)) return pending_driver_call(c);
  auto* indicator = reinterpret_cast<SQLLEN*>(&e->length);
  switch (e->type) {
    case UDS_INT:
      return width == 1 ? OdbcBindColumn(c, position, SQL_C_TINYINT, e->data, 1, indicator)
                        : OdbcBindColumn(c, position, SQL_C_SHORT, e->data, 2, indicator);
    case UDS_LONG:
      return OdbcBindColumn(c, position, SQL_C_LONG, e->data, 4, indicator);
    case UDS_STRING:
    case UDS_STRING_REF:
      // bufferSize counts the terminator, as SQL_C_CHAR requires: a column of width 10 is bound
      // with 11.
      return OdbcBindColumn(c, position, SQL_C_CHAR, e->data, e->bufferSize, indicator);
    case UDS_BYTE:
      // Two bytes, one for the character and one for the terminator the driver writes after it.
      return OdbcBindColumn(c, position, SQL_C_CHAR, e->data, 2, indicator);
    default:
      return 0;  // long texts are read after the fetch; handles are not read
  }
}

int serverBindDouble(ServerRecord* c, double* destination, int position, intptr_t* indicator) {
  int kind = serverGetConnectKind(c);
  if (kind == kKindAccess) return 0;
  // Only an ODBC connection holds an ODBC context.
  if (!server_kind_is_odbc(kind)) return 2;
  return OdbcBindColumn(c, position, SQL_C_DOUBLE, destination, 8,
                        reinterpret_cast<SQLLEN*>(indicator));
}

// Turns a value bound by serverBindDouble into a result after the fetch; a null reads as 1.0. For
// the Access kind it answers 0 and leaves *out as it was, so the caller must have set it.
int serverGetDouble(ServerRecord* c, const double* bound, intptr_t indicator, double* out) {
  int kind = serverGetConnectKind(c);
  if (kind == kKindAccess) return 0;
  if (!server_kind_is_odbc(kind)) return 2;
  *out = indicator == SQL_NULL_DATA ? 1.0 : *bound;
  return 0;
}

int serverGetLongText(ServerRecord* c, int position, hstring* out) {
  *out = nullptr;
  if (!server_kind_is_odbc(serverGetConnectKind(c))) return pending_driver_call(c);
  return OdbcGetLongTextCrLf(c, position, out);
}

// Sets up a slot per fetched column, reads rows until the driver stops, and passes each value
// through the column's hooks. The columns list ends at the first negative entry, and null means
// all columns; null positions mean result columns 1, 2, 3 in list order. The caller sets
// computedCount in the state beforehand, as it is read here and not reset.
int serverFetchIntoUds(ServerRecord* c, UdsTable* t, const int* columns, const int* positions,
                       ServerFetchState* state) {
  if (!t) return 2;
  // Fetching may retype text columns in the table's descriptors: give the table its own
  // first, so a layout it shares with other tables is never changed under them.
  if (!uds_own_cols(t)) return 2;
  ServerFetchState local{};
  ServerFetchState* s = state ? state : &local;
  s->connection = c;
  s->table = t;
  s->block = t;
  s->fetched = 0;
  s->column = 0;
  s->descriptor = nullptr;
  s->row = nullptr;
  s->value = 0;
  s->rejected = 0;
  int* made = nullptr;
  // made is set only when the list is built here, so that a list passed by the caller is never
  // freed.
  if (!columns) columns = made = uds_all_cols(t);
  int n = 0;
  while (columns && columns[n] >= 0) ++n;
  s->columnCount = n;
  // At least one slot is requested, so that an empty column list does not ask for zero bytes.
  auto* entries =
      static_cast<ServerEntry*>(mem_alloc(MEM_ZEROINIT, sizeof(ServerEntry) * (n ? n : 1)));
  if (!entries) {
    mem_free(made);
    return 2;
  }
  // The last computedCount columns of the list have no result column. With 5 columns and 2
  // computed, indexes 0 to 2 are bound and 3 and 4 are left to their hooks.
  int fetched_columns = n - s->computedCount;
  s->status = 0;
  bool in_parts = serverCanFetchLongInParts(c);
  for (int i = 0; i < n; ++i) {
    int col = columns[i];
    if (col >= t->ncols) {
      s->status = 2;
      break;
    }
    UdsColumn* d = &t->cols[col];
    // Must come before the slot is set up: its buffer size and binding follow from the new type
    // and width.
    if (!in_parts && is_text(d->type)) {
      d->type = d->type == UDS_TEXT ? UDS_STRING : UDS_STRING_REF;
      d->width = 32000;
    }
    s->column = col;
    s->descriptor = d;
    // The hook runs before the slot is made, so a type or width it changes still takes effect, and
    // a status it sets stops further binding.
    if (d->fetchBegin) d->fetchBegin(s, d->fetchBeginContext);
    if (i < fetched_columns && s->status == 0) {
      int position = positions ? positions[i] : i + 1;
      int rc = serverInitEntry(&entries[i], d->type,
                               static_cast<uint32_t>(d->width > 0 ? d->width : 0), 1, 0);
      if (rc == 0) rc = serverBindColumn(c, &entries[i], position, d->width);
      s->status = static_cast<uint16_t>(rc);
    }
  }
  while (s->status == 0 || s->status == 3) {
    int rc = serverFetchRow(c);
    // 3 passes over this fetch without adding a row; any other non-zero answer ends the reading.
    if (rc == 3) continue;
    if (rc != 0) break;
    ++s->fetched;
    UdsRow row = uds_alloc_row(t);
    if (!row) {
      s->status = 2;
      break;
    }
    s->row = row;
    for (int i = 0; i < n && s->status == 0; ++i) {
      int col = columns[i];
      UdsColumn* d = &t->cols[col];
      s->column = col;
      s->descriptor = d;
      s->value = 0;
      if (i < fetched_columns) {
        int position = positions ? positions[i] : i + 1;
        s->status = static_cast<uint16_t>(get_value(c, &entries[i], d, position, &s->value));
      } else {
        // A computed column starts from what the new row already holds, and its hook may replace
        // that.
        s->value = row[col];
      }
      // A false answer from the hook is only counted; the value is still stored and the row still
      // goes into the table.
      if (d->fetchValue && !d->fetchValue(s, d->fetchValueContext)) ++s->rejected;
      row[col] = s->value;
    }
    uds_insert_row(t, row);
  }
  s->block = t;
  s->row = nullptr;
  s->value = 0;
  // Runs after a failure too, so that each end hook can undo what its begin hook did. It stops at
  // the same out-of-range column as the set-up loop, so the slots released are those the set-up
  // reached.
  for (int i = 0; i < n; ++i) {
    int col = columns[i];
    if (col >= t->ncols) break;
    UdsColumn* d = &t->cols[col];
    s->column = col;
    s->descriptor = d;
    if (d->fetchEnd) d->fetchEnd(s, d->fetchEndContext);
    if (i < fetched_columns) serverReleaseEntry(&entries[i]);
  }
  mem_free(entries);
  mem_free(made);
  return s->status;
}

// The order is fixed: variables are bound before execution, and results are opened before the
// first fetch. It does not close the results, which is left to the caller on success and failure
// alike.
int serverExecIntoUds(ServerRecord* c, UdsTable* t, const int* columns, const int* positions,
                      void* host_vars, int host_var_count, ServerFetchState* state) {
  if (host_var_count) serverBindHostVars(c, host_vars, host_var_count);
  int rc = serverExecute(c);
  if (rc == 0) rc = serverResults(c, nullptr);
  if (rc != 0) return rc;
  return serverFetchIntoUds(c, t, columns, positions, state);
}

// Takes ownership of query and frees it on every path, so callers pass a copy and must not use it
// afterwards.
int serverQueryToUds(ServerRecord* c, UdsTable* t, char* query, const int* columns,
                     const int* positions, void* host_vars, int host_var_count) {
  if (!query || !t) {
    mem_free(query);
    return 2;
  }
  int rc = serverParse(c, query);
  mem_free(query);
  if (rc != 0) return rc;
  int fill = serverExecIntoUds(c, t, columns, positions, host_vars, host_var_count, nullptr);
  int close = serverCloseResults(c);
  // The fill's error outranks the close's: fill 2 and close 0 give 2, and a close failure is
  // reported only after a good fill.
  return fill != 0 ? fill : close;
}

int serverReadTable(ServerRecord* c, UdsTable* t, ServerFetchState* state, const char* filter) {
  if (!t) return 2;
  const char* name = uds_get_name(t);
  int rc = serverSelectTableFiltered(c, name, filter);
  if (rc == 0) rc = serverExecIntoUds(c, t, nullptr, nullptr, nullptr, 0, state);
  // Closed even when the select or the fill failed; the first error is the one returned, and it
  // also replaces the status in the caller's state.
  int end = serverCloseTableRead(c);
  if (rc == 0) rc = end;
  if (state) state->status = static_cast<uint16_t>(rc);
  return rc;
}

// Describes the query first, because the table needs one text column per result column before it
// can be filled. On failure *table stays null and *columns 0; on success the caller owns the
// table.
int serverQueryToTextTable(ServerRecord* c, const char* query, UdsTable** table, int* columns) {
  if (table) *table = nullptr;
  if (columns) *columns = 0;
  if (!query || !table) return 2;
  int n = serverDescribeResultColumns(c, query);
  if (n < 0) return 2;
  UdsTable* t = uds_create();
  if (!t) return 2;
  for (int i = 0; i < n; ++i) uds_add_col(t, UDS_TEXT, nullptr, 0, nullptr, ' ');
  // The copy is needed because serverQueryToUds frees the text it is given.
  int rc = serverQueryToUds(c, t, kvostr_dup(query), nullptr, nullptr, nullptr, 0);
  if (rc != 0) {
    uds_delete(t);
    return rc;
  }
  *table = t;
  if (columns) *columns = n;
  return 0;
}

int serverKindOfDbms(int32_t dbms) {
  switch (dbms) {
    case DBMS_DBASE3:
    case DBMS_DBASE4:
    case DBMS_FOXPRO:
    case DBMS_CLIPPER:
      return kKindGenericOdbc;
    default:
      return dbms_server_type(dbms);
  }
}
