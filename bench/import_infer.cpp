// Keys and relationships inferred after an import of 1,000, 4,000 and 10,000 tables, each
// with unique indexes on its own id column and on its name and a plain index on the id
// column of the table before it: every table chooses the id (the index the next table
// repeats) as its key and gets a relationship to the table before.
// Beside it the baseline: refreshing the same tables' indexes, which the inference does
// once per table anyway. Each row gives its time per table, which must not grow with the
// model.
#include "indexes/import_infer.h"

#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_diagram.h"
#include "indexes/index_tables.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/reverse.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_lists.h"
#include "model/lookups.h"

namespace {

using Diagram = bench::EmptyDiagram;

void ModelSizes(benchmark::internal::Benchmark* b) {
  for (int tables : {1000, 4000, 10000}) b->Arg(tables);
  b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

void SetPerTable(benchmark::State& state, int64_t count) {
  state.counters["per_table"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Tables T1..Tn: ID<i> and NAME<i> with unique indexes, ID<i-1> with a plain one.
UdsTable* build_tables(HWND window, int tables) {
  KelvoSetDBMS(window, DBMS_SMARTSTAR);
  UdsTable* list = EntListNew();
  for (int i = 1; i <= tables; ++i) {
    std::string n = std::to_string(i);
    EntityRecord* e = kvoInsertEntity(window, ("T" + n).c_str(), 1, nullptr, 1);
    AttributeRecord* id = AttInsertByName(e, ("ID" + n).c_str(), 100, 0, nullptr, false);
    kvoAltKeyEA(window, "AK1", e, id, 1);
    if (i > 1) {
      AttributeRecord* ref =
          AttInsertByName(e, ("ID" + std::to_string(i - 1)).c_str(), 100, 1, nullptr, false);
      kvoAltKeyEA(window, "IE1", e, ref, 1);
    }
    AttributeRecord* name = AttInsertByName(e, ("NAME" + n).c_str(), 100, 2, nullptr, false);
    kvoAltKeyEA(window, "AK2", e, name, 1);
    EntListAppend(list, e);
  }
  return list;
}

void BM_InferKeysAndRelationships(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto* d = new Diagram;
    UdsTable* list = build_tables(d->window(), tables);
    sql_import_init(nullptr, nullptr, 1, nullptr, 0);  // an open import: the stop flag is off
    state.ResumeTiming();
    ImportInferKeysAndRelationships(d->window(), list, 1, 1, 1);
    state.PauseTiming();
    if (ImportInferKeyCount() != tables) state.SkipWithError("a key is missing");
    int relationships = 0;
    for (RelationshipRecord* r = DiagramFirstRel(d->window()); r; r = r->next) ++relationships;
    if (relationships != tables - 1) state.SkipWithError("a relationship is missing");
    sql_cancel_import();
    uds_delete(list);
    delete d;
    state.ResumeTiming();
  }
  SetPerTable(state, tables);
}
BENCHMARK(BM_InferKeysAndRelationships)->Apply(ModelSizes);

// Baseline: one refresh of every table's derived indexes.
void BM_RefreshIndexes(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto* d = new Diagram;
    UdsTable* list = build_tables(d->window(), tables);
    state.ResumeTiming();
    ImportRefreshIndexes(list);
    state.PauseTiming();
    uds_delete(list);
    delete d;
    state.ResumeTiming();
  }
  SetPerTable(state, tables);
}
BENCHMARK(BM_RefreshIndexes)->Apply(ModelSizes);

}  // namespace
