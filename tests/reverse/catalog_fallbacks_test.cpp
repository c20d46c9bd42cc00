// Catalogue reads that stand in where a data source lacks a call, on a real SQLite database
// through its ODBC driver: a primary key read from the index that carries it, and a view's
// text gathered from catalogue segments, with names that hold quotes kept as names.
#include <string>
#include <vector>

#include "connect/catalog/catalog_dispatch.h"
#include "connect/odbc/odbc_catalog.h"
#include "connect/odbc/odbc_driver.h"
#include "connect/server.h"
#include "reverse/import_fixture.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"

namespace reverse_test {
namespace {

using kvo_test::run_program;
using kvo_test::shared_odbc;

const bool kPrivateOdbcReady = (shared_odbc(), true);

const char kSchema[] =
    "CREATE TABLE orders (region INTEGER, num INTEGER, note TEXT);"
    "CREATE UNIQUE INDEX primarykey ON orders (num, region);"
    "CREATE INDEX by_note ON orders (note);"
    "CREATE TABLE acc (id INTEGER, code TEXT);"
    "CREATE UNIQUE INDEX \"Primary Key\" ON acc (code);"
    "CREATE TABLE iiviews (table_name TEXT, table_owner TEXT, text_segment TEXT,"
    " text_sequence INTEGER, view_dml CHAR(1));"
    "INSERT INTO iiviews VALUES ('quel_v', 'kelvo', ' is orders\nretrieve (o.num)', 2, 'Q');"
    "INSERT INTO iiviews VALUES ('quel_v', 'kelvo', 'range of o\r\n', 1, 'Q');"
    "INSERT INTO iiviews VALUES ('quel_v', 'other', 'range of x is y', 1, 'Q');"
    "INSERT INTO iiviews VALUES ('it''s', 'kelvo', 'range of q\nis z', 1, 'Q');";

const char kNoDriver[] = "the SQLite ODBC driver or sqlite3 is missing";

class CatalogFallbacks : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    if (!kvo_test::find_odbc_driver("libsqlite3odbc.so").empty()) {
      std::string file = shared_odbc().dir().file("fallbacks.db");
      std::remove(file.c_str());
      if (run_program({"sqlite3", file, kSchema}) == 0) {
        shared_odbc().add_sqlite_dsn("kvo_fallbacks", file);
        ready_ = true;
        c_ = Open(19, static_cast<DbmsId>(171));
      }
    }
  }
  // A connection of the kind and DBMS on the database; null when it cannot be made.
  ServerRecord* Open(int kind, DbmsId dbms) {
    ServerRecord* c = nullptr;
    if (serverCreate(&c, 0, nullptr, kind, dbms, 0, nullptr) != 0 ||
        serverOpenDatabase(c, "kvo_fallbacks", nullptr, nullptr, nullptr) != 0) {
      serverCleanup(&c);
      ready_ = false;
    }
    return c;
  }
  void TearDown() override {
    if (c_) {
      serverCloseDatabase(c_);
      serverCleanup(&c_);
    }
    ImportTest::TearDown();
  }
  ServerRecord* c_ = nullptr;
  bool ready_ = false;
};

TEST_F(CatalogFallbacks, ThePrimaryKeyIsTheNamedIndexsColumnsInKeyOrder) {
  KVO_LIVE_ENGINE("SQLite", ready_, kNoDriver);
  struct Case {
    const char* index;
    std::vector<std::string> columns;
  } cases[] = {
      {"primarykey", {"num", "region"}},
      {"PrimaryKey", {"num", "region"}},  // index names compare without case
      {"no_such_index", {}},
      {"primarykey' OR '1'='1", {}},
  };
  for (const Case& k : cases) {
    UdsTable* names = uds_create();
    uds_add_col(names, UDS_STRING, nullptr, 0, nullptr, 0);
    EXPECT_EQ(OdbcReadPkFromIndex(c_, "orders", nullptr, names, k.index), 0) << k.index;
    std::vector<std::string> got;
    for (int i = 0; i < uds_get_nslots(names); ++i)
      if (UdsRow row = uds_row_by_index(names, i))
        got.push_back(reinterpret_cast<const char*>(uds_row_val(0, row)));
    EXPECT_EQ(got, k.columns) << k.index;
    uds_delete(names);
  }
}

TEST_F(CatalogFallbacks, AViewsTextIsItsSegmentsInOrderForItsOwnerOnly) {
  KVO_LIVE_ENGINE("SQLite", ready_, kNoDriver);
  struct Case {
    const char* view;
    const char* owner;
    const char* body;  // null: no body set
  } cases[] = {
      {"quel_v", "kelvo", "range of o\r\n is orders\r\nretrieve (o.num)"},
      {"quel_v", "other", "range of x is y"},
      {"quel_v", "nobody", nullptr},
      {"it's", "kelvo", "range of q\r\nis z"},  // a quote is part of the name
      {"quel_v' OR '1'='1", "kelvo", nullptr},
  };
  for (const Case& k : cases) {
    intptr_t v = sql_import_add_view(k.view, k.owner, 0);
    EXPECT_EQ(OdbcReadIngresViewText(c_, v, k.view, k.owner), 0) << k.view << " " << k.owner;
    auto found = O(v)->texts.find("Body");
    std::string body = found == O(v)->texts.end() ? "<none>" : found->second;
    EXPECT_EQ(body, k.body ? k.body : "<none>") << k.view << " " << k.owner;
  }
  EXPECT_EQ(OdbcReadIngresViewText(c_, 0, nullptr, "kelvo"), 2);
}

// A desktop data source whose driver lacks SQLPrimaryKeys: the key is the index of the
// DBMS's fixed name, else of its second name (Access's other spelling).
TEST_F(CatalogFallbacks, WithoutSQLPrimaryKeysTheKeyIsTheFixedNamesIndex) {
  KVO_LIVE_ENGINE("SQLite", ready_, kNoDriver);
  struct Case {
    int kind;
    DbmsId dbms;
    const char* table;
    std::vector<std::string> key;
  } cases[] = {
      {14, DBMS_ACCESS, "orders", {"num", "region"}},
      {14, DBMS_ACCESS, "acc", {"code"}},
      {15, DBMS_PARADOX, "orders", {"num", "region"}},
      {14, DBMS_ACCESS, "iiviews", {}},
  };
  for (const Case& k : cases) {
    ServerRecord* c = Open(k.kind, k.dbms);
    ASSERT_TRUE(c) << k.table;
    OdbcGetContext(c)->api.SQLPrimaryKeys = nullptr;
    UdsTable* names = nullptr;
    EXPECT_EQ(serverReadPrimaryKey(c, k.table, 0, nullptr, &names, nullptr), 0) << k.table;
    std::vector<std::string> got;
    for (int i = 0; names && i < uds_get_nslots(names); ++i)
      if (UdsRow row = uds_row_by_index(names, i))
        got.push_back(reinterpret_cast<const char*>(uds_row_val(0, row)));
    EXPECT_EQ(got, k.key) << k.kind << " " << k.table;
    if (names) uds_delete(names);
    serverCloseDatabase(c);
    serverCleanup(&c);
  }
}

}  // namespace
}  // namespace reverse_test
