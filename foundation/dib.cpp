// Device-independent bitmaps in moveable global blocks: .bmp files in and out, the
// conversions to and from device-dependent bitmaps, palettes of DIBs and the screen.
// Every header field read from a file is checked before it sizes anything: the image and
// colour table must fit in what the file holds, and sizes are computed without overflow.
#include "foundation/dib.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/dialog_utils.h"
#include "foundation/message_box.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"

namespace {

// The most bytes passed to one _lread or _lwrite call. A block of 70000 bytes moves as 32767,
// 32767 and 4466.
constexpr DWORD kChunk = 32767;
// The limit keeps image sizes within a DWORD: the largest, at 32 bits per pixel, is 131068 * 32767
// = 4294705156 bytes, which still leaves room for the headers and a colour table.
constexpr long kMaxSide = 32767;

// Becomes 1 when the user answers No to the message in LoadDIB. Later files that cannot be opened
// then fail without a message until DibSetQuiet or a reset clears it.
int g_quiet = 0;
HPALETTE g_system_palette = nullptr;

void reset_dib_state() {
  g_quiet = 0;
  g_system_palette = nullptr;  // the graphics layer frees every palette on reset
}
const KvoResetRegistrar kReset(&reset_dib_state);

// Rounds the bits of a row up to whole 32-bit words: 33 pixels at 1 bit need 2 words, so 8 bytes,
// where 32 pixels need 4.
uint64_t row_bytes(uint64_t width, unsigned bpp) { return ((width * bpp + 31) / 32) * 4; }

// The height is widened before it is negated, so even the lowest long value has a valid positive
// counterpart.
uint64_t image_bytes(long width, long height, unsigned bpp) {
  return row_bytes(static_cast<uint64_t>(width), bpp) *
         static_cast<uint64_t>(height < 0 ? -static_cast<int64_t>(height) : height);
}

unsigned colors_for(unsigned bpp) {
  switch (bpp) {
    case 1:
      return 2;
    case 4:
      return 16;
    case 8:
      return 256;
    default:
      return 0;
  }
}

// Rounds up to a depth that DibCreateEmpty can make: 2 becomes 4 and 16 becomes 24. Values above
// 24 fall back to 4.
unsigned round_bit_count(int bits) {
  if (bits <= 1) return 1;
  if (bits <= 4) return 4;
  if (bits <= 8) return 8;
  if (bits <= 24) return 24;
  return 4;
}

// A locked DIB block; ptr stays null for a block too small to hold an info header, so
// that no header field is read from outside the block.
struct Lock {
  // Users must test ptr before reading, since it is null for a null handle, a failed lock and a
  // short block alike. The handle stays the caller's; this type unlocks the block but does not
  // free it.
  explicit Lock(HGLOBAL h) : handle(h), ptr(h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr) {
    if (ptr && GlobalSize(h) < sizeof(BITMAPINFOHEADER)) {
      GlobalUnlock(h);
      ptr = nullptr;
    }
  }
  ~Lock() {
    if (ptr) GlobalUnlock(handle);
  }
  HGLOBAL handle;
  BYTE* ptr;
};

// Copies 40 bytes from dib, so the caller must know that they are there; a non-null Lock::ptr
// guarantees it.
BITMAPINFOHEADER header_of(const void* dib) {
  BITMAPINFOHEADER h;
  std::memcpy(&h, dib, sizeof h);
  return h;
}

// Reads a DIB from an open .bmp file of file_size bytes; 0 on any failure.
HGLOBAL read_dib(HFILE file, LONG file_size, DWORD* size_out) {
  BITMAPFILEHEADER fh;
  // The file header is read as 14 raw bytes and its two needed fields are picked out by offset, so
  // the layout of the struct in memory does not matter. The other members of fh are not filled in.
  BYTE raw_fh[14];
  if (file_size < 14 + 40 || !DibReadChunks(file, raw_fh, sizeof raw_fh)) return nullptr;
  std::memcpy(&fh.bfType, raw_fh, 2);
  std::memcpy(&fh.bfOffBits, raw_fh + 10, 4);
  if (fh.bfType != 0x4D42) return nullptr;
  BITMAPINFOHEADER h;
  if (!DibReadChunks(file, &h, sizeof h)) return nullptr;
  // Old-style 12-byte headers are refused; later, longer headers are read as their
  // first 40 bytes and kept as a 40-byte header.
  if (h.biSize == 12 || h.biSize < 40 || h.biSize > 124) return nullptr;
  // The header length in the file is kept because it locates the colour table there, while
  // h.biSize is later rewritten to 40 for the block in memory.
  DWORD file_header_size = h.biSize;
  unsigned bpp = h.biBitCount;
  if (h.biPlanes != 1 || h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 ||
      h.biHeight > kMaxSide || h.biHeight < -kMaxSide)
    return nullptr;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return nullptr;
  DWORD comp = h.biCompression;
  if (comp == BI_BITFIELDS) {
    // Bit fields are read when they are the plain BI_RGB layout of their depth.
    DWORD masks[3];
    // The masks start at byte 54 in both layouts: right after a 40-byte header, or inside a longer
    // one.
    if (_llseek(file, static_cast<LONG>(14 + 40), FILE_BEGIN) == HFILE_ERROR ||
        !DibReadChunks(file, masks, sizeof masks))
      return nullptr;
    bool plain = (bpp == 16 && masks[0] == 0x7C00 && masks[1] == 0x3E0 && masks[2] == 0x1F) ||
                 (bpp == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF);
    if (!plain) return nullptr;
    // With the masks shown to be the default layout, the image can be described as BI_RGB and the
    // masks dropped from the block.
    h.biCompression = comp = BI_RGB;
    if (file_header_size == 40) file_header_size = 52;  // the masks follow a 40-byte header
  }
  if (comp != BI_RGB && !(comp == BI_RLE8 && bpp == 8) && !(comp == BI_RLE4 && bpp == 4))
    return nullptr;
  // Run-length data must be bottom-up and state its size, as its length cannot be computed from
  // width and height.
  if (comp != BI_RGB && (h.biHeight < 0 || h.biSizeImage == 0)) return nullptr;
  // Colours: biClrUsed, else the full table of the depth; none above 8 bits.
  uint64_t colors = h.biClrUsed ? h.biClrUsed : colors_for(bpp);
  if (colors > 256 || (bpp <= 8 && colors > colors_for(bpp))) return nullptr;
  // The count is written back so that the header states the number of entries actually stored
  // behind it.
  if (h.biClrUsed == 0) h.biClrUsed = static_cast<DWORD>(colors);
  uint64_t needed = image_bytes(h.biWidth, h.biHeight, bpp);
  // A missing size is filled in: 3 x 2 pixels at 24 bits have rows of 12 bytes, so 24 in all. A
  // size larger than needed is kept and read in full.
  if (comp == BI_RGB) {
    if (h.biSizeImage == 0)
      h.biSizeImage = static_cast<DWORD>(needed);
    else if (h.biSizeImage < needed)
      return nullptr;  // rows that are not in the file
  }
  uint64_t table_at = 14 + static_cast<uint64_t>(file_header_size);
  // An offset of 0 means that the pixels follow the colour table directly. Otherwise the stated
  // offset is used, which allows for a gap after the table.
  uint64_t bits_at = fh.bfOffBits ? fh.bfOffBits : table_at + colors * 4;
  // The sums are 64-bit, so large header values cannot wrap past the file size. Pixels that would
  // start before the colour table are refused.
  if (table_at + colors * 4 > static_cast<uint64_t>(file_size) ||
      bits_at + h.biSizeImage > static_cast<uint64_t>(file_size) || bits_at < table_at)
    return nullptr;
  h.biSize = 40;
  // For 100 x 50 pixels at 8 bits with a full table this is 40 + 1024 + 5000 = 6064 bytes.
  uint64_t total = 40 + colors * 4 + h.biSizeImage;
  HGLOBAL block = GlobalAlloc(GHND, 40 + 256 * 4);
  if (!block) return nullptr;
  HGLOBAL grown = GlobalReAlloc(block, static_cast<SIZE_T>(total), GHND);
  if (!grown) {
    // A failed GlobalReAlloc leaves the old block allocated, so it has to be freed here.
    GlobalFree(block);
    return nullptr;
  }
  block = grown;
  bool ok = false;
  {
    // The inner scope ends the lock before the block is checked again or freed.
    Lock lock(block);
    if (lock.ptr) {
      std::memcpy(lock.ptr, &h, sizeof h);
      // Table and pixels are each reached by an absolute seek, as longer headers, masks or gaps
      // may lie between them in the file, while in the block they follow each other directly.
      ok = _llseek(file, static_cast<LONG>(table_at), FILE_BEGIN) != HFILE_ERROR &&
           DibReadChunks(file, lock.ptr + 40, static_cast<DWORD>(colors * 4)) &&
           _llseek(file, static_cast<LONG>(bits_at), FILE_BEGIN) != HFILE_ERROR &&
           DibReadChunks(file, lock.ptr + 40 + colors * 4, h.biSizeImage);
    }
  }
  // The block must hold what its header says, and run-length data must be able to cover
  // the image it declares: a few bytes never stand for a picture of hundreds of megabytes.
  if (ok) {
    Lock lock(block);
    ok = lock.ptr && dlg_check_packed_dib(lock.ptr, static_cast<size_t>(total), nullptr, nullptr);
  }
  if (!ok) {
    GlobalFree(block);
    return nullptr;
  }
  if (size_out) *size_out = static_cast<DWORD>(total);
  return block;
}

// A packed DIB of a bitmap in the header's format, read with the palette realised.
HGLOBAL dib_from_bitmap(HBITMAP bitmap, HPALETTE palette, BITMAPINFOHEADER bi, DWORD* size_out) {
  if (!bitmap || GetObjectType(bitmap) != OBJ_BITMAP) return nullptr;
  if (!palette) palette = static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
  // GetDIBits hands out the full colour table of the depth whatever biClrUsed asked for.
  unsigned table = colors_for(bi.biBitCount);
  // The first GetDIBits call can write a colour table behind the header, so the block starts with
  // room for 256 entries even though the image size is not yet known.
  HGLOBAL block = GlobalAlloc(GHND, 40 + 256 * 4);
  if (!block) return nullptr;
  HDC dc = GetDC(nullptr);
  HPALETTE old = SelectPalette(dc, palette, FALSE);
  RealizePalette(dc);
  HGLOBAL result = nullptr;
  // The loop runs once. Each break leads to the shared cleanup below, which restores the palette,
  // releases the screen context and frees the block unless result was set.
  do {
    DWORD image = 0;
    {
      Lock lock(block);
      if (!lock.ptr) break;
      std::memcpy(lock.ptr, &bi, sizeof bi);
      auto* info = reinterpret_cast<BITMAPINFO*>(lock.ptr);
      // With null for the pixels, GetDIBits only completes the header, above all the image size
      // that the final allocation needs.
      if (!GetDIBits(dc, bitmap, 0, static_cast<UINT>(bi.biHeight), nullptr, info, DIB_RGB_COLORS))
        break;
      bi = info->bmiHeader;
      // A size left at 0 is computed from the dimensions, or the block would get no room for
      // pixels.
      if (bi.biSizeImage == 0)
        bi.biSizeImage = static_cast<DWORD>(image_bytes(bi.biWidth, bi.biHeight, bi.biBitCount));
      info->bmiHeader.biSizeImage = bi.biSizeImage;
      image = bi.biSizeImage;
    }
    DWORD total = 40 + table * 4 + image;
    // The first lock has ended with its scope, so the block may move. On failure the old block is
    // still held in block and is freed below.
    HGLOBAL grown = GlobalReAlloc(block, total, GHND);
    if (!grown) break;
    block = grown;
    // A second lock is needed because the block may have a new address after growing. It ends on
    // leaving the loop, before the cleanup can free the block.
    Lock lock(block);
    if (!lock.ptr) break;
    auto* info = reinterpret_cast<BITMAPINFO*>(lock.ptr);
    // The pixels go behind the full table of the depth. An 8-bit image therefore starts at 40 +
    // 1024 = 1064.
    if (!GetDIBits(dc, bitmap, 0, static_cast<UINT>(bi.biHeight), lock.ptr + 40 + table * 4, info,
                   DIB_RGB_COLORS))
      break;
    if (size_out) *size_out = total;
    result = block;
  } while (false);
  SelectPalette(dc, old, FALSE);
  ReleaseDC(nullptr, dc);
  if (!result) GlobalFree(block);
  return result;
}

}  // namespace

