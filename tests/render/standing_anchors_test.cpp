// A layout step does not lay out again the anchors of an entity whose relationships it left
// untouched since it laid them out. The knowledge lasts one step: a step that begins finds
// every entity to lay out; the debug builds' verifying mode lays out all the same and
// reports any entity taken as standing whose layout changed something.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/model_hooks.h"
#include "model/relationship_access.h"
#include "model/ri_rules.h"
#include "render/display_flags.h"
#include "render/draw_styles.h"
#include "render/font_table.h"
#include "render/geometry.h"
#include "tests/model/model_fixture.h"
#include "tests/render/beyond_boxes.h"

namespace {

using StandingAnchors = model_test::ModelTest;
using layout_test::Beyond;
using layout_test::Grow;
using layout_test::MakeBeyond;

// A hub with relationships to three boxes around it.
struct Star {
  EntityRecord* hub;
  std::vector<EntityRecord*> far;
  std::vector<RelationshipRecord*> rels;
};
Star MakeStar(HWND window) {
  Star s;
  s.hub = EntCreate(window, ENT_INDEPENDENT, false, false);
  kvoMoveEntity(window, s.hub, 2000, 2000);
  const POINT places[] = {{400, 2000}, {2000, 400}, {3600, 3600}};
  for (const POINT& p : places) {
    EntityRecord* e = EntCreate(window, ENT_INDEPENDENT, false, false);
    kvoMoveEntity(window, e, p.x, p.y);
    s.far.push_back(e);
    s.rels.push_back(RelCreate(window, nullptr, REL_NON_IDENTIFYING, s.hub, e, false, false));
  }
  return s;
}

std::vector<RelationshipRecord> Records(const Star& s) {
  std::vector<RelationshipRecord> out;
  for (RelationshipRecord* r : s.rels) out.push_back(*r);
  return out;
}
bool Same(const std::vector<RelationshipRecord>& a, const std::vector<RelationshipRecord>& b) {
  return a.size() == b.size() &&
         std::memcmp(a.data(), b.data(), a.size() * sizeof(RelationshipRecord)) == 0;
}

// Runs f inside one layout step on the window's context.
template <typename F>
void InOneStep(HWND window, F f) {
  HDC dc = GetDC(window);
  ASSERT_NE(dc, nullptr);
  HDC previous = RelLayoutSetDC(dc);
  f();
  RelLayoutSetDC(previous);
  ReleaseDC(window, dc);
}

TEST_F(StandingAnchors, ANewRelationshipLaysOutItsChildOnce) {
  RelAnchorSkipSetMode(kAnchorSkip);
  Star s = MakeStar(window);
  uint64_t before = RelAnchorSkipCount();
  EntityRecord* extra = EntCreate(window, ENT_INDEPENDENT, false, false);
  kvoMoveEntity(window, extra, 3600, 400);
  ASSERT_NE(RelCreate(window, nullptr, REL_NON_IDENTIFYING, s.hub, extra, false, false), nullptr);
  // The child, laid out as a far box of the hub, stands when its own turn comes.
  EXPECT_GE(RelAnchorSkipCount() - before, 1u);
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

TEST_F(StandingAnchors, AStandingEntityIsNotLaidOutAgainInItsStep) {
  Star s = MakeStar(window);
  for (int mode : {kAnchorSkip, kAnchorSkipVerified}) {
    SCOPED_TRACE(mode);
    RelAnchorSkipSetMode(mode);
    InOneStep(window, [&] {
      EntLayoutRelAnchors(s.hub, 7, 17, 0, 0, 0);
      std::vector<RelationshipRecord> laid = Records(s);
      uint64_t skipped = RelAnchorSkipCount();
      EntLayoutRelAnchors(s.hub, 7, 17, 0, 0, 0);
      EXPECT_TRUE(Same(laid, Records(s))) << "nothing changes";
      EXPECT_EQ(RelAnchorSkipCount() - skipped, mode == kAnchorSkip ? 1u : 0u);
      // Another character cell reads the records afresh.
      EntLayoutRelAnchors(s.hub, 8, 19, 0, 0, 0);
      EXPECT_EQ(RelAnchorSkipCount() - skipped, mode == kAnchorSkip ? 1u : 0u);
    });
    EXPECT_EQ(RelAnchorSkipCheck(), "");
  }
}

TEST_F(StandingAnchors, AnotherCharacterCellLaysOutAgain) {
  RelAnchorSkipSetMode(kAnchorSkip);
  Star s = MakeStar(window);
  InOneStep(window, [&] {
    EntityRecord* far = s.far[0];
    EntLayoutRelAnchors(far, 7, 17, 0, 0, 0);
    // The hub's layout in a taller cell spreads its ends apart: the far box's anchors no
    // longer stand.
    EntLayoutRelAnchors(s.hub, 7, 30, 0, 0, 0);
    uint64_t skipped = RelAnchorSkipCount();
    EntLayoutRelAnchors(far, 7, 30, 0, 0, 0);
    EXPECT_EQ(RelAnchorSkipCount(), skipped);
  });
}

// Boxes laid out in turns, each far box after the hub and the hub after each: every one
// taken as standing lays out to nothing new.
TEST_F(StandingAnchors, LayoutsInTurnsFindNothingNewWhereTheyStand) {
  RelAnchorSkipSetMode(kAnchorSkipVerified);
  Star s = MakeStar(window);
  InOneStep(window, [&] {
    for (int round = 0; round < 3; ++round)
      for (EntityRecord* far : s.far) {
        EntLayoutRelAnchors(s.hub, 7, 17, round == 0, 0, 0);
        EntLayoutRelAnchors(far, 7, 17, 1, 1, 0);
      }
  });
  EXPECT_EQ(RelAnchorSkipCheck(), "");
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

TEST_F(StandingAnchors, TheVerifyingModeReportsARecordChangedByHandInAStep) {
  RelAnchorSkipSetMode(kAnchorSkipVerified);
  Star s = MakeStar(window);
  InOneStep(window, [&] {
    EntLayoutRelAnchors(s.hub, 7, 17, 0, 0, 0);
    // Only the layout may write the records in a step; a hand-moved end breaks that.
    s.rels[1]->route_points[0].x += 50;
    EntLayoutRelAnchors(s.hub, 7, 17, 0, 0, 0);
  });
  EXPECT_NE(RelAnchorSkipCheck(), "");
  EXPECT_EQ(RelAnchorSkipCheck(), "") << "reported once";
}

TEST_F(StandingAnchors, ANewStepLaysOutEveryEntityAgain) {
  RelAnchorSkipSetMode(kAnchorSkip);
  Star s = MakeStar(window);
  InOneStep(window, [&] { EntLayoutRelAnchors(s.hub, 7, 17, 0, 0, 0); });
  std::vector<RelationshipRecord> laid = Records(s);
  // Between steps anything may change the records: the next step finds the change.
  POINT moved = s.rels[1]->route_points[0];
  s.rels[1]->route_points[0].x += 50;
  uint64_t skipped = RelAnchorSkipCount();
  InOneStep(window, [&] { EntLayoutRelAnchors(s.hub, 7, 17, 0, 0, 0); });
  EXPECT_EQ(RelAnchorSkipCount(), skipped);
  EXPECT_EQ(s.rels[1]->route_points[0].x, moved.x) << "the end is placed again";
  EXPECT_TRUE(Same(laid, Records(s)));
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// The far boxes of a step's recursion (a relationship made lays out both its ends, then the
// far box of each of their relationships) stand from earlier steps too, while every writer
// of what their layout reads says so (the boxes of tests/render/beyond_boxes.h).
LOGFONT FontOfHeight(LONG height) {
  LOGFONT lf{};
  lf.lfHeight = height;
  return lf;
}

// The phrase of the near box's own relationship in a font of the table, taken from the
// near box's name as an inherited style.
int16_t InheritNearFont(Beyond& b, LONG height) {
  int16_t index = FontTableAdd(FontTableOf(kvo_current_window()), FontOfHeight(height), 0);
  b.near->name_text->font_index = index;
  b.to_beyond->phrase->font_mark = 1;
  RelResolveStyle(b.to_beyond);
  return index;
}

TEST_F(StandingAnchors, TheKnowledgeLastsFromOneRelationshipToTheNext) {
  RelAnchorSkipSetMode(kAnchorSkip);
  Beyond b = MakeBeyond(window);
  Grow(window, b);
  // An attribute made meanwhile changes nothing the layout reads.
  ASSERT_NE(AttInsertByName(b.beyond, "A", KEY_NON_KEY, 0, nullptr, false), nullptr);
  uint64_t skipped = RelAnchorSkipCount();
  std::vector<RelationshipRecord> before{*b.to_near, *b.to_beyond};
  Grow(window, b);
  EXPECT_GT(RelAnchorSkipCount(), skipped) << "the near box stands from the last step";
  EXPECT_EQ(std::memcmp(&before[1], b.to_beyond, sizeof(RelationshipRecord)), 0);
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

// A relationship from the root to another box on its left moves the root's end of the line
// to the near box: the near box, laid out again as a far box, places its ends anew, but its
// line to the box beyond keeps its end and with it its geometry, which is not computed
// again. The verifying mode computes it all the same and finds nothing to change.
TEST_F(StandingAnchors, AFarBoxMovedByTheStepKeepsItsOtherLinesAsTheyAre) {
  LONG dx = 0;
  for (int mode : {kAnchorSkip, kAnchorSkipVerified}) {
    SCOPED_TRACE(mode);
    RelAnchorSkipSetMode(mode);
    Beyond b = MakeBeyond(window, dx += 20000);
    EntityRecord* left = layout_test::Box(window, dx + 400, 2030);
    Grow(window, b);
    const POINT root_end = b.to_near->route_points[0];
    const RelationshipRecord beyond = *b.to_beyond;
    uint64_t kept = RelSettledGeometryKeptCount();
    ASSERT_NE(RelCreate(window, nullptr, REL_NON_IDENTIFYING, b.root, left, false, false), nullptr);
    EXPECT_TRUE(b.to_near->route_points[0].x != root_end.x ||
                b.to_near->route_points[0].y != root_end.y)
        << "the root's end moved";
    EXPECT_EQ(std::memcmp(&beyond, b.to_beyond, sizeof beyond), 0);
    if (mode == kAnchorSkip)
      EXPECT_GT(RelSettledGeometryKeptCount(), kept);
    else
      EXPECT_EQ(RelSettledGeometryKeptCount(), kept);
    EXPECT_EQ(RelAnchorSkipCheck(), "");
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }
}

// A far box whose anchors the step's own layout undid takes its other lines as it laid them
// and keeps their geometry only while nothing else wrote them. Each row writes the near
// box's line to the box beyond by hand in a step whose layout of the root then moves the
// root's end of its line to the near box; the verifying mode collects and computes all the
// same and reports the write.
struct HandWrite {
  const char* what;
  void (*write)(Beyond&);
  const char* reported;
};
const HandWrite kHandWrites[] = {
    {"a label of the line", [](Beyond& b) { b.to_beyond->card_label.left += 5; },
     "kept as settled"},
    {"the near box's side of the line",
     [](Beyond& b) {
       int32_t& side = RelParentSide(b.to_beyond);
       side = (side + 1) % 4;
     },
     "taken as laid"},
};

TEST_F(StandingAnchors, TheVerifyingModeReportsALineWrittenByHandBesideAFarBox) {
  RelAnchorSkipSetMode(kAnchorSkipVerified);
  LONG dx = 0;
  for (const HandWrite& c : kHandWrites) {
    SCOPED_TRACE(c.what);
    Beyond b = MakeBeyond(window, dx += 20000);
    Grow(window, b);
    ASSERT_EQ(RelAnchorSkipCheck(), "");
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    SIZE cell = FontGetTextMetrics(dc);
    HDC previous = RelLayoutSetDC(dc);
    c.write(b);
    b.to_near->route_points[0].y += 3;  // the root's layout puts it back
    EntLayoutRelAnchors(b.root, cell.cx, cell.cy, 1, 0, 0);
    RelLayoutSetDC(previous);
    ReleaseDC(window, dc);
    EXPECT_NE(RelAnchorSkipCheck().find(c.reported), std::string::npos);
  }
}

// Each change between two relationships made at the root is one the near box's layout
// reads; laid out as a far box in the next step, the near box must not be taken as
// standing. The verifying mode lays it out and reports it if it was.
struct InputChange {
  const char* what;
  void (*prepare)(HWND, Beyond&);  // before the last layout of the near box, or null
  void (*change)(HWND, Beyond&);
};
const InputChange kInputChanges[] = {
    {"a phrase font taken from the entity it inherits from",
     [](HWND, Beyond& b) { InheritNearFont(b, 10); },
     [](HWND window, Beyond& b) {
       b.near->name_text->font_index = FontTableAdd(FontTableOf(window), FontOfHeight(30), 0);
       RelResolveStyle(b.to_beyond);
     }},
    {"the font table entry of a phrase replaced", [](HWND, Beyond& b) { InheritNearFont(b, 10); },
     [](HWND window, Beyond& b) {
       DiagramFontTable* t = FontTableOf(window);
       t->replace_mode = 1;
       FontTableAdd(t, FontOfHeight(30), b.to_beyond->phrase->font_index);
       t->replace_mode = 0;
     }},
    {"a relationship's kind and with it its rules and rule texts", nullptr,
     [](HWND, Beyond& b) { RelSetDefaultRules(b.to_beyond, REL_IDENTIFYING); }},
    {"a box written by hand", nullptr,
     [](HWND, Beyond& b) {
       b.beyond->box.left += 900;
       b.beyond->box.right += 900;
       ModelIndexEntityBoxChanged(b.beyond);
     }},
    {"a relationship hidden", nullptr,
     [](HWND, Beyond& b) { RelSetFlag(b.to_beyond, RELF_HIDDEN, 1); }},
    {"a hidden relationship shown",
     [](HWND, Beyond& b) { RelSetFlag(b.to_beyond, RELF_HIDDEN, 1); },
     [](HWND, Beyond& b) { RelSetFlag(b.to_beyond, RELF_HIDDEN, 0); }},
    {"the end labels' offsets put back to their defaults",
     [](HWND, Beyond& b) {
       int32_t* first = RelFirstLabelOffset(b.to_beyond);
       int32_t* second = RelSecondLabelOffset(b.to_beyond);
       first[0] = second[0] = 37;
       first[1] = second[1] = -41;
       RelUserLabelOffset(b.to_beyond)[0] = 23;
       RelLayoutUnfix(b.to_beyond);  // written by hand
     },
     [](HWND, Beyond& b) { RelResetEndLabelOffsets(b.to_beyond); }},
    {"a box hidden with its relationships", nullptr,
     [](HWND window, Beyond& b) {
       EntSetDisplayFlag(window, b.beyond, RELF_HIDDEN, 1, 1, 1, 0, 0, nullptr);
     }},
};

TEST_F(StandingAnchors, AChangeBetweenTwoRelationshipsIsLaidOutAfresh) {
  RelAnchorSkipSetMode(kAnchorSkipVerified);
  LONG dx = 0;
  for (const InputChange& c : kInputChanges) {
    SCOPED_TRACE(c.what);
    Beyond b = MakeBeyond(window, dx += 20000);
    if (c.prepare) c.prepare(window, b);
    Grow(window, b);
    ASSERT_EQ(RelAnchorSkipCheck(), "");
    c.change(window, b);
    Grow(window, b);
    EXPECT_EQ(RelAnchorSkipCheck(), "") << "the near box was taken as standing";
    EXPECT_EQ(ModelIndexesCheck(window), "");
  }
}

// A relationship added to a box whose anchors stand leaves its other lines as that box's
// last layout left them: the box's layout collects the new line only, and computes again
// only the lines whose ends move. Each row adds relationships to the boxes of
// tests/render/beyond_boxes.h, whose root and near box stand from the step before; the
// lines come out as a layout that keeps no such knowledge makes them, and the verifying
// mode, which collects and computes what is kept, finds nothing kept wrongly.
struct Addition {
  const char* what;
  void (*add)(HWND, Beyond&);
  bool keeps;  // lines of a standing box are kept
};
// Lays out entity's anchors in a layout step of its own, in the character cell of the
// window's font.
void LayOutInAStep(HWND window, EntityRecord* entity, int recurse) {
  HDC dc = GetDC(window);
  SIZE cell = FontGetTextMetrics(dc);
  HDC previous = RelLayoutSetDC(dc);
  EntLayoutRelAnchors(entity, cell.cx, cell.cy, recurse, 0, 0);
  RelLayoutSetDC(previous);
  ReleaseDC(window, dc);
}
RelationshipRecord* Made(HWND window, EntityRecord* parent, EntityRecord* child, bool draw = true,
                         int32_t kind = REL_NON_IDENTIFYING) {
  return RelCreate(window, nullptr, kind, parent, child, !draw, false);
}
// Laid out alone, the near box spreads its right side over one end more: its line to the
// box beyond is written, and the box beyond is left touched.
void LeaveBeyondTouched(HWND window, Beyond& b) {
  Made(window, b.near, b.spare[1], false);
  LayOutInAStep(window, b.near, 0);
}
const Addition kAdditions[] = {
    {"a line from a standing box to a new one", [](HWND window, Beyond& b) { Grow(window, b); },
     true},
    {"a line into a standing box as its child",
     [](HWND window, Beyond& b) { Made(window, b.spare[1], b.near); }, true},
    {"two lines made at one box before a layout",
     [](HWND window, Beyond& b) {
       Made(window, b.root, b.spare[1], false);
       Made(window, b.root, b.spare[2]);
     },
     false},
    {"a line made without drawing, laid out by a later step",
     [](HWND window, Beyond& b) {
       Made(window, b.root, b.spare[2], false);
       LayOutInAStep(window, b.root, 1);
     },
     true},
    {"a far box laid out after the step before moved its end",
     [](HWND window, Beyond& b) {
       LeaveBeyondTouched(window, b);
       LayOutInAStep(window, b.beyond, 1);
     },
     true},
    {"a line added to a box left touched by the step before",
     [](HWND window, Beyond& b) {
       LeaveBeyondTouched(window, b);
       Made(window, b.beyond, b.spare[2]);
     },
     true},
    {"a line of a standing box with itself",
     [](HWND window, Beyond& b) { Made(window, b.root, b.root); }, false},
    {"a subtype symbol below a standing box",
     [](HWND window, Beyond& b) {
       EntityRecord* symbol = EntCreate(window, ENT_SUBTYPE_COMPLETE, false, false);
       kvoMoveEntity(window, symbol, b.near->box.left, b.near->box.top - 900);
       Made(window, b.near, symbol, true, REL_SUBTYPE);
     },
     false},
};

// What the layout places of a line, dx to the left: its path, sides, rule and cardinality
// labels and line box (the phrase labels' sizes follow from the names, which differ).
struct Placed {
  POINT points[5];
  int32_t sides[2];
  RECT card, ri[2], box;
  bool operator==(const Placed& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};
std::vector<Placed> PlacedFrom(HWND window, LONG dx) {
  auto moved = [dx](RECT r) { return RECT{r.left - dx, r.top, r.right - dx, r.bottom}; };
  std::vector<Placed> out;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (!r->parent || r->parent->box.left < dx || r->parent->box.left >= dx + 20000) continue;
    Placed p{};
    const int used = RelPointCount(r) == 5 ? 5 : 4;  // the fifth point of a loop only
    for (int i = 0; i < 5; ++i)
      p.points[i] = POINT{r->route_points[i].x - (i < used ? dx : 0), r->route_points[i].y};
    p.sides[0] = RelParentSide(r);
    p.sides[1] = RelChildSide(r);
    p.card = moved(r->card_label);
    p.ri[0] = moved(r->ri_labels[0]);
    p.ri[1] = moved(r->ri_labels[1]);
    p.box = moved(r->line_box);
    out.push_back(p);
  }
  return out;
}

TEST_F(StandingAnchors, ALineAddedToAStandingBoxKeepsItsOtherLinesAsTheyAre) {
  // The boxes' names hold their ids: from 100 on, every run's names are as wide.
  for (int i = 0; i < 100; ++i) layout_test::Box(window, -90000, -90000);
  LONG dx = 0;
  for (const Addition& c : kAdditions) {
    SCOPED_TRACE(c.what);
    std::vector<Placed> afresh;
    for (int mode : {kAnchorNoSkip, kAnchorSkip, kAnchorSkipVerified}) {
      SCOPED_TRACE(mode);
      RelAnchorSkipSetMode(mode);
      Beyond b = MakeBeyond(window, dx += 20000);
      Grow(window, b);
      ASSERT_EQ(RelAnchorSkipCheck(), "");
      uint64_t kept = RelSettledGeometryKeptCount();
      c.add(window, b);
      if (mode == kAnchorNoSkip)
        afresh = PlacedFrom(window, dx);
      else
        EXPECT_TRUE(PlacedFrom(window, dx) == afresh) << "the lines differ";
      if (mode == kAnchorSkip && c.keeps) {
        EXPECT_GT(RelSettledGeometryKeptCount(), kept);
      }
      EXPECT_EQ(RelAnchorSkipCheck(), "");
      EXPECT_EQ(ModelIndexesCheck(window), "");
    }
  }
}

}  // namespace
