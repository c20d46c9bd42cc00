// The foreign keys that reference a table, read from a live catalogue: Chinook's Employee
// is referenced by Customer and by itself; a name holding a quote is only a name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "connect/connect_fixture.h"
#include "foundation/uds.h"
#include "kelvo/reverse.h"
#include "support/live_engines.h"

namespace kvo_test {
namespace {

std::string text(UdsRow row, int col) {
  const char* t = reinterpret_cast<const char*>(uds_row_val(col, row));
  return t ? t : "";
}

using ReferencingKeys = ConnectTest;

TEST_F(ReferencingKeys, ChinooksEmployeeIsReferencedByTwoForeignKeys) {
  if (!sqlite_driver_found()) GTEST_SKIP() << kNoSqliteDriver;
  std::string db = odbc_.dir().file("chinook_refs.db");
  std::remove(db.c_str());
  ASSERT_EQ(run_program({"sqlite3", db,
                         ".read " + std::string(KELVO_FIXTURES) + "/chinook/chinook_sqlite.sql"}),
            0);
  odbc_.add_sqlite_dsn("chinook_refs", db);
  ServerRecord* c = connect("chinook_refs");
  ASSERT_TRUE(c);
  struct Case {
    const char* label;
    const char* table;
    std::set<std::string> referencing;  // table.column pairs
  } cases[] = {
      {"two others refer to it", "Employee", {"Customer.SupportRepId", "Employee.ReportsTo"}},
      {"no one refers to it", "PlaylistTrack", {}},
      {"a quote is part of the name", "Employee' OR '1'='1", {}},
  };
  for (const Case& k : cases) {
    UdsTable* keys = GetAllReferencingFK(c, 0, k.table, nullptr);
    ASSERT_TRUE(keys) << k.label;
    std::set<std::string> got;
    for (int i = 0; i < uds_get_nslots(keys); ++i) {
      UdsRow row = uds_row_by_index(keys, i);
      if (!row) continue;
      UdsTable* pairs = GetReferencingFKMems(c, row, 0, k.table, nullptr, 0);
      ASSERT_TRUE(pairs) << k.label;
      for (int j = 0; j < uds_get_nslots(pairs); ++j)
        if (UdsRow pair = uds_row_by_index(pairs, j))
          got.insert(text(row, 5) + "." + text(pair, 2));
      uds_delete(pairs);
    }
    EXPECT_EQ(uds_get_nrows(keys), static_cast<int>(k.referencing.size())) << k.label;
    EXPECT_EQ(got, k.referencing) << k.label;
    uds_delete(keys);
  }
  UdsTable* still = GetAllReferencingFK(c, 0, "Employee", nullptr);
  ASSERT_TRUE(still);
  EXPECT_EQ(uds_get_nrows(still), 2) << "the catalogue is unchanged";
  uds_delete(still);
}

}  // namespace
}  // namespace kvo_test
