// The recording backend: fixed font metrics and the record of calls in logical and device
// units; text layout measured with those metrics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kelvo/win_gdi.h"

namespace {

// The sign of the height picks its meaning: negative asks for a character height, positive for a
// whole cell height, and zero for the default size. Each caller owns the font it gets and deletes
// it after selecting a stock font in its place.
HFONT font_of(LONG height) {
  LOGFONT lf{};
  lf.lfHeight = height;
  std::strcpy(lf.lfFaceName, "Arial");
  return CreateFontIndirect(&lf);
}

TEST(GdiRecording, FixedMetricsPerCharacterHeight) {
  struct Case {
    LONG lf_height;
    int dpi;
    // In these rows height is ascent plus descent, and the widest character equals the ascent. The
    // row for -13 reads 13 + 4 = 17, with an average width of 7, half of 13 rounded up.
    LONG height, ascent, descent, internal, external, average, maximum;
  } cases[] = {
      {-11, 96, 14, 11, 3, 3, 2, 6, 11},
      {-13, 96, 17, 13, 4, 4, 2, 7, 13},
      {-16, 96, 20, 16, 4, 4, 2, 8, 16},
      {20, 96, 20, 16, 4, 4, 2, 8, 16},  // a cell height of 20 is a 16-pixel character
      {0, 96, 17, 13, 4, 4, 2, 7, 13},   // the default size
  };
  for (const auto& c : cases) {
    HDC dc = kvoCreateRecordingDC(500, 500, c.dpi);
    HFONT f = font_of(c.lf_height);
    SelectObject(dc, f);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    EXPECT_EQ(tm.tmHeight, c.height) << c.lf_height;
    EXPECT_EQ(tm.tmAscent, c.ascent) << c.lf_height;
    EXPECT_EQ(tm.tmDescent, c.descent) << c.lf_height;
    EXPECT_EQ(tm.tmInternalLeading, c.internal) << c.lf_height;
    EXPECT_EQ(tm.tmExternalLeading, c.external) << c.lf_height;
    EXPECT_EQ(tm.tmAveCharWidth, c.average) << c.lf_height;
    EXPECT_EQ(tm.tmMaxCharWidth, c.maximum) << c.lf_height;
    SIZE s;
    // Characters have one width, so the extent is a plain product: eight characters of the -13
    // font take 8 * 7 = 56.
    ASSERT_TRUE(GetTextExtentPoint32(dc, "Customer", 8, &s));
    EXPECT_EQ(s.cx, 8 * c.average);
    EXPECT_EQ(s.cy, c.height);
    // The range includes both ends, so 'a' to 'c' fills three entries and the last one belongs to
    // 'c'.
    INT widths[3];
    ASSERT_TRUE(GetCharWidth(dc, 'a', 'c', widths));
    EXPECT_EQ(widths[2], c.average);
    // The stock font goes in first so that the font is no longer selected when it is deleted.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
    DeleteDC(dc);
  }
  TEXTMETRIC tm;
  // The same metrics are available without a context. The argument is the character height in
  // pixels, so 13 gives the 17 of the -13 row.
  kvoGdiFixedMetrics(13, &tm);
  EXPECT_EQ(tm.tmHeight, 17);
}

// Under the diagram's mapping at 192 dpi a logical unit is two pixels: a -13 font is 26
// pixels high on the device, and its metrics come back in logical units.
TEST(GdiRecording, MetricsComeBackInLogicalUnitsOfTheMapping) {
  HDC dc = kvoCreateRecordingDC(2000, 2000, 192);
  // The mode has to come before the extents, because fixed modes such as MM_TEXT ignore attempts
  // to set them.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 96, 96, nullptr);
  SetViewportExtEx(dc, 192, 192, nullptr);
  HFONT f = font_of(-13);
  SelectObject(dc, f);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  EXPECT_EQ(tm.tmHeight, 17);       // 26 + 7 = 33 pixels, 16.5 rounds to 17
  EXPECT_EQ(tm.tmAveCharWidth, 7);  // 13 pixels, 6.5 rounds away from zero
  SIZE s;
  GetTextExtentPoint32(dc, "Order", 5, &s);
  // The sum is converted once, 65 pixels to 32.5 and then 33. Adding five widths already rounded
  // to 7 would give 35.
  EXPECT_EQ(s.cx, 33);  // 5 * 13 pixels, halved and rounded
  TextOut(dc, 10, 20, "Order", 5);
  // Index 0 is the TextOut: setting the mapping, selecting the font and measuring text leave no
  // entries.
  const KvoGdiCall* c = kvoGdiRecordAt(dc, 0);
  ASSERT_NE(c, nullptr);
  EXPECT_STREQ(c->name, "TextOut");
  EXPECT_EQ(c->logical[0], 10);
  EXPECT_EQ(c->device[0], 20);
  EXPECT_EQ(c->device[1], 40);
  // The font size is recorded in device pixels, 13 logical units times two, unlike the metrics
  // above.
  EXPECT_EQ(c->font_em, 26);
  EXPECT_EQ(std::string(c->text, c->text_length), "Order");
  SelectObject(dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  DeleteDC(dc);
}

TEST(GdiRecording, CallsAreRecordedWithLogicalAndDeviceCoordinatesAndState) {
  HDC dc = kvoCreateRecordingDC(1000, 1000, 120);
  SetMapMode(dc, MM_ANISOTROPIC);
  // The scale is 120 / 96 = 1.25, so the rectangle's left edge at 8 is recorded at 10 on the
  // device and its right edge at 96 at 120.
  SetWindowExtEx(dc, 96, 96, nullptr);
  SetViewportExtEx(dc, 120, 120, nullptr);
  HPEN pen = CreatePen(PS_DASH, 0, RGB(1, 2, 3));
  HBRUSH brush = CreateSolidBrush(RGB(4, 5, 6));
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  SetROP2(dc, R2_XORPEN);
  Rectangle(dc, 8, 16, 96, 48);
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 100, 50);
  RECT r{0, 0, 40, 40};
  FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  auto calls = gdi::recorded_calls(dc);
  // Only the four drawing and moving calls count. Choosing the pen, brush and raster operation
  // shows up as state inside the entries.
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].name, "Rectangle");
  EXPECT_EQ(calls[0].logical, (std::vector<long>{8, 16, 96, 48}));
  EXPECT_EQ(calls[0].device, (std::vector<long>{10, 20, 120, 60}));
  EXPECT_EQ(calls[0].pen_style, static_cast<unsigned>(PS_DASH));
  // A pen created with width 0 is recorded as one pixel wide.
  EXPECT_EQ(calls[0].pen_width, 1);
  EXPECT_EQ(calls[0].pen_color, RGB(1, 2, 3));
  EXPECT_EQ(calls[0].brush_color, RGB(4, 5, 6));
  EXPECT_EQ(calls[0].rop2, R2_XORPEN);
  EXPECT_EQ(calls[1].name, "MoveToEx");
  EXPECT_EQ(calls[2].name, "LineTo");
  // A LineTo entry holds both ends, starting from the position MoveToEx left. On the device 50 *
  // 1.25 = 62.5 is rounded to 63.
  EXPECT_EQ(calls[2].logical, (std::vector<long>{0, 0, 100, 50}));
  EXPECT_EQ(calls[2].device, (std::vector<long>{0, 0, 125, 63}));
  EXPECT_EQ(calls[3].name, "FillRect");
  // The entry names the brush passed to FillRect, not the one still selected in the context.
  EXPECT_EQ(calls[3].brush_color, RGB(0, 0, 0));
  RECT b;
  ASSERT_TRUE(kvoGdiRecordBounds(dc, &b));
  // The bounds are in device units and must reach at least the end of the line at 125.
  // Inequalities leave room for the pen's own extent.
  EXPECT_LE(b.left, 0);
  EXPECT_GE(b.right, 125);
  EXPECT_EQ(kvoGdiRecordCount(dc), 4);
  kvoGdiClearRecord(dc);
  EXPECT_EQ(kvoGdiRecordCount(dc), 0);
  // With no entries left there is nothing to bound, so the call reports failure.
  EXPECT_FALSE(kvoGdiRecordBounds(dc, &b));
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
  DeleteDC(dc);
}

