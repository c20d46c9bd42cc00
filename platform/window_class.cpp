// Window classes: registration (a name once per instance, a global name once in all),
// lookup as CreateWindowEx does it (local class of the instance, global class, built-in
// class), class longs and class extra bytes, and the shared atom table that also numbers
// registered window messages.
#include <cstring>

#include "platform/window_manager.h"

namespace kvo {
namespace {

struct AtomTable {
  std::vector<std::string> names;  // index i holds atom 0xC000 + i
};

AtomTable& atoms() {
  static AtomTable t;  // kept across resets: modules keep the numbers they were given
  return t;
}

bool is_global(const ClassRecord& c) { return c.system || (c.style & CS_GLOBALCLASS) != 0; }

bool class_matches_name(const ClassRecord& c, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return c.atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
  return names_equal(c.name, name);
}

ClassRecord* add_class(const WNDCLASSEX& wc, bool system) {
  if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName) return nullptr;
  if (!wc.lpfnWndProc || wc.cbClsExtra < 0 || wc.cbWndExtra < 0) return nullptr;
  // Windows refuses extra byte counts beyond a few kilobytes; so do we, before allocating.
  if (wc.cbClsExtra > 4096 || wc.cbWndExtra > 4096) return nullptr;
  bool global = system || (wc.style & CS_GLOBALCLASS) != 0;
  for (const auto& c : wm().classes) {
    if (!names_equal(c->name, wc.lpszClassName)) continue;
    if (c->system && system) return nullptr;
    if (c->system) continue;  // an application class may take a built-in name for itself
    if (global || is_global(*c) || c->instance == wc.hInstance) return nullptr;
  }
  auto rec = std::make_unique<ClassRecord>();
  rec->name = wc.lpszClassName;
  rec->atom = user_atom(rec->name);
  rec->style = wc.style;
  rec->proc = wc.lpfnWndProc;
  rec->cls_extra = wc.cbClsExtra;
  rec->wnd_extra = wc.cbWndExtra;
  rec->instance = wc.hInstance;
  rec->icon = wc.hIcon;
  rec->icon_small = wc.hIconSm;
  rec->cursor = wc.hCursor;
  rec->background = wc.hbrBackground;
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
    rec->menu_text = wc.lpszMenuName;
    rec->menu_name = rec->menu_text.c_str();
  } else {
    rec->menu_name = wc.lpszMenuName;
  }
  rec->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  rec->system = system;
  wm().classes.push_back(std::move(rec));
  return wm().classes.back().get();
}

WNDCLASSEX from_wndclass(const WNDCLASS& wc) {
  WNDCLASSEX ex{};
  ex.cbSize = sizeof(WNDCLASSEX);
  ex.style = wc.style;
  ex.lpfnWndProc = wc.lpfnWndProc;
  ex.cbClsExtra = wc.cbClsExtra;
  ex.cbWndExtra = wc.cbWndExtra;
  ex.hInstance = wc.hInstance;
  ex.hIcon = wc.hIcon;
  ex.hCursor = wc.hCursor;
  ex.hbrBackground = wc.hbrBackground;
  ex.lpszMenuName = wc.lpszMenuName;
  ex.lpszClassName = wc.lpszClassName;
  return ex;
}

// The class a GetClassInfo call names: as CreateWindowEx finds it.
ClassRecord* class_for_info(HINSTANCE inst, LPCSTR name) { return find_class(name, inst); }

bool read_extra(const std::vector<unsigned char>& bytes, int index, size_t size, void* out) {
  if (index < 0 || static_cast<size_t>(index) + size > bytes.size()) return false;
  std::memcpy(out, bytes.data() + index, size);
  return true;
}

bool write_extra(std::vector<unsigned char>& bytes, int index, size_t size, const void* in) {
  if (index < 0 || static_cast<size_t>(index) + size > bytes.size()) return false;
  std::memcpy(bytes.data() + index, in, size);
  return true;
}

}  // namespace

bool names_equal(const std::string& a, const char* b) {
  if (!b) return false;
  size_t n = std::strlen(b);
  if (n != a.size()) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return false;
  }
  return true;
}

std::string name_key(LPCSTR name) {
  if (!name) return std::string();
  if (IS_INTRESOURCE(name)) return "#" + std::to_string(reinterpret_cast<ULONG_PTR>(name));
  return name;
}

