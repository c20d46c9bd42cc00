// Relationship anchors and labels: the ends of all relationships of a box are spread
// evenly along each side in an order that avoids crossings; a relationship's orthogonal
// path follows from its end points; every label rectangle is placed around the path.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "foundation/prefetch.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/reset.h"
#include "kelvo/win_gdi_backend.h"
#include "kelvo/window_props.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/relationship_record.h"
#include "model/text_params.h"
#include "render/display_flags.h"
#include "render/draw_styles.h"
#include "render/geometry.h"
#include "render/units.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : uint32_t { kGeometryChanged = 2 };
enum : int { kPropBoxDrag = 36, kPropDisplayOptions = 140, kPropRelOption = 80 };

struct AnchorEntry {
  RelationshipRecord* rel;
  int end;  // 0: the box is the parent, 1: the child
  EntityRecord* far;
  int side;
  double key;
  // Whether the two boxes overlap and the ends are subtype symbols, as collected.
  bool overlap, parent_symbol, child_symbol;
  // Whether collecting wrote the record (a far point or the sides). Without a default of
  // its own, so that the entries a list holds on the stack are not written before use:
  // every entry is made by aggregate initialisation, which clears it where not given.
  bool written;
};

// The anchor entries of one box in their order (sides from 3 down, then keys from the
// largest), inserted as they are collected: on the stack for the usual few relationships.
class AnchorList {
 public:
  AnchorList() = default;
  AnchorList(const AnchorList&) = delete;
  AnchorList& operator=(const AnchorList&) = delete;
  void insert_sorted(const AnchorEntry& e) {
    if (size_ == capacity_) grow();
    size_t at = 0;
    while (at < size_ &&
           (data_[at].side > e.side || (data_[at].side == e.side && data_[at].key > e.key)))
      ++at;
    std::copy_backward(data_ + at, data_ + size_, data_ + size_ + 1);
    data_[at] = e;
    ++size_;
  }
  const AnchorEntry* begin() const { return data_; }
  const AnchorEntry* end() const { return data_ + size_; }

 private:
  static constexpr size_t kInline = 16;
  void grow() {
    std::vector<AnchorEntry> more(2 * capacity_);
    std::copy(data_, data_ + size_, more.begin());
    heap_ = std::move(more);
    data_ = heap_.data();
    capacity_ = heap_.size();
  }
  AnchorEntry inline_[kInline];
  std::vector<AnchorEntry> heap_;
  AnchorEntry* data_ = inline_;
  size_t size_ = 0, capacity_ = kInline;
};

bool hidden(const RelationshipRecord* r) { return (r->flags & RELF_HIDDEN) != 0; }
// The device context of the running layout step (an update pass, or the context shared
// below), so that laying out each relationship does not open one of its own.
HDC g_layout_dc = nullptr;

bool free_angle() {
  return (static_cast<uint32_t>(GetWindowProp(kvo_current_window(), kPropDisplayOptions)) &
          kDisplayFreeAngle) != 0;
}
bool is_loop(const RelationshipRecord* r) { return r->parent && r->parent == r->child; }

// The slope from the box centre to the far point as seen from the side.
double slope(int side, POINT c, POINT p) {
  double dx = p.x - c.x, dy = p.y - c.y;
  double num = 0, den = 0;
  switch (side) {
    case 0:
      num = dx, den = dy;
      break;
    case 1:
      num = dy, den = -dx;
      break;
    case 2:
      num = dx, den = -dy;
      break;
    default:
      num = dy, den = dx;
      break;
  }
  return den == 0 ? 0.0 : num / den;
}

// Whether two boxes overlap with a positive area, as RelEndBoxesOverlap asks it.
bool boxes_overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether the layout knows what both rule texts of r say without reading them: it left them
// so, and no one else writes them (view sources keep an alias in the first).
bool texts_known(const RelationshipRecord* r) {
  return r->kind != REL_VIEW && r->texts_known[0] && r->texts_known[1];
}

void invalidate_rel(RelationshipRecord* r) { RelInvalidate(kvo_current_window(), nullptr, r); }

static_assert(offsetof(EntityRecord, anchors_fixed) + sizeof(uint32_t) <= 64,
              "the mark lies in the line of the box");

// An entity whose standing anchors the running step's own layout undid is marked so (its
// mark is touched_mark()): every relationship record of it is still the result of a
// geometry computation on its own fields with the step's inputs, because the step's layout
// only writes a record in collecting or placing the ends of a box and computes its geometry
// right after (a settling write). Laying out such an entity again as a far box must place
// its ends again (the far ends may have moved), but a relationship whose end it leaves as it
// was needs no geometry computed: it would come out the same. Any other write clears the
// mark (RelLayoutUnfix), and the mark names the step's stamp, so it lasts one step and
// no longer than the standing key.
//
// A touched mark lasts beyond its step, while the standing key holds, where every record
// that a far box's layout wrote since the entity's own layout is a plain one (see
// plain_line), with kLastingBit: collecting such a record at this end finds what that
// layout left, the sides it chose for the same boxes and the far end it placed.
//
// An entity whose standing anchors a relationship was added to (EntAddRelRef), and any of
// the marks above that such an entity takes, has the bit of each list whose head is new: the
// heads are collected and computed whatever they hold, the other records are as above.
constexpr uint32_t kTouchedBit = 0x80000000u, kLastingBit = 0x10000000u;
constexpr uint32_t kAddedBits = kAnchorsAddedAsParent | kAnchorsAddedAsChild;
constexpr uint32_t kStampBits = kLastingBit - 1;  // stamps stay below every bit
static_assert(kAddedBits < kTouchedBit && kLastingBit < kAnchorsAddedAsChild,
              "the bits of a mark are apart");
uint32_t touched_mark();
bool mark_valid(uint32_t mark);
bool mark_settled(uint32_t mark);

// Whether collecting r at either end gives what a layout of the other end left: no sides
// chosen at one end only (a loop, a path of another style, a subtype symbol at an end).
bool plain_line(const RelationshipRecord* r) {
  return r->parent != r->child && r->route_style == 4 && !IsSubtypeSymbolKind(r->parent) &&
         !IsSubtypeSymbolKind(r->child);
}
// Set while a layout of a box runs in a step under the standing key of its character cell:
// its writes settle.
bool g_settles = false;
// The record whose placing has just unfixed it, settling, when its geometry is computed
// right after: the computation's own unfix of a changed record would repeat that one with
// nothing between, which leaves the marks as they are (a settling unfix of the same record
// again gives each end the mark it has), so it is not done.
const RelationshipRecord* g_just_unfixed = nullptr;

// unfix of a settling write: the ends whose anchors stood, or whose records are settled
// with no other write since, are marked touched; lasting where they stood or lasted and r
// is a plain line.
[[gnu::noinline]] void unfix_settling(const RelationshipRecord* r) {
  EntityRecord* const ends[2] = {r->parent, r->child};
  uint32_t marks[2] = {0, 0};
  const bool plain = ends[0] && ends[1] && plain_line(r);
  for (int i = 0; i < 2; ++i) {
    if (!ends[i]) continue;
    const uint32_t mark = ends[i]->anchors_fixed;
    const bool stood = mark_valid(mark);
    if (!stood && !mark_settled(mark)) continue;
    const bool lasted = stood || (mark & kTouchedBit) == 0 || (mark & kLastingBit) != 0;
    marks[i] = touched_mark() | (mark & kAddedBits) | (plain && lasted ? kLastingBit : 0);
  }
  RelLayoutUnfix(r);
  for (int i = 0; i < 2; ++i)
    if (marks[i]) ends[i]->anchors_fixed = marks[i];
}

// A relationship record was changed: laying out the anchors of either end may no longer
// leave everything as it is. settles: the layout computes r's geometry right after (as
// collecting and placing ends do), so that r stays the result of a computation.
inline void unfix(const RelationshipRecord* r, bool settles = false) {
  if (settles && g_settles)
    unfix_settling(r);
  else
    RelLayoutUnfix(r);
}

