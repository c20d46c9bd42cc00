// One named column of a table read from the catalogue: exactly that column, whatever the
// table's first column is and whether the name holds the pattern characters "_" or "%".
#include <string>
#include <vector>

#include "connect/catalog/catalog_dispatch.h"
#include "connect/connect_fixture.h"

namespace kvo_test {
namespace {

std::vector<std::string> names_of(UdsTable* rows) {
  std::vector<std::string> names;
  for (int i = 0; rows && i < uds_get_nslots(rows); ++i)
    if (UdsRow row = uds_row_by_index(rows, i))
      names.push_back(reinterpret_cast<const char*>(uds_row_val(0, row)));
  return names;
}

using SingleColumn = ConnectTest;

TEST_F(SingleColumn, ANamedColumnIsReadByItsExactName) {
  struct Engine {
    const char* label;
    const char* dsn;
    bool available;
  } engines[] = {
      {"SQLite", "kvo_sqlite", sqlite_driver_found()},
      {"PostgreSQL", "kvo_pg", with_postgres()},
  };
  for (const Engine& e : engines) {
    SCOPED_TRACE(e.label);
    if (!e.available) {
      if (live_engines_required()) ADD_FAILURE() << live_engine_missing(e.label, "not found");
      continue;
    }
    live_test_ran(e.label);
    ServerRecord* c = connect(e.dsn);
    ASSERT_NE(c, nullptr);
    exec(c, "DROP TABLE cols");
    ASSERT_TRUE(exec(c, "CREATE TABLE cols (first_col INTEGER, axb INTEGER, a_b INTEGER)"));
    struct Case {
      const char* column;
      std::vector<std::string> read;
    } cases[] = {
        {"a_b", {"a_b"}},
        {"axb", {"axb"}},  // "a_b" would match it as a pattern
        {"a%", {}},
        {"missing", {}},
    };
    for (const Case& k : cases) {
      SCOPED_TRACE(k.column);
      UdsTable* rows = nullptr;
      ASSERT_EQ(serverReadColumns(c, "cols", 0, nullptr, &rows, k.column), 0);
      EXPECT_EQ(names_of(rows), k.read);
      if (rows) uds_delete(rows);
    }
    UdsTable* all = nullptr;
    ASSERT_EQ(serverReadColumns(c, "cols", 0, nullptr, &all, nullptr), 0);
    EXPECT_EQ(names_of(all), (std::vector<std::string>{"first_col", "axb", "a_b"}));
    if (all) uds_delete(all);
  }
}

}  // namespace
}  // namespace kvo_test
