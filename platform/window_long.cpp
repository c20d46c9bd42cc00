// Window data: the window longs (style, extended style, procedure, instance, id, parent,
// user data), the window extra bytes (byte offsets, pointer-sized reads and writes),
// window properties, window text and the window menu handle.
#include <cstring>

#include "platform/window_data.h"
#include "platform/window_manager.h"

namespace kvo {

uint64_t g_window_data_generation = 1;

namespace {

template <class T>
bool read_extra(const WindowRecord& w, int index, T* out) {
  if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w.extra.size()) return false;
  std::memcpy(out, w.extra.data() + index, sizeof(T));
  return true;
}

template <class T>
bool write_extra(WindowRecord& w, int index, T value, T* old) {
  if (index < 0 || static_cast<size_t>(index) + sizeof(T) > w.extra.size()) return false;
  std::memcpy(old, w.extra.data() + index, sizeof(T));
  std::memcpy(w.extra.data() + index, &value, sizeof(T));
  ++g_window_data_generation;
  return true;
}

LONG_PTR get_long(HWND hwnd, int index) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
      if (is_child_style(w->style)) {
        WindowRecord* p = window_record(w->parent);
        return p && !p->is_root ? reinterpret_cast<LONG_PTR>(p->handle) : 0;
      }
      return reinterpret_cast<LONG_PTR>(w->owner);
    case GWLP_ID:
      return static_cast<LONG_PTR>(w->id_or_menu);
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->ex_style);
    case GWLP_USERDATA:
      return w->user_data;
    default:
      return 0;
  }
}

DWORD set_style(HWND hwnd, int index, DWORD value) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return 0;
  STYLESTRUCT ss{index == GWL_STYLE ? w->style : w->ex_style, value};
  send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  w = window_record(hwnd);
  if (!w) return 0;
  DWORD old;
  DWORD now = ss.styleNew;
  if (index == GWL_STYLE) {
    old = w->style;
    if (is_top_level(*w)) now |= WS_CLIPSIBLINGS;  // top-level windows always clip siblings
    if (old & WS_MINIMIZE) now |= WS_MINIMIZE;     // only ShowWindow restores an icon
    w->style = now;
    if (!(old & WS_VISIBLE) && (now & WS_VISIBLE)) invalidate_whole(hwnd, true);
    if ((old & WS_VISIBLE) && !(now & WS_VISIBLE)) drop_update(hwnd);
  } else {
    old = w->ex_style;
    now = (now & ~WS_EX_TOPMOST) | (old & WS_EX_TOPMOST);  // SetWindowPos changes topmost
    w->ex_style = now;
  }
  ss.styleOld = old;
  ss.styleNew = now;
  send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
  return old;
}

// SetWindowLong(Ptr) for the negative indexes; *ok tells whether the index exists.
LONG_PTR set_long(HWND hwnd, int index, LONG_PTR value, bool* ok) {
  *ok = true;
  WindowRecord* w = window_record(hwnd);
  if (!w || w->is_root) {
    *ok = false;
    return 0;
  }
  LONG_PTR old;
  switch (index) {
    case GWLP_WNDPROC:
      old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT: {
      HWND target = reinterpret_cast<HWND>(value);
      if (!is_top_level(*w)) return reinterpret_cast<LONG_PTR>(SetParent(hwnd, target));
      old = reinterpret_cast<LONG_PTR>(w->owner);
      if (target && !window_record(target)) return 0;
      HWND root = target ? GetAncestor(target, GA_ROOT) : nullptr;
      w->owner = root == hwnd ? nullptr : root;
      return old;
    }
    case GWLP_ID:
      old = static_cast<LONG_PTR>(w->id_or_menu);
      w->id_or_menu = static_cast<UINT_PTR>(value);
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(set_style(hwnd, index, static_cast<DWORD>(value)));
    case GWLP_USERDATA:
      old = w->user_data;
      w->user_data = value;
      return old;
    default:
      *ok = false;
      return 0;
  }
}

std::string* find_prop(WindowRecord& w, const std::string& key, HANDLE** data) {
  for (auto& p : w.props) {
    if (names_equal(p.first, key.c_str())) {
      *data = &p.second;
      return &p.first;
    }
  }
  return nullptr;
}

// The name to pass to a property enumeration: an integer atom for "#n" names.
LPCSTR prop_name_arg(const std::string& key) {
  if (key.size() > 1 && key[0] == '#' && key.size() <= 6) {
    unsigned long n = 0;
    for (size_t i = 1; i < key.size(); ++i) {
      if (key[i] < '0' || key[i] > '9') return key.c_str();
      n = n * 10 + static_cast<unsigned long>(key[i] - '0');
    }
    if (n > 0 && n < 0xC000) return MAKEINTATOM(n);
  }
  return key.c_str();
}

}  // namespace
}  // namespace kvo

