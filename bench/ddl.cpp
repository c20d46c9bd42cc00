// DDL generation of the generated model (a chain of tables of nine columns each) at
// 1,000 and 10,000 tables for ORACLE: the whole script as one text and written into a
// script file; beside a baseline that builds the same text with std::string in the same
// run. Each row gives its time per column ("per_column"), which must stay under 1 µs and
// must not grow with the model; RI triggers are left out (they have a benchmark of their
// own). The text and file rows time the runs of a model whose
// index derivations have settled; a row of its own times the first two runs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "foundation/memory.h"
#include "kelvo/schemagen.h"
#include "kelvo/win_window.h"
#include "model/att_name_dict.h"
#include "model/entity_record.h"
#include "model/model_delete.h"
#include "model/relationship_record.h"
#include "schemagen/driver.h"
#include "schemagen/options.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

constexpr int kColumnsPerTable = 10;  // key, eight columns, migrated key

LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

// A diagram window with the generated model, current while it lives.
class GeneratedDiagram {
 public:
  explicit GeneratedDiagram(int tables) {
    static bool registered = [] {
      WNDCLASS wc{};
      wc.lpfnWndProc = plain_proc;
      wc.cbWndExtra = sizeof(void*);
      wc.lpszClassName = "DdlBenchWindow";
      return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    window_ = CreateWindowEx(0, "DdlBenchWindow", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr,
                             nullptr);
    DiagramPropsCreate(window_);
    kvoSetCurrentWindow(window_);
    DiagramEntityRootCreate(window_);
    DiagramRelRootCreate(window_);
    AttNameDictCreate(window_);
    SetWindowProp(window_, 98, DBMS_ORACLE);
    KelvoSetWindowProp(window_, 55, 7);
    ok_ = KelvoBuildGeneratedModel(window_, tables) == 1;
    SchemaGenOptionsSetDefaults();
    // Tables, columns and keys alone: the RI triggers of the default options have a
    // benchmark of their own beside the scripts without them.
    SchemaGenSetOption(SGO_TRIGGERS, 0);
  }
  ~GeneratedDiagram() {
    ModelFree(window_);
    DiagramPropsFree(window_);
    DestroyWindow(window_);
  }
  bool ok() const { return ok_; }

 private:
  HWND window_;
  bool ok_ = false;
};

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void PerColumn(benchmark::State& state) {
  double columns = static_cast<double>(state.range(0)) * kColumnsPerTable;
  state.counters["per_column"] = benchmark::Counter(
      columns, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The script as one text; lf 1 breaks its lines with line feeds alone, as a script file's
// run does.
hstring script_text(int16_t lf = 0) {
  return SchemaGenerate(nullptr, lf, kSchemaModeGenerate, nullptr, nullptr, nullptr, nullptr,
                        nullptr, nullptr, nullptr, nullptr);
}

// The first run of a model also makes its tables' index lists, and the second finds their
// derivations settled; the steady rows time the runs after them.
void first_two_runs() {
  mem_free(script_text());
  mem_free(script_text());
}

void BM_DdlScriptText(benchmark::State& state) {
  GeneratedDiagram diagram(static_cast<int>(state.range(0)));
  if (!diagram.ok()) return state.SkipWithError("the model could not be built");
  first_two_runs();
  for (auto _ : state) {
    hstring text = script_text();
    benchmark::DoNotOptimize(text);
    mem_free(text);
  }
  PerColumn(state);
}
BENCHMARK(BM_DdlScriptText)->Apply(Sizes);

// Writes the script file of a settled model again and again into a temporary folder: the
// model's script generated each time, or with made_once, the script made once before.
void script_file_rows(benchmark::State& state, bool made_once) {
  GeneratedDiagram diagram(static_cast<int>(state.range(0)));
  if (!diagram.ok()) return state.SkipWithError("the model could not be built");
  char dir[] = "/tmp/kelvo_bench_ddl_XXXXXX";
  if (!mkdtemp(dir)) return state.SkipWithError("no temporary folder");
  std::string path = std::string(dir) + "/schema.sql";
  first_two_runs();
  hstring text = made_once ? script_text(1) : nullptr;
  for (auto _ : state)
    benchmark::DoNotOptimize(SchemaGenToFile(path.c_str(), kSchemaModeGenerate, text, nullptr));
  mem_free(text);
  std::remove(path.c_str());
  rmdir(dir);
  PerColumn(state);
}

void BM_DdlScriptFile(benchmark::State& state) { script_file_rows(state, false); }
BENCHMARK(BM_DdlScriptFile)->Apply(Sizes);

// The file row without the generation: the script of the model, made once, written as the
// file row writes it (temporary file, conversion, hand-over to the disk, fsync, rename).
// Beside the text and file rows it tells the generation from what the disk adds.
void BM_DdlScriptFileWriteOnly(benchmark::State& state) { script_file_rows(state, true); }
BENCHMARK(BM_DdlScriptFileWriteOnly)->Apply(Sizes);

// The first two runs of a freshly built model, which also make its tables' index lists and
// settle their derivations; the model is built and freed outside the timing. Its time per
// column is that of one of the two runs.
void BM_DdlFirstTwoRuns(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto diagram = std::make_unique<GeneratedDiagram>(static_cast<int>(state.range(0)));
    if (!diagram->ok()) return state.SkipWithError("the model could not be built");
    state.ResumeTiming();
    first_two_runs();
    state.PauseTiming();
    diagram.reset();
    state.ResumeTiming();
  }
  double columns = static_cast<double>(state.range(0)) * kColumnsPerTable * 2;
  state.counters["per_column"] = benchmark::Counter(
      columns, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DdlFirstTwoRuns)->Apply(Sizes);

// The same statements built with std::string from plain arrays: what the text alone costs.
void BM_DdlBaselineString(benchmark::State& state) {
  int tables = static_cast<int>(state.range(0));
  static const char* const kTypes[] = {"CHAR(18)", "VARCHAR(20)", "INTEGER", "DATE"};
  for (auto _ : state) {
    std::string script;
    for (int t = 1; t <= tables; ++t) {
      char name[16];
      std::snprintf(name, sizeof name, "T%05d", t);
      script += "\r\nCREATE TABLE ";
      script += name;
      script += " (\r\n       ";
      script += name;
      script += "_ID            INTEGER NOT NULL";
      for (int c = 1; c <= 8; ++c) {
        std::string column = "C" + std::to_string(c);
        column.resize(20, ' ');
        script += ",\r\n       " + column + " " + kTypes[(c - 1) % 4] + " NULL";
      }
      script += "\r\n);\r\n\r\n\r\nALTER TABLE ";
      script += name;
      script += "\r\n       ADD  ( PRIMARY KEY (";
      script += name;
      script += "_ID) ) ;\r\n\r\n";
    }
    benchmark::DoNotOptimize(script.data());
  }
  PerColumn(state);
}
BENCHMARK(BM_DdlBaselineString)->Apply(Sizes);

}  // namespace
