// Withholding and hiding diagram objects, and invalidating what they cover.
#include "render/display_flags.h"

#include <initializer_list>

#include "kelvo/render.h"
#include "kelvo/win_window.h"
#include "model/lookups.h"
#include "model/relationship_access.h"
#include "model/relationship_record.h"
#include "platform/window_hooks.h"
#include "render/draw_styles.h"
#include "render/font_table.h"
#include "render/rects.h"
#include "render/units.h"
#include "state/window_props.h"

namespace {

enum : int { kPropPhysical = 40, kPropDisplayOptions = 140, kPropDisplayFilter = 118 };
enum : uint32_t { kViewsHidden = 0x400, kViewRelsHidden = 0x800 };
enum : uint32_t { kWithheld = 1, kGeometry = 2, kHidden = 4 };

// A DC for the window: the given one, else the window's own, released by the destructor.
struct WindowDC {
  HWND window;
  HDC dc;
  bool own;
  WindowDC(HWND w, HDC given) : window(w), dc(given), own(false) {
    if (!dc && w) {
      dc = GetDC(w);
      own = dc != nullptr;
    }
  }
  ~WindowDC() {
    if (own) ReleaseDC(window, dc);
  }
};

RECT absolute(const RECT& relative, const RECT& box) {
  return RECT{box.left + relative.left, box.top + relative.top, box.left + relative.right,
              box.top + relative.bottom};
}

// Whether invalidating in the window can do anything: a window that is not visible
// collects no update region (showing it invalidates it whole), so what an invalidation
// would convert and hand over is not worked out for it. No window stands for every
// window, as for InvalidateRect.
bool collects_updates(HWND window) { return !window || IsWindowVisible(window); }

void invalidate_object(HWND window, HDC dc, const EntityRecord* object, BOOL erase) {
  if (!collects_updates(window)) return;
  RECT device = DiagramObjectDeviceRect(dc, object);
  InvalidateRect(window, &device, erase);
  RECT name;
  if (EntNameOverhang(object, &name)) DiagramInvalidateLogicalRect(window, dc, &name, erase);
}

bool views_shown(HWND window) {
  auto options = static_cast<uint32_t>(GetWindowProp(window, kPropDisplayOptions));
  return !(options & kViewsHidden) && !(options & kViewRelsHidden);
}

}  // namespace

