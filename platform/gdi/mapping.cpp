// Mapping modes: window and viewport origins and extents and the conversions between
// logical and device units. A conversion is (v - window origin) * viewport extent /
// window extent + viewport origin, rounded to the nearest integer (halves away from zero)
// as MulDiv rounds, so LPtoDP and DPtoLP agree with the library's own MulDiv arithmetic.
#include <cmath>
#include <cstdlib>

#include "platform/gdi/gdi_internal.h"

namespace kgdi {
namespace {

// Works on magnitudes in 64 bits: half the divisor is added before dividing, and the sign goes
// back on at the end, so negative values mirror positive ones. 5 * 96 / 254 is (480 + 127) / 254 =
// 2, and -5 gives -2.
LONG muldiv_round(int64_t a, int64_t b, int64_t c) {
  // With a zero divisor the result is 0, so a point conversion yields just the origin that it
  // adds.
  if (c == 0) return 0;
  if (b == c) return static_cast<LONG>(a);  // a one-to-one scale, as most contexts have
  int64_t p = a * b;
  bool neg = (p < 0) != (c < 0);
  int64_t ap = p < 0 ? -p : p;
  int64_t ac = c < 0 ? -c : c;
  int64_t q = (ap + ac / 2) / ac;
  return static_cast<LONG>(neg ? -q : q);
}

// Only these two modes let callers change the extents; set_extent and scale_extent leave the fixed
// modes as they are.
bool scalable(const Dc* dc) {
  return dc->a.map_mode == MM_ISOTROPIC || dc->a.map_mode == MM_ANISOTROPIC;
}

// MM_ISOTROPIC: the viewport extent of the larger scale shrinks to the smaller one, so
// that a logical unit is as long on both axes (pixel aspect from the device's dpi).
void fix_isotropic(Dc* dc) {
  if (dc->a.map_mode != MM_ISOTROPIC) return;
  DcAttrs& a = dc->a;
  // Viewport pixels over dpi are inches, so xdim and ydim are the inches one logical unit covers
  // on each axis. Signs are dropped, as a flipped axis has the same scale.
  double xdim = std::fabs(static_cast<double>(a.viewport_ext.cx) /
                          (static_cast<double>(dc->caps.dpi_x) * a.window_ext.cx));
  double ydim = std::fabs(static_cast<double>(a.viewport_ext.cy) /
                          (static_cast<double>(dc->caps.dpi_y) * a.window_ext.cy));
  if (xdim > ydim) {
    // The sign is taken before shrinking, because the result may round to 0. The extent then
    // becomes 1 or -1, which keeps the axis direction and a usable divisor for dp_to_lp.
    LONG mincx = a.viewport_ext.cx >= 0 ? 1 : -1;
    // With window 100 x 100, viewport 200 x 100 and equal dpi, xdim is twice ydim, so cx drops
    // from 200 to 100.
    a.viewport_ext.cx = static_cast<LONG>(std::floor(a.viewport_ext.cx * ydim / xdim + 0.5));
    if (!a.viewport_ext.cx) a.viewport_ext.cx = mincx;
  } else if (ydim > xdim) {
    LONG mincy = a.viewport_ext.cy >= 0 ? 1 : -1;
    a.viewport_ext.cy = static_cast<LONG>(std::floor(a.viewport_ext.cy * xdim / ydim + 0.5));
    if (!a.viewport_ext.cy) a.viewport_ext.cy = mincy;
  }
}

// One inch is units_per_inch logical units and dpi pixels. The negative y extent makes logical y
// grow upwards: in MM_LOMETRIC at 96 dpi, y = 254 lands 96 pixels above the viewport origin.
void metric_extents(Dc* dc, LONG units_per_inch) {
  dc->a.window_ext = SIZE{units_per_inch, units_per_inch};
  dc->a.viewport_ext = SIZE{dc->caps.dpi_x, -dc->caps.dpi_y};
}

}  // namespace

// The origin is subtracted in 64 bits so that far-apart values don't overflow. With window origin
// 10, viewport origin 5 and extents 254 and 96, x = 264 becomes 254 * 96 / 254 + 5 = 101.
POINT lp_to_dp(const Dc* dc, LONG x, LONG y) {
  const DcAttrs& a = dc->a;
  return POINT{
      muldiv_round(static_cast<int64_t>(x) - a.window_org.x, a.viewport_ext.cx, a.window_ext.cx) +
          a.viewport_org.x,
      muldiv_round(static_cast<int64_t>(y) - a.window_org.y, a.viewport_ext.cy, a.window_ext.cy) +
          a.viewport_org.y};
}

// Mirrors lp_to_dp with origins and extents swapped. Each way rounds, so a round trip may lose
// units: at 96 pixels per 254 units, logical 1 maps to device 0 and back to 0.
POINT dp_to_lp(const Dc* dc, LONG x, LONG y) {
  const DcAttrs& a = dc->a;
  return POINT{
      muldiv_round(static_cast<int64_t>(x) - a.viewport_org.x, a.window_ext.cx, a.viewport_ext.cx) +
          a.window_org.x,
      muldiv_round(static_cast<int64_t>(y) - a.viewport_org.y, a.window_ext.cy, a.viewport_ext.cy) +
          a.window_org.y};
}

// Lengths ignore the origins and lose their sign, so a flipped axis still gives a positive size. A
// small length can round to 0.
LONG width_to_device(const Dc* dc, LONG w) {
  return std::labs(muldiv_round(w, dc->a.viewport_ext.cx, dc->a.window_ext.cx));
}
LONG height_to_device(const Dc* dc, LONG h) {
  return std::labs(muldiv_round(h, dc->a.viewport_ext.cy, dc->a.window_ext.cy));
}
LONG width_to_logical(const Dc* dc, LONG w) {
  return std::labs(muldiv_round(w, dc->a.window_ext.cx, dc->a.viewport_ext.cx));
}
LONG height_to_logical(const Dc* dc, LONG h) {
  return std::labs(muldiv_round(h, dc->a.window_ext.cy, dc->a.viewport_ext.cy));
}

// Keeps the fraction that height_to_device rounds away, as font_resolve takes a scale and not a
// length. MM_LOMETRIC at 96 dpi gives about 0.378.
double device_yscale(const Dc* dc) {
  return std::fabs(static_cast<double>(dc->a.viewport_ext.cy) / dc->a.window_ext.cy);
}

// The corners are mapped as points, so rectangles that share a logical edge share the device edge
// too. Normalising comes last because a negative extent swaps top and bottom.
RECT rect_to_device(const Dc* dc, LONG l, LONG t, LONG r, LONG b) {
  POINT p = lp_to_dp(dc, l, t);
  POINT q = lp_to_dp(dc, r, b);
  return rect_normalized(p.x, p.y, q.x, q.y);
}

}  // namespace kgdi

