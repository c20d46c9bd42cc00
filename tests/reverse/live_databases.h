// The live databases of the kelvo command tests: a fresh SQLite file or PostgreSQL
// database with its data source, statements run on it, its schema read back, and gen:20
// deployed on it with kelvo run.
#pragma once

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace reverse_test {

using kvo_test::run_program;

// One engine's database: made empty, changed with statements, its schema read back.
class Engine {
 public:
  virtual ~Engine() = default;
  virtual bool available(std::string* why) = 0;
  // A fresh empty database and its DSN.
  virtual std::string fresh(const std::string& name) = 0;
  virtual bool exec(const std::string& sql) = 0;
  // The rows of a query, one a line, columns joined by "|".
  virtual std::string query(const std::string& sql) = 0;
  virtual std::string schema() = 0;
  virtual std::vector<std::string> run_options() = 0;
};

class SqliteEngine : public Engine {
 public:
  bool available(std::string*) override { return true; }
  std::string fresh(const std::string& name) override {
    auto& odbc = kvo_test::shared_odbc();
    file_ = odbc.dir().file(name + ".db");
    std::remove(file_.c_str());
    odbc.add_sqlite_dsn(name, file_);
    return name;
  }
  bool exec(const std::string& sql) override { return run_program({"sqlite3", file_, sql}) == 0; }
  std::string query(const std::string& sql) override {
    std::string out;
    run_program({"sqlite3", file_, sql}, &out);
    return out;
  }
  std::string schema() override {
    std::string out;
    run_program({"sqlite3", file_, ".schema"}, &out);
    return out;
  }
  std::vector<std::string> run_options() override {
    return {"--option", "SGO_PK_IN_CREATE=1", "--option", "SGO_FK_IN_CREATE=1"};
  }

 private:
  std::string file_;
};

class PostgresEngine : public Engine {
 public:
  bool available(std::string* why) override {
    auto& pg = kvo_test::shared_postgres();
    *why = pg.error();
    return pg.started();
  }
  std::string fresh(const std::string& name) override {
    auto& pg = kvo_test::shared_postgres();
    name_ = name;
    pg.psql("postgres", "DROP DATABASE IF EXISTS " + name);
    if (!pg.create_database(name)) return "";
    kvo_test::shared_odbc().add_postgres_dsn(name, pg.port(), name, "postgres");
    return name;
  }
  bool exec(const std::string& sql) override {
    return kvo_test::shared_postgres().psql(name_, sql) == 0;
  }
  std::string query(const std::string& sql) override {
    std::string out;
    run_program({"psql", "-X", "-q", "-t", "-A", "-h", "127.0.0.1", "-p",
                 std::to_string(kvo_test::shared_postgres().port()), "-U", "postgres", "-d", name_,
                 "-c", sql},
                &out);
    return out;
  }
  std::string schema() override {
    std::string out;
    run_program({"pg_dump", "-s", "-h", "127.0.0.1", "-p",
                 std::to_string(kvo_test::shared_postgres().port()), "-U", "postgres", name_},
                &out);
    // Without the random key of the dump's restrict lines, which differs on every dump.
    std::string kept, line;
    std::istringstream lines(out);
    while (std::getline(lines, line))
      if (line.rfind("\\restrict ", 0) != 0 && line.rfind("\\unrestrict ", 0) != 0)
        kept += line + "\n";
    return kept;
  }
  std::vector<std::string> run_options() override { return {"--login", "postgres"}; }

 private:
  std::string name_;
};

struct EngineCase {
  const char* label;
  Engine* (*make)();
};
const EngineCase kEngines[] = {
    {"SQLite", []() -> Engine* { return new SqliteEngine; }},
    {"PostgreSQL", []() -> Engine* { return new PostgresEngine; }},
};

// gen:20 deployed with kelvo run on a fresh database; its DSN, empty on failure.
inline std::string deploy(Engine& engine, const std::string& name) {
  std::string dsn = engine.fresh(name);
  if (dsn.empty()) return dsn;
  std::vector<std::string> args = {KELVO_CLI, "run", "gen:20", "--target", "171", "--connect", dsn};
  for (const std::string& o : engine.run_options()) args.push_back(o);
  std::string out;
  return run_program(args, &out) == 0 ? dsn : std::string();
}

}  // namespace reverse_test
