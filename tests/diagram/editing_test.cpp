// Editing a model on its diagram as the user does it: mouse messages through kvoTrackMouse,
// keys through kvoKey, the in-place edit calls, the exported edit commands; prompts are
// answered through automation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "diagram/attribute_moves.h"
#include "diagram/caption.h"
#include "diagram/edit_commands.h"
#include "diagram/editor_choice.h"
#include "diagram/grid.h"
#include "diagram/mouse_tracking.h"
#include "diagram/popup_menu.h"
#include "diagram/scrolling.h"
#include "diagram/selection.h"
#include "diagram/tools.h"
#include "diagram_window_fixture.h"
#include "kelvo/automation.h"
#include "kelvo/clipboard.h"
#include "kelvo/commands.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "kelvo/win_clipboard.h"
#include "kelvo/win_dialog.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_msgbox.h"
#include "kelvo/window_props.h"
#include "model/attribute.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/model_delete.h"
#include "model/model_records.h"
#include "model/relationship_record.h"
#include "render/geometry.h"
#include "schemagen/view_ddl.h"
#include "state/diagram_services.h"

namespace {

// The extended message box, and its form with the choice between the model and the
// subject area (the prompt of a box's deletion).
enum : int { kMsgBoxExTemplate = 15040, kMsgBoxExRadioTemplate = 23720 };

// Gives each test one new diagram window, w_, and helpers that work in logical units, the units of
// the entity boxes. A test drives the window by messages and commands, then reads the outcome from
// the model's record lists and the window's slots. Dialog handlers are registered without a
// window, so TearDown has to remove them.
class Editing : public DiagramWindowFixture {
 protected:
  Editing() : DiagramWindowFixture("editing", "EditingDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    // A fatal assertion in the base SetUp only returns from that function; without this check a
    // window would be made on a half-built fixture.
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
    ASSERT_NE(w_, nullptr);
    kvoAutoClearRecord();
  }
  void TearDown() override {
    // Handlers outlive the call that set them, and some capture a test's locals by reference, as
    // the delete prompt test does with its texts vector. Left in place they could run against
    // variables that no longer exist.
    ui::on_dialog(kMsgBoxExTemplate, nullptr);
    ui::on_dialog(kMsgBoxExRadioTemplate, nullptr);
    kvoAutoOnMessageBox(nullptr, nullptr);
    DiagramWindowFixture::TearDown();
  }

  EntityRecord* Entity(const char* name, RECT box, std::vector<const char*> keys,
                       std::vector<const char*> others = {}) {
    return EntityWithAtts(w_, name, box, keys, others);
  }
  // Except for many-to-many, the parent's keys are migrated into the child in a second call. A
  // many-to-many relationship passes true as the last argument instead, and its associative entity
  // is fetched with RelGetAssociationHandle. The null check is not fatal, so after a failed insert
  // the function goes on and returns null.
  RelationshipRecord* Relate(int32_t kind, EntityRecord* parent, EntityRecord* child) {
    RelationshipRecord* r =
        kvoInsertRelationship(w_, kind, parent, child, 0, kind == REL_MANY_TO_MANY);
    EXPECT_NE(r, nullptr);
    if (kind != REL_MANY_TO_MANY) kvoMigrateKeys(kind, parent, child);
    return r;
  }
  // The point in client coordinates, as a host passes it.
  POINT Client(int x, int y) { return LogicalToClient(w_, x, y); }
  void Mouse(UINT message, WPARAM keys, int x, int y) {
    POINT p = Client(x, y);
    kvoTrackMouse(w_, message, keys, p.x, p.y, nullptr);
  }
  // The modifier travels twice, in the message's key flags and as automation key state. Both keys
  // are released at the end whatever was passed, so a test that holds Ctrl by its own
  // kvoSetKeyState must set it after the last Click.
  void Click(int x, int y, WPARAM keys = 0) {
    if (keys & MK_SHIFT) kvoSetKeyState(VK_SHIFT, 1);
    if (keys & MK_CONTROL) kvoSetKeyState(VK_CONTROL, 1);
    Mouse(WM_LBUTTONDOWN, keys | MK_LBUTTON, x, y);
    Mouse(WM_LBUTTONUP, keys, x, y);
    kvoSetKeyState(VK_SHIFT, 0);
    kvoSetKeyState(VK_CONTROL, 0);
  }
  // Multiplying before dividing makes the last move land on the end point: from 50 to 750 in 8
  // steps the moves are at 137, 225, 312 and so on up to 750. No modifier can be given, so the
  // Ctrl drags send their own messages.
  void Drag(int x1, int y1, int x2, int y2, int steps = 8) {
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON, x1, y1);
    for (int i = 1; i <= steps; ++i)
      Mouse(WM_MOUSEMOVE, MK_LBUTTON, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    Mouse(WM_LBUTTONUP, 0, x2, y2);
  }
  void AnswerDeletePrompts(int button) {
    for (int t : {kMsgBoxExTemplate, kMsgBoxExRadioTemplate})
      ui::on_dialog(t, [button](HWND d) { ui::press(d, button); });
  }
  std::vector<std::string> DialogTexts() {
    std::vector<std::string> texts;
    for (const auto& m : ui::shown_messages()) texts.push_back(m.text);
    return texts;
  }
  // Compares addresses and does not look into e, so it can be asked about a deleted record. The
  // answer holds only while no new record has been made since, because a new one could take the
  // same address.
  bool InModel(const EntityRecord* e) {
    for (EntityRecord* x = DiagramFirstEntity(w_); x; x = x->next)
      if (x == e) return true;
    return false;
  }
  int Count() {
    int n = 0;
    for (EntityRecord* x = DiagramFirstEntity(w_); x; x = x->next) ++n;
    return n;
  }
  // Names come in the order of the list from kvoGetEAList. The list is always freed here, a name
  // only when must_free is set, and by then it has been copied into the vector. A null name
  // becomes an empty string, so the size still equals the number of attributes.
  std::vector<std::string> AttNames(EntityRecord* e) {
    std::vector<std::string> names;
    int32_t count = 0;
    AttributeRecord** atts = kvoGetEAList(w_, e, &count, 0);
    for (int32_t i = 0; i < count; ++i) {
      int must_free = 0;
      auto name = reinterpret_cast<hstring>(kvoGetEAProperty(w_, e, atts[i], 1, &must_free));
      names.push_back(name ? name : "");
      if (must_free) kvoFreeMem(name);
    }
    kvoFreeMem(atts);
    return names;
  }
  // Slots read most often: 20 holds the selected object as a pointer, 22 its kind, with -1 for
  // marked attributes, 104 is 0 when the selection list is empty, 36 is 1 while a drag is under
  // way, and 46 is 1 once the model has changed. Tests set 46 to 0 before a step to see whether
  // that step changes the model.
  intptr_t W(int slot) { return GetWindowProp(w_, slot); }

