// Reshaping a relationship line with the mouse: which segment a press grabs, and how each
// move of the held button moves that segment, switches the sides the line leaves and
// enters its boxes by when an end slides off its side, keeps ends on subtype symbols where
// they are, pulls the cursor back where a move is refused, and shows the path as an
// inverted outline. The mouse tracking of the diagram window calls RelHitSegment at the
// press and RelDragPath for every move; it ends the drag itself.
#include <cstdlib>

#include "kelvo/render.h"
#include "kelvo/win_window.h"
#include "model/lookups.h"
#include "model/relationship_record.h"
#include "render/display_flags.h"
#include "render/geometry.h"
#include "render/paint.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// RelDragPath, the Step methods and the drag functions share the kPropGrab slot of the window.
// RelDragPath fills it on the first move that finds a segment, later moves read it to know what is
// held, and a step that reshapes the path rewrites it. Nothing here sets it back to kGrabNone, so
// whoever ends the drag must, or the next press carries on with the old segment.
enum : int { kPropGrab = 38, kPropOptions = 140 };
// Each code names a leg by its starting point: first is P0 to P1, middle P1 to P2, last P2 to P3.
// The fourth, P3 to P4, exists on loops alone.
enum : int { kGrabNone = 0, kGrabFirst = 10, kGrabMiddle = 20, kGrabLast = 30, kGrabFourth = 40 };
// No upper bound on the distance of the segment nearest the press.
constexpr int kFarAway = 16777215;

// The shape of the path when the current drag began (one drag runs at a time).
int g_drag_start_shape = 0;

bool free_angle(HWND window) {
  return (static_cast<uint32_t>(GetWindowProp(window, kPropOptions)) & kDisplayFreeAngle) != 0;
}
bool same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }
// Zero counts as negative, so the result is never 0 and subtracting it always separates two equal
// coordinates.
int sign(int v) { return v > 0 ? 1 : -1; }
// Halves the difference instead of adding the two values. An odd distance rounds towards a:
// mid(10, 15) is 12, mid(15, 10) is 13.
int mid(int a, int b) { return a + (b - a) / 2; }
bool is_loop(const RelationshipRecord* r) { return r->route_style == 5; }

// A loop drawn from its automatic path, in the form it is shown in: P4 = P3, P3.x = P2.x.
void to_display_form(POINT* p) {
  // P4 has to take P3 before P3.x changes. With P2 = (200, 80) and P3 = (150, 40), P4 becomes
  // (150, 40) and P3 becomes (200, 40), which gives a level last leg.
  p[4] = p[3];
  p[3].x = p[2].x;
}

// One drag step on a relationship: its points, its boxes and the cursor point it returns.
struct Step {
  HWND window;
  HDC dc;
  RelationshipRecord* rel;
  // Mouse movement since the previous point, in the same logical units as the path.
  int dx, dy;
  POINT cursor;  // what the move returns as the next previous point
  // Points into the relationship's own route_points, so every change made through it is at once a
  // change to the record.
  POINT* p;
  // Copies of the parent's box (a) and the child's box (b), taken when the step is built.
  RECT a, b;
  // Filled by save(), which drag_orthogonal calls after it has sent loops elsewhere. Loop and
  // free-angle steps leave these zeroed and so must not call the restore or pull-back methods.
  POINT saved[5];
  // Element 0 is the parent's side, element 1 the child's. Sides are numbered 0 bottom, 1 left, 2
  // top, 3 right.
  int32_t saved_sides[2];
  intptr_t saved_grab;

