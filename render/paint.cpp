// The paint driver: the drawing passes of a diagram, the page image, the page grid, the
// selection marks, the notation table with its drawers, the drag outlines and the drawing
// primitives.
#include "render/paint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/memory.h"
#include "kelvo/diagram_state.h"
#include "kelvo/print.h"
#include "kelvo/reset.h"
#include "kelvo/win_window.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/lookups.h"
#include "model/text_params.h"
#include "render/display_flags.h"
#include "render/draw_styles.h"
#include "render/font_table.h"
#include "render/geometry.h"
#include "render/rects.h"
#include "render/shared_objects.h"
#include "render/units.h"
#include "state/current_window.h"
#include "state/diagram_services.h"
#include "state/window_props.h"

namespace {

// Paints a diagram in passes over the window's model lists: shadows, then relationships, then
// entity boxes, each tested against a clip rectangle. DiagramDrawModel makes the painted window
// current and sets up the fonts before the passes; DrawDiagramPage wraps it for one page and
// leaves out the shadows. Display level, notation and options come from window properties read
// anew in each pass. Selection marks and drag outlines invert or XOR the pixels, so drawing the
// same one again removes it. The primitives at the end return the point where a relationship line
// goes on past its end symbol.
enum : int {
  kPropSelected = 20,
  kPropPhysical = 40,
  kPropMaxBoxWidth = 64,
  kPropMaxBoxLines = 66,
  kPropSelectionList = 104,
  kPropDisplayOptions = 140,
  kPropLogicalNotation = 58,
  kPropLabelTest = 61,
  kPropPhysicalNotation = 75,
  kPropRelOption = 80,
  kPropRoleBitmaps = 90,
};
// Bits of the display-options property. The two view bits hide when set, so a window with no bits
// set shows views and their relationships.
enum : uint32_t {
  kViewPointsFirst = 0x80,
  kViewPointsSecond = 0x100,
  kViewsHidden = 0x400,
  kViewRelsHidden = 0x800,
  kLogicalIcons = 0x20000000,
};
// Bits of a record's flags. The drawing passes skip an object that has either one.
enum : uint32_t { kWithheld = 1, kHidden = 4 };
enum : int { kNotationDimensional = 2, kIconWidth = 18, kIconHeight = 16 };

// True just while DrawDiagramPage runs the model drawing; the shadow pass depends on it.
bool g_drawing_page = false;
void reset_paint() { g_drawing_page = false; }
const KvoResetRegistrar kReset(&reset_paint);

uint32_t options(HWND window) {
  return static_cast<uint32_t>(GetWindowProp(window, kPropDisplayOptions));
}
bool physical_level(HWND window) { return GetWindowProp(window, kPropPhysical) != 0; }
bool views_shown(HWND window) { return !(options(window) & kViewsHidden); }
// A null clip stands for the whole diagram, so everything meets it.
bool meets_clip(const RECT& r, const RECT* clip) { return !clip || rect_meets(r, *clip); }
// The same four kinds as IsSubtypeSymbolKind in geometry.h; a new symbol kind has to be added in
// both places.
bool is_subtype_kind(int32_t kind) { return kind == 3 || kind == 8 || kind == 18 || kind == 19; }
// DiagramDrawSelection picks the record type by this test and by is_rel_kind, so no kind may be in
// both. Kinds 10 to 15 are in neither, and a selected object of such a kind gets no mark.
bool is_entity_kind(int32_t kind) {
  return kind == 1 || kind == 5 || kind == 6 || kind == 17 || is_subtype_kind(kind);
}
bool is_rel_kind(int32_t kind) {
  return kind == 2 || kind == 4 || kind == 7 || kind == 9 || kind == 16;
}

// Falls back to the stock object when the shared one is null, so callers can select the result
// without a test.
HGDIOBJ shared(HGDIOBJ object, int stock) { return object ? object : GetStockObject(stock); }
HGDIOBJ box_pen() { return shared(diagram_shared_objects().black_pen, BLACK_PEN); }
HGDIOBJ hollow_brush() { return shared(diagram_shared_objects().null_brush, NULL_BRUSH); }

// An entity's text rectangles are stored relative to its box. With a box at (100, 50), a rectangle
// that starts at (5, 8) comes out at (105, 58).
RECT absolute(const RECT& relative, const RECT& box) {
  return rect_offset(relative, box.left, box.top);
}

// The corner diameter of a rounded box.
int corner_diameter(HDC dc, const EntityRecord* e) { return 2 * EntCornerRadius(dc, e); }

// The page size of page setup in logical units.
SIZE PageSetupPageSize(HWND window) {
  POINT page = GetPageSize(window, nullptr);
  return SIZE{page.x, page.y};
}

bool point_in(const RECT& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// The number of distinct key attributes: each attribute not yet marked is marked with its
// same-named copies and counted when it is a primary-key attribute.
int distinct_key_atts(EntityRecord* entity) {
  // Marks left by an earlier walk would make attributes look already counted, so they are cleared
  // first.
  EntClearAttMarks(entity);
  int count = 0;
  for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
    if (a->mark) continue;
    AttSetMark(a, 1, -1, 1);
    if (a->key_kind == KEY_PRIMARY) ++count;
  }
  return count;
}

// Selects the font of every code at the start of a line (ESC kind,font,colour,bitmap ESC);
// the line's height is the tallest of them, 0 without a code. p moves past the codes.
int select_line_codes(HDC dc, const char*& p) {
  int height = 0;
  while (*p == 27) {
    // A code without its closing ESC uses up the rest of the text, which also ends the caller's
    // line loop.
    const char* close = std::strchr(p + 1, 27);
    if (!close) {
      p += std::strlen(p);
      break;
    }
    int kind = 0, font = -1, colour = -1;
    // Kind and font are enough; a missing colour stays -1. The selected font remains in the device
    // context, so the caller has to save and restore it.
    if (std::sscanf(p + 1, "%d,%d,%d", &kind, &font, &colour) >= 2) {
      SIZE size = SelectFontByIndex(dc, 0, font, colour);
      height = std::max<int>(height, size.cy);
    }
    p = close + 1;
  }
  return height;
}

// Indexed by notation, with the dimensional drawer at kNotationDimensional. The order must match
// the notation numbers kept in the window properties.
const ObjectDrawer kObjectDrawers[3] = {&DiagramDrawObject, &EntDrawObjectIE,
                                        &EntDrawObjectDimensional};

void draw_shadows(HWND window, HDC dc, const RECT* clip) {
  const ShadowSettings& shadow = ShadowSettingsCopy();
  if (!shadow.on) return;
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, shared(diagram_shared_objects().pattern_brush, GRAY_BRUSH));
  // GDI paints the 0 bits of a monochrome pattern brush in the text colour, so that colour is set
  // to black and put back at the end.
  COLORREF text = SetTextColor(dc, RGB(0, 0, 0));
  // The brush is ANDed with what is there: its white pixels leave the surface as it is and its
  // black ones darken it.
  SetROP2(dc, R2_MASKPEN);
  bool physical = physical_level(window);
  int notation = GetNotationPreference(window, physical);
  SIZE metrics = FontGetTextMetrics(dc);
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (e->flags & (kWithheld | kHidden)) continue;
    if (e->kind == ENT_VIEW && !(physical && views_shown(window))) continue;
    RECT body = absolute(e->text_rects[0], e->box);
    // Without a measured body rectangle, or with a font of no height, the shadow takes the whole
    // box.
    if (metrics.cy == 0 || rect_empty(e->text_rects[0])) body = e->box;
    RECT r = rect_offset(body, shadow.dx, shadow.dy);
    // The clip test uses the shifted rectangle, as the shadow can meet the clip where the box does
    // not.
    if (!meets_clip(r, clip)) continue;
    // The shadow has to match the box's outline: square for independent entities and, in the
    // dimensional notation, for dependent ones and views too; rounded for those two otherwise.
    // Other kinds cast no shadow.
    if (e->kind == ENT_INDEPENDENT ||
        ((e->kind == ENT_DEPENDENT || e->kind == ENT_VIEW) && notation == kNotationDimensional))
      Rectangle(dc, r.left, r.top, r.right, r.bottom);
    else if (e->kind == ENT_DEPENDENT || e->kind == ENT_VIEW)
      DrawRoundBoxSafe(dc, r.left, r.top, r.right, r.bottom, corner_diameter(dc, e));
  }
  SetTextColor(dc, text);
  // The next passes need plain copying; with the AND mode still on, their light colours would
  // leave darker pixels unchanged.
  SetROP2(dc, R2_COPYPEN);
}

