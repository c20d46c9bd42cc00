// The diagram's geometry: coded display texts (drawn and measured), the display texts of
// entity boxes, box sizes with the rectangles inside them, relationship anchors, paths and
// labels, the routing rules and hit test, and the update pass that recomputes all of it.
#pragma once

#include <cstdint>
#include <string>

#include "foundation/hstring.h"
#include "kelvo/render.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

// ---- Relationship path fields ----
// The path of a relationship lives in these record fields.
inline int32_t& RelPointCount(RelationshipRecord* r) { return r->route_style; }
inline int32_t& RelParentSide(RelationshipRecord* r) { return r->route_words[0]; }
inline int32_t& RelChildSide(RelationshipRecord* r) { return r->route_words[1]; }
inline uint16_t& RelUserPath(RelationshipRecord* r) { return r->label_placement; }
// Bend offsets (x, y), first-label, second-label and user label offsets (x, y each).
inline int32_t* RelBendOffset(RelationshipRecord* r) { return r->label_offsets; }
inline int32_t* RelFirstLabelOffset(RelationshipRecord* r) { return r->drag_offsets; }
inline int32_t* RelSecondLabelOffset(RelationshipRecord* r) { return r->drag_offsets + 2; }
inline int32_t* RelUserLabelOffset(RelationshipRecord* r) { return r->drag_offsets + 4; }

// Display-word bits of an entity (its change word): the key-area and non-key-area texts
// are built, the object changed since the last update, the name is highlighted.
enum : uint16_t {
  DISP_KEY_TEXT = 1,
  DISP_NONKEY_TEXT = 2,
  DISP_CHANGED = 32,
  DISP_HIGHLIGHT = 128
};

// ---- Coded display text ----
// Draws a coded text from the rectangle's top-left corner down in the caller's font of
// the given metrics; clipped clips each line to the rectangle; add_slash appends " /"
// unless the text already ends with "/".
void DiagramDrawText(HDC dc, const char* text, const RECT* rect, int width, int height, int clipped,
                     int add_slash);
// The size the coded text needs; a null text measures as the empty text. A kind-3 code's
// four-character x-offset field receives the width of the segment measured before it.
SIZE MeasureDisplayText(HDC dc, char* text);
SIZE MeasureConstText(HDC dc, const char* text);
// The printer extent of a text in a font-table entry of the current diagram: the sum of
// the entry's printer widths of its bytes and the entry's printer height; 0 x 0 for an
// index without an entry.
void FontTableTextExtent(int font_index, const char* text, int length, SIZE* out);
// The 16 x 16 bitmap of a line (bitmap -3: the key icon) at x, centred in the line of the
// given height that starts at top.
void DrawLineBitmap(HDC dc, int bitmap, int x, int left, int top, int right, int bottom,
                    int line_height);

// ---- Entity box display text ----
void EntEnsureDisplayText(EntityRecord* entity);
void EntRefreshDisplay(EntityRecord* entity);
void EntsClearDisplayBits(int ignored, uint16_t mask);
// The display word's built bits as they stand after the last clear.
uint16_t EntDisplayTextBits(const EntityRecord* entity);
void EntBuildAreaText(EntityRecord* entity, int key_kind);
int KelvoIsDisplayLevel6(void);
// The key-area (0) and non-key-area (1) display texts.
const char* EntAreaDisplayText(const EntityRecord* entity, int area);
// The distinct base names of the entity's attributes named as att, joined with ","; two or
// more between open (null: "(") and close (0: ')'). Marks the attributes it walks.
hstring AttRoleBaseNames(const AttributeRecord* att, EntityRecord* entity, const char* open,
                         int close);
// 1 when the name is a word of the display text: a word starts at the text's start, after
// a line end or after "."; it runs to CR, LF or "(", trailing blanks not compared. The
// second also turns the word into LF characters (from its line's start when it follows a
// "."), so that the drawer shows line breaks there.
int DisplayTextHasName(const char* name, const char* text);
int DisplayTextBlankName(const char* name, char* text);
// The area text with the attribute's line (and CR LF) appended; unchanged when the
// attribute gives no line at the window's level.
hstring AttAppendAreaLine(AttributeRecord* att, int key_kind, EntityRecord* entity, HWND window,
                          hstring area);

// ---- Entity box geometry ----
void EntBuildDisplayName(HWND window, EntityRecord* entity, int dbms, int physical);
int EntBoxSize(HDC dc, EntityRecord* entity, int char_width, int char_height, int fixed_width,
               int max_lines, int level, int flags);