  int grab() const { return static_cast<int>(GetWindowProp(window, kPropGrab)); }
  // The drag functions read the grab once in their switch, so a new value set during a step takes
  // effect at the next move.
  void set_grab(int g) { SetWindowProp(window, kPropGrab, g); }
  EntityRecord* parent() const { return rel->parent; }
  EntityRecord* child() const { return rel->child; }
  void save() {
    for (int i = 0; i < 5; ++i) saved[i] = p[i];
    saved_sides[0] = RelParentSide(rel);
    saved_sides[1] = RelChildSide(rel);
    saved_grab = GetWindowProp(window, kPropGrab);
  }
  // Puts back the points alone; sides and grab keep what the step has given them. restore() undoes
  // those as well.
  void restore_points() {
    for (int i = 0; i < 5; ++i) p[i] = saved[i];
  }
  void restore() {
    restore_points();
    RelParentSide(rel) = saved_sides[0];
    RelChildSide(rel) = saved_sides[1];
    SetWindowProp(window, kPropGrab, saved_grab);
  }
  // Sets an end's side and puts it where the relationship touches that side of its box.
  void anchor_parent(int side) {
    RelParentSide(rel) = side;
    p[0] = RelAnchorOnSide(rel, parent(), side);
  }
  void anchor_child(int side) {
    RelChildSide(rel) = side;
    // The child's end is P3 here, which holds for four-point paths. A loop ends at P4 and is never
    // anchored this way.
    p[3] = RelAnchorOnSide(rel, child(), side);
  }
  // Undoes the move and puts the cursor's x (or y) on the named point's, the other
  // coordinate staying where the cursor is.
  void pull_back_x(int index) {
    restore_points();
    // The point is read after the restore, so the cursor lands on the column the end had before
    // this move.
    move_cursor(POINT{p[index].x, cursor.y});
  }
  void pull_back_y(int index) {
    restore_points();
    move_cursor(POINT{cursor.x, p[index].y});
  }
  void move_cursor(POINT logical) {
    // Set before the early return, so the caller gets the corrected point even when there is no
    // window to move the cursor in. Without it the jump itself would count as mouse movement at
    // the next call.
    cursor = logical;
    if (!dc || !window) return;
    POINT device = logical;
    // SetCursorPos wants screen pixels: logical units go to client pixels first, then to the
    // screen. The conversion works on a copy because cursor must stay logical.
    LPtoDP(dc, &device, 1);
    ClientToScreen(window, &device);
    SetCursorPos(device.x, device.y);
  }
  // The middle segment entering an end's span becomes that end's segment: the end moves
  // onto the side facing the bend, and the grab follows.
  void middle_to_parent_vertical() {
    // Example: P0 = (100, 20), P1 = (80, 20), P2 = (80, 90), P3 = (200, 90). The path runs down,
    // so the parent takes its bottom side; with an anchor y of 40 the result is P0 = (80, 40) and
    // P1 = P2 = (80, 90), a single elbow.
    int side = p[1].y <= p[2].y ? 0 : 2;
    RelParentSide(rel) = side;
    POINT t = RelAnchorOnSide(rel, parent(), side);
    p[0] = POINT{p[1].x, t.y};
    p[1].y = p[3].y;
    // Copied after P1.y has changed, so both bends meet in one corner.
    p[2] = p[1];
    set_grab(kGrabFirst);
  }
  void middle_to_child_vertical() {
    // The mirror of the parent's case: the child takes its bottom side when the first bend is
    // level with or below the second, otherwise its top.
    int side = p[1].y >= p[2].y ? 0 : 2;
    RelChildSide(rel) = side;
    POINT t = RelAnchorOnSide(rel, child(), side);
    p[3] = POINT{p[2].x, t.y};
    p[2].y = p[0].y;
    p[1] = p[2];
    set_grab(kGrabLast);
  }
  void middle_to_parent_horizontal() {
    // A bend to the right of P1 means leaving by the right side (3), otherwise by the left (1).
    // The end keeps the height of the dragged segment and takes only its x from the anchor.
    int side = p[1].x <= p[2].x ? 3 : 1;
    RelParentSide(rel) = side;
    POINT t = RelAnchorOnSide(rel, parent(), side);
    p[0] = POINT{t.x, p[1].y};
    p[1].x = p[3].x;
    p[2] = p[1];
    set_grab(kGrabFirst);
  }
  void middle_to_child_horizontal() {
    int side = p[1].x >= p[2].x ? 3 : 1;
    RelChildSide(rel) = side;
    POINT t = RelAnchorOnSide(rel, child(), side);
    p[3] = POINT{t.x, p[2].y};
    // The corner goes under or over the parent's end, so the first leg becomes vertical and the
    // held horizontal run becomes the last leg.
    p[2].x = p[0].x;
    p[1] = p[2];
    set_grab(kGrabLast);
  }
  // Snaps a nearly straight path straight: when the ends lie less than 7 units apart
  // across, every point takes the coordinate of the end that was not dragged.
  void snap_x(int kept) {
    // With P0.x = 104, P3.x = 100 and kept = 3, all four points get x = 100. A difference of
    // exactly 7 is left alone.
    if (std::abs(p[0].x - p[3].x) >= 7) return;
    int x = p[kept].x;
    for (int i = 0; i < 4; ++i) p[i].x = x;
  }
  void snap_y(int kept) {
    if (std::abs(p[0].y - p[3].y) >= 7) return;
    int y = p[kept].y;
    for (int i = 0; i < 4; ++i) p[i].y = y;
  }
};

