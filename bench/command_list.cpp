// The typed command list of a generation run at 1,000 and 10,000 tables (five statements a
// table): building the list, joining it into one text and writing it into a script file,
// each beside a std::string doing the same joining in the same run. Joining must stay
// linear in the length of the script.
#include "schemagen/command_list.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "foundation/memory.h"

namespace {

constexpr int kStatementsPerTable = 5;

std::string statement(int table, int n) {
  return "\r\nCREATE TABLE T" + std::to_string(table) + "_" + std::to_string(n) +
         " (\r\n       id INTEGER NOT NULL,\r\n       name VARCHAR(40)\r\n);\r\n";
}

void fill(SchemaCommands* list, int tables) {
  SchemaCommandsInit(list, DBMS_ORACLE);
  for (int t = 0; t < tables; ++t)
    for (int n = 0; n < kStatementsPerTable; ++n)
      SchemaCommandsAdd(list, SCT_CREATE_TABLE, kvostr_dup(statement(t, n).c_str()));
}

void BM_JoinCommandList(benchmark::State& state) {
  int tables = static_cast<int>(state.range(0));
  for (auto _ : state) {
    SchemaCommands list;
    fill(&list, tables);
    hstring text = SchemaCommands2String(&list, 1, nullptr);
    benchmark::DoNotOptimize(text);
    mem_free(text);
  }
  state.SetItemsProcessed(state.iterations() * tables);
}
BENCHMARK(BM_JoinCommandList)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_JoinBaselineString(benchmark::State& state) {
  int tables = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<std::string> texts;
    for (int t = 0; t < tables; ++t)
      for (int n = 0; n < kStatementsPerTable; ++n) texts.push_back(statement(t, n));
    std::string joined;
    for (const std::string& s : texts) joined += s;
    benchmark::DoNotOptimize(joined.data());
  }
  state.SetItemsProcessed(state.iterations() * tables);
}
BENCHMARK(BM_JoinBaselineString)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriteScriptFile(benchmark::State& state) {
  int tables = static_cast<int>(state.range(0));
  char dir[] = "/tmp/kelvo_bench_script_XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  std::string path = std::string(dir) + "/schema.sql";
  SchemaCommands list;
  fill(&list, tables);
  for (auto _ : state) benchmark::DoNotOptimize(SchemaCommandsWriteFile(&list, path.c_str()));
  SchemaCommandsDelete(&list);
  std::remove(path.c_str());
  rmdir(dir);
  state.SetItemsProcessed(state.iterations() * tables);
}
BENCHMARK(BM_WriteScriptFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
