// Entity box geometry: the size of every entity-like object from its texts, the display
// level, the fonts and the display options, and the body, name, key-area and non-key-area
// rectangles inside it (relative to the box's top-left corner); the display name; the
// small rectangle helpers that routing and placement share.
#include <algorithm>

#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/window_props.h"
#include "model/entity_access.h"
#include "model/model_hooks.h"
#include "model/model_indexes.h"
#include "model/neighbour_hooks.h"
#include "model/text_params.h"
#include "render/display_flags.h"
#include "render/draw_styles.h"
#include "render/font_table.h"
#include "render/geometry.h"
#include "render/paint.h"
#include "render/units.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int {
  kPropPhysical = 40,
  kPropMaxBoxWidth = 64,
  kPropMaxBoxLines = 66,
  // This number and kPropRoleBitmaps are read through KelvoGetWindowProp, the other four through
  // GetWindowProp, so a number here means nothing without its accessor.
  kPropWrapWidth = 86,
  kPropRoleBitmaps = 90,
  kPropDisplayOptions = 140,
};
enum : uint32_t { kLogicalIcons = 0x20000000 };
enum : int { kNotationDimensional = 2, kIconWidth = 18 };
// Indexes into an entity's text_rects; EntBoxSize and SubtypeSymbolExtent fill them relative to
// the box's corner.
enum : int { kBody = 0, kName = 1, kKey = 2, kNonKey = 3 };

// Missing params are measured as an empty text, which still counts as one line holding a single
// space, so the size is not zero.
SIZE measure_params(HDC dc, TextParams* p) {
  return MeasureDisplayText(dc, p ? p->string : nullptr);
}

// The font's height plus its external leading.
int name_line_height(HDC dc) {
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  return tm.tmHeight + tm.tmExternalLeading;
}

bool is_fact_table(const EntityRecord* e) { return IsFACTTable(e); }

// The definition text of level 3: the table comment at the physical level, else the
// definition; word-wrapped at Kelvo property 86 when that is set.
hstring definition_text(HWND window, const EntityRecord* e, bool physical) {
  // Either branch yields a string that the caller must release with mem_free; an entity without a
  // definition gives an empty one.
  hstring text = physical ? TableGetComment(e, true) : kvostr_dup(EntGetDef(e) ? EntGetDef(e) : "");
  auto wrap = static_cast<int>(KelvoGetWindowProp(window, kPropWrapWidth));
  if (wrap && text) text = kvostr_wrap(text, wrap);
  return text;
}

// Bit 1 asks for a rebuild and bit 2 limits it to entities marked DISP_CHANGED: flags 1 rebuilds
// every time, 3 only after a change, 0 and 2 not at all.
bool rebuild_texts(const EntityRecord* e, int flags) {
  return (flags & 1) && (!(flags & 2) || (e->change & DISP_CHANGED));
}

}  // namespace

int RectsDiffer(const RECT& a, const RECT& b) {
  return a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom;
}

// Side of a that faces b: 0 bottom, 1 left, 2 top, 3 right. The vertical tests come first, so a b
// that starts at or below a's bottom edge gives 0 however far sideways it lies. With a =
// (0,0,10,10) and b = (20,5,30,15) the heights overlap and b lies wholly to the right, which gives
// 3.
int RectFacingSide(const RECT& a, const RECT& b) {
  if (b.top >= a.bottom) return 0;
  if (b.bottom <= a.top) return 2;
  // From here the two rectangles share some height. If they share width as well, a's centre
  // decides the side.
  POINT mid = RectCenter(a);
  if (a.right > b.left) {
    if (b.right <= a.left) return 1;
    if (mid.x >= b.left) {
      if (mid.x <= b.right) return 0;
      if (mid.y < b.top) return 1;
    } else if (mid.y >= b.top) {
      return 1;
    }
  }
  return 3;
}

