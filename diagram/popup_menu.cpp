// The popup menus of a diagram window and the moves along a selected relationship.
#include "diagram/popup_menu.h"

#include <initializer_list>
#include <utility>

#include "foundation/uds_menus.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "kelvo/win_menu.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/model_records.h"
#include "model/relationship_access.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

// Numbers of window properties, not menu positions: each property holds the command id of the item
// that DiagramBuildPopupMenu ticks, or 0 for none. The first is read with GetWindowProp, the
// second with KelvoGetWindowProp.
enum : int { kPropLevelItem = 52, kKelvoViewEditorItem = 73 };
enum : UINT { kCmdUserPath = 49949, kCmdGoParent = 187, kCmdGoChild = 188 };
using Range = std::pair<int, int>;

// Both ends of a range are included and count positions in src, so {7, 7} copies one item and {10,
// 12} three. The first range creates the popup; later ones are appended to it in the order given.
HMENU copy_ranges(HMENU src, std::initializer_list<Range> ranges) {
  HMENU dst = nullptr;
  for (const Range& r : ranges) {
    HMENU made = MenuCopyItems(src, r.first, r.second - r.first + 1, dst, 1, 0);
    if (!made) return dst;
    dst = made;
  }
  return dst;
}

// Guards the casts of the selected object: only with these kinds is it read as a
// RelationshipRecord.
bool is_rel_kind(int kind) {
  return kind == 2 || kind == 4 || kind == 7 || kind == 9 || kind == 16;
}

void add_rel_items(HWND window, HMENU popup, const RelationshipRecord* rel) {
  if (!GetAutoRelationFlag(window)) {
    // The tick stands for a label_placement of zero.
    kvoAppendMenuRC(popup, rel->label_placement ? MF_STRING : MF_STRING | MF_CHECKED, kCmdUserPath,
                    8454);
  }
  AppendMenu(popup, MF_SEPARATOR, 0, nullptr);
  // A null end counts as not shown, so its item is grayed rather than left out.
  auto shown = [](const EntityRecord* e) { return e && e->display_membership; };
  kvoAppendMenuRC(popup, shown(rel->parent) ? MF_STRING : MF_STRING | MF_GRAYED, kCmdGoParent,
                  8506);
  kvoAppendMenuRC(popup, shown(rel->child) ? MF_STRING : MF_STRING | MF_GRAYED, kCmdGoChild, 8467);
}

// The ranges index the resource menu by position, so adding or moving an item there shifts them.
// At the physical level kinds 3, 8, 18 and 19, and a 9 that is no subcat child, leave the popup
// null and no menu appears.
HMENU editor_popup(HWND window, HMENU src, bool physical) {
  auto kind = static_cast<int16_t>(GetWindowProp(window, WP_SELECTED_KIND));
  void* object = reinterpret_cast<void*>(GetWindowProp(window, WP_SELECTED_OBJECT));
  HMENU popup = nullptr;
  switch (kind) {
    case 1:
    case 6:
      popup = physical ? copy_ranges(src, {{3, 9}, {24, 24}})
                       : copy_ranges(src, {{0, 2}, {7, 7}, {23, 24}});
      break;
    case 2:
    case 7:
      popup = copy_ranges(src, {{10, 12}, {24, 24}});
      break;
    case 4:
      popup = copy_ranges(src, {{10, 14}, {24, 24}});
      break;
    case 9: {
      auto* rel = static_cast<RelationshipRecord*>(object);
      if (!rel || rel->kind != 9) return nullptr;
      if (rel_is_subcat_child(rel))
        popup = copy_ranges(src, {{10, 12}, {24, 24}});
      else if (!physical)
        popup = copy_ranges(src, {{15, 16}, {24, 24}});
      break;
    }
    case 3:
    case 8:
    case 18:
    case 19:
      if (!physical) popup = copy_ranges(src, {{15, 16}, {24, 24}});
      break;
    case 5:
      popup = copy_ranges(src, {{17, 18}, {24, 24}});
      break;
    case 16:
      popup = copy_ranges(src, {{22, 24}});
      break;
    case 17:
      popup = copy_ranges(src, {{19, 21}, {24, 24}});
      break;
    default:
      return nullptr;
  }
  if (popup && is_rel_kind(kind) && object)
    add_rel_items(window, popup, static_cast<RelationshipRecord*>(object));
  return popup;
}