// Moves the whole line sideways whichever segment is held. An end that slides off its side is
// anchored on the neighbouring side, which turns the line into one elbow, or into two bends when
// both ends slide off in the same move.
void drag_straight(Step& s) {
  POINT* p = s.p;
  RelationshipRecord* rel = s.rel;
  if (p[0].x == p[3].x) {
    for (int i = 0; i < 4; ++i) p[i].x += s.dx;
    bool parent_switched = false;
    if (PointOutsideSideSpan(s.parent(), RelParentSide(rel), p[0])) {
      if (IsSubtypeSymbolEnd(s.parent())) {
        // An end on a subtype symbol does not change sides. The move is undone only if it goes
        // further out, so the mouse can still bring the end back; either way the child's end is
        // not examined.
        if (EndLeavesSide(s.parent(), 2, p[0].x, p[0].y, s.dx)) s.pull_back_x(0);
        return;
      }
      // Sliding off to the left leaves by the left side, sliding off to the right by the right
      // side.
      s.anchor_parent(s.dx < 1 ? 1 : 3);
      // P1 keeps the x of the moved line and takes the height of the new anchor: with the line at
      // x = 95 and the anchor at (96, 30) the corner is (95, 30). The vertical run under the mouse
      // now ends at the child, hence the last segment as grab.
      p[1].y = p[0].y;
      p[2] = p[1];
      s.set_grab(kGrabLast);
      parent_switched = true;
    }
    if (PointOutsideSideSpan(s.child(), RelChildSide(rel), p[3])) {
      s.anchor_child(s.dx < 1 ? 1 : 3);
      p[2].y = p[3].y;
      // If only the child switched, the vertical run still starts at the parent and is the first
      // segment. If both switched, it lies between two level legs and is the middle.
      if (!parent_switched) {
        p[1] = p[2];
        s.set_grab(kGrabFirst);
      } else {
        s.set_grab(kGrabMiddle);
      }
    }
    return;
  }
  // The same for a level line, with up and down in place of left and right: upwards takes the top
  // side, downwards the bottom.
  for (int i = 0; i < 4; ++i) p[i].y += s.dy;
  bool parent_switched = false;
  if (PointOutsideSideSpan(s.parent(), RelParentSide(rel), p[0])) {
    s.anchor_parent(s.dy < 1 ? 2 : 0);
    p[1].x = p[0].x;
    p[2] = p[1];
    s.set_grab(kGrabLast);
    parent_switched = true;
  }
  if (PointOutsideSideSpan(s.child(), RelChildSide(rel), p[3])) {
    s.anchor_child(s.dy < 1 ? 2 : 0);
    p[2].x = p[3].x;
    if (!parent_switched) {
      p[1] = p[2];
      s.set_grab(kGrabFirst);
    } else {
      s.set_grab(kGrabMiddle);
    }
  }
}

