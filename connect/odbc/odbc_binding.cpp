// The ODBC driver's value side: result columns bound and converted, typed and long-text
// reads, statement parameters, timestamps, and the result calls of the repository server.
#include <cstring>
#include <string>

#include "connect/odbc/odbc_driver.h"
#include "foundation/memory.h"
#include "kelvo/reset.h"

// Governs the cutting of trailing blanks in OdbcBoundString for all connections at once. Code that
// turns it off has to put it back, or later reads keep their padding.
bool OdbcTrimFetchedText = true;

namespace {

// One slot for each parameter number. The storage is static because ODBC reads a bound parameter
// at execution, after the binding function has returned. All connections share the slots, so a
// timestamp must be executed before its number is bound again.
OdbcTimestamp g_timestamp_slots[kOdbcTimestampSlots];
char g_column_name[256];

// True only when a statement handle exists. With allocate set, a missing handle is created on an
// open connection, which the parameter calls need because they may come before any prepare; the
// result calls pass false, since without a statement there is nothing to read.
bool get_statement(ServerRecord* c, OdbcContext** ctx, bool allocate) {
  *ctx = OdbcGetContext(c);
  if (!*ctx) return false;
  if (!(*ctx)->statement && allocate && (*ctx)->connection &&
      (*ctx)->api.SQLAllocStmt((*ctx)->connection, &(*ctx)->statement) != SQL_SUCCESS) {
    (*ctx)->statement = nullptr;
    // The handle is nulled before the report, so a failed allocation is tried again by the next
    // call.
    OdbcReportError(*ctx, c);
  }
  return (*ctx)->statement != nullptr;
}

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

void reset_state() {
  std::memset(g_timestamp_slots, 0, sizeof g_timestamp_slots);
  OdbcTrimFetchedText = true;
}
const KvoResetRegistrar kReset(&reset_state);

}  // namespace

// Columns count from 1. The driver keeps the buffer and indicator addresses and writes to them at
// each fetch, so both must outlive the fetch loop. Only a plain SQL_SUCCESS counts as bound.
int OdbcBindColumn(ServerRecord* c, int column, SQLSMALLINT c_type, void* buffer, SQLLEN size,
                   SQLLEN* indicator) {
  OdbcContext* ctx;
  if (!get_statement(c, &ctx, false)) return 2;
  return ctx->api.SQLBindCol(ctx->statement, static_cast<SQLUSMALLINT>(column), c_type, buffer,
                             size, indicator) == SQL_SUCCESS
             ? 0
             : 2;
}

// Null stands both for a database NULL and for a text of blanks only. Trimming shortens the
// caller's buffer in place and keeps leading blanks: "  ab  " gives "  ab".
hstring OdbcBoundString(char* buffer, SQLLEN indicator) {
  if (indicator == SQL_NULL_DATA || !buffer) return nullptr;
  if (OdbcTrimFetchedText) {
    size_t n = std::strlen(buffer);
    while (n && buffer[n - 1] == ' ') buffer[--n] = 0;
  }
  // This test runs with trimming switched off as well: "ab  " then keeps its blanks, but a wholly
  // blank value still becomes null.
  const char* p = buffer;
  while (*p == ' ') ++p;
  if (!*p) return nullptr;
  return kvostr_dup(buffer);
}

// Hands back the raw ODBC code rather than the 0 or 2 of its neighbours, so callers can see
// SQL_SUCCESS_WITH_INFO for a cut value and SQL_NO_DATA_FOUND, neither of which is reported as an
// error.
int OdbcGetColumnData(ServerRecord* c, void* buffer, SQLLEN size, int column, SQLSMALLINT c_type,
                      SQLLEN* indicator) {
  OdbcContext* ctx;
  if (!get_statement(c, &ctx, false)) return SQL_ERROR;
  SQLRETURN rc = ctx->api.SQLGetData(ctx->statement, static_cast<SQLUSMALLINT>(column), c_type,
                                     buffer, size, indicator);
  if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) OdbcReportError(ctx, c);
  return rc;
}

