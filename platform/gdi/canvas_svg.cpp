// The SVG canvas: each drawing call is written straight out as SVG elements, in points
// (device pixels times 72 / dpi). Figures become paths (their outlines built with the same
// cairo path code as the other canvases, then read back), texts become text elements in
// the font's family stretched to the width the font's metrics give them, bitmaps and
// pattern brushes embedded PNG images. A clip other than the whole picture is a clip path,
// written once for a run of calls under the same clip.
//
// Raster operations that read the destination are approximated as the other vector
// canvas does (kelvo/win_gdi_backend.h): half opacity in the colour the operation gives on
// white.
#include <cairo.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace kgdi {

namespace {

// Cairo hands over the PNG in pieces, so each call appends to the string that closure points at.
// That string must live until the write call returns.
cairo_status_t append_png(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::string*>(closure);
  out->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// Three bytes become four digits of six bits each. A remainder is padded with '=' to a full group:
// the single byte 0x4D gives "TQ==" and the bytes 0x4D 0x61 give "TWE=". Empty input appends
// nothing.
void append_base64(std::string* out, const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t i = 0, n = bytes.size();
  // The cast to unsigned matters: a plain char of 0x80 or more could be negative, and its sign
  // bits would spill over the neighbouring bytes in the shifts.
  auto at = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
  for (; i + 3 <= n; i += 3) {
    uint32_t v = at(i) << 16 | at(i + 1) << 8 | at(i + 2);
    out->push_back(kDigits[v >> 18 & 63]);
    out->push_back(kDigits[v >> 12 & 63]);
    out->push_back(kDigits[v >> 6 & 63]);
    out->push_back(kDigits[v & 63]);
  }
  if (n - i == 1) {
    uint32_t v = at(i) << 16;
    out->push_back(kDigits[v >> 18 & 63]);
    out->push_back(kDigits[v >> 12 & 63]);
    out->append("==");
  } else if (n - i == 2) {
    uint32_t v = at(i) << 16 | at(i + 1) << 8;
    out->push_back(kDigits[v >> 18 & 63]);
    out->push_back(kDigits[v >> 12 & 63]);
    out->push_back(kDigits[v >> 6 & 63]);
    out->push_back('=');
  }
}

// A PNG of the ARGB32 image surface as a data address.
void append_png_data(std::string* out, cairo_surface_t* image) {
  std::string png;
  cairo_surface_write_to_png_stream(image, append_png, &png);
  *out += "data:image/png;base64,";
  append_base64(out, png);
}

void append_color(std::string* out, uint32_t p) {
  static const char kHex[] = "0123456789abcdef";
  *out += '#';
  // Walks six hex digits from the highest down, so 0x0A1B2C gives "#0a1b2c". The top byte is
  // ignored, and leading zeros are kept because the colour form needs all six.
  for (int shift = 20; shift >= 0; shift -= 4) out->push_back(kHex[p >> shift & 15]);
}

// Characters of a text element's content or an attribute, escaped.
void append_escaped(std::string* out, const std::string& text) {
  // Works byte by byte. The multi-byte sequences of UTF-8 pass through unchanged, since the cast
  // makes their bytes 0x80 or larger. Control characters other than tab are dropped, because XML
  // 1.0 forbids most of them and a single one can make the whole document unreadable.
  for (char c : text) {
    if (c == '<')
      *out += "&lt;";
    else if (c == '>')
      *out += "&gt;";
    else if (c == '&')
      *out += "&amp;";
    else if (c == '"')
      *out += "&quot;";
    else if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
      *out += c;
  }
}

class SvgCanvas : public Canvas {
 public:
  // The scale k_ turns device pixels into points: at 96 dpi it is 0.75, so a width of 800 is
  // written as 600pt. The dpi must not be zero. The vector behind out is borrowed and filled in
  // finish(), so it has to outlive that call.
  SvgCanvas(int width, int height, int dpi, std::vector<unsigned char>* out)
      : w_(width), h_(height), k_(72.0 / dpi), out_(out) {
    // The scratch context is never painted on. Figures are built as paths in it and read back by
    // path_data(), so one pixel is enough.
    scratch_surface_ = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    scratch_ = cairo_create(scratch_surface_);
    body_.reserve(1 << 20);
    body_ +=
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"";
    number(width * k_);
    body_ += "pt\" height=\"";
    number(height * k_);
    body_ += "pt\" viewBox=\"0 0 ";
    number(width * k_);
    body_ += ' ';
    number(height * k_);
    body_ += "\">\n";
  }
  ~SvgCanvas() override {
    cairo_destroy(scratch_);
    cairo_surface_destroy(scratch_surface_);
  }
  bool ok() const { return cairo_status(scratch_) == CAIRO_STATUS_SUCCESS; }
  int backend() const override { return KVO_GDI_SVG; }
  int width() const override { return w_; }
  int height() const override { return h_; }

  void figure(const Figure& f, const Stroke& pen, const Paint& brush, int rop2,
              const Clip& clip) override {
    if (rop2 == R2_NOP || clip.empty()) return;
    enter(clip);
    if (brush.visible && f.closed()) {
      // The outline goes into the scratch context, and path_data() takes it out and leaves the
      // context empty for the stroke further down.
      figure_fill_path(scratch_, f, pen.visible);
      std::string d = path_data();
      if (!d.empty()) {
        const char* rule = f.fill_mode == WINDING ? "nonzero" : "evenodd";
        if (brush.style == BS_SOLID) {
          open_path(d);
          body_ += " fill=\"";
          // fill_color() also writes the closing quote, which is why the next piece starts with a
          // space instead of a quote.
          fill_color(brush.color, rop2);
          body_ += " fill-rule=\"";
          body_ += rule;
          body_ += "\" stroke=\"none\"/>\n";
        } else if (int id = pattern(brush)) {
          open_path(d);
          body_ += " fill=\"url(#p";
          number(id);
          body_ += ")\" fill-rule=\"";
          body_ += rule;
          body_ += '"';
          if (rop2_reads_dest(rop2)) body_ += " fill-opacity=\"0.5\"";
          body_ += " stroke=\"none\"/>\n";
        }
      }
    }
    if (pen.visible) {
      figure_stroke_path(scratch_, f, pen.width);
      std::string d = path_data();
      if (!d.empty()) {
        double dashes[6];
        int n = pen_dashes(pen.style, dashes);
        // An unbroken line in the background colour goes first and the dashes over it, so the
        // background shows in the gaps. A pen without dashes has no gaps and needs one stroke.
        if (pen.opaque_gaps && n) stroke(d, pen, pen.bk, rop2, nullptr, 0);
        stroke(d, pen, pen.color, rop2, dashes, n);
      }
    }
  }

  void fill(const RECT& r, DWORD rop, const Paint& brush, const Clip& clip) override {
    if (clip.empty() || rect_is_empty(r)) return;
    bool uses_pattern = rop3_uses_pattern(rop);
    if (uses_pattern && !brush.visible) return;
    enter(clip);
    bool translucent = rop3_uses_dest(rop);
    // An operation that ignores the pattern gives one flat colour whatever the brush style, so it
    // takes the solid branch.
    bool solid = brush.style == BS_SOLID || !uses_pattern;
    // A pattern element goes before the path that fills with it.
    int id = solid ? 0 : pattern(brush);
    open_path(rect_data(r));
    if (solid) {
      body_ += " fill=\"";
      // The operation is worked out once, as if the destination were white. For example DSTINVERT
      // gives black, which is then written at half opacity because that operation reads the
      // destination.
      append_color(&body_, rop3_apply(rop, 0xFFFFFF, 0, brush.visible ? brush.color : 0));
      body_ += '"';
    } else if (id) {
      body_ += " fill=\"url(#p";
      number(id);
      body_ += ")\"";
    } else {
      body_ += " fill=\"none\"";
    }
    if (translucent) body_ += " fill-opacity=\"0.5\"";
    body_ += " stroke=\"none\"/>\n";
  }

  void blit(const RECT& dst, const Bitmap& src, const RECT& sr, DWORD rop, const Paint& brush, int,
            uint32_t fg, uint32_t bg, uint32_t, const Clip& clip) override {
    int dw = dst.right - dst.left, dh = dst.bottom - dst.top;
    int sw = sr.right - sr.left, sh = sr.bottom - sr.top;
    if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0 || clip.empty()) return;
    // The image keeps the resolution of the source and already has the raster operation and the
    // brush applied. The viewer stretches it to the destination size, so the stretch mode argument
    // is not used. The surface belongs to this method and is destroyed at the end.
    cairo_surface_t* img = blit_source_image(dst, src, sr, rop, brush, fg, bg);
    enter(clip);
    body_ += "<image x=\"";
    number(dst.left * k_);
    body_ += "\" y=\"";
    number(dst.top * k_);
    body_ += "\" width=\"";
    number(dw * k_);
    body_ += "\" height=\"";
    number(dh * k_);
    // The aspect ratio is released because width and height may be scaled by different factors,
    // and pixelated rendering asks for hard pixel edges rather than smoothing.
    body_ += "\" preserveAspectRatio=\"none\" image-rendering=\"pixelated\"";
    if (rop3_uses_dest(rop)) body_ += " opacity=\"0.5\"";
    body_ += " xlink:href=\"";
    append_png_data(&body_, img);
    body_ += "\"/>\n";
    cairo_surface_destroy(img);
  }

  void text(const GlyphRun& run, const Clip& clip) override {
    if (clip.empty()) return;
    enter(clip);
    bool nested = false;
    // The run's own clip is put in a second group inside the one enter() keeps open. It is opened
    // and closed within this call, so grouped_ keeps describing the outer group alone. Its id
    // comes from the same counter, so the two kinds of clip path cannot collide.
    if (run.clipped) {
      RECT c = rect_intersect(run.clip_rect, clip.box);
      if (rect_is_empty(c)) return;
      int id = ++clips_;
      body_ += "<clipPath id=\"c";
      number(id);
      body_ += "\">";
      clip_rect(c);
      body_ += "</clipPath>\n<g clip-path=\"url(#c";
      number(id);
      body_ += ")\">\n";
      nested = true;
    }
    // Elements drawn later cover earlier ones, so the background goes before the text and the
    // bars.
    if (run.opaque) {
      open_path(rect_data(run.cell));
      body_ += " fill=\"";
      append_color(&body_, run.bk);
      body_ += "\" stroke=\"none\"/>\n";
    }
    if (!run.glyphs.empty() && !run.text.empty()) {
      // Only the first glyph's position is written. The viewer lays out the rest itself, and
      // textLength makes it fit the string to the cell's width even if it uses another font.
      body_ += "<text x=\"";
      number(run.glyphs.front().x * k_);
      body_ += "\" y=\"";
      number(run.glyphs.front().y * k_);
      body_ += "\" font-size=\"";
      number(run.font.em * k_);
      body_ += "\" textLength=\"";
      number((run.cell.right - run.cell.left) * k_);
      body_ += "\" lengthAdjust=\"spacingAndGlyphs\" font-family=\"";
      append_escaped(&body_, font_family(run.font));
      body_ += '"';
      if (run.font.tm.tmWeight >= FW_SEMIBOLD) body_ += " font-weight=\"bold\"";
      if (run.font.tm.tmItalic) body_ += " font-style=\"italic\"";
      body_ += " fill=\"";
      append_color(&body_, run.color);
      body_ += "\" xml:space=\"preserve\">";
      append_escaped(&body_, run.text);
      body_ += "</text>\n";
    }
    for (const RECT& b : run.bars) {
      open_path(rect_data(b));
      body_ += " fill=\"";
      append_color(&body_, run.color);
      body_ += "\" stroke=\"none\"/>\n";
    }
    if (nested) body_ += "</g>\n";
  }

  // One pixel becomes a filled square of one device pixel, 0.75 points wide at 96 dpi. Clip
  // rectangles exclude their right and bottom edges, so a point on one of those is outside and
  // gives false.
  bool set_pixel(int x, int y, uint32_t color, const Clip& clip) override {
    bool inside = false;
    for (const RECT& c : clip.rects)
      if (x >= c.left && x < c.right && y >= c.top && y < c.bottom) inside = true;
    if (!inside) return false;
    enter(clip);
    open_path(rect_data(RECT{x, y, x + 1, y + 1}));
    body_ += " fill=\"";
    append_color(&body_, color);
    body_ += "\" stroke=\"none\"/>\n";
    return true;
  }

  // To be called once, after the last drawing call. The open clip group must be closed before the
  // root element, or the XML would not nest. The output vector is replaced as a whole here and
  // stays untouched until then.
  bool finish() override {
    leave();
    body_ += "</svg>\n";
    out_->assign(body_.begin(), body_.end());
    body_.clear();
    body_.shrink_to_fit();
    return true;
  }

 private:
  // A number of points with at most two decimals, trailing zeros left out.
  void number(double v) {
    long long hundredths = std::llround(v * 100);
    if (hundredths < 0) {
      body_ += '-';
      hundredths = -hundredths;
    }
    char digits[24];
    auto end = std::to_chars(digits, digits + sizeof digits, hundredths / 100).ptr;
    body_.append(digits, end);
    int cents = static_cast<int>(hundredths % 100);
    if (cents) {
      body_ += '.';
      body_ += static_cast<char>('0' + cents / 10);
      if (cents % 10) body_ += static_cast<char>('0' + cents % 10);
    }
  }
  // For ids, which are integers. Coordinates reach the other overload because multiplying by k_
  // makes them double.
  void number(int v) {
    char digits[16];
    auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    body_.append(digits, end);
  }

  // number() writes to body_, so the two strings trade places while the coordinates are written
  // and then change back. The swap moves no text. The argument must therefore not be body_ itself.
  void point(std::string* d, double x, double y) {
    std::swap(*d, body_);
    number(x * k_);
    body_ += ' ';
    number(y * k_);
    std::swap(*d, body_);
  }

  // The path the scratch context holds, as path data in points.
  std::string path_data() {
    std::string d;
    cairo_path_t* path = cairo_copy_path(scratch_);
    if (path->status == CAIRO_STATUS_SUCCESS) {
      // Each step moves on by the header's length, which counts the header itself; its points
      // follow from p[1] on, three of them for a curve.
      for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
        const cairo_path_data_t* p = &path->data[i];
        switch (p->header.type) {
          case CAIRO_PATH_MOVE_TO:
            d += d.empty() ? "M " : " M ";
            point(&d, p[1].point.x, p[1].point.y);
            break;
          case CAIRO_PATH_LINE_TO:
            d += " L ";
            point(&d, p[1].point.x, p[1].point.y);
            break;
          case CAIRO_PATH_CURVE_TO:
            d += " C ";
            for (int j = 1; j <= 3; ++j) {
              if (j > 1) d += ' ';
              point(&d, p[j].point.x, p[j].point.y);
            }
            break;
          case CAIRO_PATH_CLOSE_PATH:
            d += " Z";
            break;
        }
      }
    }
    cairo_path_destroy(path);
    cairo_new_path(scratch_);
    return d;
  }

