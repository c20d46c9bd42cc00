// In-place editing of the items drawn on the diagram: definitions at the definition level,
// table names at the physical level, attributes whose edited text comes back empty, and
// the two questions a host asks about the item (visible, reselected).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "diagram/selection.h"
#include "diagram/tools.h"
#include "diagram_window_fixture.h"
#include "kelvo/automation.h"
#include "kelvo/commands.h"
#include "kelvo/diagram.h"
#include "kelvo/diagram_state.h"
#include "kelvo/foundation.h"
#include "kelvo/host_protocol.h"
#include "kelvo/model.h"
#include "kelvo/render.h"
#include "kelvo/win_gdi.h"
#include "kelvo/win_window.h"
#include "kelvo/window_props.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/model_delete.h"
#include "model/model_records.h"

namespace {

enum : int { kPropPhysical = 40, kPropLogicalLevel = 76 };

class Inplace : public DiagramWindowFixture {
 protected:
  Inplace() : DiagramWindowFixture("inplace", "InplaceDiagram") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    w_ = NewDiagram();
    ASSERT_NE(w_, nullptr);
  }
  void TearDown() override {
    kvoFreeMem(info_.text);
    DiagramWindowFixture::TearDown();
  }
  EntityRecord* Entity(const char* name, RECT box, std::vector<const char*> keys = {},
                       std::vector<const char*> others = {}) {
    return EntityWithAtts(w_, name, box, keys, others);
  }
  void Laid() { LayOutDiagram(w_); }
  void Type(const char* text) { kvostr_set_new_string(&info_.text, kvostr_copy(text)); }
  std::string Text() const { return info_.text ? info_.text : ""; }
  static POINT Below(const EntityRecord* e, int area) {
    const RECT& r = e->text_rects[area];
    return POINT{e->box.left + (r.left + r.right) / 2, e->box.top + (r.top + r.bottom) / 2};
  }
  std::vector<std::string> Names(EntityRecord* e) {
    std::vector<std::string> names;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      int must_free = 0;
      hstring n = AttGetName(a, &must_free);
      names.push_back(n ? n : "");
      if (must_free) kvoFreeMem(n);
    }
    return names;
  }

  HWND w_ = nullptr;
  InplaceEditInfo info_{};
};

