// Invalidating a relationship through one context converts each of its four rectangles as
// invalidating them one by one does; a layout run in a context the caller opened leaves
// the records as one that opens its own.
#include <gtest/gtest.h>

#include <vector>

#include "kelvo/win_gdi.h"
#include "model/model_hooks.h"
#include "render/display_flags.h"
#include "render/geometry.h"
#include "tests/model/model_fixture.h"

namespace {

using SharedContext = model_test::ModelTest;

RECT Updated(HWND window) {
  RECT r{0, 0, 0, 0};
  GetUpdateRect(window, &r, FALSE);
  return r;
}
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(SharedContext, ARelationshipIsInvalidatedAsItsFourRectanglesOneByOne) {
  struct Case {
    const char* what;
    bool own_dc;  // a context of the caller's, mapped below, or none
    POINT viewport;
    RECT line, phrase, first, second;
  } cases[] = {
      {"no context",
       false,
       {0, 0},
       {10, 20, 300, 90},
       {40, 50, 120, 70},
       {40, 50, 90, 60},
       {5, 5, 6, 6}},
      {"shifted context",
       true,
       {-37, 55},
       {10, 20, 300, 90},
       {400, 500, 420, 530},
       {0, 0, 0, 0},
       {-80, 7, -20, 9}},
      {"labels far apart",
       true,
       {12, -3},
       {0, 0, 10, 10},
       {900, 900, 950, 960},
       {-500, -500, -490, -480},
       {1, 2, 3, 4}},
  };
  RelationshipRecord record{};
  RelationshipRecord* rel = &record;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rel->line_box = c.line;
    rel->phrase_label = c.phrase;
    rel->first_label_measured = c.first;
    rel->second_label = c.second;
    HDC dc = c.own_dc ? GetDC(window) : nullptr;
    if (dc) SetViewportOrgEx(dc, c.viewport.x, c.viewport.y, nullptr);
    ValidateRect(window, nullptr);
    for (const RECT* r : {&c.line, &c.phrase, &c.first, &c.second})
      DiagramInvalidateLogicalRect(window, dc, r, TRUE);
    RECT expected = Updated(window);
    ValidateRect(window, nullptr);
    RelInvalidate(window, dc, rel);
    EXPECT_TRUE(SameRect(Updated(window), expected));
    if (dc) ReleaseDC(window, dc);
  }
  ValidateRect(window, nullptr);
  RelInvalidate(nullptr, nullptr, rel);  // no window: nothing to invalidate, no fault
  RelInvalidate(window, nullptr, nullptr);
  EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE));
}

// Two boxes with a relationship between them, placed apart.
RelationshipRecord* Pair(HWND window, int x, int y, std::vector<EntityRecord*>* made) {
  EntityRecord* a = EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* b = EntCreate(window, ENT_INDEPENDENT, false, false);
  kvoMoveEntity(window, a, x, y);
  kvoMoveEntity(window, b, x + 1500, y + 700);
  made->push_back(a);
  made->push_back(b);
  return RelCreate(window, nullptr, REL_NON_IDENTIFYING, a, b, true, false);
}

TEST_F(SharedContext, ALayoutInTheCallersContextLeavesWhatItsOwnLeaves) {
  std::vector<EntityRecord*> made;
  RelationshipRecord* own = Pair(window, 400, 400, &made);
  RelationshipRecord* given = Pair(window, 400, 4400, &made);
  ASSERT_NE(own, nullptr);
  ASSERT_NE(given, nullptr);
  EntLayoutSubtypeTrees(window, own);
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  EntLayoutSubtypeTreesIn(window, dc, given);
  ReleaseDC(window, dc);
  // The second pair lies 4000 units lower: every point of its path is the first's moved.
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(given->route_points[i].x, own->route_points[i].x);
    EXPECT_EQ(given->route_points[i].y, own->route_points[i].y + 4000);
  }
  EXPECT_EQ(given->route_words[0], own->route_words[0]);
  EXPECT_EQ(given->route_words[1], own->route_words[1]);
  EXPECT_EQ(given->line_box.top, own->line_box.top + 4000);
  EXPECT_EQ(given->line_box.right - given->line_box.left, own->line_box.right - own->line_box.left);
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

}  // namespace
