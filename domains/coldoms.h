// The diagram's column/domain tables as the window lifecycle and the commands ask for
// them: the domain table (Kelvo property 17), the validation-rule table (W122), the
// default-value table (W124) and the editors over them. Until the domains subsystem is
// present a diagram has an empty domain table without built-in domains, no rule or
// default table (an empty table is represented by none), and the editors open nothing.
#pragma once

#include "model/property_sets.h"
#include "state/window_props.h"

struct UdsTable;

enum : int { kPropColDoms = 17 };  // K17

// Replaces the diagram's domain table, deleting the old one; null leaves none.
inline void ColDomsSet(HWND window, ColDoms* table) {
  auto* old = reinterpret_cast<ColDoms*>(KelvoGetWindowProp(window, kPropColDoms));
  KelvoSetWindowProp(window, kPropColDoms, reinterpret_cast<intptr_t>(table));
  if (KelvoGetWindowProp(window, kPropColDoms) != reinterpret_cast<intptr_t>(table))
    ColDomsDelete(table);  // a window without arrays cannot keep it
  if (old != table) ColDomsDelete(old);
}
inline ColDoms* ColDomsGet(HWND window) {
  return reinterpret_cast<ColDoms*>(KelvoGetWindowProp(window, kPropColDoms));
}
// Creates the "<default>" domain and the built-in domains in the table.
inline void ColDomsCreateDefaultDomain(ColDoms* table, HWND window) {
  (void)table;
  (void)window;
}
// New empty validation-rule and default-value tables.
inline UdsTable* ValidRulesNew(void) { return nullptr; }
inline UdsTable* DefaultsNew(void) { return nullptr; }
// Adds the built-in client defaults to a default-value table.
inline void DefaultsAddBuiltins(UdsTable* table) { (void)table; }
// The first rule of the table that is neither of the two special rule kinds.
inline intptr_t* ValidRulesFirstPlain(UdsTable* rules) {
  (void)rules;
  return nullptr;
}
// Asks the host to run the validation-rule editor; the editor's result.
inline int ValidRuleEditorShow(HWND owner, intptr_t* rule, intptr_t control, intptr_t** out) {
  (void)owner;
  (void)rule;
  (void)control;
  (void)out;
  return 0;
}
// The valid-value dialog (template 15090) over {rule row, 0, rule table}.
inline int ValidValuesDlgRun(HWND window, intptr_t* block) {
  (void)window;
  (void)block;
  return 0;
}
// The default-value dialog (template 15120).
inline int DefaultsEditorRun(HWND window, intptr_t* initial, intptr_t** chosen) {
  (void)window;
  (void)initial;
  (void)chosen;
  return 0;
}
// The column/domain editor parameter block: its second word 2 opens the domain page.
struct ColDomParm {
  intptr_t words[8];
};
inline void ColDomParmInit(ColDomParm* block) { *block = ColDomParm{}; }
inline int ColDomFunction(HWND window, ColDomParm* block) {
  (void)window;
  (void)block;
  return 0;
}
// Delete the diagram's validation-rule and default tables and clear W122 and W124.
inline void ValidRulesFree(HWND window) { SetWindowProp(window, 122, 0); }
inline void DefaultsFree(HWND window) { SetWindowProp(window, 124, 0); }
// Whether the repository client holds the values of an override set (the set's own value
// of its sixth column); no client writes values yet.
// stand-in: domains
inline bool ColDomHeldByRepository(const ColDom* set) {
  (void)set;
  return false;
}
