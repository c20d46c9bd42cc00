// The selection of a diagram window: choosing objects, the list of selected boxes, the
// two queries of the host, and the attribute marks.
#include "diagram/selection.h"

#include <unordered_map>

#include "diagram/tools.h"
#include "foundation/memory.h"
#include "kelvo/commands.h"
#include "kelvo/diagram_state.h"
#include "kelvo/reset.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/attribute.h"
#include "model/entity_lists.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "render/draw.h"
#include "state/current_window.h"

namespace {

enum : int { kPropButtonDown = 44 };

// The entity whose attributes were clicked last and the attribute from which a shift click
// extends. There is one pair for all windows; the pointers are borrowed, and AttMarksClear drops
// both.
EntityRecord* g_marked_entity = nullptr;
AttributeRecord* g_mark_anchor = nullptr;

void reset_marks() {
  g_marked_entity = nullptr;
  g_mark_anchor = nullptr;
}
const KvoResetRegistrar kReset(&reset_marks);

// The list lives in a window property, newest node first, since SelListPush adds at the head.
SelListNode* list_head(HWND window) {
  return reinterpret_cast<SelListNode*>(GetWindowProp(window, WP_SELECTION_LIST));
}

// Beside each window's selection list: each node's predecessor (null for the first) and
// the nodes of each object, so that taking a deleted record out of a selection of
// thousands does not walk it. Pushes and removals keep it in step; the other changes
// drop it, and it is built again from the list at the next removal.
struct SelIndex {
  // The list head for which the maps are valid; a different head in the window means that they are
  // out of date.
  SelListNode* head = nullptr;
  std::unordered_map<SelListNode*, SelListNode*> prev;
  std::unordered_multimap<const void*, SelListNode*> nodes;
};
// Never destroyed: a host may free its models from its own static destructors.
std::unordered_map<HWND, SelIndex>& g_sel_indexes = *new std::unordered_map<HWND, SelIndex>;

void reset_sel_indexes() { g_sel_indexes.clear(); }
const KvoResetRegistrar kResetSel(&reset_sel_indexes);

SelIndex& sel_index(HWND window) {
  SelIndex& ix = g_sel_indexes[window];
  SelListNode* head = list_head(window);
  // The maps are rebuilt when the head differs or is unknown to them. A matching head does not
  // prove that the rest matches, so SelListRemoveObject still checks each node it takes from here.
  if (ix.head != head || (head && !ix.prev.count(head))) {
    ix.prev.clear();
    ix.nodes.clear();
    ix.head = head;
    SelListNode* before = nullptr;
    for (SelListNode* node = head; node; before = node, node = node->next) {
      ix.prev[node] = before;
      ix.nodes.emplace(node->object, node);
    }
  }
  return ix;
}

void set_head(HWND window, SelListNode* head) {
  SetWindowProp(window, WP_SELECTION_LIST, reinterpret_cast<intptr_t>(head));
}
// Reads the first 32 bits of the object as its kind, so whatever is pushed on the list must begin
// with that field.
int32_t kind_word(const void* object) { return object ? *static_cast<const int32_t*>(object) : 0; }
void set_selected(HWND window, void* object, int32_t kind) {
  SetWindowProp(window, WP_SELECTED_OBJECT, reinterpret_cast<intptr_t>(object));
  SetWindowProp(window, WP_SELECTED_KIND, kind);
}

// Erases (or draws again) the selection handles; drawing by inversion.
void draw_handles(HWND window) {
  HDC dc = GetDC(window);
  if (!dc) return;
  DiagramDrawSelection(window, dc);
  ReleaseDC(window, dc);
}

}  // namespace

// The kinds that DiagramSelectObject keeps in the list and can therefore select in groups. Another
// kind replaces the selection and is held in the window properties alone.
bool SelKindIsBox(int32_t kind) {
  switch (kind) {
    case 1:
    case 3:
    case 5:
    case 6:
    case 8:
    case 17:
    case 18:
    case 19:
      return true;
    default:
      return false;
  }
}

EntityRecord* AttMarkedEntity(void) { return g_marked_entity; }
AttributeRecord* AttMarkAnchor(void) { return g_mark_anchor; }