int SubtypeSymbolExtent(HDC dc, EntityRecord* symbol, int char_width, int char_height, int level);
void EntAttributeAreaSizes(HDC dc, EntityRecord* entity, int fixed_width, int max_lines,
                           int base_width, int base_height, SIZE* key, SIZE* nonkey, SIZE* name,
                           int flags);
void EntRecalcAndInvalidate(HWND window, HDC dc, EntityRecord* entity);
int EntCornerRadius(HDC dc, const EntityRecord* entity);

// Small rectangle helpers, inline: the layout asks them for every relationship end.
inline RECT RectFromPoints(int x1, int y1, int x2, int y2) {
  return RECT{x1 < x2 ? x1 : x2, y1 < y2 ? y1 : y2, x1 < x2 ? x2 : x1, y1 < y2 ? y2 : y1};
}
inline POINT RectCenter(const RECT& r) {
  return POINT{r.left + (r.right - r.left) / 2, r.top + (r.bottom - r.top) / 2};
}
inline POINT RectSidePoint(int side, const RECT& r) {
  POINT c = RectCenter(r);
  switch (side) {
    case 0:
      return POINT{c.x, r.bottom};
    case 1:
      return POINT{r.left, c.y};
    case 2:
      return POINT{c.x, r.top};
    case 3:
      return POINT{r.right, c.y};
    default:
      return c;
  }
}
inline POINT PointClamp(POINT p, const RECT& r) {
  if (p.x < r.left) p.x = r.left;
  if (p.x > r.right) p.x = r.right;
  if (p.y < r.top) p.y = r.top;
  if (p.y > r.bottom) p.y = r.bottom;
  return p;
}
int RectsDiffer(const RECT& a, const RECT& b);
inline int IsSubtypeSymbolKind(const EntityRecord* o) {
  return o && (o->kind == 3 || o->kind == 8 || o->kind == 18 || o->kind == 19) ? 1 : 0;
}
int RectFacingSide(const RECT& a, const RECT& b);

// ---- Relationship anchors and labels ----
void EntLayoutRelAnchors(EntityRecord* object, int char_width, int char_height, int recurse,
                         int invalidate, int adjust_user);
void RelComputeGeometry(RelationshipRecord* rel, int w, int h, int elbow);
void RelPlaceEndLabels(RelationshipRecord* rel, int keep_sides);
RECT RelPathBounds(RelationshipRecord* rel, int char_height);
int RelEndBoxesOverlap(const RelationshipRecord* rel);
int EntCountShownRels(const EntityRecord* object, int which);
hstring RelRiLabelAppend(hstring text, int code, int first);

// The device context the layout measures on while an update pass runs (null: the
// current window's); returns the previous one.
HDC RelLayoutSetDC(HDC dc);
// The debug check of the geometries the last layout step computed for relationships of the
// window: each one its record still holds is what a fresh computation gives. Problems one
// a line.
std::string RelGeometryKeptCheck(HWND window);
// A layout step does not lay out again the anchors of an entity that stand as its last
// layout, in this step or an earlier one, left them (nothing it reads changed since: see
// RelLayoutUnfix, EntLayoutUnfix and LayoutInputsChanges). kAnchorSkipVerified, the
// debug builds' mode, lays them out all the same and counts, for RelLayoutCachesCheck,
// those where something changed; kAnchorNoSkip keeps no such knowledge.
enum : int { kAnchorSkip = 0, kAnchorSkipVerified = 1, kAnchorNoSkip = 2 };
void RelAnchorSkipSetMode(int mode);
// The layouts not done so far (reset with the library state).
uint64_t RelAnchorSkipCount(void);
// The geometry computations not done so far for relationships whose end a layout left as it
// was, while the record was the result of a computation (reset with the library state).
uint64_t RelSettledGeometryKeptCount(void);
// Forgets which entities' anchors stand (a box was measured again).
void RelAnchorsForget(void);
// The problems the verifying mode found since the last call, one a line.
std::string RelAnchorSkipCheck(void);
// The character cells a subtype-tree layout kept from the last step that differ from what
// its context measures (counted by debug builds), since the last call.
std::string RelStepCellCheck(void);

// ---- Relationship routing ----
int RelPathShape(const RelationshipRecord* rel);
// Anchor entry hint: 1 or 2 for the two L-shaped lines, 0 for facing sides.
void RelChooseSides(const RECT& a, const RECT& b, int* side_a, int* side_b, int16_t* hint,
                    const RelationshipRecord* rel);
// The boxes and subtype-symbol kinds of a relationship's two ends. The layout reads them
// from the side choice kept in the record while that was made for the same two entities
// under the boxes as they are (then neither entity is read), else from the entities.
struct RelEnds {
  RECT parent_box, child_box;
  bool parent_symbol, child_symbol;
  bool kept;  // read from the standing kept choice
};
RelEnds RelEndsOf(const RelationshipRecord* rel);
// RelChooseSides for the layout: the parent's box against the child's grown by eight
// points above and below, the choice kept with the ends it was made for.
void RelChooseEndSides(const RelationshipRecord* rel, const RelEnds& ends, int* parent_side,
                       int* child_side, int16_t* hint);