BOOL DibReadChunks(HFILE file, void* buffer, DWORD count) {
  BYTE* p = static_cast<BYTE*>(buffer);
  while (count > 0) {
    UINT piece = count > kChunk ? kChunk : count;
    UINT got = _lread(file, p, piece);
    // A short read counts as failure, and the buffer may then be partly filled. A count of 0
    // succeeds without reading.
    if (got != piece) return FALSE;
    p += piece;
    count -= piece;
  }
  return TRUE;
}

DWORD DibWriteChunks(HFILE file, const void* buffer, DWORD count) {
  const char* p = static_cast<const char*>(buffer);
  DWORD left = count;
  while (left > 0) {
    UINT piece = left > kChunk ? kChunk : left;
    // Failure gives 0, which is also the result for a count of 0, so callers compare the result
    // with the size they asked for.
    if (_lwrite(file, p, piece) != piece) return 0;
    p += piece;
    left -= piece;
  }
  return count;
}

void DibSetQuiet(int quiet) { g_quiet = quiet; }
int DibGetQuiet(void) { return g_quiet; }

WORD DibNumColors(const void* dib) {
  DWORD size;
  std::memcpy(&size, dib, 4);
  // Any size other than 40 is read as the old core header. A DIB with a longer header must first
  // be reduced to 40 bytes, as read_dib does.
  if (size != 40) {
    BITMAPCOREHEADER c;
    std::memcpy(&c, dib, sizeof c);
    return static_cast<WORD>(colors_for(c.bcBitCount));
  }
  // biClrUsed, but never more entries than the depth can index (2^bpp up to 8 bits, a
  // table of 256 above), which is what the packed-DIB check and the painters allow.
  BITMAPINFOHEADER h = header_of(dib);
  unsigned most = h.biBitCount <= 8 ? 1u << h.biBitCount : 256;
  if (h.biClrUsed) return static_cast<WORD>(h.biClrUsed < most ? h.biClrUsed : most);
  return static_cast<WORD>(colors_for(h.biBitCount));
}

