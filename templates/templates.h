// The trigger, stored-procedure and script templates of a diagram as the window lifecycle
// and the commands ask for them. Trigger templates are in trigger_templates.h, stored-
// procedure and pre/post script templates in procedure_templates.h; the separate script
// templates are not present yet: nothing of them is detached.
#pragma once

#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/win_types.h"
#include "templates/macro_tables.h"
#include "templates/procedure_templates.h"
#include "templates/trigger_templates.h"

struct EntityRecord;

// The purpose of the built-in trigger body template.
enum : int { kTrgBodyPurpose = 10032 };

// Sets the script template properties to 0 without freeing.
// stand-in: templates
inline void ScriptTmplsDetach(HWND window) { (void)window; }
// The trigger template dialog 15180 of the diagram, and the relationship's 16000 for the
// relationship in the diagram's selected-object slot.
int TrgTmplsDialogRun(HWND window);
int RelTrgTmplsDialogRun(HWND window);
