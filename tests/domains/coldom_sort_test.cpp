// The orders of a diagram's property sets, and the maintenance that keeps the tree whole:
// "<default>" cannot be removed and a domain left without parent goes under it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diagram/diagram_window_fixture.h"
#include "domains/coldom.h"
#include "foundation/memory.h"
#include "kelvo/defaults.h"
#include "kelvo/diagram_state.h"
#include "model/property_sets.h"
#include "state/current_window.h"

namespace {

// SetUp gives each test a fresh diagram, makes it the current window and keeps that window's table
// of property sets in sets. The tests then add their own domains beside the sets the table already
// holds, so they look for known sets and never count the whole table.
class ColDomSort : public DiagramWindowFixture {
 protected:
  ColDomSort() : DiagramWindowFixture("coldomsort", "ColDomSortWindow") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    window = NewDiagram();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null window
    // or an unset sets.
    ASSERT_NE(window, nullptr);
    kvoSetCurrentWindow(window);
    sets = ColDomsGet(window);
  }
  // A null parent means "<default>", so each domain made here starts with a parent; a test that
  // needs an orphan must clear the link itself. The name is passed as a fresh copy because the
  // caller's text is a literal.
  ColDom* Domain(const char* name, ColDom* parent, const char* physical = nullptr) {
    ColDom* set = ColDomNew(sets, kvostr_dup(name), nullptr, 0, COLDOM_USER, 0,
                            parent ? parent : ColDomsDefault(sets));
    if (physical) ColDomSetStringValue(set, CDT_DOMAIN_PHYS_NAME, physical, true, false);
    return set;
  }
  // The logical names of the user domains and "<default>" in slot order.
  std::vector<std::string> Order(const std::vector<ColDom*>& watched) {
    // The table also holds sets the test did not make, such as the built-in ones, so only watched
    // sets are named. The order comes from the table and not from the watched list. Names are read
    // at the time of the call, so a rename shows up even when no slot has moved.
    std::vector<std::string> names;
    ColDomsForEach(sets, [&](ColDom* set) {
      for (ColDom* w : watched)
        if (w == set) names.push_back(ColDomStringRef(set, CDT_DOMAIN_NAME));
      return true;
    });
    return names;
  }
  HWND window = nullptr;
  ColDoms* sets = nullptr;
};

// The logical and physical names run in opposite directions, and alpha is a child of Zeta, so the
// four modes give four different orders. By physical name the order is A_PHYS, M_PHYS, Z_PHYS,
// that is Zeta, Beta, alpha; with the hierarchy alpha comes directly after its parent, ahead of
// Beta. The logical order puts alpha before Beta, so upper and lower case are not told apart by
// character code.
TEST_F(ColDomSort, EachModeOrdersTheSets) {
  ColDom* fallback = ColDomsDefault(sets);
  ColDom* zeta = Domain("Zeta", nullptr, "A_PHYS");
  ColDom* alpha = Domain("alpha", zeta, "Z_PHYS");
  ColDom* beta = Domain("Beta", nullptr, "M_PHYS");
  std::vector<ColDom*> watched = {fallback, zeta, alpha, beta};
  struct Case {
    const char* label;
    int logical, alphabetical;
    std::vector<std::string> order;
  } cases[] = {
      {"logical alphabetical", 1, 1, {"<default>", "alpha", "Beta", "Zeta"}},
      {"logical hierarchical", 1, 0, {"<default>", "Beta", "Zeta", "alpha"}},
      {"physical alphabetical", 0, 1, {"<default>", "Zeta", "Beta", "alpha"}},
      {"physical hierarchical", 0, 0, {"<default>", "Zeta", "alpha", "Beta"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The cases share one table, so each sort starts from the order the previous one left; the
    // last argument forces the sort.
    ColDomsSort(sets, c.logical, c.alphabetical, 1);
    EXPECT_EQ(Order(watched), c.order);
  }
}

TEST_F(ColDomSort, SortingAgainWithoutForceLeavesTheTableAsItIs) {
  // B is made before A, so the first sort has to move them.
  ColDom* b = Domain("B", nullptr);
  ColDom* a = Domain("A", nullptr);
  ColDomsSort(sets, 1, 1, 1);
  EXPECT_EQ(Order({a, b}), (std::vector<std::string>{"A", "B"}));
  // The rename changes the text only. The slots still hold the renamed set first, which reads as
  // C, B until a forced sort turns it into B, C.
  ColDomSetStringValue(a, CDT_DOMAIN_NAME, "C", true, false);
  ColDomsSort(sets, 1, 1, 0);  // the same mode: nothing
  EXPECT_EQ(Order({a, b}), (std::vector<std::string>{"C", "B"}));
  ColDomsSort(sets, 1, 1, 1);
  EXPECT_EQ(Order({a, b}), (std::vector<std::string>{"B", "C"}));
}

TEST_F(ColDomSort, HierarchyPutsDefaultAfterTheTemplateAndBeforeItsChildren) {
  ColDom* templ = ColDomsFindTemplate(sets);
  ColDom* fallback = ColDomsDefault(sets);
  ColDom* number = ColDomsGetBuiltin(sets, COLDOM_NUMBER);
  ColDom* string = ColDomsGetBuiltin(sets, COLDOM_STRING);
  ASSERT_NE(templ, nullptr);
  ColDomsSort(sets, 1, 0, 1);
  std::vector<ColDom*> slots;
  ColDomsForEach(sets, [&](ColDom* set) {
    slots.push_back(set);
    return true;
  });
  // Gives the position among the visited sets, which is enough to compare two sets.
  auto at = [&](ColDom* set) {
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i] == set) return static_cast<int>(i);
    return -1;
  };
  EXPECT_LT(at(templ), at(fallback));
  EXPECT_LT(at(fallback), at(number));
  EXPECT_LT(at(number), at(string));  // siblings by name
}

