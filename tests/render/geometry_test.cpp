// Box sizes, attribute lines, anchors, routing and the diagram update on the recording
// backend, whose 10-point font is 17 units high with an external leading of 2 and an
// average width of 7.
#include "render/geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_hooks.h"
#include "model/relationship_record.h"
#include "model/text_params.h"
#include "render/draw_styles.h"
#include "render_fixture.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Fixture for the layout tests. It adds a recording device context to the window w_ that
// RenderTest supplies, and the helpers below turn short literals into entities that can be
// measured without painting anything.
class Geometry : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // Must follow the base SetUp, which provides w_. Making it current lets calls that take no
    // window, such as RelChooseSides, find the diagram under test.
    kvoSetCurrentWindow(w_);
    dc_ = kvoCreateRecordingDC(2000, 2000, 96);
  }
  void TearDown() override {
    // Torn down in reverse order: the context goes before the base class takes down what it was
    // built on.
    DeleteDC(dc_);
    RenderTest::TearDown();
  }
  // An entity whose empty box lies at (x, y).
  EntityRecord* Entity(int32_t kind, LONG x = 100, LONG y = 100) {
    EntityRecord* e = EntCreate(w_, kind, false, false);
    e->box = RECT{x, y, x, y};
    return e;
  }
  // Builds a named entity whose attribute positions run on from the keys into the non-keys, so
  // with two keys the first non-key gets position 2. The diagram is shown at the end so that the
  // new attributes are taken up before a test measures them.
  EntityRecord* Table(const char* name, std::vector<const char*> keys,
                      std::vector<const char*> others = {}) {
    EntityRecord* e = Entity(ENT_INDEPENDENT);
    EntSetNameChecked(e, name, true);
    int position = 0;
    for (const char* k : keys)
      kvoInsertEA(w_, 0, k, e, position++, KEY_PRIMARY, 0, nullptr, nullptr, 0);
    for (const char* o : others)
      kvoInsertEA(w_, 0, o, e, position++, KEY_NON_KEY, 0, nullptr, nullptr, 0);
    kvoShowDiagram(w_, 1, 1);
    return e;
  }
  // Sizes the entity as the update does: its name font, its display name, its box.
  void Size(EntityRecord* e, int level, int fixed = 0, int lines = 0) {
    // The style has to be selected before the metrics are read, because the character width and
    // height in m drive both sizing calls. The display name is built next since the box is
    // measured from it. Zero for fixed or lines means no fixed width and no line limit.
    SelectTextStyle(dc_, e->name_text);
    SIZE m = FontGetTextMetrics(dc_);
    EntBuildDisplayName(w_, e, 0, 0);
    if (IsSubtypeSymbolKind(e))
      SubtypeSymbolExtent(dc_, e, m.cx, m.cy, level);
    else
      EntBoxSize(dc_, e, m.cx, m.cy, fixed, lines, level, 1);
  }
  static LONG Width(const RECT& r) { return r.right - r.left; }
  static LONG Height(const RECT& r) { return r.bottom - r.top; }
  // Counts line breaks and adds one, so "a\nb" gives 2. This is right only because area texts
  // carry no break after their last line, which ColumnLinesFollowTheDisplayOptions checks. Null
  // and empty text both count as 0.
  static int Lines(const char* text) {
    if (!text || !*text) return 0;
    return 1 + static_cast<int>(std::count(text, text + std::strlen(text), '\n'));
  }
  HDC dc_ = nullptr;
};

