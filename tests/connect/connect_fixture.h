// The connection suite's fixture: a private driver-manager configuration with an SQLite
// DSN on a temporary file and, on request, a PostgreSQL DSN on the shared private
// cluster; connections opened through the dispatch, and the server messages they report.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "connect/server.h"
#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace kvo_test {

struct ServerMessage {
  std::string text;
  intptr_t number;
  std::string state;
};

// The driver manager reads its configuration folder once per process: the private one is
// set before any test of the program can load the driver manager.
inline const bool kPrivateOdbcReady = (shared_odbc(), true);

class ConnectTest : public testing::Test {
 protected:
  // Every test starts on an empty SQLite database and an empty PostgreSQL database.
  void SetUp() override {
    sqlite_file_ = odbc_.dir().file("kelvo.db");
    std::remove(sqlite_file_.c_str());
    odbc_.add_sqlite_dsn("kvo_sqlite", sqlite_file_);
    kvoAutoClearRecord();
  }
  void TearDown() override {
    for (ServerRecord*& c : open_) {
      if (c) serverCloseDatabase(c);
      serverCleanup(&c);
    }
  }

  // The PostgreSQL DSN "kvo_pg" on database "kelvo" of the shared cluster; false when no
  // cluster can run here (the test then fails or is skipped by KVO_LIVE_ENGINE).
  bool with_postgres() {
    PostgresCluster& pg = shared_postgres();
    if (!pg.started()) return false;
    if (!pg_fresh_) {
      pg.psql("postgres", "DROP DATABASE IF EXISTS kelvo");
      pg_fresh_ = pg.create_database("kelvo");
    }
    odbc_.add_postgres_dsn("kvo_pg", pg.port(), "kelvo", "postgres");
    return pg_fresh_;
  }

  // A copy of the probe library under a name no earlier test used, in folder: a library
  // stays loaded once loaded, and only a first load runs the probe's constructor, so each
  // test that looks for the probe's mark hands the driver manager a copy of its own.
  static std::string fresh_probe_library(const TempDir& folder) {
    static int copies = 0;
    std::string copy =
        folder.file("probe-" + std::to_string(getpid()) + "-" + std::to_string(++copies) + ".so");
    std::error_code ec;
    std::filesystem::copy_file(KELVO_PROBE_LIBRARY, copy,
                               std::filesystem::copy_options::overwrite_existing, ec);
    return ec ? std::string() : copy;
  }

  // Why with_postgres() is false.
  static std::string postgres_reason() {
    const std::string& why = shared_postgres().error();
    return why.empty() ? std::string("the test database could not be made") : why;
  }
  // Whether the SQLite ODBC driver the private configuration names is installed.
  static bool sqlite_driver_found() { return !find_odbc_driver("libsqlite3odbc.so").empty(); }
  static constexpr const char* kNoSqliteDriver =
      "the SQLite ODBC driver (libsqlite3odbc.so) is not installed";

  // A record of the kind and DBMS whose driver is set up; null when the set-up failed.
  ServerRecord* create(int kind, DbmsId dbms) {
    ServerRecord* c = nullptr;
    int rc = serverCreate(&c, 0, nullptr, kind, dbms, 0, nullptr);
    open_.push_back(c);
    if (c) serverSetMsgCallback(c, &ConnectTest::collect);
    return rc == 0 ? c : nullptr;
  }
  // A record logged on to the data source; null on failure.
  ServerRecord* connect(const char* dsn, int kind = 19, DbmsId dbms = 171,
                        const char* login = nullptr, const char* password = nullptr) {
    ServerRecord* c = create(kind, dbms);
    if (!c || serverOpenDatabase(c, dsn, login, password, nullptr) != 0) return nullptr;
    return c;
  }
  // Runs a statement (drained); true on success.
  static bool exec(ServerRecord* c, const char* sql) {
    return serverExecStatement(c, kvostr_dup(sql), 1, nullptr, 0) == 1;
  }

  static void collect(ServerRecord*, const char* text, intptr_t number, intptr_t state) {
    messages().push_back(
        {text ? text : "", number, state ? reinterpret_cast<const char*>(state) : ""});
  }
  static std::vector<ServerMessage>& messages() {
    static std::vector<ServerMessage> list;
    return list;
  }
  static std::vector<std::string> message_boxes() {
    std::vector<std::string> texts;
    for (int i = 0; i < kvoAutoMessageBoxCount(); ++i)
      texts.push_back(kvoAutoMessageBoxAt(i)->text);
    return texts;
  }

  OdbcSandbox& odbc_ = shared_odbc();
  std::string sqlite_file_;
  bool pg_fresh_ = false;
  std::vector<ServerRecord*> open_;

 public:
  ConnectTest() { messages().clear(); }
};

}  // namespace kvo_test
