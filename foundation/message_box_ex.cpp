// The extended message box and its layout.
#include "foundation/message_box_ex.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/string_lib.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"

const char kKelvoAppName[] = "Torvane Kelvo/KVX";

namespace {

static_assert(sizeof(int) == sizeof(int32_t), "tab stops are handed on as int");

// The rectangle of a control in the dialog's client coordinates.
RECT child_rect(HWND dialog, HWND control) {
  RECT rc{};
  GetWindowRect(control, &rc);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rc), 2);
  return rc;
}

LPCSTR icon_for(uint32_t style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      return IDI_HAND;
    case MB_ICONQUESTION:
      return IDI_QUESTION;
    case MB_ICONEXCLAMATION:
      return IDI_EXCLAMATION;
    case MB_ICONASTERISK:
      return IDI_ASTERISK;
    default:
      return nullptr;
  }
}

// The buttons of a style, in row order; the rest are destroyed.
std::vector<int> buttons_for(uint32_t style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    default:
      return {IDOK};
  }
}

void destroy_item(HWND dialog, int id) {
  if (HWND item = GetDlgItem(dialog, id)) DestroyWindow(item);
}

// Keeps the buttons of the style, destroys the others, makes the right one the default
// and places them in one row at y, separated by gap and centred on width.
void place_buttons(HWND dialog, uint32_t style, int y, int gap, int width) {
  std::vector<int> keep = buttons_for(style);
  for (int id : {IDOK, IDCANCEL, IDYES, IDNO})
    if (std::find(keep.begin(), keep.end(), id) == keep.end()) destroy_item(dialog, id);
  HWND yes_size_source = GetDlgItem(dialog, IDYES);
  RECT size = yes_size_source ? child_rect(dialog, yes_size_source)
                              : child_rect(dialog, GetDlgItem(dialog, keep.front()));
  int bw = size.right - size.left, bh = size.bottom - size.top;
  int n = static_cast<int>(keep.size());
  int row = n * bw + (n - 1) * gap;
  int x = (width - row) / 2;
  for (int id : keep) {
    if (HWND b = GetDlgItem(dialog, id)) MoveWindow(b, x, y, bw, bh, FALSE);
    x += bw + gap;
  }
  // Yes is the default of the Yes/No styles; a default-button bit picks another one.
  int def = keep.front();
  size_t which = (style & MB_DEFMASK) >> 8;
  if (which > 0 && which < keep.size()) def = keep[which];
  if (def != IDOK || which > 0) {
    SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(def), 0);
    // The first tab stop gets the focus when the dialog starts; the default does.
    SetWindowPos(GetDlgItem(dialog, def), HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

int buttons_row_width(HWND dialog, uint32_t style, int gap) {
  std::vector<int> keep = buttons_for(style);
  HWND yes = GetDlgItem(dialog, IDYES);
  HWND first = yes ? yes : GetDlgItem(dialog, keep.front());
  if (!first) return 0;
  RECT rc = child_rect(dialog, first);
  int n = static_cast<int>(keep.size());
  return n * (rc.right - rc.left) + (n - 1) * gap;
}

// The check box is enabled only while the first radio button is selected, and cleared
// when it is disabled.
void update_check_box(HWND dialog) {
  HWND check = GetDlgItem(dialog, kMsgBoxExCheck);
  if (!check) return;
  bool on = IsDlgButtonChecked(dialog, kMsgBoxExRadioFirst) == BST_CHECKED;
  if (!on) CheckDlgButton(dialog, kMsgBoxExCheck, BST_UNCHECKED);
  EnableWindow(check, on ? TRUE : FALSE);
}

const MsgBoxExParams* params_of(HWND dialog) {
  return reinterpret_cast<const MsgBoxExParams*>(GetWindowLongPtr(dialog, DWLP_USER));
}

}  // namespace

void KelvoMessageBoxExLayout(HWND dialog, const MsgBoxExParams* p) {
  if (!p || !p->text) return;
  if (p->check_text) SetDlgItemText(dialog, kMsgBoxExCheck, p->check_text);

  HWND text = GetDlgItem(dialog, kMsgBoxExText);
  HWND icon = GetDlgItem(dialog, kMsgBoxExIcon);
  int tw = 0, th = 0;
  {
    HDC dc = GetDC(text);
    HFONT font = reinterpret_cast<HFONT>(SendMessage(dialog, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT));
    kvoMeasureMultilineText(p->text, dc, &tw, &th, p->tabbed, p->tab_count,
                            reinterpret_cast<const int*>(p->tab_stops));
    SelectObject(dc, old);
    ReleaseDC(text, dc);
  }
  LPCSTR icon_name = icon_for(p->style);
  HICON picture = icon_name ? LoadIcon(nullptr, icon_name) : nullptr;

  if (p->radio_result) {
    // The radio template keeps its layout: only the buttons of the style stay, centred in
    // the row where the template puts them.
    if (icon && picture) SendMessage(icon, STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
    SetWindowText(text, p->text);
    HWND yes = GetDlgItem(dialog, IDYES);
    RECT client{};
    GetClientRect(dialog, &client);
    RECT margin = icon ? child_rect(dialog, icon) : RECT{};
    if (yes)
      place_buttons(dialog, p->style, child_rect(dialog, yes).top, margin.left, client.right);
    return;
  }

  RECT frame = icon ? child_rect(dialog, icon) : RECT{};
  int lm = frame.left, tm = frame.top;
  int tx = lm, ty = tm, row_y = 2 * tm + th, icon_right = 0;
  if (icon && picture) {
    // The icon static takes the icon's size, as the system's icon statics do.
    int iw = GetSystemMetrics(SM_CXICON), ih = GetSystemMetrics(SM_CYICON);
    SendMessage(icon, STM_SETICON, reinterpret_cast<WPARAM>(picture), 0);
    icon_right = lm + iw;
    tx = icon_right + lm;
    if (ih <= th) {
      MoveWindow(icon, lm, tm + (th - ih) / 2, iw, ih, FALSE);
      row_y = 2 * tm + th;
    } else {
      MoveWindow(icon, lm, tm, iw, ih, FALSE);
      ty = tm + (ih - th) / 2;
      row_y = tm + ih + tm;
    }
  } else if (icon) {
    DestroyWindow(icon);
  }
  int width = tw + icon_right + 2 * lm;
  // A row of buttons wider than the text widens the box, so that no button is cut off.
  width = std::max(width, buttons_row_width(dialog, p->style, lm) + 2 * lm);

  place_buttons(dialog, p->style, row_y, lm, width);
  HWND first = GetDlgItem(dialog, buttons_for(p->style).front());
  RECT button = first ? child_rect(dialog, first) : RECT{lm, row_y, lm, row_y};
  int height = button.bottom + tm / 2;

  HWND check = GetDlgItem(dialog, kMsgBoxExCheck);
  if (check && p->check_state) {
    RECT rc = child_rect(dialog, check);
    int cy = button.bottom + tm / 2;
    MoveWindow(check, button.left, cy, rc.right - rc.left, rc.bottom - rc.top, FALSE);
    height = cy + (rc.bottom - rc.top) + tm / 2;
  } else if (check) {
    DestroyWindow(check);
  }

  RECT outer{0, 0, width, height};
  AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLong(dialog, GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLong(dialog, GWL_EXSTYLE)));
  SetWindowPos(dialog, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  MoveWindow(text, tx, ty, tw, th, FALSE);
  SetWindowText(text, p->text);
}

INT_PTR KelvoMessageBoxExProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // The record travels with its own dialog, so that a box opened from within another
      // one does not take the outer box's record away.
      SetWindowLongPtr(dialog, DWLP_USER, lParam);
      const auto* p = params_of(dialog);
      SetWindowText(dialog, p && p->caption ? p->caption : kKelvoAppName);
      if (p && p->check_state)
        CheckDlgButton(dialog, kMsgBoxExCheck, *p->check_state ? BST_CHECKED : BST_UNCHECKED);
      KelvoMessageBoxExLayout(dialog, p);
      KelvoDlgCenter(dialog);
      if (p && p->radio_result) {
        EnableWindow(GetDlgItem(dialog, kMsgBoxExRadioSecond), p->radio_initial ? TRUE : FALSE);
        CheckRadioButton(dialog, kMsgBoxExRadioFirst, kMsgBoxExRadioSecond,
                         p->radio_initial ? kMsgBoxExRadioSecond : kMsgBoxExRadioFirst);
        update_check_box(dialog);
      }
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      const auto* p = params_of(dialog);
      switch (id) {
        case kMsgBoxExRadioFirst:
        case kMsgBoxExRadioSecond:
          if (p && p->radio_result) update_check_box(dialog);
          return TRUE;
        case IDOK:
        case IDYES:
          if (p && p->check_state)
            *p->check_state =
                IsDlgButtonChecked(dialog, kMsgBoxExCheck) == BST_CHECKED ? int16_t{1} : int16_t{0};
          if (p && p->radio_result)
            *p->radio_result =
                IsDlgButtonChecked(dialog, kMsgBoxExRadioFirst) == BST_CHECKED ? 1 : 0;
          EndDialog(dialog, id);
          return TRUE;
        case IDCANCEL:
        case IDNO:
          EndDialog(dialog, id);
          return TRUE;
        default:
          return FALSE;
      }
    }
    default:
      return FALSE;
  }
}

void KelvoMessageBoxExInit(MsgBoxExParams* params) {
  if (params) std::memset(params, 0, sizeof *params);
}

int KelvoMessageBoxEx(HWND owner, MsgBoxExParams* params) {
  int tmpl = params && params->radio_result ? kMsgBoxExRadioTemplate : kMsgBoxExTemplate;
  return KelvoRunDialogParam(owner, &KelvoMessageBoxExProc, tmpl, "KelvoMessageBoxEx",
                             reinterpret_cast<LPARAM>(params));
}

int KelvoMessageBoxCheck(HWND owner, const char* text, uint32_t style, const char* check_text,
                         int16_t* check_state) {
  MsgBoxExParams p;
  KelvoMessageBoxExInit(&p);
  int16_t local = check_state ? *check_state : 0;
  p.text = text;
  p.style = style;
  p.check_text = check_text;
  p.check_state = check_state ? &local : nullptr;
  int result = static_cast<int16_t>(KelvoMessageBoxEx(owner, &p));
  if (check_state) *check_state = local;
  return result;
}