TEST_F(Geometry, BoxesAreSizedFromTheirTextsAroundTheirCentre) {
  struct Case {
    const char* label;
    const char* name;
    LONG width, height;
  } cases[] = {
      {"a short name at the entity level", "E/1", 35, 27},
      {"an empty name gets the smallest width", "", 26, 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* e = Entity(ENT_INDEPENDENT, 300, 200);
    // The old string is freed and replaced by a heap copy, because the text owns its string and a
    // literal from the table could not be freed in the same way.
    mem_free(e->name_text->string);
    TextParamsSetString(e->name_text, kvostr_dup(c.name));
    Size(e, 0);
    EXPECT_EQ(Width(e->box), c.width);
    EXPECT_EQ(Height(e->box), c.height);
    // The empty box started at (300, 200), so growing it evenly keeps that point in the middle.
    // Halves round down: a width of 35 puts the left edge at 300 - 17 = 283 and the right edge at
    // 318.
    EXPECT_EQ(e->box.left + Width(e->box) / 2, 300);
    EXPECT_EQ(e->box.top + Height(e->box) / 2, 200);
  }
}

TEST_F(Geometry, FixedWidthAndLineLimitShapeTheAttributeLevel) {
  EntityRecord* narrow = Table("A", {"k"}, {"x"});
  EntityRecord* wide = Table("B", {"a_very_long_key_name_indeed"}, {"another_long_name_here"});
  for (EntityRecord* e : {narrow, wide}) {
    // A fixed width of 20 characters is 20 * 7 = 140, and the expected 154 adds two more average
    // widths. Both entities must agree, so neither a short nor a very long column name may
    // influence the result.
    Size(e, 1, 20);
    EXPECT_EQ(Width(e->box), 154) << EntGetName(e);
  }
  EntityRecord* keys = Table("C", {"k1", "k2", "k3", "k4", "k5"}, {"n1"});
  // The limit of 3 cuts what the box shows, not the text: all five key lines stay in the display
  // text while the key area is only 51 high. The keys use up the limit, so n1 gets no room.
  Size(keys, 1, 0, 3);
  EXPECT_EQ(Lines(EntAreaDisplayText(keys, 0)), 5);
  EXPECT_EQ(Height(keys->text_rects[2]), 3 * 17) << "three key lines shown";
  EXPECT_EQ(Height(keys->text_rects[3]), 0) << "no non-key area";
}

TEST_F(Geometry, AViewAtTheAttributeLevelHasNoKeyArea) {
  EntityRecord* view = Entity(ENT_VIEW);
  Size(view, 1);
  const RECT& key = view->text_rects[2];
  EXPECT_EQ(key.top, key.bottom);
  // With the key area empty, the columns start a quarter of the character height below the
  // rectangle above; in integers 17 / 4 is 4.
  EXPECT_EQ(view->text_rects[3].top, view->text_rects[1].bottom + 17 / 4);
}

TEST_F(Geometry, SubtypeSymbolsKeepTheirCornerAndShowOneOrTwoBars) {
  struct Case {
    int32_t kind;
    LONG height, bar;
  } cases[] = {{ENT_SUBTYPE_INCOMPLETE, 21, 20}, {ENT_SUBTYPE_COMPLETE, 29, 28}};
  for (const Case& c : cases) {
    EntityRecord* s = Entity(c.kind, 50, 60);
    Size(s, 1);
    // Unlike entity boxes, which grow around their centre, a symbol grows right and down from its
    // corner. The bar's top is measured from the box and not from the diagram: it is 20 while the
    // box itself starts at 60, which puts it one unit inside the height of 21.
    EXPECT_EQ(s->box.left, 50);
    EXPECT_EQ(s->box.top, 60);
    EXPECT_EQ(Width(s->box), 48);
    EXPECT_EQ(Height(s->box), c.height) << c.kind;
    EXPECT_EQ(s->text_rects[2].top, c.bar) << c.kind;
  }
}

TEST_F(Geometry, ColumnLinesFollowTheDisplayOptions) {
  EntityRecord* parent = Table("P", {"id"});
  EntityRecord* child = Table("C", {"line"}, {"note"});
  RelationshipRecord* rel = kvoInsertRelationship(w_, REL_IDENTIFYING, parent, child, 0, 0);
  ASSERT_NE(rel, nullptr);
  // Migration gives the child its foreign key column. An identifying relationship places it among
  // the keys, which is why "id (FK)" is looked for in area 0.
  kvoMigrateKeys(REL_IDENTIFYING, parent, child);
  kvoShowDiagram(w_, 1, 1);
  EntRefreshDisplay(child);
  std::string key = EntAreaDisplayText(child, 0);
  EXPECT_NE(key.find("id (FK)"), std::string::npos) << key;
  EXPECT_NE(key.back(), '\n') << "no line break after the last line";
  // Physical level, datatype hidden, null options shown: two blanks before the option.
  SetWindowProp(w_, 40, 1);
  SetWindowProp(w_, 10, 1);
  SetWindowProp(w_, 42, 0);
  // The refresh has to come after the properties are set, since the text read next is the one it
  // rebuilds.
  EntRefreshDisplay(child);
  std::string nonkey = EntAreaDisplayText(child, 1);
  EXPECT_NE(nonkey.find("note:  "), std::string::npos) << nonkey;
  SetWindowProp(w_, 40, 0);
  SetWindowProp(w_, 10, 0);
}

TEST_F(Geometry, SameNamedAttributesShowOnceAndLevelSixListsEveryAttribute) {
  EntityRecord* a = Table("A", {"id"});
  EntityRecord* b = Table("B", {"id"});
  EntityRecord* c = Table("C", {"own"}, {"x", "y"});
  // Both parents hand an "id" to the same child. The relationships are non-identifying, so the
  // column lands in the non-key area, where the second search must find nothing after the first
  // hit.
  kvoInsertRelationship(w_, REL_NON_IDENTIFYING, a, c, 0, 0);
  kvoMigrateKeys(REL_NON_IDENTIFYING, a, c);
  kvoInsertRelationship(w_, REL_NON_IDENTIFYING, b, c, 0, 0);
  kvoMigrateKeys(REL_NON_IDENTIFYING, b, c);
  kvoShowDiagram(w_, 1, 1);
  EntRefreshDisplay(c);
  std::string nonkey = EntAreaDisplayText(c, 1);
  size_t first = nonkey.find("id");
  ASSERT_NE(first, std::string::npos) << nonkey;
  EXPECT_EQ(nonkey.find("id", first + 1), std::string::npos) << nonkey;
  KelvoSetDisplayLevel(w_, 6);
  EntRefreshDisplay(c);
  // The four lines are own, x, y and a single id: keys and non-keys are merged into area 0, and
  // area 1 is left empty.
  EXPECT_EQ(Lines(EntAreaDisplayText(c, 0)), 4) << EntAreaDisplayText(c, 0);
  EXPECT_STREQ(EntAreaDisplayText(c, 1), "");
  KelvoSetDisplayLevel(w_, 1);
}

TEST_F(Geometry, PartialUpdateKeepsUnchangedBoxesAndClearsTheChangedMark) {
  EntityRecord* kept = Table("Kept", {"k"});
  EntityRecord* changed = Table("Changed", {"k"});
  UpdateDiagram(w_, dc_, 1);
  // Both boxes are given sizes too small for any text, narrower even than the 26 units of an empty
  // name. A box that still has its size after the update was therefore not measured again.
  kept->box = RECT{10, 10, 20, 20};
  kept->change &= static_cast<uint16_t>(~DISP_CHANGED);
  changed->change |= DISP_CHANGED;
  RECT before = changed->box;
  changed->box = RECT{before.left, before.top, before.left + 5, before.top + 5};
  UpdateDiagram(w_, dc_, 2);
  EXPECT_EQ(kept->box.right, 20) << "an unchanged box keeps its box";
  EXPECT_GT(Width(changed->box), 5) << "a changed box is sized";
  EXPECT_EQ(kept->change & DISP_CHANGED, 0);
  EXPECT_EQ(changed->change & DISP_CHANGED, 0);
}

// Relationships from a parent to children directly below it, laid out from the parent.
class Anchors : public Geometry {
 protected:
  // Lays out count relationships from one parent and returns the x of their parent ends in
  // ascending order. The children share one box centred under the parent at x = 50, so the spacing
  // comes from the parent's side alone.
  std::vector<LONG> BottomAnchors(int count) {
    EntityRecord* parent = Entity(ENT_INDEPENDENT);
    parent->box = RECT{0, 0, 100, 60};
    // These entities never go through Size, so the outer text rectangle is set by hand to match
    // the box.
    parent->text_rects[0] = RECT{0, 0, 100, 60};
    std::vector<RelationshipRecord*> rels;
    for (int i = 0; i < count; ++i) {
      EntityRecord* child = Entity(ENT_INDEPENDENT);
      child->box = RECT{40, 300, 60, 340};
      rels.push_back(RelCreate(w_, nullptr, REL_NON_IDENTIFYING, parent, child, true, false));
    }
    EntLayoutRelAnchors(parent, 7, 17, 0, 0, 0);
    std::vector<LONG> xs;
    for (RelationshipRecord* r : rels) {
      EXPECT_EQ(RelParentSide(r), 0);
      xs.push_back(r->route_points[0].x);
    }
    // The order of the ends along the side need not be the order of creation, so they are sorted
    // before neighbours are compared.
    std::sort(xs.begin(), xs.end());
    return xs;
  }
};

TEST_F(Anchors, EndsSpreadAlongASideNeverCloserThanTheCharacterHeight) {
  struct Case {
    int count;
    LONG spacing;
  } cases[] = {{3, 25}, {12, 17}};
  // Three ends divide the 100-wide side into four parts of 25 and sit at 25, 50 and 75. Twelve
  // would be left only about 7 apart, so the height of 17 takes over; the row then runs from -44
  // to 143, past both corners, and stays centred.
  for (const Case& c : cases) {
    std::vector<LONG> xs = BottomAnchors(c.count);
    for (size_t i = 1; i < xs.size(); ++i) EXPECT_EQ(xs[i] - xs[i - 1], c.spacing) << c.count;
    EXPECT_EQ(xs.back(), 50 + (c.count - 1) * c.spacing / 2) << "centred on the side's middle";
  }
}

TEST_F(Anchors, NearlyStraightLinesBecomeStraight) {
  struct Case {
    LONG child_left;
    bool straight;
  } cases[] = {{5, true}, {6, true}, {7, false}};
  // Both boxes are 100 wide, so child_left is also the distance between their centres. Offsets of
  // 5 and 6 are straightened, while 7, equal to the character width passed in, keeps its bend.
  // Points 0 and 3 are the two ends of the path.
  for (const Case& c : cases) {
    EntityRecord* parent = Entity(ENT_INDEPENDENT);
    parent->box = RECT{0, 0, 100, 60};
    parent->text_rects[0] = RECT{0, 0, 100, 60};
    EntityRecord* child = Entity(ENT_INDEPENDENT);
    child->box = RECT{c.child_left, 300, c.child_left + 100, 340};
    RelationshipRecord* r = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, parent, child, true, false);
    EntLayoutRelAnchors(parent, 7, 17, 0, 0, 0);
    EXPECT_EQ(r->route_points[0].x == r->route_points[3].x, c.straight) << c.child_left;
  }
}

