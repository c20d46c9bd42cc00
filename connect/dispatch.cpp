// Driver dispatch: every operation on a connection record goes to the driver of its
// connection kind (the ODBC driver for every kind without one of its own), the loader of
// client libraries, and the composite operations built on the dispatchers: run a text or
// a statement, drain results, select a number.
#include <cstdio>
#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "connect/odbc/odbc_driver.h"
#include "connect/pending_drivers.h"
#include "connect/query_trace.h"
#include "connect/server.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "state/current_window.h"

namespace {

enum : int { kIdsLibraryMissing = 202, kIdsEntryMissing = 203, kIdsConnectionCaption = 2852 };

int kind_of(const ServerRecord* c) { return serverGetConnectKind(c); }

// Kinds whose operations go to a driver of their own.
bool own_driver(int kind) {
  // A kind that is not listed, kKindInformixOdbc among them, falls to the ODBC driver. Adding a
  // kind here therefore moves all the dispatchers below that ask own_driver away from ODBC at
  // once.
  switch (kind) {
    case kKindTextTables:
    case kKindDbLib:
    case kKindCtLib:
    case kKindOracle:
    case kKindSqlBase:
    case kKindInformix:
    case kKindAccess:
      return true;
    default:
      return false;
  }
}

}  // namespace

bool server_kind_is_odbc(int kind) { return !own_driver(kind); }

// Returns null when the library cannot be loaded; the message box appears only when report is set,
// so a caller can probe for a library silently.
HMODULE serverLoadClientLibrary(const char* name, int32_t dbms, int report) {
  HMODULE module = LoadLibrary(name);
  if (module) return module;
  if (report) {
    const char* format = res_string(kIdsLibraryMissing);
    char text[512];
    // The arguments are the DBMS name, the library name, the system error as unsigned long and the
    // library name again; a resource text has to follow that order and those types.
    std::snprintf(text, sizeof text, format ? format : "%s %s %lu %s", get_dbms_name(dbms), name,
                  static_cast<unsigned long>(GetLastError()), name);
    KelvoMessageBox(serverGetMsgWindow(), text, kKelvoAppName, MB_ICONEXCLAMATION);
  }
  return nullptr;
}

void serverReportMissingEntry(int32_t dbms) {
  const char* format = res_string(kIdsEntryMissing);
  char text[512];
  std::snprintf(text, sizeof text, format ? format : "%s", get_dbms_name(dbms));
  const char* caption = res_string(kIdsConnectionCaption);
  KelvoMessageBox(serverGetMsgWindow(), text, caption ? caption : kKelvoAppName, MB_ICONSTOP);
}

// Returns 0 on success, as the driver calls do. Kinds with their own driver leave at the first
// test, so the record's database, login and password are filled in here only for ODBC kinds.
int serverOpenDatabase(ServerRecord* c, const char* database, const char* login,
                       const char* password, const char* server) {
  (void)server;
  int kind = kind_of(c);
  if (own_driver(kind)) return pending_driver_call(c);
  int rc = OdbcOpen(c, database, login, password, serverGetMsgWindow());
  if (kind == kKindInformixOdbc) pending_informix_after_connect(c);
  // The record keeps what it was opened with, so that a second connection (the catalogue
  // read-ahead, a clone) can be opened like it; the password stays wiped on free.
  if (rc == 0 && c) {
    // Only empty fields are filled: a record that already names a database keeps that name when it
    // is opened again with another. The record gets heap copies, so the caller's strings may go
    // away afterwards.
    if (!c->database && database) c->database = kvostr_dup(database);
    if (!c->login && login) c->login = kvostr_dup(login);
    if (!c->password && password) c->password = kvostr_dup(password);
  }
  return rc;
}

int serverCloseDatabase(ServerRecord* c) {
  return own_driver(kind_of(c)) ? pending_driver_call(c) : OdbcClose(c);
}

