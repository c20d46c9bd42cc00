// Reverse engineering of a generated 1,000-table PostgreSQL database (each table 10
// columns, a primary key, a UNIQUE constraint, a CHECK, an index, a comment and a foreign
// key to the previous table) beside pg_dump -s of the same database, in one run. The
// import reads the columns of all tables in one call, their comments in another, and on
// PostgreSQL the keys, indexes and foreign keys of all tables in one query each; elsewhere
// it spreads the per-table calls over several connections. The chain rows run the
// command a user runs, `kelvo reverse`, on a chain of 1,000 tables (each its own key `id`
// and a `parent_id` to the table before it) beside pg_dump -s, both as programs, with their
// peak memory.
#include "kelvo/reverse.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "dbms/dbms_neighbours.h"
#include "import_model.h"
#include "kelvo/dbms.h"
#include "kelvo/win_window.h"
#include "model/model_delete.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "tests/support/odbc_env.h"

namespace {

constexpr int kTables = 1000;

LRESULT plain_proc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); }

// Makes the database on the private cluster from the script psql runs; false when it cannot.
bool load_database(const std::string& name, const std::string& script) {
  auto& pg = kvo_test::shared_postgres();
  return kvo_test::run_program({"psql", "-X", "-q", "-h", "127.0.0.1", "-p",
                                std::to_string(pg.port()), "-U", "postgres", "-d", name, "-v",
                                "ON_ERROR_STOP=1", "-f", script}) == 0;
}

// The generated database on the private cluster, made once; empty when it cannot be.
const std::string& generated_dsn() {
  static std::string dsn;
  static bool tried = false;
  if (tried) return dsn;
  tried = true;
  auto& odbc = kvo_test::shared_odbc();
  auto& pg = kvo_test::shared_postgres();
  if (!pg.started() || !pg.create_database("gen1000")) return dsn;
  std::string path = odbc.dir().file("gen1000.sql");
  {
    std::ofstream sql(path);
    for (int i = 1; i <= kTables; ++i) {
      char t[16], p[16];
      std::snprintf(t, sizeof t, "t%04d", i);
      std::snprintf(p, sizeof p, "t%04d", i - 1);
      sql << "CREATE TABLE " << t << " (id int PRIMARY KEY, code varchar(20) NOT NULL UNIQUE,"
          << " qty int CHECK (qty > 0), price numeric(10,2), name varchar(80),"
          << " note varchar(200), made date, flag char(1), amount int8, parent int"
          << (i > 1 ? std::string(" REFERENCES ") + p + " (id)" : std::string()) << ");\n"
          << "CREATE INDEX " << t << "_name ON " << t << " (name);\n"
          << "COMMENT ON TABLE " << t << " IS 'table " << i << "';\n";
    }
  }
  if (!load_database("gen1000", path)) return dsn;
  odbc.add_postgres_dsn("gen1000", pg.port(), "gen1000", "postgres");
  dsn = "gen1000";
  return dsn;
}

// One import of every table into a fresh host model; the number of relationships built.
int reverse_once(const std::string& dsn, int connections) {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = plain_proc;
    wc.cbWndExtra = sizeof(void*);
    wc.lpszClassName = "ReverseBenchWindow";
    return RegisterClass(&wc) != 0;
  }();
  (void)registered;
  HWND window = CreateWindowEx(0, "ReverseBenchWindow", "", 0, 0, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  DiagramPropsCreate(window);
  kvoSetCurrentWindow(window);
  KelvoSetDBMS(window, DBMS_SMARTSTAR);
  int relationships = -1;
  {
    kvo_host::ImportModel model;
    for (int option : {121, 122, 123}) model.set_option(option, false);
    kvoSetKvooAPI(model.api());
    ServerRecord* c = nullptr;
    if (serverCreate(&c, 0, nullptr, 19, DBMS_SMARTSTAR, 0, nullptr) == 0 &&
        serverOpenDatabase(c, dsn.c_str(), nullptr, nullptr, nullptr) == 0) {
      serverSetCatalogConnections(connections);
      sql_import_init(nullptr, nullptr, 1, nullptr, 1);
      sql_import_load_tables(0, 0, 0, c, DBMS_SMARTSTAR);
      sql_import_done();
      relationships = model.count(kvo_host::ImportModel::OBJ_RELATIONSHIP);
      serverCloseDatabase(c);
    }
    serverCleanup(&c);
    kvoSetKvooAPI(nullptr);
  }
  dbms_load_window_datatype_table(window, 0, 0);
  DiagramPropsFree(window);
  DestroyWindow(window);
  return relationships;
}