using namespace kvo;

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    LONG_PTR v = 0;
    return read_extra(*w, index, &v) ? v : 0;
  }
  return get_long(hwnd, index);
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    LONG_PTR old = 0;
    return write_extra(*w, index, value, &old) ? old : 0;
  }
  bool ok;
  return set_long(hwnd, index, value, &ok);
}

LONG GetWindowLong(HWND hwnd, int index) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    LONG v = 0;
    return read_extra(*w, index, &v) ? v : 0;
  }
  // Pointer-valued slots cannot be read through 32 bits without losing half of them.
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT) return 0;
  return static_cast<LONG>(get_long(hwnd, index));
}

LONG SetWindowLong(HWND hwnd, int index, LONG value) {
  WindowRecord* w = window_record(hwnd);
  if (!w) return 0;
  if (index >= 0) {
    LONG old = 0;
    return write_extra(*w, index, value, &old) ? old : 0;
  }
  if (index == GWLP_WNDPROC || index == GWLP_HINSTANCE || index == GWLP_HWNDPARENT) return 0;
  if (index == GWL_STYLE || index == GWL_EXSTYLE) {
    bool ok;
    return static_cast<LONG>(
        set_long(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value)), &ok));
  }
  bool ok;
  return static_cast<LONG>(set_long(hwnd, index, value, &ok));
}

WORD GetWindowWord(HWND hwnd, int index) {
  WindowRecord* w = window_record(hwnd);
  WORD v = 0;
  if (!w || !read_extra(*w, index, &v)) return 0;
  return v;
}

WORD SetWindowWord(HWND hwnd, int index, WORD value) {
  WindowRecord* w = window_record(hwnd);
  WORD old = 0;
  if (!w || !write_extra(*w, index, value, &old)) return 0;
  return old;
}

BOOL SetProp(HWND hwnd, LPCSTR name, HANDLE data) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !name) return FALSE;
  std::string key = name_key(name);
  if (key.empty()) return FALSE;
  HANDLE* slot = nullptr;
  if (find_prop(*w, key, &slot)) {
    *slot = data;
    return TRUE;
  }
  w->props.insert(w->props.begin(), {key, data});  // newest first, as enumeration sees them
  return TRUE;
}

HANDLE GetProp(HWND hwnd, LPCSTR name) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !name) return nullptr;
  HANDLE* slot = nullptr;
  return find_prop(*w, name_key(name), &slot) ? *slot : nullptr;
}

HANDLE RemoveProp(HWND hwnd, LPCSTR name) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !name) return nullptr;
  std::string key = name_key(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it) {
    if (names_equal(it->first, key.c_str())) {
      HANDLE data = it->second;
      w->props.erase(it);
      return data;
    }
  }
  return nullptr;
}

int EnumProps(HWND hwnd, PROPENUMPROC fn) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !fn) return -1;
  auto props = w->props;  // the callback may remove properties
  int result = -1;
  for (const auto& p : props) {
    result = fn(hwnd, prop_name_arg(p.first), p.second);
    if (!result) break;
  }
  return result;
}

int EnumPropsEx(HWND hwnd, PROPENUMPROCEX fn, LPARAM lParam) {
  WindowRecord* w = window_record(hwnd);
  if (!w || !fn) return -1;
  auto props = w->props;
  int result = -1;
  for (auto& p : props) {
    LPCSTR arg = prop_name_arg(p.first);
    LPSTR name = IS_INTRESOURCE(arg) ? const_cast<LPSTR>(arg) : p.first.data();
    result = fn(hwnd, name, p.second, static_cast<ULONG_PTR>(lParam));
    if (!result) break;
  }
  return result;
}

BOOL SetWindowText(HWND hwnd, LPCSTR text) {
  if (!window_record(hwnd)) return FALSE;
  return static_cast<BOOL>(send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)));
}

int GetWindowText(HWND hwnd, LPSTR text, int maxCount) {
  if (!text || maxCount <= 0) return 0;
  text[0] = '\0';
  if (!window_record(hwnd)) return 0;
  return static_cast<int>(
      send(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(text)));
}

int GetWindowTextLength(HWND hwnd) {
  if (!window_record(hwnd)) return 0;
  return static_cast<int>(send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

HMENU GetMenu(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  if (!w || is_child_style(w->style)) return nullptr;
  return reinterpret_cast<HMENU>(w->id_or_menu);
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  WindowRecord* w = window_record(hwnd);
  if (!w || w->is_root || is_child_style(w->style)) return FALSE;
  w->id_or_menu = reinterpret_cast<UINT_PTR>(menu);
  // The menu bar takes its height from the client area.
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}
