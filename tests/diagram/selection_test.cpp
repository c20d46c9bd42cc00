// The selection of a diagram window: clicks on boxes with and without Shift or Ctrl, the
// single selected relationship, the selection of marked attributes, the walks and queries
// the host calls, selecting everything shown, and the attribute marks.
#include "diagram/selection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diagram/lifecycle.h"
#include "diagram/tools.h"
#include "diagram_window_fixture.h"
#include "kelvo/commands.h"
#include "kelvo/host_protocol.h"
#include "kelvo/startup.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/model_records.h"
#include "model/relationship_record.h"
#include "state/current_window.h"

namespace {

// A started library with one diagram window set up as a host does.
class Selection : public DiagramWindowFixture {
 protected:
  Selection() : DiagramWindowFixture("selection", "SelectionDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
    ASSERT_NE(w_, nullptr);
  }
  void TearDown() override {
    Keys(false, false);
    DiagramWindowFixture::TearDown();
  }

  EntityRecord* Box(int32_t kind = ENT_INDEPENDENT) {
    EntityRecord* e = EntCreate(w_, kind, false, false);
    EXPECT_NE(e, nullptr);
    return e;
  }
  // An entity with n attributes a0..a(n-1) in list order.
  EntityRecord* WithAtts(int n, std::vector<AttributeRecord*>* atts) {
    EntityRecord* e = Box();
    for (int i = 0; i < n; ++i) {
      std::string name = "a" + std::to_string(i);
      AttributeRecord* a = AttInsertByName(e, name.c_str(), KEY_NON_KEY, i, nullptr, false);
      EXPECT_NE(a, nullptr);
    }
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) atts->push_back(a);
    EXPECT_EQ(static_cast<int>(atts->size()), n);
    return e;
  }
  void Keys(bool shift, bool ctrl) {
    kvoSetKeyState(VK_SHIFT, shift);
    kvoSetKeyState(VK_CONTROL, ctrl);
  }
  std::vector<void*> List() {
    std::vector<void*> objects;
    for (auto* n = reinterpret_cast<SelListNode*>(GetWindowProp(w_, 104)); n; n = n->next)
      objects.push_back(n->object);
    return objects;
  }
  intptr_t W(int slot) { return GetWindowProp(w_, slot); }
  static std::string Marks(const std::vector<AttributeRecord*>& atts) {
    std::string s;
    for (AttributeRecord* a : atts) s += AttIsMarked(a) ? 'x' : '.';
    return s;
  }

  HWND w_ = nullptr;
};

TEST_F(Selection, ClicksOnBoxesWithAndWithoutShiftOrCtrl) {
  EntityRecord* b[3] = {Box(ENT_INDEPENDENT), Box(ENT_VIEW), Box(ENT_SUBTYPE_COMPLETE)};
  struct Step {
    int box;
    bool shift, ctrl;
    std::vector<int> list;  // expected list from the head
    int selected;           // expected W20 box, -1 for none
  } steps[] = {
      {0, false, false, {0}, 0},      {1, false, false, {1}, 1},       {0, true, false, {0, 1}, 0},
      {2, false, true, {2, 0, 1}, 2}, {1, false, false, {2, 0, 1}, 1}, {2, false, true, {0, 1}, 0},
      {0, true, false, {1}, 1},       {1, false, false, {1}, 1},       {0, false, false, {0}, 0},
      {0, false, false, {0}, 0},      {0, false, true, {}, -1},
  };
  int i = 0;
  for (const Step& s : steps) {
    SetWindowProp(w_, 44, 1);
    Keys(s.shift, s.ctrl);
    DiagramSelectObject(w_, b[s.box], b[s.box]->kind);
    std::vector<void*> expected;
    for (int k : s.list) expected.push_back(b[k]);
    EXPECT_EQ(List(), expected) << "step " << i;
    EntityRecord* sel = s.selected < 0 ? nullptr : b[s.selected];
    EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(sel)) << "step " << i;
    EXPECT_EQ(W(22), sel ? sel->kind : 0) << "step " << i;
    // Only removing the last box lets go of the mouse button.
    EXPECT_EQ(W(44), s.selected < 0 ? 0 : 1) << "step " << i;
    std::vector<void*> list = List();
    for (EntityRecord* e : b)
      EXPECT_EQ(EntIsSelected(w_, e), std::count(list.begin(), list.end(), e) ? 1 : 0);
    ++i;
  }
}