// Returns 0 with a null out for a NULL or blank value, and 2 when reading fails. Otherwise out
// receives a new string made by OdbcCrLf.
int OdbcGetLongTextCrLf(ServerRecord* c, int column, hstring* out) {
  *out = nullptr;
  OdbcContext* ctx;
  if (!get_statement(c, &ctx, false)) return 2;
  enum : int { kPiece = 600 };
  char piece[kPiece];
  std::string text;  // the pieces are joined here, then handed out as one heap string
  SQLLEN indicator = 0;
  SQLRETURN rc;
  // Each SQLGetData call continues where the last one stopped, and SQL_SUCCESS_WITH_INFO says that
  // more is left. A piece holds 599 characters and its terminator, so a text of 1500 arrives as
  // 599, 599 and 302.
  for (;;) {
    std::memset(piece, 0, sizeof piece);
    rc = ctx->api.SQLGetData(ctx->statement, static_cast<SQLUSMALLINT>(column), SQL_C_CHAR, piece,
                             kPiece, &indicator);
    if (rc != SQL_SUCCESS_WITH_INFO || indicator == SQL_NULL_DATA) break;
    text += piece;
  }
  if (rc != SQL_SUCCESS && !(rc == SQL_SUCCESS_WITH_INFO && indicator == SQL_NULL_DATA)) {
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) OdbcReportError(ctx, c);
    return 2;
  }
  if (indicator == SQL_NULL_DATA) return 0;
  // The loop ends before adding the piece that came with plain SQL_SUCCESS, so the last one, 302
  // characters in the example, is joined here.
  text += piece;
  if (text.find_first_not_of(" \t\r\n") == std::string::npos) return 0;
  *out = OdbcCrLf(text.c_str());
  return 0;
}

// Asks for the value with a one-byte buffer, so being told of a cut value is expected and the
// indicator carries the length. NULL and an unknown total both give 0; raw keeps the indicator
// itself, -1 or -4, to tell them apart.
SQLLEN OdbcGetDataLength(ServerRecord* c, int column, SQLLEN* raw) {
  OdbcContext* ctx;
  if (!get_statement(c, &ctx, false)) return 2;
  char one[1];
  SQLLEN indicator = 0;
  SQLRETURN rc = ctx->api.SQLGetData(ctx->statement, static_cast<SQLUSMALLINT>(column),
                                     SQL_C_DEFAULT, one, 1, &indicator);
  if (raw) *raw = indicator;
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
    OdbcReportError(ctx, c);
    return 0;
  }
  return indicator == SQL_NO_TOTAL || indicator == SQL_NULL_DATA ? 0 : indicator;
}

// Numbers count from 1. The value is not copied: value and indicator must stay valid until the
// statement is executed.
int OdbcBindParameter(ServerRecord* c, int number, SQLSMALLINT c_type, SQLSMALLINT sql_type,
                      SQLULEN size, SQLSMALLINT scale, void* value, SQLLEN* indicator,
                      SQLLEN buffer_size) {
  OdbcContext* ctx;
  if (number < 1 || !get_statement(c, &ctx, true)) return 2;
  SQLSMALLINT direction = SQL_PARAM_INPUT;
  // Outside Informix, an entry in reposParams with a bit from 0x8000 upward makes the parameter
  // input and output: 0x8000 does, 0x7FFF does not. The limit of 40 keeps the index within 0 to
  // 39.
  if (c->dbms != DBMS_INFORMIX && c->versionGiven && c->reposParams && number <= 40 &&
      (c->reposParams[number - 1] & 0xFFFF8000u))
    direction = SQL_PARAM_INPUT_OUTPUT;
  SQLRETURN rc;
  // SQLBindParameter may be absent from the loaded driver manager. The older SQLSetParam takes
  // neither a direction nor a buffer size, so both are dropped on that path.
  if (ctx->api.SQLBindParameter)
    rc = ctx->api.SQLBindParameter(ctx->statement, static_cast<SQLUSMALLINT>(number), direction,
                                   c_type, sql_type, size, scale, value, buffer_size, indicator);
  else
    rc = ctx->api.SQLSetParam(ctx->statement, static_cast<SQLUSMALLINT>(number), c_type, sql_type,
                              size, scale, value, indicator);
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) OdbcReportError(ctx, c);
  return rc == SQL_SUCCESS ? 0 : 2;
}

