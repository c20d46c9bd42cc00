// The BUTTON class: push buttons, default push buttons, check boxes (two- and
// three-state, automatic or not), radio buttons (automatic ones uncheck the rest of their
// group when clicked) and group boxes. A click is a press (WM_LBUTTONDOWN, or Space down:
// focus, capture, pushed state) and a release inside the button; the release sets the
// automatic check state first and then sends BN_CLICKED. BM_CLICK is a press and a
// release at the button's corner.
#include "kelvo/win_gdi.h"
#include "platform/controls/internal.h"

namespace kvo::ctl {
namespace {

// The address identifies the button's state in attach and state_of; the value is not used.
const char kButtonKey = 0;

// captured and pushed are separate: dragging the mouse off the button clears pushed while the
// press goes on, and dragging back sets it again.
struct ButtonState {
  UINT check = BST_UNCHECKED;
  bool pushed = false;
  bool focused = false;
  bool captured = false;  // a press is under way (mouse or Space)
  bool by_mouse = false;
  HFONT font = nullptr;
  HANDLE image = nullptr;
  WPARAM image_type = IMAGE_BITMAP;
};

UINT type_of(HWND hwnd) { return static_cast<UINT>(GetWindowLong(hwnd, GWL_STYLE) & BS_TYPEMASK); }

// The highest check value a type can hold. 0 also serves as the test for a button without a check
// state.
UINT max_check(UINT type) {
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return BST_CHECKED;
    case BS_3STATE:
    case BS_AUTO3STATE:
      return BST_INDETERMINATE;
    default:
      return 0;  // push buttons, group boxes and owner-drawn buttons keep none
  }
}

bool is_radio(UINT type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

void set_check(HWND hwnd, ButtonState& s, UINT value) {
  UINT type = type_of(hwnd);
  UINT max = max_check(type);
  // Clamps instead of refusing: BST_INDETERMINATE (2) on a two-state box becomes BST_CHECKED (1).
  if (value > max) value = max;
  s.check = value;
  // A checked radio button is the group's tab stop.
  if (is_radio(type)) {
    LONG style = GetWindowLong(hwnd, GWL_STYLE);
    LONG wanted = value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP);
    if (wanted != style) SetWindowLong(hwnd, GWL_STYLE, wanted);
  }
  InvalidateRect(hwnd, nullptr, FALSE);
}

// The siblings of a control from its group's first control (WS_GROUP) to the next group,
// hidden and disabled ones included.
std::vector<HWND> group_of(HWND hwnd) {
  std::vector<HWND> all;
  HWND parent = GetParent(hwnd);
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all.push_back(c);
  size_t self = 0;
  while (self < all.size() && all[self] != hwnd) ++self;
  // A control not found among its parent's children is a group by itself.
  if (self == all.size()) return {hwnd};
  // With siblings A (WS_GROUP), B, C, D (WS_GROUP) and C as the control, first walks back to A and
  // end stops at D, giving A, B, C. A control that has WS_GROUP itself starts its own group.
  size_t first = self;
  while (first > 0 && !(GetWindowLong(all[first], GWL_STYLE) & WS_GROUP)) --first;
  size_t end = self + 1;
  while (end < all.size() && !(GetWindowLong(all[end], GWL_STYLE) & WS_GROUP)) ++end;
  return std::vector<HWND>(all.begin() + static_cast<std::ptrdiff_t>(first),
                           all.begin() + static_cast<std::ptrdiff_t>(end));
}

// Unchecks the automatic radio buttons in the group other than the clicked one; further controls
// that share the group are passed over. Asking first spares a repaint of those already unchecked.
void uncheck_group(HWND hwnd) {
  for (HWND other : group_of(hwnd)) {
    if (other == hwnd || !has_class(other, "Button")) continue;
    if ((GetWindowLong(other, GWL_STYLE) & BS_TYPEMASK) != BS_AUTORADIOBUTTON) continue;
    if (SendMessage(other, BM_GETCHECK, 0, 0)) SendMessage(other, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void press(HWND hwnd, ButtonState& s, bool mouse) {
  // Focus moves before the press is recorded, so the notifications it causes run before captured
  // is set.
  if (!mouse || GetFocus() != hwnd) SetFocus(hwnd);
  s.captured = true;
  s.by_mouse = mouse;
  if (mouse) SetCapture(hwnd);
  SendMessage(hwnd, BM_SETSTATE, TRUE, 0);
}

// Ends a press; with inside, the button is clicked.
void release(HWND hwnd, std::shared_ptr<ButtonState> s, bool inside) {
  if (!s->captured) return;
  // Cleared before the capture is let go, because ReleaseCapture brings WM_CAPTURECHANGED, which
  // would otherwise treat the press as cancelled.
  s->captured = false;
  if (s->by_mouse && GetCapture() == hwnd) ReleaseCapture();
  // Read before the next message clears it. A press whose pushed state was already gone ends
  // without a click.
  bool was_pushed = s->pushed;
  SendMessage(hwnd, BM_SETSTATE, FALSE, 0);
  if (!inside || !was_pushed || !IsWindow(hwnd)) return;
  switch (type_of(hwnd)) {
    case BS_AUTOCHECKBOX:
      SendMessage(hwnd, BM_SETCHECK, s->check ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Unchecked, checked, indeterminate, unchecked.
      SendMessage(hwnd, BM_SETCHECK, s->check == BST_INDETERMINATE ? BST_UNCHECKED : s->check + 1,
                  0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessage(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      uncheck_group(hwnd);
      break;
    default:
      break;
  }
  // The check messages above come first, so a parent that asks for the state on BN_CLICKED gets
  // the new one. The window is tested again because those messages may have destroyed it.
  if (IsWindow(hwnd)) notify(hwnd, BN_CLICKED);
}

bool point_inside(HWND hwnd, LPARAM lParam) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // The coordinates are signed: with the mouse captured they can lie left of or above the button.
  // A low word of 65531 means x = -5, which is outside.
  int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  return x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
}

void paint(HWND hwnd, ButtonState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  // Only owner-drawn buttons are drawn, by their parent through WM_DRAWITEM. For the others
  // BeginPaint and EndPaint still run, which validates the window so that WM_PAINT does not keep
  // coming.
  if (dc && type_of(hwnd) == BS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_BUTTON;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = (s.pushed ? ODS_SELECTED : 0) | (s.focused ? ODS_FOCUS : 0) |
                    (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    GetClientRect(hwnd, &dis.rcItem);
    SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  }
  EndPaint(hwnd, &ps);
}

LRESULT button_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) attach(hwnd, &kButtonKey, std::make_shared<ButtonState>());
  // This shared pointer keeps the state alive until the handler returns, even if a message sent
  // from here destroys the window.
  auto s = state_of<ButtonState>(hwnd, &kButtonKey);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  UINT type = type_of(hwnd);
  switch (msg) {
    // Tells the dialog manager what kind of button this is, which it needs to move the default
    // button and to handle radio groups.
    case WM_GETDLGCODE:
      switch (type) {
        case BS_PUSHBUTTON:
        case BS_USERBUTTON:
          return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON:
          return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
          return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
          return DLGC_STATIC;
        default:
          return DLGC_BUTTON;
      }
    case BM_GETCHECK:
      return max_check(type) ? s->check : 0;
    case BM_SETCHECK:
      if (max_check(type)) set_check(hwnd, *s, static_cast<UINT>(wParam));
      return 0;
    case BM_GETSTATE:
      return (max_check(type) ? s->check : 0) | (s->pushed ? BST_PUSHED : 0) |
             (s->focused ? BST_FOCUS : 0);
    case BM_SETSTATE: {
      bool pushed = wParam != 0;
      if (pushed != s->pushed) {
        s->pushed = pushed;
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    }
    case BM_SETSTYLE: {
      LONG style = GetWindowLong(hwnd, GWL_STYLE);
      // Replaces the type bits alone, so flags such as WS_TABSTOP and BS_NOTIFY survive.
      SetWindowLong(hwnd, GWL_STYLE,
                    (style & ~BS_TYPEMASK) | (static_cast<LONG>(wParam) & BS_TYPEMASK));
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case BM_CLICK:
      if (!IsWindowEnabled(hwnd) || type == BS_GROUPBOX) return 0;
      // Goes through the mouse messages, so focus, check state and notification come out as for a
      // real click. The lParam of 0 is the client point (0, 0).
      SendMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessage(hwnd, WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_GETIMAGE:
      return wParam == s->image_type ? reinterpret_cast<LRESULT>(s->image) : 0;
    case BM_SETIMAGE: {
      HANDLE old = s->image;
      s->image = reinterpret_cast<HANDLE>(lParam);
      s->image_type = wParam;
      // The previous image goes back to the caller; the button deletes neither the old one nor the
      // new.
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_LBUTTONDBLCLK:
      // These buttons report the double click and start no press, so the WM_LBUTTONUP that follows
      // finds nothing to release. For the rest, the second click of a fast pair counts as an
      // ordinary press.
      if ((GetWindowLong(hwnd, GWL_STYLE) & BS_NOTIFY) || is_radio(type) || type == BS_OWNERDRAW) {
        notify(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX) return 0;
      press(hwnd, *s, true);
      return 0;
    case WM_LBUTTONUP:
      if (s->by_mouse) release(hwnd, s, point_inside(hwnd, lParam));
      return 0;
    case WM_MOUSEMOVE:
      if (s->captured && s->by_mouse) {
        bool inside = point_inside(hwnd, lParam);
        // While the mouse is held, the pushed look follows the pointer in and out of the button.
        if (inside != s->pushed) SendMessage(hwnd, BM_SETSTATE, inside, 0);
      }
      return 0;
    case WM_KEYDOWN:
      // Key repeat sends more WM_KEYDOWN messages while Space is held; the captured test keeps
      // them from starting the press again.
      if (wParam == VK_SPACE && type != BS_GROUPBOX && !s->captured) press(hwnd, *s, false);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && s->captured && !s->by_mouse) release(hwnd, s, true);
      return 0;
    case WM_CHAR:
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      InvalidateRect(hwnd, nullptr, FALSE);
      if (GetWindowLong(hwnd, GWL_STYLE) & BS_NOTIFY) notify(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      // Losing the focus cancels a press, by mouse or Space, without a click.
      if (s->captured) {
        s->captured = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        SendMessage(hwnd, BM_SETSTATE, FALSE, 0);
      }
      if (IsWindow(hwnd) && (GetWindowLong(hwnd, GWL_STYLE) & BS_NOTIFY))
        notify(hwnd, BN_KILLFOCUS);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the release will not arrive here and the press is
      // dropped without a click.
      if (s->captured && s->by_mouse && reinterpret_cast<HWND>(lParam) != hwnd) {
        s->captured = false;
        SendMessage(hwnd, BM_SETSTATE, FALSE, 0);
      }
      return 0;
    case WM_NCHITTEST:
      // Lets mouse input through to the controls that the group box surrounds.
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      break;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      paint(hwnd, *s);
      return 0;
    case WM_ERASEBKGND:
      // Reports the background as erased, so no fill takes place before WM_PAINT.
      return 1;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// The initializer registers the class during static initialization, with no call needed from
// elsewhere. CS_DBLCLKS is what makes WM_LBUTTONDBLCLK arrive.
const bool kRegistered = [] {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW | CS_PARENTDC;
  wc.lpfnWndProc = &button_proc;
  wc.lpszClassName = "Button";
  return register_system_class(wc) != 0;
}();

}  // namespace
}  // namespace kvo::ctl
