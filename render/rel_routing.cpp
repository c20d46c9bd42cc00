// Relationship routing rules: the shape of a path, the sides by which a line leaves and
// enters two boxes (with the corridor test of L-shaped lines), the anchor of a line end
// on a side, label offsets, the hit test of lines, the user-path mark and its checks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "kelvo/reset.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/model_indexes.h"
#include "model/relationship_record.h"
#include "render/display_flags.h"
#include "render/geometry.h"
#include "render/units.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int { kPropDisplayOptions = 140 };

bool free_angle(HWND window) {
  return (static_cast<uint32_t>(GetWindowProp(window, kPropDisplayOptions)) & kDisplayFreeAngle) !=
         0;
}
bool same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// Boxes of the diagram in a uniform grid, built for one update pass so that the corridor
// test of each diagonal line looks at the boxes near the corridor only.
struct BoxGrid {
  bool built = false;
  HWND window = nullptr;
  std::unordered_map<uint64_t, std::vector<const EntityRecord*>> cells;
};
constexpr int kCell = 256;
BoxGrid g_grid;
void reset_grid() { g_grid = BoxGrid{}; }
const KvoResetRegistrar kReset(&reset_grid);

int64_t cell_of(LONG v) {
  return v >= 0 ? v / kCell : -((-static_cast<int64_t>(v) + kCell - 1) / kCell);
}
uint64_t cell_key(int64_t x, int64_t y) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(x)) << 32) | static_cast<uint32_t>(y);
}

// True when the box overlaps r with a positive area.
bool overlaps(const RECT& box, const RECT& r) {
  return box.left < r.right && r.left < box.right && box.top < r.bottom && r.top < box.bottom;
}

// Set when a corridor test was answered by a walk of the boxes rather than by the index.
bool g_corridor_walked = false;

bool rect_is_free(HWND window, const RECT& r) {
  if (r.right <= r.left || r.bottom <= r.top) return true;
  if (g_grid.built && g_grid.window == window) {
    int64_t x0 = cell_of(r.left), x1 = cell_of(r.right - 1);
    int64_t y0 = cell_of(r.top), y1 = cell_of(r.bottom - 1);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) <= 4096) {
      for (int64_t x = x0; x <= x1; ++x)
        for (int64_t y = y0; y <= y1; ++y) {
          auto it = g_grid.cells.find(cell_key(x, y));
          if (it == g_grid.cells.end()) continue;
          for (const EntityRecord* e : it->second)
            if (overlaps(e->box, r)) return false;
        }
      return true;
    }
  }
  bool walked = false;
  bool found = ModelIndexBoxesOverlap(window, r, &walked);
  if (walked) g_corridor_walked = true;
  return !found;
}

bool corridor_free(const RECT& band, const RECT& column) {
  HWND window = kvo_current_window();
  return rect_is_free(window, band) && rect_is_free(window, column);
}

}  // namespace

void CorridorIndexBuild(HWND window) {
  g_grid = BoxGrid{};
  g_grid.window = window;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    const RECT& b = e->box;
    if (b.right <= b.left || b.bottom <= b.top) continue;
    int64_t x0 = cell_of(b.left), x1 = cell_of(b.right - 1);
    int64_t y0 = cell_of(b.top), y1 = cell_of(b.bottom - 1);
    if ((x1 - x0 + 1) * (y1 - y0 + 1) > 4096) {
      // A box over many cells is rare; without the index the walk answers.
      g_grid = BoxGrid{};
      return;
    }
    for (int64_t x = x0; x <= x1; ++x)
      for (int64_t y = y0; y <= y1; ++y) g_grid.cells[cell_key(x, y)].push_back(e);
  }
  g_grid.built = true;
}

void CorridorIndexDrop(void) { g_grid = BoxGrid{}; }