int OdbcBindParamString(ServerRecord* c, const char* text, intptr_t length, int number,
                        intptr_t* indicator) {
  SQLSMALLINT sql_type = SQL_VARCHAR;
  // A character parameter may not be declared with size 0, so an empty text is declared as 1 while
  // its real length still goes along as the buffer size.
  SQLULEN size = length > 0 ? static_cast<SQLULEN>(length) : 1;
  // Informix gets the fixed type and, where known, the declared width of the column: three
  // characters meant for a column of 20 are bound with size 20.
  if (c && c->dbms == DBMS_INFORMIX) {
    sql_type = SQL_CHAR;
    if (ServerEntry* e = serverGetEntry(c, number); e && e->declaredLength)
      size = e->declaredLength;
  }
  return OdbcBindParameter(c, number, SQL_C_CHAR, sql_type, size, 0, const_cast<char*>(text),
                           indicator, length);
}

// Long text keeps SQL_LONGVARCHAR on Informix too; the declared column width is not consulted.
int OdbcBindParamText(ServerRecord* c, const char* text, intptr_t length, int number,
                      intptr_t* indicator) {
  return OdbcBindParameter(c, number, SQL_C_CHAR, SQL_LONGVARCHAR,
                           length > 0 ? static_cast<SQLULEN>(length) : 1, 0,
                           const_cast<char*>(text), indicator, length);
}

// Sizes are passed as 0 here and in the next two functions, because ODBC takes the width of these
// integers from their types.
int OdbcBindParamLong(ServerRecord* c, void* value, int number, intptr_t* indicator) {
  return OdbcBindParameter(c, number, SQL_C_LONG, SQL_INTEGER, 0, 0, value, indicator, 0);
}
int OdbcBindParamShort(ServerRecord* c, void* value, int number, intptr_t* indicator) {
  return OdbcBindParameter(c, number, SQL_C_SHORT, SQL_SMALLINT, 0, 0, value, indicator, 0);
}
int OdbcBindParamTinyint(ServerRecord* c, void* value, int number, intptr_t* indicator) {
  return OdbcBindParameter(c, number, SQL_C_TINYINT, SQL_TINYINT, 0, 0, value, indicator, 0);
}

// A number without a slot is refused before anything is bound. A null value puts 1 January 1900
// into the slot; whether the database receives NULL depends on the indicator. The size 19 is the
// length of "yyyy-mm-dd hh:mm:ss", without a fraction.
int OdbcBindParamTimestamp(ServerRecord* c, const struct tm* value, int number,
                           intptr_t* indicator) {
  if (number < 1 || number > kOdbcTimestampSlots) return 2;
  OdbcTimestamp* slot = &g_timestamp_slots[number - 1];
  if (value)
    OdbcTimestampFromTm(value, slot);
  else
    *slot = OdbcTimestamp{1900, 1, 1, 0, 0, 0, 0};
  return OdbcBindParameter(c, number, SQL_C_TIMESTAMP, SQL_TIMESTAMP, 19, 0, slot, indicator, 0);
}

SQLLEN OdbcNullDataLength(void) { return SQL_NULL_DATA; }
SQLLEN OdbcNullTerminatedLength(void) { return SQL_NTS; }

int OdbcIsConnected(ServerRecord* c) { return OdbcGetContext(c) ? 1 : 0; }

// Drops the whole statement, and its bindings and unread rows go with it. The handle must be
// nulled, or get_statement would hand out a freed one. Having nothing to cancel counts as success.
int OdbcCancel(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->statement) return 0;
  SQLRETURN rc = ctx->api.SQLFreeStmt(ctx->statement, SQL_DROP);
  ctx->statement = nullptr;
  return rc;
}

// The answer 0 covers a statement without results as well as a missing statement or a failed call;
// only the failed call is reported.
int OdbcResultColumnCount(ServerRecord* c) {
  OdbcContext* ctx;
  if (!get_statement(c, &ctx, false)) return 0;
  SQLSMALLINT n = 0;
  SQLRETURN rc = ctx->api.SQLNumResultCols(ctx->statement, &n);
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
    OdbcReportError(ctx, c);
    return 0;
  }
  return n;
}

