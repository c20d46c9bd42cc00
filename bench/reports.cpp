// The columns report of the generated model (a chain of tables of ten columns each) at
// 1,000 and 10,000 tables, as CSV and as an HTML page, each beside a baseline that writes
// the same cells with stdio into the same kind of file in the same run. A report row
// builds the report table from the model through the row cursor and writes its text into
// a temporary file. Each row gives its time per cell ("per_cell", goal under 1 us) and per
// report row ("per_row", which must not grow from 1,000 to 10,000 tables).
#include "kelvo/reports.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bench/bench_diagram.h"
#include "dbms/dbms_neighbours.h"
#include "exchange/reports/model_reports.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/domains.h"
#include "kelvo/schemagen.h"

namespace {

HWND generated(int tables) {
  static std::map<int, std::unique_ptr<bench::EmptyDiagram>> models;
  auto& slot = models[tables];
  if (!slot) {
    slot = std::make_unique<bench::EmptyDiagram>();
    SetWindowProp(slot->window(), 98, DBMS_ORACLE);
    dbms_load_window_datatype_table(slot->window(), DBMS_ORACLE, 0);
    ColDomsDefault(ColDomsGet(slot->window()));
    if (KelvoBuildGeneratedModel(slot->window(), tables) != 1) return nullptr;
  }
  kvoSetCurrentWindow(slot->window());
  return slot->window();
}

UdsTable* columns_table(HWND window, ReportRecord* report) {
  return ModelReportBuild(window, report, MODEL_REPORT_COLUMNS, 0);
}

void counters(benchmark::State& state, double rows, double cells) {
  state.counters["per_cell"] = benchmark::Counter(
      cells, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["per_row"] = benchmark::Counter(
      rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The report: the table built from the model and its text written into a file.
void Report(benchmark::State& state, int format) {
  HWND window = generated(static_cast<int>(state.range(0)));
  if (!window) {
    state.SkipWithError("the generated model could not be built");
    return;
  }
  ReportRecord* report = ModelReportNew(MODEL_REPORT_COLUMNS);
  double rows = 0, cells = 0;
  for (auto _ : state) {
    UdsTable* table = columns_table(window, report);
    rows = uds_get_nrows(table);
    cells = rows * uds_get_ncols(table);
    char* text = ReportUdsText(report, table, format, "gen", 0);
    FILE* out = std::tmpfile();
    std::fwrite(text, 1, std::strlen(text), out);
    std::fclose(out);
    kvoFreeMem(text);
  }
  ReportDelete(report);
  counters(state, rows, cells);
}

// The baseline: the same cells (of a table built once) written with stdio, separated and
// ended as the format writes them.
void Baseline(benchmark::State& state, bool html) {
  HWND window = generated(static_cast<int>(state.range(0)));
  if (!window) {
    state.SkipWithError("the generated model could not be built");
    return;
  }
  ReportRecord* report = ModelReportNew(MODEL_REPORT_COLUMNS);
  UdsTable* table = columns_table(window, report);
  int ncols = uds_get_ncols(table);
  double rows = uds_get_nrows(table), cells = rows * ncols;
  for (auto _ : state) {
    FILE* out = std::tmpfile();
    for (int i = 0; i < uds_get_nslots(table); ++i) {
      UdsRow row = uds_row_by_index(table, i);
      if (!row) continue;
      if (html) std::fputs("<tr>", out);
      for (int c = 0; c < ncols; ++c) {
        const char* text = reinterpret_cast<const char*>(row[c]);
        if (html)
          std::fprintf(out, "<td>%s</td>", text ? text : "");
        else
          std::fprintf(out, c ? ",%s" : "%s", text ? text : "");
      }
      std::fputs(html ? "</tr>\n" : "\r\n", out);
    }
    std::fclose(out);
  }
  kvoUdsDelete(table);
  ReportDelete(report);
  counters(state, rows, cells);
}

void BM_ColumnsReportCsv(benchmark::State& state) { Report(state, REPORT_FORMAT_COMMA); }
void BM_ColumnsReportHtml(benchmark::State& state) { Report(state, REPORT_OUTPUT_HTML); }
void BM_StdioBaselineCsv(benchmark::State& state) { Baseline(state, false); }
void BM_StdioBaselineHtml(benchmark::State& state) { Baseline(state, true); }

BENCHMARK(BM_ColumnsReportCsv)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdioBaselineCsv)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColumnsReportHtml)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdioBaselineHtml)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
