// The import operation runner: each operation gets its status dialog, a run whose model
// build did not complete gives the window back its target DBMS, a run without the dialog
// reports 1 whatever the operation returned, and the import path is never cut.
#include "persist/dict/dict_import_run.h"

#include <gtest/gtest.h>

#include <string>

#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_dialog.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_text.h"
#include "reverse/import_status.h"
#include "support/model_window.h"

namespace {

class ImportRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = fuzz::model_window_open();
    ASSERT_NE(window_, nullptr);
    KelvoSetDBMS(window_, DBMS_ORACLE);
    KelvoSetDBMSVersion(window_, 8);
    kvoAutoClearRecord();
  }
  void TearDown() override {
    for (int id : {1000, 1007, 1018, 22180, 24420}) kvoAutoOnDialog(id, nullptr, nullptr);
    if (window_) fuzz::model_window_close(window_);
    kvoAutoClearRecord();
  }
  HWND window_ = nullptr;
};

// What an operation saw and does.
struct Seen {
  int calls = 0;
  bool had_dialog = false;
  int32_t result = 0;
  bool build = false;        // completes a model build, which changes the window's DBMS
  int32_t version_left = 0;  // the DBMS version the operation left on the window
};
Seen g_seen;

int32_t operation(FILE*, ImportParams* params, HWND status) {
  ++g_seen.calls;
  g_seen.had_dialog = status != nullptr;
  KelvoSetDBMS(params->owner, DBMS_SQLSERVER);
  KelvoSetDBMSVersion(params->owner, 3);
  g_seen.version_left = KelvoGetDBMSVersion(params->owner);
  if (g_seen.build) DictSetBuildDone();
  return g_seen.result;
}

