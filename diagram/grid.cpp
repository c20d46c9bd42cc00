// The grid options dialog of a diagram window.
#include "diagram/grid.h"

#include <cstdlib>
#include <cstring>

#include "companions/resources/resources.h"
#include "foundation/message_box_ex.h"
#include "kelvo/diagram_state.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "state/current_window.h"
#include "state/file_record.h"

namespace {

enum : int { kPropSnap = 80, kPropGridX = 82, kPropGridY = 84, kPropModified = 46 };
enum : int { kStepX = 2021, kStepY = 2022, kSnap = 2024, kLayOut = 2025 };
enum : int { kLabelX = 2026, kLabelY = 2027, kTemplate = 2020 };
constexpr UINT kGridCommand = 49858;

// Labels are switched along with their edit fields, both when the dialog opens and at each click
// on the snap box.
void enable_steps(HWND dialog, bool on) {
  for (int id : {int{kStepX}, int{kStepY}, int{kLabelX}, int{kLabelY}})
    EnableWindow(GetDlgItem(dialog, id), on);
}

// The first nine characters of the item, read as a decimal number.
long read_number(HWND dialog, int id) {
  // Nine characters and the terminator fit, so longer input is cut and the value stays within a
  // 32-bit long. "12ab" reads as 12; empty text or text without a leading number reads as 0.
  char text[10] = "";
  GetDlgItemText(dialog, id, text, sizeof text);
  return std::strtol(text, nullptr, 10);
}

// Shared by OK and the layout button. The snap state comes from the window property, which the
// check box handler has already written.
void close_with(HWND dialog, int command) {
  HWND window = kvo_current_window();
  bool snap = GetWindowProp(window, kPropSnap) != 0;
  long x = read_number(dialog, kStepX), y = read_number(dialog, kStepY);
  // With snap on, a negative step leaves the dialog open and neither step stored.
  if (snap && (x < 0 || y < 0)) {
    MessageBeep(0);
    return;
  }
  SetWindowProp(window, kPropGridX, x);
  SetWindowProp(window, kPropGridY, y);
  // EndDialog only marks the dialog for closing; the rest of this function still runs before it
  // goes away.
  EndDialog(dialog, 1);
  if (DiagramFileRecord* record = DiagramGetFileRecord(window))
    if (record->window_menu)
      CheckMenuItem(record->window_menu, kGridCommand, snap ? MF_CHECKED : MF_UNCHECKED);
  if (command == kLayOut) {
    const char* text = res_string(18);
    // The question is asked here, so LayoutModel gets 0 to skip its own. Answering No still keeps
    // the new steps.
    if (KelvoMessageBox(window, text ? text : "", "Kelvo", MB_YESNO | MB_ICONQUESTION) == IDYES)
      LayoutModel(0);
  }
  SetWindowProp(window, kPropModified, 1);
}

}  // namespace

INT_PTR GridOptionsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  HWND window = kvo_current_window();
  switch (message) {
    case WM_INITDIALOG: {
      // The low 16 bits are shown as a signed number: a stored 65535 appears as -1.
      SetDlgItemInt(dialog, kStepX, static_cast<int16_t>(GetWindowProp(window, kPropGridX)), TRUE);
      SetDlgItemInt(dialog, kStepY, static_cast<int16_t>(GetWindowProp(window, kPropGridY)), TRUE);
      bool snap = GetWindowProp(window, kPropSnap) != 0;
      CheckDlgButton(dialog, kSnap, snap ? BST_CHECKED : BST_UNCHECKED);
      enable_steps(dialog, snap);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case kSnap: {
          bool on = IsDlgButtonChecked(dialog, kSnap) == BST_CHECKED;
          // Written at the click, not at OK, because close_with reads the property.
          SetWindowProp(window, kPropSnap, on ? 1 : 0);
          enable_steps(dialog, on);
          return 1;
        }
        case IDOK:
        case kLayOut:
          close_with(dialog, LOWORD(wparam));
          return 1;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return 1;
        default:
          return 1;
      }
    default:
      return 0;
  }
}

int GridOptionsDialogRun(HWND window) {
  return KelvoRunDialog(window, GridOptionsDlgProc, kTemplate, "Grid");
}