TEST_F(Geometry, SidesOfDiagonalBoxesFollowTheFreeCorridor) {
  // Sides are numbered 0 bottom, 1 left, 2 top and 3 right. Leaving a by 3 and entering b by 2
  // needs the band to the right of a; leaving by 0 and entering by 1 needs the band to the left of
  // b. Each blocker sits in one of these bands.
  RECT a{0, 0, 100, 60}, b{300, 200, 400, 260};
  struct Case {
    const char* label;
    std::vector<RECT> blockers;
    int side_a, side_b;
  } cases[] = {
      {"free corridors: sideways then down", {}, 3, 2},
      {"a box in the band: down then sideways", {{150, 10, 200, 50}}, 0, 1},
      {"both corridors blocked: the facing sides",
       {{150, 10, 200, 50}, {150, 210, 200, 250}},
       0,
       2},
  };
  for (const Case& c : cases) {
    std::vector<EntityRecord*> made;
    for (const RECT& r : c.blockers) {
      made.push_back(Entity(ENT_INDEPENDENT));
      made.back()->box = r;
    }
    int sa = -1, sb = -1;
    int16_t hint = -1;
    RelChooseSides(a, b, &sa, &sb, &hint, nullptr);
    EXPECT_EQ(sa, c.side_a) << c.label;
    EXPECT_EQ(sb, c.side_b) << c.label;
    // Blockers are not deleted but moved far away, so that they do not stand in a corridor of the
    // next case.
    for (EntityRecord* e : made) e->box = RECT{-500, -500, -490, -490};
  }
  EXPECT_EQ(RectFacingSide(a, RECT{0, 100, 100, 160}), 0);
  EXPECT_EQ(RectFacingSide(RECT{0, 100, 100, 160}, a), 2);
}

