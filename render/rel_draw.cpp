// Drawing one relationship: its labels, referential-integrity texts and cardinality, the
// end symbols of the diagram's notation, then the line along the stored path over the
// symbols. Everything works on a private copy of the record: drawing never moves a point.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/window_props.h"
#include "model/entity_record.h"
#include "render/display_flags.h"
#include "render/draw_styles.h"
#include "render/geometry.h"
#include "render/paint.h"
#include "render/shared_objects.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Slots read from the current window, since the drawing functions are given a device context but
// no window.
enum : int { kPropDisplayOptions = 140, kPropLabelTest = 61 };
enum : uint32_t { kGeometryChanged = 2 };

bool free_angle() {
  return (static_cast<uint32_t>(GetWindowProp(kvo_current_window(), kPropDisplayOptions)) &
          kDisplayFreeAngle) != 0;
}

// A solid copy of the current pen, selected; the previous pen is returned.
HGDIOBJ solid_pen(HDC dc) {
  LOGPEN lp{};
  GetObject(GetCurrentObject(dc, OBJ_PEN), sizeof lp, &lp);
  // Keeps the width and colour of the line's pen but not its dashes, so symbols on dashed or
  // dotted relationships have solid strokes. The new pen belongs to the caller, who frees it
  // through restore_pen.
  return SelectObject(dc, CreatePen(PS_SOLID, lp.lopnWidth.x, lp.lopnColor));
}
// Selecting the previous pen hands back the temporary one, which can be deleted only once it is
// out of the device context. Call it exactly once for each solid_pen.
void restore_pen(HDC dc, HGDIOBJ previous) { DeleteObject(SelectObject(dc, previous)); }

void line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

// What the three notation drawers share. first() and last() are references into the copied record:
// assigning a symbol's far point to them makes the line start or stop there instead of at the box.
struct Ends {
  HDC dc;
  int size;
  int show_card;
  RelationshipRecord* copy;
  int count;
  int physical;
  POINT& first() { return copy->route_points[0]; }
  // P3 for an ordinary path, P4 for a loop, whose count is 5.
  POINT& last() { return copy->route_points[count - 1]; }
  int parent_side() { return RelParentSide(copy); }
  int child_side() { return RelChildSide(copy); }
  bool child_real_physical() { return EntIsRealEntity(copy->child) && physical; }
  bool nulls() { return copy->null_option == NULLS_ALLOWED; }
  bool free_stem() { return free_angle() && count != 5; }
};

// Moves an end on the top edge of a box down to the top of the box's outline (its body),
// where the name stands above the outline.
void meet_outline(const EntityRecord* e, POINT* p) {
  const RECT& body = e->text_rects[0];
  bool boxed = e->kind == ENT_INDEPENDENT || e->kind == ENT_DEPENDENT || e->kind == ENT_VIEW;
  // Boxes of other kinds, and those with an empty outline or one that starts at the very top, keep
  // the end on the box's edge.
  if (!boxed || body.right <= body.left || body.bottom <= body.top || body.top <= 0) return;
  // The outline is stored relative to the box: with the box's top at 50 and the outline's top at
  // 16, the end moves to y = 66. Ends that are not exactly on the top edge stay.
  if (p->y == e->box.top && p->x >= e->box.left && p->x <= e->box.right)
    p->y = e->box.top + body.top;
}

// The plain stem, drawn only in the free-angle style (outside it the end stays as it is).
void stem_when_free(Ends& e, POINT& p, int side) {
  if (e.free_stem()) p = DrawEndStem(e.dc, p.x, p.y, side, e.size, 0, 0);
}

}  // namespace

