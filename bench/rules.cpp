// The script of a generated model of 10,000 tables with a validation rule on every non-key
// column (100 rules shared), beside the same script without rules: one run each, so the two
// figures compare what the CHECK constraints add ("with/without" should stay within 1.5).
// Adding rules with a name lookup before each: its rows at 1,000 and 10,000 rules give the
// time per rule, which should not grow more than 1.3 times.
#include "domains/rules.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/rules.h"
#include "kelvo/schemagen.h"
#include "model/attribute.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "schemagen/driver.h"
#include "schemagen/options.h"
#include "state/window_props.h"
#include "tests/support/model_window.h"

namespace {

// The generated model on DB2/CS, with rules on its non-key columns or none; built once.
HWND Model(int tables, bool rules) {
  static std::map<std::pair<int, bool>, HWND> models;
  HWND& w = models[{tables, rules}];
  if (w) return w;
  w = fuzz::model_window_open();
  kvoSetCurrentWindow(w);
  SetWindowProp(w, 98, DBMS_DB2CS);
  KelvoSetWindowProp(w, 55, 2);
  KelvoBuildGeneratedModel(w, tables);
  if (!rules) return w;
  UdsRow shared[100];
  for (int i = 0; i < 100; ++i) {
    shared[i] = kvoValidRuleAdd(w, ("R" + std::to_string(i)).c_str(), 0, 0);
    kvoValidRuleSetMinValue(w, shared[i], std::to_string(i).c_str());
  }
  int n = 0;
  for (EntityRecord* e = DiagramFirstEntity(w); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (a->key_kind == KEY_NON_KEY)
        ColDomSetHandle(AttGetOrCreateLocalColDom(a, e), CDT_VALIDATION,
                        reinterpret_cast<intptr_t>(shared[n++ % 100]), 1);
  return w;
}

void Script(benchmark::State& state, bool rules) {
  HWND w = Model(static_cast<int>(state.range(0)), rules);
  kvoSetCurrentWindow(w);
  SchemaGenOptionsSetDefaults();
  SchemaGenSetOptionByName("SGO_PK_IN_CREATE", 1);
  for (auto _ : state) {
    hstring text = SchemaGenerate(nullptr, 0, kSchemaModeGenerate, nullptr, nullptr, nullptr,
                                  nullptr, nullptr, nullptr, nullptr, nullptr);
    benchmark::DoNotOptimize(text);
    mem_free(text);
  }
}

void BM_ScriptWithoutRules(benchmark::State& state) { Script(state, false); }
void BM_ScriptWithRules(benchmark::State& state) { Script(state, true); }
BENCHMARK(BM_ScriptWithoutRules)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ScriptWithRules)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_AddRulesWithLookup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  HWND w = fuzz::model_window_open();
  kvoSetCurrentWindow(w);
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) {
      std::string name = "RULE" + std::to_string(i);
      if (!kvoFindValidRuleByName(w, name.c_str())) kvoValidRuleAdd(w, name.c_str(), 0, 0);
    }
    state.PauseTiming();
    ValidRulesFree(w);
    state.ResumeTiming();
  }
  state.counters["per_rule"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  fuzz::model_window_close(w);
}
BENCHMARK(BM_AddRulesWithLookup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
