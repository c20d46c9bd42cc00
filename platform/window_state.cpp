// Input state of the one user-interface thread: enabling, the active window (with
// WM_NCACTIVATE, WM_ACTIVATE and WM_ACTIVATEAPP), the keyboard focus (WM_KILLFOCUS to the
// old window, then WM_SETFOCUS to the new one), mouse capture (WM_CAPTURECHANGED), the
// key state GetKeyState reports, and the cursor position.
#include <algorithm>

#include "platform/window_manager.h"

namespace kvo {
namespace {

// Focus, capture, active window, key bytes and cursor live in the one WindowManager that wm()
// returns, and these functions change them and send the matching messages. Activation runs through
// set_active, which at its end hands the focus on to set_focus_window. SetFocus comes from the
// other side: it activates the top-level window first and then moves the focus. A message handler
// may destroy windows or change the focus or activation again, so records are looked up anew and
// the shared state is compared after sends. activate_other_window chooses a successor with
// can_activate and passes it to set_active.
bool can_activate(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  if (!w || w->is_root) return false;
  if (!(w->style & WS_VISIBLE)) return false;
  if (is_child_style(w->style)) return false;
  return !(w->style & WS_DISABLED);
}

void send_activate_app(BOOL active) {
  // Each handle is checked just before its send, since the handler of an earlier window may have
  // destroyed a later one.
  for (HWND h : children_of(wm().desktop))
    if (window_record(h)) send(h, WM_ACTIVATEAPP, active, 0);
}

// Masking keeps the index within 0..255 whatever code the caller passes.
int key_index(int vk) { return vk & 0xFF; }

}  // namespace

HWND set_focus_window(HWND hwnd) {
  WindowManager& m = wm();
  HWND previous = m.focus;
  if (previous == hwnd) return previous;
  // The focus moves first: during WM_KILLFOCUS GetFocus already names the new window.
  m.focus = hwnd;
  if (previous && window_record(previous)) {
    send(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    // The nested call has already sent its own messages. Going on would send WM_SETFOCUS to a
    // window that no longer has the focus.
    if (m.focus != hwnd) return previous;  // the old window moved the focus elsewhere
  }
  if (hwnd && window_record(hwnd)) send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

// False means that hwnd has no record or is a root. True does not prove that hwnd is now active:
// child windows return true unchanged, and handlers may redirect the activation, so SetFocus
// compares m.active afterwards.
bool set_active(HWND hwnd, bool mouse) {
  WindowManager& m = wm();
  if (hwnd) {
    WindowRecord* w = window_record(hwnd);
    if (!w || w->is_root) return false;
    if (is_child_style(w->style)) return true;  // child windows are never active
  }
  HWND previous = m.active;
  if (previous == hwnd) return true;
  if (previous && window_record(previous)) {
    send(previous, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(hwnd));
    // The WM_NCACTIVATE handler may have destroyed the old window.
    if (window_record(previous))
      send(previous, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(previous)),
           reinterpret_cast<LPARAM>(hwnd));
  }
  // If the deactivation handlers destroyed the new window, the call carries on as a plain
  // deactivation with no successor.
  if (hwnd && !window_record(hwnd)) hwnd = nullptr;
  // Set only after the old window was told, so GetActiveWindow still names the old window while it
  // handles its deactivation messages.
  m.active = hwnd;
  if (hwnd) {
    // The activated window comes to the top of the Z order.
    WindowRecord* p = window_record(window_record(hwnd)->parent);
    // A window already in front is left alone. SWP_NOACTIVATE in the call asks for the reordering
    // without another activation.
    if (p && !p->children.empty() && p->children.front() != hwnd)
      set_window_pos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  }
  // WM_ACTIVATEAPP goes out only when activation goes from no window to some window or back, not
  // on a switch between two windows.
  if (!previous && hwnd) send_activate_app(TRUE);
  if (previous && !hwnd) send_activate_app(FALSE);
  // Earlier messages may have destroyed hwnd or activated another window; in that case it gets no
  // activation messages.
  if (hwnd && window_record(hwnd) && m.active == hwnd) {
    send(hwnd, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(previous));
    if (window_record(hwnd))
      send(hwnd, WM_ACTIVATE, MAKEWPARAM(mouse ? WA_CLICKACTIVE : WA_ACTIVE, IsIconic(hwnd)),
           reinterpret_cast<LPARAM>(previous));
  }
  // The focus follows the activation unless the window's WM_ACTIVATE placed it inside.
  if (m.active == hwnd) {
    // If the handler gave the focus to a child of hwnd, GA_ROOT of that child is hwnd and the
    // focus stays. With hwnd null the focus is cleared.
    if (!m.focus || !hwnd || GetAncestor(m.focus, GA_ROOT) != hwnd) set_focus_window(hwnd);
  }
  return true;
}

void activate_other_window(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  HWND next = nullptr;
  // An owned popup prefers the top-level window of its owner, so closing a dialog leads back to
  // the window it belongs to.
  if (w && (w->style & WS_POPUP) && w->owner) {
    HWND root = GetAncestor(w->owner, GA_ROOT);
    if (can_activate(root)) next = root;
  }
  if (!next) {
    // Next come the siblings below hwnd in Z order. This needs hwnd to be still linked into its
    // parent's list; otherwise GetWindow returns null and the search from the top takes over.
    for (HWND h = GetWindow(hwnd, GW_HWNDNEXT); h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (can_activate(h)) {
        next = h;
        break;
      }
    }
  }
  if (!next) {
    // The last resort runs from the top of the desktop's children and stops at hwnd, because the
    // windows below it were tried above.
    for (HWND h = GetTopWindow(nullptr); h && h != hwnd; h = GetWindow(h, GW_HWNDNEXT)) {
      if (can_activate(h)) {
        next = h;
        break;
      }
    }
  }
  // With no candidate, next is null and no window stays active.
  set_active(next, false);
}

// The handles are dropped without any message being sent.
void clear_window_state(HWND hwnd) {
  WindowManager& m = wm();
  if (m.focus == hwnd) m.focus = nullptr;
  if (m.capture == hwnd) m.capture = nullptr;
  if (m.active == hwnd) m.active = nullptr;
}

void reset_window_state() {
  WindowManager& m = wm();
  m.focus = m.capture = m.active = nullptr;
  for (auto& k : m.keys) k = 0;
  m.cursor = {0, 0};
  m.last_message = MSG{};
}

// Called when a keyboard or mouse message leaves the queue, as the thread key state of
// Windows follows the input the thread has read.
void note_input_message(const MSG& msg) {
  WindowManager& m = wm();
  // Bit 0x80 means down, and bit 0x01 flips on each change from up to down. Starting from 0x00, a
  // press gives 0x81, auto-repeat leaves 0x81, release gives 0x01, the next press 0x80 and its
  // release 0x00.
  auto set = [&](int vk, bool down) {
    BYTE& k = m.keys[key_index(vk)];
    if (down && !(k & 0x80)) k ^= 0x01;
    k = static_cast<BYTE>(down ? (k | 0x80) : (k & ~0x80));
  };
  switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      set(static_cast<int>(msg.wParam), true);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      set(static_cast<int>(msg.wParam), false);
      break;
    case WM_LBUTTONDOWN:
      set(VK_LBUTTON, true);
      break;
    case WM_LBUTTONUP:
      set(VK_LBUTTON, false);
      break;
    case WM_RBUTTONDOWN:
      set(VK_RBUTTON, true);
      break;
    case WM_RBUTTONUP:
      set(VK_RBUTTON, false);
      break;
    case WM_MBUTTONDOWN:
      set(VK_MBUTTON, true);
      break;
    case WM_MBUTTONUP:
      set(VK_MBUTTON, false);
      break;
    default:
      break;
  }
}

}  // namespace kvo

