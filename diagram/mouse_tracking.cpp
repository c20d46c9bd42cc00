// Mouse tracking of a diagram window as a state machine over the mouse messages: a left
// press picks what the drag works on (a box, a relationship, an attribute line or empty
// space for the rubber band), moves drag it, the release applies the drop. Feedback is
// drawn by inversion; repainting is asked for only when a drag ends.
#include "diagram/mouse_tracking.h"

#include <algorithm>
#include <vector>

#include "companions/resources/resources.h"
#include "diagram/attribute_moves.h"
#include "diagram/command_table.h"
#include "diagram/edit_commands.h"
#include "diagram/editor_choice.h"
#include "diagram/popup_menu.h"
#include "diagram/selection.h"
#include "diagram/tools.h"
#include "kelvo/clipboard.h"
#include "kelvo/commands.h"
#include "kelvo/diagram_state.h"
#include "kelvo/dialogs.h"
#include "kelvo/foundation.h"
#include "kelvo/host_protocol.h"
#include "kelvo/render.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_indexes.h"
#include "model/model_records.h"
#include "model/relationship_record.h"
#include "model/text_params.h"
#include "render/display_flags.h"
#include "render/geometry.h"
#include "render/paint.h"
#include "state/current_window.h"
#include "state/diagram_services.h"
#include "state/file_record.h"

