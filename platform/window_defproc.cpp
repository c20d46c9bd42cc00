// The default window procedure: window text, the client area of the styles, hit testing,
// closing, painting without drawing (the update region is validated), activation giving
// the focus, position changes turned into WM_MOVE and WM_SIZE, system commands, and the
// messages a child passes on to its parent. Other modules replace the handling of single
// messages through kvo_set_default_handler (window_hooks.h).
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "platform/window_manager.h"

namespace kvo {
namespace {

std::unordered_map<UINT, KvoDefaultHandler>& overrides() {
  static std::unordered_map<UINT, KvoDefaultHandler> table;
  return table;
}

bool has_menu_bar(const WindowRecord& w) { return !is_child_style(w.style) && w.id_or_menu != 0; }

LRESULT calc_size(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !lParam) return 0;
  RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0]
                   : reinterpret_cast<RECT*>(lParam);
  RECT in = frame_insets(w->style, w->ex_style, has_menu_bar(*w));
  RECT out{r->left + in.left, r->top + in.top, r->right - in.right, r->bottom - in.bottom};
  if (w->style & WS_MINIMIZE) out = {r->left, r->top, r->left, r->top};
  if (out.right < out.left) out.right = out.left;
  if (out.bottom < out.top) out.bottom = out.top;
  *r = out;
  return 0;
}

LRESULT hit_test(HWND hwnd, LPARAM lParam) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return HTNOWHERE;
  POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  RECT wr;
  GetWindowRect(hwnd, &wr);
  auto inside = [](const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  };
  if (!inside(wr, pt)) return HTNOWHERE;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  POINT o = client_origin_on_screen(hwnd);
  RECT cr{o.x, o.y, o.x + (w->client.right - w->client.left),
          o.y + (w->client.bottom - w->client.top)};
  if (inside(cr, pt)) return HTCLIENT;
  const WindowManager& m = wm();
  if ((w->style & WS_VSCROLL) && pt.x >= cr.right && pt.x < cr.right + m.metrics[SM_CXVSCROLL] &&
      pt.y >= cr.top && pt.y < cr.bottom)
    return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && pt.y >= cr.bottom && pt.y < cr.bottom + m.metrics[SM_CYHSCROLL] &&
      pt.x >= cr.left && pt.x < cr.right)
    return HTHSCROLL;
  if (has_menu_bar(*w) && pt.y < cr.top && pt.y >= cr.top - m.metrics[SM_CYMENU]) return HTMENU;
  if ((w->style & WS_CAPTION) == WS_CAPTION && pt.y < cr.top && pt.x >= cr.left && pt.x < cr.right)
    return HTCAPTION;
  return HTBORDER;
}

HWND parent_window(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !(w->style & WS_CHILD)) return nullptr;
  WindowRecord* p = window_record(w->parent);
  return p && !p->is_root ? p->handle : nullptr;
}

}  // namespace

KvoDefaultHandler default_handler(UINT msg) {
  auto& t = overrides();
  auto it = t.find(msg);
  return it == t.end() ? nullptr : it->second;
}

}  // namespace kvo

using namespace kvo;

void kvo_set_default_handler(UINT msg, KvoDefaultHandler fn) {
  if (fn)
    overrides()[msg] = fn;
  else
    overrides().erase(msg);
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, msg, wParam, lParam);
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (KvoDefaultHandler fn = default_handler(msg)) return fn(hwnd, msg, wParam, lParam);
  WindowRecord* w = window_record(hwnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      // Window scroll bars start with the range 0 to 100.
      if (w->style & WS_HSCROLL) w->bars[SB_HORZ].max = 100;
      if (w->style & WS_VSCROLL) w->bars[SB_VERT].max = 100;
      return TRUE;
    }
    case WM_NCCALCSIZE:
      return calc_size(hwnd, wParam, lParam);
    case WM_NCHITTEST:
      return hit_test(hwnd, lParam);
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return TRUE;
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      size_t n = std::min(w->text.size(), static_cast<size_t>(wParam - 1));
      std::memcpy(out, w->text.data(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT:
      take_update(hwnd, nullptr, nullptr);
      return 0;
    case WM_ERASEBKGND:
      return w->cls && w->cls->background ? 1 : 0;
    case WM_WINDOWPOSCHANGING:
      default_pos_changing(hwnd, reinterpret_cast<WINDOWPOS*>(lParam));
      return 0;
    case WM_WINDOWPOSCHANGED:
      default_pos_changed(hwnd, reinterpret_cast<const WINDOWPOS*>(lParam));
      return 0;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !IsIconic(hwnd)) SetFocus(hwnd);
      return 0;
    case WM_NCACTIVATE:
      return TRUE;
    case WM_MOUSEACTIVATE:
      if (HWND parent = parent_window(hwnd)) {
        LRESULT r = SendMessage(parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR:
      if (HWND parent = parent_window(hwnd))
        if (SendMessage(parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      return FALSE;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE:
          SendMessage(hwnd, WM_CLOSE, 0, 0);
          break;
        case SC_MINIMIZE:
          ShowWindow(hwnd, SW_MINIMIZE);
          break;
        case SC_MAXIMIZE:
          ShowWindow(hwnd, SW_MAXIMIZE);
          break;
        case SC_RESTORE:
          ShowWindow(hwnd, SW_RESTORE);
          break;
        default:
          break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      if ((HIWORD(lParam) & KF_ALTDOWN) && wParam == VK_F4) {
        if (HWND parent = parent_window(hwnd))
          SendMessage(parent, msg, wParam, lParam);
        else
          SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      return 0;
    case WM_RBUTTONUP: {
      POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      ClientToScreen(hwnd, &pt);
      SendMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(pt.x, pt.y));
      return 0;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
      if (HWND parent = parent_window(hwnd)) return SendMessage(parent, msg, wParam, lParam);
      return 0;
    case WM_SETREDRAW:
      if (wParam) {
        w->style |= WS_VISIBLE;
      } else {
        RedrawWindow(hwnd, nullptr, nullptr, RDW_ALLCHILDREN | RDW_VALIDATE);
        if ((w = window_record(hwnd))) w->style &= ~WS_VISIBLE;
      }
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      return TRUE;
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
      return -1;
    default:
      return 0;
  }
}
