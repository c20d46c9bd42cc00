// The SCROLLBAR class: the SBM_ messages over the scroll-bar state the window manager
// keeps for every window (SB_CTL), and the keyboard and mouse, which send the parent
// WM_HSCROLL or WM_VSCROLL with the control as lParam and then SB_ENDSCROLL, as Windows
// does; the position moves only when the parent sets it.
#include <algorithm>

#include "platform/controls/internal.h"

namespace kvo::ctl {
namespace {

// Reads and writes of the bar go to the window manager's SB_CTL record, directly or through
// info_of and set_info, and no copy is kept here. Input takes the other path: scrollbar_proc maps
// a key to a scroll code or passes a press to click, and both end in scroll_parent. That call
// sends messages synchronously, so the parent may move the thumb, or destroy the bar, before it
// returns. The orientation is read from the style at each use, and a bar with SBS_SIZEBOX counts
// as horizontal.
bool vertical(HWND hwnd) {
  return (GetWindowLong(hwnd, GWL_STYLE) & (SBS_VERT | SBS_SIZEBOX)) == SBS_VERT;
}

void scroll_parent(HWND hwnd, int code, int pos) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  UINT msg = vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL;
  SendMessage(parent, msg, MAKEWPARAM(code, pos), reinterpret_cast<LPARAM>(hwnd));
  // The parent's handler may have destroyed the bar, hence the IsWindow test. SB_THUMBTRACK is a
  // step within a drag and so gets no SB_ENDSCROLL.
  if (IsWindow(hwnd) && code != SB_THUMBTRACK)
    SendMessage(parent, msg, MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(hwnd));
}

SCROLLINFO info_of(HWND hwnd) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_ALL;
  scroll_get_info(hwnd, SB_CTL, &si);
  return si;
}

LRESULT set_info(HWND hwnd, UINT mask, int min, int max, UINT page, int pos, bool redraw) {
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = mask;
  si.nMin = min;
  si.nMax = max;
  si.nPage = page;
  si.nPos = pos;
  return scroll_set_info(hwnd, SB_CTL, si, redraw);
}

// A click at a point of the bar: an arrow, the trough on either side of the thumb.
void click(HWND hwnd, LPARAM lParam) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  bool vert = vertical(hwnd);
  // Mouse coordinates are signed 16-bit values: 0xFFFF must become -1, not 65535.
  int at = vert ? static_cast<short>(HIWORD(lParam)) : static_cast<short>(LOWORD(lParam));
  int length = vert ? rc.bottom : rc.right;
  // On a short bar the arrows share the length: 20 pixels with a metric of 16 give two arrows of
  // 10 and no trough.
  int arrow = std::min(GetSystemMetrics(vert ? SM_CYVSCROLL : SM_CXHSCROLL), length / 2);
  if (at < arrow) {
    scroll_parent(hwnd, SB_LINEUP, 0);
    return;
  }
  if (at >= length - arrow) {
    scroll_parent(hwnd, SB_LINEDOWN, 0);
    return;
  }
  SCROLLINFO si = info_of(hwnd);
  // The distance the position can travel: 0 to 100 with a page of 11 gives 100 - 10 = 90. The
  // floor of 1 keeps the division below from dividing by zero.
  int range = std::max(si.nMax - si.nMin - std::max(static_cast<int>(si.nPage) - 1, 0), 1);
  int trough = std::max(length - 2 * arrow, 1);
  // The thumb counts as a single point. For length 200, arrows of 16 and position 45 of 90 it lies
  // at 16 + 45 * 168 / 90 = 100, so a click at 99 pages up and one at 100 pages down. The product
  // is 64-bit because a large range would overflow an int.
  int thumb_at =
      arrow + static_cast<int>(static_cast<long long>(si.nPos - si.nMin) * trough / range);
  scroll_parent(hwnd, at < thumb_at ? SB_PAGEUP : SB_PAGEDOWN, 0);
}

LRESULT scrollbar_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case SBM_SETPOS: {
      int old = info_of(hwnd).nPos;
      set_info(hwnd, SIF_POS, 0, 0, 0, static_cast<int>(wParam), lParam != 0);
      return old;
    }
    case SBM_GETPOS:
      return info_of(hwnd).nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      // Read before the write, so the answer is the position from before the new range.
      int old = info_of(hwnd).nPos;
      set_info(hwnd, SIF_RANGE, static_cast<int>(wParam), static_cast<int>(lParam), 0, 0,
               msg == SBM_SETRANGEREDRAW);
      return old;
    }
    case SBM_GETRANGE: {
      SCROLLINFO si = info_of(hwnd);
      if (wParam) *reinterpret_cast<int*>(wParam) = si.nMin;
      if (lParam) *reinterpret_cast<int*>(lParam) = si.nMax;
      return 0;
    }
    case SBM_SETSCROLLINFO: {
      const SCROLLINFO* si = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!si) return 0;
      return scroll_set_info(hwnd, SB_CTL, *si, wParam != 0);
    }
    case SBM_GETSCROLLINFO: {
      SCROLLINFO* si = reinterpret_cast<SCROLLINFO*>(lParam);
      return si && scroll_get_info(hwnd, SB_CTL, si) ? TRUE : FALSE;
    }
    case SBM_ENABLE_ARROWS:
      if (WindowRecord* w = window_record(hwnd))
        w->bars[SB_CTL].disabled_arrows = static_cast<UINT>(wParam);
      return TRUE;
    case WM_GETDLGCODE:
      // Keeps the arrow keys for the bar; a dialog would otherwise use them to move the focus.
      return DLGC_WANTARROWS;
    case WM_KEYDOWN: {
      bool vert = vertical(hwnd);
      switch (wParam) {
        case VK_UP:
          if (vert) scroll_parent(hwnd, SB_LINEUP, 0);
          break;
        case VK_LEFT:
          if (!vert) scroll_parent(hwnd, SB_LINEUP, 0);
          break;
        case VK_DOWN:
          if (vert) scroll_parent(hwnd, SB_LINEDOWN, 0);
          break;
        case VK_RIGHT:
          if (!vert) scroll_parent(hwnd, SB_LINEDOWN, 0);
          break;
        case VK_PRIOR:
          scroll_parent(hwnd, SB_PAGEUP, 0);
          break;
        case VK_NEXT:
          scroll_parent(hwnd, SB_PAGEDOWN, 0);
          break;
        case VK_HOME:
          scroll_parent(hwnd, SB_TOP, 0);
          break;
        case VK_END:
          scroll_parent(hwnd, SB_BOTTOM, 0);
          break;
        default:
          break;
      }
      return 0;
    }
    case WM_LBUTTONDOWN:
      // SetFocus runs focus handlers that may destroy the bar, so the handle is tested before the
      // click is worked out.
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
      if (IsWindow(hwnd) && !(GetWindowLong(hwnd, GWL_STYLE) & SBS_SIZEBOX)) click(hwnd, lParam);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    default:
      break;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

const bool kRegistered = [] {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_VREDRAW | CS_HREDRAW | CS_PARENTDC;
  wc.lpfnWndProc = &scrollbar_proc;
  wc.lpszClassName = "ScrollBar";
  return register_system_class(wc) != 0;
}();

}  // namespace
}  // namespace kvo::ctl