ATOM user_atom(const std::string& name) {
  auto& t = atoms().names;
  for (size_t i = 0; i < t.size(); ++i)
    if (names_equal(t[i], name.c_str())) return static_cast<ATOM>(0xC000 + i);
  if (t.size() >= 0x4000) return 0;  // the atom range is used up
  t.push_back(name);
  return static_cast<ATOM>(0xC000 + t.size() - 1);
}

const std::string* user_atom_name(ATOM atom) {
  auto& t = atoms().names;
  if (atom < 0xC000 || static_cast<size_t>(atom - 0xC000) >= t.size()) return nullptr;
  return &t[atom - 0xC000];
}

ClassRecord* find_class(LPCSTR name, HINSTANCE inst) {
  if (!name) return nullptr;
  auto& classes = wm().classes;
  for (auto& c : classes)
    if (!is_global(*c) && c->instance == inst && class_matches_name(*c, name)) return c.get();
  for (auto& c : classes)
    if (!c->system && is_global(*c) && class_matches_name(*c, name)) return c.get();
  for (auto& c : classes)
    if (c->system && class_matches_name(*c, name)) return c.get();
  return nullptr;
}

ATOM register_system_class(const WNDCLASSEX& wc) {
  ClassRecord* c = add_class(wc, true);
  return c ? c->atom : 0;
}

ClassRecord* class_of(HWND hwnd) {
  WindowRecord* w = window_record(hwnd);
  return w ? w->cls : nullptr;
}

void reset_classes() {
  auto& classes = wm().classes;
  std::vector<std::unique_ptr<ClassRecord>> kept;
  for (auto& c : classes) {
    if (!c->system) continue;
    c->windows = 0;
    kept.push_back(std::move(c));
  }
  classes = std::move(kept);
}

}  // namespace kvo

using namespace kvo;

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc) return 0;
  ClassRecord* c = add_class(from_wndclass(*wc), false);
  return c ? c->atom : 0;
}

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  if (!wc || wc->cbSize != sizeof(WNDCLASSEX)) return 0;
  ClassRecord* c = add_class(*wc, false);
  return c ? c->atom : 0;
}

BOOL UnregisterClass(LPCSTR className, HINSTANCE inst) {
  if (!className) return FALSE;
  auto& classes = wm().classes;
  for (auto it = classes.begin(); it != classes.end(); ++it) {
    ClassRecord& c = **it;
    if (c.system || c.instance != inst || !class_matches_name(c, className)) continue;
    if (c.windows > 0) return FALSE;  // a class with live windows stays
    classes.erase(it);
    return TRUE;
  }
  return FALSE;
}

BOOL GetClassInfoEx(HINSTANCE inst, LPCSTR className, WNDCLASSEX* wc) {
  ClassRecord* c = class_for_info(inst, className);
  if (!c || !wc) return FALSE;
  wc->cbSize = sizeof(WNDCLASSEX);
  wc->style = c->style;
  wc->lpfnWndProc = c->proc;
  wc->cbClsExtra = c->cls_extra;
  wc->cbWndExtra = c->wnd_extra;
  wc->hInstance = c->instance;
  wc->hIcon = c->icon;
  wc->hCursor = c->cursor;
  wc->hbrBackground = c->background;
  wc->lpszMenuName = c->menu_name;
  wc->lpszClassName = c->name.c_str();
  wc->hIconSm = c->icon_small;
  return c->atom;
}

BOOL GetClassInfo(HINSTANCE inst, LPCSTR className, WNDCLASS* wc) {
  WNDCLASSEX ex{};
  BOOL found = GetClassInfoEx(inst, className, &ex);
  if (!found || !wc) return FALSE;
  wc->style = ex.style;
  wc->lpfnWndProc = ex.lpfnWndProc;
  wc->cbClsExtra = ex.cbClsExtra;
  wc->cbWndExtra = ex.cbWndExtra;
  wc->hInstance = ex.hInstance;
  wc->hIcon = ex.hIcon;
  wc->hCursor = ex.hCursor;
  wc->hbrBackground = ex.hbrBackground;
  wc->lpszMenuName = ex.lpszMenuName;
  wc->lpszClassName = ex.lpszClassName;
  return found;
}

