// The schema-generation options dialog as a user works it in the host: the menu command
// asks the host (message 1058), which runs the library's dialog over the DBMS's template.
// Boxes that exclude each other, the key-clause pairs under CREATE TABLE, the report list
// and the buttons a request leaves out.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "host.h"
#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/reports.h"
#include "kelvo/schemagen.h"
#include "kelvo/text_preview.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/window_props.h"

namespace {

using kvo_host::Host;

enum : UINT { kOptionsCommand = 49850 };

// The handler of every dialog while a test runs one.
std::function<void(HWND)>* g_act = nullptr;
void act_on_dialog(HWND dialog, int, void*) {
  if (g_act) (*g_act)(dialog);
}
void on_any_dialog(std::function<void(HWND)>* act) {
  g_act = act;
  kvoAutoOnDialog(0, act ? &act_on_dialog : nullptr, nullptr);
}

class OptionsDialog : public testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/kelvo_optdlg_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    setenv("KELVO_HOME", dir_.c_str(), 1);
    ASSERT_TRUE(host_.start()) << host_.error();
    w_ = host_.open_diagram(nullptr);
    ASSERT_NE(w_, nullptr) << host_.error();
  }
  void TearDown() override {
    on_any_dialog(nullptr);
    EXPECT_TRUE(host_.shutdown());
    unsetenv("KELVO_HOME");
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  void Target(DbmsId dbms, int32_t version) {
    KelvoSetDBMS(w_, dbms);
    KelvoSetDBMSVersion(w_, version);
  }
  // Runs the dialog from the menu command with the handler acting in it, then OK.
  void Run(const std::function<void(HWND)>& act) {
    bool ran = false;
    std::function<void(HWND)> handler = [&](HWND dlg) {
      ran = true;
      act(dlg);
      kvoAutoPress(dlg, IDOK);
    };
    on_any_dialog(&handler);
    host_.command(w_, kOptionsCommand);
    on_any_dialog(nullptr);
    EXPECT_TRUE(ran) << "the host ran no options dialog";
  }
  static bool Ticked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }
  static bool Enabled(HWND dlg, int id) {
    HWND c = GetDlgItem(dlg, id);
    return c && IsWindowEnabled(c);
  }
  static int32_t Option(const char* name) { return SchemaGenGetOptionByName(name, nullptr); }
  // Sets the option as the dialog will find it: also in the diagram's current report,
  // from which the dialog loads the options.
  void SetOption(const char* name, int32_t value) {
    SchemaGenSetOptionByName(name, value);
    if (auto* report = reinterpret_cast<ReportRecord*>(KelvoGetWindowProp(w_, 43)))
      SchemaReportSetOption(report);
  }
  // The reports the list holds, in order (a deleted one leaves an empty slot).
  static std::vector<ReportRecord*> Reports(UdsTable* list) {
    std::vector<ReportRecord*> out;
    for (int i = 0; i < kvoGetNReports(list); ++i)
      if (ReportRecord* r = kvoGetReportByIndex(list, i)) out.push_back(r);
    return out;
  }
  std::string dir_;
  Host host_;
  HWND w_ = nullptr;
};

// Ticking the primary key unticks the primary-key index where the DBMS makes the index
// itself (SYBASE from version 5), and the index's option follows; ORACLE keeps both.
TEST_F(OptionsDialog, PrimaryKeyExcludesItsIndexOnlyWhereTheDbmsMakesIt) {
  struct Case {
    DbmsId dbms;
    int32_t version;
    bool index_kept;
  } cases[] = {{DBMS_SYBASE, 5, false}, {DBMS_SQLSERVER, 6, false}, {DBMS_ORACLE, 7, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(get_dbms_name(c.dbms));
    Target(c.dbms, c.version);
    SetOption("SGO_PK", 0);
    SetOption("SGO_PK_INDEX", 1);
    Run([&](HWND dlg) {
      ASSERT_FALSE(Ticked(dlg, 6002));
      ASSERT_TRUE(Ticked(dlg, 6003));
      kvoAutoPress(dlg, 6002);
      EXPECT_TRUE(Ticked(dlg, 6002));
      EXPECT_EQ(Ticked(dlg, 6003), c.index_kept);
    });
    EXPECT_EQ(Option("SGO_PK"), 1);
    EXPECT_EQ(Option("SGO_PK_INDEX"), c.index_kept ? 1 : 0);
  }
}

// INFORMIX: the foreign key and the foreign-key index exclude each other both ways.
TEST_F(OptionsDialog, InformixForeignKeyAndItsIndexExcludeEachOther) {
  Target(DBMS_INFORMIX, 7);
  SetOption("SGO_FK", 0);
  SetOption("SGO_FK_INDEX", 1);
  Run([&](HWND dlg) {
    kvoAutoPress(dlg, 6001);
    EXPECT_FALSE(Ticked(dlg, 6052));
    kvoAutoPress(dlg, 6052);
    EXPECT_FALSE(Ticked(dlg, 6001));
  });
  EXPECT_EQ(Option("SGO_FK"), 0);
  EXPECT_EQ(Option("SGO_FK_INDEX"), 1);
}

// Clipper: the index-files and index-tags boxes always hold opposite values, also when
// the options came in equal.
TEST_F(OptionsDialog, ClipperIndexBoxesStayOpposite) {
  Target(DBMS_CLIPPER, 0);
  SetOption("SGO_XBASE_INDEX_FILES", 1);
  SetOption("SGO_XBASE_INDEX_TAGS", 1);
  Run([&](HWND dlg) {
    EXPECT_NE(Ticked(dlg, 6027), Ticked(dlg, 6028));
    for (int id : {6028, 6027, 6028}) {
      kvoAutoPress(dlg, id);
      EXPECT_TRUE(Ticked(dlg, id)) << id;
      EXPECT_NE(Ticked(dlg, 6027), Ticked(dlg, 6028)) << id;
      EXPECT_NE(Option("SGO_XBASE_INDEX_FILES"), Option("SGO_XBASE_INDEX_TAGS")) << id;
    }
  });
  EXPECT_EQ(Option("SGO_XBASE_INDEX_TAGS"), 1);
  EXPECT_EQ(Option("SGO_XBASE_INDEX_FILES"), 0);
}

// Without CREATE TABLE no key can stand inside it: the "in CREATE TABLE" buttons are
// unticked and disabled, the ALTER TABLE ones ticked; ticking it again enables them.
TEST_F(OptionsDialog, UntickingCreateTableSendsBothKeysToAlterTable) {
  Target(DBMS_ORACLE, 7);
  for (const char* name : {"SGO_CREATE_TABLE", "SGO_PK", "SGO_FK", "SGO_PK_IN_CREATE"})
    SetOption(name, 1);
  SetOption("SGO_FK_IN_CREATE", 0);
  Run([&](HWND dlg) {
    EXPECT_TRUE(Ticked(dlg, 6016));
    EXPECT_TRUE(Enabled(dlg, 6016));
    kvoAutoPress(dlg, 6039);
    EXPECT_FALSE(Ticked(dlg, 6016));
    EXPECT_FALSE(Ticked(dlg, 6018));
    EXPECT_TRUE(Ticked(dlg, 6017));
    EXPECT_TRUE(Ticked(dlg, 6019));
    EXPECT_FALSE(Enabled(dlg, 6016));
    EXPECT_FALSE(Enabled(dlg, 6018));
    EXPECT_TRUE(Enabled(dlg, 6017));
    kvoAutoPress(dlg, 6039);
    EXPECT_TRUE(Enabled(dlg, 6016));
    EXPECT_TRUE(Enabled(dlg, 6018));
  });
  EXPECT_EQ(Option("SGO_CREATE_TABLE"), 1);
}

// Bit boxes set and clear their own bit of the word and leave the others.
TEST_F(OptionsDialog, BitBoxesChangeOnlyTheirBit) {
  Target(DBMS_INFORMIX, 7);
  SetOption("SGO_SCRIPTS", 0x105);
  SetOption("SGO_PROCEDURES", 0);
  Run([&](HWND dlg) {
    EXPECT_TRUE(Ticked(dlg, 6076));
    EXPECT_FALSE(Ticked(dlg, 6077));
    EXPECT_TRUE(Ticked(dlg, 6078));
    kvoAutoPress(dlg, 6076);
    kvoAutoPress(dlg, 6080);
    kvoAutoPress(dlg, 6074);
  });
  EXPECT_EQ(Option("SGO_SCRIPTS"), 0x10C);
  EXPECT_EQ(Option("SGO_PROCEDURES"), 32);
}

// The report list: deleting the last row selects the one above and loads its options;
// with one report left Delete is disabled. The list stays with the diagram.
TEST_F(OptionsDialog, DeletingTheLastReportSelectsTheOneAbove) {
  Target(DBMS_ORACLE, 7);
  UdsTable* list = ReportListNew();
  for (const char* name : {"Alpha", "Beta", "Gamma"}) {
    ReportRecord* report = ReportNew(nullptr);
    ReportSetName(report, kvostr_copy(name));
    SchemaGenSetOptionByName("SGO_COMMENTS", std::string(name) == "Beta" ? 1 : 0);
    SchemaReportSetOption(report);
    ReportListAddReport(list, report, nullptr);
  }
  KelvoSetWindowProp(w_, 38, reinterpret_cast<intptr_t>(list));
  KelvoSetWindowProp(w_, 43, reinterpret_cast<intptr_t>(kvoGetReportByIndex(list, 2)));
  Run([&](HWND dlg) {
    EXPECT_EQ(SendDlgItemMessage(dlg, 6066, LB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendDlgItemMessage(dlg, 6066, LB_GETCURSEL, 0, 0), 2);
    kvoAutoPress(dlg, 6069);
    EXPECT_EQ(SendDlgItemMessage(dlg, 6066, LB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendDlgItemMessage(dlg, 6066, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Option("SGO_COMMENTS"), 1) << "Beta's options are loaded";
    kvoAutoClickListItem(dlg, 6066, 0, FALSE);
    EXPECT_TRUE(Enabled(dlg, 6069));
    kvoAutoPress(dlg, 6069);
    EXPECT_EQ(SendDlgItemMessage(dlg, 6066, LB_GETCOUNT, 0, 0), 1);
    EXPECT_FALSE(Enabled(dlg, 6069));
  });
  auto* kept = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(w_, 38));
  ASSERT_EQ(kept, list);
  ASSERT_EQ(Reports(kept).size(), 1u);
  EXPECT_STREQ(ReportGetName(Reports(kept)[0]), "Beta");
  EXPECT_EQ(reinterpret_cast<ReportRecord*>(KelvoGetWindowProp(w_, 43)), Reports(kept)[0]);
}

// A diagram without a report list gets one on the first run, holding the default report
// with the options as they were; an option clicked then is stored in it.
TEST_F(OptionsDialog, FirstRunMakesTheDefaultReportThatKeepsTheOptions) {
  Target(DBMS_ORACLE, 7);
  KelvoSetWindowProp(w_, 38, 0);
  KelvoSetWindowProp(w_, 43, 0);
  SchemaGenSetOptionByName("SGO_DROP_TABLE", 0);
  Run([&](HWND dlg) { kvoAutoPress(dlg, 6012); });
  auto* list = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(w_, 38));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(Reports(list).size(), 1u);
  ReportRecord* report = Reports(list)[0];
  EXPECT_EQ(reinterpret_cast<ReportRecord*>(KelvoGetWindowProp(w_, 43)), report);
  SchemaGenSetOptionByName("SGO_DROP_TABLE", 0);
  SchemaReportGetOption(report);
  EXPECT_EQ(Option("SGO_DROP_TABLE"), 1);
}

// The request from a run for the whole model with the second flag leaves out Preview,
// Print, Report and Generate; the menu command's request keeps them.
TEST_F(OptionsDialog, TheSecondFlagRemovesTheOutputButtons) {
  Target(DBMS_ORACLE, 7);
  Run([&](HWND dlg) {
    for (int id : {6007, 6008, 6009, 6046}) EXPECT_NE(GetDlgItem(dlg, id), nullptr) << id;
  });
  bool ran = false;
  std::function<void(HWND)> handler = [&](HWND dlg) {
    ran = true;
    for (int id : {6007, 6008, 6009, 6046}) EXPECT_EQ(GetDlgItem(dlg, id), nullptr) << id;
    EXPECT_EQ(GetDlgItem(dlg, 6014), nullptr) << "mode 1 has no entity selection";
    kvoAutoPress(dlg, 2002);
  };
  on_any_dialog(&handler);
  EXPECT_EQ(InvokeGenOptionsDialog(w_), 2002);
  on_any_dialog(nullptr);
  EXPECT_TRUE(ran);
}

// Report asks for a file and writes the script of the model into it.
TEST_F(OptionsDialog, ReportWritesTheScriptIntoTheChosenFile) {
  Target(DBMS_ORACLE, 7);
  ASSERT_NE(KelvoBuildGeneratedModel(w_, 2), 0);
  std::string path = dir_ + "/report.sql";
  static std::string chosen;
  chosen = path;
  kvoAutoOnFileDialog(
      [](KvoFileDialogView* view, void*) {
        std::snprintf(view->file, sizeof view->file, "%s", chosen.c_str());
        return IDOK;
      },
      nullptr);
  Run([&](HWND dlg) { kvoAutoPress(dlg, 6009); });
  kvoAutoOnFileDialog(nullptr, nullptr);
  std::ifstream in(path);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("CREATE TABLE T00002"), std::string::npos) << text;
}

// Preview runs the text preview through the host: the generated script under the target's
// title, Generate there for the whole model, and Save offering the script's filters.
TEST_F(OptionsDialog, PreviewShowsTheScriptInTheHostsPreview) {
  Target(DBMS_ORACLE, 7);
  ASSERT_NE(KelvoBuildGeneratedModel(w_, 2), 0);
  static std::string caption, text, filter;
  static bool generate = false;
  kvoAutoOnDialog(
      KVO_PREVIEW_DIALOG,
      [](HWND dlg, int, void*) {
        char buffer[256] = "";
        GetWindowText(dlg, buffer, sizeof buffer);
        caption = buffer;
        HWND editor = GetDlgItem(dlg, KVO_PREVIEW_EDITOR);
        std::string shown(static_cast<size_t>(GetWindowTextLength(editor)) + 1, '\0');
        GetWindowText(editor, shown.data(), static_cast<int>(shown.size()));
        text = shown.c_str();
        generate = GetDlgItem(dlg, KVO_PREVIEW_GENERATE) != nullptr;
        kvoAutoOnFileDialog(
            [](KvoFileDialogView* view, void*) {
              filter = view->filter ? view->filter : "";
              return IDCANCEL;
            },
            nullptr);
        kvoAutoPress(dlg, KVO_PREVIEW_SAVE);
        kvoAutoOnFileDialog(nullptr, nullptr);
        kvoAutoPress(dlg, IDOK);
      },
      nullptr);
  Run([&](HWND dlg) { kvoAutoPress(dlg, 6007); });
  kvoAutoOnDialog(KVO_PREVIEW_DIALOG, nullptr, nullptr);
  EXPECT_EQ(caption, "ORACLE Schema Preview");
  EXPECT_NE(text.find("CREATE TABLE T00002"), std::string::npos) << text;
  EXPECT_TRUE(generate);
  EXPECT_EQ(filter, "SQL Scripts (*.sql)") << "the script filters of the record";
}

// Controls that make no sense for a DBMS are not there: the trigger group without
// triggers, the synonym boxes where there are no synonyms, the xBase-only boxes.
TEST_F(OptionsDialog, TheCommonLayoutLosesWhatTheDbmsCannotDo) {
  struct Case {
    DbmsId dbms;
    int32_t version;
    int control;
    bool present;
  } cases[] = {
      {DBMS_INFORMIX, 7, 6043, true},   {DBMS_DB2CS, 2, 6043, true},
      {DBMS_INGRES, 0, 6043, true},     {DBMS_INTERBASE, 4, 6105, true},
      {DBMS_RDB, 6, 6105, false},       {DBMS_INFORMIX, 7, 6095, true},
      {DBMS_INTERBASE, 4, 6095, false}, {DBMS_INFORMIX, 7, 6010, false},
      {DBMS_RDB, 6, 6084, true},        {DBMS_INFORMIX, 7, 6059, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(get_dbms_name(c.dbms)) + " " + std::to_string(c.control));
    Target(c.dbms, c.version);
    Run([&](HWND dlg) { EXPECT_EQ(GetDlgItem(dlg, c.control) != nullptr, c.present); });
  }
}

}  // namespace
