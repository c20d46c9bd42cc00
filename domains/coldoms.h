// The diagram's column/domain tables as the window lifecycle and the commands ask for
// them: the domain table (Kelvo property 17, domains/coldom.h), the validation-rule table
// (W122), the default-value table (W124, domains/defaults.h) and the editors over them:
// the domain editor (kelvo/domain_editor.h) opens through the host; the rule editor and
// the valid-value dialog open nothing yet.
#pragma once

#include "domains/coldom.h"
#include "domains/default_editor.h"
#include "domains/defaults.h"
#include "domains/rules.h"
#include "kelvo/domain_editor.h"
#include "state/window_props.h"

struct UdsTable;

// The first rule of the table that is neither of the two special rule kinds.
// stand-in: domains
inline intptr_t* ValidRulesFirstPlain(UdsTable* rules) {
  (void)rules;
  return nullptr;
}
// Asks the host to run the validation-rule editor; the editor's result.
// stand-in: domains
inline int ValidRuleEditorShow(HWND owner, intptr_t* rule, intptr_t control, intptr_t** out) {
  (void)owner;
  (void)rule;
  (void)control;
  (void)out;
  return 0;
}
// The valid-value dialog (template 15090) over {rule row, 0, rule table}.
// stand-in: domains
inline int ValidValuesDlgRun(HWND window, intptr_t* block) {
  (void)window;
  (void)block;
  return 0;
}
// Whether the repository client holds the values of an override set (the set's own value
// of its sixth column); no client writes values yet.
// stand-in: domains
inline bool ColDomHeldByRepository(const ColDom* set) {
  (void)set;
  return false;
}
