// Drawing on the image backend: raster operations, the pixels figures cover, clipping,
// blits, saved states.
#include <gtest/gtest.h>

#include <vector>

#include "kelvo/win_gdi.h"

namespace {

// The colours of an image context, row by row.
std::vector<COLORREF> snapshot(HDC dc, int w, int h) {
  // Pixel (x, y) ends up at index y * w + x, which tests use to look up a single earlier colour.
  std::vector<COLORREF> v;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) v.push_back(GetPixel(dc, x, y));
  return v;
}

// A context with some picture on it, so that inversions have something to restore.
HDC busy_image(int w, int h) {
  HDC dc = kvoCreateImageDC(w, h, 96);
  // The colour depends on both x and y, so a pixel that is shifted or not restored is likely to
  // differ from its neighbours and show up in a comparison.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) SetPixel(dc, x, y, RGB(x * 7 % 256, y * 11 % 256, (x ^ y) % 256));
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(200, 30, 60));
  HGDIOBJ old = SelectObject(dc, pen);
  Ellipse(dc, 3, 4, 40, 30);
  // The old pen goes back first, so that the context no longer holds the new one when it is
  // deleted.
  SelectObject(dc, old);
  DeleteObject(pen);
  return dc;
}

// XOR undoes itself, since (d ^ p) ^ p = d. This works only if both passes touch exactly the same
// pixels, with outline and fill alike going through the raster operation.
TEST(GdiRaster, XorRectangleTwiceRestoresTheImage) {
  HDC dc = busy_image(48, 40);
  auto before = snapshot(dc, 48, 40);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 128, 0));
  HBRUSH brush = CreateSolidBrush(RGB(10, 200, 77));
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  SetROP2(dc, R2_XORPEN);
  Rectangle(dc, 5, 6, 30, 25);
  // Without this check the test would also pass if Rectangle drew nothing at all.
  EXPECT_NE(snapshot(dc, 48, 40), before);
  Rectangle(dc, 5, 6, 30, 25);
  EXPECT_EQ(snapshot(dc, 48, 40), before);
  // A wide styled ellipse and a polyline too.
  HPEN wide = CreatePen(PS_SOLID, 4, RGB(1, 2, 3));
  SelectObject(dc, wide);
  Ellipse(dc, 2, 2, 44, 37);
  POINT pts[] = {{0, 0}, {47, 39}, {10, 30}, {40, 2}};
  Polyline(dc, pts, 4);
  // The shapes are repeated in drawing order rather than undone in reverse; XOR gives the same
  // result in either order, even where they overlap. The brush is still selected, so the ellipses
  // are filled as well.
  Ellipse(dc, 2, 2, 44, 37);
  Polyline(dc, pts, 4);
  EXPECT_EQ(snapshot(dc, 48, 40), before);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(wide);
  DeleteObject(brush);
  DeleteDC(dc);
}

TEST(GdiRaster, InversionsTwiceRestoreTheImage) {
  HDC dc = busy_image(48, 40);
  auto before = snapshot(dc, 48, 40);
  RECT r{4, 4, 33, 21};
  InvertRect(dc, &r);
  // Inverting flips all 24 colour bits and leaves the top byte of the COLORREF at zero. Pixel (4,
  // 4) is entry 4 * 48 + 4 = 196 of the snapshot.
  EXPECT_EQ(GetPixel(dc, 4, 4), before[4 * 48 + 4] ^ 0xFFFFFF);
  InvertRect(dc, &r);
  EXPECT_EQ(snapshot(dc, 48, 40), before);
  // The focus frame is drawn by XOR, so the same call both shows and removes it.
  DrawFocusRect(dc, &r);
  EXPECT_NE(snapshot(dc, 48, 40), before);
  DrawFocusRect(dc, &r);
  EXPECT_EQ(snapshot(dc, 48, 40), before);
  SetROP2(dc, R2_NOT);
  MoveToEx(dc, 0, 20, nullptr);
  LineTo(dc, 47, 5);
  // LineTo leaves the current position at its end point, so the start must be set again. The
  // second line also has to run the same way, because the end pixel (47, 5) is left out.
  MoveToEx(dc, 0, 20, nullptr);
  LineTo(dc, 47, 5);
  EXPECT_EQ(snapshot(dc, 48, 40), before);
  PatBlt(dc, 1, 1, 30, 30, DSTINVERT);
  PatBlt(dc, 1, 1, 30, 30, DSTINVERT);
  EXPECT_EQ(snapshot(dc, 48, 40), before);
  DeleteDC(dc);
}

