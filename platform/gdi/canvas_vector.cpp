// The PDF canvas (a cairo stream surface) and what the canvases share: glyph runs, PNG
// output and whole-file writes. A vector surface cannot read back its pixels, so raster
// operations that depend on the destination are approximated as kelvo/win_gdi_backend.h
// describes: half opacity in the colour the operation gives on white.
#include <cairo-pdf.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

#include "kelvo/output_file.h"
#include "platform/gdi/gdi_internal.h"

namespace kgdi {

// Paints the background, then narrows the clip, then draws the glyphs and the bars. The clip, font
// and source it sets stay on the context, so the caller has to save and restore around it, as
// VectorCanvas does with begin() and end(), or discard the context.
void draw_glyph_run(cairo_t* cr, const GlyphRun& run, bool vector) {
  if (run.opaque) {
    cairo_set_source_rgb(cr, ((run.bk >> 16) & 0xFF) / 255.0, ((run.bk >> 8) & 0xFF) / 255.0,
                         (run.bk & 0xFF) / 255.0);
    cairo_rectangle(cr, run.cell.left, run.cell.top, run.cell.right - run.cell.left,
                    run.cell.bottom - run.cell.top);
    cairo_fill(cr);
  }
  // The clip is set after the background, so the background fills the whole cell while glyphs and
  // bars are cut to the rectangle.
  if (run.clipped) {
    cairo_rectangle(cr, run.clip_rect.left, run.clip_rect.top,
                    run.clip_rect.right - run.clip_rect.left,
                    run.clip_rect.bottom - run.clip_rect.top);
    cairo_clip(cr);
  }
  cairo_set_source_rgb(cr, ((run.color >> 16) & 0xFF) / 255.0, ((run.color >> 8) & 0xFF) / 255.0,
                       (run.color & 0xFF) / 255.0);
  cairo_font_face_t* face = font_cairo_face(run.font);
  // Without a font face or glyphs the bars are still drawn below.
  if (face && !run.glyphs.empty()) {
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, run.font.em);
    cairo_font_options_t* o = cairo_font_options_create();
    // The glyphs carry positions worked out beforehand, so hinting is turned off to keep cairo
    // from adjusting metrics or outlines to the pixel grid.
    cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(o, vector ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
    cairo_show_glyphs(cr, run.glyphs.data(), static_cast<int>(run.glyphs.size()));
  }
  for (const RECT& b : run.bars) {
    cairo_rectangle(cr, b.left, b.top, b.right - b.left, b.bottom - b.top);
    cairo_fill(cr);
  }
}

// Null means that the brush has no tile: it is neither hatched nor a bitmap brush, or its bitmap
// is missing or empty. Otherwise the caller owns the surface and must destroy it.
cairo_surface_t* brush_tile(const Paint& brush) {
  if (brush.style != BS_HATCHED && brush.style != BS_PATTERN) return nullptr;
  if (brush.style == BS_PATTERN && !brush.pattern) return nullptr;
  int w = brush.style == BS_HATCHED ? 8 : brush.pattern->width;
  int h = brush.style == BS_HATCHED ? 8 : brush.pattern->height;
  if (w <= 0 || h <= 0) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t p = 0;
      // The origin is added so that tile pixel (0, 0) is the brush's pixel at its origin. Whoever
      // paints the tile has to place it at the origin again, as tile_pattern() does with its
      // matrix.
      bool on = brush.at(x + brush.origin.x, y + brush.origin.y, &p);
      // ARGB32 holds premultiplied colour. Fully opaque pixels keep their channels as they are,
      // and a pixel the brush leaves out must be zero in all four bytes.
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = on ? (0xFF000000u | p) : 0u;
    }
  cairo_surface_mark_dirty(s);
  return s;
}

// Makes an image with one pixel per source pixel, whatever the destination size, with the raster
// operation applied against white. It does not check the sizes: both rectangles must be positive,
// which the two blit() methods test first. The caller destroys the surface.
cairo_surface_t* blit_source_image(const RECT& dst, const Bitmap& src, const RECT& sr, DWORD rop,
                                   const Paint& brush, uint32_t fg, uint32_t bg) {
  int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
  int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sw, sh);
  unsigned char* data = cairo_image_surface_get_data(img);
  int stride = cairo_image_surface_get_stride(img);
  bool pattern = rop3_uses_pattern(rop);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      // A source rectangle reaching beyond the bitmap repeats the nearest edge pixel, so the index
      // stays valid.
      int sx = std::min(std::max(sr.left + x, 0), src.width - 1);
      int sy = std::min(std::max(sr.top + y, 0), src.height - 1);
      uint32_t s = src.px[static_cast<size_t>(sy) * src.width + sx];
      if (src.mono()) s = s ? bg : fg;
      uint32_t p = 0;
      // The brush is fixed to the destination, so it is sampled where this source pixel will land:
      // when 10 pixels stretch to 20, source pixel 3 reads the brush at dst.left + 6. The value
      // stays 0 if the brush is invisible.
      if (pattern && brush.visible) brush.at(dst.left + x * dw / sw, dst.top + y * dh / sh, &p);
      reinterpret_cast<uint32_t*>(data + y * stride)[x] = rop3_apply(rop, 0xFFFFFF, s, p);
    }
  cairo_surface_mark_dirty(img);
  return img;
}

