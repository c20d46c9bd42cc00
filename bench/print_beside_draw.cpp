// kelvo print gen:1000 as a user runs it, one page holding the whole diagram and on letter
// pages, beside kelvo draw gen:1000 drawing the same diagram as one PDF picture. Every row
// is the wall time of one whole program run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/odbc_env.h"

namespace {

std::string out_file(const char* name) {
  static const std::string folder = [] {
    std::string f = (std::filesystem::temp_directory_path() / "kelvo-print-bench-XXXXXX").string();
    return mkdtemp(f.data()) ? f : std::string();
  }();
  return folder + "/" + name;
}

void run(benchmark::State& state, const std::vector<std::string>& args) {
  for (auto _ : state)
    if (kvo_test::run_program(args) != 0) state.SkipWithError((args[1] + " failed").c_str());
  std::filesystem::remove(args.back());
}

void BM_KelvoDrawPdf(benchmark::State& state) {
  run(state, {KELVO_CLI, "draw", "gen:1000", "--pdf", out_file("draw.pdf")});
}
void BM_KelvoPrintFit(benchmark::State& state) {
  run(state, {KELVO_CLI, "print", "gen:1000", "--fit", "--out", out_file("fit.pdf")});
}
void BM_KelvoPrintLetterPages(benchmark::State& state) {
  run(state, {KELVO_CLI, "print", "gen:1000", "--paper", "letter", "--out", out_file("pages.pdf")});
}

}  // namespace

BENCHMARK(BM_KelvoDrawPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KelvoPrintFit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_KelvoPrintLetterPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