using namespace kgdi;

// Returns the previous mode, or 0 for a bad handle or mode. The origins stay as they were; only
// the extents follow the mode.
int SetMapMode(HDC h, int mode) {
  Dc* dc = dc_of(h);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  // A metafile context records the call and also applies it to its own state, so later queries and
  // return values are right.
  if (dc->metafile) mf_add(dc, kMfSetMapMode, {mode});
  int old = dc->a.map_mode;
  // Selecting a scalable mode again must not reset the extents the caller has set. The fixed modes
  // can run through the switch again, as they get the same extents.
  if (mode == old && (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC)) return old;
  switch (mode) {
    case MM_TEXT:
      dc->a.window_ext = SIZE{1, 1};
      dc->a.viewport_ext = SIZE{1, 1};
      break;
    case MM_LOMETRIC:
    // MM_ISOTROPIC starts with the extents of MM_LOMETRIC, until the caller sets others.
    case MM_ISOTROPIC:
      metric_extents(dc, 254);
      break;
    case MM_HIMETRIC:
      metric_extents(dc, 2540);
      break;
    case MM_LOENGLISH:
      metric_extents(dc, 100);
      break;
    case MM_HIENGLISH:
      metric_extents(dc, 1000);
      break;
    case MM_TWIPS:
      metric_extents(dc, 1440);
      break;
    // Keeps the extents of the mode before it, so coming from MM_TEXT it starts at 1:1.
    case MM_ANISOTROPIC:
      break;
  }
  dc->a.map_mode = mode;
  return old;
}

