// Keeping user-defined relationship paths in shape while their boxes change: repairing a
// path whose end segment runs into its own box, scaling the ends along a side when a box
// is resized, snapping the ends back onto the box edges after every window update, and
// turning degenerate two-elbow paths into simpler ones. Every rule keeps paths orthogonal:
// whole coordinates are copied between points.
#include <cmath>

#include "kelvo/diagram.h"
#include "kelvo/render.h"
#include "model/lookups.h"
#include "model/relationship_record.h"
#include "render/display_flags.h"
#include "render/geometry.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int { kPropGrab = 38, kPropCharHeight = 86, kPropCharWidth = 88, kPropOptions = 140 };
// Stored under kPropGrab by an interactive repair that merges two bends: 10 when the parent end
// was rebuilt, 30 when the child end was.
enum : int { kGrabFirst = 10, kGrabLast = 30 };

bool free_angle(HWND window) {
  return (static_cast<uint32_t>(GetWindowProp(window, kPropOptions)) & kDisplayFreeAngle) != 0;
}
int mid(int a, int b) { return Midpoint(a, b); }
// A loop uses five route points with its child end in p[4]; other paths use four, with the child
// end in p[3].
bool is_loop(const RelationshipRecord* r) { return r->route_style == 5; }
// Right and bottom are exclusive, so the last row inside a box is bottom - 1; the code below uses
// that value when it puts an end on a far edge.
bool inside(const RECT& b, POINT p) {
  return p.x >= b.left && p.x < b.right && p.y >= b.top && p.y < b.bottom;
}

// Sides are 0 bottom, 1 left, 2 top and 3 right. The whole end point is replaced by the anchor, so
// a caller that needs the end in line with a bend must copy that coordinate back afterwards.
void anchor_parent(RelationshipRecord* rel, int side) {
  RelParentSide(rel) = side;
  rel->route_points[0] = RelAnchorOnSide(rel, rel->parent, side);
}
void anchor_child(RelationshipRecord* rel, int side) {
  RelChildSide(rel) = side;
  rel->route_points[3] = RelAnchorOnSide(rel, rel->child, side);
}

// A straight path's bends go to the middle between its ends.
void recentre(POINT* p) {
  // Only the coordinate along the line is computed; the other one is taken from p[2] as it stands,
  // so p[2] must already lie on the line.
  if (p[0].x == p[3].x)
    p[2].y = mid(p[0].y, p[3].y);
  else
    p[2].x = mid(p[0].x, p[3].x);
  p[1] = p[2];
}

// Each end whose neighbouring bend lies in its own box is moved to the side facing the other end.
// The child goes first, and the parent is then tested against the bends that rest() has just
// rebuilt.
void repair_straight(RelationshipRecord* rel, const RECT& A, const RECT& B, bool child_symbol,
                     bool parent_symbol) {
  POINT* p = rel->route_points;
  // Rebuilds both bends after an anchor has replaced an end. If the ends no longer line up, the
  // path gets a vertical run halfway: ends (0,0) and (40,10) give bends (20,0) and (20,10).
  auto rest = [&]() {
    if (p[0].x == p[3].x) {
      p[2].y = mid(p[0].y, p[3].y);
      p[1].y = p[2].y;
      p[2].x = p[3].x;
      p[1].x = p[0].x;
    } else {
      p[2].x = mid(p[0].x, p[3].x);
      p[1].x = p[2].x;
      p[2].y = p[3].y;
      p[1].y = p[0].y;
    }
  };
  if (!child_symbol && SegmentMeetsBox(&B, p[2], p[3]) == 1) {
    if (p[0].x == p[3].x)
      anchor_child(rel, p[3].y <= p[0].y ? 0 : 2);
    else
      anchor_child(rel, p[3].x <= p[0].x ? 3 : 1);
    rest();
  }
  if (!parent_symbol && SegmentMeetsBox(&A, p[1], p[0]) == 1) {
    if (p[3].x == p[0].x)
      anchor_parent(rel, p[3].y >= p[0].y ? 0 : 2);
    else
      anchor_parent(rel, p[3].x >= p[0].x ? 3 : 1);
    rest();
  }
}

