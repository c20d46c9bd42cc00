// Device contexts: the table of live contexts, their state and its save stack, object
// selection, attributes, device capabilities, clipping, the backends' own contexts (image,
// SVG, PDF, recording) and the record of calls.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <unordered_map>

#include "kelvo/reset.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/print_internal.h"

namespace kgdi {
namespace {

using LiveDcs = std::unordered_map<uintptr_t, std::unique_ptr<Dc>>;

// Owns the live contexts; other code holds handles, or pointers borrowed from dc_of. Handles rise
// by 4, and reset_gdi does not set next back, so a handle from before a reset does not find a
// newer context.
struct DcTable {
  LiveDcs live;
  // The table entry of the context freed last, holding its record reset to a new one's
  // state, for the next context made: a window's context is opened and released for each
  // small step (a relationship laid out, a box measured), and reusing the entry spares
  // allocating and freeing the record and its table node every time. Handles stay new.
  LiveDcs::node_type spare;
  // The context found last (a drawing or measuring run asks for one context at a time);
  // dropped with it.
  uintptr_t last_handle = 0;
  Dc* last_dc = nullptr;
  uintptr_t next = 0x7000000;
  int screen_backend = KVO_GDI_IMAGE;
  BitmapPtr desktop;
  // The font any context resolved last: a fresh context measures in the font another one
  // just did. A font handle is never given out twice and its object never changes, so the
  // resolution holds for every context with the same handle, scale and flavour.
  DcFontCache last_font;
};
DcTable& dcs() {
  static DcTable t;
  return t;
}

// Gives back one count for each filled slot. The current state and each saved level hold counts of
// their own, so a retained DcAttrs needs exactly one release.
void release_objects(const DcAttrs& a) {
  for (HGDIOBJ h : {a.pen, a.brush, a.font, a.bitmap, a.palette})
    if (h) object_deselected(h);
}
void retain_objects(const DcAttrs& a) {
  for (HGDIOBJ h : {a.pen, a.brush, a.font, a.bitmap, a.palette})
    if (h) object_selected(h);
}

// Drops the contexts straight from the table, without the steps of dc_destroy. last_dc points at a
// record in that table and must be cleared with it.
void reset_gdi() {
  auto& t = dcs();
  t.live.clear();
  t.spare = LiveDcs::node_type{};
  t.last_handle = 0;
  t.last_dc = nullptr;
  t.screen_backend = KVO_GDI_IMAGE;
  t.desktop.reset();
  t.last_font = DcFontCache{};
  objects_clear();
}
const KvoResetRegistrar kReset(&reset_gdi);

int colour_bits(const Dc* dc) { return dc->caps.bits * dc->caps.planes; }

}  // namespace

Caps screen_caps() { return Caps{}; }
int screen_backend() { return dcs().screen_backend; }

// Gives a borrowed pointer, or null for a null, unknown or deleted handle. It stays good while
// other contexts come and go, because the map holds the records by pointer, and ends with
// dc_destroy. A last_handle of 0 means nothing is remembered; failed lookups are not remembered
// either.
Dc* dc_of(HDC handle) {
  auto& t = dcs();
  uintptr_t key = reinterpret_cast<uintptr_t>(handle);
  if (key && key == t.last_handle) return t.last_dc;
  auto it = t.live.find(key);
  if (it == t.live.end()) return nullptr;
  t.last_handle = key;
  t.last_dc = it->second.get();
  return t.last_dc;
}

// Takes ownership and gives out the handle. The record itself does not move, so a raw pointer
// taken before the call is still good after it.
HDC dc_add(std::unique_ptr<Dc> dc) {
  auto& t = dcs();
  uintptr_t h = t.next;
  t.next += 4;
  dc->handle = reinterpret_cast<HDC>(h);
  HDC handle = dc->handle;
  // A node taken out of the map may have its key changed. Its mapped pointer is empty if
  // new_screen_like took the record; otherwise the assignment frees the unused record. The insert
  // leaves spare empty.
  if (t.spare) {
    t.spare.key() = h;
    t.spare.mapped() = std::move(dc);
    t.live.insert(std::move(t.spare));
  } else {
    t.live.emplace(h, std::move(dc));
  }
  return handle;
}

// Run once for each new context: a second run would take counts that nothing gives back. Only a
// memory context gets a bitmap, the one dc_canvas then draws on.
void dc_init_objects(Dc* dc) {
  dc->a.pen = stock(BLACK_PEN);
  dc->a.brush = stock(WHITE_BRUSH);
  dc->a.font = stock(SYSTEM_FONT);
  dc->a.palette = stock(DEFAULT_PALETTE);
  if (dc->kind == DcKind::kMemory) dc->a.bitmap = default_bitmap();
  retain_objects(dc->a);
}

// Frees a context: its objects are deselected (deleted ones are then freed), a vector
// file is written, a print job is dropped.
bool dc_destroy(HDC handle) {
  auto& live = dcs().live;
  auto it = live.find(reinterpret_cast<uintptr_t>(handle));
  if (it == live.end()) return false;
  Dc* dc = it->second.get();
  bool ok = true;
  // A vector context already closed by kvoFinishDC is not written again. A failed write makes the
  // result false, but the context is freed all the same.
  if ((dc->kind == DcKind::kSvg || dc->kind == DcKind::kPdf) && !dc->finished)
    ok = dc_finish_vector(dc);
  if (dc->job) print_job_drop(dc);
  // Levels still on the save stack hold counts too; without this loop their objects would stay
  // marked as selected.
  for (const DcAttrs& s : dc->saved) release_objects(s);
  release_objects(dc->a);
  LiveDcs::node_type node = live.extract(it);
  auto& t = dcs();
  // The record may soon serve another context, so the remembered pointer must not outlive this
  // handle.
  if (t.last_handle == reinterpret_cast<uintptr_t>(handle)) {
    t.last_handle = 0;
    t.last_dc = nullptr;
  }
  // The record is reset now, as freeing it would drop what it holds; the entry waits for
  // the next context (or is freed when one waits already). The save stack keeps its room,
  // emptied: nearly every context saves its state once (a box measured, a line laid out),
  // and the next one then saves without allocating.
  Dc* record = node.mapped().get();
  std::vector<DcAttrs> stack_room = std::move(record->saved);
  stack_room.clear();
  std::destroy_at(record);
  std::construct_at(record);
  record->saved = std::move(stack_room);
  if (!t.spare) t.spare = std::move(node);
  return ok;
}

// finished is set before the work, so a failure is not tried again and later calls return true at
// once. The canvas must finish before vector_bytes is written out. With the canvas gone, dc_canvas
// gives null and later drawing has no target.
bool dc_finish_vector(Dc* dc) {
  if (dc->finished) return true;
  dc->finished = true;
  if (!dc->canvas) return false;
  bool ok = dc->canvas->finish();
  dc->canvas.reset();
  if (ok && !dc->vector_path.empty()) ok = write_file_atomic(dc->vector_path, dc->vector_bytes);
  dc->vector_bytes.clear();
  return ok;
}

// Gives the surface to draw on, made when first needed, or null for contexts flagged no_pixels,
// metafiles and finished vector contexts. The pointer is borrowed, and a new bitmap or window
// surface replaces it, so ask again for each drawing step.
Canvas* dc_canvas(Dc* dc) {
  if (dc->no_pixels) return nullptr;
  switch (dc->kind) {
    case DcKind::kMemory: {
      GdiObject* b = object_of(dc->a.bitmap, OBJ_BITMAP);
      if (!b) return nullptr;
      // Comparing the pixels with the bitmap now selected keeps a canvas left from another bitmap
      // from being drawn on.
      if (!dc->canvas || dc->canvas->pixels() != b->bitmap.get())
        dc->canvas = make_image_canvas(b->bitmap);
      return dc->canvas.get();
    }
    case DcKind::kScreen: {
      auto& t = dcs();
      // One white desktop serves all screen contexts. It takes its size from the first context
      // that needs it and lives until reset_gdi.
      if (!t.desktop) t.desktop = make_bitmap(dc->caps.width, dc->caps.height, 32, 0xFFFFFF);
      if (!dc->canvas || dc->canvas->pixels() != t.desktop.get())
        dc->canvas = make_image_canvas(t.desktop);
      return dc->canvas.get();
    }
    case DcKind::kWindow: {
      BitmapPtr s = window_surface(dc->window);
      if (!s) return nullptr;
      // The window may have a new surface since the last call. own_surface holds a share of the
      // one in use, so its address cannot pass to another bitmap and mislead this comparison.
      if (!dc->canvas || dc->canvas->pixels() != s.get()) {
        dc->own_surface = s;
        dc->canvas = make_image_canvas(s);
      }
      return dc->canvas.get();
    }
    case DcKind::kImage:
      if (!dc->canvas && dc->own_surface) dc->canvas = make_image_canvas(dc->own_surface);
      return dc->canvas.get();
    case DcKind::kSvg:
    case DcKind::kPdf:
    case DcKind::kPrinter:
      return dc->canvas.get();
    default:
      return nullptr;
  }
}

RECT dc_device_bounds(Dc* dc) {
  if (Canvas* c = dc_canvas(dc)) return RECT{0, 0, c->width(), c->height()};
  return RECT{0, 0, dc->caps.width, dc->caps.height};
}

// Gives the clip in force, in device units: the surface, cut by the visible region if there is
// one, then by the selected clip. A surface 100 wide with a clip from 50 to 200 leaves 50 to 100.
// The case without either skips the region work. An empty result has no rectangles, and its box is
// not worked out.
Clip dc_clip(Dc* dc) {
  RECT bounds = dc_device_bounds(dc);
  Clip c;
  if (!dc->has_vis && !dc->a.has_clip) {
    if (!rect_is_empty(bounds)) c.rects.push_back(bounds);
  } else {
    Region g = Region::from_rect(bounds);
    if (dc->has_vis) g = region_combine(g, dc->vis, RGN_AND);
    if (dc->a.has_clip) g = region_combine(g, dc->a.clip, RGN_AND);
    c.rects = std::move(g.rects);
  }
  if (!c.rects.empty()) {
    Region g;
    g.rects = c.rects;
    c.box = g.box();
  }
  return c;
}

namespace {
// A high byte of 1 marks a palette index: 0x01000005 is entry 5 of the selected palette, or black
// if there is no such entry. Other values just lose the high byte, so 0x02112233 becomes 0x112233.
COLORREF resolve_color(Dc* dc, COLORREF c) {
  if ((c >> 24) == 1) {
    PALETTEENTRY e{};
    if (GetPaletteEntries(static_cast<HPALETTE>(dc->a.palette), c & 0xFFFF, 1, &e) == 1)
      return RGB(e.peRed, e.peGreen, e.peBlue);
    return 0;
  }
  return c & 0xFFFFFF;
}
}  // namespace

Stroke dc_stroke(Dc* dc) {
  Stroke s;
  GdiObject* p = object_of(dc->a.pen, OBJ_PEN);
  if (!p) return s;
  s.style = static_cast<int>(p->pen.lopnStyle & PS_STYLE_MASK);
  s.visible = s.style != PS_NULL;
  LONG w = p->pen.lopnWidth.x;
  // Widths up to 1 mean one device pixel at any scale. A wider pen is scaled but kept at 1 or
  // more, so it does not vanish when the drawing is scaled down.
  s.width = w <= 1 ? 1 : std::max<LONG>(1, width_to_device(dc, w));
  // Dashes are kept only for pens one device pixel wide. This must come before opaque_gaps, so
  // that a wide dashed pen, now solid, has no gaps to fill.
  if (s.width > 1 && s.style >= PS_DASH && s.style <= PS_DASHDOTDOT) s.style = PS_SOLID;
  if (s.style == PS_INSIDEFRAME) s.style = PS_SOLID;
  s.color = px_from_color(resolve_color(dc, p->pen.lopnColor));
  s.opaque_gaps = s.style >= PS_DASH && s.style <= PS_DASHDOTDOT && dc->a.bk_mode == OPAQUE;
  s.bk = px_from_color(resolve_color(dc, dc->a.bk_color));
  return s;
}

// The brush is an argument, so a caller can fill with one that is not selected. Colours are
// resolved against the palette selected at this moment.
Paint dc_paint(Dc* dc, HGDIOBJ brush) {
  Paint p;
  GdiObject* b = object_of(brush, OBJ_BRUSH);
  if (!b) return p;
  p.style = static_cast<int>(b->brush.lbStyle);
  p.visible = p.style != BS_NULL;
  p.color = px_from_color(resolve_color(dc, b->brush.lbColor));
  p.hatch = static_cast<int>(b->brush.lbHatch);
  p.pattern = b->pattern;
  p.text = px_from_color(resolve_color(dc, dc->a.text_color));
  p.bk = px_from_color(resolve_color(dc, dc->a.bk_color));
  p.opaque_bk = dc->a.bk_mode == OPAQUE;
  p.origin = dc->a.brush_org;
  return p;
}

// Gives the colour of one pixel, or false where the brush leaves the pixel as it was. Positions
// count from the brush origin, so separate fills with one origin line up.
bool Paint::at(int x, int y, uint32_t* out) const {
  static const BYTE kHatch[6][8] = {{0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00},
                                    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},
                                    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},
                                    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
                                    {0x08, 0x08, 0x08, 0xff, 0x08, 0x08, 0x08, 0x08},
                                    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81}};
  switch (style) {
    case BS_SOLID:
      *out = color;
      return true;
    case BS_HATCHED: {
      // Masking with 7 also wraps negative distances: -1 gives 7. The leftmost pixel is the
      // highest bit, so an hx of 2 tests bit 5.
      int hx = (x - origin.x) & 7, hy = (y - origin.y) & 7;
      bool line = (kHatch[hatch % 6][hy] >> (7 - hx)) & 1;
      if (line) {
        *out = color;
        return true;
      }
      if (!opaque_bk) return false;
      *out = bk;
      return true;
    }
    case BS_PATTERN: {
      const Bitmap& b = *pattern;
      int px = (x - origin.x) % b.width, py = (y - origin.y) % b.height;
      // In C++ the remainder keeps the sign of the dividend: with a width of 8, -1 % 8 is -1,
      // which becomes 7 here.
      if (px < 0) px += b.width;
      if (py < 0) py += b.height;
      // In a monochrome pattern the stored value only picks a colour: nonzero takes the background
      // colour, zero the text colour.
      uint32_t v = b.px[static_cast<size_t>(py) * b.width + px];
      *out = b.mono() ? (v ? bk : text) : v;
      return true;
    }
    default:
      return false;
  }
}

