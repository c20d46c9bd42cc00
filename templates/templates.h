// The trigger, stored-procedure and script templates of a diagram as the window lifecycle
// and the commands ask for them. Trigger templates are real (trigger_templates.h); until
// the stored-procedure and script templates are present a diagram has none of those:
// nothing of them is detached, and their dialogs open nothing.
#pragma once

#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/win_types.h"
#include "templates/macro_tables.h"
#include "templates/trigger_templates.h"

struct EntityRecord;

// The purpose of the built-in trigger body template.
enum : int { kTrgBodyPurpose = 10032 };

// Set the stored-procedure, pre/post script and script template properties to 0 without
// freeing.
// stand-in: templates
inline void SPTmplsDetach(HWND window) { (void)window; }
// stand-in: templates
inline void TppTmplsDetach(HWND window) { (void)window; }
// stand-in: templates
inline void ScriptTmplsDetach(HWND window) { (void)window; }
// The trigger template dialog 15180 of the diagram, and the relationship's 16000 for the
// relationship in the diagram's selected-object slot.
int TrgTmplsDialogRun(HWND window);
int RelTrgTmplsDialogRun(HWND window);
// The name of the procedure or function a procedure text declares (and the keyword that
// introduced it): a new heap string, or null when the text declares none.
// stand-in: templates
inline hstring SPTextGetProcName(const char* text, DbmsId dbms, hstring* keyword) {
  (void)text;
  (void)dbms;
  if (keyword) *keyword = nullptr;
  return nullptr;
}