// The entry of r at object's end (0: object is the parent) in *out, with the sides chosen
// and the far point placed; false when r lacks an end.
bool collect(EntityRecord* object, RelationshipRecord* r, int end, int invalidate,
             AnchorEntry* out) {
  EntityRecord* far = end == 0 ? r->child : r->parent;
  if (!far || !r->parent || !r->child) return false;
  // The geometry reads the rule texts it does not know and the phrase's font once every end
  // is collected: asked for now, they arrive meanwhile.
  if (!texts_known(r)) {
    PrefetchLine(r->texts[0]);
    PrefetchLine(r->texts[1]);
  }
  PrefetchLine(r->phrase);
  // The far box and kind come from the side choice kept in the record while it stands: the
  // far entity is not read.
  const RelEnds ends = RelEndsOf(r);
  const RECT& far_box = end == 0 ? ends.child_box : ends.parent_box;
  bool written = false;
  if (!RelUserPath(r)) {
    int ps = 0, cs = 0;
    int16_t hint = 0;
    RelChooseEndSides(r, ends, &ps, &cs, &hint);
    if ((end == 0 && r->child == object) || (end == 1 && RelPointCount(r) != 4)) {
      ps = 0;
      cs = 3;
    }
    if (end == 0 ? ends.child_symbol : ends.parent_symbol) {
      if (end == 1) ps = 0;
      if (end == 0) cs = 2;
    }
    int old_far = end == 0 ? RelChildSide(r) : RelParentSide(r);
    int new_far = end == 0 ? cs : ps;
    if (new_far != old_far) {
      POINT p = RectSidePoint(new_far, far_box);
      if (end == 0) {
        r->route_points[3] = p;
        if (is_loop(r)) r->route_points[4] = p;
      } else {
        r->route_points[0] = p;
      }
      r->flags |= kGeometryChanged;
      unfix(r, true);
      written = true;
      if (invalidate) invalidate_rel(r);
    }
    if (RelParentSide(r) != ps || RelChildSide(r) != cs) {
      unfix(r, true);
      written = true;
    }
    RelParentSide(r) = ps;
    RelChildSide(r) = cs;
  }
  AnchorEntry e{r, end, far, 0, 0.0, false, ends.parent_symbol, ends.child_symbol, written};
  e.overlap = r->parent != r->child && boxes_overlap(ends.parent_box, ends.child_box);
  e.side = IsSubtypeSymbolKind(object) ? (end == 0 ? 0 : 2)
                                       : (end == 0 ? RelParentSide(r) : RelChildSide(r));
  POINT p = end == 0 ? r->route_points[3] : r->route_points[0];
  if (is_loop(r))
    e.key = (e.side == 0 || e.side == 2) ? p.x : p.y;
  else
    e.key = slope(e.side, RectCenter(object->box), p);
  *out = e;
  return true;
}

void keep_settled(RelationshipRecord* r, int w, int h);

// Places the end of e at at and computes the relationship's geometry; settled: the
// record is the result of a computation (see touched_mark), so that when neither the
// collecting nor this placing wrote it, none is needed.
void place_end(const AnchorEntry& e, POINT at, int w, int h, int adjust_user, bool settled) {
  RelationshipRecord* r = e.rel;
  bool written = e.written;
  if (e.overlap && adjust_user) {
    invalidate_rel(r);
    if (RelUserPath(r)) unfix(r, true);
    RelUserPath(r) = 0;
    written = true;
  }
  bool unfixed = false;  // the last thing done to r is a settling unfix
  POINT* pts = r->route_points;
  POINT old = e.end == 0 ? pts[0] : pts[3];
  const POINT was[2] = {pts[3], pts[4]};
  const int32_t sides[2] = {RelParentSide(r), RelChildSide(r)};
  if (!RelUserPath(r)) {
    if (e.end == 0) {
      pts[0] = at;
      if (e.parent_symbol) RelParentSide(r) = 0;
    } else {
      pts[3] = at;
      if (is_loop(r)) pts[4] = at;
      if (e.child_symbol) RelChildSide(r) = 2;
    }
    POINT& moved = e.end == 0 ? pts[0] : pts[3];
    const POINT& other = e.end == 0 ? pts[3] : pts[0];
    if (std::abs(pts[0].x - pts[3].x) < 7) moved.x = other.x;
    if (std::abs(pts[0].y - pts[3].y) < 7) moved.y = other.y;
    if (e.end == 1 && is_loop(r)) pts[4] = pts[3];
  } else if (!adjust_user && GetWindowProp(kvo_current_window(), kPropBoxDrag)) {
    // While boxes are dragged, a user-shaped path keeps its shape for the moved end.
    POINT before[5];
    std::copy(pts, pts + 5, before);
    RelFollowEndMove(r, e.end, w, h, 0);
    if (!std::equal(pts, pts + 5, before,
                    [](POINT a, POINT b) { return a.x == b.x && a.y == b.y; })) {
      unfix(r, true);
      written = true;
      unfixed = true;
    }
  }
  POINT now = e.end == 0 ? pts[0] : pts[3];
  if (now.x != old.x || now.y != old.y) r->flags |= kGeometryChanged;
  // pts[0] moved with now, when the end is the parent's; the child end moves P3 and P4.
  if (now.x != old.x || now.y != old.y || was[0].x != pts[3].x || was[0].y != pts[3].y ||
      was[1].x != pts[4].x || was[1].y != pts[4].y || sides[0] != RelParentSide(r) ||
      sides[1] != RelChildSide(r)) {
    unfix(r, true);
    written = true;
    unfixed = true;
  }
  if (settled && !written) {
    keep_settled(r, w, h);
    return;
  }
  g_just_unfixed = unfixed ? r : nullptr;
  RelComputeGeometry(r, w, h, 0);
}

// The point on the path where the label union is anchored.
POINT label_anchor(RelationshipRecord* r, bool free) {
  const POINT* p = r->route_points;
  auto mid = [](POINT a, POINT b) { return POINT{Midpoint(a.x, b.x), Midpoint(a.y, b.y)}; };
  if (free && !RelUserPath(r) && !is_loop(r)) {
    switch (RelPathShape(r)) {
      case 1:
        return mid(p[0], p[3]);
      case 2:
        return p[1];
      default:
        break;
    }
  }
  return mid(p[1], p[2]);
}

// Moves the label union so that the seam between its stacked labels lies on the anchor;
// free: the window's free-angle option.
void anchor_union(RelationshipRecord* r, bool free) {
  RECT& u = r->phrase_label;
  int width = u.right - u.left, height = u.bottom - u.top;
  int first = r->first_label_measured.bottom - r->first_label_measured.top;
  POINT a = label_anchor(r, free);
  const int32_t* offset = RelUserLabelOffset(r);
  int left = a.x - width / 2 + offset[0], top = a.y - first + offset[1];
  u = RECT{left, top, left + width, top + height};
}

const char* const kRiTexts[12] = {"U:R",  "U:C",  "U:SN", "U:SD", "D:R",  "D:C",
                                  "D:SN", "D:SD", "I:R",  "I:C",  "I:SN", "I:SD"};
bool ri_code(int code) { return code >= 10000 && code <= 10023; }

// The text of three rules at one end, as RelRiLabelAppend builds it one rule after the
// other (the rules' texts one a line, empty when no rule has one), named by a number: the
// three rules' texts as digits 1-12 (0 for none) in base 13, so 0 for the empty text.
constexpr size_t kRiTextSize = 3 * 4 + 2 * 2 + 1;
// The rules of the two texts: parent delete, child insert, parent update at the parent;
// child delete, parent insert, child update at the child.
constexpr int kTextRules[2][3] = {{1, 2, 0}, {4, 5, 3}};
constexpr int kRiTextKeys = 13 * 13 * 13;
int ri_text_key(const uint16_t* ri, const int* order) {
  int key = 0;
  for (int k = 0; k < 3; ++k) {
    int code = ri[order[k]];
    key = key * 13 + (ri_code(code) ? (code - 10000) % 12 + 1 : 0);
  }
  return key;
}

// The text a key names, built on first use.
const char* ri_key_text(int key) {
  static char texts[kRiTextKeys][kRiTextSize];
  static bool built[kRiTextKeys];
  char* out = texts[key];
  if (built[key]) return out;
  char* at = out;
  const int digits[3] = {key / 169, key / 13 % 13, key % 13};
  for (int k = 0; k < 3; ++k) {
    if (!digits[k]) continue;
    if (k != 0 && at != out) *at++ = '\r', *at++ = '\n';
    for (const char* p = kRiTexts[digits[k] - 1]; *p;) *at++ = *p++;
  }
  *at = '\0';
  built[key] = true;
  return out;
}

