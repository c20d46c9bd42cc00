// Positions, sizes and showing: SetWindowPos with WM_WINDOWPOSCHANGING, WM_NCCALCSIZE
// and WM_WINDOWPOSCHANGED (DefWindowProc turns the last into WM_MOVE and WM_SIZE),
// ShowWindow with WM_SHOWWINDOW, minimising and maximising, the frame sizes of the
// styles, coordinate mapping, hit testing by point, and the fixed system metrics.
#include <algorithm>

#include "platform/window_manager.h"

namespace kvo {
namespace {

// A 1024 x 768 display with the classic frame sizes.
const int kDefaultMetrics[][2] = {
    {SM_CXSCREEN, 1024},
    {SM_CYSCREEN, 768},
    {SM_CXVSCROLL, 16},
    {SM_CYHSCROLL, 16},
    {SM_CYCAPTION, 19},
    {SM_CXBORDER, 1},
    {SM_CYBORDER, 1},
    {SM_CXDLGFRAME, 3},
    {SM_CYDLGFRAME, 3},
    {SM_CYVTHUMB, 16},
    {SM_CXHTHUMB, 16},
    {SM_CXICON, 32},
    {SM_CYICON, 32},
    {SM_CXCURSOR, 32},
    {SM_CYCURSOR, 32},
    {SM_CYMENU, 19},
    {SM_CXFULLSCREEN, 1024},
    {SM_CYFULLSCREEN, 749},
    {SM_CYKANJIWINDOW, 0},
    {SM_MOUSEPRESENT, 1},
    {SM_CYVSCROLL, 16},
    {SM_CXHSCROLL, 16},
    {SM_DEBUG, 0},
    {SM_SWAPBUTTON, 0},
    {SM_CXMIN, 112},
    {SM_CYMIN, 27},
    {SM_CXSIZE, 18},
    {SM_CYSIZE, 18},
    {SM_CXFRAME, 4},
    {SM_CYFRAME, 4},
    {SM_CXMINTRACK, 112},
    {SM_CYMINTRACK, 27},
    {SM_CXDOUBLECLK, 4},
    {SM_CYDOUBLECLK, 4},
    {SM_CXICONSPACING, 75},
    {SM_CYICONSPACING, 75},
    {SM_MENUDROPALIGNMENT, 0},
    {SM_PENWINDOWS, 0},
    {SM_DBCSENABLED, 0},
    {SM_CMOUSEBUTTONS, 3},
    {SM_SECURE, 0},
    {SM_CXEDGE, 2},
    {SM_CYEDGE, 2},
    {SM_CXMINSPACING, 160},
    {SM_CYMINSPACING, 24},
    {SM_CXSMICON, 16},
    {SM_CYSMICON, 16},
    {SM_CYSMCAPTION, 15},
    {SM_CXSMSIZE, 12},
    {SM_CYSMSIZE, 14},
    {SM_CXMENUSIZE, 18},
    {SM_CYMENUSIZE, 18},
    {SM_ARRANGE, 8},
    {SM_CXMINIMIZED, 160},
    {SM_CYMINIMIZED, 24},
    {SM_CXMAXTRACK, 1036},
    {SM_CYMAXTRACK, 780},
    {SM_CXMAXIMIZED, 1032},
    {SM_CYMAXIMIZED, 776},
    {SM_NETWORK, 3},
    {SM_CLEANBOOT, 0},
    {SM_CXDRAG, 4},
    {SM_CYDRAG, 4},
    {SM_SHOWSOUNDS, 0},
    {SM_CXMENUCHECK, 13},
    {SM_CYMENUCHECK, 13},
    {SM_SLOWMACHINE, 0},
    {SM_MIDEASTENABLED, 0},
    {SM_MOUSEWHEELPRESENT, 1},
    {SM_XVIRTUALSCREEN, 0},
    {SM_YVIRTUALSCREEN, 0},
    {SM_CXVIRTUALSCREEN, 1024},
    {SM_CYVIRTUALSCREEN, 768},
    {SM_CMONITORS, 1},
    {SM_SAMEDISPLAYFORMAT, 1},
};

// Set together, these five flags mean that neither rectangle nor the z-order changed.
constexpr UINT kAggNoPosChange =
    SWP_NOSIZE | SWP_NOMOVE | SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE | SWP_NOZORDER;
// Adds the three changes that count even when nothing moved. set_window_pos masks with this and
// compares with kAggNoPosChange, so flags outside the mask, such as SWP_NOREDRAW, never decide
// whether WM_WINDOWPOSCHANGED is sent.
constexpr UINT kAggStatusFlags =
    kAggNoPosChange | SWP_FRAMECHANGED | SWP_HIDEWINDOW | SWP_SHOWWINDOW;

LONG width(const RECT& r) { return r.right - r.left; }
LONG height(const RECT& r) { return r.bottom - r.top; }

// Half-open test: the right and bottom edges lie outside, so windows that touch never share a
// point and an empty rectangle contains none.
bool contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT offset(RECT r, LONG dx, LONG dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// Moves every window owned by hwnd (and theirs) just above it, keeping their order.
void raise_owned_above(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  WindowRecord* p = w ? window_record(w->parent) : nullptr;
  // Only windows directly under a root are restacked; for a child this does nothing.
  if (!p || !p->is_root) return;
  // Climbs the owner chain from h, so indirectly owned windows count too, while h itself is never
  // compared with owner.
  auto owned_by = [](HWND owner, HWND h) {
    for (WindowRecord* o = window_record(h); o && o->owner; o = window_record(o->owner))
      if (o->owner == owner) return true;
    return false;
  };
  // Collected front to back before the list is changed, then moved as one block. With children [A,
  // H, B, C], where H owns B and C, the result is [A, B, C, H]; the front of the list is the top.
  std::vector<HWND> owned;
  auto& list = p->children;
  for (HWND h : list)
    if (h != hwnd && owned_by(hwnd, h)) owned.push_back(h);
  if (owned.empty()) return;
  for (HWND h : owned) list.erase(std::find(list.begin(), list.end(), h));
  // Looked up only after the erasures, which would shift or invalidate a position found earlier.
  auto at = std::find(list.begin(), list.end(), hwnd);
  list.insert(at, owned.begin(), owned.end());
}

// The window must have a record, as w is used unchecked. For a top-level window WS_EX_TOPMOST is
// settled first, so link_window runs with the bit already in its final state; owned windows follow
// last, once hwnd has its new place.
void apply_z_order(HWND hwnd, HWND after, UINT flags) {
  WindowRecord* w = window_record(hwnd);
  WindowRecord* p = window_record(w->parent);
  if (p && p->is_root) {
    if (after == HWND_TOPMOST) w->ex_style |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w->ex_style &= ~WS_EX_TOPMOST;
    if (WindowRecord* a = window_record(after); a && !a->is_root && a->parent == w->parent) {
      // Inserting after a topmost window makes the window topmost, and the reverse.
      if (a->ex_style & WS_EX_TOPMOST)
        w->ex_style |= WS_EX_TOPMOST;
      else
        w->ex_style &= ~WS_EX_TOPMOST;
    }
  }
  link_window(w->parent, hwnd, after);
  if (!(flags & SWP_NOOWNERZORDER)) raise_owned_above(hwnd);
}

// A root parent counts as visible whatever its own style bits say; a window without a parent
// record does not.
bool parent_visible(const WindowRecord& w) {
  WindowRecord* p = window_record(w.parent);
  return p && (p->is_root || IsWindowVisible(p->handle));
}

// Redundant flags removed and implied ones added, after WM_WINDOWPOSCHANGING.
void fixup_flags(const WindowRecord& w, WINDOWPOS& wp, const RECT& new_window) {
  // Only flags and hwndInsertAfter are changed here. The record still holds the old rectangle,
  // which is what new_window is compared with.
  if (!parent_visible(w)) wp.flags |= SWP_NOREDRAW;
  if (w.style & WS_VISIBLE) {
    wp.flags &= ~SWP_SHOWWINDOW;
  } else {
    wp.flags &= ~SWP_HIDEWINDOW;
    // A window that is hidden and stays hidden has nothing to paint.
    if (!(wp.flags & SWP_SHOWWINDOW)) wp.flags |= SWP_NOREDRAW;
  }
  if (width(new_window) == width(w.window) && height(new_window) == height(w.window))
    wp.flags |= SWP_NOSIZE;
  if (new_window.left == w.window.left && new_window.top == w.window.top) wp.flags |= SWP_NOMOVE;
  if (!is_child_style(w.style)) {
    // Activating a top-level window brings it to the top.
    if (!(wp.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW)) &&
        ((wp.flags & SWP_NOZORDER) ||
         (wp.hwndInsertAfter != HWND_TOPMOST && wp.hwndInsertAfter != HWND_NOTOPMOST))) {
      // This overrides both SWP_NOZORDER and a named sibling. If the window is already first in
      // the list, the HWND_TOP test below sets SWP_NOZORDER again.
      wp.flags &= ~SWP_NOZORDER;
      wp.hwndInsertAfter = HWND_TOP;
    }
  }
  if (wp.flags & SWP_NOZORDER) return;
  // The parent record is used unchecked, so a window that is to be restacked must have one.
  WindowRecord* p = window_record(w.parent);
  // From here on, SWP_NOZORDER is set when the requested place is the one the window already has.
  // The front of the list is the top.
  const auto& list = p->children;
  HWND first = list.empty() ? nullptr : list.front();
  HWND last = list.empty() ? nullptr : list.back();
  HWND after = wp.hwndInsertAfter;
  if (after == HWND_TOP) {
    if (first == w.handle) wp.flags |= SWP_NOZORDER;
  } else if (after == HWND_BOTTOM) {
    // A topmost window sent to the bottom is still restacked, even if it is already last.
    if (!(w.ex_style & WS_EX_TOPMOST) && last == w.handle) wp.flags |= SWP_NOZORDER;
  } else if (after == HWND_TOPMOST) {
    if ((w.ex_style & WS_EX_TOPMOST) && first == w.handle) wp.flags |= SWP_NOZORDER;
  } else if (after == HWND_NOTOPMOST) {
    if (!(w.ex_style & WS_EX_TOPMOST)) wp.flags |= SWP_NOZORDER;
  } else if (after == w.handle || GetWindow(after, GW_HWNDNEXT) == w.handle) {
    // Covers a window placed after itself and one that already lies directly below the named
    // sibling.
    wp.flags |= SWP_NOZORDER;
  }
}

// The rectangle a window takes when minimised: at the bottom left of its parent.
RECT icon_rect(const WindowRecord& w) {
  // In coordinates of the parent's client area. With the default metrics and a parent client 768
  // high this gives {0, 744, 160, 768}.
  WindowManager& m = wm();
  WindowRecord* p = window_record(w.parent);
  LONG ph = p ? height(p->client) : m.metrics[SM_CYSCREEN];
  LONG cy = m.metrics[SM_CYMINIMIZED];
  return {0, ph - cy, m.metrics[SM_CXMINIMIZED], ph};
}

LPARAM point_lparam(LONG x, LONG y) { return MAKELPARAM(x, y); }

}  // namespace

// Zeroes the whole table first, so metrics without a row read as 0. The array must hold
// SM_CMETRICS entries.
void fill_default_metrics(int* metrics) {
  for (int i = 0; i < SM_CMETRICS; ++i) metrics[i] = 0;
  for (const auto& row : kDefaultMetrics) metrics[row[0]] = row[1];
}

void reset_metrics() { fill_default_metrics(wm().metrics); }

// The result holds four thicknesses, not a rectangle. An overlapped window with caption and thick
// frame gets 2 + (4 - 3) + 1 = 4 on each side and 4 + 19 = 23 on top; WS_EX_CLIENTEDGE makes that
// 6 and 25.
RECT frame_insets(DWORD style, DWORD ex_style, bool has_menu) {
  WindowManager& m = wm();
  RECT in{0, 0, 0, 0};
  // A minimised window has no insets at all, so callers that want the frame of the normal state
  // clear WS_MINIMIZE first.
  if (style & WS_MINIMIZE) return in;
  int adjust;
  // The static edge counts only without WS_EX_DLGMODALFRAME; with both set, the wider dialog edge
  // below applies.
  if ((ex_style & (WS_EX_STATICEDGE | WS_EX_DLGMODALFRAME)) == WS_EX_STATICEDGE) {
    adjust = 1;
  } else {
    adjust = 0;
    if ((ex_style & WS_EX_DLGMODALFRAME) || (style & (WS_THICKFRAME | WS_DLGFRAME))) adjust = 2;
  }
  if (style & WS_THICKFRAME) adjust += m.metrics[SM_CXFRAME] - m.metrics[SM_CXDLGFRAME];
  // WS_THICKFRAME is not tested here: alone it gives 2 + 1 = 3, and a border or dialog frame adds
  // the fourth pixel. A plain WS_BORDER window gets 1.
  if ((style & (WS_BORDER | WS_DLGFRAME)) || (ex_style & WS_EX_DLGMODALFRAME)) ++adjust;
  in = {adjust, adjust, adjust, adjust};
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; testing for
  // nonzero would give a caption to a window with only a border.
  if ((style & WS_CAPTION) == WS_CAPTION)
    in.top += (ex_style & WS_EX_TOOLWINDOW) ? m.metrics[SM_CYSMCAPTION] : m.metrics[SM_CYCAPTION];
  if (has_menu) in.top += m.metrics[SM_CYMENU];
  if (ex_style & WS_EX_CLIENTEDGE) {
    in.left += m.metrics[SM_CXEDGE];
    in.right += m.metrics[SM_CXEDGE];
    in.top += m.metrics[SM_CYEDGE];
    in.bottom += m.metrics[SM_CYEDGE];
  }
  if (style & WS_VSCROLL) in.right += m.metrics[SM_CXVSCROLL];
  if (style & WS_HSCROLL) in.bottom += m.metrics[SM_CYHSCROLL];
  return in;
}

MINMAXINFO default_min_max(HWND hwnd) {
  WindowManager& m = wm();
  WindowRecord* w = window_record(hwnd);
  MINMAXINFO mmi{};
  if (!w) return mmi;
  DWORD style = w->style;
  if ((style & WS_CAPTION) == WS_CAPTION) style &= ~WS_BORDER;  // frame without the caption
  // WS_DLGFRAME is left in the style after the line above, so the frame keeps its full width and
  // only the caption height drops out.
  RECT in = frame_insets(style & ~(WS_VSCROLL | WS_HSCROLL | WS_MINIMIZE), w->ex_style, false);
  LONG pw = m.metrics[SM_CXSCREEN], ph = m.metrics[SM_CYSCREEN];
  // The limits come from the parent's client area, which for a top-level window is that of the
  // root; the screen metrics serve only when there is no parent record.
  if (WindowRecord* p = window_record(w->parent)) {
    pw = width(p->client);
    ph = height(p->client);
  }
  mmi.ptReserved = {w->window.left, w->window.top};
  // Maximised, the frame hangs outside the parent and the inner area fills it. With insets of 4 in
  // a 1024 x 768 parent the size is 1032 x 776 at (-4, -4).
  mmi.ptMaxSize = {pw + in.left + in.right, ph + in.top + in.bottom};
  mmi.ptMaxPosition = {-in.left, -in.top};
  // A captioned window still passes this test through WS_DLGFRAME, although WS_BORDER was cleared
  // above. A window with neither bit may shrink to its bare frame, which is 0 x 0 for a plain
  // popup.
  if (style & (WS_DLGFRAME | WS_BORDER))
    mmi.ptMinTrackSize = {m.metrics[SM_CXMINTRACK], m.metrics[SM_CYMINTRACK]};
  else
    mmi.ptMinTrackSize = {in.left + in.right, in.top + in.bottom};
  mmi.ptMaxTrackSize = {m.metrics[SM_CXMAXTRACK], m.metrics[SM_CYMAXTRACK]};
  return mmi;
}

// The window procedure may change the defaults or destroy the window, so callers must fetch their
// record again afterwards.
MINMAXINFO min_max_info(HWND hwnd) {
  MINMAXINFO mmi = default_min_max(hwnd);
  send(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  // Where the handler's limits contradict each other the minimum wins, so the maximum is never
  // below it.
  mmi.ptMaxTrackSize.x = std::max(mmi.ptMaxTrackSize.x, mmi.ptMinTrackSize.x);
  mmi.ptMaxTrackSize.y = std::max(mmi.ptMaxTrackSize.y, mmi.ptMinTrackSize.y);
  return mmi;
}

// Client rectangles are stored relative to the parent's client area, so the origins are added up
// to the root, which adds nothing. A client at (10, 30) inside one at (104, 123) starts at (114,
// 153). A handle without a record gives (0, 0).
POINT client_origin_on_screen(HWND hwnd) {
  POINT p{0, 0};
  for (WindowRecord* w = window_record(hwnd); w && !w->is_root; w = window_record(w->parent)) {
    p.x += w->client.left;
    p.y += w->client.top;
  }
  return p;
}

// The full SetWindowPos; flags may carry SWP_STATECHANGED from ShowWindow.
BOOL set_window_pos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags) {
  WindowRecord* w = window_record(hwnd);
  if (!w || w->is_root) return FALSE;
  // These two flags are results, worked out below from the client rectangles; the caller's values
  // are dropped.
  flags &= ~(SWP_NOCLIENTSIZE | SWP_NOCLIENTMOVE);
  if (!(flags & SWP_NOZORDER)) {
    bool special = after == HWND_TOP || after == HWND_BOTTOM || after == HWND_TOPMOST ||
                   after == HWND_NOTOPMOST;
    if (!special) {
      WindowRecord* a = window_record(after);
      // A named neighbour must be a sibling, otherwise the call fails before any message is sent.
      if (!a || a->parent != w->parent) return FALSE;
    }
    if (!is_top_level(*w) && (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) after = HWND_TOP;
  }
  // Keeps positions and sizes within 16 bits, the width that WM_MOVE and WM_SIZE have for each
  // value. A negative size becomes 0.
  x = std::clamp(x, -32768, 32767);
  y = std::clamp(y, -32768, 32767);
  cx = std::clamp(cx, 0, 32767);
  cy = std::clamp(cy, 0, 32767);
  // The handler of WM_WINDOWPOSCHANGING gets a pointer to this structure and may rewrite it, so
  // everything below reads wp and not the arguments.
  WINDOWPOS wp{hwnd, after, x, y, cx, cy, flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // Any sent message can destroy the window, so the record is looked up again after it. Up to
    // the z-order step a vanished window means FALSE, as nothing has been applied.
    w = window_record(hwnd);
    if (!w) return FALSE;
    wp.hwnd = hwnd;
  }
  // Taken after WM_WINDOWPOSCHANGING, whose handler may itself have moved the window.
  const RECT old_window = w->window;
  const RECT old_client = w->client;
  RECT nw = old_window;
  // The move comes first because the new right and bottom edges are measured from the new left and
  // top.
  if (!(wp.flags & SWP_NOMOVE)) nw = offset(nw, wp.x - nw.left, wp.y - nw.top);
  if (!(wp.flags & SWP_NOSIZE)) {
    // The handler may have written a negative size after the clamp above.
    nw.right = nw.left + std::max(0, wp.cx);
    nw.bottom = nw.top + std::max(0, wp.cy);
  }
  fixup_flags(*w, wp, nw);

  // The client keeps its insets unless the window is resized or its frame changed.
  RECT nc = offset(old_client, nw.left - old_window.left, nw.top - old_window.top);
  // fixup_flags has set SWP_NOSIZE if the size is unchanged, so a plain move skips WM_NCCALCSIZE.
  if (!(wp.flags & SWP_NOSIZE) || (wp.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS params{};
    // On input the first rectangle is the proposed window; on return it is the client area, in the
    // same parent coordinates.
    params.rgrc[0] = nw;
    params.rgrc[1] = old_window;
    params.rgrc[2] = old_client;
    params.lppos = &wp;
    send(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    w = window_record(hwnd);
    if (!w) return FALSE;
    nc = params.rgrc[0];
    // Whatever the handler returned is forced inside the window. Left and top go first, as they
    // are the lower bounds for right and bottom, which keeps the width and height from going
    // negative.
    nc.left = std::clamp(nc.left, nw.left, nw.right);
    nc.top = std::clamp(nc.top, nw.top, nw.bottom);
    nc.right = std::clamp(nc.right, nc.left, nw.right);
    nc.bottom = std::clamp(nc.bottom, nc.top, nw.bottom);
  }

  if (!(wp.flags & SWP_NOZORDER)) apply_z_order(hwnd, wp.hwndInsertAfter, wp.flags);
  // Both rectangles change together, after the messages that may still alter them; until here
  // handlers see the old position through the record.
  w->window = nw;
  w->client = nc;
  if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  if (width(nc) == width(old_client) && height(nc) == height(old_client))
    wp.flags |= SWP_NOCLIENTSIZE;
  if (nc.left == old_client.left && nc.top == old_client.top) wp.flags |= SWP_NOCLIENTMOVE;

  // What must be painted again.
  bool visible_now = IsWindowVisible(hwnd) != FALSE;
  if (wp.flags & SWP_SHOWWINDOW) {
    if (visible_now) invalidate_whole(hwnd, true);
  } else if (wp.flags & SWP_HIDEWINDOW) {
    drop_update(hwnd);
    // The old rectangle is used, since that is the area of the parent the window uncovers.
    if (!(wp.flags & SWP_NOREDRAW)) invalidate_parent_area(hwnd, old_window);
  } else if (!(wp.flags & SWP_NOREDRAW) && visible_now) {
    bool resized = !(wp.flags & SWP_NOCLIENTSIZE);
    if (resized || (wp.flags & SWP_FRAMECHANGED)) {
      // Without the class redraw styles, growth repaints only the new strips and shrinking
      // repaints nothing in the client.
      UINT cs = w->cls ? w->cls->style : 0;
      bool whole = (wp.flags & SWP_FRAMECHANGED) ||
                   ((cs & CS_HREDRAW) && width(nc) != width(old_client)) ||
                   ((cs & CS_VREDRAW) && height(nc) != height(old_client));
      if (whole) {
        invalidate_whole(hwnd, true);
      } else {
        LONG ow = width(old_client), oh = height(old_client);
        if (width(nc) > ow) {
          // Growing from 200 x 100 to 260 x 130 gives the strips {200, 0, 260, 130} and {0, 100,
          // 260, 130}, in client coordinates.
          RECT strip{ow, 0, width(nc), height(nc)};
          invalidate(hwnd, &strip, true, true);
        }
        if (height(nc) > oh) {
          RECT strip{0, oh, width(nc), height(nc)};
          invalidate(hwnd, &strip, true, true);
        }
      }
    }
    // A move alone leaves the window's content valid; only SWP_NOCOPYBITS asks for it to be
    // painted again.
    if (!(wp.flags & SWP_NOMOVE) && (wp.flags & SWP_NOCOPYBITS)) invalidate_whole(hwnd, true);
    if (!(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE))
      invalidate_parent_area(hwnd, old_window);
  }

  if (!(wp.flags & (SWP_NOACTIVATE | SWP_HIDEWINDOW))) {
    if (is_child_style(w->style)) {
      send(hwnd, WM_CHILDACTIVATE, 0, 0);
    } else {
      set_active(hwnd, false);
    }
    w = window_record(hwnd);
    // The new position is already applied, so losing the window during activation still counts as
    // success.
    if (!w) return TRUE;
  }

  // Skipped only when all five no-change flags are set and none of the other three is. Moving a
  // window to where it already stands, with SWP_NOZORDER and SWP_NOACTIVATE, therefore sends
  // nothing.
  if ((wp.flags & kAggStatusFlags) != kAggNoPosChange) {
    // WM_WINDOWPOSCHANGED always carries the final position, even with SWP_NOSENDCHANGING.
    wp.x = w->window.left;
    wp.y = w->window.top;
    wp.cx = width(w->window);
    wp.cy = height(w->window);
    send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  }
  return TRUE;
}

// The WM_WINDOWPOSCHANGING default: keeps resizable and overlapped windows in their
// tracking limits.
void default_pos_changing(HWND hwnd, WINDOWPOS* wp) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !wp || (wp->flags & SWP_NOSIZE)) return;
  // The limits hold for any window with a thick frame, and for others only when they are neither
  // popup nor child.
  if (!(w->style & WS_THICKFRAME) && (w->style & (WS_POPUP | WS_CHILD))) return;
  MINMAXINFO mmi = min_max_info(hwnd);
  w = window_record(hwnd);
  if (!w) return;
  if (wp->cx > mmi.ptMaxTrackSize.x) wp->cx = mmi.ptMaxTrackSize.x;
  if (wp->cy > mmi.ptMaxTrackSize.y) wp->cy = mmi.ptMaxTrackSize.y;
  // ShowWindow sets WS_MINIMIZE before it positions the window, so the minimised height, 24 by
  // default, is not raised to the tracking minimum of 27.
  if (!(w->style & WS_MINIMIZE)) {
    if (wp->cx < mmi.ptMinTrackSize.x) wp->cx = mmi.ptMinTrackSize.x;
    if (wp->cy < mmi.ptMinTrackSize.y) wp->cy = mmi.ptMinTrackSize.y;
  }
}

// The WM_WINDOWPOSCHANGED default: WM_MOVE, then WM_SIZE, when the client moved or resized.
void default_pos_changed(HWND hwnd, const WINDOWPOS* wp) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !wp) return;
  RECT c = w->client;
  // WM_MOVE carries the client origin relative to the parent's client area, not the window's
  // corner.
  if (!(wp->flags & SWP_NOCLIENTMOVE)) send(hwnd, WM_MOVE, 0, point_lparam(c.left, c.top));
  w = window_record(hwnd);
  if (!w) return;
  // A state change sends WM_SIZE even if the client size stayed the same, so the handler still
  // learns the new type.
  if (!(wp->flags & SWP_NOCLIENTSIZE) || (wp->flags & SWP_STATECHANGED)) {
    WPARAM type = (w->style & WS_MAXIMIZE)   ? SIZE_MAXIMIZED
                  : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                                             : SIZE_RESTORED;
    // Read again because the WM_MOVE handler may have resized the window.
    c = w->client;
    send(hwnd, WM_SIZE, type, MAKELPARAM(width(c), height(c)));
  }
}

}  // namespace kvo