void BM_PgDumpSchema(benchmark::State& state) {
  const std::string& dsn = generated_dsn();
  if (dsn.empty()) return state.SkipWithError("no PostgreSQL cluster");
  auto& pg = kvo_test::shared_postgres();
  for (auto _ : state) {
    std::string out;
    int rc = kvo_test::run_program({"pg_dump", "-s", "-h", "127.0.0.1", "-p",
                                    std::to_string(pg.port()), "-U", "postgres", "gen1000"},
                                   &out);
    if (rc != 0) return state.SkipWithError("pg_dump failed");
    benchmark::DoNotOptimize(out.size());
  }
}

void BM_Reverse(benchmark::State& state) {
  const std::string& dsn = generated_dsn();
  if (dsn.empty()) return state.SkipWithError("no PostgreSQL cluster");
  int connections = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int relationships = reverse_once(dsn, connections);
    if (relationships != kTables - 1) return state.SkipWithError("the import is incomplete");
  }
  state.counters["tables"] = kTables;
}

#ifdef KELVO_CLI
// The chain: each table its own key `id` and a non-key `parent_id` to the table before it.
const std::string& chain_dsn() {
  static std::string dsn;
  static bool tried = false;
  if (tried) return dsn;
  tried = true;
  auto& odbc = kvo_test::shared_odbc();
  auto& pg = kvo_test::shared_postgres();
  if (!pg.started() || !pg.create_database("chain1000") || !pg.create_database("chain_empty"))
    return dsn;
  std::string path = odbc.dir().file("chain1000.sql");
  {
    std::ofstream sql(path);
    for (int i = 0; i < kTables; ++i)
      sql << "CREATE TABLE c" << i << " (id int PRIMARY KEY, name varchar(40), parent_id int"
          << (i ? " REFERENCES c" + std::to_string(i - 1) + " (id)" : std::string()) << ");\n";
  }
  if (!load_database("chain1000", path)) return dsn;
  odbc.add_postgres_dsn("chain1000", pg.port(), "chain1000", "postgres");
  odbc.add_postgres_dsn("chain_empty", pg.port(), "chain_empty", "postgres");
  dsn = "chain1000";
  return dsn;
}

void BM_ChainPgDumpSchema(benchmark::State& state) {
  const std::string& dsn = chain_dsn();
  if (dsn.empty()) return state.SkipWithError("no PostgreSQL cluster");
  auto& pg = kvo_test::shared_postgres();
  long peak = 0;
  for (auto _ : state) {
    std::string out;
    if (kvo_test::run_program({"pg_dump", "-s", "-h", "127.0.0.1", "-p", std::to_string(pg.port()),
                               "-U", "postgres", "chain1000"},
                              &out, nullptr, &peak) != 0)
      return state.SkipWithError("pg_dump failed");
  }
  state.counters["tables"] = kTables;
  state.counters["peak_KB"] = static_cast<double>(peak);
}

// kelvo reverse of the chain, the diagram built: every table must come back whole (its own
// key and its foreign key, no column more). The peak memory per table leaves out what the
// command takes for an empty database.
void BM_ChainReverseWhole(benchmark::State& state) {
  const std::string& dsn = chain_dsn();
  if (dsn.empty()) return state.SkipWithError("no PostgreSQL cluster");
  std::string empty_out;
  long base = 0, peak = 0;
  kvo_test::run_program({KELVO_CLI, "reverse", "chain_empty", "--target", "171"}, &empty_out,
                        nullptr, &base);
  for (auto _ : state) {
    std::string out;
    if (kvo_test::run_program({KELVO_CLI, "reverse", dsn, "--target", "171"}, &out, nullptr,
                              &peak) != 0)
      return state.SkipWithError("kelvo reverse failed");
    state.PauseTiming();
    int whole = out.find("entity c0: id(key) name parent_id\n") != std::string::npos;
    for (int i = 1; i < kTables; ++i)
      whole += out.find("entity c" + std::to_string(i) + ": id(key) name parent_id(fk)\n") !=
               std::string::npos;
    state.ResumeTiming();
    if (whole != kTables) return state.SkipWithError("a table did not come back whole");
  }
  state.counters["tables"] = kTables;
  state.counters["peak_KB"] = static_cast<double>(peak);
  state.counters["KB_per_table"] = static_cast<double>(peak - base) / kTables;
}

BENCHMARK(BM_ChainPgDumpSchema)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ChainReverseWhole)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

BENCHMARK(BM_PgDumpSchema)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Reverse)->Arg(16)->Arg(8)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Reverse)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