void place_label(RECT* label, POINT end, int side, int32_t* remembered, int32_t* offset,
                 bool second, int keep_sides) {
  int r = *remembered, c = side;
  if (r != c) {
    if ((r + 2) % 4 == c) {
      if (c == 0 || c == 2)
        offset[1] = -offset[1];
      else
        offset[0] = -offset[0];
    } else {
      static const int kDefaults[4][2] = {{0, 10}, {-10, 0}, {0, -10}, {10, 0}};
      if (c >= 0 && c <= 3) {
        offset[0] = kDefaults[c][0];
        offset[1] = kDefaults[c][1];
      }
    }
  }
  int w = label->right - label->left, h = label->bottom - label->top;
  int x = end.x + offset[0], y = end.y + offset[1];
  int left = x, top = y;
  switch (c) {
    case 0:
      left = x - w / 2;
      break;
    case 2:
      left = x - w / 2, top = y - h;
      break;
    case 1:
      left = x - w, top = second ? y : y - h;
      break;
    default:
      top = second ? y : y - h;
      break;
  }
  *label = RECT{left, top, left + w, top + h};
  if (!keep_sides) *remembered = c;
}

// What a layout step measures in besides the records: its context's mapping and the font
// selected in it when the step began (a phrase whose font selects nothing is measured in
// that one), and the window's free-angle option, which the label anchor reads. Noted as
// each step begins.
struct StepContext {
  int map_mode = 0;
  SIZE window_ext{0, 0}, viewport_ext{0, 0};
  HGDIOBJ font = nullptr;
  bool free_angle = false;
  // How the context measures text: its backend and the font files in use.
  int backend = 0;
  unsigned long long font_generation = 0;
  bool operator==(const StepContext& o) const {
    return map_mode == o.map_mode && window_ext.cx == o.window_ext.cx &&
           window_ext.cy == o.window_ext.cy && viewport_ext.cx == o.viewport_ext.cx &&
           viewport_ext.cy == o.viewport_ext.cy && font == o.font && free_angle == o.free_angle &&
           backend == o.backend && font_generation == o.font_generation;
  }
};
StepContext g_step_context;

void note_step_context(HDC dc) {
  StepContext c;
  c.map_mode = GetMapMode(dc);
  GetWindowExtEx(dc, &c.window_ext);
  GetViewportExtEx(dc, &c.viewport_ext);
  c.font = GetCurrentObject(dc, OBJ_FONT);
  c.free_angle = free_angle();
  c.backend = kvoGdiBackendOf(dc);
  c.font_generation = kvoGdiFontGeneration();
  g_step_context = c;
}

// What a layout step measured in its context: the metrics of the phrase font last selected
// and the extents of the rule texts measured in it, by the rules that make each text. The
// context and the fonts stay the same through a step, so a relationship whose phrase has
// the same style as the last one selected needs no selection of its own; the style's
// selection left nothing behind but the context's state, which each measuring restores.
// Kept from one step to the next while the steps run in the same context, or in contexts of
// one window (which measure alike), in the same state, and nothing else the measures follow
// from changed (the font table moves LayoutInputsChanges); dropped otherwise.
struct StepMeasures {
  bool valid = false;
  HDC dc = nullptr;
  HWND dc_window = nullptr;  // the window whose context dc is, if any
  HWND window = nullptr;
  uint64_t inputs = 0;
  StepContext context;
  int font_index = 0, colour_index = 0;
  SIZE metrics{0, 0};
  uint32_t stamp = 1;  // a text's size is known when its stamp is this one
  uint32_t known[kRiTextKeys] = {};
  SIZE sizes[kRiTextKeys];
};
StepMeasures g_step;

void forget_step() {
  g_step.valid = false;
  if (++g_step.stamp == 0) {
    std::fill(std::begin(g_step.known), std::end(g_step.known), 0u);
    g_step.stamp = 1;
  }
}

void begin_step_memo();

void begin_fixed_step();

// Whether what the last steps measured holds in a step that begins on dc.
bool measures_hold(HDC dc) {
  return g_step.valid &&
         (g_step.dc == dc || (g_step.dc_window && WindowFromDC(dc) == g_step.dc_window)) &&
         g_step.window == kvo_current_window() && g_step.inputs == LayoutInputsChanges() &&
         g_step.context == g_step_context;
}

void set_layout_dc(HDC dc) {
  g_layout_dc = dc;
  if (dc) {
    begin_step_memo();
    note_step_context(dc);
    if (measures_hold(dc))
      g_step.dc = dc;
    else
      forget_step();
    begin_fixed_step();
  }
  RelSidesHoldBoxState(dc != nullptr);
}

void reset_layout() {
  g_layout_dc = nullptr;
  g_settles = false;
  g_just_unfixed = nullptr;
  forget_step();
}
const KvoResetRegistrar kReset(&reset_layout);

// Outside an update pass, one device context of the current window serves every
// relationship that a layout step touches (each restores what it selects), instead of one
// opened and released per relationship.
class SharedLayoutDc {
 public:
  SharedLayoutDc() {
    if (g_layout_dc) return;
    window_ = kvo_current_window();
    dc_ = GetDC(window_);
    set_layout_dc(dc_);
  }
  ~SharedLayoutDc() {
    if (!dc_) return;
    set_layout_dc(nullptr);
    ReleaseDC(window_, dc_);
  }
  SharedLayoutDc(const SharedLayoutDc&) = delete;
  SharedLayoutDc& operator=(const SharedLayoutDc&) = delete;
  // The context opened here for window, or null when there is none of its own.
  HDC fresh_for(HWND window) const { return dc_ && window == window_ ? dc_ : nullptr; }

 private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
};

// The phrase font's character cell and the extents of a relationship's two rule texts.
struct PhraseMeasures {
  bool measured = false;  // false: no context to measure in
  SIZE metrics{0, 0};
  SIZE texts[2] = {{0, 0}, {0, 0}};
};

// Measures in dc, selecting the phrase's style (restored after).
void measure_selected(HDC dc, const TextParams* phrase, const int* texts, PhraseMeasures* out) {
  int saved = SaveDC(dc);
  SelectTextStyle(dc, phrase);
  out->metrics = FontGetTextMetrics(dc);
  for (int t = 0; t < 2; ++t)
    if (texts[t]) out->texts[t] = MeasureConstText(dc, ri_key_text(texts[t]));
  RestoreDC(dc, saved);
}

// The measures of a phrase and its rule texts; in a layout step, through what the step
// measured already.
PhraseMeasures measure_phrase(const TextParams* phrase, const int* texts) {
  PhraseMeasures m;
  HDC dc = g_layout_dc;
  if (!dc) {
    HWND window = kvo_current_window();
    dc = GetDC(window);
    if (!dc) return m;
    m.measured = true;
    measure_selected(dc, phrase, texts, &m);
    ReleaseDC(window, dc);
    return m;
  }
  m.measured = true;
  int font = phrase ? phrase->font_index : 0, colour = phrase ? phrase->text_color_index : 0;
  bool same_style = g_step.valid && g_step.dc == dc && phrase && g_step.font_index == font &&
                    g_step.colour_index == colour;
  auto known = [](int key) { return !key || g_step.known[key] == g_step.stamp; };
  if (same_style && known(texts[0]) && known(texts[1])) {
    m.metrics = g_step.metrics;
    for (int t = 0; t < 2; ++t)
      if (texts[t]) m.texts[t] = g_step.sizes[texts[t]];
    return m;
  }
  measure_selected(dc, phrase, texts, &m);
  if (!phrase) return m;  // no style selected: nothing to keep for the next one
  if (!same_style) {
    forget_step();
    g_step.valid = true;
    g_step.dc = dc;
    g_step.dc_window = WindowFromDC(dc);
    g_step.window = kvo_current_window();
    g_step.inputs = LayoutInputsChanges();
    g_step.context = g_step_context;
    g_step.font_index = font;
    g_step.colour_index = colour;
    g_step.metrics = m.metrics;
  }
  for (int t = 0; t < 2; ++t) {
    if (!texts[t]) continue;
    g_step.known[texts[t]] = g_step.stamp;
    g_step.sizes[texts[t]] = m.texts[t];
  }
  return m;
}

// Everything besides the record that a relationship's geometry follows from.
struct GeometryInputs {
  int w, h;  // the character cell
  SIZE texts[2];
  int eighth;  // eight points in logical units
  bool free_angle;
  int elbow;
  bool symbol_parent;  // read for elbows only
  bool operator==(const GeometryInputs& o) const {
    return w == o.w && h == o.h && texts[0].cx == o.texts[0].cx && texts[0].cy == o.texts[0].cy &&
           texts[1].cx == o.texts[1].cx && texts[1].cy == o.texts[1].cy && eighth == o.eighth &&
           free_angle == o.free_angle && elbow == o.elbow && symbol_parent == o.symbol_parent;
  }
};

// The geometry of a relationship record from its end points and sides: bends, label
// union, end labels, cardinality and rule labels, and the box around all. Computing it
// again on its own result changes nothing.
void geometry_into(RelationshipRecord& c, const GeometryInputs& in) {
  int w = in.w, h = in.h;
  POINT* p = c.route_points;
  bool user = RelUserPath(&c) != 0, loop = is_loop(&c);
  if (in.free_angle && !loop) {
    if (!user) p[1] = p[2] = p[3];
  } else {
    POINT mid{Midpoint(p[0].x, p[3].x), Midpoint(p[0].y, p[3].y)};
    int32_t* bend = RelBendOffset(&c);
    if (!user) bend[0] = bend[1] = 0;
    POINT b1, b2;
    int ps = RelParentSide(&c);
    if (ps == 0 || ps == 2) {
      b1 = POINT{p[0].x, mid.y + bend[1]};
      b2 = POINT{p[3].x, mid.y + bend[1]};
    } else {
      b1 = POINT{mid.x + bend[0], p[0].y};
      b2 = POINT{mid.x + bend[0], p[3].y};
    }
    if (loop) {
      int d = p[3].x - p[0].x;
      b1.y = b2.y = p[0].y + bend[1] + d;
      b2.x = p[3].x + d / 2;
    }
    if (!user) {
      if (loop) {
        p[1] = b1, p[2] = b2;
      } else {
        RECT span = RectFromPoints(p[0].x, p[0].y, p[3].x, p[3].y);
        p[1] = PointClamp(b1, span);
        p[2] = PointClamp(b2, span);
      }
      if (in.elbow) {
        int side = in.symbol_parent ? RelChildSide(&c) : ps;
        bool vertical = side == 0 || side == 2;
        POINT corner = in.symbol_parent
                           ? (vertical ? POINT{p[3].x, p[0].y} : POINT{p[0].x, p[3].y})
                           : (vertical ? POINT{p[0].x, p[3].y} : POINT{p[3].x, p[0].y});
        p[1] = p[2] = corner;
      }
    }
  }
  anchor_union(&c, in.free_angle);
  RelPlaceEndLabels(&c, 0);
  int last = RelPointCount(&c) == 5 ? 4 : 3;
  POINT e = p[last];
  int cs = RelChildSide(&c);
  POINT off = cs == 1   ? POINT{-2 - (w / 2) * 5, h / 2}
              : cs == 2 ? POINT{w + 2, -2 - (h / 2) * 3}
                        : POINT{w + 2, h / 2 + 2};
  c.card_label = RECT{e.x + off.x, e.y + off.y, e.x + off.x + 2 * w, e.y + off.y + h};
  int g = in.eighth / 4;
  for (int t = 0; t < 2; ++t) {
    SIZE s = in.texts[t];
    POINT at = t == 0 ? p[0] : p[last];
    int side = t == 0 ? RelParentSide(&c) : cs;
    RECT r;
    if (side == 0)
      r = RECT{at.x - g - s.cx, at.y + g, at.x - g, at.y + g + s.cy};
    else if (side == 1 || side == 2)
      r = RECT{at.x - g - s.cx, at.y - g - s.cy, at.x - g, at.y - g};
    else
      r = RECT{at.x + g, at.y - g - s.cy, at.x + g + s.cx, at.y - g};
    c.ri_labels[t] = r;
  }
  RECT bounds = RelPathBounds(&c, h);
  bounds.bottom += 4;
  for (const RECT* r : {&c.card_label, &c.ri_labels[0], &c.ri_labels[1]}) {
    if (r->right <= r->left || r->bottom <= r->top) continue;
    bounds = RECT{std::min(bounds.left, r->left), std::min(bounds.top, r->top),
                  std::max(bounds.right, r->right), std::max(bounds.bottom, r->bottom)};
  }
  c.line_box = bounds;
}

// The record fields the geometry reads or writes (the phrase only through what it
// measures, the two ends only through whether they are one box), without padding, so
// that two copies compare byte for byte. They lie in three runs of the record that are
// copied whole: the flags with the path style; the sides, the user-path mark and the path;
// the rules with the label offsets and rectangles and the line box. The rule word lies in
// the second run and is compared with it.
struct GeometryFields {
  hstring texts[2];
  uint32_t flags;
  int32_t route_style;
  int32_t route_words[2], remembered_sides[2];
  uint16_t label_placement, rule_word;
  POINT route_points[5];
  uint16_t ri[6];
  RECT line_box;
  int32_t drag_offsets[6];
  RECT ri_labels[2], phrase_label, card_label, first_label_measured, second_label;
  int32_t label_offsets[2];
  uint32_t loop, unused = 0;
};
static_assert(sizeof(GeometryFields) == 2 * sizeof(hstring) + 7 * sizeof(RECT) + 5 * sizeof(POINT) +
                                            14 * sizeof(int32_t) + 8 * sizeof(uint16_t) +
                                            2 * sizeof(uint32_t),
              "no padding");

