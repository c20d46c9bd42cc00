// Database connections as a host reaches them: the connection record and its driver,
// statements run through the driver of the connection kind, result rows into tables, the
// data sources of the driver manager and query tracing.
#pragma once

#include <stdint.h>

#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

#ifdef __cplusplus
struct ServerRecord;
#else
typedef struct ServerRecord ServerRecord;
#endif

// The trace choice dialog and its first option ("To file - kvoquery.txt").
#define KVO_TRACE_CHOICE_DIALOG 15020
#define KVO_CHOICE_FIRST_OPTION 15100

// Result words of the driver operations.
enum { SERVER_OK = 0, SERVER_FAIL = 2, SERVER_NO_ROWS = 3 };

// Server messages: (connection, text, message number, state or severity); the state is
// the SQLSTATE text for the ODBC driver.
typedef void (*ServerMsgCallback)(ServerRecord* connection, const char* text, intptr_t number,
                                  intptr_t state);

KVO_EXTERN_C_BEGIN
// Creates the record in *holder (when empty) and sets its driver up; 0 on success. The
// record stays in the holder after a failed set-up: serverCleanup frees it.
KVO_API int serverCreate(ServerRecord** holder, intptr_t connect_arg, HWND owner, int kind,
                         int32_t dbms, int32_t repos_kind, const int32_t* version);
KVO_API void serverCleanup(ServerRecord** holder);
// Logs on: 0 when logged on.
KVO_API int serverOpenDatabase(ServerRecord* connection, const char* database, const char* login,
                               const char* password, const char* server);
KVO_API int serverCloseDatabase(ServerRecord* connection);
// A data source read from a model file or the remembered defaults is only ever a DSN name;
// with the flag set a data source holding "=" is not taken as a connection string.
KVO_API void serverSetDatabaseIsDsnName(ServerRecord* connection, int flag);

KVO_API ServerMsgCallback serverSetMsgCallback(ServerRecord* connection, ServerMsgCallback cb);
KVO_API ServerMsgCallback serverGetMsgCallback(ServerRecord* connection);
KVO_API void serverSetMsgWindow(HWND window);
KVO_API HWND serverGetMsgWindow(void);
KVO_API int serverGetConnectKind(const ServerRecord* connection);
KVO_API int32_t serverGetDBMS(const ServerRecord* connection);
KVO_API int32_t serverGetDBMSVersion(const ServerRecord* connection);
KVO_API const char* serverGetLogin(const ServerRecord* connection);
KVO_API const char* serverGetServer(const ServerRecord* connection);
KVO_API const char* serverGetDatabase(const ServerRecord* connection);

// Runs one statement (the text is taken over and freed): 1 success, 0 failure; a blank
// statement counts as done.
KVO_API int serverExecStatement(ServerRecord* connection, char* text, int drain, void* host_vars,
                                int host_var_count);
// Called after every statement serverExecStatement runs (not a blank one) with its text
// and its result (1 success, 0 failure): what a host logs as the statements sent. A null
// observer is none.
typedef void (*ServerExecObserver)(void* context, const char* text, int ok);
KVO_API void serverSetExecObserver(ServerExecObserver observer, void* context);
// Runs the text (kept by the caller), or what was parsed before when null: 1 success.
KVO_API int serverExecText(ServerRecord* connection, const char* text, int drain);
// Pours the rows of the query (taken over) into the table: columns and 1-based result
// positions are -1-terminated lists (null: all in order). A ServerResult.
KVO_API int serverQueryToUds(ServerRecord* connection, UdsTable* table, char* query,
                             const int* columns, const int* positions, void* host_vars,
                             int host_var_count);
// Runs a query (kept by the caller) into a new table of long-text columns, one per result
// column (*table null on failure; free it with kvoUdsDelete). A ServerResult.
KVO_API int serverQueryToTextTable(ServerRecord* connection, const char* query, UdsTable** table,
                                   int* columns);
// The connection kind through which a user connects to a DBMS (the ODBC kind 19 for the
// xBase DBMSs).
KVO_API int serverKindOfDbms(int32_t dbms);
// The number of result columns the statement (kept by the caller) would return, without
// running it; -1 when it cannot be prepared.
KVO_API int serverDescribeResultColumns(ServerRecord* connection, const char* text);
// The DSN names of the driver manager: a heap array of heap strings the caller frees with
// serverFreeDataSources. A ServerResult.
KVO_API int serverListDataSources(ServerRecord* connection, char*** names, int* count);
KVO_API void serverFreeDataSources(char** names, int count);

// The objects that depend on a table (kind 0 views, 1 procedures, 2 triggers) into a new
// two-column table in *out (always made); the query's result, or 4 when the connection's
// kind or the arguments give no query. A null connection is the current diagram's.
KVO_API int serverGetTableDependents(ServerRecord* connection, const char* name, int32_t id,
                                     const char* owner, UdsTable** out, int kind);

KVO_API int serverBeginTransaction(ServerRecord* connection);
KVO_API int serverCommit(ServerRecord* connection);
KVO_API int serverRollback(ServerRecord* connection);

// Switches query tracing on (through the choice dialog) or off (with a message).
KVO_API int ToggleShowDBQuery(void);
// The default database of the model's connection (a shared buffer).
KVO_API const char* GetAppOdbcDefaultDB(void);
// 1 when a live catalogue reader serves reverse engineering of the DBMS's databases
// (the tables and their columns come from the catalogue through the DBMS's connection
// kind), else 0.
KVO_API int serverHasLiveCatalogReader(int32_t dbms);

KVO_EXTERN_C_END
