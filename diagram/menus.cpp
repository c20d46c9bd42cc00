// Check marks and menu preferences. Every item is looked up before it is changed, so a
// menu that lacks an item, a popup or the menu itself is skipped, never an error.
#include "diagram/menus.h"

#include <cstdio>
#include <iterator>

#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "diagram/command_table.h"
#include "diagram/display_options.h"
#include "diagram/host_accessors.h"
#include "diagram/selection.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_window.h"
#include "reverse/sync.h"
#include "state/current_window.h"
#include "state/file_record.h"
#include "state/window_props.h"

namespace {

enum : UINT {
  kDisplayPopupFirst = 195,   // first command of the window menu's Display popup
  kEditorPopupFirst = 49837,  // first command of the window menu's Editor popup
  kDisplayPopupCheck = 49941,
  kEditorPopupCheck = 49942,
};
enum : uint32_t {
  kPrefDisplayRemoved = 0x8,
  kPrefEditorRemoved = 0x10,
  kPrefReportItems = 0x20,
};

uint32_t w32(HWND w, int slot) { return static_cast<uint32_t>(GetWindowProp(w, slot)); }
uint32_t k32(HWND w, int slot) { return static_cast<uint32_t>(KelvoGetWindowProp(w, slot)); }
bool physical(HWND w) { return GetWindowProp(w, 40) != 0; }

void check(HMENU menu, UINT id, bool on) {
  if (menu) CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}
// An empty choice slot (id 0) names no item: separators carry id 0.
void check_flag(HMENU menu, UINT id, UINT flag) {
  if (menu && id) CheckMenuItem(menu, id, MF_BYCOMMAND | flag);
}
void enable(HMENU menu, UINT id, bool on) {
  if (menu) EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}
HMENU popup(HMENU menu, int position) { return menu ? GetSubMenu(menu, position) : nullptr; }

// A position in the menu bar, one higher when the first item is the system bitmap of a
// maximised child window.
int bar_position(HMENU menu, int position) {
  if (GetMenuItemCount(menu) > 0 && (GetMenuState(menu, 0, MF_BYPOSITION) & MF_BITMAP))
    return position + 1;
  return position;
}

// Items checked from the window state; popup -1 is the display menu itself.
enum class Src { W, K };
struct OptionCheck {
  bool physical;
  int popup;
  UINT id;
  Src src;
  int slot;
  uint32_t mask;  // 0: the slot is nonzero
  bool when_set;
};
const OptionCheck kOptionChecks[] = {
    {true, 10, 49929, Src::W, 42, 0x1, true},
    {true, 10, 49930, Src::W, 42, 0x2, true},
    {true, 10, 49931, Src::W, 10, 0, true},
    {true, 10, 49932, Src::W, 90, 0, true},
    {true, 10, 49989, Src::K, 83, 0, true},
    {true, 10, 49978, Src::W, 140, 0x8000, false},
    {true, 10, 50013, Src::K, 90, 0x2, true},
    {true, 11, 49971, Src::W, 140, 0x400, false},
    {true, 11, 49972, Src::W, 140, 0x800, false},
    {true, 11, 49975, Src::W, 140, 0x4000, false},
    {true, 11, 49973, Src::W, 140, 0x1000, true},
    {true, 11, 49974, Src::W, 140, 0x2000, true},
    {true, 12, 49987, Src::K, 80, 0, true},
    {true, 12, 49988, Src::K, 81, 0, true},
    {true, 12, 49990, Src::K, 82, 0, true},
    {false, 7, 49996, Src::W, 140, 0x10000, false},
    {false, 7, 49834, Src::W, 68, 0, true},
    {false, 7, 49991, Src::W, 140, 0x20000, true},
    {false, 7, 49995, Src::W, 140, 0x200000, false},
    {false, 7, 50004, Src::W, 140, 0x10000000, true},
    {false, 7, 50005, Src::W, 140, 0x20000000, true},
    {false, 7, 50006, Src::W, 140, 0x40000000, true},
    {false, 7, 50007, Src::W, 140, 0x80000000, true},
    {false, 7, 49835, Src::W, 70, 0, true},
    {false, 8, 49832, Src::W, 0, 0, true},
    {false, 8, 49833, Src::W, 2, 0, true},
    {false, 8, 49939, Src::K, 32, 0, true},
};

bool condition(HWND w, const OptionCheck& c) {
  uint32_t v = c.src == Src::W ? w32(w, c.slot) : k32(w, c.slot);
  if (c.mask == 0) return v != 0;
  return ((v & c.mask) != 0) == c.when_set;
}

// Items checked by KelvoCheckMenus with the check flag when their slot is set.
enum class Menu { D, D5, M };
struct FlagCheck {
  Src src;
  int slot;
  UINT id;
  Menu menu;
};
const FlagCheck kFlagChecks[] = {
    {Src::W, 0, 49832, Menu::D},   {Src::K, 80, 49987, Menu::D5}, {Src::W, 2, 49833, Menu::D},
    {Src::K, 81, 49988, Menu::D5}, {Src::K, 32, 49939, Menu::D},  {Src::K, 82, 49990, Menu::D5},
    {Src::W, 56, 49857, Menu::M},  {Src::W, 80, 49858, Menu::M},  {Src::W, 70, 49835, Menu::D},
    {Src::K, 83, 49989, Menu::D5}, {Src::W, 40, 49808, Menu::D},
};

const UINT kAllLevelItems[] = {49829, 49828, 49810, 49827, 49863, 49934, 49986,
                               49985, 49993, 49984, 50001, 50002, 49999, 50000};

// Removes the popup at position of the window menu when its first command is first.
bool remove_popup(HWND w, HMENU bar, int position, UINT first) {
  HMENU p = GetSubMenu(bar, position);
  if (!p || MenuFirstCommand(p) != first) return false;
  DeleteMenu(bar, static_cast<UINT>(position), MF_BYPOSITION);
  if (HWND top = GetAncestor(w, GA_ROOT)) DrawMenuBar(top);
  return true;
}

}  // namespace

