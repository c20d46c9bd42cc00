// The ODBC driver's connection side: loading the driver manager and its entry points,
// logging on and off, error reports, the one statement of a connection, transactions,
// bulk mode and the data-source list.
#include "connect/odbc/odbc_driver.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "companions/resources/resources.h"
#include "connect/odbc/odbc_catalog.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "foundation/string_lib.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "schemagen/options.h"
#include "state/current_window.h"

namespace {

// Runs an ODBC connection through the C interface of a driver manager found at run time. OdbcLoad
// fills the entry table and allocates the environment and connection handles, OdbcOpen logs on
// with them, OdbcClose logs off but keeps them for another open, and OdbcUnload releases them. All
// state sits in the OdbcContext hung on the record, and each operation fetches it through
// OdbcGetContext first. A connection has one statement, allocated on demand by OdbcPrepare and
// dropped when its results are closed. Failures go through OdbcReportError, which must run while
// the failing handle is still in the context.
enum : int { kIdsEnvFailed = 1100, kIdsConnFailed = 1101 };

// One entry point to look up: OdbcLoad fails when a required one is absent, while an optional one
// leaves a null slot that must be tested before the call.
struct EntryName {
  const char* name;
  bool required;
};

// Entries 1 to 30 in lookup order; the order matches OdbcEntries.
const EntryName kEntryNames[] = {
    {"SQLAllocConnect", true},   {"SQLAllocEnv", true},       {"SQLAllocStmt", true},
    {"SQLFreeConnect", true},    {"SQLFreeEnv", true},        {"SQLFreeStmt", true},
    {"SQLConnect", true},        {"SQLDriverConnect", false}, {"SQLDisconnect", true},
    {"SQLError", true},          {"SQLExecute", true},        {"SQLFetch", true},
    {"SQLPrepare", true},        {"SQLDataSources", true},    {"SQLGetData", true},
    {"SQLGetInfo", true},        {"SQLBindCol", true},        {"SQLTransact", true},
    {"SQLTables", true},         {"SQLColumns", true},        {"SQLStatistics", true},
    {"SQLGetFunctions", true},   {"SQLPrimaryKeys", true},    {"SQLForeignKeys", true},
    {"SQLSetParam", true},       {"SQLNumResultCols", true},  {"SQLGetTypeInfo", false},
    {"SQLBindParameter", false}, {"SQLColAttributes", true},  {"SQLExecDirect", false},
};
// OdbcLoad writes the structure as a plain array of pointers, so 30 names plus the two entries it
// looks up by hand must make 32 pointers. The check covers the count only: a name moved out of
// order still compiles and puts a function in the wrong member.
static_assert(sizeof(OdbcEntries) == (std::size(kEntryNames) + 2) * sizeof(void*));

// A resource text longer than 99 characters is cut to fit the buffer.
void show_stop(int id) {
  char text[100];
  LoadString(res_module(), id, text, sizeof text);
  KelvoMessageBox(serverGetMsgWindow(), text, kKelvoAppName, MB_ICONSTOP);
}

// Null, empty and all-space texts count alike as "not given".
bool blank(const char* s) {
  if (!s) return true;
  // The cast matters for letters beyond ASCII: a negative char passed to isspace is undefined
  // behaviour.
  for (; *s; ++s)
    if (!std::isspace(static_cast<unsigned char>(*s))) return false;
  return true;
}

// Appends "KEY=value;". A value holding ';', '{' or '}' is braced, its '}' doubled, so
// that it reads back as one value; any other value goes as it is, since drivers take
// the braces of a value that needs none as part of it.
hstring append_value(hstring out, const char* key, const char* value) {
  // A blank value leaves out the key as well, so the driver never sees an empty "UID=;".
  if (blank(value)) return out;
  out = kvostr_append(out, key);
  // With the key "PWD=", the value ab goes out as PWD=ab; while a}b;c goes out as PWD={a}}b;c};
  // with its closing brace doubled by the loop below.
  if (!std::strpbrk(value, ";{}")) {
    out = kvostr_append(out, value);
    return kvostr_append_char(out, ';');
  }
  out = kvostr_append_char(out, '{');
  for (const char* p = value; *p; ++p) {
    if (*p == '}') out = kvostr_append_char(out, '}');
    out = kvostr_append_char(out, *p);
  }
  return kvostr_append(out, "};");
}

// Null gives 0, which fits the empty string that odbc_connect passes in its place.
SQLSMALLINT text_length(const char* s) { return s ? static_cast<SQLSMALLINT>(std::strlen(s)) : 0; }

// Picks one of two ways to log on and hands back the raw ODBC result, so that OdbcOpen can judge
// and report it.
int odbc_connect(ServerRecord* c, OdbcContext* ctx, const char* dsn, const char* login,
                 const char* password, HWND owner) {
  auto dbms = static_cast<DbmsId>(c->dbms);
  // An equals sign marks a connection string: "DSN=sales" is one, "sales" is a name. The record's
  // databaseIsDsnName flag overrules this for a data source whose own name contains the sign.
  bool connection_string = !blank(dsn) && std::strchr(dsn, '=') && !c->databaseIsDsnName;
  // Without a data source the DBMSs that connect by driver name build the string from
  // the login alone; a DSN name always goes to SQLConnect, where no value is parsed.
  bool by_string =
      ctx->api.SQLDriverConnect &&
      (connection_string ||
       (blank(dsn) && (dbms == DBMS_ACCESS || dbms == DBMS_AS400 || dbms == DBMS_INFORMIX)));
  // This way is also taken when the driver manager has no SQLDriverConnect, whatever the form of
  // dsn.
  if (!by_string)
    return ctx->api.SQLConnect(
        ctx->connection, reinterpret_cast<SQLCHAR*>(const_cast<char*>(dsn ? dsn : "")),
        text_length(dsn), reinterpret_cast<SQLCHAR*>(const_cast<char*>(login ? login : "")),
        text_length(login), reinterpret_cast<SQLCHAR*>(const_cast<char*>(password ? password : "")),
        text_length(password));
  // A caller's connection string becomes the base and the login and password are added behind it.
  // Without one the text holds just the login parts and may be null.
  hstring text = OdbcConnectString(connection_string ? dsn : nullptr, nullptr, login, password);
  // Receives the completed connection string, which can repeat the password and is therefore
  // cleared below as well.
  SQLCHAR out[350] = {};
  SQLSMALLINT out_length = 0;
  // SQL_DRIVER_NOPROMPT keeps the driver from asking for missing values in a dialog; an incomplete
  // string comes back as a failure instead.
  SQLRETURN rc = ctx->api.SQLDriverConnect(
      ctx->connection, owner, reinterpret_cast<SQLCHAR*>(text ? text : const_cast<char*>("")),
      static_cast<SQLSMALLINT>(kvostr_len(text)), out, sizeof out, &out_length,
      SQL_DRIVER_NOPROMPT);
  server_wipe_free(text);
  // A plain memset on a buffer that is not read again may be optimised away; explicit_bzero is
  // not.
  explicit_bzero(out, sizeof out);
  return rc;
}

// Asks the connected driver, not the driver manager, so it needs a live connection. A failed query
// counts as "not supported".
bool has_function(OdbcContext* ctx, SQLUSMALLINT id) {
  SQLUSMALLINT present = 0;
  SQLRETURN rc = ctx->api.SQLGetFunctions(ctx->connection, id, &present);
  return rc == SQL_SUCCESS && present;
}

// stand-in: targets
inline int access_after_connect(ServerRecord*) { return 0; }  // Access module steps

// Both buffers are shared by all connections: a pointer returned from them holds its text only
// until the same function is called again.
char g_quote_buffer[4];
char g_default_db[32];

}  // namespace