void draw_relationships(HWND window, HDC dc, const RECT* clip) {
  bool rels_of_views = !(options(window) & kViewRelsHidden);
  bool views = views_shown(window);
  bool physical = physical_level(window);
  intptr_t label_test = KelvoGetWindowProp(window, kPropLabelTest);
  int names = KelvoIsShowingRelationshipName(window);
  int cardinality = KelvoIsShowingCardinality(window);
  int ri = KelvoIsShowingRefIntegrity(window);
  int option = static_cast<int>(KelvoGetWindowProp(window, kPropRelOption));
  int gap = EightPointsLogical();
  // Transparent mode keeps label backgrounds and the gaps of dashed lines from painting over what
  // lies below.
  int mode = SetBkMode(dc, TRANSPARENT);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, box_pen());
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    // A view's relationship needs three things at once: the physical level, views shown, and
    // relationships of views shown.
    if (r->kind == REL_VIEW && !(physical && views && rels_of_views)) continue;
    if (r->flags & (kWithheld | kHidden)) continue;
    bool draw = meets_clip(r->line_box, clip);
    // A label can lie outside the line's box, so a relationship whose line misses the clip is
    // still drawn when a label meets it. The property decides which labels count: the single
    // phrase label when it is 0, else the two end labels.
    if (!draw && names)
      draw = label_test == 0
                 ? meets_clip(r->phrase_label, clip)
                 : meets_clip(r->first_label_measured, clip) || meets_clip(r->second_label, clip);
    if (draw) RelDraw(dc, r, gap, names, cardinality, physical, ri, option);
  }
  SetBkMode(dc, mode);
}