WORD DibPaletteSize(const void* dib) { return static_cast<WORD>(DibNumColors(dib) * 4); }

BYTE* DibFindBits(const void* dib) {
  DWORD size;
  std::memcpy(&size, dib, 4);
  // The result points into the caller's DIB and is valid only while that block stays locked.
  return const_cast<BYTE*>(static_cast<const BYTE*>(dib)) + size + DibPaletteSize(dib);
}

DWORD DibWidth(const void* dib) {
  DWORD size;
  std::memcpy(&size, dib, 4);
  if (size != 40) {
    BITMAPCOREHEADER c;
    std::memcpy(&c, dib, sizeof c);
    return c.bcWidth;
  }
  return static_cast<DWORD>(header_of(dib).biWidth);
}

DWORD DibHeight(const void* dib) {
  DWORD size;
  std::memcpy(&size, dib, 4);
  if (size != 40) {
    BITMAPCOREHEADER c;
    std::memcpy(&c, dib, sizeof c);
    return c.bcHeight;
  }
  // A top-down DIB keeps its sign only as a bit pattern: -50 comes back as 4294967246, so a caller
  // that needs the row order must convert the result to a signed type.
  return static_cast<DWORD>(header_of(dib).biHeight);
}

HGLOBAL LoadDIB(const char* path, DWORD* size_out) {
  // The size is cleared first, so every failure reports 0 along with the null handle.
  if (size_out) *size_out = 0;
  SetCursor(LoadCursor(nullptr, IDC_WAIT));
  HFILE file = path ? _lopen(path, OF_READ) : HFILE_ERROR;
  if (file == HFILE_ERROR) {
    if (!g_quiet) {
      char format[131];
      LoadString(res_module(), 94, format, sizeof format);
      std::string shown = format;
      // The path is put in by plain replacement, not by a printf call, so percent signs in a file
      // name do no harm. A format without a placeholder is shown unchanged.
      std::string::size_type at = shown.find("%s");
      if (at != std::string::npos) shown.replace(at, 2, path ? path : "");
      int answer = KelvoMessageBox(nullptr, shown.c_str(), "Kelvo", 52);
      if (answer == IDNO) g_quiet = 1;
    }
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    return nullptr;
  }
  LONG file_size = _llseek(file, 0, FILE_END);
  HGLOBAL dib = nullptr;
  // read_dib reads the file header from the current position, so the file must be back at its
  // start after being measured. A file that opens but is malformed gives null without a message.
  if (file_size != HFILE_ERROR && _llseek(file, 0, FILE_BEGIN) == 0)
    dib = read_dib(file, file_size, size_out);
  _lclose(file);
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return dib;
}

