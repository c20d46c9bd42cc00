// Relationship drawing and coded texts on the recording backend: cardinality labels, the
// end symbols of each notation, jog removal, the display form of loops, the
// referential-integrity texts, and the font codes read from texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "kelvo/diagram_state.h"
#include "model/entity_record.h"
#include "model/relationship_record.h"
#include "render/display_flags.h"
#include "render/geometry.h"
#include "render/paint.h"
#include "render_fixture.h"
#include "state/current_window.h"
#include "state/window_props.h"

namespace {

// Each test builds a fresh relationship between two fixed boxes, draws it on a recording context
// and compares the calls recorded there, or calls the text and measuring functions directly. Rel
// makes the record with a ready path, so no routing is needed before a drawing. Draw chooses the
// notation, empties the record and draws, and Count, Texts and Last read the calls it returns. The
// context and both boxes are shared by a test's cases, while the notation and the display options
// belong to the window and stay until set again.
class RelDrawing : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    kvoSetCurrentWindow(w_);
    dc_ = kvoCreateRecordingDC(800, 600, 96);
    parent_ = EntCreate(w_, ENT_INDEPENDENT, false, false);
    child_ = EntCreate(w_, ENT_INDEPENDENT, false, false);
    // The boxes stand one above the other with equal x ranges, so a vertical line at x = 50 leaves
    // the parent at y = 60 and meets the child at y = 200.
    parent_->box = RECT{0, 0, 100, 60};
    child_->box = RECT{0, 200, 100, 260};
  }
  void TearDown() override {
    // The context goes before the base class takes down the window and the backend it was made
    // with.
    DeleteDC(dc_);
    RenderTest::TearDown();
  }
  // A relationship with a straight vertical path from the parent's bottom to the child's top.
  RelationshipRecord* Rel(int32_t kind, int32_t cardinality = CARD_ZERO_ONE_MORE,
                          int32_t nulls = NULLS_NOT_ALLOWED, bool loop = false) {
    // A loop passes the parent as both ends. Every call adds another relationship to the same
    // boxes, which doesn't disturb the counts because Draw draws only the record it is given.
    RelationshipRecord* r =
        RelCreate(w_, nullptr, kind, parent_, loop ? parent_ : child_, true, false);
    r->cardinality = cardinality;
    r->null_option = nulls;
    // Four points are stored even for a straight line. The two bends coincide at (50, 130), so a
    // test can bring in a jog by moving points without changing the count.
    const POINT path[4] = {{50, 60}, {50, 130}, {50, 130}, {50, 200}};
    for (int i = 0; i < 4; ++i) r->route_points[i] = path[i];
    r->route_style = 4;
    // Side 0 is the bottom of a box and side 2 its top. They must agree with the path's ends, as
    // the end symbols are drawn outward from these sides.
    RelParentSide(r) = 0;
    RelChildSide(r) = 2;
    r->card_label = RECT{60, 170, 74, 187};
    r->flags = 0;
    return r;
  }
  std::vector<gdi::RecordedCall> Draw(RelationshipRecord* r, int show_card = 1, int notation = 0) {
    SetNotationPreference(w_, notation, 0);
    // Emptying the record here keeps the calls of earlier cases out of the counts.
    kvoGdiClearRecord(dc_);
    RelDraw(dc_, r, 11, 0, show_card, 0, 0, 0);
    return gdi::recorded_calls(dc_);
  }
  static int Count(const std::vector<gdi::RecordedCall>& calls, const std::string& name) {
    int n = 0;
    for (const auto& c : calls) n += c.name == name;
    return n;
  }
  static std::vector<std::string> Texts(const std::vector<gdi::RecordedCall>& calls) {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.name == "ExtTextOut") out.push_back(c.text);
    return out;
  }
  static const gdi::RecordedCall* Last(const std::vector<gdi::RecordedCall>& calls,
                                       const std::string& name) {
    // The result points into the caller's vector, so that vector has to be a named variable that
    // outlives the pointer. Null means no call had the name.
    const gdi::RecordedCall* found = nullptr;
    for (const auto& c : calls)
      if (c.name == name) found = &c;
    return found;
  }
  HDC dc_ = nullptr;
  EntityRecord* parent_ = nullptr;
  EntityRecord* child_ = nullptr;
};