// The facing side is worked out once from each rectangle, since the two answers differ, and the
// result is the midpoint of the two side points.
POINT RectCenterBetween(const RECT& a, const RECT& b) {
  POINT pa = RectSidePoint(RectFacingSide(a, b), a);
  POINT pb = RectSidePoint(RectFacingSide(b, a), b);
  return POINT{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
}

// The smallest of a quarter of the height, a quarter of the width and the base font height, so
// corners cannot outgrow a small box. A 100 by 40 box with a base height of 16 gives min(10, 25,
// 16) = 10.
int EntCornerRadius(HDC dc, const EntityRecord* e) {
  SIZE base = FontTableBaseMetrics(kvo_current_window(), dc);
  int w = e->box.right - e->box.left, h = e->box.bottom - e->box.top;
  return std::max(0, std::min({h / 4, w / 4, static_cast<int>(base.cy)}));
}

// Replaces the entity's owned display_name. A missing name becomes an empty string, and the old
// string is freed only once the new one is complete. A highlighted entity gets a font code in
// front of its name, which the measuring and drawing code reads as part of the text.
void EntBuildDisplayName(HWND window, EntityRecord* entity, int, int physical) {
  if (!entity) return;
  hstring name = nullptr;
  if (physical) {
    char* table = kvoGetTableName(window, entity);
    name = kvostr_dup(table ? table : "");
    mem_free(table);
  } else {
    name =
        kvostr_dup(entity->name_text && entity->name_text->string ? entity->name_text->string : "");
  }
  if ((entity->change & DISP_HIGHLIGHT) && entity->name_text) {
    hstring coded = FontCodeAppend(kvostr_dup(""), entity->name_text, 1, 1, -2);
    name = kvostr_append_free(coded, name);
  }
  mem_free(entity->display_name);
  entity->display_name = name;
}

void EntAttributeAreaSizes(HDC dc, EntityRecord* e, int fixed_width, int max_lines, int base_width,
                           int base_height, SIZE* key, SIZE* nonkey, SIZE* name, int flags) {
  // The texts must be rebuilt before the measuring below, which reads the strings that the refresh
  // produces.
  if (rebuild_texts(e, flags)) EntRefreshDisplay(e);
  *key = e->kind == ENT_VIEW ? SIZE{0, 0} : measure_params(dc, e->label_defaults);
  *nonkey = measure_params(dc, e->second_label_defaults);
  // A fixed width replaces all three measured widths, the name's too, so a long name cannot widen
  // the box.
  if (fixed_width) nonkey->cx = key->cx = name->cx = fixed_width * base_width;
  // The key area has first claim on the line limit. With base_height 10 and max_lines 5, key 30
  // and non-key 40 make 7 lines, so non-key shrinks to 50 - 30 = 20; a key of 60 is cut to 50 and
  // leaves non-key nothing. The base_height test also prevents a division by zero.
  if (max_lines && base_height) {
    if (key->cy / base_height > max_lines) {
      key->cy = max_lines * base_height;
      nonkey->cy = 0;
    } else if ((key->cy + nonkey->cy) / base_height > max_lines) {
      nonkey->cy = max_lines * base_height - key->cy;
    }
  }
}

// Returns nonzero when the box changed, 0 when it did not or when dc or entity is null. The caller
// must have selected the entity's text style into dc, and cw and ch are that font's metrics; cw
// becomes the side margin.
int EntBoxSize(HDC dc, EntityRecord* entity, int cw, int ch, int fixed_width, int max_lines,
               int level, int flags) {
  if (!dc || !entity) return 0;
  HWND window = kvo_current_window();
  bool physical = GetWindowProp(window, kPropPhysical) != 0;
  EntityRecord& e = *entity;
  SIZE base = FontTableBaseMetrics(window, dc);
  int bw = base.cx, bh = base.cy;
  SIZE name = MeasureDisplayText(dc, e.display_name);
  // Outside text blocks the name strip is one line high, however many lines the text measured.
  if (e.kind != ENT_TEXT_BLOCK) name.cy = name_line_height(dc);
  bool icons = (GetNotationPreference(window, physical) == kNotationDimensional &&
                (KelvoGetWindowProp(window, kPropRoleBitmaps) & 2) && e.kind != ENT_VIEW) ||
               (!physical && (static_cast<uint32_t>(GetWindowProp(window, kPropDisplayOptions)) &
                              kLogicalIcons));
  // Room for the icon beside the name. A text block measures its name again below, so this
  // allowance does not reach it.
  if (icons) {
    name.cx += kIconWidth;
    name.cy = std::max<LONG>(name.cy, ch / 4 + 16);
  }
  SIZE body{0, 0}, nonkey{0, 0};
  if (e.kind == ENT_TEXT_BLOCK) {
    if (e.def_text && e.def_text->string && *e.def_text->string) {
      name = measure_params(dc, e.def_text);
    } else {
      name = MeasureDisplayText(dc, e.display_name);
      name.cy = name_line_height(dc);
    }
  } else {
    // Levels 9 and 11 mirror each other: 9 shows fact tables by name and the rest with attributes,
    // 11 does the reverse.
    int effective = level;
    if (level == 9) effective = is_fact_table(&e) ? 0 : 1;
    if (level == 11) effective = is_fact_table(&e) ? 1 : 0;
    switch (effective) {
      case 0:
        // The name becomes the body and its strip drops to zero height, so it is not counted twice
        // in the box height.
        body = name;
        name.cy = 0;
        break;
      case 1:
        EntAttributeAreaSizes(dc, &e, fixed_width, max_lines, bw, bh, &body, &nonkey, &name, flags);
        break;
      case 3: {
        // The definition has its own text style; the saved state brings the name's font back for
        // the measuring that follows.
        SaveDC(dc);
        SelectTextStyle(dc, e.def_text);
        hstring text = definition_text(window, &e, physical);
        body = MeasureDisplayText(dc, text);
        mem_free(text);
        RestoreDC(dc, -1);
        break;
      }
      case 5:
      case 6:
        if (rebuild_texts(&e, flags)) EntRefreshDisplay(&e);
        body = measure_params(dc, e.label_defaults);
        if (fixed_width) body.cx = name.cx = fixed_width * bw;
        if (max_lines && body.cy > max_lines * bh) body.cy = max_lines * bh;
        break;
      case 7:
        // No object has an icon while the model keeps no bitmap library.
        body = name;
        name.cy = 0;
        break;
      default:
        break;
    }
  }
  int width = std::max({static_cast<int>(nonkey.cx), static_cast<int>(body.cx),
                        static_cast<int>(name.cx)}) +
              2 * cw;
  // A view has no key area at this level, so neither its height nor its gap is counted.
  bool view_attributes = e.kind == ENT_VIEW && level == 1;
  int height = view_attributes ? name.cy : body.cy + bh / 2 + name.cy;
  // The width is tested, not the height: an empty non-key list still measures one space wide and
  // keeps its section. With bh 16, name 20, key 30 and non-key 40 the height is 30 + 8 + 20 + 40 +
  // 12 = 110.
  if (nonkey.cx != 0) height += nonkey.cy + bh * 3 / 4;
  POINT minimum = UnitsMinBoxSize();
  width = std::max<int>(width, minimum.x);
  height = std::max<int>(height, minimum.y);
  RECT old = e.box;
  // The box grows or shrinks around its centre. An old span of 100 to 200 with a new width of 120
  // becomes 90 to 210.
  int left = old.left - (old.left - old.right + width) / 2;
  int top = old.top - (old.top - old.bottom + height) / 2;
  e.box = RECT{left, top, left + width, top + height};
  // The index and anchors are told on each call, after the new box is stored; paths are updated
  // only when an edge really moved.
  ModelIndexEntityBoxChanged(&e);
  RelAnchorsForget();
  if (RectsDiffer(old, e.box)) EntBoxChangedUpdatePaths(&e, &old, &e.box, window);
  int nh = name.cy;
  e.text_rects[kBody] = RECT{0, nh, width, height};
  if (view_attributes) {
    e.text_rects[kKey] = RECT{cw, nh, width - cw, nh};
    e.text_rects[kNonKey] = RECT{cw, nh + bh / 4, width - cw, nh + bh / 4 + nonkey.cy};
  } else {
    RECT& k = e.text_rects[kKey];
    // A quarter line above the key area and half a line below it. In the 110-high example the key
    // runs from 24 to 54 and non-key from 62 to 102, leaving 8 at the bottom.
    k = RECT{cw, nh + bh / 4, width - cw, nh + bh / 4 + body.cy};
    e.text_rects[kNonKey] = RECT{k.left, k.bottom + bh / 2, k.right, k.bottom + bh / 2 + nonkey.cy};
  }
  RECT& n = e.text_rects[kName];
  n = RECT{0, 0, name.cx, name.cy};
  bool dimensional = GetNotationPreference(window, physical) == kNotationDimensional;
  // Where the name took over the body, its rectangle is the key area's instead of the empty strip
  // at the top.
  if (e.kind != ENT_TEXT_BLOCK && (level == 0 || (dimensional && level == 9 && is_fact_table(&e)) ||
                                   (dimensional && level == 11 && !is_fact_table(&e)))) {
    n = e.text_rects[kKey];
  } else if (level == 7) {
    const RECT& k = e.text_rects[kKey];
    // The right edge must move before left is overwritten, or the name's width would be lost.
    n.right += k.left - n.left;
    n.left = k.left;
    n.bottom = k.bottom;
    n.top = n.bottom - name_line_height(dc);
  }
  return RectsDiffer(old, e.box);
}

// The symbol has a fixed size that its text does not affect, and it keeps its top-left corner,
// where EntBoxSize keeps the centre.
int SubtypeSymbolExtent(HDC dc, EntityRecord* symbol, int, int, int) {
  if (!dc || !symbol) return 0;
  SIZE text = measure_params(dc, symbol->name_text);
  POINT size = UnitsSubtypeSymbolSize();
  int height = size.y;
  symbol->text_rects[kBody] = RECT{14, 0, 34, 20};
  symbol->text_rects[kKey] = RECT{0, 20, size.x, 20};
  // These kinds are 8 units taller, and their key line, a rectangle without height, moves from 20
  // down to 28.
  if (symbol->kind == 3 || symbol->kind == 18 || symbol->kind == 19) {
    height += 8;
    symbol->text_rects[kKey] = RECT{0, 28, size.x, 28};
  }
  RECT old = symbol->box;
  int sy = DiagramGetScaleFactors(dc).y;
  symbol->box = RECT{old.left, old.top, old.left + size.x, old.top + height + sy};
  ModelIndexEntityBoxChanged(symbol);
  RelAnchorsForget();
  if (RectsDiffer(old, symbol->box))
    EntBoxChangedUpdatePaths(symbol, &old, &symbol->box, kvo_current_window());
  // The name starts 12 units inside the right edge and may run past the box.
  int x = size.x - 12;
  symbol->text_rects[kName] = RECT{x, 0, x + text.cx, text.cy};
  return RectsDiffer(old, symbol->box);
}

void EntRecalcBox(HWND window, HDC dc, EntityRecord* entity) {
  if (!entity) return;
  HDC use = dc ? dc : GetDC(window);
  if (!use) return;
  // EntBoxSize and the font code read the current window, so it is switched for the measuring and
  // put back at the end. The early returns above come before the switch.
  HWND previous = kvo_current_window();
  if (window) kvoSetCurrentWindow(window);
  // A context taken here and freed on release has no state to give back; the one a class
  // with CS_OWNDC keeps, and the caller's, are given back as they came.
  bool keep_state = dc || (GetClassLongPtr(window, GCL_STYLE) & CS_OWNDC);
  int saved = keep_state ? SaveDC(use) : 0;
  SelectObject(use, GetStockObject(SYSTEM_FONT));
  FontTableSelect(window);
  SelectTextStyle(use, entity->kind == ENT_TEXT_BLOCK ? entity->def_text : entity->name_text);
  SIZE m = FontGetTextMetrics(use);
  if (IsSubtypeSymbolKind(entity))
    SubtypeSymbolExtent(use, entity, m.cx, m.cy, KelvoGetDisplayLevel(window));
  else
    EntBoxSize(use, entity, m.cx, m.cy, static_cast<int>(GetWindowProp(window, kPropMaxBoxWidth)),
               static_cast<int>(GetWindowProp(window, kPropMaxBoxLines)),
               KelvoGetDisplayLevel(window), 1);
  if (keep_state) RestoreDC(use, saved);
  // Anchors are laid out from the box just computed, so this must follow the sizing.
  EntLayoutRelAnchors(entity, m.cx, m.cy, 1, 0, 0);
  entity->flags |= ENTF_GEOMETRY;
  if (!dc) ReleaseDC(window, use);
  kvoSetCurrentWindow(previous);
}

// Needs the caller's dc and, unlike EntRecalcBox, does not switch windows: window must already be
// the current one, because EntBoxSize measures against that.
void EntRecalcAndInvalidate(HWND window, HDC dc, EntityRecord* entity) {
  if (!entity || !dc) return;
  int saved = SaveDC(dc);
  SelectTextStyle(dc, entity->kind == ENT_TEXT_BLOCK ? entity->def_text : entity->name_text);
  SIZE m = FontGetTextMetrics(dc);
  bool physical = GetWindowProp(window, kPropPhysical) != 0;
  // The name is rebuilt first because EntBoxSize measures display_name as it stands.
  if (entity->kind != ENT_TEXT_BLOCK)
    EntBuildDisplayName(window, entity, KelvoGetDBMS(window), physical);
  EntBoxSize(dc, entity, m.cx, m.cy, static_cast<int>(GetWindowProp(window, kPropMaxBoxWidth)),
             static_cast<int>(GetWindowProp(window, kPropMaxBoxLines)),
             KelvoGetDisplayLevel(window), 1);
  RestoreDC(dc, saved);
  DiagramInvalidateObjectRect(window, dc, entity);
}