// A run of fields from first to last that lies the same way in the record and the copy.
#define KELVO_GEOMETRY_RUN(first, last)                                                 \
  static_assert(offsetof(RelationshipRecord, last) + sizeof(RelationshipRecord::last) - \
                        offsetof(RelationshipRecord, first) ==                          \
                    offsetof(GeometryFields, last) + sizeof(GeometryFields::last) -     \
                        offsetof(GeometryFields, first),                                \
                "the run " #first " to " #last " lies apart in the record");
KELVO_GEOMETRY_RUN(flags, route_style)
KELVO_GEOMETRY_RUN(route_words, route_points)
KELVO_GEOMETRY_RUN(ri, label_offsets)
#undef KELVO_GEOMETRY_RUN

constexpr size_t kFlagsRun =
    offsetof(GeometryFields, route_style) + sizeof(int32_t) - offsetof(GeometryFields, flags);
constexpr size_t kPathRun = offsetof(GeometryFields, route_points) + 5 * sizeof(POINT) -
                            offsetof(GeometryFields, route_words);
constexpr size_t kLabelsRun =
    offsetof(GeometryFields, label_offsets) + 2 * sizeof(int32_t) - offsetof(GeometryFields, ri);

// The layout reads and writes nothing of a record past its geometry fields: a copy of the
// record to compute on needs only this first part.
constexpr size_t kLaidOutPart = offsetof(RelationshipRecord, label_offsets) + 2 * sizeof(int32_t);
static_assert(offsetof(RelationshipRecord, texts) + sizeof(hstring[2]) <= kLaidOutPart &&
                  offsetof(RelationshipRecord, phrase) < kLaidOutPart &&
                  offsetof(RelationshipRecord, parent) < kLaidOutPart &&
                  offsetof(RelationshipRecord, child) < kLaidOutPart &&
                  offsetof(RelationshipRecord, kept_sides) < kLaidOutPart,
              "the laid-out part holds every field the layout reads");

GeometryFields fields_of(const RelationshipRecord& r) {
  GeometryFields f;
  std::memcpy(f.texts, r.texts, sizeof f.texts);
  std::memcpy(&f.flags, &r.flags, kFlagsRun);
  std::memcpy(f.route_words, r.route_words, kPathRun);
  std::memcpy(f.ri, r.ri, kLabelsRun);
  f.loop = is_loop(&r) ? 1 : 0;
  return f;
}

// Whether the record holds the fields f, compared run by run in place.
bool fields_match(const GeometryFields& f, const RelationshipRecord& r) {
  return std::memcmp(f.texts, r.texts, sizeof f.texts) == 0 &&
         std::memcmp(&f.flags, &r.flags, kFlagsRun) == 0 &&
         std::memcmp(f.route_words, r.route_words, kPathRun) == 0 &&
         std::memcmp(f.ri, r.ri, kLabelsRun) == 0 && f.loop == (is_loop(&r) ? 1u : 0u);
}

size_t address_hash(const RelationshipRecord* rel) {
  uintptr_t h = reinterpret_cast<uintptr_t>(rel);
  return static_cast<size_t>((h >> 4) * 0x9E3779B97F4A7C15ull >> 20);
}

// What a layout step computed already: the geometry fields of each relationship as its
// computation in the step left them, with the arguments it was given. In a step nothing but
// the layout writes the records, the phrase fonts stay (TextParamsChanges names that) and
// the rule-text strings are not rewritten in place, so a relationship whose fields and
// arguments are the same again gets the same geometry again: it is not looked at further,
// neither its rule texts nor its phrase. A step lays out most relationships of the boxes it
// touches two or three times (the anchors of both ends, then of each far box), so this
// spares computing them and reading their strings and fonts again. Nothing is kept across
// steps: a first computation in a step costs less than reading a copy kept elsewhere. Held
// for the first relationships of a step only, so that it stays in the cache beside the
// records of the step. The entries of the last step stay until the next one begins, for
// the debug check.
struct StepGeometry {
  const RelationshipRecord* rel;
  HWND window;
  int w, h;
  uint64_t text_changes;
  const TextParams* phrase;
  GeometryInputs in;  // for the debug check
  GeometryFields after;
};
struct StepSlot {
  uint32_t step = 0;  // the slot is used in the step of this number
  uint32_t index = 0;
  const RelationshipRecord* rel = nullptr;
};
constexpr size_t kStepSlotsFirst = 256, kStepMost = 1024;
struct StepMemo {
  uint32_t step = 0;
  std::vector<StepGeometry> entries;  // the first used ones are the step's
  size_t used = 0;
  std::vector<StepSlot> slots;
  bool full = false;  // a computation of the step was not noted
};
StepMemo g_memo;

void reset_memo() { g_memo = StepMemo{}; }
const KvoResetRegistrar kResetMemo(&reset_memo);

void begin_step_memo() {
  g_memo.used = 0;
  g_memo.full = false;
  if (++g_memo.step == 0) {
    std::fill(g_memo.slots.begin(), g_memo.slots.end(), StepSlot{});
    g_memo.step = 1;
  }
}

StepSlot& memo_slot(const RelationshipRecord* rel) {
  size_t mask = g_memo.slots.size() - 1;
  size_t i = address_hash(rel) & mask;
  while (g_memo.slots[i].step == g_memo.step && g_memo.slots[i].rel != rel) i = (i + 1) & mask;
  return g_memo.slots[i];
}

StepGeometry* memo_find(const RelationshipRecord* rel) {
  if (g_memo.slots.empty()) return nullptr;
  const StepSlot& slot = memo_slot(rel);
  return slot.step == g_memo.step ? &g_memo.entries[slot.index] : nullptr;
}

// Notes rel's record as it stands now after a computation with w and h, which followed
// from in, in its entry of the step (known, or a new one).
void memo_store(StepGeometry* known, const RelationshipRecord* rel, int w, int h,
                const GeometryInputs& in) {
  StepGeometry* entry = known;
  if (!entry) {
    if (g_memo.used >= kStepMost) {
      g_memo.full = true;
      return;
    }
    if (2 * (g_memo.used + 1) > g_memo.slots.size()) {
      std::vector<StepSlot> held(g_memo.slots.empty() ? kStepSlotsFirst : 2 * g_memo.slots.size());
      std::swap(held, g_memo.slots);
      for (const StepSlot& s : held)
        if (s.step == g_memo.step) memo_slot(s.rel) = s;
    }
    memo_slot(rel) = StepSlot{g_memo.step, static_cast<uint32_t>(g_memo.used), rel};
    if (g_memo.used == g_memo.entries.size()) g_memo.entries.emplace_back();
    entry = &g_memo.entries[g_memo.used++];
  }
  entry->rel = rel;
  entry->window = kvo_current_window();
  entry->w = w;
  entry->h = h;
  entry->text_changes = TextParamsChanges();
  entry->phrase = rel->phrase;
  entry->in = in;
  entry->after = fields_of(*rel);
}

GeometryInputs compute_geometry(RelationshipRecord* rel, int w, int h, int elbow, bool unfixed);
void check_repeated_unfix(const RelationshipRecord* rel);

// Whether the step's entry m of rel says the step computed its geometry already from what
// it holds now.
bool memo_answers(const StepGeometry& m, const RelationshipRecord* rel, int w, int h) {
  return m.w == w && m.h == h && m.phrase == rel->phrase && m.text_changes == TextParamsChanges() &&
         m.window == kvo_current_window() && m.in.free_angle == free_angle() &&
         fields_match(m.after, *rel);
}

// The relationships of object that are shown, counted as EntCountShownRels counts them.
// Laying out the anchors reads their records whole next, each far in memory from the
// last: the rest of each record is asked for here at once, so that the loads overlap
// instead of following each other. Of an entity the step's own layout touched (see
// touched_mark), the layout reads the ends, sides and path of the records the step did
// not write, and the records it wrote are in the cache already: only those first fields
// are asked for.
int count_shown_asking(const EntityRecord* object) {
  int n = 0;
  constexpr size_t kPathEnd = offsetof(RelationshipRecord, route_points) + 5 * sizeof(POINT);
  const bool settled = mark_settled(object->anchors_fixed);
  const size_t asked = (g_layout_dc && settled ? kPathEnd : kLaidOutPart) - 64;
  for (const RelListHeader* l : {object->parent_rels, object->child_rels})
    RelListEach(l, [&n, asked](const RelationshipRecord* r) {
      if (!r) return;
      PrefetchBytes(reinterpret_cast<const char*>(r) + 64, asked);
      if (!hidden(r)) ++n;
    });
  return n;
}

}  // namespace

HDC RelLayoutSetDC(HDC dc) {
  HDC previous = g_layout_dc;
  set_layout_dc(dc);
  return previous;
}

int EntCountShownRels(const EntityRecord* object, int which) {
  int n = 0;
  auto count = [&n](const RelationshipRecord* r) {
    if (r && !hidden(r)) ++n;
  };
  if (which & 2) RelListEach(object->parent_rels, count);
  if (which & 1) RelListEach(object->child_rels, count);
  return n;
}

int RelEndBoxesOverlap(const RelationshipRecord* r) {
  if (!r->parent || !r->child || r->parent == r->child) return 0;
  return boxes_overlap(r->parent->box, r->child->box) ? 1 : 0;
}

hstring RelRiLabelAppend(hstring text, int code, int first) {
  if (!ri_code(code)) return text;
  if (!first && text && *text) text = kvostr_append(text, "\r\n");
  return kvostr_append(text ? text : kvostr_dup(""), kRiTexts[(code - 10000) % 12]);
}

RECT RelPathBounds(RelationshipRecord* r, int h) {
  // The union of the segments' rectangles, each grown by two character heights, is the
  // rectangle around the path's points grown so: one pass over the points.
  const int last = RelPointCount(r) == 5 ? 4 : 3;
  const POINT* p = r->route_points;
  LONG left = p[0].x, top = p[0].y, right = p[0].x, bottom = p[0].y;
  for (int i = 1; i <= last; ++i) {
    left = std::min(left, p[i].x), right = std::max(right, p[i].x);
    top = std::min(top, p[i].y), bottom = std::max(bottom, p[i].y);
  }
  return RECT{left - 2 * h, top - 2 * h, right + 2 * h, bottom + 2 * h};
}

void RelPlaceEndLabels(RelationshipRecord* r, int keep_sides) {
  int last = RelPointCount(r) == 5 ? 4 : 3;
  place_label(&r->second_label, r->route_points[last], RelChildSide(r), &r->remembered_sides[1],
              RelSecondLabelOffset(r), true, keep_sides);
  place_label(&r->first_label_measured, r->route_points[0], RelParentSide(r),
              &r->remembered_sides[0], RelFirstLabelOffset(r), false, keep_sides);
}

void RelComputeGeometry(RelationshipRecord* rel, int w, int h, int elbow) {
  if (!rel) return;
  // Elbows read the parent's kind besides the record: not answered from the step.
  bool in_step = g_layout_dc && !elbow;
  StepGeometry* known = in_step ? memo_find(rel) : nullptr;
  const bool unfixed = rel == g_just_unfixed;
  g_just_unfixed = nullptr;
  if (known && memo_answers(*known, rel, w, h)) return;
  GeometryInputs in = compute_geometry(rel, w, h, elbow, unfixed);
  if (in_step) memo_store(known, rel, w, h, in);
}

