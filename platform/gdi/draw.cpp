// Drawing calls: lines, shapes, rectangle fills and inversions, pattern and bit blits,
// pixels. Each call maps its logical coordinates to device units, is recorded (with both)
// when the context records, goes into the metafile of a metafile context, and otherwise
// is drawn on the context's canvas inside its clip.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace kgdi {
namespace {

std::vector<LONG> flat(const POINT* pts, int count) {
  std::vector<LONG> v;
  v.reserve(static_cast<size_t>(count) * 2);
  for (int i = 0; i < count; ++i) {
    v.push_back(pts[i].x);
    v.push_back(pts[i].y);
  }
  return v;
}

std::vector<POINT> to_device(const Dc* dc, const POINT* pts, int count) {
  std::vector<POINT> v;
  v.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) v.push_back(lp_to_dp(dc, pts[i].x, pts[i].y));
  return v;
}

// The mapping flips one axis: an arc drawn counter-clockwise in logical units runs
// clockwise on the device.
bool flips_one_axis(const Dc* dc) {
  const DcAttrs& a = dc->a;
  bool fx = (a.viewport_ext.cx < 0) != (a.window_ext.cx < 0);
  bool fy = (a.viewport_ext.cy < 0) != (a.window_ext.cy < 0);
  return fx != fy;
}

void paint_figure(Dc* dc, const Figure& f, bool filled, const char* name, std::vector<LONG> logical,
                  std::vector<LONG> device) {
  Stroke pen = dc_stroke(dc);
  if (recording(dc)) {
    RECT b = f.bounds(pen.width);
    record(dc, name, std::move(logical), std::move(device), &b);
  }
  Canvas* c = dc_canvas(dc);
  if (!c) return;
  Paint brush = filled ? dc_paint(dc, dc->a.brush) : Paint{};
  c->figure(f, pen, brush, dc->a.rop2, dc_clip(dc));
}

BOOL box_figure(HDC h, FigureKind kind, const char* name, int op, std::vector<LONG> args) {
  Dc* dc = dc_of(h);
  if (!dc) return FALSE;
  if (dc->metafile) {
    mf_add(dc, op, args);
    return TRUE;
  }
  Figure f;
  f.kind = kind;
  f.box = rect_to_device(dc, args[0], args[1], args[2], args[3]);
  std::vector<LONG> dev{f.box.left, f.box.top, f.box.right, f.box.bottom};
  if (kind == FigureKind::kRoundRect) {
    f.corner_w = width_to_device(dc, args[4]);
    f.corner_h = height_to_device(dc, args[5]);
    dev.push_back(f.corner_w);
    dev.push_back(f.corner_h);
  } else if (args.size() >= 8) {
    f.start = lp_to_dp(dc, args[4], args[5]);
    f.end = lp_to_dp(dc, args[6], args[7]);
    f.clockwise = (dc->a.arc_direction == AD_CLOCKWISE) != flips_one_axis(dc);
    dev.insert(dev.end(), {f.start.x, f.start.y, f.end.x, f.end.y});
  }
  paint_figure(dc, f, kind != FigureKind::kArc, name, std::move(args), std::move(dev));
  return TRUE;
}

// FillRect and friends accept a system-colour index plus one in place of a brush.
HGDIOBJ brush_or_syscolor(HBRUSH brush) {
  uintptr_t v = reinterpret_cast<uintptr_t>(brush);
  if (v >= 1 && v <= 25) return GetSysColorBrush(static_cast<int>(v - 1));
  return brush;
}

void fill_device(Dc* dc, const RECT& r, DWORD rop, HGDIOBJ brush) {
  Canvas* c = dc_canvas(dc);
  if (!c || rect_is_empty(r)) return;
  c->fill(r, rop, dc_paint(dc, brush), dc_clip(dc));
}

}  // namespace

