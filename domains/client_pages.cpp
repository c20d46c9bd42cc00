// The client-side pages of the domain editor (PowerBuilder, Visual Basic, SQLWindows), the
// comment page and the definition page. They follow the page protocol and commit on the
// client side: client validation, initial value and client display format.
#include "clienttools/client.h"
#include "companions/resources/resources.h"
#include "domains/domain_editor.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "state/current_window.h"

namespace {

void commit_now(HWND dialog, int control) {
  if (ColDom* set = ColDomCurrentSet(dialog))
    ColDomDlgUpdatePageType(set, dialog, ColDomWindowIdToType(control), 1, coldom_session().parm,
                            nullptr);
}

INT_PTR page_proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam, int page,
                  bool (*command)(HWND, int, int)) {
  bool handled = false;
  INT_PTR result = coldom_page_protocol(dialog, message, wparam, lparam, page, &handled);
  if (handled) return result;
  if (message == WM_COMMAND && command)
    return command(dialog, LOWORD(wparam), HIWORD(wparam)) ? 1 : 0;
  return 0;
}

bool pb_first(HWND dialog, int control, int code) {
  if (coldom_rule_default_command(dialog, control, code)) return true;
  switch (control) {
    case 16706:
    case 16709:
    case 16732:
    case 16716:
    case 16718:
      if (code == CBN_SELCHANGE) commit_now(dialog, control);
      return true;
    case 16723:
    case 16725:
      return coldom_edit_protocol(dialog, control, code, kPendClient);
    default:
      return false;
  }
}

bool pb_second(HWND dialog, int control, int code) {
  switch (control) {
    case 16591:
    case 16593:
    case 16720:
      return coldom_edit_protocol(dialog, control, code, kPendClient);
    case 16712:
    case 16714:
      if (code == CBN_SELCHANGE) commit_now(dialog, control);
      return true;
    case 16721:
      if (code == BN_CLICKED) commit_now(dialog, control);
      return true;
    default:
      return false;
  }
}

bool vb_first(HWND dialog, int control, int code) {
  if (coldom_rule_default_command(dialog, control, code)) return true;
  switch (control) {
    case 16579:
    case 16753:
    case 16758:
      return coldom_edit_protocol(dialog, control, code, kPendClient);
    case 16709:
    case 16732:
      if (code == CBN_SELCHANGE) commit_now(dialog, control);
      return true;
    case 16721:
    case 16744:
    case 16754:
    case 16755:
    case 16756:
      if (code == BN_CLICKED) commit_now(dialog, control);
      return true;
    default:
      return false;
  }
}

bool comment_command(HWND dialog, int control, int code) {
  if (control != kCtlComment) return false;
  return coldom_edit_protocol(dialog, control, code, kPendLabels);
}

// The position texts of the values 23 to 25 (resources 4001-4003) and the case texts of 26
// to 28 (4004-4006): first is the first resource, count how many the combo offers.
void fill_positions(HWND dialog, int id, int first, int count) {
  HWND combo = GetDlgItem(dialog, id);
  if (!combo) return;
  SendMessage(combo, CB_RESETCONTENT, 0, 0);
  for (int i = 0; i < count; ++i) {
    const char* text = res_string(first + i);
    SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  }
}

}  // namespace

INT_PTR ColDomPBDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    fill_positions(dialog, 16716, 4001, 3);
    fill_positions(dialog, 16718, 4004, 3);
  }
  return page_proc(dialog, message, wparam, lparam, 2, &pb_first);
}

INT_PTR ColDomPB2DlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    fill_positions(dialog, 16712, 4001, 2);
    fill_positions(dialog, 16714, 4001, 3);
  }
  return page_proc(dialog, message, wparam, lparam, 3, &pb_second);
}

INT_PTR ColDomVB1DlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return page_proc(dialog, message, wparam, lparam, 2, &vb_first);
}

INT_PTR ColDomClient2DlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) coldom_session().font_child = nullptr;
  if (message == KVO_PAGE_SHOW_MESSAGE && wparam == 0 && coldom_session().font_child)
    ShowWindow(coldom_session().font_child, SW_HIDE);
  return page_proc(dialog, message, wparam, lparam, 3, nullptr);
}

// The embedded font-and-colour child of Visual Basic's second page is not built yet: the page
// runs without it (as SQLWindows' does), and this hook leaves every message to the dialog.
INT_PTR VBColDomFontColorDlgProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

INT_PTR ColDomCommentDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  return page_proc(dialog, message, wparam, lparam, 5, &comment_command);
}

INT_PTR kvoColDomDefDlgWndProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message != WM_COMMAND || LOWORD(wparam) != KVO_DOMAIN_DEFINITION) return 0;
  bool& pending = coldom_session().pending[kPendDefinition];
  switch (HIWORD(wparam)) {
    case EN_SETFOCUS:
      pending = false;
      return 1;
    case EN_CHANGE:
      pending = true;
      return 1;
    case EN_KILLFOCUS:
      if (pending) coldom_dlg_update_definition(ColDomCurrentSet(dialog), dialog);
      pending = false;
      return 1;
    default:
      return 0;
  }
}
