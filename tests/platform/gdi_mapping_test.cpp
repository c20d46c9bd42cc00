// Mapping modes: logical to device conversions under the diagram's anisotropic mapping,
// the isotropic and metric modes, extents and origins.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "kelvo/win_gdi.h"
#include "kelvo/win_kernel.h"

namespace {

// Exact halves move away from zero: 1 * 1 / 2 gives 1, and 5 * 1 / -2 = -2.5 gives -3. A zero
// divisor and a quotient too large for an int both answer -1, so -1 is ambiguous: the row -1 * 1 /
// 2 reaches it as an ordinary result.
TEST(GdiMapping, MulDivRoundsToNearestWithHalvesAwayFromZero) {
  struct Case {
    int a, b, c, expected;
  } cases[] = {
      {100, 50, 3, 1667}, {1, 1, 2, 1},    {-1, 1, 2, -1},  {5, 1, -2, -3}, {7, 2, 4, 4},
      {10, 1, 4, 3},      {-10, 1, 4, -3}, {8, 96, 72, 11}, {1, 1, 0, -1},  {0x7FFFFFFF, 2, 1, -1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

// The diagram's set-up: window extent 96 per inch, viewport extent the device's pixels per
// inch, then scaled by a zoom step (126 % up, 100/195 down).
TEST(GdiMapping, AnisotropicRoundTripsAtThreeResolutionsAndZooms) {
  // Column back is what DPtoLP makes of the rounded device value, so it may differ from logical
  // when the zoom shrinks. At 96 dpi and 100/195 the viewport extent is 49: logical 50 gives
  // 25.52, so pixel 26, and 26 * 96 / 49 = 50.94 comes back as 51.
  struct Case {
    int dpi, num, den;
    LONG logical, device, back;
  } cases[] = {
      {96, 1, 1, 100, 100, 100},      {96, 1, 1, -50, -50, -50},
      {96, 126, 100, 100, 125, 100},  {96, 126, 100, 50, 63, 50},
      {96, 126, 100, -50, -63, -50},  {96, 126, 100, 7, 9, 7},
      {96, 100, 195, 100, 51, 100},   {96, 100, 195, 50, 26, 51},
      {96, 100, 195, 1, 1, 2},        {120, 1, 1, 100, 125, 100},
      {120, 1, 1, 50, 63, 50},        {120, 126, 100, 100, 157, 100},
      {120, 126, 100, 1, 2, 1},       {120, 100, 195, 100, 64, 101},
      {120, 100, 195, 7, 4, 6},       {300, 1, 1, 100, 313, 100},
      {300, 1, 1, 50, 156, 50},       {300, 1, 1, 16383, 51197, 16383},
      {300, 126, 100, 100, 394, 100}, {300, 126, 100, 1, 4, 1},
      {300, 100, 195, 100, 159, 100}, {300, 100, 195, 50, 80, 50},
  };
  for (const auto& c : cases) {
    HDC dc = kvoCreateRecordingDC(1000, 1000, c.dpi);
    ASSERT_NE(dc, nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, 96, 96, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, LOGPIXELSX), GetDeviceCaps(dc, LOGPIXELSY), nullptr);
    // The scaled extent is cut to a whole number before any point is mapped, and the expected
    // values depend on that. 96 * 126 / 100 = 120.96 becomes 120, so logical 100 lands on 125; an
    // unrounded zoom would give 126.
    ScaleViewportExtEx(dc, c.num, c.den, c.num, c.den, nullptr);
    POINT p{c.logical, c.logical};
    ASSERT_TRUE(LPtoDP(dc, &p, 1));
    EXPECT_EQ(p.x, c.device) << c.dpi << " dpi, zoom " << c.num << "/" << c.den << ", "
                             << c.logical;
    EXPECT_EQ(p.y, c.device);
    // The point is converted in place, so this starts from the whole device pixel just computed
    // and not from the original logical value.
    ASSERT_TRUE(DPtoLP(dc, &p, 1));
    EXPECT_EQ(p.x, c.back) << c.dpi << " dpi, zoom " << c.num << "/" << c.den << ", " << c.logical;
    DeleteDC(dc);
  }
}

TEST(GdiMapping, OriginsShiftBothWays) {
  HDC dc = kvoCreateRecordingDC(1000, 1000, 120);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 96, 96, nullptr);
  SetViewportExtEx(dc, 120, 120, nullptr);
  SetWindowOrgEx(dc, 200, 100, nullptr);
  SetViewportOrgEx(dc, 10, 20, nullptr);
  // The window origin is subtracted before scaling and the viewport origin added after it, so the
  // latter counts in device pixels. For y that is (196 - 100) * 120 / 96 + 20 = 140.
  POINT p{296, 196};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 130);  // (296 - 200) * 120 / 96 + 10
  EXPECT_EQ(p.y, 140);
  POINT old;
  // The offset is added to the current window origin, and old receives the origin from before the
  // move: (200, 100) is reported and (0, 0) remains.
  OffsetWindowOrgEx(dc, -200, -100, &old);
  EXPECT_EQ(old.x, 200);
  POINT o;
  GetWindowOrgEx(dc, &o);
  EXPECT_EQ(o.x, 0);
  EXPECT_EQ(o.y, 0);
  DeleteDC(dc);
}

TEST(GdiMapping, ExtentsOnlyApplyInScalableModes) {
  HDC dc = kvoCreateRecordingDC(100, 100, 96);
  SIZE s;
  // Under MM_TEXT the call reports success yet leaves the extent alone, so a TRUE result does not
  // prove that the extent was taken.
  EXPECT_TRUE(SetWindowExtEx(dc, 500, 500, nullptr));
  GetWindowExtEx(dc, &s);
  EXPECT_EQ(s.cx, 1);  // MM_TEXT keeps 1:1
  EXPECT_EQ(SetMapMode(dc, MM_ANISOTROPIC), MM_TEXT);
  // A window extent is a divisor in the logical to device conversion, so zero is refused even in a
  // scalable mode.
  EXPECT_FALSE(SetWindowExtEx(dc, 0, 10, nullptr));
  EXPECT_TRUE(SetWindowExtEx(dc, 200, 300, nullptr));
  GetWindowExtEx(dc, &s);
  EXPECT_EQ(s.cx, 200);
  EXPECT_EQ(s.cy, 300);
  // Scaling truncates as Windows does.
  SetViewportExtEx(dc, 96, 96, nullptr);
  // The arguments are the x multiplier and divisor, then those for y. 96 * 100 / 195 = 49.23
  // becomes 49 and 96 * 126 / 100 = 120.96 becomes 120, where rounding would give 121. The size
  // filled in here is the extent before scaling.
  ScaleViewportExtEx(dc, 100, 195, 126, 100, &s);
  EXPECT_EQ(s.cx, 96);
  GetViewportExtEx(dc, &s);
  EXPECT_EQ(s.cx, 49);
  EXPECT_EQ(s.cy, 120);
  // One zero divisor is enough to refuse the whole call.
  EXPECT_FALSE(ScaleViewportExtEx(dc, 1, 0, 1, 1, nullptr));
  DeleteDC(dc);
}

TEST(GdiMapping, IsotropicShrinksTheLargerScale) {
  HDC dc = kvoCreateRecordingDC(1000, 1000, 96);
  SetMapMode(dc, MM_ISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  // The requested scales are 4 pixels per unit in x and 2 in y. The mode keeps both axes alike by
  // cutting the larger one, so the x extent reads back as 200 and logical 50 maps to 100 on both
  // axes.
  SetViewportExtEx(dc, 400, 200, nullptr);
  SIZE s;
  GetViewportExtEx(dc, &s);
  EXPECT_EQ(s.cx, 200);
  EXPECT_EQ(s.cy, 200);
  POINT p{50, 50};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 100);
  DeleteDC(dc);
}

TEST(GdiMapping, MetricModesMapByPixelsPerInchWithYUp) {
  // units_per_inch is how many logical units of the mode make one inch; MM_LOMETRIC counts tenths
  // of a millimetre, hence 254. At 300 dpi one inch is 300 pixels, and y turns negative because
  // these modes point up while device rows count down.
  struct Case {
    int mode;
    LONG units_per_inch;
  } cases[] = {{MM_LOMETRIC, 254},
               {MM_HIMETRIC, 2540},
               {MM_LOENGLISH, 100},
               {MM_HIENGLISH, 1000},
               {MM_TWIPS, 1440}};
  for (const auto& c : cases) {
    HDC dc = kvoCreateRecordingDC(1000, 1000, 300);
    SetMapMode(dc, c.mode);
    POINT p{c.units_per_inch, c.units_per_inch};  // one inch right and up
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, 300) << c.mode;
    EXPECT_EQ(p.y, -300) << c.mode;
    DeleteDC(dc);
  }
}