TEST_F(ImportRunTest, EachOperationRunsUnderItsOwnStatusDialog) {
  struct Case {
    uint16_t operation;
    int auto_start;
    int template_id;
  } cases[] = {
      {kImportKvxText, 1, 1018},   {kImportDictionary, 1, 1018}, {kImportDataSource, 1, 24420},
      {kImportScript, 1, 22180},   {kImportScript, 0, 1000},     {kImportModelText, 1, 22180},
      {kImportModelText, 0, 1000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    kvoAutoClearRecord();
    g_seen = Seen{};
    uint32_t ended = ImportOperationRun(window_, 0, c.operation, 0, DBMS_ORACLE, 0, 0, 0,
                                        &operation, 1, 8, c.auto_start, 0);
    ASSERT_GE(kvoAutoShownCount(), 1);
    EXPECT_EQ(kvoAutoShownAt(0)->kind, KVO_SHOWN_DIALOG);
    EXPECT_EQ(kvoAutoShownAt(0)->id, c.template_id);
    // Started at once when asked; an attended dialog nobody answers runs nothing.
    EXPECT_EQ(g_seen.calls, c.auto_start ? 1 : 0);
    if (c.auto_start) {
      EXPECT_TRUE(g_seen.had_dialog);
    }
    EXPECT_TRUE(ended == 1 || ended == 2) << ended;
  }
}

TEST_F(ImportRunTest, OnlyACompletedBuildKeepsTheDbmsItRead) {
  struct Case {
    const char* label;
    int32_t result;
    bool build;
    bool kept;  // the window keeps what the operation left
  } cases[] = {
      {"a completed build", 0, true, true},
      {"a failed read", 1, false, false},
      {"a read that succeeded without a build", 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KelvoSetDBMS(window_, DBMS_ORACLE);
    KelvoSetDBMSVersion(window_, 8);
    g_seen = Seen{};
    g_seen.result = c.result;
    g_seen.build = c.build;
    uint32_t ended = DictRunImport(window_, kImportKvxText, 0, &operation, 1, 0);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_EQ(ended, c.result == 0 ? 1u : 2u);
    EXPECT_EQ(KelvoGetDBMS(window_), c.kept ? DBMS_SQLSERVER : DBMS_ORACLE);
    EXPECT_EQ(KelvoGetDBMSVersion(window_), c.kept ? g_seen.version_left : 8);
  }
}

TEST_F(ImportRunTest, ARunWithoutTheDialogReportsOneAndKeepsWhatTheOperationLeft) {
  for (int32_t result : {0, 1}) {
    SCOPED_TRACE(result);
    kvoAutoClearRecord();
    g_seen = Seen{};
    g_seen.result = result;
    EXPECT_EQ(ImportOperationRun(window_, 0, kImportKvxText, 0, DBMS_ORACLE, 0, 0, 0, &operation, 0,
                                 8, 0, 0),
              1u);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_FALSE(g_seen.had_dialog);
    EXPECT_EQ(kvoAutoShownCount(), 0);
    EXPECT_EQ(KelvoGetDBMS(window_), DBMS_SQLSERVER);
  }
}

TEST_F(ImportRunTest, TheOptionsDialogOfEachOperationGivesTheWordItsDialogLeft) {
  struct Case {
    uint16_t operation;
    int template_id;
    bool closed_with_ok;  // a database's options closed with OK leave 0
  } cases[] = {{kImportDatabaseOptions, 1007, true}, {kImportScript, 1000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    kvoAutoClearRecord();
    auto close = [](HWND dialog, int, void*) { kvoAutoPress(dialog, IDOK); };
    kvoAutoOnDialog(c.template_id, close, nullptr);
    uint32_t word = ImportOptionsDialogRun(window_, 0, c.operation, 0, DBMS_ORACLE, 0, 0, 0);
    if (c.closed_with_ok) {
      EXPECT_EQ(word, 0u);
    }
    ASSERT_GE(kvoAutoShownCount(), 1);
    EXPECT_EQ(kvoAutoShownAt(0)->id, c.template_id);
  }
}

TEST_F(ImportRunTest, AnImportPathTooLongForItsBufferIsRefusedWhole) {
  std::string fits(299, 'a'), too_long(300, 'b');
  EXPECT_TRUE(DictSetImportPath(fits.c_str()));
  EXPECT_EQ(std::string(DictImportPath()), fits);
  EXPECT_FALSE(DictSetImportPath(too_long.c_str()));
  EXPECT_EQ(std::string(DictImportPath()), fits) << "the kept path is not touched";
  EXPECT_TRUE(DictSetImportPath(nullptr));
  EXPECT_STREQ(DictImportPath(), "");
}

}  // namespace

namespace {

// A read that the user stopped: the stop flag set while a KVX text is read under the
// runner ends the read before its first table; outside the runner the same flag, left
// over from another run, stops nothing.
struct StoppedRead {
  std::string text;
  int status = -1;
  std::string why;
};

int32_t stopped_read(FILE*, ImportParams* params, HWND) {
  auto* read = static_cast<StoppedRead*>(params->data);
  ImportSetStopFlag(1);
  read->status = DictReadTextTables(read->text, params->owner, "stopped.KVX", &read->why);
  return read->status == 0 ? 0 : 1;
}

TEST_F(ImportRunTest, AStopEndsAReadUnderTheRunnerAndOnlyThere) {
  HWND source = fuzz::model_window_open();
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(KelvoBuildGeneratedModel(source, 2), 1);
  StoppedRead read;
  std::string why;
  ASSERT_TRUE(DictTextFileText(source, &read.text, &why)) << why;
  fuzz::model_window_close(source);

  DictRunImport(window_, kImportKvxText, 0, &stopped_read, 1, 0, nullptr, &read);
  EXPECT_EQ(read.status, 2);
  EXPECT_EQ(read.why, "the read was stopped");
  EXPECT_EQ(DictStaging(DictTableByNumber(3)), nullptr) << "no entity rows are kept";
  DictStagingFreeAll();

  ImportSetStopFlag(1);
  std::string plain;
  EXPECT_EQ(DictReadTextTables(read.text, window_, "plain.KVX", &plain), 0) << plain;
  EXPECT_NE(DictStaging(DictTableByNumber(3)), nullptr);
  DictStagingFreeAll();
  ImportSetStopFlag(0);
}

}  // namespace
