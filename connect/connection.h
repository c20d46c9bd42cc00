// Database connections as the window lifecycle and the commands ask for them. Until the
// connection subsystem is present a diagram has no connection: there is nothing to close
// and the connect dialog is not run.
#pragma once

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
