// The window table and the life of a window: CreateWindowEx with the messages Windows
// sends while creating (WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, then
// WM_SIZE and WM_MOVE for child and pop-up windows, WM_PARENTNOTIFY, showing), and
// DestroyWindow (WM_PARENTNOTIFY, hiding, owned windows, WM_DESTROY parent first, then
// WM_NCDESTROY children first). The library reset destroys every window here.
#include <algorithm>

#include "kelvo/reset.h"
#include "platform/window_data.h"
#include "platform/window_manager.h"

namespace kvo {
namespace {

std::vector<void (*)(HWND)>& destroyed_hooks() {
  static std::vector<void (*)(HWND)> hooks;
  return hooks;
}

LRESULT root_proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// Builds a root window (the desktop or the parent of message-only windows) without
// going through the class table, which may not be usable yet during start-up.
HWND make_root(WindowManager& m, const char* class_name, bool visible) {
  auto cls = std::make_unique<ClassRecord>();
  cls->name = class_name;
  cls->atom = user_atom(cls->name);
  cls->proc = &root_proc;
  cls->system = true;
  cls->style = CS_DBLCLKS;
  auto rec = std::make_unique<WindowRecord>();
  HWND h = reinterpret_cast<HWND>(m.next_handle);
  m.next_handle += 2;
  rec->handle = h;
  rec->cls = cls.get();
  rec->proc = &root_proc;
  rec->style = WS_POPUP | WS_CLIPCHILDREN | (visible ? WS_VISIBLE : 0);
  rec->is_root = true;
  cls->windows = 1;
  m.classes.push_back(std::move(cls));
  m.windows.emplace(h, std::move(rec));
  return h;
}

void size_roots(WindowManager& m) {
  RECT screen{0, 0, m.metrics[SM_CXSCREEN], m.metrics[SM_CYSCREEN]};
  for (HWND h : {m.desktop, m.message_root}) {
    WindowRecord* r = m.windows[h].get();
    r->window = screen;
    r->client = screen;
  }
}

HWND new_handle() {
  WindowManager& m = wm();
  HWND h = reinterpret_cast<HWND>(m.next_handle);
  m.next_handle += 2;
  return h;
}

// The root window of a window's owner chain start: its top-level ancestor.
HWND top_level_of(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  while (w && !w->is_root) {
    WindowRecord* p = window_record(w->parent);
    if (!p || p->is_root) return w->handle;
    w = p;
  }
  return nullptr;
}

// Frees a window and its children: WM_NCDESTROY children first, then the hooks.
void destroy_storage(HWND hwnd) {
  for (HWND child : children_of(hwnd))
    if (window_record(child)) destroy_storage(child);
  WindowRecord* w = window_record(hwnd);
  if (!w || w->nc_destroyed) return;  // a procedure re-entered the tear-down
  w->destroying = true;
  w->nc_destroyed = true;
  clear_window_state(hwnd);
  timers_drop_window(hwnd);
  queue_drop_window(hwnd);
  send(hwnd, WM_NCDESTROY, 0, 0);
  for (auto fn : destroyed_hooks())
    if (window_record(hwnd)) fn(hwnd);
  w = window_record(hwnd);
  if (!w) return;
  // Children created during the tear-down go with it.
  for (HWND child : children_of(hwnd))
    if (window_record(child)) destroy_storage(child);
  clear_window_state(hwnd);
  timers_drop_window(hwnd);
  queue_drop_window(hwnd);
  unlink_window(hwnd);
  // Owned windows of another owner chain keep living; they forget the owner.
  for (auto& [h, other] : wm().windows)
    if (other->owner == hwnd) other->owner = nullptr;
  if (w->cls) --w->cls->windows;
  forget_record(hwnd);
  auto node = wm().windows.extract(hwnd);  // freed after the table no longer holds it
}

// WM_DESTROY to the window, then to its children (parent first).
void send_destroy_message(HWND hwnd) {
  WindowManager& m = wm();
  WindowRecord* w = window_record(hwnd);
  if (!w || w->destroy_sent) return;
  w->destroying = true;
  w->destroy_sent = true;
  if (hwnd == m.capture) ReleaseCapture();
  if (hwnd == m.active) activate_other_window(hwnd);
  send(hwnd, WM_DESTROY, 0, 0);
  if (!window_record(hwnd)) return;
  for (HWND child : children_of(hwnd))
    if (window_record(child)) send_destroy_message(child);
}

void reset_windows() {
  destroy_all_windows();
  queue_reset();
  timers_reset();
  reset_classes();
  reset_window_state();
  reset_metrics();
  WindowManager& m = wm();
  for (HWND h : {m.desktop, m.message_root}) {
    WindowRecord* r = window_record(h);
    r->props.clear();
    r->update = false;
    r->erase_pending = false;
    r->internal_paint = false;
    r->text.clear();
    for (auto& b : r->bars) b = ScrollBarState{};
  }
  size_roots(m);
}
const KvoResetRegistrar kReset(&reset_windows);

}  // namespace

WindowManager& wm() {
  // Never destroyed: window records hold state of other modules whose destructors must
  // not run during process exit.
  static WindowManager* manager = [] {
    auto* m = new WindowManager;
    fill_default_metrics(m->metrics);
    m->desktop = make_root(*m, "#32769", true);
    m->message_root = make_root(*m, "Message", false);
    size_roots(*m);
    return m;
  }();
  return *manager;
}

WindowRecord* window_record(HWND hwnd) {
  if (!hwnd) return nullptr;
  WindowManager& m = wm();
  if (hwnd == m.last_handle) return m.last_record;
  auto it = m.windows.find(hwnd);
  if (it == m.windows.end()) return nullptr;
  m.last_handle = hwnd;
  m.last_record = it->second.get();
  return m.last_record;
}

void forget_record(HWND hwnd) {
  ++g_window_data_generation;
  WindowManager& m = wm();
  if (hwnd == m.last_handle) m.last_handle = nullptr, m.last_record = nullptr;
}

void attach(HWND hwnd, const void* key, std::shared_ptr<void> data) {
  if (WindowRecord* w = window_record(hwnd)) w->attached[key] = std::move(data);
}

bool is_top_level(const WindowRecord& w) {
  WindowRecord* p = window_record(w.parent);
  return p && p->is_root;
}

std::vector<HWND> children_of(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  return w ? w->children : std::vector<HWND>{};
}

void link_window(HWND parent, HWND hwnd, HWND insert_after) {
  WindowRecord* p = window_record(parent);
  WindowRecord* w = window_record(hwnd);
  if (!p || !w) return;
  auto& list = p->children;
  list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
  w->parent = parent;
  bool layered = p->is_root;  // topmost ordering applies among top-level windows
  bool topmost = layered && (w->ex_style & WS_EX_TOPMOST);
  size_t topmost_count = 0;
  if (layered) {
    while (topmost_count < list.size()) {
      WindowRecord* s = window_record(list[topmost_count]);
      if (!s || !(s->ex_style & WS_EX_TOPMOST)) break;
      ++topmost_count;
    }
  }
  size_t pos;
  if (insert_after == HWND_TOP || insert_after == HWND_TOPMOST || insert_after == HWND_NOTOPMOST) {
    pos = topmost ? 0 : topmost_count;
  } else if (insert_after == HWND_BOTTOM) {
    pos = topmost ? topmost_count : list.size();
  } else {
    auto it = std::find(list.begin(), list.end(), insert_after);
    pos = it == list.end() ? (topmost ? 0 : topmost_count) : size_t(it - list.begin()) + 1;
    if (topmost && pos > topmost_count) pos = topmost_count;
    if (!topmost && pos < topmost_count) pos = topmost_count;
  }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(pos), hwnd);
}