  HWND w_ = nullptr;
};

// Snapping rounds down to a multiple of the step and not to the nearest one: with a step of 100, y
// = 170 gives 100 and not 200; with 30, x = 95 gives 90. With snap off the click point is used as
// it is.
TEST_F(Editing, PlacingClickPutsTheNewBoxCornerOnTheSnappedPoint) {
  struct Case {
    const char* label;
    int snap, step, x, y, left, top;
  } cases[] = {
      {"no grid", 0, 0, 803, 117, 803, 117},
      {"grid of 100", 1, 100, 850, 170, 800, 100},
      {"grid of 30", 1, 30, 95, 61, 90, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SetWindowProp(w_, 80, c.snap);
    SetWindowProp(w_, 82, c.step);
    SetWindowProp(w_, 84, c.step);
    kvoCommand(w_, TOOL_INDEP_ENTITY);
    int before = Count();
    Click(c.x, c.y);
    ASSERT_EQ(Count(), before + 1);
    // The new box is taken from the head of the list, so this depends on insertion putting it
    // there.
    EntityRecord* made = DiagramFirstEntity(w_);
    EXPECT_EQ(made->box.left, c.left);
    EXPECT_EQ(made->box.top, c.top);
    EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(made));
    EXPECT_EQ(W(46), 1);
  }
}

// The first click with the relationship tool picks the parent and the second the child: (850, 120)
// lies in supplier's box and (150, 420) in product's. The parent's key is added after the child's
// own, and the identifying relationship makes the child a dependent entity.
TEST_F(Editing, IdentifyingConnectionMigratesTheParentKey) {
  EntityRecord* supplier = Entity("supplier", {800, 100, 900, 160}, {"supplier_id"});
  EntityRecord* product = Entity("product", {100, 400, 300, 500}, {"product_code"});
  kvoCommand(w_, TOOL_IDENT_REL);
  Click(850, 120);
  Click(150, 420);
  auto* rel = reinterpret_cast<RelationshipRecord*>(W(20));
  ASSERT_NE(rel, nullptr);
  EXPECT_EQ(rel->kind, REL_IDENTIFYING);
  EXPECT_EQ(rel->parent, supplier);
  EXPECT_EQ(rel->child, product);
  EXPECT_EQ(AttNames(product), (std::vector<std::string>{"product_code", "supplier_id"}));
  EXPECT_EQ(product->kind, ENT_DEPENDENT);
}

// Deleting customer reaches further than its own box: the many-to-many relationship takes its
// associative entity along, and the customer_id that migrated into order goes too, while product
// stays. The checks after No show that customer and the migrated key were untouched until the
// answer was Yes.
TEST_F(Editing, DeletePromptNamesTheEntityAndNoKeepsIt) {
  EntityRecord* customer = Entity("customer", {100, 100, 300, 200}, {"customer_id"});
  EntityRecord* order = Entity("order", {500, 100, 700, 200}, {"order_number"});
  EntityRecord* product = Entity("product", {100, 400, 300, 500}, {"product_code"});
  Relate(REL_NON_IDENTIFYING, customer, order);
  RelationshipRecord* prefers = Relate(REL_MANY_TO_MANY, customer, product);
  EntityRecord* associative = RelGetAssociationHandle(prefers);
  ASSERT_NE(associative, nullptr);
  Click(150, 120);
  ASSERT_EQ(W(20), reinterpret_cast<intptr_t>(customer));
  std::vector<std::string> texts;
  // The handler counts its own calls through texts: the first prompt is answered No, every later
  // one Yes. The text is read before the press, because the press ends the dialog.
  ui::on_dialog(kMsgBoxExRadioTemplate, [&](HWND d) {
    char text[512] = "";
    GetDlgItemText(d, 15042, text, sizeof text);
    texts.push_back(text);
    ui::press(d, texts.size() == 1 ? IDNO : IDYES);
  });
  kvoKey(w_, VK_DELETE);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_NE(texts[0].find("entity customer"), std::string::npos) << texts[0];
  EXPECT_TRUE(InModel(customer));
  EXPECT_EQ(AttNames(order), (std::vector<std::string>{"order_number", "customer_id"}));
  kvoKey(w_, VK_DELETE);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_FALSE(InModel(customer));
  EXPECT_FALSE(InModel(associative));
  EXPECT_TRUE(InModel(product));
  EXPECT_EQ(AttNames(order), (std::vector<std::string>{"order_number"}));
  EXPECT_EQ(DiagramFirstRel(w_), nullptr);
  EXPECT_EQ(W(20), 0);
  EXPECT_EQ(W(22), 0);
}

TEST_F(Editing, DeletingABoxTheCascadeAlsoRemovesSkipsTheGoneOne) {
  // The associative table goes with the entity deleted before it in the selection list.
  EntityRecord* customer = Entity("customer", {100, 100, 300, 200}, {"customer_id"});
  EntityRecord* product = Entity("product", {100, 400, 300, 500}, {"product_code"});
  EntityRecord* associative = RelGetAssociationHandle(Relate(REL_MANY_TO_MANY, customer, product));
  ASSERT_NE(associative, nullptr);
  // Toggling puts a node at the head of the list, so customer, added last, is deleted first and
  // takes the associative entity with it. The remaining node then refers to a record that is gone,
  // and the deletion must pass it by instead of using it.
  SelListToggle(w_, associative, associative->kind, 0, 1, 1);
  SelListToggle(w_, customer, customer->kind, 0, 1, 1);
  AnswerDeletePrompts(IDYES);
  EXPECT_EQ(DeleteSelection(w_), 0);
  EXPECT_FALSE(InModel(customer));
  EXPECT_FALSE(InModel(associative));
  EXPECT_TRUE(InModel(product));
  EXPECT_EQ(W(104), 0);
}

// A subtype symbol that loses its only subtype with the entity deleted before it in the
// selection list goes with it; the list's node for it is passed by.
TEST_F(Editing, DeletingASubtypeWhoseSymbolGoesWithItSkipsTheGoneSymbol) {
  EntityRecord* vehicle = Entity("vehicle", {100, 100, 300, 200}, {"vehicle_id"});
  EntityRecord* car = Entity("car", {100, 500, 300, 600}, {});
  // The symbol stands between supertype and subtype, so it needs two REL_SUBTYPE relationships,
  // vehicle to symbol and symbol to car. Deleting car leaves the symbol without a subtype, so the
  // symbol and both relationships go, and the relationship list ends up empty.
  EntityRecord* symbol = EntCreateBetween(w_, ENT_SUBTYPE_COMPLETE, vehicle->box, car->box);
  ASSERT_NE(symbol, nullptr);
  ASSERT_NE(RelCreate(w_, nullptr, REL_SUBTYPE, vehicle, symbol, true, false), nullptr);
  ASSERT_NE(RelCreate(w_, nullptr, REL_SUBTYPE, symbol, car, true, false), nullptr);
  SelListToggle(w_, symbol, symbol->kind, 0, 1, 1);
  SelListToggle(w_, car, car->kind, 0, 1, 1);  // the head of the list: deleted first
  AnswerDeletePrompts(IDYES);
  EXPECT_EQ(DeleteSelection(w_), 0);
  EXPECT_FALSE(InModel(car));
  EXPECT_FALSE(InModel(symbol));
  EXPECT_TRUE(InModel(vehicle));
  EXPECT_EQ(DiagramFirstRel(w_), nullptr);
  EXPECT_EQ(W(104), 0);
}

// The text depends on how many objects are selected. With one, it names the object, and only its
// beginning is checked, as rfind with position 0 is a prefix test. With two, it gives the count
// and no name. The string belongs to the caller, who frees it.
TEST_F(Editing, DeleteConfirmTextByKind) {
  EntityRecord* a = Entity("alpha", {100, 100, 200, 160}, {"a_id"});
  EntityRecord* b = Entity("beta", {300, 100, 400, 160}, {"b_id"});
  std::string entity = res_string(2662);
  SelListToggle(w_, a, a->kind, 0, 0, 1);
  char* one = DeleteConfirmText(a->kind, a);
  EXPECT_EQ(std::string(one).rfind(entity + "entity alpha", 0), 0u) << one;
  kvoFreeMem(one);
  SelListToggle(w_, b, b->kind, 0, 1, 1);
  char* two = DeleteConfirmText(b->kind, b);
  EXPECT_EQ(std::string(two), std::string(res_string(2660)) + "2 " + res_string(2661) + "?");
  kvoFreeMem(two);
}

TEST_F(Editing, BoxDragSnapsToTheGridAndStaysInsideTheDiagram) {
  EntityRecord* customer = Entity("customer", {100, 100, 300, 200}, {"customer_id"});
  DiagramSetPageExtent(w_, 1500, 1300);
  SIZE extent{};
  ASSERT_TRUE(DiagramLogicalExtent(w_, &extent));
  SetWindowProp(w_, 80, 1);
  SetWindowProp(w_, 82, 100);
  SetWindowProp(w_, 84, 100);
  HDC dc = GetDC(w_);
  POINT step = DragStepFor(w_, dc);
  ReleaseDC(w_, dc);
  Drag(150, 120, 1190, 1190);
  EXPECT_EQ(customer->box.left % step.x, 0);
  EXPECT_EQ(customer->box.top % step.y, 0);
  EXPECT_EQ(customer->box.right - customer->box.left, 200);
  EXPECT_EQ(W(36), 0);
  EXPECT_EQ(W(46), 1);
  // Past the right and bottom edges the box stops at the extent less its size.
  SetWindowProp(w_, 80, 0);
  // Each drag takes hold 10 units inside the box's present corner, as the one before has moved it.
  // Snapping is off, so the box can come to rest exactly on the edge and not on the last multiple
  // of the step before it.
  Drag(customer->box.left + 10, customer->box.top + 10, extent.cx * 3, extent.cy * 3);
  EXPECT_EQ(customer->box.right, extent.cx);
  EXPECT_EQ(customer->box.bottom, extent.cy);
  // Past the left and top edges it stops at 0.
  Drag(customer->box.left + 10, customer->box.top + 10, -5000, -5000);
  EXPECT_EQ(customer->box.left, 0);
  EXPECT_EQ(customer->box.top, 0);
}

TEST_F(Editing, ClampAndOffsetKeepPlacesBeyondSixteenBits) {
  // A diagram wider than 32,767 units: a box far right moves by a small step and keeps
  // its place instead of wrapping to a negative one.
  EntityRecord* far = Entity("far", {40000, 50, 40200, 150}, {"far_id"});
  SelListToggle(w_, far, far->kind, 0, 0, 1);
  SelOffsetBoxes(w_, 500, 0);
  // Kept in a signed 16-bit value, 40500 would come back as 40500 - 65536 = -25036.
  EXPECT_EQ(far->box.left, 40500);
  RECT r{40500, 50, 40700, 150};
  POINT p = DragRectClampSnap(w_, 40610, 60, 40600, 60, 0, 0, &r);
  EXPECT_GT(r.left, 0);
  EXPECT_EQ(p.y, 60);
}

TEST_F(Editing, RubberBandSelectsTheBoxesWhollyInsideIt) {
  EntityRecord* customer = Entity("customer", {100, 100, 300, 200}, {"customer_id"});
  EntityRecord* order = Entity("order", {500, 100, 700, 200}, {"order_number"});
  EntityRecord* product = Entity("product", {100, 400, 300, 500}, {"product_code"});
  // The press at (50, 50) hits no box, so the drag draws a band. It covers 50 to 750 by 50 to 250,
  // which contains customer and order whole, while product reaches down to 500. The second band
  // ends inside customer; it must select nothing and also drop the selection the first band made.
  Drag(50, 50, 750, 250);
  EXPECT_EQ(EntIsSelected(w_, customer), 1);
  EXPECT_EQ(EntIsSelected(w_, order), 1);
  EXPECT_EQ(EntIsSelected(w_, product), 0);
  // A band with no box wholly inside leaves nothing selected.
  Drag(50, 50, 200, 150);
  EXPECT_EQ(W(104), 0);
  EXPECT_EQ(W(20), 0);
}

TEST_F(Editing, TabbingPastANewAttributeLeavesNone) {
  EntityRecord* e = Entity("supplier", {800, 100, 900, 160}, {"supplier_id"});
  InplaceEditInfo info{};
  ASSERT_EQ(GetSelObjectInfo(w_, 0, 810, 110, &info), 1);
  EXPECT_EQ(info.object, e);
  // This step adds an attribute to the entity, so AttNames counts two although only supplier_id
  // was given. The new attribute is in the model before anything is typed, and leaving it
  // untouched has to take it out again.
  ASSERT_EQ(GetNextObjectInfo(w_, &info, 1, 0, 0, 0), 1);
  ASSERT_EQ(info.kind, 0);
  EXPECT_EQ(AttNames(e).size(), 2u);
  // Tab again without typing: the new attribute goes.
  GetNextObjectInfo(w_, &info, 0, 0, 0, 0);
  EXPECT_EQ(AttNames(e), (std::vector<std::string>{"supplier_id"}));
  kvoFreeMem(info.text);
}

TEST_F(Editing, DuplicateAttributeNameIsRefusedAndTheNewAttributeDropped) {
  EntityRecord* e = Entity("supplier", {800, 100, 900, 160}, {"supplier_id"}, {"city"});
  InplaceEditInfo info{};
  ASSERT_EQ(GetSelObjectInfo(w_, 0, 810, 110, &info), 1);
  ASSERT_EQ(GetNextObjectInfo(w_, &info, 1, 0, 0, 0), 1);
  kvostr_set_new_string(&info.text, kvostr_copy("city"));
  // Three answers are queued, so up to three message boxes can be answered; how many appear is not
  // checked.
  ui::answer_message_boxes({IDOK, IDOK, IDOK});
  ChangeObjProp(w_, &info, 1);
  std::vector<std::string> names = AttNames(e);
  EXPECT_EQ(std::count(names.begin(), names.end(), "city"), 1);
  EXPECT_EQ(names.size(), 2u);
  kvoFreeMem(info.text);
}

TEST_F(Editing, EnterOnARelationshipWithoutAHostEditorChangesNothing) {
  EntityRecord* a = Entity("alpha", {100, 100, 200, 160}, {"a_id"});
  EntityRecord* b = Entity("beta", {400, 100, 500, 160}, {"b_id"});
  RelationshipRecord* rel = Relate(REL_NON_IDENTIFYING, a, b);
  DiagramSelectObject(w_, rel, rel->kind);
  SetWindowProp(w_, 46, 0);
  EXPECT_EQ(CmdEditSelectedObject(), 0);
  EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(rel));
  // With nothing selected the user is told to select something.
  DiagramSelectObject(w_, nullptr, 0);
  kvoAutoClearRecord();
  EXPECT_EQ(CmdEditSelectedObject(), 0);
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{res_string(2681)}));
}

