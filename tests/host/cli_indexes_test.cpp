// kelvo indexes: each table's summary and index lines for a target; an unknown table or a
// missing target is a usage error.
#include <string>
#include <vector>

#include "cli_test_support.h"

namespace {

// Runs kelvo indexes on a generated two-table model and checks its exit codes and fragments of its
// listing, wherever in the output they stand.
class KelvoIndexes : public kvo_test::KelvoCliTest {};

TEST_F(KelvoIndexes, EachTableListsItsKeyIndexesWithTheirColumns) {
  std::string out;
  ASSERT_EQ(kelvo({"indexes", "gen:2", "--target", "176"}, &out), 0) << out;
  for (const char* line : {"table T00001\n", "index PK XPKT00001 1 ", "Columns:T00001_ID",
                           "table T00002\n", "index PK XPKT00002 1 ", "Columns:T00002_ID",
                           "index IF1 XIF1T00002 0 ", "Columns:T00001_ID"})
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  ASSERT_EQ(kelvo({"indexes", "gen:2", "--target", "176", "--table", "T00001"}, &out), 0);
  // The table's name is also part of its index and column names, so this one search rules out its
  // summary, its indexes and its key column together.
  EXPECT_EQ(out.find("T00002"), std::string::npos) << out;
}

TEST_F(KelvoIndexes, BadArgumentsAreUsageErrors) {
  // Wrong or absent arguments give 2; a well-formed command whose model file cannot be read gives
  // 1.
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {"no target", {"indexes", "gen:2"}, 2},
      {"an unknown table", {"indexes", "gen:2", "--target", "176", "--table", "NOPE"}, 2},
      {"a missing model", {"indexes", "none.kv1", "--target", "176"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string out;
    EXPECT_EQ(kelvo(c.args, &out), c.status) << out;
  }
}

}  // namespace