UINT MenuFirstCommand(HMENU menu) {
  while (menu && GetMenuItemCount(menu) > 0) {
    if (HMENU sub = GetSubMenu(menu, 0)) {
      menu = sub;
      continue;
    }
    return GetMenuItemID(menu, 0);
  }
  return 0;
}

void DisplayMenuCheckOptions(HWND window, HMENU menu) {
  bool phys = physical(window);
  for (const OptionCheck& c : kOptionChecks)
    if (c.physical == phys) check(popup(menu, c.popup), c.id, condition(window, c));
}

void DisplayMenuFixups(HWND window, HMENU menu, int enable_flag) {
  if (!menu) return;
  HWND current = kvo_current_window();
  bool phys = physical(current);
  if (HMENU levels = popup(menu, phys ? 3 : 2)) {
    for (UINT id : kAllLevelItems) check(levels, id, false);
    int level =
        static_cast<int>(phys ? KelvoGetWindowProp(current, 79) : GetWindowProp(current, 76));
    UINT id = level == 6 ? 49863 : level == 7 ? 49934 : DisplayLevelCommand(level, phys);
    if (id) check(levels, id, true);
  }
  if (HMENU options = popup(menu, phys ? 7 : 10)) {
    int level =
        static_cast<int>(phys ? KelvoGetWindowProp(current, 79) : GetWindowProp(current, 76));
    bool full = level == 1 || level == 6 || level == 9 || level == 11;
    bool narrow = level == 0 || level == 3 || level == 7;
    if (full) {
      if (phys) {
        enable(options, 49989, true);
      } else {
        enable(options, 49835, true);
        enable(options, 49834, true);
      }
    } else if (narrow) {
      enable(options, 49834, false);
      enable(options, phys ? 49989 : 49835, false);
    } else if (level == 5) {
      enable(options, phys ? 49989 : 49835, false);
    }
  }
  DisplayMenuCheckOptions(window, menu);
  enable(menu, 49923, enable_flag != 0);
}