// Looks at the last character written, so an existing pair stays as it is: "a\nb" becomes
// "a\r\nb", "a\r\nb" is unchanged and "\n\n" becomes "\r\n\r\n". The text must not be null.
hstring OdbcCrLf(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n' && !(out.size() && out.back() == '\r')) out += '\r';
    out += *p;
  }
  return kvostr_dup(out.c_str());
}

OdbcContext* OdbcGetContext(ServerRecord* c) {
  if (c && !server_kind_is_odbc(static_cast<int>(c->connectKind))) return nullptr;
  return c ? static_cast<OdbcContext*>(c->driverData) : nullptr;
}

// Returns null when every part is blank. Otherwise the caller owns the text and, as it may hold a
// password, should wipe it as odbc_connect does. The base comes first because ODBC takes the first
// of a repeated keyword: a UID already in the base wins over the login.
hstring OdbcConnectString(const char* base, const char* dsn, const char* login,
                          const char* password) {
  hstring out = nullptr;
  if (!blank(base)) {
    out = kvostr_dup(base);
    size_t n = kvostr_len(out);
    // Without the separator the next key would run into the base's last value, as in
    // "DSN=salesUID=u1".
    if (n && out[n - 1] != ';') out = kvostr_append_char(out, ';');
  }
  out = append_value(out, "DSN=", dsn);
  out = append_value(out, "UID=", login);
  out = append_value(out, "PWD=", password);
  return out;
}