int RelPathShape(const RelationshipRecord* rel) {
  const POINT* p = rel->route_points;
  if (free_angle(kvo_current_window()) && rel->route_style != 5) {
    if (same(p[1], p[2]) && same(p[2], p[3])) return 1;
    if (!same(p[1], p[2])) return 3;
    return 2;
  }
  if (same(p[1], p[2])) {
    if (p[3].x == p[0].x && p[1].x == p[0].x &&
        ((p[0].y >= p[1].y && p[1].y >= p[3].y) || (p[0].y <= p[1].y && p[1].y <= p[3].y)))
      return 1;
    if (p[3].y == p[0].y && p[1].y == p[0].y &&
        ((p[0].x >= p[1].x && p[1].x >= p[3].x) || (p[0].x <= p[1].x && p[1].x <= p[3].x)))
      return 1;
    bool first = p[0].x == p[1].x, second = p[2].x == p[3].x;
    if (first != second) return 2;
  }
  return rel->route_style == 4 ? 3 : 4;
}

namespace {

// The sides last chosen for a relationship while the box index of the window holds the
// same boxes: the choice depends on the two rectangles, on whether the parent is a subtype
// symbol and on the boxes in the corridors only, and a layout step asks it again for
// every relationship of every box it touches. Kept in the record (which the layout reads
// whole), named by the window and box state it was chosen under, so a change of boxes
// makes every kept choice stale at once; a copy of the record carries a choice that holds
// for its own two boxes as well.
bool same_rect(const RECT& x, const RECT& y) {
  return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
}

// While a layout step runs no box moves, so the box state is read once per step (and
// again when the grid of an update pass comes or goes).
struct HeldState {
  bool holding = false;
  bool known = false;
  HWND window = nullptr;
  bool grid = false;
  uint64_t state = 0;
};
HeldState g_held;
void reset_held() { g_held = HeldState{}; }
const KvoResetRegistrar kResetHeld(&reset_held);

// The box state choices are kept under, or 0 when the corridor test reads boxes the index
// does not stand for (a small model, or the grid of an update pass).
uint64_t side_state(HWND window) {
  if (g_held.known && g_held.window == window && g_held.grid == g_grid.built) return g_held.state;
  uint64_t state = g_grid.built ? 0 : ModelIndexBoxesState(window);
  if (g_held.holding) g_held = HeldState{true, true, window, g_grid.built, state};
  return state;
}

void choose_sides(const RECT& a, const RECT& b, bool symbol_parent, int* side_a, int* side_b,
                  int16_t* hint);

}  // namespace

namespace {

// The side choice of rel for a and b, kept in the record under state; ends, when given,
// are the two ends whose boxes a and b stand for.
void choose_kept(const RECT& a, const RECT& b, bool symbol_parent, int* side_a, int* side_b,
                 int16_t* hint, const RelationshipRecord* rel, const RelEnds* ends) {
  HWND window = kvo_current_window();
  uint64_t state = rel ? side_state(window) : 0;
  if (state) {
    const auto& kept = rel->kept_sides;
    if (kept.window == window && kept.boxes_state == state && same_rect(kept.a, a) &&
        same_rect(kept.b, b) && (kept.symbol_parent != 0) == symbol_parent &&
        (!ends || (kept.ends && kept.parent == rel->parent && kept.child == rel->child))) {
      *side_a = kept.side_a;
      *side_b = kept.side_b;
      if (hint) *hint = kept.hint;
      return;
    }
  }
  int16_t chosen_hint = 0;
  g_corridor_walked = false;
  choose_sides(a, b, symbol_parent, side_a, side_b, &chosen_hint);
  if (hint) *hint = chosen_hint;
  // A choice that a walk of the boxes answered is not kept: the walk reads boxes the index
  // state does not stand for. The record is the caller's to write; the choice is a cache.
  if (state && !g_corridor_walked) {
    auto& kept = const_cast<RelationshipRecord*>(rel)->kept_sides;
    kept.window = window;
    kept.boxes_state = state;
    kept.a = a;
    kept.b = b;
    kept.symbol_parent = symbol_parent ? 1 : 0;
    kept.side_a = static_cast<int8_t>(*side_a);
    kept.side_b = static_cast<int8_t>(*side_b);
    kept.hint = chosen_hint;
    kept.ends = ends ? 1 : 0;
    kept.parent = ends ? rel->parent : nullptr;
    kept.child = ends ? rel->child : nullptr;
    kept.symbol_child = ends && ends->child_symbol ? 1 : 0;
  }
}

// The child's box as the side choice of the layout sees it: grown by eight points above
// and below.
RECT grown_child_box(const RECT& box) {
  RECT b = box;
  b.top -= EightPointsLogical();
  b.bottom += EightPointsLogical();
  return b;
}

// Whether rel's kept choice was made for its own two ends under the box state of now, so
// that it holds both ends' boxes as they are.
bool kept_ends_stand(const RelationshipRecord* rel, HWND window) {
  const auto& kept = rel->kept_sides;
  if (!kept.ends || kept.parent != rel->parent || kept.child != rel->child) return false;
  if (kept.window != window) return false;
  uint64_t state = side_state(window);
  return state && kept.boxes_state == state;
}

RelEnds ends_of_kept(const RelationshipRecord* rel) {
  const auto& kept = rel->kept_sides;
  RECT child = kept.b;
  child.top += EightPointsLogical();
  child.bottom -= EightPointsLogical();
  return RelEnds{kept.a, child, kept.symbol_parent != 0, kept.symbol_child != 0, true};
}

}  // namespace

