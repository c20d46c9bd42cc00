// Lookups of entities by name: the first entity in list order that bears the name, as a
// walk of the list finds it, through creation, renaming, deletion and a model read from a
// file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../persist/persist_fixture.h"
#include "foundation/hstring.h"
#include "model/lookups.h"
#include "model/model_text.h"
#include "model_fixture.h"

namespace {

using model_test::ModelTest;

// The answers of a walk of the list: without case and past auxiliary entities (mode 5),
// and with case, past the excepted id and entities without a name text.
EntityRecord* walk_nocase(HWND window, const char* text) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (!(e->flags & ENTF_AUXILIARY) && text_equal_nocase(EntGetName(e), text)) return e;
  return nullptr;
}

EntityRecord* walk_exact(HWND window, const char* name, int except_id) {
  if (!name) return nullptr;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (e->name_text && e->id != except_id && text_equal(EntGetName(e), name)) return e;
  return nullptr;
}

// Every query below answered as the walk answers it, with every id of the list excepted
// in turn.
void expect_answers_of_a_walk(HWND window, const char* step) {
  static const char* const kQueries[] = {"Order", "order", "ORDER", "Customer", "customer",
                                         "Line",  "line",  "Other", "Nothing",  ""};
  std::vector<int> excepted = {0, -1};
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) excepted.push_back(e->id);
  for (const char* q : kQueries) {
    EXPECT_EQ(find_entity_by_id(window, 0, 5, q, nullptr), walk_nocase(window, q))
        << step << ": without case, " << q;
    for (int id : excepted)
      EXPECT_EQ(EntFindByName(window, q, id), walk_exact(window, q, id))
          << step << ": with case, " << q << " except " << id;
  }
  EXPECT_EQ(EntFindByName(window, nullptr, 0), nullptr) << step;
  EXPECT_EQ(ModelIndexesCheck(window), "") << step;
}

class NameLookups : public ModelTest {
 protected:
  EntityRecord* Named(const char* name) {
    EntityRecord* e = Entity(nullptr);
    EntSetName(e, kvostr_dup(name));
    return e;
  }
  // The entities of the list bearing name exactly, in list order.
  std::vector<EntityRecord*> Bearing(const char* name) const {
    std::vector<EntityRecord*> out;
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      if (text_equal(EntGetName(e), name)) out.push_back(e);
    return out;
  }
};

TEST_F(NameLookups, TheFirstInListOrderAnswersThroughRenamesAndDeletions) {
  // Looked up once before the model grows, so that the entities made below are kept in
  // step one by one.
  expect_answers_of_a_walk(window, "empty model");
  Named("Order");
  Named("Customer");
  expect_answers_of_a_walk(window, "created");
  EntityRecord* aux = Named("Line");
  aux->flags |= ENTF_AUXILIARY;
  Named("ORDER");
  Named("Order");
  expect_answers_of_a_walk(window, "two of one name, one differing in case, an auxiliary");

  std::vector<EntityRecord*> orders = Bearing("Order");
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(EntFindByName(window, "Order", 0), orders[0]);
  EXPECT_EQ(EntFindByName(window, "Order", orders[0]->id), orders[1]);

  EntSetName(orders[0], kvostr_dup("Other"));
  EXPECT_EQ(EntFindByName(window, "Order", 0), orders[1]);
  expect_answers_of_a_walk(window, "the first of the name renamed");
  EntSetName(orders[0], kvostr_dup("Order"));
  EXPECT_EQ(EntFindByName(window, "Order", 0), orders[0]);
  expect_answers_of_a_walk(window, "renamed back: first again");
  EntSetName(orders[1], kvostr_dup("oRDER"));
  expect_answers_of_a_walk(window, "renamed to a name differing only in case");

  aux->flags &= ~ENTF_AUXILIARY;
  expect_answers_of_a_walk(window, "no longer auxiliary");

  EntityDelete(window, orders[0], false);
  expect_answers_of_a_walk(window, "the first of the name deleted");
  Named("Order");
  expect_answers_of_a_walk(window, "the name given again by a new entity");
  EntSetName(Bearing("Customer")[0], nullptr);
  expect_answers_of_a_walk(window, "a name taken away");
}

TEST_F(NameLookups, AListReLinkedByHandAnswersInItsNewOrder) {
  Named("Order");
  Named("Customer");
  expect_answers_of_a_walk(window, "two entities");
  Named("Order");
  // The list re-linked by hand, as a re-sort of the list does, and said so.
  EntityRecord* root = DiagramEntityRoot(window);
  EntityRecord* first = root->next;
  root->next = first->next;
  first->next = nullptr;
  EntityRecord* last = root;
  while (last->next) last = last->next;
  last->next = first;
  ModelIndexesRebuild(window);
  expect_answers_of_a_walk(window, "first moved to the end");
  EXPECT_NE(EntFindByName(window, "Order", 0), nullptr);
}

class NameLookupsOfAFile : public persist_test::PersistTest {};

TEST_F(NameLookupsOfAFile, AModelReadFromAFileAnswersAsItsList) {
  for (const char* name : {"Order", "Customer", "ORDER", "Line"}) {
    EntityRecord* e = EntCreate(window, ENT_INDEPENDENT, false, false);
    ASSERT_NE(e, nullptr);
    EntSetName(e, kvostr_dup(name));
  }
  expect_answers_of_a_walk(window, "before the save");
  ASSERT_EQ(Save(window, "names.kv1"), 1);
  HWND other = MakeWindow();
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(Load(other, "names.kv1"), 1);
  expect_answers_of_a_walk(other, "read");
  EntityRecord* first = DiagramFirstEntity(other);
  ASSERT_NE(first, nullptr);
  EntSetName(first, kvostr_dup("Renamed"));
  expect_answers_of_a_walk(other, "read, then renamed");
  EXPECT_EQ(find_entity_by_id(other, 0, 5, "renamed", nullptr), first);
  expect_answers_of_a_walk(window, "the saved window, untouched by the other's rename");
}

}  // namespace