using namespace kvo;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // SWP_STATECHANGED is reserved for ShowWindow, which calls set_window_pos directly; callers
  // cannot pass it in here.
  return set_window_pos(hwnd, insertAfter, x, y, cx, cy, flags & ~SWP_STATECHANGED);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int w, int h, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, w, h,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  WindowRecord* w = window_record(hwnd);
  if (!w || w->is_root) return FALSE;
  // Kept from before any change: the return value and the focus step at the end both depend on the
  // state at entry.
  const DWORD old_style = w->style;
  const bool was_visible = (old_style & WS_VISIBLE) != 0;
  const bool child = is_child_style(old_style);
  bool show = true;
  UINT swp = 0;
  enum { kKeep, kMinimize, kMaximize, kRestore } state = kKeep;
  switch (cmd) {
    case SW_HIDE:
      if (!was_visible) return FALSE;
      show = false;
      swp = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    case SW_SHOWMINNOACTIVE:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
      swp |= SWP_NOACTIVATE | SWP_NOZORDER;
      [[fallthrough]];
    case SW_SHOWMINIMIZED:
      swp |= SWP_SHOWWINDOW;
      if (!(old_style & WS_MINIMIZE))
        state = kMinimize;
      else
        swp |= SWP_NOSIZE | SWP_NOMOVE;
      break;
    case SW_SHOWMAXIMIZED:
      swp |= SWP_SHOWWINDOW;
      if (!(old_style & WS_MAXIMIZE))
        state = kMaximize;
      else
        swp |= SWP_NOSIZE | SWP_NOMOVE;
      break;
    case SW_SHOWNA:
      swp |= SWP_NOACTIVATE;
      [[fallthrough]];
    case SW_SHOW:
      // A window that already has WS_VISIBLE is left alone: no message, no activation.
      if (was_visible) return TRUE;
      swp |= SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
      break;
    case SW_SHOWNOACTIVATE:
      swp |= SWP_NOACTIVATE | SWP_NOZORDER;
      [[fallthrough]];
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      swp |= SWP_SHOWWINDOW;
      if (old_style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        state = kRestore;
      } else {
        if (was_visible) return TRUE;
        swp |= SWP_NOSIZE | SWP_NOMOVE;
      }
      break;
    default:
      return was_visible;
  }
  // Showing a child never changes its place among its siblings nor activates anything.
  if (child) swp |= SWP_NOACTIVATE | SWP_NOZORDER;

  RECT target = w->window;
  if (state != kKeep) {
    // Restoring a window that was minimised while maximised brings it back maximised; a second
    // restore then returns it to its normal rectangle.
    if (state == kRestore && (old_style & WS_MINIMIZE) && w->restore_to_maximized)
      state = kMaximize;
    // Saved only on leaving the normal state. Going from maximised to minimised keeps the earlier
    // rectangle, so a later restore does not take the icon or the maximised size for the normal
    // one.
    if (!(old_style & (WS_MINIMIZE | WS_MAXIMIZE))) w->normal = w->window;
    if (state == kMinimize) {
      w->restore_to_maximized = (old_style & WS_MAXIMIZE) != 0;
      // The style changes before set_window_pos runs, so the handlers it calls already see the new
      // state.
      w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
      target = icon_rect(*w);
    } else if (state == kMaximize) {
      MINMAXINFO mmi = min_max_info(hwnd);
      w = window_record(hwnd);
      if (!w) return was_visible;
      w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
      target = {mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
                mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
    } else {
      w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
      w->restore_to_maximized = false;
      target = w->normal;
    }
    // SWP_FRAMECHANGED forces WM_NCCALCSIZE even if the size happens to match, as the frame
    // depends on the state bits.
    swp |= SWP_FRAMECHANGED | SWP_STATECHANGED;
  }

  // WM_SHOWWINDOW goes out before the style bit changes, and not for minimising, maximising or
  // restoring.
  if ((show != was_visible || cmd == SW_SHOWNA) && cmd != SW_SHOWMAXIMIZED &&
      !(swp & SWP_STATECHANGED)) {
    send(hwnd, WM_SHOWWINDOW, show, 0);
    w = window_record(hwnd);
    if (!w) return was_visible;
  }

  // A state change takes the full path even under a hidden parent, because the rectangles must
  // change too.
  if (!parent_visible(*w) && !(swp & SWP_STATECHANGED)) {
    // Under a hidden parent only the style bit changes.
    if (show)
      w->style |= WS_VISIBLE;
    else
      w->style &= ~WS_VISIBLE;
  } else {
    set_window_pos(hwnd, HWND_TOP, target.left, target.top, width(target), height(target), swp);
  }
  if (!window_record(hwnd)) return was_visible;

  WindowManager& m = wm();
  if (cmd == SW_HIDE) {
    if (hwnd == m.active) activate_other_window(hwnd);
    if (hwnd == m.focus) {
      WindowRecord* h = window_record(hwnd);
      // Focus passes to the parent window, or to none if the parent is a root. It is tested after
      // the activation step, which may already have moved it.
      WindowRecord* p = h ? window_record(h->parent) : nullptr;
      SetFocus(p && !p->is_root ? p->handle : nullptr);
    }
    return was_visible;
  }
  if ((cmd == SW_MINIMIZE || cmd == SW_FORCEMINIMIZE) && hwnd == m.active)
    activate_other_window(hwnd);

  w = window_record(hwnd);
  if (w && w->need_size) {
    // An overlapped window hears its first WM_SIZE and WM_MOVE when first shown.
    w->need_size = false;
    WPARAM type = (w->style & WS_MAXIMIZE)   ? SIZE_MAXIMIZED
                  : (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED
                                             : SIZE_RESTORED;
    RECT c = w->client;
    send(hwnd, WM_SIZE, type, MAKELPARAM(width(c), height(c)));
    send(hwnd, WM_MOVE, 0, point_lparam(c.left, c.top));
  }
  w = window_record(hwnd);
  // Leaving the minimised state gives the window the focus, whichever command caused it.
  if (w && (old_style & WS_MINIMIZE) && !(w->style & WS_MINIMIZE)) SetFocus(hwnd);
  return was_visible;
}

// Every window on the way up must have WS_VISIBLE, the root included. A chain that ends without
// reaching a root counts as hidden.
BOOL IsWindowVisible(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return FALSE;
  for (; w; w = window_record(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return FALSE;
    if (w->is_root) return TRUE;
  }
  return FALSE;
}

BOOL IsIconic(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !rect) return FALSE;
  // Stored rectangles are relative to the parent's client area, so the parent's origin turns them
  // into screen coordinates; a root is returned as it is.
  POINT o = client_origin_on_screen(w->parent);
  *rect = w->is_root ? w->window : offset(w->window, o.x, o.y);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, width(w->client), height(w->client)};
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
  if (!window_record(hwnd) || !pt) return FALSE;
  POINT o = client_origin_on_screen(hwnd);
  pt->x += o.x;
  pt->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
  if (!window_record(hwnd) || !pt) return FALSE;
  POINT o = client_origin_on_screen(hwnd);
  pt->x -= o.x;
  pt->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* pts, UINT count) {
  if ((from && !window_record(from)) || (to && !window_record(to))) return 0;
  // A null handle stands for the screen, whose origin is (0, 0).
  POINT a = client_origin_on_screen(from);
  POINT b = client_origin_on_screen(to);
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; pts && i < count; ++i) {
    pts[i].x += dx;
    pts[i].y += dy;
  }
  // The shift is returned with dx in the low word and dy in the high one, each cut to 16 bits.
  return MAKELONG(dx, dy);
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // Scroll bars are left out of the result, and WS_MINIMIZE is cleared because it would make all
  // insets 0. A {0, 0, 200, 100} client with caption, thick frame and no menu becomes {-4, -23,
  // 204, 104}.
  RECT in = frame_insets(style & ~(WS_VSCROLL | WS_HSCROLL | WS_MINIMIZE), exStyle, menu != 0);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}