void KelvoCheckMenus(HWND window, UINT flag) {
  if (!GetWindowProp(window, kPropKelvoArray)) return;
  HMENU e = KelvoGetEditorMenu();
  HMENU d = KelvoGetDisplayMenu();
  HMENU d5 = popup(d, 5);
  HMENU m = kvoGetMenu(window);
  bool phys = physical(window);

  // 1. The editor choices.
  check_flag(e, static_cast<UINT>(phys ? k32(window, 77) : w32(window, 52)), flag);
  check_flag(e, k32(window, 73), flag);
  check_flag(e, w32(window, 54), flag);
  check_flag(e, 49847, flag);

  // 2. The item of the display level.
  int level = static_cast<int>(phys ? KelvoGetWindowProp(window, 79) : GetWindowProp(window, 76));
  UINT level_id = level == 6 ? 49863u : DisplayLevelCommand(level, false);
  check_flag(d, level_id ? level_id : static_cast<UINT>(level), flag);

  // 3. Items that carry the flag while their slot is set.
  for (const FlagCheck& c : kFlagChecks) {
    uint32_t v = c.src == Src::W ? w32(window, c.slot) : k32(window, c.slot);
    if (!v) continue;
    check_flag(c.menu == Menu::D ? d : c.menu == Menu::D5 ? d5 : m, c.id, flag);
  }
  if (phys && (w32(window, 116) & 0x20000)) check_flag(d, 49834, flag);
  if (!phys && w32(window, 68)) {
    check_flag(d, 49834, flag);
    check_flag(d5, 49834, flag);
  }

  // 4. The shadow of the current window; 49849 is always checked.
  HWND current = kvo_current_window();
  if (GetWindowProp(current, kPropKelvoArray)) {
    if (auto* shadow = reinterpret_cast<ShadowSettings*>(KelvoGetWindowProp(current, 28)))
      check(d, 49925, shadow->on != 0);
  }
  check(e, 49849, true);

  // 5. The relationship-line options of the current window.
  uint32_t lines = GetWindowProp(current, kPropKelvoArray) ? w32(current, 42) : 0;
  if (lines & 0x1) {
    enable(m, 49930, true);
    check_flag(d, 49929, flag);
    if (lines & 0x2) check_flag(d, 49930, flag);
  } else {
    enable(m, 49930, false);
    check(d, 49929, false);
  }
  if (GetWindowProp(current, kPropKelvoArray)) {
    check(d, 49931, w32(current, 10) != 0);
    check(d, 49932, w32(current, 90) != 0);
  }

  // 6. Owner names.
  uint32_t prefs = w32(window, 116);
  check(d, 49938, prefs & 0x40000);
  check(d, 49940, prefs & 0x20000);
  enable(d, 49938, (prefs & 0x20000) && KelvoGetSQLHandle(window) != nullptr);
  check(d, 49941, false);
  check(d, 49942, false);

  // 7. Views and the logical display bits.
  uint32_t bits = w32(window, 140);
  check(d, 49971, !(bits & 0x400));
  check(d, 49972, !(bits & 0x800));
  check(d, 49973, bits & 0x1000);
  check(d, 49974, bits & 0x2000);
  check(d, 49975, !(bits & 0x4000));
  for (UINT id : {49972u, 49973u, 49974u, 49975u}) enable(d, id, !(bits & 0x400));
  check(d, 49978, !(bits & 0x8000));
  check(d, 50004, bits & 0x10000000);
  check(d, 50005, bits & 0x20000000);
  check(d, 50006, bits & 0x40000000);
  check(d, 50007, bits & 0x80000000);
  enable(d, 50006, !(bits & 0x10000000));
}

