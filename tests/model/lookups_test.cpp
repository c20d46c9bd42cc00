// Finding records by key, under a point and in a rectangle, and the diagram's extent.
#include "model/lookups.h"

#include <gtest/gtest.h>

#include "companions/resources/resources.h"
#include "diagram/selection.h"
#include "foundation/hstring.h"
#include "kelvo/diagram_state.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "model/model_delete.h"
#include "model_fixture.h"

namespace {

using model_test::ModelTest;

class Lookups : public ModelTest {
 protected:
  EntityRecord* Table(const char* name, const char* table, const char* owner) {
    EntityRecord* e = Entity(name);
    TableSetName(e, table);
    if (owner) e->owner = kvostr_dup(owner);
    return e;
  }
};

TEST_F(Lookups, FindEntityByIdModes) {
  EntityRecord* a = Table("Alpha", "T_ALPHA", "dbo");
  EntityRecord* b = Table("Beta", "T_BETA", nullptr);
  EntityRecord* aux = Entity("Gamma");
  aux->flags |= ENTF_AUXILIARY;
  a->catalogue_id = 77;
  a->db_name = kvostr_dup("SALES");
  b->repository_id2 = 9;
  a->repository_id = 5;  // b has no first repository id, so its second one counts
  struct Case {
    int id, mode;
    const char* text;
    const char* owner;
    EntityRecord* expected;
  } cases[] = {
      {a->id, 0, nullptr, nullptr, a},
      {0, 0, nullptr, nullptr, nullptr},  // the root is not searched
      {b->id, 42, nullptr, nullptr, b},   // unknown modes match by id
      {77, 1, nullptr, nullptr, a},
      {0, 2, "sales", "DBO", a},
      {0, 2, "sales", nullptr, nullptr},
      {0, 3, "t_beta", nullptr, b},
      {9, 4, nullptr, nullptr, b},
      {5, 4, nullptr, nullptr, a},
      {0, 5, "alpha", nullptr, a},
      {0, 5, "gamma", nullptr, nullptr},  // auxiliary records never match by name
      {0, 6, "T_ALPHA", "dbo", a},
      {0, 6, "T_ALPHA", "other", nullptr},
      {0, 6, "t_beta", "someone", b},  // a table without owner matches by name alone
      {0, 7, "t_alpha", nullptr, a},
  };
  for (const Case& c : cases)
    EXPECT_EQ(find_entity_by_id(window, c.id, c.mode, c.text, c.owner), c.expected)
        << "mode " << c.mode << " id " << c.id << " " << (c.text ? c.text : "-");
  EXPECT_EQ(kvoFindEntityByID(window, 0, "T_ALPHA", "DBO"), a);
  EXPECT_EQ(kvoFindEntityByID(window, a->id, "nothing", nullptr), nullptr);
}

TEST_F(Lookups, FindByNameIsExactAndSkipsTheExcepted) {
  EntityRecord* a = Entity("Order");
  EXPECT_EQ(EntFindByName(window, "Order", 0), a);
  EXPECT_EQ(EntFindByName(window, "order", 0), nullptr);
  EXPECT_EQ(EntFindByName(window, "Order", a->id), nullptr);
  EXPECT_EQ(EntFindByName(window, nullptr, 0), nullptr);
}

TEST_F(Lookups, PointHitsTheNewestShownBoxWithRightAndBottomOutside) {
  EntityRecord* old_box = Entity("Old");
  old_box->box = RECT{0, 0, 100, 100};
  EntityRecord* new_box = Entity("New");
  new_box->box = RECT{50, 50, 150, 150};
  EntityRecord* hidden = Entity("Hidden");
  hidden->box = RECT{0, 0, 200, 200};
  hidden->flags |= ENTF_HIDDEN;
  struct Case {
    int x, y;
    EntityRecord* expected;
  } cases[] = {
      {0, 0, old_box},    {99, 99, new_box},   {60, 10, old_box},  {100, 10, nullptr},
      {10, 100, nullptr}, {149, 149, new_box}, {150, 60, nullptr}, {160, 160, nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EntFindAtPoint(window, c.x, c.y), c.expected) << c.x << "," << c.y;
}

TEST_F(Lookups, RubberBandSelectsShownBoxesWhollyInside) {
  EntityRecord* inside = Entity("Inside");
  inside->box = RECT{10, 10, 50, 50};
  EntityRecord* across = Entity("Across");
  across->box = RECT{40, 40, 150, 80};
  EntityRecord* hidden = Entity("Hidden");
  hidden->box = RECT{20, 20, 30, 30};
  hidden->flags |= ENTF_HIDDEN;
  RECT band{0, 0, 100, 100};
  DiagramSelectEntitiesInRect(window, nullptr, &band);
  std::vector<void*> selected;
  for (auto* n = reinterpret_cast<SelListNode*>(GetWindowProp(window, WP_SELECTION_LIST)); n;
       n = n->next)
    selected.push_back(n->object);
  EXPECT_EQ(selected, (std::vector<void*>{inside}));
}

TEST_F(Lookups, PreviousRecordsLastAndLargestIds) {
  EXPECT_EQ(EntMaxId(window), 0);
  EXPECT_EQ(RelMaxId(window), -1);
  EXPECT_EQ(RelLast(window), DiagramRelRoot(window));
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  EntityRecord* c = Entity("C");
  EXPECT_EQ(EntFindPrev(window, b), DiagramFirstEntity(window));  // c is first
  EXPECT_EQ(EntFindPrev(window, c), DiagramEntityRoot(window));
  EXPECT_EQ(EntMaxId(window), std::max({a->id, b->id, c->id}));
  Att(a, "a_id");
  RelationshipRecord* r1 = Rel(REL_NON_IDENTIFYING, a, b);
  RelationshipRecord* r2 = Rel(REL_NON_IDENTIFYING, a, c);
  ASSERT_TRUE(r1 && r2);
  EXPECT_EQ(RelFindById(window, r2->id), r2);
  EXPECT_EQ(RelMaxId(window), std::max(r1->id, r2->id));
  // The writer walks back from the last record to the root.
  int walked = 0;
  for (RelationshipRecord* r = RelLast(window); r && r != DiagramRelRoot(window);
       r = RelFindPrev(window, r))
    ++walked;
  EXPECT_EQ(walked, 2);
  EXPECT_EQ(RelListFindById(b->child_rels, r1->id), r1);
  EXPECT_EQ(RelListFindById(b->child_rels, r2->id), nullptr);
  EXPECT_EQ(RelFindPrev(window, nullptr), nullptr);
}

TEST_F(Lookups, SegmentHitIsWidenedByHalfTheWidth) {
  struct Case {
    int x, y, width;
    bool hit;
  } cases[] = {
      {15, 10, 0, true},  {15, 11, 0, false}, {15, 12, 5, true},  // 5 / 2 = 2
      {15, 13, 5, false}, {8, 10, 4, true},   {7, 10, 4, false}, {30, 10, 0, false},
  };
  for (const Case& c : cases)  // the segment runs from (20, 10) back to (10, 10)
    EXPECT_EQ(RelHitTestSegment(c.x, c.y, 20, 10, 10, 10, window, c.width), c.hit)
        << c.x << "," << c.y << " width " << c.width;
}

TEST_F(Lookups, ExtentOfEmptyAndSingleBoxDiagrams) {
  RECT r{};
  ASSERT_EQ(FindDiagramExtent(window, nullptr, &r), 1);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}), (std::vector<LONG>{0, 0, 1, 1}));
  EntityRecord* e = Entity("Only");
  e->box = RECT{200, 100, 400, 300};
  for (RECT& t : e->text_rects) t = RECT{};
  DiagramExtentAsComputed(window, &r);
  EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
            (std::vector<LONG>{200, 100, 400, 300}));
  EXPECT_EQ(FindDiagramExtent(window, nullptr, nullptr), 0);
  EXPECT_EQ(DiagramExtentAsComputed(window, nullptr), 0);
}