// Chooses the symbols by the kind of relationship and shortens the copied path to their far
// points. Where a kind has no symbol, the end moves only in the free-angle style, by a plain stem.
void RelEndsIDEF1X(HDC dc, int size, int show_card, RelationshipRecord* copy, int count,
                   int physical) {
  Ends e{dc, size, show_card, copy, count, physical};
  int ps = e.parent_side(), cs = e.child_side();
  switch (e.copy->kind) {
    case REL_IDENTIFYING:
      stem_when_free(e, e.first(), ps);
      e.last() = DrawRingDot(dc, e.last().x, e.last().y, cs, e.size);
      break;
    case REL_MANY_TO_MANY:
      e.first() = DrawRingDot(dc, e.first().x, e.first().y, ps, e.size);
      e.last() = DrawRingDot(dc, e.last().x, e.last().y, cs, e.size);
      break;
    case REL_NON_IDENTIFYING:
      SelectDashedLine(dc, e.copy->phrase);
      // The diamond at the parent marks a relationship that allows nulls; otherwise the parent's
      // end has no symbol.
      if (e.nulls())
        e.first() = DrawDiamond(dc, e.first().x, e.first().y, ps, e.size);
      else
        stem_when_free(e, e.first(), ps);
      e.last() = DrawRingDot(dc, e.last().x, e.last().y, cs, e.size);
      break;
    case REL_SUBTYPE:
      stem_when_free(e, e.first(), ps);
      // The child of a subtype gets a dot only on the physical level and only if it is a real
      // entity.
      if (e.child_real_physical())
        e.last() = DrawRingDot(dc, e.last().x, e.last().y, cs, e.size);
      else
        stem_when_free(e, e.last(), cs);
      break;
    case REL_VIEW:
      stem_when_free(e, e.first(), ps);
      e.last() = DrawHollowDot(dc, e.last().x, e.last().y, cs, e.size);
      SelectDottedLine(dc, e.copy->phrase);
      break;
    default:
      break;
  }
}

// Takes the record by value, so the new end reaches the caller only through the result. "More"
// adds the fork, "zero" the circle, and cardinalities outside the three named ones get a plain
// stem.
POINT RelChildEndIE(HDC dc, int size, RelationshipRecord copy, int count) {
  POINT p = copy.route_points[count - 1];
  int side = copy.route_words[1];
  POINT far;
  switch (copy.cardinality) {
    case CARD_ZERO_ONE_MORE:
      far = DrawEndStem(dc, p.x, p.y, side, size, 1, 1);
      // Both symbols start from the original end p. The result stays the far point of the stem.
      DrawEndCircle(dc, p.x, p.y, side, size);
      break;
    case CARD_ZERO_ONE:
      far = DrawEndStem(dc, p.x, p.y, side, size, 0, 1);
      DrawEndCircle(dc, p.x, p.y, side, size);
      break;
    case CARD_ONE_MORE:
      far = DrawEndStem(dc, p.x, p.y, side, size, 1, 1);
      break;
    default:
      far = DrawEndStem(dc, p.x, p.y, side, size, 0, 0);
      break;
  }
  return far;
}

void RelEndsIE(HDC dc, int size, int show_card, RelationshipRecord* copy, int count, int physical) {
  Ends e{dc, size, show_card, copy, count, physical};
  int ps = e.parent_side(), cs = e.child_side();
  // References: each assignment below moves the end of the path that is drawn afterwards.
  POINT& a = e.first();
  POINT& b = e.last();
  switch (e.copy->kind) {
    case REL_IDENTIFYING:
      a = DrawEndStem(dc, a.x, a.y, ps, e.size, 0, 1);
      b = RelChildEndIE(dc, e.size, *e.copy, e.count);
      break;
    case REL_MANY_TO_MANY:
      a = DrawEndStem(dc, a.x, a.y, ps, e.size, 1, 0);
      b = DrawEndStem(dc, b.x, b.y, cs, e.size, 1, 0);
      break;
    case REL_NON_IDENTIFYING: {
      SelectDashedLine(dc, e.copy->phrase);
      // The stem overwrites the end, but the circle is placed from the point at the box, so that
      // point is kept first.
      POINT start = a;
      a = DrawEndStem(dc, start.x, start.y, ps, e.size, 0, 1);
      if (e.nulls()) a = DrawEndCircle(dc, start.x, start.y, ps, e.size);
      b = RelChildEndIE(dc, e.size, *e.copy, e.count);
      break;
    }
    case REL_SUBTYPE:
      stem_when_free(e, a, ps);
      if (e.child_real_physical())
        b = DrawEndStem(dc, b.x, b.y, cs, e.size, 1, 1);
      else
        stem_when_free(e, b, cs);
      break;
    case REL_VIEW:
      SelectDottedLine(dc, e.copy->phrase);
      stem_when_free(e, a, ps);
      b = DrawHollowDot(dc, b.x, b.y, cs, e.size);
      break;
    default:
      break;
  }
}

