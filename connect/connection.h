// Database connections as the window lifecycle and the commands ask for them: the record,
// its message window, closing and cleaning up. The connect dialog and the model's own
// connection come with the connect dialog; until then a diagram has no connection of its
// own and the connect dialog is not run.
#pragma once

#include "connect/server.h"
#include "kelvo/win_types.h"

// Closes the model's connection; 1.
// stand-in: connect
inline int serverDisconnectModel(ServerRecord* server) {
  (void)server;
  return 1;
}
// Connects the model's database through the connect dialog; 1 on success.
// stand-in: connect
inline int ServerSetupConnection(HWND window) {
  (void)window;
  return 0;
}