void draw_entities(HWND window, HDC dc, const RECT* clip) {
  bool physical = physical_level(window);
  int notation = GetNotationPreference(window, physical);
  // The notation indexes a table of three, so a value outside 0 to 2 is drawn as notation 0.
  if (notation < 0 || notation > 2) notation = 0;
  bool views = views_shown(window);
  int level = KelvoGetDisplayLevel(window);
  // Either limit, on width or on lines, makes the boxes fixed in size for the drawers.
  int fixed = GetWindowProp(window, kPropMaxBoxWidth) || GetWindowProp(window, kPropMaxBoxLines);
  const ShadowSettings& shadow = ShadowSettingsCopy();
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, box_pen());
  SelectObject(dc, shared(diagram_shared_objects().white_brush, WHITE_BRUSH));
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    if (e->kind == ENT_VIEW && !(physical && views)) continue;
    RECT box = e->box;
    // The tested box is widened by the shadow's offset, so a box is drawn again when just its
    // shadow area meets the clip. A right edge of 200 with dx 6 is tested as 206; the record's own
    // box is not changed.
    if (shadow.on) {
      box.right += shadow.dx;
      box.bottom += shadow.dy;
    }
    if (e->flags & (kWithheld | kHidden)) continue;
    // Subtype symbols are drawn whether or not their box meets the clip.
    if (meets_clip(box, clip) || is_subtype_kind(e->kind))
      kObjectDrawers[notation](dc, e, 0, 0, level, fixed);
  }
}

// Inverts a square of side 2 * half around p. A second call at the same place restores the pixels.
void invert_handle(HDC dc, POINT p, int half) {
  RECT r{p.x - half, p.y - half, p.x + half, p.y + half};
  InvertRect(dc, &r);
}

void select_rel_handles(HWND window, HDC dc, const RelationshipRecord* rel) {
  SelectTextStyle(dc, rel->phrase);
  // The handle follows the phrase's font: a text height of 16 gives half 4 and so a square of 8.
  int half = FontGetTextMetrics(dc).cy / 4;
  const POINT* p = rel->route_points;
  // With free-angle lines the handles depend on the path's shape, unless the path has five points.
  // Shape 1 gets one in the middle between its ends, shape 2 one at its bend, shape 3 one at each
  // of its two bends; another shape gets none.
  if ((options(window) & kDisplayFreeAngle) && rel->route_style != 5) {
    switch (RelPathShape(rel)) {
      case 1: {
        POINT a = p[0], b = p[3];
        invert_handle(dc, POINT{(a.x + b.x) / 2, (a.y + b.y) / 2}, half);
        break;
      }
      case 2:
        invert_handle(dc, p[1], half);
        break;
      case 3:
        invert_handle(dc, p[1], half);
        invert_handle(dc, p[2], half);
        break;
      default:
        break;
    }
    return;
  }
  // Otherwise one handle sits in the middle of the second segment: for (40, 10) and (40, 50) that
  // is (40, 30).
  invert_handle(dc, POINT{(p[1].x + p[2].x) / 2, (p[1].y + p[2].y) / 2}, half);
}

