// The client development tool of a diagram as the window lifecycle and the commands ask
// for it: the tool id in Kelvo property 30 (0 none, 1 PowerBuilder, 2 SQLWindows,
// 3 Visual Basic), its menus, the display-format and edit-style lists and the client
// dialogs. Until the client-tools subsystem is present the menus are left as they are and
// the client dialogs open nothing.
#pragma once

#include <cstdint>

#include "clienttools/display_formats.h"
#include "clienttools/edit_styles.h"
#include "state/window_props.h"

enum : int { kPropClientTool = 30 };  // K30

// Other stored values read as 1.
inline int32_t KelvoGetClient(HWND window) {
  auto client = static_cast<int32_t>(KelvoGetWindowProp(window, kPropClientTool));
  return client >= 0 && client <= 3 ? client : 1;
}
inline void KelvoSetClient(HWND window, int32_t client) {
  KelvoSetWindowProp(window, kPropClientTool, client);
}
// Rebuilds the client-tool menu entries.
// stand-in: clienttools
inline void ClientUpdateMenus(int32_t client) { (void)client; }

// stand-in: clienttools
inline int ClientValidationDialog(HWND window, int a, int b) {
  (void)window;
  (void)a;
  (void)b;
  return 0;
}
// stand-in: clienttools
inline int ClientFormatDialog(HWND window, int a, int b) {
  (void)window;
  (void)a;
  (void)b;
  return 0;
}
// stand-in: clienttools
inline int PBCatalogSync(HWND window) {
  (void)window;
  return 0;
}
// The PowerBuilder synchronisation options dialog (template 16080).
// stand-in: clienttools
inline int PBSyncOptionsDialogRun(HWND window) {
  (void)window;
  return 0;
}
// The client tool selection dialog (template 16110).
// stand-in: clienttools
inline int ClientSelectDialog(HWND window) {
  (void)window;
  return 0;
}