TEST(GdiRaster, EveryBinaryRasterOperationCombinesPenAndDestination) {
  // The blue bytes 0x33 and 0x55 pair up every combination of destination and pen bit, so that
  // channel alone tells all sixteen operations apart. For R2_MASKNOTPEN, destination AND NOT pen,
  // it gives 0x33 & 0xAA = 0x22.
  const COLORREF dest = RGB(0x0F, 0xF0, 0x33), pen = RGB(0xFF, 0x0F, 0x55);
  struct Case {
    int rop;
    COLORREF expected;
  } cases[] = {
      {R2_BLACK, RGB(0, 0, 0)},
      {R2_NOTMERGEPEN, RGB(0x00, 0x00, 0x88)},
      {R2_MASKNOTPEN, RGB(0x00, 0xF0, 0x22)},
      {R2_NOTCOPYPEN, RGB(0x00, 0xF0, 0xAA)},
      {R2_MASKPENNOT, RGB(0xF0, 0x0F, 0x44)},
      {R2_NOT, RGB(0xF0, 0x0F, 0xCC)},
      {R2_XORPEN, RGB(0xF0, 0xFF, 0x66)},
      {R2_NOTMASKPEN, RGB(0xF0, 0xFF, 0xEE)},
      {R2_MASKPEN, RGB(0x0F, 0x00, 0x11)},
      {R2_NOTXORPEN, RGB(0x0F, 0x00, 0x99)},
      {R2_NOP, dest},
      {R2_MERGENOTPEN, RGB(0x0F, 0xF0, 0xBB)},
      {R2_COPYPEN, pen},
      {R2_MERGEPENNOT, RGB(0xFF, 0x0F, 0xDD)},
      {R2_MERGEPEN, RGB(0xFF, 0xFF, 0x77)},
      {R2_WHITE, RGB(0xFF, 0xFF, 0xFF)},
  };
  for (const auto& c : cases) {
    // A new context for each case starts out white and in R2_COPYPEN, which the return value of
    // SetROP2 confirms; nothing carries over from the case before.
    HDC dc = kvoCreateImageDC(8, 8, 96);
    SetPixel(dc, 2, 2, dest);
    HPEN p = CreatePen(PS_SOLID, 1, pen);
    SelectObject(dc, p);
    EXPECT_EQ(SetROP2(dc, c.rop), R2_COPYPEN);
    MoveToEx(dc, 2, 2, nullptr);
    LineTo(dc, 3, 2);  // covers (2, 2) only
    EXPECT_EQ(GetPixel(dc, 2, 2), c.expected) << "rop " << c.rop;
    EXPECT_EQ(GetPixel(dc, 3, 2), RGB(255, 255, 255)) << "the last pixel is not drawn";
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(p);
    DeleteDC(dc);
  }
}

TEST(GdiRaster, FiguresCoverThePixelsWindowsDraws) {
  HDC dc = kvoCreateImageDC(20, 20, 96);
  const COLORREF white = RGB(255, 255, 255), black = 0, grey = RGB(128, 128, 128);
  SelectObject(dc, GetStockObject(GRAY_BRUSH));
  // The right and bottom coordinates are exclusive, so 8 and 7 put the last outline pixels at x 7
  // and y 6.
  Rectangle(dc, 2, 2, 8, 7);  // outline on 2..7 x 2..6, interior grey
  EXPECT_EQ(GetPixel(dc, 2, 2), black);
  EXPECT_EQ(GetPixel(dc, 7, 6), black);
  EXPECT_EQ(GetPixel(dc, 8, 6), white);
  EXPECT_EQ(GetPixel(dc, 7, 7), white);
  EXPECT_EQ(GetPixel(dc, 3, 3), grey);
  EXPECT_EQ(GetPixel(dc, 6, 5), grey);
  // Without a pen the fill is one pixel smaller on the right and bottom.
  SelectObject(dc, GetStockObject(NULL_PEN));
  // With a pen this rectangle would reach 13; without one the fill covers 10 to 12 in both
  // directions.
  Rectangle(dc, 10, 10, 14, 14);
  EXPECT_EQ(GetPixel(dc, 10, 10), grey);
  EXPECT_EQ(GetPixel(dc, 12, 12), grey);
  EXPECT_EQ(GetPixel(dc, 13, 12), white);
  EXPECT_EQ(GetPixel(dc, 12, 13), white);
  // FillRect leaves out the right and bottom edges.
  RECT r{15, 1, 18, 4};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(dc, 17, 3), black);
  EXPECT_EQ(GetPixel(dc, 18, 3), white);
  EXPECT_EQ(GetPixel(dc, 17, 4), white);
  // A system colour index plus one stands for its brush.
  RECT s{0, 18, 2, 20};
  // The added one keeps colour index 0 from looking like a null brush handle.
  FillRect(dc, &s, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_HIGHLIGHT + 1)));
  EXPECT_EQ(GetPixel(dc, 1, 19), GetSysColor(COLOR_HIGHLIGHT));
  DeleteDC(dc);
}