int GetMapMode(HDC h) {
  Dc* dc = dc_of(h);
  return dc ? dc->a.map_mode : 0;
}

namespace {
// Shared body of the origin setters; field picks the window or viewport origin. An offset is
// recorded as an offset under its own op, so playback moves the target's origin relative to where
// it is.
BOOL set_point(HDC h, POINT DcAttrs::*field, int x, int y, POINT* old, bool offset, int op) {
  Dc* dc = dc_of(h);
  if (!dc) return FALSE;
  if (dc->metafile) mf_add(dc, op, {x, y});
  POINT& p = dc->a.*field;
  // Copied before the change, since p refers to the live origin.
  if (old) *old = p;
  if (offset) {
    p.x += x;
    p.y += y;
  } else {
    p = POINT{x, y};
  }
  return TRUE;
}

BOOL get_point(HDC h, POINT DcAttrs::*field, POINT* out) {
  Dc* dc = dc_of(h);
  if (!dc || !out) return FALSE;
  *out = dc->a.*field;
  return TRUE;
}

BOOL set_extent(HDC h, SIZE DcAttrs::*field, int x, int y, SIZE* old, int op) {
  Dc* dc = dc_of(h);
  if (!dc) return FALSE;
  if (old) *old = dc->a.*field;
  // In a fixed mode the call succeeds and reports the old extent, but neither changes nor records
  // anything.
  if (!scalable(dc)) return TRUE;
  // Extents serve as divisors, so a zero is refused, and before mf_add, so that a rejected call
  // leaves no record.
  if (x == 0 || y == 0) return FALSE;
  if (dc->metafile) mf_add(dc, op, {x, y});
  dc->a.*field = SIZE{x, y};
  // Setting either extent can shrink the viewport. From the initial 254 and 96, -96 at 96 dpi, a
  // window extent of 1000 x 500 turns the viewport's cy into -48. What was shrunk is not
  // remembered, so callers set the window extent first.
  fix_isotropic(dc);
  return TRUE;
}

BOOL scale_extent(HDC h, SIZE DcAttrs::*field, int xn, int xd, int yn, int yd, SIZE* old, int op) {
  Dc* dc = dc_of(h);
  if (!dc) return FALSE;
  if (old) *old = dc->a.*field;
  if (!scalable(dc)) return TRUE;
  if (xd == 0 || yd == 0) return FALSE;
  SIZE& e = dc->a.*field;
  // Multiplies before dividing, in 64 bits, and truncates towards zero: 5 scaled by 1/2 becomes 2.
  LONG nx = static_cast<LONG>(static_cast<int64_t>(e.cx) * xn / xd);
  LONG ny = static_cast<LONG>(static_cast<int64_t>(e.cy) * yn / yd);
  // An extent of 1 scaled by 1/2 would become 0, so the call fails and both extents stay
  // unchanged.
  if (nx == 0 || ny == 0) return FALSE;
  // The factors are recorded, not the result, so playback scales the extent the target has then.
  if (dc->metafile) mf_add(dc, op, {xn, xd, yn, yd});
  e = SIZE{nx, ny};
  fix_isotropic(dc);
  return TRUE;
}
}  // namespace

