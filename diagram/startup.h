// Library-wide state set at start-up that the rest of the library reads: the module
// instance handle and the host's accelerator table.
#pragma once

#include "kelvo/startup.h"
#include "kelvo/win_types.h"

// The module instance handle: every resource request and class registration passes it.
HINSTANCE kvo_module_instance(void);
// The accelerator table "KelvoJTR" loaded at start-up; null before, or when missing.
HACCEL kvo_accel_table_handle(void);

// The names of the two window classes every framework dialog runs under.
extern const char kKelvoDialogClass[];          // "KelvoDialog"
extern const char kKelvoEditSysMenuDlgClass[];  // "KelvoEditSysMenuDlg"