TEST_F(Editing, ConnectionClickOnATextBlockAnsweredCancelReturnsToTheSelectTool) {
  kvoCommand(w_, TOOL_TEXT_BLOCK);
  // The click places a text block with its corner at (100, 100), so the later click at (105, 105)
  // falls inside it. The relationship tool answers that click with a message, and Cancel there
  // gives up the tool as well as the connection.
  Click(100, 100);
  kvoCommand(w_, TOOL_IDENT_REL);
  kvoAutoClearRecord();
  ui::answer_message_boxes({IDCANCEL});
  Click(105, 105);
  EXPECT_EQ(DialogTexts(), (std::vector<std::string>{res_string(31)}));
  EXPECT_EQ(kvoGetCurrentTool(w_), uint32_t{TOOL_SELECT});
  EXPECT_EQ(W(30), 0);
}

// Each of the three subtypes gets its own symbol. MergeSibling turns these into one of kind
// ENT_SUBTYPE_COMPLETE_2, and ExpandSibling goes back to one for each subtype. The entity boxes
// start at x = 40000 or beyond, where a signed 16-bit place would turn negative (40000 - 65536 =
// -25536) and fail the checks against 32767.
TEST_F(Editing, MergedSiblingSymbolsFarRightStayAtPositivePlaces) {
  EntityRecord* super = Entity("vehicle", {40000, 100, 40200, 200}, {"vehicle_id"});
  std::vector<EntityRecord*> subs;
  const char* names[] = {"car", "truck", "bus"};
  for (int i = 0; i < 3; ++i) {
    LONG left = 40000 + 400 * i;
    subs.push_back(Entity(names[i], {left, 600, left + 200, 700}, {}));
    EntityRecord* symbol = EntCreateBetween(w_, ENT_SUBTYPE_COMPLETE, super->box, subs[i]->box);
    ASSERT_NE(symbol, nullptr);
    ASSERT_NE(RelCreate(w_, nullptr, REL_SUBTYPE, super, symbol, true, false), nullptr);
    ASSERT_NE(RelCreate(w_, nullptr, REL_SUBTYPE, symbol, subs[i], true, false), nullptr);
  }
  auto symbols = [&](int32_t kind) {
    std::vector<EntityRecord*> out;
    for (EntityRecord* e = DiagramFirstEntity(w_); e; e = e->next)
      if (e->kind == kind) out.push_back(e);
    return out;
  };
  MergeSibling(w_);
  std::vector<EntityRecord*> merged = symbols(ENT_SUBTYPE_COMPLETE_2);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(symbols(ENT_SUBTYPE_COMPLETE).size(), 0u);
  EXPECT_GT(merged[0]->box.left, 32767);
  ExpandSibling(w_);
  std::vector<EntityRecord*> split = symbols(ENT_SUBTYPE_COMPLETE);
  EXPECT_EQ(split.size(), 3u);
  for (EntityRecord* e = DiagramFirstEntity(w_); e; e = e->next) {
    EXPECT_GT(e->box.left, 32767) << EntGetName(e);
    EXPECT_GT(e->box.right, e->box.left);
  }
}

// The question comes before any work: after No both boxes and the changed flag are as they were,
// and only Yes moves boxes and sets the flag.
TEST_F(Editing, LayoutRunsOnlyAfterTheUserAgrees) {
  kvoAutoClearRecord();
  LayoutModel(1);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 0);  // an empty model asks nothing
  EntityRecord* a = Entity("alpha", {100, 100, 300, 200}, {"a_id"});
  EntityRecord* b = Entity("beta", {120, 120, 320, 220}, {"b_id"});
  SetWindowProp(w_, 46, 0);
  ui::answer_message_boxes({IDNO});
  LayoutModel(1);
  EXPECT_EQ(a->box.left, 100);
  EXPECT_EQ(b->box.left, 120);
  EXPECT_EQ(W(46), 0);
  ui::answer_message_boxes({IDYES});
  LayoutModel(1);
  // Two boxes overlap when, on both axes, each starts before the other ends. At the start alpha
  // spans 100 to 300 and beta 120 to 320 in x, so they do; after the layout at least one of the
  // four comparisons must fail. Boxes that merely touch do not count.
  bool overlap = a->box.left < b->box.right && b->box.left < a->box.right &&
                 a->box.top < b->box.bottom && b->box.top < a->box.bottom;
  EXPECT_FALSE(overlap);
  EXPECT_EQ(W(46), 1);
}

}  // namespace