namespace {

// Computes rel's geometry; returns what it followed from besides the record. unfixed: the
// last thing done to rel is a settling unfix (see g_just_unfixed).
GeometryInputs compute_geometry(RelationshipRecord* rel, int w, int h, int elbow, bool unfixed) {
  // Referential-integrity texts; a text that has not changed keeps its string.
  const int text[2] = {ri_text_key(rel->ri, kTextRules[0]), ri_text_key(rel->ri, kTextRules[1])};
  bool same_text[2];
  bool known = rel->kind != REL_VIEW;
  for (int t = 0; t < 2; ++t) {
    const char* now = rel->texts[t];
    same_text[t] =
        known && rel->texts_known[t] == text[t] + 1
            ? true
            : (!text[t] ? now == nullptr : now && std::strcmp(ri_key_text(text[t]), now) == 0);
  }
  // The phrase's font gives the character cell and measures both texts.
  PhraseMeasures m = measure_phrase(rel->phrase, text);
  if (m.measured && m.metrics.cy) w = m.metrics.cx, h = m.metrics.cy;
  GeometryInputs in{w,
                    h,
                    {m.texts[0], m.texts[1]},
                    EightPointsLogical(),
                    free_angle(),
                    elbow,
                    elbow != 0 && IsSubtypeSymbolKind(rel->parent) != 0};
  // Computed on a copy of the part of the record the layout reads: the rest stays unread.
  RelationshipRecord c;
  std::memcpy(static_cast<void*>(&c), rel, kLaidOutPart);
  for (int t = 0; t < 2; ++t)
    if (!same_text[t]) c.texts[t] = text[t] ? kvostr_dup(ri_key_text(text[t])) : nullptr;
  geometry_into(c, in);
  for (int t = 0; t < 2; ++t)
    if (c.texts[t] != rel->texts[t]) mem_free(rel->texts[t]);
  if (std::memcmp(&c, rel, kLaidOutPart) != 0) {
    c.flags |= kGeometryChanged;
    std::memcpy(static_cast<void*>(rel), &c, kLaidOutPart);
    if (unfixed)
      check_repeated_unfix(rel);
    else
      unfix(rel, true);
  }
  // Beside the fields compared: the texts are now the keys' own (a view source's first text
  // may become an alias again).
  for (int t = 0; t < 2; ++t) rel->texts_known[t] = known ? static_cast<uint16_t>(text[t] + 1) : 0;
  return in;
}

}  // namespace

std::string RelGeometryKeptCheck(HWND window) {
  // What the last step computed, where the record still holds it and the window's
  // free-angle option (which the label anchor reads) is the same: the same geometry again,
  // with rule texts that say what its rules make.
  size_t differ = 0;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    const StepGeometry* m = memo_find(r);
    if (!m || m->window != window || m->in.free_angle != free_angle() ||
        !fields_match(m->after, *r))
      continue;
    RelationshipRecord c;
    std::memcpy(static_cast<void*>(&c), r, kLaidOutPart);
    geometry_into(c, m->in);
    bool texts_right = true;
    for (int t = 0; t < 2; ++t) {
      int key = ri_text_key(r->ri, kTextRules[t]);
      texts_right =
          texts_right &&
          (!key ? !r->texts[t] : r->texts[t] && !std::strcmp(ri_key_text(key), r->texts[t]));
    }
    if (std::memcmp(&c, r, kLaidOutPart) != 0 || !texts_right) ++differ;
  }
  // The rule texts the layout takes as known say what their keys say.
  size_t texts_differ = 0;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (r->kind == REL_VIEW) continue;
    for (int t = 0; t < 2; ++t) {
      if (!r->texts_known[t]) continue;
      int key = r->texts_known[t] - 1;
      if (key >= kRiTextKeys ||
          (!key ? r->texts[t] != nullptr
                : !r->texts[t] || std::strcmp(ri_key_text(key), r->texts[t]) != 0))
        ++texts_differ;
    }
  }
  std::string problems;
  if (differ)
    problems += std::to_string(differ) +
                " relationship geometries of the last layout step differ from a fresh "
                "computation\n";
  if (texts_differ)
    problems += std::to_string(texts_differ) +
                " relationship rule texts taken as known differ from their rules' texts\n";
  return problems;
}

