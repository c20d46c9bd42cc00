// Units and zoom: the step series, conversions, next and fit zooms, the zoom of a window
// and its device mapping, and caller zooms outside the series.
#include "render/units.h"

#include <gtest/gtest.h>

#include "render/font_table.h"
#include "render_fixture.h"
#include "state/window_props.h"

namespace {

// The ratio between neighbouring steps falls from 1.26 (100 to 126) to about 1.12 (1201 to 1345).
// Later expectations in this file rest on these numbers, so a changed step moves them too.
TEST(ZoomSeries, StepsTaperFromOneHundred) {
  const int expected[] = {100, 126, 157, 195, 240, 293,  354,  425,
                          506, 597, 699, 810, 932, 1063, 1201, 1345};
  const ZoomSeriesTapered& series = zoom_series();
  ASSERT_EQ(series.GetCount(), 16);
  for (int k = 0; k < 16; ++k) EXPECT_EQ(series.GetStep(k), expected[k]) << k;
}

// A positive zoom multiplies by step/100 and a negative one divides by it, rounding to nearest: 50
// * 195 / 100 = 97.5 gives 98, and 98 * 100 / 195 = 50.3 gives 50 again.
TEST(ZoomSeries, ZoomArithmetic) {
  struct Case {
    const char* label;
    int x, y, zoom, ex, ey;
  } cases[] = {
      {"magnified three steps", 100, 50, 3, 195, 98},
      {"reduced three steps", 195, 98, -3, 100, 50},
      {"unzoomed", 17, -4, 0, 17, -4},
      {"a caller zoom past the series uses the last step", 100, 100, 99, 1345, 1345},
      {"a caller zoom below the series uses the last step", 1345, 1345, -40, 100, 100},
  };
  for (const Case& c : cases) {
    // The conversion writes through its pointers, so each case works on copies.
    int x = c.x, y = c.y;
    ConvertZoomUnits(&x, &y, c.zoom);
    EXPECT_EQ(x, c.ex) << c.label;
    EXPECT_EQ(y, c.ey) << c.label;
  }
}

// A second argument of 1 goes up and 0 goes down; both directions stop at the ends, 15 and -15,
// and 40 comes back as 15.
TEST(ZoomSeries, NextAndLimits) {
  struct Next {
    int zoom, up, expected;
  } nexts[] = {{0, 0, -1},    {0, 1, 1},  {2, 1, 3}, {-2, 1, -1}, {15, 1, 15},
               {-15, 0, -15}, {-1, 1, 0}, {3, 0, 2}, {40, 1, 15}};
  for (const Next& n : nexts)
    EXPECT_EQ(NextZoom(n.zoom, n.up), n.expected) << n.zoom << " up " << n.up;
  // Selector 0 asks for -15, 1 for zoom 0 and 2 for 15; selector 3 answers 0 even at zoom 0.
  struct At {
    int zoom, which, expected;
  } ats[] = {{-15, 0, 1}, {0, 1, 1}, {15, 2, 1}, {3, 2, 0}, {0, 3, 0}, {-14, 0, 0}};
  for (const At& a : ats) EXPECT_EQ(IsZoomAt(a.zoom, a.which), a.expected) << a.zoom;
}

TEST(Units, Conversions) {
  EXPECT_EQ(ConvertUnits(384), 96);
  EXPECT_EQ(ConvertUnits(-384), -96);
  // 383 / 4 = 95.75, so this case tells rounding from truncation.
  EXPECT_EQ(ConvertUnits(383), 96);
  LONG h = 10;
  // 10 points at 96 dpi are 10 * 96 / 72 = 13.3, stored in place as a negative height; the way
  // back gives 9.75, rounded to 10.
  EXPECT_EQ(FontHeightFromPoints(&h), -13);
  EXPECT_EQ(h, -13);
  EXPECT_EQ(FontHeightToPoints(&h), 10);
  EXPECT_EQ(EightPointsLogical(), 11);
  POINT box = UnitsMinBoxSize(), symbol = UnitsSubtypeSymbolSize(), offset = UnitsDefaultOffset();
  EXPECT_EQ(box.x, 26);
  EXPECT_EQ(box.y, 13);
  EXPECT_EQ(symbol.x, 48);
  EXPECT_EQ(symbol.y, 20);
  EXPECT_EQ(offset.x, 5);
  UnitPairs dpi = GetLogicalDpi();
  EXPECT_EQ(dpi.x, 96);
  EXPECT_EQ(dpi.y, 96);
  // A partly filled page counts whole: 1000 / 300 = 3.3 needs 4 pages, while 300 / 300 is exactly
  // 1.
  UnitPairs pages = PageCountForExtent(RECT{0, 0, 1000, 300}, 300, 300);
  EXPECT_EQ(pages.x, 4);
  EXPECT_EQ(pages.y, 1);
  UnitPairs most;
  PageCountMax(&most, 1000, 16383);
  EXPECT_EQ(most.x, 17);
  EXPECT_EQ(most.y, 1);
}

TEST(Units, FitZoomShrinksOrGrowsTheModel) {
  HDC dc = kvoCreateRecordingDC(100, 100, 96);
  // Step 4 (240) makes 400 into 960, which fits in 1000; step 5 (293) would give 1172.
  EXPECT_EQ(ZoomFitRect(dc, RECT{0, 0, 400, 400}, RECT{0, 0, 1000, 1000}), 4);
  // 4000 * 100 / 425 = 941 fits, whereas step -6 would leave 1130. The next case wants a factor of
  // 1000 and stops at the last step.
  EXPECT_EQ(ZoomFitRect(dc, RECT{0, 0, 4000, 4000}, RECT{0, 0, 1000, 1000}), -7);
  EXPECT_EQ(ZoomFitRect(dc, RECT{0, 0, 10, 10}, RECT{0, 0, 10000, 10000}), 15);
  DeleteDC(dc);
}

// The window's own DC in the anisotropic mapping of drawing.
class WindowZoom : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    HDC dc = GetDC(w_);
    // The mapping outlives ReleaseDC because the DC belongs to the window; the tests get it again
    // to read its viewport.
    DCSetLogicalMapping(dc, nullptr);
    ReleaseDC(w_, dc);
  }
};

