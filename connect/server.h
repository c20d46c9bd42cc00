// The connection record every database conversation goes through, the value slots the
// drivers bind to, and the operations of the connection layer: creation and accessors,
// the dispatch of each operation to the driver of the connection kind, result rows into
// tables and the row writer. The exported part is declared in kelvo/connect.h.
#pragma once

#include <cstdint>

#include "dbms/dbms_sql_words.h"
#include "foundation/uds.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"

// Connection kinds that have drivers of their own; every other kind runs through ODBC.
enum : int {
  kKindTextTables = 5,
  kKindDbLib = 9,
  kKindCtLib = 10,
  kKindTeradata = 11,
  kKindAccessOdbc = 14,
  kKindOracle = 13,
  kKindSqlBase = 16,
  kKindInformix = 17,
  kKindInformixOdbc = 18,
  kKindGenericOdbc = 19,
  kKindIngres = 24,
  kKindAccess = 27,
};

enum : int { kServerEntryCapacity = 40 };

// One value slot between a driver and the caller: result columns and statement
// parameters. `length` is the indicator the driver reads and writes (SQLLEN-sized).
struct ServerEntry {
  uint16_t type;
  intptr_t inlineValue;  // the integer value, or the owned buffer
  void* data;            // where the driver reads or writes the value
  uint32_t bufferSize;
  intptr_t length;
  uint32_t declaredLength;
  void* ownedValue;  // freed when the row is flushed
};

struct ServerRecord {
  uint32_t dbms;
  uint32_t dbmsVersion;
  uint32_t connectKind;
  uint32_t reposKind;
  hstring login;
  hstring user;
  hstring server;
  hstring database;
  hstring password;  // wiped before it is freed
  HMODULE clientLibrary;
  void* driverData;
  ServerMsgCallback msgCallback;
  ServerMsgCallback numberedMsgCallback;
  uint16_t bulkActive;
  uint16_t transactionOpen;
  ServerEntry* entries;
  ServerEntry* currentEntries;
  int32_t entryCount;
  int32_t paramCounter;
  int32_t entryCapacity;
  uint32_t diagramId;
  hstring command;
  hstring pendingRow;
  uint16_t connected;
  uint32_t targetDbms;
  uint32_t targetDbmsVersion;
  uint16_t versionGiven;
  void* serverType;
  uint32_t* reposParams;  // 40 parameter flag words of a repository call
  int32_t reposParamCount;
  int32_t reposBulkRows;
  int32_t reposRowsSent;
  char* reposCallBuffer;
  hstring reposCallFormat;
  uint16_t reposBulkMode;
  void* schemaGenParam;
  uint16_t reposBulkFlag;
  uint32_t reposReturnStatus;
  uint16_t reposRowsPerBatch;
  uint32_t informixCatalogFlag;
  uint16_t databaseIsDsnName;  // the data source came from a model file or the defaults
};

// The progress record of one fill of a table from a result set.
struct ServerFetchState {
  ServerRecord* connection;
  UdsTable* table;
  UdsTable* block;
  int32_t columnCount;
  int32_t computedCount;
  int32_t column;
  UdsColumn* descriptor;
  uint32_t callerWord1;
  uint32_t callerWord2;
  uint16_t status;
  uint32_t rejected;
  uint32_t fetched;
  UdsRow row;
  UdsValue value;
};

// ---- Record and accessors --------------------------------------------------------------
void serverSetDBMSVersion(ServerRecord* c, int32_t version);
int32_t serverGetReposKind(const ServerRecord* c);
void serverSetReposKind(ServerRecord* c, int32_t kind);
const char* serverGetUser(const ServerRecord* c);
void serverSetUser(ServerRecord* c, hstring user);
const char* serverGetPassword(const ServerRecord* c);
void* serverGetDriverData(const ServerRecord* c);
void serverSetDriverData(ServerRecord* c, void* data);
ServerMsgCallback serverSetNumberedMsgCallback(ServerRecord* c, ServerMsgCallback cb);
ServerMsgCallback serverGetNumberedMsgCallback(ServerRecord* c);
void serverSetSchemaGenParam(ServerRecord* c, void* param);
void* serverGetSchemaGenParam(const ServerRecord* c);
uint32_t serverGetDiagId(const ServerRecord* c);
void serverSetDiagId(ServerRecord* c, uint32_t id);
uint32_t serverGetTargetDBMS(const ServerRecord* c);
void serverSetTargetDBMS(ServerRecord* c, uint32_t dbms);
uint32_t serverGetTargetDBMSVersion(const ServerRecord* c);
void serverSetTargetDBMSVersion(ServerRecord* c, uint32_t version);
void serverCopyUser(const ServerRecord* c, char* buffer, size_t size);
void serverCopyServer(const ServerRecord* c, char* buffer, size_t size);
void serverCopyDatabase(const ServerRecord* c, char* buffer, size_t size);
bool serverIsConnected(const ServerRecord* c);
// The file database of the xBase kinds: the block the xBase module attached to the driver.
const char* serverGetFileDatabase(ServerRecord* c);
// Hands the owned text to the model connection's callback, or shows it; frees it.
void serverShowMessage(ServerRecord* c, hstring text);
// Overwrites a secret with zeros, then frees it.
void server_wipe_free(hstring secret);

