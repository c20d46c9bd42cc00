// The table page of the physical-parameter dialog for the DBMSs without a page of their
// own (WATCOM, Progress, DB2/CS): the definition-driven page over the property table of
// the table the parent dialog selects, read back whenever the selection or the page
// changes and on OK.
#include "dbms/dbms_descriptor.h"
#include "dbms/epp.h"
#include "dbms/epp_pages.h"
#include "dbms/physical_objects.h"
#include "kelvo/physical.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "model/model_records.h"
#include "state/current_window.h"

namespace {

// One static instance holds this state for the page, so it outlives the dialog window. The records
// are borrowed: the page stores their pointers and never frees them. While the page is inactive,
// former is the table whose values the controls still hold, whereas current follows the parent's
// selection.
struct TablePageState {
  EntityRecord* current = nullptr;
  EntityRecord* former = nullptr;
  int16_t active = 0;
  bool cached = false;
  DbmsId dbms = DBMS_DB2;
  const EppDefinition* definition = nullptr;
};
TablePageState g_page;

// Looks up the DBMS and its definition once; OK and Cancel clear the flag, so the next message
// looks them up again.
void cache() {
  if (g_page.cached) return;
  g_page.dbms = KelvoGetDBMS(kvo_current_window());
  g_page.definition = dbms_epps(g_page.dbms);
  g_page.cached = true;
}

void show(HWND dialog, EntityRecord* table) {
  epp_init_ctrls(dialog, table ? epp_table_epps(table, false) : nullptr, g_page.dbms,
                 g_page.definition);
}
void read_into(HWND dialog, EntityRecord* table) {
  if (!table) return;
  UdsTable* epps = epp_table_epps(table, false);
  epp_read_ctrls(dialog, &epps, g_page.dbms, g_page.definition);
  // The read creates the property table when the record had none, so the pointer must be stored
  // back or the new table would be lost.
  table->epps = epps;
}

void disable_86(HWND dialog) { EnableWindow(GetDlgItem(dialog, 86), FALSE); }

INT_PTR command(HWND dialog, int id) {
  switch (id) {
    case 1:
      // An inactive page may have missed selections, so its controls belong to former and not to
      // current.
      read_into(dialog, g_page.active ? g_page.current : g_page.former);
      g_page.cached = false;
      return TRUE;
    case 2:
      if (!g_page.active && g_page.former && g_page.former != g_page.current)
        read_into(dialog, g_page.former);
      g_page.cached = false;
      return TRUE;
    case 409:
    case 1112:
      epp_invoke_dpo_editor(dialog, g_page.dbms, 0, epp_first_dpo_prop(g_page.dbms), -1, -1, 0);
      return TRUE;
    case 22264:
    case 22265:
    case 22266:
      if (g_page.dbms == DBMS_DB2CS) {
        // The control id gives the property id: 22265 edits property 1. For another DBMS these ids
        // go to the generic control handler.
        epp_invoke_dpo_editor(dialog, g_page.dbms, 0, id - 22264, -1, -1, 0);
        return TRUE;
      }
      break;
    default:
      break;
  }
  return epp_handle_control(dialog, id, g_page.definition) ? TRUE : FALSE;
}

}  // namespace

INT_PTR TablePhysPropPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_DESTROY && message != 1062) cache();
  switch (message) {
    case WM_INITDIALOG:
      g_page.active = 1;
      disable_86(dialog);
      if (g_page.current) {
        show(dialog, nullptr);
        show(dialog, g_page.current);
      }
      return TRUE;
    case 1124: {
      auto* selected = lParam ? *reinterpret_cast<EntityRecord* const*>(lParam) : nullptr;
      // Must run before current changes, or the old table's values would land in the new one.
      if (g_page.active) read_into(dialog, g_page.current);
      g_page.current = selected;
      if (g_page.active) show(dialog, g_page.current);
      return TRUE;
    }
    case 2024:
      g_page.active = static_cast<int16_t>(wParam);
      if (!g_page.active) {
        g_page.former = g_page.current;
      } else {
        disable_86(dialog);
        // If A was shown on leaving and B was selected meanwhile, the controls are read into A
        // before B is shown; with the same table they stay untouched.
        if (g_page.former != g_page.current) {
          read_into(dialog, g_page.former);
          show(dialog, g_page.current);
        }
      }
      return TRUE;
    case WM_COMMAND:
      return command(dialog, LOWORD(wParam));
    case 1062:
    case WM_DESTROY:
      g_page.current = g_page.former = nullptr;
      g_page.active = 0;
      return 0;
    default:
      return FALSE;
  }
}