void RelEndsDimensional(HDC dc, int size, int show_card, RelationshipRecord* copy, int count,
                        int physical) {
  Ends e{dc, size, show_card, copy, count, physical};
  int ps = e.parent_side(), cs = e.child_side();
  // Most forks and the bar depend on showing cardinality; without it these ends shrink to plain
  // stems.
  int c = e.show_card ? 1 : 0;
  int parent_fork = 0, parent_bar = 0, child_fork = 0;
  switch (e.copy->kind) {
    case REL_IDENTIFYING:
      child_fork = c;
      break;
    case REL_MANY_TO_MANY:
      parent_fork = c;
      // The child's fork of a many-to-many relationship is drawn even when cardinality is hidden,
      // the parent's only when it is shown.
      child_fork = 1;
      break;
    case REL_NON_IDENTIFYING:
      SelectDashedLine(dc, e.copy->phrase);
      parent_bar = e.nulls() ? 0 : c;
      child_fork = c;
      break;
    case REL_SUBTYPE:
      child_fork = e.child_real_physical() ? c : 0;
      break;
    case REL_VIEW:
      SelectDottedLine(dc, e.copy->phrase);
      child_fork = c;
      break;
    default:
      // An unknown kind leaves both ends untouched, without even a stem.
      return;
  }
  POINT& a = e.first();
  POINT& b = e.last();
  a = DrawEndStem(dc, a.x, a.y, ps, e.size, parent_fork, parent_bar);
  b = DrawEndStem(dc, b.x, b.y, cs, e.size, child_fork, 0);
}

namespace {

typedef void (*EndDrawer)(HDC dc, int size, int show_card, RelationshipRecord* copy, int count,
                          int physical);
// Indexed by the notation number, which RelDraw limits to 0 to 2 beforehand.
const EndDrawer kRelEndDrawers[3] = {&RelEndsIDEF1X, &RelEndsIE, &RelEndsDimensional};

void draw_labels(HDC dc, RelationshipRecord& c, int w, int h, int physical, int prop80) {
  HWND window = kvo_current_window();
  if (physical) {
    // On the physical level a subtype shows its name only when prop80 is set.
    if (c.kind != REL_SUBTYPE || prop80) {
      hstring text = RelGetPhysNameCopy(&c, KelvoGetDBMS(window), 0);
      DiagramDrawText(dc, text, &c.phrase_label, w, h, 0, 0);
      // The name was fetched as a copy for this call and is released here.
      mem_free(text);
    }
    return;
  }
  if (c.kind == REL_SUBTYPE) return;
  // Mode 2 leaves out the first phrase and mode 1 the second; other values show both.
  int mode = GetDisplayVPs(window);
  const char* first = c.phrase ? c.phrase->string : nullptr;
  const char* second = c.inverse_phrase ? c.inverse_phrase->string : nullptr;
  if (KelvoGetWindowProp(window, kPropLabelTest)) {
    if (mode != 2) DiagramDrawText(dc, first, &c.first_label_measured, w, h, 0, 0);
    if (mode != 1) DiagramDrawText(dc, second, &c.second_label, w, h, 0, 0);
    return;
  }
  const char* shown_first = mode == 2 ? "" : (first ? first : "");
  const char* shown_second = mode == 1 ? "" : (second ? second : "");
  // The first text is drawn with the slash flag only if both phrases are shown and neither is
  // empty.
  int slash = *shown_first && *shown_second ? 1 : 0;
  if (mode != 2) DiagramDrawText(dc, first, &c.phrase_label, w, h, 0, slash);
  if (mode != 1) {
    RECT r = c.phrase_label;
    // The second phrase goes below the first by the first one's measured height: a label top of
    // 100 and a height of 14 give 114. If the first is hidden, the second takes its place at the
    // top.
    if (mode != 2) r.top += c.first_label_measured.bottom - c.first_label_measured.top;
    DiagramDrawText(dc, second, &r, w, h, 0, 0);
  }
}

}  // namespace

