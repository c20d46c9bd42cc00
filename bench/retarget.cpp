// Moving generated models of 1,000 and 10,000 tables from ORACLE to INFORMIX and back, with
// the conversion question answered Yes, beside saving the same model. Each row gives its
// time per column ("per_column"), which must not grow with the model; the conversion of
// the larger model should take less time than its save.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "kelvo/automation.h"
#include "kelvo/dbms.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_msgbox.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "persist/kv1_format.h"
#include "state/diagram_services.h"
#include "tests/support/model_window.h"

namespace {

void ModelSizes(benchmark::internal::Benchmark* b) {
  for (int tables : {1000, 10000}) b->Arg(tables);
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

void SetPerColumn(benchmark::State& state, int64_t columns) {
  state.counters["per_column"] = benchmark::Counter(
      static_cast<double>(columns),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

int64_t ColumnCount(HWND w) {
  int64_t count = 0;
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) ++count;
  return count;
}

// One generated model per size, built once and kept for the run.
HWND Model(int tables) {
  static std::map<int, HWND> models;
  HWND& w = models[tables];
  if (w) return w;
  w = fuzz::model_window_open();
  kvoSetCurrentWindow(w);
  KelvoSetDBMS(w, DBMS_ORACLE);
  KelvoBuildGeneratedModel(w, tables);
  return w;
}

void AnswerYes(HWND dialog, int, void*) { kvoAutoPress(dialog, IDYES); }

void BM_RetargetThereAndBack(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  HWND w = Model(tables);
  kvoSetCurrentWindow(w);
  kvoAutoOnDialog(1650, &AnswerYes, nullptr);
  for (auto _ : state) {
    int there = DBChoiceSetNewDBMS(w, 1, DBMS_INFORMIX, 7, 0, DBMS_ORACLE, 7);
    int back = DBChoiceSetNewDBMS(w, 1, DBMS_ORACLE, 7, 0, DBMS_INFORMIX, 7);
    if (there != 6 || back != 6) state.SkipWithError("the conversion was not run");
  }
  kvoAutoOnDialog(1650, nullptr, nullptr);
  int32_t converted = 0, unconverted = 0;
  DTMap_LastCounts(&converted, &unconverted);
  if (unconverted) state.SkipWithError("columns were left unconverted");
  SetPerColumn(state, ColumnCount(w) * 2);
}
BENCHMARK(BM_RetargetThereAndBack)->Apply(ModelSizes);

void BM_SaveSameModel(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  HWND w = Model(tables);
  kvoSetCurrentWindow(w);
  std::string path = (std::filesystem::temp_directory_path() /
                      ("kelvo-bench-retarget-" + std::to_string(getpid()) + ".KV1"))
                         .string();
  KelvoSetFileName(w, path.c_str());
  for (auto _ : state)
    if (!KV1SaveFile(w)) state.SkipWithError("the save failed");
  std::filesystem::remove(path);
  SetPerColumn(state, ColumnCount(w));
}
BENCHMARK(BM_SaveSameModel)->Apply(ModelSizes);

}  // namespace
