// The connection layer's services around a schema run: the script statement splitter, the
// connect dialog and the model's own connection, and the small services other subsystems
// lean on (the message pump of long operations, owner qualification, the hooks).
#pragma once

#include <stdint.h>

#include "kelvo/connect.h"
#include "kelvo/foundation.h"
#include "kelvo/win_types.h"

// Block kinds of the splitter: no body, trigger or package, procedure or block, function.
enum {
  SCRIPT_BLOCK_NONE = 0,
  SCRIPT_BLOCK_TRIGGER = 1,
  SCRIPT_BLOCK_PROCEDURE = 2,
  SCRIPT_BLOCK_FUNCTION = 3
};

// The connect dialog templates: the common one, the xBase one and the Access one.
#define KVO_CONNECT_DIALOG 14200
#define KVO_CONNECT_DIALOG_XBASE 16410
#define KVO_CONNECT_DIALOG_ACCESS 23840
// Its controls.
#define KVO_CONNECT_SERVER_LABEL 14201
#define KVO_CONNECT_SERVER 14202
#define KVO_CONNECT_DATABASE_LABEL 14203
#define KVO_CONNECT_DATA_SOURCE 14204
#define KVO_CONNECT_LOGIN_LABEL 14205
#define KVO_CONNECT_LOGIN 14206
#define KVO_CONNECT_PASSWORD_LABEL 14207
#define KVO_CONNECT_PASSWORD 14208
#define KVO_CONNECT_DATABASE 14209
#define KVO_CONNECT_CONNECT 14210
#define KVO_CONNECT_DISCONNECT 14211
#define KVO_CONNECT_BROWSE 14212

KVO_EXTERN_C_BEGIN
// ---- The script statement splitter ----
// 1 when the last statement returned was a body (trigger, package, procedure, block).
KVO_API uint16_t ScriptStatementIsBlock(void);
KVO_API void ScriptStatementSetBlock(uint16_t flag);
// For ORACLE, the name of the procedure or function whose body was just returned; null
// otherwise. ScriptProcedureTake hands the string over (the caller frees it).
KVO_API const char* ScriptProcedureName(void);
KVO_API hstring ScriptProcedureTake(void);
KVO_API void ScriptProcedureClear(void);
// Cuts the next statement from the front of buffer (changed in place): a new heap string,
// or null when nothing but white space is left. A null terminator means the DBMS's own.
KVO_API hstring serverScriptNextStatement(char* buffer, const char* terminator, int32_t dbms);
KVO_API int serverScriptBlockKind(const char* text, int32_t dbms);
// The body terminator of the kind (a heap string) and how many of its leading characters
// stay with the statement; null when the DBMS has none.
KVO_API hstring serverScriptBlockTerminator(int kind, int32_t dbms, int* keep);

// ---- The connect dialog and the model's connection ----
// Runs the connect dialog on the record in *holder: 0 connected, 2 not.
KVO_API int serverConnectDialog(ServerRecord** holder, int32_t dbms, const char* database,
                                const char* login, const char* server);
// Gives the caller (holder) or the diagram (no holder) a connection: 1, or 0 when none.
KVO_API int ServerSetupConnection(HWND window, ServerRecord** holder, int32_t dbms,
                                  const char* database, const char* login, const char* server,
                                  int reconnect);
KVO_API void serverSetDefaultDatabase(const char* text);
// Reads (get non-zero) or sets the diagram's DBMS and version and the remembered login,
// database and server; each buffer holds 100 bytes.
KVO_API void GetAndSetServerOptions(int get, int32_t* dbms, char* login, char* database,
                                    char* server, int32_t* version);
// Closes the current diagram's connection: 1 when it had one.
KVO_API int serverDisconnectModel(void);

// ---- Connection services ----
// Dispatches every waiting message; 1.
KVO_API int KelvoYieldProc(void);
KVO_API int serverSupportsOwners(ServerRecord* connection);
// "owner.name", the name alone without an owner, or null when owner and user are equal.
KVO_API hstring sqlQualifyUnlessUser(const char* name, const char* owner, const char* user);
KVO_API hstring serverAppendOwnerPrefix(ServerRecord* connection, hstring text);
KVO_API hstring serverReadTableById(ServerRecord* connection, int32_t id, hstring* second);
KVO_API UdsTable* serverGetColumnsThatUseRule(ServerRecord* connection, const char* name,
                                              const char* owner);
KVO_API UdsTable* serverGetUddsThatUseRule(ServerRecord* connection, const char* name,
                                           const char* owner);
KVO_API UdsTable* serverGetColumnsThatUseDefault(ServerRecord* connection, const char* name,
                                                 const char* owner);
KVO_API UdsTable* serverGetUddsThatUseDefault(ServerRecord* connection, const char* name,
                                              const char* owner);
KVO_API int serverCanAlterDatabase(ServerRecord* connection);
KVO_API void serverKindNoOp(ServerRecord* connection, int flag);
KVO_API int serverKindZero(ServerRecord* connection, intptr_t a, intptr_t b, intptr_t c,
                           intptr_t d);
// 1 to go on with the companion library of the index, 0 when the user declines.
KVO_API int serverCheckSiblingVersion(int index);
KVO_EXTERN_C_END