// Only a return value of exactly 1 counts as success.
bool write_file_atomic(const std::string& path, const std::vector<unsigned char>& bytes) {
  return kvoWriteOutputFile(path.c_str(), bytes.data(), bytes.size()) == 1;
}

namespace {

// Receives both the PDF stream and PNG data. Cairo may call it many times, up to the finishing of
// the surface, so the vector must live until then.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<unsigned char>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

void set_px(cairo_t* cr, uint32_t p, double alpha) {
  cairo_set_source_rgba(cr, ((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0,
                        (p & 0xFF) / 255.0, alpha);
}

// A repeating cairo pattern over a brush tile (hatch with a transparent background when
// the background mode is TRANSPARENT).
cairo_pattern_t* tile_pattern(cairo_surface_t* tile, POINT origin) {
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(tile);
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -origin.x, -origin.y);
  cairo_pattern_set_matrix(pat, &m);
  return pat;
}

// The brush tiles of one document, each kept once, with the opacity of the paint baked
// into the tile: a PDF writes a surface it has seen before as a reference to the same
// image, and a tile that carries its own opacity needs no soft-mask group, so a thousand
// shadows in one brush cost one image and a thousand small patterns.
class TileCache {
 public:
  TileCache() = default;
  // The destructor destroys the surfaces, so a copied cache would destroy each of them a second
  // time.
  TileCache(const TileCache&) = delete;
  TileCache& operator=(const TileCache&) = delete;
  ~TileCache() {
    for (Entry& e : entries_) cairo_surface_destroy(e.surface);
  }
  // The pattern of the brush painted at the opacity (1 or 0.5); null for a solid or null
  // brush.
  cairo_pattern_t* pattern(const Paint& brush, double alpha) {
    cairo_surface_t* tile = brush_tile(brush);
    if (!tile) return nullptr;
    int w = cairo_image_surface_get_width(tile), h = cairo_image_surface_get_height(tile);
    int stride = cairo_image_surface_get_stride(tile);
    cairo_surface_flush(tile);
    unsigned char* data = cairo_image_surface_get_data(tile);
    if (alpha < 1.0) {
      // Premultiplied pixels: every channel scales with the opacity.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 4; ++x) {
          // Alpha is scaled by the same rule as the colours, so no colour ends up above its alpha:
          // at 0.5 a byte of 255 becomes 128 and 0 stays 0.
          unsigned char& c = data[y * stride + x];
          c = static_cast<unsigned char>(c * alpha + 0.5);
        }
      cairo_surface_mark_dirty(tile);
    }
    // The comparison comes after the opacity was baked in, so one brush used at 1 and at 0.5 takes
    // two entries. The origin is left out of it: it goes into each pattern's matrix, and the same
    // brush moved elsewhere shares the tile.
    std::vector<unsigned char> bytes(data, data + static_cast<size_t>(stride) * h);
    for (Entry& e : entries_)
      if (e.width == w && e.height == h && e.bytes == bytes) {
        cairo_surface_destroy(tile);
        return tile_pattern(e.surface, brush.origin);
      }
    // The new entry takes over the tile, so it must not be destroyed here, unlike the duplicate
    // above.
    entries_.push_back(Entry{w, h, std::move(bytes), tile});
    return tile_pattern(tile, brush.origin);
  }

 private:
  struct Entry {
    int width, height;
    std::vector<unsigned char> bytes;
    cairo_surface_t* surface;
  };
  std::vector<Entry> entries_;
};

class VectorCanvas : public Canvas {
 public:
  // The page is sized in points and the context scaled by 72 / dpi, so all drawing below uses
  // device pixels: at 96 dpi a width of 800 is a page of 600 points. The dpi must not be zero.
  // Cairo writes into out while drawing and in finish(), so the vector must outlive both.
  VectorCanvas(int kind, int width, int height, int dpi, std::vector<unsigned char>* out,
               const std::string& title)
      : kind_(kind), w_(width), h_(height) {
    double wpt = width * 72.0 / dpi, hpt = height * 72.0 / dpi;
    surface_ = cairo_pdf_surface_create_for_stream(append_bytes, out, wpt, hpt);
    // A fixed date keeps the clock out of the file, so that the time of drawing makes no
    // difference to its bytes.
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, "2000-01-01T00:00:00");
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "Kelvo");
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cr_ = cairo_create(surface_);
    cairo_scale(cr_, 72.0 / dpi, 72.0 / dpi);
  }
  // After finish() both pointers are null and nothing is left to do. A canvas dropped without
  // finish() releases them here, before the tile cache is destroyed as a member.
  ~VectorCanvas() override {
    if (cr_) cairo_destroy(cr_);
    if (surface_) cairo_surface_destroy(surface_);
  }
  // Cairo reports failure through a status rather than a null pointer, so both objects have to be
  // asked. After finish() this is false, because the surface is gone.
  bool ok() const {
    return surface_ && cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS &&
           cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
  }
  int backend() const override { return kind_; }
  int width() const override { return w_; }
  int height() const override { return h_; }

  void figure(const Figure& f, const Stroke& pen, const Paint& brush, int rop2,
              const Clip& clip) override {
    if (rop2 == R2_NOP || clip.empty()) return;
    begin(clip);
    if (brush.visible && f.closed()) {
      figure_fill_path(cr_, f, pen.visible);
      // The fill rule, line settings and dash set in this method last until end() restores the
      // state, so no call sees those of the one before.
      cairo_set_fill_rule(
          cr_, f.fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
      if (brush.style == BS_SOLID) {
        set_rop_color(brush.color, rop2);
        cairo_fill(cr_);
      } else if (cairo_pattern_t* pat = tiles_.pattern(brush, rop2_reads_dest(rop2) ? 0.5 : 1.0)) {
        // A pattern under an operation that reads the destination: the pattern itself,
        // translucent.
        cairo_set_source(cr_, pat);
        cairo_fill(cr_);
        cairo_pattern_destroy(pat);
      }
    }
    if (pen.visible) {
      figure_stroke_path(cr_, f, pen.width);
      cairo_set_line_width(cr_, pen.width);
      cairo_set_line_cap(cr_, pen.width > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
      cairo_set_line_join(cr_, pen.width > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
      if (pen.opaque_gaps) {
        set_rop_color(pen.bk, rop2);
        // The path is kept for the dashes that follow. This first stroke has to come before
        // cairo_set_dash, since it must be unbroken to show the background colour in the gaps.
        cairo_stroke_preserve(cr_);
      }
      double d[6];
      int n = pen_dashes(pen.style, d);
      if (n) cairo_set_dash(cr_, d, n, 0);
      set_rop_color(pen.color, rop2);
      cairo_stroke(cr_);
    }
    end();
  }

  void fill(const RECT& r, DWORD rop, const Paint& brush, const Clip& clip) override {
    if (clip.empty() || rect_is_empty(r)) return;
    bool pattern = rop3_uses_pattern(rop);
    if (pattern && !brush.visible) return;
    begin(clip);
    cairo_rectangle(cr_, r.left, r.top, r.right - r.left, r.bottom - r.top);
    double alpha = rop3_uses_dest(rop) ? 0.5 : 1.0;
    if (brush.style == BS_SOLID || !pattern) {
      // The colour the operation gives on white, with a source of 0. If the operation reads the
      // pattern, the brush is known to be visible at this point.
      set_px(cr_, rop3_apply(rop, 0xFFFFFF, 0, brush.visible ? brush.color : 0), alpha);
      cairo_fill(cr_);
    } else if (cairo_pattern_t* pat = tiles_.pattern(brush, alpha)) {
      cairo_set_source(cr_, pat);
      // The context holds its own reference to the source, so the pattern can be released before
      // the fill.
      cairo_pattern_destroy(pat);
      cairo_fill(cr_);
    }
    end();
  }

  void blit(const RECT& dst, const Bitmap& src, const RECT& sr, DWORD rop, const Paint& brush, int,
            uint32_t fg, uint32_t bg, uint32_t, const Clip& clip) override {
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || clip.empty()) return;
    cairo_surface_t* img = blit_source_image(dst, src, sr, rop, brush, fg, bg);
    begin(clip);
    cairo_rectangle(cr_, dst.left, dst.top, dw, dh);
    // The paint call below covers everything inside the clip, so the clip is narrowed to the
    // destination rectangle first.
    cairo_clip(cr_);
    cairo_translate(cr_, dst.left, dst.top);
    // One unit now equals one source pixel, and the image is drawn at (0, 0). The translation has
    // to come before the scale, or the offset would be scaled with it.
    cairo_scale(cr_, static_cast<double>(dw) / sw, static_cast<double>(dh) / sh);
    cairo_set_source_surface(cr_, img, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_NEAREST);
    cairo_paint_with_alpha(cr_, rop3_uses_dest(rop) ? 0.5 : 1.0);
    end();
    cairo_surface_destroy(img);
  }

  void text(const GlyphRun& run, const Clip& clip) override {
    if (clip.empty()) return;
    begin(clip);
    draw_glyph_run(cr_, run, true);
    end();
  }

  // The point is tested against the rectangles directly, so no clip is set on the context. The
  // pixel is drawn as an opaque square one unit wide.
  bool set_pixel(int x, int y, uint32_t color, const Clip& clip) override {
    bool inside = false;
    for (const RECT& c : clip.rects)
      if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) inside = true;
    if (!inside) return false;
    cairo_save(cr_);
    cairo_rectangle(cr_, x, y, 1, 1);
    set_px(cr_, color, 1.0);
    cairo_fill(cr_);
    cairo_restore(cr_);
    return true;
  }

  void next_page() override { cairo_show_page(cr_); }

  bool finish() override {
    // To be called once, with no drawing afterwards, as the context becomes null. The status is
    // read after cairo_surface_finish, which writes the rest of the document, so a failure there
    // is reported too.
    cairo_destroy(cr_);
    cr_ = nullptr;
    cairo_surface_finish(surface_);
    bool good = cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface_);
    surface_ = nullptr;
    return good;
  }

 private:
  // Pairs with end(). The path is not part of the state that cairo_save keeps, so anything an
  // earlier call left must be cleared before the clip rectangles are added. Their union becomes
  // the clip, on top of the scaled context.
  void begin(const Clip& clip) {
    cairo_save(cr_);
    cairo_new_path(cr_);
    for (const RECT& c : clip.rects)
      cairo_rectangle(cr_, c.left, c.top, c.right - c.left, c.bottom - c.top);
    cairo_clip(cr_);
    cairo_new_path(cr_);
  }
  void end() { cairo_restore(cr_); }

  // For an operation that ignores the destination, 0 stands in for it and the colour is opaque.
  // Otherwise the result on white is used at half opacity, so R2_XORPEN with 0xFF0000 paints
  // 0x00FFFF at 0.5.
  void set_rop_color(uint32_t color, int rop2) {
    if (rop2_reads_dest(rop2)) {
      set_px(cr_, rop2_apply(rop2, 0xFFFFFF, color), 0.5);
    } else {
      set_px(cr_, rop2_apply(rop2, 0, color), 1.0);
    }
  }

  int kind_;
  int w_, h_;
  TileCache tiles_;  // outlives the surface's writing: destroyed after finish()
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

}  // namespace