void RelChooseSides(const RECT& a, const RECT& b, int* side_a, int* side_b, int16_t* hint,
                    const RelationshipRecord* rel) {
  choose_kept(a, b, rel && IsSubtypeSymbolKind(rel->parent), side_a, side_b, hint, rel, nullptr);
}

RelEnds RelEndsOf(const RelationshipRecord* rel) {
  if (kept_ends_stand(rel, kvo_current_window())) return ends_of_kept(rel);
  return RelEnds{rel->parent->box, rel->child->box, IsSubtypeSymbolKind(rel->parent) != 0,
                 IsSubtypeSymbolKind(rel->child) != 0, false};
}

void RelChooseEndSides(const RelationshipRecord* rel, const RelEnds& ends, int* parent_side,
                       int* child_side, int16_t* hint) {
  if (ends.kept) {
    // The ends are the kept choice's own: it stands for them.
    *parent_side = rel->kept_sides.side_a;
    *child_side = rel->kept_sides.side_b;
    if (hint) *hint = rel->kept_sides.hint;
    return;
  }
  choose_kept(ends.parent_box, grown_child_box(ends.child_box), ends.parent_symbol, parent_side,
              child_side, hint, rel, &ends);
}

void RelSidesHoldBoxState(int hold) { g_held = HeldState{hold != 0}; }

std::string RelLayoutCachesCheck(HWND window) {
  std::ostringstream problems;
  problems << RelGeometryKeptCheck(window) << RelAnchorSkipCheck() << RelStepCellCheck()
           << RelListMirrorsCheck(window);
  uint64_t state = side_state(window);
  if (!state) return problems.str();
  size_t differ = 0, ends_differ = 0;
  for (const RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    const auto& c = r->kept_sides;
    if (c.window != window || c.boxes_state != state) continue;
    int side_a = 0, side_b = 0;
    int16_t hint = 0;
    choose_sides(c.a, c.b, c.symbol_parent != 0, &side_a, &side_b, &hint);
    if (side_a != c.side_a || side_b != c.side_b || hint != c.hint) ++differ;
    // The ends a standing choice gives the layout are the ends as they are.
    if (r->parent && r->child && kept_ends_stand(r, window)) {
      RelEnds kept = ends_of_kept(r);
      if (!same_rect(kept.parent_box, r->parent->box) ||
          !same_rect(kept.child_box, r->child->box) ||
          kept.parent_symbol != (IsSubtypeSymbolKind(r->parent) != 0) ||
          kept.child_symbol != (IsSubtypeSymbolKind(r->child) != 0))
        ++ends_differ;
    }
  }
  if (differ)
    problems << differ << " kept side choices of relationships differ from a fresh choice\n";
  if (ends_differ)
    problems << ends_differ << " kept relationship ends differ from the entities' boxes\n";
  return problems.str();
}