namespace {

enum : int {
  kPropPressedAttribute = 16,
  kPropPlacing = 28,
  kPropConnecting = 30,
  kPropSubtypeConnecting = 32,
  kPropBoxDrag = 36,
  kPropRelDrag = 38,
  kPropButtonDown = 44,
  kPropSnap = 80,
  kPropGridX = 82,
  kPropGridY = 84,
  kPropCharHeight = 86,
  kPropCharWidth = 88,
};
enum : UINT {
  kMove = 512,
  kLeftDown = 513,
  kLeftUp = 514,
  kLeftDouble = 515,
  kRightDown = 516,
  kLastMouseMessage = 521,
};
// The system's double-click time: how long a copy drag rests outside its window before the
// window scrolls under it.
constexpr uint32_t kDoubleClickTime = 500;
enum : WPARAM { kKeyShift = 4, kKeyCtrl = 8, kCrossWindowDrop = 23940 };
constexpr uint32_t kCmdEditSelected = 49836;
constexpr int kRelEndDialog = 3000;  // which end of a relationship to edit
// Kelvo property 61: the verb phrases are shown as two labels, one at each end.
enum : int { kPropLabelTest = 61 };
// A relationship withheld from the drawing or hidden has no label to grab.
constexpr uint32_t kRelNotShown = 1 | RELF_HIDDEN;

// The library-wide drag state: one drag at a time across every diagram window.
struct DragState {
  EntityRecord* pressed_box = nullptr;
  RelationshipRecord* pressed_rel = nullptr;
  int label_kind = 0;  // the label of pressed_rel pressed: 1, 2 the verb phrases, 3 the name
  AttributeRecord* pressed_att = nullptr;
  bool att_drag_started = false;
  bool copy_atts = false;
  bool ctrl_at_press = false;
  bool shift_at_press = false;
  bool was_selected = false;
  bool box_copy = false;
  bool armed = false;
  bool band = false;
  POINT last{0, 0};
  POINT anchor{0, 0};
  RECT band_rect{0, 0, 0, 0};
  RECT start_rect{0, 0, 0, 0};
  RECT union_rect{0, 0, 0, 0};
  RECT tracked{0, 0, 0, 0};
  POINT delta{0, 0};
  bool scroll_armed = false;    // a copy drag outside the window has waited long enough
  bool scroll_waiting = false;  // it waits since scroll_start (a message time)
  LONG scroll_start = 0;
};
DragState g_drag;

void reset_drag() { g_drag = DragState{}; }
const KvoResetRegistrar kDragReset(&reset_drag);

intptr_t W(HWND window, int slot) { return GetWindowProp(window, slot); }

int collect(SelListNode* node, void* arg) {
  if (node->object)
    static_cast<std::vector<EntityRecord*>*>(arg)->push_back(
        static_cast<EntityRecord*>(node->object));
  return 1;
}

std::vector<EntityRecord*> selected_boxes(HWND window) {
  std::vector<EntityRecord*> boxes;
  SelListForEach(window, &collect, &boxes);
  return boxes;
}

RECT union_of(const std::vector<EntityRecord*>& boxes) {
  RECT u{0, 0, 0, 0};
  bool first = true;
  for (EntityRecord* e : boxes) {
    if (first) {
      u = e->box;
      first = false;
      continue;
    }
    u.left = std::min(u.left, e->box.left);
    u.top = std::min(u.top, e->box.top);
    u.right = std::max(u.right, e->box.right);
    u.bottom = std::max(u.bottom, e->box.bottom);
  }
  return u;
}

void outline(HDC dc, const std::vector<EntityRecord*>& boxes) {
  if (!dc) return;
  for (EntityRecord* e : boxes) DrawXorRect(dc, &e->box);
}

bool inside(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

bool box_in(const RECT& inner, const RECT& outer) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

HCURSOR resource_cursor(const char* name) {
  HCURSOR c = LoadCursor(res_module(), name);
  return c ? c : KelvoGetCurrentCursor();
}

}  // namespace

void DragAutoScroll(HWND window, int delayed) {
  RECT client{};
  GetClientRect(window, &client);
  POINT top_left{client.left, client.top}, bottom_right{client.right, client.bottom};
  ClientToScreen(window, &top_left);
  ClientToScreen(window, &bottom_right);
  if (top_left.x == 0) top_left.x = 1;
  POINT cursor{};
  GetCursorPos(&cursor);
  const bool inside_client = cursor.x >= top_left.x && cursor.x < bottom_right.x &&
                             cursor.y >= top_left.y && cursor.y < bottom_right.y;
  HWND under = inside_client ? nullptr : WindowFromPoint(cursor);
  // Over another diagram window the drag is headed there (a drop of a copy): no scrolling.
  if (inside_client || (under && under != window && DiagramGetFileRecord(under))) {
    g_drag.scroll_armed = false;
    g_drag.scroll_waiting = false;
    return;
  }
  if (delayed && !g_drag.scroll_armed) {
    const LONG now = GetMessageTime();
    if (!g_drag.scroll_waiting) {
      g_drag.scroll_waiting = true;
      g_drag.scroll_start = now;
      return;
    }
    // The tick count may wrap between the two times: the difference is taken unsigned.
    if (static_cast<uint32_t>(now) - static_cast<uint32_t>(g_drag.scroll_start) < kDoubleClickTime)
      return;
    g_drag.scroll_armed = true;
    g_drag.scroll_waiting = false;
  }
  int low = 0, high = 0;
  int vertical = -1, horizontal = -1;
  GetScrollRange(window, SB_VERT, &low, &high);
  int position = GetScrollPos(window, SB_VERT);
  if (cursor.y > bottom_right.y && position < high)
    vertical = SB_LINEDOWN;
  else if (cursor.y < top_left.y && position > low)
    vertical = SB_LINEUP;
  GetScrollRange(window, SB_HORZ, &low, &high);
  position = GetScrollPos(window, SB_HORZ);
  if (cursor.x > bottom_right.x && position < high)
    horizontal = SB_LINEDOWN;
  else if (cursor.x <= top_left.x && position > low)
    horizontal = SB_LINEUP;
  if (vertical < 0 && horizontal < 0) return;
  if (horizontal >= 0) SendMessage(window, WM_HSCROLL, static_cast<WPARAM>(horizontal), 0);
  if (vertical >= 0) SendMessage(window, WM_VSCROLL, static_cast<WPARAM>(vertical), 0);
  UpdateWindow(window);
  // A mouse move while the mouse rests outside keeps the drag, and the scrolling, going.
  MSG waiting{};
  if (PeekMessage(&waiting, window, kMove, kLastMouseMessage, PM_NOREMOVE)) return;
  POINT at = cursor;
  ScreenToClient(window, &at);
  PostMessage(window, kMove, 0, MAKELPARAM(at.x, at.y));
}

RelationshipRecord* RelLabelAtPoint(HWND window, int x, int y, int* kind) {
  *kind = 0;
  if (!window || !KelvoIsShowingRelationshipName(window)) return nullptr;
  const bool physical = KelvoIsDisplayingPhysicalLevel(window) != 0;
  const bool phrases = !physical && KelvoGetWindowProp(window, kPropLabelTest) != 0;
  const POINT p{x, y};
  RelationshipRecord* hit = nullptr;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (r->flags & kRelNotShown) continue;
    if (phrases) {
      if (inside(r->first_label_measured, p)) {
        hit = r, *kind = 1;
      } else if (inside(r->second_label, p)) {
        hit = r, *kind = 2;
      }
      continue;
    }
    // A relationship without a name is grabbed where its name would begin, by a label of
    // the size of its parent-to-child label.
    RECT name = r->phrase_label;
    const char* text =
        physical ? r->phys_name : (r->phrase && r->phrase->string ? r->phrase->string : nullptr);
    if (!physical && (!text || !*text) && r->inverse_phrase) text = r->inverse_phrase->string;
    if (!text || !*text) {
      name.right = name.left + (r->first_label_measured.right - r->first_label_measured.left);
      name.bottom = name.top + (r->first_label_measured.bottom - r->first_label_measured.top);
    }
    if (inside(name, p)) hit = r, *kind = 3;
  }
  if (!hit) *kind = 0;
  return hit;
}