// Must succeed before OdbcOpen. On a failure after the context is attached, the context stays on
// the record and OdbcUnload releases whatever was already allocated.
int OdbcLoad(ServerRecord* c) {
  HMODULE library = serverLoadClientLibrary("ODBC32.DLL", static_cast<DbmsId>(c->dbms), 1);
  c->clientLibrary = library;
  if (!library) return 2;
  // Zeroed memory matters: a null handle is how OdbcClose and OdbcUnload know that there is
  // nothing to free.
  auto* ctx = static_cast<OdbcContext*>(mem_alloc(MEM_ZEROINIT, sizeof(OdbcContext)));
  if (!ctx) return 2;
  c->driverData = ctx;
  auto** slots = reinterpret_cast<void**>(&ctx->api);
  for (size_t i = 0; i < std::size(kEntryNames); ++i) {
    // Slot i takes the address of name i, so slot 0 is SQLAllocConnect. A missing optional entry
    // leaves null in its slot.
    slots[i] = kvoProcAs<void*>(GetProcAddress(library, kEntryNames[i].name));
    if (!slots[i] && kEntryNames[i].required) {
      serverReportMissingEntry(static_cast<DbmsId>(c->dbms));
      // The later slots are still null here, but so are both handles, and OdbcUnload then calls no
      // entry.
      return 2;
    }
  }
  if (ctx->api.SQLAllocEnv(&ctx->environment) != SQL_SUCCESS) {
    // Cleared in case the failed call wrote something, so that OdbcUnload does not free an invalid
    // handle.
    ctx->environment = nullptr;
    show_stop(kIdsEnvFailed);
    serverReportMissingEntry(static_cast<DbmsId>(c->dbms));
    return 2;
  }
  if (ctx->api.SQLAllocConnect(ctx->environment, &ctx->connection) != SQL_SUCCESS) {
    ctx->connection = nullptr;
    show_stop(kIdsConnFailed);
    serverReportMissingEntry(static_cast<DbmsId>(c->dbms));
    return 2;
  }
  // The autocommit switch of the transactions and of bulk mode.
  ctx->api.SQLSetConnectOption =
      kvoProcAs<OdbcSetConnectOptionFn>(GetProcAddress(library, "SQLSetConnectOption"));
  // Parameter arrays, where the driver manager has them.
  ctx->api.SQLSetStmtAttr = kvoProcAs<OdbcSetStmtAttrFn>(GetProcAddress(library, "SQLSetStmtAttr"));
  ctx->connected = 0;
  return 0;
}

