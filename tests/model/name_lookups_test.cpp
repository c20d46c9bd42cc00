// Lookups of entities by name and by table name: the first entity in list order that bears
// the name, as a walk of the list finds it, and whether a name is in use under the
// unique-name rule, as a walk of every property set answers, through creation, renaming,
// deletion, key migration, changes behind the indexes and a model read from a file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../persist/persist_fixture.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/domains.h"
#include "kelvo/model.h"
#include "kelvo/window_props.h"
#include "model/att_name_check.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/lookups.h"
#include "model/model_text.h"
#include "model/property_sets.h"
#include "model/relationship_record.h"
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

// The answers of a walk of the list by table name: mode 3, and modes 6 and 7 with the owner
// (an entity without one, or a lookup without one, takes any).
EntityRecord* walk_table(HWND window, const char* text, const char* owner, bool with_owner) {
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next) {
    hstring name = TableGetName(e);
    bool match = text_equal_nocase(name, text);
    mem_free(name);
    if (match && with_owner && owner && e->owner && !text_equal_nocase(owner, e->owner))
      match = false;
    if (match) return e;
  }
  return nullptr;
}

// Every table-name query answered as the walk answers it, in every mode and with each owner.
void expect_table_answers_of_a_walk(HWND window, const char* step) {
  static const char* const kQueries[] = {
      "Order",   "ORDER",     "order_line",       "Order Line", "Customer", "customer", "T_ORDER",
      "t_order", "LongTable", "LongTableNameOne", "X_Order",    "Nothing",  ""};
  static const char* const kOwners[] = {nullptr, "dbo", "DBO", "sales"};
  for (const char* q : kQueries) {
    EXPECT_EQ(find_entity_by_id(window, 0, 3, q, nullptr), walk_table(window, q, nullptr, false))
        << step << ": table name " << q;
    for (const char* owner : kOwners) {
      EntityRecord* walked = walk_table(window, q, owner, true);
      EXPECT_EQ(find_entity_by_id(window, 0, 6, q, owner), walked)
          << step << ": table name " << q << " owner " << (owner ? owner : "none");
      EXPECT_EQ(find_entity_by_id(window, 0, 7, q, owner), walked) << step << ": mode 7 " << q;
      EXPECT_EQ(kvoFindEntityByID(window, 0, q, owner), walked) << step << ": exported " << q;
    }
  }
  EXPECT_EQ(find_entity_by_id(window, 0, 3, nullptr, nullptr),
            walk_table(window, nullptr, nullptr, false))
      << step << ": no text";
  EXPECT_EQ(ModelIndexesCheck(window), "") << step;
}

class TableNameLookups : public ModelTest {
 protected:
  void TearDown() override {
    KelvoSetWindowProp(window, kTableNameMacro, 0);
    ModelTest::TearDown();
  }
  EntityRecord* Table(const char* name, const char* owner = nullptr) {
    EntityRecord* e = Entity(nullptr);
    EntSetName(e, kvostr_dup(name));
    if (owner) kvostr_set_new_string(&e->owner, kvostr_dup(owner));
    return e;
  }
  static constexpr int kTableNameMacro = 91;
};

TEST_F(TableNameLookups, TheFirstInListOrderAnswersThroughEveryChangeOfATableName) {
  expect_table_answers_of_a_walk(window, "empty model");
  EntityRecord* order = Table("Order", "dbo");
  Table("Customer");
  EntityRecord* second = Table("ORDER", "sales");
  Table("Order Line");
  expect_table_answers_of_a_walk(window, "created, two of one name with their owners");

  // The entity name and the table name an entity is given are both keys of the index.
  EntSetName(second, kvostr_dup("Other"));
  expect_table_answers_of_a_walk(window, "one of the name renamed");
  TableSetName(order, "T_ORDER");
  expect_table_answers_of_a_walk(window, "a table name given");
  TableSetName(order, nullptr);
  expect_table_answers_of_a_walk(window, "the table name taken away");
  kvostr_set_new_string(&order->owner, kvostr_dup("sales"));
  expect_table_answers_of_a_walk(window, "an owner changed");

  // The DBMS and its name lengths: names cut and characters replaced differ.
  Table("LongTableNameOne");
  EntityRecord* two = Table("LongTableNameTwo");
  expect_table_answers_of_a_walk(window, "long names");
  SetWindowProp(window, WP_DBMS, DBMS_DBASE3);
  expect_table_answers_of_a_walk(window, "a DBMS that cuts table names");
  SetWindowProp(window, WP_DBMS, DBMS_ORACLE);
  expect_table_answers_of_a_walk(window, "another DBMS");
  // A rename under another DBMS than the index was made for, then the first DBMS again.
  SetWindowProp(window, WP_DBMS, DBMS_DBASE3);
  expect_table_answers_of_a_walk(window, "back to the DBMS that cuts names");
  SetWindowProp(window, WP_DBMS, DBMS_ORACLE);
  EntSetName(two, kvostr_dup("Customer2Long"));  // cut to Customer by the first
  SetWindowProp(window, WP_DBMS, DBMS_DBASE3);
  expect_table_answers_of_a_walk(window, "renamed under another DBMS");
  EXPECT_EQ(find_entity_by_id(window, 0, 3, "customer", nullptr), two);
  SetWindowProp(window, WP_DBMS, DBMS_ORACLE);

  // A macro of the user's is walked; blank again, the index answers once more.
  static const char kMacro[] = "X_%EntityName";
  KelvoSetWindowProp(window, kTableNameMacro, reinterpret_cast<intptr_t>(kMacro));
  expect_table_answers_of_a_walk(window, "a table-name macro");
  EntSetName(order, kvostr_dup("Renamed"));
  KelvoSetWindowProp(window, kTableNameMacro, 0);
  expect_table_answers_of_a_walk(window, "renamed under the macro, then without it");

  EntityDelete(window, order, false);
  expect_table_answers_of_a_walk(window, "deleted");
  Table("Order");
  expect_table_answers_of_a_walk(window, "the name given again");
}

