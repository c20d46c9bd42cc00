// Saving and loading model files of 1,000 and 10,000 tables of 10 columns, beside a
// baseline that writes and reads the same number of bytes in one call each. Every row
// gives its time per column ("per_column"), which must not grow with the model. The save
// waits for the disk (fsync) before it renames its file over the old one; the write row
// without that wait shows what the save costs apart from the disk.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/attribute.h"
#include "persist/kv1_format.h"
#include "persist/kv1_io.h"
#include "tests/support/model_window.h"

namespace {

constexpr int kColumns = 10;

void ModelSizes(benchmark::internal::Benchmark* b) {
  for (int tables : {1000, 10000}) b->Arg(tables);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void SetPerColumn(benchmark::State& state, int64_t columns) {
  state.counters["per_column"] = benchmark::Counter(
      static_cast<double>(columns),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::string FilePath(int tables) {
  // The files of the run go when the program ends.
  static struct Files {
    std::vector<std::string> paths;
    ~Files() {
      for (const std::string& path : paths) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
      }
    }
  } files;
  std::string path =
      (std::filesystem::temp_directory_path() /
       ("kelvo-bench-" + std::to_string(getpid()) + "-" + std::to_string(tables) + ".KV1"))
          .string();
  if (std::find(files.paths.begin(), files.paths.end(), path) == files.paths.end())
    files.paths.push_back(path);
  return path;
}

// One model per size, built once and kept for the run.
HWND Model(int tables) {
  static std::map<int, HWND> models;
  HWND& w = models[tables];
  if (w) return w;
  w = fuzz::model_window_open();
  for (int t = 0; t < tables; ++t) {
    EntityRecord* e = EntCreate(w, ENT_INDEPENDENT, false, false);
    std::string base = "T" + std::to_string(t);
    EntSetNameChecked(e, base.c_str(), false);
    for (int c = 0; c < kColumns; ++c)
      AttInsertByName(e, (base + "_c" + std::to_string(c)).c_str(),
                      c == 0 ? KEY_PRIMARY : KEY_NON_KEY, c, nullptr, false);
  }
  return w;
}

void BM_SaveModel(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  HWND w = Model(tables);
  std::string path = FilePath(tables);
  kvoSetCurrentWindow(w);
  KelvoSetFileName(w, path.c_str());
  for (auto _ : state)
    if (!KV1SaveFile(w)) state.SkipWithError("the save failed");
  SetPerColumn(state, int64_t{tables} * kColumns);
}
BENCHMARK(BM_SaveModel)->Apply(ModelSizes);

// The save of the same model as read back from its file, as a model is saved after it was
// opened: its records were allocated in file order and its tables share their layouts.
void BM_SaveLoadedModel(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  static std::map<int, HWND> loaded;
  HWND& w = loaded[tables];
  std::string path = FilePath(tables) + ".loaded";
  if (!w) {
    HWND built = Model(tables);
    kvoSetCurrentWindow(built);
    KelvoSetFileName(built, path.c_str());
    w = fuzz::model_window_open();
    int changed = 0;
    if (!KV1SaveFile(built) || !KV1ReadModel(w, path.c_str(), &changed))
      state.SkipWithError("the model could not be read back");
  }
  kvoSetCurrentWindow(w);
  KelvoSetFileName(w, path.c_str());
  for (auto _ : state)
    if (!KV1SaveFile(w)) state.SkipWithError("the save failed");
  std::filesystem::remove(path);
  SetPerColumn(state, int64_t{tables} * kColumns);
}
BENCHMARK(BM_SaveLoadedModel)->Apply(ModelSizes);

// The bytes of the save written to a file, without waiting for the disk or renaming.
void BM_WriteModelNoSync(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  HWND w = Model(tables);
  std::string path = FilePath(tables) + ".nosync";
  kvoSetCurrentWindow(w);
  for (auto _ : state) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    FileSaveBegin(path.c_str(), fd);
    int ok = KV1WriteModel(w, fd);
    if (!FileSaveEnd(fd) || !ok) state.SkipWithError("the write failed");
  }
  std::filesystem::remove(path);
  SetPerColumn(state, int64_t{tables} * kColumns);
}
BENCHMARK(BM_WriteModelNoSync)->Apply(ModelSizes);

void BM_LoadModel(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  HWND w = Model(tables);
  std::string path = FilePath(tables);
  kvoSetCurrentWindow(w);
  KelvoSetFileName(w, path.c_str());
  if (!KV1SaveFile(w)) state.SkipWithError("the save failed");
  for (auto _ : state) {
    state.PauseTiming();
    HWND into = fuzz::model_window_open();
    state.ResumeTiming();
    int changed = 0;
    if (!KV1ReadModel(into, path.c_str(), &changed)) state.SkipWithError("the load failed");
    state.PauseTiming();
    fuzz::model_window_close(into);
    kvoSetCurrentWindow(w);
    state.ResumeTiming();
  }
  SetPerColumn(state, int64_t{tables} * kColumns);
}
BENCHMARK(BM_LoadModel)->Apply(ModelSizes);

// Baseline: the bytes of the saved file written and read back in one call each.
void BM_RawFileBytes(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  HWND w = Model(tables);
  std::string path = FilePath(tables);
  kvoSetCurrentWindow(w);
  KelvoSetFileName(w, path.c_str());
  KV1SaveFile(w);
  auto size = static_cast<size_t>(std::filesystem::file_size(path));
  std::vector<char> bytes(size);
  std::string copy = path + ".raw";
  for (auto _ : state) {
    int out = open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    benchmark::DoNotOptimize(write(out, bytes.data(), size));
    fsync(out);
    close(out);
    int in = open(copy.c_str(), O_RDONLY);
    benchmark::DoNotOptimize(read(in, bytes.data(), size));
    close(in);
  }
  std::filesystem::remove(copy);
  SetPerColumn(state, int64_t{tables} * kColumns);
}
BENCHMARK(BM_RawFileBytes)->Apply(ModelSizes);

}  // namespace
