// Measuring texts in device contexts: multi-line extents, report columns that fit the
// font, and reports measured in a context.
#include <gtest/gtest.h>

#include <string>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds_sort.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_gdi_backend.h"

namespace {

// A recording context measures every character 7 wide and 17 high in its default font.
struct RecordingDC {
  HDC dc = kvoCreateRecordingDC(400, 300, 96);
  ~RecordingDC() { DeleteDC(dc); }
};

TEST(TextMeasure, MultilineTextIsTheWidestLineByTheSummedHeights) {
  RecordingDC r;
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(r.dc, &tm));
  int w = -1, h = -1;
  kvoMeasureMultilineText("ab\n\ncde", r.dc, &w, &h, 0, 0, nullptr);
  EXPECT_EQ(w, 3 * tm.tmAveCharWidth);
  EXPECT_EQ(h, 3 * tm.tmHeight);  // the empty line counts one line height
  kvoMeasureMultilineText("a\tb", r.dc, &w, &h, 1, 0, nullptr);
  EXPECT_GT(w, 2 * tm.tmAveCharWidth);  // the tab expands
  EXPECT_EQ(h, tm.tmHeight);
  kvoMeasureMultilineText(nullptr, r.dc, &w, &h, 0, 0, nullptr);
  EXPECT_EQ(w, 0);
  EXPECT_EQ(h, 0);
}

TEST(TextMeasure, FitCharsCountsWhatTheFontLeavesRoomFor) {
  EXPECT_EQ(kvostr_fit_chars(nullptr, "WWWWWWWWWW", 10), 10);
  RecordingDC r;
  EXPECT_EQ(kvostr_fit_chars(r.dc, "WWWWWWWWWW", 10), 10);  // fixed widths always fit
  EXPECT_EQ(kvostr_underline_count(r.dc, 10), 10);
  HDC image = kvoCreateImageDC(400, 300, 96);
  EXPECT_LT(kvostr_fit_chars(image, "WWWWWWWWWWWW", 10), 10);  // wider than the average
  EXPECT_EQ(kvostr_fit_chars(image, "iiiiiiiiiiii", 10), 10);
  EXPECT_EQ(kvostr_fit_chars(image, "ii", 10), 10);  // padded with blanks
  DeleteDC(image);
}

TEST(TextMeasure, ReportInAContextWrapsWideTextEarlier) {
  UdsTable* t = uds_create();
  uds_add_col(t, UDS_STRING, kvostr_dup("c"), 10, nullptr, 0);
  udsrow_set_string_col_str(uds_add_new_row(t), 0, "WWWWWWWWWWWW");
  static const int kCols[] = {0, -1};
  HDC image = kvoCreateImageDC(400, 300, 96);
  hstring plain = uds_report_text(t, kCols, nullptr, kvostr_dup(""), nullptr, 0);
  hstring measured = uds_report_text(t, kCols, nullptr, kvostr_dup(""), image, 0);
  EXPECT_GT(kvostr_count_lines(measured), kvostr_count_lines(plain));
  mem_free(plain);
  mem_free(measured);
  DeleteDC(image);
  uds_delete(t);
}

}  // namespace
