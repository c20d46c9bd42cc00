// Reading DDL scripts into the host's import model (no diagram): our own DDL of a generated
// N-table model (`kelvo ddl gen:N --target 171`) and pg_dump -s of a generated N-table
// PostgreSQL database (10 columns, a primary key, a CHECK, a UNIQUE constraint, an index, a
// comment and a foreign key to the previous table), beside lexing the dump alone; and the
// command a user runs on the dump, with its peak memory. N = 1,000 and 10,000: the cost per
// table should stay the same.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "import_model.h"
#include "kelvo/reverse.h"
#include "reverse/import_state.h"
#include "reverse/script/ddl_lexer.h"
#include "reverse/script/ddl_script.h"
#include "tests/support/odbc_env.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The schema dump of an N-table database, made once per N; empty when it cannot be.
const std::string& dump_file(int tables) {
  static std::map<int, std::string> files;
  auto found = files.find(tables);
  if (found != files.end()) return found->second;
  std::string& file = files[tables];
  auto& odbc = kvo_test::shared_odbc();
  auto& pg = kvo_test::shared_postgres();
  std::string name = "script" + std::to_string(tables);
  if (!pg.started() || !pg.create_database(name)) return file;
  std::string ddl = odbc.dir().file(name + ".sql");
  {
    std::ofstream sql(ddl);
    for (int i = 1; i <= tables; ++i) {
      char t[16], p[16];
      std::snprintf(t, sizeof t, "t%05d", i);
      std::snprintf(p, sizeof p, "t%05d", i - 1);
      sql << "CREATE TABLE " << t << " (id int PRIMARY KEY, code varchar(20) NOT NULL UNIQUE,"
          << " qty int CHECK (qty > 0), price numeric(10,2), name varchar(80),"
          << " note varchar(200), made date, flag char(1), amount int8, parent int"
          << (i > 1 ? std::string(" REFERENCES ") + p + " (id)" : std::string()) << ");\n"
          << "CREATE INDEX " << t << "_name ON " << t << " (name);\n"
          << "COMMENT ON TABLE " << t << " IS 'table " << i << "';\n";
    }
  }
  std::string port = std::to_string(pg.port());
  std::string dump = odbc.dir().file(name + "-dump.sql");
  if (kvo_test::run_program({"psql", "-X", "-q", "-h", "127.0.0.1", "-p", port, "-U", "postgres",
                             "-d", name, "-v", "ON_ERROR_STOP=1", "-f", ddl}) != 0 ||
      kvo_test::run_program({"pg_dump", "-s", "-h", "127.0.0.1", "-p", port, "-U", "postgres", "-f",
                             dump, name}) != 0)
    return file;
  file = dump;
  return file;
}

#ifdef KELVO_CLI
const std::string& generated_file(int tables) {
  static std::map<int, std::string> files;
  auto found = files.find(tables);
  if (found != files.end()) return found->second;
  std::string& file = files[tables];
  std::string path = kvo_test::shared_odbc().dir().file("gen" + std::to_string(tables) + ".sql");
  if (kvo_test::run_program({KELVO_CLI, "ddl", "gen:" + std::to_string(tables), "--target", "171",
                             "--out", path}) == 0)
    file = path;
  return file;
}
#endif

// One import of the script into a fresh host model; the number of tables built.
int parse_once(const std::string& text) {
  kvo_host::ImportModel model;
  kvoSetKvooAPI(model.api());
  sql_import_set_use_re_options(1);
  sql_import_init(nullptr, nullptr, 1, nullptr, 0);
  import_state().dbms = 171;
  import_state().statusOperation = 4017;
  sqlimpor_set_start_error_mode(2);
  FILE* stream = fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (stream) sqlimpor_import_file(stream, 0, nullptr);
  sqlimpor_set_start_error_mode(-1);
  import_state().statusOperation = 4021;
  sqlimpor_done();
  sql_import_done();
  int tables = model.count(kvo_host::ImportModel::OBJ_TABLE);
  kvoSetKvooAPI(nullptr);
  return tables;
}

void parse_rows(benchmark::State& state, const std::string& path) {
  auto tables = static_cast<int>(state.range(0));
  if (path.empty()) return state.SkipWithError("no script");
  std::string text = read_file(path);
  for (auto _ : state) {
    int built = parse_once(text);
    if (built < tables) return state.SkipWithError("the script was not read whole");
  }
  state.counters["tables"] = tables;
  // The time per table, in seconds.
  state.counters["per_table"] = benchmark::Counter(
      static_cast<double>(tables),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParseDump(benchmark::State& state) {
  parse_rows(state, dump_file(static_cast<int>(state.range(0))));
}

#ifdef KELVO_CLI
void BM_ParseGenerated(benchmark::State& state) {
  parse_rows(state, generated_file(static_cast<int>(state.range(0))));
}

// The resident memory of this process in KB, from its status file; 0 when unknown.
long own_resident_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// The command on the dump as a program, with its peak resident memory. A spawned program's
// peak starts at the high-water mark of the process that spawned it (the kernel carries it
// over the exec), and this one has held the larger parses before: its freed memory goes
// back and its mark is reset to what it holds now first, which is also printed
// (bench_rss_MB): a peak at that figure is this process's, not the command's.
void BM_CommandOnDump(benchmark::State& state) {
  const std::string& path = dump_file(static_cast<int>(state.range(0)));
  if (path.empty()) return state.SkipWithError("no script");
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  long own = own_resident_kb();
  long peak = 0;
  for (auto _ : state) {
    std::string out;
    if (kvo_test::run_program({KELVO_CLI, "reverse", "--script", path}, &out, nullptr, &peak) != 0)
      return state.SkipWithError("kelvo reverse --script failed");
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["bench_rss_MB"] = static_cast<double>(own) / 1024.0;
}
#endif

void BM_LexDump(benchmark::State& state) {
  const std::string& path = dump_file(static_cast<int>(state.range(0)));
  if (path.empty()) return state.SkipWithError("no script");
  std::string text = read_file(path);
  SqlKeywordTable keywords;
  for (auto _ : state) {
    SqlLexer lexer(text.data(), text.size(), 171, &keywords, 1);
    long tokens = 0;
    while (lexer.next().code != TK_END) ++tokens;
    benchmark::DoNotOptimize(tokens);
  }
}

BENCHMARK(BM_ParseDump)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LexDump)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
#ifdef KELVO_CLI
BENCHMARK(BM_ParseGenerated)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommandOnDump)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

}  // namespace
