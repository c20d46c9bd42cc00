// Geometry of figures in device units, shared by the pixel and the vector canvases: the
// interior path and the path a pen follows. Pens run through pixel centres (x + 0.5), so
// a one-pixel outline lands on whole pixels without antialiasing; interiors of figures
// without a pen are one pixel smaller on the right and bottom, as on Windows.
#include <algorithm>
#include <cmath>

#include "platform/gdi/gdi_internal.h"

namespace kgdi {
namespace {

// The arc is built on a unit circle under a translated and scaled matrix. Cairo joins an arc to an
// existing current point with a straight line, and round_rect relies on this; the full ellipse
// opens its own sub-path so that no such line appears.
void ellipse_arc(cairo_t* cr, double cx, double cy, double rx, double ry, double a0, double a1,
                 bool negative, bool full) {
  // A scale of zero would make the matrix non-invertible and put the context into an error state.
  // The flat box is drawn as a line instead: with rx 0 and ry 5 it runs from cy - 5 to cy + 5.
  if (rx <= 0 || ry <= 0) {
    cairo_move_to(cr, cx - rx, cy - ry);
    cairo_line_to(cr, cx + rx, cy + ry);
    return;
  }
  cairo_save(cr);
  cairo_translate(cr, cx, cy);
  cairo_scale(cr, rx, ry);
  if (full) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
  } else if (negative) {
    cairo_arc_negative(cr, 0, 0, 1, a0, a1);
  } else {
    cairo_arc(cr, 0, 0, 1, a0, a1);
  }
  // The path is not part of the saved state, so it survives the restore, and a later stroke is not
  // stretched by the ellipse's scale.
  cairo_restore(cr);
}

void round_rect(cairo_t* cr, double l, double t, double r, double b, double ew, double eh) {
  // The corner sizes are whole diameters, and each radius is capped at half the side: a corner
  // width of 30 in a box 10 wide gives 5, not 15.
  double rx = std::min(std::fabs(ew) / 2, (r - l) / 2);
  double ry = std::min(std::fabs(eh) / 2, (b - t) / 2);
  if (rx <= 0 || ry <= 0) {
    cairo_rectangle(cr, l, t, r - l, b - t);
    return;
  }
  cairo_new_sub_path(cr);
  // The corners must follow in this order, clockwise from the top right, because the joining lines
  // between the arcs form the straight sides.
  ellipse_arc(cr, r - rx, t + ry, rx, ry, -M_PI / 2, 0, false, false);
  ellipse_arc(cr, r - rx, b - ry, rx, ry, 0, M_PI / 2, false, false);
  ellipse_arc(cr, l + rx, b - ry, rx, ry, M_PI / 2, M_PI, false, false);
  ellipse_arc(cr, l + rx, t + ry, rx, ry, M_PI, 3 * M_PI / 2, false, false);
  cairo_close_path(cr);
}

// The arc of a figure's ellipse from the direction of its start point to that of its
// end point, in the figure's direction.
void figure_arc(cairo_t* cr, const Figure& f, double l, double t, double r, double b) {
  double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  // The start and end points are in the coordinates of the figure's box, so directions are taken
  // from its centre, not from that of the adjusted rectangle being drawn.
  double fcx = (f.box.left + f.box.right) / 2.0, fcy = (f.box.top + f.box.bottom) / 2.0;
  // Dividing by the radii turns a direction into the ellipse's parameter angle: with radii 20 and
  // 10, the direction (20, 10) becomes 45 degrees. A flat ellipse divides by 1.
  double sx = rx > 0 ? rx : 1, sy = ry > 0 ? ry : 1;
  double a0 = std::atan2((f.start.y - fcy) / sy, (f.start.x - fcx) / sx);
  double a1 = std::atan2((f.end.y - fcy) / sy, (f.end.x - fcx) / sx);
  // Counter-clockwise on the screen runs against cairo's angle direction (y grows down).
  bool negative = !f.clockwise;
  // Equal angles become a whole turn. Counter-clockwise from 0 to pi/2, the end becomes -3*pi/2, a
  // sweep of 270 degrees.
  if (negative && a1 >= a0) a1 -= 2 * M_PI;
  if (!negative && a1 <= a0) a1 += 2 * M_PI;
  ellipse_arc(cr, cx, cy, rx, ry, a0, a1, negative, false);
}

void figure_box_path(cairo_t* cr, const Figure& f, double l, double t, double r, double b) {
  switch (f.kind) {
    case FigureKind::kRect:
      cairo_rectangle(cr, l, t, r - l, b - t);
      break;
    case FigureKind::kRoundRect:
      round_rect(cr, l, t, r, b, f.corner_w, f.corner_h);
      break;
    case FigureKind::kEllipse:
      ellipse_arc(cr, (l + r) / 2, (t + b) / 2, (r - l) / 2, (b - t) / 2, 0, 0, false, true);
      break;
    case FigureKind::kArc:
      figure_arc(cr, f, l, t, r, b);
      break;
    case FigureKind::kChord:
      figure_arc(cr, f, l, t, r, b);
      cairo_close_path(cr);
      break;
    case FigureKind::kPie:
      figure_arc(cr, f, l, t, r, b);
      // This line is one radius, from the arc's end to the centre; closing the path adds the
      // other, back to the arc's start.
      cairo_line_to(cr, (l + r) / 2, (t + b) / 2);
      cairo_close_path(cr);
      break;
    default:
      break;
  }
}

}  // namespace

