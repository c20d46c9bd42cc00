// A synchronisation of a diagram with a live SQLite or PostgreSQL database, as the menu
// command runs it: a table and a column renamed in the model pair with the database's by
// their stored names as renames where the DBMS renames them (else as links), and the link
// the user chooses changes only the model's stored names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "connect/catalog/catalog_dispatch.h"
#include "connect/server.h"
#include "dbms/dbms_neighbours.h"
#include "foundation/memory.h"
#include "kelvo/automation.h"
#include "kelvo/connect.h"
#include "kelvo/dbms.h"
#include "kelvo/model.h"
#include "kelvo/synchronise.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_window.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/model_fixture.h"
#include "model/model_records.h"
#include "reverse/live_databases.h"
#include "reverse/repos_target.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"
#include "targets/case_exceptions.h"

namespace reverse_test {
namespace {

using kvo_test::run_program;

class CompareLive : public model_test::ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    kvoAutoClearRecord();
    KelvoSetDBMS(window, DBMS_SMARTSTAR);
    KelvoSetRepos(window, 50);
    SetWindowProp(window, 116, 0);
  }
  void TearDown() override {
    KelvoSetSQLHandle(window, nullptr);
    if (connection_) serverCloseDatabase(connection_);
    serverCleanup(&connection_);
    kvoResetSynchTypeUds(0);
    dbms_load_window_datatype_table(window, 0, 0);
    ModelTest::TearDown();
  }
  bool connect(const std::string& sql) {
    auto& odbc = kvo_test::shared_odbc();
    std::string file = odbc.dir().file("compare_live.db");
    std::remove(file.c_str());
    if (run_program({"sqlite3", file, sql}) != 0) return false;
    odbc.add_sqlite_dsn("compare_live", file);
    if (serverCreate(&connection_, 0, nullptr, 19, DBMS_SMARTSTAR, 50, nullptr) != 0) return false;
    if (serverOpenDatabase(connection_, "compare_live", nullptr, nullptr, nullptr) != 0)
      return false;
    KelvoSetSQLHandle(window, connection_);
    return true;
  }
  // The connection of the DBMS through ODBC to the engine's database of the one table.
  bool connect_engine(Engine& engine, const std::string& name, int32_t dbms, const char* sql) {
    std::string dsn = engine.fresh(name);
    if (dsn.empty() || !engine.exec(sql)) return false;
    KelvoSetDBMS(window, static_cast<DbmsId>(dbms));
    if (serverCreate(&connection_, 0, nullptr, 19, static_cast<DbmsId>(dbms), 50, nullptr) != 0)
      return false;
    if (serverOpenDatabase(connection_, dsn.c_str(), "postgres", nullptr, nullptr) != 0)
      return false;
    KelvoSetSQLHandle(window, connection_);
    return true;
  }
  void disconnect() {
    KelvoSetSQLHandle(window, nullptr);
    if (connection_) serverCloseDatabase(connection_);
    serverCleanup(&connection_);
  }
  // A selected table with stored name stored and its columns (name, last database name).
  EntityRecord* table(const char* name, const char* stored,
                      std::vector<std::pair<const char*, const char*>> columns) {
    EntityRecord* e = EntCreate(window, ENT_INDEPENDENT, false, false);
    EntSetName(e, kvostr_dup(name));
    TableSetName(e, name);
    kvoEntSetStoredName(e, stored, nullptr);
    e->display_membership = 1;
    int position = 0;
    for (auto& [column, last] : columns) {
      AttributeRecord* a =
          kvoInsertEA(window, 0, column, e, position++, 100, 0, nullptr, nullptr, 0);
      kvoAttSetLastDBColName(a, last);
    }
    return e;
  }

  ServerRecord* connection_ = nullptr;
};

struct Seen {
  std::vector<std::string> pairs;  // the changed pairs the dialogs selected
};

