// The pixel canvas: figures are rasterised without antialiasing into coverage masks (one
// for the interior, one for the pen, which wins where both cover a pixel) and combined
// with the destination through the binary raster operation, so every operation is exact
// and repeatable per pixel. One-pixel pens on straight lines use Bresenham steps and
// leave out the last pixel, as Windows does. Text is drawn by cairo with antialiasing.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace kgdi {

// Defined in canvas_vector.cpp and declared here by hand, so both signatures must change together.
// It alters the clip, source and font of the context it is given, which is harmless here because
// text() throws its context away afterwards.
void draw_glyph_run(cairo_t* cr, const GlyphRun& run, bool vector);

namespace {

// Coverage of one figure over its bounding box: 0 none, 1 the pen (or interior), 2 the
// gap of a styled pen drawn in OPAQUE mode.
struct Mask {
  RECT box{};
  int w = 0, h = 0;
  std::vector<uint8_t> v;
  // The box must not be inverted: a negative width or height would turn into a huge size in the
  // cast. figure() returns on an empty box before it gets here.
  void init(const RECT& b) {
    box = b;
    w = b.right - b.left;
    h = b.bottom - b.top;
    v.assign(static_cast<size_t>(w) * h, 0);
  }
  // Takes canvas coordinates and drops those outside the box, so line steppers may run past the
  // clip. Value 1 overwrites anything while 2 lands only on 0, so a pixel covered by both a dash
  // and a gap ends as 1 whichever came first.
  void set(int x, int y, uint8_t value) {
    x -= box.left;
    y -= box.top;
    if (x < 0 || y < 0 || x >= w || y >= h) return;
    uint8_t& c = v[static_cast<size_t>(y) * w + x];
    if (value == 1 || c == 0) c = value;
  }
  // Unlike set() this has no bounds check: the caller must stay inside the box. figure() does so
  // by intersecting each clip rectangle with the box the masks were made from.
  uint8_t at(int x, int y) const {
    return v[static_cast<size_t>(y - box.top) * w + (x - box.left)];
  }
};

// Renders a path into a mask with cairo (no antialiasing).
template <typename PathFn>
void cairo_mask(Mask& m, uint8_t value, PathFn&& path, bool stroke, int width, int style,
                int fill_rule) {
  if (m.w <= 0 || m.h <= 0) return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, m.w, m.h);
  cairo_t* cr = cairo_create(s);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // The surface is only as large as the box, so canvas coordinates are shifted to put the box
  // corner at its pixel (0, 0). A box starting at (100, 40) maps canvas pixel (103, 41) to (3, 1).
  cairo_translate(cr, -m.box.left, -m.box.top);
  path(cr);
  if (stroke) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    double d[6];
    int n = pen_dashes(style, d);
    if (n) cairo_set_dash(cr, d, n, 0);
    cairo_stroke(cr);
  } else {
    cairo_set_fill_rule(cr,
                        fill_rule == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  }
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // Without antialiasing the alpha is either 0 or full, and the threshold turns it into a yes or
  // no. The same precedence as in Mask::set applies, so a gap stroke and a dash stroke can share
  // one mask.
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      if (data[y * stride + x] >= 128) {
        uint8_t& c = m.v[static_cast<size_t>(y) * m.w + x];
        if (value == 1 || c == 0) c = value;
      }
  cairo_surface_destroy(s);
}

// Steps of a one-pixel line from a to b, the last pixel left out; the dash position
// carries over from segment to segment as GDI's styled lines do.
struct DashState {
  const double* d = nullptr;
  int n = 0;
  int index = 0;
  int left = 0;
  bool on() const { return n == 0 || (index % 2) == 0; }
  // Called once per pixel, after that pixel was drawn. With lengths {3, 1} and left starting at 3,
  // three pixels are on, then index becomes 1 and one pixel is off, then it wraps to 0. With n at
  // 0 nothing moves and on() stays true.
  void step() {
    if (n == 0) return;
    if (--left <= 0) {
      index = (index + 1) % n;
      left = static_cast<int>(d[index]);
    }
  }
};

