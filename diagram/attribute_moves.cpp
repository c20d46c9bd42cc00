// The attribute lines of an entity box and what the attribute pointer does with them.
#include "diagram/attribute_moves.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "diagram/selection.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/att_column.h"
#include "model/att_name_check.h"
#include "model/att_name_dict.h"
#include "model/att_rekey.h"
#include "model/attribute.h"
#include "model/key_migration.h"
#include "model/model_indexes.h"
#include "model/model_records.h"
#include "model/neighbour_hooks.h"
#include "model/relationship_record.h"
#include "schemagen/view_ddl.h"
#include "state/current_window.h"
#include "state/diagram_services.h"

namespace {

enum : int16_t { kKey = 0, kViewColumn = 20, kNonKey = 100 };

bool owned(const EntityRecord* entity, const AttributeRecord* att) {
  return att->name_item && att->name_item->owner_id == entity->id && (!att->path || !*att->path);
}

bool inside(const RECT& r, int x, int y) {
  return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom;
}

std::string name_of(const AttributeRecord* a) {
  int must_free = 0;
  hstring n = AttGetName(a, &must_free);
  std::string s = n ? n : "";
  if (must_free) kvoFreeMem(n);
  return s;
}

bool has_named(const EntityRecord* e, const std::string& name) {
  for (const AttributeRecord* a = e->atts ? e->atts->next : nullptr; a; a = a->next)
    if (name_of(a) == name) return true;
  return false;
}

std::vector<AttributeRecord*> marked(const EntityRecord* e) {
  std::vector<AttributeRecord*> out;
  for (AttributeRecord* a = e->atts ? e->atts->next : nullptr; a; a = a->next)
    if (a->flags & ATTF_MARKED) out.push_back(a);
  return out;
}

void unmark(AttributeRecord* a) { a->flags &= static_cast<uint16_t>(~ATTF_MARKED); }

// Places the attribute among dst's lines so that it stands before the line of row (1-based
// over the shown lines of its area; past the end it goes last).
void place_at_row(HWND window, EntityRecord* dst, AttributeRecord* att, int row, int16_t kind) {
  std::vector<AttributeRecord*> lines = EntShownAtts(window, dst, kAttAllAreas);
  int16_t position = 0;
  if (row >= 1 && row <= static_cast<int>(lines.size()) && lines[row - 1] != att) {
    position = lines[static_cast<size_t>(row - 1)]->logical_pos;
  } else {
    for (AttributeRecord* a : lines)
      if (a->key_kind == kind && a->logical_pos >= position) position = a->logical_pos + 1;
  }
  for (AttributeRecord* a = dst->atts ? dst->atts->next : nullptr; a; a = a->next)
    if (a != att && a->logical_pos >= position) ++a->logical_pos;
  att->logical_pos = position;
}

// The view relationship from table to view: the one there is, else a new one after the
// view's other sources.
RelationshipRecord* view_rel_for(HWND window, EntityRecord* table, EntityRecord* view) {
  int16_t sources = 0;
  RelationshipRecord* found = nullptr;
  RelListEach(view->child_rels, [&](RelationshipRecord* r) {
    if (r->kind != REL_VIEW) return;
    ++sources;
    if (r->parent == table && !found) found = r;
  });
  if (found) return found;
  RelationshipRecord* rel = RelCreate(window, nullptr, REL_VIEW, table, view, true, false);
  if (rel) rel->sequence = sources;
  return rel;
}

// Attributes dropped into a view from a table are copied as view columns that refer to
// them, through the view relationship from the table (made when there is none). A column
// the view already takes from the attribute through it is not made twice: a beep.
void add_view_columns(HWND window, EntityRecord* table, EntityRecord* view,
                      const std::vector<AttributeRecord*>& atts, int row) {
  RelationshipRecord* rel = atts.empty() ? nullptr : view_rel_for(window, table, view);
  if (!rel) return;
  for (AttributeRecord* a : atts) {
    bool there = false;
    for (AttributeRecord* c = EntFirstAtt(view); c && !there; c = c->next)
      there = c->source_column == a && c->view_rel == rel;
    if (there) {
      MessageBeep(static_cast<UINT>(-1));
      continue;
    }
    if (AttributeRecord* column = ViewAddColRef(view, table, a, rel, false, 0))
      place_at_row(window, view, column, row++, KEY_VIEW_COLUMN);
  }
  EntSortAttributes(view, 1, true);
}

}  // namespace