// The single elbow is stored twice, as p[1] and p[2], and both copies must be kept equal. Result 1
// (elbow inside the box) straightens the path; result 2 (segment crosses the whole box) only moves
// the end to the side nearer the elbow.
void repair_one_elbow(RelationshipRecord* rel, const RECT& A, const RECT& B, bool child_symbol,
                      bool parent_symbol) {
  POINT* p = rel->route_points;
  int r = parent_symbol ? 0 : SegmentMeetsBox(&A, p[1], p[0]);
  if (r == 1) {
    if (p[0].x == p[1].x) {
      bool right = p[3].x >= p[0].x;
      anchor_parent(rel, right ? 3 : 1);
      // The path becomes a horizontal line at the child's height. The elbow lay inside the
      // parent's box and shares its y with p[3], so this height is sure to meet the parent's side.
      RelChildSide(rel) = right ? 1 : 3;
      POINT t = RelAnchorOnSide(rel, rel->child, RelChildSide(rel));
      // Only x comes from the new anchor; p[3].y stays because the rest of the line is aligned to
      // it.
      p[3].x = t.x;
      p[0].y = p[3].y;
      p[2].x = mid(p[0].x, p[3].x);
      p[1] = p[2];
    } else {
      bool below = p[3].y >= p[0].y;
      anchor_parent(rel, below ? 0 : 2);
      RelChildSide(rel) = below ? 2 : 0;
      POINT t = RelAnchorOnSide(rel, rel->child, RelChildSide(rel));
      p[3].y = t.y;
      p[0].x = p[3].x;
      p[2].y = mid(p[0].y, p[3].y);
      p[1] = p[2];
    }
  } else if (r == 2) {
    if (p[0].x == p[1].x) {
      anchor_parent(rel, p[1].y >= p[0].y ? 0 : 2);
      // The anchor may have shifted x, so the elbow's x is restored to keep the segment vertical.
      p[0].x = p[1].x;
    } else {
      anchor_parent(rel, p[1].x >= p[0].x ? 3 : 1);
      p[0].y = p[1].y;
    }
  }
  // This runs on the points the parent repair has just left, so it may already be looking at a
  // straightened path.
  r = child_symbol ? 0 : SegmentMeetsBox(&B, p[2], p[3]);
  if (r == 1) {
    if (p[2].x == p[3].x) {
      anchor_child(rel, p[3].x <= p[0].x ? 3 : 1);
      // The elbow shares its y with p[0] and lies inside the child's box, so a straight line at
      // the parent's height reaches the child's side.
      p[3].y = p[0].y;
      p[2].x = mid(p[0].x, p[3].x);
    } else {
      anchor_child(rel, p[3].y <= p[0].y ? 0 : 2);
      p[3].x = p[0].x;
      p[2].y = mid(p[0].y, p[3].y);
    }
    p[1] = p[2];
  } else if (r == 2) {
    if (p[2].x == p[3].x) {
      anchor_child(rel, p[3].y <= p[2].y ? 0 : 2);
      p[3].x = p[2].x;
    } else {
      anchor_child(rel, p[3].x <= p[2].x ? 3 : 1);
      p[3].y = p[2].y;
    }
  }
}

