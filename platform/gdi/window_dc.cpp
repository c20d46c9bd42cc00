// Window contexts: GetDC/ReleaseDC, BeginPaint/EndPaint and the pixels each window keeps
// (its client area, resized with it, moved by ScrollWindowEx). A window whose class has
// CS_OWNDC keeps one context whose state persists between paints; every other GetDC or
// BeginPaint gives a fresh context that ReleaseDC or EndPaint frees. The default handling
// of WM_ERASEBKGND fills the client area with the class background brush.
#include <algorithm>
#include <unordered_map>

#include "kelvo/reset.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/window_hooks.h"
#include "platform/window_internal.h"

namespace kgdi {
namespace {

struct WindowDcs {
  BitmapPtr pixels;
  HDC own = nullptr;
  std::vector<HDC> common;  // contexts handed out and not yet released
};

std::unordered_map<HWND, WindowDcs>& windows() {
  // Never destroyed: a host may free its models from its own static destructors.
  static auto& w = *new std::unordered_map<HWND, WindowDcs>;
  return w;
}

void reset_window_dcs() { windows().clear(); }
const KvoResetRegistrar kReset(&reset_window_dcs);

void window_destroyed(HWND hwnd) {
  auto& all = windows();
  auto it = all.find(hwnd);
  if (it == all.end()) return;
  WindowDcs state = std::move(it->second);
  all.erase(it);
  if (state.own) dc_destroy(state.own);
  for (HDC h : state.common) dc_destroy(h);
}

void window_scrolled(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  auto it = windows().find(hwnd);
  if (it == windows().end() || !it->second.pixels) return;
  Bitmap& b = *it->second.pixels;
  RECT area = rect_intersect(rect_intersect(*scroll, *clip), RECT{0, 0, b.width, b.height});
  if (rect_is_empty(area)) return;
  std::vector<uint32_t> old = b.px;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      int sx = x - dx, sy = y - dy;
      if (sx < scroll->left || sx >= scroll->right || sy < scroll->top || sy >= scroll->bottom)
        continue;
      if (sx < 0 || sy < 0 || sx >= b.width || sy >= b.height) continue;
      b.px[static_cast<size_t>(y) * b.width + x] = old[static_cast<size_t>(sy) * b.width + sx];
    }
}

LRESULT erase_background(HWND hwnd, UINT, WPARAM wparam, LPARAM) {
  HBRUSH brush = reinterpret_cast<HBRUSH>(GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND));
  if (!brush) return 0;
  RECT r;
  GetClientRect(hwnd, &r);
  HDC dc = reinterpret_cast<HDC>(wparam);
  Dc* d = dc_of(dc);
  if (!d) return 0;
  // The fill is in client pixels whatever mapping the context has.
  DcAttrs keep = d->a;
  d->a.map_mode = MM_TEXT;
  d->a.window_org = d->a.viewport_org = POINT{0, 0};
  d->a.window_ext = d->a.viewport_ext = SIZE{1, 1};
  FillRect(dc, &r, brush);
  d->a.map_mode = keep.map_mode;
  d->a.window_org = keep.window_org;
  d->a.viewport_org = keep.viewport_org;
  d->a.window_ext = keep.window_ext;
  d->a.viewport_ext = keep.viewport_ext;
  return 1;
}

struct Hooks {
  Hooks() {
    kvo_on_window_destroyed(&window_destroyed);
    kvo_on_window_scrolled(&window_scrolled);
    kvo_set_default_handler(WM_ERASEBKGND, &erase_background);
  }
};
const Hooks kHooks;

bool owns_dc(HWND hwnd) { return (GetClassLongPtr(hwnd, GCL_STYLE) & CS_OWNDC) != 0; }

HDC new_window_dc(HWND hwnd) {
  auto dc = new_screen_like(DcKind::kWindow);
  dc->window = hwnd;
  Dc* raw = dc.get();
  HDC h = dc_add(std::move(dc));
  dc_init_objects(raw);
  return h;
}

HDC window_dc(HWND hwnd) {
  WindowDcs& state = windows()[hwnd];
  if (owns_dc(hwnd)) {
    if (!state.own || !dc_of(state.own)) {
      state.own = new_window_dc(hwnd);
      dc_of(state.own)->own_dc = true;
    }
    return state.own;
  }
  HDC h = new_window_dc(hwnd);
  state.common.push_back(h);
  return h;
}

void release_window_dc(HWND hwnd, HDC dc) {
  auto it = windows().find(hwnd);
  if (it == windows().end()) return;
  auto& common = it->second.common;
  auto pos = std::find(common.begin(), common.end(), dc);
  if (pos == common.end()) return;
  common.erase(pos);
  dc_destroy(dc);
}

}  // namespace

// The pixels of a window's client area, made or resized (keeping what fits) on demand.
BitmapPtr window_surface(HWND hwnd) {
  RECT r{0, 0, 0, 0};
  if (!GetClientRect(hwnd, &r)) return nullptr;
  int w = std::max<LONG>(1, r.right - r.left), h = std::max<LONG>(1, r.bottom - r.top);
  WindowDcs& state = windows()[hwnd];
  if (!state.pixels || state.pixels->width != w || state.pixels->height != h) {
    BitmapPtr next = make_bitmap(w, h, 32, 0xFFFFFF);
    if (state.pixels) {
      const Bitmap& old = *state.pixels;
      for (int y = 0; y < std::min(h, old.height); ++y)
        for (int x = 0; x < std::min(w, old.width); ++x)
          next->px[static_cast<size_t>(y) * w + x] = old.px[static_cast<size_t>(y) * old.width + x];
    }
    state.pixels = next;
  }
  return state.pixels;
}

}  // namespace kgdi

using namespace kgdi;

HDC GetDC(HWND hwnd) {
  if (!hwnd) {
    auto dc = new_screen_like(DcKind::kScreen);
    Dc* raw = dc.get();
    HDC h = dc_add(std::move(dc));
    dc_init_objects(raw);
    return h;
  }
  if (!IsWindow(hwnd)) return nullptr;
  return window_dc(hwnd);
}

int ReleaseDC(HWND hwnd, HDC dc) {
  Dc* d = dc_of(dc);
  if (!d) return 0;
  if (d->kind == DcKind::kScreen && !d->window) {
    dc_destroy(dc);
    return 1;
  }
  if (d->kind != DcKind::kWindow || d->window != hwnd) return 0;
  if (d->own_dc) return 1;
  release_window_dc(hwnd, dc);
  return 1;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  if (!ps || !IsWindow(hwnd)) return nullptr;
  *ps = PAINTSTRUCT{};
  RECT rc{0, 0, 0, 0};
  bool erase = false;
  kvo::take_update(hwnd, &rc, &erase);
  HDC h = window_dc(hwnd);
  Dc* dc = dc_of(h);
  dc->has_vis = true;
  dc->vis = Region::from_rect(rc);
  if (erase) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(h), 0) == 0;
  ps->hdc = h;
  ps->rcPaint = rc;
  return h;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  Dc* dc = dc_of(ps->hdc);
  if (!dc || dc->window != hwnd) return TRUE;
  dc->has_vis = false;
  dc->vis = Region{};
  if (!dc->own_dc) release_window_dc(hwnd, ps->hdc);
  return TRUE;
}

HWND WindowFromDC(HDC dc) {
  Dc* d = dc_of(dc);
  return d ? d->window : nullptr;
}