// Adds without looking for duplicates, and makes the new object the selected one. When the
// allocation fails, neither list nor selection changes.
void SelListPush(HWND window, void* object) {
  auto* node = static_cast<SelListNode*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(SelListNode)));
  if (!node) return;
  node->object = object;
  node->next = list_head(window);
  auto ix = g_sel_indexes.find(window);
  // The index is extended while it still describes the current list; a stale one is left for
  // sel_index to rebuild. The old head gains a predecessor and the new node has none.
  if (ix != g_sel_indexes.end() && ix->second.head == node->next) {
    if (node->next) ix->second.prev[node->next] = node;
    ix->second.prev[node] = nullptr;
    ix->second.nodes.emplace(object, node);
    ix->second.head = node;
  }
  set_head(window, node);
  set_selected(window, object, kind_word(object));
}

// Frees the nodes but not their objects, and leaves the selected object and kind for the caller to
// set. The index goes too, as it would hold pointers to freed nodes.
void SelListClear(HWND window) {
  SelListNode* node = list_head(window);
  while (node) {
    SelListNode* next = node->next;
    mem_free(node);
    node = next;
  }
  SetWindowProp(window, WP_SELECTION_LIST, 0);
  g_sel_indexes.erase(window);
}

// Removes each node of the object, as one object may have been pushed more than once. The index
// finds them without a walk; the selected object and kind stay as they are.
void SelListRemoveObject(HWND window, const void* object) {
  SelIndex& ix = sel_index(window);
  auto [first, last] = ix.nodes.equal_range(object);
  bool in_step = true;
  for (auto it = first; it != last && in_step;) {
    SelListNode* node = it->second;
    auto before = ix.prev.find(node);
    // A node is unlinked after the index and the list agree on it: it has a known predecessor,
    // holds this object, and is what that predecessor, or the head, points to.
    if (before == ix.prev.end() || node->object != object ||
        (before->second ? before->second->next != node : list_head(window) != node)) {
      in_step = false;  // the index no longer matches the list: walk it below
      break;
    }
    SelListNode* p = before->second;
    if (p)
      p->next = node->next;
    else
      set_head(window, node->next);
    // For a list C, B, A, taking out B links C to A and records C as the predecessor of A, so
    // later removals can still rely on the index.
    if (node->next) ix.prev[node->next] = p;
    ix.prev.erase(before);
    it = ix.nodes.erase(it);
    mem_free(node);
  }
  // Recording the new head keeps the index valid for the next removal, which saves a rebuild for
  // each deleted record.
  ix.head = list_head(window);
  if (in_step) return;
  // After a mismatch the index is dropped and the whole list is walked; nodes already unlinked
  // above are gone from it, so this handles the remainder.
  g_sel_indexes.erase(window);
  SelListNode* node = list_head(window);
  SelListNode* prev = nullptr;
  while (node) {
    SelListNode* next = node->next;
    if (node->object == object) {
      if (prev)
        prev->next = next;
      else
        SetWindowProp(window, WP_SELECTION_LIST, reinterpret_cast<intptr_t>(next));
      mem_free(node);
    } else {
      prev = node;
    }
    node = next;
  }
}

void SelListToggle(HWND window, void* object, int32_t kind, int stop_when_removed, int toggle,
                   int add) {
  // The loop below unlinks nodes without updating the index, so the index is dropped first.
  g_sel_indexes.erase(window);
  bool found = false;
  bool removed = false;
  SelListNode* prev = nullptr;
  for (SelListNode* node = list_head(window); node;) {
    SelListNode* next = node->next;
    if (node->object != object) {
      prev = node;
      node = next;
      continue;
    }
    if (toggle) {
      if (prev)
        prev->next = next;
      else
        SetWindowProp(window, WP_SELECTION_LIST, reinterpret_cast<intptr_t>(next));
      mem_free(node);
      removed = true;
      // After a removal the newest remaining object becomes the selected one; with an empty list
      // the selection is cleared.
      SelListNode* head = list_head(window);
      if (head) {
        set_selected(window, head->object, kind_word(head->object));
      } else {
        set_selected(window, nullptr, 0);
        SetWindowProp(window, kPropButtonDown, 0);
      }
    } else {
      // Without toggle, an object already in the list becomes the selected one and the others
      // stay, so a plain click on a member keeps the group.
      set_selected(window, object, kind);
      found = true;
      prev = node;
    }
    node = next;
  }
  // With A and B listed, a plain click on C clears the list and leaves C, while a toggling click
  // gives C, A, B. A toggling click on B removes it, and stop_when_removed keeps it from being
  // pushed again.
  if (found || (removed && stop_when_removed) || !add) return;
  if (!toggle) SelListClear(window);
  SelListPush(window, object);
}