TEST_F(WindowZoom, ApplyingTheCurrentZoomChangesNothing) {
  // Property 46 is cleared first so that a mark set by the call would show.
  SetWindowProp(w_, 46, 0);
  int counter = 1;
  ApplyZoom(w_, 0, 1, &counter);
  EXPECT_EQ(GetWindowProp(w_, 46), 0);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(kvoGetZoom(w_), 0);
}

TEST_F(WindowZoom, ApplyingAZoomScalesTheWindowAndMarksTheModel) {
  int counter = 2;
  ApplyZoom(w_, 3, 1, &counter);
  EXPECT_EQ(kvoGetZoom(w_), 3);
  EXPECT_EQ(GetWindowProp(w_, 46), 1);
  EXPECT_EQ(counter, 0);  // every third change re-creates the fonts
  HDC dc = GetDC(w_);
  SIZE viewport{};
  GetViewportExtEx(dc, &viewport);
  ReleaseDC(w_, dc);
  // Integer division: 18720 / 100 gives 187.
  EXPECT_EQ(viewport.cx, 96 * 195 / 100);
  EXPECT_NE(FontTableOf(w_)->fonts[0].font, nullptr);
}

TEST_F(WindowZoom, CallerZoomsStayInTheSeries) {
  kvoSetZoom(w_, 99);
  EXPECT_EQ(kvoGetZoom(w_), 15);
  ApplyZoom(w_, -40, 0, nullptr);
  EXPECT_EQ(kvoGetZoom(w_), -15);
  EXPECT_EQ(ZoomTooSmallForText(w_), 1);
  HDC dc = GetDC(w_);
  ScaleDeviceUnits(dc, 0, -1000);
  SIZE viewport{};
  GetViewportExtEx(dc, &viewport);
  ReleaseDC(w_, dc);
  // -1000 is also held to the last step: 9600 / 1345 gives 7.
  EXPECT_EQ(viewport.cx, 96 * 100 / 1345);
}

}  // namespace