BOOL SetWindowOrgEx(HDC h, int x, int y, POINT* old) {
  return set_point(h, &DcAttrs::window_org, x, y, old, false, kMfSetWindowOrg);
}
BOOL GetWindowOrgEx(HDC h, POINT* origin) { return get_point(h, &DcAttrs::window_org, origin); }
BOOL OffsetWindowOrgEx(HDC h, int dx, int dy, POINT* old) {
  return set_point(h, &DcAttrs::window_org, dx, dy, old, true, kMfOffsetWindowOrg);
}
BOOL SetViewportOrgEx(HDC h, int x, int y, POINT* old) {
  return set_point(h, &DcAttrs::viewport_org, x, y, old, false, kMfSetViewportOrg);
}
BOOL GetViewportOrgEx(HDC h, POINT* origin) { return get_point(h, &DcAttrs::viewport_org, origin); }
BOOL OffsetViewportOrgEx(HDC h, int dx, int dy, POINT* old) {
  return set_point(h, &DcAttrs::viewport_org, dx, dy, old, true, kMfOffsetViewportOrg);
}
BOOL SetWindowExtEx(HDC h, int x, int y, SIZE* old) {
  return set_extent(h, &DcAttrs::window_ext, x, y, old, kMfSetWindowExt);
}
BOOL GetWindowExtEx(HDC h, SIZE* extent) {
  Dc* dc = dc_of(h);
  if (!dc || !extent) return FALSE;
  *extent = dc->a.window_ext;
  return TRUE;
}
BOOL SetViewportExtEx(HDC h, int x, int y, SIZE* old) {
  return set_extent(h, &DcAttrs::viewport_ext, x, y, old, kMfSetViewportExt);
}
// Gives the extent in force, which in MM_ISOTROPIC may be smaller than the one last set.
BOOL GetViewportExtEx(HDC h, SIZE* extent) {
  Dc* dc = dc_of(h);
  if (!dc || !extent) return FALSE;
  *extent = dc->a.viewport_ext;
  return TRUE;
}
BOOL ScaleViewportExtEx(HDC h, int xnum, int xdenom, int ynum, int ydenom, SIZE* old) {
  return scale_extent(h, &DcAttrs::viewport_ext, xnum, xdenom, ynum, ydenom, old,
                      kMfScaleViewportExt);
}
BOOL ScaleWindowExtEx(HDC h, int xnum, int xdenom, int ynum, int ydenom, SIZE* old) {
  return scale_extent(h, &DcAttrs::window_ext, xnum, xdenom, ynum, ydenom, old, kMfScaleWindowExt);
}

namespace {

// Whether logical and device units are the same points, as in a fresh context: no origins
// and equal, non-zero extents, so that either conversion leaves every point as it is.
bool one_to_one(const DcAttrs& a) {
  // Zero extents are excluded because muldiv_round gives 0 for them and not the point itself.
  return a.window_org.x == 0 && a.window_org.y == 0 && a.viewport_org.x == 0 &&
         a.viewport_org.y == 0 && a.window_ext.cx == a.viewport_ext.cx &&
         a.window_ext.cy == a.viewport_ext.cy && a.window_ext.cx != 0 && a.window_ext.cy != 0;
}

}  // namespace

BOOL LPtoDP(HDC h, POINT* points, int count) {
  Dc* dc = dc_of(h);
  // A null array is accepted when count is 0; a negative count fails.
  if (!dc || (!points && count > 0) || count < 0) return FALSE;
  if (one_to_one(dc->a)) return TRUE;
  for (int i = 0; i < count; ++i) points[i] = lp_to_dp(dc, points[i].x, points[i].y);
  return TRUE;
}

BOOL DPtoLP(HDC h, POINT* points, int count) {
  Dc* dc = dc_of(h);
  if (!dc || (!points && count > 0) || count < 0) return FALSE;
  if (one_to_one(dc->a)) return TRUE;
  // Converts in place; both coordinates are read before the point is overwritten.
  for (int i = 0; i < count; ++i) points[i] = dp_to_lp(dc, points[i].x, points[i].y);
  return TRUE;
}
