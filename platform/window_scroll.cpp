// Scroll bars: the horizontal and vertical bars of a window (WS_HSCROLL, WS_VSCROLL) and
// the state of scroll-bar controls (SB_CTL requests go to the control as SBM_ messages,
// whose handler keeps its state here). Positions are clamped into the range less the
// page; a window bar hides itself when its range leaves nothing to scroll.
#include <algorithm>

#include "platform/window_manager.h"

namespace kvo {
namespace {

// Public scroll functions check the window handle, then forward SB_CTL requests as messages to the
// control or work on the window's own bars. New positions, ranges and pages meet in
// scroll_set_info, which stores them in the window record, clamps them together and decides
// whether the bar should appear. show_bars then changes the style bits and has the frame
// recalculated. SetScrollPos and SetScrollRange build a SCROLLINFO with a single mask bit and take
// the same path. The bar number indexes the bars array directly, so it must be checked before any
// access.
bool valid_bar(int bar) { return bar == SB_HORZ || bar == SB_VERT || bar == SB_CTL; }

// The highest position the thumb can reach. With range 0..99 and page 10 it is 99 - 9 = 90, so the
// last page covers 90..99. Pages 0 and 1 both give s.max.
int max_pos(const ScrollBarState& s) {
  int page = s.page > 0 ? static_cast<int>(s.page) - 1 : 0;
  return s.max - page;
}

void show_bars(HWND hwnd, DWORD bits, bool show) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return;
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  // An unchanged style ends here, which spares the window a needless frame change.
  if (style == w->style) return;
  w->style = style;
  // The bars take their room from the client area.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Two layouts pass: the full SCROLLINFO and the shorter one that ends before nTrackPos.
// scroll_get_info tests cbSize again before it writes that last field.
bool info_size_ok(const SCROLLINFO* info) {
  return info && (info->cbSize == sizeof(SCROLLINFO) ||
                  info->cbSize == sizeof(SCROLLINFO) - sizeof(info->nTrackPos));
}

}  // namespace

int scroll_set_info(HWND hwnd, int bar, const SCROLLINFO& info, bool redraw) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !valid_bar(bar)) return 0;
  ScrollBarState& s = w->bars[bar];
  bool params_changed = false;
  // All requested fields are stored before anything is clamped, so one call can set a new range
  // together with a position that fits only the new range.
  if (info.fMask & SIF_PAGE) {
    if (s.page != info.nPage) {
      s.page = info.nPage;
      params_changed = true;
    }
  }
  if (info.fMask & SIF_POS) s.pos = info.nPos;
  // The width is computed unsigned because the signed difference can overflow:
  // -2000000000..2000000000 gives 4000000000, above 0x80000000, and is turned into 0..0.
  if (info.fMask & SIF_RANGE) {
    // A reversed or overlong range becomes the empty range 0..0.
    if (info.nMin > info.nMax ||
        static_cast<unsigned>(info.nMax) - static_cast<unsigned>(info.nMin) >= 0x80000000u) {
      s.min = 0;
      s.max = 0;
      params_changed = true;
    } else if (s.min != info.nMin || s.max != info.nMax) {
      s.min = info.nMin;
      s.max = info.nMax;
      params_changed = true;
    }
  }
  // The widest accepted range holds 0x80000000 positions, one more than an int can express, hence
  // the 64-bit sum. With range 0..9 the span is 10, so a page of 25 is cut to 10 and max_pos
  // becomes 0, equal to s.min.
  long long span = static_cast<long long>(s.max) - s.min + 1;
  if (static_cast<long long>(s.page) > span) s.page = static_cast<UINT>(span);
  if (s.pos < s.min)
    s.pos = s.min;
  else if (s.pos > max_pos(s))
    s.pos = max_pos(s);
  // The result is copied now because s refers into the window record, and show_bars below may run
  // message handlers that change that record.
  int pos = s.pos;

  enum { kNone, kShow, kHide } action = kNone;
  // A call that sets only the position never shows or hides a bar.
  if (info.fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) {
    UINT arrows = s.disabled_arrows;
    // Nothing is left to scroll, as with range 0..9 and page 10. SIF_DISABLENOSCROLL keeps the bar
    // in place with both arrows disabled; without it a window bar hides, but only if the page or
    // range really changed.
    if (s.min >= max_pos(s)) {
      if (info.fMask & SIF_DISABLENOSCROLL)
        arrows = ESB_DISABLE_BOTH;
      else if (bar != SB_CTL && params_changed)
        action = kHide;
    } else if (info.fMask != SIF_PAGE) {
      // A mask of exactly SIF_PAGE does not get here, so a change of page alone neither enables
      // the arrows nor shows the bar.
      arrows = ESB_ENABLE_BOTH;
      if (bar != SB_CTL && params_changed) action = kShow;
    }
    // Hiding leaves the stored arrow state as it was.
    if (action != kHide) s.disabled_arrows = arrows;
  }
  if (action != kNone) show_bars(hwnd, bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL, action == kShow);
  if (bar == SB_CTL && redraw) InvalidateRect(hwnd, nullptr, TRUE);
  return pos;
}

