// Display levels and display option toggles. Every toggle is a row of one table: the slot
// or bit it flips, when its command is checked, and how the diagram is redrawn; the few
// commands that grey others along are handled after the flip.
#include "diagram/display_options.h"

#include <iterator>

#include "diagram/host_accessors.h"
#include "kelvo/diagram_state.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_window.h"
#include "render/draw.h"
#include "reverse/sync.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Turns a display command into a property change, a check mark and a redraw. ToggleDisplayOption
// finds the command's row, lets ToggleOptionSlot flip the slot or bit, sets the mark and flags the
// diagram as modified. Redrawing is a separate step: the caller follows with DisplayOptionRedraw,
// as display_schema does. The level setters store a level and clear the marks, leaving the new
// mark to their caller. The code keeps no state of its own beyond constant tables; everything that
// changes lives in window properties, the shadow settings and menus.
enum : int {
  kSlotModified = 46,              // W46
  kSlotLogicalLevel = 76,          // W76
  kSlotPhysicalDisplayLevel = 79,  // K79
  kSlotShadow = 28,                // K28
};

using R = ToggleRedraw;
// Row order does not matter, but ids must lie from 49808 to 50013, or ToggleDisplayOption refuses
// them. In the 49971 row the fifth field is false: the command is checked while bit 0x400 of W140
// is clear.
const DisplayToggle kToggles[] = {
    {49808, false, 40, 0, true, R::Hidden},
    {49832, false, 0, 0, true, R::Geometry},
    {49833, false, 2, 0, true, R::Repaint},
    {49834, false, 68, 0, true, R::Refresh},
    {49835, false, 70, 0, true, R::Refresh},
    {49857, false, 56, 0, true, R::Repaint},
    {49929, false, 42, 0x1, true, R::Refresh},
    {49930, false, 42, 0x2, true, R::Refresh},
    {49931, false, 10, 0, true, R::Refresh},
    {49932, false, 90, 0, true, R::Refresh},
    {49938, false, 116, 0x40000, true, R::Refresh},
    {49939, true, 32, 0, true, R::Geometry},
    {49940, false, 116, 0x20000, true, R::Refresh},
    {49941, false, -1, 0, true, R::None},
    {49942, false, -1, 0, true, R::None},
    {49971, false, 140, 0x400, false, R::Hidden},
    {49972, false, 140, 0x800, false, R::Hidden},
    {49973, false, 140, 0x1000, true, R::Refresh},
    {49974, false, 140, 0x2000, true, R::Refresh},
    {49975, false, 140, 0x4000, false, R::Refresh},
    {49978, false, 140, 0x8000, false, R::Hidden},
    {49987, true, 80, 0, true, R::Geometry},
    {49988, true, 81, 0, true, R::Repaint},
    {49989, true, 83, 0, true, R::Refresh},
    {49990, true, 82, 0, true, R::Geometry},
    {49991, false, 140, 0x20000, true, R::Refresh},
    {49995, false, 140, 0x200000, false, R::Refresh},
    {49996, false, 140, 0x10000, false, R::Refresh},
    {50004, false, 140, 0x10000000, true, R::Refresh},
    {50005, false, 140, 0x20000000, true, R::Refresh},
    {50006, false, 140, 0x40000000, true, R::Refresh},
    {50007, false, 140, 0x80000000, true, R::Refresh},
    {50013, true, 90, 0x2, true, R::Refresh},
};

// Level commands in level order 0, 1, 3, 5, 6, 7, 9, 11; 0 where a level has none.
const int kLevels[] = {0, 1, 3, 5, 6, 7, 9, 11};
// Both command tables run parallel to kLevels and must keep its length. The 0 at index 4 means
// level 6 has no logical command.
const uint32_t kLogicalCommands[] = {49829, 49828, 49827, 49810, 0, 49934, 50001, 50002};
const uint32_t kPhysicalCommands[] = {49986, 49985, 49984, 49993, 49863, 49992, 49999, 50000};