TEST(GdiRaster, DashedPenLeavesGapsFilledInOpaqueMode) {
  HDC dc = kvoCreateImageDC(40, 4, 96);
  HPEN pen = CreatePen(PS_DASH, 0, RGB(0, 0, 0));
  SelectObject(dc, pen);
  // The background mode is still opaque here, so the gaps take this colour. The pattern repeats
  // every 24 pixels: ink on 0 to 17, gap on 18 to 23, ink again from 24.
  SetBkColor(dc, RGB(255, 0, 0));
  MoveToEx(dc, 0, 1, nullptr);
  LineTo(dc, 40, 1);
  EXPECT_EQ(GetPixel(dc, 0, 1), 0u);
  EXPECT_EQ(GetPixel(dc, 17, 1), 0u);
  EXPECT_EQ(GetPixel(dc, 18, 1), RGB(255, 0, 0));  // the gap of the 18-on, 6-off dash
  EXPECT_EQ(GetPixel(dc, 24, 1), 0u);
  SetBkMode(dc, TRANSPARENT);
  MoveToEx(dc, 0, 2, nullptr);
  LineTo(dc, 40, 2);
  EXPECT_EQ(GetPixel(dc, 18, 2), RGB(255, 255, 255));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  DeleteDC(dc);
}

TEST(GdiRaster, ClippingLimitsWhatIsDrawn) {
  HDC dc = kvoCreateImageDC(30, 30, 96);
  EXPECT_EQ(IntersectClipRect(dc, 5, 5, 20, 20), SIMPLEREGION);
  // Cutting a hole out of the rectangle leaves an area that is no longer one rectangle, hence
  // COMPLEXREGION. The hole is inside, so the bounding box still runs from 5 to 20.
  EXPECT_EQ(ExcludeClipRect(dc, 10, 10, 12, 12), COMPLEXREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 20);
  RECT all{0, 0, 30, 30};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(GetPixel(dc, 6, 6), 0u);
  EXPECT_EQ(GetPixel(dc, 11, 11), CLR_INVALID);  // outside the clip: not visible
  EXPECT_EQ(GetPixel(dc, 4, 4), CLR_INVALID);
  RECT in{6, 6, 7, 7}, out{0, 0, 3, 3};
  EXPECT_TRUE(RectVisible(dc, &in));
  EXPECT_FALSE(RectVisible(dc, &out));
  // GetPixel can't read outside the clip, so the clip has to be lifted to prove that the fill left
  // the hole and the border white.
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 11, 11), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 255, 255));
  HRGN rgn = CreateRectRgn(0, 0, 2, 2);
  // The result is 0 when no clip region is set and 1 when there is one. SelectClipRgn works from a
  // copy, so rgn can be reused for the answer and deleted while the clip stays.
  EXPECT_EQ(GetClipRgn(dc, rgn), 0);
  SelectClipRgn(dc, rgn);
  EXPECT_EQ(GetClipRgn(dc, rgn), 1);
  DeleteObject(rgn);
  DeleteDC(dc);
}

