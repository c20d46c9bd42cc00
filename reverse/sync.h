// The repository target, the model's connection slot and synchronisation as the window
// lifecycle and the commands ask for them. The repository kind is kept in Kelvo property
// 31 (the previous kind in 72) and the model's connection in Kelvo property 29.
#pragma once

#include <cstdint>

#include "connect/connection.h"
#include "kelvo/synchronise.h"
#include "state/current_window.h"
#include "state/window_props.h"

enum : int { kPropModelConnection = 29, kPropRepository = 31, kPropOldRepository = 72 };

// Model and database synchronisation of the current diagram (menu command 49885).
int SyncDatabaseCommand(void);
// The target server and repository choice dialog (template 16360).
int ReposTargetDialog(HWND window);
inline int TargetServerChoice(HWND window) { return ReposTargetDialog(window); }