void select_box_mark(HWND window, HDC dc, const EntityRecord* e) {
  // The font is selected for its height, which the icon shift below needs; a text block keeps its
  // style in def_text.
  SelectTextStyle(dc, e->kind == ENT_TEXT_BLOCK ? e->def_text : e->name_text);
  SIZE metrics = FontGetTextMetrics(dc);
  // For other kinds the whole box is inverted; independent and dependent entities and views have
  // just their name marked.
  if (e->kind != ENT_INDEPENDENT && e->kind != ENT_DEPENDENT && e->kind != ENT_VIEW) {
    InvertRect(dc, &e->box);
    return;
  }
  RECT r = absolute(e->text_rects[1], e->box);
  bool physical = physical_level(window);
  // An icon stands before the name in two cases: the dimensional notation with role bitmaps on,
  // except for views, or the logical level with its icon option on.
  bool icons = (GetNotationPreference(window, physical) == kNotationDimensional &&
                (KelvoGetWindowProp(window, kPropRoleBitmaps) & 2) && e->kind != ENT_VIEW) ||
               (!physical && (options(window) & kLogicalIcons));
  if (icons) {
    // The mark starts to the right of the icon. If the text is lower than the icon, the top moves
    // down by the difference: a height of 13 gives a shift of 3.
    int shift = metrics.cy < kIconHeight ? kIconHeight - metrics.cy : 0;
    r.left += kIconWidth;
    r.top += shift;
    r.bottom -= 1;
  }
  InvertRect(dc, &r);
}

}  // namespace

int DiagramDrawingPage(void) { return g_drawing_page ? 1 : 0; }

// Finds what lies under a point. The entity's rectangles are used without its box's offset, so x
// and y must be relative to the box's corner, and so is the returned line. The code is -2 for the
// name, -3 for the definition, -1 for nothing, else the number of the distinct attribute. The line
// is written just when an attribute's line is hit.
AttributeRecord* EntHitTestText(HDC dc, EntityRecord* entity, int x, int y, RECT* line, int* code) {
  int result_code = -1;
  AttributeRecord* found = nullptr;
  if (code) *code = -1;
  if (!dc || !entity) return nullptr;
  HWND window = kvo_current_window();
  const RECT& name = entity->text_rects[1];
  const RECT& key = entity->text_rects[2];
  const RECT& nonkey = entity->text_rects[3];
  if (point_in(name, x, y)) {
    if (code) *code = -2;
    return nullptr;
  }
  // At display level 3 the key area counts as definition text, provided there is one: the table
  // comment at the physical level, def_text at the logical one. With an empty definition the
  // attribute search below runs instead.
  bool definition = false;
  if (KelvoGetDisplayLevel(window) == 3) {
    if (physical_level(window)) {
      hstring comment = TableGetComment(entity, true);
      definition = comment && *comment;
      // The comment string belongs to this function, so it is freed once its emptiness is known.
      mem_free(comment);
    } else {
      const char* text = entity->def_text ? entity->def_text->string : nullptr;
      definition = text && *text;
    }
  }
  if (definition && point_in(key, x, y)) {
    if (code) *code = -3;
    return nullptr;
  }
  int area = point_in(key, x, y) ? 0 : point_in(nonkey, x, y) ? 1 : -1;
  const char* text = area >= 0 ? EntAreaDisplayText(entity, area) : nullptr;
  if (!text) return nullptr;
  const RECT& bounds = area == 0 ? key : nonkey;
  // Measuring the lines selects fonts into the caller's context, so its state is saved here and
  // restored after the loop.
  int saved = SaveDC(dc);
  // Numbering runs on from the key area to the non-key area. With 2 distinct key attributes, the
  // key lines are 0 and 1 and the first non-key line is 2.
  int counter = area == 1 ? distinct_key_atts(entity) : 0;
  int top = bounds.top;
  for (const char* p = text; *p;) {
    // The height comes from the codes at the line's start. A line without a code has height 0: it
    // can't be hit, but it still takes a number.
    int height = select_line_codes(dc, p);
    while (*p && *p != '\r' && *p != '\n' && *p != 0x17) ++p;
    RECT r{bounds.left, top, bounds.right, top + height};
    if (point_in(r, x, y)) {
      found = EntGetNthDistinctAtt(entity, counter);
      result_code = counter;
      if (line) *line = r;
      break;
    }
    top += height;
    ++counter;
    // CR LF counts as one line end. Taken as two, it would add an empty line and shift the number
    // of each later attribute.
    if (*p == '\r' && p[1] == '\n') ++p;
    if (*p) ++p;
  }
  RestoreDC(dc, saved);
  if (code) *code = result_code;
  return found;
}