// The two trace calls bracket the driver call, so the stamp is written on failure as well. Text
// tables have nothing to parse and answer 0.
int serverParse(ServerRecord* c, const char* text) {
  QueryTraceBeforeParse(text);
  int kind = kind_of(c);
  int rc = kind == kKindTextTables ? 0
           : own_driver(kind)      ? pending_driver_call(c)
                                   : OdbcPrepare(c, text);
  QueryTraceStamp("after command parse - ");
  return rc;
}

// The answer 0 also covers kinds that have no separate prepare step, so it does not prove that the
// driver has seen the text. Informix answers 2, which callers take as failure.
int serverPrepare(ServerRecord* c, const char* text) {
  int kind = kind_of(c);
  switch (kind) {
    case kKindTextTables:
    case kKindDbLib:
    case kKindCtLib:
    case kKindAccess:
      return 0;
    case kKindOracle:
    case kKindSqlBase:
      return pending_driver_call(c);
    case kKindInformix:
      // The Informix driver's block is not an ODBC context: nothing can be prepared.
      return 2;
    default:
      return OdbcPrepare(c, text);
  }
}

int serverExecute(ServerRecord* c) {
  // Parameter counting starts again with each execution, whichever driver runs the statement.
  if (c) c->paramCounter = 0;
  QueryTraceStamp("before command exec - ");
  int kind = kind_of(c);
  // Access is answered with 0 here like the text tables, although its parse and result calls go
  // through its own driver branch.
  int rc = kind == kKindTextTables || kind == kKindAccess ? 0
           : own_driver(kind)                             ? pending_driver_call(c)
                                                          : OdbcExecute(c);
  QueryTraceStamp("after command exec - ");
  return rc;
}

// A non-zero code means that there is no result set to read. On ODBC kinds has_rows follows from
// the same code, so 0 always comes with has_rows 1. Text tables leave has_rows as the caller set
// it, which is why callers start it at 0.
int serverResults(ServerRecord* c, uint16_t* has_rows) {
  int kind = kind_of(c);
  if (kind == kKindTextTables) return 0;
  if (own_driver(kind)) return pending_driver_call(c);
  int rc = OdbcHasResultColumns(c);
  if (has_rows) *has_rows = rc == 0 ? 1 : 0;
  return rc;
}

int serverFetchRow(ServerRecord* c) {
  return own_driver(kind_of(c)) ? pending_driver_call(c) : OdbcFetch(c);
}

int serverCloseResults(ServerRecord* c) {
  int kind = kind_of(c);
  if (kind == kKindTextTables) return 0;
  return own_driver(kind) ? pending_driver_call(c) : OdbcCloseResults(c);
}

int serverBeginBulk(ServerRecord* c) {
  if (!c) return 1;
  // The flag is set before the kind is looked at, so serverIsBulkActive answers true even on kinds
  // that return 1 without a driver call.
  c->bulkActive = 1;
  int kind = kind_of(c);
  if (own_driver(kind) || kind == kKindInformixOdbc) return 1;
  return OdbcBeginBulk(c);
}

void serverEndBulk(ServerRecord* c) {
  if (!c) return;
  int kind = kind_of(c);
  if (!own_driver(kind) && kind != kKindInformixOdbc) {
    c->bulkActive = 0;  // the end of bulk mode drops and commits as a normal close does
    OdbcEndBulk(c);
  }
  // For the kinds passed over above, this is the only place in the function where the flag set by
  // serverBeginBulk is cleared.
  c->bulkActive = 0;
}

bool serverIsBulkActive(const ServerRecord* c) { return c && c->bulkActive; }
bool serverIsTransactionOpen(const ServerRecord* c) { return c && c->transactionOpen; }

// The flag goes up before the driver is asked and stays up whatever it answers; serverCommit and
// serverRollback take it down, also without looking at the result.
int serverBeginTransaction(ServerRecord* c) {
  if (c) c->transactionOpen = 1;
  int kind = kind_of(c);
  if (kind == kKindTextTables) return 0;
  return own_driver(kind) ? pending_driver_call(c) : OdbcBeginTransaction(c);
}

int serverCommit(ServerRecord* c) {
  int kind = kind_of(c);
  int rc = kind == kKindTextTables ? 0 : own_driver(kind) ? pending_driver_call(c) : OdbcCommit(c);
  if (c) c->transactionOpen = 0;
  return rc;
}