// Tries this context's cache, then the one shared by all contexts, then font_resolve. A hit needs
// the same font handle, vertical scale, metrics flavour and font folder generation, so a change of
// one of these outdates an entry without clearing it.
FontRes dc_font(Dc* dc) {
  double yscale = device_yscale(dc);
  DcFontCache& c = dc->font_cache;
  auto holds = [dc, yscale](const DcFontCache& k) {
    return k.valid && k.font == dc->a.font && k.yscale == yscale && k.fixed == dc->fixed_metrics &&
           k.folder_generation == font_folder_generation();
  };
  if (!holds(c) && holds(dcs().last_font)) c = dcs().last_font;
  if (holds(c)) {
    FontRes r = c.res;
    // The code page is not part of what holds compares, so it is worked out again on each hit.
    r.codepage = text_codepage(c.lf);
    return r;
  }
  GdiObject* f = object_of(dc->a.font, OBJ_FONT);
  LOGFONT lf = f ? f->font : LOGFONT{};
  FontRes r = font_resolve(lf, yscale, dc->fixed_metrics);
  c = DcFontCache{true, dc->a.font, yscale, dc->fixed_metrics, font_folder_generation(), lf, r};
  dcs().last_font = c;
  return r;
}

// Stores one call with the drawing state of that moment, if there is a recorder and it is on.
// entries owns the data; view holds a row in the public form for each entry, in the same order,
// and its pointers borrow from entries.
void record(Dc* dc, const char* name, std::vector<LONG> logical, std::vector<LONG> device,
            const RECT* bounds, const char* text, int text_length, DWORD extra) {
  Recorder* r = dc->recorder.get();
  if (!r || !r->on) return;
  RecordEntry e;
  e.name = name;
  e.logical = std::move(logical);
  e.device = std::move(device);
  if (text && text_length > 0) e.text.assign(text, static_cast<size_t>(text_length));
  e.extra = extra;
  if (GdiObject* p = object_of(dc->a.pen, OBJ_PEN)) {
    Stroke s = dc_stroke(dc);
    e.pen_style = p->pen.lopnStyle & PS_STYLE_MASK;
    e.pen_width = s.visible ? s.width : 0;
    e.pen_color = p->pen.lopnColor;
  }
  if (GdiObject* b = object_of(dc->a.brush, OBJ_BRUSH)) {
    e.brush_style = b->brush.lbStyle;
    e.brush_color = b->brush.lbColor;
  }
  e.text_color = dc->a.text_color;
  e.bk_color = dc->a.bk_color;
  e.bk_mode = dc->a.bk_mode;
  e.rop2 = dc->a.rop2;
  e.font_em = static_cast<LONG>(std::lround(dc_font(dc).em));
  // bounds grows to the union: (0, 0)-(10, 10) and then (5, 5)-(20, 8) give (0, 0)-(20, 10). An
  // empty rectangle is skipped, as it would stretch the union to a place where nothing was drawn.
  if (bounds && !rect_is_empty(*bounds)) {
    if (!r->has_bounds) {
      r->bounds = *bounds;
      r->has_bounds = true;
    } else {
      r->bounds.left = std::min(r->bounds.left, bounds->left);
      r->bounds.top = std::min(r->bounds.top, bounds->top);
      r->bounds.right = std::max(r->bounds.right, bounds->right);
      r->bounds.bottom = std::max(r->bounds.bottom, bounds->bottom);
    }
  }
  r->entries.push_back(std::move(e));
  // The pointers below must come from the stored entry, because e has been moved from and ends
  // with this call.
  const RecordEntry& k = r->entries.back();
  KvoGdiCall c{};
  c.name = k.name.c_str();
  c.logical_count = static_cast<int>(k.logical.size());
  c.logical = k.logical.data();
  c.device_count = static_cast<int>(k.device.size());
  c.device = k.device.data();
  c.text = k.text.c_str();
  c.text_length = static_cast<int>(k.text.size());
  c.extra = k.extra;
  c.pen_style = k.pen_style;
  c.pen_width = k.pen_width;
  c.pen_color = k.pen_color;
  c.brush_style = k.brush_style;
  c.brush_color = k.brush_color;
  c.text_color = k.text_color;
  c.bk_color = k.bk_color;
  c.bk_mode = k.bk_mode;
  c.rop2 = k.rop2;
  c.font_em = k.font_em;
  r->view.push_back(c);
}