namespace {

void choose_sides(const RECT& a, const RECT& b, bool symbol_parent, int* side_a, int* side_b,
                  int16_t* hint) {
  bool apart_x = a.right <= b.left || b.right <= a.left;
  bool apart_y = b.top >= a.bottom || a.top >= b.bottom;
  if (!(apart_x && apart_y)) {
    *side_a = RectFacingSide(a, b);
    *side_b = RectFacingSide(b, a);
    *hint = 0;
    return;
  }
  enum { kBelowRight, kBelowLeft, kAboveRight, kAboveLeft } q;
  if (b.top >= a.bottom && a.right <= b.left)
    q = kBelowRight;
  else if (b.top >= a.bottom && b.right <= a.left)
    q = kBelowLeft;
  else if (a.top >= b.bottom && a.right <= b.left)
    q = kAboveRight;
  else
    q = kAboveLeft;
  static const int kFirst[4][2] = {{3, 2}, {1, 2}, {2, 1}, {2, 3}};
  static const int kSecond[4][2] = {{0, 1}, {0, 3}, {3, 0}, {1, 0}};
  RECT band1, column1, band2, column2;
  switch (q) {
    case kBelowRight:
      band1 = {a.right, a.top, b.left, a.bottom}, column1 = {b.left, a.top, b.right, b.top};
      band2 = {a.right, b.top, b.left, b.bottom}, column2 = {a.left, a.bottom, a.right, b.bottom};
      break;
    case kBelowLeft:
      band1 = {b.right, a.top, a.left, a.bottom}, column1 = {b.left, a.top, b.right, b.top};
      band2 = {b.right, b.top, a.left, b.bottom}, column2 = {a.left, a.bottom, a.right, b.bottom};
      break;
    case kAboveRight:
      band1 = {a.right, b.top, b.left, b.bottom}, column1 = {a.left, b.top, a.right, a.top};
      band2 = {a.right, a.top, b.left, a.bottom}, column2 = {b.left, b.bottom, b.right, a.bottom};
      break;
    default:
      band1 = {b.right, b.top, a.left, b.bottom}, column1 = {a.left, b.top, a.right, a.top};
      band2 = {b.right, a.top, a.left, a.bottom}, column2 = {b.left, b.bottom, b.right, a.bottom};
      break;
  }
  if (!symbol_parent && corridor_free(band1, column1)) {
    *side_a = kFirst[q][0], *side_b = kFirst[q][1];
    *hint = 1;
  } else if (corridor_free(band2, column2)) {
    *side_a = kSecond[q][0], *side_b = kSecond[q][1];
    *hint = 2;
  } else {
    *side_a = RectFacingSide(a, b);
    *side_b = RectFacingSide(b, a);
    *hint = 0;
  }
}

}  // namespace

POINT RelAnchorOnSide(RelationshipRecord* rel, EntityRecord* entity, int side) {
  POINT p = RectSidePoint(side, entity->box);
  if (side < 0 || side > 3) return p;
  auto step = [&]() {
    if (side == 0 || side == 2)
      p.x += 10;
    else
      p.y += 10;
  };
  for (bool moved = true; moved;) {
    moved = false;
    for (RelListNode* n = entity->parent_rels ? entity->parent_rels->first : nullptr; n;
         n = n->next)
      if (n->rel && n->rel != rel && same(n->rel->route_points[0], p)) {
        step();
        moved = true;
        break;
      }
    for (RelListNode* n = entity->child_rels ? entity->child_rels->first : nullptr; n; n = n->next)
      if (n->rel && n->rel != rel && same(n->rel->route_points[3], p)) {
        step();
        moved = true;
        break;
      }
  }
  return p;
}

void RelResetEndLabelOffsets(RelationshipRecord* rel) {
  static const int kDefaults[4][2] = {{0, 10}, {-10, 0}, {0, -10}, {10, 0}};
  RelLayoutUnfix(rel);  // the label offsets and remembered sides the layout reads
  int ps = RelParentSide(rel), cs = RelChildSide(rel);
  int32_t* first = RelFirstLabelOffset(rel);
  int32_t* second = RelSecondLabelOffset(rel);
  if (ps >= 0 && ps <= 3) first[0] = kDefaults[ps][0], first[1] = kDefaults[ps][1];
  if (cs >= 0 && cs <= 3) second[0] = kDefaults[cs][0], second[1] = kDefaults[cs][1];
  RelUserLabelOffset(rel)[0] = RelUserLabelOffset(rel)[1] = 0;
  rel->remembered_sides[1] = cs;
  rel->remembered_sides[0] = ps;
}

