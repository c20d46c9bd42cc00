// The STATIC class: texts, icons and images, frames and rectangles. A static takes no
// focus (DLGC_STATIC) and lets the mouse through unless it has SS_NOTIFY, which makes a
// click send STN_CLICKED and a double click STN_DBLCLK.
#include <cstdlib>

#include "kelvo/win_gdi.h"
#include "platform/controls/internal.h"

namespace kvo::ctl {
namespace {

// Keeps a StaticState per window, which static_proc attaches at WM_NCCREATE and looks up again for
// each message; the address of this constant is the key and its value does not matter. STM_SETICON
// and STM_SETIMAGE swap the stored handles and delete nothing, so handles stay the caller's to
// dispose of. The type and SS_NOTIFY are read from the window style at each use, so a style change
// counts from the next message on. Painting hands an SS_OWNERDRAW static to the parent as
// WM_DRAWITEM.
const char kStaticKey = 0;

struct StaticState {
  HFONT font = nullptr;
  HICON icon = nullptr;
  HANDLE image = nullptr;
  WPARAM image_type = IMAGE_BITMAP;
};

DWORD type_of(HWND hwnd) {
  return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & SS_TYPEMASK;
}
bool notifies(HWND hwnd) { return (GetWindowLong(hwnd, GWL_STYLE) & SS_NOTIFY) != 0; }

// BeginPaint and EndPaint run whatever the type, because they validate the update region; without
// them WM_PAINT would keep coming back.
void paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc && type_of(hwnd) == SS_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    GetClientRect(hwnd, &dis.rcItem);
    SendMessage(GetParent(hwnd), WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  }
  EndPaint(hwnd, &ps);
}

LRESULT static_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) attach(hwnd, &kStaticKey, std::make_shared<StaticState>());
  // The shared pointer keeps the state alive to the end of the call, even if a notified parent
  // destroys the window. Messages that arrive before WM_NCCREATE find no state and take the
  // default path.
  auto sp = state_of<StaticState>(hwnd, &kStaticKey);
  if (!sp) return DefWindowProc(hwnd, msg, wParam, lParam);
  StaticState& s = *sp;
  switch (msg) {
    case WM_CREATE: {
      // The text of an icon static names the icon resource.
      const CREATESTRUCT* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (type_of(hwnd) == SS_ICON && cs && cs->lpszName && *cs->lpszName) {
        const char* name = cs->lpszName;
        if (name[0] == '#') {
          // "#101" loads the icon with ordinal 101; a text without the # is used as a resource
          // name.
          long id = std::strtol(name + 1, nullptr, 10);
          s.icon = LoadIcon(cs->hInstance, MAKEINTRESOURCE(id));
        } else {
          s.icon = LoadIcon(cs->hInstance, name);
        }
      }
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_NCHITTEST:
      // HTTRANSPARENT makes the system offer the point to the window beneath, so the parent gets
      // the mouse.
      return notifies(hwnd) ? HTCLIENT : HTTRANSPARENT;
    case WM_LBUTTONDOWN:
      if (notifies(hwnd)) notify(hwnd, STN_CLICKED);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (notifies(hwnd)) notify(hwnd, STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      if (notifies(hwnd)) notify(hwnd, wParam ? STN_ENABLE : STN_DISABLE);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case STM_SETICON: {
      HICON old = s.icon;
      s.icon = reinterpret_cast<HICON>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETICON:
      return reinterpret_cast<LRESULT>(s.icon);
    case STM_SETIMAGE: {
      if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) {
        HICON old = s.icon;
        s.icon = reinterpret_cast<HICON>(lParam);
        return reinterpret_cast<LRESULT>(old);
      }
      // The old handle is returned only if it has the type being set: an enhanced metafile set
      // over a bitmap returns null, so the caller does not take one kind of handle for the other.
      HANDLE old = s.image_type == wParam ? s.image : nullptr;
      s.image = reinterpret_cast<HANDLE>(lParam);
      s.image_type = wParam;
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case STM_GETIMAGE:
      if (wParam == IMAGE_ICON || wParam == IMAGE_CURSOR) return reinterpret_cast<LRESULT>(s.icon);
      return wParam == s.image_type ? reinterpret_cast<LRESULT>(s.image) : 0;
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_SETTEXT: {
      // DefWindowProc stores the text first, so the repaint finds the new one.
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return r;
    }
    case WM_PAINT:
      paint(hwnd);
      return 0;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

const bool kRegistered = [] {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = &static_proc;
  wc.lpszClassName = "Static";
  return register_system_class(wc) != 0;
}();

}  // namespace
}  // namespace kvo::ctl