namespace {

// Whether the running step wrote nothing of r: every write of a settling layout is followed
// by a computation of its geometry, which the step notes.
bool untouched_in_step(const RelationshipRecord* r) {
  return !g_memo.full && r->parent && r->child && !is_loop(r) && !memo_find(r);
}

// The entry of r, at object's end (0: object is the parent), that collecting gives while
// r stands as a layout of object left it: the sides it chose, the far point where it found
// it; neither the far box nor the side choice's fields of the record are read. object is
// no subtype symbol, so the symbol marks of the ends are not read in placing; overlap is
// only read when user paths are adjusted, which no layout of settled records does.
AnchorEntry entry_as_laid(EntityRecord* object, RelationshipRecord* r, int end) {
  AnchorEntry e{r, end, end == 0 ? r->child : r->parent, 0, 0.0, false, false, false, false};
  e.side = end == 0 ? RelParentSide(r) : RelChildSide(r);
  e.key =
      slope(e.side, RectCenter(object->box), end == 0 ? r->route_points[3] : r->route_points[0]);
  return e;
}

void check_as_laid(const AnchorEntry& collected, const AnchorEntry& laid);
bool skips();

// Lays out the anchors of object's shown relationships, as EntLayoutRelAnchors does
// without its recursion; list gets the entries in their order. Returns whether one of them
// is a loop. settled: every relationship record of object is the result of a geometry
// computation with this layout's inputs (see touched_mark), but the heads of the lists whose
// bits heads holds (see mark_settled).
bool lay_out_anchors(EntityRecord* object, int w, int h, int invalidate, int adjust_user,
                     bool settled, uint32_t heads, AnchorList* list) {
  bool loop = false;
  // A subtype symbol's collecting writes its own side and its placing puts it back: its
  // entries are collected.
  const bool symbol = IsSubtypeSymbolKind(object) != 0;
  for (int end = 0; end < 2; ++end) {
    // The head of a list a relationship was added to is new: collected, and its geometry
    // computed even where its ends stay.
    bool head = (heads & (end == 0 ? kAnchorsAddedAsParent : kAnchorsAddedAsChild)) != 0;
    RelListEach(end == 0 ? object->parent_rels : object->child_rels, [&](RelationshipRecord* r) {
      const bool fresh = head;
      head = false;
      if (!r || hidden(r)) return;
      bool untouched = settled && !symbol && !fresh && untouched_in_step(r);
      AnchorEntry e;
      if (untouched && skips()) {
        list->insert_sorted(entry_as_laid(object, r, end));
        return;
      }
      if (!collect(object, r, end, invalidate, &e)) return;
      if (untouched) check_as_laid(e, entry_as_laid(object, r, end));
      if (fresh) e.written = true;
      list->insert_sorted(e);
    });
  }
  RECT ref = object->box;
  if (!IsSubtypeSymbolKind(object)) {
    const RECT& b = object->text_rects[0];
    ref = RECT{object->box.left + b.left, object->box.top + b.top, object->box.left + b.right,
               object->box.top + b.bottom};
  }
  int count[4] = {0, 0, 0, 0};
  for (const AnchorEntry& e : *list) {
    if (e.side >= 0 && e.side <= 3 && !RelUserPath(e.rel)) ++count[e.side];
    loop = loop || is_loop(e.rel);
  }
  int spacing[4];
  POINT start[4];
  for (int s = 0; s < 4; ++s) {
    int length = (s == 0 || s == 2) ? ref.right - ref.left : ref.bottom - ref.top;
    spacing[s] = std::min(std::max(length / (count[s] + 1), h), 2 * h);
    start[s] = RectSidePoint(s, s == 2 ? object->box : ref);
    int shift = (count[s] - 1) * spacing[s] / 2;
    if (s == 0 || s == 2)
      start[s].x += shift;
    else
      start[s].y += shift;
  }
  for (const AnchorEntry& e : *list) {
    int s = e.side >= 0 && e.side <= 3 ? e.side : 0;
    place_end(e, start[s], w, h, adjust_user, settled && !loop);
    if (!RelUserPath(e.rel)) {
      if (s == 0 || s == 2)
        start[s].x -= spacing[s];
      else
        start[s].y -= spacing[s];
    }
  }
  return loop;
}

// The entries of object in the order its last layout gave them, read from the records
// without choosing sides again: while the anchors stand as that layout left them, the
// sides it chose are stored and the far points are where it found them.
void order_as_laid(EntityRecord* object, AnchorList* list) {
  bool symbol = IsSubtypeSymbolKind(object) != 0;
  POINT centre = RectCenter(object->box);
  for (int end = 0; end < 2; ++end)
    RelListEach(end == 0 ? object->parent_rels : object->child_rels, [&](RelationshipRecord* r) {
      if (!r || hidden(r)) return;
      EntityRecord* far = end == 0 ? r->child : r->parent;
      if (!far || !r->parent || !r->child) return;
      AnchorEntry e{r, end, far, 0, 0.0, false, false, false, false};
      e.side = symbol ? (end == 0 ? 0 : 2) : (end == 0 ? RelParentSide(r) : RelChildSide(r));
      e.key = slope(e.side, centre, end == 0 ? r->route_points[3] : r->route_points[0]);
      list->insert_sorted(e);
    });
}

// What the layout knows of anchors that stand: an entity whose anchors_fixed is a stamp
// from valid_from on was laid out (in a step, without adjusting user paths, with no loop
// among its relationships) and none of its relationship records or lists changed since.
// Laying out such an entity again changes nothing: the sides follow from the same boxes,
// the far points give the same order and the ends go where they are, and a geometry
// computed again on its own result is the same; so it is not done. Each step takes a stamp
// of its own. An entity laid out in this step stands for any layout of the step, in which
// only the layout writes the records. An entity laid out in an earlier step stands for the
// far boxes of a step's recursion: between steps every writer of a relationship field the
// layout reads, and of an entity's relationship lists, clears the marks of the ends
// (RelLayoutUnfix, EntLayoutUnfix), and what else the layout reads (boxes, phrase fonts,
// the font table) moves LayoutInputsChanges; the entity a step begins with is laid out
// afresh. The knowledge holds for one window, character cell and step context.
struct FixedAnchors {
  uint32_t stamp = 1;
  uint32_t valid_from = 1;
  HWND window = nullptr;
  int w = 0, h = 0;
  uint64_t inputs = 0;
  StepContext context;
  uint64_t skipped = 0;  // layouts not done
  uint64_t kept = 0;     // geometry computations of settled records not done
  size_t problems = 0;   // layouts done to verify that found something to change
  size_t entry_problems = 0, geometry_problems = 0;  // the same of entries and geometries
  size_t unfix_problems = 0;  // unfixes not repeated that would have changed a mark
};
FixedAnchors g_fixed;
#ifdef NDEBUG
constexpr int kDefaultSkipMode = kAnchorSkip;
#else
constexpr int kDefaultSkipMode = kAnchorSkipVerified;
#endif
int g_skip_mode = kDefaultSkipMode;

void reset_fixed() {
  uint32_t stamp = g_fixed.stamp + 1;
  g_fixed = FixedAnchors{};
  g_fixed.stamp = g_fixed.valid_from = stamp && stamp <= kStampBits ? stamp : 1;
  g_step_context = StepContext{};
  g_skip_mode = kDefaultSkipMode;
}
const KvoResetRegistrar kResetFixed(&reset_fixed);

// The next stamp. Stamps stay below the bits that mark touched entities and added
// relationships. A stamp that wraps around could meet a mark of long ago, so then the
// current window's entities are cleared. A mark another window's entity kept from before
// lies above every stamp taken since, which anchors_stand does not take, until the stamps
// climb back to it over 2^28 steps later.
void next_stamp() {
  if (++g_fixed.stamp <= kStampBits) return;
  g_fixed.stamp = g_fixed.valid_from = 1;
  for (EntityRecord* e = DiagramFirstEntity(kvo_current_window()); e; e = e->next)
    e->anchors_fixed = 0;
}

// Forgets every entity's standing anchors.
void forget_fixed() {
  g_fixed.window = nullptr;
  next_stamp();
  g_fixed.valid_from = g_fixed.stamp;
}

// A step begins: what earlier steps laid out is kept apart from what this one lays out.
void begin_fixed_step() { next_stamp(); }

// Whether the standing anchors were laid out for this window, character cell and step
// context, with the other inputs as they are; when not, they are forgotten and the key
// becomes the present one.
bool fixed_key_holds(int w, int h) {
  HWND window = kvo_current_window();
  uint64_t inputs = LayoutInputsChanges();
  if (g_fixed.window == window && g_fixed.w == w && g_fixed.h == h && g_fixed.inputs == inputs &&
      g_fixed.context == g_step_context)
    return true;
  forget_fixed();
  g_fixed.window = window;
  g_fixed.w = w, g_fixed.h = h;
  g_fixed.inputs = inputs;
  g_fixed.context = g_step_context;
  return false;
}

// Whether the layout skips what it knows would change nothing (else it verifies).
bool skips() { return g_skip_mode == kAnchorSkip; }

uint32_t touched_mark() { return kTouchedBit | g_fixed.stamp; }

bool mark_valid(uint32_t mark) {
  return mark != 0 && mark >= g_fixed.valid_from && mark <= g_fixed.stamp;
}

// Whether a mark says that every record of the entity is settled and, but the heads its
// added bits name, either untouched in this step and as collecting finds it, or touched in
// this step: touched in this step, touched and lasting, or standing with a relationship
// added, under the standing key.
bool mark_settled(uint32_t mark) {
  const uint32_t stamp = mark & kStampBits;
  if (mark & kTouchedBit)
    return stamp == g_fixed.stamp || ((mark & kLastingBit) && mark_valid(stamp));
  return (mark & kAddedBits) && !(mark & kLastingBit) && mark_valid(stamp);
}

// A settling unfix not repeated leaves the marks as the repeat would: the verifying mode
// repeats it and counts a change of either end's mark.
void check_repeated_unfix(const RelationshipRecord* rel) {
  if (g_skip_mode == kAnchorSkip) return;
  const uint32_t before[2] = {rel->parent ? rel->parent->anchors_fixed : 0u,
                              rel->child ? rel->child->anchors_fixed : 0u};
  unfix(rel, true);
  if ((rel->parent && rel->parent->anchors_fixed != before[0]) ||
      (rel->child && rel->child->anchors_fixed != before[1]))
    ++g_fixed.unfix_problems;
}

// The verifying mode's comparison of an entry collected with the one taken as laid.
void check_as_laid(const AnchorEntry& collected, const AnchorEntry& laid) {
  const bool collected_symbol =
      collected.end == 0 ? collected.parent_symbol : collected.child_symbol;
  if (collected.written || collected.far != laid.far || collected.side != laid.side ||
      collected.key != laid.key || collected_symbol)
    ++g_fixed.entry_problems;
}

// A settled record the layout leaves as it was keeps its geometry; the verifying mode
// computes it all the same and counts a change.
void keep_settled(RelationshipRecord* r, int w, int h) {
  if (g_skip_mode == kAnchorSkip) {
    ++g_fixed.kept;
    return;
  }
  unsigned char before[kLaidOutPart];
  std::memcpy(before, static_cast<const void*>(r), kLaidOutPart);
  RelComputeGeometry(r, w, h, 0);
  if (std::memcmp(before, static_cast<const void*>(r), kLaidOutPart) != 0)
    ++g_fixed.geometry_problems;
}

// Whether object's anchors stand for this layout: laid out in this step, or, for a far box
// of the recursion (far), in an earlier one.
bool anchors_stand(const EntityRecord* object, int w, int h, int adjust_user, bool far) {
  uint32_t mark = object->anchors_fixed;
  bool marked = far ? mark != 0 && mark >= g_fixed.valid_from && mark <= g_fixed.stamp
                    : mark == g_fixed.stamp;
  return g_layout_dc && !adjust_user && marked && fixed_key_holds(w, h);
}

// The records of object's shown relationships, in list order, to compare a layout with;
// without the side choices kept in them, a cache that a layout in another box state may
// write again with the same sides.
void copy_records(const EntityRecord* object, std::vector<RelationshipRecord>* out) {
  for (const RelListHeader* l : {object->parent_rels, object->child_rels})
    RelListEach(l, [out](const RelationshipRecord* r) {
      if (!r || hidden(r)) return;
      out->push_back(*r);
      std::memset(static_cast<void*>(&out->back().kept_sides), 0, sizeof r->kept_sides);
    });
}

bool same_order(const AnchorList& a, const AnchorList& b) {
  const AnchorEntry *x = a.begin(), *y = b.begin();
  for (; x != a.end() && y != b.end(); ++x, ++y)
    if (x->rel != y->rel || x->end != y->end || x->far != y->far || x->side != y->side)
      return false;
  return x == a.end() && y == b.end();
}

}  // namespace