// A new context of a kind with screen capabilities and the screen backend's flavour.
std::unique_ptr<Dc> new_screen_like(DcKind kind) {
  // The spare entry's record is in a new one's state already.
  auto& t = dcs();
  // Takes the spare's record but leaves its node in the table with an empty pointer, which dc_add
  // fills again. The test of mapped covers a node already emptied.
  std::unique_ptr<Dc> dc =
      t.spare && t.spare.mapped() ? std::move(t.spare.mapped()) : std::make_unique<Dc>();
  dc->kind = kind;
  dc->caps = screen_caps();
  if (dcs().screen_backend == KVO_GDI_RECORDING) {
    dc->fixed_metrics = true;
    dc->no_pixels = true;
    dc->recorder = std::make_unique<Recorder>();
  }
  return dc;
}

}  // namespace kgdi

using namespace kgdi;

// ---------------------------------------------------------------------------------------
// Contexts.
HDC CreateCompatibleDC(HDC source) {
  if (source && !dc_of(source)) return nullptr;
  auto dc = new_screen_like(DcKind::kMemory);
  if (Dc* s = source ? dc_of(source) : nullptr) {
    // A memory context made from a recording one records as well, even when the screen backend is
    // the image one, and so measures with the same fixed metrics.
    if (s->fixed_metrics) {
      dc->fixed_metrics = true;
      dc->no_pixels = true;
      if (!dc->recorder) dc->recorder = std::make_unique<Recorder>();
    }
    dc->caps = s->caps;
    // A memory context is not a metafile even if its source is one, so it reports a raster
    // display.
    if (s->kind == DcKind::kMetafile) dc->caps.technology = DT_RASDISPLAY;
  }
  Dc* raw = dc.get();
  HDC h = dc_add(std::move(dc));
  dc_init_objects(raw);
  return h;
}

// Window contexts are refused. For a vector context FALSE can also mean that its file could not be
// written; the handle is gone in that case too.
BOOL DeleteDC(HDC dc) {
  Dc* d = dc_of(dc);
  if (!d || d->kind == DcKind::kWindow) return FALSE;
  return dc_destroy(dc) ? TRUE : FALSE;
}

// Returns the number of the level just saved, 1 for the first. The copy includes the selected
// objects and the clip and takes counts of its own, so the objects stay selected until the level
// goes.
int SaveDC(HDC h) {
  Dc* dc = dc_of(h);
  if (!dc) return 0;
  if (dc->metafile) mf_add(dc, kMfSaveDC, {});
  dc->saved.push_back(dc->a);
  retain_objects(dc->a);
  return static_cast<int>(dc->saved.size());
}

// A positive level is absolute and a negative one counts back from the newest: at depth 3, -1 is
// level 3 and -3 is level 1. Zero and levels out of range fail. Levels above the target are
// discarded, and the target itself is used up.
BOOL RestoreDC(HDC h, int level) {
  Dc* dc = dc_of(h);
  if (!dc) return FALSE;
  int depth = static_cast<int>(dc->saved.size());
  int target = level < 0 ? depth + level + 1 : level;
  if (target < 1 || target > depth) return FALSE;
  if (dc->metafile) mf_add(dc, kMfRestoreDC, {level});
  while (static_cast<int>(dc->saved.size()) > target) {
    release_objects(dc->saved.back());
    dc->saved.pop_back();
  }
  HGDIOBJ old_bitmap = dc->a.bitmap;
  release_objects(dc->a);
  // The counts held by the saved level pass to the current state with this copy, so nothing is
  // retained here.
  dc->a = dc->saved.back();
  dc->saved.pop_back();
  // The canvas belongs to the bitmap just replaced; dc_canvas makes another when it is needed.
  if (dc->a.bitmap != old_bitmap) dc->canvas.reset();
  return TRUE;
}

