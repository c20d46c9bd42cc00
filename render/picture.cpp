// What a picture of a whole diagram must hold: the union of everything the paint passes
// draw (boxes with their texts and shadows, relationship lines with their end symbols and
// the labels the display options show), so that a picture can give every side the same
// margin; and the placement of a model's entities at the default grid slots, as an import
// places the tables it reads.
#include <algorithm>

#include "foundation/uds.h"
#include "kelvo/diagram_state.h"
#include "kelvo/render.h"
#include "model/entity_lists.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "render/display_flags.h"
#include "render/font_table.h"
#include "render/geometry.h"
#include "render/paint.h"
#include "render/rects.h"
#include "render/shadow_settings.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int { kPropPhysical = 40, kPropLabelTest = 61, kPropRelOption = 80, kPropOptions = 140 };
enum : uint32_t { kViewsHidden = 0x400, kViewRelsHidden = 0x800 };
enum : uint32_t { kWithheld = 1, kHidden = 4 };
enum : int { kNotationIE = 1 };
// How far an end symbol reaches from the box along its line (two cells for the circle of
// the information-engineering notation) and to either side of it (half a cell and the
// overhang of a bar).
constexpr int kSymbolCell = 10;
constexpr int kSymbolAcross = 7;

bool is_subtype_kind(int32_t kind) { return kind == 3 || kind == 8 || kind == 18 || kind == 19; }

struct Extent {
  RECT r{0, 0, 0, 0};
  bool any = false;
  void add(const RECT& x) {
    if (x.right < x.left || x.bottom < x.top) return;
    if (!any) {
      r = x;
      any = true;
      return;
    }
    r.left = std::min(r.left, x.left);
    r.top = std::min(r.top, x.top);
    r.right = std::max(r.right, x.right);
    r.bottom = std::max(r.bottom, x.bottom);
  }
  void add(const POINT& p) { add(RECT{p.x, p.y, p.x, p.y}); }
  void add_area(const RECT& x) {
    if (!rect_empty(x)) add(x);
  }
};

RECT absolute(const RECT& relative, const RECT& box) {
  return rect_offset(relative, box.left, box.top);
}

// The cell an end symbol takes beside the end point on that side of its box.
RECT symbol_reach(POINT p, int side, int along) {
  switch (side) {
    case 0:
      return RECT{p.x - kSymbolAcross, p.y, p.x + kSymbolAcross, p.y + along};
    case 1:
      return RECT{p.x - along, p.y - kSymbolAcross, p.x, p.y + kSymbolAcross};
    case 2:
      return RECT{p.x - kSymbolAcross, p.y - along, p.x + kSymbolAcross, p.y};
    case 3:
      return RECT{p.x, p.y - kSymbolAcross, p.x + along, p.y + kSymbolAcross};
    default:
      return RECT{p.x, p.y, p.x, p.y};
  }
}

void add_entity(Extent& ex, const EntityRecord* e, const ShadowSettings& shadow) {
  ex.add(e->box);
  for (int i = 0; i < 4; ++i) ex.add_area(absolute(e->text_rects[i], e->box));
  bool boxed = e->kind == ENT_INDEPENDENT || e->kind == ENT_DEPENDENT || e->kind == ENT_VIEW;
  if (shadow.on && boxed) {
    RECT body = rect_empty(e->text_rects[0]) ? e->box : absolute(e->text_rects[0], e->box);
    // Drawn without a pen: the fill leaves out the right and bottom edges.
    RECT r = rect_offset(body, shadow.dx, shadow.dy);
    ex.add(RECT{r.left, r.top, r.right - 1, r.bottom - 1});
  }
}

void add_relationship(HWND window, Extent& ex, RelationshipRecord* r, bool physical) {
  int count = RelPointCount(r) == 5 ? 5 : 4;
  for (int i = 0; i < count; ++i) ex.add(r->route_points[i]);
  int along =
      GetNotationPreference(window, physical) == kNotationIE ? 2 * kSymbolCell : kSymbolCell;
  ex.add(symbol_reach(r->route_points[0], RelParentSide(r), along));
  ex.add(symbol_reach(r->route_points[count - 1], RelChildSide(r), along));
  if (KelvoIsShowingRelationshipName(window)) {
    bool named = physical ? (r->kind != REL_SUBTYPE || KelvoGetWindowProp(window, kPropRelOption))
                          : r->kind != REL_SUBTYPE;
    if (named) {
      if (!physical && KelvoGetWindowProp(window, kPropLabelTest)) {
        ex.add_area(r->first_label_measured);
        ex.add_area(r->second_label);
      } else {
        ex.add_area(r->phrase_label);
      }
    }
  }
  if (KelvoIsShowingRefIntegrity(window) && r->kind != REL_VIEW) {
    for (int i = 0; i < 2; ++i)
      if (r->texts[i] && *r->texts[i]) ex.add_area(r->ri_labels[i]);
  }
  if (KelvoIsShowingCardinality(window) && r->kind != REL_MANY_TO_MANY && r->kind != REL_VIEW &&
      r->cardinality != CARD_ZERO_ONE_MORE)
    ex.add_area(r->card_label);
}

}  // namespace

int kvoGetPictureExtent(HWND window, RECT* out) {
  if (!out) return 0;
  *out = RECT{0, 0, 0, 0};
  if (!window || !GetWindowProp(window, kPropKelvoArray)) return 0;
  uint32_t options = static_cast<uint32_t>(GetWindowProp(window, kPropOptions));
  bool physical = GetWindowProp(window, kPropPhysical) != 0;
  bool views = !(options & kViewsHidden);
  bool rels_of_views = !(options & kViewRelsHidden);
  const ShadowSettings& shadow = ShadowSettingsCopy();
  Extent ex;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (e->kind == ENT_VIEW && !(physical && views)) continue;
    if (e->flags & (kWithheld | kHidden)) continue;
    if (!is_subtype_kind(e->kind) && rect_empty(e->box)) continue;
    add_entity(ex, e, shadow);
  }
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (r->kind == REL_VIEW && !(physical && views && rels_of_views)) continue;
    if (r->flags & (kWithheld | kHidden)) continue;
    add_relationship(window, ex, r, physical);
  }
  if (!ex.any) return 0;
  *out = ex.r;
  return 1;
}

int kvoPlaceAtDefaultPositions(HWND window) {
  if (!window || window != kvo_current_window()) return 0;
  UdsTable* list = EntListNew();
  if (!list) return 0;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) EntListAppend(list, e);
  EntListPlaceAtDefaultPositions(window, list, 0);
  uds_delete(list);
  return 1;
}
