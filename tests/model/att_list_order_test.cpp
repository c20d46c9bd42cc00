// The list order an entity's copy index keeps beside its attribute list: it follows every
// way the list changes (the check notices a list re-ordered behind its back), and a deletion
// cascade that finds its copies through it deletes what the walk of the lists deletes.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "model/att_copy_index.h"
#include "model/att_name_dict.h"
#include "model/att_rekey.h"
#include "model/attribute.h"
#include "model/model_delete.h"
#include "model/model_indexes.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using AttListOrder = ModelTest;

// The entity's list as its index holds it, or as the list holds it when no index is built.
std::vector<const AttributeRecord*> held_order(EntityRecord* e) {
  std::vector<const AttributeRecord*> out;
  uint32_t size = 0;
  const AttListSlot* order = AttIndexListOrder(e, &size);
  for (uint32_t i = 0; order && i < size; ++i) {
    if (!order[i].att) continue;  // the slot of one gone
    EXPECT_EQ(order[i].item, order[i].att->name_item) << i;
    out.push_back(order[i].att);
  }
  return out;
}

std::vector<const AttributeRecord*> walked_order(const EntityRecord* e) {
  std::vector<const AttributeRecord*> out;
  for (const AttributeRecord* a = EntFirstAtt(e); a; a = a->next) out.push_back(a);
  return out;
}

// The entity's attributes in list order as "name steps key-kind": a copy's path by its
// count of steps, as the relationships of each case take new ids.
std::vector<std::string> shape(const EntityRecord* e) {
  std::vector<std::string> out;
  for (const AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
    std::string path = a->path ? a->path : "";
    out.push_back(std::string(AttNameRef(a)) + " " +
                  std::to_string(std::count(path.begin(), path.end(), '.')) + " " +
                  std::to_string(a->key_kind));
  }
  return out;
}

// The index is built at the first lookup.
void build_index(EntityRecord* e) {
  AttributeRecord* found = nullptr;
  AttributeRecord* first = EntFirstAtt(e);
  ASSERT_NE(first, nullptr);
  EntFindCopyIndexed(e, first->name_item, first->path ? first->path : "", &found);
}