TEST_F(Selection, RubberBandAddsBoxesAndMovesASelectedOneToTheHead) {
  EntityRecord* a = Box();
  EntityRecord* b = Box();
  EntityRecord* c = Box();
  for (EntityRecord* e : {a, b, c}) SelListToggle(w_, e, e->kind, 0, 1, 1);
  EXPECT_EQ(List(), (std::vector<void*>{c, b, a}));
  SelListToggle(w_, a, a->kind, 0, 1, 1);
  EXPECT_EQ(List(), (std::vector<void*>{a, c, b}));
  EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(a));
  // Without add an unselected box stays out.
  EntityRecord* d = Box();
  SelListToggle(w_, d, d->kind, 0, 1, 0);
  EXPECT_EQ(EntIsSelected(w_, d), 0);
}

int collect(SelListNode* node, void* arg) {
  static_cast<std::vector<void*>*>(arg)->push_back(node->object);
  return 1;
}
int stop_at_first(SelListNode*, void*) { return 0; }

TEST_F(Selection, RelationshipIsTheSingleSelectedObject) {
  EntityRecord* p = Box();
  EntityRecord* c = Box();
  RelationshipRecord* rel = RelCreate(w_, nullptr, REL_NON_IDENTIFYING, p, c, true, false);
  ASSERT_NE(rel, nullptr);
  std::vector<void*> seen;
  EXPECT_EQ(SelListForEach(w_, collect, &seen), 0);
  EXPECT_TRUE(seen.empty());

  DiagramSelectObject(w_, p, p->kind);
  DiagramSelectObject(w_, rel, rel->kind);
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(rel));
  EXPECT_EQ(W(22), REL_NON_IDENTIFYING);
  EXPECT_EQ(EntIsSelected(w_, rel), 0);
  EXPECT_EQ(SelListForEach(w_, collect, &seen), 1);
  EXPECT_EQ(seen, (std::vector<void*>{rel}));

  DiagramSelectObject(w_, nullptr, 0);
  EXPECT_EQ(W(20), 0);
  EXPECT_EQ(W(22), 0);
  EXPECT_EQ(SelListForEach(w_, collect, &seen), 0);
}

TEST_F(Selection, ForEachStopsWhenTheFunctionSaysSo) {
  EntityRecord* a = Box();
  EntityRecord* b = Box();
  Keys(true, false);
  DiagramSelectObject(w_, a, a->kind);
  DiagramSelectObject(w_, b, b->kind);
  std::vector<void*> seen;
  EXPECT_EQ(SelListForEach(w_, collect, &seen), 2);
  EXPECT_EQ(seen, (std::vector<void*>{b, a}));
  EXPECT_EQ(SelListForEach(w_, stop_at_first, nullptr), 1);
  EXPECT_EQ(SelListHasSeveral(w_), 1);
}

// Deleted records leave the selection wherever they stand in it, also an object pushed
// twice, after a toggle changed the list, and one that is not selected at all.
TEST_F(Selection, RemovedObjectsLeaveTheListInItsOrder) {
  std::vector<EntityRecord*> boxes;
  for (int i = 0; i < 6; ++i) boxes.push_back(Box());
  auto listed = [&] {
    std::vector<void*> seen;
    SelListForEach(w_, collect, &seen);
    return seen;
  };
  for (EntityRecord* e : boxes) SelListPush(w_, e);
  SelListPush(w_, boxes[2]);  // twice
  SelListRemoveObject(w_, boxes[2]);
  EXPECT_EQ(listed(), (std::vector<void*>{boxes[5], boxes[4], boxes[3], boxes[1], boxes[0]}));
  SelListRemoveObject(w_, boxes[0]);  // the last node
  SelListRemoveObject(w_, boxes[5]);  // the first node
  SelListRemoveObject(w_, boxes[2]);  // no longer selected
  EXPECT_EQ(listed(), (std::vector<void*>{boxes[4], boxes[3], boxes[1]}));
  SelListToggle(w_, boxes[3], boxes[3]->kind, 1, 1, 1);  // toggled off
  SelListPush(w_, boxes[0]);
  SelListRemoveObject(w_, boxes[1]);
  EXPECT_EQ(listed(), (std::vector<void*>{boxes[0], boxes[4]}));
  SelListClear(w_);
  SelListPush(w_, boxes[1]);
  SelListRemoveObject(w_, boxes[1]);
  EXPECT_EQ(GetWindowProp(w_, WP_SELECTION_LIST), 0);
}