int GetDeviceCaps(HDC h, int index) {
  Dc* dc = dc_of(h);
  if (!dc) return 0;
  const Caps& c = dc->caps;
  switch (index) {
    case DRIVERVERSION:
      return 0x400;
    case TECHNOLOGY:
      return dc->kind == DcKind::kMetafile ? DT_METAFILE : c.technology;
    case HORZSIZE:
      // Pixels to millimetres: 1024 pixels at 96 dpi are 1024 * 25.4 / 96 = 270.9, reported as
      // 271.
      return static_cast<int>(std::lround(c.width * 25.4 / c.dpi_x));
    case VERTSIZE:
      return static_cast<int>(std::lround(c.height * 25.4 / c.dpi_y));
    case HORZRES:
      return c.width;
    case VERTRES:
      return c.height;
    case BITSPIXEL:
      return c.bits;
    case PLANES:
      return c.planes;
    case NUMBRUSHES:
    case NUMPENS:
      return -1;
    case NUMMARKERS:
    case NUMFONTS:
      return 0;
    case NUMCOLORS:
      return c.numcolors;
    case PDEVICESIZE:
      return 0;
    case CURVECAPS:
      return 0x1FF;
    case LINECAPS:
      return 0xFE;
    case POLYGONALCAPS:
      return 0xFF;
    case TEXTCAPS:
      return 0x7807;
    case CLIPCAPS:
      return 1;
    case RASTERCAPS:
      return c.rastercaps;
    case ASPECTX:
    case ASPECTY:
      return 36;
    case ASPECTXY:
      return 51;
    case LOGPIXELSX:
      return c.dpi_x;
    case LOGPIXELSY:
      return c.dpi_y;
    case SIZEPALETTE:
      return c.sizepalette;
    case NUMRESERVED:
      return 20;
    case COLORRES:
      return colour_bits(dc) >= 24 ? 24 : colour_bits(dc);
    case PHYSICALWIDTH:
      return c.technology == DT_RASPRINTER ? c.phys_width : 0;
    case PHYSICALHEIGHT:
      return c.technology == DT_RASPRINTER ? c.phys_height : 0;
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
      return 0;
    default:
      return 0;
  }
}

// ---------------------------------------------------------------------------------------
// Objects.
HGDIOBJ SelectObject(HDC h, HGDIOBJ object) {
  Dc* dc = dc_of(h);
  GdiObject* o = object_of(object);
  if (!dc || !o) return nullptr;
  // A region has no slot: it becomes the clip, and the result is the clip's kind cast to a handle,
  // not an old object.
  if (o->type == OBJ_REGION)
    return reinterpret_cast<HGDIOBJ>(
        static_cast<intptr_t>(SelectClipRgn(h, static_cast<HRGN>(object))));
  HGDIOBJ* slot = nullptr;
  switch (o->type) {
    case OBJ_PEN:
      slot = &dc->a.pen;
      break;
    case OBJ_BRUSH:
      slot = &dc->a.brush;
      break;
    case OBJ_FONT:
      slot = &dc->a.font;
      break;
    case OBJ_BITMAP:
      if (dc->kind != DcKind::kMemory) return nullptr;
      // A bitmap can be selected into one context at a time.
      if (object != dc->a.bitmap && o->selected > 0 && !o->stock) return nullptr;
      slot = &dc->a.bitmap;
      break;
    default:
      return nullptr;
  }
  if (dc->metafile && o->type != OBJ_BITMAP) {
    MfRecord* r = mf_add(dc, kMfSelectObject, {static_cast<LONG>(o->type)});
    // The metafile keeps its own copy, so deleting the original later does not alter the
    // recording. The copy starts unselected and not as stock. Selecting the object already in the
    // slot is recorded too, as that test comes later.
    r->object = std::make_unique<GdiObject>(*o);
    r->object->selected = 0;
    r->object->stock = false;
  }
  HGDIOBJ old = *slot;
  if (old == object) return old;
  // The slot takes the new object before the old one is deselected, because deselecting may free
  // the old one and the slot must not name a freed object.
  object_selected(object);
  *slot = object;
  if (o->type == OBJ_BITMAP) dc->canvas.reset();
  if (old) object_deselected(old);
  return old;
}

HGDIOBJ GetCurrentObject(HDC h, UINT type) {
  Dc* dc = dc_of(h);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return dc->a.pen;
    case OBJ_BRUSH:
      return dc->a.brush;
    case OBJ_FONT:
      return dc->a.font;
    case OBJ_BITMAP:
      return dc->a.bitmap;
    case OBJ_PAL:
      return dc->a.palette;
    default:
      return nullptr;
  }
}

HPALETTE SelectPalette(HDC h, HPALETTE palette, BOOL) {
  Dc* dc = dc_of(h);
  if (!dc || !object_of(palette, OBJ_PAL)) return nullptr;
  HGDIOBJ old = dc->a.palette;
  if (old == palette) return static_cast<HPALETTE>(old);
  object_selected(palette);
  dc->a.palette = palette;
  if (old) object_deselected(old);
  return static_cast<HPALETTE>(old);
}

// Only a palette device has anything to realize. The null buffer asks GetPaletteEntries for the
// number of entries without copying them.
UINT RealizePalette(HDC h) {
  Dc* dc = dc_of(h);
  if (!dc || !(dc->caps.rastercaps & RC_PALETTE)) return 0;
  return GetPaletteEntries(static_cast<HPALETTE>(dc->a.palette), 0, 0, nullptr);
}

COLORREF GetNearestColor(HDC h, COLORREF color) {
  Dc* dc = dc_of(h);
  if (!dc) return CLR_INVALID;
  COLORREF c = color & 0xFFFFFF;
  if (colour_bits(dc) == 1) return color_from_px(mono_px(px_from_color(c)));
  return c;
}

// ---------------------------------------------------------------------------------------
// Attributes. Each setter returns the previous value; metafile contexts record it.
namespace {
// Swaps one attribute through a pointer to member. Setters check the value first, so a refused one
// is not recorded. failure should be a value the attribute does not take: 0 for the modes, which
// start at 1, but CLR_INVALID for colours, where 0 is black.
template <typename T>
T set_attr(HDC h, T DcAttrs::*field, T value, int op, T failure) {
  Dc* dc = dc_of(h);
  if (!dc) return failure;
  if (dc->metafile) mf_add(dc, op, {static_cast<LONG>(value)});
  T old = dc->a.*field;
  dc->a.*field = value;
  return old;
}
template <typename T>
T get_attr(HDC h, T DcAttrs::*field, T failure) {
  Dc* dc = dc_of(h);
  return dc ? dc->a.*field : failure;
}
}  // namespace

