// The relationships of an entity's lists are kept beside the list header while there are
// few: in the nodes' order through every creation and deletion, and read from the nodes
// again once there are more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model_delete.h"
#include "model/relationship_record.h"
#include "tests/model/model_fixture.h"

namespace {

using RelListMirrors = model_test::ModelTest;

std::vector<RelationshipRecord*> FromNodes(const RelListHeader* list) {
  std::vector<RelationshipRecord*> out;
  for (const RelListNode* x = list ? list->first : nullptr; x; x = x->next) out.push_back(x->rel);
  return out;
}
std::vector<RelationshipRecord*> FromEach(const RelListHeader* list) {
  std::vector<RelationshipRecord*> out;
  RelListEach(list, [&out](RelationshipRecord* r) { out.push_back(r); });
  return out;
}

TEST_F(RelListMirrors, ListsReadTheSameThroughCreationAndDeletion) {
  EntityRecord* hub = Entity("HUB");
  std::vector<EntityRecord*> far;
  for (int i = 0; i < 8; ++i) far.push_back(Entity(("FAR" + std::to_string(i)).c_str()));
  std::vector<RelationshipRecord*> rels;
  auto same = [&](const char* step) {
    SCOPED_TRACE(step);
    for (EntityRecord* e : far)
      for (const RelListHeader* l : {e->parent_rels, e->child_rels})
        EXPECT_EQ(FromEach(l), FromNodes(l));
    for (const RelListHeader* l : {hub->parent_rels, hub->child_rels})
      EXPECT_EQ(FromEach(l), FromNodes(l));
    EXPECT_EQ(RelListMirrorsCheck(window), "");
  };
  // Eight children of the hub, then one of them again and the hub itself: the hub's parent
  // list outgrows the mirror.
  for (int i = 0; i < 8; ++i) {
    rels.push_back(RelCreate(window, nullptr, REL_NON_IDENTIFYING, hub, far[i], true, false));
    same("created");
  }
  rels.push_back(RelCreate(window, nullptr, REL_NON_IDENTIFYING, hub, far[1], true, false));
  same("a second relationship to one child");
  rels.push_back(RelCreate(window, nullptr, REL_NON_IDENTIFYING, hub, hub, true, false));
  same("the hub its own child");
  rels.push_back(RelCreate(window, nullptr, REL_NON_IDENTIFYING, far[2], far[2], true, false));
  rels.push_back(RelCreate(window, nullptr, REL_NON_IDENTIFYING, far[3], hub, true, false));
  same("a loop and a parent of the hub");
  for (RelationshipRecord* r : rels) ASSERT_NE(r, nullptr);
  int count = 0;
  EXPECT_EQ(RelListMirror(hub->parent_rels, &count), nullptr) << "ten do not fit";
  // Deleted from the middle, the head and the tail, until the hub's list fits again.
  struct Step {
    const char* what;
    size_t rel;
  } steps[] = {{"middle", 4}, {"head", 9},    {"tail", 0},    {"middle again", 5}, {"the pair", 8},
               {"loop", 10},  {"parent", 11}, {"another", 2}, {"and another", 7}};
  for (const Step& s : steps) {
    RelationshipDelete(window, rels[s.rel], true);
    same(s.what);
  }
  EXPECT_NE(RelListMirror(hub->parent_rels, &count), nullptr) << "three fit again";
  EXPECT_EQ(count, 3);
  CheckIndexes();
}

}  // namespace
