// The diagram entities an import reports: cancelling deletes the ones it made, once
// however often they were listed, and only clears flag 64 of the ones it updated.
#include "model/entity_access.h"
#include "reverse/import_fixture.h"

namespace reverse_test {
namespace {

TEST_F(ImportTest, CancelDeletesMadeEntitiesOnceAndKeepsUpdatedOnes) {
  EntityRecord* made = Entity("MADE");
  EntityRecord* kept = Entity("KEPT");
  EntSetFlag(kept, 64, true);
  sql_import_add_table_to_import_list(made, 0);
  sql_import_add_table_to_import_list(made, 0);  // listed twice
  sql_import_add_table_to_import_list(kept, 1);
  sql_import_add_table_to_import_list(kept, 1);  // not added again
  EXPECT_EQ(sql_cancel_import(), 1);
  int32_t count = 0;
  EntityRecord** left = kvoGetEntityList(window, &count, 0, 1, 0, 1, 1, 1);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(left[0], kept);
  EXPECT_FALSE(EntGetFlag(kept, 64));
  mem_free(left);
  sql_import_init(nullptr, nullptr, 1, nullptr, 1);  // TearDown ends an open import
}

TEST_F(ImportTest, TheStopFlagIsSetOutsideAnImportAndClearWhileOneRuns) {
  EXPECT_EQ(HasUserAborted(), 0);
  SetUserAborted();
  EXPECT_EQ(import_allow_abort(nullptr), 1);
  sql_import_done();
  EXPECT_EQ(HasUserAborted(), 1);
  sql_import_init(nullptr, nullptr, 1, nullptr, 1);
  EXPECT_EQ(import_allow_abort("Importing"), 0);
}

}  // namespace
}  // namespace reverse_test