bool scroll_get_info(HWND hwnd, int bar, SCROLLINFO* info) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !valid_bar(bar) || !info) return false;
  const ScrollBarState& s = w->bars[bar];
  // Only the fields named in the mask are written; the others keep the caller's values.
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.min;
    info->nMax = s.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s.page;
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  if ((info->fMask & SIF_TRACKPOS) && info->cbSize == sizeof(SCROLLINFO))
    info->nTrackPos = s.track_pos;
  // A mask that asks for none of the SIF_ALL fields counts as failure.
  return (info->fMask & SIF_ALL) != 0;
}

}  // namespace kvo

using namespace kvo;

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!window_record(hwnd) || !info_size_ok(info)) return 0;
  if (bar == SB_CTL)
    return static_cast<int>(
        SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  return scroll_set_info(hwnd, bar, *info, redraw != 0);
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!window_record(hwnd) || !info_size_ok(info)) return FALSE;
  if (bar == SB_CTL)
    return static_cast<BOOL>(
        SendMessage(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
  if (bar != SB_HORZ && bar != SB_VERT) return FALSE;
  return scroll_get_info(hwnd, bar, info) ? TRUE : FALSE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (!window_record(hwnd)) return 0;
  // The old position is read first because SetScrollInfo returns the new, clamped one.
  int old = GetScrollPos(hwnd, bar);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &info, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessage(hwnd, SBM_GETPOS, 0, 0));
  if (bar != SB_HORZ && bar != SB_VERT) return 0;
  return w->bars[bar].pos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (!window_record(hwnd)) return FALSE;
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hwnd, bar, &info, redraw);
  // SetScrollInfo returns a position, not a success flag, so its result is dropped here.
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !minPos || !maxPos) return FALSE;
  if (bar == SB_CTL) {
    SendMessage(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(minPos),
                reinterpret_cast<LPARAM>(maxPos));
    return TRUE;
  }
  if (bar != SB_HORZ && bar != SB_VERT) return FALSE;
  *minPos = w->bars[bar].min;
  *maxPos = w->bars[bar].max;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (!window_record(hwnd)) return FALSE;
  switch (bar) {
    case SB_CTL:
      ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
      return TRUE;
    case SB_HORZ:
      show_bars(hwnd, WS_HSCROLL, show != 0);
      return TRUE;
    case SB_VERT:
      show_bars(hwnd, WS_VSCROLL, show != 0);
      return TRUE;
    case SB_BOTH:
      show_bars(hwnd, WS_HSCROLL | WS_VSCROLL, show != 0);
      return TRUE;
    default:
      return FALSE;
  }
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return FALSE;
  if (bar == SB_CTL) return static_cast<BOOL>(SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0));
  bool changed = false;
  for (int b : {SB_HORZ, SB_VERT}) {
    if (bar != SB_BOTH && bar != static_cast<UINT>(b)) continue;
    // The result is TRUE when at least one selected bar had a different arrow state; SB_BOTH
    // visits both bars.
    if (w->bars[b].disabled_arrows != arrows) changed = true;
    w->bars[b].disabled_arrows = arrows;
  }
  if (bar != SB_HORZ && bar != SB_VERT && bar != SB_BOTH) return FALSE;
  return changed ? TRUE : FALSE;
}