int WriteDIB(HGLOBAL dib, const char* path) {
  // The result tells failures apart: 20 for a null handle, 3 for a block that cannot be locked or
  // is too small for a header, and 4 for a missing path, a size mismatch or a file error.
  if (!dib) return 20;
  Lock lock(dib);
  if (!lock.ptr) return 3;
  SIZE_T block_size = GlobalSize(dib);
  BITMAPINFOHEADER h = header_of(lock.ptr);
  if (h.biSize != 40) return 0;
  // The size of uncompressed pixels is recomputed and does not rely on the header. Run-length data
  // keeps the stated size, the only source for it.
  if (h.biCompression != BI_RLE8 && h.biCompression != BI_RLE4)
    h.biSizeImage = static_cast<DWORD>(image_bytes(h.biWidth, h.biHeight, h.biBitCount));
  DWORD table = DibPaletteSize(lock.ptr);
  uint64_t body = 40 + static_cast<uint64_t>(table) + h.biSizeImage;
  if (body > block_size || !path) return 4;  // the block does not hold what its header says
  // This changes the caller's block too: its header now has the computed image size. It comes
  // after the size check, so a refused block stays unchanged.
  std::memcpy(lock.ptr, &h, sizeof h);
  BYTE fh[14];
  // For 100 x 50 pixels at 8 bits with 256 colours the file takes 14 + 6064 = 6078 bytes and the
  // pixels start at 1078.
  DWORD file_size = static_cast<DWORD>(14 + body), off_bits = 14 + 40 + table;
  WORD type = 0x4D42, reserved = 0;
  std::memcpy(fh, &type, 2);
  std::memcpy(fh + 2, &file_size, 4);
  std::memcpy(fh + 6, &reserved, 2);
  std::memcpy(fh + 8, &reserved, 2);
  std::memcpy(fh + 10, &off_bits, 4);
  // Written beside the target and renamed over it, so a failed write leaves the old file.
  std::string temp = std::string(path) + ".kvotmp";
  HFILE file = _lcreat(temp.c_str(), 0);
  if (file == HFILE_ERROR) return 4;
  bool ok = DibWriteChunks(file, fh, sizeof fh) == sizeof fh &&
            DibWriteChunks(file, lock.ptr, static_cast<DWORD>(body)) == body;
  // Closing can report a write error that came late, so it has to succeed before the temporary
  // file may replace the target.
  if (_lclose(file) == HFILE_ERROR) ok = false;
  if (!ok || std::rename(temp.c_str(), path) != 0) {
    std::remove(temp.c_str());
    return 4;
  }
  return 0;
}

int DestroyDIB(HGLOBAL dib) {
  if (dib) GlobalFree(dib);
  return 0;
}

HBITMAP DIBToBitmap(HGLOBAL dib, HPALETTE palette) {
  if (!dib) return nullptr;
  Lock lock(dib);
  DWORD bits_at = 0;
  // The pixel offset comes from the check itself, so the position passed to CreateDIBitmap is
  // known to lie within the block.
  if (!lock.ptr || header_of(lock.ptr).biSize != 40 ||
      !dlg_check_packed_dib(lock.ptr, GlobalSize(dib), nullptr, &bits_at))
    return nullptr;
  HDC dc = GetDC(nullptr);
  HPALETTE old = nullptr;
  if (palette) {
    // The palette must be realized before the bitmap is created, because the colours are mapped to
    // the device during that call. The palette still belongs to the caller.
    old = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
  }
  auto* info = reinterpret_cast<const BITMAPINFO*>(lock.ptr);
  HBITMAP bitmap =
      CreateDIBitmap(dc, &info->bmiHeader, CBM_INIT, lock.ptr + bits_at, info, DIB_RGB_COLORS);
  if (palette && old) SelectPalette(dc, old, FALSE);
  ReleaseDC(nullptr, dc);
  return bitmap;
}

HGLOBAL DibFromBitmap(HBITMAP bitmap, HPALETTE palette, DWORD* size_out) {
  if (size_out) *size_out = 0;
  BITMAP bm;
  if (!bitmap || GetObject(bitmap, sizeof bm, &bm) != sizeof bm) return nullptr;
  int bits = bm.bmPlanes * bm.bmBitsPixel;
  // Depth is planes times bits, rounded up to one the DIB can have: 4 planes of 1 bit give 4,
  // while 16 and 32 bits both give 24.
  WORD count = bits < 2 ? 1 : bits < 5 ? 4 : bits > 8 ? 24 : 8;
  BITMAPINFOHEADER bi{};
  bi.biSize = 40;
  bi.biWidth = bm.bmWidth;
  bi.biHeight = bm.bmHeight;
  bi.biPlanes = 1;
  bi.biBitCount = count;
  bi.biCompression = BI_RGB;
  return dib_from_bitmap(bitmap, palette, bi, size_out);
}

