// Dialog items and the dialog keyboard interface: finding controls by id, their texts,
// numbers and check states, the tab and group order (child dialogs marked
// WS_EX_CONTROLPARENT count as part of their dialog), and IsDialogMessage with Tab,
// arrows, Enter, Esc and mnemonics.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/controls/internal.h"

namespace kvo::ctl {
namespace {

// The cast gives the masks below unsigned bits to work on, since GetWindowLong returns a signed
// LONG.
DWORD style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); }
DWORD ex_style_of(HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE)); }

// A control that can take the focus: its own style says visible and enabled.
bool usable(HWND hwnd) { return (style_of(hwnd) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// The dialog's controls in Z order, child dialogs opened up.
void collect(HWND parent, std::vector<HWND>* out) {
  // Controls are listed whether or not they are visible or enabled, so callers have to test
  // usable() themselves.
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if ((ex_style_of(c) & WS_EX_CONTROLPARENT) && (style_of(c) & WS_CHILD)) {
      // A child dialog is never listed itself, only its controls take its place in the order. When
      // it is hidden or disabled its whole subtree is left out, because the styles of the controls
      // inside would not show that.
      if (usable(c)) collect(c, out);
      continue;
    }
    out->push_back(c);
  }
}

std::vector<HWND> controls_of(HWND dialog) {
  std::vector<HWND> list;
  collect(dialog, &list);
  return list;
}

int index_in(const std::vector<HWND>& list, HWND hwnd) {
  // The -1 for an absent handle lets the tab and group searches tell "not in this dialog" from
  // position 0.
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == hwnd) return static_cast<int>(i);
  return -1;
}

// The mnemonic of a text: the character after a single '&', 0 when none.
char mnemonic_of(const std::string& text) {
  // Stopping one short of the end keeps text[i + 1] in range and ignores a trailing '&'. For "R&&D
  // &Go" the pair at 1 is skipped as a literal ampersand and the '&' at 5 yields 'G'.
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return text[i + 1];
  }
  return 0;
}

std::string text_of(HWND hwnd) {
  int n = GetWindowTextLength(hwnd);
  // One extra character leaves room for the terminator that GetWindowText writes; the resize below
  // drops it again.
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowText(hwnd, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

// Alt+letter (or a letter for a control that takes no characters): the control whose
// text has the mnemonic acts; a static or group box hands the focus to the next control.
bool mnemonic(HWND dialog, char ch) {
  std::vector<HWND> list = controls_of(dialog);
  char key = fold_case(ch);
  for (size_t i = 0; i < list.size(); ++i) {
    HWND c = list[i];
    if (!usable(c)) continue;
    LRESULT code = SendMessage(c, WM_GETDLGCODE, 0, 0);
    // A static with SS_NOPREFIX shows '&' literally, so it has no mnemonic. Group boxes also
    // report DLGC_STATIC, but that style bit has another meaning for the Button class, hence the
    // class test.
    if ((code & DLGC_STATIC) && (style_of(c) & SS_NOPREFIX) && !has_class(c, "Button")) continue;
    char m = mnemonic_of(text_of(c));
    // The first usable match in dialog order wins; a later control with the same letter is not
    // reached.
    if (!m || fold_case(m) != key) continue;
    if (code & DLGC_STATIC) {
      for (size_t j = i + 1; j < list.size(); ++j) {
        HWND n = list[j];
        if (!usable(n) || (SendMessage(n, WM_GETDLGCODE, 0, 0) & DLGC_STATIC)) continue;
        dialog_set_focus(dialog, n);
        return true;
      }
      // The key counts as handled even when no usable control follows the label.
      return true;
    }
    // A push button is not focused or clicked: its direct parent, which may be a child dialog,
    // gets the BN_CLICKED notification straight away. Other buttons take the focus first and are
    // then clicked.
    if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
      SendMessage(GetParent(c), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(c), BN_CLICKED),
                  reinterpret_cast<LPARAM>(c));
    } else if (code & DLGC_BUTTON) {
      dialog_set_focus(dialog, c);
      SendMessage(c, BM_CLICK, 0, 0);
    } else {
      dialog_set_focus(dialog, c);
    }
    return true;
  }
  return false;
}

