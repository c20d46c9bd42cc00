// Drawing 10,000 boxes with text, as the paint driver draws entity boxes: on the image
// backend (cairo glyphs, pixel raster operations) beside the same calls on the recording
// backend, and the ratio of the two measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "kelvo/win_gdi.h"

namespace {

constexpr int kBoxes = 10000;

// The calls of one diagram: per box a filled rectangle, its name and a separator line.
void draw_boxes(HDC dc) {
  LOGFONT lf{};
  lf.lfHeight = -13;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT font = CreateFontIndirect(&lf);
  HBRUSH fill = CreateSolidBrush(RGB(255, 255, 220));
  HGDIOBJ old_font = SelectObject(dc, font);
  HGDIOBJ old_brush = SelectObject(dc, fill);
  SetBkMode(dc, TRANSPARENT);
  char name[32];
  for (int i = 0; i < kBoxes; ++i) {
    int x = (i % 25) * 80, y = (i / 25 % 37) * 40;
    Rectangle(dc, x + 2, y + 2, x + 78, y + 38);
    int n = std::snprintf(name, sizeof name, "Entity %d", i);
    TextOut(dc, x + 6, y + 5, name, n);
    MoveToEx(dc, x + 2, y + 21, nullptr);
    LineTo(dc, x + 78, y + 21);
  }
  SelectObject(dc, old_brush);
  SelectObject(dc, old_font);
  DeleteObject(fill);
  DeleteObject(font);
}

HDC make_dc(bool image) {
  return image ? kvoCreateImageDC(2000, 1500, 96) : kvoCreateRecordingDC(2000, 1500, 96);
}

void BM_DrawBoxes(benchmark::State& state) {
  bool image = state.range(0) == 1;
  HDC dc = make_dc(image);
  for (auto _ : state) {
    kvoGdiClearRecord(dc);
    draw_boxes(dc);
  }
  state.SetLabel(image ? "image" : "recording");
  state.SetItemsProcessed(state.iterations() * kBoxes);
  DeleteDC(dc);
}
BENCHMARK(BM_DrawBoxes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both backends in each iteration, timed separately: image_ms, recording_ms and their ratio.
void BM_DrawBoxesImageOverRecording(benchmark::State& state) {
  HDC image = make_dc(true), rec = make_dc(false);
  double image_s = 0, rec_s = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    draw_boxes(image);
    auto t1 = std::chrono::steady_clock::now();
    kvoGdiClearRecord(rec);
    draw_boxes(rec);
    auto t2 = std::chrono::steady_clock::now();
    image_s += std::chrono::duration<double>(t1 - t0).count();
    rec_s += std::chrono::duration<double>(t2 - t1).count();
  }
  double n = static_cast<double>(state.iterations());
  state.counters["image_ms"] = 1000 * image_s / n;
  state.counters["recording_ms"] = 1000 * rec_s / n;
  state.counters["ratio"] = rec_s > 0 ? image_s / rec_s : 0;
  DeleteDC(image);
  DeleteDC(rec);
}
BENCHMARK(BM_DrawBoxesImageOverRecording)->Unit(benchmark::kMillisecond);

}  // namespace
