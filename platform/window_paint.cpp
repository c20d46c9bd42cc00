// The update region of each window (kept as its bounding rectangle in client
// coordinates) and what generates WM_PAINT: InvalidateRect, ValidateRect,
// GetUpdateRect, UpdateWindow, RedrawWindow and ScrollWindowEx. Hidden windows collect
// no update region; showing a window invalidates it whole.
#include <algorithm>

#include "platform/window_manager.h"

namespace kvo {
namespace {

enum class Children { kDefault, kAll, kNone };

bool empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return empty(r) ? RECT{0, 0, 0, 0} : r;
}

RECT unite(const RECT& a, const RECT& b) {
  if (empty(a)) return b;
  if (empty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

RECT offset(RECT r, LONG dx, LONG dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

RECT client_box(const WindowRecord& w) {
  return {0, 0, w.client.right - w.client.left, w.client.bottom - w.client.top};
}

// The bounding rectangle of a minus b.
RECT subtract(const RECT& a, const RECT& b) {
  RECT i = intersect(a, b);
  if (empty(i)) return a;
  if (i.left == a.left &&
      i.right == a.right) {  // b spans the width: what is left is above or below
    if (i.top == a.top && i.bottom == a.bottom) return {0, 0, 0, 0};
    if (i.top == a.top) return {a.left, i.bottom, a.right, a.bottom};
    if (i.bottom == a.bottom) return {a.left, a.top, a.right, i.top};
  }
  if (i.top == a.top && i.bottom == a.bottom) {  // b spans the height
    if (i.left == a.left) return {i.right, a.top, a.right, a.bottom};
    if (i.right == a.right) return {a.left, a.top, i.left, a.bottom};
  }
  return a;
}

// IsWindowVisible of the window whose record w is.
bool record_visible(const WindowRecord* w) {
  for (; w; w = window_record(w->parent)) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (w->is_root) return true;
  }
  return false;
}

void invalidate_mode(HWND hwnd, const RECT* rect, bool erase, Children children);

// invalidate_mode of the window whose record w is (not null), once it is known visible.
void invalidate_visible(WindowRecord* w, const RECT* rect, bool erase, Children children) {
  RECT box = client_box(*w);
  RECT r = rect ? intersect(*rect, box) : box;
  if (empty(r)) return;
  w->update_rect = w->update ? unite(w->update_rect, r) : r;
  w->update = true;
  if (erase) w->erase_pending = true;
  if (children == Children::kNone) return;
  if (children == Children::kDefault && (w->style & WS_CLIPCHILDREN)) return;
  for (HWND h : w->children) {
    WindowRecord* c = window_record(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    RECT part = intersect(r, c->window);
    if (empty(part)) continue;
    RECT in_child = offset(part, -c->client.left, -c->client.top);
    invalidate_mode(h, &in_child, erase, children);
  }
}

void invalidate_mode(HWND hwnd, const RECT* rect, bool erase, Children children) {
  WindowRecord* w = window_record(hwnd);
  if (!w || w->is_root || !record_visible(w)) return;
  invalidate_visible(w, rect, erase, children);
}

void validate_mode(HWND hwnd, const RECT* rect, bool no_erase, Children children) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return;
  if (w->update) {
    w->update_rect = rect ? subtract(w->update_rect, *rect) : RECT{0, 0, 0, 0};
    if (empty(w->update_rect)) {
      w->update = false;
      w->update_rect = {0, 0, 0, 0};
      w->erase_pending = false;
    }
  }
  if (no_erase) w->erase_pending = false;
  if (children == Children::kNone) return;
  if (children == Children::kDefault && (w->style & WS_CLIPCHILDREN)) return;
  for (HWND h : w->children) {
    WindowRecord* c = window_record(h);
    if (!c) continue;
    if (!rect) {
      validate_mode(h, nullptr, no_erase, children);
      continue;
    }
    RECT part = intersect(*rect, c->window);
    if (empty(part)) continue;
    RECT in_child = offset(part, -c->client.left, -c->client.top);
    validate_mode(h, &in_child, no_erase, children);
  }
}

// Sends WM_PAINT now to the window (and its children) while they need it.
void update_now(HWND hwnd, Children children) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !IsWindowVisible(hwnd)) return;
  if (w->update || w->internal_paint) {
    w->internal_paint = false;
    send(hwnd, WM_PAINT, 0, 0);
  }
  if (children == Children::kNone) return;
  for (HWND h : children_of(hwnd)) update_now(h, Children::kAll);
}

Children children_mode(UINT flags) {
  if (flags & RDW_ALLCHILDREN) return Children::kAll;
  if (flags & RDW_NOCHILDREN) return Children::kNone;
  return Children::kDefault;
}

HWND paint_candidate(HWND parent, HWND filter) {
  for (HWND h : children_of(parent)) {
    WindowRecord* w = window_record(h);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    if ((w->update || w->internal_paint) && window_filter_matches(filter, h)) return h;
    if (!(w->style & WS_MINIMIZE))
      if (HWND c = paint_candidate(h, filter)) return c;
  }
  return nullptr;
}

std::vector<void (*)(HWND, int, int, const RECT*, const RECT*)>& scroll_hooks() {
  static std::vector<void (*)(HWND, int, int, const RECT*, const RECT*)> hooks;
  return hooks;
}

}  // namespace