void press_default(HWND dialog) {
  HWND focus = GetFocus();
  // A focused push button acts as the default one. If it is disabled nothing happens, and the
  // dialog's own default is not tried instead.
  if (focus && IsChild(dialog, focus) &&
      (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) {
    if (IsWindowEnabled(focus))
      SendMessage(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(focus), BN_CLICKED),
                  reinterpret_cast<LPARAM>(focus));
    return;
  }
  LRESULT dw = SendMessage(dialog, DM_GETDEFID, 0, 0);
  // The reply carries the id in its low word and DC_HASDEFID in its high word; without that mark
  // IDOK is used.
  int id = HIWORD(dw) == DC_HASDEFID ? LOWORD(dw) : IDOK;
  HWND button = GetDlgItem(dialog, id);
  // A disabled default button blocks the command, but a missing one does not: the dialog then
  // still gets the id, with a null control handle.
  if (button && !IsWindowEnabled(button)) return;
  SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

}  // namespace
}  // namespace kvo::ctl

using namespace kvo::ctl;

HWND GetDlgItem(HWND dialog, int id) {
  if (!dialog) return nullptr;
  // Only direct children are searched, unlike controls_of. Ids are compared as 16 bits, so -1 and
  // 65535 match, and with duplicate ids the first in Z order is returned.
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (static_cast<WORD>(GetWindowLongPtr(c, GWLP_ID)) == static_cast<WORD>(id)) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND control) {
  // Only a child window keeps an id in this slot; for other windows it holds the menu.
  if (!IsWindow(control) || !(style_of(control) & WS_CHILD)) return 0;
  return static_cast<int>(GetWindowLongPtr(control, GWLP_ID));
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SendMessage(c, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  HWND c = GetDlgItem(dialog, id);
  return c ? SetWindowText(c, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, LPSTR text, int max) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) {
    // The buffer is emptied so that the caller does not read leftover text when the control is
    // missing.
    if (text && max > 0) text[0] = '\0';
    return 0;
  }
  return static_cast<UINT>(GetWindowText(c, text, max));
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL is_signed) {
  // The longest result, "-2147483648", takes 12 bytes with its terminator.
  char buffer[16];
  if (is_signed)
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(value));
  else
    std::snprintf(buffer, sizeof buffer, "%u", value);
  return SetDlgItemText(dialog, id, buffer);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* ok, BOOL is_signed) {
  // Cleared first, so every early return below reports failure. The flag is what tells a real 0
  // from an error.
  if (ok) *ok = FALSE;
  HWND c = GetDlgItem(dialog, id);
  if (!c) return 0;
  std::string t = text_of(c);
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  bool negative = false;
  // With is_signed false the '-' stays unread, so "-5" has no digits and fails.
  if (is_signed && i < t.size() && t[i] == '-') {
    negative = true;
    ++i;
  }
  size_t digits_start = i;
  unsigned long long value = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
    value = value * 10 + static_cast<unsigned>(t[i] - '0');
    // Checking after each digit keeps value far from overflowing, however long the text is.
    if (value > 0xFFFFFFFFull) return 0;  // out of every range
    ++i;
  }
  if (i == digits_start) return 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  // Only blanks may follow the number; "12 a" is refused as a whole.
  if (i != t.size()) return 0;
  if (is_signed) {
    long long v = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    // "-2147483648" passes and "2147483648" fails.
    if (v < INT32_MIN || v > INT32_MAX) return 0;
    if (ok) *ok = TRUE;
    return static_cast<UINT>(static_cast<int>(v));
  }
  if (ok) *ok = TRUE;
  return static_cast<UINT>(value);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
  HWND c = GetDlgItem(dialog, id);
  if (!c) return FALSE;
  SendMessage(c, BM_SETCHECK, check, 0);
  return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  HWND c = GetDlgItem(dialog, id);
  return c ? static_cast<UINT>(SendMessage(c, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
  if (!dialog) return FALSE;
  for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    int id = static_cast<int>(GetWindowLongPtr(c, GWLP_ID));
    // Both ends belong to the range. A check id outside it leaves every button in the range
    // unchecked.
    if (id < first || id > last) continue;
    SendMessage(c, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
  }
  return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> list = controls_of(dialog);
  int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  int at = control ? index_in(list, control) : -1;
  // Without a known control the start lies just outside the list, so the first step lands on item
  // 0 going forward or n - 1 going back.
  int start = at >= 0 ? at : (previous ? n : -1);
  for (int k = 1; k <= n; ++k) {
    int i = previous ? (start - k + 2 * n) % n : (start + k) % n;
    HWND c = list[static_cast<size_t>(i)];
    // Back at the control itself after a full circle: it is returned unchanged.
    if (c == control) break;
    if (usable(c) && (style_of(c) & WS_TABSTOP)) return c;
  }
  return control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  std::vector<HWND> list = controls_of(dialog);
  int n = static_cast<int>(list.size());
  if (n == 0) return nullptr;
  int at = control ? index_in(list, control) : -1;
  if (at < 0) return list.front();
  // The group runs from its WS_GROUP control to the next one.
  int first = at;
  while (first > 0 && !(style_of(list[static_cast<size_t>(first)]) & WS_GROUP)) --first;
  int end = at + 1;
  while (end < n && !(style_of(list[static_cast<size_t>(end)]) & WS_GROUP)) ++end;
  int size = end - first;
  for (int k = 1; k < size; ++k) {
    // Adding size * 2 keeps the sum positive before the remainder. In a group at 2 to 4, going
    // forward from 4 gives (2 + 1 + 6) % 3 = 0, which is item 2.
    int offset = ((at - first) + (previous ? -k : k) + size * 2) % size;
    HWND c = list[static_cast<size_t>(first + offset)];
    if (usable(c)) return c;
  }
  return control;
}

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!dialog || !msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  // The message is passed along, so a control can answer differently for each key.
  LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
  if (!(code & DLGC_WANTMESSAGE)) {
    switch (msg->message) {
      case WM_KEYDOWN:
        switch (msg->wParam) {
          case VK_TAB:
            // This leaves only the inner switch; the key then goes on to the control through the
            // dispatch at the end.
            if (code & DLGC_WANTTAB) break;
            // A last argument of 0 makes the first one a direction, 1 meaning backwards; the arrow
            // branch passes 1 to hand over a window handle instead.
            SendMessage(dialog, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
            return TRUE;
          case VK_RIGHT:
          case VK_DOWN:
          case VK_LEFT:
          case VK_UP: {
            if (code & DLGC_WANTARROWS) break;
            bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(dialog, msg->hwnd, back);
            if (!next || next == msg->hwnd) return TRUE;
            if (SendMessage(next, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) ==
                (DLGC_BUTTON | DLGC_RADIOBUTTON)) {
              SetFocus(next);
              // An auto radio button that is already checked is not clicked again, so moving onto
              // it raises no second notification.
              if ((style_of(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                  SendMessage(next, BM_GETCHECK, 0, 0) != BST_CHECKED)
                SendMessage(next, BM_CLICK, 1, 0);
            } else {
              SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), 1);
            }
            return TRUE;
          }
          case VK_CANCEL:
          case VK_ESCAPE: {
            HWND cancel = GetDlgItem(dialog, IDCANCEL);
            // A disabled Cancel button swallows the key, while a dialog without one still receives
            // IDCANCEL.
            if (!cancel || IsWindowEnabled(cancel))
              SendMessage(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                          reinterpret_cast<LPARAM>(cancel));
            return TRUE;
          }
          case VK_EXECUTE:
          case VK_RETURN:
            press_default(dialog);
            return TRUE;
          default:
            break;
        }
        break;
      case WM_CHAR:
        if (code & DLGC_WANTCHARS) break;
        if (msg->wParam == '\t' || msg->wParam == '\r' || msg->wParam == 0x1B) return TRUE;
        if (msg->wParam > ' ' && mnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
        break;
      case WM_SYSCHAR:
        // DLGC_WANTCHARS is not consulted here, so Alt+letter works even while a text field has
        // the focus.
        if (msg->wParam > ' ' && mnemonic(dialog, static_cast<char>(msg->wParam))) return TRUE;
        break;
      default:
        break;
    }
  }
  // Keys not used above are translated and dispatched here, so after TRUE the caller must not
  // dispatch the message again.
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}