TEST(GdiMapping, MapperFlagsAreKept) {
  HDC dc = kvoCreateRecordingDC(10, 10, 96);
  // Each call returns the flags it replaces, so the second one is what shows that the first value
  // was stored.
  EXPECT_EQ(SetMapperFlags(dc, ASPECT_FILTERING), 0u);
  EXPECT_EQ(SetMapperFlags(dc, 0), static_cast<DWORD>(ASPECT_FILTERING));
  DeleteDC(dc);
}

// A context that maps one to one converts nothing; each row differs from that in one
// value only, so every point must move as MulDiv says, both ways.
TEST(GdiMapping, ConversionsNearTheOneToOneMappingMoveEveryPoint) {
  struct Case {
    const char* label;
    POINT window_org, viewport_org;
    SIZE window_ext, viewport_ext;
  } cases[] = {
      {"one to one", {0, 0}, {0, 0}, {1, 1}, {1, 1}},
      {"equal larger extents", {0, 0}, {0, 0}, {96, 96}, {96, 96}},
      {"equal negative extents", {0, 0}, {0, 0}, {-5, -7}, {-5, -7}},
      {"window origin x", {3, 0}, {0, 0}, {1, 1}, {1, 1}},
      {"window origin y", {0, -4}, {0, 0}, {1, 1}, {1, 1}},
      {"viewport origin x", {0, 0}, {-6, 0}, {1, 1}, {1, 1}},
      {"viewport origin y", {0, 0}, {0, 9}, {1, 1}, {1, 1}},
      {"x extents differ", {0, 0}, {0, 0}, {96, 96}, {120, 96}},
      {"y extents differ", {0, 0}, {0, 0}, {96, 96}, {96, 120}},
      {"y extent flipped", {0, 0}, {0, 0}, {1, 1}, {1, -1}},
  };
  // The expected value is built from MulDiv alone, in the order subtract origin, scale, add
  // origin. With x extents 96 to 120, x = 17 gives 21.25 and so 21; the other way it gives 13.6
  // and so 14.
  auto muldiv_point = [](POINT p, POINT from_org, POINT to_org, SIZE from_ext, SIZE to_ext) {
    return POINT{MulDiv(p.x - from_org.x, to_ext.cx, from_ext.cx) + to_org.x,
                 MulDiv(p.y - from_org.y, to_ext.cy, from_ext.cy) + to_org.y};
  };
  const POINT points[] = {{0, 0}, {17, -23}, {-1000, 250}, {32767, -32768}};
  for (const auto& c : cases) {
    HDC dc = kvoCreateRecordingDC(1000, 1000, 96);
    ASSERT_NE(dc, nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowExtEx(dc, c.window_ext.cx, c.window_ext.cy, nullptr);
    SetViewportExtEx(dc, c.viewport_ext.cx, c.viewport_ext.cy, nullptr);
    SetWindowOrgEx(dc, c.window_org.x, c.window_org.y, nullptr);
    SetViewportOrgEx(dc, c.viewport_org.x, c.viewport_org.y, nullptr);
    // Both arrays start from the same points, so the two directions are checked independently and
    // this is no round trip. Passing four points in one call also shows that a whole array is
    // converted, not just its first element.
    POINT device[4], logical[4];
    std::copy(std::begin(points), std::end(points), device);
    std::copy(std::begin(points), std::end(points), logical);
    ASSERT_TRUE(LPtoDP(dc, device, 4));
    ASSERT_TRUE(DPtoLP(dc, logical, 4));
    for (int i = 0; i < 4; ++i) {
      POINT to_device =
          muldiv_point(points[i], c.window_org, c.viewport_org, c.window_ext, c.viewport_ext);
      // Device to logical is the same formula with origins and extents exchanged.
      POINT to_logical =
          muldiv_point(points[i], c.viewport_org, c.window_org, c.viewport_ext, c.window_ext);
      EXPECT_EQ(device[i].x, to_device.x) << c.label << ", point " << i;
      EXPECT_EQ(device[i].y, to_device.y) << c.label << ", point " << i;
      EXPECT_EQ(logical[i].x, to_logical.x) << c.label << ", point " << i;
      EXPECT_EQ(logical[i].y, to_logical.y) << c.label << ", point " << i;
    }
    DeleteDC(dc);
  }
}

}  // namespace
