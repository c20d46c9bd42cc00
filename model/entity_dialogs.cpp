// The entity definition and box-limit dialogs.
#include "model/entity_dialogs.h"

#include <cstdlib>
#include <string>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/dialogs.h"
#include "kelvo/model.h"
#include "kelvo/reset.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/entity_access.h"
#include "model/model_hooks.h"
#include "model/model_records.h"
#include "model/neighbour_hooks.h"
#include "render/draw.h"
#include "state/current_window.h"

namespace {

// Both procedures accept IDOK as well, which Windows sends for Enter when there is no default
// button, but they end with kIdOk in either case.
enum : int { kIdOk = 2002, kIdCancel = 2, kIdDefinition = 399 };

std::string window_text(HWND control) {
  int n = GetWindowTextLength(control);
  // One character more than the text, for the terminator that GetWindowText writes; the resize
  // takes it off again. For "abc" the buffer is 4 long and the result 3.
  std::string text(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
  GetWindowText(control, text.data(), n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

// One limit of the box-limit dialog: its property, radio pair, edit, the value shown for
// "no limit" and the smallest and largest value accepted.
struct Limit {
  int prop;
  int default_radio;
  int set_radio;
  int edit;
  int shown_when_none;
  // Both ends are accepted: a width of 1 or 254 is valid, 255 is not.
  long low, high;
};
// The order is fixed: g_kept, g_set and the values read on OK use the same index, and OK stores
// entry 0 as the width and entry 1 as the lines.
const Limit kLimits[] = {
    {WP_BOX_WIDTH_LIMIT, 1103, 1101, 1102, 7, 1, 254},
    {WP_BOX_LINES_LIMIT, 1111, 1112, 1113, 5, 1, 0x7FFFFFFF},
};

// The edit texts kept aside while "default" is chosen (up to 8 characters each), and
// which of the pair is chosen (the radio buttons check themselves before they tell).
std::string g_kept[2];
bool g_set[2];

void reset_kept() {
  for (int i = 0; i < 2; ++i) {
    g_kept[i].clear();
    g_set[i] = false;
  }
}
const KvoResetRegistrar kReset(&reset_kept);

void check_pair(HWND dialog, const Limit& l, bool set) {
  // The index comes from the address, so l must refer to an element of kLimits itself; a copy of
  // the entry would give a wrong index.
  g_set[&l - kLimits] = set;
  CheckDlgButton(dialog, l.set_radio, set ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, l.default_radio, set ? BST_UNCHECKED : BST_CHECKED);
}

void choose_default(HWND dialog, int i) {
  const Limit& l = kLimits[i];
  // When default is already chosen the edit may be empty, and reading it would overwrite the kept
  // text. So "40" survives a second click on default and comes back with choose_set.
  if (!g_set[i]) return check_pair(dialog, l, false);
  // Must be read before the edit is emptied on the next line.
  g_kept[i] = window_text(GetDlgItem(dialog, l.edit)).substr(0, 8);
  SetDlgItemText(dialog, l.edit, "");
  check_pair(dialog, l, false);
}

void choose_set(HWND dialog, int i) {
  const Limit& l = kLimits[i];
  // Taken before check_pair changes g_set. The kept text is put back only on a real switch;
  // otherwise a click on the chosen button would replace what the user has typed since.
  bool was_default = !g_set[i];
  check_pair(dialog, l, true);
  if (was_default) SetDlgItemText(dialog, l.edit, g_kept[i].c_str());
}

}  // namespace

INT_PTR EntDefinitionDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  HWND window = kvo_current_window();
  // Looked up anew for every message, from the current window's selection. Without a selected
  // entity OK just closes the dialog.
  auto* entity = reinterpret_cast<EntityRecord*>(GetWindowProp(window, WP_SELECTED_OBJECT));
  switch (message) {
    case WM_INITDIALOG: {
      DlgSubclassEditPair(dialog, kIdDefinition, 0);
      const char* definition = EntGetDef(entity);
      SetDlgItemText(dialog, kIdDefinition, definition ? definition : "");
      SetFocus(GetDlgItem(dialog, kIdDefinition));
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      if (LOWORD(wparam) == kIdOk || LOWORD(wparam) == IDOK) {
        if (entity) {
          std::string text = window_text(GetDlgItem(dialog, kIdDefinition));
          EntSetDef(entity, kvostr_dup(text.c_str()));
          // The flag is set around the box recomputation and cleared after it; a return added in
          // between would leave it set.
          EntSetDisplayFlag1(window, entity, nullptr);
          EntRecalcBox(window, nullptr, entity);
          EntClearDisplayFlag1(window, entity, nullptr);
        }
        EndDialog(dialog, kIdOk);
        return TRUE;
      }
      if (LOWORD(wparam) == kIdCancel) {
        EndDialog(dialog, kIdCancel);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

INT_PTR EntBoxLimitsDlgProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  HWND window = kvo_current_window();
  switch (message) {
    case WM_INITDIALOG: {
      bool focused = false;
      for (int i = 0; i < 2; ++i) {
        const Limit& l = kLimits[i];
        intptr_t value = GetWindowProp(window, l.prop);
        SetDlgItemInt(dialog, l.edit, static_cast<UINT>(value ? value : l.shown_when_none), FALSE);
        g_kept[i] = std::to_string(value ? value : l.shown_when_none);
        // Has to come before SetFocus: the edit reports EN_SETFOCUS during that call, and with
        // g_set still false the handler below would run choose_set.
        check_pair(dialog, l, value != 0);
        if (value && !focused) {
          SetFocus(GetDlgItem(dialog, l.edit));
          focused = true;
        }
      }
      // TRUE lets Windows choose the first focus when neither limit is set.
      return focused ? FALSE : TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      int code = HIWORD(wparam);
      for (int i = 0; i < 2; ++i) {
        const Limit& l = kLimits[i];
        if (id == l.default_radio && code == BN_CLICKED) {
          choose_default(dialog, i);
          return TRUE;
        }
        // Entering the edit counts as choosing a limit, but only while default is chosen, so
        // moving back into it later does not touch the text.
        if ((id == l.set_radio && code == BN_CLICKED) ||
            (id == l.edit && code == EN_SETFOCUS && !g_set[i])) {
          choose_set(dialog, i);
          return TRUE;
        }
      }
      if (id == kIdOk || id == IDOK) {
        // A pair left on default keeps its 0, which is stored as no limit.
        intptr_t values[2] = {0, 0};
        for (int i = 0; i < 2; ++i) {
          const Limit& l = kLimits[i];
          if (!g_set[i]) continue;
          std::string text = window_text(GetDlgItem(dialog, l.edit));
          char* end = nullptr;
          long number = std::strtol(text.c_str(), &end, 10);
          // *end catches trailing text such as "12a", but an empty edit also ends at a zero
          // character and needs its own test. A width of 300 fails against 254. The dialog stays
          // open and neither limit is stored, because storing waits until both have passed.
          if (text.empty() || *end || number < l.low || number > l.high) {
            MessageBeep(0);
            SetFocus(GetDlgItem(dialog, l.edit));
            return TRUE;
          }
          values[i] = number;
        }
        // EndDialog only asks the dialog to close once this procedure returns, so the steps after
        // it still run. The refresh comes last, when both limits are in place.
        EndDialog(dialog, kIdOk);
        SetWindowProp(window, WP_BOX_WIDTH_LIMIT, values[0]);
        SetWindowProp(window, WP_BOX_LINES_LIMIT, values[1]);
        SetWindowProp(window, WP_MODIFIED, 1);
        DiagramRefresh(window);
        return TRUE;
      }
      if (id == kIdCancel) {
        EndDialog(dialog, kIdCancel);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

int EntDefinitionDialog(HWND window) {
  return KelvoRunDialog(window, EntDefinitionDlgProc, IDD_ENTITY_DEFINITION, "Entity Definition");
}

// The window given here goes to KelvoRunDialog alone; the procedure reads and stores the limits on
// kvo_current_window.
int EntBoxLimitsDialog(HWND window) {
  return KelvoRunDialog(window, EntBoxLimitsDlgProc, IDD_ENTITY_BOX_LIMITS, "Entity Box Limits");
}