// The same number can name a slot in each array: 49932 flips W90, while 50013 flips a bit of K90.
intptr_t read_slot(HWND w, bool kelvo, int slot) {
  return kelvo ? KelvoGetWindowProp(w, slot) : GetWindowProp(w, slot);
}
void write_slot(HWND w, bool kelvo, int slot, intptr_t value) {
  if (kelvo)
    KelvoSetWindowProp(w, slot, value);
  else
    SetWindowProp(w, slot, value);
}
UINT grey_unless(bool enabled) { return MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED); }

// Toggles checked in the display menu that also carry their mark in its sixth popup.
bool mirrored_in_popup5(uint32_t id) {
  return id == 49832 || id == 49833 || id == 49834 || id == 49835 || id == 49939;
}
bool uses_window_menu(uint32_t id) { return id == 49857 || id == 49941 || id == 49942; }

}  // namespace

// The row is static, so the pointer stays valid for the whole run.
const DisplayToggle* DisplayToggleFind(uint32_t id) {
  for (const DisplayToggle& t : kToggles)
    if (t.id == id) return &t;
  return nullptr;
}

// Level 5 is at index 3 and gives 49810 or, for physical, 49993. Level 2 is not listed and gives
// 0.
uint32_t DisplayLevelCommand(int level, bool physical) {
  for (size_t i = 0; i < std::size(kLevels); ++i)
    if (kLevels[i] == level) return physical ? kPhysicalCommands[i] : kLogicalCommands[i];
  return 0;
}

void SetLogicalDisplayLevel(HWND window, HMENU menu, int level) {
  SetWindowProp(window, kSlotLogicalLevel, level);
  if (!menu) return;
  // The 0 placeholder is skipped because it is no command. The new level's mark is the caller's to
  // set.
  for (uint32_t id : kLogicalCommands)
    if (id) CheckMenuItem(menu, id, MF_BYCOMMAND | MF_UNCHECKED);
}

void SetPhysicalDisplayLevel(HWND window, HMENU menu, int level) {
  KelvoSetWindowProp(window, kSlotPhysicalDisplayLevel, level);
  if (!menu) return;
  for (uint32_t id : kPhysicalCommands) CheckMenuItem(menu, id, MF_BYCOMMAND | MF_UNCHECKED);
}

UINT ToggleOptionSlot(HWND window, const DisplayToggle& t, HMENU menu) {
  bool checked;
  if (t.slot < 0) {
    // A pure check mark: it flips in the menu itself.
    checked = menu && !(GetMenuState(menu, t.id, MF_BYCOMMAND) & MF_CHECKED);
  } else if (t.mask == 0) {
    // Anything nonzero counts as on: a slot holding 3 becomes 0 and unchecked.
    intptr_t value = read_slot(window, t.kelvo, t.slot) == 0 ? 1 : 0;
    write_slot(window, t.kelvo, t.slot, value);
    checked = value == 1;
  } else {
    // Flips the one bit and keeps the rest. For 49971, a word of 0 becomes 0x400; the bit is now
    // set, checked_when_set is false, so the item is unchecked.
    auto word = static_cast<uint32_t>(read_slot(window, t.kelvo, t.slot)) ^ t.mask;
    // Going through int32_t sign-extends the word, so mask 0x80000000 is stored as a negative
    // value where intptr_t is wider.
    write_slot(window, t.kelvo, t.slot, static_cast<intptr_t>(static_cast<int32_t>(word)));
    bool set = (word & t.mask) != 0;
    checked = set == t.checked_when_set;
  }
  if (menu) {
    // Read again after the flip, so greying follows the new state. Pure check marks read slot 0
    // here, but their ids match no case below and the value goes unused.
    auto word = static_cast<uint32_t>(read_slot(window, t.kelvo, t.slot < 0 ? 0 : t.slot));
    switch (t.id) {
      case 49929:
        EnableMenuItem(menu, 49930, grey_unless(word & 0x1));
        break;
      case 49940:
        // Needs both the bit just set and a SQL handle on the window.
        EnableMenuItem(menu, 49938,
                       grey_unless((word & 0x20000) && KelvoGetSQLHandle(window) != nullptr));
        break;
      case 49971:
        // While bit 0x400 is set, these four have no effect to offer and are greyed together.
        for (UINT id : {49972u, 49973u, 49974u, 49975u})
          EnableMenuItem(menu, id, grey_unless(!(word & 0x400)));
        break;
      case 50004:
        EnableMenuItem(menu, 50006, grey_unless(!(word & 0x10000000)));
        break;
      default:
        break;
    }
  }
  return checked ? MF_CHECKED : MF_UNCHECKED;
}

