// Opening the domain editor on a generated model of 10,000 tables and pressing OK, with
// 1,000 and with 10,000 user domains: the property sheet as the host builds it, the edit
// copy, the lists, the write-back and the sort. One run each; the time per domain at
// 10,000 should stay within 1.5 times the one at 1,000, and each run at 1,000 domains under
// 0.3 s.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "domain_sheet.h"
#include "domains/coldom.h"
#include "foundation/hstring.h"
#include "kelvo/automation.h"
#include "kelvo/domains.h"
#include "kelvo/schemagen.h"
#include "tests/support/model_window.h"

namespace {

// gen:10000 with the user domains D00001 ... under Number; built once per count.
HWND Model(int domains) {
  static std::map<int, HWND> models;
  HWND& w = models[domains];
  if (w) return w;
  w = fuzz::model_window_open();
  kvoSetCurrentWindow(w);
  KelvoBuildGeneratedModel(w, 10000);
  ColDoms* table = ColDomsGet(w);
  ColDom* number = ColDomsGetBuiltin(table, COLDOM_NUMBER);
  if (!number) number = ColDomsDefault(table);
  char name[16];
  for (int i = 1; i <= domains; ++i) {
    std::snprintf(name, sizeof name, "D%05d", i);
    ColDomNew(table, kvostr_dup(name), nullptr, 0, COLDOM_USER, 0, number);
  }
  ColDomsSortLater(table);
  return w;
}

void press_ok(HWND dialog, int, void*) { kvoAutoPress(dialog, IDOK); }

void BM_DomainEditorOpenAndOk(benchmark::State& state) {
  const int domains = static_cast<int>(state.range(0));
  HWND w = Model(domains);
  kvoSetCurrentWindow(w);
  kvoAutoOnDialog(KVO_DOMAIN_EDITOR_DIALOG, &press_ok, nullptr);
  for (auto _ : state) {
    ColDomEditorRequest request{{0, 0, 0, reinterpret_cast<intptr_t>(w), 1, 0, 0}};
    if (kvo_host::RunDomainSheet(w, &request) != IDOK) state.SkipWithError("OK did not close");
    state.PauseTiming();
    kvoAutoClearRecord();
    state.ResumeTiming();
  }
  kvoAutoOnDialog(KVO_DOMAIN_EDITOR_DIALOG, nullptr, nullptr);
  state.counters["per_domain"] = benchmark::Counter(
      static_cast<double>(domains),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DomainEditorOpenAndOk)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