TEST_F(Geometry, HitTestTakesTheNearestLineWithinTenUnits) {
  auto line = [&](LONG y) {
    EntityRecord* p = Entity(ENT_INDEPENDENT);
    EntityRecord* c = Entity(ENT_INDEPENDENT);
    RelationshipRecord* r = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, p, c, true, false);
    // Only the level middle segment at y is near the probed points. The line box reaches 100 units
    // to either side of it, so a miss at 11 units comes from the distance and not from the box.
    const POINT path[4] = {{0, y - 50}, {0, y}, {200, y}, {200, y + 50}};
    for (int i = 0; i < 4; ++i) r->route_points[i] = path[i];
    r->route_style = 4;
    r->line_box = RECT{-50, y - 100, 250, y + 100};
    r->flags = 0;
    return r;
  };
  RelationshipRecord* first = line(100);
  EXPECT_EQ(RelFindAtPoint(w_, 100, 110, 22), first);
  EXPECT_EQ(RelFindAtPoint(w_, 100, 111, 22), nullptr);
  RelationshipRecord* second = line(100);
  RelationshipRecord* later = nullptr;
  // Walks the diagram's own list and keeps the last match, so the test does not assume that list
  // order equals creation order. Both lines are 5 units from the probe.
  for (RelationshipRecord* r = DiagramFirstRel(w_); r; r = r->next)
    if (r == first || r == second) later = r;
  EXPECT_EQ(RelFindAtPoint(w_, 100, 105, 22), later) << "a tie goes to the later line";
}