namespace {

// Adds aiming at single attribute lines to Editing. Points are worked out from the lines as the
// window shows them, so Laid has to run after a change to the model or the display level and
// before the next Line or AfterLast; otherwise the rectangles belong to the former layout.
class AttributeDrags : public Editing {
 protected:
  // The middle of line (0-based) of an area of the box, in logical units.
  POINT Line(EntityRecord* e, int area, int line) {
    int lines = static_cast<int>(EntShownAtts(w_, e, area).size());
    // AttLineRect answers relative to the box, so the box's corner is added to get a point on the
    // diagram.
    RECT r = AttLineRect(e, area, line, lines);
    return POINT{e->box.left + r.left + 4, e->box.top + (r.top + r.bottom) / 2};
  }
  // A point low in the last line of an area: the drop goes after it.
  POINT AfterLast(EntityRecord* e, int area) {
    // The area needs at least one line, because an empty one would ask for line -1. The point is
    // one unit above the bottom of the last line, in its lower half, where a drop counts as after
    // it.
    int lines = static_cast<int>(EntShownAtts(w_, e, area).size());
    RECT r = AttLineRect(e, area, lines - 1, lines);
    return POINT{e->box.left + r.left + 4, e->box.top + r.bottom - 1};
  }
  void Laid() { LayOutDiagram(w_); }
  void DragPoints(POINT from, POINT to) { Drag(from.x, from.y, to.x, to.y); }
  // A table customer (customer_id, name) and a view showing both its columns, laid out;
  // *area: the area of the view that shows them.
  void CustomerView(EntityRecord** table, EntityRecord** view, int* area) {
    *table = Entity("customer", {100, 100, 300, 200}, {"customer_id"}, {"name"});
    RECT box{600, 100, 800, 200};
    *view = kvoInsertEntity(w_, "v_customer", ENT_VIEW, &box, 1);
    // A fatal assertion in a helper only returns from the helper, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE and stop too, before they use a null view.
    ASSERT_NE(*view, nullptr);
    (*view)->box = box;
    AttributeRecord* first = EntFirstAtt(*table);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(ViewAddColRef(*view, *table, first, nullptr, false, 0), nullptr);
    ASSERT_NE(ViewAddColRef(*view, *table, first->next, nullptr, false, 0), nullptr);
    // A view shows its columns at the physical level.
    SetWindowProp(w_, 40, 1);
    Laid();
    *area = EntShownAtts(w_, *view, kAttKeyArea).empty() ? kAttNonKeyArea : kAttKeyArea;
    ASSERT_EQ(EntShownAtts(w_, *view, *area).size(), 2u);
  }
  static std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
  }
  static size_t AttCount(const EntityRecord* e) {
    size_t n = 0;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) ++n;
    return n;
  }
  // The table a view showed keeps its columns.
  void ExpectColumnsKept(EntityRecord* table) {
    std::vector<std::string> kept = AttNames(table);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"customer_id", "name"}));
  }
};

TEST_F(AttributeDrags, KeyDraggedIntoItsOwnNonKeyAreaTakesItsCopiesFromTheChildren) {
  EntityRecord* customer = Entity("customer", {100, 100, 300, 200}, {"customer_id"}, {"name"});
  EntityRecord* order = Entity("order", {500, 100, 700, 200}, {"order_number"});
  Relate(REL_NON_IDENTIFYING, customer, order);
  ASSERT_EQ(AttNames(order), (std::vector<std::string>{"order_number", "customer_id"}));
  Laid();
  kvoCommand(w_, TOOL_ATTRIBUTE);
  // The drop lands after name in the lower area, so customer_id stops being a key. The copy in
  // order exists only because customer_id was a key of the parent, so it has to go at the same
  // time, although the mouse did not touch order.
  DragPoints(Line(customer, kAttKeyArea, 0), AfterLast(customer, kAttNonKeyArea));
  int32_t count = 0;
  AttributeRecord** atts = kvoGetEAList(w_, customer, &count, 0);
  ASSERT_EQ(count, 2);
  for (int32_t i = 0; i < count; ++i) EXPECT_EQ(kvoIsPrimaryEA(w_, customer, atts[i]), 0);
  kvoFreeMem(atts);
  EXPECT_EQ(AttNames(order), (std::vector<std::string>{"order_number"}));
}

