// Taking sets out of a table of property sets: the slot found wherever the table's rows
// stand and whichever table was asked last, and the sets inheriting from the one removed
// given its parent, also when the removal knew without looking that none could.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "domains/coldom.h"
#include "model/property_sets.h"

namespace {

std::vector<ColDom*> sets_of(ColDoms* table) {
  std::vector<ColDom*> out;
  ColDomsForEach(table, [&](ColDom* set) {
    out.push_back(set);
    return true;
  });
  return out;
}

// A table of a domain and six local overrides inheriting from it, and a second table of
// two overrides: a removal from one after one from the other starts anywhere.
struct Tables {
  ColDoms* table = ColDomsNew();
  ColDoms* other = ColDomsNew();
  ColDom* domain = nullptr;
  std::vector<ColDom*> locals, others;

  Tables() {
    domain = ColDomNew(table, COLDOM_USER, nullptr);
    for (int i = 0; i < 6; ++i) {
      ColDom* local = ColDomNewOverride(table);
      local->parent = domain;
      ColDomParentLinked(domain);
      locals.push_back(local);
    }
    for (int i = 0; i < 2; ++i) others.push_back(ColDomNewOverride(other));
  }
  ~Tables() {
    ColDomsDelete(table);
    ColDomsDelete(other);
  }
};

TEST(PropertySetRemoval, FindsTheSlotInAnyOrder) {
  struct Case {
    const char* label;
    std::vector<int> order;  // indexes of the overrides, removed in this order
    bool other_between;      // a set of the second table is removed after each
  } cases[] = {
      {"in table order", {0, 1, 2, 3, 4, 5}, false},
      {"backwards", {5, 4, 3, 2, 1, 0}, false},
      {"from the middle round to the start", {3, 4, 5, 0, 1, 2}, false},
      {"every other", {1, 3, 5, 0, 2, 4}, false},
      {"with the other table asked in between", {2, 0, 4}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Tables t;
    std::vector<ColDom*> left = sets_of(t.table);
    size_t others_left = t.others.size();
    for (int i : c.order) {
      ColDom* set = t.locals[static_cast<size_t>(i)];
      EXPECT_TRUE(ColDomsRemove(t.table, set));
      std::erase(left, set);
      EXPECT_EQ(sets_of(t.table), left);
      if (c.other_between && others_left > 0) {
        EXPECT_TRUE(ColDomsRemove(t.other, t.others[--others_left]));
        EXPECT_EQ(sets_of(t.other).size(), others_left);
      }
    }
    EXPECT_EQ(ColDomHeirsCheck(), "");
  }
}

TEST(PropertySetRemoval, RefusesASetOfAnotherTable) {
  Tables t;
  ColDom* stranger = t.others[0];
  EXPECT_TRUE(ColDomsRemove(t.table, t.locals[4]));  // the next look starts after it
  EXPECT_FALSE(ColDomsRemove(t.table, stranger));
  EXPECT_FALSE(ColDomsRemove(t.table, nullptr));
  EXPECT_FALSE(ColDomsRemove(nullptr, stranger));
  // Nothing was freed: the set is still its table's.
  EXPECT_EQ(sets_of(t.other), t.others);
  EXPECT_TRUE(ColDomsRemove(t.other, stranger));
  EXPECT_EQ(sets_of(t.table).size(), 6u);
}

// The heirs of a set removed take its parent, however they came to inherit from it.
TEST(PropertySetRemoval, HeirsTakeTheParentOfTheSetRemoved) {
  struct Case {
    const char* label;
    // Makes heir inherit from parent in the table; parent is a set of kind `kind`.
    int32_t kind;
    std::function<void(ColDoms*, ColDom* parent, ColDom** heir)> link;
  } cases[] = {
      {"a domain's heir made with it", COLDOM_USER,
       [](ColDoms* table, ColDom* parent, ColDom** heir) {
         *heir = ColDomNew(table, COLDOM_USER, parent);
       }},
      {"an override's heir made with it", COLDOM_LOCAL,
       [](ColDoms* table, ColDom* parent, ColDom** heir) {
         *heir = ColDomNew(table, COLDOM_LOCAL, parent);
       }},
      {"an override given as logical domain", COLDOM_LOCAL,
       [](ColDoms* table, ColDom* parent, ColDom** heir) {
         *heir = ColDomNewOverride(table);
         ColDomSetLogicalDomain(*heir, parent);
       }},
      {"an override's heir linked by hand and noted", COLDOM_LOCAL,
       [](ColDoms* table, ColDom* parent, ColDom** heir) {
         *heir = ColDomNewOverride(table);
         (*heir)->parent = parent;
         ColDomParentLinked(parent);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Tables t;
    ColDom* parent = c.kind == COLDOM_LOCAL ? t.locals[2] : ColDomNew(t.table, c.kind, t.domain);
    ColDom* heir = nullptr;
    c.link(t.table, parent, &heir);
    ASSERT_NE(heir, nullptr);
    ASSERT_EQ(heir->parent, parent);
    EXPECT_TRUE(ColDomsRemove(t.table, parent));
    EXPECT_EQ(heir->parent, t.domain);
    // The other overrides keep theirs.
    for (ColDom* local : t.locals)
      if (local != parent) {
        EXPECT_EQ(local->parent, t.domain);
      }
    EXPECT_EQ(ColDomHeirsCheck(), "");
  }
}

// An heir linked without the note leaves the removal believing the override has none:
// debug builds look all the same, mend the link and report the disagreement.
TEST(PropertySetRemoval, HeirLinkedWithoutNoteIsReported) {
  Tables t;
  ColDom* parent = t.locals[1];
  ColDom* heir = ColDomNewOverride(t.table);
  heir->parent = parent;  // a writer that does not tell
  ASSERT_FALSE(ColDomLocalsMayHaveHeirs());
  EXPECT_TRUE(ColDomsRemove(t.table, parent));
#ifndef NDEBUG
  EXPECT_EQ(heir->parent, t.domain);
  EXPECT_NE(ColDomHeirsCheck(), "");
#endif
  heir->parent = t.domain;
}

}  // namespace