// While hold is set (a layout step, in which no box moves), the state of the boxes that
// side choices are kept under is read once; cleared, it is read at every choice again.
void RelSidesHoldBoxState(int hold);
POINT RelAnchorOnSide(RelationshipRecord* rel, EntityRecord* entity, int side);
void RelResetEndLabelOffsets(RelationshipRecord* rel);
int PointInSideSpan(const EntityRecord* entity, int side, POINT p);
// The negation of PointInSideSpan; 0 for a side above 3 as well.
int PointOutsideSideSpan(const EntityRecord* entity, int side, POINT p);
RelationshipRecord* RelFindAtPoint(HWND window, int x, int y, int tolerance);
int OrthoDistance(int x, int y, int x1, int y1, int x2, int y2);
int SlantDistance(int x, int y, int x1, int y1, int x2, int y2);
// 1 when p is not on the edge of the entity's box along that side (0 bottom, 1 left, 2 top,
// 3 right; corners count as on it); 0 for another side.
int EndOffSide(const EntityRecord* entity, int side, POINT p);
// While set, the corridor test of the side choice asks the box index built for it instead
// of walking the model list.
void CorridorIndexBuild(HWND window);
void CorridorIndexDrop(void);

// ---- Drawing ----
void RelDraw(HDC dc, RelationshipRecord* rel, int size, int show_names, int show_card, int physical,
             int show_ri, int prop80);
POINT DrawEndStem(HDC dc, int x, int y, int side, int size, int fork, int bar);
POINT DrawEndCircle(HDC dc, int x, int y, int side, int size);
void EntDrawObject(HDC dc, EntityRecord* object, int sw, int sh, int level, int fixed, int circle);
void EntDrawObjectIE(HDC dc, EntityRecord* object, int a, int b, int level, int fixed);
void EntDrawObjectDimensional(HDC dc, EntityRecord* object, int a, int b, int level, int fixed);
// The end symbols of a relationship in the IDEF1X, information-engineering and dimensional
// notations, drawn for the record copy; they move its first and last points (of count) to
// where the line is to start and end.
void RelEndsIDEF1X(HDC dc, int size, int show_card, RelationshipRecord* copy, int count,
                   int physical);
void RelEndsIE(HDC dc, int size, int show_card, RelationshipRecord* copy, int count, int physical);
void RelEndsDimensional(HDC dc, int size, int show_card, RelationshipRecord* copy, int count,
                        int physical);
// The child-end symbol of the information-engineering notation by the copy's cardinality;
// the point where the line ends.
POINT RelChildEndIE(HDC dc, int size, RelationshipRecord copy, int count);
// Subtype-symbol pieces: the dome's rectangle (lowered to the box's bottom), the dome (the
// upper half of an ellipse), its two crossing lines, the stem from the box's top to the
// dome, and a line along a rectangle's bottom edge.
void SubtypeDomeRect(const RECT* body, const RECT* box, RECT* out, int lowered);
void DrawDome(HDC dc, const RECT* rect);
void DrawDomeCross(HDC dc, const RECT* rect);
void DrawDomeStem(HDC dc, const RECT* box, const RECT* dome);
void DrawBottomLine(HDC dc, int left, int top, int right, int bottom);
// The separator line and the key-area and non-key-area texts of an entity's copy whose
// rectangles are absolute.
void EntDrawAttributeAreas(HDC dc, const EntityRecord* copy, int x_scale, int y_scale, int width,
                           int height, int fixed);

// ---- Update ----
void DiagramUpdateWindow(HWND window, int flags);
void DiagramRefresh(HWND window);
int DiagramFilterHides(const EntityRecord* object, int views_shown, int flag128_shown,
                       int physical);
// Recomputes the hidden bit (4) of every object and relationship from the display filter.
void DiagramUpdateHidden(HWND window, int keep_rels_hidden, int keep_dangling);
// Whether a subtype symbol has a shown relationship: a real shown child on a relationship
// shown at the level (through child symbols too) counts only with any_child; a real shown
// parent always counts.
int SymbolHasShownRel(const EntityRecord* symbol, int any_child, int physical);
// Shows a subtype symbol with its relationships, unless (without keep_dangling) the entity
// at the other end is not shown or the relationship is not shown at the level.
void SymbolShow(HWND window, EntityRecord* symbol, int keep_dangling, HDC dc, int physical);
