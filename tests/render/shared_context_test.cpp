// Invalidating a relationship through one context converts each of its four rectangles as
// invalidating them one by one does; a layout run in a context the caller opened leaves
// the records as one that opens its own.
#include <gtest/gtest.h>

#include <vector>

#include "kelvo/win_gdi.h"
#include "model/model_hooks.h"
#include "render/display_flags.h"
#include "render/draw_styles.h"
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
  // Only a shown window collects what is invalidated (hidden, both sides would be empty),
  // and one large enough that no case falls outside its client area.
  MoveWindow(window, 0, 0, 2000, 2000, FALSE);
  ShowWindow(window, SW_SHOW);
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
    ASSERT_TRUE(GetUpdateRect(window, nullptr, FALSE));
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

// Each row invalidates a relationship's rectangles, a logical rectangle and an object's box
// in a window through a context whose origin is shifted: a window that is shown collects
// them converted, one that is not (itself or through its parent) collects nothing until it
// is shown, when it is invalidated whole.
TEST_F(SharedContext, OnlyAShownWindowCollectsWhatIsInvalidated) {
  struct Case {
    const char* what;
    bool parent, parent_shown, shown;
  } cases[] = {
      {"a shown window", false, false, true},
      {"a hidden window", false, false, false},
      {"a shown child of a shown window", true, true, true},
      {"a shown child of a hidden window", true, false, true},
      {"a hidden child of a shown window", true, true, false},
  };
  RelationshipRecord record{};
  record.line_box = RECT{10, 20, 30, 25};
  record.phrase_label = RECT{12, 22, 40, 30};
  record.first_label_measured = RECT{0, 0, 0, 0};
  record.second_label = RECT{5, 40, 8, 44};
  EntityRecord box{};
  box.box = RECT{50, 20, 60, 30};  // inside the others with its shadow
  const RECT logical{70, 10, 75, 12};
  const POINT shift{3, -2};
  // The union of all, each moved by the shift; the empty label adds nothing.
  const RECT everything{5 + 3, 10 - 2, 75 + 3, 44 - 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HWND outer = c.parent
                     ? CreateWindowEx(0, "ModelTestWindow", "", c.parent_shown ? WS_VISIBLE : 0, 0,
                                      0, 100, 100, nullptr, nullptr, nullptr, nullptr)
                     : nullptr;
    HWND w = CreateWindowEx(0, "ModelTestWindow", "",
                            (c.shown ? WS_VISIBLE : 0) | (outer ? WS_CHILD : 0), 0, 0, 100, 100,
                            outer, nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    const bool collects = c.shown && (!c.parent || c.parent_shown);
    ValidateRect(w, nullptr);
    HDC dc = GetDC(w);
    SetViewportOrgEx(dc, shift.x, shift.y, nullptr);
    RelInvalidate(w, dc, &record);
    DiagramInvalidateLogicalRect(w, dc, &logical, TRUE);
    DiagramInvalidateObjectRect(w, dc, &box);
    ReleaseDC(w, dc);
    RECT updated{0, 0, 0, 0};
    EXPECT_EQ(GetUpdateRect(w, &updated, FALSE) != FALSE, collects);
    if (collects) {
      EXPECT_TRUE(SameRect(updated, everything))
          << updated.left << "," << updated.top << "," << updated.right << "," << updated.bottom;
    } else {
      // Shown, it is invalidated whole (as far as its parent shows it): what it did not
      // collect is drawn all the same.
      if (outer) ShowWindow(outer, SW_SHOW);
      ShowWindow(w, SW_SHOW);
      EXPECT_TRUE(GetUpdateRect(w, &updated, FALSE));
      EXPECT_TRUE(updated.left <= everything.left && updated.top <= everything.top &&
                  updated.right >= everything.right && updated.bottom >= everything.bottom)
          << updated.left << "," << updated.top << "," << updated.right << "," << updated.bottom;
    }
    DestroyWindow(w);
    if (outer) DestroyWindow(outer);
  }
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

// Measuring a box selects the fonts of its texts in the context it measures with. A context
// that lives on after the measuring (the caller's, or the one a CS_OWNDC class keeps for its
// window) is given back as it came, with nothing left saved; the box is the one a context
// taken for the measuring alone gives.
TEST_F(SharedContext, MeasuringABoxGivesBackAContextThatLivesOn) {
  EntityRecord* e = EntCreate(window, ENT_INDEPENDENT, false, false);
  ASSERT_NE(e, nullptr);
  EntRecalcBox(window, nullptr, e);
  const RECT alone = e->box;
  struct Case {
    const char* what;
    bool callers;  // else the window's own, kept by its class
  } cases[] = {
      {"the caller's context", true},
      {"the context the window's class keeps", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.callers) SetClassLongPtr(window, GCL_STYLE, CS_OWNDC);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    SelectObject(dc, GetStockObject(ANSI_FIXED_FONT));
    SetTextColor(dc, RGB(1, 2, 3));
    SetBkMode(dc, TRANSPARENT);
    if (!c.callers) ReleaseDC(window, dc);  // the class keeps it
    EntRecalcBox(window, c.callers ? dc : nullptr, e);
    if (!c.callers) {
      EXPECT_EQ(GetDC(window), dc);
    }
    EXPECT_TRUE(SameRect(e->box, alone));
    EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(ANSI_FIXED_FONT));
    EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
    EXPECT_EQ(GetBkMode(dc), TRANSPARENT);
    EXPECT_EQ(SaveDC(dc), 1) << "a state was left saved";
    RestoreDC(dc, -1);
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    ReleaseDC(window, dc);
    SetClassLongPtr(window, GCL_STYLE, 0);
  }
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// A parent with six children side by side below it, none laid out yet: the spacing of the
// parent's ends follows from the character cell.
RelationshipRecord* Star(HWND window, int y, std::vector<RelationshipRecord*>* rels) {
  EntityRecord* parent = EntCreate(window, ENT_INDEPENDENT, false, false);
  kvoMoveEntity(window, parent, 2000, y);
  for (int i = 0; i < 6; ++i) {
    EntityRecord* child = EntCreate(window, ENT_INDEPENDENT, false, false);
    kvoMoveEntity(window, child, 200 + 700 * i, y + 1500);
    rels->push_back(RelCreate(window, nullptr, REL_NON_IDENTIFYING, parent, child, true, false));
  }
  return rels->front();
}

// Each row lays out a star in a context of the window in some state, after the row before
// laid out its own in another: the paths are those that a layout in the character cell the
// context measures leaves, so that laying the star out again in that cell changes nothing.
TEST_F(SharedContext, ALayoutInTheCallersContextMeasuresItsCellAfterAnotherStep) {
  LOGFONT lf{};
  lf.lfHeight = -40;
  HFONT large = CreateFontIndirect(&lf);
  struct Case {
    const char* what;
    HFONT font;
    int zoom;  // viewport extent per window extent of 1, under MM_ANISOTROPIC; 0: MM_TEXT
  } cases[] = {
      {"the window's font", nullptr, 0},
      {"a larger font", large, 0},
      {"a zoomed mapping", nullptr, 2},
      {"the window's font again", nullptr, 0},
      {"the window's font once more", nullptr, 0},
  };
  auto context = [this](const Case& c) {
    HDC dc = GetDC(window);
    if (c.font) SelectObject(dc, c.font);
    if (c.zoom) {
      SetMapMode(dc, MM_ANISOTROPIC);
      SetWindowExtEx(dc, 1, 1, nullptr);
      SetViewportExtEx(dc, c.zoom, c.zoom, nullptr);
    }
    return dc;
  };
  SIZE previous{0, 0};
  int y = 400;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RelationshipRecord*> rels;
    RelationshipRecord* rel = Star(window, y, &rels);
    y += 8000;
    HDC dc = context(c);
    const SIZE cell = FontGetTextMetrics(dc);
    EntLayoutSubtypeTreesIn(window, dc, rel);
    ReleaseDC(window, dc);
    std::vector<POINT> laid;
    for (const RelationshipRecord* r : rels)
      laid.insert(laid.end(), r->route_points, r->route_points + 4);
    // Laid out again from scratch in such a context, in the cell measured in it.
    RelAnchorsForget();
    dc = context(c);
    HDC outer = RelLayoutSetDC(dc);
    EntLayoutRelAnchors(rel->parent, cell.cx, cell.cy, 1, 0, 0);
    RelLayoutSetDC(outer);
    ReleaseDC(window, dc);
    for (size_t r = 0; r < rels.size(); ++r)
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(laid[4 * r + i].x, rels[r]->route_points[i].x) << r << ", " << i;
        EXPECT_EQ(laid[4 * r + i].y, rels[r]->route_points[i].y) << r << ", " << i;
      }
    if (c.font || c.zoom) {
      EXPECT_NE(cell.cy, previous.cy) << "the row measures another cell";
    }
    previous = cell;
  }
  DeleteObject(large);
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

}  // namespace