// dy is kept negative so that a single error term serves every direction. From (0, 0) to (4, 2),
// dx is 4, dy is -2 and err starts at 2: the pixels are (0, 0), (1, 1), (2, 1) and (3, 2), and the
// loop stops on reaching (4, 2). Equal end points draw nothing.
void bresenham(Mask& m, POINT a, POINT b, DashState& dash, bool gaps) {
  int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  int x = a.x, y = a.y;
  while (x != b.x || y != b.y) {
    if (dash.on()) {
      m.set(x, y, 1);
    } else if (gaps) {
      m.set(x, y, 2);
    }
    // The dash advances for pixels outside the mask too, so clipping part of a line does not shift
    // the dashes in the part that remains visible.
    dash.step();
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

class ImageCanvas : public Canvas {
 public:
  // The bitmap must not be null, since every method dereferences it. Drawing changes its pixels in
  // place, so there is no separate output step.
  explicit ImageCanvas(BitmapPtr bitmap) : bmp_(std::move(bitmap)) {}
  int backend() const override { return KVO_GDI_IMAGE; }
  int width() const override { return bmp_->width; }
  int height() const override { return bmp_->height; }
  Bitmap* pixels() override { return bmp_.get(); }

  void figure(const Figure& f, const Stroke& pen, const Paint& brush, int rop2,
              const Clip& clip) override {
    if (rop2 == R2_NOP || clip.empty()) return;
    // Both masks cover just the visible part of the figure, which keeps a huge figure under a
    // small clip cheap. The pen width is passed so that the bounds can allow for the stroke.
    RECT bb = rect_intersect(f.bounds(pen.width), clip.box);
    if (rect_is_empty(bb)) return;
    Mask fill, stroke;
    bool filled = brush.visible && f.closed();
    if (filled) {
      fill.init(bb);
      cairo_mask(
          fill, 1, [&](cairo_t* cr) { figure_fill_path(cr, f, pen.visible); }, false, 0, 0,
          f.fill_mode);
    }
    if (pen.visible) {
      stroke.init(bb);
      bool straight = f.kind == FigureKind::kPolyline || f.kind == FigureKind::kPolygon ||
                      f.kind == FigureKind::kRect;
      if (pen.width == 1 && straight) {
        std::vector<POINT> pts = f.points;
        if (f.kind == FigureKind::kRect) {
          // Right and bottom are exclusive, so the outline runs one pixel inside them. A box of
          // (10, 10, 20, 15) gives the corners (10, 10), (19, 10), (19, 14) and (10, 14). The
          // checks below keep an empty box from producing reversed edges.
          LONG l = f.box.left, t = f.box.top, r = f.box.right - 1, b = f.box.bottom - 1;
          if (r < l) r = l;
          if (b < t) b = t;
          pts = {POINT{l, t}, POINT{r, t}, POINT{r, b}, POINT{l, b}};
        }
        double d[6];
        DashState dash;
        dash.d = d;
        dash.n = pen_dashes(pen.style, d);
        if (dash.n) dash.left = static_cast<int>(d[0]);
        // Each segment omits its end point, which the next segment draws as its start, so a shared
        // corner takes one dash step rather than two. The one DashState goes through all segments,
        // including the closing one.
        for (size_t i = 0; i + 1 < pts.size(); ++i)
          bresenham(stroke, pts[i], pts[i + 1], dash, pen.opaque_gaps);
        // Closed figures get the edge back to the first point. A polyline does not, so its final
        // point stays undrawn.
        if (f.kind != FigureKind::kPolyline && pts.size() > 1)
          bresenham(stroke, pts.back(), pts.front(), dash, pen.opaque_gaps);
        if (f.kind != FigureKind::kPolyline && pts.size() == 1) stroke.set(pts[0].x, pts[0].y, 1);
      } else {
        auto path = [&](cairo_t* cr) { figure_stroke_path(cr, f, pen.width); };
        // The gaps are stroked as a solid line of value 2 and the dashes as value 1 over it, so
        // what is left at 2 is exactly the space between dashes.
        if (pen.opaque_gaps) cairo_mask(stroke, 2, path, true, pen.width, PS_SOLID, 0);
        cairo_mask(stroke, 1, path, true, pen.width, pen.style, 0);
      }
    }
    bool mono = bmp_->mono();
    uint32_t pen_px = mono ? mono_px(pen.color) : pen.color;
    uint32_t gap_px = mono ? mono_px(pen.bk) : pen.bk;
    // The mask has settled which colour wins, so each pixel is combined once. That needs clip
    // rectangles that do not overlap, or an XOR would be applied twice and cancel itself. They
    // must also lie inside the bitmap, as rows are indexed without a check.
    for (const RECT& c : clip.rects) {
      RECT r = rect_intersect(c, bb);
      for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = &bmp_->px[static_cast<size_t>(y) * bmp_->width];
        for (int x = r.left; x < r.right; ++x) {
          // The stroke mask is initialised only for a visible pen, so it must not be read
          // otherwise.
          uint8_t s = pen.visible ? stroke.at(x, y) : 0;
          uint32_t src;
          if (s == 1) {
            src = pen_px;
          } else if (s == 2) {
            src = gap_px;
          } else if (filled && fill.at(x, y)) {
            // When the brush gives no colour for this position the destination pixel stays
            // untouched, rather than being combined with a zero.
            if (!brush.at(x, y, &src)) continue;
            if (mono) src = mono_px(src);
          } else {
            continue;
          }
          uint32_t out = rop2_apply(rop2, row[x], src);
          // A monochrome bitmap also holds 32 bits per pixel, so the result is reduced again after
          // the operation to keep just its two values in the buffer.
          row[x] = mono ? mono_px(out) : out;
        }
      }
    }
  }

  void fill(const RECT& rect, DWORD rop, const Paint& brush, const Clip& clip) override {
    // An invisible brush stops the call only if the operation reads the pattern. Other operations
    // run without asking the brush, with 0 as pattern and source.
    bool pattern = rop3_uses_pattern(rop);
    if (pattern && !brush.visible) return;
    bool mono = bmp_->mono();
    for (const RECT& c : clip.rects) {
      RECT r = rect_intersect(c, rect);
      for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = &bmp_->px[static_cast<size_t>(y) * bmp_->width];
        for (int x = r.left; x < r.right; ++x) {
          uint32_t p = 0;
          if (pattern && !brush.at(x, y, &p)) continue;
          if (mono) p = mono_px(p);
          uint32_t out = rop3_apply(rop, row[x], 0, p);
          row[x] = mono ? mono_px(out) : out;
        }
      }
    }
  }

  void blit(const RECT& dst, const Bitmap& src, const RECT& sr, DWORD rop, const Paint& brush,
            int stretch, uint32_t fg, uint32_t bg, uint32_t src_bk, const Clip& clip) override {
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
    bool pattern = rop3_uses_pattern(rop);
    bool mono = bmp_->mono();
    for (const RECT& c : clip.rects) {
      RECT r = rect_intersect(c, dst);
      for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = &bmp_->px[static_cast<size_t>(y) * bmp_->width];
        // Scales the destination offset to a source range, in 64 bits so the product cannot
        // overflow. Shrinking 10 source rows to 4 gives the ranges 0-2, 2-5, 5-7 and 7-10, ends
        // exclusive, so each source row is used once. When enlarging, a range may come out empty
        // and is widened to one row below; columns work the same way.
        int sy0 = sr.top + static_cast<int>(static_cast<int64_t>(y - dst.top) * sh / dh);
        int sy1 = sr.top + static_cast<int>(static_cast<int64_t>(y - dst.top + 1) * sh / dh);
        if (sy1 <= sy0) sy1 = sy0 + 1;
        for (int x = r.left; x < r.right; ++x) {
          int sx0 = sr.left + static_cast<int>(static_cast<int64_t>(x - dst.left) * sw / dw);
          int sx1 = sr.left + static_cast<int>(static_cast<int64_t>(x - dst.left + 1) * sw / dw);
          if (sx1 <= sx0) sx1 = sx0 + 1;
          uint32_t s = sample(src, sx0, sy0, sx1, sy1, stretch);
          // A monochrome source takes the two colours given: nonzero pixels become bg and zero
          // pixels fg. In the other direction, the next line makes pixels equal to src_bk white
          // and the rest black. Both happen after sampling, so the stretch mode works on the
          // source's own values.
          if (src.mono() && !mono) s = s ? bg : fg;
          if (!src.mono() && mono) s = s == src_bk ? 0xFFFFFFu : 0u;
          uint32_t p = 0;
          if (pattern) {
            if (!brush.visible) continue;
            if (!brush.at(x, y, &p)) continue;
          }
          uint32_t out = rop3_apply(rop, row[x], s, p);
          row[x] = mono ? mono_px(out) : out;
        }
      }
    }
  }

  void text(const GlyphRun& run, const Clip& clip) override {
    if (clip.empty()) return;
    // Cairo draws straight into the bitmap's memory, which needs rows of 32-bit pixels without
    // padding. The surface is flushed and destroyed before the loops below read that memory.
    cairo_surface_t* s = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(bmp_->px.data()), CAIRO_FORMAT_RGB24, bmp_->width,
        bmp_->height, bmp_->width * 4);
    cairo_t* cr = cairo_create(s);
    for (const RECT& c : clip.rects)
      cairo_rectangle(cr, c.left, c.top, c.right - c.left, c.bottom - c.top);
    cairo_clip(cr);
    draw_glyph_run(cr, run, false);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    if (bmp_->mono()) {
      // Antialiased edges have no place in a monochrome bitmap, so the cell's pixels are brought
      // back to two values.
      RECT r = rect_intersect(run.cell, RECT{0, 0, bmp_->width, bmp_->height});
      for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) {
          uint32_t& p = bmp_->px[static_cast<size_t>(y) * bmp_->width + x];
          p = mono_px(p);
        }
    }
    // cairo leaves the unused top byte of RGB24 undefined; keep it 0 where glyphs went.
    LONG grow = static_cast<LONG>(run.font.em) + 2;
    RECT ink{run.cell.left - grow, run.cell.top - grow, run.cell.right + grow,
             run.cell.bottom + grow};
    RECT r = rect_intersect(rect_intersect(clip.box, ink), RECT{0, 0, bmp_->width, bmp_->height});
    // Other code compares whole 32-bit values, as blit() does with src_bk, so a stray top byte
    // would make equal colours differ.
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        bmp_->px[static_cast<size_t>(y) * bmp_->width + x] &= 0xFFFFFFu;
  }

  // False means that the point lies in none of the clip rectangles and nothing was written. The
  // colour replaces the old pixel without a raster operation.
  bool set_pixel(int x, int y, uint32_t color, const Clip& clip) override {
    for (const RECT& c : clip.rects)
      if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) {
        bmp_->px[static_cast<size_t>(y) * bmp_->width + x] = bmp_->mono() ? mono_px(color) : color;
        return true;
      }
    return false;
  }

  bool get_pixel(int x, int y, uint32_t* out) override {
    if (x < 0 || y < 0 || x >= bmp_->width || y >= bmp_->height) return false;
    *out = bmp_->px[static_cast<size_t>(y) * bmp_->width + x];
    return true;
  }

 private:
  // One destination pixel from source pixels [x0, x1) x [y0, y1): nearest for
  // COLORONCOLOR, AND of the covered pixels for BLACKONWHITE, OR for WHITEONBLACK,
  // the average for HALFTONE.
  static uint32_t sample(const Bitmap& src, int x0, int y0, int x1, int y1, int mode) {
    auto at = [&](int x, int y) {
      x = std::clamp(x, 0, src.width - 1);
      y = std::clamp(y, 0, src.height - 1);
      return src.px[static_cast<size_t>(y) * src.width + x];
    };
    if (mode == COLORONCOLOR || (x1 - x0 == 1 && y1 - y0 == 1)) return at(x0, y0);
    // Each start value is neutral for its operation: all ones for AND, zero for OR. So one black
    // pixel among white ones makes the AND result black, and one white pixel among black ones
    // makes the OR result white.
    uint32_t acc = mode == BLACKONWHITE ? 0xFFFFFFu : 0u;
    unsigned r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        uint32_t p = at(x, y);
        if (mode == BLACKONWHITE)
          acc &= p;
        else if (mode == WHITEONBLACK)
          acc |= p;
        r += (p >> 16) & 0xFF, g += (p >> 8) & 0xFF, b += p & 0xFF, ++n;
      }
    // Channels are averaged separately and rounded down: 0xFF0000 and 0x0000FF give 127 for red
    // and for blue, so 0x7F007F.
    if (mode == HALFTONE) return ((r / n) << 16) | ((g / n) << 8) | (b / n);
    return acc;
  }

  BitmapPtr bmp_;
};

}  // namespace

// The canvas draws into the bitmap handed in, which must be non-null and already have its size and
// pixels.
std::unique_ptr<Canvas> make_image_canvas(BitmapPtr bitmap) {
  return std::make_unique<ImageCanvas>(std::move(bitmap));
}

}  // namespace kgdi
