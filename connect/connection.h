// Database connections as the window lifecycle and the commands ask for them. Until the
// connection subsystem is present a diagram has no connection: there is nothing to close
// and the connect dialog is not run.
#pragma once

#include <cstdint>

#include "foundation/memory.h"
#include "kelvo/win_types.h"

struct ServerRecord;

// The window that owns database messages and dialogs.
inline void serverSetMsgWindow(HWND window) { (void)window; }
// Closes the model's connection; 1.
inline int serverDisconnectModel(ServerRecord* server) {
  (void)server;
  return 1;
}
inline void serverCloseDatabase(ServerRecord* server) { (void)server; }
// Frees the record and clears the holder.
inline void serverCleanup(ServerRecord** holder) {
  if (holder) *holder = nullptr;
}
// Connects the model's database through the connect dialog; 1 on success.
inline int ServerSetupConnection(HWND window) {
  (void)window;
  return 0;
}

// The repository kind of a connection (51 the CASE repository); 0 for none. No connection
// exists yet.
// stand-in: connect
inline int32_t serverGetReposKind(const ServerRecord* connection) {
  (void)connection;
  return 0;
}
// Runs one statement, taking the text over (freed here); 1 success, 0 failure. Without a
// connection subsystem nothing runs.
// stand-in: connect
inline int serverExecStatement(ServerRecord* connection, char* text, int drain, void* host_vars,
                               int host_var_count) {
  (void)connection;
  (void)drain;
  (void)host_vars;
  (void)host_var_count;
  mem_free(text);
  return 0;
}
