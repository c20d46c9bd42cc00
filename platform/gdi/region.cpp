// Rectangle regions: areas kept as disjoint rectangles in bands from top to bottom, each
// band's spans from left to right, vertically touching bands with equal spans merged. That
// form is canonical, so two regions of the same area hold the same rectangles.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"

namespace kgdi {

// The right and bottom edges lie outside the rectangle, so left == right covers no pixel. A
// reversed rectangle counts as empty too.
bool rect_is_empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

// Rectangles that only touch or lie apart give {0, 0, 0, 0} instead of reversed edges: {0, 0, 10,
// 10} and {10, 0, 20, 10} meet only at x = 10 and yield zeros.
RECT rect_intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (rect_is_empty(r)) r = RECT{0, 0, 0, 0};
  return r;
}

RECT rect_normalized(LONG l, LONG t, LONG r, LONG b) {
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return RECT{l, t, r, b};
}

// Corners may come in any order: {10, 10, 0, 0} becomes {0, 0, 10, 10}. A rectangle without area
// leaves rects empty, because a stored empty one would break the canonical form and make type()
// answer SIMPLEREGION.
Region Region::from_rect(const RECT& r) {
  Region g;
  RECT n = rect_normalized(r.left, r.top, r.right, r.bottom);
  if (!rect_is_empty(n)) g.rects.push_back(n);
  return g;
}

RECT Region::box() const {
  if (rects.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects[0];
  for (const RECT& r : rects) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

// The count alone decides. That works because rects holds no empty entries and an area that is one
// rectangle is stored as one.
int Region::type() const {
  if (rects.empty()) return NULLREGION;
  return rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::contains(int x, int y) const {
  for (const RECT& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool Region::intersects(const RECT& q) const {
  for (const RECT& r : rects)
    if (!rect_is_empty(rect_intersect(r, q))) return true;
  return false;
}

// Moving every rectangle by the same amount keeps their order and contacts, so the canonical form
// survives without a rebuild.
void Region::offset(int dx, int dy) {
  for (RECT& r : rects) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

namespace {

// region_combine passes a cell's top left corner. No edge runs through a cell, so that corner
// answers for the whole cell.
bool covered(const Region& g, LONG x, LONG y) {
  for (const RECT& r : g.rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool combine_cell(bool a, bool b, int mode) {
  switch (mode) {
    case RGN_AND:
      return a && b;
    case RGN_OR:
      return a || b;
    case RGN_XOR:
      return a != b;
    case RGN_DIFF:
      return a && !b;
    default:
      return a;
  }
}

}  // namespace

// Cuts the plane at every edge of both regions; each cell is wholly inside or outside
// each region, so the result is decided cell by cell and then merged into bands.
Region region_combine(const Region& a, const Region& b, int mode) {
  if (mode == RGN_COPY) return a;
  std::vector<LONG> xs, ys;
  for (const Region* g : {&a, &b})
    for (const RECT& r : g->rects) {
      xs.push_back(r.left);
      xs.push_back(r.right);
      ys.push_back(r.top);
      ys.push_back(r.bottom);
    }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Region out;
  // With no rectangles on either side there are no edges, hence no cells, and the result is the
  // empty region.
  if (xs.size() < 2 || ys.size() < 2) return out;
  std::vector<RECT> prev_band;
  std::vector<size_t> prev_index;  // indexes into out.rects of the previous band
  // Example: {0, 0, 10, 10} RGN_OR {5, 5, 15, 15} cuts x and y at 0, 5, 10, 15. The three bands
  // hold the spans 0..10, 0..15 and 5..15, which differ, so three rectangles result.
  for (size_t j = 0; j + 1 < ys.size(); ++j) {
    LONG cy = ys[j];
    std::vector<RECT> band;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      LONG cx = xs[i];
      if (!combine_cell(covered(a, cx, cy), covered(b, cx, cy), mode)) continue;
      // A cell that starts where the last span ends widens it, so neighbouring cells never stay
      // split within a band.
      if (!band.empty() && band.back().right == xs[i]) {
        band.back().right = xs[i + 1];
      } else {
        band.push_back(RECT{xs[i], ys[j], xs[i + 1], ys[j + 1]});
      }
    }
    // Merge with the band above when the spans are the same and the bands touch.
    bool same = !band.empty() && band.size() == prev_band.size();
    if (same) {
      for (size_t k = 0; k < band.size(); ++k) {
        if (band[k].left != prev_band[k].left || band[k].right != prev_band[k].right ||
            prev_band[k].bottom != band[k].top) {
          same = false;
          break;
        }
      }
    }
    if (same) {
      // Both copies must grow: out.rects is the result, while prev_band is what the next band's
      // top is compared with.
      for (size_t k = 0; k < band.size(); ++k) {
        out.rects[prev_index[k]].bottom = band[k].bottom;
        prev_band[k].bottom = band[k].bottom;
      }
    } else {
      prev_index.clear();
      for (const RECT& r : band) {
        prev_index.push_back(out.rects.size());
        out.rects.push_back(r);
      }
      // An empty band is remembered as well, which keeps equal spans above and below a gap apart.
      prev_band = band;
    }
  }
  return out;
}

}  // namespace kgdi

using namespace kgdi;

namespace {
// The pointer leads into the object behind the handle, so writing through it changes that region
// in place.
Region* region_of(HRGN h) {
  GdiObject* o = object_of(h, OBJ_REGION);
  return o ? &o->region : nullptr;
}
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto o = std::make_unique<GdiObject>();
  o->type = OBJ_REGION;
  o->region = Region::from_rect(RECT{left, top, right, bottom});
  return static_cast<HRGN>(object_add(std::move(o)));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (!r) return nullptr;
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  Region* g = region_of(region);
  if (!g) return FALSE;
  *g = Region::from_rect(RECT{left, top, right, bottom});
  return TRUE;
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  Region* d = region_of(dest);
  Region* ra = region_of(a);
  if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  Region* rb = region_of(b);
  if (mode != RGN_COPY && !rb) return ERROR;
  // The result is built apart before dest is written, so dest may be the same handle as a or b.
  // RGN_COPY never touches rb, which may be null then.
  Region result = mode == RGN_COPY ? *ra : region_combine(*ra, *rb, mode);
  *d = std::move(result);
  return d->type();
}

int GetRgnBox(HRGN region, RECT* box) {
  Region* g = region_of(region);
  if (!g || !box) return ERROR;
  *box = g->box();
  return g->type();
}

int OffsetRgn(HRGN region, int dx, int dy) {
  Region* g = region_of(region);
  if (!g) return ERROR;
  g->offset(dx, dy);
  return g->type();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  Region* g = region_of(region);
  return g && g->contains(x, y);
}

BOOL RectInRegion(HRGN region, const RECT* rect) {
  Region* g = region_of(region);
  if (!g || !rect) return FALSE;
  return g->intersects(rect_normalized(rect->left, rect->top, rect->right, rect->bottom));
}

// Comparing the lists entry by entry suffices only because equal areas have equal lists. ERROR is
// 0, so a bad handle reads like FALSE.
BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = region_of(a);
  Region* rb = region_of(b);
  if (!ra || !rb) return ERROR;
  if (ra->rects.size() != rb->rects.size()) return FALSE;
  for (size_t i = 0; i < ra->rects.size(); ++i) {
    const RECT& x = ra->rects[i];
    const RECT& y = rb->rects[i];
    if (x.left != y.left || x.top != y.top || x.right != y.right || x.bottom != y.bottom)
      return FALSE;
  }
  return TRUE;
}