int OdbcResultColumnType(ServerRecord* c, int column) {
  OdbcContext* ctx;
  if (!get_statement(c, &ctx, false)) return 2;
  SQLLEN type = 0;
  SQLRETURN rc = ctx->api.SQLColAttributes(ctx->statement, static_cast<SQLUSMALLINT>(column),
                                           SQL_COLUMN_TYPE, nullptr, 0, nullptr, &type);
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
    OdbcReportError(ctx, c);
    return 2;
  }
  // Small numbers and decimals become 0, long integers 1, timestamps 3 and variable binary 4.
  // Everything else, character types included, becomes 2, which is also the answer on failure.
  switch (type) {
    case SQL_TINYINT:
    case SQL_DECIMAL:
    case SQL_SMALLINT:
      return 0;
    case SQL_INTEGER:
      return 1;
    case SQL_TIMESTAMP:
      return 3;
    case SQL_VARBINARY:
      return 4;
    default:
      return 2;
  }
}

// The name lies in one static buffer that the next call overwrites, so a caller that keeps it must
// copy it first.
const char* OdbcResultColumnName(ServerRecord* c, int column) {
  OdbcContext* ctx;
  if (get_statement(c, &ctx, false)) {
    SQLSMALLINT length = 0;
    ctx->api.SQLColAttributes(ctx->statement, static_cast<SQLUSMALLINT>(column), SQL_COLUMN_NAME,
                              g_column_name, sizeof g_column_name, &length, nullptr);
    g_column_name[sizeof g_column_name - 1] = 0;
  }
  return g_column_name;
}

// Reads back the slot that OdbcBindParamTimestamp bound under the same number, so it must run
// before that number is bound again. Without flag 0x10 or with an index out of range, out is left
// alone.
int OdbcProcedureOutput(ServerRecord*, int index, uint32_t flags, struct tm* out) {
  if ((flags & 0x10) && out && index >= 1 && index <= kOdbcTimestampSlots)
    OdbcTimestampToTm(&g_timestamp_slots[index - 1], out);
  return 0;
}

void OdbcTimestampToTm(const OdbcTimestamp* ts, struct tm* out) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  std::memset(out, 0, sizeof *out);
  out->tm_sec = ts->second;
  out->tm_min = ts->minute;
  out->tm_hour = ts->hour;
  out->tm_mday = ts->day;
  out->tm_mon = ts->month - 1;
  out->tm_year = ts->year - 1900;
  // A month outside 1 to 12 is counted as January so that the table lookups below stay in bounds;
  // tm_mon keeps the value as it came.
  int month = ts->month >= 1 && ts->month <= 12 ? ts->month : 1;
  int yday = ts->day - 1;
  // Adds the full months before the date, with the leap day counted in February: 1 March 2024
  // gives 0 + 31 + 29 = 60.
  for (int m = 1; m < month; ++m) yday += kDays[m - 1] + (m == 2 && leap(ts->year) ? 1 : 0);
  out->tm_yday = yday;
  // Days since Sunday from the day number of the proleptic Gregorian calendar.
  long y = ts->year - (month < 3 ? 1 : 0);
  // January and February belong to the previous year in this sum, so that a leap day counts only
  // from March on. For 1 March 2024 it is 2024 + 506 - 20 + 5 + 2 + 1 = 2518, and the remainder by
  // 7 is 5, a Friday.
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  long w = (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + ts->day) % 7;
  out->tm_wday = static_cast<int>(w < 0 ? w + 7 : w);
  // A negative value leaves it to the C library to work out daylight saving time.
  out->tm_isdst = -1;
}

// Undoes the offsets of struct tm: year 124 and month 2 become 2024 and 3. That record has no part
// below a second, so a fraction is lost on the way through OdbcTimestampToTm and back.
void OdbcTimestampFromTm(const struct tm* in, OdbcTimestamp* ts) {
  ts->year = static_cast<SQLSMALLINT>(in->tm_year + 1900);
  ts->month = static_cast<SQLUSMALLINT>(in->tm_mon + 1);
  ts->day = static_cast<SQLUSMALLINT>(in->tm_mday);
  ts->hour = static_cast<SQLUSMALLINT>(in->tm_hour);
  ts->minute = static_cast<SQLUSMALLINT>(in->tm_min);
  ts->second = static_cast<SQLUSMALLINT>(in->tm_sec);
  ts->fraction = 0;
}