bool blit_pixels(Dc* dc, const RECT& dst, const Bitmap& src, const RECT& src_rect, DWORD rop,
                 uint32_t src_bk) {
  Canvas* c = dc_canvas(dc);
  if (!c) return true;
  c->blit(dst, src, src_rect, rop, dc_paint(dc, dc->a.brush), dc->a.stretch_mode,
          px_from_color(dc->a.text_color & 0xFFFFFF), px_from_color(dc->a.bk_color & 0xFFFFFF),
          src_bk, dc_clip(dc));
  return true;
}

}  // namespace kgdi

using namespace kgdi;

BOOL MoveToEx(HDC h, int x, int y, POINT* old) {
  Dc* dc = dc_of(h);
  if (!dc) return FALSE;
  if (old) *old = dc->a.position;
  if (dc->metafile) mf_add(dc, kMfMoveTo, {x, y});
  dc->a.position = POINT{x, y};
  if (recording(dc)) {
    POINT d = lp_to_dp(dc, x, y);
    record(dc, "MoveToEx", {x, y}, {d.x, d.y});
  }
  return TRUE;
}

BOOL LineTo(HDC h, int x, int y) {
  Dc* dc = dc_of(h);
  if (!dc) return FALSE;
  POINT from = dc->a.position;
  dc->a.position = POINT{x, y};
  if (dc->metafile) {
    mf_add(dc, kMfLineTo, {x, y});
    return TRUE;
  }
  Figure f;
  f.kind = FigureKind::kPolyline;
  f.points = {lp_to_dp(dc, from.x, from.y), lp_to_dp(dc, x, y)};
  paint_figure(dc, f, false, "LineTo", {from.x, from.y, x, y},
               {f.points[0].x, f.points[0].y, f.points[1].x, f.points[1].y});
  return TRUE;
}

BOOL Polyline(HDC h, const POINT* points, int count) {
  Dc* dc = dc_of(h);
  if (!dc || !points || count < 2) return FALSE;
  if (dc->metafile) {
    MfRecord* r = mf_add(dc, kMfPolyline, {});
    r->points.assign(points, points + count);
    return TRUE;
  }
  Figure f;
  f.kind = FigureKind::kPolyline;
  f.points = to_device(dc, points, count);
  paint_figure(dc, f, false, "Polyline", flat(points, count), flat(f.points.data(), count));
  return TRUE;
}

BOOL Polygon(HDC h, const POINT* points, int count) {
  Dc* dc = dc_of(h);
  if (!dc || !points || count < 2) return FALSE;
  if (dc->metafile) {
    MfRecord* r = mf_add(dc, kMfPolygon, {});
    r->points.assign(points, points + count);
    return TRUE;
  }
  Figure f;
  f.kind = FigureKind::kPolygon;
  f.points = to_device(dc, points, count);
  f.fill_mode = dc->a.fill_mode;
  paint_figure(dc, f, true, "Polygon", flat(points, count), flat(f.points.data(), count));
  return TRUE;
}

BOOL Rectangle(HDC h, int left, int top, int right, int bottom) {
  return box_figure(h, FigureKind::kRect, "Rectangle", kMfRectangle, {left, top, right, bottom});
}

BOOL RoundRect(HDC h, int left, int top, int right, int bottom, int width, int height) {
  return box_figure(h, FigureKind::kRoundRect, "RoundRect", kMfRoundRect,
                    {left, top, right, bottom, width, height});
}

BOOL Ellipse(HDC h, int left, int top, int right, int bottom) {
  return box_figure(h, FigureKind::kEllipse, "Ellipse", kMfEllipse, {left, top, right, bottom});
}

BOOL Arc(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return box_figure(h, FigureKind::kArc, "Arc", kMfArc, {l, t, r, b, xs, ys, xe, ye});
}

BOOL Chord(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return box_figure(h, FigureKind::kChord, "Chord", kMfChord, {l, t, r, b, xs, ys, xe, ye});
}

