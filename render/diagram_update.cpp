// The diagram update: after any change of the model, the display level, the fonts or the
// display options, the display name and box of every shown object, the relationship
// anchors and paths, and the labels are recomputed; the window wrappers then repaint.
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/render.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/relationship_access.h"
#include "model/relationship_record.h"
#include "render/display_flags.h"
#include "render/draw_styles.h"
#include "render/font_table.h"
#include "render/geometry.h"
#include "render/shared_objects.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Display options read from window properties become a filter that decides which entities take
// part in each step. The update then runs in a fixed order: styles, names and box sizes,
// relationship anchors, labels, and last the change marks that limit a later run. It makes its
// window the current one meanwhile, because text building reads its settings from there, and puts
// the previous one back. A separate pass turns the same filter into hidden flags on entities,
// subtype symbols and their relationships.
enum : int {
  kPropPhysical = 40,
  kPropMaxBoxWidth = 64,
  kPropMaxBoxLines = 66,
  kPropCharHeight = 86,
  kPropCharWidth = 88,
  kPropDisplayOptions = 140,
};
enum : uint32_t { kViewsHidden = 0x400, kFlag128Hidden = 0x8000 };

struct Filter {
  int views;
  int flag128;
  int physical;
};

// The two option bits count only at the physical level. With options 0x8000 there, the result is
// views 1, flag128 0, physical 1; at the logical level it is 0, 1, 0 whatever the options hold.
Filter filter_of(HWND window) {
  int physical = GetWindowProp(window, kPropPhysical) != 0;
  auto o = static_cast<uint32_t>(GetWindowProp(window, kPropDisplayOptions));
  return Filter{physical && !(o & kViewsHidden), !physical || !(o & kFlag128Hidden), physical};
}

bool hides(const EntityRecord* e, const Filter& f) {
  return DiagramFilterHides(e, f.views, f.flag128, f.physical) != 0;
}

HGDIOBJ shared(HGDIOBJ object, int stock) { return object ? object : GetStockObject(stock); }

// Whether a subtype symbol has a shown relationship: a real child with its selection flag on
// a relationship shown at the level (through child symbols too) counts only with
// any_child; a real parent with its selection flag always counts.
bool shown_rel_below(const EntityRecord* symbol, bool any_child, bool physical, int depth) {
  // Ends the recursion should symbols form a cycle; a branch cut off here counts as having no
  // shown relationship.
  if (depth > 64) return false;
  bool found = false;
  for (RelListNode* n = symbol->parent_rels ? symbol->parent_rels->first : nullptr; n;
       n = n->next) {
    const EntityRecord* child = n->rel ? n->rel->child : nullptr;
    if (!child) continue;
    if (IsSubtypeSymbolKind(child))
      found = found || shown_rel_below(child, any_child, physical, depth + 1);
    else if (EntIsRealEntity(child) && child->display_membership &&
             !RelIsHiddenAtLevel(n->rel, physical))
      found = true;
  }
  if (any_child && found) return true;
  // Unlike the child side, this neither tests the level nor follows symbols upward: one real,
  // displayed parent is enough.
  for (RelListNode* n = symbol->child_rels ? symbol->child_rels->first : nullptr; n; n = n->next) {
    const EntityRecord* parent = n->rel ? n->rel->parent : nullptr;
    if (parent && EntIsRealEntity(parent) && parent->display_membership) return true;
  }
  return false;
}

}  // namespace

int SymbolHasShownRel(const EntityRecord* symbol, int any_child, int physical) {
  return symbol && shown_rel_below(symbol, any_child != 0, physical != 0, 0) ? 1 : 0;
}

