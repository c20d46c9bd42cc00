// Asking ahead for the lines a deletion of copies will touch: it changes nothing, reads no
// index of an older list or generation and no set the copy does not own, whatever state
// the table's indexes and sets are in, and the deletion that follows it ends as one without.
#include <string>
#include <vector>

#include "domains/coldom_types.h"
#include "model/att_copy_index.h"
#include "model/att_namesakes.h"
#include "model/attribute.h"
#include "model/model_delete.h"
#include "model/model_indexes.h"
#include "model/property_sets.h"
#include "model_fixture.h"

namespace model_test {
namespace {

using DeletionFetch = ModelTest;

// The copies of e's list (records with a path).
std::vector<AttributeRecord*> copies_of(const EntityRecord* e) {
  std::vector<AttributeRecord*> out;
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
    if (a->path && *a->path) out.push_back(a);
  return out;
}

TEST_F(DeletionFetch, ChangesNothingAndTheDeletionEndsAsWithout) {
  struct Case {
    const char* label;
    bool indexes_built;    // the child's indexes answered a lookup before
    bool indexes_dropped;  // then every index was dropped (its pointers left stale)
    bool own_sets;         // the child's copies have overrides of their own holding values
    bool one_removed;      // one of the child's attributes left its list before
  } cases[] = {
      {"indexes never built", false, false, false, false},
      {"indexes built", true, false, false, false},
      {"indexes dropped since", true, true, false, false},
      {"copies with their own sets", true, false, true, false},
      {"own sets, indexes dropped", true, true, true, false},
      {"an entry moved by an earlier removal", true, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* parent = Entity("P");
    EntityRecord* child = Entity("C");
    EntityRecord* below = Entity("D");
    Att(parent, "p_id");
    Att(parent, "p_no");
    Att(child, "c_id");
    Att(child, "c_note", KEY_NON_KEY);
    Att(below, "d_id");
    Rel(REL_IDENTIFYING, parent, child);
    Rel(REL_IDENTIFYING, child, below);
    std::vector<AttributeRecord*> copies = copies_of(child);
    ASSERT_EQ(copies.size(), 2u);
    if (c.own_sets)
      for (AttributeRecord* copy : copies)
        ColDomSetStringValue(AttGetOrCreateLocalColDom(copy, child), CDT_FIELD_NAME, "col", true,
                             true);
    if (c.indexes_built) {
      AttributeRecord* found = nullptr;
      EXPECT_EQ(EntFindCopyIndexed(child, copies[0]->name_item, copies[0]->path, &found),
                CopyLookup::One);
      std::vector<AttributeRecord*> alike;
      EntNamesakes(child, copies[0], AttNameRef(copies[0]), AttNameHashOf(AttNameRef(copies[0])),
                   &alike);
    }
    if (c.indexes_dropped) ModelIndexesRebuild(window);
    if (c.one_removed) {
      // The owned non-key attribute goes first: the last entry of the index takes its place.
      AttributeRecord* note = Find(child, "c_note");
      ASSERT_TRUE(EntUnlinkAtt(child, note));
      AttDeleteUnlinked(child, note);
    }
    CheckIndexes();
    const std::vector<std::string> before = Describe(child), below_before = Describe(below);

    AttFetchForDeletion(child, copies.data(), copies.size());
    EXPECT_EQ(Describe(child), before);
    EXPECT_EQ(Describe(below), below_before);
    CheckIndexes();

    // The parent's deletion takes its copies from both tables, their sets with them.
    EntityDelete(window, parent, true);
    CheckIndexes();
    EXPECT_TRUE(copies_of(child).empty());
    EXPECT_TRUE(copies_of(below).size() == 1u);  // the child's own key alone
    EXPECT_EQ(Name(EntFirstAtt(child)), "c_id");
    ModelDeleteAllEntities(window);
  }
}

}  // namespace
}  // namespace model_test