TEST_F(Lookups, ExtentTakesTextsAtTheirLevelAndSkipsHiddenBoxes) {
  EntityRecord* e = Entity("Named");
  e->box = RECT{100, 100, 200, 200};
  for (RECT& t : e->text_rects) t = RECT{};
  e->text_rects[0] = RECT{-20, -30, 10, 0};   // the name above the box
  e->text_rects[3] = RECT{0, 100, 150, 120};  // a detail text, only at other levels
  EntityRecord* hidden = Entity("Hidden");
  hidden->box = RECT{900, 900, 1000, 1000};
  hidden->flags |= ENTF_HIDDEN;
  struct Case {
    int level;
    RECT expected;
  } cases[] = {{0, {80, 70, 200, 200}}, {1, {80, 70, 250, 220}}};
  for (const Case& c : cases) {
    KelvoSetDisplayLevel(window, c.level);
    RECT r{};
    DiagramExtentAsComputed(window, &r);
    EXPECT_EQ(
        (std::vector<LONG>{r.left, r.top, r.right, r.bottom}),
        (std::vector<LONG>{c.expected.left, c.expected.top, c.expected.right, c.expected.bottom}))
        << "level " << c.level;
  }
}

TEST_F(Lookups, ExtentUnitesRelationshipLinesAndShownLabels) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  a->box = RECT{0, 0, 100, 100};
  b->box = RECT{0, 300, 100, 400};
  for (EntityRecord* e : {a, b})
    for (RECT& t : e->text_rects) t = RECT{};
  Att(a, "a_id");
  RelationshipRecord* r = Rel(REL_NON_IDENTIFYING, a, b);
  ASSERT_NE(r, nullptr);
  r->line_box = RECT{40, 100, 60, 300};
  r->card_label = RECT{60, 280, 500, 290};
  KelvoSetShowCardinality(window, 0);
  RECT out{};
  DiagramExtentAsComputed(window, &out);
  EXPECT_EQ(out.right, 100);
  KelvoSetShowCardinality(window, 1);
  DiagramExtentAsComputed(window, &out);
  EXPECT_EQ(out.right, 500);
}