int PointInSideSpan(const EntityRecord* e, int side, POINT p) {
  if (side == 0 || side == 2) return p.x >= e->box.left && p.x < e->box.right ? 1 : 0;
  if (side == 1 || side == 3) return p.y >= e->box.top && p.y < e->box.bottom ? 1 : 0;
  return 0;
}

int PointOutsideSideSpan(const EntityRecord* e, int side, POINT p) {
  if (side < 0 || side > 3) return 0;
  return PointInSideSpan(e, side, p) ? 0 : 1;
}

int OrthoDistance(int x, int y, int x1, int y1, int x2, int) {
  return x1 == x2 ? std::abs(x1 - x) : std::abs(y1 - y);
}

int SlantDistance(int x, int y, int x1, int y1, int x2, int y2) {
  if ((x == x1 && y == y1) || (x == x2 && y == y2)) return 0;
  double dx = std::abs(x - x1), dy = std::abs(y - y1);
  double d = std::sqrt(dx * dx + dy * dy);
  if (x1 == x2 && y1 == y2) return static_cast<int>(d);
  double sx = std::abs(x1 - x2), sy = std::abs(y1 - y2);
  // Rounding can put the cosine just outside [-1, 1], where acos gives NaN.
  double cosine = std::clamp((dx * sx + dy * sy) / (std::sqrt(sx * sx + sy * sy) * d), -1.0, 1.0);
  return static_cast<int>(std::sin(std::acos(cosine)) * std::trunc(d));
}

RelationshipRecord* RelFindAtPoint(HWND window, int x, int y, int tolerance) {
  RelationshipRecord* best = nullptr;
  int bound = 10;
  bool slanted = free_angle(window);
  int half = tolerance / 2;
  auto near = [&](POINT a, POINT b) {
    RECT r = RectFromPoints(a.x, a.y, b.x, b.y);
    return x >= r.left - half && x <= r.right + half && y >= r.top - half && y <= r.bottom + half;
  };
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (r->flags & RELF_HIDDEN) continue;
    const RECT& lb = r->line_box;
    if (x < lb.left || x >= lb.right || y < lb.top || y >= lb.bottom) continue;
    POINT p[5];
    for (int i = 0; i < 5; ++i) p[i] = r->route_points[i];
    bool loop = r->route_style == 5;
    bool candidate =
        near(p[0], p[1]) || near(p[1], p[2]) || near(p[2], p[3]) || (loop && near(p[3], p[4]));
    if (!candidate) continue;
    std::vector<int> distances;
    if (slanted && !loop) {
      int shape = RelPathShape(r);
      distances.push_back(SlantDistance(x, y, p[0].x, p[0].y, p[1].x, p[1].y));
      if (shape > 1) distances.push_back(SlantDistance(x, y, p[2].x, p[2].y, p[3].x, p[3].y));
      if (shape > 2) distances.push_back(SlantDistance(x, y, p[1].x, p[1].y, p[2].x, p[2].y));
    } else {
      if (loop && RelUserPath(r) == 0) {
        p[4] = p[3];
        p[3] = POINT{p[2].x, p[3].y};
      }
      distances.push_back(OrthoDistance(x, y, p[1].x, p[1].y, p[2].x, p[2].y));
      distances.push_back(OrthoDistance(x, y, p[0].x, p[0].y, p[1].x, p[1].y));
      distances.push_back(OrthoDistance(x, y, p[2].x, p[2].y, p[3].x, p[3].y));
      if (loop) distances.push_back(OrthoDistance(x, y, p[3].x, p[3].y, p[4].x, p[4].y));
    }
    for (int d : distances)
      if (d <= bound) {
        bound = d;
        best = r;
      }
  }
  return best;
}

