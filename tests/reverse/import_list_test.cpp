// The diagram entities an import reports: cancelling deletes the ones it made, once
// however often they were listed, and only clears flag 64 of the ones it updated.
#include <set>
#include <string>
#include <vector>

#include "kelvo/view_manager.h"
#include "model/entity_access.h"
#include "model/model_records.h"
#include "reverse/import_fixture.h"
#include "reverse/import_state.h"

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

// Ending the import: a table that only joins two parents becomes their many-to-many's
// table; every other shape stays as it is.
TEST_F(ImportTest, AJoiningTableEndsAsTheTableOfAManyToMany) {
  struct Case {
    const char* label;
    int parents;        // identifying parents
    bool own_column;    // the joining table has a column of its own
    bool has_child;     // the joining table is a parent itself
    bool subtype;       // a subtype link to the joining table
    bool many_to_many;  // expected
  } cases[] = {
      {"two parents, only their keys", 2, false, false, false, true},
      {"a column of its own", 2, true, false, false, false},
      {"one parent", 1, false, false, false, false},
      {"three parents", 3, false, false, false, false},
      {"a child of its own", 2, false, true, false, false},
      {"a subtype parent", 2, false, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* join = Entity("J");
    std::vector<EntityRecord*> parents;
    for (int i = 0; i < c.parents; ++i) {
      parents.push_back(Entity(("P" + std::to_string(i)).c_str()));
      Att(parents.back(), ("id" + std::to_string(i)).c_str());
      Rel(REL_IDENTIFYING, parents.back(), join);
    }
    if (c.own_column) Att(join, "qty", KEY_NON_KEY);
    if (c.has_child) Rel(REL_NON_IDENTIFYING, join, Entity("C"));
    if (c.subtype) Rel(REL_SUBTYPE, join, Entity("S", ENT_SUBTYPE_COMPLETE));
    EXPECT_EQ(sql_import_is_associative(join), c.many_to_many);
    sql_import_add_table_to_import_list(join, 1);
    EXPECT_EQ(sql_import_done(), 1);
    EXPECT_EQ(join->many_to_many != nullptr, c.many_to_many);
    if (c.many_to_many) {
      EXPECT_EQ(join->many_to_many->kind, REL_MANY_TO_MANY);
      EXPECT_EQ(join->many_to_many->assoc_entity, join);
      std::set<EntityRecord*> ends = {kvoGetRelParent(join->many_to_many),
                                      kvoGetRelChild(join->many_to_many)};
      EXPECT_EQ(ends, std::set<EntityRecord*>(parents.begin(), parents.end()));
    }
    int32_t count = 0;
    EntityRecord** all = kvoGetEntityList(window, &count, 0, 1, 0, 1, 1, 1);
    for (int32_t i = 0; i < count; ++i) EntityDelete(window, all[i], true);
    mem_free(all);
    sql_import_init(nullptr, nullptr, 1, nullptr, 1);
  }
}

// New entities go to the window origin; an entity the import only updated keeps its box.
// A new entity takes a slot of the default grid (columns of ten slots 400 units apart, the
// first at (200, 100)) clear of the others; one that was there before keeps its box.
TEST_F(ImportTest, EndingPlacesNewEntitiesOnTheGridAndKeepsUpdatedOnes) {
  EntityRecord* made = Entity("MADE");
  EntityRecord* kept = Entity("KEPT");
  kvoMoveEntity(window, made, 400, 300);
  kvoMoveEntity(window, kept, 200, 100);
  RECT box = kept->box;
  EntSetFlag(kept, 64, true);
  sql_import_add_table_to_import_list(made, 1);
  sql_import_add_table_to_import_list(kept, 1);
  sql_import_done();
  EXPECT_EQ(made->box.left, 200);
  EXPECT_EQ((made->box.top - 100) % 400, 0) << made->box.top;
  EXPECT_GT(made->box.right, 200);
  EXPECT_FALSE(made->box.left < kept->box.right && kept->box.left < made->box.right &&
               made->box.top < kept->box.bottom && kept->box.top < made->box.bottom);
  EXPECT_EQ(kept->box.left, box.left);
  EXPECT_EQ(kept->box.top, box.top);
  EXPECT_FALSE(EntGetFlag(kept, 64));
  sql_import_init(nullptr, nullptr, 1, nullptr, 1);
}

std::vector<std::string> g_view_calls;
int16_t CurrentView(intptr_t vm) {
  g_view_calls.push_back("current " + std::to_string(vm));
  return 3;
}
intptr_t StoreView(intptr_t vm, int view) {
  g_view_calls.push_back("store " + std::to_string(vm) + " " + std::to_string(view));
  return 1;
}
intptr_t ShowView(intptr_t vm, int view, int flag) {
  g_view_calls.push_back("show " + std::to_string(vm) + " " + std::to_string(view) + " " +
                         std::to_string(flag));
  return 1;
}

// Ending the import refreshes the view manager's current stored view.
TEST_F(ImportTest, EndingRefreshesTheCurrentStoredView) {
  ViewMgrApi table{};
  table.slots[KVO_VM_CURRENT_VIEW] = reinterpret_cast<KvoVmSlot>(&CurrentView);
  table.slots[KVO_VM_STORE_VIEW] = reinterpret_cast<KvoVmSlot>(&StoreView);
  table.slots[KVO_VM_SHOW_VIEW] = reinterpret_cast<KvoVmSlot>(&ShowView);
  kvoSetMultiViewAPI(&table);
  kvoSetViewMgr(window, 77);
  g_view_calls.clear();
  sql_import_done();
  EXPECT_EQ(g_view_calls, (std::vector<std::string>{"current 77", "store 77 3", "show 77 3 1"}));
  kvoSetViewMgr(window, 0);
  kvoSetMultiViewAPI(nullptr);
  sql_import_init(nullptr, nullptr, 1, nullptr, 1);
}

}  // namespace
}  // namespace reverse_test
