// Menus: menu bars and popups as handles to item lists, items by position and by command
// (searched depth first), texts, check marks, greyed and default states, and the
// destruction rules: a popup belongs to the menu holding it; DestroyMenu, DeleteMenu and
// ModifyMenu (replacing a popup) destroy it, RemoveMenu hands it back.
#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "kelvo/reset.h"
#include "platform/controls/internal.h"

namespace kvo::ctl {
namespace {

// A menu tree deeper than this is a cycle (a menu inserted into its own popup).
const int kMaxDepth = 32;

struct MenuTable {
  std::unordered_map<HMENU, std::unique_ptr<MenuRecord>> menus;
  uintptr_t next = 0x40010;
};

MenuTable& table() {
  static MenuTable t;
  return t;
}

void reset_menus() { table().menus.clear(); }
const KvoResetRegistrar kReset(&reset_menus);

bool find_command(HMENU h, UINT id, MenuItemRef* out, MenuItemRef* fallback, int depth) {
  MenuRecord* m = menu_record(h);
  if (!m || depth > kMaxDepth) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuEntry& it = m->items[i];
    if (it.flags & MF_POPUP) {
      if (find_command(it.popup, id, out, fallback, depth + 1)) return true;
      if (it.id == id && !fallback->menu) *fallback = {h, static_cast<int>(i)};
    } else if (it.id == id) {
      *out = {h, static_cast<int>(i)};
      return true;
    }
  }
  return false;
}

void destroy_tree(HMENU h, int depth) {
  MenuTable& t = table();
  auto it = t.menus.find(h);
  if (it == t.menus.end()) return;
  std::unique_ptr<MenuRecord> m = std::move(it->second);
  t.menus.erase(it);
  if (depth > kMaxDepth) return;
  for (const MenuEntry& e : m->items)
    if (e.flags & MF_POPUP) destroy_tree(e.popup, depth + 1);
}

// Builds an item from the arguments of AppendMenu / InsertMenu / ModifyMenu.
bool make_entry(UINT flags, UINT_PTR id, LPCSTR item, MenuEntry* out) {
  MenuEntry e;
  e.flags = flags & kItemFlagsMask;
  if (e.flags & MF_POPUP) {
    HMENU popup = reinterpret_cast<HMENU>(id);
    if (!menu_record(popup)) return false;
    e.popup = popup;
    e.id = static_cast<UINT>(id);
  } else {
    e.id = static_cast<UINT>(id);
  }
  if (e.flags & (MF_BITMAP | MF_OWNERDRAW)) {
    e.data = reinterpret_cast<ULONG_PTR>(item);
  } else if (!(e.flags & MF_SEPARATOR)) {
    if (item)
      e.text = item;
    else if (!(e.flags & MF_POPUP))
      e.flags |= MF_SEPARATOR;  // a string item without text
  }
  *out = std::move(e);
  return true;
}

}  // namespace

MenuRecord* menu_record(HMENU menu) {
  if (!menu) return nullptr;
  auto& menus = table().menus;
  auto it = menus.find(menu);
  return it == menus.end() ? nullptr : it->second.get();
}

HMENU new_menu(bool popup) {
  MenuTable& t = table();
  HMENU h = reinterpret_cast<HMENU>(t.next);
  t.next += 4;
  auto m = std::make_unique<MenuRecord>();
  m->popup = popup;
  t.menus.emplace(h, std::move(m));
  return h;
}

MenuItemRef menu_find_command(HMENU menu, UINT command) {
  MenuItemRef found, fallback;
  if (find_command(menu, command, &found, &fallback, 0)) return found;
  return fallback;
}

MenuItemRef menu_locate(HMENU menu, UINT position, UINT flags) {
  if (flags & MF_BYPOSITION) {
    MenuRecord* m = menu_record(menu);
    if (!m || position >= m->items.size()) return {};
    return {menu, static_cast<int>(position)};
  }
  return menu_find_command(menu, position);
}