void link_changed(HWND dialog, int, void* context) {
  auto* seen = static_cast<Seen*>(context);
  HWND pairs = GetDlgItem(dialog, 16151);
  int n = static_cast<int>(SendMessage(pairs, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; ++i) {
    if (SendMessage(pairs, LB_GETSEL, i, 0) <= 0) continue;
    char text[256] = {};
    SendMessage(pairs, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    seen->pairs.push_back(text);
  }
  kvoAutoPress(dialog, 16148);
  kvoAutoPress(dialog, IDOK);
}

TEST_F(CompareLive, ARenamedTableAndColumnPairByStoredNameAsRenames) {
  ASSERT_TRUE(connect("CREATE TABLE orders (id INTEGER, qty INTEGER);"));
  EntityRecord* e = table("purchases", "orders", {{"id", "id"}, {"amount", "qty"}});
  Seen seen;
  kvoAutoOnDialog(16140, &link_changed, &seen);
  kvoAutoOnDialog(16150, &link_changed, &seen);
  kvoAutoOnDialog(
      15040, [](HWND dialog, int, void*) { kvoAutoPress(dialog, IDOK); }, nullptr);
  EXPECT_EQ(SyncDatabaseRun(window, nullptr), 1);
  kvoAutoOnDialog(16140, nullptr, nullptr);
  kvoAutoOnDialog(16150, nullptr, nullptr);
  kvoAutoOnDialog(15040, nullptr, nullptr);
  ASSERT_EQ(seen.pairs.size(), 2u);
  EXPECT_EQ(seen.pairs[0], "orders\t----->  update database\tpurchases");
  EXPECT_EQ(seen.pairs[1], "qty\t----->  update database\tamount");
  // Linked: the stored names stay the database's, the model's names its own.
  EXPECT_STREQ(kvoEntGetStoredName(e), "orders");
  EXPECT_STREQ(EntGetName(e), "purchases");
  EXPECT_EQ(SyncLastRunCount(0, 0), 1);
  EXPECT_EQ(SyncLastRunCount(1, 0), 2);
  // The database kept its names.
  std::string out;
  run_program({"sqlite3", kvo_test::shared_odbc().dir().file("compare_live.db"), ".schema"}, &out);
  EXPECT_EQ(out, "CREATE TABLE orders (id INTEGER, qty INTEGER);\n");
}

// The model's table and column renamed, the database's kept: where the DBMS renames that kind
// of object the pair is a rename ("----->"), else a link, on either engine.
TEST_F(CompareLive, TheRenameGatesOfTheDbmsDecideRenameOrLink) {
  const std::string rename = "\t----->  update database\t", link = "\tlink\t";
  struct Case {
    const char* label;
    int32_t dbms;
    bool tables, columns;
  } cases[] = {
      {"SMARTSTAR SQL2: both", 171, true, true},     {"ORACLE: tables only", 174, true, false},
      {"Red Brick: columns only", 191, false, true}, {"Paradox: neither", 187, false, false},
      {"dBASE III: neither", 181, false, false},     {"FoxPro: neither", 180, false, false},
      {"Clipper: neither", 182, false, false},       {"Access: neither", 186, false, false},
      {"AS/400: neither", 175, false, false},        {"Ingres: neither", 189, false, false},
  };
  // Names without owner: a PostgreSQL table's owner is its schema.
  SetWindowProp(window, 116, 0x80000);
  for (const EngineCase& engine_case : kEngines) {
    SCOPED_TRACE(engine_case.label);
    std::unique_ptr<Engine> engine(engine_case.make());
    std::string why;
    bool available = engine->available(&why);
    KVO_LIVE_ENGINE(engine_case.label, available, why);
    for (const Case& c : cases) {
      SCOPED_TRACE(c.label);
      ASSERT_TRUE(connect_engine(*engine, "compare_gates", c.dbms,
                                 "CREATE TABLE orders (id INTEGER, qty INTEGER)"));
      // Names within the eight characters of the xBase DBMSs.
      EntityRecord* e = table("sales", "orders", {{"id", "id"}, {"amount", "qty"}});
      Seen seen;
      kvoAutoOnDialog(16140, &link_changed, &seen);
      kvoAutoOnDialog(16150, &link_changed, &seen);
      kvoAutoOnDialog(
          15040, [](HWND dialog, int, void*) { kvoAutoPress(dialog, IDOK); }, nullptr);
      EXPECT_EQ(SyncDatabaseRun(window, nullptr), 1);
      kvoAutoOnDialog(16140, nullptr, nullptr);
      kvoAutoOnDialog(16150, nullptr, nullptr);
      kvoAutoOnDialog(15040, nullptr, nullptr);
      ASSERT_EQ(seen.pairs.size(), 2u);
      EXPECT_EQ(seen.pairs[0], "orders" + (c.tables ? rename : link) + "sales");
      EXPECT_EQ(seen.pairs[1], "qty" + (c.columns ? rename : link) + "amount");
      kvoDeleteEntity(window, e);
      disconnect();
      kvoResetSynchTypeUds(0);
    }
  }
}

// The dialogs a run shows, in order: the object-pick dialog is answered by leaving the
// table alone, a compare dialog by linking what changed.
struct Dialogs {
  std::vector<int> shown;
};
void leave_alone(HWND dialog, int id, void* context) {
  static_cast<Dialogs*>(context)->shown.push_back(id);
  kvoAutoPress(dialog, 16125);
  kvoAutoPress(dialog, IDOK);
}
void link_all(HWND dialog, int id, void* context) {
  static_cast<Dialogs*>(context)->shown.push_back(id);
  kvoAutoPress(dialog, 16148);
  kvoAutoPress(dialog, IDOK);
}

// Table by table (preference 0x200): each selected table alone through the object-pick
// dialog, then its columns; the design repository (kind 51) takes the whole-type path with
// the bit set, reads its own catalogue (none here, so the table is only in the model) and
// offers the exceptions noted during the run.
TEST_F(CompareLive, TableByTableGoesThroughThePickDialogExceptOnTheRepository) {
  struct Case {
    const char* label;
    intptr_t prefs;
    int32_t repository;
    std::vector<int> dialogs;
  } cases[] = {
      {"all tables, then all columns", 0, 50, {16140, 16150}},
      {"table by table", 0x200, 50, {16120, 16150}},
      {"the repository with the bit set", 0x200, 51, {16140}},
      {"the repository without it", 0, 51, {16140}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvoAutoClearRecord();
    ASSERT_TRUE(connect("CREATE TABLE orders (id INTEGER, qty INTEGER);"));
    serverSetReposKind(connection_, c.repository);
    KelvoSetRepos(window, c.repository);
    if (c.repository == 51) {
      ASSERT_EQ(ReposContextOpen(connection_, "ORDERS_APP"), 1);
      OraCaseAddException(0, "sales", nullptr, nullptr, nullptr);
    }
    SetWindowProp(window, 116, c.prefs);
    EntityRecord* e = table("sales", "orders", {{"id", "id"}, {"amount", "qty"}});
    Dialogs dialogs;
    kvoAutoOnDialog(16120, &leave_alone, &dialogs);
    kvoAutoOnDialog(16140, &link_all, &dialogs);
    kvoAutoOnDialog(16150, &link_all, &dialogs);
    kvoAutoOnDialog(
        15040, [](HWND dialog, int, void*) { kvoAutoPress(dialog, IDOK); }, nullptr);
    kvoAutoOnMessageBox([](HWND, LPCSTR, LPCSTR, UINT, void*) { return IDNO; }, nullptr);
    EXPECT_EQ(SyncDatabaseRun(window, nullptr), 1);
    kvoAutoOnDialog(16120, nullptr, nullptr);
    kvoAutoOnDialog(16140, nullptr, nullptr);
    kvoAutoOnDialog(16150, nullptr, nullptr);
    kvoAutoOnDialog(15040, nullptr, nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    EXPECT_EQ(dialogs.shown, c.dialogs);
    // The exceptions noted were offered, and are gone.
    bool offered = false;
    for (int i = 0; i < kvoAutoMessageBoxCount(); ++i)
      offered = offered || (kvoAutoMessageBoxAt(i)->style & 0xF) == MB_YESNO;
    EXPECT_EQ(offered, c.repository == 51);
    EXPECT_EQ(OraCaseExceptionCount(), 0);
    kvoDeleteEntity(window, e);
    KelvoSetSQLHandle(window, nullptr);
    serverCloseDatabase(connection_);
    serverCleanup(&connection_);
    kvoResetSynchTypeUds(0);
  }
  KelvoSetRepos(window, 50);
}

// A DBMS whose tables match by catalogue id (SQL Server), compared table by table: the
// connection is asked for the table of the model's id; through ODBC it names none, so the
// table pairs by its name and, nothing differing, no dialog is shown.
TEST_F(CompareLive, ATableComparedAloneByIdPairsByNameWhenTheIdNamesNoTable) {
  SqliteEngine engine;
  ASSERT_TRUE(connect_engine(engine, "compare_ids", DBMS_SQLSERVER,
                             "CREATE TABLE orders (id INTEGER, qty INTEGER)"));
  hstring owner = nullptr;
  EXPECT_EQ(serverFindTableById(connection_, 7, &owner), nullptr);
  EXPECT_EQ(owner, nullptr);
  SetWindowProp(window, 116, 0x200 | 0x80000);
  EntityRecord* e = table("orders", "orders", {{"id", "id"}, {"qty", "qty"}});
  e->catalogue_id = 7;
  Dialogs dialogs;
  for (int id : {16120, 16140, 16150}) kvoAutoOnDialog(id, &link_all, &dialogs);
  kvoAutoOnDialog(
      15040, [](HWND dialog, int, void*) { kvoAutoPress(dialog, IDOK); }, nullptr);
  EXPECT_EQ(SyncDatabaseRun(window, nullptr), 1);
  for (int id : {16120, 16140, 16150, 15040}) kvoAutoOnDialog(id, nullptr, nullptr);
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_STREQ(kvoEntGetStoredName(e), "orders");
  EXPECT_EQ(SyncLastRunCount(0, 0), 1);
  disconnect();
}

// Without the repository log-in the design repository has no connection, and nothing runs.
TEST_F(CompareLive, TheRepositoryWithoutALogInDoesNotRun) {
  ASSERT_TRUE(connect("CREATE TABLE orders (id INTEGER);"));
  serverSetReposKind(connection_, 51);
  KelvoSetRepos(window, 51);
  table("orders", "orders", {{"id", "id"}});
  EXPECT_EQ(SyncDatabaseRun(window, nullptr), 0);
  EXPECT_EQ(kvoAutoShownCount(), 0);
  KelvoSetRepos(window, 50);
}

TEST_F(CompareLive, ATableOnlyInTheModelLosesItsStoredNameAndIsCountedUnlinked) {
  ASSERT_TRUE(connect("CREATE TABLE kept (id INTEGER);"));
  table("kept", "kept", {{"id", "id"}});
  EntityRecord* gone = table("gone", "gone", {{"id", "id"}});
  kvoAutoOnDialog(
      16140, [](HWND dialog, int, void*) { kvoAutoPress(dialog, IDOK); }, nullptr);
  kvoAutoOnDialog(
      15040, [](HWND dialog, int, void*) { kvoAutoPress(dialog, IDOK); }, nullptr);
  EXPECT_EQ(SyncDatabaseRun(window, nullptr), 1);
  kvoAutoOnDialog(16140, nullptr, nullptr);
  kvoAutoOnDialog(15040, nullptr, nullptr);
  EXPECT_EQ(kvoEntGetStoredName(gone), nullptr);
  EXPECT_EQ(SyncLastRunCount(0, 3), 1);  // unlinked
  EXPECT_EQ(SyncLastRunCount(0, 0), 2);  // handled
}

}  // namespace
}  // namespace reverse_test
