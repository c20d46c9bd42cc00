// A model read from a file holds the positions saved with it, and the walks that only take
// positions pass none of its entities by until a walk has taken them: migrating its keys
// again leaves it as migrating the same model never saved does.
#include <algorithm>
#include <string>
#include <vector>

#include "model/att_copy_index.h"
#include "persist_fixture.h"

namespace persist_test {
namespace {

class ReadThenMigrated : public PersistTest {};

// Every attribute of the window's entities as "entity name path key-kind position", sorted
// (a read may give the entities in another order).
std::vector<std::string> Attributes(HWND w) {
  std::vector<std::string> out;
  for (EntityRecord* e = DiagramEntityRoot(w)->next; e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      const char* name = AttNameRef(a);
      out.push_back(std::string(e->display_name ? e->display_name : "-") + " " +
                    (name ? name : "") + " " + (a->path ? a->path : "") + " " +
                    std::to_string(a->key_kind) + " " + std::to_string(a->logical_pos));
    }
  std::sort(out.begin(), out.end());
  return out;
}

TEST_F(ReadThenMigrated, PositionsReadArePassedByOnlyOnceTaken) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Att(a, "a_id");
  Att(c, "c_note", KEY_NON_KEY);
  RelationshipRecord* ab = Rel(REL_IDENTIFYING, a, b);
  auto_key_migrate(a, b, REL_IDENTIFYING, ab);
  RelationshipRecord* bc = Rel(REL_IDENTIFYING, b, c);
  auto_key_migrate(b, c, REL_IDENTIFYING, bc);
  EntMigrateKeys(a, nullptr);
  // A position left by hand deep below the key, saved with the model.
  AttributeRecord* note = nullptr;
  for (AttributeRecord* x = EntFirstAtt(c); x; x = x->next)
    if (std::string(AttNameRef(x)) == "c_note") note = x;
  ASSERT_NE(note, nullptr);
  AttIndexSetPosition(note, 4);
  ASSERT_EQ(Save(window, "placed.kv1"), 1);
  std::vector<std::string> saved = Attributes(window);
  EntMigrateKeys(a, nullptr);
  std::vector<std::string> migrated = Attributes(window);
  EXPECT_NE(migrated, saved);  // the walk took the position

  HWND read = MakeWindow();
  ASSERT_EQ(Load(read, "placed.kv1"), 1);
  EXPECT_EQ(Attributes(read), saved);
  for (EntityRecord* e = DiagramEntityRoot(read)->next; e; e = e->next)
    EXPECT_FALSE(KeyWalksPassBy(e)) << (e->display_name ? e->display_name : "-");
  EntityRecord* top = DiagramEntityRoot(read)->next;
  while (top && std::string(top->display_name ? top->display_name : "") != "A") top = top->next;
  ASSERT_NE(top, nullptr);
  EntMigrateKeys(top, nullptr);
  EXPECT_EQ(Attributes(read), migrated);
  EXPECT_EQ(ModelIndexesCheck(read), "");
}

}  // namespace
}  // namespace persist_test
