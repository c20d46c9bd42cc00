// A compare that finds nothing: `kelvo compare gen:N` against the PostgreSQL database that
// gen:N's DDL made, N = 1,000 and 10,000, beside pg_dump -s of the same database, both run
// as the programs a user runs. Every table's columns come from one read-ahead of the
// catalogue, so the time per table stays the same from 1,000 to 10,000 tables; a row that
// finds any difference fails.
#include <benchmark/benchmark.h>

#include <string>

#include "tests/support/odbc_env.h"

namespace {

// The database gen:N's DDL made on the private cluster, made once per N; empty when it
// cannot be.
std::string deployed_dsn(int tables) {
  static std::string made[2];
  static bool tried[2];
  int slot = tables == 1000 ? 0 : 1;
  if (tried[slot]) return made[slot];
  tried[slot] = true;
  auto& odbc = kvo_test::shared_odbc();
  auto& pg = kvo_test::shared_postgres();
  std::string name = "cmpgen" + std::to_string(tables);
  if (!pg.started() || !pg.create_database(name)) return "";
  std::string script = odbc.dir().file(name + ".sql"), out;
  std::string model = "gen:" + std::to_string(tables);
  if (kvo_test::run_program({KELVO_CLI, "ddl", model, "--target", "171", "--out", script}, &out) !=
      0)
    return "";
  if (kvo_test::run_program({"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()),
                             "-U", "postgres", "-d", name, "-v", "ON_ERROR_STOP=1", "-f", script},
                            &out) != 0)
    return "";
  odbc.add_postgres_dsn(name, pg.port(), name, "postgres");
  made[slot] = name;
  return name;
}

void BM_PgDumpSchema(benchmark::State& state) {
  std::string dsn = deployed_dsn(static_cast<int>(state.range(0)));
  if (dsn.empty()) return state.SkipWithError("no PostgreSQL database");
  auto& pg = kvo_test::shared_postgres();
  for (auto _ : state) {
    std::string out;
    if (kvo_test::run_program({"pg_dump", "-s", "-h", "127.0.0.1", "-p", std::to_string(pg.port()),
                               "-U", "postgres", dsn},
                              &out) != 0)
      return state.SkipWithError("pg_dump failed");
  }
  state.counters["per_table"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_CompareNoOp(benchmark::State& state) {
  int tables = static_cast<int>(state.range(0));
  std::string dsn = deployed_dsn(tables);
  if (dsn.empty()) return state.SkipWithError("no PostgreSQL database");
  std::string model = "gen:" + std::to_string(tables);
  for (auto _ : state) {
    std::string out;
    int rc = kvo_test::run_program({KELVO_CLI, "compare", model, dsn, "--target", "171"}, &out);
    if (rc != 0 || out.find("\ndifferences: 0\n") == std::string::npos)
      return state.SkipWithError("the compare found a difference or failed");
  }
  state.counters["per_table"] = benchmark::Counter(
      static_cast<double>(tables),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PgDumpSchema)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_CompareNoOp)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace
