// Bitmaps and DIBs: device-dependent bitmaps (kept as 24-bit colours with the format they
// report), their device-dependent bit layout (rows padded to 16 bits, top-down), and the
// conversions to and from device-independent bitmaps (rows padded to 32 bits, bottom-up
// for a positive height, colour tables, run-length compression).
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "platform/gdi/gdi_internal.h"

namespace kgdi {
namespace {

// Equals 67,108,864 pixels: 8192 x 8192 just passes, while 32767 x 32767 meets the side limits in
// size_ok but fails this one.
constexpr long long kMaxPixels = 64LL * 1024 * 1024;
// The most pixels one byte of run-length data can cover: a two-byte run paints at most
// 255 of them.
constexpr uint64_t kRlePixelsPerByte = 128;

bool size_ok(long w, long h) {
  // Zero sides fail too, so functions that accept an empty size must deal with it before calling
  // this.
  return w > 0 && h > 0 && w <= 32767 && h <= 32767 && static_cast<long long>(w) * h <= kMaxPixels;
}

size_t dib_stride(long width, int bpp) {
  // Rounds the row up to whole 32-bit units. Three pixels at 24 bits are 72 bits: (72 + 31) / 32 =
  // 3 units, or 12 bytes.
  return ((static_cast<size_t>(width) * static_cast<size_t>(bpp) + 31) / 32) * 4;
}
size_t ddb_stride(long width, int bpp) {
  // The same three pixels take (72 + 15) / 16 = 5 units of 16 bits, or 10 bytes, so rows of the
  // two layouts cannot be copied as one block.
  return ((static_cast<size_t>(width) * static_cast<size_t>(bpp) + 15) / 16) * 2;
}

int format_bpp(int bpp) {
  // Rounds up to the next supported depth: 5 becomes 8, 0 becomes 1, and anything above 24 becomes
  // 32.
  if (bpp <= 1) return 1;
  if (bpp <= 4) return 4;
  if (bpp <= 8) return 8;
  if (bpp <= 16) return 16;
  if (bpp <= 24) return 24;
  return 32;
}

// Each entry is red, green, blue, and its position is the 4-bit pixel value, so reordering the
// rows would change the meaning of stored pixels.
const BYTE kVga16[16][3] = {{0, 0, 0},       {128, 0, 0},   {0, 128, 0},   {128, 128, 0},
                            {0, 0, 128},     {128, 0, 128}, {0, 128, 128}, {192, 192, 192},
                            {128, 128, 128}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                            {0, 0, 255},     {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// The colour table GetDIBits hands out for a palettised format.
std::vector<uint32_t> out_table(int bpp, HDC dc) {
  // Stays empty for 16 bits and more, where pixels hold colours directly. Entries are packed as
  // 0xRRGGBB, the form used for px throughout.
  std::vector<uint32_t> t;
  if (bpp == 1) {
    t = {0x000000, 0xFFFFFF};
  } else if (bpp == 4) {
    for (const auto& c : kVga16) t.push_back((c[0] << 16) | (c[1] << 8) | c[2]);
  } else if (bpp == 8) {
    PALETTEENTRY e[256];
    UINT n = 0;
    Dc* d = dc ? dc_of(dc) : nullptr;
    // Only a palette other than the stock default is read from the DC; otherwise n stays 0 and the
    // system palette is used. The table is then padded with black to 256 entries.
    if (d && d->a.palette && d->a.palette != stock(DEFAULT_PALETTE))
      n = GetPaletteEntries(static_cast<HPALETTE>(d->a.palette), 0, 256, e);
    if (n == 0) n = GetSystemPaletteEntries(dc, 0, 256, e);
    for (UINT i = 0; i < n; ++i)
      t.push_back((e[i].peRed << 16) | (e[i].peGreen << 8) | e[i].peBlue);
    while (t.size() < 256) t.push_back(0);
  }
  return t;
}

// Maps colours to the closest table entry by squared RGB distance and remembers each answer, since
// images repeat colours a lot. It keeps a reference, so the table must outlive it and stay
// unchanged while it is in use.
class Nearest {
 public:
  explicit Nearest(const std::vector<uint32_t>& table) : table_(table) {}
  unsigned index(uint32_t p) {
    auto it = cache_.find(p);
    if (it != cache_.end()) return it->second;
    unsigned best = 0;
    // Negative means no entry has been compared yet, so the first one is always taken. Later ones
    // must be strictly closer, which gives ties to the lowest index; an empty table yields 0.
    long best_d = -1;
    for (unsigned i = 0; i < table_.size(); ++i) {
      long dr = static_cast<long>((table_[i] >> 16) & 0xFF) - static_cast<long>((p >> 16) & 0xFF);
      long dg = static_cast<long>((table_[i] >> 8) & 0xFF) - static_cast<long>((p >> 8) & 0xFF);
      long db = static_cast<long>(table_[i] & 0xFF) - static_cast<long>(p & 0xFF);
      long d = dr * dr + dg * dg + db * db;
      if (best_d < 0 || d < best_d) {
        best_d = d;
        best = i;
        if (d == 0) break;
      }
    }
    cache_.emplace(p, best);
    return best;
  }

 private:
  const std::vector<uint32_t>& table_;
  std::unordered_map<uint32_t, unsigned> cache_;
};

uint32_t from555(unsigned v) {
  unsigned r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
  // Copies the top three bits of each 5-bit value into the gap below, so 31 becomes 255 and not
  // 248, and 16 becomes 128 | 4 = 132.
  return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
}
unsigned to555(uint32_t p) {
  // Keeps the top five bits of each channel. 132 >> 3 gives 16 again, so values made by from555
  // survive the round trip.
  return (((p >> 19) & 31) << 10) | (((p >> 11) & 31) << 5) | ((p >> 3) & 31);
}

int mask_shift(DWORD m) {
  int s = 0;
  // Without this return a zero mask would loop forever.
  if (!m) return 0;
  while (!(m & 1)) {
    m >>= 1;
    ++s;
  }
  return s;
}
int mask_bits(DWORD m) {
  int n = 0;
  for (; m; m >>= 1) n += m & 1;
  return n;
}
unsigned channel(DWORD v, DWORD mask) {
  if (!mask) return 0;
  // Fields of eight bits or more keep their top eight; narrower ones are stretched to 0..255. With
  // mask 0x7C00 and v = 0x4000, c is 16, bits is 5, and 16 * 255 / 31 = 131.
  unsigned bits = static_cast<unsigned>(mask_bits(mask));
  unsigned c = (v & mask) >> mask_shift(mask);
  if (bits >= 8) return c >> (bits - 8);
  return bits ? (c * 255) / ((1u << bits) - 1) : 0;
}

// Reads one row of packed pixels at a bit depth into colours.
void read_row(const BYTE* row, long width, int bpp, const std::vector<uint32_t>& table,
              const DWORD* masks, uint32_t* out) {
  // An index past the table reads as black. This matters because a DIB may carry fewer entries
  // than its depth allows.
  auto lookup = [&](unsigned i) { return i < table.size() ? table[i] : 0u; };
  for (long x = 0; x < width; ++x) {
    switch (bpp) {
      case 1:
        // The leftmost pixel sits in the highest bit: x = 0 shifts by 7, x = 7 by 0.
        out[x] = lookup((row[x / 8] >> (7 - x % 8)) & 1);
        break;
      case 4:
        // The even pixel is the high half of the byte, so x = 3 reads the low half of row[1].
        out[x] = lookup((row[x / 2] >> (x % 2 ? 0 : 4)) & 15);
        break;
      case 8:
        out[x] = lookup(row[x]);
        break;
      case 16: {
        // The low byte comes first. Null masks mean the plain 5-5-5 layout.
        unsigned v = row[2 * x] | (row[2 * x + 1] << 8);
        out[x] = masks ? (channel(v, masks[0]) << 16) | (channel(v, masks[1]) << 8) |
                             channel(v, masks[2])
                       : from555(v);
        break;
      }
      case 24:
        // Bytes are stored blue, green, red.
        out[x] = (row[3 * x + 2] << 16) | (row[3 * x + 1] << 8) | row[3 * x];
        break;
      case 32: {
        DWORD v = row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
                  (static_cast<DWORD>(row[4 * x + 3]) << 24);
        // Without masks the fourth byte is ignored, so px entries keep a zero top byte.
        out[x] = masks ? (channel(v, masks[0]) << 16) | (channel(v, masks[1]) << 8) |
                             channel(v, masks[2])
                       : (v & 0xFFFFFF);
        break;
      }
    }
  }
}

// The caller must clear the row first: the 1- and 4-bit cases only OR bits in, and padding bytes
// are not written at all. The nearest mapper is used only up to 8 bits.
void write_row(const uint32_t* px, long width, int bpp, Nearest* nearest, BYTE* row) {
  for (long x = 0; x < width; ++x) {
    uint32_t p = px[x] & 0xFFFFFF;
    switch (bpp) {
      case 1:
        if (nearest->index(p)) row[x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
        break;
      case 4:
        row[x / 2] |= static_cast<BYTE>(nearest->index(p) << (x % 2 ? 0 : 4));
        break;
      case 8:
        row[x] = static_cast<BYTE>(nearest->index(p));
        break;
      case 16: {
        // Always written as 5-5-5, matching what read_row expects when it gets no masks.
        unsigned v = to555(p);
        row[2 * x] = static_cast<BYTE>(v);
        row[2 * x + 1] = static_cast<BYTE>(v >> 8);
        break;
      }
      case 24:
        row[3 * x] = static_cast<BYTE>(p), row[3 * x + 1] = static_cast<BYTE>(p >> 8),
                row[3 * x + 2] = static_cast<BYTE>(p >> 16);
        break;
      case 32:
        row[4 * x] = static_cast<BYTE>(p), row[4 * x + 1] = static_cast<BYTE>(p >> 8),
                row[4 * x + 2] = static_cast<BYTE>(p >> 16), row[4 * x + 3] = 0;
        break;
    }
  }
}

// Run-length decoding into an index image (rows from the bottom).
bool rle_decode(const BYTE* src, size_t size, long width, long height, bool four,
                std::vector<unsigned>& idx) {
  // Pixels that the data skips or never reaches keep index 0. The result is false only when an
  // offset or a literal run needs bytes beyond size; data that merely ends without an end marker
  // is accepted.
  idx.assign(static_cast<size_t>(width) * height, 0);
  long x = 0, y = 0;
  size_t i = 0;
  // Drops pixels outside the image but still advances x, so an overlong run is cut at the right
  // edge and does not wrap into the next row.
  auto put = [&](unsigned v) {
    if (x < width && y < height) idx[static_cast<size_t>(y) * width + x] = v;
    ++x;
  };
  while (i + 1 < size) {
    BYTE n = src[i], v = src[i + 1];
    i += 2;
    if (n > 0) {
      // In the 4-bit form v holds two alternating pixels: n = 5 with v = 0x3A paints 3, 10, 3, 10,
      // 3.
      for (int k = 0; k < n; ++k) put(four ? ((k % 2) ? (v & 15) : (v >> 4)) : v);
      continue;
    }
    // A zero count is an escape: 0 ends the row, 1 ends the bitmap, 2 moves the position, and
    // higher values announce that many literal pixels.
    if (v == 0) {
      x = 0;
      ++y;
    } else if (v == 1) {
      return true;
    } else if (v == 2) {
      if (i + 1 >= size) return false;
      x += src[i];
      y += src[i + 1];
      i += 2;
    } else {
      // Two pixels share a byte in the 4-bit form, so v = 5 takes 3 bytes.
      size_t bytes = four ? (v + 1u) / 2 : v;
      if (i + bytes > size) return false;
      for (int k = 0; k < v; ++k)
        put(four ? ((k % 2) ? (src[i + k / 2] & 15) : (src[i + k / 2] >> 4)) : src[i + k]);
      // Literal data is padded to an even length. Only the real bytes were checked above, so the
      // pad may be absent at the very end; the loop condition then stops the reading.
      i += bytes + (bytes & 1);
    }
    if (y >= height) return true;
  }
  return true;
}

// Run-length encoding of an index image: encoded runs only, an end of line after every
// row and an end of bitmap.
std::vector<BYTE> rle_encode(const std::vector<unsigned>& idx, long width, long height, bool four) {
  std::vector<BYTE> out;
  for (long y = 0; y < height; ++y) {
    const unsigned* row = &idx[static_cast<size_t>(y) * width];
    long x = 0;
    while (x < width) {
      if (four) {
        // b is the second colour of the alternating pair, or 0 at the last column. The row 1, 2,
        // 1, 2, 5 becomes 4 0x12, then 1 0x50.
        unsigned a = row[x], b = x + 1 < width ? row[x + 1] : 0;
        long n = 1;
        while (x + n < width && n < 255 && row[x + n] == ((n % 2) ? b : a)) ++n;
        out.push_back(static_cast<BYTE>(n));
        out.push_back(static_cast<BYTE>((a << 4) | b));
        x += n;
      } else {
        // A row without repeats costs two bytes per pixel, so the output can be larger than the
        // uncompressed image. Runs stop at 255 to fit the count byte.
        long n = 1;
        while (x + n < width && n < 255 && row[x + n] == row[x]) ++n;
        out.push_back(static_cast<BYTE>(n));
        out.push_back(static_cast<BYTE>(row[x]));
        x += n;
      }
    }
    out.push_back(0);
    // The last row closes with the end of bitmap code in place of an end of line.
    out.push_back(y + 1 == height ? 1 : 0);
  }
  if (height == 0) out.insert(out.end(), {0, 1});
  return out;
}

GdiObject* bitmap_object(HBITMAP h) { return object_of(h, OBJ_BITMAP); }

bool dc_is_mono_memory(HDC dc) {
  // A null DC, one that is not a memory DC, or one without a bitmap all count as not monochrome,
  // which makes the callers choose 32 bits.
  Dc* d = dc ? dc_of(dc) : nullptr;
  if (!d || d->kind != DcKind::kMemory) return false;
  GdiObject* b = object_of(d->a.bitmap, OBJ_BITMAP);
  return b && b->bitmap->mono();
}

HBITMAP add_bitmap(BitmapPtr b) {
  // The bitmap moves into the new object and the object into the handle table, so the handle is
  // all the caller keeps.
  auto o = std::make_unique<GdiObject>();
  o->type = OBJ_BITMAP;
  o->bitmap = std::move(b);
  return static_cast<HBITMAP>(object_add(std::move(o)));
}

}  // namespace

BitmapPtr dib_decode(const BITMAPINFO* info, const void* bits, UINT usage, HDC dc) {
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // Checked first because biSize also locates the colour table or masks behind the header.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 4096) return nullptr;
  long width = h.biWidth, height = std::labs(h.biHeight);
  int bpp = h.biBitCount;
  if (!size_ok(width, height) || h.biPlanes != 1) return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  DWORD comp = h.biCompression;
  if (comp == BI_RLE8 && bpp != 8) return nullptr;
  if (comp == BI_RLE4 && bpp != 4) return nullptr;
  if (comp == BI_BITFIELDS && bpp != 16 && bpp != 32) return nullptr;
  if (comp > BI_BITFIELDS) return nullptr;
  // The size test below works out like this: a 100 x 100 image has 10,000 pixels, so it needs at
  // least 79 bytes (79 * 128 = 10,112); 78 bytes cover only 9,984 and are refused.
  bool rle = comp == BI_RLE4 || comp == BI_RLE8;
  // Run-length data is read only within its stated size, and an image larger than that
  // data can cover (255 pixels per two bytes) is refused before anything is allocated.
  if (rle && (h.biHeight < 0 || h.biSizeImage == 0 ||
              static_cast<uint64_t>(width) * static_cast<uint64_t>(height) >
                  kRlePixelsPerByte * h.biSizeImage))
    return nullptr;
  const BYTE* tablep = reinterpret_cast<const BYTE*>(info) + h.biSize;
  std::vector<uint32_t> table;
  DWORD masks[3] = {0, 0, 0};
  bool has_masks = false;
  if (bpp <= 8) {
    // Zero means a full table, and a larger count is cut to what the depth can address.
    DWORD n = h.biClrUsed ? std::min<DWORD>(h.biClrUsed, 1u << bpp) : (1u << bpp);
    // Here the table holds 16-bit indices into the DC's palette instead of colours. Without a DC
    // pn is 0 and every entry turns black.
    if (usage == DIB_PAL_COLORS) {
      Dc* d = dc ? dc_of(dc) : nullptr;
      PALETTEENTRY e[256];
      UINT pn = d ? GetPaletteEntries(static_cast<HPALETTE>(d->a.palette), 0, 256, e) : 0;
      for (DWORD i = 0; i < n; ++i) {
        WORD k = static_cast<WORD>(tablep[2 * i] | (tablep[2 * i + 1] << 8));
        table.push_back(k < pn ? (e[k].peRed << 16) | (e[k].peGreen << 8) | e[k].peBlue : 0);
      }
    } else {
      // Entries are four bytes, blue first; the fourth is ignored.
      for (DWORD i = 0; i < n; ++i)
        table.push_back((tablep[4 * i + 2] << 16) | (tablep[4 * i + 1] << 8) | tablep[4 * i]);
    }
  } else if (comp == BI_BITFIELDS) {
    // Three masks for red, green and blue stand where the colour table would be.
    std::memcpy(masks, tablep, sizeof masks);
    has_masks = true;
  }
  auto out = make_bitmap(width, height, bpp, 0);
  const BYTE* src = static_cast<const BYTE*>(bits);
  bool bottom_up = h.biHeight > 0;
  if (rle) {
    std::vector<unsigned> idx;
    if (!rle_decode(src, h.biSizeImage, width, height, comp == BI_RLE4, idx)) return nullptr;
    for (long y = 0; y < height; ++y)
      for (long x = 0; x < width; ++x) {
        unsigned i = idx[static_cast<size_t>(y) * width + x];
        // Decoded run-length rows count from the bottom while px is top-down, hence the flip.
        // Indices beyond a short table become black.
        out->px[static_cast<size_t>(height - 1 - y) * width + x] = i < table.size() ? table[i] : 0;
      }
    return out;
  }
  size_t stride = dib_stride(width, bpp);
  for (long y = 0; y < height; ++y) {
    // The result is top-down for either sign of the height, so callers need not flip it again.
    long dest = bottom_up ? height - 1 - y : y;
    read_row(src + stride * y, width, bpp, table, has_masks ? masks : nullptr,
             &out->px[static_cast<size_t>(dest) * width]);
  }
  if (bpp == 1) {
    // A two-colour DIB keeps its colours unless they are black and white.
    bool bw = table.size() == 2 && table[0] == 0 && table[1] == 0xFFFFFF;
    // px already holds the decoded colours, so only the stated depth is raised. A red and white
    // DIB thus comes out as a 4-bit bitmap, and one with table entries white, black does too, as
    // the order counts.
    if (!bw) out->bpp = 4;
  }
  return out;
}

}  // namespace kgdi

using namespace kgdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  // These limits also keep planes * bits_per_pixel small, at most 1024, before format_bpp rounds
  // it.
  if (width < 0 || height < 0 || planes > 32 || bits_per_pixel > 32) return nullptr;
  if (width == 0 || height == 0) return static_cast<HBITMAP>(default_bitmap());
  if (!size_ok(width, height)) return nullptr;
  int bpp = format_bpp(static_cast<int>(planes * bits_per_pixel));
  HBITMAP h = add_bitmap(make_bitmap(width, height, bpp, 0));
  // bits must hold every row in the 16-bit padded layout: 10 x 4 pixels at 1 bit need 2 bytes per
  // row, 8 in all.
  if (bits) SetBitmapBits(h, static_cast<DWORD>(ddb_stride(width, bpp) * height), bits);
  return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bm) {
  if (!bm) return nullptr;
  // The row width stated in the structure is not passed on; the rows are taken to have the stride
  // computed by ddb_stride.
  return CreateBitmap(bm->bmWidth, bm->bmHeight, bm->bmPlanes, bm->bmBitsPixel, bm->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  Dc* d = dc_of(dc);
  if (!d || width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) return static_cast<HBITMAP>(default_bitmap());
  if (!size_ok(width, height)) return nullptr;
  // Colour bitmaps are always 32-bit here, whatever the DC; only a memory DC holding a monochrome
  // bitmap gives a 1-bit one.
  int bpp = dc_is_mono_memory(dc) ? 1 : 32;
  return add_bitmap(make_bitmap(width, height, bpp, 0));
}

LONG GetBitmapBits(HBITMAP bitmap, LONG size, LPVOID bits) {
  GdiObject* o = bitmap_object(bitmap);
  if (!o || size < 0) return 0;
  const Bitmap& b = *o->bitmap;
  size_t stride = ddb_stride(b.width, b.bpp);
  size_t total = stride * b.height;
  // A null buffer asks for the size needed, and size is then ignored.
  if (!bits) return static_cast<LONG>(total);
  std::vector<uint32_t> table = out_table(b.bpp, nullptr);
  Nearest nearest(table);
  // Only whole rows are copied: with a stride of 4, a size of 10 gives 2 rows and a return value
  // of 8.
  size_t rows = std::min<size_t>(b.height, static_cast<size_t>(size) / stride);
  std::vector<BYTE> row(stride);
  for (size_t y = 0; y < rows; ++y) {
    std::fill(row.begin(), row.end(), 0);
    write_row(&b.px[y * b.width], b.width, b.bpp, &nearest, row.data());
    std::memcpy(static_cast<BYTE*>(bits) + y * stride, row.data(), stride);
  }
  return static_cast<LONG>(rows * stride);
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD size, const void* bits) {
  GdiObject* o = bitmap_object(bitmap);
  // Stock bitmaps are shared, so their pixels are not changed.
  if (!o || !bits || o->stock) return 0;
  Bitmap& b = *o->bitmap;
  size_t stride = ddb_stride(b.width, b.bpp);
  size_t rows = std::min<size_t>(b.height, size / stride);
  // The same table as in GetBitmapBits, so palettised pixels are read back with the meaning they
  // were written with.
  std::vector<uint32_t> table = out_table(b.bpp, nullptr);
  for (size_t y = 0; y < rows; ++y)
    read_row(static_cast<const BYTE*>(bits) + y * stride, b.width, b.bpp, table, nullptr,
             &b.px[y * b.width]);
  return static_cast<LONG>(rows * stride);
}

HBITMAP CreateDIBitmap(HDC dc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage) {
  if (!header || header->biSize < sizeof(BITMAPINFOHEADER)) return nullptr;
  long width = header->biWidth, height = std::labs(header->biHeight);
  if (!size_ok(width, height)) return nullptr;
  // The depth of the new bitmap follows the DC, not the header, of which only the size is used.
  int bpp = dc_is_mono_memory(dc) ? 1 : 32;
  if (dc && !dc_of(dc)) return nullptr;
  auto b = make_bitmap(width, height, bpp, 0);
  if ((init & CBM_INIT) && bits && info) {
    BitmapPtr src = dib_decode(info, bits, usage, dc);
    // Leaving here registers no handle; the bitmap is added only once its pixels are in place.
    if (!src) return nullptr;
    // The header and info may state different sizes. Only the common top left part is copied, and
    // the rest keeps its initial fill.
    for (long y = 0; y < std::min<long>(height, src->height); ++y)
      for (long x = 0; x < std::min<long>(width, src->width); ++x) {
        uint32_t p = src->px[static_cast<size_t>(y) * src->width + x];
        b->px[static_cast<size_t>(y) * width + x] = bpp == 1 ? mono_px(p) : p;
      }
  }
  return add_bitmap(std::move(b));
}

int GetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, LPVOID bits, BITMAPINFO* info,
              UINT usage) {
  GdiObject* o = bitmap_object(bitmap);
  if (!o || !info || info->bmiHeader.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return 0;
  const Bitmap& b = *o->bitmap;
  BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount == 0) {
    // Only the header is asked for: the bitmap's own format, without a colour table.
    h.biWidth = b.width;
    h.biHeight = b.height;
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(b.bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(dib_stride(b.width, b.bpp) * b.height);
    h.biClrUsed = 0;
    h.biClrImportant = 0;
    return b.height;
  }
  int bpp = h.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return 0;
  DWORD comp = h.biCompression;
  // Bit masks are not offered for output, so 16-bit results are 5-5-5.
  if (!(comp == BI_RGB || (comp == BI_RLE8 && bpp == 8) || (comp == BI_RLE4 && bpp == 4))) return 0;
  bool top_down = h.biHeight < 0;
  if (top_down && comp != BI_RGB) return 0;
  // The caller's size is overwritten with the bitmap's own; only the sign of the height is kept,
  // as it chooses the row order.
  h.biWidth = b.width;
  h.biHeight = top_down ? -b.height : b.height;
  h.biPlanes = 1;
  h.biClrUsed = 0;
  h.biClrImportant = 0;
  std::vector<uint32_t> table = out_table(bpp, dc);
  // The table is written even when bits is null, so the caller needs room behind the header: 1024
  // bytes for 8-bit colours, or 512 for palette indices.
  BYTE* tablep = reinterpret_cast<BYTE*>(info) + h.biSize;
  if (bpp <= 8 && usage == DIB_RGB_COLORS) {
    for (size_t i = 0; i < table.size(); ++i) {
      tablep[4 * i] = static_cast<BYTE>(table[i]);
      tablep[4 * i + 1] = static_cast<BYTE>(table[i] >> 8);
      tablep[4 * i + 2] = static_cast<BYTE>(table[i] >> 16);
      tablep[4 * i + 3] = 0;
    }
  } else if (bpp <= 8) {
    for (size_t i = 0; i < table.size(); ++i) {
      // Entry i simply names palette index i, as a 16-bit value with the low byte first.
      tablep[2 * i] = static_cast<BYTE>(i);
      tablep[2 * i + 1] = static_cast<BYTE>(i >> 8);
    }
  }
  Nearest nearest(table);
  size_t stride = dib_stride(b.width, bpp);
  if (comp != BI_RGB) {
    // Rows are gathered from the bottom up, the order rle_encode passes on to the output.
    std::vector<unsigned> idx(static_cast<size_t>(b.width) * b.height);
    for (long y = 0; y < b.height; ++y)
      for (long x = 0; x < b.width; ++x)
        idx[static_cast<size_t>(y) * b.width + x] =
            nearest.index(b.px[static_cast<size_t>(b.height - 1 - y) * b.width + x] & 0xFFFFFF);
    std::vector<BYTE> enc = rle_encode(idx, b.width, b.height, comp == BI_RLE4);
    if (bits) {
      // Compressed rows vary in length, so only the complete image can be fetched.
      if (start != 0 || lines < static_cast<UINT>(b.height)) return 0;
      // A nonzero biSizeImage is read as the size of the caller's buffer. It must be tested before
      // it is replaced below; a first call with null bits fills in the size to allocate.
      if (h.biSizeImage && h.biSizeImage < enc.size()) return 0;
      std::memcpy(bits, enc.data(), enc.size());
    }
    h.biSizeImage = static_cast<DWORD>(enc.size());
    return b.height;
  }
  h.biSizeImage = static_cast<DWORD>(stride * b.height);
  if (!bits) return b.height;
  // Must precede the subtraction, which is unsigned and would wrap around for a larger start.
  if (start >= static_cast<UINT>(b.height)) return 0;
  UINT n = std::min<UINT>(lines, static_cast<UINT>(b.height) - start);
  std::vector<BYTE> row(stride);
  for (UINT i = 0; i < n; ++i) {
    UINT line = start + i;  // counted from the bottom for a bottom-up DIB
    // With 10 rows and start = 2, a bottom-up request begins at px row 10 - 1 - 2 = 7, a top-down
    // one at row 2.
    long src_row = top_down ? static_cast<long>(line) : b.height - 1 - static_cast<long>(line);
    std::fill(row.begin(), row.end(), 0);
    write_row(&b.px[static_cast<size_t>(src_row) * b.width], b.width, bpp, &nearest, row.data());
    // Output begins at the start of bits whatever the value of start, so the buffer needs room for
    // n rows only.
    std::memcpy(static_cast<BYTE*>(bits) + stride * i, row.data(), stride);
  }
  return static_cast<int>(n);
}

int SetDIBits(HDC dc, HBITMAP bitmap, UINT start, UINT lines, const void* bits,
              const BITMAPINFO* info, UINT usage) {
  GdiObject* o = bitmap_object(bitmap);
  if (!o || o->stock || !bits || !info || lines == 0) return 0;
  BitmapPtr src = dib_decode(info, bits, usage, dc);
  if (!src) return 0;
  Bitmap& b = *o->bitmap;
  // dib_decode has already turned the source top-down, so the original order must be taken from
  // the header to know which end start counts from.
  bool bottom_up = info->bmiHeader.biHeight > 0;
  UINT n = std::min<UINT>(lines, static_cast<UINT>(src->height));
  for (UINT i = 0; i < n; ++i) {
    UINT line = start + i;
    if (line >= static_cast<UINT>(b.height)) break;
    // Example for a bottom-up DIB of 4 rows put into 10 rows with start = 2: i = 0 reads source
    // row 3, its lowest, and writes row 7; i = 1 reads row 2 and writes row 6.
    long dest = bottom_up ? b.height - 1 - static_cast<long>(line) : static_cast<long>(line);
    long from = bottom_up ? src->height - 1 - static_cast<long>(i) : static_cast<long>(i);
    for (long x = 0; x < std::min<long>(b.width, src->width); ++x) {
      uint32_t p = src->px[static_cast<size_t>(from) * src->width + x];
      // A monochrome target must hold only its two colours, so each pixel goes through mono_px
      // first.
      b.px[static_cast<size_t>(dest) * b.width + x] = b.mono() ? mono_px(p) : p;
    }
  }
  return static_cast<int>(n);
}