void unlink_window(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return;
  if (WindowRecord* p = window_record(w->parent)) {
    auto& list = p->children;
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
  }
}

void send_parent_notify(HWND hwnd, UINT event) {
  for (;;) {
    WindowRecord* w = window_record(hwnd);
    if (!w || (w->ex_style & WS_EX_NOPARENTNOTIFY) || !is_child_style(w->style)) break;
    WindowRecord* p = window_record(w->parent);
    if (!p || p->is_root) break;
    HWND parent = p->handle;
    send(parent, WM_PARENTNOTIFY, MAKEWPARAM(event, w->id_or_menu), reinterpret_cast<LPARAM>(hwnd));
    hwnd = parent;
  }
}

LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !w->proc) return 0;
  WNDPROC proc = w->proc;
  WindowManager& m = wm();
  struct Depth {
    int& d;
    explicit Depth(int& v) : d(v) { ++d; }
    ~Depth() { --d; }
  } depth(m.send_depth);
  return proc(hwnd, msg, wParam, lParam);
}

void destroy_all_windows() {
  WindowManager& m = wm();
  // Destroying may create windows (a procedure answering WM_DESTROY); bound the rounds.
  for (int round = 0; round < 16 && m.windows.size() > 2; ++round) {
    for (HWND root : {m.desktop, m.message_root})
      for (HWND h : children_of(root))
        if (window_record(h)) DestroyWindow(h);
  }
  // Whatever is left (a window that refused to go) is dropped without messages.
  std::vector<HWND> left;
  for (auto& [h, w] : m.windows)
    if (!w->is_root) left.push_back(h);
  for (HWND h : left) {
    if (WindowRecord* w = window_record(h)) {
      if (w->cls) --w->cls->windows;
      unlink_window(h);
    }
    forget_record(h);
    m.windows.erase(h);
  }
  for (HWND root : {m.desktop, m.message_root}) window_record(root)->children.clear();
}

}  // namespace kvo