RECT* RelLabelRect(RelationshipRecord* rel, int kind) {
  switch (kind) {
    case 1:
      return &rel->first_label_measured;
    case 2:
      return &rel->second_label;
    case 3:
      return &rel->phrase_label;
    default:
      return nullptr;
  }
}

POINT RelLabelDragStep(HWND window, HDC dc, RelationshipRecord* rel, int kind, int x, int y,
                       POINT last) {
  const POINT at{x, y};
  RECT* label = rel ? RelLabelRect(rel, kind) : nullptr;
  if (!label || (x == last.x && y == last.y)) return at;
  auto invalidate = [&](RECT r) {
    if (dc) LPtoDP(dc, reinterpret_cast<POINT*>(&r), 2);
    InvalidateRect(window, &r, TRUE);
  };
  invalidate(*label);
  int32_t* offset = kind == 1   ? RelFirstLabelOffset(rel)
                    : kind == 2 ? RelSecondLabelOffset(rel)
                                : RelUserLabelOffset(rel);
  const int dx = x - last.x, dy = y - last.y;
  offset[0] += dx;
  offset[1] += dy;
  if (kind == 3) {
    // The name label stands at the middle of the line moved by its offset; the line has
    // not moved, so the label moves by the mouse's movement.
    label->left += dx, label->right += dx;
    label->top += dy, label->bottom += dy;
  } else {
    // The end labels placed again, each by its end and moved by its own offset.
    RelLabelsRecalc(rel, 1);
  }
  invalidate(*label);
  return at;
}

