// The connection record: creation with the driver set-up of its kind, clean-up, the
// accessors, the library-wide message window, server messages, and the clone.
#include <cstring>

#include "connect/odbc/odbc_driver.h"
#include "connect/pending_drivers.h"
#include "connect/server.h"
#include "foundation/memory.h"
#include "foundation/message_box_ex.h"
#include "kelvo/connect_services.h"
#include "kelvo/reset.h"
#include "kelvo/win_kernel.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "reverse/repos_target.h"
#include "state/current_window.h"

namespace {

// Creates, connects, clones and destroys the heap record of one database connection. serverCreate
// allocates it and runs the driver set-up of its kind; serverConnect then opens it through a
// dialog, while serverCloneConnection opens it with another record's details. When a step fails
// after creation was tried, both hand the record to serverCleanup, which empties the caller's
// holder. Messages go to the callback of the current window's record or else to a message box,
// whose owner window is one shared value for all connections and is cleared on a reset.
HWND g_msg_window = nullptr;
void reset_state() { g_msg_window = nullptr; }
const KvoResetRegistrar kReset(&reset_state);

// A null value counts as empty text, and text that does not fit is cut to leave room for the
// terminator. With size 4, "SYSDBA" has length 6, so n becomes 3 and the buffer holds "SYS" and a
// NUL.
void copy_field(const char* value, char* buffer, size_t size) {
  if (!buffer || !size) return;
  if (!value) value = "";
  size_t n = std::strlen(value);
  if (n >= size) n = size - 1;
  std::memcpy(buffer, value, n);
  buffer[n] = 0;
}

// The connection kind alone picks the driver family, and cleanup_kind must make the same choice so
// that a record is taken down by the family that set it up.
int setup_kind(ServerRecord* c, intptr_t connect_arg) {
  return server_kind_is_odbc(static_cast<int>(c->connectKind))
             ? OdbcLoad(c)
             : pending_driver_setup(c, connect_arg);
}

void cleanup_kind(ServerRecord* c) {
  if (server_kind_is_odbc(static_cast<int>(c->connectKind)))
    OdbcUnload(c);
  else
    pending_driver_cleanup(c);
}

}  // namespace

void server_wipe_free(hstring secret) {
  if (!secret) return;
  // A compiler may drop a plain memset on memory that is about to be freed, hence explicit_bzero.
  // It covers the text up to its NUL and has to run before mem_free.
  explicit_bzero(secret, std::strlen(secret));
  mem_free(secret);
}

// Returns 0 on success, 2 for a null holder or a failed allocation, else the code of the driver
// set-up. A record already in *holder keeps its kind, DBMS and versions, and those arguments are
// ignored; only the driver set-up may still run.
int serverCreate(ServerRecord** holder, intptr_t connect_arg, HWND, int kind, int32_t dbms,
                 int32_t repos_kind, const int32_t* version) {
  if (!holder) return 2;
  if (!*holder) {
    auto* c = static_cast<ServerRecord*>(mem_alloc(MEM_ZEROINIT, sizeof(ServerRecord)));
    if (!c) return 2;
    c->entries = static_cast<ServerEntry*>(
        mem_alloc(MEM_ZEROINIT, sizeof(ServerEntry) * kServerEntryCapacity));
    c->reposParams =
        static_cast<uint32_t*>(mem_alloc(MEM_ZEROINIT, sizeof(uint32_t) * kServerEntryCapacity));
    if (!c->entries || !c->reposParams) {
      mem_free(c->entries);
      mem_free(c->reposParams);
      mem_free(c);
      return 2;
    }
    c->connectKind = static_cast<uint32_t>(kind);
    c->currentEntries = c->entries;
    c->entryCapacity = kServerEntryCapacity;
    c->dbms = static_cast<uint32_t>(dbms);
    c->reposRowsPerBatch = 1000;
    HWND window = kvo_current_window();
    // A given version applies to the connection and its target alike. Without one, both versions
    // and the target DBMS come from the current window, while c->dbms still takes the argument.
    if (version) {
      c->versionGiven = 1;
      c->dbmsVersion = c->targetDbmsVersion = static_cast<uint32_t>(*version);
      c->targetDbms = static_cast<uint32_t>(dbms);
    } else {
      c->dbmsVersion = c->targetDbmsVersion = static_cast<uint32_t>(KelvoGetDBMSVersion(window));
      c->targetDbms = static_cast<uint32_t>(KelvoGetDBMS(window));
    }
    c->reposKind = static_cast<uint32_t>(repos_kind);
    *holder = c;
  }
  // The holder is filled before the driver set-up, so after a failed set-up the caller still owns
  // a record and has to pass it to serverCleanup.
  ServerRecord* c = *holder;
  // A loaded client library marks a record whose driver is already set up, so a repeated call does
  // not set it up twice.
  if (c->clientLibrary) return 0;
  return setup_kind(c, connect_arg);
}

