// The window tree: parents and owners, Z order among siblings (GetWindow), ancestors,
// enumeration and finding windows by class and text.
#include "platform/window_manager.h"

namespace kvo {
namespace {

// Answers questions about the window tree by walking window records: parent handles lead upwards,
// and each children list leads down in Z order with the topmost window first. GetWindow takes
// single steps, using sibling to find a window in its parent's list, and GetTopWindow and
// GetNextWindow build on it. GetAncestor and GetParent climb, while the enumerations and
// FindWindowEx go through children_of and check that each handle still has a record. SetParent
// changes the tree by unlinking a window and linking it under its new parent.
HWND sibling(const WindowRecord& w, UINT cmd) {
  WindowRecord* p = window_record(w.parent);
  if (!p) return nullptr;
  const auto& list = p->children;
  if (list.empty()) return nullptr;
  size_t i = 0;
  while (i < list.size() && list[i] != w.handle) ++i;
  if (i == list.size()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return list.front();
    case GW_HWNDLAST:
      return list.back();
    case GW_HWNDNEXT:
      return i + 1 < list.size() ? list[i + 1] : nullptr;
    case GW_HWNDPREV:
      return i > 0 ? list[i - 1] : nullptr;
    default:
      return nullptr;
  }
}

// Visits depth first, each window before its own children. A false from the callback is passed up
// through all levels and ends the whole walk.
bool enum_children(HWND parent, WNDENUMPROC fn, LPARAM lParam) {
  for (HWND child : children_of(parent)) {
    if (!window_record(child)) continue;
    if (!fn(child, lParam)) return false;
    if (!enum_children(child, fn, lParam)) return false;
  }
  return true;
}

bool class_name_matches(const WindowRecord& w, LPCSTR className) {
  if (!className) return true;
  // A class may be given as an atom in place of a string pointer, so this test must come before
  // the name is read as text.
  if (IS_INTRESOURCE(className))
    return w.cls && w.cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(className));
  return w.cls && names_equal(w.cls->name, className);
}

// A window is not its own descendant, which is why SetParent compares target with child
// separately.
bool is_descendant(HWND ancestor, HWND hwnd) {
  for (WindowRecord* w = window_record(hwnd); w; w = window_record(w->parent))
    if (w->parent == ancestor) return true;
  return false;
}

}  // namespace
}  // namespace kvo

using namespace kvo;

HWND GetDesktopWindow(void) { return wm().desktop; }

HWND GetWindow(HWND hwnd, UINT cmd) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
    case GW_HWNDLAST:
    case GW_HWNDNEXT:
    case GW_HWNDPREV:
      return w->is_root ? nullptr : sibling(*w, cmd);
    case GW_OWNER:
      return w->owner;
    case GW_CHILD:
      return w->children.empty() ? nullptr : w->children.front();
    // Gives the topmost visible, enabled popup that hwnd owns directly; popups owned by that popup
    // are not followed.
    case GW_ENABLEDPOPUP:
      for (HWND h : children_of(wm().desktop)) {
        WindowRecord* o = window_record(h);
        if (o && o->owner == hwnd && (o->style & WS_POPUP) && (o->style & WS_VISIBLE) &&
            !(o->style & WS_DISABLED))
          return h;
      }
      return nullptr;
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : wm().desktop, GW_CHILD); }

HWND GetNextWindow(HWND hwnd, UINT cmd) {
  if (cmd != GW_HWNDNEXT && cmd != GW_HWNDPREV) return nullptr;
  return GetWindow(hwnd, cmd);
}

HWND GetParent(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  if (!w || w->is_root) return nullptr;
  // WS_POPUP is tested first, so a window with both styles reports its owner. A window with
  // neither style gives null even if it has an owner.
  if (w->style & WS_POPUP) return w->owner;
  if (w->style & WS_CHILD) {
    WindowRecord* p = window_record(w->parent);
    // The root of message-only windows is not revealed as a parent.
    return p && p->handle != wm().message_root ? p->handle : nullptr;
  }
  return nullptr;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  WindowRecord* w = window_record(hwnd);
  if (!w || w->is_root) return nullptr;
  switch (flags) {
    case GA_PARENT:
      // This is the parent in the tree, which for a top-level window is the desktop, whereas
      // GetParent gives the owner or null.
      return w->parent;
    case GA_ROOT: {
      while (!is_top_level(*w)) {
        w = window_record(w->parent);
        if (!w) return nullptr;
      }
      return w->handle;
    }
    case GA_ROOTOWNER: {
      HWND root = GetAncestor(hwnd, GA_ROOT);
      // Climbs from popup to owner: for a popup owned by a dialog popup owned by a main window,
      // the result is the main window.
      for (HWND up = GetParent(root); up; up = GetParent(root)) root = up;
      return root;
    }
    default:
      return nullptr;
  }
}

