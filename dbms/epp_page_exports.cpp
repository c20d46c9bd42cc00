// The page engine exported for the host's pages, over the current diagram's DBMS and its
// definition.
#include <string>

#include "dbms/dbms_descriptor.h"
#include "dbms/epp.h"
#include "dbms/epp_pages.h"
#include "foundation/memory.h"
#include "kelvo/physical.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "state/current_window.h"

namespace {
DbmsId current_dbms() { return KelvoGetDBMS(kvo_current_window()); }
}  // namespace

// Showing may write to epps as well: rows are resolved against the definition and their marks
// cleared.
void kvoEppInitCtrls(HWND dialog, UdsTable* epps) {
  DbmsId dbms = current_dbms();
  epp_init_ctrls(dialog, epps, dbms, dbms_epps(dbms));
}

// Takes the address of the table pointer because a null table is created on the way.
void kvoEppReadCtrls(HWND dialog, UdsTable** epps) {
  DbmsId dbms = current_dbms();
  epp_read_ctrls(dialog, epps, dbms, dbms_epps(dbms));
}

// Returns 1 when the control belongs to the definition, 0 when the caller has to deal with it.
int kvoEppHandleControl(HWND dialog, int control) {
  return epp_handle_control(dialog, control, dbms_epps(current_dbms())) ? 1 : 0;
}

// The index is a position in the definition's property table, not a property id; -1 stands for the
// first. The system is the caller's, not the current diagram's.
void kvoEppCallFocusProp(DbmsId dbms, int index, HWND dialog) {
  const EppDefinition* definition = dbms_epps(dbms);
  if (const EppPropDesc* prop = epp_dlgprops_get_epps(definition, index))
    epp_prop_enable(dialog, prop, definition->names);
}

// Refills the list with one kind's rows of the current DBMS and selects the given row. Returns -1
// and leaves nothing selected when that row isn't listed.
int kvoEppShowUds(HWND dialog, UdsTable* epps, int list_control, int32_t kind, UdsRow row) {
  DbmsId dbms = current_dbms();
  SendDlgItemMessage(dialog, list_control, LB_RESETCONTENT, 0, 0);
  int selected = -1;
  int n = uds_get_nslots(epps);
  for (int i = 0; epps && i < n; ++i) {
    UdsRow r = uds_row_by_index(epps, i);
    if (!r || r[EPP_COL_KIND] != kind ||
        !epp_system_equal(static_cast<int32_t>(r[EPP_COL_SYSTEM]), dbms))
      continue;
    const char* keyword = reinterpret_cast<const char*>(r[EPP_COL_KEYWORD]);
    std::string line = keyword ? keyword : "";
    if (hstring value = uds_col_to_string(epps, EPP_COL_VALUE, r[EPP_COL_VALUE], r)) {
      // An empty value adds nothing, so the line is the keyword without a trailing blank.
      if (*value) line += std::string(" ") + value;
      mem_free(value);
    }
    LRESULT item = SendDlgItemMessage(dialog, list_control, LB_ADDSTRING, 0,
                                      reinterpret_cast<LPARAM>(line.c_str()));
    if (r == row && item >= 0) selected = static_cast<int>(item);
  }
  SendDlgItemMessage(dialog, list_control, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  return selected;
}
