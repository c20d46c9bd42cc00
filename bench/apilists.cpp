// The model lists for outside callers on the generated model (a chain of tables of ten
// columns each) at 1,000 and 10,000 tables for ORACLE: the entity list, then for every table
// its attribute list and every column's column properties, each list published, as an
// outside caller reads the whole model; beside the same model's DDL text in the same run.
// Each row gives its time per column ("per_column", goal under 5 µs) and per table
// ("per_table", which must not grow with the model). The model of each size is built once
// and freed, newest first, when the last benchmark has run and before the program's static
// objects are destroyed.
#include "kelvo/apilists.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <utility>
#include <vector>

#include "bench/bench_diagram.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/domains.h"
#include "kelvo/schemagen.h"
#include "schemagen/driver.h"
#include "schemagen/options.h"

namespace {

constexpr int kColumnsPerTable = 10;

// The models built so far, in the order they were built. The list itself is never
// destroyed: the models go in free_models, while the library is whole.
std::vector<std::pair<int, std::unique_ptr<bench::EmptyDiagram>>>& models() {
  static auto& built = *new std::vector<std::pair<int, std::unique_ptr<bench::EmptyDiagram>>>;
  return built;
}

void free_models() {
  auto& built = models();
  while (!built.empty()) built.pop_back();
  kvoSetCurrentWindow(nullptr);
}

HWND generated(int tables) {
  std::unique_ptr<bench::EmptyDiagram>* found = nullptr;
  for (auto& [size, model] : models())
    if (size == tables) found = &model;
  if (!found) {
    models().emplace_back(tables, nullptr);
    found = &models().back().second;
  }
  auto& slot = *found;
  if (!slot) {
    slot = std::make_unique<bench::EmptyDiagram>();
    SetWindowProp(slot->window(), 98, DBMS_ORACLE);
    KelvoSetWindowProp(slot->window(), 55, 7);
    ColDomsDefault(ColDomsGet(slot->window()));
    if (KelvoBuildGeneratedModel(slot->window(), tables) != 1) {
      slot.reset();
      return nullptr;
    }
    SchemaGenOptionsSetDefaults();
  }
  kvoSetCurrentWindow(slot->window());
  return slot->window();
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void Counters(benchmark::State& state) {
  double tables = static_cast<double>(state.range(0));
  state.counters["per_column"] =
      benchmark::Counter(tables * kColumnsPerTable, benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
  state.counters["per_table"] = benchmark::Counter(
      tables, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every table's entity, attribute and column property lists, published, then freed.
int64_t read_whole_model(HWND window) {
  int64_t columns = 0;
  KvoApiObj diagram = ApiDiagramItemNew(window);
  KvoApiObj entities = ApiPtrArrayNew();
  API_BuildEntityList(diagram, entities);
  for (int32_t i = 0; i < ApiPtrArrayGetSize(entities); ++i) {
    KvoApiObj e = ApiPtrArrayGetAt(entities, i);
    KvoApiObj atts = ApiEntityItemGetAttributes(e);
    API_BuildAttributeList(window, e, atts);
    for (int32_t j = 0; j < ApiPtrArrayGetSize(atts); ++j) {
      API_BuildAttributePropList(e, ApiPtrArrayGetAt(atts, j), 0);
      ++columns;
    }
  }
  API_FreeEntityList(entities, 0);
  ApiPtrArrayDelete(entities);
  ApiDiagramItemDelete(diagram);
  return columns;
}

void BM_ApiListsWholeModel(benchmark::State& state) {
  HWND window = generated(static_cast<int>(state.range(0)));
  if (!window) return state.SkipWithError("the model could not be built");
  // One read first, as the baseline generates first: the timed reads then reuse the
  // memory the first took from the system instead of paying for fresh pages.
  benchmark::DoNotOptimize(read_whole_model(window));
  for (auto _ : state) benchmark::DoNotOptimize(read_whole_model(window));
  Counters(state);
}
BENCHMARK(BM_ApiListsWholeModel)->Apply(Sizes);

// The baseline: the same model's DDL script as one text.
void BM_ApiListsBaselineDdlText(benchmark::State& state) {
  HWND window = generated(static_cast<int>(state.range(0)));
  if (!window) return state.SkipWithError("the model could not be built");
  for (int i = 0; i < 2; ++i)
    mem_free(SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr, nullptr));
  for (auto _ : state) {
    hstring text = SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(text);
    mem_free(text);
  }
  Counters(state);
}
BENCHMARK(BM_ApiListsBaselineDdlText)->Apply(Sizes);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  free_models();
  benchmark::Shutdown();
  return 0;
}
