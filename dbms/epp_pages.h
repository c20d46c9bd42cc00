// The table-driven physical-property pages: a page's controls carry the control ids of
// the definition's keyword table; the engine shows a property table on them, reads them
// back, answers clicks on their check boxes and fills their storage-object combo boxes.
#pragma once

#include <cstdint>

#include "dbms/epp_types.h"
#include "foundation/uds.h"
#include "kelvo/win_types.h"

// Shows the system's rows of epps (null: an empty page); nothing without a definition.
void epp_init_ctrls(HWND dialog, UdsTable* epps, int32_t system, const EppDefinition* definition);
// Reads the page into *epps (created when null); a row whose control lost its value goes.
void epp_read_ctrls(HWND dialog, UdsTable** epps, int32_t system, const EppDefinition* definition);
// Reads one property into its row (found or added) when its control holds a value.
void epp_do_read_ctrl(HWND dialog, UdsTable* epps, int32_t system, const EppPropDesc* prop,
                      const EppPropName* names);
// True when control is a property control of the definition; check boxes toggle (an
// automatic three-state one cycles 0, 1, 2) and enable or reset their dependants.
bool epp_handle_control(HWND dialog, int control, const EppDefinition* definition);
// Fills the combo box with "-- -- --" and the current DBMS's objects of the class (item
// data: the object's row); keeps the selection's index where it still exists, else 0.
int epp_fill_dpo_ctrl(HWND dialog, int control, int32_t dpoClass);
// Runs the host's storage-object editor for the combo boxes of up to two properties
// (property -1: none) and selects in each the object the host chose, or the one before.
void epp_invoke_dpo_editor(HWND dialog, DbmsId dbms, int32_t class1, int32_t prop1, int32_t class2,
                           int32_t prop2, int16_t mode);

// The operations of a property: its override, else its kind's.
int epp_prop_has_value(HWND dialog, const EppPropDesc* prop, const EppPropName* names);
void epp_prop_reset(HWND dialog, const EppPropDesc* prop, const EppPropName* names);
void epp_prop_enable(HWND dialog, const EppPropDesc* prop, const EppPropName* names);

// The table page of the physical-parameter dialog of WATCOM, Progress and DB2/CS; the
// parent dialog selects the table with message 1124 (lParam: a record whose first word is
// the table) and switches the page with 2024 (wParam: active).
INT_PTR TablePhysPropPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