TEST(GdiRaster, SavedStatesComeBack) {
  HDC dc = kvoCreateImageDC(10, 10, 96);
  HPEN pen = CreatePen(PS_DOT, 0, RGB(1, 2, 3));
  EXPECT_EQ(SaveDC(dc), 1);
  HGDIOBJ old = SelectObject(dc, pen);
  SetROP2(dc, R2_XORPEN);
  SetMapMode(dc, MM_ANISOTROPIC);
  IntersectClipRect(dc, 0, 0, 2, 2);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(9, 9, 9));
  // Going back to level 1 also discards level 2, so no saved state remains and both later calls to
  // RestoreDC fail.
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), old);
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  // A readable pixel outside the 2 x 2 clip shows that the clip was restored along with the pen,
  // raster operation and mapping mode.
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
  EXPECT_FALSE(RestoreDC(dc, 1));
  EXPECT_FALSE(RestoreDC(dc, -1));
  // The pen was deleted while a saved state still held it; it goes when that state does.
  EXPECT_EQ(SaveDC(dc), 1);
  SelectObject(dc, pen);
  // Deleting a pen that is still selected succeeds, but the handle stays valid until RestoreDC
  // puts the earlier pen back.
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(pen), static_cast<DWORD>(OBJ_PEN));
  RestoreDC(dc, -1);
  EXPECT_EQ(GetObjectType(pen), 0u);
  DeleteDC(dc);
}

TEST(GdiRaster, BlitsCopyStretchAndMapMonochrome) {
  HDC src = CreateCompatibleDC(nullptr);
  HDC screen = GetDC(nullptr);
  // The bitmap is made from the screen, because a new memory context would give a monochrome one.
  HBITMAP bm = CreateCompatibleBitmap(screen, 4, 4);
  SelectObject(src, bm);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) SetPixel(src, x, y, RGB(x * 60, y * 60, 0));
  HDC dst = kvoCreateImageDC(16, 16, 96);
  EXPECT_TRUE(BitBlt(dst, 1, 1, 4, 4, src, 0, 0, SRCCOPY));
  EXPECT_EQ(GetPixel(dst, 4, 4), RGB(180, 180, 0));
  // In this mode stretching repeats or drops source pixels without blending them, so exact colours
  // can be expected. At double size, target (10, 8) comes from source (1, 0), which is RGB(60, 0,
  // 0).
  SetStretchBltMode(dst, COLORONCOLOR);
  EXPECT_TRUE(StretchBlt(dst, 8, 8, 8, 8, src, 0, 0, 4, 4, SRCCOPY));
  EXPECT_EQ(GetPixel(dst, 9, 9), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dst, 15, 15), RGB(180, 180, 0));
  EXPECT_EQ(GetPixel(dst, 10, 8), RGB(60, 0, 0));
  // SRCINVERT twice gives back the picture.
  COLORREF before = GetPixel(dst, 2, 2);
  BitBlt(dst, 1, 1, 4, 4, src, 0, 0, SRCINVERT);
  // The target already holds a copy of the source at this place, so XOR with the same pixel gives
  // black.
  EXPECT_EQ(GetPixel(dst, 2, 2), 0u);
  BitBlt(dst, 1, 1, 4, 4, src, 0, 0, SRCINVERT);
  EXPECT_EQ(GetPixel(dst, 2, 2), before);
  // A monochrome source draws its 0 bits in the text colour and 1 bits in the background.
  HDC mono = CreateCompatibleDC(nullptr);
  HBITMAP mbm = CreateCompatibleBitmap(mono, 2, 1);  // a new memory context is monochrome
  BITMAP info;
  GetObject(mbm, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  SelectObject(mono, mbm);
  SetPixel(mono, 1, 0, RGB(255, 255, 255));
  SetTextColor(dst, RGB(255, 0, 0));
  SetBkColor(dst, RGB(0, 0, 255));
  BitBlt(dst, 0, 15, 2, 1, mono, 0, 0, SRCCOPY);
  EXPECT_EQ(GetPixel(dst, 0, 15), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dst, 1, 15), RGB(0, 0, 255));
  // Each context goes before the bitmap selected into it, so the bitmap is no longer in use when
  // it is deleted.
  DeleteDC(mono);
  DeleteObject(mbm);
  DeleteDC(src);
  DeleteObject(bm);
  ReleaseDC(nullptr, screen);
  DeleteDC(dst);
}

