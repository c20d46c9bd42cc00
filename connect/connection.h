// Database connections as the window lifecycle and the commands ask for them: the record,
// its message window, closing and cleaning up, the model's own connection (Kelvo property
// 29) and the connect dialog (kelvo/connect_services.h).
#pragma once

#include "connect/server.h"
#include "kelvo/connect_services.h"
#include "kelvo/win_types.h"
#include "reverse/repos_target.h"

// Closes the connection of the window's model (not only the current one's); 1 when it had
// one.
int serverDisconnectWindow(HWND window);

// The repository log-in and log-out of a model connection under repository kind 51: the
// repository bridge opens the application system into the connection's repository
// context and closes it. Until the bridge is present, a connection that a host gave a
// context is logged in, and the log-out forgets the context.
// stand-in: targets
inline int CaseRepositoryLogIn(HWND window, ServerRecord* connection) {
  (void)window;
  return ReposContextApplication(connection) ? 1 : 0;
}
// stand-in: targets
inline void CaseRepositoryLogOut(HWND window, ServerRecord* connection) {
  (void)window;
  ReposContextClose(connection);
}