BOOL Pie(HDC h, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return box_figure(h, FigureKind::kPie, "Pie", kMfPie, {l, t, r, b, xs, ys, xe, ye});
}

int FillRect(HDC h, const RECT* rect, HBRUSH brush) {
  Dc* dc = dc_of(h);
  HGDIOBJ b = brush_or_syscolor(brush);
  if (!dc || !rect || !object_of(b, OBJ_BRUSH)) return 0;
  if (dc->metafile) {
    MfRecord* r = mf_add(dc, kMfFillRect, {rect->left, rect->top, rect->right, rect->bottom});
    r->object = std::make_unique<GdiObject>(*object_of(b));
    r->object->stock = false;
    r->object->selected = 0;
    return 1;
  }
  RECT d = rect_to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
  if (recording(dc)) {
    HGDIOBJ keep = dc->a.brush;
    dc->a.brush = b;  // the record shows the brush the rectangle was filled with
    record(dc, "FillRect", {rect->left, rect->top, rect->right, rect->bottom},
           {d.left, d.top, d.right, d.bottom}, &d);
    dc->a.brush = keep;
  }
  fill_device(dc, d, PATCOPY, b);
  return 1;
}

int FrameRect(HDC h, const RECT* rect, HBRUSH brush) {
  Dc* dc = dc_of(h);
  HGDIOBJ b = brush_or_syscolor(brush);
  if (!dc || !rect || !object_of(b, OBJ_BRUSH)) return 0;
  if (dc->metafile) {
    MfRecord* r = mf_add(dc, kMfFrameRect, {rect->left, rect->top, rect->right, rect->bottom});
    r->object = std::make_unique<GdiObject>(*object_of(b));
    r->object->stock = false;
    r->object->selected = 0;
    return 1;
  }
  RECT d = rect_to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
  if (recording(dc))
    record(dc, "FrameRect", {rect->left, rect->top, rect->right, rect->bottom},
           {d.left, d.top, d.right, d.bottom}, &d);
  if (rect_is_empty(d)) return 1;
  LONG tx = std::max<LONG>(1, width_to_device(dc, 1));
  LONG ty = std::max<LONG>(1, height_to_device(dc, 1));
  fill_device(dc, RECT{d.left, d.top, d.right, std::min(d.bottom, d.top + ty)}, PATCOPY, b);
  fill_device(dc, RECT{d.left, std::max(d.top, d.bottom - ty), d.right, d.bottom}, PATCOPY, b);
  fill_device(dc, RECT{d.left, d.top + ty, std::min(d.right, d.left + tx), d.bottom - ty}, PATCOPY,
              b);
  fill_device(dc, RECT{std::max(d.left, d.right - tx), d.top + ty, d.right, d.bottom - ty}, PATCOPY,
              b);
  return 1;
}

BOOL InvertRect(HDC h, const RECT* rect) {
  Dc* dc = dc_of(h);
  if (!dc || !rect) return FALSE;
  if (dc->metafile) {
    mf_add(dc, kMfInvertRect, {rect->left, rect->top, rect->right, rect->bottom});
    return TRUE;
  }
  RECT d = rect_to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
  if (recording(dc))
    record(dc, "InvertRect", {rect->left, rect->top, rect->right, rect->bottom},
           {d.left, d.top, d.right, d.bottom}, &d);
  fill_device(dc, d, DSTINVERT, nullptr);
  return TRUE;
}