// P1 and P2 coincide at the corner. Dragging a leg moves the corner and the leg's own end, while
// the other leg stretches. A leg that slides off its box becomes the middle of a two-bend path;
// one that comes within the span of the opposite box makes the path straight.
void drag_one_elbow(Step& s) {
  POINT* p = s.p;
  RelationshipRecord* rel = s.rel;
  const RECT& A = s.a;
  const RECT& B = s.b;
  switch (s.grab()) {
    case kGrabFirst:
      if (p[0].x == p[1].x) {
        p[0].x += s.dx, p[1].x += s.dx;
        p[2] = p[1];
        // When the corner lands exactly on the child's column the other leg would have no length,
        // so the child's end gives way by one unit: for dx = 4 and both at 100, P3.x becomes 99.
        if (p[3].x == p[2].x) p[3].x -= sign(s.dx);
        if (PointOutsideSideSpan(s.parent(), RelParentSide(rel), p[0])) {
          if (IsSubtypeSymbolEnd(s.parent())) {
            if (EndLeavesSide(s.parent(), 2, p[0].x, p[0].y, s.dx)) s.pull_back_x(0);
          } else {
            s.anchor_parent(s.dx < 1 ? 1 : 3);
            // The old corner stays as P2 and P1 moves level with the new anchor, so the held
            // vertical run now lies between two bends.
            p[1].y = p[0].y;
            p[1].x = p[2].x;
            s.set_grab(kGrabMiddle);
          }
        } else if (PointInSideSpan(s.child(), 0, p[0])) {
          // The held leg has come over the child's width, so the child is entered from above or
          // below and takes the leg's x. Both bends go to the halfway point: ends at y = 40 and y
          // = 100 put them at 70.
          s.anchor_child(B.top <= A.top ? 0 : 2);
          p[3].x = p[0].x;
          p[1].y = mid(p[0].y, p[3].y);
          p[2] = p[1];
        }
      } else {
        p[0].y += s.dy, p[1].y += s.dy;
        p[2] = p[1];
        if (p[3].y == p[2].y) p[3].y -= sign(s.dy);
        if (PointOutsideSideSpan(s.parent(), RelParentSide(rel), p[0])) {
          s.anchor_parent(s.dy < 1 ? 2 : 0);
          p[1].x = p[0].x;
          p[1].y = p[2].y;
          s.set_grab(kGrabMiddle);
        } else if (PointInSideSpan(s.child(), 1, p[0])) {
          if (IsSubtypeSymbolEnd(s.child())) s.move_cursor(POINT{s.cursor.x, p[0].y});
          s.anchor_child(B.left <= A.left ? 3 : 1);
          p[3].y = p[0].y;
          p[1].x = mid(p[0].x, p[3].x);
          p[2] = p[1];
        }
      }
      break;
    // The same steps seen from the child's end: P3 and the corner move, and the parent's end gives
    // way or changes side.
    case kGrabLast:
      if (p[2].x == p[3].x) {
        p[1].x += s.dx, p[3].x += s.dx;
        p[2] = p[1];
        if (p[1].x == p[0].x) p[0].x -= sign(s.dx);
        if (PointOutsideSideSpan(s.child(), RelChildSide(rel), p[3])) {
          s.anchor_child(s.dx < 1 ? 1 : 3);
          p[2].y = p[3].y;
          p[2].x = p[1].x;
          s.set_grab(kGrabMiddle);
        } else if (PointInSideSpan(s.parent(), 0, p[3])) {
          // A child lying no higher than the parent is reached from the parent's bottom side, a
          // higher one from its top.
          s.anchor_parent(B.top >= A.top ? 0 : 2);
          p[0].x = p[3].x;
          p[1].y = mid(p[3].y, p[0].y);
          p[2] = p[1];
        }
      } else {
        p[1].y += s.dy, p[3].y += s.dy;
        p[2] = p[1];
        if (p[1].y == p[0].y) p[0].y -= sign(s.dy);
        if (PointOutsideSideSpan(s.child(), RelChildSide(rel), p[3])) {
          s.anchor_child(s.dy < 1 ? 2 : 0);
          p[2].x = p[3].x;
          p[2].y = p[1].y;
          s.set_grab(kGrabMiddle);
        } else if (PointInSideSpan(s.parent(), 1, p[3])) {
          s.anchor_parent(B.left >= A.left ? 3 : 1);
          p[0].y = p[3].y;
          p[1].x = mid(p[3].x, p[0].x);
          p[2] = p[1];
        }
      }
      break;
    default:  // the middle of a one-elbow path is its corner: it does not move
      break;
  }
}