// The walk ModelNameInUse stands for: a property set of the model or of a real entity holds
// the name as its own attribute name, or an entity other than entity_id bears it.
bool walk_name_in_use(HWND window, const char* name, int entity_id) {
  if (ColDomsFindAttName(ColDomsGet(window), name)) return true;
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (EntIsRealEntity(e) && ColDomsFindAttName(e->property_sets, name)) return true;
  return walk_exact(window, name, entity_id) != nullptr;
}

void expect_in_use_as_a_walk(HWND window, const char* step) {
  static const char* const kNames[] = {"Order",  "Order_id", "order_id", "Code",    "Code/2",
                                       "Amount", "Renamed",  "Line_id",  "Nothing", "Other"};
  kvoSetCurrentWindow(window);
  for (const char* name : kNames)
    for (int id : {0, 1, 2})
      EXPECT_EQ(ModelNameInUse(name, id), walk_name_in_use(window, name, id))
          << step << ": " << name << " for entity " << id;
  EXPECT_EQ(ModelIndexesCheck(window), "") << step;
}

class NamesInUse : public ModelTest {};

TEST_F(NamesInUse, AnAttributeNameIsInUseAsAWalkOfThePropertySetsFinds) {
  SetWindowProp(window, WP_UNIQUE_NAME_OPTION, 1);
  expect_in_use_as_a_walk(window, "empty model");
  EntityRecord* order = Entity("Order");
  AttributeRecord* id = Att(order, "Order_id");
  AttributeRecord* amount = Att(order, "Amount", KEY_NON_KEY);
  expect_in_use_as_a_walk(window, "attributes made after the first look");
  EntityRecord* line = Entity("Line");
  Att(line, "Line_id");
  Rel(REL_IDENTIFYING, order, line);
  expect_in_use_as_a_walk(window, "a key migrated into a child");

  AttSetName(amount, "Renamed");
  expect_in_use_as_a_walk(window, "an attribute renamed");
  EXPECT_EQ(kvoUpdateEAName(window, order, id, "Code", 1), 1);
  expect_in_use_as_a_walk(window, "a key renamed with its copies");
  kvoDeleteEA(window, order, amount);
  expect_in_use_as_a_walk(window, "an attribute deleted");

  // Entities that are not real hold no name in use, whatever their sets hold.
  line->flags |= ENTF_AUXILIARY;
  expect_in_use_as_a_walk(window, "an entity made auxiliary");
  line->flags &= ~ENTF_AUXILIARY;
  expect_in_use_as_a_walk(window, "real again");

  // A set put into an entity's table by other means than an attribute's override, named.
  ColDom* made = ColDomNew(TableGetColDoms(line), COLDOM_USER, nullptr);
  ASSERT_NE(made, nullptr);
  ColDomSetStringValue(made, CDT_ATT_NAME, "Other", true, false);
  expect_in_use_as_a_walk(window, "a set made in a table by hand and named");
  EXPECT_TRUE(ModelNameInUse("Other", 0));
  ColDomsRemove(TableGetColDoms(line), made);
  expect_in_use_as_a_walk(window, "that set removed");

  EntityDelete(window, line, false);
  expect_in_use_as_a_walk(window, "the child deleted");
  EntityRecord* again = Entity("Again");
  Att(again, "Line_id");
  expect_in_use_as_a_walk(window, "a name given again in a new entity");
}