bool AttLinesShown(HWND window, const EntityRecord* e) {
  int32_t level = KelvoGetDisplayLevel(window);
  if (level == 1 || level == 5 || level == 6) return true;
  if (level == 9) return !IsFACTTable(e);
  if (level == 11) return IsFACTTable(e);
  return false;
}

std::vector<AttributeRecord*> EntShownAtts(HWND window, const EntityRecord* e, int area) {
  std::vector<AttributeRecord*> out;
  if (!e || !e->atts) return out;
  bool physical = KelvoIsDisplayingPhysicalLevel(window) != 0;
  if (KelvoGetDisplayLevel(window) == 6) {
    // All columns stand in the key area, in their physical order; the other area is empty.
    if (area == kAttNonKeyArea) return out;
    std::unordered_set<const AttNameDictItem*> seen;
    for (AttributeRecord* a = e->atts->next; a; a = a->next)
      if (AttIsShownInView(e, a, physical) && (!a->name_item || seen.insert(a->name_item).second))
        out.push_back(a);
    auto place = [](const AttributeRecord* a) {
      return a->physical_pos == -1 ? a->logical_pos : a->physical_pos;
    };
    std::stable_sort(
        out.begin(), out.end(),
        [&](const AttributeRecord* x, const AttributeRecord* y) { return place(x) < place(y); });
    return out;
  }
  std::unordered_set<const AttNameDictItem*> seen;
  for (int pass = 0; pass < 2; ++pass) {
    bool keys = pass == 0;
    if ((area == kAttKeyArea && !keys) || (area == kAttNonKeyArea && keys)) continue;
    for (AttributeRecord* a = e->atts->next; a; a = a->next) {
      if ((a->key_kind == kKey) != keys) continue;
      if (!AttIsShownInView(e, a, physical)) continue;
      if (a->name_item && !seen.insert(a->name_item).second) continue;
      out.push_back(a);
    }
  }
  return out;
}

RECT AttLineRect(const EntityRecord* e, int area, int line, int lines) {
  RECT a = e->text_rects[area];
  if (lines <= 0) return a;
  LONG h = (a.bottom - a.top) / lines;
  return RECT{a.left, a.top + h * line, a.right, a.top + h * (line + 1)};
}

AttributeRecord* AttAtPoint(HWND window, EntityRecord* e, int x, int y) {
  if (!e || (e->kind != 1 && e->kind != 6 && e->kind != 17)) return nullptr;
  int rx = x - e->box.left, ry = y - e->box.top;
  for (int area : {kAttKeyArea, kAttNonKeyArea}) {
    if (!inside(e->text_rects[area], rx, ry)) continue;
    std::vector<AttributeRecord*> lines = EntShownAtts(window, e, area);
    int n = static_cast<int>(lines.size());
    for (int i = 0; i < n; ++i)
      if (inside(AttLineRect(e, area, i, n), rx, ry)) return lines[static_cast<size_t>(i)];
    return nullptr;
  }
  return nullptr;
}

int AttInsertIndexAtPoint(HWND window, EntityRecord* e, int x, int y) {
  if (!e || (e->kind != 1 && e->kind != 6 && e->kind != 17)) return -1;
  int rx = x - e->box.left, ry = y - e->box.top;
  int keys = static_cast<int>(EntShownAtts(window, e, kAttKeyArea).size());
  int others = static_cast<int>(EntShownAtts(window, e, kAttNonKeyArea).size());
  struct Area {
    int area, count, first_row;
  } areas[] = {{kAttKeyArea, keys, 1}, {kAttNonKeyArea, others, keys + 1}};
  for (const Area& a : areas) {
    if (!inside(e->text_rects[a.area], rx, ry)) continue;
    for (int i = 0; i < a.count; ++i) {
      RECT r = AttLineRect(e, a.area, i, a.count);
      if (ry >= r.top && ry <= r.bottom)
        return a.first_row + i + (ry >= r.top + (r.bottom - r.top) / 2 ? 1 : 0);
    }
    return a.first_row + a.count;
  }
  return -1;
}

int EntPointInKeyArea(const EntityRecord* e, int x, int y) {
  return e && inside(e->text_rects[kAttKeyArea], x - e->box.left, y - e->box.top) ? 1 : 0;
}