int SetROP2(HDC h, int mode) {
  if (mode < R2_BLACK || mode > R2_WHITE) return 0;
  return set_attr<int>(h, &DcAttrs::rop2, mode, kMfSetROP2, 0);
}
int GetROP2(HDC h) { return get_attr<int>(h, &DcAttrs::rop2, 0); }
int SetBkMode(HDC h, int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  return set_attr<int>(h, &DcAttrs::bk_mode, mode, kMfSetBkMode, 0);
}
int GetBkMode(HDC h) { return get_attr<int>(h, &DcAttrs::bk_mode, 0); }
COLORREF SetBkColor(HDC h, COLORREF c) {
  return set_attr<COLORREF>(h, &DcAttrs::bk_color, c, kMfSetBkColor, CLR_INVALID);
}
COLORREF GetBkColor(HDC h) { return get_attr<COLORREF>(h, &DcAttrs::bk_color, CLR_INVALID); }
// A palette index is stored as it is and resolved at drawing time, against the palette selected
// then.
COLORREF SetTextColor(HDC h, COLORREF c) {
  return set_attr<COLORREF>(h, &DcAttrs::text_color, c, kMfSetTextColor, CLR_INVALID);
}
COLORREF GetTextColor(HDC h) { return get_attr<COLORREF>(h, &DcAttrs::text_color, CLR_INVALID); }
UINT SetTextAlign(HDC h, UINT align) {
  return set_attr<UINT>(h, &DcAttrs::text_align, align, kMfSetTextAlign, GDI_ERROR);
}
UINT GetTextAlign(HDC h) { return get_attr<UINT>(h, &DcAttrs::text_align, GDI_ERROR); }
int SetStretchBltMode(HDC h, int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  return set_attr<int>(h, &DcAttrs::stretch_mode, mode, kMfSetStretchBltMode, 0);
}
int GetStretchBltMode(HDC h) { return get_attr<int>(h, &DcAttrs::stretch_mode, 0); }
int SetPolyFillMode(HDC h, int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  return set_attr<int>(h, &DcAttrs::fill_mode, mode, kMfSetPolyFillMode, 0);
}
int GetPolyFillMode(HDC h) { return get_attr<int>(h, &DcAttrs::fill_mode, 0); }
int SetArcDirection(HDC h, int direction) {
  if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE) return 0;
  return set_attr<int>(h, &DcAttrs::arc_direction, direction, kMfSetArcDirection, 0);
}
int GetArcDirection(HDC h) { return get_attr<int>(h, &DcAttrs::arc_direction, 0); }

BOOL GetCurrentPositionEx(HDC h, POINT* point) {
  Dc* dc = dc_of(h);
  if (!dc || !point) return FALSE;
  *point = dc->a.position;
  return TRUE;
}

// The origin is kept without going through the mapping; Paint::at uses it to shift hatches and
// patterns. old may be null.
BOOL SetBrushOrgEx(HDC h, int x, int y, POINT* old) {
  Dc* dc = dc_of(h);
  if (!dc) return FALSE;
  if (dc->metafile) mf_add(dc, kMfSetBrushOrg, {x, y});
  if (old) *old = dc->a.brush_org;
  dc->a.brush_org = POINT{x, y};
  return TRUE;
}

BOOL GetBrushOrgEx(HDC h, POINT* origin) {
  Dc* dc = dc_of(h);
  if (!dc || !origin) return FALSE;
  *origin = dc->a.brush_org;
  return TRUE;
}

DWORD SetMapperFlags(HDC h, DWORD flags) {
  Dc* dc = dc_of(h);
  if (!dc) return GDI_ERROR;
  if (dc->metafile) mf_add(dc, kMfSetMapperFlags, {static_cast<LONG>(flags)});
  DWORD old = dc->a.mapper_flags;
  dc->a.mapper_flags = flags;
  return old;
}

// ---------------------------------------------------------------------------------------
// Clipping.
int SelectClipRgn(HDC h, HRGN region) { return ExtSelectClipRgn(h, region, RGN_COPY); }