BOOL DrawFocusRect(HDC h, const RECT* rect) {
  Dc* dc = dc_of(h);
  if (!dc || !rect) return FALSE;
  if (dc->metafile) {
    mf_add(dc, kMfDrawFocusRect, {rect->left, rect->top, rect->right, rect->bottom});
    return TRUE;
  }
  RECT d = rect_to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
  if (recording(dc))
    record(dc, "DrawFocusRect", {rect->left, rect->top, rect->right, rect->bottom},
           {d.left, d.top, d.right, d.bottom}, &d);
  Canvas* c = dc_canvas(dc);
  if (!c || rect_is_empty(d)) return TRUE;
  // Every other pixel of the frame is inverted: a 2 x 2 checker pattern under PATINVERT.
  Paint dots;
  dots.visible = true;
  dots.style = BS_PATTERN;
  dots.pattern = make_bitmap(2, 2, 32, 0);
  dots.pattern->px = {0xFFFFFF, 0, 0, 0xFFFFFF};
  dots.origin = POINT{d.left, d.top};
  Clip clip = dc_clip(dc);
  const RECT strips[4] = {RECT{d.left, d.top, d.right, d.top + 1},
                          RECT{d.left, d.bottom - 1, d.right, d.bottom},
                          RECT{d.left, d.top + 1, d.left + 1, d.bottom - 1},
                          RECT{d.right - 1, d.top + 1, d.right, d.bottom - 1}};
  for (int i = 0; i < 4; ++i) {
    if (rect_is_empty(strips[i])) continue;
    if (i == 1 && d.bottom - 1 == d.top) continue;
    if (i == 3 && d.right - 1 == d.left) continue;
    c->fill(strips[i], PATINVERT, dots, clip);
  }
  return TRUE;
}

BOOL PatBlt(HDC h, int x, int y, int width, int height, DWORD rop) {
  Dc* dc = dc_of(h);
  if (!dc) return FALSE;
  if (rop3_uses_source(rop)) return FALSE;
  if (dc->metafile) {
    mf_add(dc, kMfPatBlt, {x, y, width, height, static_cast<LONG>(rop)});
    return TRUE;
  }
  RECT d = rect_to_device(dc, x, y, x + width, y + height);
  if (recording(dc))
    record(dc, "PatBlt", {x, y, width, height}, {d.left, d.top, d.right - d.left, d.bottom - d.top},
           &d, nullptr, 0, rop);
  fill_device(dc, d, rop, dc->a.brush);
  return TRUE;
}

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int xsrc, int ysrc,
                int wsrc, int hsrc, DWORD rop) {
  Dc* dc = dc_of(dest);
  if (!dc) return FALSE;
  bool uses_src = rop3_uses_source(rop);
  Dc* sdc = source ? dc_of(source) : nullptr;
  if (uses_src && !sdc) return FALSE;
  RECT d = rect_to_device(dc, x, y, x + width, y + height);
  // The source region, copied so that a blit within one surface reads the old pixels.
  BitmapPtr copy;
  RECT sd{0, 0, 0, 0};
  uint32_t src_bk = 0;
  if (uses_src) {
    sd = rect_to_device(sdc, xsrc, ysrc, xsrc + wsrc, ysrc + hsrc);
    Canvas* sc = dc_canvas(sdc);
    Bitmap* sb = sc ? sc->pixels() : nullptr;
    int sw = sd.right - sd.left, sh = sd.bottom - sd.top;
    if (sb && sw > 0 && sh > 0) {
      copy = make_bitmap(sw, sh, sb->bpp, 0xFFFFFF);
      for (int yy = 0; yy < sh; ++yy)
        for (int xx = 0; xx < sw; ++xx) {
          int px = sd.left + xx, py = sd.top + yy;
          if (px >= 0 && py >= 0 && px < sb->width && py < sb->height)
            copy->px[static_cast<size_t>(yy) * sw + xx] =
                sb->px[static_cast<size_t>(py) * sb->width + px];
        }
    }
    src_bk = px_from_color(sdc->a.bk_color & 0xFFFFFF);
  }
  if (dc->metafile) {
    MfRecord* r = mf_add(dc, kMfBlit, {x, y, width, height, static_cast<LONG>(rop)});
    r->bits = copy;
    r->rect = RECT{0, 0, copy ? copy->width : 0, copy ? copy->height : 0};
    return TRUE;
  }
  if (recording(dc))
    record(dc, wsrc == width && hsrc == height ? "BitBlt" : "StretchBlt",
           {x, y, width, height, xsrc, ysrc, wsrc, hsrc},
           {d.left, d.top, d.right - d.left, d.bottom - d.top, sd.left, sd.top, sd.right - sd.left,
            sd.bottom - sd.top},
           &d, nullptr, 0, rop);
  if (!uses_src) {
    fill_device(dc, d, rop, dc->a.brush);
    return TRUE;
  }
  if (!copy) return dc_canvas(dc) ? FALSE : TRUE;
  return blit_pixels(dc, d, *copy, RECT{0, 0, copy->width, copy->height}, rop, src_bk) ? TRUE
                                                                                       : FALSE;
}

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int xsrc, int ysrc,
            DWORD rop) {
  return StretchBlt(dest, x, y, width, height, source, xsrc, ysrc, width, height, rop);
}

