// Subject areas and the clipboard store as a user waits for them, through the headless
// host's view manager: saving and opening the generated model of 10,000 tables with 20
// subject areas of 500 entities and two displays each, beside the same model with its one
// display; copying and pasting all of the generated model of 1,000 tables into an empty
// model, beside building that model by program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "host.h"
#include "indexes/index_tables.h"
#include "kelvo/clipboard.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "kelvo/window_props.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "persist/kv1_format.h"
#include "state/diagram_services.h"
#include "view_manager.h"

namespace {

constexpr int kAreas = 20;
constexpr int kAreaEntities = 500;

kvo_host::Host& SharedHost() {
  static kvo_host::Host* host = [] {
    auto* h = new kvo_host::Host;
    h->start();
    return h;
  }();
  return *host;
}

HWND NewWindow() {
  HWND w = SharedHost().open_diagram(nullptr);
  kvoSetCurrentWindow(w);
  return w;
}

void Close(HWND w) {
  SetWindowProp(w, 46, 0);
  SharedHost().request_close(w);
}

std::vector<EntityRecord*> Entities(HWND window) {
  int32_t count = 0;
  EntityRecord** all = kvoGetEntityList(window, &count, 0, 1, 0, 1, 1, 1);
  std::vector<EntityRecord*> out(all, all + count);
  kvoFreeMem(all);
  return out;
}

HWND Model(int tables, bool areas) {
  static std::map<std::pair<int, bool>, HWND> models;
  HWND& w = models[{tables, areas}];
  if (w) return w;
  w = NewWindow();
  KelvoBuildGeneratedModel(w, tables);
  if (areas) {
    std::vector<EntityRecord*> all = Entities(w);
    for (int a = 0; a < kAreas; ++a) {
      std::string name = "Area " + std::to_string(a);
      intptr_t area = kvo_host::ViewManagerAddArea(w, name);
      std::vector<EntityRecord*> members;
      for (int i = 0; i < kAreaEntities; ++i)
        members.push_back(all[static_cast<size_t>(a * kAreaEntities + i) % all.size()]);
      kvo_host::ViewManagerAddMembers(w, area, members);
      kvo_host::ViewManagerAddDisplay(w, area, "First");
      kvo_host::ViewManagerAddDisplay(w, area, "Second");
    }
  }
  return w;
}

void SaveAndOpen(benchmark::State& state, bool areas) {
  const int tables = static_cast<int>(state.range(0));
  HWND w = Model(tables, areas);
  std::string path = (std::filesystem::temp_directory_path() /
                      ("kelvo-bench-areas-" + std::to_string(getpid()) + ".KV1"))
                         .string();
  for (auto _ : state) {
    kvoSetCurrentWindow(w);
    KelvoSetFileName(w, path.c_str());
    if (!KV1SaveFile(w)) state.SkipWithError("the save failed");
    state.PauseTiming();
    HWND opened = NewWindow();
    state.ResumeTiming();
    int changed = 0;
    if (!KV1ReadModel(opened, path.c_str(), &changed)) state.SkipWithError("the open failed");
    state.PauseTiming();
    Close(opened);
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
}

void BM_SaveOpenOneDisplay(benchmark::State& state) { SaveAndOpen(state, false); }
void BM_SaveOpenTwentyAreas(benchmark::State& state) { SaveAndOpen(state, true); }
BENCHMARK(BM_SaveOpenOneDisplay)
    ->Arg(10000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SaveOpenTwentyAreas)
    ->Arg(10000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// with_indexes: each table's indexes are derived from its keys as well, which a paste does
// for every pasted table; without it the build leaves that work out.
void BuildByProgram(benchmark::State& state, bool with_indexes) {
  const int tables = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    HWND target = NewWindow();
    state.ResumeTiming();
    KelvoBuildGeneratedModel(target, tables);
    if (with_indexes)
      for (EntityRecord* e = DiagramFirstEntity(target); e; e = e->next)
        if (EntIsRealEntity(e)) TableHasIndexes(e);
    state.PauseTiming();
    Close(target);
    state.ResumeTiming();
  }
}

void BM_BuildByProgram(benchmark::State& state) { BuildByProgram(state, false); }
void BM_BuildByProgramWithIndexes(benchmark::State& state) { BuildByProgram(state, true); }

void BM_CopyPasteAll(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  HWND source = Model(tables, false);
  std::vector<EntityRecord*> all = Entities(source);
  for (auto _ : state) {
    state.PauseTiming();
    HWND target = NewWindow();
    state.ResumeTiming();
    kvoSelectBoxes(source, all.data(), static_cast<int>(all.size()));
    ClipCopySelection(source, 1);
    ClipPaste(target, 0, 0);
    state.PauseTiming();
    Close(target);
    // The store is emptied outside the timing, as the target window is closed: the next
    // copy would otherwise free this one's copies inside it.
    ClearClipBoard();
    state.ResumeTiming();
  }
  ClearClipBoard();
}
// The copy alone: the store's share of BM_CopyPasteAll.
void BM_CopyAll(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  HWND source = Model(tables, false);
  std::vector<EntityRecord*> all = Entities(source);
  for (auto _ : state) {
    kvoSelectBoxes(source, all.data(), static_cast<int>(all.size()));
    ClipCopySelection(source, 1);
    state.PauseTiming();
    ClearClipBoard();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_BuildByProgram)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BuildByProgramWithIndexes)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyPasteAll)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyAll)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