  // Exclusive right and bottom edges are just the geometric edges of the area, so no pixel is
  // subtracted: at 96 dpi, a rectangle from 0 to 4 spans 0 to 3 points.
  std::string rect_data(const RECT& r) {
    std::string d = "M ";
    point(&d, r.left, r.top);
    d += " L ";
    point(&d, r.right, r.top);
    d += " L ";
    point(&d, r.right, r.bottom);
    d += " L ";
    point(&d, r.left, r.bottom);
    d += " Z";
    return d;
  }

  // Leaves the tag open: the caller adds the paint attributes and ends the element. Nothing that
  // writes an element of its own may be called in between.
  void open_path(const std::string& d) {
    body_ += "<path d=\"";
    body_ += d;
    body_ += '"';
  }

  // The colour and opacity of a pen or brush under a binary raster operation; ends the
  // colour attribute.
  void fill_color(uint32_t color, int rop2, const char* opacity = "fill-opacity") {
    bool translucent = rop2_reads_dest(rop2);
    // With a destination-reading operation such as R2_XORPEN, red 0xFF0000 on white gives
    // 0x00FFFF, written at half opacity. Otherwise the destination value has no influence, and 0
    // is passed.
    append_color(&body_, rop2_apply(rop2, translucent ? 0xFFFFFF : 0, color));
    body_ += '"';
    if (translucent) {
      body_ += ' ';
      body_ += opacity;
      body_ += "=\"0.5\"";
    }
  }