// Handles two-bend paths whose outer legs run on in the same direction; drag_orthogonal sends the
// others to drag_u. An outer leg that slides off its box anchors both ends anew, and a middle that
// enters a box's span drops one bend.
void drag_z(Step& s) {
  POINT* p = s.p;
  RelationshipRecord* rel = s.rel;
  const RECT& A = s.a;
  const RECT& B = s.b;
  switch (s.grab()) {
    case kGrabFirst:
      if (p[0].x != p[1].x) {
        p[0].y += s.dy, p[1].y += s.dy;
        if (PointOutsideSideSpan(s.parent(), RelParentSide(rel), p[0])) {
          int ps = s.dy < 1 ? 2 : 0;
          // The child's side depends on whether the boxes are clear of each other. Moving up with
          // the parent's top at 100, a child whose bottom is at 60 is entered from below (0); one
          // whose bottom is at 140 is entered from the top (2), so the line passes over both
          // boxes.
          int cs = s.dy < 1 ? (A.top <= B.bottom ? 2 : 0) : (B.top >= A.bottom ? 2 : 0);
          s.anchor_parent(ps);
          s.anchor_child(cs);
          // P1.y still holds the dragged height, so the middle becomes a level run at the mouse,
          // between one vertical leg at each end.
          p[1].x = p[0].x;
          p[2].x = p[3].x;
          p[2].y = p[1].y;
          s.set_grab(kGrabMiddle);
        }
        s.snap_y(3);
      } else {
        p[0].x += s.dx, p[1].x += s.dx;
        if (PointOutsideSideSpan(s.parent(), RelParentSide(rel), p[0])) {
          if (IsSubtypeSymbolEnd(s.parent())) {
            if (EndLeavesSide(s.parent(), 2, p[0].x, p[0].y, s.dx)) s.pull_back_x(0);
            return;
          }
          int ps = s.dx < 1 ? 1 : 3;
          // Moving left, a child entirely to the left of the parent is entered by its right side,
          // any other by its left. Moving right, a child that starts at or beyond the parent's
          // right edge is entered by its left side, any other by its right.
          int cs = s.dx < 1 ? (A.left <= B.right ? 1 : 3) : (A.right <= B.left ? 1 : 3);
          s.anchor_parent(ps);
          s.anchor_child(cs);
          p[1].y = p[0].y;
          p[2].x = p[1].x;
          p[2].y = p[3].y;
          s.set_grab(kGrabMiddle);
        }
        s.snap_x(3);
      }
      break;
    case kGrabMiddle:
      // Equal x means a vertical middle. Both bends move together and the outer legs stretch or
      // shrink; the ends stay until the middle enters the span of a box.
      if (p[1].x == p[2].x) {
        p[1].x += s.dx, p[2].x += s.dx;
        if (PointInSideSpan(s.parent(), 0, p[1])) {
          s.middle_to_parent_vertical();
        }
        if (PointInSideSpan(s.child(), 0, p[2])) {
          s.middle_to_child_vertical();
        }
        // Keeps the offset measured at the start of the drag in step with the mouse movement.
        RelBendOffset(rel)[0] += s.dx;
      } else {
        p[1].y += s.dy, p[2].y += s.dy;
        if (PointInSideSpan(s.parent(), 1, p[1])) {
          s.middle_to_parent_horizontal();
        }
        if (PointInSideSpan(s.child(), 1, p[2])) {
          if (IsSubtypeSymbolEnd(s.child())) s.move_cursor(POINT{s.cursor.x, p[1].y});
          s.middle_to_child_horizontal();
        }
        RelBendOffset(rel)[1] += s.dy;
      }
      break;
    case kGrabLast:
      if (p[2].x != p[3].x) {
        p[2].y += s.dy, p[3].y += s.dy;
        if (PointOutsideSideSpan(s.child(), RelChildSide(rel), p[3])) {
          int cs = s.dy < 1 ? 2 : 0;
          // The mirror of the first segment's rule: the parent uses its bottom when it lies
          // entirely above the child, otherwise its top.
          int ps = s.dy < 1 ? (B.top <= A.bottom ? 2 : 0) : (A.top >= B.bottom ? 2 : 0);
          s.anchor_child(cs);
          s.anchor_parent(ps);
          p[2].x = p[3].x;
          p[1].y = p[2].y;
          p[1].x = p[0].x;
          s.set_grab(kGrabMiddle);
        }
        s.snap_y(0);
      } else {
        p[2].x += s.dx, p[3].x += s.dx;
        if (PointOutsideSideSpan(s.child(), RelChildSide(rel), p[3])) {
          int cs = s.dx < 1 ? 1 : 3;
          int ps = s.dx < 1 ? (A.right >= B.left ? 1 : 3) : (A.left >= B.right ? 1 : 3);
          s.anchor_child(cs);
          s.anchor_parent(ps);
          p[2].y = p[3].y;
          p[1].x = p[2].x;
          p[1].y = p[0].y;
          s.set_grab(kGrabMiddle);
        }
        // The child's end was dragged, so the straightened line takes the parent's x.
        s.snap_x(0);
      }
      break;
    default:
      break;
  }
}

// True when both outer legs lie on the same side of the middle. (100, 20), (60, 20), (60, 90),
// (100, 90) is such a path; with the last x at 30 it is not. The comparisons are strict, so an
// outer leg without length never counts.
bool is_u(const POINT* p) {
  return (p[1].x < p[0].x && p[3].x > p[2].x) || (p[1].x > p[0].x && p[3].x < p[2].x) ||
         (p[1].y < p[0].y && p[3].y > p[2].y) || (p[1].y > p[0].y && p[3].y < p[2].y);
}