// At the definition level a point below an entity's name edits its definition, Tab goes
// between the name and the definition, and the edited text lands in the definition, or
// at the physical level in the comment of a table that has one.
TEST_F(Inplace, TheDefinitionLevelEditsTheDefinitionBelowTheName) {
  struct Case {
    const char* label;
    int physical;
    const char* comment;  // the table's comment before
    std::string definition, comment_after;
  } cases[] = {
      {"logical level", 0, nullptr, "who buys", ""},
      {"physical level, no comment: the definition", 1, nullptr, "who buys", ""},
      {"physical level with a comment: the comment", 1, "old", "", "who buys"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* e = Entity("customer", {100, 100, 300, 200}, {"customer_id"});
    if (c.comment) TableSetComment(e, c.comment);
    SetWindowProp(w_, kPropPhysical, c.physical);
    KelvoSetDisplayLevel(w_, 3);
    Laid();
    POINT below = Below(e, 2);
    ASSERT_EQ(GetSelObjectInfo(w_, 0, below.x, below.y, &info_), 1);
    EXPECT_EQ(info_.kind, 12);
    EXPECT_EQ(info_.object, e);
    EXPECT_EQ(info_.free_text, 1);
    EXPECT_EQ(info_.max_length, 1024);
    // Back to the name and on to the definition again.
    ASSERT_EQ(GetNextObjectInfo(w_, &info_, 0, 0, 0, 0), 1);
    EXPECT_EQ(info_.kind, ENT_INDEPENDENT);
    ASSERT_EQ(GetNextObjectInfo(w_, &info_, 0, 0, 0, 0), 1);
    ASSERT_EQ(info_.kind, 12);
    Type("who buys");
    SetWindowProp(w_, WP_MODIFIED, 0);
    ASSERT_EQ(GetNextObjectInfo(w_, &info_, 0, 0, 0, 0), 1);
    EXPECT_EQ(info_.kind, ENT_INDEPENDENT);
    EXPECT_EQ(std::string(EntGetDef(e) ? EntGetDef(e) : ""), c.definition);
    hstring comment = TableGetComment(e, false);
    EXPECT_EQ(std::string(comment ? comment : ""), c.comment_after);
    kvoFreeMem(comment);
    EXPECT_EQ(GetWindowProp(w_, WP_MODIFIED), 1);
    EntityDelete(w_, e, true);
  }
}

// At the physical level a new table name also names the entity while the entity still has
// its default name; a named entity keeps its name.
TEST_F(Inplace, RenamingATableRenamesAnEntityThatStillHasItsDefaultName) {
  struct Case {
    const char* label;
    const char* entity_before;
    std::string entity_after;
  } cases[] = {
      {"a default name follows the table", "E/9", "supplier"},
      {"a name of its own stays", "vendor", "vendor"},
  };
  SetWindowProp(w_, kPropPhysical, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* e = Entity(c.entity_before, {100, 100, 300, 200}, {"id"});
    Laid();
    DiagramSelectObject(w_, e, e->kind);
    ASSERT_EQ(GetSelObjectInfo(w_, 1, 0, 0, &info_), 1);
    Type("supplier");
    ChangeObjProp(w_, &info_, 1);
    hstring table = TableGetNameForDBMS(e, KelvoGetDBMS(w_));
    EXPECT_STREQ(table, "supplier");
    kvoFreeMem(table);
    EXPECT_EQ(std::string(EntGetName(e)), c.entity_after);
    EntityDelete(w_, e, true);
  }
}

// An attribute whose edited text comes back empty: an owned one is deleted, a migrated one
// stays and takes its inherited name again.
TEST_F(Inplace, AnEmptiedOwnedAttributeGoesAndAMigratedOneTakesItsInheritedName) {
  EntityRecord* customer = Entity("customer", {100, 100, 300, 200}, {"customer_id"}, {"name"});
  EntityRecord* order = Entity("order", {500, 100, 700, 200}, {"order_number"});
  kvoInsertRelationship(w_, REL_NON_IDENTIFYING, customer, order, 0, 0);
  kvoMigrateKeys(REL_NON_IDENTIFYING, customer, order);
  Laid();
  kvoCommand(w_, TOOL_ATTRIBUTE);
  auto att_named = [&](EntityRecord* e, const std::string& name) -> AttributeRecord* {
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      int must_free = 0;
      hstring n = AttGetName(a, &must_free);
      bool same = n && name == n;
      if (must_free) kvoFreeMem(n);
      if (same) return a;
    }
    return nullptr;
  };
  struct Case {
    const char* label;
    EntityRecord* entity;
    const char* name;
    std::vector<std::string> after;
  } cases[] = {
      {"owned: deleted", customer, "name", {"customer_id"}},
      {"migrated: kept under its inherited name",
       order,
       "customer_id",
       {"order_number", "customer_id"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    AttributeRecord* a = att_named(c.entity, c.name);
    ASSERT_NE(a, nullptr);
    kvoFreeMem(info_.text);
    info_ = InplaceEditInfo{};
    info_.kind = a->key_kind;
    info_.object = a;
    info_.owner = c.entity;
    Type("");
    ChangeObjProp(w_, &info_, 1);
    std::vector<std::string> names = Names(c.entity);
    std::sort(names.begin(), names.end());
    std::vector<std::string> want = c.after;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(names, want);
  }
}

// The edit rectangle of the selected item inside the window: visible; one pixel out of it:
// not.
TEST_F(Inplace, TheSelectedItemIsVisibleOnlyWhollyInsideTheWindow) {
  EntityRecord* e = Entity("customer", {100, 100, 300, 200}, {"customer_id"});
  Laid();
  DiagramSelectObject(w_, e, e->kind);
  RECT client{};
  GetClientRect(w_, &client);
  EXPECT_EQ(IsSelObjVisible(w_), 1);
  // Moved right one logical unit at a time until its edit rectangle ends at the client's
  // right edge, then one unit further.
  bool saw_edge = false, saw_out = false;
  for (int step = 0; step < 4000 && !saw_out; ++step) {
    ASSERT_EQ(GetSelObjectInfo(w_, 1, 0, 0, &info_), 1);
    const LONG right = info_.rect.right;
    const int visible = IsSelObjVisible(w_);
    if (right == client.right) {
      saw_edge = true;
      EXPECT_EQ(visible, 1);
    }
    if (right == client.right + 1) {
      saw_out = true;
      EXPECT_EQ(visible, 0);
    }
    e->box.left += 1;
    e->box.right += 1;
  }
  EXPECT_TRUE(saw_edge);
  EXPECT_TRUE(saw_out);
}

// The item under the point is the one selected: a marked attribute, a box of the selection
// list; an unmarked attribute or a box not selected is not.
TEST_F(Inplace, ReselectedMeansTheItemUnderThePointIsTheSelectedOne) {
  EntityRecord* a = Entity("alpha", {100, 100, 300, 200}, {"a_id"}, {"a_name"});
  EntityRecord* b = Entity("beta", {500, 100, 700, 200}, {"b_id"});
  Laid();
  DiagramSelectObject(w_, a, a->kind);
  POINT in_a{a->box.left + 5, a->box.top + 5}, in_b{b->box.left + 5, b->box.top + 5};
  EXPECT_EQ(IsObjectReselected(w_, in_a.x, in_a.y), 1);
  EXPECT_EQ(IsObjectReselected(w_, in_b.x, in_b.y), 0);
  kvoCommand(w_, TOOL_ATTRIBUTE);
  POINT key = Below(a, 2), other = Below(a, 3);
  AttributeRecord* first = EntFirstAtt(a);
  ASSERT_NE(first, nullptr);
  for (AttributeRecord* x = first; x; x = x->next)
    AttMarkRange(a, x, x, x->key_kind == KEY_PRIMARY ? 1 : 0);
  EXPECT_EQ(IsObjectReselected(w_, key.x, key.y), 1);
  EXPECT_EQ(IsObjectReselected(w_, other.x, other.y), 0);
}

}  // namespace