TEST_F(NamesInUse, ANameInUseIsNumberedAsTablesAndAttributesAreAdded) {
  EntityRecord* order = Entity("Order");
  Att(order, "Code");
  SetWindowProp(window, WP_UNIQUE_NAME_OPTION, 1);
  EntityRecord* first = kvoInsertEntity(window, "Code", ENT_INDEPENDENT, nullptr, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(EntGetName(first), "Code/2");
  AttributeRecord* a = Att(first, "Amount", KEY_NON_KEY);
  EXPECT_EQ(kvoUpdateEAName(window, first, a, "Code", 1), 1);
  EXPECT_EQ(Name(a), "Code/2");  // the name of its own table is not counted against it
  EntityRecord* second = kvoInsertEntity(window, "Code", ENT_INDEPENDENT, nullptr, 0);
  ASSERT_NE(second, nullptr);
  EXPECT_STREQ(EntGetName(second), "Code/3");  // a table and an attribute bear Code/2
  expect_in_use_as_a_walk(window, "numbered names");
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

TEST_F(NameLookupsOfAFile, TableNamesAndNamesInUseOfAModelReadAnswerAsItsLists) {
  SetWindowProp(window, WP_UNIQUE_NAME_OPTION, 1);
  for (const char* name : {"Order", "Customer", "ORDER"}) {
    EntityRecord* e = EntCreate(window, ENT_INDEPENDENT, false, false);
    ASSERT_NE(e, nullptr);
    EntSetName(e, kvostr_dup(name));
    AttInsertByName(e, (std::string(name) + "_id").c_str(), KEY_PRIMARY, 0, nullptr, false);
  }
  TableSetName(DiagramFirstEntity(window), "T_ORDER");
  expect_table_answers_of_a_walk(window, "before the save");
  expect_in_use_as_a_walk(window, "before the save");
  ASSERT_EQ(Save(window, "tables.kv1"), 1);
  HWND other = MakeWindow();
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(Load(other, "tables.kv1"), 1);
  kvoSetCurrentWindow(other);
  expect_table_answers_of_a_walk(other, "read");
  expect_in_use_as_a_walk(other, "read");
  EntityRecord* first = DiagramFirstEntity(other);
  ASSERT_NE(first, nullptr);
  TableSetName(first, nullptr);
  AttSetName(EntFirstAtt(first), "Renamed");
  expect_table_answers_of_a_walk(other, "read, then renamed");
  expect_in_use_as_a_walk(other, "read, then renamed");
  // The saved window's names are its own: the other's renames leave them.
  expect_in_use_as_a_walk(window, "the saved window");
  kvoSetCurrentWindow(window);
  expect_table_answers_of_a_walk(window, "the saved window");
}

TEST_F(NameLookupsOfAFile, AReadThatFailsLeavesTheNamesOfTheModelItFoundAsItsLists) {
  SetWindowProp(window, WP_UNIQUE_NAME_OPTION, 1);
  for (const char* name : {"Order", "Customer"}) {
    EntityRecord* e = EntCreate(window, ENT_INDEPENDENT, false, false);
    ASSERT_NE(e, nullptr);
    EntSetName(e, kvostr_dup(name));
    AttInsertByName(e, (std::string(name) + "_id").c_str(), KEY_PRIMARY, 0, nullptr, false);
  }
  ASSERT_EQ(Save(window, "whole.kv1"), 1);
  // Another model in the window, looked up through both indexes before the read.
  HWND held = MakeWindow();
  ASSERT_NE(held, nullptr);
  EntityRecord* line = EntCreate(held, ENT_INDEPENDENT, false, false);
  ASSERT_NE(line, nullptr);
  EntSetName(line, kvostr_dup("Line"));
  AttInsertByName(line, "Order_id", KEY_NON_KEY, 0, nullptr, false);
  SetWindowProp(held, WP_UNIQUE_NAME_OPTION, 1);
  expect_table_answers_of_a_walk(held, "before the read");
  expect_in_use_as_a_walk(held, "before the read");
  // The file cut in the middle of its records: the read fails and takes out what it linked.
  std::filesystem::resize_file(Path("whole.kv1"),
                               std::filesystem::file_size(Path("whole.kv1")) / 2);
  EXPECT_EQ(Load(held, "whole.kv1"), 0);
  kvoSetCurrentWindow(held);
  expect_table_answers_of_a_walk(held, "after the failed read");
  expect_in_use_as_a_walk(held, "after the failed read");
  EXPECT_TRUE(ModelNameInUse("Order_id", 0));
  EXPECT_FALSE(ModelNameInUse("Customer_id", 0));
}

}  // namespace
