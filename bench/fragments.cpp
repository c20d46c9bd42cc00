// The DDL of single tables for companion tools: KVO_AppendFullCreateTable for every table
// of the generated model at 1,000 and 10,000 tables (SQL Server), beside one whole-model
// generation of the same model in the same run. "per_table" is the time of one table's
// call; it must stay within 1.3 times from 1,000 to 10,000 tables, and the calls of all
// tables within twice the whole script.
#include "kelvo/fragments.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/memory.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_window.h"
#include "model/att_name_dict.h"
#include "model/entity_record.h"
#include "model/model_delete.h"
#include "model/relationship_record.h"
#include "schemagen/command_list.h"
#include "schemagen/driver.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

class GeneratedDiagram {
 public:
  explicit GeneratedDiagram(int tables) {
    static bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = plain_proc;
      wc.cbWndExtra = sizeof(void*);
      wc.lpszClassName = "FragmentBenchWindow";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    window_ = CreateWindowEx(0, "FragmentBenchWindow", "", 0, 0, 0, 100, 100, nullptr, nullptr,
                             nullptr, nullptr);
    DiagramPropsCreate(window_);
    kvoSetCurrentWindow(window_);
    DiagramEntityRootCreate(window_);
    DiagramRelRootCreate(window_);
    AttNameDictCreate(window_);
    SetWindowProp(window_, 98, DBMS_SQLSERVER);
    KelvoSetWindowProp(window_, 55, 6);
    ok_ = KelvoBuildGeneratedModel(window_, tables) == 1;
    SchemaGenOptionsSetDefaults();
    SchemaGenSetOption(SGO_TRIGGERS, 0);
    int32_t count = 0;
    EntityRecord** all = kvoGetEntityList(window_, &count, 0, 0, 0, 1, 0, 0);
    tables_.assign(all, all + count);
    mem_free(all);
  }
  ~GeneratedDiagram() {
    ModelFree(window_);
    DiagramPropsFree(window_);
    DestroyWindow(window_);
  }
  bool ok() const { return ok_; }
  const std::vector<EntityRecord*>& tables() const { return tables_; }

 private:
  HWND window_;
  bool ok_ = false;
  std::vector<EntityRecord*> tables_;
};

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
}

void PerTable(benchmark::State& state) {
  state.counters["per_table"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every table's statements through the fragment call, into lists emptied per table.
void BM_FragmentEveryTable(benchmark::State& state) {
  GeneratedDiagram diagram(static_cast<int>(state.range(0)));
  if (!diagram.ok()) return state.SkipWithError("the model could not be built");
  // The first run settles the tables' index derivations, as a whole script's does.
  mem_free(SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr));
  KvoFragmentLists lists = {};
  for (int word :
       {KVO_FRAGMENT_MAIN, KVO_FRAGMENT_FK, KVO_FRAGMENT_PROCEDURES, KVO_FRAGMENT_TRIGGERS})
    lists[word] = reinterpret_cast<intptr_t>(kvoCommandsNew());
  for (auto _ : state) {
    for (EntityRecord* table : diagram.tables()) {
      KVO_AppendFullCreateTable(lists, table, 0);
      for (intptr_t word : lists)
        if (word) SchemaCommandsDelete(reinterpret_cast<SchemaCommands*>(word));
    }
  }
  for (intptr_t word : lists) kvoCommandsDelete(reinterpret_cast<SchemaCommands*>(word));
  PerTable(state);
}
BENCHMARK(BM_FragmentEveryTable)->Apply(Sizes);

// The baseline: the whole model's script in one run.
void BM_FragmentBaselineWholeScript(benchmark::State& state) {
  GeneratedDiagram diagram(static_cast<int>(state.range(0)));
  if (!diagram.ok()) return state.SkipWithError("the model could not be built");
  mem_free(SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, nullptr, nullptr, nullptr,
                          nullptr, nullptr, nullptr, nullptr));
  for (auto _ : state) {
    hstring text = SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(text);
    mem_free(text);
  }
  PerTable(state);
}
BENCHMARK(BM_FragmentBaselineWholeScript)->Apply(Sizes);

}  // namespace
