// Drawing a model of 1,000 and 10,000 tables (each a key, eight columns and the foreign key
// of a non-identifying relationship to the next table, in a square grid), as kelvo draw
// does it: the diagram update, the paint on an SVG picture, and the whole run to an SVG
// file (a PNG file too at 1,000). The model is built outside the timing; the counter
// "per_table" is the time per table, which must stay the same as the model grows.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "bench/bench_diagram.h"
#include "host/cli/grid_model.h"
#include "kelvo/host_protocol.h"
#include "kelvo/render.h"
#include "kelvo/win_gdi_backend.h"
#include "model/lookups.h"
#include "render/font_table.h"

namespace {

class GridDiagram : public bench::EmptyDiagram {
 public:
  explicit GridDiagram(int tables) : tables_(tables) {
    FontTableCreate();
    ColorTableCreate();
    ok_ = kvo_grid::BuildGridModel(window(), tables);
    HDC dc = picture(nullptr, false);
    UpdateDiagram(window(), dc, 1);
    RECT r{0, 0, 1, 1};
    FindDiagramExtent(window(), dc, &r);
    DeleteDC(dc);
    extent_ = RECT{0, 0, r.right + 40, r.bottom + 40};
    path_ = "/tmp/kelvo_bench_draw_" + std::to_string(getpid());
  }
  ~GridDiagram() {
    unlink((path_ + ".svg").c_str());
    unlink((path_ + ".png").c_str());
    FontTableFree(window());
  }
  bool ok() const { return ok_; }
  // A picture of the diagram's extent in the diagram's mapping.
  HDC picture(const char* svg_path, bool png) {
    int w = extent_.right > 0 ? extent_.right : 16, h = extent_.bottom > 0 ? extent_.bottom : 16;
    HDC dc = png ? kvoCreateImageDC(w, h, 96) : kvoCreateSvgDC(svg_path ? svg_path : "", w, h, 96);
    if (!dc && !svg_path) dc = kvoCreateRecordingDC(w, h, 96);
    if (!dc) return nullptr;
    SetMapMode(dc, MM_ANISOTROPIC);
    UnitPairs logical = GetLogicalDpi();
    SetWindowExtEx(dc, logical.x, logical.y, nullptr);
    ScaleDeviceUnits(dc, 0, 0);
    return dc;
  }
  const RECT& extent() const { return extent_; }
  std::string svg() const { return path_ + ".svg"; }
  std::string png() const { return path_ + ".png"; }
  int tables() const { return tables_; }

 private:
  int tables_;
  bool ok_ = false;
  RECT extent_{0, 0, 16, 16};
  std::string path_;
};

void per_table(benchmark::State& state, int tables) {
  state.counters["per_table"] = benchmark::Counter(
      tables, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_DrawUpdateDiagram(benchmark::State& state) {
  GridDiagram d(static_cast<int>(state.range(0)));
  if (!d.ok()) state.SkipWithError("the model could not be built");
  HDC dc = d.picture(nullptr, false);
  for (auto _ : state) UpdateDiagram(d.window(), dc, 1);
  DeleteDC(dc);
  per_table(state, d.tables());
}
BENCHMARK(BM_DrawUpdateDiagram)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DrawPaintSvg(benchmark::State& state) {
  GridDiagram d(static_cast<int>(state.range(0)));
  if (!d.ok()) state.SkipWithError("the model could not be built");
  for (auto _ : state) {
    HDC dc = d.picture(d.svg().c_str(), false);
    kvoPaint(d.window(), dc, &d.extent(), 1);
    DeleteDC(dc);
  }
  per_table(state, d.tables());
}
BENCHMARK(BM_DrawPaintSvg)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The whole run of kelvo draw after the model is built: update, paint, file.
void BM_DrawToSvgFile(benchmark::State& state) {
  GridDiagram d(static_cast<int>(state.range(0)));
  if (!d.ok()) state.SkipWithError("the model could not be built");
  for (auto _ : state) {
    HDC dc = d.picture(d.svg().c_str(), false);
    UpdateDiagram(d.window(), dc, 1);
    kvoPaint(d.window(), dc, &d.extent(), 1);
    if (!kvoFinishDC(dc)) state.SkipWithError("the SVG file could not be written");
    DeleteDC(dc);
  }
  per_table(state, d.tables());
}
BENCHMARK(BM_DrawToSvgFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_DrawToPngFile(benchmark::State& state) {
  GridDiagram d(static_cast<int>(state.range(0)));
  if (!d.ok()) state.SkipWithError("the model could not be built");
  for (auto _ : state) {
    HDC dc = d.picture(nullptr, true);
    UpdateDiagram(d.window(), dc, 1);
    kvoPaint(d.window(), dc, &d.extent(), 1);
    if (!kvoSaveDCPng(dc, d.png().c_str()))
      state.SkipWithError("the PNG file could not be written");
    DeleteDC(dc);
  }
  per_table(state, d.tables());
}
BENCHMARK(BM_DrawToPngFile)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
