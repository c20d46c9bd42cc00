// Device-independent bitmaps: packed DIBs (a 40-byte BITMAPINFOHEADER, the colour table,
// the pixel rows padded to 4 bytes) in moveable global memory blocks, read from and
// written to .bmp files, turned into device-dependent bitmaps and made back from them.
// Functions that take a "dib" pointer work on a locked block.
#pragma once

#include "kelvo/foundation.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_kernel.h"

// Writes a .bmp file: 0 on success, or for a DIB whose header is not 40 bytes (nothing
// written); 20 for a null DIB; 4 when the file cannot be created or written (a file that
// was there stays whole); 3 when the block cannot be locked.
int WriteDIB(HGLOBAL dib, const char* path);
// A packed DIB of a bitmap (1, 4, 8 or 24 bits from its planes and bits per pixel) with
// the palette's colours (null: the default palette); its size in *size_out.
HGLOBAL DibFromBitmap(HBITMAP bitmap, HPALETTE palette, DWORD* size_out);
// A packed DIB of a bitmap in the format of the given header.
HGLOBAL DibFromBitmapHeader(BITMAPINFOHEADER header, HBITMAP bitmap);
// A logical palette with the DIB's colour table; 0 without one.
HPALETTE DibCreatePalette(HGLOBAL dib);
// A copy in another format: bit count 1, 4, 8 or 24 (0 keeps the DIB's own); compression
// BI_RLE4 only with 4 bits, BI_RLE8 only with 8; any other pair gives 0.
HGLOBAL DibConvert(HGLOBAL dib, int bit_count, DWORD compression);
// A zero-filled block sized for a width x height DIB of bit_count bits (rounded up to 1,
// 4, 8 or 24; above 24 it becomes 4), holding only the info header.
HGLOBAL DibCreateEmpty(int width, int height, int bit_count);

// Views of a locked packed DIB.
BYTE* DibFindBits(const void* dib);
DWORD DibWidth(const void* dib);
DWORD DibHeight(const void* dib);
WORD DibNumColors(const void* dib);
WORD DibPaletteSize(const void* dib);

// The device's palette size, else its colour count.
int DcPaletteSize(HDC dc);
// A logical palette of the screen's system palette entries (kept as well in a module
// variable, which the next call replaces).
HPALETTE CreateSystemPalette(void);

// count bytes in pieces of at most 32767: reading returns 1 when every byte came, writing
// returns count or 0.
BOOL DibReadChunks(HFILE file, void* buffer, DWORD count);
DWORD DibWriteChunks(HFILE file, const void* buffer, DWORD count);

// The quiet switch: while it is set LoadDIB shows no message for a file it cannot open.
void DibSetQuiet(int quiet);
int DibGetQuiet(void);
