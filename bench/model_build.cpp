// Building generated models of 1,000, 4,000 and 10,000 tables with two relationships per
// table with key migration, re-migrating all their keys, deleting every tenth table one by
// one, re-sorting every table and freeing them; beside a baseline that creates the same
// records without migrating any key; the first build of a process on its own; and the build
// and the deletions of models whose key hierarchies are as deep at every size. Each row also
// gives its time per table.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/bench_diagram.h"
#include "foundation/memory.h"
#include "kelvo/win_window.h"
#include "model/att_copy_index.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/relationship_record.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "tests/model/generated_model.h"

namespace {

using Diagram = bench::EmptyDiagram;

// The generated models: 1,000, 4,000 and 10,000 tables with two relationships per table.
// Every row reports its time per table ("per_table"), which must not grow with the model,
// and the rows that walk the whole model also per attribute record it holds ("per_att"):
// the identifying tree is about log2(tables) deep, so a table of the larger models holds
// more copies (see AttributesPerTable), and the work per table grows with them.
void ModelSizes(benchmark::internal::Benchmark* b) {
  for (int tables : {1000, 4000, 10000}) b->Arg(tables);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void SetPerTable(benchmark::State& state, int64_t count, const char* name = "per_table") {
  state.counters[name] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// Attribute records of the model per table: the identifying tree is about log2(tables)
// deep and each table holds a copy of every key above it, so the model itself grows a
// little faster than its table count.
double AttributesPerTable(HWND window, int tables) {
  return static_cast<double>(bench::AttributeCount(window)) / tables;
}

// What the kernel did for this thread so far: its system time and the page faults it served.
struct KernelShare {
  double system_seconds;
  double faults;
};
KernelShare KernelShareNow() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return {static_cast<double>(usage.ru_stime.tv_sec) + usage.ru_stime.tv_usec * 1e-6,
          static_cast<double>(usage.ru_minflt + usage.ru_majflt)};
}

// Models whose identifying relationships form trees of this many tables each, instead of one
// tree of all: a table of them holds as many copies of keys at 10,000 tables as at 1,000
// ("atts_per_table" stays), so that the rows "InTrees" show what the model's size alone
// costs per table, with the copies per table held apart. They are the per-table measure of
// the build and deletion goals; the rows of one tree of all stay beside them, whose ratio
// grows with the tree's depth because each table there holds more copies.
constexpr int kTreeTables = 1000;

// The build with migration, with the kernel's share of each build ("sys_ms", "faults");
// tree: as BuildGeneratedModel takes it.
void BuildWithMigration(benchmark::State& state, int tree = 0) {
  const int tables = static_cast<int>(state.range(0));
  double attributes = 0;
  KernelShare kernel{0, 0};
  for (auto _ : state) {
    state.PauseTiming();
    auto* d = new Diagram;
    KernelShare before = KernelShareNow();
    state.ResumeTiming();
    model_test::GeneratedModel m =
        model_test::BuildGeneratedModel(d->window(), tables, 2 * tables, 7, tree);
    benchmark::DoNotOptimize(m.relationships);
    state.PauseTiming();
    KernelShare after = KernelShareNow();
    kernel.system_seconds += after.system_seconds - before.system_seconds;
    kernel.faults += after.faults - before.faults;
    attributes = AttributesPerTable(d->window(), tables);
    delete d;
    state.ResumeTiming();
  }
  SetPerTable(state, tables);
  SetPerTable(state, static_cast<int64_t>(attributes * tables + 0.5), "per_att");
  state.counters["atts_per_table"] = attributes;
  state.counters["sys_ms"] =
      benchmark::Counter(kernel.system_seconds * 1e3, benchmark::Counter::kAvgIterations);
  state.counters["faults"] = benchmark::Counter(kernel.faults, benchmark::Counter::kAvgIterations);
  // The pool's chunks so far, and of them those faulted in ahead of the build.
  state.counters["chunks"] = static_cast<double>(mem_pool_chunks_taken(false));
  state.counters["chunks_ready"] = static_cast<double>(mem_pool_chunks_taken(true));
}

void BM_BuildWithMigration(benchmark::State& state) { BuildWithMigration(state); }
BENCHMARK(BM_BuildWithMigration)->Apply(ModelSizes);

// One build, which is the first of the process when this row runs alone: the pool's chunks,
// the C heap and the indexes are all fresh, and the kernel has to fault in every page the
// model takes (later builds find them mapped); "sys_ms" and "faults" are the share of that
// which the building thread itself waited for.
void BM_FirstBuildWithMigration(benchmark::State& state) { BuildWithMigration(state); }
BENCHMARK(BM_FirstBuildWithMigration)->Apply(ModelSizes)->Iterations(1);

void BM_BuildWithMigrationInTrees(benchmark::State& state) {
  BuildWithMigration(state, kTreeTables);
}
BENCHMARK(BM_BuildWithMigrationInTrees)->Apply(ModelSizes);

// Baseline: the same tables and relationships without any key migration.
void BM_BuildWithoutMigration(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  const int relationships = 2 * tables;
  for (auto _ : state) {
    state.PauseTiming();
    auto* d = new Diagram;
    state.ResumeTiming();
    model_test::Lcg rng(7);
    std::vector<EntityRecord*> records;
    for (int i = 0; i < tables; ++i) {
      EntityRecord* e = EntCreate(d->window(), ENT_INDEPENDENT, false, false);
      std::string base = "T" + std::to_string(i);
      EntSetNameChecked(e, base.c_str(), false);
      AttInsertByName(e, (base + "_id").c_str(), KEY_PRIMARY, 0, nullptr, false);
      AttInsertByName(e, (base + "_name").c_str(), KEY_NON_KEY, 1, nullptr, false);
      records.push_back(e);
    }
    for (int r = 0; r < relationships; ++r)
      RelCreate(d->window(), nullptr, r < tables - 1 ? REL_IDENTIFYING : REL_NON_IDENTIFYING,
                records[r < tables - 1 ? r / 2 : rng.next(tables)],
                records[r < tables - 1 ? r + 1 : rng.next(tables)], false, false);
    benchmark::DoNotOptimize(records.data());
    state.PauseTiming();
    delete d;
    state.ResumeTiming();
  }
  SetPerTable(state, tables);
}
BENCHMARK(BM_BuildWithoutMigration)->Apply(ModelSizes);

void BM_RemigrateAllKeys(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  Diagram d;
  model_test::BuildGeneratedModel(d.window(), tables, 2 * tables);
  for (auto _ : state) ModelRemigrateAllKeys();
  SetPerTable(state, tables);
  SetPerTable(state, bench::AttributeCount(d.window()), "per_att");
}
BENCHMARK(BM_RemigrateAllKeys)->Apply(ModelSizes);

// Every tenth table deleted one by one, as a user deletes them; "per_deleted" is the mean
// time of one deletion, "median_deleted" its median (the mean carries the few tables near
// the root of the identifying tree, whose keys are gone from most of the model with them).
// "per_att_removed" is the time per attribute record the deletions take (the table's own and
// the copies of its keys below it), the work a deletion does: a deeper tree gives a deletion
// more copies to take, so the time per table grows with the model where this need not.
void DeleteEveryTenthTable(benchmark::State& state, int tree = 0) {
  const int tables = static_cast<int>(state.range(0));
  std::vector<double> seconds;
  int64_t removed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* d = new Diagram;
    model_test::GeneratedModel m =
        model_test::BuildGeneratedModel(d->window(), tables, 2 * tables, 7, tree);
    const int64_t before = bench::AttributeCount(d->window());
    state.ResumeTiming();
    for (size_t i = 0; i < m.tables.size(); i += 10) {
      auto start = std::chrono::steady_clock::now();
      EntityDelete(d->window(), m.tables[i], true);
      seconds.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.PauseTiming();
    removed = before - bench::AttributeCount(d->window());
    delete d;
    state.ResumeTiming();
  }
  SetPerTable(state, tables);
  SetPerTable(state, (tables + 9) / 10, "per_deleted");
  SetPerTable(state, removed, "per_att_removed");
  state.counters["atts_removed_per_deletion"] = static_cast<double>(removed) / ((tables + 9) / 10);
  std::nth_element(seconds.begin(), seconds.begin() + seconds.size() / 2, seconds.end());
  if (!seconds.empty()) state.counters["median_deleted"] = seconds[seconds.size() / 2];
}

void BM_DeleteEveryTenthTable(benchmark::State& state) { DeleteEveryTenthTable(state); }
BENCHMARK(BM_DeleteEveryTenthTable)->Apply(ModelSizes);

void BM_DeleteEveryTenthTableInTrees(benchmark::State& state) {
  DeleteEveryTenthTable(state, kTreeTables);
}
BENCHMARK(BM_DeleteEveryTenthTableInTrees)->Apply(ModelSizes);

// The re-sort that follows a step of the build, on every table of a built model in turn:
// each table's logical positions are taken first (as a step's walk takes them), so that its
// records, name items and names have left the caches behind the other tables' when it is
// placed and numbered again.
void BM_ResortEveryTable(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  Diagram d;
  model_test::GeneratedModel m = model_test::BuildGeneratedModel(d.window(), tables, 2 * tables);
  for (auto _ : state) {
    state.PauseTiming();
    for (EntityRecord* e : m.tables) AttIndexSetAllLogicalPositions(e, -1);
    state.ResumeTiming();
    for (EntityRecord* e : m.tables) EntPlaceUnpositioned(e);
  }
  SetPerTable(state, tables);
}
BENCHMARK(BM_ResortEveryTable)->Apply(ModelSizes);

void BM_FreeModel(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  int64_t attributes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* d = new Diagram;
    model_test::BuildGeneratedModel(d->window(), tables, 2 * tables);
    attributes = bench::AttributeCount(d->window());
    state.ResumeTiming();
    ModelDeleteAllEntities(d->window());
    state.PauseTiming();
    delete d;
    state.ResumeTiming();
  }
  SetPerTable(state, tables);
  SetPerTable(state, attributes, "per_att");
}
BENCHMARK(BM_FreeModel)->Apply(ModelSizes);

}  // namespace
