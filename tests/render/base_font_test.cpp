// The base font and the font services: point sizes from metrics at several resolutions,
// the metrics a selected diagram font leaves in the window, the printer information
// context, the default font description and the report font.
#include "render/base_font.h"

#include <gtest/gtest.h>

#include "companions/resources/resources.h"
#include "kelvo/render.h"
#include "render/draw_styles.h"
#include "render_fixture.h"
#include "state/window_props.h"

namespace {

TEST(BaseFont, PointSizeFromMetricsUsesTheTrueTwipsPerPixel) {
  struct Case {
    const char* label;
    int dpi;
    LONG height, leading;
    int expected;
  } cases[] = {
      {"screen", 96, 16, 3, 10},
      {"large fonts", 120, 20, 3, 10},
      {"a 300 dpi printer", 300, 60, 10, 12},
  };
  for (const Case& c : cases) {
    HDC dc = kvoCreateRecordingDC(100, 100, c.dpi);
    TEXTMETRIC tm{};
    tm.tmHeight = c.height;
    tm.tmInternalLeading = c.leading;
    EXPECT_EQ(FontPointSizeFromMetrics(dc, tm), c.expected) << c.label;
    DeleteDC(dc);
  }
}

TEST(BaseFont, DefaultDescription) {
  // Left uninitialised, so the values checked below have to be written by DefaultLogfont itself.
  LOGFONT lf;
  DefaultLogfont(&lf);
  EXPECT_EQ(lf.lfHeight, 10);
  EXPECT_EQ(lf.lfWeight, 400);
  EXPECT_EQ(lf.lfOutPrecision, 7);
  EXPECT_EQ(lf.lfClipPrecision, 2);
  EXPECT_EQ(lf.lfQuality, 1);
  EXPECT_EQ(lf.lfPitchAndFamily, 0x22);
  EXPECT_STREQ(lf.lfFaceName, res_string(8530));
  kvoSetUseFixedDefaultFont(1);
  res_set_ui_codepage(932);
  DefaultLogfont(&lf);
  EXPECT_STREQ(lf.lfFaceName, res_string(8529));
  EXPECT_EQ(lf.lfCharSet, 128);
  EXPECT_EQ(lf.lfPitchAndFamily, 0);
  // The UI code page outlives the test, so it is set to 0 to keep 932 from reaching later tests.
  res_set_ui_codepage(0);
}

class BaseFontWindow : public RenderTest {};

TEST_F(BaseFontWindow, SelectingTheDiagramFontStoresItsMetricsAndFollowsThePrinter) {
  EXPECT_NE(GetWindowProp(w_, kPropBaseFontHandle), 0);
  EXPECT_EQ(GetWindowProp(w_, kPropDiagramFont), GetWindowProp(w_, kPropBaseFontHandle));
  // A recording context at 300 dpi plays the printer. DiagramSetPrinterIC takes it over: setting
  // null at the end deletes it, so the test does not call DeleteDC.
  HDC ic = kvoCreateRecordingDC(100, 100, 300);
  DiagramSetPrinterIC(ic, w_);
  EXPECT_EQ(KelvoGetWindowProp(w_, kPropPrinterIC), reinterpret_cast<intptr_t>(ic));
  LOGFONT lf{};
  lf.lfHeight = -16;
  HFONT font = CreateFontIndirect(&lf);
  HDC dc = GetDC(w_);
  HFONT previous = DiagramSelectFont(dc, w_, font);
  EXPECT_EQ(previous, reinterpret_cast<HFONT>(GetWindowProp(w_, kPropBaseFontHandle)));
  EXPECT_EQ(GetWindowProp(w_, kPropCharHeight), 20);  // 12 points at 96 dpi
  EXPECT_EQ(GetWindowProp(w_, kPropCharWidth), 8);
  EXPECT_EQ(GetCurrentObject(ic, OBJ_FONT), font);
  // Selects the earlier font again first, so that the new one is no longer in use by dc when it is
  // deleted.
  DiagramSelectFont(dc, w_, previous);
  ReleaseDC(w_, dc);
  DeleteObject(font);
  DiagramSetPrinterIC(nullptr, w_);
  EXPECT_EQ(KelvoGetWindowProp(w_, kPropPrinterIC), 0);
  EXPECT_EQ(GetObjectType(ic), 0u);  // deleted
}

TEST_F(BaseFontWindow, ReportFontServesOneReport) {
  LOGFONT lf{};
  lf.lfHeight = -20;
  HFONT mine = CreateFontIndirect(&lf);
  // The font set here serves until it is released. ReportFontRelease deletes it, and the next
  // ReportFontGet supplies a different one.
  SetReportFont(mine);
  EXPECT_EQ(ReportFontGet(), mine);
  ReportFontRelease(mine);
  EXPECT_EQ(GetObjectType(mine), 0u);
  HFONT next = ReportFontGet();
  EXPECT_NE(next, mine);
  EXPECT_EQ(GetObjectType(next), static_cast<DWORD>(OBJ_FONT));
  ReportFontRelease(next);
  HFONT print = PrintFontCreate();
  LOGFONT got{};
  GetObject(print, sizeof got, &got);
  // A negative height is a character height in pixels: 8 * 96 / 72 = 10.67, rounded to 11.
  EXPECT_EQ(got.lfHeight, -11);  // 8 points
  PrintFontRelease(print);
  // Releasing a stock font must leave it usable, as the check below confirms.
  PrintFontRelease(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  EXPECT_EQ(GetObjectType(GetStockObject(SYSTEM_FONT)), static_cast<DWORD>(OBJ_FONT));
}

}  // namespace