POINT DrawEndStem(HDC dc, int x, int y, int side, int size, int fork, int bar) {
  // An unknown side draws nothing and returns the point as it came, so the line still reaches the
  // box.
  if (side < 0 || side > 3) return POINT{x, y};
  HGDIOBJ previous = solid_pen(dc);
  RECT cell;
  POINT far = SymbolRect(x, y, size, side, &cell);
  // Two strokes spread from the far point to the corners of the cell at the box; with the stem
  // between them they form three prongs.
  if (fork) {
    if (side == 0 || side == 2) {
      int edge = side == 0 ? cell.top : cell.bottom;
      line(dc, far.x, far.y, cell.left, edge);
      line(dc, far.x, far.y, cell.right, edge);
    } else {
      int edge = side == 1 ? cell.right : cell.left;
      line(dc, far.x, far.y, edge, cell.top);
      line(dc, far.x, far.y, edge, cell.bottom);
    }
  }
  line(dc, far.x, far.y, x, y);
  if (bar) {
    // The bar crosses the far end of the stem and reaches a little past the cell: size 8 gives 6
    // units to each side.
    int reach = size / 2 + 2;
    if (side == 0 || side == 2)
      line(dc, far.x - reach, far.y, far.x + reach, far.y);
    else
      line(dc, far.x, far.y - reach, far.x, far.y + reach);
  }
  restore_pen(dc, previous);
  return far;
}

POINT DrawEndCircle(HDC dc, int x, int y, int side, int size) {
  RECT cell;
  POINT far = SymbolRect(x, y, size, side, &cell);
  if (side < 0 || side > 3) return far;
  HGDIOBJ white = GetStockObject(WHITE_BRUSH);
  if (!white) return far;
  int dx = 0, dy = 0;
  // Shifts the circle one cell further from the box than the stem. At a bottom side a cell from y
  // = 100 to 110 puts the circle at 110 to 120.
  if (side == 0) dy = cell.bottom - cell.top;
  if (side == 2) dy = -(cell.bottom - cell.top);
  if (side == 1) dx = -(cell.right - cell.left);
  if (side == 3) dx = cell.right - cell.left;
  HGDIOBJ previous = solid_pen(dc);
  // The white fill hides what lies beneath the circle. It is a stock brush, so it is deselected
  // but not deleted.
  HGDIOBJ brush = SelectObject(dc, white);
  Ellipse(dc, cell.left + dx, cell.top + dy, cell.right + dx, cell.bottom + dy);
  SelectObject(dc, brush);
  restore_pen(dc, previous);
  return far;
}

