// GDI objects behind their handles: pens, brushes, fonts, bitmaps, palettes and regions,
// the stock objects, the system colours and their brushes. Handles are numbers that never
// repeat while the library runs; stock handles are fixed, so they survive a reset.
#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "kelvo/reset.h"
#include "platform/gdi/gdi_internal.h"

namespace kgdi {
namespace {

// A stock handle is kStockBase plus 16 times its index, so index 4 is 0x1040 and index 17, the
// last, is 0x1110. The system brushes run likewise from 0x3000 to 0x3180. These ranges must stay
// clear of each other and of kDefaultBitmap, and below kFirstHandle, because the look-ups choose
// by number alone.
constexpr uintptr_t kStockBase = 0x1000;
constexpr uintptr_t kSysBrushBase = 0x3000;
constexpr uintptr_t kFirstHandle = 0x100000;  // the handles given out start here
constexpr uintptr_t kDefaultBitmap = 0x2F00;
constexpr int kStockCount = 18;
constexpr int kSysColorCount = 25;

// Owns the objects given out at run time. The map holds them by unique_ptr, so an object keeps its
// address when the map grows, and the raw pointers in kept go stale only when an object is
// removed.
struct ObjectTable {
  std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> live;
  uintptr_t next = kFirstHandle;
  // The objects found last by their handles' slots, kept until an object leaves the table:
  // a context selects and deselects the same few pens, brushes and fonts again and again.
  // Handles are never given out twice.
  static constexpr size_t kKept = 8;
  struct Kept {
    uintptr_t handle = 0;
    GdiObject* object = nullptr;
  };
  Kept kept[kKept];
  // Handles given out are 4 apart and stock handles 16 apart, so a shift by 2 alone would put
  // stock handles in slots 0 and 4 only; the second shift spreads them. 0x1010 falls in slot 4,
  // 0x1020 in slot 1, 0x1030 in slot 5. The mask needs kKept to be a power of two.
  static size_t slot_of(uintptr_t h) { return ((h >> 2) ^ (h >> 5)) & (kKept - 1); }
  void erase(uintptr_t h) {
    live.erase(h);
    // Without this a kept slot could still hand out the pointer just freed.
    forget_kept();
  }
  void forget_kept() {
    // An empty slot has handle 0, which object_of turns away before it looks at the slots.
    for (Kept& k : kept) k = Kept{};
  }
};
ObjectTable& table() {
  static ObjectTable t;
  return t;
}

// Indexed by the COLOR_ constants, so the order is fixed: entry 5 is white, entry 24 is RGB(255,
// 255, 225). GetSysColor and the system brushes both read this table, which keeps a colour and its
// brush equal.
const COLORREF kSysColors[kSysColorCount] = {
    RGB(192, 192, 192), RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 128, 128),
    RGB(192, 192, 192), RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(192, 192, 192), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(0, 0, 128),     RGB(255, 255, 255), RGB(192, 192, 192),
    RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(192, 192, 192),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(223, 223, 223), RGB(0, 0, 0),
    RGB(255, 255, 225)};

// The order matters: GetSystemPaletteEntries puts the first ten at the bottom of the system
// palette and the last ten at its top. The stock palette takes all twenty in a row.
const BYTE kStaticColors[20][3] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
    {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

LOGFONT stock_font(LONG height, LONG weight, BYTE charset, BYTE pitch, const char* face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = charset;
  lf.lfPitchAndFamily = pitch;
  // lf was zeroed, so copying at most LF_FACESIZE - 1 characters leaves the last byte as
  // terminator.
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// Builds the object for a stock index, or returns null where no object belongs to the index. The
// helpers set the type together with its data, since the typed object_of and GetObject rely on the
// type to tell which member is meaningful.
std::unique_ptr<GdiObject> make_stock(int index) {
  auto o = std::make_unique<GdiObject>();
  o->stock = true;
  auto brush = [&](UINT style, COLORREF c) {
    o->type = OBJ_BRUSH;
    o->brush = LOGBRUSH{style, c, 0};
  };
  auto pen = [&](UINT style, COLORREF c) {
    o->type = OBJ_PEN;
    o->pen = LOGPEN{style, POINT{0, 0}, c};
  };
  auto font = [&](const LOGFONT& lf) {
    o->type = OBJ_FONT;
    o->font = lf;
  };
  switch (index) {
    case WHITE_BRUSH:
      brush(BS_SOLID, RGB(255, 255, 255));
      break;
    case LTGRAY_BRUSH:
      brush(BS_SOLID, RGB(192, 192, 192));
      break;
    case GRAY_BRUSH:
      brush(BS_SOLID, RGB(128, 128, 128));
      break;
    case DKGRAY_BRUSH:
      brush(BS_SOLID, RGB(64, 64, 64));
      break;
    case BLACK_BRUSH:
      brush(BS_SOLID, RGB(0, 0, 0));
      break;
    case NULL_BRUSH:
      brush(BS_NULL, 0);
      break;
    case WHITE_PEN:
      pen(PS_SOLID, RGB(255, 255, 255));
      break;
    case BLACK_PEN:
      pen(PS_SOLID, RGB(0, 0, 0));
      break;
    case NULL_PEN:
      pen(PS_NULL, 0);
      break;
    case OEM_FIXED_FONT:
      font(stock_font(12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal"));
      break;
    case ANSI_FIXED_FONT:
      font(stock_font(12, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier"));
      break;
    case ANSI_VAR_FONT:
      font(stock_font(12, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif"));
      break;
    case SYSTEM_FONT:
    // Two indexes share this font but not one object: each has its own handle, and so its own
    // entry in stock_object.
    case DEVICE_DEFAULT_FONT:
      font(stock_font(16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "System"));
      break;
    case SYSTEM_FIXED_FONT:
      font(stock_font(16, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys"));
      break;
    case DEFAULT_GUI_FONT:
      // A negative height asks for a character height, while the positive ones above ask for a
      // cell height.
      font(stock_font(-11, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Shell Dlg"));
      break;
    case DEFAULT_PALETTE:
      o->type = OBJ_PAL;
      for (const auto& c : kStaticColors) o->palette.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
      break;
    default:
      return nullptr;
  }
  return o;
}

// Stock objects live for the whole process and are made on first use.
GdiObject* stock_object(uintptr_t h) {
  // Kept apart from ObjectTable so that reset_objects doesn't touch it. Nothing is removed from
  // this map, so pointers to its objects stay good.
  static std::unordered_map<uintptr_t, std::unique_ptr<GdiObject>> stocks;
  auto it = stocks.find(h);
  if (it != stocks.end()) return it->second.get();
  std::unique_ptr<GdiObject> o;
  // Only exact multiples of 16 name an object: 0x1020 is index 2, while 0x1024 fails here. 0x1090
  // passes as index 9, but make_stock has no object for it and returns null.
  if (h >= kStockBase && h < kStockBase + kStockCount * 16 && (h - kStockBase) % 16 == 0) {
    o = make_stock(static_cast<int>((h - kStockBase) / 16));
  } else if (h >= kSysBrushBase && h < kSysBrushBase + kSysColorCount * 16 &&
             (h - kSysBrushBase) % 16 == 0) {
    o = std::make_unique<GdiObject>();
    o->stock = true;
    o->type = OBJ_BRUSH;
    // Handle 0x3050 gives (0x3050 - 0x3000) / 16 = 5, the white entry of kSysColors.
    o->brush = LOGBRUSH{BS_SOLID, kSysColors[(h - kSysBrushBase) / 16], 0};
  } else if (h == kDefaultBitmap) {
    o = std::make_unique<GdiObject>();
    o->stock = true;
    o->type = OBJ_BITMAP;
    o->bitmap = make_bitmap(1, 1, 1, 0xFFFFFF);
  }
  // Unknown numbers aren't stored, so asking for them again and again doesn't grow the map.
  if (!o) return nullptr;
  GdiObject* raw = o.get();
  stocks.emplace(h, std::move(o));
  return raw;
}

void reset_objects() {
  // Frees the objects even if they are still selected, and then the kept pointers to them must go
  // too. The next handle number is left as it is, so a handle held from before the reset finds
  // nothing instead of naming a newer object.
  table().live.clear();
  table().forget_kept();
}

}  // namespace

void objects_clear() { reset_objects(); }

// Stores one 32-bit value per pixel whatever bpp says. The factors are widened before the
// multiplication so that a large bitmap doesn't overflow int. Neither size may be negative, as the
// cast would turn it into a huge count.
BitmapPtr make_bitmap(int width, int height, int bpp, uint32_t fill) {
  auto b = std::make_shared<Bitmap>();
  b->width = width;
  b->height = height;
  b->bpp = bpp;
  b->px.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
  return b;
}

// Black or white by the plain sum of the three channels, with the top byte ignored. The limit 384
// is 3 * 128: grey 128 turns white, grey 127 (sum 381) turns black, pure red (255) turns black and
// yellow (510) turns white.
uint32_t mono_px(uint32_t p) {
  unsigned sum = ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF);
  return sum >= 384 ? 0xFFFFFFu : 0u;
}

namespace {

// The slow path of object_of: finds the object in the map that fits the handle's range and puts it
// in the given slot, replacing what was there.
[[gnu::noinline]] GdiObject* look_up(uintptr_t h, ObjectTable::Kept& kept) {
  GdiObject* o;
  if (h < kFirstHandle) {
    o = stock_object(h);
  } else {
    ObjectTable& t = table();
    auto it = t.live.find(h);
    o = it == t.live.end() ? nullptr : it->second.get();
  }
  // Misses aren't kept. A number not given out yet may be given out later, and a kept null would
  // then hide the new object.
  if (o) kept = ObjectTable::Kept{h, o};
  return o;
}

}  // namespace

GdiObject* object_of(HGDIOBJ handle) {
  uintptr_t h = reinterpret_cast<uintptr_t>(handle);
  // Zero marks an empty slot, so it has to be refused before the comparison below.
  if (!h) return nullptr;
  ObjectTable::Kept& kept = table().kept[ObjectTable::slot_of(h)];
  if (h == kept.handle) return kept.object;
  return look_up(h, kept);
}

// An object of another type counts as missing, so a caller that needs one kind of object has a
// single null check to make.
GdiObject* object_of(HGDIOBJ handle, DWORD type) {
  GdiObject* o = object_of(handle);
  return o && o->type == type ? o : nullptr;
}

// Takes ownership and gives out the next number: 0x100000 first, then 0x100004. The object enters
// a kept slot only when it is first looked up.
HGDIOBJ object_add(std::unique_ptr<GdiObject> object) {
  auto& t = table();
  uintptr_t h = t.next;
  t.next += 4;
  t.live.emplace(h, std::move(object));
  return reinterpret_cast<HGDIOBJ>(h);
}

namespace {

// Handles below the first one given out are the stock objects' (or no object's): they live
// for the whole process, are never deleted and count no selections, so selecting and
// deselecting them needs no look-up.
bool stock_handle(HGDIOBJ handle) { return reinterpret_cast<uintptr_t>(handle) < kFirstHandle; }

}  // namespace

// Each call must be matched by one to object_deselected, or the count stays above zero and
// DeleteObject can only mark the object as doomed. Unknown handles are ignored.
void object_selected(HGDIOBJ handle) {
  if (stock_handle(handle)) return;
  if (GdiObject* o = object_of(handle)) ++o->selected;
}

// Completes a DeleteObject that came while the object was in use. With two selections,
// DeleteObject sets doomed, the first deselection takes the count from 2 to 1, and the second
// takes it to 0 and frees the object.
void object_deselected(HGDIOBJ handle) {
  if (stock_handle(handle)) return;
  GdiObject* o = object_of(handle);
  if (!o || o->stock) return;
  // An unmatched call leaves the count at zero rather than taking it below.
  if (o->selected > 0) --o->selected;
  if (o->doomed && o->selected == 0) table().erase(reinterpret_cast<uintptr_t>(handle));
}

// Computes the handle only; the object is made when someone first looks it up. Index 9 is a gap
// among the stock indexes. Index 0 gives 0x1000, so null is free to mean failure.
HGDIOBJ stock(int index) {
  if (index < 0 || index >= kStockCount || index == 9) return nullptr;
  return reinterpret_cast<HGDIOBJ>(kStockBase + static_cast<uintptr_t>(index) * 16);
}

HGDIOBJ default_bitmap() { return reinterpret_cast<HGDIOBJ>(kDefaultBitmap); }

// Adds a new brush on every call, even for a colour used before; it stays in the table until it is
// deleted or the table is cleared.
HBRUSH brush_of_color(COLORREF color) { return CreateSolidBrush(color); }

}  // namespace kgdi

using namespace kgdi;

HGDIOBJ GetStockObject(int index) {
  HGDIOBJ h = stock(index);
  // The look-up makes the object if this is its first use, so a handle returned here is known to
  // have an object behind it.
  return h && object_of(h) ? h : nullptr;
}

DWORD GetObjectType(HGDIOBJ object) {
  GdiObject* o = object_of(object);
  return o ? o->type : 0;
}

// Deleting a stock object succeeds and does nothing. A selected object is only marked: its handle
// goes on working until object_deselected brings the count to zero. An unknown or already freed
// handle gives FALSE.
BOOL DeleteObject(HGDIOBJ object) {
  GdiObject* o = object_of(object);
  if (!o) return FALSE;
  if (o->stock) return TRUE;
  if (o->selected > 0) {
    o->doomed = true;
    return TRUE;
  }
  table().erase(reinterpret_cast<uintptr_t>(object));
  return TRUE;
}

// Copies the description that fits the object's type, cut to the caller's size, and returns the
// bytes copied. A palette answers with its number of entries, not the entries themselves.
int GetObject(HGDIOBJ object, int size, LPVOID buffer) {
  GdiObject* o = object_of(object);
  if (!o) return 0;
  const void* src = nullptr;
  int need = 0;
  // bm and count are declared outside the switch because src may point at them until the copy at
  // the end.
  BITMAP bm{};
  WORD count = 0;
  switch (o->type) {
    case OBJ_PEN:
      src = &o->pen;
      need = sizeof(LOGPEN);
      break;
    case OBJ_BRUSH:
      src = &o->brush;
      need = sizeof(LOGBRUSH);
      break;
    case OBJ_FONT:
      src = &o->font;
      need = sizeof(LOGFONT);
      break;
    case OBJ_BITMAP:
      bm.bmType = 0;
      bm.bmWidth = o->bitmap->width;
      bm.bmHeight = o->bitmap->height;
      // Bytes per row, rounded up to whole 16-bit words: 17 pixels at 1 bit give (17 + 15) / 16 =
      // 2 words, so 4 bytes; 3 pixels at 24 bits give 5 words, so 10 bytes. This is the Windows
      // row size, not that of the pixels held in memory.
      bm.bmWidthBytes = ((o->bitmap->width * o->bitmap->bpp + 15) / 16) * 2;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = static_cast<WORD>(o->bitmap->bpp);
      src = &bm;
      need = sizeof(BITMAP);
      break;
    case OBJ_PAL:
      count = static_cast<WORD>(o->palette.size());
      src = &count;
      need = sizeof(WORD);
      break;
    default:
      return 0;
  }
  // Tested before size, so a caller can pass a null buffer with size 0 to learn how much room is
  // needed.
  if (!buffer) return need;
  if (size <= 0) return 0;
  int n = std::min(size, need);
  std::memcpy(buffer, src, static_cast<size_t>(n));
  return n;
}

HPEN CreatePen(int style, int width, COLORREF color) {
  LOGPEN lp{static_cast<UINT>(style), POINT{width, 0}, color};
  return CreatePenIndirect(&lp);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return nullptr;
  auto o = std::make_unique<GdiObject>();
  o->type = OBJ_PEN;
  o->pen = *pen;
  // A style past PS_INSIDEFRAME becomes a solid pen instead of an error; the whole value is
  // replaced, including bits outside the mask.
  if ((o->pen.lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME) o->pen.lopnStyle = PS_SOLID;
  // The sign of the width is dropped, so -3 becomes 3, and 0 stays 0. Only x carries the width; y
  // is cleared whatever the caller put there.
  if (o->pen.lopnWidth.x < 0) o->pen.lopnWidth.x = -o->pen.lopnWidth.x;
  o->pen.lopnWidth.y = 0;
  return static_cast<HPEN>(object_add(std::move(o)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb{BS_SOLID, color, 0};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  // Checked while hatch is still signed, before the cast to an unsigned type below.
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
  LOGBRUSH lb{BS_HATCHED, color, static_cast<ULONG_PTR>(hatch)};
  return CreateBrushIndirect(&lb);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
  LOGBRUSH lb{BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(bitmap)};
  return CreateBrushIndirect(&lb);
}

// The other brush creators come through here, so the rules for each style live in one place. The
// object joins the table only at the end, so an early return frees it and uses up no handle.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return nullptr;
  auto o = std::make_unique<GdiObject>();
  o->type = OBJ_BRUSH;
  o->brush = *brush;
  switch (brush->lbStyle) {
    case BS_SOLID:
    case BS_NULL:
      // A solid or null brush has no use for lbHatch; clearing it keeps a caller's leftover value
      // out of what GetObject reports.
      o->brush.lbHatch = 0;
      break;
    case BS_HATCHED:
      // lbHatch is unsigned, so the upper limit alone covers the range.
      if (brush->lbHatch > HS_DIAGCROSS) return nullptr;
      break;
    case BS_PATTERN: {
      GdiObject* b = object_of(reinterpret_cast<HGDIOBJ>(brush->lbHatch), OBJ_BITMAP);
      if (!b || b->bitmap->width <= 0 || b->bitmap->height <= 0) return nullptr;
      // The brush gets its own copy of the bitmap, so drawing on the source or deleting it later
      // doesn't change the pattern. lbHatch still holds the source's handle number.
      o->pattern = std::make_shared<Bitmap>(*b->bitmap);
      o->brush.lbColor = 0;
      break;
    }
    default:
      return nullptr;
  }
  return static_cast<HBRUSH>(object_add(std::move(o)));
}

HFONT CreateFontIndirect(const LOGFONT* font) {
  if (!font) return nullptr;
  auto o = std::make_unique<GdiObject>();
  o->type = OBJ_FONT;
  o->font = *font;
  // The caller's face name may fill the whole array without a terminator, so one is forced here.
  o->font.lfFaceName[LF_FACESIZE - 1] = '\0';
  return static_cast<HFONT>(object_add(std::move(o)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeout, DWORD charset, DWORD out_precision,
                 DWORD clip_precision, DWORD quality, DWORD pitch_and_family, LPCSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = static_cast<BYTE>(italic);
  lf.lfUnderline = static_cast<BYTE>(underline);
  lf.lfStrikeOut = static_cast<BYTE>(strikeout);
  lf.lfCharSet = static_cast<BYTE>(charset);
  lf.lfOutPrecision = static_cast<BYTE>(out_precision);
  lf.lfClipPrecision = static_cast<BYTE>(clip_precision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitch_and_family);
  // With a null face the name stays empty, as lf starts zeroed.
  if (face) std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

// An index out of range gives 0, which is also black, so the result can't be used to detect a bad
// index.
DWORD GetSysColor(int index) {
  if (index < 0 || index >= kSysColorCount) return 0;
  return kSysColors[index];
}

// The handle is only arithmetic here; stock_object makes the brush when it is first used. It
// counts as stock, so DeleteObject leaves it alone.
HBRUSH GetSysColorBrush(int index) {
  if (index < 0 || index >= kSysColorCount) return nullptr;
  return reinterpret_cast<HBRUSH>(kSysBrushBase + static_cast<uintptr_t>(index) * 16);
}

// ---------------------------------------------------------------------------------------
// Palettes.
HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // 0x300 is the version number that Windows palettes carry. Empty palettes are refused, so one
  // made here has at least one entry.
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0) return nullptr;
  auto o = std::make_unique<GdiObject>();
  o->type = OBJ_PAL;
  // The entries follow the header in memory, so the caller must supply as many as palNumEntries
  // says.
  o->palette.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return static_cast<HPALETTE>(object_add(std::move(o)));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  GdiObject* o = object_of(palette, OBJ_PAL);
  if (!o) return 0;
  UINT size = static_cast<UINT>(o->palette.size());
  // With no buffer the answer is the full number of entries, whatever start and count say.
  if (!entries) return size;
  if (start >= size) return 0;
  // start is below size here, so the subtraction can't wrap. For 16 entries, start 10 and count 20
  // give 6.
  UINT n = std::min(count, size - start);
  std::copy(o->palette.begin() + start, o->palette.begin() + start + n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  GdiObject* o = object_of(palette, OBJ_PAL);
  // The stock palette is shared by the whole process and outlives a reset, so changes to it are
  // refused.
  if (!o || o->stock || !entries) return 0;
  UINT size = static_cast<UINT>(o->palette.size());
  if (start >= size) return 0;
  UINT n = std::min(count, size - start);
  std::copy(entries, entries + n, o->palette.begin() + start);
  return n;
}

// Built once and the same for each device context. Entries 0 to 9 and 246 to 255 are the static
// colours, 10 to 225 a 6 x 6 x 6 colour cube, and 226 to 245 greys.
UINT GetSystemPaletteEntries(HDC, UINT start, UINT count, PALETTEENTRY* entries) {
  static std::vector<PALETTEENTRY> system = [] {
    std::vector<PALETTEENTRY> p(256, PALETTEENTRY{0, 0, 0, 0});
    for (int i = 0; i < 10; ++i) {
      p[i] = PALETTEENTRY{kStaticColors[i][0], kStaticColors[i][1], kStaticColors[i][2], 0};
      p[246 + i] = PALETTEENTRY{kStaticColors[10 + i][0], kStaticColors[10 + i][1],
                                kStaticColors[10 + i][2], 0};
    }
    // k runs on through both loops: 10 + 216 = 226 after the cube and 246 after the greys, just
    // where the upper static colours start. A cube colour sits at 10 + 36r + 6g + b, so r = 5 with
    // g = b = 0 is entry 190, RGB(255, 0, 0).
    int k = 10;
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b)
          p[k++] = PALETTEENTRY{static_cast<BYTE>(r * 51), static_cast<BYTE>(g * 51),
                                static_cast<BYTE>(b * 51), 0};
    for (int i = 0; i < 20; ++i) {
      // Greys go from 8 to 236 in steps of 12.
      BYTE v = static_cast<BYTE>(8 + i * 12);
      p[k++] = PALETTEENTRY{v, v, v, 0};
    }
    return p;
  }();
  if (!entries) return 256;
  if (start >= 256) return 0;
  UINT n = std::min<UINT>(count, 256 - start);
  std::copy(system.begin() + start, system.begin() + start + n, entries);
  return n;
}

// Finds the entry with the smallest squared distance over red, green and blue. In the stock
// palette RGB(130, 130, 130) gives entry 12, grey 128, at distance 4 + 4 + 4 = 12.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  GdiObject* o = object_of(palette, OBJ_PAL);
  if (!o || o->palette.empty()) return CLR_INVALID;
  UINT best = 0;
  long best_d = -1;
  for (UINT i = 0; i < o->palette.size(); ++i) {
    const PALETTEENTRY& e = o->palette[i];
    long dr = e.peRed - static_cast<long>(GetRValue(color));
    long dg = e.peGreen - static_cast<long>(GetGValue(color));
    long db = e.peBlue - static_cast<long>(GetBValue(color));
    long d = dr * dr + dg * dg + db * db;
    // A negative best_d means nothing has been compared yet. The strict comparison lets the lowest
    // index win among equal distances.
    if (best_d < 0 || d < best_d) {
      best_d = d;
      best = i;
    }
  }
  return best;
}