void MenusApplyPrefs(HWND window, uint32_t previous) {
  (void)previous;
  HMENU bar = kvoGetMenu(window);
  if (!bar || !KelvoGetEditorMenu()) return;
  HWND current = kvo_current_window();
  auto set_pref = [current](uint32_t bit) {
    if (GetWindowProp(current, kPropKelvoArray))
      SetWindowProp(current, 116, static_cast<intptr_t>(w32(current, 116) | bit));
  };

  // 2. The Display popup.
  bool display_gone = false;
  if (remove_popup(window, bar, bar_position(bar, 3), kDisplayPopupFirst)) {
    check(bar, kDisplayPopupCheck, false);
    set_pref(kPrefDisplayRemoved);
    display_gone = true;
  } else {
    HMENU p = GetSubMenu(bar, bar_position(bar, 3));
    display_gone = !p || MenuFirstCommand(p) != kDisplayPopupFirst;
  }
  // 3. The Editor popup.
  if (remove_popup(window, bar, bar_position(bar, display_gone ? 4 : 5), kEditorPopupFirst)) {
    check(bar, kEditorPopupCheck, false);
    set_pref(kPrefEditorRemoved);
  }
  // 4. The report items of popup 6.
  MenuApplyReportItems(window);
}

void MenuApplyReportItems(HWND window) {
  HMENU bar = kvoGetMenu(window);
  HMENU reports = bar ? GetSubMenu(bar, bar_position(bar, 6)) : nullptr;
  if (!reports) return;
  static const UINT kReportItems[] = {49805, 49880, 49881, 49882};
  bool present = MenuPositionOfId(reports, kReportItems[0]) >= 0;
  bool wanted = (w32(window, 116) & kPrefReportItems) != 0;
  if (wanted && !present) {
    AppendMenu(reports, MF_SEPARATOR, 0, nullptr);
    for (size_t i = 0; i < std::size(kReportItems); ++i)
      AppendMenu(reports, MF_STRING, kReportItems[i], res_string(2896 + static_cast<int>(i)));
  } else if (!wanted && present) {
    for (int i = 0; i < 5 && GetMenuItemCount(reports) > 7; ++i)
      DeleteMenu(reports, 7, MF_BYPOSITION);
  }
}

void MenuSetItemTextRC(HMENU menu, UINT id, int string_id, UINT flags) {
  if (!menu || GetMenuState(menu, id, MF_BYCOMMAND) == static_cast<UINT>(-1)) return;
  char text[51];
  snprintf(text, sizeof text, "%s", res_string(string_id));
  ModifyMenu(menu, id, MF_BYCOMMAND | MF_STRING | flags, id, text);
}

namespace {

void rename_item(HMENU menu, UINT from, UINT to, const char* text) {
  if (GetMenuState(menu, from, MF_BYCOMMAND) == static_cast<UINT>(-1)) return;
  ModifyMenu(menu, from, MF_BYCOMMAND | MF_STRING, to, text);
}
void remove_item(HMENU menu, UINT id) {
  if (MenuPositionOfId(menu, id) >= 0) DeleteMenu(menu, id, MF_BYCOMMAND);
}
void insert_at(HMENU menu, int position, UINT id, const char* text) {
  InsertMenu(menu, static_cast<UINT>(position < 0 ? 0 : position), MF_BYPOSITION | MF_STRING, id,
             text);
}

}  // namespace

bool DbmsHasTriggers(int32_t dbms, int32_t version) {
  switch (dbms) {
    case 172:
    case 173:
    case 175:
    case 179:
    case 183:
    case 188:
    case 192:
    case 193:
      return true;
    case 174:
      return version > 6;
    case 185:
      return version > 3;
    case 176:
      return version > 5;
    case 189:
    case 181:
      return version > 2;
    default:
      return false;
  }
}

void MenuFixLevelItems(HWND window, HMENU menu) {
  if (!menu) return;
  if (physical(window)) {
    rename_item(menu, 455, 49979, "&Table...");
    rename_item(menu, 456, 49980, "&Column...");
    rename_item(menu, 457, 49982, "&Index...");
    int at = MenuPositionOfId(menu, 1171);
    if (DbmsHasTriggers(KelvoGetDBMS(window), KelvoGetDBMSVersion(window))) {
      if (at >= 0 && MenuPositionOfId(menu, 49997) < 0)
        insert_at(menu, at - 1, 49997, "Tri&gger...");
    } else {
      remove_item(menu, 49997);
    }
    at = MenuPositionOfId(menu, 1171);
    if (MenuPositionOfId(menu, 49983) < 0 && at >= 0) insert_at(menu, at - 1, 49983, "&View...");
    int domains = MenuPositionOfId(menu, 49899);
    if (MenuPositionOfId(menu, 1168) < 0 && domains >= 0)
      insert_at(menu, domains + 1, 1168, "&Volumetrics...");
  } else {
    rename_item(menu, 49979, 455, "&Entity...");
    rename_item(menu, 49980, 456, "&Attribute...");
    rename_item(menu, 49982, 457, "&Key Group...");
    for (UINT id : {49997u, 49983u, 1168u}) remove_item(menu, id);
  }
  // The data-warehouse items belong to the dimensional notation, which this window's model
  // does not carry.
  for (UINT id : {459u, 50010u}) remove_item(menu, id);
}