// Makes the window the message window, creates the record and, except for text tables,
// runs the connect dialog with the defaults: 1 when connected (else the record is freed).
int serverConnect(HWND window, intptr_t connect_arg, int kind, int32_t dbms, ServerRecord** holder,
                  int32_t repos_kind, const char* database, const char* login, const char* server);
ServerRecord* serverNewConnection(HWND window, intptr_t connect_arg, int kind, int32_t dbms,
                                  int32_t repos_kind);
// A second connection with the source's settings: 1 or 0.
int serverCloneConnection(HWND window, intptr_t connect_arg, ServerRecord* source,
                          ServerRecord** holder);

// ---- Dispatch --------------------------------------------------------------------------
HMODULE serverLoadClientLibrary(const char* name, int32_t dbms, int report);
void serverReportMissingEntry(int32_t dbms);
int serverParse(ServerRecord* c, const char* text);
int serverPrepare(ServerRecord* c, const char* text);
int serverExecute(ServerRecord* c);
int serverResults(ServerRecord* c, uint16_t* has_rows);
int serverFetchRow(ServerRecord* c);
int serverCloseResults(ServerRecord* c);
int serverBeginBulk(ServerRecord* c);
void serverEndBulk(ServerRecord* c);
bool serverIsBulkActive(const ServerRecord* c);
bool serverIsTransactionOpen(const ServerRecord* c);
int serverDrainResults(ServerRecord* c);
int serverFinishResults(ServerRecord* c);
int serverBindHostVars(ServerRecord* c, void* descriptors, int count);
int32_t serverSelectLong(ServerRecord* c, int32_t* out, char* query, int as_long);
int serverSelectDoubles(ServerRecord* c, double* destination, char* query);
int serverExecCurrentCommand(ServerRecord* c, int drain);
int serverExecPendingRow(ServerRecord* c, int drain);
int serverPrepareCurrentCommand(ServerRecord* c);
// True for the kinds whose driver is the ODBC driver.
bool server_kind_is_odbc(int kind);

// ---- Parameter arrays ------------------------------------------------------------------
// A prepared statement run once for many rows: each parameter bound to an array of values.
// Whether the connection can (an ODBC kind on an engine whose driver runs every set).
bool serverHasParamArrays(ServerRecord* c);
// Whether the engine takes a column's values for many rows as one array value, spread into
// rows by the statement (INSERT ... SELECT * FROM unnest(...)): PostgreSQL.
bool serverHasArrayInsert(ServerRecord* c);
// Prepares the statement of text, every parameter unbound: 0, or 2.
int serverPrepareParamArray(ServerRecord* c, const char* text);
// Binds parameter position to an array: UDS_LONG (32-bit values), UDS_STRING or UDS_TEXT
// (width bytes per value, the NUL included, and each value's length in lengths).
int serverBindParamArray(ServerRecord* c, int position, uint16_t type, void* values, intptr_t width,
                         intptr_t* lengths);
// Runs the prepared statement for rows sets of the bound arrays: 0 when every set ran,
// else 2. The statement takes one set again afterwards.
int serverExecuteParamArray(ServerRecord* c, uint32_t rows);

// ---- Result rows -----------------------------------------------------------------------
int serverInitEntry(ServerEntry* e, uint16_t type, uint32_t length, int alloc_strings,
                    int alloc_texts);
void serverReleaseEntry(ServerEntry* e);
bool serverCanFetchLongInParts(const ServerRecord* c);
int serverBindColumn(ServerRecord* c, ServerEntry* e, int position, int width);
int serverBindDouble(ServerRecord* c, double* destination, int position, intptr_t* indicator);
int serverGetDouble(ServerRecord* c, const double* bound, intptr_t indicator, double* out);
int serverExecIntoUds(ServerRecord* c, UdsTable* t, const int* columns, const int* positions,
                      void* host_vars, int host_var_count, ServerFetchState* state);
int serverFetchIntoUds(ServerRecord* c, UdsTable* t, const int* columns, const int* positions,
                       ServerFetchState* state);