// The child end is repaired first and the parent end then works on the result. An elbow inside a
// box is dropped if the other one is usable; when both are inside and the call is not interactive,
// the path is made straight.
void repair_two_elbows(HWND window, RelationshipRecord* rel, const RECT& A, const RECT& B,
                       bool child_symbol, bool parent_symbol, bool interactive) {
  POINT* p = rel->route_points;
  int r = child_symbol ? 0 : SegmentMeetsBox(&B, p[2], p[3]);
  if (r == 1 && (!inside(B, p[1]) || interactive)) {
    if (p[1].x == p[2].x) {
      RelChildSide(rel) = p[1].y >= p[2].y ? 0 : 2;
      // Dropping the elbow makes the middle run the new end segment. With points (0,0), (50,0),
      // (50,100), (80,100) and a child box with top 90 holding (50,100), p[1] is above, so side 2
      // is chosen and the path enters the top at x = 50.
      p[2] = p[1];
      p[3] = RelAnchorOnSide(rel, rel->child, RelChildSide(rel));
      p[3].x = p[2].x;
    } else {
      RelChildSide(rel) = p[1].x >= p[2].x ? 3 : 1;
      p[2] = p[1];
      p[3] = RelAnchorOnSide(rel, rel->child, RelChildSide(rel));
      p[3].y = p[2].y;
    }
    // Both bends now coincide, so the grab property is moved to the child end.
    if (interactive) SetWindowProp(window, kPropGrab, kGrabLast);
  } else if (r == 1) {
    // Both elbows are inside the child's box, so dropping one would leave the other there. The
    // line can run at p[0].x because p[1] shares that x and is inside the box.
    if (p[2].x == p[3].x) {
      anchor_child(rel, p[3].y <= p[0].y ? 0 : 2);
      p[3].x = p[0].x;
      p[1].x = p[0].x;
      p[1].y = mid(p[0].y, p[3].y);
    } else {
      anchor_child(rel, p[3].x <= p[0].x ? 3 : 1);
      p[3].y = p[0].y;
      p[1].y = p[0].y;
      p[1].x = mid(p[0].x, p[3].x);
    }
    p[2] = p[1];
  } else if (r == 2) {
    if (p[2].x == p[3].x) {
      anchor_child(rel, p[3].y <= p[2].y ? 0 : 2);
      p[3].x = p[2].x;
    } else {
      anchor_child(rel, p[3].x <= p[2].x ? 3 : 1);
      p[3].y = p[2].y;
    }
  }
  r = parent_symbol ? 0 : SegmentMeetsBox(&A, p[1], p[0]);
  // Mirror of the child case: p[1] is dropped in favour of p[2], and the parent takes the side
  // that faces p[2].
  if (r == 1 && (!inside(A, p[2]) || interactive)) {
    if (p[1].x == p[2].x) {
      RelParentSide(rel) = p[1].y <= p[2].y ? 0 : 2;
      p[1] = p[2];
      p[0] = RelAnchorOnSide(rel, rel->parent, RelParentSide(rel));
      p[0].x = p[2].x;
    } else {
      RelParentSide(rel) = p[1].x <= p[2].x ? 3 : 1;
      p[1] = p[2];
      p[0] = RelAnchorOnSide(rel, rel->parent, RelParentSide(rel));
      p[0].y = p[2].y;
    }
    if (interactive) SetWindowProp(window, kPropGrab, kGrabFirst);
  } else if (r == 1) {
    if (p[0].x == p[1].x) {
      anchor_parent(rel, p[3].y >= p[0].y ? 0 : 2);
      p[0].x = p[3].x;
      p[2].x = p[3].x;
      p[2].y = mid(p[0].y, p[3].y);
    } else {
      anchor_parent(rel, p[3].x >= p[0].x ? 3 : 1);
      p[0].y = p[3].y;
      p[2].y = p[3].y;
      p[2].x = mid(p[3].x, p[0].x);
    }
    p[1] = p[2];
  } else if (r == 2) {
    if (p[0].x == p[1].x) {
      anchor_parent(rel, p[1].y >= p[0].y ? 0 : 2);
      p[0].x = p[1].x;
    } else {
      anchor_parent(rel, p[1].x >= p[0].x ? 3 : 1);
      p[0].y = p[1].y;
    }
  }
}

// The shape a path has while an end is snapped, for the free-angle style's segment count.
void snap_child_end(HWND window, RelationshipRecord* rel) {
  POINT* p = rel->route_points;
  // The shape is read before the end moves, because the collapse below depends on the path as it
  // was.
  int shape = RelPathShape(rel);
  POINT a = RelAnchorOnSide(rel, rel->child, RelChildSide(rel));
  POINT& end = is_loop(rel) ? p[4] : p[3];
  SetAcrossSide(RelChildSide(rel), &end, &a);
  if (free_angle(window) && !is_loop(rel)) {
    // With free angles the unused bends rest on the child end. Shape 1 moves p[1] and p[2] there,
    // shape 2 only p[2], and shape 3 none.
    for (int i = shape; i <= 2; ++i) p[i] = p[3];
    return;
  }
  if (shape == 1) recentre(p);
}

void snap_parent_end(HWND window, RelationshipRecord* rel) {
  POINT* p = rel->route_points;
  POINT a = RelAnchorOnSide(rel, rel->parent, RelParentSide(rel));
  SetAcrossSide(RelParentSide(rel), &p[0], &a);
  // Free-angle paths need no bend update here, since their unused bends rest on the child end and
  // not on this one.
  if (!free_angle(window) && RelPathShape(rel) == 1) recentre(p);
}

int width_of(const RECT& r) { return r.right - r.left; }
int height_of(const RECT& r) { return r.bottom - r.top; }

int clamp(int v, int low, int high) { return v < low ? low : v > high ? high : v; }

}  // namespace

// p is the bend and q the end on the box, so the order of arguments matters. Returns 1 if the bend
// is inside, 2 if an orthogonal segment crosses the box to its far side, otherwise 0. For a box
// from y 100 to 200, a vertical segment from 50 to 200 gives 2, but from 50 to 100 gives 0.
int SegmentMeetsBox(const RECT* box, POINT p, POINT q) {
  if (!box) return 0;
  const RECT& b = *box;
  if (inside(b, p)) return 1;
  // The comparisons are strict, so a segment running along an edge does not count as crossing.
  if (p.x == q.x && b.left < p.x && p.x < b.right) {
    if ((p.y < b.top && q.y >= b.bottom) || (q.y <= b.top && p.y > b.bottom)) return 2;
  } else if (p.y == q.y && b.top < p.y && p.y < b.bottom) {
    if ((p.x < b.left && q.x >= b.right) || (q.x <= b.left && p.x > b.right)) return 2;
  }
  return 0;
}

