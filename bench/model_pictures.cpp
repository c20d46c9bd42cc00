// Saving and opening a model of 10,000 tables of 10 columns whose every table shows one
// 64 x 64 picture of the model's picture library as its icon, beside the same model
// without icons, in the same run (arg 1: with icons, 0: without). Icons cost one 16-bit
// reference per table each way, so both rows should stay close.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "foundation/bitmap_library.h"
#include "model/attribute.h"
#include "persist/kv1_format.h"
#include "persist/kv1_io.h"
#include "tests/support/model_window.h"

namespace {

constexpr int kTables = 10000;
constexpr int kColumns = 10;

// The process id in the name keeps two runs at the same time from writing over each other's files.
std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("kelvo-bench-pictures-" + std::to_string(getpid()) + "-" + name))
      .string();
}

// A 64 x 64 picture file of 24 bits per pixel.
std::string PictureFile() {
  std::string path = TempPath("logo.bmp");
  // A row of 64 * 3 = 192 bytes is already a multiple of four, as BMP rows must be, so no padding
  // is added; the image takes 192 * 64 = 12288 bytes.
  const uint32_t row = 64 * 3, image = row * 64;
  std::vector<unsigned char> b(14 + 40 + image, 0);
  // Writes the low byte first, as BMP needs, whatever the byte order of the host.
  auto put32 = [&b](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<uint32_t>(b.size()));
  // The pixels start after the two headers: 14 + 40 = 54.
  put32(10, 54);
  put32(14, 40);
  put32(18, 64);
  put32(22, 64);
  // Planes and bits per pixel are 16-bit fields; their high bytes stay zero from the vector's
  // fill.
  b[26] = 1;
  b[28] = 24;
  put32(34, image);
  for (uint32_t i = 0; i < image; ++i) b[54 + i] = static_cast<unsigned char>(i * 7);
  // The temporary stream is closed at the end of this statement, so the bytes are written out
  // before the caller loads the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return path;
}

HWND Model(bool icons) {
  static std::map<bool, HWND> models;
  // A reference into the map, null on first use: assigning w below also stores the window, so
  // later calls with the same flag return the model already built.
  HWND& w = models[icons];
  if (w) return w;
  w = fuzz::model_window_open();
  UdsRow logo = nullptr;
  if (icons) {
    std::string picture = PictureFile();
    logo = BitmapsLoadFile(BitmapsGet(w, 1), picture.c_str());
    std::filesystem::remove(picture);
  }
  for (int t = 0; t < kTables; ++t) {
    EntityRecord* e = EntCreate(w, ENT_INDEPENDENT, false, false);
    std::string base = "T" + std::to_string(t);
    EntSetNameChecked(e, base.c_str(), false);
    for (int c = 0; c < kColumns; ++c)
      AttInsertByName(e, (base + "_c" + std::to_string(c)).c_str(),
                      c == 0 ? KEY_PRIMARY : KEY_NON_KEY, c, nullptr, false);
    // Every table points at the same library row, or at null in the model without icons.
    e->logical_icon = logo;
  }
  return w;
}

void BM_SaveWithIcons(benchmark::State& state) {
  bool icons = state.range(0) != 0;
  HWND w = Model(icons);
  std::string path = TempPath(icons ? "icons.KV1" : "plain.KV1");
  // A model taken from the map is returned without being made current, so that is done here.
  kvoSetCurrentWindow(w);
  KelvoSetFileName(w, path.c_str());
  for (auto _ : state)
    if (!KV1SaveFile(w)) state.SkipWithError("the save failed");
}
BENCHMARK(BM_SaveWithIcons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_OpenWithIcons(benchmark::State& state) {
  bool icons = state.range(0) != 0;
  HWND w = Model(icons);
  std::string path = TempPath(icons ? "icons.KV1" : "plain.KV1");
  kvoSetCurrentWindow(w);
  KelvoSetFileName(w, path.c_str());
  // Saved once outside the timed loop, so this row does not depend on the save rows having run.
  if (!KV1SaveFile(w)) state.SkipWithError("the save failed");
  for (auto _ : state) {
    // Opening and closing the window stay off the clock, and each pass reads into a fresh one.
    state.PauseTiming();
    HWND into = fuzz::model_window_open();
    state.ResumeTiming();
    int changed = 0;
    if (!KV1ReadModel(into, path.c_str(), &changed)) state.SkipWithError("the open failed");
    state.PauseTiming();
    fuzz::model_window_close(into);
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_OpenWithIcons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
