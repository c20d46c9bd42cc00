// The ODBC client driver: the driver of every connection kind without one of its own. It
// loads the driver manager ("ODBC32.DLL") at run time, keeps one OdbcContext per
// connection as the record's driver data, and answers the operations the dispatchers call.
// Results: 0 success, 2 failure, unless a comment says otherwise.
#pragma once

#include <cstdint>
#include <ctime>

#include "connect/odbc/odbc_api.h"
#include "connect/server.h"

struct OdbcEntries {
  OdbcAllocConnectFn SQLAllocConnect;
  OdbcAllocEnvFn SQLAllocEnv;
  OdbcAllocStmtFn SQLAllocStmt;
  OdbcFreeHandleFn SQLFreeConnect;
  OdbcFreeHandleFn SQLFreeEnv;
  OdbcFreeStmtFn SQLFreeStmt;
  OdbcConnectFn SQLConnect;
  OdbcDriverConnectFn SQLDriverConnect;  // optional
  OdbcDisconnectFn SQLDisconnect;
  OdbcErrorFn SQLError;
  OdbcStmtFn SQLExecute;
  OdbcStmtFn SQLFetch;
  OdbcPrepareFn SQLPrepare;
  OdbcDataSourcesFn SQLDataSources;
  OdbcGetDataFn SQLGetData;
  OdbcGetInfoFn SQLGetInfo;
  OdbcBindColFn SQLBindCol;
  OdbcTransactFn SQLTransact;
  void* SQLTables;
  void* SQLColumns;
  void* SQLStatistics;
  OdbcGetFunctionsFn SQLGetFunctions;
  void* SQLPrimaryKeys;  // cleared at open when the data source lacks it
  void* SQLForeignKeys;  // likewise
  OdbcSetParamFn SQLSetParam;
  OdbcNumResultColsFn SQLNumResultCols;
  void* SQLGetTypeInfo;                  // optional, looked up only
  OdbcBindParameterFn SQLBindParameter;  // optional
  OdbcColAttributesFn SQLColAttributes;
  void* SQLExecDirect;                         // optional, looked up only
  OdbcSetConnectOptionFn SQLSetConnectOption;  // optional: autocommit off
  OdbcSetStmtAttrFn SQLSetStmtAttr;            // optional: parameter arrays
};

struct OdbcContext {
  SQLHENV environment;
  SQLHDBC connection;
  SQLHSTMT statement;
  void* callerBlock;  // attached by the Access and xBase modules; never freed here
  char quote[2];
  int16_t ownerNameLength;
  OdbcEntries api;
  uint16_t connected;
};

// The driver's context, or null when the connection is not one of the ODBC kinds or has
// no driver data (another driver's block is never taken for an ODBC context).
OdbcContext* OdbcGetContext(ServerRecord* c);

int OdbcLoad(ServerRecord* c);
void OdbcUnload(ServerRecord* c);
int OdbcOpen(ServerRecord* c, const char* dsn, const char* login, const char* password, HWND owner);
int OdbcClose(ServerRecord* c);
int OdbcPrepare(ServerRecord* c, const char* text);
int OdbcExecute(ServerRecord* c);
int OdbcHasResultColumns(ServerRecord* c);  // 0 when the statement returns columns, else 1
int OdbcFetch(ServerRecord* c);
int OdbcCloseResults(ServerRecord* c);
int OdbcBeginBulk(ServerRecord* c);  // 1
void OdbcEndBulk(ServerRecord* c);
int OdbcBeginTransaction(ServerRecord* c);
int OdbcCommit(ServerRecord* c);
int OdbcRollback(ServerRecord* c);
int OdbcListDataSources(ServerRecord* c, char*** names, int* count);
int OdbcDropStatement(ServerRecord* c, OdbcContext* ctx);
// Allocates the connection's one statement when it has none: 0, or 2 (reported).
int OdbcEnsureStatement(ServerRecord* c, OdbcContext* ctx);
// Reports the last failure through the callback or a message box; 1 for Access, whose
// failures show nothing, else 0. With info set the text is success information: it goes
// to the callback only.
int OdbcReportError(OdbcContext* ctx, ServerRecord* c, bool info = false);
// A heap copy with every line feed preceded by exactly one carriage return.
hstring OdbcCrLf(const char* text);
int OdbcOwnerNameLength(ServerRecord* c);
bool OdbcHasPrimaryKeys(ServerRecord* c);
bool OdbcHasForeignKeys(ServerRecord* c);
void OdbcSetUserBlock(ServerRecord* c, void* block);
void* OdbcGetUserBlock(ServerRecord* c);
int OdbcGetServerVersion(ServerRecord* c, int32_t* major, int32_t* minor);  // 1 when read
int OdbcGetDatabaseName(ServerRecord* c, char* buffer, int size);           // 1 on success
const char* OdbcIdentifierQuote(void);
// The connection string of SQLDriverConnect: the base (a caller's connection string, or
// none) and UID, PWD, each value between braces with "}" doubled.
hstring OdbcConnectString(const char* base, const char* dsn, const char* login,
                          const char* password);