// Loops are left alone, and an end on a subtype symbol is not tested against its box. The two
// unnamed sizes are not used.
void RelRepairPath(HWND window, RelationshipRecord* rel, int, int, int interactive) {
  if (!rel || !rel->parent || !rel->child || is_loop(rel)) return;
  RelLayoutUnfix(rel);
  const RECT A = rel->parent->box, B = rel->child->box;
  bool parent_symbol = IsSubtypeSymbolEnd(rel->parent) != 0;
  bool child_symbol = IsSubtypeSymbolEnd(rel->child) != 0;
  switch (RelPathShape(rel)) {
    case 1:
      repair_straight(rel, A, B, child_symbol, parent_symbol);
      break;
    case 2:
      repair_one_elbow(rel, A, B, child_symbol, parent_symbol);
      break;
    case 3:
      repair_two_elbows(window, rel, A, B, child_symbol, parent_symbol, interactive != 0);
      break;
    default:
      break;
  }
  // The shape is asked again because a repair may have just turned an elbowed path into a straight
  // one.
  if (RelPathShape(rel) == 1) recentre(rel->route_points);
}

void RelRerouteUserPaths(HWND window) {
  if (!window) return;
  bool slanted = free_angle(window);
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (!RelUserPath(r) || !r->parent || !r->child) continue;
    RelLayoutUnfix(r);
    POINT* p = r->route_points;
    POINT a = RelAnchorOnSide(r, r->parent, RelParentSide(r));
    SetAcrossSide(RelParentSide(r), &p[0], &a);
    a = RelAnchorOnSide(r, r->child, RelChildSide(r));
    SetAcrossSide(RelChildSide(r), is_loop(r) ? &p[4] : &p[3], &a);
    // Only straight paths get new bends here. The other shapes keep theirs, as snapping is meant
    // to change just the distance of an end from its side.
    if (!slanted && RelPathShape(r) == 1) {
      if (p[0].x == p[3].x)
        p[2].y = Midpoint(p[0].y, p[3].y);
      else
        p[2].x = Midpoint(p[0].x, p[3].x);
      p[1] = p[2];
    }
  }
}

void EntSnapUserEnds(EntityRecord* entity) {
  if (!entity) return;
  HWND window = kvo_current_window();
  // A relationship found in both lists gets both of its ends snapped, the child end first.
  for (RelListNode* n = entity->child_rels ? entity->child_rels->first : nullptr; n; n = n->next)
    if (n->rel && RelUserPath(n->rel)) {
      RelLayoutUnfix(n->rel);
      snap_child_end(window, n->rel);
    }
  for (RelListNode* n = entity->parent_rels ? entity->parent_rels->first : nullptr; n; n = n->next)
    if (n->rel && RelUserPath(n->rel)) {
      RelLayoutUnfix(n->rel);
      snap_parent_end(window, n->rel);
    }
}

// Keeps the relative position along a side. The added 0.5 rounds a non-negative result to the
// nearest unit: value 130 with both origins 100 and ratio 1.25 gives 137.5 + 0.5, so 138.
int ScaleCoordinate(int value, int old_origin, int new_origin, float ratio) {
  return static_cast<int>(
      std::trunc(static_cast<double>(value - old_origin) * ratio + new_origin + 0.5));
}