using namespace kvo;

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  WindowRecord* w = window_record(hwnd);
  if (!w || w->is_root) return FALSE;
  if (enable) {
    BOOL was_disabled = (w->style & WS_DISABLED) != 0;
    w->style &= ~WS_DISABLED;
    if (was_disabled) send(hwnd, WM_ENABLE, TRUE, 0);
    return was_disabled;
  }
  // Sent while the window is still enabled, so it can end a drag or menu mode first. The handler
  // may destroy the window or change its style, so the record and the old state are read only
  // afterwards.
  send(hwnd, WM_CANCELMODE, 0, 0);
  w = window_record(hwnd);
  if (!w) return FALSE;
  BOOL was_disabled = (w->style & WS_DISABLED) != 0;
  w->style |= WS_DISABLED;
  if (!was_disabled) {
    if (hwnd == wm().focus) SetFocus(nullptr);  // a disabled window cannot keep the focus
    send(hwnd, WM_ENABLE, FALSE, 0);
  }
  return was_disabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd) {
  WindowManager& m = wm();
  HWND previous = m.focus;
  if (hwnd) {
    if (!window_record(hwnd)) return nullptr;
    if (hwnd == previous) return previous;
    // The focus can go to a window only when it and its ancestors up to the top-level
    // window are neither minimised nor disabled; that top-level window becomes active.
    HWND top = hwnd;
    for (;;) {
      WindowRecord* t = window_record(top);
      if (!t || (t->style & (WS_MINIMIZE | WS_DISABLED))) return nullptr;
      if (!(t->style & WS_CHILD)) break;
      WindowRecord* p = window_record(t->parent);
      // A WS_CHILD window directly below a root has no top-level window above it. It is refused
      // when is_child_style confirms it as a child; otherwise it serves as the top itself.
      if (!p || p->is_root) {
        if (is_child_style(t->style)) return nullptr;
        break;
      }
      top = p->handle;
    }
    if (top != m.active) {
      if (!set_active(top, false)) return nullptr;
      // Activation ran message handlers, which may have destroyed hwnd or made another window
      // active.
      if (!window_record(hwnd) || top != m.active) return nullptr;
    }
  } else if (!previous) {
    return nullptr;
  }
  // m.focus is read again inside, because set_active may already have moved the focus to the
  // top-level window, which then receives WM_KILLFOCUS.
  return set_focus_window(hwnd);
}