// The logical and the physical level each keep a notation of their own, so a change in one leaves
// the other as it was.
int GetNotationPreference(HWND window, int physical) {
  return static_cast<int>(
      KelvoGetWindowProp(window, physical ? kPropPhysicalNotation : kPropLogicalNotation));
}
void SetNotationPreference(HWND window, int notation, int physical) {
  KelvoSetWindowProp(window, physical ? kPropPhysicalNotation : kPropLogicalNotation, notation);
}

// The drawers read the window through the current window (notation, level, DBMS), so the
// painted window is current while it is drawn.
void DiagramDrawModel(HWND window, HDC dc, const RECT* clip) {
  // A window without the model property is not drawn at all, and the current window stays as it
  // was.
  if (!window || !dc || !GetWindowProp(window, kPropKelvoArray)) return;
  HWND previous = kvo_current_window();
  kvoSetCurrentWindow(window);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, box_pen());
  SelectObject(dc, hollow_brush());
  if (!FontTableFontsRealized(window)) FontTableRealizeFonts(dc, window);
  // Caching runs over the three passes and is paused after them; no return may come between the
  // two calls.
  StartCaching(window);
  FontTableSelect(window);
  // The order decides what covers what: shadows lie lowest, and boxes are drawn over the
  // relationship lines.
  if (!g_drawing_page) draw_shadows(window, dc, clip);
  draw_relationships(window, dc, clip);
  draw_entities(window, dc, clip);
  PauseCaching(window);
  kvoSetCurrentWindow(previous);
}

void DrawDiagramPage(HWND window, HDC dc, int row, int column) {
  if (!window || !dc || !GetWindowProp(window, kPropKelvoArray)) return;
  HWND previous = kvo_current_window();
  kvoSetCurrentWindow(window);
  SIZE size = PageSetupPageSize(window);
  // Rows and columns count from 0. With pages of 800 by 1000, row 1 and column 2 give the
  // rectangle 1600, 1000, 2400, 2000.
  RECT page{column * size.cx, row * size.cy, (column + 1) * size.cx, (row + 1) * size.cy};
  // The setting got here is put back after the page, so that black-and-white drawing does not
  // carry over to the screen.
  int black_white = FontTableBlackWhite(-1);
  FontTableBlackWhite(1);
  // Moves the page's corner to the origin of the output, so the model is drawn in its usual
  // coordinates. The origin is left set on return.
  SetWindowOrgEx(dc, page.left, page.top, nullptr);
  HBRUSH background = CreateSolidBrush(DiagramGetBackgroundColor(window, 1));
  FillRect(dc, &page, background);
  DeleteObject(background);
  g_drawing_page = true;
  // The page is also the clip, so an object across a page border is drawn on both pages.
  DiagramDrawModel(window, dc, &page);
  g_drawing_page = false;
  FontTableBlackWhite(black_white);
  kvoSetCurrentWindow(previous);
}

void DrawPageGrid(HDC dc, int page_width, int page_height, int across, int down) {
  // Lines start at 1, so the left and top edges of the grid get none. Two pages of width 800 give
  // lines at 800 and 1600. A second call with the same values removes the grid.
  for (int i = 1; i <= across; ++i) {
    POINT line[2] = {{page_width * i, 0}, {page_width * i, page_height * down}};
    DrawXorPolyline(dc, line, 2);
  }
  for (int j = 1; j <= down; ++j) {
    POINT line[2] = {{0, page_height * j}, {page_width * across, page_height * j}};
    DrawXorPolyline(dc, line, 2);
  }
}

void DiagramDrawSelection(HWND window, HDC dc) {
  if (!window || !dc || !GetWindowProp(window, kPropKelvoArray)) return;
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectObject(dc, box_pen());
  SelectObject(dc, hollow_brush());
  // The property may hold an entity or a relationship. It is read through the entity type until
  // the kind is known, so kind and flags must lie at the same place in both records.
  auto* selected = reinterpret_cast<EntityRecord*>(GetWindowProp(window, kPropSelected));
  if (!selected || (selected->flags & (kWithheld | kHidden))) return;
  int32_t kind = selected->kind;
  if (kind <= 0 || kind > 19) return;
  HWND previous = kvo_current_window();
  kvoSetCurrentWindow(window);
  if (is_entity_kind(kind)) {
    // For entities the property's object just decides the case; the marks go to each entry of the
    // selection list. For a relationship that one object is marked.
    auto* node = reinterpret_cast<SelListNode*>(GetWindowProp(window, kPropSelectionList));
    for (; node; node = node->next)
      if (auto* e = static_cast<EntityRecord*>(node->object)) select_box_mark(window, dc, e);
  } else if (is_rel_kind(kind)) {
    select_rel_handles(window, dc, reinterpret_cast<RelationshipRecord*>(selected));
  }
  kvoSetCurrentWindow(previous);
}