// The caller has already moved one end; parent_end tells which, and the other points are fitted to
// it. A sideways move copies x to the whole path. A vertical move keeps the line straight while
// the boxes share a height, and otherwise gives it two elbows.
void RelRealignStraight(RelationshipRecord* rel, EntityRecord*, int parent_end, int vertical_move) {
  if (!rel || !rel->parent || !rel->child) return;
  POINT* p = rel->route_points;
  const RECT A = rel->parent->box, B = rel->child->box;
  auto bend_x = [&]() { p[1].x = p[2].x = mid(p[0].x, p[3].x); };
  if (parent_end) {
    if (!vertical_move) {
      p[1].x = p[2].x = p[3].x = p[0].x;
    } else if (p[0].y < B.top) {
      // The end is above the child's box. If the parent still reaches down to B.top, that row
      // belongs to both boxes and the straight line moves there.
      if (A.bottom - 1 >= B.top) {
        p[0].y = B.top;
        p[1].y = p[2].y = p[3].y = p[0].y;
      } else {
        // No common height is left, so each end goes to its nearest facing edge. With A from 0 to
        // 50 and B from 80 to 120, p[0] and p[1] get y 49, p[3] and p[2] get y 80, and the bends
        // sit halfway in x.
        p[0].y = A.bottom - 1;
        p[1].y = p[0].y;
        p[3].y = B.top;
        p[2].y = p[3].y;
        bend_x();
      }
    } else if (p[0].y <= B.bottom) {
      p[1].y = p[2].y = p[3].y = p[0].y;
    } else if (B.bottom - 1 >= A.top) {
      p[0].y = B.bottom - 1;
      p[1].y = p[2].y = p[3].y = p[0].y;
    } else {
      p[0].y = A.top;
      p[1].y = p[0].y;
      p[3].y = B.bottom - 1;
      p[2].y = p[3].y;
      bend_x();
    }
    return;
  }
  // The same cases with the roles exchanged: p[3] leads and the parent's box sets the limits.
  if (!vertical_move) {
    p[1].x = p[2].x = p[0].x = p[3].x;
  } else if (p[3].y < A.top) {
    if (B.bottom - 1 >= A.top) {
      p[3].y = A.top;
      p[0].y = p[1].y = p[2].y = p[3].y;
    } else {
      p[3].y = B.bottom - 1;
      p[2].y = p[3].y;
      p[0].y = A.top;
      p[1].y = p[0].y;
      bend_x();
    }
  } else if (p[3].y <= A.bottom - 1) {
    p[1].y = p[2].y = p[0].y = p[3].y;
  } else if (A.bottom - 1 >= B.top) {
    p[3].y = A.bottom - 1;
    p[0].y = p[1].y = p[2].y = p[3].y;
  } else {
    p[3].y = B.top;
    p[2].y = p[3].y;
    p[0].y = A.bottom - 1;
    p[1].y = p[0].y;
    bend_x();
  }
}