// The region is in device units, unlike the rectangles of clip_rect_op, and is copied, so the
// caller may delete it afterwards. A null region is accepted only with RGN_COPY and removes the
// clip. The result describes the clip in force, after the surface and visible region have cut it.
int ExtSelectClipRgn(HDC h, HRGN region, int mode) {
  Dc* dc = dc_of(h);
  if (!dc || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  GdiObject* o = region ? object_of(region, OBJ_REGION) : nullptr;
  if (region && !o) return ERROR;
  if (!o && mode != RGN_COPY) return ERROR;
  if (dc->metafile) {
    MfRecord* r = mf_add(dc, kMfSelectClip, {mode, o ? 1 : 0});
    if (o) {
      r->object = std::make_unique<GdiObject>();
      r->object->type = OBJ_REGION;
      r->object->region = o->region;
    }
  }
  if (!o) {
    dc->a.has_clip = false;
    dc->a.clip = Region{};
  } else if (mode == RGN_COPY) {
    dc->a.has_clip = true;
    dc->a.clip = o->region;
  } else {
    // With no clip selected, combining starts from the whole surface: RGN_DIFF then leaves
    // everything except the region, where an empty base would leave nothing.
    Region base = dc->a.has_clip ? dc->a.clip : Region::from_rect(dc_device_bounds(dc));
    dc->a.clip = region_combine(base, o->region, mode);
    dc->a.has_clip = true;
  }
  Clip c = dc_clip(dc);
  return c.empty() ? NULLREGION : (c.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

// Gives -1 for a bad handle, 0 when no clip is selected (region stays as it was) and 1 with a copy
// in region. The copy is the selected clip alone, not cut by the surface.
int GetClipRgn(HDC h, HRGN region) {
  Dc* dc = dc_of(h);
  GdiObject* o = object_of(region, OBJ_REGION);
  if (!dc || !o) return -1;
  if (!dc->a.has_clip) return 0;
  o->region = dc->a.clip;
  return 1;
}

namespace {
// The metafile gets the logical rectangle as passed, while the clip is changed with the one
// converted to device units, so a later change of mapping does not move the clip.
int clip_rect_op(HDC h, int left, int top, int right, int bottom, int mode, int op) {
  Dc* dc = dc_of(h);
  if (!dc) return ERROR;
  if (dc->metafile) mf_add(dc, op, {left, top, right, bottom});
  RECT r = rect_to_device(dc, left, top, right, bottom);
  Region base = dc->a.has_clip ? dc->a.clip : Region::from_rect(dc_device_bounds(dc));
  dc->a.clip = region_combine(base, Region::from_rect(r), mode);
  dc->a.has_clip = true;
  Clip c = dc_clip(dc);
  return c.empty() ? NULLREGION : (c.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}
}  // namespace

int IntersectClipRect(HDC h, int left, int top, int right, int bottom) {
  return clip_rect_op(h, left, top, right, bottom, RGN_AND, kMfIntersectClip);
}

int ExcludeClipRect(HDC h, int left, int top, int right, int bottom) {
  return clip_rect_op(h, left, top, right, bottom, RGN_DIFF, kMfExcludeClip);
}

// dx and dy are converted as lengths, not as a position. The result is the kind of the moved clip
// itself, which may lie partly off the surface.
int OffsetClipRgn(HDC h, int dx, int dy) {
  Dc* dc = dc_of(h);
  if (!dc) return ERROR;
  if (!dc->a.has_clip) return SIMPLEREGION;
  dc->a.clip.offset(width_to_device(dc, dx), height_to_device(dc, dy));
  return dc->a.clip.type();
}

int GetClipBox(HDC h, RECT* box) {
  Dc* dc = dc_of(h);
  if (!dc || !box) return ERROR;
  Clip c = dc_clip(dc);
  if (c.empty()) {
    *box = RECT{0, 0, 0, 0};
    return NULLREGION;
  }
  // If the mapping turns an axis round, the device top becomes the larger logical value, so the
  // corners are put in order afterwards.
  POINT a = dp_to_lp(dc, c.box.left, c.box.top);
  POINT b = dp_to_lp(dc, c.box.right, c.box.bottom);
  *box = rect_normalized(a.x, a.y, b.x, b.y);
  return c.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

BOOL RectVisible(HDC h, const RECT* rect) {
  Dc* dc = dc_of(h);
  if (!dc || !rect) return FALSE;
  if (dc->kind == DcKind::kMetafile) return TRUE;
  RECT r = rect_to_device(dc, rect->left, rect->top, rect->right, rect->bottom);
  Clip c = dc_clip(dc);
  // Tests each rectangle and not the box, which would also cover the gaps of a complex clip.
  for (const RECT& q : c.rects)
    if (!rect_is_empty(rect_intersect(q, r))) return TRUE;
  return FALSE;
}

// Right and bottom edges are outside: a clip from 0 to 10 holds 9 but not 10.
BOOL PtVisible(HDC h, int x, int y) {
  Dc* dc = dc_of(h);
  if (!dc) return FALSE;
  POINT p = lp_to_dp(dc, x, y);
  Clip c = dc_clip(dc);
  for (const RECT& q : c.rects)
    if (p.x >= q.left && p.x < q.right && p.y >= q.top && p.y < q.bottom) return TRUE;
  return FALSE;
}

// ---------------------------------------------------------------------------------------
// Backends.
void kvoGdiSetScreenBackend(int backend) {
  // Anything but the recording backend means the image one. new_screen_like reads the setting, so
  // contexts that exist already keep their flavour.
  dcs().screen_backend = backend == KVO_GDI_RECORDING ? KVO_GDI_RECORDING : KVO_GDI_IMAGE;
}

int kvoGdiGetScreenBackend(void) { return dcs().screen_backend; }

// Contexts without pixels must be sorted out before dc_canvas is asked, because it gives null for
// them and a recording context would then pass for one with no backend.
int kvoGdiBackendOf(HDC h) {
  Dc* dc = dc_of(h);
  if (!dc) return KVO_GDI_NONE;
  if (dc->metafile) return KVO_GDI_METAFILE;
  if (dc->no_pixels) return dc->recorder ? KVO_GDI_RECORDING : KVO_GDI_NONE;
  // A window's context draws on the window's pixels through an image canvas, which
  // dc_canvas makes when something is drawn: asking the backend need not make it.
  if (dc->kind == DcKind::kWindow) return window_surface(dc->window) ? KVO_GDI_IMAGE : KVO_GDI_NONE;
  Canvas* c = dc_canvas(dc);
  return c ? c->backend() : KVO_GDI_NONE;
}

namespace {
// Sizes of the backends' own contexts: pixel surfaces are kept to 64 million pixels.
bool dims_ok(int width, int height, int dpi, bool pixels = true) {
  // 8192 x 8192 is exactly the limit of 67,108,864 pixels and passes; one more column fails.
  // Recording and vector contexts pass false for pixels and are held only to 32767 a side.
  return width > 0 && height > 0 && width <= 32767 && height <= 32767 && dpi > 0 && dpi <= 4800 &&
         (!pixels || static_cast<long long>(width) * height <= 64LL * 1024 * 1024);
}
std::unique_ptr<Dc> own_caps_dc(DcKind kind, int width, int height, int dpi) {
  auto dc = std::make_unique<Dc>();
  dc->kind = kind;
  dc->caps.dpi_x = dc->caps.dpi_y = dpi;
  dc->caps.width = dc->caps.phys_width = width;
  dc->caps.height = dc->caps.phys_height = height;
  return dc;
}
}  // namespace

HDC kvoCreateRecordingDC(int width, int height, int dpi) {
  if (!dims_ok(width, height, dpi, false)) return nullptr;
  auto dc = own_caps_dc(DcKind::kRecording, width, height, dpi);
  dc->fixed_metrics = true;
  dc->no_pixels = true;
  dc->recorder = std::make_unique<Recorder>();
  Dc* raw = dc.get();
  HDC h = dc_add(std::move(dc));
  dc_init_objects(raw);
  return h;
}

HDC kvoCreateImageDC(int width, int height, int dpi) {
  if (!dims_ok(width, height, dpi)) return nullptr;
  auto dc = own_caps_dc(DcKind::kImage, width, height, dpi);
  // The surface starts white; dc_canvas makes the canvas over it when it is first asked for.
  dc->own_surface = make_bitmap(width, height, 32, 0xFFFFFF);
  Dc* raw = dc.get();
  HDC h = dc_add(std::move(dc));
  dc_init_objects(raw);
  return h;
}

namespace {
// The path is only stored here. The file is written by kvoFinishDC or on deletion, so a path that
// cannot be written shows up at that point.
HDC vector_dc(int kind, LPCSTR path, int width, int height, int dpi) {
  if (!path || !*path || !dims_ok(width, height, dpi, false)) return nullptr;
  auto dc = own_caps_dc(kind == KVO_GDI_SVG ? DcKind::kSvg : DcKind::kPdf, width, height, dpi);
  dc->caps.technology = DT_RASPRINTER;
  dc->caps.bits = 24;
  dc->vector_path = path;
  // The canvas gets the address of vector_bytes inside the record, so the record must stay in
  // place while the canvas lives. Moving the unique_ptr in dc_add does not move the record.
  dc->canvas = make_vector_canvas(kind, width, height, dpi, &dc->vector_bytes, "Kelvo");
  if (!dc->canvas) return nullptr;
  Dc* raw = dc.get();
  HDC h = dc_add(std::move(dc));
  dc_init_objects(raw);
  return h;
}
}  // namespace

HDC kvoCreateSvgDC(LPCSTR path, int width, int height, int dpi) {
  return vector_dc(KVO_GDI_SVG, path, width, height, dpi);
}

HDC kvoCreatePdfDC(LPCSTR path, int width, int height, int dpi) {
  return vector_dc(KVO_GDI_PDF, path, width, height, dpi);
}

// Writes the file but keeps the context, which still has to be deleted. A second call gives FALSE.
BOOL kvoFinishDC(HDC h) {
  Dc* dc = dc_of(h);
  if (!dc || (dc->kind != DcKind::kSvg && dc->kind != DcKind::kPdf) || dc->finished) return FALSE;
  return dc_finish_vector(dc) ? TRUE : FALSE;
}

BOOL kvoSaveDCPng(HDC h, LPCSTR path) {
  Dc* dc = dc_of(h);
  if (!dc || !path) return FALSE;
  Canvas* c = dc_canvas(dc);
  if (!c || !c->pixels()) return FALSE;
  return write_png(*c->pixels(), path) ? TRUE : FALSE;
}

BOOL kvoSaveBitmapPng(HBITMAP bitmap, LPCSTR path) {
  GdiObject* o = object_of(bitmap, OBJ_BITMAP);
  if (!o || !path) return FALSE;
  return write_png(*o->bitmap, path) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------
// The record of calls.
void kvoGdiSetRecording(HDC h, BOOL on) {
  Dc* dc = dc_of(h);
  if (!dc) return;
  // A context that draws can record as well, so the record may run beside the pixels. Switching
  // off keeps the calls stored so far.
  if (!dc->recorder) dc->recorder = std::make_unique<Recorder>();
  dc->recorder->on = on != 0;
}

int kvoGdiRecordCount(HDC h) {
  Dc* dc = dc_of(h);
  return dc && dc->recorder ? static_cast<int>(dc->recorder->view.size()) : 0;
}

// The result borrows from the recorder: do not keep it past kvoGdiClearRecord or the deletion of
// the context.
const KvoGdiCall* kvoGdiRecordAt(HDC h, int index) {
  Dc* dc = dc_of(h);
  if (!dc || !dc->recorder || index < 0 || index >= static_cast<int>(dc->recorder->view.size()))
    return nullptr;
  return &dc->recorder->view[static_cast<size_t>(index)];
}

void kvoGdiClearRecord(HDC h) {
  Dc* dc = dc_of(h);
  if (!dc || !dc->recorder) return;
  // The rows of view point into entries, so both must be cleared together. The on flag stays, so
  // recording goes on with an empty record.
  dc->recorder->view.clear();
  dc->recorder->entries.clear();
  dc->recorder->has_bounds = false;
}

BOOL kvoGdiRecordBounds(HDC h, RECT* bounds) {
  Dc* dc = dc_of(h);
  if (!dc || !dc->recorder || !dc->recorder->has_bounds || !bounds) return FALSE;
  *bounds = dc->recorder->bounds;
  return TRUE;
}

namespace gdi {
// Copies from entries and not from view, so the result owns its numbers and stays good after the
// record is cleared or the context deleted. A context without a recorder gives an empty list.
std::vector<RecordedCall> recorded_calls(HDC h) {
  std::vector<RecordedCall> out;
  Dc* dc = dc_of(h);
  if (!dc || !dc->recorder) return out;
  for (const RecordEntry& e : dc->recorder->entries) {
    RecordedCall c;
    c.name = e.name;
    c.logical.assign(e.logical.begin(), e.logical.end());
    c.device.assign(e.device.begin(), e.device.end());
    c.text = e.text;
    c.extra = e.extra;
    c.pen_style = e.pen_style;
    c.pen_width = e.pen_width;
    c.pen_color = e.pen_color;
    c.brush_style = e.brush_style;
    c.brush_color = e.brush_color;
    c.text_color = e.text_color;
    c.bk_color = e.bk_color;
    c.bk_mode = e.bk_mode;
    c.rop2 = e.rop2;
    c.font_em = e.font_em;
    out.push_back(std::move(c));
  }
  return out;
}
}  // namespace gdi
