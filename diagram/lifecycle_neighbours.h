// Services of other modules that the window lifecycle and the command table call: the
// notes, data-rule and model dialogs of the model core, the DBMS menus and working
// defaults and the DBMS choice dialog, the edit-control bookkeeping of the dialog
// utilities, and the help engine. Those not built yet are stand-ins that behave as for an
// empty model: no notes or data rules, no dialog run, no help shown.
#pragma once

#include <cstdint>

#include "dbms/dbms_menus.h"
#include "foundation/context_help.h"
#include "foundation/dialog_utils.h"
#include "kelvo/dbms.h"
#include "kelvo/dialogs.h"
#include "kelvo/win_types.h"
#include "model/data_rules.h"
#include "model/entity_dialogs.h"
#include "model/lookups.h"
#include "model/notes.h"
#include "model/resets.h"

struct UdsTable;

// Model dialogs run by commands: go to entity (1500), entity box limits (1100), the
// migrate-definition preference (7000), the notes dialog 9000 (kind 0 entities, 1 the
// selected entity, 2 relationships) and the dimensional data-source editor.
inline int GoToEntityDialogRun(HWND window) {
  return KelvoRunDialog(window, GoToEntityDlgProc, 1500, nullptr);
}
inline int EntBoxLimitsDialogRun(HWND window) { return EntBoxLimitsDialog(window); }
inline int MigrateDefinitionDialogRun(HWND window) { return MigrateDefinitionDialog(window); }

// Dialog utilities: forget the saved edit procedure of the edit subclass, and the current
// edit control.
inline void DlgForgetSavedEditProc(void) { DlgSetSavedEditProc(nullptr); }
inline void DlgSetCurrentEdit(HWND edit) { DlgSetCurrentEditCtl(edit); }

// The help engine (kvoWinHelp) and the help file set by the host (KelvoGetHelpFileName)
// come from the context-help module.