namespace {
// Deepest visible window under a screen point, then its ancestors: the candidates of
// WindowFromPoint in the order they are asked.
bool windows_at(HWND parent, POINT screen, std::vector<HWND>* out) {
  // The first sibling that contains the point ends the search; those after it are not tried, even
  // if this one later answers HTTRANSPARENT.
  for (HWND h : children_of(parent)) {
    WindowRecord* w = window_record(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    RECT r;
    GetWindowRect(h, &r);
    if (!contains(r, screen)) continue;
    POINT o = client_origin_on_screen(h);
    RECT client{o.x, o.y, o.x + width(w->client), o.y + height(w->client)};
    // A minimised or disabled window is itself a candidate, but its children are not searched.
    if (!(w->style & (WS_MINIMIZE | WS_DISABLED)) && contains(client, screen))
      windows_at(h, screen, out);
    // Added after the recursion, so the order is deepest first: a button, then its panel, then the
    // top-level window.
    out->push_back(h);
    return true;
  }
  return false;
}
}  // namespace

HWND WindowFromPoint(POINT pt) {
  std::vector<HWND> candidates;
  windows_at(wm().desktop, pt, &candidates);
  for (HWND h : candidates) {
    // An earlier candidate's WM_NCHITTEST handler may have destroyed this one.
    if (!window_record(h)) continue;
    LRESULT hit = send(h, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    if (hit != HTTRANSPARENT) return h;
  }
  // The desktop is never a candidate, so a point over no window, or only over transparent ones,
  // gives null.
  return nullptr;
}

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  WindowRecord* p = window_record(parent);
  if (!p) return nullptr;
  // The point is in the parent's client coordinates, the same ones the children's window
  // rectangles use, so no mapping is needed.
  RECT client{0, 0, width(p->client), height(p->client)};
  if (!contains(client, pt)) return nullptr;
  for (HWND h : p->children) {
    WindowRecord* w = window_record(h);
    if (!w || !contains(w->window, pt)) continue;
    if ((flags & CWP_SKIPINVISIBLE) && !(w->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (w->ex_style & WS_EX_TRANSPARENT)) continue;
    return h;
  }
  // Inside the client but over no accepted child, the parent itself is the answer; only a point
  // outside gives null.
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  return ChildWindowFromPointEx(parent, pt, CWP_ALL);
}

int GetSystemMetrics(int index) {
  if (index < 0 || index >= SM_CMETRICS) return 0;
  return wm().metrics[index];
}

void kvoSetSystemMetric(int index, int value) {
  if (index < 0 || index >= SM_CMETRICS) return;
  WindowManager& m = wm();
  m.metrics[index] = value;
  // Both roots must already exist, as their records are used unchecked. Other windows keep their
  // rectangles, and related metrics such as SM_CXMAXIMIZED keep their values.
  if (index == SM_CXSCREEN || index == SM_CYSCREEN) {
    RECT screen{0, 0, m.metrics[SM_CXSCREEN], m.metrics[SM_CYSCREEN]};
    for (HWND h : {m.desktop, m.message_root}) {
      window_record(h)->window = screen;
      window_record(h)->client = screen;
    }
  }
}
