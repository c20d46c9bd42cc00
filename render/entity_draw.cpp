// Drawing one entity-like object: its outline in the style of its kind and notation, its
// name, and its body at the display level; subtype symbols as a circle with one or two
// bars, or as a dome with crossing lines. The drawer works on a copy whose rectangles are
// made absolute; the stored record only loses its geometry-computed mark.
#include <cmath>

#include "foundation/memory.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/warehouse.h"
#include "kelvo/window_props.h"
#include "model/entity_access.h"
#include "model/neighbour_hooks.h"
#include "model/text_params.h"
#include "render/draw_styles.h"
#include "render/entity_icons.h"
#include "render/geometry.h"
#include "render/paint.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Indexes into text_rects of an entity record.
enum : int { kBody = 0, kName = 1, kKey = 2, kNonKey = 3 };
enum : int { kPropWrapWidth = 86, kNotationDimensional = 2 };

// Text rectangles are stored relative to the top-left corner of the box. With a box at left 100,
// top 50, the rectangle (5, 3, 45, 15) becomes (105, 53, 145, 65).
RECT abs_rect(const RECT& r, const RECT& box) {
  return RECT{r.left + box.left, r.top + box.top, r.right + box.left, r.bottom + box.top};
}

void line(HDC dc, int x1, int y1, int x2, int y2) {
  MoveToEx(dc, x1, y1, nullptr);
  LineTo(dc, x2, y2);
}

}  // namespace

// The dome is inset by an eighth of the box width on each side. For a box (0, 0, 80, 60) and a
// body bottom of 40 it is (10, 0, 70, 40); lowered, the offset is 60 - 40 - 1 = 19, giving (10,
// 19, 70, 59), one unit above the bottom of the box.
void SubtypeDomeRect(const RECT* body, const RECT* box, RECT* out, int lowered) {
  int offset = lowered ? box->bottom - body->bottom - 1 : 0;
  int eighth = static_cast<int16_t>(box->right - box->left) / 8;
  *out = RECT{box->left + eighth, box->top + offset, box->right - eighth, body->bottom + offset};
}

// The ellipse given to Chord is twice as high as r, so its centre line lies on r->bottom and only
// the upper half is wanted. The chord runs from the right end to the left, counterclockwise by
// default; swapping the two ends would draw the lower half.
void DrawDome(HDC dc, const RECT* r) {
  int height = static_cast<int16_t>(r->bottom - r->top);
  Chord(dc, r->left, r->top, r->right, r->bottom + height, r->right, r->bottom, r->left, r->bottom);
}

void DrawDomeCross(HDC dc, const RECT* r) {
  int width = static_cast<int16_t>(r->right - r->left);
  int height = static_cast<int16_t>(r->bottom - r->top);
  int q = width / 4;
  // Height at which the dome's arc passes a quarter of the width in from each side, so that the
  // crossing lines start on the arc. For a 60 by 40 dome q is 15 and k is 40 - 34 = 6.
  int k = height - static_cast<int>(std::sqrt(3.0) * height / 2);
  line(dc, r->left + q, r->top + k, r->right - q, r->bottom);
  line(dc, r->right - q, r->top + k, r->left + q, r->bottom);
}

// Joins the top of the box to the top of the dome in the middle. For a dome that is not lowered
// the two tops coincide and nothing is drawn.
void DrawDomeStem(HDC dc, const RECT* box, const RECT* dome) {
  int x = box->left + static_cast<int16_t>(box->right - box->left) / 2;
  line(dc, x, box->top, x, dome->top);
}

void DrawBottomLine(HDC dc, int left, int, int right, int bottom) {
  line(dc, left, bottom, right, bottom);
}

// The separator line between the key and non-key areas (none for a view) and both areas'
// texts; the y scale is not used.
void EntDrawAttributeAreas(HDC dc, const EntityRecord* c, int sx, int, int w, int h, int fixed) {
  const RECT& key = c->text_rects[kKey];
  const RECT& nonkey = c->text_rects[kNonKey];
  const RECT& body = c->text_rects[kBody];
  // Half-way between the areas: a key bottom of 40 and a non-key top of 46 give 43. The rectangles
  // must already be absolute, as in the copy made by EntDrawObject.
  int y = key.bottom + (nonkey.top - key.bottom) / 2;
  SelectObjectPen(dc, c->name_text);
  // A view gets neither the line nor the text of area 0, only the text of area 1.
  if (c->kind != ENT_VIEW) {
    line(dc, body.left, y, body.right - sx, y);
    DiagramDrawText(dc, EntAreaDisplayText(c, 0), &key, w, h, fixed, 0);
  }
  DiagramDrawText(dc, EntAreaDisplayText(c, 1), &nonkey, w, h, fixed, 0);
}

