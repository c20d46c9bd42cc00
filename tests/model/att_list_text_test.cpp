/*
 * Checks how the two texts given to EntUpdateAttsFromText, key names first and non-key names
 * second, one name a line, become the attributes of an entity and the copies its children hold.
 * The tests relate the entities first, so that keys migrate as the text creates them, and later
 * texts then show what stays. Describe gives "name - kind", where 0 is a key and 100 a non-key.
 * The last two tests remove attributes without a text.
 */
#include "model/att_list_text.h"

#include "model_fixture.h"

namespace model_test {
namespace {

using AttributeTexts = ModelTest;

TEST_F(AttributeTexts, TextsBuildTheListAndMigrateTheKeys) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Rel(REL_IDENTIFYING, a, b);
  // The blank line makes no attribute, and "(IE1)" does not become part of the name stored as
  // "note".
  EntUpdateAttsFromText(a, "id\nno", "name\n\nnote (IE1)");
  EXPECT_EQ(Describe(a),
            (std::vector<std::string>{"id - 0", "no - 0", "name - 100", "note - 100"}));
  ASSERT_EQ(AttCount(b), 2);
  EXPECT_EQ(Name(EntGetNthAtt(b, 0)), "id");
  EXPECT_EQ(Name(EntGetNthAtt(b, 1)), "no");
}

TEST_F(AttributeTexts, DroppedKeyLineDeletesTheKeyAndItsCopies) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_IDENTIFYING, b, c);
  EntUpdateAttsFromText(a, "id\nno", "name");
  ASSERT_EQ(AttCount(c), 2);
  // Leaving out "no" deletes it in A, its copy in B and the copy C got through B, so C falls from
  // 2 to 1.
  EntUpdateAttsFromText(a, "id", "name");
  EXPECT_EQ(Describe(a), (std::vector<std::string>{"id - 0", "name - 100"}));
  EXPECT_EQ(AttCount(b), 1);
  EXPECT_EQ(AttCount(c), 1);
  EXPECT_EQ(Name(EntFirstAtt(c)), "id");
}

TEST_F(AttributeTexts, KeyMovedToTheNonKeyTextStaysAndLosesItsCopies) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Rel(REL_IDENTIFYING, a, b);
  EntUpdateAttsFromText(a, "id\nno", "name");
  AttributeRecord* no = Find(a, "no");
  ASSERT_NE(no, nullptr);
  EntUpdateAttsFromText(a, "id", "no\nname");
  // The record itself is kept and changes kind; it is not deleted and made again.
  EXPECT_EQ(Find(a, "no"), no);
  EXPECT_EQ(no->key_kind, KEY_NON_KEY);
  EXPECT_EQ(AttCount(b), 1);
  EXPECT_EQ(Name(EntFirstAtt(b)), "id");
  // No deletion mark outlives the pass.
  for (AttNameDictItem* i = AttNameDictHead(window)->next; i != AttNameDictHead(window);
       i = i->next)
    EXPECT_EQ(i->mark, 0);
}

TEST_F(AttributeTexts, EmptyTextsRemoveEverything) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  Rel(REL_NON_IDENTIFYING, a, b);
  EntUpdateAttsFromText(a, "id", "name");
  Att(b, "own", KEY_NON_KEY);
  EntUpdateAttsFromText(a, "", "");
  EXPECT_EQ(AttCount(a), 0);
  EXPECT_EQ(Describe(b), std::vector<std::string>{"own - 100"});
  // The item left is that of "own"; those of "id" and "name" went with their attributes.
  EXPECT_EQ(DictCount(), 1);
}

TEST_F(AttributeTexts, DeletingAnAttributeThroughTheInterfaceTakesItsCopies) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  AttributeRecord* id = Att(a, "id");
  Att(a, "no");
  Rel(REL_IDENTIFYING, a, b);
  Rel(REL_NON_IDENTIFYING, b, c);
  ASSERT_EQ(AttCount(c), 2);
  EXPECT_EQ(kvoDeleteEA(window, a, id), 0);
  EXPECT_EQ(Describe(a), std::vector<std::string>{"no - 0"});
  EXPECT_EQ(AttCount(b), 1);
  EXPECT_EQ(AttCount(c), 1);
}

TEST_F(AttributeTexts, ViewColumnsGoWithTheirView) {
  EntityRecord* view = Entity("V", ENT_VIEW);
  AttInsertByName(view, "c1", KEY_VIEW_COLUMN, 0, nullptr, true);
  AttInsertByName(view, "c2", KEY_VIEW_COLUMN, 1, nullptr, true);
  EntityDelete(window, view, true);
  EXPECT_EQ(EntityCount(), 0);
  EXPECT_EQ(DictCount(), 0);
}

}  // namespace
}  // namespace model_test