TEST(GdiRecording, ScreenBackendCanBeTheRecordingOne) {
  kvoGdiSetScreenBackend(KVO_GDI_RECORDING);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(kvoGdiBackendOf(screen), KVO_GDI_RECORDING);
  HDC mem = CreateCompatibleDC(screen);
  EXPECT_EQ(kvoGdiBackendOf(mem), KVO_GDI_RECORDING);
  Ellipse(mem, 0, 0, 10, 10);
  EXPECT_EQ(kvoGdiRecordCount(mem), 1);
  DeleteDC(mem);
  ReleaseDC(nullptr, screen);
  // The screen backend is a setting that outlasts the contexts, so it is put back to the image
  // backend for whatever runs next.
  kvoGdiSetScreenBackend(KVO_GDI_IMAGE);
  HDC image = GetDC(nullptr);
  EXPECT_EQ(kvoGdiBackendOf(image), KVO_GDI_IMAGE);
  ReleaseDC(nullptr, image);
}

// DrawText with the fixed metrics of a -13 font: characters 7 wide, lines 17 high.
class GdiDrawText : public testing::Test {
 protected:
  void SetUp() override {
    // At 96 dpi with the default mapping one logical unit is one pixel, so expected values can be
    // worked out directly from 7 and 17.
    dc_ = kvoCreateRecordingDC(1000, 1000, 96);
    font_ = font_of(-13);
    SelectObject(dc_, font_);
  }
  void TearDown() override {
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  // The texts and positions of the lines drawn (ExtTextOut entries).
  std::vector<std::pair<std::string, std::pair<long, long>>> lines() {
    // Other entries, such as the MoveToEx of a test, are dropped. The order of drawing is kept,
    // which lets the tests index lines by position.
    std::vector<std::pair<std::string, std::pair<long, long>>> out;
    for (const auto& c : gdi::recorded_calls(dc_))
      if (c.name == "ExtTextOut" || c.name == "TextOut")
        out.push_back({c.text, {c.logical[0], c.logical[1]}});
    return out;
  }
  HDC dc_;
  HFONT font_;
};

TEST_F(GdiDrawText, CalcRectMeasuresWithoutDrawing) {
  // Widths follow from 7 per character. At width 60 "one two" (49) fits but the full 91 does not,
  // giving two lines. "&File" drops its prefix to 4 * 7 = 28, and "&&" counts as one character.
  // The tab moves to 8 * 7 = 56, so "b" ends at 63. External leading adds 2 to the 17.
  struct Case {
    const char* text;
    UINT format;
    LONG width;
    LONG right, bottom, result;
  } cases[] = {
      {"Customer", DT_CALCRECT | DT_SINGLELINE, 200, 56, 17, 17},
      {"ab\r\nabcd", DT_CALCRECT, 200, 28, 34, 34},
      {"one two three", DT_CALCRECT | DT_WORDBREAK, 60, 49, 34, 34},
      {"one two three", DT_CALCRECT | DT_WORDBREAK, 200, 91, 17, 17},
      {"&File", DT_CALCRECT | DT_SINGLELINE, 200, 28, 17, 17},
      {"&File", DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, 200, 35, 17, 17},
      {"a&&b", DT_CALCRECT | DT_SINGLELINE, 200, 21, 17, 17},
      {"a\tb", DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS, 200, 63, 17, 17},
      {"x", DT_CALCRECT | DT_EXTERNALLEADING, 200, 7, 19, 19},
  };
  for (const auto& c : cases) {
    // The width matters as the wrapping limit for DT_WORDBREAK, while the bottom starts at 0 and
    // is filled in by the measurement.
    RECT r{0, 0, c.width, 0};
    EXPECT_EQ(DrawText(dc_, c.text, -1, &r, c.format), c.result) << c.text;
    EXPECT_EQ(r.right, c.right) << c.text;
    EXPECT_EQ(r.bottom, c.bottom) << c.text;
  }
  EXPECT_TRUE(lines().empty());
}

TEST_F(GdiDrawText, AlignmentWrappingAndEllipsisPlaceTheLines) {
  RECT r{10, 20, 110, 120};
  // The result is the distance from the top of the rectangle to the bottom of the text: 61 + 17 -
  // 20 = 58. Bottom alignment therefore returns the full height of 100.
  EXPECT_EQ(DrawText(dc_, "Order", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER), 58);
  EXPECT_EQ(DrawText(dc_, "Order", -1, &r, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM), 100);
  // The width of 100 holds 14 characters, so "one two three" (91) stays whole and "four" goes to
  // the next line, at 20 + 17 = 37.
  EXPECT_EQ(DrawText(dc_, "one two three four", -1, &r, DT_WORDBREAK), 34);
  RECT narrow{0, 0, 40, 20};
  // Five characters fit into 40, three of them the dots, which leaves "Cu" at 35 in all; "Cus..."
  // would need 42.
  DrawText(dc_, "Customer", -1, &narrow, DT_SINGLELINE | DT_END_ELLIPSIS);
  auto l = lines();
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0].first, "Order");
  EXPECT_EQ(l[0].second, (std::pair<long, long>{42, 61}));  // 10 + (100 - 35) / 2, 20 + 83 / 2
  EXPECT_EQ(l[1].second, (std::pair<long, long>{75, 103}));
  EXPECT_EQ(l[2].first, "one two three");
  EXPECT_EQ(l[3].first, "four");
  EXPECT_EQ(l[3].second, (std::pair<long, long>{10, 37}));
  EXPECT_EQ(l[4].first, "Cu...");
}