// Clears the hidden flag on the symbol, then decides each relationship afresh: it is hidden again
// if its other end is missing or not displayed, or if the level hides it. With keep_dangling none
// of these tests apply and all its relationships show.
void SymbolShow(HWND window, EntityRecord* symbol, int keep_dangling, HDC dc, int physical) {
  if (!symbol) return;
  symbol->flags &= ~static_cast<uint32_t>(ENTF_HIDDEN);
  for (RelListHeader* list : {symbol->parent_rels, symbol->child_rels})
    for (RelListNode* n = list ? list->first : nullptr; n; n = n->next) {
      RelationshipRecord* r = n->rel;
      if (!r) continue;
      const uint32_t was = r->flags;
      r->flags &= ~static_cast<uint32_t>(RELF_HIDDEN);
      const EntityRecord* other = r->parent == symbol ? r->child : r->parent;
      if (!keep_dangling &&
          (!other || !other->display_membership || RelIsHiddenAtLevel(r, physical != 0)))
        r->flags |= RELF_HIDDEN;
      // Compares with the flags from before the clear, so a relationship that was hidden and is
      // hidden again keeps its layout.
      if ((was ^ r->flags) & RELF_HIDDEN) RelLayoutUnfix(r);  // its ends lay out anew
      RelInvalidate(window, dc, r);
    }
}

// Expects a non-null entity. The tests run from general to specific, and at the logical level
// whatever passes the first four is shown.
int DiagramFilterHides(const EntityRecord* e, int views_shown, int flag128_shown, int physical) {
  if (!e->display_membership || EntGetFlag(e, ENTF_AUXILIARY)) return 1;
  if (e->kind == ENT_VIEW && !views_shown) return 1;
  if (EntGetFlag(e, ENTF_NOT_GENERATED) && !flag128_shown) return 1;
  if (!physical && !EntityIsLogical(e)) return 1;
  if (!physical || TableIsPhysical(e)) return 0;
  // Passes 0 for any_child, so a symbol with only displayed children is still filtered out here.
  if (IsSubtypeSymbolKind(e)) return SymbolHasShownRel(e, 0, physical) ? 0 : 1;
  return 1;
}

void UpdateDiagram(HWND window, HDC dc, int flags) {
  if (!window || !dc || !GetWindowProp(window, kPropKelvoArray)) return;
  HWND previous = kvo_current_window();
  kvoSetCurrentWindow(window);
  Filter f = filter_of(window);
  // Saved before the first SelectObject, so RestoreDC at the end also brings back the caller's
  // pen, brush and font.
  int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, shared(diagram_shared_objects().black_pen, BLACK_PEN));
  SelectObject(dc, shared(diagram_shared_objects().null_brush, NULL_BRUSH));
  FontTableSelect(window);
  int fixed = static_cast<int>(GetWindowProp(window, kPropMaxBoxWidth));
  int lines = static_cast<int>(GetWindowProp(window, kPropMaxBoxLines));
  int level = KelvoGetDisplayLevel(window);
  int dbms = KelvoGetDBMS(window);
  // Relationship labels and subtype symbols take the styles they inherit.
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (r->kind == REL_SUBTYPE)
      SubtypeResolveStyle(IsSubtypeSymbolKind(r->parent) ? r->parent : r->child);
    else if (r->kind != REL_VIEW)
      RelResolveStyle(r);
  }
  // With bit 2, only entities marked as changed get a new box, though names are rebuilt for all
  // shown ones and subtype symbols are always measured. Flags 1 therefore resizes every shown box,
  // flags 3 just the changed ones.
  bool limited = (flags & 2) != 0;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!e->display_membership || (e->kind == ENT_VIEW && !f.views) || hides(e, f)) continue;
    if (IsSubtypeSymbolKind(e)) {
      SubtypeResolveStyle(e);
      SelectTextStyle(dc, e->name_text);
      SIZE m = FontGetTextMetrics(dc);
      EntBuildDisplayName(window, e, dbms, f.physical);
      SubtypeSymbolExtent(dc, e, m.cx, m.cy, level);
    } else {
      // The style goes into the DC before the metrics are read, since they depend on the selected
      // font.
      SelectTextStyle(dc, e->kind == ENT_TEXT_BLOCK ? e->def_text : e->name_text);
      SIZE m = FontGetTextMetrics(dc);
      EntBuildDisplayName(window, e, dbms, f.physical);
      if ((e->change & DISP_CHANGED) || !limited)
        EntBoxSize(dc, e, m.cx, m.cy, fixed, lines, level, flags);
    }
    e->flags |= ENTF_GEOMETRY;
  }
  int w = static_cast<int>(GetWindowProp(window, kPropCharWidth));
  int h = static_cast<int>(GetWindowProp(window, kPropCharHeight));
  // If either size is unset both are replaced, so width and height come from the same font.
  if (!w || !h) {
    SIZE base = FontTableBaseMetrics(window, dc);
    w = base.cx, h = base.cy;
  }
  HDC layout = RelLayoutSetDC(dc);
  CorridorIndexBuild(window);
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (!hides(e, f) && ((e->change & DISP_CHANGED) || !limited))
      EntLayoutRelAnchors(e, w, h, 0, 0, 0);
  // Runs over every shown entity, changed or not, starting from the anchors the first pass left;
  // an unchanged box can share a relationship with one that changed.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (!hides(e, f)) EntLayoutRelAnchors(e, w, h, 0, 0, 0);
  CorridorIndexDrop();
  int names = f.physical && KelvoIsShowingRelationshipName(window);
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next)
    RelLayoutLabel(dc, r, names);
  RelLayoutSetDC(layout);
  // Comes after the box and anchor loops, which both read this mark in a limited update.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    e->change &= static_cast<uint16_t>(~DISP_CHANGED);
  RestoreDC(dc, saved);
  kvoSetCurrentWindow(previous);
}

