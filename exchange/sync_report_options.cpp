// The named option sets of the synchronisation report: one report record per set in the
// report list of Kelvo property 63, the current set in property 64. The host's dialog
// reads and writes single options and manages the set names in a combo box through these
// entry points; while it runs, the list and the current set are also kept here. The
// options are the numbers 0 to 125; what they mean is the host's.
#include "exchange/sync_report_options.h"

#include <cstring>
#include <string>

#include "companions/resources/resources.h"
#include "exchange/reports/report_lists.h"
#include "exchange/reports/report_record.h"
#include "foundation/memory.h"
#include "kelvo/reports.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/win_window.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

enum : int { kPropSyncCurrent = 64, kDefaultNameId = 8526 };

UdsTable* g_list = nullptr;
ReportRecord* g_current = nullptr;

hstring default_name() { return kvostr_dup(res_string(kDefaultNameId)); }

// A new set with every default option, named by resource 8526.
ReportRecord* new_default_set(HWND window) {
  ReportRecord* report = ReportNew(window);
  if (!report) return nullptr;
  SyncOptionsFill(report, 1);
  ReportSetName(report, default_name());
  return report;
}

std::string combo_text(HWND dialog, int control) {
  char text[256] = {};
  GetDlgItemText(dialog, control, text, sizeof text);
  std::string name = text;
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

int position_of(const ReportRecord* report) {
  return report && report->name ? ReportListFindReportName(g_list, report->name) : -1;
}

// The set at a position of the list (its rows in order, deleted ones not counted).
ReportRecord* report_at(int position) {
  for (int i = 0, at = 0; g_list && i < uds_get_nslots(g_list); ++i) {
    ReportRecord* r = ReportListGetReport(g_list, i);
    if (!r) continue;
    if (at++ == position) return r;
  }
  return nullptr;
}

int set_count() {
  int n = 0;
  while (report_at(n)) ++n;
  return n;
}

void redraw(HWND dialog, int control, int index) {
  ReportListDraw(dialog, control, g_list, index, 0, 1);
}

}  // namespace

uint16_t SyncOptionDefault(uint32_t id) {
  int32_t word = SchemaGenOption(SGO_PHYSICAL_ORDER);
  switch (id) {
    case 92:
      return 0;
    case 64:
      return word == 0 ? 1 : 0;
    case 65:
      return static_cast<uint16_t>(word);
    default:
      return 1;
  }
}

void SyncOptionsFill(ReportRecord* report, int reset) {
  if (!report) return;
  int32_t old = report->option_count;
  if (old == kSyncOptionCount && !reset) return;
  if (report->options_held < kSyncOptionCount) {
    auto* grown = static_cast<ReportOption*>(
        mem_realloc(report->options, sizeof(ReportOption) * kSyncOptionCount, MEM_ZEROINIT));
    if (!grown) return;
    report->options = grown;
    report->options_held = kSyncOptionCount;
  }
  report->option_count = kSyncOptionCount;
  for (int32_t i = reset ? 0 : old; i < kSyncOptionCount; ++i) {
    if (i < 0) continue;
    // The entries are packed: each field is written in place, never through a reference.
    report->options[i].id = static_cast<uint32_t>(i);
    report->options[i].on = SyncOptionDefault(static_cast<uint32_t>(i));
    report->options[i].group = 0xFFFFFFFFu;
    report->options[i].extra = 0;
  }
}

KVO_API int GetCurSyncOpt(HWND window, ReportRecord** report_out, int* index_out) {
  HWND diagram = kvo_current_window();
  g_list = reinterpret_cast<UdsTable*>(KelvoGetWindowProp(diagram, REPORT_LIST_SYNC));
  g_current = reinterpret_cast<ReportRecord*>(KelvoGetWindowProp(diagram, kPropSyncCurrent));
  if (g_list && !g_current) {
    int at = ReportListFindReportName(g_list, res_string(kDefaultNameId));
    if (at >= 0) g_current = ReportListGetReport(g_list, at);
  }
  if (!g_list) g_list = ReportListOfWindow(diagram, REPORT_LIST_SYNC);
  if (!g_current) {
    g_current = new_default_set(window);
    if (g_current) ReportListAddReport(g_list, g_current, nullptr);
  } else {
    SyncOptionsFill(g_current, 0);
  }
  int index = position_of(g_current);
  if (report_out) *report_out = g_current;
  if (index_out) *index_out = index;
  return index;
}