namespace {

// The diagram window under a point of window's logical coordinates, with the point in that
// window's logical coordinates; window itself when no other diagram window is there.
HWND diagram_window_at(HWND window, HDC dc, POINT* point) {
  POINT p = *point;
  if (dc) LPtoDP(dc, &p, 1);
  ClientToScreen(window, &p);
  HWND under = WindowFromPoint(p);
  if (!under || under == window || !DiagramGetFileRecord(under)) return window;
  ScreenToClient(under, &p);
  if (HDC target_dc = GetDC(under)) {
    DPtoLP(target_dc, &p, 1);
    ReleaseDC(under, target_dc);
  }
  *point = p;
  return under;
}

// The drop of a copy drag: the selection is copied through the clipboard store and pasted
// into the window under the point with the pressed box's corner there, and the dragged
// boxes go back to where they were.
void SelCopyDrop(EntityRecord* pressed, HWND window, HDC dc, int x, int y) {
  POINT at{x, y};
  HWND target = diagram_window_at(window, dc, &at);
  if (target != window) SelOffsetBoxes(window, at.x - pressed->box.left, at.y - pressed->box.top);
  const int dx = pressed->box.left - g_drag.start_rect.left;
  const int dy = pressed->box.top - g_drag.start_rect.top;
  ClipSetCopyOffset(dx, dy);
  ClipCopySelection(window, 1);
  ClipSetCopyOffset(0, 0);
  SelOffsetBoxes(window, -dx, -dy);
  // The store holds the boxes where they were dropped.
  ClipPaste(target, 0, 0);
  DiagramRefresh(window);
  if (target != window) DiagramRefresh(target);
}

// One box-drag step of the selection; the new last point.
POINT SelDragStep(HWND window, HDC dc, EntityRecord* pressed, int x, int y, POINT step, bool copy) {
  if (x == g_drag.last.x && y == g_drag.last.y) return g_drag.last;
  std::vector<EntityRecord*> boxes = selected_boxes(window);
  if (!W(window, kPropBoxDrag)) {
    if (copy) {
      const RECT& b = pressed->box;
      if (x >= b.left && x < b.right && y >= b.top && y < b.bottom) return g_drag.last;
    }
    SetWindowProp(window, kPropBoxDrag, 1);
    g_drag.start_rect = pressed->box;
    g_drag.union_rect = union_of(boxes);
  } else {
    outline(dc, boxes);
  }
  if (copy) {
    // A copy drag waits before it scrolls: the copy may be headed for another window. The
    // boxes stand at their starting places meanwhile, as the scrolling repaints them.
    const int dx = pressed->box.left - g_drag.start_rect.left;
    const int dy = pressed->box.top - g_drag.start_rect.top;
    SelOffsetBoxes(window, -dx, -dy);
    DragAutoScroll(window, 1);
    SelOffsetBoxes(window, dx, dy);
  } else {
    DragAutoScroll(window, 0);
  }
  RECT moved = g_drag.union_rect;
  POINT point =
      DragRectClampSnap(window, x, y, g_drag.last.x, g_drag.last.y, step.x, step.y, &moved);
  SelOffsetBoxes(window, moved.left - g_drag.union_rect.left, moved.top - g_drag.union_rect.top);
  g_drag.union_rect = moved;
  if (!copy) {
    g_drag.delta =
        POINT{pressed->box.left - g_drag.tracked.left, pressed->box.top - g_drag.tracked.top};
    g_drag.tracked = pressed->box;
  }
  outline(dc, boxes);
  return point;
}

// The release of a box drag: the relationships of the moved boxes are laid out again at
// their new places and what changed is repainted.
void end_box_drag(HWND window, HDC dc, int x, int y) {
  std::vector<EntityRecord*> boxes = selected_boxes(window);
  if (g_drag.box_copy) {
    SelCopyDrop(g_drag.pressed_box, window, dc, x, y);
    g_drag.box_copy = false;
  }
  outline(dc, boxes);
  auto cw = static_cast<int>(W(window, kPropCharWidth));
  auto ch = static_cast<int>(W(window, kPropCharHeight));
  for (EntityRecord* e : boxes) EntLayoutRelAnchors(e, cw, ch, 1, 1, 1);
  SetWindowProp(window, kPropBoxDrag, 0);
  ShowUpdated(window);
  KelvoSetCurrentCursor(ToolCursorFor(kvoGetCurrentTool(window)));
  SetWindowProp(window, WP_MODIFIED, 1);
}

void left_down(HWND window, HDC dc, WPARAM keys, int x, int y, POINT step) {
  if (W(window, kPropButtonDown)) return;
  SetWindowProp(window, kPropButtonDown, 1);
  if (W(window, kPropPlacing)) {
    int px = step.x ? x - x % step.x : x, py = step.y ? y - y % step.y : y;
    EntSetRequestedPosition(px, py);
    EditSetPlacementPoint(px, py, 1);
    MouseTrackSetInsertFlag(0);
    CreateToolObject();
    SetWindowProp(window, WP_MODIFIED, 1);
    EditSetPlacementPoint(0, 0, 0);
    EntClearRequestedPosition();
    return;
  }
  if (W(window, kPropConnecting) || W(window, kPropSubtypeConnecting)) {
    ToolConnectClick(x, y, window);
    SetWindowProp(window, WP_MODIFIED, 1);
    return;
  }
  SetCapture(window);
  g_drag.last = POINT{x, y};
  g_drag.ctrl_at_press = (keys & kKeyCtrl) != 0;
  g_drag.shift_at_press = (keys & kKeyShift) != 0;
  g_drag.pressed_att = nullptr;
  g_drag.band = false;
  int label = 0;
  EntityRecord* box = EntFindAtPoint(window, x, y);
  if (box && kvoGetCurrentTool(window) == TOOL_ATTRIBUTE && AttLinesShown(window, box))
    if (AttributeRecord* att = AttAtPoint(window, box, x, y)) {
      g_drag.pressed_att = att;
      g_drag.att_drag_started = false;
      g_drag.was_selected = AttIsMarked(att) != 0;
      if (!g_drag.was_selected || g_drag.shift_at_press)
        AttMarkClick(window, box, att, 1, g_drag.shift_at_press, g_drag.ctrl_at_press);
      DiagramSelectObject(window, box, -1);
      SetWindowProp(window, kPropPressedAttribute, reinterpret_cast<intptr_t>(att));
      g_drag.pressed_box = nullptr;
      g_drag.pressed_rel = nullptr;
      return;
    }
  if (box) {
    g_drag.pressed_box = box;
    g_drag.pressed_rel = nullptr;
    g_drag.tracked = box->box;
    g_drag.armed = true;
    g_drag.was_selected = EntIsSelected(window, box) != 0;
    if (!g_drag.was_selected) DiagramSelectObject(window, box, box->kind);
  } else if (RelationshipRecord* rel = RelLabelAtPoint(window, x, y, &label)) {
    g_drag.pressed_rel = rel;
    g_drag.label_kind = label;
    DiagramSelectObject(window, nullptr, 0);
  } else if (RelationshipRecord* hit =
                 RelFindAtPoint(window, x, y, static_cast<int>(W(window, kPropCharHeight)))) {
    g_drag.pressed_rel = hit;
    DiagramSelectObject(window, hit, hit->kind);
  } else {
    g_drag.band = true;
    g_drag.anchor = POINT{x, y};
    g_drag.band_rect = RECT{x, y, x, y};
    KelvoSetCurrentCursor(LoadCursor(nullptr, IDC_CROSS));
    DiagramSelectObject(window, nullptr, 0);
  }
  (void)dc;
}

// An attribute drag starts once the point leaves the pressed attribute's line.
void att_drag_step(HWND window, WPARAM keys, int x, int y) {
  if (g_drag.att_drag_started) {
    DragAutoScroll(window, 0);  // the drop may lie beyond the window's edge
    return;
  }
  EntityRecord* marked_in = AttMarkedEntity();
  if (marked_in && EntFindAtPoint(window, x, y) == marked_in &&
      AttAtPoint(window, marked_in, x, y) == g_drag.pressed_att)
    return;
  g_drag.att_drag_started = true;
  g_drag.copy_atts = (keys & kKeyCtrl) != 0 && KelvoGetDisplayLevel(window) != 6;
  KelvoSetCurrentCursor(resource_cursor(g_drag.copy_atts ? "copyAttributes" : "moveAttributes"));
}

// The release of a pressed attribute: the drop of a started drag, else the click that
// re-marks attributes.
void att_release(HWND window, int x, int y) {
  EntityRecord* source = AttMarkedEntity();
  if (g_drag.att_drag_started) {
    EntityRecord* box = EntFindAtPoint(window, x, y);
    int row = box ? AttInsertIndexAtPoint(window, box, x, y) : -1;
    if (box && row >= 0 && source) {
      int16_t kind = box->kind == ENT_VIEW ? 20 : EntPointInKeyArea(box, x, y) ? 0 : 100;
      EntMoveMarkedAtts(window, source, box, row, kind, g_drag.copy_atts ? 1 : 0);
    } else if (!box && source && source->kind == ENT_VIEW) {
      // View columns dragged out of their view onto empty space are removed, unasked. They
      // are the view's own: nothing migrated them, nothing else holds them.
      std::vector<AttributeRecord*> dragged;
      for (AttributeRecord* a = EntFirstAtt(source); a; a = a->next)
        if (AttIsMarked(a)) dragged.push_back(a);
      for (AttributeRecord* a : dragged) {
        a->flags &= static_cast<uint16_t>(~ATTF_MARKED);
        if (EntUnlinkAtt(source, a)) AttDelete(source, a);
      }
      source->change |= ENTC_ATTS;
      SelListClear(window);
      SetWindowProp(window, WP_SELECTED_OBJECT, 0);
      SetWindowProp(window, WP_SELECTED_KIND, 0);
      DiagramRefresh(window);
    }
    KelvoSetCurrentCursor(ToolCursorFor(TOOL_ATTRIBUTE));
    SetWindowProp(window, WP_MODIFIED, 1);
  } else if (g_drag.was_selected && source) {
    if (g_drag.ctrl_at_press)
      AttMarkClick(window, source, g_drag.pressed_att, 0, 0, 1);
    else if (!g_drag.shift_at_press)
      AttMarkClick(window, source, g_drag.pressed_att, 1, 0, 0);
  }
  g_drag.att_drag_started = false;
}

void mouse_move(HWND window, HDC dc, WPARAM keys, int x, int y, POINT step) {
  if (!W(window, kPropButtonDown) || W(window, kPropPlacing) || W(window, kPropConnecting) ||
      W(window, kPropSubtypeConnecting))
    return;
  if (g_drag.pressed_box) {
    if (!W(window, kPropBoxDrag)) {
      g_drag.box_copy = (keys & kKeyCtrl) != 0;
      KelvoSetCurrentCursor(resource_cursor(g_drag.box_copy ? "copyEntity" : "moveEntity"));
    }
    g_drag.last = SelDragStep(window, dc, g_drag.pressed_box, x, y, step, g_drag.box_copy);
  } else if (g_drag.pressed_rel && g_drag.label_kind) {
    g_drag.last =
        RelLabelDragStep(window, dc, g_drag.pressed_rel, g_drag.label_kind, x, y, g_drag.last);
  } else if (g_drag.pressed_rel) {
    g_drag.last = RelDragPath(window, dc, g_drag.pressed_rel, x, y, g_drag.last.x, g_drag.last.y,
                              step.x, step.y, static_cast<int>(W(window, kPropCharWidth)),
                              static_cast<int>(W(window, kPropCharHeight)));
  } else if (g_drag.pressed_att) {
    att_drag_step(window, keys, x, y);
  } else if (g_drag.band) {
    if (dc) DrawXorRect(dc, &g_drag.band_rect);
    DragAutoScroll(window, 0);
    g_drag.band_rect = RectFromPoints(g_drag.anchor.x, g_drag.anchor.y, x, y);
    POINT px = DiagramGetScaleFactors(dc);
    g_drag.band_rect.right += px.x;
    g_drag.band_rect.bottom += px.y;
    if (dc) DrawXorRect(dc, &g_drag.band_rect);
  }
}

void left_up(HWND window, HDC dc, int x, int y) {
  if (!W(window, kPropButtonDown)) {
    g_drag.armed = false;
    return;
  }
  SetWindowProp(window, kPropButtonDown, 0);
  if (W(window, kPropPlacing) || W(window, kPropConnecting) || W(window, kPropSubtypeConnecting)) {
    g_drag.armed = false;
    return;
  }
  if (g_drag.pressed_box) {
    if (W(window, kPropBoxDrag)) {
      end_box_drag(window, dc, x, y);
    } else if (g_drag.was_selected && (g_drag.ctrl_at_press || g_drag.shift_at_press)) {
      SelListToggle(window, g_drag.pressed_box, g_drag.pressed_box->kind, 1, 1, 1);
    }
    g_drag.pressed_box = nullptr;
  } else if (g_drag.pressed_rel && g_drag.label_kind) {
    g_drag.pressed_rel = nullptr;
    g_drag.label_kind = 0;
    SetWindowProp(window, WP_MODIFIED, 1);
  } else if (g_drag.pressed_rel) {
    if (W(window, kPropRelDrag)) {
      RelComputeGeometry(g_drag.pressed_rel, static_cast<int>(W(window, kPropCharWidth)),
                         static_cast<int>(W(window, kPropCharHeight)),
                         RelPathShape(g_drag.pressed_rel) == 2);
      SetWindowProp(window, kPropRelDrag, 0);
      ShowUpdated(window);
    }
    g_drag.pressed_rel = nullptr;
    SetWindowProp(window, WP_MODIFIED, 1);
  } else if (g_drag.pressed_att) {
    att_release(window, x, y);
  } else if (g_drag.band) {
    if (dc) DrawXorRect(dc, &g_drag.band_rect);
    if (GetKeyState(VK_SHIFT) >= 0) DiagramSelectObject(window, nullptr, 0);
    std::vector<EntityRecord*> inside;
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      if (!(e->flags & ENTF_HIDDEN) && box_in(e->box, g_drag.band_rect)) inside.push_back(e);
    for (EntityRecord* e : inside) SelListToggle(window, e, e->kind, 0, 1, 1);
    g_drag.band = false;
  }
  ReleaseCapture();
  KelvoSetCurrentCursor(ToolCursorFor(kvoGetCurrentTool(window)));
  g_drag.armed = false;
  SendMessage(window, WM_HSCROLL, SB_ENDSCROLL, 0);
}

// With Shift, the end of a selected relationship to edit: dialog 3000 makes the chosen
// entity the selection; false when the user cancelled. Nothing selected asks nothing.
bool AskRelationshipEnd(HWND window) {
  if (!W(window, WP_SELECTED_OBJECT)) return true;
  return KelvoDialogBox(res_module(), kRelEndDialog, window, RelEndDlgProc, kRelEndDialog) > 0;
}

// The editor of the selection opens; it marks the diagram modified when it reports a
// change, so that a cancelled editor leaves the mark as it was.
void double_click(HWND window, WPARAM keys) {
  SetCurrentCommandId(kCmdEditSelected);
  if ((keys & kKeyShift) && !AskRelationshipEnd(window)) return;
  CmdEditSelectedObject();
}

void right_down(HWND window, int x, int y) {
  if (W(window, kPropButtonDown)) return;
  SetWindowProp(window, kPropButtonDown, 1);
  int hit = 1;
  if (EntityRecord* box = EntFindAtPoint(window, x, y))
    DiagramSelectObject(window, box, box->kind);
  else if (RelationshipRecord* rel =
               RelFindAtPoint(window, x, y, static_cast<int>(W(window, kPropCharHeight))))
    DiagramSelectObject(window, rel, rel->kind);
  else
    hit = 0;
  DiagramBuildPopupMenu(window, hit, 1);
  SetWindowProp(window, kPropButtonDown, 0);
}

}  // namespace

