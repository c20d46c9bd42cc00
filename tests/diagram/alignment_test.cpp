// Lining up and spacing the selected boxes around the selected entity.
#include <gtest/gtest.h>

#include <vector>

#include "diagram/selection.h"
#include "diagram_window_fixture.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "kelvo/win_gdi_backend.h"
#include "model/entity_record.h"
#include "state/window_props.h"

namespace {

// Checks AlignOrSpace on boxes that the fixture creates, moves to given corners and selects, by
// comparing their rectangles with the expected places after the call. The arguments 0, 1 spread
// the boxes from left to right, and 1, 1 put them on one horizontal centre line. The selected
// object must be an entity for anything to move, and a single box stays put.
class Alignment : public DiagramWindowFixture {
 protected:
  Alignment() : DiagramWindowFixture("align", "AlignDiagram") {}
  void SetUp() override {
    kvoGdiSetScreenBackend(KVO_GDI_RECORDING);
    DiagramWindowFixture::SetUp();
    // A fatal failure in the base only returns from its own SetUp, so it must be tested here
    // before a diagram is made.
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
  }
  void TearDown() override {
    DiagramWindowFixture::TearDown();
    kvoGdiSetScreenBackend(KVO_GDI_IMAGE);
  }
  // Boxes sized by their contents with their top-left corners at the points, all selected,
  // the first one the selected object.
  std::vector<EntityRecord*> Boxes(std::vector<POINT> corners, int32_t kind = ENT_INDEPENDENT) {
    std::vector<EntityRecord*> out;
    for (size_t i = 0; i < corners.size(); ++i) {
      EntityRecord* e = EntCreate(w_, i == 0 ? kind : ENT_INDEPENDENT, false, false);
      EntSetNameChecked(e, i == 0 ? "first" : "other", true);
      out.push_back(e);
    }
    kvoShowDiagram(w_, 1, 1);
    for (size_t i = 0; i < out.size(); ++i) kvoMoveEntity(w_, out[i], corners[i].x, corners[i].y);
    // Pushed in reverse: the first box goes in last, which makes it the selected object.
    for (size_t i = out.size(); i-- > 0;) SelListPush(w_, out[i]);
    return out;
  }
  static LONG Width(const EntityRecord* e) { return e->box.right - e->box.left; }
  HWND w_ = nullptr;
};

TEST_F(Alignment, SpacingOverlappingBoxesLeavesGapsOf34FromTheLeftMostOn) {
  std::vector<EntityRecord*> boxes = Boxes({{200, 50}, {100, 60}, {150, 70}});
  const RECT left_most = boxes[1]->box;
  AlignOrSpace(w_, 0, 1);
  EXPECT_EQ(boxes[1]->box.left, left_most.left);
  // The order is by left edge, not by selection: 100, 150, 200 is boxes 1, 2, 0.
  EXPECT_EQ(boxes[2]->box.left, boxes[1]->box.right + 34);
  EXPECT_EQ(boxes[0]->box.left, boxes[2]->box.right + 34);
  EXPECT_EQ(boxes[0]->box.top, 50);
}

TEST_F(Alignment, AligningPutsTheBoxesOnTheSelectedEntitysCentreLine) {
  std::vector<EntityRecord*> boxes = Boxes({{100, 100}, {300, 40}, {500, 260}});
  const RECT& r = boxes[0]->box;
  // Taken by value before the call, since r refers to the live box.
  const LONG cy = r.top + (r.bottom - r.top) / 2;
  AlignOrSpace(w_, 1, 1);
  for (EntityRecord* e : boxes) {
    const LONG half = (e->box.bottom - e->box.top) / 2;
    // Halving drops the remainder, so heights of 41 and 40 can put centres one unit apart.
    EXPECT_LE(std::abs(e->box.top + half - cy), 1) << e->box.left;
  }
  EXPECT_EQ(boxes[1]->box.left, 300);
}

TEST_F(Alignment, NothingMovesWithoutAnEntitySelectedOrWithOneBox) {
  struct Case {
    const char* label;
    int32_t kind;
    size_t count;
  } cases[] = {{"a view selected", ENT_VIEW, 2}, {"one box", ENT_INDEPENDENT, 1}};
  for (const Case& c : cases) {
    std::vector<POINT> corners = {{10, 10}, {20, 400}};
    corners.resize(c.count);
    std::vector<EntityRecord*> boxes = Boxes(corners, c.kind);
    std::vector<RECT> before;
    for (EntityRecord* e : boxes) before.push_back(e->box);
    AlignOrSpace(w_, 0, 0);
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i]->box.left, before[i].left) << c.label;
      EXPECT_EQ(boxes[i]->box.top, before[i].top) << c.label;
    }
    // The window serves both cases, so boxes of the first must not stay selected in the second.
    SelListClear(w_);
  }
}

}  // namespace