void DiagramSelectObject(HWND window, void* object, int32_t kind) {
  // The handles are drawn by inversion, so this call erases those of the old selection and must
  // precede any change; the one at the end draws the new ones.
  draw_handles(window);
  // Kind -1 selects an entity for work on its attributes. The marks are kept here, whereas the
  // other branches clear them.
  if (kind == -1) {
    SelListClear(window);
    set_selected(window, object, -1);
  } else if (SelKindIsBox(kind)) {
    // Runs before the selection changes, because AttMarksClear compares the window's current
    // object and kind with the marked entity.
    AttMarksClear(window);
    // GetKeyState sets the high bit while a key is down, which makes the result negative.
    int toggle = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0;
    SelListToggle(window, object, kind, 1, toggle, 1);
  } else {
    AttMarksClear(window);
    SelListClear(window);
    set_selected(window, object, kind);
  }
  draw_handles(window);
}

void SelectAll(HWND window) {
  bool physical = KelvoIsDisplayingPhysicalLevel(window) != 0;
  bool include_views = physical && !(GetWindowProp(window, WP_DISPLAY_BITS) & 0x400);
  draw_handles(window);
  AttMarksClear(window);
  SelListClear(window);
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if ((e->flags & ENTF_HIDDEN) || !e->display_membership) continue;
    // Text blocks skip the selectability test. Each push selects its entity, so the last one that
    // qualifies ends up as the selected object.
    if (e->kind == ENT_TEXT_BLOCK ||
        EntIsSelectableForList(e, include_views, false, true, physical, false))
      SelListPush(window, e);
  }
  draw_handles(window);
}

// Searches the list alone: an object held just in the window properties, as a non-box kind is,
// gives 0.
int EntIsSelected(HWND window, const void* object) {
  for (SelListNode* node = list_head(window); node; node = node->next)
    if (node->object == object) return 1;
  return 0;
}

int SelListForEach(HWND window, SelListFn fn, void* arg) {
  SelListNode* node = list_head(window);
  if (!node) {
    auto* object = reinterpret_cast<void*>(GetWindowProp(window, WP_SELECTED_OBJECT));
    if (!object) return 0;
    // With an empty list the single selected object is passed in a temporary node, which the
    // callback must neither keep nor free.
    SelListNode single{object, nullptr};
    fn(&single, arg);
    return 1;
  }
  int calls = 0;
  while (node) {
    // The successor is read before the call so that the callback may free the node it was given.
    // The call that stops the loop is counted too: stopping at the third node returns 3.
    SelListNode* next = node->next;
    ++calls;
    if (!fn(node, arg)) break;
    node = next;
  }
  return calls;
}

int SelListHasSeveral(HWND window) {
  SelListNode* head = list_head(window);
  return head && head->next ? 1 : 0;
}

int32_t QuerySelObjType(HWND window, int32_t* count) {
  if (count) *count = 0;
  if (SelListHasSeveral(window)) {
    if (count) *count = -1;
    return -1;
  }
  auto* object = reinterpret_cast<void*>(GetWindowProp(window, WP_SELECTED_OBJECT));
  auto kind = static_cast<int32_t>(GetWindowProp(window, WP_SELECTED_KIND));
  // With the attribute tool the answer describes the marks: 13 when each marked attribute has a
  // parent, 14 when none has, 0 for a mixture. Three marks, one of them with a parent, give a
  // count of 3 and type 0.
  if (kvoGetCurrentTool(window) == TOOL_ATTRIBUTE && kind == -1) {
    int marked = 0, with_parent = 0;
    if (object)
      for (AttributeRecord* a = EntFirstAtt(static_cast<EntityRecord*>(object)); a; a = a->next) {
        if (!AttIsMarked(a)) continue;
        ++marked;
        if (a->parent_att) ++with_parent;
      }
    if (count) *count = marked;
    if (marked == 0) return 0;
    if (with_parent == marked) return 13;
    if (with_parent == 0) return 14;
    return 0;
  }
  if (!object) return 0;
  if (count) *count = 1;
  return kind;
}

