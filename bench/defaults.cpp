// Opening and saving a generated model of 10,000 tables with a named default on every
// column, beside the same model without defaults: one run each, so the two figures compare
// what the default table and the columns' references to it add ("with/without" should stay
// within 1.15). The repair after a load runs per column; its rows at 1,000 and 10,000
// tables give its time per column, which must not grow with the model.
#include "domains/defaults.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "domains/coldom.h"
#include "kelvo/defaults.h"
#include "kelvo/schemagen.h"
#include "model/attribute.h"
#include "model/lookups.h"
#include "persist/kv1_format.h"
#include "persist/kv1_io.h"
#include "tests/support/model_window.h"

namespace {

std::string FilePath(int tables, bool defaults) {
  return (std::filesystem::temp_directory_path() /
          ("kelvo-bench-defaults-" + std::to_string(getpid()) + "-" + std::to_string(tables) +
           (defaults ? "-d" : "-n") + ".KV1"))
      .string();
}

// The generated model, with a default on every column or none; built once per kind.
HWND Model(int tables, bool defaults) {
  static std::map<std::pair<int, bool>, HWND> models;
  HWND& w = models[{tables, defaults}];
  if (w) return w;
  w = fuzz::model_window_open();
  kvoSetCurrentWindow(w);
  KelvoBuildGeneratedModel(w, tables);
  if (!defaults) return w;
  UdsRow zero = kvoInsertDefault(w, "ZERO", 0);
  kvoDefaultSetServerVal(w, zero, "0");
  UdsRow today = kvoInsertDefault(w, "TODAY", 0);
  kvoDefaultSetServerVal(w, today, "CURRENT_DATE");
  int n = 0;
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      ColDomSetDefaultValue(AttGetOrCreateLocalColDom(a, e),
                            reinterpret_cast<intptr_t>(++n % 2 ? zero : today), 1, 0, 1);
  return w;
}

int64_t Columns(HWND w) {
  int64_t n = 0;
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) ++n;
  return n;
}

void OpenAndSave(benchmark::State& state, bool defaults) {
  const int tables = static_cast<int>(state.range(0));
  HWND w = Model(tables, defaults);
  std::string path = FilePath(tables, defaults);
  kvoSetCurrentWindow(w);
  KelvoSetFileName(w, path.c_str());
  if (!KV1SaveFile(w)) state.SkipWithError("the first save failed");
  for (auto _ : state) {
    HWND into = fuzz::model_window_open();
    int changed = 0;
    if (!KV1ReadModel(into, path.c_str(), &changed)) state.SkipWithError("the open failed");
    kvoSetCurrentWindow(into);
    KelvoSetFileName(into, (path + ".again").c_str());
    if (!KV1SaveFile(into)) state.SkipWithError("the save failed");
    state.PauseTiming();
    fuzz::model_window_close(into);
    kvoSetCurrentWindow(w);
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
  std::filesystem::remove(path + ".again");
  state.counters["columns"] = static_cast<double>(Columns(w));
}

void BM_OpenSaveWithoutDefaults(benchmark::State& state) { OpenAndSave(state, false); }
void BM_OpenSaveWithDefaults(benchmark::State& state) { OpenAndSave(state, true); }
BENCHMARK(BM_OpenSaveWithoutDefaults)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenSaveWithDefaults)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RepairWithDefaults(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  HWND w = Model(tables, true);
  kvoSetCurrentWindow(w);
  for (auto _ : state) benchmark::DoNotOptimize(ColDomsRepair(w));
  state.counters["per_column"] = benchmark::Counter(
      static_cast<double>(Columns(w)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_RepairWithDefaults)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