// The extent is taken after the diagram is recomputed: a box renamed since its last
// sizing counts at its new size, whether a context is given or the window's is taken.
TEST_F(Lookups, ExtentIsTakenAfterTheDiagramIsRecomputed) {
  for (bool own_dc : {false, true}) {
    SCOPED_TRACE(own_dc ? "context given" : "window's context");
    EntityRecord* e = Entity("A");
    RECT before{};
    ASSERT_EQ(FindDiagramExtent(window, nullptr, &before), 1);
    kvostr_set_new_string(&e->name_text->string,
                          kvostr_dup("A_much_longer_name_than_the_box_was_sized_for"));
    RECT stale{};
    DiagramExtentAsComputed(window, &stale);
    EXPECT_EQ(stale.right - stale.left, before.right - before.left);
    HDC dc = own_dc ? GetDC(window) : nullptr;
    RECT after{};
    ASSERT_EQ(FindDiagramExtent(window, dc, &after), 1);
    if (dc) ReleaseDC(window, dc);
    EXPECT_GT(after.right - after.left, before.right - before.left);
    EXPECT_EQ(after.right, e->box.right);
    EntityDelete(window, e, true);
  }
}

}  // namespace

namespace {

// The go-to dialog's procedure driven on a plain window holding its controls.
class GoToEntity : public Lookups {
 protected:
  void SetUp() override {
    Lookups::SetUp();
    dialog = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                            nullptr);
    Child("ComboBox", 1503, CBS_DROPDOWN);
    Child("BUTTON", 1505, BS_AUTOCHECKBOX);
    Child("STATIC", 1506, 0);
    Child("BUTTON", 1507, 0);
  }
  void TearDown() override {
    DestroyWindow(dialog);
    Lookups::TearDown();
  }
  void Child(const char* cls, int id, DWORD style) {
    CreateWindowEx(0, cls, "", WS_CHILD | style, 0, 0, 100, 20, dialog,
                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }
  std::vector<std::string> Entries() {
    HWND combo = GetDlgItem(dialog, 1503);
    std::vector<std::string> out;
    for (LRESULT i = 0; i < SendMessage(combo, CB_GETCOUNT, 0, 0); ++i) {
      char text[128] = {};
      SendMessage(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  void Command(int id, int code = 0) {
    GoToEntityDlgProc(dialog, WM_COMMAND, MAKEWPARAM(id, code), 0);
  }
  HWND dialog = nullptr;
};

TEST_F(GoToEntity, ListsTheLevelAndSwitches) {
  Table("Order", "T_ORDER", nullptr);
  Table("Customer", "T_CUSTOMER", nullptr);
  GoToEntityDlgProc(dialog, WM_INITDIALOG, 0, 0);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"Customer", "Order"}));
  char caption[64] = {};
  GetWindowText(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, res_string(2579));
  Command(1507);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"T_CUSTOMER", "T_ORDER"}));
  GetWindowText(dialog, caption, sizeof caption);
  EXPECT_STREQ(caption, res_string(2576));
}

TEST_F(GoToEntity, TypedNameSelectsAndAHiddenEntityNeedsTheCheckBox) {
  EntityRecord* shown = Table("Shown", nullptr, nullptr);
  EntityRecord* hidden = Table("Hidden", nullptr, nullptr);
  hidden->flags |= ENTF_HIDDEN;
  GoToEntityDlgProc(dialog, WM_INITDIALOG, 0, 0);
  HWND combo = GetDlgItem(dialog, 1503);
  SendMessage(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetDlgItemText(dialog, 1503, "Shown");
  Command(412);
  EXPECT_EQ(reinterpret_cast<EntityRecord*>(GetWindowProp(window, WP_SELECTED_OBJECT)), shown);

  int boxes = kvoAutoMessageBoxCount();
  SendMessage(combo, CB_SETCURSEL, 0, 0);  // "Hidden" sorts first
  Command(412);
  EXPECT_EQ(kvoAutoMessageBoxCount(), boxes + 1);  // message 29, the dialog stays
  EXPECT_EQ(reinterpret_cast<EntityRecord*>(GetWindowProp(window, WP_SELECTED_OBJECT)), shown);
  SendMessage(GetDlgItem(dialog, 1505), BM_SETCHECK, BST_CHECKED, 0);
  Command(1503, CBN_DBLCLK);
  EXPECT_EQ(kvoAutoMessageBoxCount(), boxes + 1);
  EXPECT_EQ(reinterpret_cast<EntityRecord*>(GetWindowProp(window, WP_SELECTED_OBJECT)), hidden);
}

}  // namespace
