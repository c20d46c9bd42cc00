// The trigger, stored-procedure and script templates of a diagram as the window lifecycle
// and the commands ask for them. Until trigger templates and the stored-procedure and
// script templates are present a diagram has none: nothing is built, detached or freed,
// and the template dialogs open nothing. The macro tables are real: they are reloaded
// whenever the built-in templates would be.
#pragma once

#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/win_types.h"
#include "templates/macro_tables.h"

struct EntityRecord;

// The purpose of the built-in trigger body template.
enum : int { kTrgBodyPurpose = 10032 };

// Removes the built-in copies from the trigger-template list and rebuilds the built-ins;
// the diagram's macro tables are reloaded for its DBMS.
// stand-in: templates
inline void TrgTmplsReloadBuiltins(HWND window) {
  TmplMacroTablesLoad(window, KelvoGetDBMS(window));
}
// The code of the template that the model's trigger-purpose table assigns to purpose, or
// null when it assigns none.
// stand-in: templates
inline const char* TrgPurposeTemplateCode(int purpose) {
  (void)purpose;
  return nullptr;
}
// Resets the trigger-template properties and builds the built-in table.
// stand-in: templates
inline void TrgTmplsInit(HWND window) { (void)window; }
// Set the stored-procedure, pre/post script and script template properties to 0 without
// freeing.
// stand-in: templates
inline void SPTmplsDetach(HWND window) { (void)window; }
// stand-in: templates
inline void TppTmplsDetach(HWND window) { (void)window; }
// stand-in: templates
inline void ScriptTmplsDetach(HWND window) { (void)window; }
// The trigger template dialog 15180 of the diagram.
// stand-in: templates
inline int TrgTmplsDialogRun(HWND window) {
  (void)window;
  return 0;
}
// The relationship trigger template dialog 16000.
// stand-in: templates
inline int RelTrgTmplsDialogRun(HWND window) {
  (void)window;
  return 0;
}
// The name of the procedure or function a procedure text declares (and the keyword that
// introduced it): a new heap string, or null when the text declares none.
// stand-in: templates
inline hstring SPTextGetProcName(const char* text, DbmsId dbms, hstring* keyword) {
  (void)text;
  (void)dbms;
  if (keyword) *keyword = nullptr;
  return nullptr;
}