void DiagramUpdateWindow(HWND window, int flags) {
  if (!window) return;
  HWND previous = kvo_current_window();
  kvoSetCurrentWindow(window);
  HDC dc = GetDC(window);
  if (dc) {
    UpdateDiagram(window, dc, flags);
    // Follows the update, so user paths are rerouted against the new boxes and anchors, while the
    // window is still current.
    RelRerouteUserPaths(window);
    InvalidateRect(window, nullptr, TRUE);
    ReleaseDC(window, dc);
  }
  kvoSetCurrentWindow(previous);
}

void DiagramRefresh(HWND window) { DiagramUpdateWindow(window, 1); }

void kvoUpdateDiagram(int flags) { DiagramUpdateWindow(kvo_current_window(), flags); }

void DiagramUpdateHidden(HWND window, int keep_rels_hidden, int keep_dangling) {
  if (!window) return;
  // One DC serves all the calls below; given null, each would fetch and release its own.
  HDC dc = GetDC(window);
  Filter f = filter_of(window);
  // Everything starts hidden, so objects the next loop skips stay so. It also matters for
  // relationships when dangling ones are not kept: with A and B both shown, visiting A leaves
  // their relationship hidden because B still is, and visiting B then reveals it.
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    EntSetDisplayFlag(window, e, ENTF_HIDDEN, 1, 1, 1, 0, 0, dc);
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (!(EntIsRealEntity(e) || e->kind == ENT_TEXT_BLOCK) || !e->display_membership) continue;
    if (hides(e, f))
      EntSetDisplayFlag(window, e, ENTF_HIDDEN, 1, 1, 1, !keep_dangling, 1, dc);
    else
      EntSetDisplayFlag(window, e, ENTF_HIDDEN, 0, !keep_rels_hidden, keep_rels_hidden,
                        !keep_dangling, 1, dc);
  }
  // Symbols were skipped above and are settled here; with keep_rels_hidden they remain hidden from
  // the first loop. keep_dangling doubles as any_child, letting a symbol show on the strength of
  // its children alone.
  if (!keep_rels_hidden) {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
      if (!IsSubtypeSymbolKind(e)) continue;
      if (!SymbolHasShownRel(e, keep_dangling, f.physical))
        EntSetDisplayFlag(window, e, ENTF_HIDDEN, 1, 1, 1, 0, 0, dc);
      else
        SymbolShow(window, e, keep_dangling, dc, f.physical);
    }
  }
  if (dc) ReleaseDC(window, dc);
}
