// The synchronisation report's option sets: a new set's 126 defaults, the options that
// follow the physical-order generation option, single options read and written, a set
// saved with fewer options completed, and the last set deleted replaced by a default one.
#include "exchange/sync_report_options.h"

#include <gtest/gtest.h>

#include <string>

#include "exchange/reports/report_lists.h"
#include "foundation/memory.h"
#include "kelvo/reports.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_window.h"
#include "model/model_fixture.h"
#include "schemagen/options.h"
#include "state/window_props.h"

namespace {

// Checks how the synchronisation report finds, completes and replaces its option set on a diagram
// window. The window carries two properties: the list of sets under REPORT_LIST_SYNC and the
// current set under 64. GetCurSyncOpt works from these and makes a default set when there is none,
// so a test either starts with both empty or plants its own. The fixture empties them again and
// deletes the list after the test.
constexpr int kCombo = 501;

class SyncReportOptions : public model_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The generation option outlives a test, so its value is kept here and put back in TearDown; a
    // test that changes it would otherwise alter the defaults seen by later ones.
    word17_ = SchemaGenOption(SGO_PHYSICAL_ORDER);
    combo_ =
        CreateWindowEx(0, "COMBOBOX", "", WS_CHILD, 0, 0, 100, 100, window,
                       reinterpret_cast<HMENU>(static_cast<intptr_t>(kCombo)), nullptr, nullptr);
  }
  void TearDown() override {
    SchemaGenSetOption(SGO_PHYSICAL_ORDER, word17_);
    auto* list = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, REPORT_LIST_SYNC));
    // Both properties are cleared before the list is deleted, so the window never points at freed
    // records. This has to happen while the window still exists, ahead of the base TearDown.
    KelvoSetWindowProp(window, REPORT_LIST_SYNC, 0);
    KelvoSetWindowProp(window, 64, 0);
    kvoReportListDelete(list);
    if (combo_) DestroyWindow(combo_);
    ModelTest::TearDown();
  }
  int32_t word17_ = 0;
  HWND combo_ = nullptr;
};

TEST_F(SyncReportOptions, ANewSetHoldsEveryOptionWithItsDefault) {
  struct Case {
    const char* label;
    int32_t word17;
    uint16_t on64, on65;
  } cases[] = {
      {"physical order on", 1, 0, 1},
      {"physical order off", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SchemaGenSetOption(SGO_PHYSICAL_ORDER, c.word17);
    ReportRecord* report = nullptr;
    // Starting from -2 makes sure that the 0 expected below was really written by the call.
    int index = -2;
    EXPECT_EQ(GetCurSyncOpt(window, &report, &index), 0);
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(index, 0);
    EXPECT_STREQ(ReportGetName(report), "Default synchronisation");
    ASSERT_EQ(report->option_count, 126);
    int off = 0;
    for (int32_t i = 0; i < report->option_count; ++i) {
      // The entries are packed: their fields are read by value.
      uint32_t id = report->options[i].id, group = report->options[i].group;
      // EXPECT_EQ takes its arguments by reference, and a reference cannot bind to a packed field,
      // hence the local copies.
      uint16_t extra = report->options[i].extra, on = report->options[i].on;
      EXPECT_EQ(id, static_cast<uint32_t>(i));
      EXPECT_EQ(group, 0xFFFFFFFFu);
      EXPECT_EQ(extra, 0);
      if (!on) ++off;
    }
    EXPECT_EQ(GetSyncOption(report, 92), 0);
    EXPECT_EQ(GetSyncOption(report, 64), c.on64);
    EXPECT_EQ(GetSyncOption(report, 65), c.on65);
    // Option 92 is off in both cases, and so is one of 64 and 65, which makes two: 1 + 1 + 0 with
    // physical order on, 1 + 0 + 1 with it off.
    EXPECT_EQ(off, 1 + (c.on64 ? 0 : 1) + (c.on65 ? 0 : 1));
    // The next diagram starts again without a set.
    auto* list = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, REPORT_LIST_SYNC));
    // Without this reset the second case would find the set made by the first and see its defaults
    // instead of new ones.
    KelvoSetWindowProp(window, REPORT_LIST_SYNC, 0);
    KelvoSetWindowProp(window, 64, 0);
    kvoReportListDelete(list);
  }
}

