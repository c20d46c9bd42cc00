// The validation-rule editor, run by the host as a property sheet (message 1028) over an
// edit copy of the diagram's rule table that only OK writes back, and the valid-value
// dialog (template 15090) that edits the value lists of the rules without bounds.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"
#include "foundation/uds.h"
#include "kelvo/dbms.h"
#include "kelvo/rule_editor.h"
#include "kelvo/win_types.h"

// Asks the host to run the editor on the current diagram, with the rule to select first
// (may be null) and the page to start on (0 server, 1 client). The host's answer (1 for
// OK, 0 when no sheet ran); on OK *out (may be null) is the diagram rule chosen.
int ValidRuleEditorShow(HWND owner, UdsRow rule, intptr_t start_page, UdsRow* out);
INT_PTR ValidRuleEditorDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR ValidRuleServerPageProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
INT_PTR ValidRuleClientPageProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The label of the server expression for the DBMS (kind 3); a new text, none where the
// template's own label stays.
hstring ValidRuleProcLabel(DbmsId dbms, int kind, int with_name);

// Refills a list box or combo box with the rules the filter accepts (null: every rule) in
// table order, each item's data the rule: the name, with with_expression also the current
// side's expression and the type. Selects the row, else the item at index.
void ValidRulesFill(HWND dialog, UdsTable* table, int control, int index,
                    int (*filter)(UdsRow rule), UdsRow row, int with_expression);
// The rule of the list's (or combo's) selection; none for no selection or the placeholder.
UdsRow ValidRuleSelected(HWND dialog, int control, int combo);
// Refills a combo with the names of the rules the filter accepts, the current one selected;
// with none to list it beeps and says so.
void ValidRulesFillCombo(UdsTable* table, HWND dialog, int control, UdsRow current,
                         int (*filter)(UdsRow rule));

// The valid-value dialog over block {rule, value to select or 0, rule table}: 1 for OK,
// 2 for Cancel.
int ValidValuesDlgRun(HWND owner, intptr_t* block);
INT_PTR ValidValuesDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