TEST_F(AttributeDrags, AViewColumnDraggedOutOfItsViewOntoEmptySpaceIsDeleted) {
  EntityRecord* table = nullptr;
  EntityRecord* view = nullptr;
  int area = 0;
  ASSERT_NO_FATAL_FAILURE(CustomerView(&table, &view, &area));
  // DeleteConfirmsGet takes no window, so the setting is not tied to this test's diagram; it is
  // saved here and put back at the end. With confirmations switched on, a count of 0 message boxes
  // means that this way of deleting does not ask.
  int confirms = DeleteConfirmsGet();
  DeleteConfirmsSet(1);
  kvoCommand(w_, TOOL_ATTRIBUTE);
  struct Case {
    const char* label;
    POINT to;  // the drop
    // The cases run one after the other on the same view: two columns become one in the first, and
    // the second expects that one to remain.
    size_t columns_after;
  } cases[] = {
      {"dropped onto empty space, it goes unasked", POINT{450, 500}, 1},
      {"dropped inside the view, it stays", AfterLast(view, area), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvoAutoClearRecord();
    DragPoints(Line(view, area, 0), c.to);
    EXPECT_EQ(AttCount(view), c.columns_after);
    EXPECT_EQ(kvoAutoMessageBoxCount(), 0);
    Laid();
  }
  ExpectColumnsKept(table);
  DeleteConfirmsSet(confirms);
}

// The Delete key on marked view columns removes them from the view after the prompt, and
// leaves the table they show as it is; No keeps them.
TEST_F(AttributeDrags, TheDeleteKeyRemovesMarkedViewColumnsAfterThePrompt) {
  EntityRecord* table = nullptr;
  EntityRecord* view = nullptr;
  int area = 0;
  ASSERT_NO_FATAL_FAILURE(CustomerView(&table, &view, &area));
  int confirms = DeleteConfirmsGet();
  DeleteConfirmsSet(1);
  struct Case {
    const char* label;
    int answer;
    size_t columns_after;
  } cases[] = {
      {"No keeps the column", IDNO, 2},
      {"Yes removes it", IDYES, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvoCommand(w_, TOOL_ATTRIBUTE);
    POINT at = Line(view, area, 0);
    Click(at.x, at.y);
    kvoAutoClearRecord();
    AnswerDeletePrompts(c.answer);
    // Both a dialog handler and a queued message box answer are supplied, and the count below
    // still requires exactly one question for each press of Delete.
    ui::answer_message_boxes({c.answer});
    kvoKey(w_, VK_DELETE);
    EXPECT_EQ(AttCount(view), c.columns_after);
    EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
    Laid();
  }
  ExpectColumnsKept(table);
  DeleteConfirmsSet(confirms);
}

// A relationship's labels are grabbed where they are drawn: the name label while the verb
// phrases are shown together, each end's label while they are apart; the drag moves the
// label by the mouse's movement and leaves the line where it is.
TEST_F(AttributeDrags, RelationshipLabelsAreGrabbedAndDraggedByTheirOffsets) {
  EntityRecord* customer = Entity("customer", {100, 100, 300, 200}, {"customer_id"});
  EntityRecord* order = Entity("order", {700, 100, 900, 200}, {"order_number"});
  RelationshipRecord* places = Relate(REL_NON_IDENTIFYING, customer, order);
  ASSERT_NE(places, nullptr);
  RelSetName(places, "places", 1, 1);
  RelSetName(places, "is placed by", 1, 0);
  KelvoSetShowRelationshipName(w_, 1);
  Laid();
  auto middle = [](const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; };
  struct Case {
    const char* label;
    int apart;  // Kelvo property 61
    RECT RelationshipRecord::*rect;
    int kind;
  } cases[] = {
      {"the verb phrases together: the name label", 0, &RelationshipRecord::phrase_label, 3},
      {"apart: the parent's label", 1, &RelationshipRecord::first_label_measured, 1},
      {"apart: the child's label", 1, &RelationshipRecord::second_label, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KelvoSetWindowProp(w_, 61, c.apart);
    Laid();
    RECT before = places->*c.rect;
    POINT grab = middle(before);
    int kind = -1;
    EXPECT_EQ(RelLabelAtPoint(w_, grab.x, grab.y, &kind), places);
    EXPECT_EQ(kind, c.kind);
    POINT line[5];
    // The route is copied by value, or the record's points would be compared with themselves after
    // the drag.
    std::copy(places->route_points, places->route_points + 5, line);
    SetWindowProp(w_, 46, 0);
    Drag(grab.x, grab.y, grab.x + 60, grab.y + 40);
    RECT after = places->*c.rect;
    // The mouse points pass through client coordinates, where rounding can shift them, so the
    // label may miss the exact 60 and 40 by up to 2 units. Its width must not change at all.
    EXPECT_NEAR(after.left - before.left, 60, 2);
    EXPECT_NEAR(after.top - before.top, 40, 2);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(places->route_points[i].x, line[i].x);
      EXPECT_EQ(places->route_points[i].y, line[i].y);
    }
    EXPECT_EQ(W(46), 1);
  }
  // Away from every label, or with the names not shown, nothing is grabbed.
  int kind = -1;
  EXPECT_EQ(RelLabelAtPoint(w_, 500, 700, &kind), nullptr);
  EXPECT_EQ(kind, 0);
  // Property 61 is still 1 from the last case, so this point would hit the child's label; hiding
  // the names is the only thing that changes before the second try.
  POINT on = middle(places->second_label);
  KelvoSetShowRelationshipName(w_, 0);
  EXPECT_EQ(RelLabelAtPoint(w_, on.x, on.y, &kind), nullptr);
  KelvoSetWindowProp(w_, 61, 0);
}

// The Delete key on marked attributes of a table deletes them after the prompt, an owned key
// with its migrated copies in the children; No keeps them.
TEST_F(AttributeDrags, TheDeleteKeyRemovesMarkedTableAttributesWithTheirCopies) {
  struct Case {
    const char* label;
    int area, line;
    int answer;
    std::vector<std::string> customer, order;
  } cases[] = {
      {"No keeps the key",
       kAttKeyArea,
       0,
       IDNO,
       {"customer_id", "name"},
       {"order_number", "customer_id"}},
      {"a non-key attribute goes alone",
       kAttNonKeyArea,
       0,
       IDYES,
       {"customer_id"},
       {"order_number", "customer_id"}},
      {"the key goes with its copy in the child",
       kAttKeyArea,
       0,
       IDYES,
       {"name"},
       {"order_number"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The head is read again each round and e->next is not followed, because e is gone after the
    // call and its deletion can take other entities with it.
    for (EntityRecord* e = DiagramFirstEntity(w_); e; e = DiagramFirstEntity(w_))
      EntityDelete(w_, e, true);
    EntityRecord* customer = Entity("customer", {100, 100, 300, 200}, {"customer_id"}, {"name"});
    EntityRecord* order = Entity("order", {500, 100, 700, 200}, {"order_number"});
    Relate(REL_NON_IDENTIFYING, customer, order);
    Laid();
    kvoCommand(w_, TOOL_ATTRIBUTE);
    POINT at = Line(customer, c.area, c.line);
    Click(at.x, at.y);
    // The click must have marked an attribute, which slot 22 shows as -1; with the whole entity
    // selected, the Delete key would go for the box instead.
    ASSERT_EQ(W(22), -1);
    kvoAutoClearRecord();
    ui::answer_message_boxes({c.answer});
    kvoKey(w_, VK_DELETE);
    EXPECT_EQ(kvoAutoMessageBoxCount(), 1);
    EXPECT_EQ(Sorted(AttNames(customer)), Sorted(c.customer));
    EXPECT_EQ(Sorted(AttNames(order)), Sorted(c.order));
  }
}

// Attributes dragged from a table into a view become view columns that refer to them,
// through the view relationship made for it; the same column is not made twice, and the
// table keeps its attributes.
TEST_F(AttributeDrags, AttributesDraggedIntoAViewBecomeItsColumns) {
  EntityRecord* customer = Entity("customer", {100, 100, 300, 200}, {"customer_id"}, {"name"});
  RECT box{600, 100, 800, 200};
  EntityRecord* view = kvoInsertEntity(w_, "v_customer", ENT_VIEW, &box, 1);
  ASSERT_NE(view, nullptr);
  view->box = box;
  SetWindowProp(w_, 40, 1);  // a view shows its columns at the physical level
  Laid();
  kvoCommand(w_, TOOL_ATTRIBUTE);
  // The empty view: its column area.
  const RECT& area = view->text_rects[kAttNonKeyArea];
  // Line cannot be used here, as the empty view has no line to aim at. The middle of its column
  // area comes from text_rects instead, which is also relative to the box.
  POINT into{view->box.left + area.left + 4, view->box.top + (area.top + area.bottom) / 2};
  // The second round repeats the same drop on the same view, and neither the number of columns nor
  // the number of view relationships may grow to two.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first drop" : "the same attribute again");
    POINT from = Line(customer, kAttKeyArea, 0);
    Click(from.x, from.y);
    DragPoints(from, into);
    size_t columns = 0;
    for (AttributeRecord* a = EntFirstAtt(view); a; a = a->next) {
      ++columns;
      EXPECT_EQ(a->key_kind, KEY_VIEW_COLUMN);
      ASSERT_NE(a->source_column, nullptr);
      EXPECT_EQ(a->source_column->key_kind, KEY_PRIMARY);  // customer_id, the line dragged
      ASSERT_NE(a->view_rel, nullptr);
      EXPECT_EQ(a->view_rel->kind, REL_VIEW);
      EXPECT_EQ(a->view_rel->parent, customer);
    }
    EXPECT_EQ(columns, 1u);
    int view_rels = 0;
    for (RelationshipRecord* r = DiagramFirstRel(w_); r; r = r->next)
      view_rels += r->kind == REL_VIEW;
    EXPECT_EQ(view_rels, 1);
    EXPECT_EQ(Sorted(AttNames(customer)), (std::vector<std::string>{"customer_id", "name"}));
    Laid();
  }
}

// What an attribute drag leaves alone: migrated attributes never leave their entity, a Ctrl
// drag within one entity copies nothing, a copy skips names the target has, the
// physical-order level moves nothing between entities, and a set dropped onto one of its
// own lines stays in its order.
TEST_F(AttributeDrags, DragsKeepMigratedAttributesCopiesUniqueAndOwnLinesInPlace) {
  // From names the attribute pressed and To the drop point. Both are turned into coordinates
  // inside the loop, after the layout, because the lines do not exist yet when the table of cases
  // is built.
  enum From { kCustomerCity, kCustomerName, kOrderCopy };
  enum To { kOrderOthers, kOrderKeys, kCustomerKeys, kCustomerOthers, kCustomerCityLine };
  struct Case {
    const char* label;
    From from;
    bool with_zip;  // zip is marked with city
    bool ctrl;
    int level;  // 0: the default level
    To to;
    // The names expected afterwards. In the copy case city and zip are dragged to order, which has
    // a city already, so only zip is added and order goes from three attributes to four.
    std::vector<std::string> customer, order;
  } cases[] = {
      {"a migrated attribute dragged into another entity stays",
       kOrderCopy,
       false,
       false,
       0,
       kCustomerOthers,
       {"customer_id", "name", "city", "zip"},
       {"order_number", "city", "customer_id"}},
      {"a Ctrl drag within one entity does nothing",
       kCustomerCity,
       false,
       true,
       0,
       kCustomerKeys,
       {"customer_id", "name", "city", "zip"},
       {"order_number", "city", "customer_id"}},
      {"a copy skips a name the target has",
       kCustomerCity,
       true,
       true,
       0,
       kOrderOthers,
       {"customer_id", "name", "city", "zip"},
       {"order_number", "city", "customer_id", "zip"}},
      {"the physical-order level moves nothing between entities",
       kCustomerName,
       false,
       false,
       6,
       kOrderKeys,
       {"customer_id", "name", "city", "zip"},
       {"order_number", "city", "customer_id"}},
      {"a set dropped onto its own line stays in its order",
       kCustomerCity,
       true,
       false,
       0,
       kCustomerCityLine,
       {"customer_id", "name", "city", "zip"},
       {"order_number", "city", "customer_id"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (EntityRecord* e = DiagramFirstEntity(w_); e; e = DiagramFirstEntity(w_))
      EntityDelete(w_, e, true);
    EntityRecord* customer =
        Entity("customer", {100, 100, 300, 200}, {"customer_id"}, {"name", "city", "zip"});
    EntityRecord* order = Entity("order", {500, 100, 700, 200}, {"order_number"}, {"city"});
    Relate(REL_NON_IDENTIFYING, customer, order);
    EntSortAttributes(customer, 1, false);  // the lines in the order they were made
    if (c.level) {
      SetWindowProp(w_, 40, 1);
      KelvoSetDisplayLevel(w_, c.level);
    }
    Laid();
    kvoCommand(w_, TOOL_ATTRIBUTE);
    EntityRecord* source = c.from == kOrderCopy ? order : customer;
    // Finds the shown attribute with this name, or null. The comparison is made before the name is
    // freed, as it reads the same memory, and the free comes before the return so that a match
    // does not leak.
    auto line_of = [&](EntityRecord* e, const std::string& name) {
      std::vector<AttributeRecord*> all = EntShownAtts(w_, e, kAttAllAreas);
      for (size_t i = 0; i < all.size(); ++i) {
        int must_free = 0;
        hstring n = AttGetName(all[i], &must_free);
        bool same = n && name == n;
        if (must_free) kvoFreeMem(n);
        if (same) return all[i];
      }
      return static_cast<AttributeRecord*>(nullptr);
    };
    // Looks up the area first, because a line number counts within its own area. With upper the
    // point lies one unit below the top of the line, otherwise in its middle. The attribute must
    // be shown in one of the two areas; a missing one would yield a line past the last.
    auto middle_of = [&](EntityRecord* e, AttributeRecord* a, bool upper) {
      std::vector<AttributeRecord*> keys = EntShownAtts(w_, e, kAttKeyArea);
      std::vector<AttributeRecord*> others = EntShownAtts(w_, e, kAttNonKeyArea);
      bool key = std::find(keys.begin(), keys.end(), a) != keys.end();
      const std::vector<AttributeRecord*>& area = key ? keys : others;
      int line = static_cast<int>(std::find(area.begin(), area.end(), a) - area.begin());
      RECT r =
          AttLineRect(e, key ? kAttKeyArea : kAttNonKeyArea, line, static_cast<int>(area.size()));
      return POINT{e->box.left + r.left + 4,
                   e->box.top + (upper ? r.top + 1 : (r.top + r.bottom) / 2)};
    };
    const char* pressed_name = c.from == kOrderCopy      ? "customer_id"
                               : c.from == kCustomerName ? "name"
                                                         : "city";
    AttributeRecord* pressed = line_of(source, pressed_name);
    ASSERT_NE(pressed, nullptr);
    POINT from = middle_of(source, pressed, false);
    Click(from.x, from.y);
    if (c.with_zip) {
      AttributeRecord* zip = line_of(customer, "zip");
      ASSERT_NE(zip, nullptr);
      // The click has marked city; zip is marked in addition, and the drag then starts on zip, one
      // of the marked lines, to take the set along.
      AttMarkRange(customer, zip, zip, 1);
      from = middle_of(customer, zip, false);
    }
    POINT to{};
    switch (c.to) {
      case kOrderOthers:
        to = AfterLast(order, kAttNonKeyArea);
        break;
      case kOrderKeys:  // at the physical-order level every column is there
        to = AfterLast(order, kAttKeyArea);
        break;
      case kCustomerKeys:
        to = AfterLast(customer, kAttKeyArea);
        break;
      case kCustomerOthers:
        to = AfterLast(customer, kAttNonKeyArea);
        break;
      case kCustomerCityLine:
        to = middle_of(customer, line_of(customer, "city"), true);
        break;
    }
    // Ctrl goes down only now, because Click releases both modifier keys when it ends.
    if (c.ctrl) kvoSetKeyState(VK_CONTROL, 1);
    Mouse(WM_LBUTTONDOWN, MK_LBUTTON | (c.ctrl ? MK_CONTROL : 0), from.x, from.y);
    for (int i = 1; i <= 8; ++i)
      Mouse(WM_MOUSEMOVE, MK_LBUTTON | (c.ctrl ? MK_CONTROL : 0), from.x + (to.x - from.x) * i / 8,
            from.y + (to.y - from.y) * i / 8);
    Mouse(WM_LBUTTONUP, c.ctrl ? MK_CONTROL : 0, to.x, to.y);
    kvoSetKeyState(VK_CONTROL, 0);
    // The customer's lines as drawn, in their order.
    std::vector<std::string> shown;
    // The customer's lines are compared in order, since a set dropped onto its own line must not
    // be rearranged; order's names are compared sorted.
    for (AttributeRecord* a : EntShownAtts(w_, customer, kAttAllAreas)) {
      int must_free = 0;
      hstring name = AttGetName(a, &must_free);
      shown.push_back(name ? name : "");
      if (must_free) kvoFreeMem(name);
    }
    EXPECT_EQ(shown, c.customer);
    EXPECT_EQ(Sorted(AttNames(order)), Sorted(c.order));
    SetWindowProp(w_, 40, 0);
    KelvoSetDisplayLevel(w_, 1);
  }
}

// At the physical-order level every column is drawn in the one upper area in column order:
// each of its lines hits its own column, and the lower area holds none.
TEST_F(AttributeDrags, ThePhysicalOrderLevelHitsEachColumnOnItsLine) {
  EntityRecord* customer =
      Entity("customer", {100, 100, 300, 200}, {"customer_id"}, {"name", "city"});
  EntSortAttributes(customer, 1, false);
  SetWindowProp(w_, 40, 1);
  KelvoSetDisplayLevel(w_, 6);
  Laid();
  // At level 6 the key area also holds the columns that are not keys, so one key and two others
  // make three lines there. AttAtPoint is then asked at the middle of each line and must give back
  // the attribute drawn on it.
  std::vector<AttributeRecord*> lines = EntShownAtts(w_, customer, kAttKeyArea);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(EntShownAtts(w_, customer, kAttNonKeyArea).empty());
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    POINT at = Line(customer, kAttKeyArea, i);
    EXPECT_EQ(AttAtPoint(w_, customer, at.x, at.y), lines[static_cast<size_t>(i)]);
  }
  EXPECT_NE(lines[0], lines[1]);
  SetWindowProp(w_, 40, 0);
  KelvoSetDisplayLevel(w_, 1);
}

TEST_F(AttributeDrags, EveryMarkedAttributeMovesHoweverMany) {
  std::vector<std::string> names;
  for (int i = 0; i < 250; ++i) names.push_back("a" + std::to_string(i));
  std::vector<const char*> others;
  // Pointers into the strings are taken only after the names vector is complete, since a growing
  // vector moves its strings and would leave earlier pointers dangling.
  for (const std::string& n : names) others.push_back(n.c_str());
  EntityRecord* from = Entity("source", {100, 100, 300, 200}, {"source_id"}, others);
  EntityRecord* to = Entity("target", {600, 100, 800, 200}, {"target_id"}, {"kept"});
  Laid();
  kvoCommand(w_, TOOL_ATTRIBUTE);
  POINT first = Line(from, kAttNonKeyArea, 0);
  Click(first.x, first.y);
  for (AttributeRecord* a : EntShownAtts(w_, from, kAttNonKeyArea)) AttMarkRange(from, a, a, 1);
  int marked = 0;
  for (AttributeRecord* a = from->atts->next; a; a = a->next) marked += AttIsMarked(a);
  EXPECT_EQ(marked, 250);
  DragPoints(first, AfterLast(to, kAttNonKeyArea));
  EXPECT_EQ(AttNames(from), (std::vector<std::string>{"source_id"}));
  std::vector<std::string> moved = AttNames(to);
  // 250 moved attributes plus target_id and kept make 252, so a limit on the number moved would
  // show as a smaller count.
  EXPECT_EQ(moved.size(), 252u);
  for (AttributeRecord* a = from->atts->next; a; a = a->next) EXPECT_FALSE(AttIsMarked(a));
}

}  // namespace

namespace {

TEST_F(Editing, PopupsFollowTheSelectionAndTheGoToCommandsFollowTheRelationship) {
  EntityRecord* a = Entity("alpha", {100, 100, 200, 160}, {"a_id"});
  EntityRecord* b = Entity("beta", {400, 100, 500, 160}, {"b_id"});
  RelationshipRecord* rel = Relate(REL_NON_IDENTIFYING, a, b);
  // A kind of -1 stands for marked attributes of the entity; for these, as for an empty selection,
  // no editor popup is built and the call returns null. A menu that is returned belongs to the
  // caller, who destroys it.
  struct Case {
    const char* label;
    void* object;
    int32_t kind;
    bool editor_popup;
  } cases[] = {
      {"an entity", a, a->kind, true},
      {"a relationship", rel, rel->kind, true},
      {"marked attributes", a, -1, false},
      {"nothing", nullptr, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DiagramSelectObject(w_, c.object, c.kind);
    HMENU popup = DiagramBuildPopupMenu(w_, 1, 0);
    EXPECT_EQ(popup != nullptr, c.editor_popup);
    if (popup) DestroyMenu(popup);
  }
  HMENU display = kvoCreateEditorMenu();
  EXPECT_NE(display, nullptr);
  if (display) DestroyMenu(display);
  DiagramSelectObject(w_, a, a->kind);
  EXPECT_EQ(get_current_rel(), nullptr);
  DiagramSelectObject(w_, rel, rel->kind);
  ASSERT_EQ(get_current_rel(), rel);
  kvoGotoChild();
  EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(b));
  // kvoGotoChild has moved the selection to the child entity, so the relationship is selected
  // again; with an entity selected there is no current relationship for kvoGotoParent to follow.
  DiagramSelectObject(w_, rel, rel->kind);
  kvoGotoParent();
  EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(a));
  // A right click on empty space shows the display popup and keeps the selection.
  kvoAutoClearRecord();
  Mouse(WM_RBUTTONDOWN, MK_RBUTTON, 900, 900);
  Mouse(WM_RBUTTONUP, 0, 900, 900);
  EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(a));
  EXPECT_EQ(W(44), 0);
}

}  // namespace

namespace {

TEST_F(Editing, CaptionNamesTheFileInUpperCaseOrUntitled) {
  // A null file name gives the untitled text in brackets. From a path only the last part is used,
  // in upper case, so the directory leaves no trace in the caption.
  struct Case {
    const char* file;
    std::string caption;
  } cases[] = {
      {nullptr, std::string("Torvane Kelvo/KVX - (") + res_string(2564) + ")"},
      {"/tmp/some dir/orders.kv1", "Torvane Kelvo/KVX - ORDERS.KV1"},
  };
  for (const Case& c : cases) {
    DiagramSetCaption(w_, c.file);
    char text[256] = "";
    GetWindowText(w_, text, sizeof text);
    EXPECT_EQ(text, c.caption);
  }
}

}  // namespace

namespace {

TEST_F(Editing, IndexEditorTemplateFollowsTheDbmsAndItsVersion) {
  // Rows for the same DBMS stand on both sides of a version limit: 4 and 5 for 185 and 191, 10 and
  // 11 for 173. Moving a limit by one would make a row fail.
  struct Case {
    int dbms, version;
    uint16_t tmpl;
  } cases[] = {
      {185, 4, 10001}, {185, 5, 17106}, {173, 10, 17100}, {173, 11, 22190},
      {191, 4, 22300}, {191, 5, 23680}, {174, 0, 17090},  {171, 0, 10001},
  };
  for (const Case& c : cases) {
    KelvoSetDBMS(w_, c.dbms);
    KelvoSetDBMSVersion(w_, c.version);
    EXPECT_EQ(select_index_editor(w_), c.tmpl) << c.dbms << " " << c.version;
  }
}

}  // namespace

namespace {

TEST_F(Editing, CtrlDragLeavesTheDraggedBoxesWhereTheyWere) {
  EntityRecord* customer = Entity("customer", {100, 100, 300, 200}, {"customer_id"});
  // The box as the diagram sizes it (the paste at the drop recomputes the diagram).
  DiagramRefresh(w_);
  RECT before = customer->box;
  // The press is in the middle of the box as measured after DiagramRefresh, so a move by 2 units
  // stays inside and slot 36 stays 0; the later move to (450, 420) leaves the box and starts the
  // copy.
  const int x = (before.left + before.right) / 2, y = (before.top + before.bottom) / 2;
  kvoSetKeyState(VK_CONTROL, 1);
  Mouse(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, x, y);
  // Inside the pressed box a copy drag does not start.
  Mouse(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, x + 2, y + 2);
  EXPECT_EQ(W(36), 0);
  Mouse(WM_MOUSEMOVE, MK_LBUTTON | MK_CONTROL, 450, 420);
  EXPECT_EQ(W(36), 1);
  Mouse(WM_LBUTTONUP, MK_CONTROL, 450, 420);
  kvoSetKeyState(VK_CONTROL, 0);
  EXPECT_EQ(customer->box.left, before.left);
  EXPECT_EQ(customer->box.top, before.top);
  EXPECT_EQ(W(36), 0);
  // The drop pasted a copy where the box was dropped, with a new id.
  EntityRecord* copy = nullptr;
  int boxes = 0;
  for (EntityRecord* e = DiagramFirstEntity(w_); e; e = e->next, ++boxes)
    if (e != customer && e->kind == customer->kind) copy = e;
  EXPECT_EQ(boxes, 2);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->id, customer->id);
  EXPECT_STREQ(EntGetName(copy), "customer");
  // A box of 100 to 300 by 100 to 200, pressed in its middle and dropped at (450, 420), shifts by
  // 250 and 270, so checking for more than 200 leaves room for rounding and resizing.
  EXPECT_GT(copy->box.left, before.left + 200);
  EXPECT_GT(copy->box.top, before.top + 200);
  ClearClipBoard();
}

}  // namespace

