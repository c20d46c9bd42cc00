// The model's report definitions in the dictionary image: the schema-generation and
// synchronisation reports come back with their names, definitions, settings and option
// entries through the KVX text file, SQLite and the private PostgreSQL cluster; options
// stored out of order keep every entry, and a report of an unknown list fails the read.
#include <algorithm>
#include <string>
#include <vector>

#include "exchange/reports/report_lists.h"
#include "exchange/reports/report_record.h"
#include "foundation/hstring.h"
#include "kelvo/reports.h"
#include "kelvo/schemagen.h"
#include "kelvo/window_props.h"
#include "persist/dict_read_back.h"

namespace kvo_test {
namespace {

// The reports of the schema-generation and synchronisation lists as a text.
std::string reports_shown(HWND w) {
  std::string shown;
  for (int property : {REPORT_LIST_SCHEMA, REPORT_LIST_SYNC}) {
    auto* list = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(w, property));
    for (int i = 0, n = list ? kvoGetNReports(list) : 0; i < n; ++i) {
      ReportRecord* r = kvoGetReportByIndex(list, i);
      if (!r) continue;
      shown += "list " + std::to_string(property) + " [" + (r->name ? r->name : "") + "] [" +
               (r->definition ? r->definition : "") + "] " + std::to_string(r->format) + " " +
               std::to_string(r->row_mode) + " " + std::to_string(r->share_rows) + " " +
               std::to_string(r->separator_flag) + "\n ";
      for (int32_t k = 0; k < r->option_count; ++k) {
        const ReportOption& o = r->options[k];
        shown += " " + std::to_string(o.id) + ":" + std::to_string(o.on) + ":" +
                 std::to_string(static_cast<int32_t>(o.group)) + ":" + std::to_string(o.extra);
      }
      shown += "\n  groups";
      for (int32_t k = 0; k < r->group_count; ++k) shown += " " + std::to_string(r->groups[k]);
      shown += "\n";
    }
  }
  return shown;
}

ReportRecord* add_report(HWND w, int property, const char* name, const char* definition) {
  ReportRecord* r = ReportNew(nullptr);
  ReportSetName(r, kvostr_dup(name));
  if (definition) ReportSetDef(r, kvostr_dup(definition));
  ReportListAddReport(ReportListOfWindow(w, property), r, nullptr);
  return r;
}

// A schema-generation report of 45 slots (past the 40 that are slots by id) and two
// synchronisation reports: one with settings and column options of value 0 and 1, in two
// groups, and one without a definition or options.
HWND reported_model() {
  HWND w = fuzz::model_window_open();
  EXPECT_EQ(KelvoBuildGeneratedModel(w, 2), 1);
  ReportRecord* schema =
      add_report(w, REPORT_LIST_SCHEMA, "Schema O'Neil", "all\ttables\r\nand \"keys\"");
  for (int slot = 0; slot < 45; ++slot)
    ReportSetSchemaOption(schema, slot, static_cast<uint16_t>(slot % 3 == 0 ? 0 : slot));
  ReportRecord* sync = add_report(w, REPORT_LIST_SYNC, "Differences", "what differs");
  sync->format = 3;
  sync->row_mode = 2;
  sync->share_rows = 1;
  sync->separator_flag = 1;
  ReportSetOption(sync, 2001, 1, 5, 3);
  ReportSetOption(sync, 2002, 1, 9, 0);
  ReportSetOptionOn(sync, 2002, 0);
  ReportSetOption(sync, 2100, 1, kReportNoGroup, 7);
  ReportSetOption(sync, 2003, 1, 9, 65535);
  ReportRebuildGroups(sync);
  add_report(w, REPORT_LIST_SYNC, "Bare", nullptr);
  return w;
}

class DictReportTest : public DictReadBackTest {};

TEST_F(DictReportTest, ReportsComeBackWithTheirSettingsAndOptionsThroughEveryMedium) {
  HWND w = reported_model();
  // A report of another list is not part of the image.
  add_report(w, REPORT_LIST_A, "Only here", nullptr);
  std::string expected = reports_shown(w);
  ASSERT_NE(expected.find("2003:1:9:65535"), std::string::npos) << expected;
  ASSERT_NE(expected.find("groups 5 9"), std::string::npos) << expected;
  read_back_everywhere(w, "Reports", [&](HWND r) {
    EXPECT_EQ(reports_shown(r), expected);
    EXPECT_LT(ReportListFindReportName(ReportListOfWindow(r, REPORT_LIST_A), "Only here"), 0);
  });
  fuzz::model_window_close(w);
}

TEST_F(DictReportTest, OptionsStoredInDecreasingOrderKeepEveryEntry) {
  HWND w = reported_model();
  std::string expected = reports_shown(w);
  std::string text = kvx_text(w, "Ordered");
  fuzz::model_window_close(w);
  text = kvx_reversed_rows(text, "RPT_OPT");
  read_text(text, "Reversed", [&](HWND r, int rc, const std::string& why) {
    ASSERT_EQ(rc, 1) << why;
    EXPECT_EQ(reports_shown(r), expected);
  });
}

TEST_F(DictReportTest, AReportOfAnUnknownListOrOptionsOfNoReportFailTheReadByName) {
  HWND w = reported_model();
  std::string text = kvx_text(w, "Listed");
  fuzz::model_window_close(w);
  struct Case {
    const char* table;
    const char* from;  // the first row's text replaced
    const char* to;
    const char* named;
  } cases[] = {
      {"KVO_RPT", "RE_SCH", "RE_???", "KVO_RPT row 1"},
      {"KVO_RPT", "RE_SCH", "RE_ZZZ", "\"RE_ZZZ\""},
      {"RPT_OPT", "0,1,30001", "0,77,30001", "RPT_OPT row 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string damaged = text;
    auto [begin, end] = kvx_table_rows(damaged, c.table);
    ASSERT_NE(begin, std::string::npos);
    size_t at = damaged.find(c.from, begin);
    ASSERT_LT(at, damaged.find('\n', begin)) << damaged.substr(begin, end - begin);
    damaged.replace(at, std::string(c.from).size(), c.to);
    read_text(damaged, "Damaged", [&](HWND, int rc, const std::string& why) {
      EXPECT_EQ(rc, 0);
      EXPECT_NE(why.find(c.named), std::string::npos) << why;
    });
  }
}

}  // namespace
}  // namespace kvo_test