// The connection goes before the environment it was allocated from, as ODBC refuses to free an
// environment that still has connections. Call OdbcClose first, since a connected handle cannot be
// freed either. With driverData null, later calls find no context and do nothing or return their
// failure value.
void OdbcUnload(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx) return;
  if (ctx->connection) ctx->api.SQLFreeConnect(ctx->connection);
  if (ctx->environment) ctx->api.SQLFreeEnv(ctx->environment);
  mem_free(ctx);
  c->driverData = nullptr;
}

int OdbcReportError(OdbcContext* ctx, ServerRecord* c, bool info) {
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLCHAR message[512] = {};
  SQLSMALLINT length = 0;
  // SQLError reads from the most specific handle given: the statement when there is one, else the
  // connection, else the environment. One call takes one record, so further records of the same
  // failure are not reported.
  SQLRETURN rc = ctx->api.SQLError(ctx->environment, ctx->connection, ctx->statement, state,
                                   &native, message, sizeof message - 1, &length);
  // Tested after SQLError, so the pending error record has been taken off the handle for Access
  // too.
  if (c->dbms == DBMS_ACCESS) return 1;
  message[sizeof message - 1] = 0;
  hstring text = OdbcCrLf(reinterpret_cast<char*>(message));
  ServerMsgCallback cb = serverGetMsgCallback(c);
  if ((rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && text && *text) {
    // The callback gets the native error code and the address of the five-character SQL state.
    // Text and state last only for the call, so a callback that keeps them must copy them.
    if (cb)
      cb(c, text, native, reinterpret_cast<intptr_t>(state));
    else if (!info)
      KelvoMessageBox(nullptr, text, kKelvoAppName, MB_ICONEXCLAMATION);
  } else if (cb) {
    // A failure without a readable message still reaches the callback, as an empty text with code
    // 0.
    cb(c, "", 0, 0);
  }
  mem_free(text);
  return 0;
}

int OdbcOpen(ServerRecord* c, const char* dsn, const char* login, const char* password,
             HWND owner) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->connection) return 2;
  // A second open returns success without looking at its arguments; changing the data source or
  // login needs an OdbcClose first.
  if (ctx->connected) return 0;
  SQLRETURN rc = odbc_connect(c, ctx, dsn, login, password, owner);
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
    OdbcReportError(ctx, c);
    return 2;
  }
  // OdbcLoad found these entries in the driver manager, which exports them whether or not the
  // driver behind it has them. Clearing the pointers is what makes OdbcHasPrimaryKeys and
  // OdbcHasForeignKeys answer false.
  if (!has_function(ctx, SQL_API_SQLPRIMARYKEYS)) ctx->api.SQLPrimaryKeys = nullptr;
  if (!has_function(ctx, SQL_API_SQLFOREIGNKEYS)) ctx->api.SQLForeignKeys = nullptr;
  // The value that stays when the driver cannot answer the query below.
  ctx->ownerNameLength = 1;
  ctx->api.SQLGetInfo(ctx->connection, SQL_MAX_OWNER_NAME_LEN, &ctx->ownerNameLength, 2, nullptr);
  // Two bytes hold one quote character and its terminator.
  ctx->api.SQLGetInfo(ctx->connection, SQL_IDENTIFIER_QUOTE_CHAR, ctx->quote, 2, nullptr);
  int32_t major = 0, minor = 0;
  if (OdbcGetServerVersion(c, &major, &minor)) c->dbmsVersion = static_cast<uint32_t>(major);
  // Set before the Access steps, because OdbcClose disconnects only when the flag is set; a
  // failure in those steps would otherwise leave the session logged on.
  ctx->connected = 1;
  if (c->dbms == DBMS_ACCESS) {
    if (OdbcGetServerVersion(c, &major, &minor)) {
      c->dbmsVersion = static_cast<uint32_t>(major);
      SchemaGenSlotSet(SGO_QUOTE_NAMES, 1);
      if (major == 1) SchemaGenSlotSet(SGO_SQL_MODE, 1);
      KelvoSetDBMSVersion(kvo_current_window(), major);
    }
    if (access_after_connect(c) != 0) {
      OdbcClose(c);
      return 2;
    }
  } else if (c->dbms == DBMS_PARADOX) {
    SchemaGenSlotSet(SGO_QUOTE_NAMES, 1);
  }
  return 0;
}

