// Menu templates of the resource library layer. It holds the registry of menu tables and the
// builder of the Windows menu layout (version 0).
#include "companions/resources/menus.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "companions/resources/dialogs.h"
#include "kelvo/reset.h"
#include "kelvo/win_menu.h"

namespace {

// A fixed entry starts with a row and gets its bytes on first use; an added entry has its bytes
// from the start and no row. A named entry has id -1.
struct MenuEntry {
  std::string name;  // empty: known by id
  int id = -1;
  const ResMenu* row = nullptr;
  std::unique_ptr<std::vector<BYTE>> bytes;
};

// Menus registered by ResMenuTable go to fixed, those of res_add_menu to added. Lookups try added
// first, so an added menu hides a fixed one of the same name or id.
struct MenuRegistry {
  std::vector<std::unique_ptr<MenuEntry>> fixed;
  std::vector<std::unique_ptr<MenuEntry>> added;
};

// A function-local static, so it exists as soon as the first ResMenuTable constructor of any
// source file needs it, whatever the order of start-up.
MenuRegistry& registry() {
  static MenuRegistry r;
  return r;
}

// Fixed menus hidden by added ones show again. Pointers handed out for added menus become invalid.
void reset_added_menus() { registry().added.clear(); }
const KvoResetRegistrar kReset(&reset_added_menus);

// Ids match only entries without a name and names only entries with one, so a named menu is not
// found through the id in its row.
bool entry_matches(const MenuEntry& e, LPCSTR name) {
  int id = res_name_id(name);
  if (id >= 0) return e.name.empty() && e.id == id;
  return !e.name.empty() && res_names_equal(e.name.c_str(), name);
}

MenuEntry* find_entry(std::vector<std::unique_ptr<MenuEntry>>& list, LPCSTR name) {
  for (auto& e : list)
    if (entry_matches(*e, name)) return e.get();
  return nullptr;
}

// A name takes precedence and the row's id is dropped, so that two rows with the same name count
// as duplicates even if their ids differ.
std::unique_ptr<MenuEntry> make_entry(const ResMenu& m) {
  auto e = std::make_unique<MenuEntry>();
  if (m.name) e->name = m.name;
  e->id = m.name ? -1 : m.id;
  return e;
}

// Builds a fixed menu on first request and keeps the result. A malformed one is kept as an empty
// vector, so it is not built again and reads as absent.
const std::vector<BYTE>* entry_bytes(MenuEntry& e) {
  if (!e.bytes && e.row)
    e.bytes = std::make_unique<std::vector<BYTE>>(res_build_menu(e.row->items, e.row->count));
  return e.bytes && !e.bytes->empty() ? e.bytes.get() : nullptr;
}

void put16(std::vector<BYTE>& out, WORD v) {
  out.push_back(static_cast<BYTE>(v & 0xFF));
  out.push_back(static_cast<BYTE>(v >> 8));
}

const void* lookup_menu(LPCSTR name, size_t* size) { return res_menu_template(name, size); }
const bool kMenuKind = [] {
  res_register_resource_kind(4, &lookup_menu);
  return true;
}();

}  // namespace

// The tree is read from the depths by looking one item ahead: depth 0 followed by depth 1 makes
// the first a popup. Any valid menu has at least the four header bytes, so an empty result always
// means failure.
std::vector<BYTE> res_build_menu(const ResMenuItem* items, size_t count) {
  if (!items || !count || items[0].depth != 0) return {};
  std::vector<BYTE> out;
  put16(out, 0);
  put16(out, 0);
  for (size_t i = 0; i < count; ++i) {
    const ResMenuItem& it = items[i];
    // Zero after the final item, which can therefore never be a popup.
    int next_depth = i + 1 < count ? items[i + 1].depth : 0;
    if (it.depth < 0 || next_depth > it.depth + 1) return {};
    bool popup = next_depth == it.depth + 1;
    if (popup && !it.text) return {};  // a separator cannot hold items
    // The item is the last of its level when no later item at its depth follows before
    // the level closes.
    bool last = true;
    // Deeper items are passed over. In the display menu "&Zoom" meets "&Shadow" at its own depth
    // and is not last, while "&Fit in Window" meets a shallower item first and is.
    for (size_t j = i + 1; j < count; ++j) {
      if (items[j].depth < it.depth) break;
      if (items[j].depth == it.depth) {
        last = false;
        break;
      }
    }
    // These two bits follow from the depths alone, so any the caller set are removed first.
    UINT flags = it.flags & ~static_cast<UINT>(MF_POPUP | MF_END);
    if (!it.text) flags |= MF_SEPARATOR;
    if (popup) flags |= MF_POPUP;
    if (last) flags |= MF_END;
    put16(out, static_cast<WORD>(flags));
    // The Windows layout has no id word for a popup; writing one would shift all that follows.
    if (!popup) put16(out, static_cast<WORD>(it.text ? it.id : 0));
    for (char16_t c : res_to_utf16(it.text ? it.text : "")) put16(out, c);
    put16(out, 0);
  }
  return out;
}

// Keeps the address of each row, so rows and their items must outlive the registry. Depths are not
// checked until the menu is first asked for.
ResMenuTable::ResMenuTable(const ResMenu* rows, size_t count) {
  auto& fixed = registry().fixed;
  for (size_t i = 0; i < count; ++i) {
    auto e = make_entry(rows[i]);
    e->row = &rows[i];
    for (auto& other : fixed) {
      if (other->name == e->name && other->id == e->id) {
        std::fprintf(stderr, "menu %s (%d) is defined twice\n", e->name.c_str(), e->id);
        std::abort();
      }
    }
    fixed.push_back(std::move(e));
  }
}

// The pointer to an added menu holds only until that menu is replaced or the added menus are
// cleared.
const void* res_menu_template(LPCSTR name, size_t* size) {
  if (!name) return nullptr;
  MenuRegistry& reg = registry();
  const std::vector<BYTE>* bytes = nullptr;
  if (MenuEntry* e = find_entry(reg.added, name)) bytes = entry_bytes(*e);
  if (!bytes)
    if (MenuEntry* e = find_entry(reg.fixed, name)) bytes = entry_bytes(*e);
  if (!bytes) return nullptr;
  if (size) *size = bytes->size();
  return bytes->data();
}

// Builds the bytes before touching the registry, so a malformed menu leaves the present one in
// place. The caller's items are not needed afterwards.
bool res_add_menu(const ResMenu& menu) {
  std::vector<BYTE> bytes = res_build_menu(menu.items, menu.count);
  if (bytes.empty()) return false;
  auto e = make_entry(menu);
  e->bytes = std::make_unique<std::vector<BYTE>>(std::move(bytes));
  auto& added = registry().added;
  for (auto& other : added) {
    if (other->name == e->name && other->id == e->id) {
      // Frees the replaced entry together with its bytes.
      other = std::move(e);
      return true;
    }
  }
  added.push_back(std::move(e));
  return true;
}