void invalidate(HWND hwnd, const RECT* rect, bool erase, bool with_children) {
  invalidate_mode(hwnd, rect, erase, with_children ? Children::kDefault : Children::kNone);
}

void invalidate_whole(HWND hwnd, bool erase) {
  invalidate_mode(hwnd, nullptr, erase, Children::kAll);
}

void invalidate_parent_area(HWND hwnd, const RECT& rect_in_parent) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return;
  WindowRecord* p = window_record(w->parent);
  if (!p || p->is_root) return;
  invalidate_mode(p->handle, &rect_in_parent, true, Children::kDefault);
}

void drop_update(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return;
  w->update = false;
  w->update_rect = {0, 0, 0, 0};
  w->erase_pending = false;
  w->internal_paint = false;
  for (HWND h : w->children) drop_update(h);
}

bool take_update(HWND hwnd, RECT* rect, bool* erase) {
  WindowRecord* w = window_record(hwnd);
  RECT r{0, 0, 0, 0};
  bool e = false, any = false;
  if (w) {
    any = w->update || w->internal_paint;
    if (w->update) r = w->update_rect;
    e = w->erase_pending;
    w->update = false;
    w->update_rect = {0, 0, 0, 0};
    w->erase_pending = false;
    w->internal_paint = false;
  }
  if (rect) *rect = r;
  if (erase) *erase = e;
  return any;
}

HWND window_to_paint(HWND filter) { return paint_candidate(wm().desktop, filter); }

void call_scroll_hooks(HWND hwnd, int dx, int dy, const RECT& scroll, const RECT& clip) {
  for (auto fn : scroll_hooks())
    if (window_record(hwnd)) fn(hwnd, dx, dy, &scroll, &clip);
}

}  // namespace kvo

using namespace kvo;

void kvo_on_window_scrolled(void (*fn)(HWND, int, int, const RECT*, const RECT*)) {
  if (!fn) return;
  auto& hooks = scroll_hooks();
  if (std::find(hooks.begin(), hooks.end(), fn) == hooks.end()) hooks.push_back(fn);
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
  if (!hwnd) {
    for (HWND h : children_of(wm().desktop))
      invalidate_mode(h, nullptr, erase != 0, Children::kAll);
    return TRUE;
  }
  WindowRecord* w = window_record(hwnd);
  if (!w) return FALSE;
  if (!w->is_root && record_visible(w)) invalidate_visible(w, rect, erase != 0, Children::kDefault);
  return TRUE;
}

