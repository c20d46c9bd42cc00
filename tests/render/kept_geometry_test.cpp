// A relationship's geometry is not computed again in a layout step while its record and
// everything it follows from stay as the step's last computation left them, and a layout
// step measures each phrase style and rule text once. Whatever changes in between (an end point, a
// rule, a label offset, the user-path mark, the free-angle option, the phrase's font, the window's
// font), the geometry must come out as a fresh computation on a copy of the record finds.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/memory.h"
#include "model/model_delete.h"
#include "model/model_hooks.h"
#include "model/text_params.h"
#include "render/display_flags.h"
#include "render/font_table.h"
#include "render/geometry.h"
#include "state/window_props.h"
#include "tests/model/model_fixture.h"

namespace {

using KeptGeometry = model_test::ModelTest;

enum : int { kPropDisplayOptions = 140 };

// Everything the geometry sets, the rule texts by their contents.
std::string geometry_text(const RelationshipRecord& r) {
  std::ostringstream out;
  auto put = [&](const RECT& x) {
    out << " " << x.left << "," << x.top << "," << x.right << "," << x.bottom;
  };
  out << r.flags << " " << r.route_words[0] << " " << r.route_words[1] << " "
      << r.remembered_sides[0] << " " << r.remembered_sides[1];
  for (const POINT& p : r.route_points) out << " " << p.x << "," << p.y;
  for (int32_t v : r.drag_offsets) out << " " << v;
  for (int32_t v : r.label_offsets) out << " " << v;
  for (const RECT* x : {&r.line_box, &r.ri_labels[0], &r.ri_labels[1], &r.phrase_label,
                        &r.card_label, &r.first_label_measured, &r.second_label})
    put(*x);
  for (const char* t : r.texts) out << " [" << (t ? t : "~") << "]";
  return out.str();
}

// The geometry a fresh computation gives the record as it is now: on a copy with rule texts
// of its own and an id never used before (which the geometry does not read), so that
// nothing kept for an earlier record at the copy's address answers.
std::string fresh_geometry(const RelationshipRecord& r) {
  static int32_t next_id = -1000000;
  RelationshipRecord copy = r;
  copy.id = next_id--;
  for (hstring& t : copy.texts) t = t ? kvostr_dup(t) : nullptr;
  RelComputeGeometry(&copy, 7, 17, 0);
  std::string text = geometry_text(copy);
  for (hstring t : copy.texts) mem_free(t);
  return text;
}

struct Change {
  const char* name;
  std::function<void(HWND, RelationshipRecord*)> apply;
};

// Every kind of change a relationship's geometry must follow.
std::vector<Change> Changes() {
  return {
      {"nothing", [](HWND, RelationshipRecord*) {}},
      {"end point moved", [](HWND, RelationshipRecord* r) { r->route_points[0].x += 37; }},
      {"rule changed",
       [](HWND, RelationshipRecord* r) { r->ri[1] = r->ri[1] == 10001 ? 10002 : 10001; }},
      {"rules cleared", [](HWND, RelationshipRecord* r) { std::memset(r->ri, 0, sizeof r->ri); }},
      {"label offset", [](HWND, RelationshipRecord* r) { RelFirstLabelOffset(r)[0] += 25; }},
      {"user path",
       [](HWND, RelationshipRecord* r) {
         RelUserPath(r) = 1;
         RelBendOffset(r)[1] = 40;
       }},
      {"changed flag cleared", [](HWND, RelationshipRecord* r) { r->flags &= ~2u; }},
      {"free angle",
       [](HWND w, RelationshipRecord*) {
         SetWindowProp(w, kPropDisplayOptions,
                       GetWindowProp(w, kPropDisplayOptions) | kDisplayFreeAngle);
       }},
      {"phrase font",
       [](HWND w, RelationshipRecord* r) {
         LOGFONT lf{};
         lf.lfHeight = -40;
         std::strcpy(lf.lfFaceName, "DejaVu Serif");
         int16_t index = FontTableAdd(FontTableOf(w), lf, -1);
         ASSERT_GT(index, 0);
         r->phrase->font_index = index;
         TextParamsNoteChange();
       }},
  };
}

// Two boxes apart and a relationship between them.
RelationshipRecord* TwoBoxes(HWND window) {
  EntityRecord* a = EntCreate(window, ENT_INDEPENDENT, false, false);
  EntityRecord* b = EntCreate(window, ENT_INDEPENDENT, false, false);
  kvoMoveEntity(window, a, 100, 100);
  kvoMoveEntity(window, b, 600, 400);
  return RelCreate(window, nullptr, REL_NON_IDENTIFYING, a, b, false, false);
}

void ClearFreeAngle(HWND window) {
  SetWindowProp(
      window, kPropDisplayOptions,
      GetWindowProp(window, kPropDisplayOptions) & ~static_cast<intptr_t>(kDisplayFreeAngle));
}

TEST_F(KeptGeometry, FollowsEveryChangeOfWhatItIsComputedFrom) {
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.name);
    RelationshipRecord* rel = TwoBoxes(window);
    ASSERT_NE(rel, nullptr);
    EntityRecord* b = rel->child;
    // Computed twice: the second time from what the first kept.
    RelComputeGeometry(rel, 7, 17, 0);
    RelComputeGeometry(rel, 7, 17, 0);
    EXPECT_EQ(geometry_text(*rel), fresh_geometry(*rel)) << "unchanged";
    change.apply(window, rel);
    RelComputeGeometry(rel, 7, 17, 0);
    EXPECT_EQ(geometry_text(*rel), fresh_geometry(*rel));
    EXPECT_EQ(ModelIndexesCheck(window), "");
    // Laid out again in a step of its own, as moving a box does.
    kvoMoveEntity(window, b, 640, 420);
    EXPECT_EQ(geometry_text(*rel), fresh_geometry(*rel)) << "after a move";
    EXPECT_EQ(ModelIndexesCheck(window), "");
    ClearFreeAngle(window);
    ModelDeleteAllEntities(window);
  }
}

