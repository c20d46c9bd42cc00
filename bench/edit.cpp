// Editing on the diagram as a user waits for it: a selection of 200 boxes of a generated
// model of 1,000 (and 10,000) tables dragged with the mouse one step at a time, the
// release of that drag (the relationships of the moved boxes laid out again and what
// changed repainted), and tab steps of in-place editing through an entity's attribute
// lines. A drag step must not cost more as the boxes that are not selected grow in number.
#include <benchmark/benchmark.h>

#include "bench/bench_diagram.h"
#include "diagram/selection.h"
#include "kelvo/diagram_state.h"
#include "kelvo/host_protocol.h"
#include "kelvo/render.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_gdi.h"
#include "kelvo/window_props.h"
#include "model/lookups.h"
#include "render/font_table.h"
#include "state/diagram_services.h"

namespace {

constexpr int kSelected = 200;

class EditDiagram : public bench::EmptyDiagram {
 public:
  explicit EditDiagram(int tables) {
    FontTableCreate();
    ColorTableCreate();
    ok_ = KelvoBuildGeneratedModel(window(), tables) == 1;
    HDC dc = GetDC(window());
    UpdateDiagram(window(), dc, 1);
    ReleaseDC(window(), dc);
    SetWindowProp(window(), 86, 16);
    SetWindowProp(window(), 88, 8);
  }
  ~EditDiagram() { FontTableFree(window()); }
  bool ok() const { return ok_; }

  // Selects the first boxes of the model list; the box pressed for the drag.
  EntityRecord* select(int count) {
    EntityRecord* last = nullptr;
    int n = 0;
    for (EntityRecord* e = DiagramFirstEntity(window()); e && n < count; e = e->next, ++n) {
      SelListToggle(window(), e, e->kind, 0, 1, 1);
      last = e;
    }
    return last;
  }
  void mouse(UINT message, int x, int y) {
    POINT p{x, y};
    HDC dc = GetDC(window());
    LPtoDP(dc, &p, 1);
    ReleaseDC(window(), dc);
    kvoTrackMouse(window(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, p.x, p.y, nullptr);
  }

 private:
  bool ok_ = false;
};

POINT inside(const EntityRecord* e) { return POINT{e->box.left + 5, e->box.top + 5}; }

void BM_EditDragStep(benchmark::State& state) {
  EditDiagram d(static_cast<int>(state.range(0)));
  if (!d.ok()) state.SkipWithError("the model could not be built");
  EntityRecord* pressed = d.select(kSelected);
  POINT at = inside(pressed);
  d.mouse(WM_LBUTTONDOWN, at.x, at.y);
  int step = 0;
  for (auto _ : state) {
    ++step;
    // Back and forth over a few hundred units, so the boxes stay inside the diagram.
    int dx = (step / 50) % 2 ? 50 - step % 50 : step % 50;
    d.mouse(WM_MOUSEMOVE, at.x + dx * 4, at.y + dx * 2);
  }
  // 1 when the steps dragged the selection (and not a rubber band).
  state.counters["box_drag"] = static_cast<double>(GetWindowProp(d.window(), 36));
  d.mouse(WM_LBUTTONUP, at.x, at.y);
}
BENCHMARK(BM_EditDragStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EditDragRelease(benchmark::State& state) {
  EditDiagram d(static_cast<int>(state.range(0)));
  if (!d.ok()) state.SkipWithError("the model could not be built");
  EntityRecord* pressed = d.select(kSelected);
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    POINT at = inside(pressed);
    int sign = round++ % 2 ? -1 : 1;
    d.mouse(WM_LBUTTONDOWN, at.x, at.y);
    for (int i = 1; i <= 100; ++i) d.mouse(WM_MOUSEMOVE, at.x + sign * i * 3, at.y + sign * i);
    if (!GetWindowProp(d.window(), 36)) state.SkipWithError("the steps dragged no box");
    state.ResumeTiming();
    d.mouse(WM_LBUTTONUP, at.x + sign * 300, at.y + sign * 100);
  }
}
BENCHMARK(BM_EditDragRelease)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EditTabSteps(benchmark::State& state) {
  EditDiagram d(1000);
  if (!d.ok()) state.SkipWithError("the model could not be built");
  EntityRecord* e = DiagramFirstEntity(d.window());
  KelvoSetDisplayLevel(d.window(), 1);
  InplaceEditInfo info{};
  POINT at = inside(e);
  if (!GetSelObjectInfo(d.window(), 0, at.x, at.y, &info)) state.SkipWithError("no item to edit");
  int64_t moved = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      if (GetNextObjectInfo(d.window(), &info, 0, 0, 0, 0)) {
        ++moved;
      } else {
        GetSelObjectInfo(d.window(), 0, at.x, at.y, &info);
      }
    }
  }
  kvoFreeMem(info.text);
  // Every step moved on to the next line (none ended the editing).
  state.counters["moved"] =
      benchmark::Counter(static_cast<double>(moved), benchmark::Counter::kAvgIterations);
  state.counters["per_step"] = benchmark::Counter(
      1000, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EditTabSteps)->Unit(benchmark::kMillisecond);

}  // namespace