BOOL kvo_invalidate_rects(HWND hwnd, const RECT* rects, int count, BOOL erase) {
  if (!hwnd) {
    for (int i = 0; i < count; ++i) InvalidateRect(nullptr, &rects[i], erase);
    return TRUE;
  }
  WindowRecord* w = window_record(hwnd);
  if (!w) return FALSE;
  if (w->is_root || !record_visible(w)) return TRUE;
  // Nothing an invalidation does changes the window's record or its visibility, so both
  // hold for every rectangle; its children are looked up by each as InvalidateRect does.
  for (int i = 0; i < count; ++i) invalidate_visible(w, &rects[i], erase != 0, Children::kDefault);
  return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
  if (!window_record(hwnd)) return FALSE;
  validate_mode(hwnd, rect, false, Children::kNone);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return FALSE;
  if (rect) *rect = w->update ? w->update_rect : RECT{0, 0, 0, 0};
  return w->update ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND hwnd) {
  if (!window_record(hwnd)) return FALSE;
  update_now(hwnd, Children::kAll);
  return TRUE;
}

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags) {
  std::vector<HWND> targets;
  if (!hwnd || hwnd == wm().desktop) {
    targets = children_of(wm().desktop);
  } else {
    if (!window_record(hwnd)) return FALSE;
    targets.push_back(hwnd);
  }
  // A region argument stands for the whole client area: regions are the drawing layer's.
  const RECT* area = region ? nullptr : rect;
  Children mode = children_mode(flags);
  if (hwnd == nullptr || hwnd == wm().desktop) mode = Children::kAll;
  for (HWND h : targets) {
    WindowRecord* w = window_record(h);
    if (!w) continue;
    if (flags & RDW_INVALIDATE) invalidate_mode(h, area, (flags & RDW_ERASE) != 0, mode);
    if (flags & RDW_INTERNALPAINT) {
      if (IsWindowVisible(h)) w->internal_paint = true;
    }
    if (flags & RDW_VALIDATE) validate_mode(h, area, (flags & RDW_NOERASE) != 0, mode);
    if ((flags & RDW_NOERASE) && (w = window_record(h))) w->erase_pending = false;
    if ((flags & RDW_NOINTERNALPAINT) && (w = window_record(h))) w->internal_paint = false;
    if (flags & RDW_UPDATENOW)
      update_now(h, mode == Children::kNone ? Children::kNone : Children::kAll);
  }
  return TRUE;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN,
                   RECT* updateRect, UINT flags) {
  WindowRecord* w = window_record(hwnd);
  if (!w || w->is_root) return 0;
  RECT box = client_box(*w);
  RECT sr = scroll ? intersect(*scroll, box) : box;
  RECT cr = clip ? intersect(*clip, box) : box;
  call_scroll_hooks(hwnd, dx, dy, sr, cr);
  w = window_record(hwnd);
  if (!w) return 0;
  RECT area = intersect(sr, cr);
  RECT moved = intersect(offset(sr, dx, dy), cr);
  RECT uncovered = subtract(area, moved);
  if (!IsWindowVisible(hwnd)) uncovered = {0, 0, 0, 0};

  // What was invalid inside the scrolled area moves with the contents.
  if (w->update && !empty(intersect(w->update_rect, sr))) {
    RECT shifted = intersect(offset(intersect(w->update_rect, sr), dx, dy), cr);
    RECT outside = subtract(w->update_rect, sr);
    w->update_rect = unite(outside, shifted);
    if (empty(w->update_rect)) {
      w->update = false;
      w->erase_pending = false;
    }
  }
  if ((flags & SW_INVALIDATE) && !empty(uncovered))
    invalidate_mode(hwnd, &uncovered, (flags & SW_ERASE) != 0, Children::kDefault);

  if (flags & SW_SCROLLCHILDREN) {
    for (HWND h : children_of(hwnd)) {
      WindowRecord* c = window_record(h);
      if (!c) continue;
      if (scroll && empty(intersect(c->window, sr))) continue;
      SetWindowPos(h, nullptr, c->window.left + dx, c->window.top + dy, 0, 0,
                   SWP_NOZORDER | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
  }
  if (updateRect) *updateRect = uncovered;
  return empty(uncovered) ? 1 : 2;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  UINT flags = SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(hwnd, dx, dy, scroll, clip, nullptr, nullptr, flags) != 0;
}