// Width changes move ends on the top and bottom sides, height changes those on the left and right.
// Positions are scaled from old_box to new_box but limited by entity->box, so that box must
// already have its new size.
void RelScaleUserEnds(EntityRecord* entity, const RECT* old_box, const RECT* new_box, HWND window) {
  if (!entity || !old_box || !new_box) return;
  bool slanted = free_angle(window);
  const RECT box = entity->box;
  const RECT& o = *old_box;
  const RECT& n = *new_box;
  auto each = [&](RelListHeader* list, auto&& step) {
    for (RelListNode* node = list ? list->first : nullptr; node; node = node->next)
      if (node->rel && RelUserPath(node->rel)) {
        RelLayoutUnfix(node->rel);
        step(node->rel, node->rel->route_points);
      }
  };
  // An old width of zero is skipped, because it is the divisor of the ratio.
  if (width_of(n) != width_of(o) && width_of(o) != 0) {
    float ratio = static_cast<float>(width_of(n)) / static_cast<float>(width_of(o));
    each(entity->parent_rels, [&](RelationshipRecord* r, POINT* p) {
      if (RelParentSide(r) != 0 && RelParentSide(r) != 2) return;
      int shape = RelPathShape(r);
      int x = clamp(ScaleCoordinate(p[0].x, o.left, n.left, ratio), box.left, box.right - 1);
      if (shape == 1) {
        // The new x must be stored first, since RelRealignStraight copies p[0].x to the other
        // points.
        p[0].x = x;
        RelRealignStraight(r, entity, 1, 0);
      } else if (shape == 2) {
        p[0].x = x;
        if (!slanted) {
          p[1].x = p[0].x;
          p[2] = p[1];
        }
      } else if (shape == 3) {
        p[0].x = x;
        if (!slanted) {
          p[1].x = p[0].x;
          // Ends less than 7 units apart would leave a tiny step, so the path is made straight on
          // the fixed end's x: 103 against 100 becomes 100 throughout. This overrides the scaled
          // position.
          if (std::abs(p[0].x - p[3].x) < 7) p[0].x = p[2].x = p[1].x = p[3].x;
        }
      } else if (shape == 4) {
        // The gap is taken before p[4] moves, so the loop keeps its distance from the right edge:
        // with p[3].x 130, p[4].x 100 and a new right edge of 150, p[3].x becomes 180. This pass
        // handles both ends' x, so the child pass below has no loop case.
        int gap = p[3].x - p[4].x;
        p[0].x = x;
        p[1].x = p[0].x;
        p[4].x = n.right;
        p[3].x = p[4].x + gap;
        p[2].x = p[3].x;
      }
    });
    each(entity->child_rels, [&](RelationshipRecord* r, POINT* p) {
      if (RelChildSide(r) != 0 && RelChildSide(r) != 2) return;
      int shape = RelPathShape(r);
      int x = clamp(ScaleCoordinate(p[3].x, o.left, n.left, ratio), box.left, box.right - 1);
      if (shape == 1) {
        p[3].x = x;
        // A slanted straight path keeps its spare bends level with the child end, and p[0] may
        // stay at another x.
        if (slanted)
          p[2].x = p[1].x = p[3].x;
        else
          RelRealignStraight(r, entity, 0, 0);
      } else if (shape == 2) {
        p[3].x = x;
        p[2].x = p[3].x;
        if (!slanted) p[1] = p[2];
      } else if (shape == 3) {
        if (!slanted) {
          p[3].x = x;
          p[2].x = p[3].x;
          if (std::abs(p[0].x - p[3].x) < 7) p[3].x = p[2].x = p[1].x = p[0].x;
        } else {
          p[3].x = x;
        }
      }
    });
  }
  if (height_of(o) != 0 && height_of(n) != height_of(o)) {
    float ratio = static_cast<float>(height_of(n)) / static_cast<float>(height_of(o));
    each(entity->parent_rels, [&](RelationshipRecord* r, POINT* p) {
      if (RelParentSide(r) != 1 && RelParentSide(r) != 3) return;
      int shape = RelPathShape(r);
      p[0].y = clamp(ScaleCoordinate(p[0].y, o.top, n.top, ratio), box.top, box.bottom - 1);
      // Free-angle bends need not line up with the end, so moving p[0] is enough.
      if (slanted) return;
      if (shape == 1) {
        RelRealignStraight(r, entity, 1, 1);
      } else if (shape == 2) {
        p[1].y = p[0].y;
        p[2] = p[1];
      } else if (shape == 3) {
        p[1].y = p[0].y;
        if (std::abs(p[0].y - p[3].y) < 7) p[0].y = p[2].y = p[1].y = p[3].y;
      }
    });
    each(entity->child_rels, [&](RelationshipRecord* r, POINT* p) {
      if (RelChildSide(r) != 1 && RelChildSide(r) != 3) return;
      int shape = RelPathShape(r);
      int y = clamp(ScaleCoordinate(is_loop(r) ? p[4].y : p[3].y, o.top, n.top, ratio), box.top,
                    box.bottom - 1);
      if (shape == 1) {
        p[3].y = y;
        if (slanted)
          p[2].y = p[1].y = p[3].y;
        else
          RelRealignStraight(r, entity, 0, 1);
      } else if (shape == 2) {
        p[3].y = y;
        p[2].y = p[3].y;
        if (!slanted) p[1] = p[2];
      } else if (shape == 3) {
        if (!slanted) {
          p[3].y = y;
          p[2].y = p[3].y;
          if (std::abs(p[0].y - p[3].y) < 7) p[3].y = p[2].y = p[1].y = p[0].y;
        } else {
          p[3].y = y;
        }
      } else if (shape == 4) {
        // The loop's heights are all set here, in the child pass. The gap below the bottom edge is
        // measured before p[0] moves and is then kept.
        int gap = p[1].y - p[0].y;
        p[4].y = y;
        p[3].y = p[4].y;
        p[0].y = n.bottom;
        p[1].y = p[0].y + gap;
        p[2].y = p[1].y;
      }
    });
  }
}

// The order matters: ends are scaled along their side, then snapped onto the edge, and only then
// are bends tested against the box.
void EntBoxChangedUpdatePaths(EntityRecord* entity, const RECT* old_box, const RECT* new_box,
                              HWND window) {
  if (!entity || !old_box || !new_box) return;
  RelScaleUserEnds(entity, old_box, new_box, window);
  EntSnapUserEnds(entity);
  // Growth in either direction can make the box cover a bend, so only then are paths of route
  // style 4 repaired.
  bool grew = width_of(*new_box) > width_of(*old_box) || height_of(*new_box) > height_of(*old_box);
  if (!grew || free_angle(window)) return;
  int cw = static_cast<int>(GetWindowProp(window, kPropCharWidth));
  int ch = static_cast<int>(GetWindowProp(window, kPropCharHeight));
  for (RelListHeader* list : {entity->parent_rels, entity->child_rels})
    for (RelListNode* n = list ? list->first : nullptr; n; n = n->next)
      if (n->rel && RelUserPath(n->rel) && n->rel->route_style == 4)
        RelRepairPath(window, n->rel, cw, ch, 0);
}