int EndOffSide(const EntityRecord* e, int side, POINT p) {
  const RECT& b = e->box;
  switch (side) {
    case 0:
      return p.y != b.bottom || p.x < b.left || p.x > b.right ? 1 : 0;
    case 1:
      return p.x != b.left || p.y < b.top || p.y > b.bottom ? 1 : 0;
    case 2:
      return p.y != b.top || p.x < b.left || p.x > b.right ? 1 : 0;
    case 3:
      return p.x != b.right || p.y < b.top || p.y > b.bottom ? 1 : 0;
    default:
      return 0;
  }
}

void EnsureRelIsNotDangling(HWND, RelationshipRecord* rel) {
  if (!rel || !rel->parent || !rel->child) return;
  RelLayoutUnfix(rel);  // the user path the layout reads may be dropped
  POINT child_end = rel->route_style == 5 ? rel->route_points[4] : rel->route_points[3];
  if (RelUserPath(rel) && EndOffSide(rel->child, RelChildSide(rel), child_end))
    RelUserPath(rel) = 0;
  if (RelUserPath(rel) && EndOffSide(rel->parent, RelParentSide(rel), rel->route_points[0]))
    RelUserPath(rel) = 0;
}

// ---- Small rules of the path model ----

int Midpoint(int a, int b) { return static_cast<int>((static_cast<int64_t>(a) + b) / 2); }

int SameX(int x1, int, int x2, int) { return x1 == x2 ? 1 : 0; }

void SetAcrossSide(int side, POINT* point, const POINT* anchor) {
  if (!point || !anchor) return;
  if (side == 0 || side == 2)
    point->y = anchor->y;
  else if (side == 1 || side == 3)
    point->x = anchor->x;
}

int IsSubtypeSymbolEnd(const EntityRecord* entity) { return IsSubtypeSymbolKind(entity); }

void EntGetBox(const EntityRecord* entity, RECT* out) {
  if (entity && out) *out = entity->box;
}

// ---- The user-path mark and automatic routing ----

namespace {

enum : int { kPropSelected = 20, kPropModified = 46, kPropOptions = 140 };
enum : uint32_t { kAutoRouting = 0x200 };

bool is_relationship_kind(int32_t kind) {
  return kind == 2 || kind == 4 || kind == 7 || kind == 9 || kind == 16;
}

// The geometry of the window's diagram recomputed after user-path marks changed.
void update_paths(HWND window) {
  HDC dc = GetDC(window);
  if (!dc) return;
  UpdateDiagram(window, dc, 3);
  ReleaseDC(window, dc);
}

}  // namespace

int GetAutoRelationFlag(HWND window) {
  return (static_cast<uint32_t>(GetWindowProp(window, kPropOptions)) & kAutoRouting) ? 1 : 0;
}

void SetAutoRelationFlag(HWND window, int on) {
  auto options = static_cast<uint32_t>(GetWindowProp(window, kPropOptions));
  options = on ? options | kAutoRouting : options & ~static_cast<uint32_t>(kAutoRouting);
  SetWindowProp(window, kPropOptions, static_cast<intptr_t>(options));
}

void ToggleRelFlag(void) {
  HWND window = kvo_current_window();
  auto* object = reinterpret_cast<RelationshipRecord*>(GetWindowProp(window, kPropSelected));
  if (!window || !object || !is_relationship_kind(object->kind)) return;
  RelLayoutUnfix(object);  // the layout reads the mark and the label offsets
  if (RelUserPath(object)) {
    RelUserPath(object) = 0;
    RelResetEndLabelOffsets(object);
  } else {
    RelUserPath(object) = 1;
  }
  update_paths(window);
  InvalidateRect(window, nullptr, TRUE);
}

void ClearAllUserDefRels(void) {
  HWND window = kvo_current_window();
  if (!window) return;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if ((r->flags & RELF_HIDDEN) || !RelUserPath(r)) continue;
    RelLayoutUnfix(r);
    RelUserPath(r) = 0;
  }
  update_paths(window);
}

void SetModify(HWND window) { SetWindowProp(window, kPropModified, 1); }