// A layout step computes a relationship once while its record stays as the step left it;
// a change in the middle of the step is followed all the same.
TEST_F(KeptGeometry, FollowsEveryChangeWithinOneStep) {
  for (const Change& change : Changes()) {
    SCOPED_TRACE(change.name);
    RelationshipRecord* rel = TwoBoxes(window);
    ASSERT_NE(rel, nullptr);
    HDC dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    HDC previous = RelLayoutSetDC(dc);
    RelComputeGeometry(rel, 7, 17, 0);
    RelComputeGeometry(rel, 7, 17, 0);
    std::string unchanged = geometry_text(*rel);
    change.apply(window, rel);
    RelComputeGeometry(rel, 7, 17, 0);
    std::string changed = geometry_text(*rel);
    RelLayoutSetDC(previous);
    ReleaseDC(window, dc);
    EXPECT_EQ(changed, fresh_geometry(*rel));
    if (std::string(change.name) == "nothing") {
      EXPECT_EQ(changed, unchanged);
    }
    EXPECT_EQ(ModelIndexesCheck(window), "");
    ClearFreeAngle(window);
    ModelDeleteAllEntities(window);
  }
}

// One box with relationships whose phrases have different fonts, laid out in one step:
// each relationship's rule labels are measured in its own phrase's font.
TEST_F(KeptGeometry, AStepMeasuresEachPhraseInItsOwnFont) {
  LOGFONT lf{};
  lf.lfHeight = -30;
  std::strcpy(lf.lfFaceName, "DejaVu Sans Mono");
  int16_t big = FontTableAdd(FontTableOf(window), lf, -1);
  ASSERT_GT(big, 0);
  EntityRecord* hub = EntCreate(window, ENT_INDEPENDENT, false, false);
  kvoMoveEntity(window, hub, 1000, 1000);
  std::vector<RelationshipRecord*> rels;
  const POINT places[] = {{200, 200}, {1800, 300}, {300, 1800}, {1900, 1900}, {1000, 2500}};
  for (size_t i = 0; i < std::size(places); ++i) {
    EntityRecord* far = EntCreate(window, ENT_INDEPENDENT, false, false);
    kvoMoveEntity(window, far, places[i].x, places[i].y);
    RelationshipRecord* r = RelCreate(window, nullptr, REL_NON_IDENTIFYING, hub, far, false, false);
    ASSERT_NE(r, nullptr);
    // Every other phrase in the big font; rules that make texts at both ends.
    if (i % 2) r->phrase->font_index = big;
    r->ri[1] = 10001 + static_cast<uint16_t>(i);
    r->ri[4] = 10005;
    rels.push_back(r);
  }
  TextParamsNoteChange();
  // One step lays out every relationship of the hub.
  kvoMoveEntity(window, hub, 1010, 1000);
  for (RelationshipRecord* r : rels) EXPECT_EQ(geometry_text(*r), fresh_geometry(*r)) << r->id;
  EXPECT_NE(rels[0]->ri_labels[0].bottom - rels[0]->ri_labels[0].top,
            rels[1]->ri_labels[0].bottom - rels[1]->ri_labels[0].top)
      << "the two fonts measure apart";
  EXPECT_EQ(ModelIndexesCheck(window), "");
}

}  // namespace
