// The repository target, the model's connection slot and synchronisation as the window
// lifecycle and the commands ask for them. The repository kind is kept in Kelvo property
// 31 and the model's connection in Kelvo property 29. Until the synchronisation subsystem
// is present a diagram has no synchronisation-type table and synchronisation runs nothing.
#pragma once

#include <cstdint>

#include "connect/connection.h"
#include "state/current_window.h"
#include "state/window_props.h"

enum : int { kPropModelConnection = 29, kPropRepository = 31 };  // K29, K31

// Deletes the synchronisation-type table of the current diagram and, with flag, clears
// bits 24 to 27 of its preference word (W116).
// stand-in: reverse
inline void kvoResetSynchTypeUds(int flag) {
  if (!flag) return;
  HWND current = kvo_current_window();
  auto prefs = static_cast<uint32_t>(GetWindowProp(current, 116));
  SetWindowProp(current, 116, static_cast<intptr_t>(prefs & ~0x0F000000u));
}
inline void KelvoSetRepos(HWND window, int32_t target) {
  KelvoSetWindowProp(window, kPropRepository, target);
}
inline int32_t KelvoGetRepos(HWND window) {
  return static_cast<int32_t>(KelvoGetWindowProp(window, kPropRepository));
}
inline ServerRecord* KelvoGetSQLHandle(HWND window) {
  return reinterpret_cast<ServerRecord*>(KelvoGetWindowProp(window, kPropModelConnection));
}
// Model and database synchronisation.
// stand-in: reverse
inline int SyncRun(HWND window, int flags) {
  (void)window;
  (void)flags;
  return 0;
}
// The target server and repository choice dialog (template 16360).
// stand-in: reverse
inline int TargetServerChoice(HWND window) {
  (void)window;
  return 0;
}
