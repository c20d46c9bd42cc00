// Building a model through the exported interface as an outside model builder does: per
// table one kvoInsertEntity, two kvoInsertEA, one kvoInsertRelationship from the table's
// parent in a binary tree and one kvoMigrateKeys. The per-table cost must stay the same
// at 10,000 tables as at 1,000; the baseline makes the same records without the interface
// (no name check, rules or migration).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "kelvo/model.h"
#include "kelvo/win_window.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/model_delete.h"
#include "model/relationship_record.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

LRESULT bench_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

HWND new_diagram() {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = bench_proc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = "InterfaceBenchWindow";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  HWND window = CreateWindowEx(0, "InterfaceBenchWindow", "", 0, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  DiagramPropsCreate(window);
  kvoSetCurrentWindow(window);
  DiagramEntityRootCreate(window);
  DiagramRelRootCreate(window);
  AttNameDictCreate(window);
  return window;
}

void free_diagram(HWND window) {
  ModelFree(window);
  DiagramPropsFree(window);
  DestroyWindow(window);
}

// Times adding the tables one by one into a fresh diagram; the diagram's set-up and
// teardown are not timed.
void measure(benchmark::State& state, void (*add)(HWND, std::vector<EntityRecord*>&, int)) {
  const auto tables = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    HWND window = new_diagram();
    std::vector<EntityRecord*> built;
    built.reserve(tables);
    state.ResumeTiming();
    for (int i = 0; i < tables; ++i) add(window, built, i);
    state.PauseTiming();
    free_diagram(window);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * tables);
}

void add_through_interface(HWND window, std::vector<EntityRecord*>& built, int i) {
  std::string base = "T" + std::to_string(i);
  EntityRecord* e = kvoInsertEntity(window, base.c_str(), 1, nullptr, 0);
  kvoInsertEA(window, 0, (base + "_id").c_str(), e, 0, 0, 0, nullptr, nullptr, 1);
  kvoInsertEA(window, 0, (base + "_name").c_str(), e, 1, 100, 0, nullptr, nullptr, 1);
  if (i > 0) {
    EntityRecord* parent = built[(i - 1) / 2];
    kvoInsertRelationship(window, 7, parent, e, 0, 0);
    kvoMigrateKeys(7, parent, e);
  }
  built.push_back(e);
}

void add_records_only(HWND window, std::vector<EntityRecord*>& built, int i) {
  std::string base = "T" + std::to_string(i);
  EntityRecord* e = EntCreate(window, 1, false, false);
  AttInsertByName(e, (base + "_id").c_str(), 0, 0, nullptr, false);
  AttInsertByName(e, (base + "_name").c_str(), 100, 1, nullptr, false);
  if (i > 0) RelCreate(window, nullptr, 7, built[(i - 1) / 2], e, true, false);
  built.push_back(e);
}

void BM_BuildThroughInterface(benchmark::State& state) { measure(state, add_through_interface); }
BENCHMARK(BM_BuildThroughInterface)
    ->Arg(1000)
    ->Arg(2500)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

void BM_BuildRecordsOnly(benchmark::State& state) { measure(state, add_records_only); }
BENCHMARK(BM_BuildRecordsOnly)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