KVO_API uint16_t GetSyncOption(const ReportRecord* report, uint32_t id) {
  if (!report) return 0;
  for (int32_t i = 0; i < report->option_count; ++i)
    if (report->options[i].id == id) return report->options[i].on;
  return 0;
}

KVO_API void SetSyncOption(ReportRecord* report, uint32_t id, uint16_t value) {
  if (!report) return;
  for (int32_t i = 0; i < report->option_count; ++i)
    if (report->options[i].id == id) {
      report->options[i].on = value;
      return;
    }
}

KVO_API void SyncRepSaveOptions(ReportRecord* report) {
  HWND diagram = kvo_current_window();
  if (g_list) KelvoSetWindowProp(diagram, REPORT_LIST_SYNC, reinterpret_cast<intptr_t>(g_list));
  KelvoSetWindowProp(diagram, kPropSyncCurrent, reinterpret_cast<intptr_t>(report));
  g_current = report;
}

KVO_API void SyncRepDrawCombo(HWND dialog, ReportRecord* report, int control) {
  redraw(dialog, control, position_of(report));
}

KVO_API void SyncRepNewBtn(HWND dialog, ReportRecord* report, int control, int* index_out) {
  if (!report || report == g_current) return;
  int index = ReportListAddReport(g_list, report, nullptr);
  redraw(dialog, control, index);
  g_current = report;
  if (index_out) *index_out = index;
}

KVO_API void SyncRepUpdateBtn(HWND dialog, ReportRecord* report, int control, int* index_out) {
  if (!report || report == g_current) return;
  if (g_current) ReportListDeleteReport(g_list, g_current);
  g_current = nullptr;
  SyncRepNewBtn(dialog, report, control, index_out);
}

KVO_API void SyncRepDeleteBtn(HWND dialog, ReportRecord** report, int control, int index) {
  if (!report) return;
  if (*report && *report == g_current) {
    HWND box = GetDlgItem(dialog, control);
    int count = box ? static_cast<int>(SendMessage(box, CB_GETCOUNT, 0, 0)) : 0;
    ReportListDeleteReport(g_list, g_current);
    g_current = nullptr;
    if (index >= count - 1) --index;
  } else {
    ReportDelete(*report);  // an edited copy
  }
  // The only set deleted: a new default set takes its place, so that there is always a
  // current set for the options to be read from.
  if (set_count() == 0) {
    if (ReportRecord* fresh = new_default_set(kvo_current_window()))
      ReportListAddReport(g_list, fresh, nullptr);
  }
  if (index < 0) index = 0;
  if (index >= set_count()) index = set_count() - 1;
  redraw(dialog, control, index);
  *report = report_at(index);
  g_current = *report;
}

KVO_API void SyncRepListKillFocus(HWND dialog, ReportRecord** report, int control, int index) {
  if (!report) return;
  std::string name = combo_text(dialog, control);
  if (name.empty()) {
    MessageBeep(0);
    redraw(dialog, control, index);
    return;
  }
  int at = ReportListFindReportName(g_list, name.c_str());
  if (at < 0) {
    if (*report && *report == g_current) *report = ReportCopy(*report);
    if (*report) ReportSetName(*report, kvostr_dup(name.c_str()));
    return;
  }
  if (at != index) MessageBeep(0);
  redraw(dialog, control, index);
}

KVO_API void SyncRepListSelChange(HWND dialog, ReportRecord** report, int control, int* index) {
  if (!report || !index) return;
  HWND box = GetDlgItem(dialog, control);
  *index = box ? static_cast<int>(SendMessage(box, CB_GETCURSEL, 0, 0)) : -1;
  std::string name = combo_text(dialog, control);
  int at = name.empty() ? -1 : ReportListFindReportName(g_list, name.c_str());
  if (at >= 0) {
    if (*report && *report != g_current) MessageBeep(0);
  } else if (!name.empty() && g_current) {
    // A new name: the current set stays under its old name and a copy of it takes the
    // new one, which becomes the current set.
    ReportRecord* named = ReportCopy(g_current);
    if (named) {
      ReportSetName(named, kvostr_dup(name.c_str()));
      ReportListAddReport(g_list, named, nullptr);
    }
    at = position_of(named);
  }
  if (at >= 0) *index = at;
  redraw(dialog, control, *index);
  *report = report_at(*index);
  g_current = *report;
  SyncOptionsFill(g_current, 0);
}