// Column binding and bound values.
int OdbcBindColumn(ServerRecord* c, int column, SQLSMALLINT c_type, void* buffer, SQLLEN size,
                   SQLLEN* indicator);
hstring OdbcBoundString(char* buffer, SQLLEN indicator);
int OdbcGetColumnData(ServerRecord* c, void* buffer, SQLLEN size, int column, SQLSMALLINT c_type,
                      SQLLEN* indicator);  // the ODBC result
int OdbcGetLongTextCrLf(ServerRecord* c, int column, hstring* out);
SQLLEN OdbcGetDataLength(ServerRecord* c, int column, SQLLEN* raw);
extern bool OdbcTrimFetchedText;

// Parameter binding.
int OdbcBindParameter(ServerRecord* c, int number, SQLSMALLINT c_type, SQLSMALLINT sql_type,
                      SQLULEN size, SQLSMALLINT scale, void* value, SQLLEN* indicator,
                      SQLLEN buffer_size);
int OdbcBindParamString(ServerRecord* c, const char* text, intptr_t length, int number,
                        intptr_t* indicator);
int OdbcBindParamText(ServerRecord* c, const char* text, intptr_t length, int number,
                      intptr_t* indicator);
int OdbcBindParamLong(ServerRecord* c, void* value, int number, intptr_t* indicator);
int OdbcBindParamShort(ServerRecord* c, void* value, int number, intptr_t* indicator);
int OdbcBindParamTinyint(ServerRecord* c, void* value, int number, intptr_t* indicator);
int OdbcBindParamTimestamp(ServerRecord* c, const struct tm* value, int number,
                           intptr_t* indicator);
// Parameter arrays: each parameter bound to an array of rows values (column-wise), then
// one execution for all of them. 0, or 2 when the driver takes no arrays (nothing changed).
int OdbcBindParamArray(ServerRecord* c, int number, SQLSMALLINT c_type, SQLSMALLINT sql_type,
                       void* values, SQLLEN width, SQLLEN* lengths);
// Prepares text with no parameter bound: 0, or 2 (reported).
int OdbcPrepareParamArray(ServerRecord* c, const char* text);
// Executes the prepared statement once for rows sets of the bound arrays, then sets the
// statement back to one set: 0 when every set was executed, else 2 (reported).
int OdbcExecuteParamArray(ServerRecord* c, SQLULEN rows);
// Whether the connection writes parameter arrays: the driver manager offers them and the
// engine's driver is one known to run and count every set (PostgreSQL, SQLite).
bool OdbcHasParamArrays(ServerRecord* c);
// Whether an insert can take each column's values as one array parameter (PostgreSQL).
bool OdbcHasArrayInsert(ServerRecord* c);
SQLLEN OdbcNullDataLength(void);        // -1
SQLLEN OdbcNullTerminatedLength(void);  // -3

// Repository-server result calls.
int OdbcIsConnected(ServerRecord* c);
int OdbcCancel(ServerRecord* c);
int OdbcResultColumnCount(ServerRecord* c);
int OdbcResultColumnType(ServerRecord* c, int column);
const char* OdbcResultColumnName(ServerRecord* c, int column);
int OdbcProcedureOutput(ServerRecord* c, int index, uint32_t flags, struct tm* out);
// The broken-down time of a timestamp, weekday and day of the year from the Gregorian
// calendar.
void OdbcTimestampToTm(const OdbcTimestamp* ts, struct tm* out);
void OdbcTimestampFromTm(const struct tm* in, OdbcTimestamp* ts);
enum : int { kOdbcTimestampSlots = 30 };