void drag_u(Step& s) {
  POINT* p = s.p;
  RelationshipRecord* rel = s.rel;
  switch (s.grab()) {
    case kGrabFirst:
      if (p[0].x == p[1].x) {
        p[0].x += s.dx, p[1].x += s.dx;
        // Ends of this form keep their side while an outer leg is dragged: at the limit the move
        // is undone and the cursor is put back instead.
        if (EndLeavesSide(s.parent(), 2, p[0].x, p[0].y, s.dx)) s.pull_back_x(0);
        s.snap_x(3);
      } else {
        p[0].y += s.dy, p[1].y += s.dy;
        if (EndLeavesSide(s.parent(), 1, p[0].x, p[0].y, s.dy)) s.pull_back_y(0);
        s.snap_y(3);
      }
      break;
    case kGrabMiddle:
      if (p[1].x == p[2].x) {
        POINT start = p[1];
        p[1].x += s.dx, p[2].x += s.dx;
        // Only a middle moving towards the parent's end can run into a box, so outward moves skip
        // the span tests. The comparison needs the position from before the move.
        bool towards = (s.dx > 0 && p[0].x > start.x) || (s.dx < 0 && p[0].x < start.x);
        if (!towards) break;
        // The box whose end is reached first is the one tested. Moving right with P0.x = 100 and
        // P3.x = 160, the child is ahead, so the parent's span comes first.
        if (ChildAhead(s.dx, s.dy, rel, 1)) {
          if (PointInSideSpan(s.parent(), 0, p[1])) {
            s.middle_to_parent_vertical();
          }
        } else if (PointInSideSpan(s.child(), 0, p[2])) {
          s.middle_to_child_vertical();
        }
      } else {
        POINT start = p[1];
        if (p[1].y + s.dy < 0) {
          // The outer leg stops at the window's top edge.
          p[1].y = p[2].y = 0;
          s.move_cursor(POINT{s.cursor.x, 0});
        } else {
          p[1].y += s.dy, p[2].y += s.dy;
        }
        bool towards = (s.dy > 0 && p[0].y > start.y) || (s.dy < 0 && p[0].y < start.y);
        if (!towards) break;
        if (ChildAhead(s.dx, s.dy, rel, 0)) {
          if (PointInSideSpan(s.parent(), 1, p[1])) {
            s.middle_to_parent_horizontal();
          }
        } else if (PointInSideSpan(s.child(), 1, p[2])) {
          s.middle_to_child_horizontal();
        }
      }
      break;
    case kGrabLast:
      if (p[2].x == p[3].x) {
        p[2].x += s.dx, p[3].x += s.dx;
        // P2 and P3 share their x on this leg, so index 2 names the same column as the end itself.
        if (EndLeavesSide(s.child(), 2, p[3].x, p[3].y, s.dx)) s.pull_back_x(2);
        s.snap_x(0);
      } else {
        p[2].y += s.dy, p[3].y += s.dy;
        if (EndLeavesSide(s.child(), 1, p[3].x, p[3].y, s.dy)) s.pull_back_y(2);
        s.snap_y(0);
      }
      break;
    default:
      break;
  }
}

// A loop's segments follow the mouse within the limits of its box.
void drag_loop(Step& s) {
  POINT* p = s.p;
  const RECT& B = s.b;
  switch (s.grab()) {
    case kGrabFirst:
      // P0 slides along the bottom of the box, both corners included. With the right edge at 200,
      // a move from 195 by 12 is cut to 200, and the cursor goes there too.
      p[0].x += s.dx;
      if (p[0].x < B.left || p[0].x > B.right) {
        p[0].x = p[0].x < B.left ? B.left : B.right;
        s.move_cursor(POINT{p[0].x, s.cursor.y});
      }
      p[1].x = p[0].x;
      break;
    // The lower run may go down without limit but never above the box's bottom edge. P1 and P2
    // share its height and must change together.
    case kGrabMiddle:
      p[2].y += s.dy;
      if (p[2].y < B.bottom) {
        p[2].y = B.bottom;
        s.move_cursor(POINT{s.cursor.x, p[2].y});
      }
      p[1].y = p[2].y;
      break;
    case kGrabLast:
      // The outer vertical run may not come left of the box's right edge.
      p[2].x += s.dx;
      if (p[2].x < B.right) {
        p[2].x = B.right;
        s.move_cursor(POINT{p[2].x, s.cursor.y});
      }
      p[3].x = p[2].x;
      break;
    case kGrabFourth:
      p[3].y += s.dy;
      if (p[3].y < B.top || p[3].y > B.bottom) {
        p[3].y = p[3].y < B.top ? B.top : B.bottom;
        s.move_cursor(POINT{s.cursor.x, p[3].y});
      }
      p[4].y = p[3].y;
      break;
    default:
      break;
  }
}

void drag_orthogonal(Step& s, int cw, int ch) {
  // A loop leaves before save() and the path repair; its limits are kept inside drag_loop.
  if (s.parent() == s.child()) {
    drag_loop(s);
    return;
  }
  s.save();
  // The shape is read from the points at every move, so a path that gained or lost a bend is
  // handled by another function at the next one.
  switch (RelPathShape(s.rel)) {
    case 1:
      drag_straight(s);
      break;
    case 2:
      drag_one_elbow(s);
      break;
    case 3:
      if (is_u(s.p))
        drag_u(s);
      else
        drag_z(s);
      break;
    default:
      break;
  }
  RelRepairPath(s.window, s.rel, cw, ch, 1);
  // Ends on subtype symbols stay where they are.
  bool parent_moved = IsSubtypeSymbolEnd(s.parent()) && RelParentSide(s.rel) != s.saved_sides[0];
  // A child's end on a symbol may neither change side nor shift in x, while a parent's end is
  // checked for its side alone. The test follows the repair so that it judges the finished path.
  bool child_moved = IsSubtypeSymbolEnd(s.child()) &&
                     (RelChildSide(s.rel) != s.saved_sides[1] || s.p[3].x != s.saved[3].x);
  if (parent_moved || child_moved) s.restore();
}