void go_to(EntityRecord* e) {
  if (!e) return;
  DiagramSelectObject(kvo_current_window(), e, e->kind);
  DiagramGoToBox(e, 0);
}

}  // namespace

// Submenus are copied by recursion instead of sharing their handles: DestroyMenu also destroys
// submenus, so a shared one would vanish from src together with the popup.
HMENU MenuCopyItems(HMENU src, int first, int count, HMENU dst, int append, int insert_pos) {
  if (!src) return nullptr;
  if (!dst) dst = CreatePopupMenu();
  if (!dst) return nullptr;
  int total = GetMenuItemCount(src);
  for (int i = first; i < first + count && i < total; ++i) {
    char text[101] = "";
    GetMenuString(src, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    UINT state = GetMenuState(src, static_cast<UINT>(i), MF_BYPOSITION);
    // With insert_pos 5 and first 10, item 12 goes to position 7, which keeps the source order.
    UINT position = static_cast<UINT>(insert_pos + (i - first));
    auto put = [&](UINT flags, UINT_PTR id, const char* item) {
      if (append)
        AppendMenu(dst, flags, id, item);
      else
        InsertMenu(dst, position, flags | MF_BYPOSITION, id, item);
    };
    // Submenus must be tested first. For them GetMenuState puts the item count in the high byte,
    // so a submenu of 8 items gives 0x800, the value of MF_SEPARATOR.
    if (HMENU sub = GetSubMenu(src, i)) {
      HMENU copy = MenuCopyItems(sub, 0, GetMenuItemCount(sub), nullptr, 1, 0);
      put(MF_POPUP | (state & MF_CHECKED), reinterpret_cast<UINT_PTR>(copy), text);
    } else if (state & MF_SEPARATOR) {
      put(MF_SEPARATOR, 0, nullptr);
    } else {
      put(MF_STRING | (state & (MF_CHECKED | MF_GRAYED | MF_DISABLED)), GetMenuItemID(src, i),
          text);
    }
  }
  return dst;
}

// Selection, level and ticks come from the current window; the window argument only owns the shown
// menu and receives its commands. A popup that is returned belongs to the caller, and null can
// also mean that the editor popup was shown and destroyed.
HMENU DiagramBuildPopupMenu(HWND window, int editor, int show) {
  HWND current = kvo_current_window();
  bool physical = GetWindowProp(current, WP_PHYSICAL_LEVEL) != 0;
  HMENU src = editor ? KelvoGetEditorMenu() : KelvoGetDisplayMenu();
  if (!src) return nullptr;
  HMENU popup = editor     ? editor_popup(current, src, physical)
                : physical ? copy_ranges(src, {{0, 1}, {3, 6}, {10, 16}})
                           : copy_ranges(src, {{0, 2}, {4, 8}, {13, 15}});
  if (!popup) return nullptr;
  // The items are found by command id, so an id whose item was not copied changes nothing.
  if (UINT level = static_cast<UINT>(GetWindowProp(current, kPropLevelItem)))
    CheckMenuItem(popup, level, MF_CHECKED);
  if (UINT view = static_cast<UINT>(KelvoGetWindowProp(current, kKelvoViewEditorItem)))
    CheckMenuItem(popup, view, MF_CHECKED);
  if (show) {
    POINT cursor{0, 0};
    GetCursorPos(&cursor);
    TrackPopupMenu(popup, TPM_RIGHTBUTTON, cursor.x, cursor.y, 0, window, nullptr);
    if (editor) {
      DestroyMenu(popup);
      return nullptr;
    }
  }
  return popup;
}

// Passes editor 0, so the caller gets the display popup, not shown, and owns it.
HMENU kvoCreateEditorMenu(void) { return DiagramBuildPopupMenu(kvo_current_window(), 0, 0); }

RelationshipRecord* get_current_rel(void) {
  HWND w = kvo_current_window();
  int kind = static_cast<int16_t>(GetWindowProp(w, WP_SELECTED_KIND));
  auto* rel = reinterpret_cast<RelationshipRecord*>(GetWindowProp(w, WP_SELECTED_OBJECT));
  return is_rel_kind(kind) && rel ? rel : nullptr;
}

void kvoGotoParent(void) {
  if (RelationshipRecord* rel = get_current_rel()) go_to(RelGetParent(rel));
}

void kvoGotoChild(void) {
  if (RelationshipRecord* rel = get_current_rel()) go_to(rel->child);
}
