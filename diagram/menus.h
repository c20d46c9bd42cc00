// The menus of a diagram window: the check marks and enabling of the Editor, Display and
// window menus derived from the window's state, the level and option items of a popup
// built from "DisplayMenu", and the menu-layout preferences of W116.
#pragma once

#include <cstdint>

#include "kelvo/api.h"
#include "kelvo/win_types.h"

// Sets (MF_CHECKED) or removes (0) the check marks and enabling from the window's state.
void KelvoCheckMenus(HWND window, UINT check);
// Applies the menu-layout preferences of W116; the previous word does not change the
// result, every step follows the current menu and W116.
void MenusApplyPrefs(HWND window, uint32_t previous);
// The report items of popup 6 of the window menu (a separator and four items) are there
// exactly when W116 bit 0x20 is set: appended or removed to make it so.
void MenuApplyReportItems(HWND window);
// Checks or unchecks every display option item of a popup built from "DisplayMenu".
void DisplayMenuCheckOptions(HWND window, HMENU menu);
// The level popup's check marks, the greying that follows the level, the option check
// marks and the enabling of 49923 in a popup built from "DisplayMenu".
void DisplayMenuFixups(HWND window, HMENU menu, int enable);
// The first command of a menu, descending through first items; 0 when there is none.
UINT MenuFirstCommand(HMENU menu);

// Item texts of the edit popup from the selection, the tool and the level; then the
// level items.
void MenuUpdateEditItems(HWND window, HMENU menu);
// Replaces the text of an item by command with a resource string (up to 50 characters)
// and the given flags (0 or MF_GRAYED); nothing when the menu has no such item.
void MenuSetItemTextRC(HMENU menu, UINT id, int string_id, UINT flags);
// Turns the entity, attribute and key-group items into their table, column and index
// forms at the physical level (and back), and adds the trigger, view and volumetrics
// items the target DBMS has.
void MenuFixLevelItems(HWND window, HMENU menu);
// The key-group editor item's text in a popup built from "EditorMenu".
void EditorMenuFixups(HWND window, HMENU menu);
// Whether the target DBMS of the window has triggers.
bool DbmsHasTriggers(int32_t dbms, int32_t version);

// The host opens popup index of the window menu: index 2 updates the edit items.
extern "C" KVO_API LRESULT kvoUpdateMenu(HWND window, HMENU menu, int index);