int serverRollback(ServerRecord* c) {
  int kind = kind_of(c);
  int rc = kind == kKindTextTables ? 0
           : own_driver(kind)      ? pending_driver_call(c)
                                   : OdbcRollback(c);
  if (c) c->transactionOpen = 0;
  return rc;
}

// Kinds with their own driver return 2 and leave names and count untouched, so the caller must not
// read them then.
int serverListDataSources(ServerRecord* c, char*** names, int* count) {
  if (own_driver(kind_of(c))) return 2;
  return OdbcListDataSources(c, names, count);
}

// Releases each name and then the array itself, so count must be the one that came with the list.
// A null list is accepted.
void serverFreeDataSources(char** names, int count) {
  if (!names) return;
  for (int i = 0; i < count; ++i) mem_free(names[i]);
  mem_free(names);
}

int serverDrainResults(ServerRecord* c) {
  int rc;
  uint16_t has_rows = 0;
  while ((rc = serverResults(c, &has_rows)) == 0) {
    if (has_rows)
      while (serverFetchRow(c) == 0) {
      }
    // One result set per statement on the drivers that have no further-results call.
    if (server_kind_is_odbc(kind_of(c))) return 0;
  }
  return rc;
}

// The code of the drain is dropped on purpose of the result: a statement without result columns,
// such as an update, ends the drain with a non-zero code, and only the close decides success.
int serverFinishResults(ServerRecord* c) {
  serverDrainResults(c);
  return serverCloseResults(c);
}

int serverBindHostVars(ServerRecord* c, void*, int) {
  // Only the Oracle driver binds host variables by placeholder.
  return kind_of(c) == kKindOracle ? pending_driver_call(c) : 0;
}

// Returns 1 for success and 0 for failure, the reverse of the driver codes it tests. A null text
// skips the parse and executes what the connection has already parsed.
int serverExecText(ServerRecord* c, const char* text, int drain) {
  if (text && serverParse(c, text) != 0) return 0;
  int rc = serverExecute(c);
  if (rc == 0 && drain) rc = serverFinishResults(c);
  return rc == 0 ? 1 : 0;
}

namespace {

// There is one observer for the whole program: setting another replaces it, and setting null turns
// observation off.
ServerExecObserver g_exec_observer = nullptr;
void* g_exec_context = nullptr;

int exec_statement(ServerRecord* c, char* text, int drain, void* host_vars, int host_var_count);

}  // namespace

void serverSetExecObserver(ServerExecObserver observer, void* context) {
  g_exec_observer = observer;
  g_exec_context = context;
}

// Takes over text and frees it on every path, so it must be a heap string that the caller no
// longer uses. A blank statement counts as done, returns 1 and never reaches the driver or the
// observer.
int serverExecStatement(ServerRecord* c, char* text, int drain, void* host_vars,
                        int host_var_count) {
  const char* p = text;
  while (p && *p && std::strchr("\n \r\t\b\a\f\v", *p)) ++p;
  if (!p || !*p) {
    mem_free(text);
    return 1;
  }
  if (!g_exec_observer) return exec_statement(c, text, drain, host_vars, host_var_count);
  // The copy is needed because exec_statement frees text before the observer is told of the
  // outcome.
  std::string sent = text;
  int ok = exec_statement(c, text, drain, host_vars, host_var_count);
  g_exec_observer(g_exec_context, sent.c_str(), ok);
  return ok;
}

namespace {

int exec_statement(ServerRecord* c, char* text, int drain, void* host_vars, int host_var_count) {
  int rc = serverParse(c, text);
  // Freed before the parse code is examined, so the failure returns below need no cleanup of it.
  // Nothing after this line may read text.
  mem_free(text);
  // On SQLBase above version 5, parse code 3 is not an error: the statement is not executed, and
  // closing the results decides the outcome.
  if (serverGetDBMS(c) == DBMS_SQLBASE && KelvoGetDBMSVersion(kvo_current_window()) > 5 && rc == 3)
    return serverCloseResults(c) == 0 ? 1 : 0;
  if (rc != 0) return 0;
  if (host_var_count) serverBindHostVars(c, host_vars, host_var_count);
  if (serverExecute(c) != 0) {
    serverCloseResults(c);
    return 0;
  }
  int kind = kind_of(c);
  // DB-Library and CT-Library are drained even when the caller did not ask, since unread results
  // there block the next command on the same connection.
  if (drain || kind == kKindDbLib || kind == kKindCtLib) serverDrainResults(c);
  return serverCloseResults(c) == 0 ? 1 : 0;
}

}  // namespace