// Driver clean-up runs first, while the record's fields are still there to read, and the record's
// own memory goes last. Clearing *holder makes a second call return at once.
void serverCleanup(ServerRecord** holder) {
  if (!holder || !*holder) return;
  ServerRecord* c = *holder;
  cleanup_kind(c);
  if (c->clientLibrary && c->dbms != DBMS_ORACLE) FreeLibrary(c->clientLibrary);
  c->clientLibrary = nullptr;
  mem_free(c->login);
  mem_free(c->user);
  mem_free(c->server);
  mem_free(c->database);
  server_wipe_free(c->password);
  mem_free(c->reposParams);
  if (c->entries) serverReleaseEntries(c);
  mem_free(c->entries);
  mem_free(c->reposCallBuffer);
  mem_free(c->reposCallFormat);
  serverFreeCommands(c);
  // A record made later at the same address must not find this one's repository log-in.
  ReposContextClose(c);
  mem_free(c);
  *holder = nullptr;
}

void serverSetDatabaseIsDsnName(ServerRecord* c, int flag) {
  if (c) c->databaseIsDsnName = flag ? 1 : 0;
}

// Without a record, the DBMS and the two kinds read as -1, but the versions and the target values
// read as 0.
int32_t serverGetDBMS(const ServerRecord* c) { return c ? static_cast<int32_t>(c->dbms) : -1; }
int32_t serverGetDBMSVersion(const ServerRecord* c) {
  return c ? static_cast<int32_t>(c->dbmsVersion) : 0;
}
void serverSetDBMSVersion(ServerRecord* c, int32_t version) {
  if (c) c->dbmsVersion = static_cast<uint32_t>(version);
}
int serverGetConnectKind(const ServerRecord* c) {
  return c ? static_cast<int>(c->connectKind) : -1;
}
int32_t serverGetReposKind(const ServerRecord* c) {
  return c ? static_cast<int32_t>(c->reposKind) : -1;
}
void serverSetReposKind(ServerRecord* c, int32_t kind) {
  if (c) c->reposKind = static_cast<uint32_t>(kind);
}
// The text getters hand out the record's own pointers, which serverCleanup frees. serverCopyUser
// and its siblings give the caller a copy that outlives the record.
const char* serverGetLogin(const ServerRecord* c) { return c ? c->login : nullptr; }
const char* serverGetUser(const ServerRecord* c) { return c ? c->user : nullptr; }
void serverSetUser(ServerRecord* c, hstring user) {
  if (c) kvostr_set_new_string(&c->user, user);
}
const char* serverGetServer(const ServerRecord* c) { return c ? c->server : nullptr; }
const char* serverGetDatabase(const ServerRecord* c) { return c ? c->database : nullptr; }
const char* serverGetPassword(const ServerRecord* c) { return c ? c->password : nullptr; }
void serverCopyUser(const ServerRecord* c, char* buffer, size_t size) {
  copy_field(c ? c->user : nullptr, buffer, size);
}
void serverCopyServer(const ServerRecord* c, char* buffer, size_t size) {
  copy_field(c ? c->server : nullptr, buffer, size);
}
void serverCopyDatabase(const ServerRecord* c, char* buffer, size_t size) {
  copy_field(c ? c->database : nullptr, buffer, size);
}
void* serverGetDriverData(const ServerRecord* c) { return c ? c->driverData : nullptr; }
void serverSetDriverData(ServerRecord* c, void* data) {
  if (c) c->driverData = data;
}
ServerMsgCallback serverSetMsgCallback(ServerRecord* c, ServerMsgCallback cb) {
  if (!c) return nullptr;
  ServerMsgCallback old = c->msgCallback;
  c->msgCallback = cb;
  return old;
}
ServerMsgCallback serverGetMsgCallback(ServerRecord* c) { return c ? c->msgCallback : nullptr; }
ServerMsgCallback serverSetNumberedMsgCallback(ServerRecord* c, ServerMsgCallback cb) {
  if (!c) return nullptr;
  ServerMsgCallback old = c->numberedMsgCallback;
  c->numberedMsgCallback = cb;
  return old;
}
ServerMsgCallback serverGetNumberedMsgCallback(ServerRecord* c) {
  return c ? c->numberedMsgCallback : nullptr;
}
void serverSetSchemaGenParam(ServerRecord* c, void* param) {
  if (c) c->schemaGenParam = param;
}
void* serverGetSchemaGenParam(const ServerRecord* c) { return c ? c->schemaGenParam : nullptr; }
uint32_t serverGetDiagId(const ServerRecord* c) { return c ? c->diagramId : 0; }
void serverSetDiagId(ServerRecord* c, uint32_t id) {
  if (c) c->diagramId = id;
}
uint32_t serverGetTargetDBMS(const ServerRecord* c) { return c ? c->targetDbms : 0; }
void serverSetTargetDBMS(ServerRecord* c, uint32_t dbms) {
  if (c) c->targetDbms = dbms;
}
uint32_t serverGetTargetDBMSVersion(const ServerRecord* c) { return c ? c->targetDbmsVersion : 0; }
void serverSetTargetDBMSVersion(ServerRecord* c, uint32_t version) {
  if (c) c->targetDbmsVersion = version;
}
bool serverIsConnected(const ServerRecord* c) { return c && c->connected; }

const char* serverGetFileDatabase(ServerRecord* c) {
  return static_cast<const char*>(OdbcGetUserBlock(c));
}

// Returns 1 on success and 0 on failure. A failure destroys the record in *holder, even one the
// caller passed in.
int serverConnect(HWND window, intptr_t connect_arg, int kind, int32_t dbms, ServerRecord** holder,
                  int32_t repos_kind, const char* database, const char* login, const char* server) {
  if (!holder) return 0;
  serverSetMsgWindow(window);
  int rc = serverCreate(holder, connect_arg, window, kind, dbms, repos_kind, nullptr);
  // For kKindTextTables creation is the whole job, so no dialog is shown.
  if (rc == 0 && kind != kKindTextTables)
    rc = serverConnectDialog(holder, dbms, database, login, server);
  if (rc != 0) {
    serverCleanup(holder);
    return 0;
  }
  return 1;
}

ServerRecord* serverNewConnection(HWND window, intptr_t connect_arg, int kind, int32_t dbms,
                                  int32_t repos_kind) {
  ServerRecord* c = nullptr;
  return serverConnect(window, connect_arg, kind, dbms, &c, repos_kind, nullptr, nullptr, nullptr)
             ? c
             : nullptr;
}

void serverSetMsgWindow(HWND window) { g_msg_window = window; }
HWND serverGetMsgWindow(void) { return g_msg_window; }

// Takes over text and frees it at the end, so the caller must not use it again and a callback has
// to copy what it wants to keep.
void serverShowMessage(ServerRecord* c, hstring text) {
  if (!text) return;
  HWND window = kvo_current_window();
  // The callback comes from the record held by the current window, not from c, which is only
  // passed along as an argument.
  auto* model = window ? reinterpret_cast<ServerRecord*>(KelvoGetWindowProp(window, 29)) : nullptr;
  if (model && model->msgCallback)
    model->msgCallback(c, text, -1, -1);
  else
    KelvoMessageBox(g_msg_window, text, kKelvoAppName, MB_ICONEXCLAMATION);
  mem_free(text);
}

int serverCloneConnection(HWND window, intptr_t connect_arg, ServerRecord* source,
                          ServerRecord** holder) {
  if (!source || !holder) return 0;
  HWND current = kvo_current_window();
  DbmsId saved_dbms = KelvoGetDBMS(current);
  int32_t saved_version = KelvoGetDBMSVersion(current);
  auto restore = [&] {
    KelvoSetDBMS(current, saved_dbms);
    KelvoSetDBMSVersion(current, saved_version);
  };
  // serverCreate gets no version below and so reads the current window, which must therefore show
  // the source's DBMS and version until the database is open. Each way out from here calls
  // restore.
  KelvoSetDBMS(current, static_cast<DbmsId>(source->dbms));
  KelvoSetDBMSVersion(current, static_cast<int32_t>(source->dbmsVersion));
  serverSetMsgWindow(window);
  if (serverCreate(holder, connect_arg, window, static_cast<int>(source->connectKind),
                   static_cast<int32_t>(source->dbms), static_cast<int32_t>(source->reposKind),
                   nullptr) != 0) {
    serverCleanup(holder);
    restore();
    return 0;
  }
  const char* database = source->database;
  if (source->connectKind >= 1 && source->connectKind <= 4)
    database = serverGetFileDatabase(source);
  int rc = serverOpenDatabase(*holder, database, source->login, source->password, source->server);
  restore();
  if (rc != 0) {
    serverCleanup(holder);
    return 0;
  }
  ServerRecord* c = *holder;
  if (source->server) kvostr_set_copy(&c->server, source->server);
  if (source->user) kvostr_set_copy(&c->user, source->user);
  if (source->password) {
    // The old password is wiped before its pointer is replaced, or a readable copy would stay
    // behind in the heap.
    server_wipe_free(c->password);
    c->password = kvostr_dup(source->password);
  }
  if (source->database) kvostr_set_copy(&c->database, source->database);
  c->connected = 1;
  kvostr_set_copy(&c->login, source->login);
  // Creation took the target from the window, where the source's own DBMS was set. If the source
  // has DBMS A and target B, the new record has target A up to here and B after these lines.
  c->dbms = source->dbms;
  c->dbmsVersion = source->dbmsVersion;
  c->targetDbms = source->targetDbms;
  c->targetDbmsVersion = source->targetDbmsVersion;
  return 1;
}
