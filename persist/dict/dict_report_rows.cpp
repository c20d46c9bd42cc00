// The model's report definitions in the dictionary image: KVO_RPT holds one row per named
// report of the schema-generation and synchronisation lists (a save-wide id, the list's
// code, the name and the definition's text id), RPT_OPT the report's settings and option
// entries, numbered from 1 per report. A read builds them after every object exists; each
// list the image holds a report for replaces the window's list of its kind.
#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "connect/server.h"
#include "exchange/reports.h"
#include "exchange/reports/report_lists.h"
#include "exchange/reports/report_record.h"
#include "foundation/hstring.h"
#include "kelvo/reports.h"
#include "kelvo/window_props.h"
#include "persist/dict/dict_build_steps.h"
#include "persist/dict/dict_codes.h"
#include "persist/dict/dict_read.h"
#include "persist/dict/dict_rows.h"
#include "persist/dict/dict_writers.h"

namespace {

constexpr uint32_t kReportTable = 32, kOptionTable = 33;
constexpr int kResOptionName = 2563;
// The lists a save writes, in order.
constexpr int kSavedLists[] = {REPORT_LIST_SCHEMA, REPORT_LIST_SYNC};
// The lists a read takes reports into.
constexpr int kReadLists[] = {REPORT_LIST_A,   REPORT_LIST_B,      REPORT_LIST_C,
                              REPORT_LIST_D,   REPORT_LIST_SCHEMA, REPORT_LIST_REPOSITORY,
                              REPORT_LIST_SYNC};

// The report settings written before the option entries: id and name.
struct Setting {
  uint32_t id;
  const char* name;
};
constexpr Setting kSettings[] = {{30001, "FORMAT"},
                                 {30002, "MULTI-VALUE FORMAT"},
                                 {30003, "MERGE TYPES FLAG"},
                                 {30004, "STRIP FLAG"}};
enum : uint32_t { kSchemaSlots = 40 };

uint16_t setting_value(const ReportRecord* r, uint32_t id) {
  switch (id) {
    case 30001:
      return r->format;
    case 30002:
      return r->row_mode;
    case 30003:
      return r->share_rows;
    default:
      return r->separator_flag;
  }
}

// Visits the named reports of the saved lists with their list property and their save-wide
// id (1, 2, 3 ...); the visitor returns non-zero to stop, which is then the result.
template <typename F>
int for_reports(HWND window, F f) {
  int32_t id = 0;
  for (int property : kSavedLists) {
    auto* list =
        window ? reinterpret_cast<UdsTable*>(KelvoGetWindowProp(window, property)) : nullptr;
    for (int i = 0, n = list ? kvoGetNReports(list) : 0; i < n; ++i) {
      ReportRecord* r = kvoGetReportByIndex(list, i);
      if (!r || !r->name || !*r->name) continue;
      if (int rc = f(property, ++id, r)) return rc;
    }
  }
  return 0;
}

int32_t option_count(const ReportRecord* r) {
  int32_t n = std::min(r->option_count, r->options_held);
  return n < 0 ? 0 : n;
}

// One stored option row into the report.
void apply_option(ReportRecord* r, const DictStagingTable* t, const DictStagingRow& row) {
  auto id = static_cast<uint32_t>(t->number(row, 2));
  auto value = static_cast<uint16_t>(t->number(row, 5));
  switch (id) {
    case 30001:
      r->format = value;
      return;
    case 30002:
      r->row_mode = value;
      return;
    case 30003:
      r->share_rows = value;
      return;
    case 30004:
      r->separator_flag = value;
      return;
    default:
      break;
  }
  if (id < kSchemaSlots) {
    // A slot below the count already held keeps the count: slots that came after it in
    // the image are not cut off.
    if (static_cast<int32_t>(id) < option_count(r))
      r->options[id] = ReportOption{id, value, kReportNoGroup, 0};
    else
      ReportSetSchemaOption(r, static_cast<int>(id), value);
    return;
  }
  // The entry as stored, its value (0 included) kept.
  ReportSetOption(r, id, 1, static_cast<uint32_t>(t->number(row, 6)),
                  static_cast<uint16_t>(t->number(row, 7)));
  ReportSetOptionOn(r, id, value);
}

}  // namespace

int DictWriteReports(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  return for_reports(s.window, [&](int property, int32_t id, ReportRecord* r) {
    DictRowReset(c);
    DictAddLong(c, DictDiagId(c));
    DictAddLong(c, id);
    DictAddString(c, DictReportListCode(property));
    DictAddString(c, r->name);
    DictAddLong(c, s.texts.id(r->definition));
    return DictFlushCounted(c);
  });
}