namespace {

TEST_F(Editing, CopyBeforeDeleteKeepsTheDeletedBoxesForAPaste) {
  EntityRecord* customer = Entity("customer", {100, 100, 300, 200}, {"customer_id"});
  EntityRecord* order = Entity("order", {500, 100, 700, 200}, {"order_number"});
  Relate(REL_NON_IDENTIFYING, customer, order);
  // The order of the cases matters, as the second one leaves the deleted box in the store for the
  // paste after the loop.
  struct Case {
    const char* label;
    int16_t copy_before;
    int32_t stored;
  } cases[] = {{"without the copy the store stays empty", 0, 0},
               {"with it the deleted box is in the store", 1, 1}};
  for (const Case& c : cases) {
    ClearClipBoard();
    EntityRecord* box = Entity("gone", {100, 400, 300, 500}, {"gone_id"});
    DeleteCopyBeforeSet(c.copy_before);
    AnswerDeletePrompts(IDYES);
    DiagramSelectObject(w_, box, box->kind);
    EXPECT_EQ(DeleteSelection(w_), 0) << c.label;
    int32_t entities = -1;
    ClipStoreCount(&entities, nullptr);
    EXPECT_EQ(entities, c.stored) << c.label;
  }
  // The paste brings the deleted box back with a new id.
  ClipPaste(w_, 0, 0);
  int named = 0;
  for (EntityRecord* e = DiagramFirstEntity(w_); e; e = e->next)
    if (EntGetName(e) && std::string(EntGetName(e)) == "gone") ++named;
  EXPECT_EQ(named, 1);
  DeleteCopyBeforeSet(0);
  ClearClipBoard();
}

TEST_F(Editing, TheCopyDialogRemembersItsChoiceAndFillsTheClipboardItNames) {
  Entity("customer", {100, 100, 300, 200}, {"customer_id"});
  SelectAll(w_);
  struct Case {
    const char* label;
    std::vector<int> clicks;  // then OK, or Cancel when the last is 2
    // Each case opens on the choice the previous one left: objects, then 14003 after the picture
    // was taken as a metafile, then 14004 after the bitmap. The cases cannot be reordered.
    int opens_on;             // the radio checked at opening
    UINT format;              // on the clipboard after the command; 0 none
    int32_t stored;           // entities in the store after it
  } cases[] = {
      {"the first time on model objects", {}, 14001, 0, 1},
      {"picture without a format copies a metafile", {14002}, 14001, CF_METAFILEPICT, 0},
      {"the metafile choice is remembered; bitmap", {14004}, 14003, CF_BITMAP, 0},
      {"Cancel copies nothing", {14001, 2}, 14004, 0, 0},
  };
  for (const Case& c : cases) {
    ClearClipBoard();
    // The clipboard is emptied as well as the store, or a picture from the previous case would
    // still be found by the format checks.
    if (OpenClipboard(w_)) {
      EmptyClipboard();
      CloseClipboard();
    }
    int checked = 0;
    std::string text;
    bool disabled_at_objects = false;
    ui::on_dialog(14000, [&](HWND d) {
      for (int id : {14001, 14003, 14004})
        if (IsDlgButtonChecked(d, id) == BST_CHECKED) checked = id;
      if (checked == 14001) disabled_at_objects = !IsWindowEnabled(GetDlgItem(d, 14003));
      // An entry of 2 means Cancel and is not a radio button, so it is kept out of the clicks and
      // pressed at the end. The text is read before the press, while the dialog is still there.
      bool cancel = !c.clicks.empty() && c.clicks.back() == 2;
      for (int id : c.clicks)
        if (id != 2) ui::click(d, id);
      char shown[256] = "";
      GetDlgItemText(d, 14005, shown, sizeof shown);
      text = shown;
      ui::press(d, cancel ? 2 : 2002);
    });
    CmdCopySpecial();
    ui::on_dialog(14000, nullptr);
    EXPECT_EQ(checked, c.opens_on) << c.label;
    if (checked == 14001) {
      EXPECT_TRUE(disabled_at_objects) << c.label;
    }
    int32_t entities = -1;
    ClipStoreCount(&entities, nullptr);
    EXPECT_EQ(entities, c.stored) << c.label;
    // With c.format 0 the comparison is false for both formats, so neither may be on the
    // clipboard; otherwise exactly the named one must be.
    for (UINT format : {CF_METAFILEPICT, CF_BITMAP})
      EXPECT_EQ(IsClipboardFormatAvailable(format) != 0, format == c.format) << c.label;
    EXPECT_FALSE(text.empty()) << c.label;
  }
  ClearClipBoard();
}

TEST_F(Editing, EditorChoicesAreRecordedPerObjectClass) {
  EntityRecord* a = Entity("alpha", {100, 100, 200, 160}, {"a_id"});
  DiagramSelectObject(w_, a, a->kind);
  // The rows depend on their order: 49970 is accepted with 1 but slot 54 keeps 49845 from the row
  // before, and 49810 returns 0 and leaves slot 52 at the 49837 stored just above it.
  struct Case {
    uint32_t id;
    int slot;
    intptr_t stored;
    int result;
    intptr_t modified;  // only a choice that changes what the model keeps
  } cases[] = {
      // a relationship editor while an entity is selected: recorded
      {49845, 54, 49845, 1, 1},
      {49970, 54, 49845, 1, 0},  // checked but never stored
      // the one editor of subtype symbols and of text blocks: kept already
      {49847, 128, 49847, 1, 0},
      {49849, 130, 49849, 1, 0},
      {49837, 52, 49837, 1, 1},
      {49810, 52, 49837, 0, 0},  // a display level: not an editor choice
  };
  for (const Case& c : cases) {
    SetWindowProp(w_, 46, 0);
    EXPECT_EQ(ChooseEditorOrLevel(c.id), c.result) << c.id;
    EXPECT_EQ(W(c.slot), c.stored) << c.id;
    EXPECT_EQ(W(46), c.modified) << c.id;
  }
  EXPECT_EQ(ChooseEditorOrLevel(49962), 1);
  EXPECT_EQ(KelvoGetWindowProp(w_, 73), 49962);
}

}  // namespace