BOOL IsChild(HWND parent, HWND hwnd) {
  if (!parent) return FALSE;
  WindowRecord* w = window_record(hwnd);
  // The climb stops at the first window without WS_CHILD, so a popup is not a child of anything,
  // and neither are its children beyond it.
  while (w && (w->style & WS_CHILD) && !w->is_root) {
    if (w->parent == parent) return TRUE;
    w = window_record(w->parent);
  }
  return FALSE;
}

HWND SetParent(HWND child, HWND newParent) {
  WindowManager& m = wm();
  WindowRecord* w = window_record(child);
  if (!w || w->is_root) return nullptr;
  HWND target = newParent ? newParent : m.desktop;
  if (newParent == HWND_MESSAGE) target = m.message_root;
  // Linking a window below itself or its own descendant would close a loop in the tree, and upward
  // walks would never end.
  if (!window_record(target) || target == child || is_descendant(child, target)) return nullptr;
  HWND old = w->parent;
  // Windows hides the window, moves it to the top of its new siblings at the same
  // parent-relative position, and shows it again.
  BOOL was_visible = ShowWindow(child, SW_HIDE);
  // Hiding may run handlers that destroy the child, so the earlier pointer must not be used.
  w = window_record(child);
  if (!w) return nullptr;
  RECT rc = w->window;
  unlink_window(child);
  link_window(target, child, HWND_TOP);
  // Only windows placed directly under a root keep their owner.
  if (!window_record(target)->is_root) w->owner = nullptr;
  SetWindowPos(child, HWND_TOP, rc.left, rc.top, 0, 0,
               SWP_NOSIZE | (was_visible ? SWP_SHOWWINDOW : 0));
  return old;
}

BOOL EnumWindows(WNDENUMPROC fn, LPARAM lParam) {
  if (!fn) return FALSE;
  for (HWND h : children_of(wm().desktop)) {
    if (!window_record(h)) continue;
    if (!fn(h, lParam)) return FALSE;
  }
  return TRUE;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC fn, LPARAM lParam) {
  if (!fn) return FALSE;
  // Without a parent only the top-level windows are visited, not their children.
  if (!parent) return EnumWindows(fn, lParam);
  if (!window_record(parent)) return FALSE;
  return enum_children(parent, fn, lParam) ? TRUE : FALSE;
}

// The thread id is ignored, since all windows belong to the one user-interface thread.
BOOL EnumThreadWindows(DWORD, WNDENUMPROC fn, LPARAM lParam) { return EnumWindows(fn, lParam); }

HWND FindWindowEx(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  WindowManager& m = wm();
  HWND in = parent ? parent : m.desktop;
  if (parent == HWND_MESSAGE) in = m.message_root;
  if (!window_record(in)) return nullptr;
  // With childAfter given, windows up to and including it are skipped, so passing the last result
  // finds the next match. If childAfter is not among the direct children, the search never starts
  // and returns null.
  bool started = childAfter == nullptr;
  for (HWND h : children_of(in)) {
    if (!started) {
      started = h == childAfter;
      continue;
    }
    WindowRecord* w = window_record(h);
    if (!w || !class_name_matches(*w, className)) continue;
    // The text must match exactly; a null windowName accepts any text.
    if (windowName && w->text != windowName) continue;
    return h;
  }
  return nullptr;
}

HWND FindWindow(LPCSTR className, LPCSTR windowName) {
  return FindWindowEx(nullptr, nullptr, className, windowName);
}

BOOL BringWindowToTop(HWND hwnd) {
  // SWP_NOACTIVATE is not passed, so activation is left to SetWindowPos.
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}