HGLOBAL DibFromBitmapHeader(BITMAPINFOHEADER header, HBITMAP bitmap) {
  header.biSize = 40;
  return dib_from_bitmap(bitmap, nullptr, header, nullptr);
}

HPALETTE DibCreatePalette(HGLOBAL dib) {
  if (!dib) return nullptr;
  Lock lock(dib);
  if (!lock.ptr) return nullptr;
  WORD n = DibNumColors(lock.ptr);
  // Images without a colour table get no palette. DibConvert passes that null on, and
  // dib_from_bitmap then uses the default palette.
  if (n == 0 || n > 256) return nullptr;
  // The whole table must lie within the block before the loop below reads it.
  if (header_of(lock.ptr).biSize + static_cast<uint64_t>(n) * 4 > GlobalSize(dib)) return nullptr;
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = n;
  const BYTE* table = lock.ptr + header_of(lock.ptr).biSize;
  // Table entries are stored as blue, green, red and a spare byte, so offsets 2, 1 and 0 give the
  // order that PALETTEENTRY wants.
  for (WORD i = 0; i < n; ++i)
    lp->palPalEntry[i] = PALETTEENTRY{table[4 * i + 2], table[4 * i + 1], table[4 * i], 0};
  return CreatePalette(lp);
}

HGLOBAL DibConvert(HGLOBAL dib, int bit_count, DWORD compression) {
  if (!dib) return nullptr;
  BITMAPINFOHEADER own;
  {
    // Only the header is copied under this lock, which ends before DIBToBitmap and
    // DibCreatePalette take locks of their own.
    Lock lock(dib);
    if (!lock.ptr) return nullptr;
    own = header_of(lock.ptr);
  }
  if (own.biSize != 40) return nullptr;
  // Zero keeps the source's depth, which must still pass the test below: a 16- or 32-bit source
  // has to be given an explicit depth.
  if (bit_count == 0) bit_count = own.biBitCount;
  bool valid = (compression == BI_RGB &&
                (bit_count == 1 || bit_count == 4 || bit_count == 8 || bit_count == 24)) ||
               (compression == BI_RLE4 && bit_count == 4) ||
               (compression == BI_RLE8 && bit_count == 8);
  if (!valid) return nullptr;
  HPALETTE palette = DibCreatePalette(dib);
  // The conversion goes through a device bitmap, so the result can hold no more colours than the
  // screen format preserves.
  HBITMAP bitmap = DIBToBitmap(dib, palette);
  HGLOBAL result = nullptr;
  if (bitmap) {
    BITMAPINFOHEADER bi{};
    bi.biSize = 40;
    bi.biWidth = own.biWidth;
    bi.biHeight = own.biHeight;
    bi.biPlanes = 1;
    bi.biBitCount = static_cast<WORD>(bit_count);
    bi.biCompression = compression;
    result = dib_from_bitmap(bitmap, palette, bi, nullptr);
    DeleteObject(bitmap);
  }
  // The palette is used for both steps, into the bitmap and back out, so it can be deleted only
  // here.
  if (palette) DeleteObject(palette);
  return result;
}

