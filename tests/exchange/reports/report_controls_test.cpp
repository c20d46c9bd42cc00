// The format controls of the report dialogs: which buttons a report's format and options
// enable, and the row-mode boxes.
#include <gtest/gtest.h>

#include <string>

#include "exchange/reports/report_record.h"
#include "foundation/memory.h"
#include "foundation/uds.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"

namespace {

class ReportControls : public testing::Test {
 protected:
  void SetUp() override {
    dialog_ = CreateWindowEx(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 200, 200, nullptr, nullptr,
                             nullptr, nullptr);
    // For a child window the menu argument carries the control's id. Ids 1 to 3 serve the output
    // buttons and 10 to 14 the row-mode boxes.
    for (int id : {1, 2, 3, 10, 11, 12, 13, 14})
      CreateWindowEx(0, "BUTTON", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 10, 10, dialog_,
                     reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the parent destroys its child buttons too, so they need no calls of their own.
    DestroyWindow(dialog_);
    ReportDelete(report_);
  }
  bool enabled(int id) { return IsWindowEnabled(GetDlgItem(dialog_, id)) != 0; }
  HWND dialog_ = nullptr;
  ReportRecord* report_ = ReportNew(nullptr);
};

// With no column chosen, no output is enabled. With one, format 0 enables all three buttons, while
// 6 and 7 leave just the third.
TEST_F(ReportControls, OutputsNeedAColumnAndAFormatOtherThanDdeOrTheDataFile) {
  struct Case {
    const char* label;
    bool column;
    uint16_t format;
    bool first_two, third;
  } cases[] = {
      {"no column", false, 0, false, false},
      {"comma", true, 0, true, true},
      {"office program", true, 6, false, true},
      {"data file", true, 7, false, true},
  };
  for (const Case& c : cases) {
    // The same report serves all the cases, so the option is written as 0 or 1 in each pass
    // instead of only being switched on. Otherwise a column would carry over to a later case.
    ReportSetOption(report_, 5, c.column ? 1 : 0, 100, 0);
    ReportSetFormat(report_, c.format);
    ReportEnableFormatCtrls(report_, dialog_, 1, 2, 3);
    EXPECT_EQ(enabled(1), c.first_two) << c.label;
    EXPECT_EQ(enabled(2), c.first_two) << c.label;
    EXPECT_EQ(enabled(3), c.third) << c.label;
  }
}

// Being enabled and being checked are separate for box 13: the row mode decides the first, while
// the last argument sets the check mark even where the box is disabled.
TEST_F(ReportControls, ShareRowsIsOfferedOnlyInRowModeTwo) {
  for (uint16_t mode : {0, 1, 2}) {
    ReportSetRowMode(report_, mode);
    ReportInitRowModeCtrls(report_, dialog_, 10, 12, 11, 13, 14, 1);
    EXPECT_EQ(enabled(13), mode == 2) << mode;
    EXPECT_EQ(IsDlgButtonChecked(dialog_, 13), 1u) << mode;
  }
  // The loop left the report in row mode 2, so the changed last argument is what now disables box
  // 13 and clears it.
  ReportInitRowModeCtrls(report_, dialog_, 10, 12, 11, 13, 14, 0);
  EXPECT_FALSE(enabled(13));
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 13), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog_, 14), 0u);
}

}  // namespace

namespace {

// The table built here is filled anew in each pass, as a preview that gives text is not followed
// by a delete of its table. A table without columns or rows gives null and is still the caller's
// to delete.
TEST(ReportPreview, TheTextOfTheFormatOrNothingForAnEmptyTable) {
  HWND edit = CreateWindowEx(0, "EDIT", "", WS_OVERLAPPED | ES_MULTILINE, 0, 0, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
  struct Case {
    uint16_t format;
    const char* starts;
  } cases[] = {{0, "A,B\r\n1,2\r\n"}, {2, "\r\nA: 1\r\nB: 2\r\n"}, {3, "A"}};
  for (const Case& c : cases) {
    ReportRecord* r = ReportNew(nullptr);
    ReportSetFormat(r, c.format);
    UdsTable* t = uds_create();
    for (const char* name : {"A", "B"})
      uds_add_col(t, UDS_STRING, kvostr_dup(name), 6, nullptr, ' ');
    UdsRow row = uds_add_new_row(t);
    row[0] = reinterpret_cast<UdsValue>(kvostr_dup("1"));
    row[1] = reinterpret_cast<UdsValue>(kvostr_dup("2"));
    char* text = ReportUdsPreview(r, t, edit, 0);
    ASSERT_NE(text, nullptr) << c.format;
    // rfind with position 0 matches only at the very start, so this is a prefix test. Format 3 is
    // checked by its first letter alone, leaving its column spacing open.
    EXPECT_EQ(std::string(text).rfind(c.starts, 0), 0u) << c.format << ": " << text;
    mem_free(text);
    UdsTable* empty = uds_create();
    EXPECT_EQ(ReportUdsPreview(r, empty, edit, 0), nullptr);
    uds_delete(empty);
    ReportDelete(r);
  }
  DestroyWindow(edit);
}

}  // namespace