void RelAnchorSkipSetMode(int mode) { g_skip_mode = mode; }
uint64_t RelAnchorSkipCount(void) { return g_fixed.skipped; }
uint64_t RelSettledGeometryKeptCount(void) { return g_fixed.kept; }
void RelAnchorsForget(void) { forget_fixed(); }
std::string RelAnchorSkipCheck(void) {
  std::string out;
  auto report = [&out](size_t* count, const char* what) {
    if (*count) out += std::to_string(*count) + what;
    *count = 0;
  };
  report(&g_fixed.problems,
         " anchor layouts taken as standing changed their relationships when done\n");
  report(&g_fixed.entry_problems,
         " anchor entries taken as laid differ from the entries collected\n");
  report(&g_fixed.geometry_problems,
         " relationship geometries kept as settled changed when computed\n");
  report(&g_fixed.unfix_problems,
         " settling unfixes of relationships not repeated changed a mark when repeated\n");
  return out;
}

namespace {

// EntLayoutRelAnchors; far: object is a far box of the recursion.
void lay_out_entity(EntityRecord* object, int w, int h, int recurse, int invalidate,
                    int adjust_user, bool far) {
  // Anchors that stand, without the order asked for the recursion: nothing to read.
  if (object && !recurse && g_skip_mode == kAnchorSkip &&
      anchors_stand(object, w, h, adjust_user, far)) {
    ++g_fixed.skipped;
    return;
  }
  int shown = object ? count_shown_asking(object) : 0;
  if (shown + 1 < 2) return;
  SharedLayoutDc shared;
  AnchorList list;
  bool stand = g_skip_mode != kAnchorNoSkip && anchors_stand(object, w, h, adjust_user, far);
  if (stand && g_skip_mode == kAnchorSkip) {
    ++g_fixed.skipped;
    order_as_laid(object, &list);
  } else {
    // Verifying: the layout is done and must find nothing to change.
    std::vector<RelationshipRecord> before;
    AnchorList expected;
    if (stand) {
      copy_records(object, &before);
      order_as_laid(object, &expected);
    }
    // The writes of a layout under the standing key settle; an entity whose standing anchors
    // the step's own layout undid has settled records only.
    bool settles = g_layout_dc && !adjust_user && g_skip_mode != kAnchorNoSkip;
    if (settles) fixed_key_holds(w, h);  // the key of this cell from here on
    bool settled = settles && mark_settled(object->anchors_fixed);
    const uint32_t heads = settled ? object->anchors_fixed & kAddedBits : 0;
    bool outer = g_settles;
    g_settles = settles;
    bool loop = lay_out_anchors(object, w, h, invalidate, adjust_user, settled, heads, &list);
    g_settles = outer;
    if (stand) {
      std::vector<RelationshipRecord> after;
      copy_records(object, &after);
      if (!same_order(expected, list) || before.size() != after.size() ||
          std::memcmp(before.data(), after.data(), before.size() * sizeof(RelationshipRecord)))
        ++g_fixed.problems;
    }
    if (settles && !loop) object->anchors_fixed = g_fixed.stamp;
  }
  if (!recurse) return;
  // The far boxes are laid out one after the other, each reading its mark and box, then its
  // relationship lists and text rectangle: asked for at once here, the loads overlap.
  constexpr size_t kListsAt = offsetof(EntityRecord, parent_rels);
  constexpr size_t kListsBytes = offsetof(EntityRecord, text_rects) + sizeof(RECT) - kListsAt;
  for (const AnchorEntry& e : list) {
    PrefetchBytes(e.far, offsetof(EntityRecord, next));
    PrefetchBytes(reinterpret_cast<const char*>(e.far) + kListsAt, kListsBytes);
  }
  for (const AnchorEntry& e : list) lay_out_entity(e.far, w, h, 0, 1, 0, true);
}

}  // namespace

void EntLayoutRelAnchors(EntityRecord* object, int w, int h, int recurse, int invalidate,
                         int adjust_user) {
  lay_out_entity(object, w, h, recurse, invalidate, adjust_user, false);
}

void RelLayoutLabel(HDC dc, RelationshipRecord* rel, int physical_names) {
  if (!dc || !rel) return;
  unfix(rel);  // the labels' sizes
  HWND window = kvo_current_window();
  int saved = SaveDC(dc);
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  SelectTextStyle(dc, rel->phrase);
  SIZE first{0, 0}, second{0, 0};
  const char* inverse = rel->inverse_phrase ? rel->inverse_phrase->string : nullptr;
  if (physical_names) {
    hstring name = rel->kind == REL_SUBTYPE && !KelvoGetWindowProp(window, kPropRelOption)
                       ? nullptr
                       : RelGetPhysNameCopy(rel, KelvoGetDBMS(window), 0);
    first = MeasureConstText(dc, name);
    mem_free(name);
    second = MeasureConstText(dc, inverse);
  } else if (rel->kind != REL_SUBTYPE) {
    hstring phrase = kvostr_append(kvostr_dup(rel->phrase ? rel->phrase->string : ""), " /");
    first = MeasureConstText(dc, phrase);
    mem_free(phrase);
    second = MeasureConstText(dc, inverse);
  } else {
    first = second = MeasureConstText(dc, "");
  }
  RestoreDC(dc, saved);
  rel->first_label_measured = RECT{0, -first.cy, first.cx, 0};
  rel->second_label = RECT{0, -second.cy, second.cx, 0};
  rel->phrase_label = RECT{0, -first.cy - second.cy, std::max(first.cx, second.cx), 0};
  anchor_union(rel, free_angle());
  RelPlaceEndLabels(rel, 1);
}

namespace {

// The character cell of the context a step begins in, as FontGetTextMetrics measures it.
// A window's context measures with the screen's capabilities, so what it measures follows
// from what the step context notes: the selected font (a handle is never given out twice),
// the mapping mode and extents, the backend (its flavour) and the font files in use. The
// cell of the last step is kept for the next one in a context of the same window and the
// same step context; the debug build measures all the same and counts a difference.
struct StepCell {
  bool valid = false;
  HWND window = nullptr;
  StepContext context;
  SIZE cell{0, 0};
  size_t problems = 0;
};
StepCell g_cell;
void reset_cell() { g_cell = StepCell{}; }
const KvoResetRegistrar kResetCell(&reset_cell);

SIZE step_cell(HDC dc) {
  HWND window = WindowFromDC(dc);
  if (window && g_cell.valid && g_cell.window == window && g_cell.context == g_step_context) {
#ifndef NDEBUG
    SIZE measured = FontGetTextMetrics(dc);
    if (measured.cx != g_cell.cell.cx || measured.cy != g_cell.cell.cy) ++g_cell.problems;
#endif
    return g_cell.cell;
  }
  SIZE cell = FontGetTextMetrics(dc);
  if (window) {
    g_cell.valid = true;
    g_cell.window = window;
    g_cell.context = g_step_context;
    g_cell.cell = cell;
  }
  return cell;
}

// The least a subtype-tree layout asks: the anchors of both ends laid out again, in the
// character cell of the window's own font.
void lay_out_both_ends(RelationshipRecord* rel, SIZE m) {
  if (rel->parent) EntLayoutRelAnchors(rel->parent, m.cx, m.cy, 1, 0, 0);
  if (rel->child) EntLayoutRelAnchors(rel->child, m.cx, m.cy, 1, 0, 0);
}

}  // namespace

void EntLayoutSubtypeTrees(HWND window, RelationshipRecord* rel) {
  if (!rel) return;
  SharedLayoutDc shared;
  HDC own = shared.fresh_for(window);
  HDC dc = own ? own : GetDC(window);
  SIZE m = dc ? FontGetTextMetrics(dc) : SIZE{0, 0};
  if (dc && dc != own) ReleaseDC(window, dc);
  lay_out_both_ends(rel, m);
}

void EntLayoutSubtypeTreesIn(HWND window, HDC fresh, RelationshipRecord* rel) {
  // The context is what EntLayoutSubtypeTrees would open itself: the step runs in it.
  if (!rel || !fresh || g_layout_dc || window != kvo_current_window()) {
    EntLayoutSubtypeTrees(window, rel);
    return;
  }
  set_layout_dc(fresh);
  lay_out_both_ends(rel, step_cell(fresh));
  set_layout_dc(nullptr);
}

std::string RelStepCellCheck(void) {
  if (!g_cell.problems) return "";
  std::string out = std::to_string(g_cell.problems) +
                    " character cells kept for a step differ from its context's\n";
  g_cell.problems = 0;
  return out;
}
