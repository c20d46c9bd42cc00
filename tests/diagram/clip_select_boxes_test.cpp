// Selecting boxes for a copy gives the list a run of toggles gives: each box once, the last
// one first and current, a box named twice taken out and put first again, and objects that
// are no boxes left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diagram/selection.h"
#include "diagram_window_fixture.h"
#include "kelvo/clipboard.h"
#include "kelvo/model.h"
#include "kelvo/window_props.h"
#include "model/entity_record.h"
#include "model/model_records.h"
#include "state/diagram_services.h"

namespace {

class ClipSelectBoxes : public DiagramWindowFixture {
 protected:
  ClipSelectBoxes() : DiagramWindowFixture("clip_select", "ClipSelectBoxesDiagram") {}

  static std::vector<void*> Listed(HWND window) {
    std::vector<void*> out;
    SelListForEach(
        window,
        [](SelListNode* node, void* arg) {
          static_cast<std::vector<void*>*>(arg)->push_back(node->object);
          return 1;
        },
        &out);
    return out;
  }
};

TEST_F(ClipSelectBoxes, GivesTheListAndCurrentBoxOfTogglingEachInTurn) {
  HWND window = NewDiagram();
  std::vector<EntityRecord*> e;
  for (int i = 0; i < 4; ++i) {
    RECT box{100 + 250 * i, 100, 300 + 250 * i, 200};
    e.push_back(kvoInsertEntity(window, ("box " + std::to_string(i)).c_str(), 1, &box, 1));
    ASSERT_NE(e.back(), nullptr);
  }
  struct Case {
    const char* what;
    std::vector<int> picks;   // -1: a null entry
    std::vector<int> listed;  // head first
  };
  const Case cases[] = {
      {"none", {}, {}},
      {"one", {2}, {2}},
      {"in turn", {0, 1, 2, 3}, {3, 2, 1, 0}},
      {"named again goes first", {0, 1, 2, 0}, {0, 2, 1}},
      {"named again at once", {1, 1}, {1}},
      {"named three times", {3, 0, 3, 1, 3}, {3, 1, 0}},
      {"null entries skipped", {-1, 2, -1, 0}, {0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<EntityRecord*> picks;
    for (int p : c.picks) picks.push_back(p < 0 ? nullptr : e[static_cast<size_t>(p)]);
    kvoSelectBoxes(window, picks.data(), static_cast<int>(picks.size()));
    std::vector<void*> expected;
    for (int l : c.listed) expected.push_back(e[static_cast<size_t>(l)]);
    EXPECT_EQ(Listed(window), expected);
    intptr_t current = GetWindowProp(window, WP_SELECTED_OBJECT);
    // A later removal through the list's index finds every node.
    for (void* object : expected) SelListRemoveObject(window, object);
    EXPECT_EQ(GetWindowProp(window, WP_SELECTION_LIST), 0);
    // The boxes toggled one by one give the same list and the same current object.
    SelListClear(window);
    for (EntityRecord* p : picks) {
      if (p) SelListToggle(window, p, p->kind, 0, 1, 1);
    }
    EXPECT_EQ(Listed(window), expected);
    if (!picks.empty()) {
      EXPECT_EQ(GetWindowProp(window, WP_SELECTED_OBJECT), current);
    }
  }
}

}  // namespace