namespace {

// Draws what the display level shows besides the name; levels without a case add nothing.
void draw_body(HDC dc, EntityRecord& c, int level, int fixed, int w, int h, POINT scale,
               bool physical, int notation) {
  switch (level) {
    case 1:
      EntDrawAttributeAreas(dc, &c, scale.x, scale.y, w, h, fixed);
      break;
    case 3: {
      SelectTextStyle(dc, c.def_text);
      // The definition has its own font, so its own metrics are used here in place of w and h,
      // which belong to the name.
      SIZE m = FontGetTextMetrics(dc);
      // text is a string to be freed here; the definition is duplicated so that wrapping and
      // freeing leave the record's own string alone. A wrap width of 0 leaves the lines as they
      // are.
      hstring text =
          physical ? TableGetComment(&c, true) : kvostr_dup(EntGetDef(&c) ? EntGetDef(&c) : "");
      auto wrap = static_cast<int>(KelvoGetWindowProp(kvo_current_window(), kPropWrapWidth));
      if (wrap && text) text = kvostr_wrap(text, wrap);
      DiagramDrawText(dc, text, &c.text_rects[kKey], m.cx, m.cy, fixed, 0);
      mem_free(text);
      break;
    }
    case 5:
    case 6:
      DiagramDrawText(dc, EntAreaDisplayText(&c, 0), &c.text_rects[kKey], w, h, fixed, 0);
      break;
    case 7:
      EntDrawIcon(&c, dc);
      break;
    case 9:
    case 11:
      // Both levels draw only in the dimensional notation: level 9 when IsFACTTable gives 0, level
      // 11 when it gives 1.
      if (notation == kNotationDimensional && IsFACTTable(&c) == (level == 11))
        EntDrawAttributeAreas(dc, &c, scale.x, scale.y, w, h, fixed);
      break;
    default:
      break;
  }
}

void draw_subtype(HDC dc, EntityRecord& c, bool circle, bool physical, int w, int h, int fixed) {
  const RECT& body = c.text_rects[kBody];
  const RECT& box = c.box;
  bool complete = c.kind == ENT_SUBTYPE_COMPLETE;
  // The two kinds ending in 2 are domes even when circles are asked for; the other two become
  // domes only when circle is false. At the physical level plain lines replace the symbol in
  // either form.
  if (c.kind == ENT_SUBTYPE_COMPLETE_2 || c.kind == ENT_SUBTYPE_INCOMPLETE_2 || !circle) {
    SelectObjectBrush(dc, c.name_text);
    bool lowered = c.kind != ENT_SUBTYPE_INCOMPLETE;
    RECT dome;
    SubtypeDomeRect(&body, &box, &dome, lowered);
    if (!physical) {
      DrawDomeStem(dc, &box, &dome);
      DrawDome(dc, &dome);
      if (c.kind == ENT_SUBTYPE_COMPLETE || c.kind == ENT_SUBTYPE_INCOMPLETE)
        DrawDomeCross(dc, &dome);
    } else {
      DrawSideMidLine(dc, &box);
      DrawBottomLine(dc, box.left, box.top, box.right, box.bottom);
    }
    return;
  }
  // The first of the two bars of a complete subtype. The second, at the top of the key rectangle,
  // is drawn for both kinds, so an incomplete subtype shows one bar.
  if (complete && !physical) line(dc, box.left, body.bottom, box.right, body.bottom);
  if (!physical) {
    SelectObjectBrush(dc, c.name_text);
    DrawEllipseSafe(dc, &body);
  } else {
    DrawSideMidLine(dc, &box);
  }
  const RECT& key = c.text_rects[kKey];
  line(dc, key.left, key.top, key.right, key.top);
  if (!physical)
    DiagramDrawText(dc, c.name_text ? c.name_text->string : nullptr, &c.text_rects[kName], w, h,
                    fixed, 0);
}

}  // namespace

