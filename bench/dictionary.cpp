// The dictionary save beside the database's own bulk load: a generated model saved into a
// dictionary on the private PostgreSQL cluster, and the same rows (as one CSV file per
// table, taken from the first save) loaded into a second dictionary with psql \copy.
#include "kelvo/dictionary.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "connect/server.h"
#include "kelvo/connect.h"
#include "kelvo/schemagen.h"
#include "persist/dict/dict_tables.h"
#include "tests/support/model_window.h"
#include "tests/support/odbc_env.h"

namespace {

// A dictionary database on the private cluster, its tables made; empty when it cannot be.
std::string dictionary(const std::string& name) {
  auto& odbc = kvo_test::shared_odbc();
  auto& pg = kvo_test::shared_postgres();
  if (!pg.started() || !pg.create_database(name)) return "";
  odbc.add_postgres_dsn(name, pg.port(), name, "postgres");
  ServerRecord* c = nullptr;
  bool made = false;
  if (serverCreate(&c, 0, nullptr, 19, 171, 0, nullptr) == 0 &&
      serverOpenDatabase(c, name.c_str(), nullptr, nullptr, nullptr) == 0) {
    char why[256] = "";
    made = kvoDictCreate(c, why, sizeof why) == 1;
    serverCloseDatabase(c);
  }
  serverCleanup(&c);
  return made ? name : "";
}

struct Fixture {
  HWND window = nullptr;
  ServerRecord* c = nullptr;
  std::string copy_script;  // the psql script that loads the first save's rows again
};

// The model of n tables, a connection to its dictionary and the CSV files of its first save.
Fixture* fixture(int n) {
  static Fixture* made[2] = {};
  Fixture*& f = made[n > 1000 ? 1 : 0];
  if (f) return f->c ? f : nullptr;
  f = new Fixture;
  std::string saved = dictionary("dict_save_" + std::to_string(n));
  std::string copied = dictionary("dict_copy_" + std::to_string(n));
  if (saved.empty() || copied.empty()) return nullptr;
  f->window = fuzz::model_window_open();
  if (!f->window || KelvoBuildGeneratedModel(f->window, n) != 1) return nullptr;
  if (serverCreate(&f->c, 0, nullptr, 19, 171, 0, nullptr) != 0 ||
      serverOpenDatabase(f->c, saved.c_str(), nullptr, nullptr, nullptr) != 0) {
    f->c = nullptr;
    return nullptr;
  }
  KvoDictSave save{};
  save.name = "first";
  if (kvoDictSave(f->c, f->window, &save) != KVO_DICT_OK) {
    f->c = nullptr;
    return nullptr;
  }
  auto& odbc = kvo_test::shared_odbc();
  auto& pg = kvo_test::shared_postgres();
  std::string out_script = odbc.dir().file("out_" + std::to_string(n) + ".sql");
  f->copy_script = odbc.dir().file("in_" + std::to_string(n) + ".sql");
  std::ofstream out(out_script), in(f->copy_script);
  in << "BEGIN;\n";
  for (int i = 0; i < kDictTableCount; ++i) {
    std::string csv =
        odbc.dir().file(std::string(kDictTables[i].name) + "_" + std::to_string(n) + ".csv");
    out << "\\copy (SELECT * FROM " << kDictTables[i].name << " WHERE DIAG_ID = " << save.diagram_id
        << ") TO '" << csv << "' CSV\n";
    in << "\\copy " << kDictTables[i].name << " FROM '" << csv << "' CSV\n";
  }
  in << "COMMIT;\n";
  out.close();
  in.close();
  if (kvo_test::run_program({"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()),
                             "-U", "postgres", "-d", saved, "-f", out_script}) != 0) {
    f->c = nullptr;
    return nullptr;
  }
  f->copy_script = "-d " + copied + " " + f->copy_script;
  return f;
}

void BM_DictSave(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Fixture* f = fixture(n);
  if (!f) return state.SkipWithError("no PostgreSQL cluster or the first save failed");
  int64_t rows = 0;
  for (auto _ : state) {
    KvoDictSave save{};
    save.name = "bench";
    if (kvoDictSave(f->c, f->window, &save) != KVO_DICT_OK)
      return state.SkipWithError(save.message);
    rows = save.rows;
  }
  state.counters["rows"] = static_cast<double>(rows);
}

void BM_PsqlCopySameRows(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  Fixture* f = fixture(n);
  if (!f) return state.SkipWithError("no PostgreSQL cluster or the first save failed");
  auto& pg = kvo_test::shared_postgres();
  size_t space = f->copy_script.find(' ', 3);
  std::string database = f->copy_script.substr(3, space - 3);
  std::string script = f->copy_script.substr(space + 1);
  for (auto _ : state) {
    if (kvo_test::run_program({"psql", "-X", "-q", "-h", "127.0.0.1", "-p",
                               std::to_string(pg.port()), "-U", "postgres", "-d", database, "-f",
                               script}) != 0)
      return state.SkipWithError("psql \\copy failed");
  }
}

BENCHMARK(BM_DictSave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PsqlCopySameRows)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