TEST_F(Geometry, SlantDistanceNeverTurnsRoundingIntoAHit) {
  struct Case {
    int x, y, x1, y1, x2, y2, distance;
  } cases[] = {
      {0, 10, 0, 0, 100, 0, 10},
      {3, 3, 0, 0, 1000, 1000, 0},  // on the line: the cosine rounds to just above 1
      {5, 5, 5, 5, 9, 9, 0},
      {6, 8, 0, 0, 0, 0, 10},
  };
  // A cosine just above 1 would put a negative number under the root for the sine, and a NaN must
  // not come out as a distance. The last two rows have a zero length to divide by: the point on
  // the first end, and a segment of no length, where the plain distance to the point remains, 10
  // for (6, 8).
  for (const Case& c : cases)
    EXPECT_EQ(SlantDistance(c.x, c.y, c.x1, c.y1, c.x2, c.y2), c.distance) << c.x << "," << c.y;
}

TEST_F(Geometry, AnchorsOnASideStepTenUnitsPastTheEndsAlreadyThere) {
  EntityRecord* e = Entity(ENT_INDEPENDENT);
  e->box = RECT{0, 0, 100, 60};
  EntityRecord* other = Entity(ENT_INDEPENDENT);
  RelationshipRecord* r1 = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, e, other, true, false);
  RelationshipRecord* r2 = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, e, other, true, false);
  RelationshipRecord* r3 = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, e, other, true, false);
  r1->route_points[0] = POINT{50, 60};
  // Not on any side of the box, so r2 does not count yet and r3 steps from r1 alone: 50 + 10 = 60.
  // Once r2 takes that point, the next free one is 70.
  r2->route_points[0] = POINT{-1, -1};
  POINT p = RelAnchorOnSide(r3, e, 0);
  EXPECT_EQ(p.x, 60);
  r2->route_points[0] = p;
  EXPECT_EQ(RelAnchorOnSide(r3, e, 0).x, 70);
  // Moves r1 to the right side at y = 30. r2 is still on the bottom and must not affect this side,
  // so the answer is 30 + 10 = 40.
  r1->route_points[0] = POINT{100, 30};
  EXPECT_EQ(RelAnchorOnSide(r3, e, 3).y, 40) << "on the right side the point moves down";
}