int DictWriteReportOptions(ServerRecord* c) {
  DictSaveState& s = DictCurrentSave();
  const char* form = res_string(kResOptionName);
  return for_reports(s.window, [&](int, int32_t id, ReportRecord* r) {
    int32_t sequence = 0;
    auto row = [&](uint32_t option, const char* name, uint16_t value, uint32_t group,
                   uint16_t extra) {
      DictRowReset(c);
      DictAddLong(c, DictDiagId(c));
      DictAddLong(c, id);
      DictAddLong(c, static_cast<int32_t>(option));
      DictAddLong(c, ++sequence);
      DictAddString(c, name);
      DictAddLong(c, value);
      DictAddLong(c, static_cast<int32_t>(group));
      DictAddLong(c, extra);
      return DictFlushCounted(c);
    };
    for (const Setting& setting : kSettings)
      if (int rc = row(setting.id, setting.name, setting_value(r, setting.id), 0, 0)) return rc;
    for (int32_t i = 0, n = option_count(r); i < n; ++i) {
      const ReportOption& o = r->options[i];
      char name[64];
      std::snprintf(name, sizeof name, form ? form : "%lu", static_cast<unsigned long>(o.id));
      if (int rc = row(o.id, name, o.on, o.group, o.extra)) return rc;
    }
    return 0;
  });
}

void DictCollectReportTexts(DictSaveState* s) {
  for_reports(s->window, [&](int, int32_t, ReportRecord* r) {
    s->texts.id(r->definition);
    return 0;
  });
}

void DictBuildReports(HWND window, DictBuildReport* report) {
  const DictStagingTable* reports = DictStagedTable(kReportTable);
  if (!reports || reports->rows.empty() || !window) return;
  const DictStagingTable* options = DictStagedTable(kOptionTable);
  // The option rows of each report id, in the order of their sequence numbers.
  std::map<int32_t, std::vector<const DictStagingRow*>> by_report;
  std::set<int32_t> stored_ids;
  for (const DictStagingRow& row : reports->rows) stored_ids.insert(reports->number(row, 1));
  if (options)
    for (size_t i = 0; i < options->rows.size(); ++i) {
      const DictStagingRow& row = options->rows[i];
      int32_t id = options->number(row, 1);
      if (!stored_ids.count(id)) {
        DictBuildSkip(report, options, row, i, 1, "no report has this id");
        continue;
      }
      by_report[id].push_back(&row);
    }
  for (auto& [id, rows] : by_report)
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const DictStagingRow* a, const DictStagingRow* b) {
                       return options->number(*a, 3) < options->number(*b, 3);
                     });
  std::map<int, UdsTable*> lists;
  std::set<int32_t> built;
  for (size_t i = 0; i < reports->rows.size(); ++i) {
    const DictStagingRow& row = reports->rows[i];
    int32_t id = reports->number(row, 1), property = 0;
    if (id <= 0 || built.count(id)) {
      DictBuildSkip(report, reports, row, i, 1, "the id is not positive or taken");
      continue;
    }
    const std::string& code = reports->text(row, 2);
    if (code.empty() || !DictCodeValue(code.c_str(), &property) ||
        std::find(std::begin(kReadLists), std::end(kReadLists), property) == std::end(kReadLists)) {
      DictBuildSkip(report, reports, row, i, 2, "an unknown report list");
      continue;
    }
    ReportRecord* r = ReportNew(nullptr);
    if (!r) continue;
    built.insert(id);
    ReportSetName(r, kvostr_dup(reports->text(row, 3).c_str()));
    const char* definition = DictBuildText(reports->number(row, 4));
    ReportSetDef(r, definition ? kvostr_dup(definition) : nullptr);
    auto found = by_report.find(id);
    if (found != by_report.end())
      for (const DictStagingRow* option : found->second) apply_option(r, options, *option);
    if (ReportHasColumnOptions(r)) ReportRebuildGroups(r);
    UdsTable*& list = lists[property];
    if (!list) list = ReportListNew();
    void* added = nullptr;
    if (list) ReportListAddReport(list, r, &added);
    if (!added) ReportDelete(r);
  }
  for (auto& [property, list] : lists) ReportListReplace(window, property, list);
  ReportListsSetGlobalsFromProps(window);
}