int serverReadTable(ServerRecord* c, UdsTable* t, ServerFetchState* state, const char* filter);
// A new heap string read in pieces from the result column; null for NULL or blank.
int serverGetLongText(ServerRecord* c, int position, hstring* out);

// The first text of the last row of the open result (and the second through *second); the
// columns are bound as strings of the lengths, or read in pieces where asked and possible.
hstring serverFetchTexts(ServerRecord* c, int position1, int length1, hstring* second,
                         int position2, int length2, int in_parts1, int in_parts2);
hstring serverSelectTexts(ServerRecord* c, int position1, int length1, hstring* second,
                          int position2, int length2, int in_parts1, int in_parts2, void* host_vars,
                          int host_var_count);
// Parses the query (taken over), then serverSelectTexts and closes the results.
hstring serverSelectRow(ServerRecord* c, char* query, int position1, int length1, hstring* second,
                        int position2, int length2, int in_parts1, int in_parts2, void* host_vars,
                        int host_var_count);

// ---- Statement strings, parameters and the row writer ---------------------------------
// One column of a dictionary table's layout (the last record's first word is 65535).
struct DictColumnLayout {
  uint16_t first;
  uint16_t type;  // 0 integer, 1 string, 2 long text
  uint16_t word3;
  uint16_t width;
  uint16_t word5;
  char name[30];
};
// The layout in raw-data resource id: a new array (the terminating record included), or
// null when the resource is missing or malformed; *count excludes the terminator.
DictColumnLayout* serverLoadTableLayout(int resource_id, int* count);
int serverLayoutTypeToUds(int code);
int serverAddStringOrNull(ServerRecord* c, const char* text, int quote, intptr_t word1,
                          intptr_t word2);
int serverAddTextOrNull(ServerRecord* c, const char* text, int quote, intptr_t word1,
                        intptr_t word2);
int serverTextTableControl(ServerRecord* c, intptr_t word);
// The per-kind step after a value is in its slot: the literal kinds append it to the row.
int serverSetParamLong(ServerRecord* c, int32_t value, int position);
int serverSetParamString(ServerRecord* c, const char* text, int position);
int serverSetParamText(ServerRecord* c, const char* text, int position);
void serverSetCommand(ServerRecord* c, const char* text);
void serverSetPendingRow(ServerRecord* c, const char* text);
void serverStartPendingRow(ServerRecord* c);
void serverAppendToStatement(ServerRecord* c, const char* text);
void serverAppendToPendingRow(ServerRecord* c, const char* text);
const char* serverGetCurrentStatement(const ServerRecord* c);
const char* serverGetCommand(const ServerRecord* c);
const char* serverGetPendingRow(const ServerRecord* c);
void serverClearPendingRow(ServerRecord* c);
void serverFreeCommands(ServerRecord* c);
int serverDeclareEntry(ServerRecord* c, uint16_t type, uint32_t length);
int serverDeclareParam(ServerRecord* c, uint16_t type, uint32_t length);
ServerEntry* serverGetEntry(ServerRecord* c, int position);
void serverReleaseEntries(ServerRecord* c);
void serverSetEntryOwnedValue(ServerRecord* c, void* value);
void serverAppendParamMarker(ServerRecord* c, int position, int count);
int serverPrepareInsert(ServerRecord* c, const char* table, int count);
void serverResetRow(ServerRecord* c);
int serverAddLongValue(ServerRecord* c, int32_t value);
int serverAddStringValue(ServerRecord* c, const char* text, int quote);
int serverAddTextValue(ServerRecord* c, const char* text, int quote);
int serverFlushRow(ServerRecord* c);
bool serverCanBindParams(const ServerRecord* c);
bool serverEmptyIsNull(const ServerRecord* c);
intptr_t serverNullIndicator(const ServerRecord* c);
int serverBindParamString(ServerRecord* c, const char* text, intptr_t length, int position,
                          intptr_t* indicator);
int serverBindParamText(ServerRecord* c, const char* text, intptr_t length, int position,
                        intptr_t* indicator);
int serverBindParamLong(ServerRecord* c, void* value, int position, intptr_t* indicator);
int serverBindParamShort(ServerRecord* c, void* value, int position, intptr_t* indicator);
int serverBindParamTinyint(ServerRecord* c, void* value, int position, intptr_t* indicator);
// The value is the caller's broken-down time (struct tm).
int serverBindParamTimestamp(ServerRecord* c, const void* value, int position, intptr_t* indicator);
int serverSelectTable(ServerRecord* c, const char* table);
int serverSelectTableFiltered(ServerRecord* c, const char* table, const char* filter);
int serverDeleteAllRows(ServerRecord* c, const char* table);
int serverDeleteRows(ServerRecord* c, const char* table, const char* filter);
int serverCloseTableRead(ServerRecord* c);