// Ends the session but keeps the connection handle, so OdbcOpen can log on again without another
// OdbcLoad. A connection that was never opened closes with success.
int OdbcClose(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->connection) return 2;
  // Dropped before the disconnect, which frees the statements of a connection itself and would
  // leave a stale handle in the context.
  if (ctx->statement) OdbcDropStatement(c, ctx);
  // Work of a transaction that was never committed is given up, not kept.
  if (ctx->connected && c->transactionOpen)
    ctx->api.SQLTransact(ctx->environment, ctx->connection, SQL_ROLLBACK);
  SQLRETURN rc = SQL_SUCCESS;
  // What was read of the catalogue belongs to this session only.
  OdbcCatalogForget(c);
  if (ctx->connected) rc = ctx->api.SQLDisconnect(ctx->connection);
  // A closed connection is no longer connected, so the next open logs on again.
  ctx->connected = 0;
  if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
    OdbcReportError(ctx, c);
    return 2;
  }
  return 0;
}

// Keeps an existing statement, so repeated prepares share one handle; after a drop the next
// prepare allocates a fresh one.
static int ensure_statement(ServerRecord* c, OdbcContext* ctx) {
  if (ctx->statement) return 0;
  if (ctx->api.SQLAllocStmt(ctx->connection, &ctx->statement) != SQL_SUCCESS) {
    ctx->statement = nullptr;
    OdbcReportError(ctx, c);
    return 2;
  }
  return 0;
}

int OdbcEnsureStatement(ServerRecord* c, OdbcContext* ctx) { return ensure_statement(c, ctx); }

int OdbcDropStatement(ServerRecord* c, OdbcContext* ctx) {
  if (!ctx->statement) return 0;
  // SQL_DROP frees the handle together with its cursor, column bindings and parameter bindings, so
  // none of them carry over to the next statement.
  SQLRETURN rc = ctx->api.SQLFreeStmt(ctx->statement, SQL_DROP);
  if (rc != SQL_SUCCESS) {
    // Reported before the handle is cleared, since SQLError needs it to find the message. It is
    // cleared even on failure, so the next prepare does not reuse it.
    OdbcReportError(ctx, c);
    ctx->statement = nullptr;
    return 2;
  }
  ctx->statement = nullptr;
  return 0;
}

int OdbcPrepare(ServerRecord* c, const char* text) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->connection || ensure_statement(c, ctx) != 0) return 2;
  SQLRETURN rc = ctx->api.SQLPrepare(
      ctx->statement, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text ? text : "")), SQL_NTS);
  if (rc == SQL_SUCCESS) return 0;
  // A prepare with a warning succeeded; its text goes to the callback and shows no message box.
  if (rc == SQL_SUCCESS_WITH_INFO) {
    OdbcReportError(ctx, c, true);
    return 0;
  }
  OdbcReportError(ctx, c);
  return 2;
}

int OdbcExecute(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->statement) return 2;
  SQLRETURN rc = ctx->api.SQLExecute(ctx->statement);
  // SQL_NO_DATA_FOUND is how an update or delete that matched no row can answer, and that is no
  // failure.
  if (rc == SQL_SUCCESS || rc == SQL_NO_DATA_FOUND) return 0;
  if (rc == SQL_SUCCESS_WITH_INFO) {
    OdbcReportError(ctx, c, true);
    return 0;
  }
  // A failure stays a failure; on Access the report only shows nothing.
  OdbcReportError(ctx, c);
  return 2;
}