TEST_F(ColDomSort, DefaultCannotBeRemovedAndRepairGivesOrphansIt) {
  ColDom* fallback = ColDomsDefault(sets);
  EXPECT_FALSE(ColDomsRemove(sets, fallback));
  EXPECT_EQ(ColDomsDefault(sets), fallback);
  ColDom* orphan = Domain("Orphan", nullptr);
  // The link is cut directly in the record, since Domain would have put "<default>" there.
  orphan->parent = nullptr;
  // The result tells whether the tree was already whole: 0 on the call that had to reattach the
  // orphan, 1 on the next call, which finds nothing to mend.
  EXPECT_EQ(ColDomsRepair(window), 0);
  EXPECT_EQ(orphan->parent, fallback);
  EXPECT_EQ(ColDomsRepair(window), 1);
}

}  // namespace

namespace {

// Hidden is marked physical-only, so it is missing from the logical list but present in the
// physical one. It has no physical name of its own and lands between A_PHYS and Z_PHYS, where its
// logical name would sort.
TEST_F(ColDomSort, DomainListLeavesOutBuiltinsAndPhysicalOnlyOnes) {
  Domain("Zeta", nullptr, "A_PHYS");
  ColDom* hidden = Domain("Hidden", nullptr);
  ColDomSetBool(hidden, CDT_PHYSICAL_ONLY, 'Y');
  Domain("alpha", nullptr, "Z_PHYS");
  // Takes over the list and deletes it, so each list can be read only once. The first column of a
  // row holds the set's address as an integer; empty slots give no row and are passed over.
  auto names = [](UdsTable* list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < uds_get_nslots(list); ++i)
      if (UdsRow row = uds_row_by_index(list, i))
        out.push_back(ColDomStringRef(reinterpret_cast<ColDom*>(row[0]), CDT_DOMAIN_NAME));
    uds_delete(list);
    return out;
  };
  EXPECT_EQ(names(DiagramGetDomainList(window, 1, 0, 1)),
            (std::vector<std::string>{"alpha", "Zeta"}));
  EXPECT_EQ(names(DiagramGetDomainList(window, 0, 0, 1)),
            (std::vector<std::string>{"Zeta", "Hidden", "alpha"}));
  // Only the presence of "<default>" is checked, so the order and number of the other built-in
  // sets can change without breaking the test.
  std::vector<std::string> all = names(DiagramGetDomainList(window, 0, 1, 0));
  EXPECT_NE(std::find(all.begin(), all.end(), "<default>"), all.end());
}

}  // namespace