  void stroke(const std::string& d, const Stroke& pen, uint32_t color, int rop2,
              const double* dashes, int n) {
    open_path(d);
    body_ += " fill=\"none\" stroke=\"";
    fill_color(color, rop2, "stroke-opacity");
    body_ += " stroke-width=\"";
    number(pen.width * k_);
    body_ += '"';
    if (pen.width > 1)
      body_ += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    else
      body_ += " stroke-miterlimit=\"10\"";
    if (n) {
      body_ += " stroke-dasharray=\"";
      for (int i = 0; i < n; ++i) {
        if (i) body_ += ' ';
        number(dashes[i] * k_);
      }
      body_ += '"';
    }
    body_ += "/>\n";
  }

  void clip_rect(const RECT& c) {
    body_ += "<rect x=\"";
    number(c.left * k_);
    body_ += "\" y=\"";
    number(c.top * k_);
    body_ += "\" width=\"";
    number((c.right - c.left) * k_);
    body_ += "\" height=\"";
    number((c.bottom - c.top) * k_);
    body_ += "\"/>";
  }

  // Puts what follows under the clip: nothing for the whole picture, else the group of its
  // clip path, kept open while the calls that follow have the same clip.
  void enter(const Clip& clip) {
    bool whole = clip.rects.size() == 1 && clip.rects[0].left <= 0 && clip.rects[0].top <= 0 &&
                 clip.rects[0].right >= w_ && clip.rects[0].bottom >= h_;
    if (whole) {
      leave();
      return;
    }
    // Compares the lists in order. The same area cut into other rectangles merely starts a new
    // group, which costs some bytes but looks the same.
    if (grouped_ && same_rects(clip.rects, group_rects_)) return;
    leave();
    int id = ++clips_;
    body_ += "<clipPath id=\"c";
    number(id);
    body_ += "\">";
    for (const RECT& c : clip.rects) clip_rect(c);
    body_ += "</clipPath>\n<g clip-path=\"url(#c";
    number(id);
    body_ += ")\">\n";
    grouped_ = true;
    group_rects_ = clip.rects;
  }
  // Does nothing when no group is open, so enter() and finish() can call it without checking.
  void leave() {
    if (!grouped_) return;
    body_ += "</g>\n";
    grouped_ = false;
  }
  static bool same_rects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right ||
          a[i].bottom != b[i].bottom)
        return false;
    return true;
  }

  // The id of a pattern element for a hatched or bitmap brush, written before its first
  // use; 0 for any other brush.
  int pattern(const Paint& brush) {
    cairo_surface_t* s = brush_tile(brush);
    if (!s) return 0;
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    // The tile's pixels name the pattern: a brush painted again reuses its element.
    std::string key(reinterpret_cast<const char*>(cairo_image_surface_get_data(s)),
                    static_cast<size_t>(stride) * h);
    // The origin is part of the key because it is written into the element: the same tile at
    // another origin needs an element of its own. The width tells apart tiles whose bytes agree
    // but whose rows differ.
    key += std::to_string(w) + "," + std::to_string(brush.origin.x) + "," +
           std::to_string(brush.origin.y);
    auto known = pattern_ids_.find(key);
    if (known != pattern_ids_.end()) {
      cairo_surface_destroy(s);
      return known->second;
    }
    int id = ++patterns_;
    pattern_ids_.emplace(std::move(key), id);
    body_ += "<pattern id=\"p";
    number(id);
    body_ += "\" patternUnits=\"userSpaceOnUse\" x=\"";
    number(brush.origin.x * k_);
    body_ += "\" y=\"";
    number(brush.origin.y * k_);
    body_ += "\" width=\"";
    number(w * k_);
    body_ += "\" height=\"";
    number(h * k_);
    body_ += "\"><image width=\"";
    number(w * k_);
    body_ += "\" height=\"";
    number(h * k_);
    body_ += "\" image-rendering=\"pixelated\" xlink:href=\"";
    append_png_data(&body_, s);
    body_ += "\"/></pattern>\n";
    cairo_surface_destroy(s);
    return id;
  }

  int w_, h_;
  double k_;
  // Borrowed, not owned; written only in finish().
  std::vector<unsigned char>* out_;
  std::string body_;
  cairo_surface_t* scratch_surface_ = nullptr;
  cairo_t* scratch_ = nullptr;
  int clips_ = 0;
  int patterns_ = 0;
  std::map<std::string, int> pattern_ids_;
  bool grouped_ = false;
  // Meaningful only while grouped_ is true; leave() does not clear it.
  std::vector<RECT> group_rects_;
};

}  // namespace

// Returns null when cairo could not create the scratch context. Nothing has been written to out in
// that case.
std::unique_ptr<Canvas> make_svg_canvas(int width, int height, int dpi,
                                        std::vector<unsigned char>* out) {
  auto c = std::make_unique<SvgCanvas>(width, height, dpi, out);
  if (!c->ok()) return nullptr;
  return c;
}

}  // namespace kgdi