using namespace kvo;

void kvo_on_window_destroyed(void (*fn)(HWND)) {
  if (!fn) return;
  auto& hooks = destroyed_hooks();
  if (std::find(hooks.begin(), hooks.end(), fn) == hooks.end()) hooks.push_back(fn);
}

HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int w, int h, HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  WindowManager& m = wm();
  ClassRecord* cls = find_class(className, inst);
  if (!cls || cls == window_record(m.desktop)->cls) return nullptr;

  HWND parent_h = m.desktop;
  HWND owner = nullptr;
  if (parent == HWND_MESSAGE) {
    parent_h = m.message_root;
  } else if (parent) {
    WindowRecord* p = window_record(parent);
    if (!p) return nullptr;
    if (is_child_style(style)) {
      parent_h = parent;
    } else if (!p->is_root) {
      owner = top_level_of(parent);
    }
  } else if (is_child_style(style)) {
    return nullptr;  // a child window needs a parent
  }

  // Default positions and sizes apply to overlapped windows only.
  if (!(style & (WS_CHILD | WS_POPUP))) {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (w == CW_USEDEFAULT) {
      w = m.metrics[SM_CXSCREEN] * 3 / 4;
      h = m.metrics[SM_CYSCREEN] * 3 / 4;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (w == CW_USEDEFAULT) w = h = 0;
  }
  if (w < 0) w = 0;
  if (h < 0) h = 0;

  CREATESTRUCT cs{};
  cs.lpCreateParams = param;
  cs.hInstance = inst;
  cs.hMenu = menu;
  cs.hwndParent = parent == HWND_MESSAGE ? nullptr : parent;
  cs.x = x;
  cs.y = y;
  cs.cx = w;
  cs.cy = h;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  auto rec = std::make_unique<WindowRecord>();
  HWND hwnd = new_handle();
  rec->handle = hwnd;
  rec->cls = cls;
  rec->proc = cls->proc;
  rec->instance = inst;
  // WS_VISIBLE comes with ShowWindow after WM_CREATE; minimise and maximise likewise.
  rec->style = style & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  if (!is_child_style(style)) {
    rec->style |= WS_CLIPSIBLINGS;
    if (!(style & WS_POPUP)) rec->style |= WS_CAPTION;
  }
  rec->ex_style = exStyle;
  rec->id_or_menu = reinterpret_cast<UINT_PTR>(menu);
  rec->owner = owner;
  rec->extra.assign(static_cast<size_t>(cls->wnd_extra), 0);
  rec->window = {x, y, x + w, y + h};
  rec->client = rec->window;
  rec->normal = rec->window;
  ++cls->windows;
  m.windows.emplace(hwnd, std::move(rec));
  ++g_window_data_generation;
  link_window(parent_h, hwnd, is_child_style(style) ? HWND_BOTTOM : HWND_TOP);

  if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
    MINMAXINFO mmi = min_max_info(hwnd);
    WindowRecord* r = window_record(hwnd);
    if (!r) return nullptr;
    int cx = std::max(std::min<int>(w, mmi.ptMaxTrackSize.x), mmi.ptMinTrackSize.x);
    int cy = std::max(std::min<int>(h, mmi.ptMaxTrackSize.y), mmi.ptMinTrackSize.y);
    cs.cx = cx;
    cs.cy = cy;
    r->window = {x, y, x + cx, y + cy};
    r->client = r->window;
    r->normal = r->window;
  }

  if (!send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (window_record(hwnd)) destroy_storage(hwnd);
    return nullptr;
  }
  if (!window_record(hwnd)) return nullptr;

  RECT rc = window_record(hwnd)->window;
  send(hwnd, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&rc));
  WindowRecord* r = window_record(hwnd);
  if (!r) return nullptr;
  rc.left = std::clamp(rc.left, r->window.left, r->window.right);
  rc.top = std::clamp(rc.top, r->window.top, r->window.bottom);
  rc.right = std::clamp(rc.right, rc.left, r->window.right);
  rc.bottom = std::clamp(rc.bottom, rc.top, r->window.bottom);
  r->client = rc;

  if (send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (window_record(hwnd)) DestroyWindow(hwnd);
    return nullptr;
  }
  r = window_record(hwnd);
  if (!r) return nullptr;

  if (style & (WS_CHILD | WS_POPUP)) {
    RECT c = r->client;
    send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right - c.left, c.bottom - c.top));
    send(hwnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
  } else {
    r->need_size = true;
  }
  if (!window_record(hwnd)) return nullptr;

  send_parent_notify(hwnd, WM_CREATE);
  if (!window_record(hwnd)) return nullptr;

  if (style & WS_VISIBLE) {
    int cmd = (style & WS_MAXIMIZE)   ? SW_SHOWMAXIMIZED
              : (style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                                      : SW_SHOW;
    ShowWindow(hwnd, cmd);
  }
  return window_record(hwnd) ? hwnd : nullptr;
}

HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int w, int h,
                  HWND parent, HMENU menu, HINSTANCE inst, LPVOID param) {
  return CreateWindowEx(0, className, windowName, style, x, y, w, h, parent, menu, inst, param);
}

BOOL DestroyWindow(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  if (!w || w->is_root) return FALSE;
  if (w->destroying) return TRUE;  // already on its way out
  bool child = is_child_style(w->style);
  w->destroying = true;
  if (child) send_parent_notify(hwnd, WM_DESTROY);
  w = window_record(hwnd);
  if (!w) return TRUE;
  if (w->style & WS_VISIBLE) {
    // Only child windows receive WM_SHOWWINDOW while being destroyed.
    if (child) {
      ShowWindow(hwnd, SW_HIDE);
    } else {
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW);
    }
  }
  if (!window_record(hwnd)) return TRUE;
  if (!child) {
    // Owned windows go first, each with its own full destruction.
    for (;;) {
      HWND owned = nullptr;
      for (HWND root : {wm().desktop, wm().message_root}) {
        for (HWND h : children_of(root)) {
          WindowRecord* o = window_record(h);
          if (o && o->owner == hwnd && !o->destroying) {
            owned = h;
            break;
          }
        }
        if (owned) break;
      }
      if (!owned) break;
      DestroyWindow(owned);
    }
  }
  send_destroy_message(hwnd);
  if (!window_record(hwnd)) return TRUE;
  destroy_storage(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return window_record(hwnd) != nullptr; }