namespace {

TEST_F(Editing, GridDialogStoresTheStepsAndRefusesNegativeOnesWhileSnapping) {
  // The rows build on one another. A click on 2024 toggles the snap, so the first row turns it on
  // and the third turns it off. There the snap stays 0 although Cancel is pressed, while the typed
  // 7s are dropped: the toggle takes effect at the click, the steps only at OK.
  struct Case {
    const char* label;
    bool tick;
    const char* x;
    const char* y;
    int press;
    int result;
    intptr_t snap, step_x, step_y;
  } cases[] = {
      {"snap on with steps", true, "100", "50", IDOK, 1, 1, 100, 50},
      {"a negative step while snapping stays open", false, "-5", "50", IDOK, 0, 1, 100, 50},
      {"unticked then cancelled stays off", true, "7", "7", IDCANCEL, 0, 0, 100, 50},
      {"with snap off the steps cannot be typed; OK keeps them", false, "-5", "9", IDOK, 1, 0, 100,
       50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ui::on_dialog(2020, [&](HWND d) {
      if (c.tick) ui::click(d, 2024);
      ui::type_text(d, 2021, c.x);
      ui::type_text(d, 2022, c.y);
      ui::press(d, c.press);
      // A refused step leaves the dialog open, and the run would not return until it is closed, so
      // Cancel follows; that is why the second row expects a result of 0.
      if (kvoAutoFindDialog(2020)) ui::press(d, IDCANCEL);  // still open after the beep
    });
    EXPECT_EQ(GridOptionsDialogRun(w_), c.result);
    EXPECT_EQ(W(80), c.snap);
    EXPECT_EQ(W(82), c.step_x);
    EXPECT_EQ(W(84), c.step_y);
  }
  ui::on_dialog(2020, nullptr);
}

}  // namespace

namespace {

TEST_F(Editing, DuplicateNameOptionDialogShowsAndStoresTheOption) {
  // The rows tie radio buttons to values of slot 92: 1302 stands for 0, 1303 for 2 and 1304 for 3.
  // The slot and the changed flag are written only on 2002; after Cancel the slot keeps 3 even
  // though 1301 was clicked.
  struct Case {
    intptr_t before;
    int shown_checked, click, press;
    intptr_t after;
  } cases[] = {
      {2, 1303, 1302, 2002, 0},
      {0, 1302, 1304, 2002, 3},
      {3, 1304, 1301, IDCANCEL, 3},
  };
  for (const Case& c : cases) {
    SetWindowProp(w_, 92, c.before);
    SetWindowProp(w_, 46, 0);
    int checked = 0;
    ui::on_dialog(1300, [&](HWND d) {
      for (int id = 1301; id <= 1304; ++id)
        if (IsDlgButtonChecked(d, id) == BST_CHECKED) checked = id;
      ui::click(d, c.click);
      ui::press(d, c.press);
    });
    EXPECT_EQ(AttNameOptionDialogRun(w_), c.press);
    EXPECT_EQ(checked, c.shown_checked);
    EXPECT_EQ(W(92), c.after);
    EXPECT_EQ(W(46), c.press == 2002 ? 1 : 0);
  }
  ui::on_dialog(1300, nullptr);
}

}  // namespace

namespace {

// The trigger editor choice and the trigger command open the table's RI trigger viewer;
// the relationship's trigger-template choice opens the relationship's template dialog.
TEST_F(Editing, TriggerChoicesOpenTheViewerAndTheRelationshipTemplates) {
  SetWindowProp(w_, 98, DBMS_SQLSERVER);
  EXPECT_EQ(EditFirstEntityTriggers(), 0);  // no table: nothing opens
  EntityRecord* a = Entity("alpha", {100, 100, 200, 160}, {"a_id"});
  EntityRecord* b = Entity("beta", {400, 100, 500, 160}, {"b_id"});
  RelationshipRecord* rel = Relate(REL_NON_IDENTIFYING, a, b);
  // The counters are static so that the handlers can use them without a capture. They are set to 0
  // by hand, because a static keeps its value if the test runs again in the same process.
  static int viewers, templates;
  viewers = templates = 0;
  ui::on_dialog(16050, [](HWND d) {
    ++viewers;
    ui::press(d, IDOK);
  });
  ui::on_dialog(16000, [](HWND d) {
    ++templates;
    ui::press(d, IDOK);
  });
  EditFirstEntityTriggers();
  EXPECT_EQ(viewers, 1);
  EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(DiagramFirstEntity(w_)));
  // With this choice in property 77 and slot 52, the edit command opens the trigger viewer for the
  // selected entity, so the count goes from 1 to 2.
  KelvoSetWindowProp(w_, 77, 49877);
  SetWindowProp(w_, 52, 49877);
  CmdEditSelectedObject();
  EXPECT_EQ(viewers, 2);
  DiagramSelectObject(w_, rel, rel->kind);
  SetWindowProp(w_, 54, 49879);
  CmdEditSelectedObject();
  EXPECT_EQ(templates, 1);
  ui::on_dialog(16050, nullptr);
  ui::on_dialog(16000, nullptr);
}

TEST_F(Editing, EditFirstCommandsPickTheFirstObjectOfTheirClass) {
  EXPECT_EQ(EditFirstEntity(49837, 49946), 0);  // nothing to edit: nothing happens
  EXPECT_EQ(W(20), 0);
  EXPECT_EQ(EditFirstRelationship(), 0);
  EXPECT_EQ(EditFirstView(), 0);
  EntityRecord* a = Entity("alpha", {100, 100, 200, 160}, {"a_id"});
  EntityRecord* b = Entity("beta", {400, 100, 500, 160}, {"b_id"});
  RelationshipRecord* rel = Relate(REL_NON_IDENTIFYING, a, b);
  RECT box{700, 100, 800, 160};
  EntityRecord* view = kvoInsertEntity(w_, "v_alpha", ENT_VIEW, &box, 1);
  ASSERT_NE(view, nullptr);
  EditFirstEntity(49837, 49946);
  // The view was made last and may be at the head of the entity list, so the expected entity is
  // the first record, or the one after it if the first is the view. With one view in the model a
  // single step is enough.
  EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(DiagramFirstEntity(w_)->kind == ENT_VIEW
                                                  ? DiagramFirstEntity(w_)->next
                                                  : DiagramFirstEntity(w_)));
  EXPECT_EQ(W(52), 49837);
  EditFirstRelationship();
  EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(rel));
  EXPECT_EQ(W(54), 49846);
  EditFirstView();
  EXPECT_EQ(W(20), reinterpret_cast<intptr_t>(view));
  EXPECT_EQ(W(22), ENT_VIEW);
}

}  // namespace

namespace {

TEST_F(Editing, SavePromptNamesTheModelUnderTheProductTitle) {
  // The file name wins over the alternative: the first row passes both and shows only the path.
  // The alternative loses the stars around it, so "*orders*" is shown as orders, and with neither
  // the untitled text in brackets is used.
  struct Case {
    const char* name;
    const char* alt;
    std::string text;
  } cases[] = {
      {"/tmp/orders.kv1", "other", std::string(res_string(2856)) + "/tmp/orders.kv1"},
      {nullptr, "*orders*", std::string(res_string(2856)) + "orders"},
      {nullptr, nullptr, std::string(res_string(2856)) + "(" + res_string(2564) + ")"},
  };
  for (const Case& c : cases) {
    kvoAutoClearRecord();
    ui::answer_message_boxes({IDNO});
    EXPECT_EQ(AskSaveChangesEx(w_, c.name, c.alt), IDNO);
    auto shown = ui::shown_messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, c.text);
    EXPECT_EQ(shown[0].caption, "Torvane Kelvo/KVX");
  }
  kvoAutoClearRecord();
  ui::answer_message_boxes({IDCANCEL});
  EXPECT_EQ(AskSaveChanges(w_, "x"), IDCANCEL);
}

}  // namespace
