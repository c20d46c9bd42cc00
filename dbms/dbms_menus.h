// The DBMS module's menu and choice services, which the window lifecycle, the command
// table and a target change call. Until the module builds them they behave as for a
// window without DBMS-dependent menus: nothing is rewritten and no dialog is run.
#pragma once

#include "kelvo/dbms.h"
#include "kelvo/win_types.h"

// DBMS module: rewrites the DBMS-dependent menu items; copies its default words into its
// working words; runs the target DBMS and client choice dialog (template 169).
// stand-in: dbms
inline void DBMSUpdateMenus(DbmsId dbms) { (void)dbms; }
// stand-in: dbms
inline void DBMSResetWorkingDefaults(void) {}
// stand-in: dbms
inline int DBChoiceFunction(HWND window) {
  (void)window;
  return 0;
}