void MenuUpdateEditItems(HWND window, HMENU menu) {
  if (!menu || !GetWindowProp(window, kPropKelvoArray)) return;
  // 1. Paste; the clipboard store holds no model objects to paste.
  MenuSetItemTextRC(menu, 49826, 2523, 0);
  MenuFixLevelItems(window, menu);
  EnableMenuItem(menu, 49826, MF_BYCOMMAND | MF_GRAYED);
  // 2. Delete follows the kind of the selected object.
  int32_t kind = static_cast<int32_t>(GetWindowProp(window, 22));
  switch (kind) {
    case -1:
      MenuSetItemTextRC(menu, 49824, 2526, 0);
      break;
    case 0:
      MenuSetItemTextRC(menu, 49824, 2524, MF_GRAYED);
      break;
    case 1:
    case 6:
      MenuSetItemTextRC(menu, 49824, physical(window) ? 3104 : 2528, 0);
      break;
    case 2:
    case 4:
    case 7:
      MenuSetItemTextRC(menu, 49824, 2539, 0);
      break;
    case 3:
    case 8:
    case 18:
    case 19:
      MenuSetItemTextRC(menu, 49824, 2547, 0);
      break;
    case 5:
      MenuSetItemTextRC(menu, 49824, 2552, 0);
      break;
    case 9:
      MenuSetItemTextRC(menu, 49824, 2550, 0);
      break;
    case 17:
      MenuSetItemTextRC(menu, 49824, 2528, 0);
      break;
    default:
      break;
  }
  // 3. Several selected objects.
  if (SelListHasSeveral(window)) MenuSetItemTextRC(menu, 49824, 2554, 0);
  // 4. The create item follows the tool.
  DiagramFileRecord* record = DiagramGetFileRecord(window);
  int32_t tool = record ? record->current_tool : 0;
  if (tool == 50017) {
    EnableMenuItem(menu, 49822, MF_BYCOMMAND | MF_GRAYED);
  } else if (tool >= 50018 && tool <= 50020) {
    MenuSetItemTextRC(menu, 49822, 2555, 0);
  } else if (tool == 50021 || tool == 50022) {
    MenuSetItemTextRC(menu, 49822, 2549, 0);
  } else if (tool >= 50024 && tool <= 50027) {
    MenuSetItemTextRC(menu, 49822, 2556, 0);
  } else if (tool == 50028) {
    MenuSetItemTextRC(menu, 49822, 2557, 0);
  }
}

void EditorMenuFixups(HWND window, HMENU menu) {
  if (!menu || GetMenuState(menu, 49803, MF_BYCOMMAND) == static_cast<UINT>(-1)) return;
  HWND current = kvo_current_window();
  if (!physical(current)) {
    ModifyMenu(menu, 49803, MF_BYCOMMAND | MF_STRING, 49803, "&Key Group Editor...");
    return;
  }
  char text[96];
  const DbmsDescriptor* dbms = dbms_row(KelvoGetDBMS(current));
  snprintf(text, sizeof text, "%s%s", dbms && dbms->name ? dbms->name : "", res_string(2520));
  ModifyMenu(menu, 49803, MF_BYCOMMAND | MF_STRING, 49803, text);
  (void)window;
}

extern "C" LRESULT kvoUpdateMenu(HWND window, HMENU menu, int index) {
  if (index == 2) MenuUpdateEditItems(window, menu);
  return 0;
}