POINT DragStepFor(HWND window, HDC dc) {
  POINT f = DiagramGetScaleFactors(dc);
  if (W(window, kPropSnap)) {
    auto gx = static_cast<int32_t>(W(window, kPropGridX));
    auto gy = static_cast<int32_t>(W(window, kPropGridY));
    if (f.x > 0 && f.x < gx) f.x = gx - gx % f.x;
    if (f.y > 0 && f.y < gy) f.y = gy - gy % f.y;
  }
  return f;
}

POINT DragRectClampSnap(HWND window, int x, int y, int last_x, int last_y, int step_x, int step_y,
                        RECT* rect) {
  int64_t off_x = static_cast<int64_t>(last_x) - rect->left;
  int64_t off_y = static_cast<int64_t>(last_y) - rect->top;
  int64_t left = static_cast<int64_t>(rect->left) + x - last_x;
  int64_t top = static_cast<int64_t>(rect->top) + y - last_y;
  if (left < 1) left = 0;
  if (top < 1) top = 0;
  int64_t width = static_cast<int64_t>(rect->right) - rect->left;
  int64_t height = static_cast<int64_t>(rect->bottom) - rect->top;
  SIZE extent{0, 0};
  if (DiagramLogicalExtent(window, &extent)) {
    if (left > extent.cx - width) left = std::max<int64_t>(0, extent.cx - width);
    if (top > extent.cy - height) top = std::max<int64_t>(0, extent.cy - height);
  }
  if (step_x > 0) left -= left % step_x;
  if (step_y > 0) top -= top % step_y;
  rect->left = static_cast<LONG>(left);
  rect->top = static_cast<LONG>(top);
  rect->right = static_cast<LONG>(left + width);
  rect->bottom = static_cast<LONG>(top + height);
  return POINT{static_cast<LONG>(left + off_x), static_cast<LONG>(top + off_y)};
}