HWND GetFocus(void) { return wm().focus; }

HWND SetCapture(HWND hwnd) {
  WindowManager& m = wm();
  if (hwnd && !window_record(hwnd)) return nullptr;
  HWND previous = m.capture;
  // Stored before the message, so GetCapture already names the new window while the old one
  // handles WM_CAPTURECHANGED.
  m.capture = hwnd;
  if (previous && window_record(previous))
    send(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return previous;
}

BOOL ReleaseCapture(void) {
  SetCapture(nullptr);
  return TRUE;
}

HWND GetCapture(void) { return wm().capture; }

HWND SetActiveWindow(HWND hwnd) {
  WindowManager& m = wm();
  HWND previous = m.active;
  if (hwnd) {
    WindowRecord* w = window_record(hwnd);
    if (!w || w->is_root) return nullptr;
    // A child leaves the activation alone, and the caller gets the current active window.
    if (is_child_style(w->style)) return previous;
  }
  return set_active(hwnd, false) ? previous : nullptr;
}

HWND GetActiveWindow(void) { return wm().active; }

BOOL SetForegroundWindow(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  if (!w || w->is_root) return FALSE;
  return set_active(hwnd, false) ? TRUE : FALSE;
}

HWND GetForegroundWindow(void) { return wm().active; }

SHORT GetKeyState(int vk) {
  BYTE k = wm().keys[key_index(vk)];
  // 0x8000 is the sign bit of a SHORT, so a key that is down reads as negative: a stored 0x81
  // returns 0x8001.
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

// Reads the same table as GetKeyState, without the toggle bit.
SHORT GetAsyncKeyState(int vk) {
  BYTE k = wm().keys[key_index(vk)];
  return static_cast<SHORT>((k & 0x80) ? 0x8000 : 0);
}

void kvoSetKeyState(int vk, int down) {
  WindowManager& m = wm();
  auto set = [&](int key, bool d) {
    BYTE& k = m.keys[key_index(key)];
    if (d && !(k & 0x80)) k ^= 0x01;
    k = static_cast<BYTE>(d ? (k | 0x80) : (k & ~0x80));
  };
  set(vk, down != 0);
  // The side-specific keys also move the generic one.
  auto either = [&](int generic, int left, int right) {
    // The generic key is down while either side is. Releasing left Shift with right Shift still
    // held leaves VK_SHIFT down, and pressing the second Shift does not flip its toggle bit again.
    bool d = (m.keys[left] & 0x80) || (m.keys[right] & 0x80);
    set(generic, d);
  };
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      either(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
      break;
    case VK_LCONTROL:
    case VK_RCONTROL:
      either(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
      break;
    case VK_LMENU:
    case VK_RMENU:
      either(VK_MENU, VK_LMENU, VK_RMENU);
      break;
    default:
      break;
  }
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  *pt = wm().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  WindowManager& m = wm();
  // On a screen 1920 wide, 5000 becomes 1919 and -3 becomes 0. The outer max also keeps a metric
  // of 0 from giving -1.
  m.cursor.x = std::max(0, std::min(x, m.metrics[SM_CXSCREEN] - 1));
  m.cursor.y = std::max(0, std::min(y, m.metrics[SM_CYSCREEN] - 1));
  return TRUE;
}