TEST_F(SyncReportOptions, AnOptionBeyondTheSetReadsZeroAndIsNotWritten) {
  ReportRecord* report = nullptr;
  GetCurSyncOpt(window, &report, nullptr);
  ASSERT_NE(report, nullptr);
  struct Case {
    uint32_t id;
    // Option 200 lies past the last id, 125, so writing 1 has no effect. The other rows write the
    // opposite of the default: 0 to options 125 and 0, and 1 to option 92, so an ignored write
    // would show.
    uint16_t value, read_back;
  } cases[] = {{200, 1, 0}, {125, 0, 0}, {0, 0, 0}, {92, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    SetSyncOption(report, c.id, c.value);
    EXPECT_EQ(GetSyncOption(report, c.id), c.read_back);
  }
  EXPECT_EQ(report->option_count, 126);
}

TEST_F(SyncReportOptions, ASetSavedWithFewerOptionsGainsTheMissingOnes) {
  ReportRecord* saved = ReportNew(window);
  SyncOptionsFill(saved, 1);
  saved->option_count = 50;  // a set of an older file
  // Option 10 is inside the 50 kept entries and gets a value other than its default 1, so
  // refilling the whole set would be noticed. Options 92 and 100 lie beyond the cut and must be
  // added again.
  SetSyncOption(saved, 10, 0);
  ReportSetName(saved, kvostr_dup("mine"));
  UdsTable* list = ReportListNew();
  ReportListAddReport(list, saved, nullptr);
  KelvoSetWindowProp(window, REPORT_LIST_SYNC, reinterpret_cast<intptr_t>(list));
  // The list alone is not enough: the current set is held separately, and it must be a record of
  // that list.
  KelvoSetWindowProp(window, 64, reinterpret_cast<intptr_t>(saved));
  ReportRecord* report = nullptr;
  EXPECT_EQ(GetCurSyncOpt(window, &report, nullptr), 0);
  EXPECT_EQ(report, saved);
  ASSERT_EQ(report->option_count, 126);
  EXPECT_EQ(GetSyncOption(report, 10), 0);   // kept
  EXPECT_EQ(GetSyncOption(report, 92), 0);   // gained, its default
  EXPECT_EQ(GetSyncOption(report, 100), 1);  // gained
  uint32_t last = report->options[125].id;
  EXPECT_EQ(last, 125u);
}

TEST_F(SyncReportOptions, DeletingTheOnlySetLeavesADefaultSetCurrent) {
  ReportRecord* report = nullptr;
  int index = GetCurSyncOpt(window, &report, nullptr);
  ASSERT_NE(report, nullptr);
  SyncRepSaveOptions(report);
  SyncRepDrawCombo(window, report, kCombo);
  // The record pointer goes in by address because the set it names is deleted; afterwards it must
  // name the replacement. The index is the one GetCurSyncOpt returned for this set.
  SyncRepDeleteBtn(window, &report, kCombo, index);
  ASSERT_NE(report, nullptr);
  EXPECT_STREQ(ReportGetName(report), "Default synchronisation");
  EXPECT_EQ(report->option_count, 126);
  EXPECT_EQ(GetSyncOption(report, 0), 1);
  auto* list = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, REPORT_LIST_SYNC));
  EXPECT_EQ(kvoGetNReports(list), 1);
  EXPECT_EQ(ReportListFindReportName(list, ReportGetName(report)), 0);
  // Saving once more uses the replaced pointer, which would fail if it still led to the deleted
  // record.
  SyncRepSaveOptions(report);
}

}  // namespace
