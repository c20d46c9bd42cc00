// The foreign keys that reference a table, read from a live catalogue: Chinook's Employee
// is referenced by Customer and by itself on SQLite, a department by two other tables on
// PostgreSQL; a name holding a quote is only a name.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "connect/connect_fixture.h"
#include "foundation/uds.h"
#include "kelvo/reverse.h"
#include "support/live_engines.h"

namespace kvo_test {
namespace {

// Reads the foreign keys that reference a table from live catalogues and compares them with the
// expected table.column pairs. ExpectReferencing gets the keys from GetAllReferencingFK and passes
// each key's row to GetReferencingFKMems to learn its columns, reading a null value as an empty
// string. Each test builds its schema, runs its cases and then counts the keys once more.
std::string text(UdsRow row, int col) {
  const char* t = reinterpret_cast<const char*>(uds_row_val(col, row));
  return t ? t : "";
}

// The keys that reference the table are the expected table.column pairs, one key each.
void ExpectReferencing(ServerRecord* c, const char* label, const char* table,
                       const std::set<std::string>& expected) {
  UdsTable* keys = GetAllReferencingFK(c, 0, table, nullptr);
  ASSERT_TRUE(keys) << label;
  std::set<std::string> got;
  // Goes by slots, not rows, because a slot may be empty; the null check skips those.
  for (int i = 0; i < uds_get_nslots(keys); ++i) {
    UdsRow row = uds_row_by_index(keys, i);
    if (!row) continue;
    UdsTable* pairs = GetReferencingFKMems(c, row, 0, table, nullptr, 0);
    // A failed lookup is recorded without returning, so the keys are still deleted below; the loop
    // and the delete therefore test for null themselves.
    EXPECT_TRUE(pairs) << label;
    // Value 5 of the key's row is the referencing table and value 2 of the pair its column, as in
    // "Customer" and "SupportRepId".
    for (int j = 0; pairs && j < uds_get_nslots(pairs); ++j)
      if (UdsRow pair = uds_row_by_index(pairs, j)) got.insert(text(row, 5) + "." + text(pair, 2));
    if (pairs) uds_delete(pairs);
  }
  // The set swallows duplicates, so the rows are counted too. The two numbers agree because every
  // key in these cases has a single column.
  EXPECT_EQ(uds_get_nrows(keys), static_cast<int>(expected.size())) << label;
  EXPECT_EQ(got, expected) << label;
  uds_delete(keys);
}

using ReferencingKeys = ConnectTest;

TEST_F(ReferencingKeys, ChinooksEmployeeIsReferencedByTwoForeignKeys) {
  if (!sqlite_driver_found()) GTEST_SKIP() << kNoSqliteDriver;
  std::string db = odbc_.dir().file("chinook_refs.db");
  // A database left at this path would make the script's CREATE TABLE statements fail; if there is
  // none, the error is ignored.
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
  // The last name, pasted into a query as it is, would end its literal early and make the
  // condition true for every row. Taken as a name it matches no table, so nothing is expected.
  for (const Case& k : cases) ExpectReferencing(c, k.label, k.table, k.referencing);
  UdsTable* still = GetAllReferencingFK(c, 0, "Employee", nullptr);
  ASSERT_TRUE(still);
  EXPECT_EQ(uds_get_nrows(still), 2) << "the catalogue is unchanged";
  uds_delete(still);
}

TEST_F(ReferencingKeys, APostgresTableReferencedByTwoOthers) {
  KVO_LIVE_ENGINE("PostgreSQL", with_postgres(), postgres_reason());
  ServerRecord* c = connect("kvo_pg", 19, 171, "postgres");
  ASSERT_TRUE(c);
  // The order matters: dept must exist before emp and proj can refer to it.
  for (const char* sql : {"CREATE TABLE dept (id integer PRIMARY KEY)",
                          "CREATE TABLE emp (id integer PRIMARY KEY, dept_id integer "
                          "CONSTRAINT emp_dept REFERENCES dept (id))",
                          "CREATE TABLE proj (id integer PRIMARY KEY, owner_dept integer "
                          "CONSTRAINT proj_dept REFERENCES dept (id))",
                          "CREATE TABLE lonely (id integer PRIMARY KEY)"})
    ASSERT_TRUE(exec(c, sql)) << sql;
  struct Case {
    const char* label;
    const char* table;
    std::set<std::string> referencing;  // table.column pairs
  } cases[] = {
      {"two others refer to it", "dept", {"emp.dept_id", "proj.owner_dept"}},
      {"no one refers to it", "lonely", {}},
      {"a quote is part of the name", "dept' OR '1'='1", {}},
  };
  for (const Case& k : cases) ExpectReferencing(c, k.label, k.table, k.referencing);
  UdsTable* still = GetAllReferencingFK(c, 0, "dept", nullptr);
  ASSERT_TRUE(still);
  EXPECT_EQ(uds_get_nrows(still), 2) << "the catalogue is unchanged";
  uds_delete(still);
}

}  // namespace
}  // namespace kvo_test