int GetClassName(HWND hwnd, LPSTR name, int maxCount) {
  ClassRecord* c = class_of(hwnd);
  if (!c || !name || maxCount <= 0) return 0;
  size_t n = c->name.size();
  if (n > static_cast<size_t>(maxCount - 1)) n = static_cast<size_t>(maxCount - 1);
  std::memcpy(name, c->name.data(), n);
  name[n] = '\0';
  return static_cast<int>(n);
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
  ClassRecord* c = class_of(hwnd);
  if (!c) return 0;
  if (index >= 0) {
    ULONG_PTR v = 0;
    return read_extra(c->extra, index, sizeof v, &v) ? v : 0;
  }
  switch (index) {
    case GCLP_MENUNAME:
      return reinterpret_cast<ULONG_PTR>(c->menu_name);
    case GCLP_HBRBACKGROUND:
      return reinterpret_cast<ULONG_PTR>(c->background);
    case GCLP_HCURSOR:
      return reinterpret_cast<ULONG_PTR>(c->cursor);
    case GCLP_HICON:
      return reinterpret_cast<ULONG_PTR>(c->icon);
    case GCLP_HICONSM:
      return reinterpret_cast<ULONG_PTR>(c->icon_small);
    case GCLP_HMODULE:
      return reinterpret_cast<ULONG_PTR>(c->instance);
    case GCLP_WNDPROC:
      return reinterpret_cast<ULONG_PTR>(c->proc);
    case GCL_CBWNDEXTRA:
      return static_cast<ULONG_PTR>(c->wnd_extra);
    case GCL_CBCLSEXTRA:
      return static_cast<ULONG_PTR>(c->cls_extra);
    case GCL_STYLE:
      return c->style;
    case GCW_ATOM:
      return c->atom;
    default:
      return 0;
  }
}

ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
  ClassRecord* c = class_of(hwnd);
  if (!c) return 0;
  ULONG_PTR old = GetClassLongPtr(hwnd, index);
  if (index >= 0) {
    ULONG_PTR v = static_cast<ULONG_PTR>(value);
    return write_extra(c->extra, index, sizeof v, &v) ? old : 0;
  }
  switch (index) {
    case GCLP_HBRBACKGROUND:
      c->background = reinterpret_cast<HBRUSH>(value);
      break;
    case GCLP_HCURSOR:
      c->cursor = reinterpret_cast<HCURSOR>(value);
      break;
    case GCLP_HICON:
      c->icon = reinterpret_cast<HICON>(value);
      break;
    case GCLP_HICONSM:
      c->icon_small = reinterpret_cast<HICON>(value);
      break;
    case GCLP_HMODULE:
      c->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case GCLP_WNDPROC:
      if (!value) return 0;
      c->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GCL_STYLE:
      c->style = static_cast<UINT>(value);
      break;
    case GCLP_MENUNAME:
      if (value && !IS_INTRESOURCE(reinterpret_cast<LPCSTR>(value))) {
        c->menu_text = reinterpret_cast<LPCSTR>(value);
        c->menu_name = c->menu_text.c_str();
      } else {
        c->menu_name = reinterpret_cast<LPCSTR>(value);
      }
      break;
    default:
      return 0;  // the extra sizes and the atom are fixed at registration
  }
  return old;
}

DWORD GetClassLong(HWND hwnd, int index) {
  ClassRecord* c = class_of(hwnd);
  if (!c) return 0;
  if (index >= 0) {
    DWORD v = 0;
    return read_extra(c->extra, index, sizeof v, &v) ? v : 0;
  }
  switch (index) {
    case GCL_CBWNDEXTRA:
    case GCL_CBCLSEXTRA:
    case GCL_STYLE:
    case GCW_ATOM:
      return static_cast<DWORD>(GetClassLongPtr(hwnd, index));
    default:
      return 0;  // pointer-valued: only GetClassLongPtr reads those
  }
}

DWORD SetClassLong(HWND hwnd, int index, LONG value) {
  ClassRecord* c = class_of(hwnd);
  if (!c) return 0;
  if (index >= 0) {
    DWORD old = 0;
    DWORD v = static_cast<DWORD>(value);
    if (!read_extra(c->extra, index, sizeof old, &old)) return 0;
    write_extra(c->extra, index, sizeof v, &v);
    return old;
  }
  if (index == GCL_STYLE) return static_cast<DWORD>(SetClassLongPtr(hwnd, index, value));
  return 0;
}

UINT RegisterWindowMessage(LPCSTR name) {
  if (!name || IS_INTRESOURCE(name) || !*name) return 0;
  return user_atom(name);
}