TEST_F(GdiDrawText, TabbedTextUsesTheStopsFromTheOrigin) {
  INT stops[] = {40, 100};
  // Stops are counted from the origin 5: "bb" starts at 5 + 40 = 45. The width returned is
  // measured from the starting x, 112 - 5 = 107.
  LONG r = TabbedTextOut(dc_, 5, 0, "a\tbb\tc", 6, 2, stops, 5);
  EXPECT_EQ(LOWORD(r), 107);  // "c" starts at 5 + 100 and ends at 112
  EXPECT_EQ(HIWORD(r), 17);
  auto l = lines();
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1].second.first, 45);
  EXPECT_EQ(l[2].second.first, 105);
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc_, "a\tb", 3, 0, nullptr)), 63);  // 8 * 7 + 7
  // A single stop repeats at its multiples. "a" ends at 7, the next multiple is 10, and "b" ends
  // at 17.
  INT every = 10;
  EXPECT_EQ(LOWORD(GetTabbedTextExtent(dc_, "a\tb", 3, 1, &every)), 17);
}

TEST_F(GdiDrawText, TextAlignmentAndUpdatedPosition) {
  SetTextAlign(dc_, TA_RIGHT | TA_BASELINE);
  TextOut(dc_, 100, 50, "abc", 3);
  SetTextAlign(dc_, TA_UPDATECP);
  MoveToEx(dc_, 10, 10, nullptr);
  // Under TA_UPDATECP the coordinates passed are ignored: the text starts at the current position
  // 10 and moves it on by 2 * 7.
  TextOut(dc_, 0, 0, "ab", 2);
  POINT p;
  GetCurrentPositionEx(dc_, &p);
  EXPECT_EQ(p.x, 24);
  RECT b;
  // Earlier text would widen the bounds, so the record is emptied before the exact check.
  kvoGdiClearRecord(dc_);
  // The new flags replace the old set, which also turns TA_UPDATECP off and makes the passed
  // coordinates count again. The 28 wide text is centred on 100, from 86 to 114, and its 17 high
  // cell ends at 100.
  SetTextAlign(dc_, TA_CENTER | TA_BOTTOM);
  TextOut(dc_, 100, 100, "abcd", 4);
  ASSERT_TRUE(kvoGdiRecordBounds(dc_, &b));
  EXPECT_EQ(b.left, 86);
  EXPECT_EQ(b.right, 114);
  EXPECT_EQ(b.bottom, 100);
  EXPECT_EQ(b.top, 83);
}

}  // namespace