MenuEntry* menu_entry(const MenuItemRef& ref) {
  MenuRecord* m = menu_record(ref.menu);
  if (!m || ref.position < 0 || static_cast<size_t>(ref.position) >= m->items.size())
    return nullptr;
  return &m->items[static_cast<size_t>(ref.position)];
}

bool menu_parent_of(HMENU root, HMENU sub, MenuItemRef* out, int depth) {
  MenuRecord* m = menu_record(root);
  if (!m || depth > kMaxDepth) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuEntry& e = m->items[i];
    if (!(e.flags & MF_POPUP)) continue;
    if (e.popup == sub) {
      *out = {root, static_cast<int>(i)};
      return true;
    }
    if (menu_parent_of(e.popup, sub, out, depth + 1)) return true;
  }
  return false;
}

bool menu_is_system(HMENU menu) {
  MenuRecord* m = menu_record(menu);
  return m && m->system;
}

std::string menu_item_texts(HMENU menu) {
  std::string out;
  MenuRecord* m = menu_record(menu);
  if (!m) return out;
  for (size_t i = 0; i < m->items.size(); ++i) {
    if (i) out += '\n';
    const MenuEntry& e = m->items[i];
    out += (e.flags & MF_SEPARATOR) ? std::string("-") : e.text;
  }
  return out;
}

}  // namespace kvo::ctl

using namespace kvo::ctl;

HMENU CreateMenu(void) { return new_menu(false); }
HMENU CreatePopupMenu(void) { return new_menu(true); }

BOOL DestroyMenu(HMENU menu) {
  if (!menu_record(menu)) return FALSE;
  destroy_tree(menu, 0);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return menu_record(menu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR item) {
  MenuRecord* m = menu_record(menu);
  MenuEntry e;
  if (!m || !make_entry(flags, id, item, &e)) return FALSE;
  if (e.popup == menu) return FALSE;
  m->items.push_back(std::move(e));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  MenuRecord* m = menu_record(menu);
  MenuEntry e;
  if (!m || !make_entry(flags, id, item, &e)) return FALSE;
  if (e.popup == menu) return FALSE;
  HMENU target = menu;
  size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    if (position != static_cast<UINT>(-1) && position < m->items.size()) at = position;
  } else {
    MenuItemRef ref = menu_find_command(menu, position);
    if (ref.menu) {
      target = ref.menu;
      at = static_cast<size_t>(ref.position);
    }
  }
  MenuRecord* t = menu_record(target);
  t->items.insert(t->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(e));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR item) {
  MenuItemRef ref = menu_locate(menu, position, flags);
  MenuEntry* old = menu_entry(ref);
  MenuEntry e;
  if (!old || !make_entry(flags, id, item, &e)) return FALSE;
  if (e.popup == ref.menu) return FALSE;
  HMENU old_popup = (old->flags & MF_POPUP) ? old->popup : nullptr;
  *old = std::move(e);
  if (old_popup && old_popup != old->popup) destroy_tree(old_popup, 0);
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  MenuItemRef ref = menu_locate(menu, position, flags);
  MenuEntry* e = menu_entry(ref);
  if (!e) return FALSE;
  HMENU popup = (e->flags & MF_POPUP) ? e->popup : nullptr;
  MenuRecord* m = menu_record(ref.menu);
  m->items.erase(m->items.begin() + ref.position);
  if (popup) destroy_tree(popup, 0);
  return TRUE;
}

BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  MenuItemRef ref = menu_locate(menu, position, flags);
  if (!menu_entry(ref)) return FALSE;
  MenuRecord* m = menu_record(ref.menu);
  m->items.erase(m->items.begin() + ref.position);
  return TRUE;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT flags) {
  MenuEntry* e = menu_entry(menu_locate(menu, id, flags));
  if (!e) return static_cast<DWORD>(-1);
  DWORD previous = e->flags & MF_CHECKED;
  e->flags = (e->flags & ~static_cast<UINT>(MF_CHECKED)) | (flags & MF_CHECKED);
  return previous;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  MenuItemRef ref = menu_locate(menu, check, flags);
  MenuRecord* m = menu_record(ref.menu);
  if (!m) return FALSE;
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuEntry& e = m->items[i];
    UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : e.id;
    if (key < first || key > last || (e.flags & MF_POPUP)) continue;
    if (static_cast<int>(i) == ref.position)
      e.flags |= MF_CHECKED | MFT_RADIOCHECK;
    else
      e.flags &= ~static_cast<UINT>(MF_CHECKED);
  }
  return TRUE;
}

BOOL EnableMenuItem(HMENU menu, UINT id, UINT flags) {
  MenuEntry* e = menu_entry(menu_locate(menu, id, flags));
  if (!e) return -1;
  const UINT mask = MF_GRAYED | MF_DISABLED;
  BOOL previous = static_cast<BOOL>(e->flags & mask);
  e->flags = (e->flags & ~mask) | (flags & mask);
  return previous;
}

BOOL HiliteMenuItem(HWND, HMENU menu, UINT id, UINT flags) {
  MenuEntry* e = menu_entry(menu_locate(menu, id, flags));
  if (!e) return FALSE;
  e->flags = (e->flags & ~static_cast<UINT>(MF_HILITE)) | (flags & MF_HILITE);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  MenuRecord* m = menu_record(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  if (position < 0) return static_cast<UINT>(-1);
  MenuEntry* e = menu_entry({menu, position});
  if (!e || (e->flags & MF_POPUP)) return static_cast<UINT>(-1);
  return e->id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  if (position < 0) return nullptr;
  MenuEntry* e = menu_entry({menu, position});
  return e && (e->flags & MF_POPUP) ? e->popup : nullptr;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  MenuEntry* e = menu_entry(menu_locate(menu, id, flags));
  if (!e) return static_cast<UINT>(-1);
  if (e->flags & MF_POPUP) {
    MenuRecord* sub = menu_record(e->popup);
    UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    return (count << 8) | (e->flags & 0xFF);
  }
  return e->flags;
}

int GetMenuString(HMENU menu, UINT id, LPSTR text, int max, UINT flags) {
  if (text && max > 0) text[0] = '\0';
  MenuEntry* e = menu_entry(menu_locate(menu, id, flags));
  if (!e || (e->flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW))) return 0;
  if (!text || max <= 0) return static_cast<int>(e->text.size());
  size_t n = std::min(e->text.size(), static_cast<size_t>(max - 1));
  std::memcpy(text, e->text.data(), n);
  text[n] = '\0';
  return static_cast<int>(n);
}

UINT GetMenuDefaultItem(HMENU menu, UINT by_position, UINT) {
  MenuRecord* m = menu_record(menu);
  if (!m) return static_cast<UINT>(-1);
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].flags & MF_DEFAULT) return by_position ? static_cast<UINT>(i) : m->items[i].id;
  return static_cast<UINT>(-1);
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT by_position) {
  MenuRecord* m = menu_record(menu);
  if (!m) return FALSE;
  MenuItemRef ref;
  if (item != static_cast<UINT>(-1)) {
    ref = by_position ? menu_locate(menu, item, MF_BYPOSITION) : MenuItemRef{};
    if (!by_position) {
      for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].id == item) ref = {menu, static_cast<int>(i)};
    }
    if (ref.menu != menu) return FALSE;
  }
  for (auto& e : m->items) e.flags &= ~static_cast<UINT>(MF_DEFAULT);
  if (ref.menu) m->items[static_cast<size_t>(ref.position)].flags |= MF_DEFAULT;
  return TRUE;
}

BOOL DrawMenuBar(HWND window) { return IsWindow(window); }
