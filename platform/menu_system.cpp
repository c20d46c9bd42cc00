// Menus and windows: menu templates from the resource stand-in (LoadMenu,
// LoadMenuIndirect), the system menu of a window, popup tracking answered by the
// automation layer, and the menus that go with a window when it is destroyed.
#include <unordered_map>

#include "companions/resources/dialogs.h"
#include "companions/resources/menus.h"
#include "kelvo/reset.h"
#include "platform/controls/internal.h"
#include "platform/window_hooks.h"

namespace kvo::ctl {
namespace {

const int kMaxTemplateDepth = 16;

std::unordered_map<HWND, HMENU>& system_menus() {
  // Never destroyed: a host may free its models from its own static destructors.
  static auto& map = *new std::unordered_map<HWND, HMENU>;
  return map;
}

void reset_system_menus() { system_menus().clear(); }
const KvoResetRegistrar kReset(&reset_system_menus);

// A window's menus go with it: its system-menu copy and, for a top-level window, its bar.
void window_destroyed(HWND hwnd) {
  auto& map = system_menus();
  auto it = map.find(hwnd);
  if (it != map.end()) {
    DestroyMenu(it->second);
    map.erase(it);
  }
  if (!(GetWindowLong(hwnd, GWL_STYLE) & WS_CHILD)) {
    HMENU bar = GetMenu(hwnd);
    if (menu_record(bar)) DestroyMenu(bar);
  }
}

const bool kHooked = [] {
  kvo_on_window_destroyed(&window_destroyed);
  return true;
}();

struct TemplateReader {
  const BYTE* p;
  size_t size;
  size_t pos = 0;
  bool u16(WORD* v) {
    if (size - pos < 2) return false;
    *v = static_cast<WORD>(p[pos] | (p[pos + 1] << 8));
    pos += 2;
    return true;
  }
  bool text(std::string* out) {
    std::u16string s;
    for (;;) {
      WORD c;
      if (!u16(&c)) return false;
      if (!c) break;
      s.push_back(static_cast<char16_t>(c));
    }
    *out = res_from_utf16(s.data(), s.size());
    return true;
  }
};

bool read_level(TemplateReader& r, HMENU menu, int depth) {
  if (depth > kMaxTemplateDepth) return false;
  for (;;) {
    WORD flags, id = 0;
    std::string text;
    if (!r.u16(&flags)) return false;
    if (!(flags & MF_POPUP) && !r.u16(&id)) return false;
    if (!r.text(&text)) return false;
    UINT state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK |
                          MF_HELP | MF_DEFAULT);
    if (flags & MF_POPUP) {
      HMENU sub = CreatePopupMenu();
      if (!read_level(r, sub, depth + 1)) {
        DestroyMenu(sub);
        return false;
      }
      AppendMenu(menu, MF_POPUP | MF_STRING | state, reinterpret_cast<UINT_PTR>(sub), text.c_str());
    } else if ((flags & MF_SEPARATOR) || (id == 0 && text.empty())) {
      AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      AppendMenu(menu, MF_STRING | state, id, text.c_str());
    }
    if (flags & MF_END) return true;
  }
}

HMENU load_template(const void* bytes, size_t size) {
  if (!bytes) return nullptr;
  TemplateReader r{static_cast<const BYTE*>(bytes), size};
  WORD version, offset;
  if (!r.u16(&version) || !r.u16(&offset) || version != 0) return nullptr;
  if (offset > r.size - r.pos) return nullptr;
  r.pos += offset;
  HMENU menu = CreateMenu();
  if (!read_level(r, menu, 0)) {
    DestroyMenu(menu);
    return nullptr;
  }
  return menu;
}

HMENU make_system_menu(HWND hwnd) {
  DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
  DWORD ex = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
  HMENU m = CreatePopupMenu();
  menu_record(m)->system = true;
  if (is_dialog(hwnd) || (ex & WS_EX_DLGMODALFRAME)) {
    AppendMenu(m, MF_STRING, SC_MOVE, "&Move");
    AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    return m;
  }
  bool sized = (style & (WS_MINIMIZE | WS_MAXIMIZE)) != 0;
  AppendMenu(m, MF_STRING | (sized ? 0 : MF_GRAYED), SC_RESTORE, "&Restore");
  AppendMenu(m, MF_STRING | ((style & WS_MAXIMIZE) ? MF_GRAYED : 0), SC_MOVE, "&Move");
  AppendMenu(m, MF_STRING | ((style & WS_THICKFRAME) ? 0 : MF_GRAYED), SC_SIZE, "&Size");
  AppendMenu(m, MF_STRING | ((style & WS_MINIMIZEBOX) ? 0 : MF_GRAYED), SC_MINIMIZE, "Mi&nimize");
  AppendMenu(m, MF_STRING | ((style & WS_MAXIMIZEBOX) ? 0 : MF_GRAYED), SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(m, MF_SEPARATOR, 0, nullptr);
  AppendMenu(m, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  return m;
}

}  // namespace

HMENU existing_system_menu(HWND hwnd) {
  auto& map = system_menus();
  auto it = map.find(hwnd);
  return it == map.end() ? nullptr : it->second;
}

}  // namespace kvo::ctl

using namespace kvo::ctl;

HMENU LoadMenu(HINSTANCE, LPCSTR name) {
  size_t size = 0;
  const void* bytes = res_menu_template(name, &size);
  return bytes ? load_template(bytes, size) : nullptr;
}

HMENU LoadMenuIndirect(LPCMENUTEMPLATE tmpl) {
  // A template of the caller's own: a menu template never exceeds 64 KB.
  return load_template(tmpl, 0x10000);
}

HMENU GetSystemMenu(HWND window, BOOL revert) {
  if (!IsWindow(window)) return nullptr;
  auto& map = system_menus();
  auto it = map.find(window);
  if (revert) {
    if (it != map.end()) {
      DestroyMenu(it->second);
      map.erase(it);
    }
    return nullptr;
  }
  if (it != map.end()) {
    if (IsMenu(it->second)) return it->second;
    map.erase(it);
  }
  if (!(GetWindowLong(window, GWL_STYLE) & WS_SYSMENU)) return nullptr;
  HMENU m = make_system_menu(window);
  map[window] = m;
  return m;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int, int, int, HWND owner, const RECT*) {
  if (!IsMenu(menu) || !IsWindow(owner)) return FALSE;
  bool notify_owner = !(flags & TPM_NONOTIFY);
  bool system = menu_is_system(menu);
  SendMessage(owner, WM_ENTERMENULOOP, TRUE, 0);
  if (notify_owner && IsMenu(menu)) {
    SendMessage(owner, WM_INITMENU, reinterpret_cast<WPARAM>(menu), 0);
    if (IsMenu(menu))
      SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, system));
  }
  std::string items = menu_item_texts(menu);
  UINT chosen = IsMenu(menu) ? auto_choose_menu(menu, owner) : 0;
  if (chosen) {
    // The user opens the popups on the way to the item, then the item must be enabled.
    MenuItemRef ref = menu_find_command(menu, chosen);
    if (ref.menu && ref.menu != menu && notify_owner) {
      MenuItemRef up;
      if (menu_parent_of(menu, ref.menu, &up))
        SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(ref.menu),
                    MAKELPARAM(up.position, FALSE));
      ref = menu_find_command(menu, chosen);
    }
    MenuEntry* e = menu_entry(ref);
    if (!e || (e->flags & (MF_POPUP | MF_SEPARATOR | MF_GRAYED | MF_DISABLED))) chosen = 0;
  }
  ::ui::ShownItem shown{KVO_SHOWN_MENU, static_cast<int>(chosen),     owner, "", items,
                        flags,          static_cast<INT_PTR>(chosen), 0};
  auto_record(shown);
  if (IsWindow(owner)) {
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (IsWindow(owner)) SendMessage(owner, WM_EXITMENULOOP, TRUE, 0);
  }
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  if (chosen && IsWindow(owner)) PostMessage(owner, system ? WM_SYSCOMMAND : WM_COMMAND, chosen, 0);
  return TRUE;
}
