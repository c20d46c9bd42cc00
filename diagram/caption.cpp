// The save prompt of a modified model, and the duplicate-name option dialog of a diagram
// window: how a new attribute name that the model already has is treated (W92).
#include "diagram/caption.h"

#include <algorithm>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/message_box_ex.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "state/current_window.h"

namespace {

enum : int { kPropNameOption = 92, kPropModified = 46, kTemplate = 1300, kOk = 2002 };
// The buttons in option order: 0 allowed, 1 numbered, 2 asked, 3 refused.
constexpr int kButtons[] = {1302, 1301, 1303, 1304};
int g_checked = 0;

}  // namespace

INT_PTR AttNameOptionDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  HWND window = kvo_current_window();
  switch (message) {
    case WM_INITDIALOG: {
      auto option = GetWindowProp(window, kPropNameOption);
      g_checked = kButtons[option >= 0 && option <= 3 ? option : 0];
      CheckDlgButton(dialog, g_checked, BST_CHECKED);
      return 1;
    }
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      if (id >= 1301 && id <= 1304) {
        CheckDlgButton(dialog, g_checked, BST_UNCHECKED);
        CheckDlgButton(dialog, id, BST_CHECKED);
        g_checked = id;
      } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
      } else if (id == kOk) {
        for (int option = 0; option < 4; ++option)
          if (kButtons[option] == g_checked) SetWindowProp(window, kPropNameOption, option);
        SetWindowProp(window, kPropModified, 1);
        EndDialog(dialog, kOk);
      }
      return 1;
    }
    default:
      return 0;
  }
}

int AskSaveChangesEx(HWND window, const char* name, const char* alt_name) {
  const char* prompt = res_string(2856);
  std::string text = prompt ? prompt : "";
  if (name && *name) {
    text += name;
  } else if (alt_name && *alt_name) {
    text += alt_name;
    text.erase(std::remove(text.begin(), text.end(), '*'), text.end());
  } else {
    const char* untitled = res_string(2564);
    text += std::string("(") + (untitled ? untitled : "") + ")";
  }
  // No version control is configured here, so the prompt has no check-in box.
  int answer =
      KelvoMessageBox(window, text.c_str(), kKelvoAppName, MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer == IDYES) return CmdFileSave() ? IDYES : IDCANCEL;
  return answer == IDNO ? IDNO : IDCANCEL;
}

int AttNameOptionDialogRun(HWND window) {
  return KelvoRunDialog(window, AttNameOptionDlgProc, kTemplate, "Duplicate Attribute Names");
}