int OdbcHasResultColumns(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->statement) return 1;
  SQLSMALLINT n = 0;
  SQLRETURN rc = ctx->api.SQLNumResultCols(ctx->statement, &n);
  return (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && n > 0 ? 0 : 1;
}

// The end of the rows and a real failure both give 2; only the failure is reported, so a loop can
// simply run while the result is 0.
int OdbcFetch(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->statement) return 2;
  SQLRETURN rc = ctx->api.SQLFetch(ctx->statement);
  if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) OdbcReportError(ctx, c);
  return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO ? 0 : 2;
}

int OdbcCloseResults(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->statement) return 2;
  // In bulk mode the statement stays with its prepared text and bindings for the next row;
  // OdbcEndBulk drops it.
  if (c->bulkActive) return 0;
  if (OdbcDropStatement(c, ctx) != 0) return 2;
  // Autocommit may be off from an earlier transaction or bulk run, so work done outside an open
  // transaction is committed here. Inside one, the commit or rollback is left to the caller.
  if (!c->transactionOpen &&
      ctx->api.SQLTransact(ctx->environment, ctx->connection, SQL_COMMIT) != SQL_SUCCESS) {
    OdbcReportError(ctx, c);
    return 2;
  }
  return 0;
}

// Turns autocommit off; the transaction itself starts with the next statement. When the driver
// manager lacks the option call, the mode stays as it is and the result is still 0.
int OdbcBeginTransaction(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->connection) return 2;
  if (ctx->api.SQLSetConnectOption) {
    SQLRETURN rc = ctx->api.SQLSetConnectOption(ctx->connection, SQL_AUTOCOMMIT, 0);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
      OdbcReportError(ctx, c);
      return 2;
    }
  }
  return 0;
}

// Ends the work on this connection only. The record's transactionOpen flag is not changed here;
// whoever calls has to keep it in step.
static int transact(ServerRecord* c, SQLUSMALLINT how) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->connection) return 2;
  if (ctx->api.SQLTransact(ctx->environment, ctx->connection, how) != SQL_SUCCESS) {
    OdbcReportError(ctx, c);
    return 2;
  }
  return 0;
}

int OdbcCommit(ServerRecord* c) { return transact(c, SQL_COMMIT); }
int OdbcRollback(ServerRecord* c) { return transact(c, SQL_ROLLBACK); }

// The answer is 1 even when autocommit could not be turned off; that failure has been reported by
// then.
int OdbcBeginBulk(ServerRecord* c) {
  OdbcBeginTransaction(c);
  return 1;
}

void OdbcEndBulk(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx) return;
  if (ctx->statement) OdbcDropStatement(c, ctx);
  // The rows written in bulk mode are kept: autocommit went off when it began.
  if (ctx->connected && !c->transactionOpen) transact(c, SQL_COMMIT);
}

// Needs the environment handle but no logged-on connection, so it works between OdbcLoad and
// OdbcOpen. The caller takes over the array and each name in it.
int OdbcListDataSources(ServerRecord* c, char*** names, int* count) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (names) *names = nullptr;
  if (count) *count = 0;
  if (!ctx || !names || !count) return 2;
  SQLCHAR name[33];
  SQLCHAR description[300];
  SQLSMALLINT name_length = 0, description_length = 0;
  SQLUSMALLINT direction = SQL_FETCH_FIRST;
  while (ctx->api.SQLDataSources(ctx->environment, direction, name, sizeof name, &name_length,
                                 description, sizeof description,
                                 &description_length) == SQL_SUCCESS) {
    direction = SQL_FETCH_NEXT;
    // Grows by one pointer for each name: with two names held, room for three is requested.
    size_t bytes = sizeof(char*) * static_cast<size_t>(*count + 1);
    auto** grown = static_cast<char**>(*names ? mem_realloc(*names, bytes, MEM_ZEROINIT)
                                              : mem_alloc(MEM_ZEROINIT, bytes));
    // When memory runs out the names gathered so far are kept and returned with success.
    if (!grown) break;
    *names = grown;
    (*names)[(*count)++] = kvostr_dup(reinterpret_cast<char*>(name));
  }
  return 0;
}