TEST_F(AttListOrder, FollowsEveryWayTheListChanges) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Att(a, "a_id");
  Att(b, "b_id");
  Att(b, "b_note", KEY_NON_KEY);
  Att(b, "b_more", KEY_NON_KEY);
  Rel(REL_IDENTIFYING, a, b);
  build_index(b);
  ASSERT_EQ(held_order(b), walked_order(b));
  // count attributes inserted one by one, each where at() says, the order checked after each.
  auto insert_some = [&](int count, const std::string& prefix, std::function<int()> at) {
    for (int i = 0; i < count; ++i) {
      AttInsertByName(b, (prefix + std::to_string(i)).c_str(), KEY_NON_KEY, at(), nullptr, false);
      ASSERT_EQ(held_order(b), walked_order(b)) << i;
      ASSERT_EQ(ModelIndexesCheck(window), "") << i;
    }
  };
  struct Step {
    const char* what;
    std::function<void()> apply;
  } steps[] = {
      {"an attribute inserted first",
       [&] { AttInsertByName(b, "first", KEY_NON_KEY, 0, nullptr, false); }},
      {"one inserted in the middle",
       [&] { AttInsertByName(b, "middle", KEY_NON_KEY, 2, nullptr, false); }},
      {"one appended",
       [&] { AttInsertByName(b, "last", KEY_NON_KEY, AttCount(b), nullptr, false); }},
      {"a key moved to the end of the keys",
       [&] {
         AttributeRecord* more = Find(b, "b_more");
         more->key_kind = KEY_PRIMARY;
         AttMoveToKeyEnd(b, more);
       }},
      {"the list sorted physically", [&] { EntSortAttributes(b, 2, true); }},
      {"and logically again", [&] { EntSortAttributes(b, 1, true); }},
      {"one of the middle unlinked",
       [&] {
         AttributeRecord* middle = Find(b, "middle");
         ASSERT_TRUE(EntUnlinkAtt(b, middle));
         AttDeleteUnlinked(b, middle);
       }},
      {"one inserted where that one went, its slot empty",
       [&] { AttInsertByName(b, "again", KEY_NON_KEY, 2, nullptr, false); }},
      {"a dozen inserted after the first and deleted again, their slots closed up",
       [&] {
         std::vector<AttributeRecord*> some;
         for (int i = 0; i < 12; ++i)
           some.push_back(AttInsertByName(b, ("x" + std::to_string(i)).c_str(), KEY_NON_KEY, 1,
                                          nullptr, false));
         for (AttributeRecord* x : some) {
           ASSERT_TRUE(EntUnlinkAtt(b, x));
           AttDeleteUnlinked(b, x);
           EXPECT_EQ(held_order(b), walked_order(b));
         }
         uint32_t size = 0;
         ASSERT_NE(AttIndexListOrder(b, &size), nullptr);
         EXPECT_LT(size, static_cast<uint32_t>(AttCount(b)) + 9);
       }},
      {"two dozen inserted first, the room before the order running out and centred again",
       [&] { insert_some(24, "f", [] { return 0; }); }},
      {"a dozen inserted second, those before them stepping towards the front",
       [&] { insert_some(12, "s", [] { return 1; }); }},
      {"a dozen inserted before the last, those after them stepping back",
       [&] { insert_some(12, "l", [&] { return AttCount(b) - 1; }); }},
      {"some appended till the index grows, its order centred in the new room",
       [&] { insert_some(40, "a", [&] { return AttCount(b); }); }},
      {"the first taken off the list and deleted",
       [&] {
         AttributeRecord* first = EntFirstAtt(b);
         b->atts->next = first->next;
         first->next = nullptr;
         AttDelete(b, first);
       }},
      {"an attribute moved to the front without an unlink",
       [&] {
         AttributeRecord* last = Find(b, "last");
         AttributeRecord* prev = EntAttPrev(b, last);
         prev->next = last->next;
         last->next = EntFirstAtt(b);
         b->atts->next = last;
         AttIndexLinked(b, last);
       }},
      {"one takes another name item",
       [&] {
         AttributeRecord* note = Find(b, "b_note");
         AttNameDictItem* old_item = note->name_item;
         note->name_item = AttNameDictItemNew(b->id, "", 0);
         AttIndexItemChanged(b, note);
         EXPECT_EQ(held_order(b), walked_order(b));
         EXPECT_EQ(ModelIndexesCheck(window), "");
         note->name_item = old_item;
         AttIndexItemChanged(b, note);
       }},
      {"the parent's deletion takes the copies", [&] { EntityDelete(window, a, true); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.apply();
    build_index(b);
    EXPECT_EQ(held_order(b), walked_order(b));
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }

  // Two attributes swapped by hand, the index not told: the check sees the order differ.
  AttributeRecord* first = EntFirstAtt(b);
  AttributeRecord* second = first->next;
  ASSERT_NE(second, nullptr);
  first->next = second->next;
  second->next = first;
  b->atts->next = second;
  EXPECT_NE(ModelIndexesCheck(window), "");
  AttIndexListReordered(b);
  EXPECT_EQ(held_order(b), walked_order(b));
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// A tree of tables whose copies of P's keys stand among other copies and owned attributes:
// P's deletion leaves every table as it does when every list is walked (no index built),
// whichever of the tables have their index built.
TEST_F(AttListOrder, CascadeThroughTheIndexesDeletesWhatTheWalkDeletes) {
  struct Case {
    const char* label;
    bool index_c, index_d, index_e;  // which of the tables below have their index built
    bool emptied;  // an attribute linked just before each table's first copy of P went again
  } cases[] = {
      {"no index built", false, false, false, false},
      {"every index built", true, true, true, false},
      {"the child's alone", true, false, false, false},
      {"those below the child", false, true, true, false},
      {"every index built, a slot emptied before each first copy", true, true, true, true},
  };
  std::vector<std::vector<std::string>> expected;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* p = Entity("P");
    EntityRecord* q = Entity("Q");
    EntityRecord* ct = Entity("C");
    EntityRecord* d = Entity("D");
    EntityRecord* e = Entity("E");
    Att(q, "q_id");
    Att(ct, "c_id");
    Att(ct, "c_note", KEY_NON_KEY);
    Att(d, "d_id");
    Att(e, "e_id");
    Att(e, "e_note", KEY_NON_KEY);
    Rel(REL_IDENTIFYING, q, ct);
    Att(p, "p_id");
    Att(p, "p_no");
    Rel(REL_IDENTIFYING, p, ct);
    Rel(REL_IDENTIFYING, ct, d);
    Rel(REL_NON_IDENTIFYING, p, e);
    Rel(REL_NON_IDENTIFYING, ct, e);
    Rel(REL_IDENTIFYING, q, d);
    ModelIndexesRebuild(window);  // no index is built now
    if (c.index_c) build_index(ct);
    if (c.index_d) build_index(d);
    if (c.index_e) build_index(e);
    for (EntityRecord* table : {ct, d, e}) {
      if (!c.emptied) break;
      AttributeRecord* before = table->atts;
      while (before->next && Name(before->next).rfind("p_", 0) != 0) before = before->next;
      AttributeRecord* gone = AttCreate(table, KEY_NON_KEY, nullptr, before, "gone", nullptr);
      ASSERT_TRUE(EntUnlinkAtt(table, gone));
      AttDeleteUnlinked(table, gone);
    }
    CheckIndexes();

    EntityDelete(window, p, true);
    CheckIndexes();
    std::vector<std::vector<std::string>> left = {shape(ct), shape(d), shape(e)};
    for (const std::vector<std::string>& table : left)
      for (const std::string& att : table) EXPECT_EQ(att.rfind("p_", 0), std::string::npos) << att;
    if (expected.empty())
      expected = left;
    else
      EXPECT_EQ(left, expected);
    ModelDeleteAllEntities(window);
  }
}

}  // namespace
}  // namespace model_test