TEST_F(RelDrawing, CardinalityLabelsNameTheCardinality) {
  struct Case {
    int32_t kind, cardinality;
    std::vector<std::string> texts;
  } cases[] = {
      {REL_IDENTIFYING, CARD_ZERO_ONE, {"Z"}},
      {REL_IDENTIFYING, CARD_ONE_MORE, {"P"}},
      {REL_IDENTIFYING, 7, {"7"}},
      {REL_IDENTIFYING, CARD_ZERO_ONE_MORE, {}},
      {REL_MANY_TO_MANY, CARD_ZERO_ONE, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Texts(Draw(Rel(c.kind, c.cardinality))), c.texts) << c.kind << " " << c.cardinality;
}

TEST_F(RelDrawing, EndSymbolsFollowTheNotation) {
  // The line counts add up by end. In the IE row for exactly five, the parent's stem and bar make
  // 2 and the plain child end 1, giving 3. Two plain dimensional ends give 2, and the crow's foot
  // of the many-to-many row adds 2 more, giving 4.
  struct Case {
    const char* label;
    int notation;
    int32_t kind, cardinality, nulls;
    int show_card;
    int polygons, ellipses, lines;
    unsigned line_pen;
  } cases[] = {
      {"IDEF1X nullable non-identifying: diamond at the parent, dot at the child, dashed", 0,
       REL_NON_IDENTIFYING, CARD_ZERO_ONE_MORE, NULLS_ALLOWED, 1, 1, 1, 0, PS_DASH},
      {"IDEF1X identifying: a dot, solid", 0, REL_IDENTIFYING, CARD_ZERO_ONE_MORE,
       NULLS_NOT_ALLOWED, 1, 0, 1, 0, PS_SOLID},
      // Parent: stem and bar (2 lines); child: fork (2), stem, bar and a circle.
      {"IE zero, one or more: fork, bar and circle", 1, REL_IDENTIFYING, CARD_ZERO_ONE_MORE,
       NULLS_NOT_ALLOWED, 1, 0, 1, 6, PS_SOLID},
      {"IE exactly five: a plain child end", 1, REL_IDENTIFYING, 5, NULLS_NOT_ALLOWED, 1, 0, 0, 3,
       PS_SOLID},
      {"dimensional, cardinality hidden: plain ends", 2, REL_NON_IDENTIFYING, CARD_ZERO_ONE_MORE,
       NULLS_NOT_ALLOWED, 0, 0, 0, 2, PS_DASH},
      {"dimensional many-to-many keeps its child crow's foot", 2, REL_MANY_TO_MANY,
       CARD_ZERO_ONE_MORE, NULLS_NOT_ALLOWED, 0, 0, 0, 4, PS_SOLID},
  };
  for (const Case& c : cases) {
    auto calls = Draw(Rel(c.kind, c.cardinality, c.nulls), c.show_card, c.notation);
    EXPECT_EQ(Count(calls, "Polygon"), c.polygons) << c.label;
    EXPECT_EQ(Count(calls, "Ellipse"), c.ellipses) << c.label;
    EXPECT_EQ(Count(calls, "LineTo"), c.lines) << c.label;
    // The relationship's own line is the last Polyline recorded, and its pen tells dashed from
    // solid.
    const gdi::RecordedCall* line = Last(calls, "Polyline");
    ASSERT_NE(line, nullptr) << c.label;
    EXPECT_EQ(line->pen_style, c.line_pen) << c.label;
  }
}

TEST_F(RelDrawing, ShortJogsAreStraightenedAndLoopsDrawnInTheirDisplayForm) {
  struct Case {
    const char* label;
    std::vector<POINT> path;
    int count;
    // Coordinates are listed flat, x then y. When the 5-unit jog goes, the parent's end takes the
    // child's x, 50 becoming 55. The loop's fourth point is drawn at (125, 30), with the x of the
    // third stored point and the y of the last, which makes the corner square.
    std::vector<long> drawn;
  } cases[] = {
      {"a 5-unit jog goes",
       {{50, 60}, {50, 130}, {55, 130}, {55, 200}},
       4,
       {55, 60, 55, 130, 55, 130, 55, 200}},
      {"a 6-unit jog stays",
       {{50, 60}, {50, 130}, {56, 130}, {56, 200}},
       4,
       {50, 60, 50, 130, 56, 130, 56, 200}},
      {"a loop",
       {{50, 60}, {50, 110}, {125, 110}, {100, 30}, {100, 30}},
       5,
       {50, 60, 50, 110, 125, 110, 125, 30, 100, 30}},
  };
  for (const Case& c : cases) {
    RelationshipRecord* r =
        Rel(REL_IDENTIFYING, CARD_ZERO_ONE_MORE, NULLS_NOT_ALLOWED, c.count == 5);
    for (size_t i = 0; i < c.path.size(); ++i) r->route_points[i] = c.path[i];
    r->route_style = c.count;
    // A loop comes back to the right side of its box, side 3, at (100, 30).
    RelChildSide(r) = c.count == 5 ? 3 : 2;
    // All five slots are copied, so a write to the fifth slot of a four-point path would show as
    // well.
    std::vector<POINT> before(r->route_points, r->route_points + 5);
    SetNotationPreference(w_, 0, 0);
    kvoGdiClearRecord(dc_);
    RelDraw(dc_, r, 11, 0, 0, 0, 0, 0);
    std::vector<gdi::RecordedCall> calls = gdi::recorded_calls(dc_);
    const gdi::RecordedCall* line = Last(calls, "Polyline");
    ASSERT_NE(line, nullptr) << c.label;
    std::vector<long> drawn = line->logical;
    // The child end moves to the far side of its dot; compare the path before it.
    drawn.resize(c.drawn.size() - 2);
    EXPECT_EQ(drawn, std::vector<long>(c.drawn.begin(), c.drawn.end() - 2)) << c.label;
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(r->route_points[i].x, before[i].x) << "drawing never moves a point";
      EXPECT_EQ(r->route_points[i].y, before[i].y) << "drawing never moves a point";
    }
  }
}

