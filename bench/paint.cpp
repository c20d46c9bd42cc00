// Painting a generated model of 1,000 and 10,000 tables on the recording backend (recording
// off), and condensing its font table as every save does; beside a baseline that draws one
// rectangle per box directly. The cost per box must stay the same as the model grows.
#include "render/paint.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_diagram.h"
#include "kelvo/win_gdi_backend.h"
#include "kelvo/win_window.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/model_indexes.h"
#include "model/relationship_record.h"
#include "render/font_table.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// A diagram window with its default font table and a model whose boxes are laid out on a
// grid.
class Diagram : public bench::EmptyDiagram {
 public:
  explicit Diagram(int tables) {
    HWND w = window();
    FontTableCreate();
    ColorTableCreate();
    // Tables with an attribute each, and relationships without key migration: the paint
    // and the condensing walk the same lists whatever the keys are.
    std::vector<EntityRecord*> made;
    for (int t = 0; t < tables; ++t) {
      EntityRecord* e = EntCreate(w, ENT_INDEPENDENT, false, false);
      AttInsertByName(e, ("c" + std::to_string(t)).c_str(), KEY_PRIMARY, 0, nullptr, false);
      made.push_back(e);
    }
    for (int r = 1; r < tables; ++r)
      RelCreate(w, nullptr, REL_NON_IDENTIFYING, made[r / 2], made[r], false, true);
    int i = 0;
    for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next, ++i) {
      LONG x = (i % 100) * 150, y = (i / 100) * 100;
      e->box = RECT{x, y, x + 120, y + 80};
      ModelIndexEntityBoxChanged(e);
      e->flags = 0;
    }
    for (RelationshipRecord* r = DiagramFirstRel(w); r; r = r->next) {
      r->flags = 0;
      r->route_style = 4;
      r->line_box = r->parent ? r->parent->box : RECT{};
    }
    dc_ = kvoCreateRecordingDC(800, 600, 96);
    kvoGdiSetRecording(dc_, FALSE);
  }
  ~Diagram() {
    DeleteDC(dc_);
    FontTableFree(window());
  }
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
};

void BM_PaintModel(benchmark::State& state) {
  Diagram d(static_cast<int>(state.range(0)));
  for (auto _ : state) DiagramDrawModel(d.window(), d.dc(), nullptr);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaintModel)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Baseline: one rectangle per box drawn directly on the same context.
void BM_PaintBaselineRectangles(benchmark::State& state) {
  Diagram d(static_cast<int>(state.range(0)));
  for (auto _ : state)
    for (EntityRecord* e = DiagramFirstEntity(d.window()); e; e = e->next)
      Rectangle(d.dc(), e->box.left, e->box.top, e->box.right, e->box.bottom);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PaintBaselineRectangles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CondenseFontTable(benchmark::State& state) {
  Diagram d(static_cast<int>(state.range(0)));
  for (auto _ : state) FontTableCondense();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CondenseFontTable)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