TEST(GdiRaster, PatternAndHatchBrushesTileFromTheBrushOrigin) {
  HDC dc = kvoCreateImageDC(16, 16, 96);
  // CreateBitmap expects every row padded to 16 bits. The 8 pixels are taken from the first byte
  // in memory, which is the low byte of each WORD.
  const WORD rows[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  HBITMAP pat = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH brush = CreatePatternBrush(pat);
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkColor(dc, RGB(0, 255, 0));
  RECT r{0, 0, 16, 16};
  FillRect(dc, &r, brush);
  // Row 0 is 0x55: bit 7 (x 0) is 0, drawn in the text colour; x 1 is 1, the background.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 8, 0), RGB(255, 0, 0));
  LOGBRUSH lb;
  GetObject(brush, sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, static_cast<UINT>(BS_PATTERN));
  DeleteObject(brush);
  DeleteObject(pat);
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  // White covers the old pattern first; the hatch is drawn in transparent mode, so whatever lies
  // between its lines shows through.
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  FillRect(dc, &r, hatch);
  EXPECT_EQ(GetPixel(dc, 5, 3), 0u);
  EXPECT_EQ(GetPixel(dc, 5, 4), RGB(255, 255, 255));
  DeleteObject(hatch);
  DeleteDC(dc);
}

}  // namespace

namespace {

// A 2 x 2 24-bit DIB, rows from the bottom: red, green / blue, white.
struct Dib2x2 {
  BITMAPINFO info{};
  // Pixels are stored blue, green, red. Two pixels take 6 bytes, and each row is padded to a
  // multiple of 4, so two zeros follow: 8 bytes per row, 16 in all.
  BYTE bits[16] = {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0};
  Dib2x2() {
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 2;
    // A positive height means that the first row in memory is the bottom one, so red appears at
    // the lower left.
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
  }
};

TEST(GdiRaster, DibsDrawOnTheDeviceBottomRowLast) {
  Dib2x2 d;
  HDC dc = kvoCreateImageDC(8, 8, 96);
  SetStretchBltMode(dc, COLORONCOLOR);
  // The result counts source rows, so it is 2 even though 4 rows are drawn on the target.
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, d.bits, &d.info, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(GetPixel(dc, 0, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 3, 3), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(dc, 3, 0), RGB(255, 255, 255));
  // The image is placed without scaling at (5, 5), so its bottom row lands on y 6.
  EXPECT_EQ(SetDIBitsToDevice(dc, 5, 5, 2, 2, 0, 0, 0, 2, d.bits, &d.info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(GetPixel(dc, 5, 6), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 6, 5), RGB(255, 255, 255));
  // A header that describes no valid bitmap draws nothing.
  d.info.bmiHeader.biBitCount = 7;
  EXPECT_EQ(StretchDIBits(dc, 0, 0, 4, 4, 0, 0, 2, 2, d.bits, &d.info, DIB_RGB_COLORS, SRCCOPY), 0);
  DeleteDC(dc);
}

TEST(GdiRaster, BitmapsRoundTripThroughEveryDibDepth) {
  Dib2x2 d;
  HDC screen = GetDC(nullptr);
  HBITMAP bm = CreateDIBitmap(screen, &d.info.bmiHeader, CBM_INIT, d.bits, &d.info, DIB_RGB_COLORS);
  ASSERT_NE(bm, nullptr);
  for (WORD bits : {4, 8, 16, 24, 32}) {
    // BITMAPINFO has room for a single colour entry, but GetDIBits writes a whole table at low
    // depths, up to 256 entries for 8 bits. The larger struct has the same start and holds them
    // all.
    struct {
      BITMAPINFOHEADER h;
      RGBQUAD table[256];
    } info{};
    info.h.biSize = sizeof info.h;
    info.h.biBitCount = bits;
    info.h.biPlanes = 1;
    // Without a buffer the call only fills in the header, including biSizeImage. The second call
    // needs that number for its buffer.
    ASSERT_EQ(
        GetDIBits(screen, bm, 0, 2, nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS),
        2);
    std::vector<BYTE> buffer(info.h.biSizeImage);
    ASSERT_EQ(GetDIBits(screen, bm, 0, 2, buffer.data(), reinterpret_cast<BITMAPINFO*>(&info),
                        DIB_RGB_COLORS),
              2)
        << bits;
    HBITMAP back = CreateDIBitmap(screen, &info.h, CBM_INIT, buffer.data(),
                                  reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
    HDC mem = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(mem, back);
    // Red and white use only channel values of 0 and 255, which come through unchanged even at
    // depths with fewer bits per channel; in-between shades could be rounded.
    EXPECT_EQ(GetPixel(mem, 0, 1), RGB(255, 0, 0)) << bits;
    EXPECT_EQ(GetPixel(mem, 1, 0), RGB(255, 255, 255)) << bits;
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(back);
  }
  DeleteObject(bm);
  ReleaseDC(nullptr, screen);
}

}  // namespace
