// Building a generated model of 1,000 tables and 2,000 relationships with key migration,
// re-migrating all its keys, and freeing it; beside a baseline that creates the same
// records without migrating any key.
#include <benchmark/benchmark.h>

#include "bench/bench_diagram.h"
#include "kelvo/win_window.h"
#include "model/att_name_dict.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/model_delete.h"
#include "model/relationship_record.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "tests/model/generated_model.h"

namespace {

using Diagram = bench::EmptyDiagram;

constexpr int kTables = 1000;
constexpr int kRelationships = 2000;

void BM_BuildWithMigration(benchmark::State& state) {
  for (auto _ : state) {
    Diagram d;
    model_test::GeneratedModel m =
        model_test::BuildGeneratedModel(d.window(), kTables, kRelationships);
    benchmark::DoNotOptimize(m.relationships);
  }
}
BENCHMARK(BM_BuildWithMigration)->Unit(benchmark::kMillisecond);

// Baseline: the same tables and relationships without any key migration.
void BM_BuildWithoutMigration(benchmark::State& state) {
  for (auto _ : state) {
    Diagram d;
    model_test::Lcg rng(7);
    std::vector<EntityRecord*> tables;
    for (int i = 0; i < kTables; ++i) {
      EntityRecord* e = EntCreate(d.window(), ENT_INDEPENDENT, false, false);
      std::string base = "T" + std::to_string(i);
      EntSetNameChecked(e, base.c_str(), false);
      AttInsertByName(e, (base + "_id").c_str(), KEY_PRIMARY, 0, nullptr, false);
      AttInsertByName(e, (base + "_name").c_str(), KEY_NON_KEY, 1, nullptr, false);
      tables.push_back(e);
    }
    for (int r = 0; r < kRelationships; ++r)
      RelCreate(d.window(), nullptr, r < kTables - 1 ? REL_IDENTIFYING : REL_NON_IDENTIFYING,
                tables[r < kTables - 1 ? r / 2 : rng.next(kTables)],
                tables[r < kTables - 1 ? r + 1 : rng.next(kTables)], false, false);
    benchmark::DoNotOptimize(tables.data());
  }
}
BENCHMARK(BM_BuildWithoutMigration)->Unit(benchmark::kMillisecond);

void BM_RemigrateAllKeys(benchmark::State& state) {
  Diagram d;
  model_test::BuildGeneratedModel(d.window(), kTables, kRelationships);
  for (auto _ : state) ModelRemigrateAllKeys();
}
BENCHMARK(BM_RemigrateAllKeys)->Unit(benchmark::kMillisecond);

void BM_FreeModel(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto* d = new Diagram;
    model_test::BuildGeneratedModel(d->window(), kTables, kRelationships);
    state.ResumeTiming();
    ModelDeleteAllEntities(d->window());
    state.PauseTiming();
    delete d;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FreeModel)->Unit(benchmark::kMillisecond);

}  // namespace