HGLOBAL DibCreateEmpty(int width, int height, int bit_count) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return nullptr;
  unsigned bpp = round_bit_count(bit_count);
  uint64_t image = image_bytes(width, height, bpp);
  // For 10 x 10 pixels at 4 bits the rows take 8 bytes, so the total is 40 + 64 + 80 = 184.
  uint64_t total = 40 + colors_for(bpp) * 4 + image;
  // GHND clears the block, so the colour table and all pixels start at 0. A caller that wants
  // other colours must fill in the table.
  HGLOBAL block = GlobalAlloc(GHND, static_cast<SIZE_T>(total));
  if (!block) return nullptr;
  Lock lock(block);
  if (!lock.ptr) {
    // Freeing inside the scope of lock is fine because its ptr is null, so the destructor will not
    // touch the handle.
    GlobalFree(block);
    return nullptr;
  }
  BITMAPINFOHEADER bi{};
  bi.biSize = 40;
  bi.biWidth = width;
  bi.biHeight = height;
  bi.biPlanes = 1;
  bi.biBitCount = static_cast<WORD>(bpp);
  bi.biCompression = BI_RGB;
  bi.biSizeImage = static_cast<DWORD>(image);
  std::memcpy(lock.ptr, &bi, sizeof bi);
  return block;
}

int DcPaletteSize(HDC dc) {
  // SIZEPALETTE is meaningful only on a device that reports RC_PALETTE. On others NUMCOLORS is
  // used, which is -1 above 8 bits per pixel, so callers must allow for a negative result.
  if (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) return GetDeviceCaps(dc, SIZEPALETTE);
  return GetDeviceCaps(dc, NUMCOLORS);
}

HPALETTE CreateSystemPalette(void) {
  HDC dc = GetDC(nullptr);
  // With a null buffer the call returns the number of entries, which sizes the buffer for the
  // second call.
  UINT n = GetSystemPaletteEntries(dc, 0, 256, nullptr);
  std::vector<BYTE> buffer(sizeof(LOGPALETTE) + n * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buffer.data());
  lp->palVersion = 0x300;
  // The count comes from the call that copied the entries, so the palette claims no more than were
  // filled in.
  lp->palNumEntries = static_cast<WORD>(GetSystemPaletteEntries(dc, 0, n, lp->palPalEntry));
  ReleaseDC(nullptr, dc);
  HPALETTE palette = CreatePalette(lp);
  g_system_palette = palette;
  return palette;
}