// Labels stack the two phrases at the middle of the path; a subtype relationship at the
// logical level has labels of one space.
TEST_F(Geometry, LabelsAreMeasuredAndStackedAtThePathsMiddle) {
  EntityRecord* p = Table("P", {"k"});
  EntityRecord* c = Table("C", {"k"});
  struct Case {
    int32_t kind;
    const char* phrase;
    LONG first_width, union_height;
  } cases[] = {{REL_NON_IDENTIFYING, "has", 5 * 7, 2 * 17}, {REL_SUBTYPE, "has", 7, 2 * 17}};
  for (const Case& k : cases) {
    RelationshipRecord* r = RelCreate(w_, nullptr, k.kind, p, c, true, false);
    mem_free(r->phrase->string);
    TextParamsSetString(r->phrase, kvostr_dup(k.phrase));
    const POINT path[4] = {{50, 60}, {50, 130}, {150, 130}, {150, 200}};
    for (int i = 0; i < 4; ++i) r->route_points[i] = path[i];
    // The path's middle segment runs at y = 130. The first label ends there and the second begins
    // there, so phrase_label, which covers both, is 34 high. The first is "has" plus two average
    // widths, 35; for the subtype it is one space, 7.
    RelLayoutLabel(dc_, r, 0);
    EXPECT_EQ(Width(r->first_label_measured), k.first_width) << k.kind;
    EXPECT_EQ(Height(r->phrase_label), k.union_height) << k.kind;
    EXPECT_EQ(r->phrase_label.top + Height(r->first_label_measured), 130) << "the seam on the path";
  }
}

// The filter hides entities that are off the window; their relationships stay visible
// only while dangling ends are kept.
TEST_F(Geometry, HiddenEntitiesTakeTheirRelationshipsUnlessDanglingEndsAreKept) {
  EntityRecord* shown = Table("Shown", {"k"});
  EntityRecord* off = Table("Off", {"k"});
  RelationshipRecord* r = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, shown, off, true, false);
  off->display_membership = 0;
  struct Case {
    int keep_dangling;
    bool rel_hidden;
  } cases[] = {{0, true}, {1, false}};
  // The order matters: the first pass hides the relationship, so the second also proves that an
  // earlier hidden mark is taken off again.
  for (const Case& c : cases) {
    DiagramUpdateHidden(w_, 0, c.keep_dangling);
    EXPECT_EQ((shown->flags & ENTF_HIDDEN) != 0, false) << c.keep_dangling;
    EXPECT_EQ((off->flags & ENTF_HIDDEN) != 0, true) << c.keep_dangling;
    EXPECT_EQ((r->flags & RELF_HIDDEN) != 0, c.rel_hidden) << c.keep_dangling;
  }
}

}  // namespace

namespace {

// The box around a path is every segment's rectangle grown by two character heights: the
// fourth point of a loop's five is in it, the unused fifth point of a four-point path is not.
TEST(PathBounds, EverySegmentGrownByTwoCharacterHeights) {
  struct Case {
    const char* label;
    int32_t point_count;
    POINT points[5];
    int h;
    RECT expected;
  } cases[] = {
      {"a straight line down",
       4,
       {{10, 0}, {10, 40}, {10, 40}, {10, 100}, {999, 999}},
       5,
       {0, -10, 20, 110}},
      {"an elbow with its corner last",
       4,
       {{0, 0}, {50, 0}, {50, 0}, {50, -30}, {-999, 999}},
       2,
       {-4, -34, 54, 4}},
      {"a bend that leaves the span of its ends",
       4,
       {{0, 0}, {0, 80}, {60, 80}, {60, 20}, {0, 0}},
       1,
       {-2, -2, 62, 82}},
      {"a loop reaches its fifth point",
       5,
       {{0, 0}, {0, 30}, {70, 30}, {70, 10}, {90, -20}},
       3,
       {-6, -26, 96, 36}},
      {"one point", 4, {{7, 7}, {7, 7}, {7, 7}, {7, 7}, {0, 500}}, 0, {7, 7, 7, 7}},
  };
  // A zeroed record is enough, as the bounds need only the points, their count and h. For the
  // bend, y reaches 80 although the ends lie at 0 and 20, so with h = 1 the box runs from -2 to
  // 82. In the loop the fifth point sets the right and top edges: 90 + 6 = 96 and -20 - 6 = -26.
  for (const Case& c : cases) {
    RelationshipRecord r{};
    RelPointCount(&r) = c.point_count;
    // All five points are copied whatever the count, so a four-point case really holds its far-off
    // fifth point and would show it in the bounds if it were read.
    std::copy(c.points, c.points + 5, r.route_points);
    RECT b = RelPathBounds(&r, c.h);
    EXPECT_EQ(b.left, c.expected.left) << c.label;
    EXPECT_EQ(b.top, c.expected.top) << c.label;
    EXPECT_EQ(b.right, c.expected.right) << c.label;
    EXPECT_EQ(b.bottom, c.expected.bottom) << c.label;
  }
}

}  // namespace