void EntMoveMarkedAtts(HWND window, EntityRecord* src, EntityRecord* dst, int row, int16_t key_kind,
                       int copy) {
  if (!src || !dst) return;
  bool src_view = src->kind == ENT_VIEW, dst_view = dst->kind == ENT_VIEW;
  if (src_view && (!dst_view || src != dst)) {
    // View columns go only within their own view.
    MessageBeep(static_cast<UINT>(-1));
    return;
  }
  bool same = src == dst;
  if (copy && same) return;
  // At the physical-order level attributes only change places within their entity.
  if (!same && KelvoGetDisplayLevel(window) == 6) return;
  // Dropped onto one of its own marked lines of the same kind: the set stays as it is.
  std::vector<AttributeRecord*> lines = EntShownAtts(window, dst, kAttAllAreas);
  if (row >= 1 && row <= static_cast<int>(lines.size())) {
    const AttributeRecord* at = lines[static_cast<size_t>(row - 1)];
    if ((at->flags & ATTF_MARKED) && at->key_kind == key_kind) return;
  }
  std::vector<AttributeRecord*> taken = marked(src);
  for (AttributeRecord* a : taken) unmark(a);
  if (dst_view && !same) {
    add_view_columns(window, src, dst, taken, row);
  } else if (same) {
    for (AttributeRecord* a : taken) {
      if (!owned(src, a) && a->key_kind != key_kind) continue;  // copies keep their kind
      if (a->key_kind == kKey && key_kind == kNonKey)
        AttDemoteCascade(src, a, false);
      else if (a->key_kind == kNonKey && key_kind == kKey)
        AttPromoteToKey(src, a);
      place_at_row(window, src, a, row, key_kind);
    }
    EntSortAttributes(src, 1, false);
  } else {
    // Between entities the attributes are made again in the destination (with their
    // domains) and, when moving, deleted from the source with their copies.
    int16_t position = 0;
    for (AttributeRecord* a = dst->atts ? dst->atts->next : nullptr; a; a = a->next)
      if (a->logical_pos >= position) position = a->logical_pos + 1;
    for (AttributeRecord* a : taken) {
      std::string name = name_of(a);
      if (!owned(src, a) && !copy) continue;  // migrated attributes stay in their entity
      if (has_named(dst, name)) continue;
      ColDom* domain = AttGetDomainColDom(a, true);
      // A moved name leaves the source first, so that it is free for the destination.
      if (!copy) kvoDeleteEA(window, src, a);
      AttributeRecord* made =
          kvoInsertEA(window, 0, name.c_str(), dst, position++, key_kind, 0, domain, nullptr, 1);
      if (!made) continue;
      place_at_row(window, dst, made, row++, key_kind);
    }
    EntSortAttributes(dst, 1, false);
    EntSortAttributes(src, 1, false);
    src->change |= ENTC_ATTS;
  }
  dst->change |= ENTC_ATTS;
  SetWindowProp(window, WP_SELECTED_OBJECT, 0);
  DiagramSelectObject(window, nullptr, 0);
  HDC dc = GetDC(window);
  if (dc) {
    UpdateDiagram(window, dc, 3);
    ReleaseDC(window, dc);
  }
  InvalidateRect(window, nullptr, TRUE);
}

int EntHasMarkedOwnedAtt(const EntityRecord* entity) {
  if (!entity || !entity->atts) return 0;
  for (const AttributeRecord* a = entity->atts->next; a; a = a->next)
    if ((a->flags & ATTF_MARKED) && owned(entity, a)) return 1;
  return 0;
}

void EntDeleteMarkedAtts(EntityRecord* entity) {
  if (!entity || !entity->atts) return;
  for (AttributeRecord* a = entity->atts->next; a; a = a->next) {
    if (!(a->flags & ATTF_MARKED)) continue;
    unmark(a);
    if (owned(entity, a) && a->name_item) {
      // The cascade deletes the items it was told of: a mark alone is not seen.
      a->name_item->mark = 1;
      ModelMarkNoted(a->name_item);
    }
  }
  AttDeleteMarkedCascade(entity, "");
  AttNameDictClearMarks(kvo_current_window());
  entity->change |= ENTC_ATTS;
}
