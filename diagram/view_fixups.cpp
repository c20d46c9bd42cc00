// Repairs of the stored displays: a subtype symbol left far from its supertype and subtypes
// in another display moves back under its supertype there, and a relationship whose stored
// line no longer meets its boxes is laid out again. The library hands every symbol and
// relationship to the view manager, which calls the workers once per display holding it.
#include <algorithm>
#include <cstring>

#include "diagram/view_manager_state.h"
#include "kelvo/render.h"
#include "kelvo/view_manager.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "model/relationship_access.h"
#include "model/relationship_record.h"

namespace {

typedef void (*FixupSubtypeSlot)(intptr_t vm, EntityRecord* symbol, EntityRecord* parent);
typedef void (*FixupRelSlot)(intptr_t vm, RelationshipRecord* rel, EntityRecord* parent,
                             EntityRecord* child);

// The same four kinds are listed again in is_subtype_symbol of view_manager.cpp. A new symbol kind
// has to go into both, or the repair and the storing of positions would disagree about what a
// symbol is.
bool is_symbol(int32_t kind) { return kind == 3 || kind == 8 || kind == 18 || kind == 19; }

// Builds the number byte by byte from the highest down, because the fields read this way start at
// odd offsets: bytes 2C 01 00 00 give 300. Bytes offset to offset + 3 must lie inside the record.
int32_t le32(const DisplayOptions& r, int offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | r.bytes[offset + i];
  return static_cast<int32_t>(v);
}

// The entity's box and membership in the display; false when the display does not hold it.
bool view_in(intptr_t vm, intptr_t area, int display, EntityRecord* e, RECT* box, int32_t* member) {
  auto get = vm_slot<KvoVmGetEntityView>(KVO_VM_GET_ENTITY_VIEW);
  // The record carries pointers to the caller's variables, which is how box and membership come
  // back. An unset entry counts as not held.
  EntViewRec view{box, member};
  return get && get(vm, area, display, e, &view) != 0;
}

}  // namespace

void kvoFixupDanglingSubtypesAndRels(HWND window) {
  intptr_t vm = kvoGetViewMgr(window);
  EntityRecord* root = window ? DiagramEntityRoot(window) : nullptr;
  RelationshipRecord* rels = window ? DiagramRelRoot(window) : nullptr;
  auto subtype = vm_slot<FixupSubtypeSlot>(KVO_VM_FIXUP_SUBTYPE);
  auto rel = vm_slot<FixupRelSlot>(KVO_VM_FIXUP_REL);
  // Both roots are list heads, so the walks start at next. Symbols go first, so that the
  // relationship pass meets boxes already moved.
  for (EntityRecord* e = root ? root->next : nullptr; e; e = e->next)
    if (is_symbol(e->kind) && subtype) subtype(vm, e, CategoryGetGenericParent(e));
  for (RelationshipRecord* r = rels ? rels->next : nullptr; r; r = r->next)
    if (rel) rel(vm, r, r->parent, r->child);
}

void kvoFixupDanglingSubtype(HWND, intptr_t vm, intptr_t area, EntityRecord* symbol,
                             EntityRecord* parent, int display) {
  auto info = vm_slot<KvoVmGetDisplayInfo>(KVO_VM_GET_DISPLAY_INFO);
  auto put = vm_slot<KvoVmPutEntityView>(KVO_VM_PUT_ENTITY_VIEW);
  if (!symbol || !parent || !info || !put) return;
  OwnerInfo owner{};
  DisplayOptions options{};
  info(vm, display, &owner, &options);
  kvoFreeOwnerInfo(&owner);
  const int32_t w = le32(options, 43), h = le32(options, 47);
  RECT p{0, 0, 0, 0};
  int32_t member = 0;
  view_in(vm, area, display, parent, &p, &member);
  // The bounds start as a single point, the parent's top left corner, and grow by the boxes of the
  // subtypes this display holds. With none held they stay empty and the symbol is left where it
  // is.
  int32_t min_left = p.left, max_right = p.left, min_top = p.top, max_bottom = p.top;
  RelListEach(symbol->parent_rels, [&](RelationshipRecord* r) {
    RECT c{0, 0, 0, 0};
    int32_t m = 0;
    if (!r || !r->child || !view_in(vm, area, display, r->child, &c, &m)) return;
    min_left = std::min<int32_t>(min_left, c.left);
    max_right = std::max<int32_t>(max_right, c.right);
    min_top = std::min<int32_t>(min_top, c.top);
    max_bottom = std::max<int32_t>(max_bottom, c.bottom);
  });
  if (max_right - min_left <= 0 && max_bottom - min_top <= 0) return;
  RECT s{0, 0, 0, 0};
  int32_t m = 0;
  view_in(vm, area, display, symbol, &s, &m);
  // w and h are the slack on each side, and a distance equal to the slack still passes: with w 100
  // and min_left 200, a symbol at left 100 stays and one at 99 moves.
  bool dangling = min_left - s.left > w || min_top - s.top > h || s.right - max_right > w ||
                  s.bottom - max_bottom > h;
  if (!dangling) return;
  // The size is taken before left and top change, since right and bottom are rebuilt from it. A
  // parent from 100 to 300 across and 50 to 110 down puts a symbol 40 wide at 180 to 220, with its
  // top at 110 + 30 = 140.
  const int32_t sw = s.right - s.left, sh = s.bottom - s.top;
  s.left = (p.left + p.right) / 2 - sw / 2;
  s.top = p.bottom + (p.bottom - p.top) / 2;
  s.right = s.left + sw;
  s.bottom = s.top + sh;
  int32_t one = 1;
  EntViewRec view{&s, &one};
  put(vm, area, display, symbol, &view, 0);
}

// The relationship record serves as the work area: the display's stored path is copied into it,
// EnsureRelIsNotDangling checks it there, and ViewMgrRelView packs the result for the put. The
// record keeps these values afterwards.
void kvoFixupDanglingRel(HWND window, intptr_t vm, intptr_t area, RelationshipRecord* rel,
                         EntityRecord* parent, EntityRecord* child, int display) {
  auto get = vm_slot<KvoVmGetRelView>(KVO_VM_GET_REL_VIEW);
  auto put = vm_slot<KvoVmPutRelView>(KVO_VM_PUT_REL_VIEW);
  if (!rel || !parent || !child || !get || !put) return;
  POINT label = rel->label_points[0];
  RelViewRec view{};
  view.label_point = &label;
  view.shown = (rel->flags & RELF_HIDDEN) ? 0 : 1;
  RECT pb = parent->box, cb = child->box;
  int32_t pm = parent->display_membership, cm = child->display_membership;
  if (!get(vm, area, display, rel, &view) || !view_in(vm, area, display, parent, &pb, &pm) ||
      !view_in(vm, area, display, child, &cb, &cm))
    return;
  if (!view.routing) return;
  rel->label_placement = 1;
  std::memcpy(rel->route_points, view.points, sizeof view.points);
  std::memcpy(rel->route_words, view.route_words, sizeof view.route_words);
  std::memcpy(&rel->drag_offsets[0], view.geometry1, sizeof view.geometry1);
  std::memcpy(&rel->drag_offsets[2], view.geometry2, sizeof view.geometry2);
  std::memcpy(&rel->drag_offsets[4], view.geometry3, sizeof view.geometry3);
  rel->label_offsets[0] = view.geometry4;
  rel->label_offsets[1] = view.geometry5;
  EnsureRelIsNotDangling(window, rel);
  RelViewRec back = ViewMgrRelView(rel, &rel->label_points[0]);
  put(vm, area, display, rel, &back, 0);
}