// Any kind other than SVG gets the PDF surface, and the kind is merely reported back by backend().
// The title goes into PDF metadata and is not used for SVG. Null means that the canvas could not
// be created; out is borrowed in either case.
std::unique_ptr<Canvas> make_vector_canvas(int kind, int width, int height, int dpi,
                                           std::vector<unsigned char>* out,
                                           const std::string& title) {
  if (kind == KVO_GDI_SVG) return make_svg_canvas(width, height, dpi, out);
  auto c = std::make_unique<VectorCanvas>(kind, width, height, dpi, out, title);
  if (!c->ok()) return nullptr;
  return c;
}

bool write_png(const Bitmap& b, const std::string& path) {
  if (b.width <= 0 || b.height <= 0) return false;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, b.width, b.height);
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // Copied row by row because cairo decides the stride of its surface, while the bitmap's rows are
  // packed at 4 bytes per pixel.
  for (int y = 0; y < b.height; ++y)
    std::memcpy(data + y * stride, &b.px[static_cast<size_t>(y) * b.width],
                static_cast<size_t>(b.width) * 4);
  cairo_surface_mark_dirty(s);
  std::vector<unsigned char> bytes;
  // The PNG is encoded in memory first, so a failed encoding returns before the output file is
  // touched.
  cairo_status_t st = cairo_surface_write_to_png_stream(s, append_bytes, &bytes);
  cairo_surface_destroy(s);
  if (st != CAIRO_STATUS_SUCCESS) return false;
  return write_file_atomic(path, bytes);
}

}  // namespace kgdi