void EntDrawObject(HDC dc, EntityRecord* object, int, int, int level, int fixed, int circle) {
  if (!dc || !object) return;
  HWND window = kvo_current_window();
  bool physical = KelvoIsDisplayingPhysicalLevel(window) != 0;
  int notation = GetNotationPreference(window, physical);
  // Cleared on the stored record before it is copied, so that the copy starts without the mark
  // too.
  object->flags &= ~static_cast<uint32_t>(ENTF_GEOMETRY);
  // The rectangles of the copy can be changed freely, but its text pointers still lead to the
  // stored texts, which must not be altered here.
  EntityRecord c = *object;
  for (RECT& r : c.text_rects) r = abs_rect(r, c.box);
  SelectTextStyle(dc, c.name_text);
  SIZE m = FontGetTextMetrics(dc);
  int w = m.cx, h = m.cy;
  // A height of 0 means that the font could not be measured; the whole box then serves as the
  // outline.
  RECT outline = h ? c.text_rects[kBody] : c.box;
  POINT scale = DiagramGetScaleFactors(dc);
  bool dimensional = notation == kNotationDimensional;
  switch (c.kind) {
    case ENT_INDEPENDENT:
    case ENT_DEPENDENT:
      // The outline takes the object colour of the name text and the fill that of the definition
      // text. apply_entity in font_choice.cpp stores the two colours in the same places.
      SelectObjectPen(dc, c.name_text);
      SelectObjectBrush(dc, c.def_text);
      if (c.kind == ENT_DEPENDENT && !dimensional)
        DrawRoundBoxSafe(dc, outline.left, outline.top, outline.right, outline.bottom,
                         2 * EntCornerRadius(dc, object));
      else
        Rectangle(dc, outline.left, outline.top, outline.right, outline.bottom);
      if (dimensional) DrawVKSBitmap(dc, &c, w, h);
      // SelectObjectPen has replaced the pen of the text style, so the style is selected again
      // before the name is drawn.
      SelectTextStyle(dc, c.name_text);
      // Has to precede the drawing of the name: when it paints an icon, it moves the copy's name
      // rectangle 18 units to the right to make room.
      EntDrawNameIcon(&c, dc, physical, w, h);
      DiagramDrawText(dc, c.display_name, &c.text_rects[kName], w, h, fixed, 0);
      draw_body(dc, c, level, fixed, w, h, scale, physical, notation);
      break;
    case ENT_VIEW:
      DrawDottedRoundBox(object, dc, w, h, outline.left, outline.top, outline.right, outline.bottom,
                         fixed);
      draw_body(dc, c, level, fixed, w, h, scale, physical, notation);
      break;
    case ENT_TEXT_BLOCK: {
      // The definition is shown when it has a non-empty string, otherwise the name. The font is
      // measured again because w and h belong to the name's font.
      const TextParams* params =
          c.def_text && c.def_text->string && *c.def_text->string ? c.def_text : c.name_text;
      SelectTextStyle(dc, params);
      SIZE t = FontGetTextMetrics(dc);
      DiagramDrawText(dc, params ? params->string : nullptr, &c.box, t.cx, t.cy, fixed, 0);
      break;
    }
    case ENT_SUBTYPE_COMPLETE:
    case ENT_SUBTYPE_INCOMPLETE:
    case ENT_SUBTYPE_COMPLETE_2:
    case ENT_SUBTYPE_INCOMPLETE_2:
      draw_subtype(dc, c, circle != 0, physical, w, h, fixed);
      break;
    default:
      break;
  }
}

void DiagramDrawObject(HDC dc, EntityRecord* object, int a, int b, int level, int fixed) {
  EntDrawObject(dc, object, a, b, level, fixed, 1);
}
// Passes 0 for circle, so each subtype symbol is drawn as a dome. The other two entry points pass
// 1; the dimensional look comes from the notation preference, not from the entry point.
void EntDrawObjectIE(HDC dc, EntityRecord* object, int a, int b, int level, int fixed) {
  EntDrawObject(dc, object, a, b, level, fixed, 0);
}
void EntDrawObjectDimensional(HDC dc, EntityRecord* object, int a, int b, int level, int fixed) {
  EntDrawObject(dc, object, a, b, level, fixed, 1);
}