int StretchDIBits(HDC h, int x, int y, int width, int height, int xsrc, int ysrc, int wsrc,
                  int hsrc, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  Dc* dc = dc_of(h);
  if (!dc || !bits || !info) return 0;
  BitmapPtr b = dib_decode(info, bits, usage, h);
  if (!b) return 0;
  // Source coordinates count from the bottom-left corner of a bottom-up DIB.
  int top = info->bmiHeader.biHeight > 0 ? b->height - (ysrc + hsrc) : ysrc;
  RECT sr = rect_normalized(xsrc, top, xsrc + wsrc, top + hsrc);
  if (dc->metafile) {
    MfRecord* r = mf_add(dc, kMfBlit, {x, y, width, height, static_cast<LONG>(rop)});
    r->bits = b;
    r->rect = sr;
    return b->height;
  }
  RECT d = rect_to_device(dc, x, y, x + width, y + height);
  if (recording(dc))
    record(dc, "StretchDIBits", {x, y, width, height, xsrc, ysrc, wsrc, hsrc},
           {d.left, d.top, d.right - d.left, d.bottom - d.top, xsrc, ysrc, wsrc, hsrc}, &d, nullptr,
           0, rop);
  blit_pixels(dc, d, *b, sr, rop, 0xFFFFFF);
  return b->height;
}