int AttIsMarked(const AttributeRecord* att) { return att && (att->flags & ATTF_MARKED) ? 1 : 0; }

// A null start marks from the first attribute on, and a null end runs to the last, so two nulls
// cover the whole entity. With neither end in the list nothing changes.
void AttMarkRange(EntityRecord* entity, AttributeRecord* from, AttributeRecord* to, int set) {
  bool marking = from == nullptr;
  AttributeRecord* end = to;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (!marking) {
      // The ends may come in either order. Over a1 to a5 with from = a4 and to = a2, meeting a2
      // starts the marking and makes a4 the end, so a2 to a4 are changed.
      if (a == to) {
        marking = true;
        end = from;
      } else if (a == from) {
        marking = true;
      }
    }
    if (!marking) continue;
    if (set)
      a->flags |= ATTF_MARKED;
    else
      a->flags &= static_cast<uint16_t>(~ATTF_MARKED);
    if (a == end) break;
  }
}

void AttMarksClear(HWND window) {
  // The flags are touched while the window still has this entity selected for its attributes;
  // otherwise the pointer is dropped without being followed.
  if (GetWindowProp(window, WP_SELECTED_KIND) == -1 && g_marked_entity &&
      reinterpret_cast<EntityRecord*>(GetWindowProp(window, WP_SELECTED_OBJECT)) ==
          g_marked_entity) {
    AttMarkRange(g_marked_entity, nullptr, nullptr, 0);
    EntInvalidateAttAreas(window, g_marked_entity);
  }
  g_marked_entity = nullptr;
  g_mark_anchor = nullptr;
}

void AttMarkClick(HWND window, EntityRecord* entity, AttributeRecord* att, int set, int shift,
                  int ctrl) {
  // A plain click or another entity starts afresh. This must come before the assignment below,
  // since it compares with the previously marked entity.
  if ((!shift && !ctrl) || entity != g_marked_entity) AttMarksClear(window);
  g_marked_entity = entity;
  // The anchor stays at the first attribute clicked since the last clear, so repeated shift clicks
  // extend from the same place.
  if (!g_mark_anchor) g_mark_anchor = att;
  if (shift) {
    bool level6 = KelvoGetDisplayLevel(window) == 6;
    // AttMarkRange follows list order, so at level 6 the attributes are sorted differently for the
    // range and sorted back afterwards.
    if (level6) EntSortAttributes(entity, 2, false);
    AttMarkRange(entity, g_mark_anchor, att, 1);
    if (level6) EntSortAttributes(entity, 1, false);
  } else if (att) {
    if (set)
      att->flags |= ATTF_MARKED;
    else
      att->flags &= static_cast<uint16_t>(~ATTF_MARKED);
  }
  EntInvalidateAttAreas(window, entity);
}

void EntInvalidateAttAreas(HWND window, EntityRecord* entity) {
  if (!entity || !IsWindow(window)) return;
  HDC dc = GetDC(window);
  for (int area : {2, 3}) {
    RECT r = entity->text_rects[area];
    // The text areas are relative to the box, so its corner is added, plus 4 units on the right. A
    // box at 100 with an area from 10 to 50 gives 110 to 154 before the conversion to pixels.
    POINT corners[2] = {{r.left + entity->box.left, r.top + entity->box.top},
                        {r.right + entity->box.left + 4, r.bottom + entity->box.top}};
    if (dc) LPtoDP(dc, corners, 2);
    RECT device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    InvalidateRect(window, &device, FALSE);
  }
  if (dc) ReleaseDC(window, dc);
}