// Keeps a middle run that lies left of both ends, or above both, from going below coordinate 0. An
// x of -12 on both bends becomes 0; moving the two together keeps the run straight.
void RelClampBends(RelationshipRecord* rel) {
  if (!rel || RelPathShape(rel) != 3) return;
  POINT* p = rel->route_points;
  if (p[1].x < p[0].x && p[3].x > p[2].x) {
    if (p[1].x < 0) p[1].x = p[2].x = 0;
    return;
  }
  if (p[1].y < p[0].y && p[3].y > p[2].y && p[1].y < 0) p[1].y = p[2].y = 0;
}

// Removes a bend that lies on a straight stretch of a two-elbow path. A true Z, whose neighbouring
// segments turn at each bend, matches no branch and is unchanged.
void RelSimplifyZ(RelationshipRecord* rel) {
  if (!rel || RelPathShape(rel) != 3) return;
  POINT* p = rel->route_points;
  if (p[0].x == p[1].x && p[1].x == p[2].x && p[1].y != p[2].y && p[1].y != p[0].y) {
    // The first two segments are one vertical line, so the elbow goes to its far end: (10,0),
    // (10,20), (10,60), (80,60) keeps the single elbow (10,60).
    p[1].y = p[3].y;
    p[2] = p[1];
  } else if (p[0].x != p[1].x && p[1].x != p[2].x && p[1].x != p[0].x) {
    // Only x values are compared. In an orthogonal path differing x values mean a shared y, so the
    // first two segments are one horizontal line.
    p[1].x = p[3].x;
    p[2] = p[1];
  } else if (p[3].x == p[2].x && p[1].x == p[2].x && p[1].y != p[2].y && p[3].y != p[2].y) {
    // Here the last two segments are the vertical line, so the elbow is placed level with the
    // parent end.
    p[1].y = p[0].y;
    p[2] = p[1];
  } else if (p[3].x != p[2].x && p[1].x != p[2].x && p[3].x != p[2].x) {
    p[1].x = p[0].x;
    p[2] = p[1];
  }
}

void RelFinishDrag(RelationshipRecord* rel, int char_width, int char_height, int one_bend) {
  if (rel) RelComputeGeometry(rel, char_width, char_height, one_bend);
}

void RelLabelsRecalc(RelationshipRecord* rel, int keep_sides) {
  if (rel) RelPlaceEndLabels(rel, keep_sides);
}

// ---- Following a moved end ----

namespace {

// The move of the boxes being dragged (new minus old top-left corner), set by the mouse
// tracking while entities move and read while their relationship ends follow.
POINT g_move_delta{0, 0};

}  // namespace

// The delta stays in force for later calls until it is set again or RelFollowEndMove is called
// with reset.
void DragMoveDelta(int dx, int dy) { g_move_delta = POINT{dx, dy}; }

// Gives the end's position after the move without storing it; the caller writes it back. It can
// change the bends, though, so it should be called once per end and move.
void RelMovedEnd(RelationshipRecord* rel, int parent_end, POINT* out) {
  if (!rel || !out) return;
  POINT* p = rel->route_points;
  POINT d = g_move_delta;
  POINT q = parent_end ? POINT{p[0].x + d.x, p[0].y + d.y} : POINT{p[3].x + d.x, p[3].y + d.y};
  HWND window = kvo_current_window();
  bool together = rel->parent && rel->child && EntIsSelected(window, rel->parent) &&
                  EntIsSelected(window, rel->child);
  // When both boxes move together, the middle run travels with them. Only the parent call shifts
  // it by the delta; the child call just adjusts p[2], or the run would move twice.
  if (together && RelPathShape(rel) == 3) {
    bool vertical = p[1].x == p[2].x;
    if (!parent_end) {
      if (vertical)
        p[2].y = q.y;
      else
        p[2].x = q.x;
    } else if (vertical) {
      p[1].x += d.x;
      p[1].y = q.y;
      p[2].x = p[1].x;
    } else {
      p[1].y += d.y;
      p[1].x = p[0].x;
      p[2].y = p[1].y;
    }
  }
  *out = q;
}