RECT Figure::bounds(int pen_width) const {
  RECT r{0, 0, 0, 0};
  if (kind == FigureKind::kPolyline || kind == FigureKind::kPolygon) {
    if (points.empty()) return r;
    r = RECT{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const POINT& p : points) {
      r.left = std::min(r.left, p.x);
      r.top = std::min(r.top, p.y);
      r.right = std::max(r.right, p.x);
      r.bottom = std::max(r.bottom, p.y);
    }
    // Points name pixels that are themselves covered, so one is added to make the right and bottom
    // edges exclusive.
    r.right += 1;
    r.bottom += 1;
  } else {
    r = box;
  }
  // Half the pen lies outside the outline, and two more pixels are margin: a pen 5 wide grows each
  // side by 4.
  int grow = pen_width / 2 + 2;
  return RECT{r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
}

void figure_fill_path(cairo_t* cr, const Figure& f, bool has_pen) {
  cairo_new_path(cr);
  if (f.kind == FigureKind::kPolygon) {
    if (f.points.empty()) return;
    cairo_move_to(cr, f.points[0].x, f.points[0].y);
    for (size_t i = 1; i < f.points.size(); ++i) cairo_line_to(cr, f.points[i].x, f.points[i].y);
    cairo_close_path(cr);
    return;
  }
  double l = f.box.left, t = f.box.top, r = f.box.right, b = f.box.bottom;
  if (has_pen) {
    // With a pen the interior ends on the pen's centre line, as in figure_stroke_path: a box from
    // 0 to 10 is filled from 0.5 to 9.5, and without a pen from 0 to 9.
    l += 0.5, t += 0.5, r -= 0.5, b -= 0.5;
  } else {
    r -= 1, b -= 1;
  }
  if (r <= l || b <= t) return;
  figure_box_path(cr, f, l, t, r, b);
}

void figure_stroke_path(cairo_t* cr, const Figure& f, int) {
  cairo_new_path(cr);
  if (f.kind == FigureKind::kPolyline || f.kind == FigureKind::kPolygon) {
    if (f.points.empty()) return;
    cairo_move_to(cr, f.points[0].x + 0.5, f.points[0].y + 0.5);
    for (size_t i = 1; i < f.points.size(); ++i)
      cairo_line_to(cr, f.points[i].x + 0.5, f.points[i].y + 0.5);
    if (f.kind == FigureKind::kPolygon) cairo_close_path(cr);
    return;
  }
  double l = f.box.left + 0.5, t = f.box.top + 0.5, r = f.box.right - 0.5, b = f.box.bottom - 0.5;
  // Unlike the fill, a box with no width still leaves a path: its right edge is pulled back to the
  // left one, and the shape collapses to a line.
  if (r < l) r = l;
  if (b < t) b = t;
  figure_box_path(cr, f, l, t, r, b);
}

// Writes up to six lengths into d, which must have room for them, and returns how many. Zero means
// no pattern, and d is left untouched.
int pen_dashes(int style, double* d) {
  switch (style) {
    case PS_DASH:
      d[0] = 18, d[1] = 6;
      return 2;
    case PS_DOT:
      d[0] = 3, d[1] = 3;
      return 2;
    case PS_DASHDOT:
      d[0] = 9, d[1] = 6, d[2] = 3, d[3] = 6;
      return 4;
    case PS_DASHDOTDOT:
      d[0] = 9, d[1] = 3, d[2] = 3, d[3] = 3, d[4] = 3, d[5] = 3;
      return 6;
    default:
      return 0;
  }
}

bool rop2_reads_dest(int rop2) {
  return !(rop2 == R2_COPYPEN || rop2 == R2_NOTCOPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE ||
           rop2 == R2_NOP);
}

}  // namespace kgdi
