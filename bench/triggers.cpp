// DDL generation with referential-integrity triggers: the generated model (a chain of
// tables, each the child of the one before, its rules setting the key to null) at 1,000
// and 10,000 tables for INFORMIX, the script with the built-in RI triggers beside the same
// script without triggers, one run each. Each row gives its time per table ("per_table");
// the trigger rows must stay within twice their baseline, and their time per table within
// 1.3 times from 1,000 to 10,000 tables. "bytes_per_table" gives the script's size, so
// that the time can be set against what each row writes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_diagram.h"
#include "foundation/memory.h"
#include "kelvo/schemagen.h"
#include "schemagen/driver.h"
#include "schemagen/options.h"

namespace {

// The generated model in an empty diagram window targeting INFORMIX.
class InformixDiagram {
 public:
  explicit InformixDiagram(int tables) {
    SetWindowProp(diagram_.window(), 98, DBMS_INFORMIX);
    ok_ = KelvoBuildGeneratedModel(diagram_.window(), tables) == 1;
    SchemaGenOptionsSetDefaults();
  }
  bool ok() const { return ok_; }

 private:
  bench::EmptyDiagram diagram_;
  bool ok_ = false;
};

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// The script of a model whose first run (which settles its index lists) is behind it,
// with the trigger option word given.
void script_rows(benchmark::State& state, int32_t triggers) {
  InformixDiagram diagram(static_cast<int>(state.range(0)));
  if (!diagram.ok()) return state.SkipWithError("the model could not be built");
  SchemaGenSetOption(SGO_TRIGGERS, triggers);
  auto script = [] {
    return SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr);
  };
  mem_free(script());
  size_t bytes = 0;
  for (auto _ : state) {
    hstring text = script();
    benchmark::DoNotOptimize(text);
    bytes = text ? std::strlen(text) : 0;
    mem_free(text);
  }
  // The script's size per table: what the trigger rows add to write.
  state.counters["bytes_per_table"] =
      static_cast<double>(bytes) / static_cast<double>(state.range(0));
  state.counters["per_table"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_InformixScriptWithRiTriggers(benchmark::State& state) { script_rows(state, 63); }
BENCHMARK(BM_InformixScriptWithRiTriggers)->Apply(Sizes);

void BM_InformixScriptWithoutTriggers(benchmark::State& state) { script_rows(state, 0); }
BENCHMARK(BM_InformixScriptWithoutTriggers)->Apply(Sizes);

}  // namespace
