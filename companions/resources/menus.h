// Menus and accelerator tables of the resource stand-in, written as C++ tables and served
// in the Windows binary layouts (kelvo/win_menu.h) by name or id.
//
// A menu is a flat list of items with their depth; an item followed by deeper items is a
// popup holding them, and a null text is a separator:
//
//   static const ResMenuItem kEditorMenu[] = {
//       {0, "&Edit"},
//       {1, "&Entity...", 49836},
//       {1, nullptr},
//       {1, "&Delete\tDel", 49824, MF_GRAYED},
//   };
//   static const ResMenu kMenus[] = {{"EditorMenu", 0, kEditorMenu, std::size(kEditorMenu)}};
//   static const ResMenuTable kTable(kMenus, std::size(kMenus));
#pragma once

#include <cstddef>
#include <vector>

#include "kelvo/win_types.h"

struct ResMenuItem {
  int depth;
  const char* text;  // null: a separator
  UINT id = 0;
  UINT flags = 0;  // MF_GRAYED, MF_CHECKED, MF_MENUBARBREAK, MF_HELP, ...
};

// A menu known by name, or by id when the name is null.
struct ResMenu {
  const char* name;
  int id;
  const ResMenuItem* items;
  size_t count;
};

// Registers menus at load time; a name or id defined twice aborts the program.
struct ResMenuTable {
  ResMenuTable(const ResMenu* rows, size_t count);
};

// The layout of a menu; no bytes when the depths do not form a tree (the first item at a
// depth other than 0, a step down of more than one level, a separator holding items).
std::vector<BYTE> res_build_menu(const ResMenuItem* items, size_t count);
// The bytes of a menu by name, MAKEINTRESOURCE(id) or "#id"; null when there is none.
const void* res_menu_template(LPCSTR name, size_t* size);
// Adds or replaces a menu while the program runs; dropped when the library state is reset.
bool res_add_menu(const ResMenu& menu);

// An accelerator entry: FVIRTKEY with FSHIFT, FCONTROL, FALT, or a character.
struct ResAccel {
  BYTE virt;
  WORD key;
  WORD cmd;
};
struct ResAccelTable {
  ResAccelTable(const char* name, int id, const ResAccel* rows, size_t count);
};
std::vector<BYTE> res_build_accelerators(const ResAccel* rows, size_t count);
const void* res_accel_template(LPCSTR name, size_t* size);