void RelFaceEndToBend(RelationshipRecord* rel, int parent_end) {
  if (!rel || !rel->parent || !rel->child) return;
  EntityRecord* owner = parent_end ? rel->parent : rel->child;
  if (IsSubtypeSymbolEnd(owner)) return;
  POINT c = RectCenter(owner->box);
  POINT* p = rel->route_points;
  int shape = RelPathShape(rel);
  // This is a reference into the record, so the assignments below change the stored side at once.
  int32_t& side = parent_end ? RelParentSide(rel) : RelChildSide(rel);
  if (shape == 2) {
    // With one elbow the two end segments are perpendicular: a child on the top or bottom puts the
    // parent on the left or right. The elbow's place relative to the box centre decides which.
    int other = parent_end ? RelChildSide(rel) : RelParentSide(rel);
    const POINT& bend = parent_end ? p[1] : p[2];
    if (other == 0 || other == 2)
      side = bend.x >= c.x ? 3 : 1;
    else if (other == 1 || other == 3)
      side = bend.y >= c.y ? 0 : 2;
  } else if (shape == 1 || shape == 3) {
    // The far bend is used because RelFollowEndMove rebuilds the near one from it. The end stays
    // on the same pair of sides: with the centre at y 50 and the bend at y 80, side 2 becomes 0.
    const POINT& bend = parent_end ? p[2] : p[1];
    if (side == 0 || side == 2)
      side = bend.y >= c.y ? 0 : 2;
    else if (side == 1 || side == 3)
      side = bend.x >= c.x ? 3 : 1;
  }
}

void RelFollowEndMove(RelationshipRecord* rel, int child_end, int char_width, int char_height,
                      int reset) {
  if (!rel || !rel->parent || !rel->child) return;
  RelLayoutUnfix(rel);
  HWND window = kvo_current_window();
  int shape = RelPathShape(rel);
  // Clearing the delta before it is read below makes a reset call re-place the end on its side
  // without moving it.
  if (reset) g_move_delta = POINT{0, 0};
  POINT* p = rel->route_points;
  POINT d = g_move_delta;
  if (is_loop(rel)) {
    // The loop moves as a whole on the child call only, so calls for both ends shift it once.
    if (child_end)
      for (int i = 0; i < 5; ++i) p[i].x += d.x, p[i].y += d.y;
    return;
  }
  if (free_angle(window)) {
    POINT& end = child_end ? p[3] : p[0];
    end.x += d.x, end.y += d.y;
    if (shape == 1) p[1] = p[2] = p[3];
    return;
  }
  if (shape < 1 || shape > 3) return;
  int parent_end = child_end ? 0 : 1;
  // The side must be chosen before the anchor is computed, as the anchor depends on it.
  RelFaceEndToBend(rel, parent_end);
  EntityRecord* owner = child_end ? rel->child : rel->parent;
  int side = child_end ? RelChildSide(rel) : RelParentSide(rel);
  POINT t = RelAnchorOnSide(rel, owner, side);
  POINT q{};
  RelMovedEnd(rel, parent_end, &q);
  bool across_y = side == 0 || side == 2;
  // A straight path whose far bend rests on the opposite end has no middle to keep, so it is
  // rebuilt with one elbow like shape 2.
  bool degenerate =
      child_end ? (p[1].x == p[0].x && p[1].y == p[0].y) : (p[3].x == p[2].x && p[3].y == p[2].y);
  bool l_rule = shape == 2 || (shape == 1 && degenerate);
  // The distance from the box comes from the anchor, while the position along the side comes from
  // the moved end.
  if (across_y)
    q.y = t.y;
  else
    q.x = t.x;
  if (l_rule) {
    if (child_end) {
      p[3] = q;
      // The elbow takes one coordinate from each end: a child at (120,80) on its top side and a
      // parent at (20,30) give (120,30), so the path enters the child vertically.
      p[2] = across_y ? POINT{q.x, p[0].y} : POINT{p[0].x, q.y};
      p[1] = p[2];
    } else {
      p[0] = q;
      p[1] = across_y ? POINT{q.x, p[3].y} : POINT{p[3].x, q.y};
      p[2] = p[1];
    }
  } else if (child_end) {
    // The far bend stays where it is, and the near one is lined up with both it and the new end.
    p[2] = across_y ? POINT{q.x, p[1].y} : POINT{p[1].x, q.y};
    p[3] = q;
  } else {
    p[1] = across_y ? POINT{q.x, p[2].y} : POINT{p[2].x, q.y};
    p[0] = q;
  }
  RelClampBends(rel);
  if (reset) {
    // Simplifying comes before the repair because it can change the shape, which decides how the
    // path is repaired. Without reset, both steps are left out.
    RelSimplifyZ(rel);
    RelRepairPath(window, rel, char_width, char_height, 0);
  }
}
