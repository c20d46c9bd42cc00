// Inner structures of the graphics layer: objects behind the handles, device contexts and
// their state, regions, the canvases that contexts draw on, fonts resolved for a context,
// the call recorder and metafile records. Only platform/gdi includes this header.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "kelvo/win_gdi.h"

namespace kgdi {

// ---------------------------------------------------------------------------------------
// Pixels: 0x00RRGGBB words (cairo's RGB24 layout); COLORREF is 0x00BBGGRR.
inline uint32_t px_from_color(COLORREF c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline COLORREF color_from_px(uint32_t p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

struct Bitmap {
  int width = 0;
  int height = 0;
  int bpp = 32;  // the format the bitmap reports: 1, 4, 8, 16, 24 or 32
  std::vector<uint32_t> px;
  bool mono() const { return bpp == 1; }
};
using BitmapPtr = std::shared_ptr<Bitmap>;
BitmapPtr make_bitmap(int width, int height, int bpp, uint32_t fill);
// Black or white, whichever is nearer (what a monochrome surface can hold).
uint32_t mono_px(uint32_t p);

// ---------------------------------------------------------------------------------------
// Regions: disjoint rectangles in a canonical banded order, so equal areas compare equal.
struct Region {
  std::vector<RECT> rects;
  static Region from_rect(const RECT& r);
  bool empty() const { return rects.empty(); }
  RECT box() const;
  int type() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  bool contains(int x, int y) const;
  bool intersects(const RECT& r) const;
  void offset(int dx, int dy);
};
Region region_combine(const Region& a, const Region& b, int mode);
bool rect_is_empty(const RECT& r);
RECT rect_intersect(const RECT& a, const RECT& b);
RECT rect_normalized(LONG l, LONG t, LONG r, LONG b);

// ---------------------------------------------------------------------------------------
// Objects behind the handles.
struct Metafile;
struct GdiObject {
  DWORD type = 0;
  bool stock = false;
  int selected = 0;     // how many contexts have it selected
  bool doomed = false;  // deleted while selected: freed when the last selection ends
  LOGPEN pen{};
  LOGBRUSH brush{};
  BitmapPtr pattern;  // pattern brush: its own copy of the bitmap
  LOGFONT font{};
  BitmapPtr bitmap;
  std::vector<PALETTEENTRY> palette;
  Region region;
  std::shared_ptr<Metafile> metafile;
};
GdiObject* object_of(HGDIOBJ handle);
GdiObject* object_of(HGDIOBJ handle, DWORD type);
HGDIOBJ object_add(std::unique_ptr<GdiObject> object);
void object_selected(HGDIOBJ handle);
void object_deselected(HGDIOBJ handle);
HGDIOBJ stock(int index);
HBRUSH brush_of_color(COLORREF color);  // a new solid brush
HGDIOBJ default_bitmap();               // the 1 x 1 monochrome bitmap of new memory contexts
void objects_clear();                   // frees every object but the stock ones

// ---------------------------------------------------------------------------------------
// What a figure is painted with, resolved into device terms.
struct Stroke {
  bool visible = false;
  int style = PS_SOLID;
  int width = 1;  // device pixels
  uint32_t color = 0;
  bool opaque_gaps = false;  // styled pen in OPAQUE mode: gaps take the background colour
  uint32_t bk = 0;
};
struct Paint {
  bool visible = false;
  int style = BS_SOLID;
  uint32_t color = 0;
  int hatch = 0;
  BitmapPtr pattern;
  uint32_t text = 0;  // monochrome pattern: colour of its 0 bits
  uint32_t bk = 0;    // monochrome pattern: 1 bits; hatch: the background
  bool opaque_bk = true;
  POINT origin{0, 0};
  // The colour the brush paints at device pixel (x, y); false where a hatch leaves the
  // background alone.
  bool at(int x, int y, uint32_t* out) const;
};

// Clip rectangles in device units, already cut to the surface.
struct Clip {
  std::vector<RECT> rects;
  RECT box{0, 0, 0, 0};
  bool empty() const { return rects.empty(); }
};

enum class FigureKind { kPolyline, kPolygon, kRect, kRoundRect, kEllipse, kArc, kChord, kPie };
struct Figure {
  FigureKind kind = FigureKind::kPolyline;
  std::vector<POINT> points;  // device points of lines and polygons
  RECT box{0, 0, 0, 0};       // normalised device box of the other figures
  int corner_w = 0, corner_h = 0;
  POINT start{0, 0}, end{0, 0};  // arc end points, device units
  bool clockwise = false;
  int fill_mode = ALTERNATE;
  bool closed() const { return kind != FigureKind::kPolyline && kind != FigureKind::kArc; }
  RECT bounds(int pen_width) const;
};
// cairo paths of a figure (device units): the interior, and the line the pen follows.
void figure_fill_path(cairo_t* cr, const Figure& f, bool has_pen);
void figure_stroke_path(cairo_t* cr, const Figure& f, int pen_width);
// Dash pattern of a cosmetic styled pen in device pixels (count 0 for a solid pen).
int pen_dashes(int style, double* dashes);

// ---------------------------------------------------------------------------------------
// Raster operations on 0x00RRGGBB words.
inline uint32_t rop2_apply(int rop2, uint32_t d, uint32_t p) {
  unsigned idx = static_cast<unsigned>(rop2 - 1) & 15u;
  uint32_t r = 0;
  if (idx & 1) r |= ~p & ~d;
  if (idx & 2) r |= ~p & d;
  if (idx & 4) r |= p & ~d;
  if (idx & 8) r |= p & d;
  return r & 0xFFFFFFu;
}
inline uint32_t rop3_apply(DWORD rop, uint32_t d, uint32_t s, uint32_t p) {
  unsigned idx = (rop >> 16) & 0xFFu;
  uint32_t r = 0;
  for (unsigned k = 0; k < 8; ++k) {
    if (!(idx & (1u << k))) continue;
    uint32_t term = ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
    r |= term;
  }
  return r & 0xFFFFFFu;
}
inline bool rop3_uses_source(DWORD rop) {
  unsigned idx = (rop >> 16) & 0xFFu;
  return ((idx >> 2) & 0x33u) != (idx & 0x33u);
}
inline bool rop3_uses_pattern(DWORD rop) {
  unsigned idx = (rop >> 16) & 0xFFu;
  return ((idx >> 4) & 0x0Fu) != (idx & 0x0Fu);
}
inline bool rop3_uses_dest(DWORD rop) {
  unsigned idx = (rop >> 16) & 0xFFu;
  return ((idx >> 1) & 0x55u) != (idx & 0x55u);
}
// The ROP2 a vector surface can paint exactly; for the others, the colour the operation
// gives on white, painted at half opacity.
bool rop2_reads_dest(int rop2);

// ---------------------------------------------------------------------------------------
// Fonts resolved for a context.
struct FaceFile;
struct FontRes {
  FaceFile* face = nullptr;  // null: the fixed metrics of the recording backend
  double em = 13;            // character height in device pixels
  TEXTMETRIC tm{};           // in device pixels
  bool underline = false;
  bool strikeout = false;
  int codepage = 1252;
};
// Advance of a code point in device pixels, and its glyph index (0 for fixed metrics).
int font_advance(const FontRes& font, uint32_t code, unsigned* glyph);
// The advances of a byte text summed, in device pixels, as its decoded characters give them.
long text_advance(const FontRes& font, const char* text, int count);
cairo_font_face_t* font_cairo_face(const FontRes& font);
std::string font_family(const FontRes& font);
void fixed_metrics(int em, TEXTMETRIC* tm);
// Resolves a LOGFONT at a device character scale (device pixels per logical unit in y).
FontRes font_resolve(const LOGFONT& lf, double yscale, bool fixed);
// Counts the changes of the font folder: a font resolved under another count is stale.
uint64_t font_folder_generation();

// One character of a byte text: its code point and the bytes it took.
struct TextChar {
  uint32_t code;
  int offset;
  int length;
};
std::vector<TextChar> decode_text(const char* text, int count, int codepage);
int text_codepage(const LOGFONT& lf);

// A run of glyphs at device positions.
struct GlyphRun {
  FontRes font;
  std::vector<cairo_glyph_t> glyphs;
  uint32_t color = 0;
  bool opaque = false;  // fill the cell box with bk
  RECT cell{0, 0, 0, 0};
  uint32_t bk = 0;
  bool clipped = false;
  RECT clip_rect{0, 0, 0, 0};
  // Underline and strike-out bars (device rectangles).
  std::vector<RECT> bars;
  // The characters drawn, in UTF-8, for the text layer of an SVG picture (empty elsewhere).
  std::string text;
};

// ---------------------------------------------------------------------------------------
// Canvases: what a context draws on.
class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual int backend() const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  virtual Bitmap* pixels() { return nullptr; }
  virtual void figure(const Figure& f, const Stroke& pen, const Paint& brush, int rop2,
                      const Clip& clip) = 0;
  virtual void fill(const RECT& r, DWORD rop3, const Paint& brush, const Clip& clip) = 0;
  // Draws src (device pixels of src_rect) into dst with rop3; stretch when sizes differ.
  // Mono sources map 0 to fg and 1 to bg; mono destinations take white for src_bk.
  virtual void blit(const RECT& dst, const Bitmap& src, const RECT& src_rect, DWORD rop3,
                    const Paint& brush, int stretch_mode, uint32_t fg, uint32_t bg, uint32_t src_bk,
                    const Clip& clip) = 0;
  virtual void text(const GlyphRun& run, const Clip& clip) = 0;
  virtual bool set_pixel(int x, int y, uint32_t color, const Clip& clip) = 0;
  virtual bool get_pixel(int, int, uint32_t*) { return false; }
  // Vector canvases: begin the next page (PDF) and finish writing.
  virtual void next_page() {}
  virtual bool finish() { return true; }
};
std::unique_ptr<Canvas> make_image_canvas(BitmapPtr bitmap);
// Vector canvas over a stream surface (kind KVO_GDI_SVG or KVO_GDI_PDF) of width x height
// device pixels at dpi; the bytes go to *out when finished.
std::unique_ptr<Canvas> make_vector_canvas(int kind, int width, int height, int dpi,
                                           std::vector<unsigned char>* out,
                                           const std::string& title);
// Writes bytes to path as an output file (kelvo/output_file.h): through a temporary file
// renamed over a regular file, directly into a pipe or a device.
// The tile of a hatched or bitmap brush as an ARGB32 image (a hatch's gaps transparent
// when its background is), null for any other brush.
cairo_surface_t* brush_tile(const Paint& brush);
// The source region of a blit with the raster operation applied on white, at source size,
// as an RGB24 image.
cairo_surface_t* blit_source_image(const RECT& dst, const Bitmap& src, const RECT& src_rect,
                                   DWORD rop3, const Paint& brush, uint32_t fg, uint32_t bg);
// The SVG canvas (canvas_svg.cpp), which writes its elements itself.
std::unique_ptr<Canvas> make_svg_canvas(int width, int height, int dpi,
                                        std::vector<unsigned char>* out);
bool write_file_atomic(const std::string& path, const std::vector<unsigned char>& bytes);
bool write_png(const Bitmap& bitmap, const std::string& path);

// ---------------------------------------------------------------------------------------
// Recording.
struct RecordEntry {
  std::string name;
  std::vector<LONG> logical;
  std::vector<LONG> device;
  std::string text;
  DWORD extra = 0;
  UINT pen_style = 0;
  LONG pen_width = 0;
  COLORREF pen_color = 0;
  UINT brush_style = 0;
  COLORREF brush_color = 0;
  COLORREF text_color = 0;
  COLORREF bk_color = 0;
  int bk_mode = 0;
  int rop2 = 0;
  LONG font_em = 0;
};
struct Recorder {
  bool on = true;
  std::deque<RecordEntry> entries;
  std::deque<KvoGdiCall> view;
  bool has_bounds = false;
  RECT bounds{0, 0, 0, 0};
};

// ---------------------------------------------------------------------------------------
// Metafile records.
struct MfRecord {
  int op = 0;
  std::vector<LONG> args;
  std::string text;
  std::vector<INT> ints;
  std::vector<POINT> points;
  std::unique_ptr<GdiObject> object;  // the value of a selected object
  BitmapPtr bits;                     // pixels of a blit source or DIB
  RECT rect{0, 0, 0, 0};
  bool has_rect = false;
};
struct Metafile {
  std::vector<MfRecord> records;
  std::string file;
};

// ---------------------------------------------------------------------------------------
// Device contexts.
enum class DcKind {
  kScreen,
  kWindow,
  kMemory,
  kPrinter,
  kInfo,
  kMetafile,
  kRecording,
  kImage,
  kSvg,
  kPdf
};

struct DcAttrs {
  int map_mode = MM_TEXT;
  POINT window_org{0, 0};
  POINT viewport_org{0, 0};
  SIZE window_ext{1, 1};
  SIZE viewport_ext{1, 1};
  HGDIOBJ pen = nullptr;
  HGDIOBJ brush = nullptr;
  HGDIOBJ font = nullptr;
  HGDIOBJ bitmap = nullptr;
  HGDIOBJ palette = nullptr;
  int rop2 = R2_COPYPEN;
  int bk_mode = OPAQUE;
  COLORREF bk_color = RGB(255, 255, 255);
  COLORREF text_color = RGB(0, 0, 0);
  UINT text_align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int stretch_mode = BLACKONWHITE;
  int fill_mode = ALTERNATE;
  int arc_direction = AD_COUNTERCLOCKWISE;
  POINT position{0, 0};
  POINT brush_org{0, 0};
  DWORD mapper_flags = 0;
  bool has_clip = false;
  Region clip;  // device units
};

// A print job of a printer context: the PDF bytes until EndDoc writes them.
struct PrintJob {
  int id = 0;
  std::string output;
  std::string name;
  std::vector<unsigned char> bytes;
  bool in_page = false;
  int pages = 0;
};

struct Caps {
  int dpi_x = 96, dpi_y = 96;
  int width = 1280, height = 1024;  // HORZRES, VERTRES
  int phys_width = 1280, phys_height = 1024;
  int bits = 32;
  int planes = 1;
  int technology = DT_RASDISPLAY;
  int numcolors = -1;
  int sizepalette = 0;
  int rastercaps = RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV |
                   RC_STRETCHBLT | RC_STRETCHDIB | RC_FLOODFILL;
};

// The font a context resolved last, by its handle: a font object's LOGFONT never changes
// and a handle is never given to another object, so the handle, the scale and the font
// folder decide what it resolves to (the code page is read afresh).
struct DcFontCache {
  bool valid = false;
  HGDIOBJ font = nullptr;
  double yscale = 0;
  bool fixed = false;
  uint64_t folder_generation = 0;
  LOGFONT lf{};
  FontRes res;
};

struct Dc {
  DcKind kind = DcKind::kScreen;
  HDC handle = nullptr;
  DcAttrs a;
  std::vector<DcAttrs> saved;
  Caps caps;
  bool fixed_metrics = false;
  bool no_pixels = false;  // recording flavour: draws nothing
  std::unique_ptr<Canvas> canvas;
  BitmapPtr own_surface;  // image contexts
  std::vector<unsigned char> vector_bytes;
  std::string vector_path;
  bool finished = false;
  HWND window = nullptr;
  bool own_dc = false;   // the window class keeps this context (CS_OWNDC)
  bool has_vis = false;  // the paint region of BeginPaint, device units
  Region vis;
  std::unique_ptr<Recorder> recorder;
  std::unique_ptr<Metafile> metafile;
  std::unique_ptr<PrintJob> job;
  ABORTPROC abort_proc = nullptr;
  std::string printer;  // device name of a printer or information context
  DEVMODE devmode{};
  bool has_devmode = false;
  DcFontCache font_cache;
};
Dc* dc_of(HDC handle);
HDC dc_add(std::unique_ptr<Dc> dc);
void dc_init_objects(Dc* dc);
// The canvas the context draws on now (null: nothing to draw on).
Canvas* dc_canvas(Dc* dc);
// Effective clip in device units, cut to the surface.
Clip dc_clip(Dc* dc);
RECT dc_device_bounds(Dc* dc);
Caps screen_caps();
int screen_backend();
// The pixels of a window's client area (made or resized on demand); null for no window.
BitmapPtr window_surface(HWND hwnd);
// A context of a kind with the screen's capabilities and the screen backend's flavour.
std::unique_ptr<Dc> new_screen_like(DcKind kind);
// Frees a context (writing a vector file, dropping a print job); false when a file failed.
bool dc_destroy(HDC handle);
bool dc_finish_vector(Dc* dc);

// Mapping (MulDiv rounding).
POINT lp_to_dp(const Dc* dc, LONG x, LONG y);
POINT dp_to_lp(const Dc* dc, LONG x, LONG y);
LONG width_to_device(const Dc* dc, LONG w);
LONG height_to_device(const Dc* dc, LONG h);
LONG width_to_logical(const Dc* dc, LONG w);
LONG height_to_logical(const Dc* dc, LONG h);
double device_yscale(const Dc* dc);  // device pixels per logical unit in y
RECT rect_to_device(const Dc* dc, LONG l, LONG t, LONG r, LONG b);

// Resolved drawing state.
Stroke dc_stroke(Dc* dc);
Paint dc_paint(Dc* dc, HGDIOBJ brush);
FontRes dc_font(Dc* dc);

// Recording: adds an entry when the context records calls.
void record(Dc* dc, const char* name, std::vector<LONG> logical, std::vector<LONG> device,
            const RECT* bounds = nullptr, const char* text = nullptr, int text_length = 0,
            DWORD extra = 0);
inline bool recording(const Dc* dc) { return dc->recorder && dc->recorder->on; }

// Metafile contexts: records the call and returns true (the caller then returns).
enum MfOp {
  kMfSetMapMode = 1,
  kMfSetWindowOrg,
  kMfSetWindowExt,
  kMfSetViewportOrg,
  kMfSetViewportExt,
  kMfOffsetWindowOrg,
  kMfOffsetViewportOrg,
  kMfScaleWindowExt,
  kMfScaleViewportExt,
  kMfSelectObject,
  kMfSetROP2,
  kMfSetBkMode,
  kMfSetBkColor,
  kMfSetTextColor,
  kMfSetTextAlign,
  kMfSetStretchBltMode,
  kMfSetPolyFillMode,
  kMfSaveDC,
  kMfRestoreDC,
  kMfMoveTo,
  kMfLineTo,
  kMfPolyline,
  kMfPolygon,
  kMfRectangle,
  kMfRoundRect,
  kMfEllipse,
  kMfArc,
  kMfChord,
  kMfPie,
  kMfFillRect,
  kMfFrameRect,
  kMfInvertRect,
  kMfPatBlt,
  kMfBlit,
  kMfSetPixel,
  kMfExtTextOut,
  kMfDrawText,
  kMfTabbedTextOut,
  kMfIntersectClip,
  kMfExcludeClip,
  kMfSelectClip,
  kMfDrawFocusRect,
  kMfSetArcDirection,
  kMfSetBrushOrg,
  kMfSetMapperFlags,
  kMfTextOut
};
MfRecord* mf_add(Dc* dc, int op, std::vector<LONG> args);
bool mf_play(HDC target, const Metafile& mf);

// Font files folder.
std::string font_folder();

// DIBs: decodes a packed DIB's pixels (BI_RGB, BI_RLE4, BI_RLE8, BI_BITFIELDS) into a
// bitmap of its format; null when the header is not one this layer reads. The bits are
// trusted to hold what the header describes (callers of the DIB calls pass them so).
BitmapPtr dib_decode(const BITMAPINFO* info, const void* bits, UINT usage, HDC dc);
// Blits pixels onto a context: device destination rect, source rect within src.
bool blit_pixels(Dc* dc, const RECT& dst, const Bitmap& src, const RECT& src_rect, DWORD rop,
                 uint32_t src_bk);

}  // namespace kgdi
