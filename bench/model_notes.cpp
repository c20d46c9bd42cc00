// Saving and opening a model of 10,000 tables of 10 columns with a note link on every table
// and column, and with a note link and a user-defined property value on every table and
// column, beside the same model without either: one run each, their cost the difference.
// Each row also reports the size of the file, so that the cost of the bytes the links and
// values add to the file can be told from the cost of the work done per object.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "indexes/udp_keys.h"
#include "kelvo/udp_holders.h"
#include "model/attribute.h"
#include "model/notes.h"
#include "persist/kv1_format.h"
#include "tests/support/model_window.h"

namespace {

constexpr int kColumns = 10;

// What every table and column carries besides its name.
enum Extras { kNone, kLinks, kLinksAndValues };

HWND Model(int tables, Extras extras) {
  static std::map<std::pair<int, Extras>, HWND> models;
  HWND& w = models[{tables, extras}];
  if (w) return w;
  w = fuzz::model_window_open();
  kvoSetCurrentWindow(w);
  bool links = extras != kNone, values = extras == kLinksAndValues;
  if (links) NotesAddNew("a note on every object");
  if (values && !kvoUdpKeysGet(w)) kvoUdpKeysSet(w, kvoUdpKeysCreate());
  uint32_t owner = values ? AddKeyToUdpKeyList(GetUdpKeyList(w, 2), "Owner") : 0;
  uint32_t note = values ? AddKeyToUdpKeyList(GetUdpKeyList(w, 4), "Note") : 0;
  for (int t = 0; t < tables; ++t) {
    EntityRecord* e = EntCreate(w, ENT_INDEPENDENT, false, false);
    std::string base = "T" + std::to_string(t);
    EntSetNameChecked(e, base.c_str(), false);
    if (links) NoteAttach(e, 0);
    if (values) SetUdpListVal(kvoTableGetUdpHandle(e, w, 1), owner, "operations");
    for (int c = 0; c < kColumns; ++c) {
      AttributeRecord* a = AttInsertByName(e, (base + "_c" + std::to_string(c)).c_str(),
                                           c == 0 ? KEY_PRIMARY : KEY_NON_KEY, c, nullptr, false);
      if (links) NoteAttach(a, 0);
      if (values) SetUdpListVal(kvoColumnGetUdpHandle(a, w, 1), note, "from the order form");
    }
  }
  return w;
}

void SaveAndOpen(benchmark::State& state, Extras extras) {
  const int tables = static_cast<int>(state.range(0));
  HWND w = Model(tables, extras);
  std::string path = (std::filesystem::temp_directory_path() /
                      ("kelvo-bench-notes-" + std::to_string(getpid()) + ".KV1"))
                         .string();
  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    kvoSetCurrentWindow(w);
    KelvoSetFileName(w, path.c_str());
    if (!KV1SaveFile(w)) state.SkipWithError("the save failed");
    state.PauseTiming();
    std::error_code ec;
    bytes = std::filesystem::file_size(path, ec);
    state.ResumeTiming();
    HWND opened = fuzz::model_window_open();
    int changed = 0;
    if (!KV1ReadModel(opened, path.c_str(), &changed)) state.SkipWithError("the open failed");
    state.PauseTiming();
    fuzz::model_window_close(opened);
    state.ResumeTiming();
  }
  state.counters["file_bytes"] = static_cast<double>(bytes);
  std::filesystem::remove(path);
}

void BM_SaveOpenWithoutLinks(benchmark::State& state) { SaveAndOpen(state, kNone); }
void BM_SaveOpenWithLinks(benchmark::State& state) { SaveAndOpen(state, kLinks); }
void BM_SaveOpenWithLinksAndValues(benchmark::State& state) { SaveAndOpen(state, kLinksAndValues); }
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
BENCHMARK(BM_SaveOpenWithLinksAndValues)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