void DiagramInvalidateLogicalRect(HWND window, HDC dc, const RECT* rect, BOOL erase) {
  if (!rect || !window || !collects_updates(window)) return;
  WindowDC w(window, dc);
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  if (w.dc) LPtoDP(w.dc, corners, 2);
  RECT device{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
  InvalidateRect(window, &device, erase);
}

RECT DiagramObjectDeviceRect(HDC dc, const EntityRecord* object) {
  if (!object) return RECT{};
  RECT box = object->box;
  const ShadowSettings& shadow = ShadowSettingsCopy();
  if (shadow.on) {
    box = rect_union(box, rect_offset(box, shadow.dx, shadow.dy));
  }
  POINT corners[2] = {{box.left, box.top}, {box.right, box.bottom}};
  if (dc) LPtoDP(dc, corners, 2);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void DiagramInvalidateObjectRect(HWND window, HDC dc, const EntityRecord* object) {
  if (!object || !collects_updates(window)) return;
  WindowDC w(window, dc);
  RECT device = DiagramObjectDeviceRect(w.dc, object);
  InvalidateRect(window, &device, FALSE);
}

int EntNameOverhang(const EntityRecord* object, RECT* out) {
  if (!object) return 0;
  RECT name = absolute(object->text_rects[1], object->box);
  if (out) *out = name;
  const RECT& b = object->box;
  return name.left < b.left || name.top < b.top || name.right > b.right || name.bottom > b.bottom
             ? 1
             : 0;
}

void RelInvalidate(HWND window, HDC dc, const RelationshipRecord* rel) {
  if (!rel || !window || !collects_updates(window)) return;
  // The four rectangles one after the other, as DiagramInvalidateLogicalRect invalidates
  // each, through one context, one conversion of all their corners and one look-up of the
  // window.
  const RECT* rects[4] = {&rel->line_box, &rel->phrase_label, &rel->first_label_measured,
                          &rel->second_label};
  WindowDC w(window, dc);
  POINT corners[8];
  for (int i = 0; i < 4; ++i) {
    corners[2 * i] = POINT{rects[i]->left, rects[i]->top};
    corners[2 * i + 1] = POINT{rects[i]->right, rects[i]->bottom};
  }
  if (w.dc) LPtoDP(w.dc, corners, 8);
  RECT device[4];
  for (int i = 0; i < 4; ++i)
    device[i] =
        RECT{corners[2 * i].x, corners[2 * i].y, corners[2 * i + 1].x, corners[2 * i + 1].y};
  kvo_invalidate_rects(window, device, 4, TRUE);
}

void EntSetDisplayFlag(HWND window, EntityRecord* object, uint32_t bit, int set, int apply,
                       int rel_set, int adjust, int end_set, HDC dc) {
  if (!object) return;
  // A window that collects no updates needs no context of its own for them.
  const bool collects = collects_updates(window);
  WindowDC w(collects ? window : nullptr, dc);
  if (set)
    object->flags |= bit;
  else
    object->flags &= ~bit;
  invalidate_object(window, w.dc, object, TRUE);
  if (!apply && bit != kHidden) return;
  bool physical = GetWindowProp(window, kPropPhysical) != 0;
  for (RelListHeader* list : {object->parent_rels, object->child_rels})
    RelListEach(list, [&](RelationshipRecord* rel) {
      if (!rel) return;
      const uint32_t was = rel->flags;
      bool on = set != 0;
      if (bit == kHidden && !rel_set && RelIsHiddenAtLevel(rel, physical)) on = true;
      if (on)
        rel->flags |= bit;
      else
        rel->flags &= ~bit;
      // A view relationship stays hidden where views are not shown.
      if (rel->kind == REL_VIEW && (!physical || !views_shown(window)) && !on && bit == kHidden)
        rel->flags |= kHidden;
      if (adjust) {
        bool both_marked =
            rel->parent && rel->child && rel->parent->display_membership &&
            rel->child->display_membership &&
            (bit != kHidden || (!(rel->parent->flags & kHidden) && !(rel->child->flags & kHidden)));
        if (!both_marked) {
          if (end_set)
            rel->flags |= bit;
          else
            rel->flags &= ~bit;
        }
      }
      // Hidden or shown: the anchors of its ends are laid out again.
      if ((was ^ rel->flags) & kHidden) RelLayoutUnfix(rel);
      if (collects) RelInvalidate(window, w.dc, rel);
    });
}

void EntSetDisplayFlag1(HWND window, EntityRecord* object, HDC dc) {
  EntSetDisplayFlag(window, object, kWithheld, 1, 1, 1, 0, 0, dc);
}

void EntClearDisplayFlag1(HWND window, EntityRecord* object, HDC dc) {
  EntSetDisplayFlag(window, object, kWithheld, 0, 1, 0, 0, 0, dc);
}

void RelSetWithheld(HWND window, RelationshipRecord* rel) {
  if (!rel) return;
  rel->flags |= kWithheld;
  if (!window || !collects_updates(window)) return;
  WindowDC w(window, nullptr);
  RelInvalidate(window, w.dc, rel);
}

void ShowUpdated(HWND window) {
  if (!window) return;
  // The flags are cleared whether or not the window collects what is invalidated.
  const bool collects = collects_updates(window);
  WindowDC w(collects ? window : nullptr, nullptr);
  if (w.dc) {
    SelectObject(w.dc, GetStockObject(SYSTEM_FONT));
    SelectObject(w.dc, GetStockObject(BLACK_PEN));
    SelectObject(w.dc, GetStockObject(NULL_BRUSH));
  }
  bool keep_hidden = (GetWindowProp(window, kPropDisplayFilter) & 8) != 0;
  auto clear = [keep_hidden](uint32_t& flags) {
    if (!keep_hidden) flags &= ~kHidden;
    flags &= ~kWithheld;
    return !(flags & kHidden);
  };
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!(e->flags & (kWithheld | kGeometry | kHidden))) continue;
    if (clear(e->flags)) invalidate_object(window, w.dc, e, FALSE);
  }
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (!(r->flags & (kWithheld | kGeometry | kHidden))) continue;
    const bool was_hidden = (r->flags & kHidden) != 0;
    if (!clear(r->flags)) continue;
    if (was_hidden) RelLayoutUnfix(r);  // shown again: its ends lay out with it
    if (!collects) continue;
    DiagramInvalidateLogicalRect(window, w.dc, &r->line_box, FALSE);
    struct Label {
      const RECT* rect;
      const TextParams* text;
    } labels[] = {{&r->phrase_label, r->phrase},
                  {&r->first_label_measured, r->phrase},
                  {&r->second_label, r->inverse_phrase}};
    for (const Label& l : labels) {
      SelectTextFill(w.dc, l.text);
      SIZE metrics = w.dc ? FontGetTextMetrics(w.dc) : SIZE{0, 0};
      RECT grown = *l.rect;
      grown.left -= 2 * metrics.cx;
      grown.right += 2 * metrics.cx;
      DiagramInvalidateLogicalRect(window, w.dc, &grown, FALSE);
    }
  }
}
