// Dimensional roles: the role computed from a table's physical relationships, the explicit
// role bits, the tests a role or a relationship must pass, and the dimension type.
#include "model/vks_roles.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kelvo/win_gdi.h"
#include "kelvo/win_gdi_backend.h"
#include "kelvo/window_props.h"
#include "model/data_rules.h"
#include "model/neighbour_hooks.h"
#include "model_fixture.h"

namespace model_test {
namespace {

// Builds small graphs of tables and checks the dimensional role each table gets from them or is
// given by hand. Build turns letter pairs into relationships; EntComputeVKSRole reads these unless
// the table's flags hold an explicit role, which then decides. The valid_ functions answer whether
// a role or relationship is allowed and hand back a message number when it is not. Further tests
// cover the block a table gets for its rules and dimension type, the window's table of rules, and
// the role icons. The graph, the rules and the icon option all live on the fixture's window.
class VksRoles : public ModelTest {
 protected:
  // Tables named by letters and identifying relationships "AB" (A parent of B); a
  // relationship written "A-B" is logical only, which the computed role passes by.
  std::map<char, EntityRecord*> Build(const std::string& tables,
                                      const std::vector<std::string>& rels) {
    std::map<char, EntityRecord*> t;
    for (char c : tables) {
      std::string name(1, c);
      t[c] = Entity(name.c_str());
      Att(t[c], (name + "_ID").c_str());
    }
    for (const std::string& r : rels) {
      // Only the first and last letters count, so "AB" and "A-B" both make A the parent of B. The
      // length of 3 is what marks the second form as logical only.
      RelationshipRecord* rel = Rel(REL_NON_IDENTIFYING, t[r.front()], t[r.back()]);
      if (rel && r.size() == 3) rel->flags |= RELF_LOGICAL_ONLY;
    }
    return t;
  }
};

TEST_F(VksRoles, AutomaticRoleFollowsThePhysicalRelationships) {
  struct Case {
    const char* label;
    std::string tables;
    std::vector<std::string> rels;
    // Example "ABC" with AB and BC: C has a parent and no child, so F; B has both, so D; A has no
    // parent and its only child is a dimension, so O. Adding a fact child D to A turns A into D.
    std::string roles;  // per table: F fact, D dimension, O outrigger
  } cases[] = {
      {"a lone table is a dimension beside related ones", "ABC", {"AB"}, "DFD"},
      {"only a child is a fact, parent and child a dimension", "ABC", {"AB", "BC"}, "ODF"},
      {"a parentless parent of a fact is a dimension", "AB", {"AB"}, "DF"},
      {"one fact child makes the outrigger a dimension", "ABCD", {"AB", "BC", "AD"}, "DDFF"},
      {"logical-only relationships are passed by", "AB", {"A-B"}, "DD"},
      {"a recursive relationship makes a dimension", "AB", {"AA", "AB"}, "DF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto t = Build(c.tables, c.rels);
    std::string roles;
    // The role number indexes the letters: 0 is fact, 1 dimension, 2 outrigger. Reordering the
    // role constants would break this line.
    for (char name : c.tables) roles += "FDO"[EntComputeVKSRole(t[name])];
    EXPECT_EQ(roles, c.roles);
    for (char name : c.tables) EXPECT_EQ(IsFACTTable(t[name]), roles[c.tables.find(name)] == 'F');
    // The cases reuse the same letters, so each must start from an empty model.
    ModelDeleteAllEntities(window);
  }
}

TEST_F(VksRoles, ExplicitRoleKeepsOneBitAndRoleThreeMakesTheTableAutomatic) {
  EntityRecord* e = Entity("T");
  // An unrelated flag in the same word, there to show that changing the role touches only the role
  // bits.
  e->flags |= ENTF_HIDDEN;
  struct Case {
    // The cases run on one table in sequence, so each role must also clear the bit of the one
    // before. A number beyond the roles, such as 7, ends up as automatic.
    uint32_t role, expected, automatic;
  } cases[] = {{VKS_OUTRIGGER, VKS_OUTRIGGER, 0},
               {VKS_FACT, VKS_FACT, 0},
               {VKS_DIMENSION, VKS_DIMENSION, 0},
               {VKS_AUTOMATIC, VKS_AUTOMATIC, 1},
               {7, VKS_AUTOMATIC, 1}};
  for (const Case& c : cases) {
    SetTblVKSRole(e, c.role);
    EXPECT_EQ(GetTblVKSRole(e), c.expected) << c.role;
    EXPECT_EQ(IsVKSAutomatic(e), c.automatic) << c.role;
    // At most one, not exactly one, so that automatic may be stored as no role bit at all.
    EXPECT_LE(__builtin_popcount(e->flags & ENTF_VKS_ROLES), 1);
    EXPECT_TRUE(e->flags & ENTF_HIDDEN);  // other flags stay
  }
  // An explicit role wins over the computed one.
  SetTblVKSRole(e, VKS_FACT);
  // T has no relationships and would compute as a dimension, so the answer fact can only come from
  // the explicit bit.
  EXPECT_EQ(EntComputeVKSRole(e), VKS_FACT);
}

TEST_F(VksRoles, RoleTestsLookAtEveryRelationshipAndOnlyAtExplicitRoles) {
  // A -> B -> C, D -> C logical only, D -> E -> F: D computes as an outrigger.
  auto t = Build("ABCDEF", {"AB", "BC", "D-C", "DE", "EF"});
  // D's child E is a dimension, having both a parent and a child, and the logical-only link to C
  // is passed by. The cases on computed outriggers below mean nothing unless this holds.
  ASSERT_EQ(EntComputeVKSRole(t['D']), VKS_OUTRIGGER);
  struct Case {
    const char* label;
    char table;
    uint32_t role;
    // Explicit roles put on other tables before the test. B or D as an explicit outrigger forbids
    // C to be a fact, whereas D merely computing as one does not.
    std::map<char, uint32_t> fixed;
    uint16_t allowed;
    uint32_t message;
  } cases[] = {
      {"a parent cannot be a fact", 'A', VKS_FACT, {}, 0, kVksFactIsParent},
      {"a child of a computed outrigger may be a fact", 'C', VKS_FACT, {}, 1, 0},
      {"not under an explicit outrigger",
       'C',
       VKS_FACT,
       {{'B', VKS_OUTRIGGER}},
       0,
       kVksFactUnderOutrigger},
      {"a logical-only parent counts",
       'C',
       VKS_FACT,
       {{'D', VKS_OUTRIGGER}},
       0,
       kVksFactUnderOutrigger},
      {"a leaf cannot be a dimension", 'C', VKS_DIMENSION, {}, 0, kVksDimensionNoChild},
      {"a logical-only parent may be a dimension", 'D', VKS_DIMENSION, {}, 1, 0},
      {"a child cannot be an outrigger", 'B', VKS_OUTRIGGER, {}, 0, kVksOutriggerIsChild},
      {"a root may be an outrigger", 'A', VKS_OUTRIGGER, {}, 1, 0},
      {"not over an explicit fact",
       'A',
       VKS_OUTRIGGER,
       {{'B', VKS_FACT}},
       0,
       kVksOutriggerOverFact},
      {"an automatic fact child does not count", 'D', VKS_OUTRIGGER, {}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // All cases share one graph, so roles fixed by the case before are cleared first; a leftover
    // outrigger on B would refuse the wrong case.
    for (auto& [name, e] : t) SetTblVKSRole(e, VKS_AUTOMATIC);
    for (auto& [name, role] : c.fixed) SetTblVKSRole(t[name], role);
    // Starts at 0, which is also what the allowed cases expect, so a test that allows a role must
    // not leave a message number behind.
    uint32_t message = 0;
    uint16_t (*test)(const EntityRecord*, uint32_t*) = c.role == VKS_FACT        ? valid_FACT
                                                       : c.role == VKS_DIMENSION ? valid_DIM
                                                                                 : valid_OUTG;
    EXPECT_EQ(test(t[c.table], &message), c.allowed);
    EXPECT_EQ(message, c.message);
  }
}

TEST_F(VksRoles, RelationshipTestUsesExplicitFlagsInItsOrder) {
  EntityRecord* parent = Entity("P");
  EntityRecord* child = Entity("C");
  struct Case {
    // The two tables are never joined by a relationship, since valid_VKS_rel judges a link from
    // the roles of its two ends. The first case breaks two rules at once and so fixes which one is
    // reported.
    uint32_t parent_role, child_role;
    uint16_t allowed, message;
  } cases[] = {
      {VKS_FACT, VKS_OUTRIGGER, 0, kVksRelChildOutrigger},  // the child is tested first
      {VKS_DIMENSION, VKS_OUTRIGGER, 0, kVksRelChildOutrigger},
      {VKS_FACT, VKS_DIMENSION, 0, kVksRelParentFact},
      {VKS_OUTRIGGER, VKS_FACT, 0, kVksRelOutriggerToFact},
      {VKS_OUTRIGGER, VKS_DIMENSION, 1, 999},
      {VKS_AUTOMATIC, VKS_AUTOMATIC, 1, 999},
      {VKS_DIMENSION, VKS_FACT, 1, 999},
  };
  for (const Case& c : cases) {
    SetTblVKSRole(parent, c.parent_role);
    SetTblVKSRole(child, c.child_role);
    uint16_t message = 999;  // left as it was when allowed
    EXPECT_EQ(valid_VKS_rel(parent, child, &message), c.allowed) << c.parent_role << c.child_role;
    EXPECT_EQ(message, c.message) << c.parent_role << c.child_role;
    // 999 only marks that no message was written and has no text to look up, so a real number
    // takes its place; each refusal's number must have a text.
    EXPECT_NE(VksMessageText(c.message == 999 ? uint16_t{kVksRelParentFact} : c.message), nullptr);
  }
}

TEST_F(VksRoles, DimensionTypeAndRuleSlotsMakeABlockOnlyWhenTheyStoreSomething) {
  EntityRecord* e = Entity("T");
  UdsRow rule = DataRuleAdd(window, "NIGHTLY", DR_REFRESH, "CALL r()");
  struct Step {
    const char* label;
    void (*act)(EntityRecord*, UdsRow);
    // Whether the table has its block after the step. The steps share one table and depend on
    // their order: the first two must leave it without a block, and the third makes it for good.
    bool block;
  } steps[] = {
      {"type 0 on no block", [](EntityRecord* t, UdsRow) { TableSetVKSTableType(t, 0); }, false},
      {"null rule on no block", [](EntityRecord* t, UdsRow) { TableSetDataRule(t, nullptr, 1); },
       false},
      {"a rule of type 7 makes the block, stores nothing",
       [](EntityRecord* t, UdsRow r) { TableSetDataRule(t, r, 7); }, true},
  };
  for (const Step& s : steps) {
    s.act(e, rule);
    EXPECT_EQ(e->data_rules != nullptr, s.block) << s.label;
  }
  // The block now exists, but the rule given under type 7 was not kept, so every type from 0 to 7
  // reads null.
  for (int32_t type = 0; type <= 7; ++type) EXPECT_EQ(TableGetDataRule(e, type), nullptr) << type;
  TableSetDataRule(e, rule, DR_REFRESH);
  // Set after the rule, so that the checks below also show that storing the type leaves the rule
  // in its slot.
  TableSetVKSTableType(e, 4);
  EXPECT_EQ(TableGetDataRule(e, DR_REFRESH), rule);
  EXPECT_EQ(TableGetDataRule(e, 0), nullptr);
  EXPECT_EQ(TableGetDataRule(e, 7), nullptr);
  EXPECT_EQ(TableGetVKSTableType(e), 4u);
}

TEST_F(VksRoles, DeletingARuleClearsItFromEveryTableAndCompactsTheTable) {
  EntityRecord* a = Entity("A");
  EntityRecord* b = Entity("B");
  UdsTable* rules = DataRulesGet(window);
  EXPECT_EQ(DataRulesGet(window), rules);  // made once and kept
  UdsRow first = DataRuleAdd(window, "FIRST", DR_REFRESH, "");
  UdsRow second = DataRuleAdd(window, "SECOND", DR_PURGE, "");
  UdsRow third = DataRuleAdd(window, "THIRD", DR_APPEND, "");
  for (EntityRecord* e : {a, b}) TableSetDataRule(e, second, DR_PURGE);
  // Table A holds two rules, so deleting one must empty only that rule's slot and leave the other.
  TableSetDataRule(a, third, DR_APPEND);
  kvoDeleteDataRule(window, second);
  for (EntityRecord* e : {a, b}) EXPECT_EQ(TableGetDataRule(e, DR_PURGE), nullptr);
  // The pointer to the third rule stays valid though its index drops from 2 to 1. Tables hold the
  // pointer and need no update when the rule table closes up.
  EXPECT_EQ(TableGetDataRule(a, DR_APPEND), third);
  int32_t count = 0;
  // Returns a new array for the caller to free with mem_free; the rules themselves stay in the
  // window's table.
  UdsRow* list = kvoGetDataRulesList(window, &count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(list[0], first);
  EXPECT_EQ(list[1], third);
  EXPECT_EQ(uds_row_index(rules, third), 1);  // moved down over the freed slot
  mem_free(list);
  kvoDeleteDataRule(window, first);
  kvoDeleteDataRule(window, third);
  // With no rules left the result is null and the count is written as 0, so an earlier count does
  // not linger.
  EXPECT_EQ(kvoGetDataRulesList(window, &count), nullptr);
  EXPECT_EQ(count, 0);
}

// The role icon goes at the left of the name, 16 by 16, and pushes the name right by 18
// (and down when the text is lower than the icon), only while the diagram shows the icons.
TEST_F(VksRoles, RoleIconPaintsBeforeTheNameOnlyWhenShown) {
  EntityRecord* table = Entity("A");
  HDC dc = kvoCreateRecordingDC(200, 200, 96);
  struct Case {
    // Bit 1 of the option decides: 0 and 1 paint nothing, 2 and 3 paint the icon.
    intptr_t options;
    int32_t height;
    bool painted;
    // With text height 12 the name moves down 4, the amount by which the 16-high icon exceeds it,
    // and right from 10 to 28. With height 20 the text is taller than the icon and the top stays
    // at 20.
    RECT name_after;
  } cases[] = {
      {0, 12, false, {10, 20, 50, 40}},
      {1, 12, false, {10, 20, 50, 40}},
      {2, 12, true, {28, 24, 68, 44}},
      {3, 20, true, {28, 20, 68, 40}},
  };
  for (const Case& c : cases) {
    KelvoSetWindowProp(window, 90, c.options);
    // Drawing changes this rectangle in place, so it is set again for each case; otherwise the
    // shift of 18 would add up.
    table->text_rects[1] = RECT{10, 20, 50, 40};
    kvoGdiClearRecord(dc);
    DrawVKSBitmap(dc, table, 0, c.height);
    bool painted = false;
    for (const auto& call : gdi::recorded_calls(dc)) {
      if (call.name != "StretchDIBits") continue;
      painted = true;
      // Guards the copy of the first four values below, which would otherwise run past a shorter
      // list. For height 12 the icon's top works out as 40 - 16 - 3 = 21.
      ASSERT_GE(call.logical.size(), 4u);
      // Left of the name, its bottom less 16 less a quarter of the text height.
      EXPECT_EQ(std::vector<long>(call.logical.begin(), call.logical.begin() + 4),
                (std::vector<long>{10, 40 - 16 - c.height / 4, 16, 16}));
    }
    EXPECT_EQ(painted, c.painted) << c.options;
    const RECT& r = table->text_rects[1];
    EXPECT_EQ(std::vector<long>({r.left, r.top, r.right, r.bottom}),
              (std::vector<long>{c.name_after.left, c.name_after.top, c.name_after.right,
                                 c.name_after.bottom}))
        << c.options << " " << c.height;
  }
  DeleteDC(dc);
}

// Each role has its own 16 by 16 icon, loaded on first use and freed on unloading.
TEST_F(VksRoles, RoleBitmapsLoadOncePerRoleAndUnload) {
  // Drops any icons loaded earlier, so the first request for each role below has to load its own.
  VKSUnloadTblBitmaps();
  HBITMAP seen[3] = {};
  for (uint32_t role = 0; role < 3; ++role) {
    seen[role] = VKSGetBitmapHandle(role);
    ASSERT_NE(seen[role], nullptr) << role;
    BITMAP info{};
    ASSERT_NE(GetObject(seen[role], sizeof info, &info), 0);
    EXPECT_EQ(info.bmWidth, 16);
    EXPECT_EQ(info.bmHeight, 16);
  }
  EXPECT_NE(seen[0], seen[1]);
  EXPECT_NE(seen[1], seen[2]);
  // The second request must give the same handle, so callers share one bitmap and must not delete
  // it. Role 3, automatic, has no icon.
  EXPECT_EQ(VKSGetBitmapHandle(0), seen[0]);
  EXPECT_EQ(VKSGetBitmapHandle(3), nullptr);
  // After this the handles in seen no longer refer to live bitmaps.
  VKSUnloadTblBitmaps();
}

}  // namespace
}  // namespace model_test