// The free-angle bit of the display options is the one the drawing reads: a short jog,
// straightened in the orthogonal style, stays as the user placed it when the bit is set. The
// bit of menu command 50004 (the domains' bitmaps at the logical level) changes no path.
TEST_F(RelDrawing, TheFreeAngleBitKeepsTheJogOtherBitsDoNot) {
  struct Case {
    const char* label;
    uint32_t bits;
    // Three points are enough here, since the child end is shifted by its dot. With the free angle
    // the parent end starts 10 units lower, at y = 70 instead of 60.
    std::vector<long> drawn;
  } cases[] = {
      {"orthogonal", 0, {55, 60, 55, 130, 55, 130}},
      {"free angle: the jog stays, the parent end takes its stem",
       kDisplayFreeAngle,
       {50, 70, 50, 130, 55, 130}},
      {"domain bitmaps (command 50004)", 0x10000000, {55, 60, 55, 130, 55, 130}},
  };
  // Window property 140 holds the display options; its value is kept here and put back after the
  // last case.
  intptr_t kept = GetWindowProp(w_, 140);
  for (const Case& c : cases) {
    SetWindowProp(w_, 140, static_cast<intptr_t>(c.bits));
    RelationshipRecord* r = Rel(REL_IDENTIFYING);
    const POINT path[4] = {{50, 60}, {50, 130}, {55, 130}, {55, 200}};
    for (int i = 0; i < 4; ++i) r->route_points[i] = path[i];
    std::vector<gdi::RecordedCall> calls = Draw(r, 0);
    const gdi::RecordedCall* line = Last(calls, "Polyline");
    ASSERT_NE(line, nullptr) << c.label;
    std::vector<long> drawn = line->logical;
    // Taking the smaller size avoids padding a short result with zeros, so a missing point fails
    // the comparison by length.
    drawn.resize(std::min(drawn.size(), c.drawn.size()));
    EXPECT_EQ(drawn, c.drawn) << c.label;
  }
  SetWindowProp(w_, 140, kept);
}

TEST_F(RelDrawing, RuleTextsOfANullableNonIdentifyingRelationship) {
  RelationshipRecord* r = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, parent_, child_, true, false);
  r->null_option = NULLS_ALLOWED;
  // The codes are stored as update, delete, insert, but the text lists them as D, I, U, so the
  // order of the lines differs from the order of the array.
  r->ri[0] = 10002;  // parent update: set null
  r->ri[1] = 10006;  // parent delete: set null
  r->ri[2] = 10010;  // child insert: set null
  RelComputeGeometry(r, 7, 17, 0);
  ASSERT_NE(r->texts[0], nullptr);
  EXPECT_STREQ(r->texts[0], "D:SN\r\nI:SN\r\nU:SN");
  EXPECT_EQ(RelRiLabelAppend(nullptr, 10024, 1), nullptr) << "a code outside the table gives none";
}

// Font codes come from texts in model files: numbers saturate, and a kind-3 offset is
// written only into a four-character field.
TEST_F(RelDrawing, FontCodesOfOutsideTextsAreReadSafely) {
  struct Case {
    const char* label;
    // The literals are split after the escape because a hexadecimal escape takes every hex digit
    // that follows, and would swallow the 1, the 3 or the "ab". In the four-character case the
    // field becomes "  21", right-aligned: three characters of "one" at 7 units each.
    std::string text, after;
  } cases[] = {
      {"a huge font index saturates and selects nothing",
       "\x1b"
       "1,99999999999999999999,5,-2\x1b"
       "ab",
       "\x1b"
       "1,99999999999999999999,5,-2\x1b"
       "ab"},
      {"a kind-3 offset field of four characters takes the width",
       "one\r\n\x1b"
       "3,0,0,-2,0000\x1b"
       "b",
       "one\r\n\x1b"
       "3,0,0,-2,  21\x1b"
       "b"},
      {"a short offset field is left alone",
       "one\r\n\x1b"
       "3,0,0,-2,00\x1b"
       "b",
       "one\r\n\x1b"
       "3,0,0,-2,00\x1b"
       "b"},
      {"a code without its closing ESC ends the text",
       "\x1b"
       "3,0,0,-2,0000",
       "\x1b"
       "3,0,0,-2,0000"},
  };
  for (const Case& c : cases) {
    // Measuring may write into the text itself, so each case works on its own copy on the heap,
    // which is compared afterwards and then freed.
    hstring text = kvostr_dup(c.text.c_str());
    SIZE size = MeasureDisplayText(dc_, text);
    EXPECT_GT(size.cy, 0) << c.label;
    EXPECT_EQ(std::string(text), c.after) << c.label;
    mem_free(text);
  }
  SIZE empty = MeasureConstText(dc_, nullptr);
  SIZE space = MeasureConstText(dc_, "");
  EXPECT_EQ(empty.cx, space.cx);
  EXPECT_EQ(empty.cy, 17);
}

}  // namespace
