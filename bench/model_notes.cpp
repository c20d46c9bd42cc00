// Saving and opening a model of 10,000 tables of 10 columns with a note link on every table
// and column, beside the same model without links: one run each, the links' cost the
// difference.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "model/attribute.h"
#include "model/notes.h"
#include "persist/kv1_format.h"
#include "tests/support/model_window.h"

namespace {

constexpr int kColumns = 10;

HWND Model(int tables, bool links) {
  static std::map<std::pair<int, bool>, HWND> models;
  HWND& w = models[{tables, links}];
  if (w) return w;
  w = fuzz::model_window_open();
  kvoSetCurrentWindow(w);
  if (links) NotesAddNew("a note on every object");
  for (int t = 0; t < tables; ++t) {
    EntityRecord* e = EntCreate(w, ENT_INDEPENDENT, false, false);
    std::string base = "T" + std::to_string(t);
    EntSetNameChecked(e, base.c_str(), false);
    if (links) NoteAttach(e, 0);
    for (int c = 0; c < kColumns; ++c) {
      AttributeRecord* a = AttInsertByName(e, (base + "_c" + std::to_string(c)).c_str(),
                                           c == 0 ? KEY_PRIMARY : KEY_NON_KEY, c, nullptr, false);
      if (links) NoteAttach(a, 0);
    }
  }
  return w;
}

void SaveAndOpen(benchmark::State& state, bool links) {
  const int tables = static_cast<int>(state.range(0));
  HWND w = Model(tables, links);
  std::string path = (std::filesystem::temp_directory_path() /
                      ("kelvo-bench-notes-" + std::to_string(getpid()) + ".KV1"))
                         .string();
  for (auto _ : state) {
    kvoSetCurrentWindow(w);
    KelvoSetFileName(w, path.c_str());
    if (!KV1SaveFile(w)) state.SkipWithError("the save failed");
    HWND opened = fuzz::model_window_open();
    int changed = 0;
    if (!KV1ReadModel(opened, path.c_str(), &changed)) state.SkipWithError("the open failed");
    state.PauseTiming();
    fuzz::model_window_close(opened);
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
}

void BM_SaveOpenWithoutLinks(benchmark::State& state) { SaveAndOpen(state, false); }
void BM_SaveOpenWithLinks(benchmark::State& state) { SaveAndOpen(state, true); }
BENCHMARK(BM_SaveOpenWithoutLinks)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_SaveOpenWithLinks)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