// Sets at most one of the two bits. A choice outside 0 to 2 returns before the property is
// written.
void SetDisplayVPs(HWND window, int choice) {
  uint32_t o = options(window);
  switch (choice) {
    case 0:
      o &= ~(kViewPointsFirst | kViewPointsSecond);
      break;
    case 1:
      o = (o | kViewPointsFirst) & ~kViewPointsSecond;
      break;
    case 2:
      o = (o & ~kViewPointsFirst) | kViewPointsSecond;
      break;
    default:
      return;
  }
  SetWindowProp(window, kPropDisplayOptions, static_cast<intptr_t>(o));
}

int GetDisplayVPs(HWND window) {
  uint32_t o = options(window);
  // The first bit wins if both should be set.
  if (o & kViewPointsFirst) return 1;
  if (o & kViewPointsSecond) return 2;
  return 0;
}

// ---- Device-context services ----

int DCIsMetafile(HDC dc) { return dc && GetDeviceCaps(dc, TECHNOLOGY) == DT_METAFILE ? 1 : 0; }

int RectVisibleOrMetafile(HDC dc, const RECT* rect) {
  // A metafile is played back later on some other surface, so nothing is left out because of the
  // present clip region.
  return DCIsMetafile(dc) ? 1 : (RectVisible(dc, rect) ? 1 : 0);
}

// Gives logical units per device pixel in whole numbers: a window extent of 1440 over a viewport
// of 96 is 15. With more pixels than units the division gives 0, which odd_multiple raises to 1.
POINT DiagramGetScaleFactors(HDC dc) {
  if (DCIsMetafile(dc)) return POINT{1, 1};
  SIZE window{1, 1}, viewport{1, 1};
  GetWindowExtEx(dc, &window);
  GetViewportExtEx(dc, &viewport);
  return POINT{viewport.cx ? window.cx / viewport.cx : 1,
               viewport.cy ? window.cy / viewport.cy : 1};
}

// The window's DC while the clipboard copy records the diagram into a metafile: text is
// measured against it there.
namespace {
HDC g_metafile_ref_dc = nullptr;
}
HDC ClipGetMetafileRefDC(void) { return g_metafile_ref_dc; }
void ClipSetMetafileRefDC(HDC dc) { g_metafile_ref_dc = dc; }

// ---- Drag outlines ----

void DrawXorPolyline(HDC dc, const POINT* points, int count) {
  HGDIOBJ pen = SelectObject(dc, shared(diagram_shared_objects().drag_pen, BLACK_PEN));
  int rop = SetROP2(dc, R2_XORPEN);
  Polyline(dc, points, count);
  SetROP2(dc, rop);
  SelectObject(dc, pen);
}

void DrawXorRect(HDC dc, const RECT* r) {
  // Polyline does not close a figure, so the first corner is repeated as the fifth point.
  POINT outline[5] = {{r->left, r->top},
                      {r->right, r->top},
                      {r->right, r->bottom},
                      {r->left, r->bottom},
                      {r->left, r->top}};
  DrawXorPolyline(dc, outline, 5);
}

void DrawRelDragOutline(HDC dc, const RelationshipRecord* rel) {
  if (!rel) return;
  // A view's relationship has no line at the logical level, so it gets no outline either.
  if (rel->kind == REL_VIEW && !physical_level(kvo_current_window())) return;
  POINT points[5];
  int count = rel->route_style == 5 ? 5 : 4;
  for (int i = 0; i < count; ++i) points[i] = rel->route_points[i];
  // For a five-point path that the user has not shaped, the stored fifth point is not used. A
  // corner is put between the third and fourth points instead: (50, 10) and (90, 40) get (50, 40)
  // between them, which keeps the outline right-angled.
  if (count == 5 && rel->label_placement == 0) {
    points[4] = points[3];
    points[3].x = points[2].x;
  }
  DrawXorPolyline(dc, points, count);
}

