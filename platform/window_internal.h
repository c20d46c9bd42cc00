// Internal records of the window manager, for the modules of the layer that build on it
// (controls, dialogs, menus, drawing): the class and window records, their lookup, and
// the helpers that keep the tree, the rectangles and the update region consistent.
// Nothing here is exported from the library.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "kelvo/win_window.h"

namespace kvo {

struct ClassRecord {
  std::string name;
  ATOM atom = 0;
  UINT style = 0;
  WNDPROC proc = nullptr;
  int cls_extra = 0;
  int wnd_extra = 0;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  HICON icon_small = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  LPCSTR menu_name = nullptr;  // points into menu_text, or an integer resource id
  std::string menu_text;
  std::vector<unsigned char> extra;  // cls_extra bytes
  bool system = false;               // a built-in class: survives reset, never unregistered
  int windows = 0;                   // live windows of the class
};

// One scroll bar: the window's horizontal and vertical bars and a scroll-bar control's own.
struct ScrollBarState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int track_pos = 0;
  UINT disabled_arrows = ESB_ENABLE_BOTH;
};

struct WindowRecord {
  HWND handle = nullptr;
  ClassRecord* cls = nullptr;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  DWORD style = 0;
  DWORD ex_style = 0;
  std::string text;
  UINT_PTR id_or_menu = 0;  // the control id of a child, the menu of a top-level window
  LONG_PTR user_data = 0;
  std::vector<unsigned char> extra;  // cbWndExtra bytes

  HWND parent = nullptr;       // the desktop (or the message root) for top-level windows
  HWND owner = nullptr;        // top-level windows only
  std::vector<HWND> children;  // Z order: front first

  RECT window{};  // in the parent's client coordinates (screen for top-level windows)
  RECT client{};  // in the parent's client coordinates too
  RECT normal{};  // restored position while minimised or maximised
  bool restore_to_maximized = false;
  bool need_size = false;  // overlapped window not yet sent WM_SIZE/WM_MOVE (sent on show)

  // Update region, kept as its bounding rectangle in client coordinates.
  bool update = false;
  RECT update_rect{};
  bool erase_pending = false;
  bool internal_paint = false;

  ScrollBarState bars[3];  // SB_HORZ, SB_VERT, SB_CTL

  std::vector<std::pair<std::string, HANDLE>> props;

  bool destroying = false;    // DestroyWindow has begun on it
  bool destroy_sent = false;  // WM_DESTROY has been sent
  bool nc_destroyed = false;  // WM_NCDESTROY has been sent: the record is being freed
  bool is_root = false;       // the desktop or the message-only root

  // Per-window state of the modules built on the core, freed with the window record.
  std::unordered_map<const void*, std::shared_ptr<void>> attached;
};

// The record of a live window (also during its WM_DESTROY and WM_NCDESTROY), else null.
// A pointer stays valid only until the next message is sent: look the window up again
// after any call that can run a window procedure.
WindowRecord* window_record(HWND hwnd);
// The window's class record, or null.
ClassRecord* class_of(HWND hwnd);
// Finds a class the way CreateWindowEx does: a local class of the instance, a global
// class, then a built-in class. Null when none.
ClassRecord* find_class(LPCSTR name, HINSTANCE inst);
// Registers a built-in class (BUTTON, EDIT, #32770, ...): found from every instance,
// kept across resets, never unregistered. Returns the class atom, 0 when the name exists.
ATOM register_system_class(const WNDCLASSEX& wc);

// Per-window state of another module, keyed by an address that module owns.
void attach(HWND hwnd, const void* key, std::shared_ptr<void> data);
template <class T>
T* attached(HWND hwnd, const void* key) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return nullptr;
  auto it = w->attached.find(key);
  return it == w->attached.end() ? nullptr : static_cast<T*>(it->second.get());
}

// True for a window whose style makes it a child (WS_CHILD without WS_POPUP).
inline bool is_child_style(DWORD style) { return (style & (WS_CHILD | WS_POPUP)) == WS_CHILD; }
// True when the window is a top-level window (its parent is a root).
bool is_top_level(const WindowRecord& w);
// The client-area origin of the window in screen coordinates.
POINT client_origin_on_screen(HWND hwnd);
// The frame sizes a style adds around a client area (AdjustWindowRectEx without menu
// handling); also what DefWindowProc's WM_NCCALCSIZE removes.
RECT frame_insets(DWORD style, DWORD ex_style, bool has_menu);

// Painting, for BeginPaint/EndPaint of the drawing layer: takes the update rectangle
// (client coordinates) and whether the background still needs erasing, and validates
// the window. Returns false when nothing was invalid (rect then empty).
bool take_update(HWND hwnd, RECT* rect, bool* erase);
// Marks the window's area invalid as InvalidateRect does (rect null: the whole client).
void invalidate(HWND hwnd, const RECT* rect, bool erase, bool with_children);

// The window scroll bars and the scroll-bar control keep their state here: the
// SCROLLBAR control implements SBM_SETSCROLLINFO and SBM_GETSCROLLINFO with these.
int scroll_set_info(HWND hwnd, int bar, const SCROLLINFO& info, bool redraw);
bool scroll_get_info(HWND hwnd, int bar, SCROLLINFO* info);

// Sends a message straight to the window procedure (SendMessage without broadcast).
LRESULT send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// The message-queue side: windows being destroyed take their posted messages and timers.
void queue_drop_window(HWND hwnd);
void timers_drop_window(HWND hwnd);
void queue_reset();
void timers_reset();
// Finds a due timer matching the filter; with remove, restarts it. Used by PeekMessage.
bool timer_take_due(HWND filter, MSG* msg, bool remove);
// The earliest due time of a timer matching the filter; false when there is none.
bool timer_next_due(HWND filter, DWORD* due);
// True when a live timer (hwnd, id) has this procedure (DispatchMessage calls only those).
bool timer_has_proc(HWND hwnd, UINT_PTR id, TIMERPROC proc);
// True when the message passes a PeekMessage window filter (null: any; -1: only thread
// messages; a window: that window or its descendants).
bool window_filter_matches(HWND filter, HWND target);

}  // namespace kvo