TEST_F(Selection, QueryTellsTheKindAndCount) {
  EntityRecord* a = Box(ENT_DEPENDENT);
  EntityRecord* b = Box(ENT_TEXT_BLOCK);
  int32_t count = 99;
  EXPECT_EQ(QuerySelObjType(w_, &count), 0);
  EXPECT_EQ(count, 0);
  DiagramSelectObject(w_, a, a->kind);
  EXPECT_EQ(QuerySelObjType(w_, &count), ENT_DEPENDENT);
  EXPECT_EQ(count, 1);
  Keys(false, true);
  DiagramSelectObject(w_, b, b->kind);
  EXPECT_EQ(QuerySelObjType(w_, &count), -1);
  EXPECT_EQ(count, -1);
  EXPECT_EQ(QuerySelObjType(w_, nullptr), -1);
}

TEST_F(Selection, QueryOfMarkedAttributesUnderTheAttributeTool) {
  std::vector<AttributeRecord*> atts;
  EntityRecord* e = WithAtts(4, &atts);
  AttributeRecord parent{};
  struct Case {
    const char* marks;     // x marked
    const char* migrated;  // x has its migration parent cached
    int32_t result;
    int32_t count;
  } cases[] = {
      {"xx..", "....", 14, 2}, {"xx..", "xx..", 13, 2}, {"xx..", "x...", 0, 2},
      {"....", "xxxx", 0, 0},  {"xxxx", "..xx", 0, 4},  {"..x.", "..x.", 13, 1},
  };
  DiagramSelectObject(w_, e, -1);
  EXPECT_EQ(W(22), -1);
  kvoCommand(w_, TOOL_ATTRIBUTE);
  for (const Case& c : cases) {
    for (size_t i = 0; i < atts.size(); ++i) {
      atts[i]->flags = c.marks[i] == 'x' ? ATTF_MARKED : 0;
      atts[i]->parent_att = c.migrated[i] == 'x' ? &parent : nullptr;
    }
    int32_t count = 99;
    EXPECT_EQ(QuerySelObjType(w_, &count), c.result) << c.marks << " " << c.migrated;
    EXPECT_EQ(count, c.count) << c.marks << " " << c.migrated;
  }
  // Under another tool the marked attributes are reported as kind -1.
  kvoCommand(w_, TOOL_SELECT);
  int32_t count = 0;
  EXPECT_EQ(QuerySelObjType(w_, &count), -1);
  EXPECT_EQ(count, 1);
  for (AttributeRecord* a : atts) a->parent_att = nullptr;
}

TEST_F(Selection, AttributeSelectionAndBoxSelectionEndEachOther) {
  std::vector<AttributeRecord*> atts;
  EntityRecord* e = WithAtts(3, &atts);
  EntityRecord* other = Box();
  DiagramSelectObject(w_, other, other->kind);
  AttMarkClick(w_, e, atts[1], 1, 0, 0);
  DiagramSelectObject(w_, e, -1);
  EXPECT_TRUE(List().empty());
  EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(e));
  EXPECT_EQ(Marks(atts), ".x.");  // selecting the attributes keeps the marks
  DiagramSelectObject(w_, other, other->kind);
  EXPECT_EQ(Marks(atts), "...");
  EXPECT_EQ(AttMarkedEntity(), nullptr);
  EXPECT_EQ(AttMarkAnchor(), nullptr);
}