void SelOffsetBoxes(HWND window, int32_t dx, int32_t dy) {
  if (!dx && !dy) return;
  for (EntityRecord* e : selected_boxes(window)) {
    e->box.left += dx;
    e->box.right += dx;
    e->box.top += dy;
    e->box.bottom += dy;
    ModelIndexEntityBoxChanged(e);
    EntLayoutUnfix(e);
  }
}

POINT EntMoveBoxSnapped(HWND window, EntityRecord* entity, int x, int y, int last_x, int last_y,
                        int step_x, int step_y, int char_width, int char_height, int no_layout) {
  RECT r = entity->box;
  POINT p = DragRectClampSnap(window, x, y, last_x, last_y, step_x, step_y, &r);
  entity->box = r;
  ModelIndexEntityBoxChanged(entity);
  EntLayoutUnfix(entity);
  if (!no_layout) EntLayoutRelAnchors(entity, char_width, char_height, 0, 0, 1);
  return p;
}

AttributeRecord* MouseTrackPressedAttribute(void) { return g_drag.pressed_att; }

void kvoTrackMouse(HWND window, UINT message, WPARAM keys, int x, int y, HandleList* list) {
  (void)list;
  if (message < kMove || message > kRightDown + 1) return;
  HDC dc = GetDC(window);
  POINT p{x, y};
  if (dc) DPtoLP(dc, &p, 1);
  POINT step = DragStepFor(window, dc);
  switch (message) {
    case kLeftDown:
      left_down(window, dc, keys, p.x, p.y, step);
      break;
    case kMove:
      if (keys != kCrossWindowDrop) mouse_move(window, dc, keys, p.x, p.y, step);
      break;
    case kLeftUp:
      left_up(window, dc, p.x, p.y);
      break;
    case kLeftDouble:
      double_click(window, keys);
      break;
    case kRightDown:
      right_down(window, p.x, p.y);
      break;
    default:
      break;
  }
  if (dc) ReleaseDC(window, dc);
  SetCursor(KelvoGetCurrentCursor());
}