void DrawEntityDragOutline(HDC dc, EntityRecord* entity, int box_only) {
  if (!entity) return;
  DrawXorRect(dc, &entity->box);
  if (box_only) return;
  HWND window = kvo_current_window();
  for (RelListNode* n = entity->parent_rels ? entity->parent_rels->first : nullptr; n; n = n->next)
    if (n->rel && !(n->rel->flags & kHidden)) DrawRelDragOutline(dc, n->rel);
  // A relationship whose parent end is selected too is left to that entity's own outline. Drawn
  // from both ends, the XOR would erase it.
  for (RelListNode* n = entity->child_rels ? entity->child_rels->first : nullptr; n; n = n->next)
    if (n->rel && !(n->rel->flags & kHidden) && !EntIsSelected(window, n->rel->parent))
      DrawRelDragOutline(dc, n->rel);
}

// ---- Primitives ----

POINT SymbolRect(int x, int y, int size, int side, RECT* out) {
  int h = size / 2;
  RECT r{x, y, x, y};
  POINT far{x, y};
  switch (side) {
    case 0:
      r = RECT{x - h, y, x + h, y + 2 * h};
      far = POINT{x, y + 2 * h};
      break;
    case 1:
      r = RECT{x - 2 * h, y - h, x, y + h};
      far = POINT{x - 2 * h, y};
      break;
    case 2:
      r = RECT{x - h, y - 2 * h, x + h, y};
      far = POINT{x, y - 2 * h};
      break;
    case 3:
      r = RECT{x, y - h, x + 2 * h, y + h};
      far = POINT{x + 2 * h, y};
      break;
    default:
      break;
  }
  if (out) *out = r;
  return far;
}

// The white fill hides any line below the dot, and the outline uses the box pen, whatever pen the
// caller has selected.
POINT DrawHollowDot(HDC dc, int x, int y, int side, int size) {
  RECT r;
  POINT far = SymbolRect(x, y, size, side, &r);
  HGDIOBJ brush = SelectObject(dc, shared(diagram_shared_objects().white_brush, WHITE_BRUSH));
  HGDIOBJ pen = SelectObject(dc, box_pen());
  DrawEllipseSafe(dc, &r);
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  return far;
}

// A PS_SOLID copy of the current pen, selected; the previous pen is returned.
static HGDIOBJ select_solid_copy(HDC dc) {
  // The copy keeps width and colour, so the symbol at the end of a dashed line still gets an
  // unbroken outline.
  LOGPEN lp{};
  GetObject(GetCurrentObject(dc, OBJ_PEN), sizeof lp, &lp);
  return SelectObject(dc, CreatePen(PS_SOLID, lp.lopnWidth.x, lp.lopnColor));
}
// The previous pen is selected first, because GDI does not delete a pen that is still selected.
// Each select_solid_copy needs this call, or its pen leaks.
static void restore_pen(HDC dc, HGDIOBJ previous) { DeleteObject(SelectObject(dc, previous)); }

POINT DrawRingDot(HDC dc, int x, int y, int side, int size) {
  RECT r;
  POINT far = SymbolRect(x, y, size, side, &r);
  HGDIOBJ previous = select_solid_copy(dc);
  // Filled with the brush the caller has selected, unlike DrawHollowDot, which brings its own.
  Ellipse(dc, r.left, r.top, r.right, r.bottom);
  restore_pen(dc, previous);
  return far;
}

// The corners go round from the attachment point p[0] by p[1] to the far point p[2] and back by
// p[3]. At (100, 50) with side 0 and size 8 they are (100, 50), (104, 54), (100, 58) and (96, 54).
POINT DrawDiamond(HDC dc, int x, int y, int side, int size) {
  int h = size / 2;
  POINT p[4];
  POINT far{x, y};
  switch (side) {
    case 0:
      far = POINT{x, y + 2 * h};
      p[1] = POINT{x + h, y + h};
      p[3] = POINT{x - h, y + h};
      break;
    case 1:
      far = POINT{x - 2 * h, y};
      p[1] = POINT{x - h, y + h};
      p[3] = POINT{x - h, y - h};
      break;
    case 2:
      far = POINT{x, y - 2 * h};
      p[1] = POINT{x + h, y - h};
      p[3] = POINT{x - h, y - h};
      break;
    case 3:
      far = POINT{x + 2 * h, y};
      p[1] = POINT{x + h, y + h};
      p[3] = POINT{x + h, y - h};
      break;
    default:
      // Another side returns before any object is selected or drawn, with the given point as the
      // result.
      return far;
  }
  p[0] = POINT{x, y};
  p[2] = far;
  int mode = SetPolyFillMode(dc, ALTERNATE);
  HGDIOBJ brush = SelectObject(dc, shared(diagram_shared_objects().white_brush, WHITE_BRUSH));
  HGDIOBJ previous = select_solid_copy(dc);
  Polygon(dc, p, 4);
  restore_pen(dc, previous);
  SelectObject(dc, brush);
  SetPolyFillMode(dc, mode);
  return far;
}