int OdbcOwnerNameLength(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  return ctx ? ctx->ownerNameLength : 0;
}
bool OdbcHasPrimaryKeys(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  return ctx && ctx->api.SQLPrimaryKeys;
}
bool OdbcHasForeignKeys(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  return ctx && ctx->api.SQLForeignKeys;
}
void OdbcSetUserBlock(ServerRecord* c, void* block) {
  if (OdbcContext* ctx = OdbcGetContext(c)) ctx->callerBlock = block;
}
void* OdbcGetUserBlock(ServerRecord* c) {
  OdbcContext* ctx = OdbcGetContext(c);
  return ctx ? ctx->callerBlock : nullptr;
}

// Both outputs are zeroed before anything can fail. The minor number is the digits after the first
// point, up to the next non-digit: "03.41.0000" gives 41.
int OdbcGetServerVersion(ServerRecord* c, int32_t* major, int32_t* minor) {
  if (major) *major = 0;
  if (minor) *minor = 0;
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->api.SQLGetInfo) return 0;
  char text[80] = {};
  SQLRETURN rc = ctx->api.SQLGetInfo(ctx->connection, SQL_DBMS_VER, text, sizeof text, nullptr);
  text[sizeof text - 1] = 0;
  int32_t parsed = static_cast<int32_t>(std::strtol(text, nullptr, 10));
  if (const char* point = std::strchr(text, '.')) {
    if (minor) *minor = static_cast<int32_t>(std::strtol(point + 1, nullptr, 10));
    parsed = KelvoGetDBMSVersion(kvo_current_window());
  }
  if (major) *major = parsed;
  return rc == SQL_SUCCESS;
}

// The buffer holds a terminated text after every call with a usable buffer, empty when there is no
// ODBC context, so callers may read it without testing the result.
int OdbcGetDatabaseName(ServerRecord* c, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx) return 0;
  SQLSMALLINT length = 0;
  SQLRETURN rc = ctx->api.SQLGetInfo(ctx->connection, SQL_DATABASE_NAME, buffer,
                                     static_cast<SQLSMALLINT>(size), &length);
  buffer[size - 1] = 0;
  if (c->dbms == DBMS_ACCESS && buffer[0] && !kvostrpmatch(buffer, ".MD", 0, 0)) {
    size_t n = std::strlen(buffer);
    // The room left is counted from the end of the name: SALES in a buffer of 32 leaves 27 bytes
    // and becomes SALES.MDB. A name that nearly fills the buffer gets a cut extension, not an
    // overrun.
    std::snprintf(buffer + n, static_cast<size_t>(size) - n, ".MDB");
  }
  return rc == SQL_SUCCESS;
}

// Reads the connection from property 29 of the current window and falls back to the double quote
// when that is no ODBC connection. A data source without identifier quotes reports a blank, which
// is returned as it is.
const char* OdbcIdentifierQuote(void) {
  HWND window = kvo_current_window();
  auto* c = reinterpret_cast<ServerRecord*>(KelvoGetWindowProp(window, 29));
  OdbcContext* ctx = window ? OdbcGetContext(c) : nullptr;
  if (!ctx) return "\"";
  std::memcpy(g_quote_buffer, ctx->quote, 2);
  // Ends the text even when the driver filled both bytes of the quote field.
  g_quote_buffer[2] = 0;
  return g_quote_buffer;
}

// Returns an empty text, never null, when there is no window or no ODBC connection. Names longer
// than 31 characters do not fit the buffer.
const char* GetAppOdbcDefaultDB(void) {
  HWND window = kvo_current_window();
  auto* c = window ? reinterpret_cast<ServerRecord*>(KelvoGetWindowProp(window, 29)) : nullptr;
  OdbcGetDatabaseName(c, g_default_db, sizeof g_default_db);
  return g_default_db;
}
