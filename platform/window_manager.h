// Shared state of the window manager's own source files: the window table, the two root
// windows, focus, capture and activation, the classes, system metrics, key state. Only
// the window*.cpp, message_queue.cpp and timer.cpp files include it; other modules use
// window_internal.h.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/window_hooks.h"
#include "platform/window_internal.h"

namespace kvo {

struct WindowManager {
  std::unordered_map<HWND, std::unique_ptr<WindowRecord>> windows;
  // The record found last: most calls in a row ask for the same window. Dropped with the
  // record it names (forget_record).
  HWND last_handle = nullptr;
  WindowRecord* last_record = nullptr;
  HWND desktop = nullptr;
  HWND message_root = nullptr;
  uintptr_t next_handle = 0x10010;
  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  std::vector<std::unique_ptr<ClassRecord>> classes;
  int metrics[SM_CMETRICS] = {};
  BYTE keys[256] = {};
  POINT cursor{};
  int send_depth = 0;
  MSG last_message{};
};

// The one window manager (built with its two roots on first use).
WindowManager& wm();
// Forgets the record of hwnd found last; called before a record leaves the window table.
void forget_record(HWND hwnd);

// Case-insensitive ASCII comparison used for class, property and message names.
bool names_equal(const std::string& a, const char* b);
// The name key of a string or integer atom argument ("#123" for MAKEINTATOM(123)).
std::string name_key(LPCSTR name);
// The atom of a name in the shared table of class and message names (0xC000 up).
ATOM user_atom(const std::string& name);
// The name of an atom in that table, or null.
const std::string* user_atom_name(ATOM atom);

// Z-order list maintenance. insert_after is HWND_TOP, HWND_BOTTOM or a sibling; topmost
// top-level windows always stay in front of the others.
void link_window(HWND parent, HWND hwnd, HWND insert_after);
void unlink_window(HWND hwnd);
// A copy of a window's child list (front first) that survives changes made by callbacks.
std::vector<HWND> children_of(HWND hwnd);

// Destroys every window and unregisters every class that is not built in.
void destroy_all_windows();
void reset_classes();
void reset_window_state();
void reset_metrics();
void fill_default_metrics(int* metrics);  // SM_CMETRICS values

// Activation, focus and showing helpers shared by the files of the window manager.
bool set_active(HWND hwnd, bool mouse);
void activate_other_window(HWND hwnd);
HWND set_focus_window(HWND hwnd);
void clear_window_state(HWND hwnd);  // forgets focus/capture/active silently
void invalidate_whole(HWND hwnd, bool erase);
void invalidate_parent_area(HWND hwnd, const RECT& rect_in_parent);
void drop_update(HWND hwnd);

// Positions: the full SetWindowPos (flags may carry SWP_STATECHANGED), the tracking
// limits of a window without and with asking it (WM_GETMINMAXINFO), and the
// DefWindowProc handling of WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED.
BOOL set_window_pos(HWND hwnd, HWND after, int x, int y, int cx, int cy, UINT flags);
MINMAXINFO default_min_max(HWND hwnd);
MINMAXINFO min_max_info(HWND hwnd);
void default_pos_changing(HWND hwnd, WINDOWPOS* wp);
void default_pos_changed(HWND hwnd, const WINDOWPOS* wp);

// The next window that wants WM_PAINT (visible, with an update region or an internal
// paint request) among those the filter accepts, parents before their children.
HWND window_to_paint(HWND filter);
// Keeps the key state in step with the input messages leaving the queue.
void note_input_message(const MSG& msg);

// Notifies the ancestors of a child window (WM_PARENTNOTIFY with WM_CREATE or WM_DESTROY).
void send_parent_notify(HWND hwnd, UINT event);

// The DefWindowProc override for a message, or null.
KvoDefaultHandler default_handler(UINT msg);
// The scroll hooks and idle hooks.
void call_scroll_hooks(HWND hwnd, int dx, int dy, const RECT& scroll, const RECT& clip);
bool call_idle_hooks();

}  // namespace kvo