void RelDraw(HDC dc, RelationshipRecord* rel, int size, int show_names, int show_card, int,
             int show_ri, int prop80) {
  if (!dc || !rel) return;
  HWND window = kvo_current_window();
  int physical = KelvoIsDisplayingPhysicalLevel(window);
  int notation = GetNotationPreference(window, physical);
  if (notation < 0 || notation > 2) notation = 0;
  // The one change to the caller's record; it is made before the copy, and everything after works
  // on c.
  rel->flags &= ~static_cast<uint32_t>(kGeometryChanged);
  RelationshipRecord c = *rel;
  int count = c.route_style == 5 ? 5 : 4;
  // Kept before the symbols shift the ends, because the closing pixel belongs at the original end.
  POINT end_pixel = c.route_points[3];
  POINT* p = c.route_points;
  bool slanted = free_angle();
  if (!slanted && (p[1].x != p[2].x || p[1].y != p[2].y)) {
    // Evens out a small jog by moving the first leg onto the second bend: P0.x = P1.x = 103 with
    // P2.x = 100 becomes 100 for all three. The first leg must be vertical already, or moving both
    // points would not keep its direction.
    if (std::abs(p[1].x - p[2].x) < 6 && p[1].x == p[0].x) p[1].x = p[0].x = p[2].x;
    if (std::abs(p[1].y - p[2].y) < 6 && p[1].y == p[0].y) p[1].y = p[0].y = p[2].y;
  }
  // An end entering a box by its top meets the outline below the box's name, which stands
  // above the outline inside the box: the line runs on to the outline, past the name.
  if (c.parent && RelParentSide(&c) == 2) meet_outline(c.parent, &p[0]);
  if (c.child && RelChildSide(&c) == 2) {
    meet_outline(c.child, &p[count - 1]);
    if (count == 4) end_pixel = p[3];
  }
  // While a page is drawn, only the line and its end pixel appear, in the text colour already set;
  // labels, symbols and the brush are skipped.
  bool page = DiagramDrawingPage() != 0;
  COLORREF colour = GetTextColor(dc);
  HGDIOBJ old_brush = nullptr;
  HBRUSH brush = nullptr;
  if (!page) {
    colour = SelectTextFill(dc, c.phrase);
    brush = CreateSolidBrush(colour);
    old_brush = SelectObject(dc, brush);
    SIZE m = FontGetTextMetrics(dc);
    int w = m.cx, h = m.cy;
    if (show_names) draw_labels(dc, c, w, h, physical, prop80);
    if (show_ri && c.kind != REL_VIEW) {
      if (EntIsRealEntity(c.child)) DiagramDrawText(dc, c.texts[1], &c.ri_labels[1], w, h, 0, 0);
      if (EntIsRealEntity(c.parent)) DiagramDrawText(dc, c.texts[0], &c.ri_labels[0], w, h, 0, 0);
    }
    if (show_card && c.kind != REL_MANY_TO_MANY && c.kind != REL_VIEW) {
      // Stays empty for negative cardinalities other than the two named ones, and then nothing is
      // written. A cardinality of 3 prints "3".
      char text[24] = "";
      if (c.cardinality == CARD_ONE_MORE)
        std::snprintf(text, sizeof text, "P");
      else if (c.cardinality == CARD_ZERO_ONE)
        std::snprintf(text, sizeof text, "Z");
      else if (c.cardinality >= 0)
        std::snprintf(text, sizeof text, "%ld", static_cast<long>(c.cardinality));
      if (*text && RectVisibleOrMetafile(dc, &c.card_label))
        ExtTextOut(dc, c.card_label.left, c.card_label.top, 0, nullptr, text,
                   static_cast<UINT>(std::strlen(text)), nullptr);
    }
    // Measured before the end symbols move P0 and the last point, after which a straight path
    // might no longer look straight.
    int shape = RelPathShape(&c);
    kRelEndDrawers[notation](dc, size, show_card, &c, count, physical);
    // A straight free-angle line has to run directly between the two symbols. Bends left at their
    // old places could put a kink in it, so they are moved onto the child's end.
    if (slanted && count != 5 && shape == 1)
      for (int i = 1; i <= count - 2; ++i) p[i] = p[count - 1];
  }
  if (count == 5 && RelUserPath(&c) == 0) {
    // The display form of an automatic loop; its child end is the fifth stored point.
    POINT shown[5] = {p[0], p[1], p[2], POINT{p[2].x, p[4].y}, p[4]};
    Polyline(dc, shown, 5);
  } else {
    Polyline(dc, p, count);
  }
  // GDI lines leave out their last pixel, so it is set separately.
  SetPixel(dc, end_pixel.x, end_pixel.y, colour);
  if (!page) {
    // The brush must be out of the device context before it is deleted.
    SelectObject(dc, old_brush);
    DeleteObject(brush);
  }
}