// The free-angle bends follow the mouse.
void drag_free(Step& s, int shape, int start_shape, bool first, int x, int y, int px, int py,
               int tolerance) {
  POINT* p = s.p;
  POINT at{x, y};
  int grab = s.grab();
  // On the first move the present shape decides which bends follow the mouse; later moves go by
  // the shape the drag began with, because the first move may have added a bend.
  if (first) {
    if (shape == 1) {
      p[1] = p[2] = at;
    } else if (shape == 2) {
      // At the corner both bends move as one. Elsewhere only the bend of the held leg goes to the
      // mouse and the other stays at the old corner, which adds a bend.
      if (NearFirstBend(s.rel, x, y, 0, tolerance))
        p[1] = p[2] = at;
      else if (grab == kGrabFirst)
        p[1] = at;
      else
        p[2] = at;
    } else if (shape == 3) {
      if (grab == kGrabFirst)
        p[1] = at;
      else if (grab == kGrabLast)
        p[2] = at;
      else if (grab == kGrabMiddle)
        (CloserToFirstBend(s.rel, x, y) == 0 ? p[1] : p[2]) = at;
    }
    return;
  }
  if (start_shape == 1) {
    if (shape > 1) p[1] = p[2] = at;
  } else if (start_shape == 2) {
    if (shape == 2)
      p[1] = p[2] = at;
    else if (grab == kGrabFirst)
      p[1] = at;
    else if (grab == kGrabMiddle || grab == kGrabLast)
      p[2] = at;
  } else if (start_shape == 3) {
    if (grab == kGrabFirst)
      p[1] = at;
    else if (grab == kGrabLast)
      p[2] = at;
    else if (grab == kGrabMiddle)
      (CloserToFirstBend(s.rel, px, py) == 0 ? p[1] : p[2]) = at;
  }
}

}  // namespace

int NearFirstBend(const RelationshipRecord* rel, int x, int y, int, int tolerance) {
  // The reach is a quarter of the tolerance in whole units: a tolerance of 10 accepts offsets up
  // to 2 in x and in y.
  if (!rel) return 0;
  const POINT& b = rel->route_points[1];
  return std::abs(b.x - x) <= tolerance / 4 && std::abs(b.y - y) <= tolerance / 4 ? 1 : 0;
}

int CloserToFirstBend(const RelationshipRecord* rel, int x, int y) {
  if (!rel) return 0;
  // 32-bit distances: coordinates of large diagrams pass 32,767.
  const POINT* p = rel->route_points;
  int32_t a = std::abs(p[1].x - x), b = std::abs(p[1].y - y);
  int32_t c = std::abs(p[2].x - x), d = std::abs(p[2].y - y);
  if (b - d >= a - c) return d < b ? 0 : 1;
  return c < a ? 0 : 1;
}

// Being off the side is not enough; the movement must also lead further out. With the right edge
// at 200, an end at 205 counts for delta 1 but not for delta -1, so it can be dragged back.
int EndLeavesSide(const EntityRecord* entity, int side, int x, int y, int delta) {
  if (!entity) return 0;
  POINT p{x, y};
  if (!PointOutsideSideSpan(entity, side, p)) return 0;
  const RECT& b = entity->box;
  if (side == 0 || side == 2) return (x < b.left && delta < 0) || (x >= b.right && delta >= 1);
  if (side == 1 || side == 3) return (y < b.top && delta < 0) || (y >= b.bottom && delta >= 1);
  return 0;
}

// Compares the two ends along the direction of movement. A zero delta counts as left or up, and
// ends at equal coordinates give 0.
int ChildAhead(int dx, int dy, const RelationshipRecord* rel, int horizontal) {
  if (!rel) return 0;
  const POINT* p = rel->route_points;
  if (horizontal) return dx < 1 ? (p[3].x < p[0].x ? 1 : 0) : (p[3].x > p[0].x ? 1 : 0);
  return dy < 1 ? (p[3].y < p[0].y ? 1 : 0) : (p[3].y > p[0].y ? 1 : 0);
}