int ToggleDisplayOption(uint32_t id) {
  if (id < 49808 || id > 50013) return 0;
  const DisplayToggle* t = DisplayToggleFind(id);
  if (!t) return 0;
  HWND w = kvo_current_window();
  // A window without the Kelvo property array is left untouched, since the K slots live there.
  if (!GetWindowProp(w, kPropKelvoArray)) return 0;
  // The mark must be set in the menu that holds the item: the window's own for three commands, the
  // display menu for the rest.
  HMENU menu = uses_window_menu(id) ? kvoGetMenu(w) : KelvoGetDisplayMenu();
  UINT check = ToggleOptionSlot(w, *t, menu);
  if (menu) CheckMenuItem(menu, id, MF_BYCOMMAND | check);
  // Submenu positions count from 0, so 5 is the sixth popup.
  if (mirrored_in_popup5(id) && menu)
    if (HMENU popup = GetSubMenu(menu, 5)) CheckMenuItem(popup, id, MF_BYCOMMAND | check);
  SetWindowProp(w, kSlotModified, 1);
  return 1;
}

void DisplayOptionRedraw(uint32_t id) {
  const DisplayToggle* t = DisplayToggleFind(id);
  HWND w = kvo_current_window();
  if (!t || !IsWindow(w)) return;
  switch (t->redraw) {
    case R::Hidden:
      // The hidden-object rule is applied by the drawing code as it refreshes.
      DiagramRefresh(w);
      break;
    case R::Geometry:
      // Updated before invalidating, so the paint that follows works from the new layout.
      UpdateDiagram(w, nullptr, 0);
      InvalidateRect(w, nullptr, TRUE);
      break;
    case R::Repaint:
      InvalidateRect(w, nullptr, TRUE);
      break;
    case R::None:
      break;
    case R::Refresh:
      DiagramRefresh(w);
      break;
  }
}

void ShadowToggle(void) {
  HWND w = kvo_current_window();
  if (!GetWindowProp(w, kPropKelvoArray)) return;
  auto* shadow = reinterpret_cast<ShadowSettings*>(KelvoGetWindowProp(w, kSlotShadow));
  // Without shadow settings there is nothing to flip, and the diagram is not marked modified.
  if (!shadow) return;
  shadow->on = shadow->on ? 0 : 1;
  if (HMENU menu = KelvoGetDisplayMenu())
    CheckMenuItem(menu, 49925, MF_BYCOMMAND | (shadow->on ? MF_CHECKED : MF_UNCHECKED));
  InvalidateRect(w, nullptr, TRUE);
  SetWindowProp(w, kSlotModified, 1);
}

extern "C" void display_schema(void) {
  HWND w = kvo_current_window();
  if (!GetWindowProp(w, kPropKelvoArray)) return;
  HMENU menu = KelvoGetDisplayMenu();
  SetLogicalDisplayLevel(w, menu, 1);
  // SetLogicalDisplayLevel has just cleared the level marks, so the mark for level 1 is set
  // afterwards.
  if (menu) CheckMenuItem(menu, 49828, MF_BYCOMMAND | MF_CHECKED);
  // 49808 flips W40, so it runs only while the slot is 0; when it is already on, toggling would
  // switch it off.
  if (GetWindowProp(w, 40) == 0) {
    ToggleDisplayOption(49808);
    DisplayOptionRedraw(49808);
  } else {
    DiagramRefresh(w);
  }
}