int SetDIBitsToDevice(HDC h, int x, int y, DWORD width, DWORD height, int xsrc, int ysrc,
                      UINT start_scan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage) {
  Dc* dc = dc_of(h);
  if (!dc || !bits || !info || lines == 0) return 0;
  if (info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER) || info->bmiHeader.biSize > 4096) return 0;
  // Only lines start_scan .. start_scan + lines of the DIB are in bits.
  BITMAPINFO* part = static_cast<BITMAPINFO*>(std::malloc(sizeof(BITMAPINFOHEADER) + 256 * 4));
  if (!part) return 0;
  // The colour table as the decoder reads it: at most 2^bpp entries whatever biClrUsed
  // says, so that no more is copied than a sound DIB holds.
  const BITMAPINFOHEADER& full_header = info->bmiHeader;
  size_t table_bytes = 0;
  if (full_header.biBitCount <= 8) {
    size_t most = size_t{1} << full_header.biBitCount;
    size_t used =
        full_header.biClrUsed && full_header.biClrUsed < most ? full_header.biClrUsed : most;
    table_bytes = used * (usage == DIB_PAL_COLORS ? 2 : 4);
  } else if (full_header.biCompression == BI_BITFIELDS) {
    table_bytes = 3 * sizeof(DWORD);
  }
  std::memcpy(part, info, sizeof(BITMAPINFOHEADER));
  std::memcpy(part->bmiColors, reinterpret_cast<const BYTE*>(info) + full_header.biSize,
              table_bytes);
  LONG full = std::labs(info->bmiHeader.biHeight);
  if (start_scan >= static_cast<UINT>(full)) {
    std::free(part);
    return 0;
  }
  UINT n = std::min<UINT>(lines, static_cast<UINT>(full) - start_scan);
  part->bmiHeader.biHeight =
      info->bmiHeader.biHeight > 0 ? static_cast<LONG>(n) : -static_cast<LONG>(n);
  // Run-length data is not split into lines: its size stays what bounds the decoder.
  part->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  if (full_header.biCompression != BI_RLE8 && full_header.biCompression != BI_RLE4)
    part->bmiHeader.biSizeImage = 0;
  BitmapPtr b = dib_decode(part, bits, usage, h);
  std::free(part);
  if (!b) return 0;
  // In DIB rows from the bottom: the part holds rows start_scan .. start_scan + n.
  int src_top_in_full =
      info->bmiHeader.biHeight > 0 ? full - (ysrc + static_cast<int>(height)) : ysrc;
  int first_row_of_part = info->bmiHeader.biHeight > 0 ? full - static_cast<int>(start_scan + n)
                                                       : static_cast<int>(start_scan);
  RECT sr{xsrc, src_top_in_full - first_row_of_part, xsrc + static_cast<int>(width),
          src_top_in_full - first_row_of_part + static_cast<int>(height)};
  if (dc->metafile) {
    MfRecord* r = mf_add(
        dc, kMfBlit,
        {x, y, static_cast<LONG>(width), static_cast<LONG>(height), static_cast<LONG>(SRCCOPY)});
    r->bits = b;
    r->rect = sr;
    return static_cast<int>(n);
  }
  POINT p = lp_to_dp(dc, x, y);
  RECT d{p.x, p.y, p.x + static_cast<LONG>(width), p.y + static_cast<LONG>(height)};
  if (recording(dc))
    record(dc, "SetDIBitsToDevice", {x, y, static_cast<LONG>(width), static_cast<LONG>(height)},
           {d.left, d.top, static_cast<LONG>(width), static_cast<LONG>(height)}, &d);
  blit_pixels(dc, d, *b, sr, SRCCOPY, 0xFFFFFF);
  return static_cast<int>(n);
}

COLORREF SetPixel(HDC h, int x, int y, COLORREF color) {
  Dc* dc = dc_of(h);
  if (!dc) return CLR_INVALID;
  if (dc->metafile) {
    mf_add(dc, kMfSetPixel, {x, y, static_cast<LONG>(color)});
    return color & 0xFFFFFF;
  }
  POINT d = lp_to_dp(dc, x, y);
  if (recording(dc)) {
    RECT b{d.x, d.y, d.x + 1, d.y + 1};
    record(dc, "SetPixel", {x, y}, {d.x, d.y}, &b, nullptr, 0, color);
  }
  Canvas* c = dc_canvas(dc);
  if (!c) return dc->no_pixels ? (color & 0xFFFFFF) : CLR_INVALID;
  uint32_t px = px_from_color(color & 0xFFFFFF);
  if (c->pixels() && c->pixels()->mono()) px = mono_px(px);
  if (!c->set_pixel(d.x, d.y, px, dc_clip(dc))) return CLR_INVALID;
  return color_from_px(px);
}

COLORREF GetPixel(HDC h, int x, int y) {
  Dc* dc = dc_of(h);
  if (!dc) return CLR_INVALID;
  Canvas* c = dc_canvas(dc);
  if (!c) return CLR_INVALID;
  POINT d = lp_to_dp(dc, x, y);
  Clip clip = dc_clip(dc);
  bool inside = false;
  for (const RECT& q : clip.rects)
    if (d.x >= q.left && d.x < q.right && d.y >= q.top && d.y < q.bottom) inside = true;
  uint32_t p;
  if (!inside || !c->get_pixel(d.x, d.y, &p)) return CLR_INVALID;
  return color_from_px(p & 0xFFFFFF);
}