TEST(AttMarks, RangeMarksTheSameAttributesInEitherOrder) {
  EntityRecord entity{};
  AttributeRecord header{}, a[5]{};
  entity.atts = &header;
  header.next = &a[0];
  for (int i = 0; i < 4; ++i) a[i].next = &a[i + 1];
  ASSERT_EQ(EntFirstAtt(&entity), &a[0]);
  struct Case {
    int from, to;  // -1 for null
    int set;
    const char* before;
    const char* after;
  } cases[] = {
      {1, 3, 1, ".....", ".xxx."},  {3, 1, 1, ".....", ".xxx."},   {2, 2, 1, ".....", "..x.."},
      {-1, 2, 1, ".....", "xxx.."}, {-1, -1, 1, ".....", "xxxxx"}, {-1, -1, 0, "xxxxx", "....."},
      {4, 0, 0, "xxxxx", "....."},  {0, 4, 1, "x...x", "xxxxx"},   {1, 2, 0, "xxxxx", "x..xx"},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < 5; ++i) a[i].flags = c.before[i] == 'x' ? ATTF_MARKED : 0;
    AttMarkRange(&entity, c.from < 0 ? nullptr : &a[c.from], c.to < 0 ? nullptr : &a[c.to], c.set);
    std::string got;
    for (const AttributeRecord& r : a) got += AttIsMarked(&r) ? 'x' : '.';
    EXPECT_EQ(got, c.after) << c.from << ".." << c.to << " set " << c.set;
  }
}

TEST_F(Selection, AttributeClicksMarkOneAddOrARange) {
  std::vector<AttributeRecord*> atts;
  EntityRecord* e = WithAtts(5, &atts);
  std::vector<AttributeRecord*> other_atts;
  EntityRecord* other = WithAtts(3, &other_atts);
  struct Step {
    EntityRecord* entity;
    int att;
    int set, shift, ctrl;
    const char* marks;  // of e
    const char* other_marks;
  } steps[] = {
      {e, 1, 1, 0, 0, ".x...", "..."},      // a plain click marks one
      {e, 3, 1, 0, 1, ".x.x.", "..."},      // Ctrl adds
      {e, 3, 0, 0, 1, ".x...", "..."},      // and clears
      {e, 4, 1, 1, 0, ".xxxx", "..."},      // Shift marks from the anchor
      {e, 0, 1, 0, 0, "x....", "..."},      // a plain click starts again
      {other, 2, 1, 1, 0, ".....", "..x"},  // Shift in another entity anchors there
      {other, 0, 1, 1, 0, ".....", "xxx"},
  };
  for (const Step& s : steps) {
    std::vector<AttributeRecord*>& list = s.entity == e ? atts : other_atts;
    AttMarkClick(w_, s.entity, list[s.att], s.set, s.shift, s.ctrl);
    DiagramSelectObject(w_, s.entity, -1);
    EXPECT_EQ(Marks(atts), s.marks) << s.att;
    EXPECT_EQ(Marks(other_atts), s.other_marks) << s.att;
    EXPECT_EQ(AttMarkedEntity(), s.entity);
  }
  EXPECT_EQ(AttMarkAnchor(), other_atts[2]);
}

TEST_F(Selection, SelectAllTakesTheBoxesShown) {
  // The model list runs newest first, so `first` ends as the head and the selected box.
  EntityRecord* first = Box(ENT_INDEPENDENT);
  EntityRecord* hidden = Box(ENT_DEPENDENT);
  hidden->flags |= ENTF_HIDDEN;
  EntityRecord* outside = Box(ENT_INDEPENDENT);
  outside->display_membership = 0;
  EntityRecord* text = Box(ENT_TEXT_BLOCK);
  EntityRecord* view = Box(ENT_VIEW);
  EntityRecord* auxiliary = Box(ENT_INDEPENDENT);
  auxiliary->flags |= ENTF_AUXILIARY;
  EntityRecord* symbol = Box(ENT_SUBTYPE_INCOMPLETE);
  EXPECT_NE(first->display_membership, 0);

  SelectAll(w_);
  EXPECT_EQ(List(), (std::vector<void*>{first, text, symbol}));
  EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(first));
  EXPECT_EQ(W(22), ENT_INDEPENDENT);

  // At the physical level views are taken unless display bit 0x400 leaves them out.
  SetWindowProp(w_, 40, 1);
  SelectAll(w_);
  EXPECT_EQ(EntIsSelected(w_, view), 1);
  SetWindowProp(w_, 140, GetWindowProp(w_, 140) | 0x400);
  SelectAll(w_);
  EXPECT_EQ(EntIsSelected(w_, view), 0);
  EXPECT_EQ(EntIsSelected(w_, text), 1);
}

}  // namespace