int RelHitSegment(const RelationshipRecord* rel, int x, int y, int, int tolerance) {
  if (!rel) return kGrabNone;
  POINT p[5];
  // Works on a copy because the display form of a loop must not reach the record during a mere hit
  // test.
  for (int i = 0; i < 5; ++i) p[i] = rel->route_points[i];
  bool loop = is_loop(rel);
  if (loop && rel->label_placement == 0) to_display_form(p);
  int best = kGrabNone, best_distance = kFarAway;
  struct Segment {
    int from, code;
  };
  const Segment segments[] = {{0, kGrabFirst}, {1, kGrabMiddle}, {2, kGrabLast}, {3, kGrabFourth}};
  for (const Segment& seg : segments) {
    if (seg.code == kGrabFourth && (!loop || p[3].x == p[4].x)) continue;
    POINT a = p[seg.from], b = p[seg.from + 1];
    // Bends that coincide leave a segment without length; skipping it means a one-elbow path has
    // no middle to grab.
    if (same(a, b)) continue;
    RECT r = RectFromPoints(a.x, a.y, b.x, b.y);
    if (x < r.left - tolerance || x > r.right + tolerance || y < r.top - tolerance ||
        y > r.bottom + tolerance)
      continue;
    int d = OrthoDistance(x, y, a.x, a.y, b.x, b.y);
    // At equal distance the middle does not replace an earlier segment, while the last and fourth
    // do. A press at the corner of an elbow therefore grabs the last segment.
    bool better = best == kGrabNone         ? true
                  : seg.code == kGrabMiddle ? d < best_distance
                                            : d <= best_distance;
    if (better) {
      best = seg.code;
      best_distance = d;
    }
  }
  // The segment entering a subtype symbol cannot be grabbed in the orthogonal style.
  if (best == kGrabLast && IsSubtypeSymbolEnd(rel->child) && !free_angle(kvo_current_window()))
    return kGrabNone;
  return best;
}

POINT RelDragPath(HWND window, HDC dc, RelationshipRecord* rel, int x, int y, int px, int py, int,
                  int, int cw, int ch) {
  POINT at{x, y};
  int dx = x - px, dy = y - py;
  if (!rel || !rel->parent || !rel->child || (dx == 0 && dy == 0) || GetAutoRelationFlag(window))
    return at;
  // An empty slot marks the first move of a drag. Everything that must happen once, from the hit
  // test to hiding the line, hangs on this.
  int grab = static_cast<int>(GetWindowProp(window, kPropGrab));
  bool first = grab == kGrabNone;
  if (first) {
    // A press on no segment leaves the path and its mark as they are.
    grab = RelHitSegment(rel, px, py, cw, ch);
    // Returning the press point keeps it as the previous point, so the next move tests the same
    // place again.
    if (grab == kGrabNone) return POINT{px, py};
  }
  RelLayoutUnfix(rel);  // the path, the sides and the mark the layout reads
  POINT* p = rel->route_points;
  // Must come before label_placement is set: the test reads the old value, and setting it to 1
  // keeps a later move from converting again and losing P4.
  if (is_loop(rel) && rel->label_placement == 0) to_display_form(p);
  rel->label_placement = 1;
  int shape = RelPathShape(rel);
  bool slanted = free_angle(window) && !is_loop(rel);
  Step s{window, dc, rel, dx, dy, at, p, rel->parent->box, rel->child->box, {}, {}, {}};
  if (first) {
    g_drag_start_shape = shape;
    POINT m12 = RectCenter(RectFromPoints(p[1].x, p[1].y, p[2].x, p[2].y));
    POINT m03 = RectCenter(RectFromPoints(p[0].x, p[0].y, p[3].x, p[3].y));
    // The offset is the centre of the bends minus the centre of the ends. Ends (100, 20) and (200,
    // 90) with bends (170, 20) and (170, 90) give 170 - 150 = 20 across and 0 down.
    RelBendOffset(rel)[0] = m12.x - m03.x;
    RelBendOffset(rel)[1] = m12.y - m03.y;
    if (is_loop(rel)) RelBendOffset(rel)[1] = p[1].y - (p[0].y + p[3].x - p[0].x);
    if (dc) DiagramDrawSelection(window, dc);
    RelSetWithheld(window, rel);
    // Carries out pending painting now. Painting that came after the outline was drawn would spoil
    // the inverted pixels that the next move relies on to erase it.
    UpdateWindow(window);
    // Has to precede the drag functions, which read the grab from the window and not from the
    // local variable.
    SetWindowProp(window, kPropGrab, grab);
    if (slanted) {
      drag_free(s, shape, shape, true, x, y, px, py, ch);
      if (dc) DrawRelDragOutline(dc, rel);
      return at;
    }
  } else {
    // Inverting the same pixels twice restores them, so this must run while the record still holds
    // the points the outline was drawn from.
    if (dc) DrawRelDragOutline(dc, rel);  // the previous move's outline goes
    if (slanted) {
      drag_free(s, shape, g_drag_start_shape, false, x, y, px, py, ch);
      if (dc) DrawRelDragOutline(dc, rel);
      return at;
    }
  }
  drag_orthogonal(s, cw, ch);
  if (dc) DrawRelDragOutline(dc, rel);
  // May differ from the mouse position passed in when the step has pulled the cursor back.
  return s.cursor;
}