// The two modes answer differently. For a single row holding 7, as_long returns the row count 1
// and stores 7 in out, while the short mode returns 7 itself and leaves out at 0. The query is
// freed here in both modes.
int32_t serverSelectLong(ServerRecord* c, int32_t* out, char* query, int as_long) {
  if (out) *out = 0;
  int rc = serverParse(c, query);
  mem_free(query);
  int32_t result = 0;
  if (rc == 0 && serverExecute(c) == 0 && serverResults(c, nullptr) == 0) {
    ServerEntry e{};
    serverInitEntry(&e, as_long ? UDS_LONG : UDS_INT, as_long ? 4 : 2, 1, 0);
    if (serverBindColumn(c, &e, 1, as_long ? 4 : 2) == 0) {
      int32_t rows = 0, last = 0;
      while (serverFetchRow(c) == 0) {
        ++rows;
        // A length of -1 marks a NULL, which counts as 0, and each row replaces the one before:
        // rows 5, 9 and NULL leave last at 0 with rows at 3. In the short mode the low 16 bits are
        // read as signed, so 0xFFFF gives -1.
        if (e.length == -1)
          last = 0;
        else
          last = as_long ? static_cast<int32_t>(e.inlineValue)
                         : static_cast<int16_t>(e.inlineValue & 0xFFFF);
      }
      if (as_long) {
        if (out) *out = last;
        result = rows;
      } else {
        result = rows ? last : 0;
      }
    }
    // Released after a failed bind too, because the entry was initialised before the bind was
    // tried.
    serverReleaseEntry(&e);
  }
  serverCloseResults(c);
  return result;
}

// Returns the number of rows and frees the query. Each row overwrites destination, so the last one
// remains; a null destination only counts.
int serverSelectDoubles(ServerRecord* c, double* destination, char* query) {
  int rc = serverParse(c, query);
  mem_free(query);
  int rows = 0;
  if (rc == 0 && serverExecute(c) == 0 && serverResults(c, nullptr) == 0) {
    // The driver writes to both variables at each fetch through the addresses given to the bind,
    // so they have to live outside the loop.
    intptr_t indicator = 0;
    double bound = 0;
    if (serverBindDouble(c, &bound, 1, &indicator) == 0)
      while (serverFetchRow(c) == 0) {
        ++rows;
        if (destination) serverGetDouble(c, &bound, indicator, destination);
      }
  }
  serverCloseResults(c);
  return rows;
}

int serverExecCurrentCommand(ServerRecord* c, int drain) {
  return serverExecText(c, serverGetCurrentStatement(c), drain);
}

int serverExecPendingRow(ServerRecord* c, int drain) {
  return serverExecText(c, serverGetPendingRow(c), drain);
}

// Unlike serverExecCurrentCommand, a missing text is a failure here, with code 2, instead of a
// reuse of what was parsed before.
int serverPrepareCurrentCommand(ServerRecord* c) {
  const char* text = serverGetCurrentStatement(c);
  return text ? serverPrepare(c, text) : 2;
}

// Prepares the text without executing it and counts the columns it would give. The answer is -1
// when the prepare fails and also for kinds with their own driver, even those where serverPrepare
// returns 0. Results are closed on each way out.
int serverDescribeResultColumns(ServerRecord* c, const char* text) {
  if (!text || serverPrepare(c, text) != 0) {
    serverCloseResults(c);
    return -1;
  }
  int n = server_kind_is_odbc(kind_of(c)) ? OdbcResultColumnCount(c) : -1;
  serverCloseResults(c);
  return n;
}