void DrawSideMidLine(HDC dc, const RECT* r) {
  int x = (r->left + r->right) / 2;
  MoveToEx(dc, x, r->bottom, nullptr);
  LineTo(dc, x, r->top);
}

// On a raster display a visible pen's outline is drawn once more as a full arc, so that
// the outline is closed at every scale.
static bool visible_pen_on_display(HDC dc) {
  // Printers and metafiles get the plain shape; a null pen has no outline to close.
  if (GetDeviceCaps(dc, TECHNOLOGY) != DT_RASDISPLAY) return false;
  LOGPEN lp{};
  GetObject(GetCurrentObject(dc, OBJ_PEN), sizeof lp, &lp);
  return lp.lopnStyle != PS_NULL;
}

void DrawEllipseSafe(HDC dc, const RECT* r) {
  Ellipse(dc, r->left, r->top, r->right, r->bottom);
  if (visible_pen_on_display(dc)) {
    int x = r->right, y = (r->top + r->bottom) / 2;
    // With the same start and end point, Arc draws the full ellipse.
    Arc(dc, r->left, r->top, r->right, r->bottom, x, y, x, y);
  }
}

// A corner size made an odd multiple of the device's scale factor, so that the corner arcs
// end on whole device pixels.
static int odd_multiple(int size, int scale) {
  // Rounds down to whole pixels, then up to an odd count. With scale 15, size 40 gives 2, then 3,
  // so 45; size 10 gives 0, then 1, so 15. The result is never below one device pixel.
  if (scale < 1) scale = 1;
  int n = size / scale;
  if (n % 2 == 0) ++n;
  return n * scale;
}

void DrawRoundBoxSafe(HDC dc, int left, int top, int right, int bottom, int diameter) {
  RoundRect(dc, left, top, right, bottom, diameter, diameter);
  if (!visible_pen_on_display(dc)) return;
  POINT scale = DiagramGetScaleFactors(dc);
  // Each axis has its own scale, so the corner may differ in width and height.
  int cx = odd_multiple(diameter, scale.x), cy = odd_multiple(diameter, scale.y);
  int hx = cx / 2, hy = cy / 2;
  // Counter-clockwise corner arcs from one side's middle to the next, then the sides.
  Arc(dc, left, top, left + cx, top + cy, left + hx, top, left, top + hy);
  Arc(dc, right - cx, top, right, top + cy, right, top + hy, right - hx, top);
  Arc(dc, right - cx, bottom - cy, right, bottom, right - hx, bottom, right, bottom - hy);
  Arc(dc, left, bottom - cy, left + cx, bottom, left, bottom - hy, left + hx, bottom);
  // GDI leaves out the right and bottom edges of a shape's rectangle, so its outline lies one unit
  // inside; the lines on those two sides are moved by 1 to fall on it.
  const POINT sides[4][2] = {{{left + hx, top}, {right - hx, top}},
                             {{right - 1, top + hy}, {right - 1, bottom - hy}},
                             {{left + hx, bottom - 1}, {right - hx, bottom - 1}},
                             {{left, top + hy}, {left, bottom - hy}}};
  for (const auto& side : sides) {
    MoveToEx(dc, side[0].x, side[0].y, nullptr);
    LineTo(dc, side[1].x, side[1].y);
  }
}

void DrawDottedRoundBox(EntityRecord* object, HDC dc, int text_width, int text_height, int left,
                        int top, int right, int bottom, int clipped) {
  if (!object || !dc) return;
  // The object's own styles select the pen and brush first; the dotted pen then copies the width
  // and colour of that pen.
  SelectObjectPen(dc, object->name_text);
  SelectObjectBrush(dc, object->def_text);
  LOGPEN lp{};
  GetObject(GetCurrentObject(dc, OBJ_PEN), sizeof lp, &lp);
  HGDIOBJ previous = SelectObject(dc, CreatePen(PS_DOT, lp.lopnWidth.x, lp.lopnColor));
  DrawRoundBoxSafe(dc, left, top, right, bottom, corner_diameter(dc, object));
  // Deletes the dotted pen before the name is drawn, with the object's own pen selected again.
  restore_pen(dc, previous);
  // The name is placed by the object's own box, not by the edges passed in, which set just the
  // outline.
  RECT name = absolute(object->text_rects[1], object->box);
  DiagramDrawText(dc, object->display_name, &name, text_width, text_height, clipped, 0);
}
