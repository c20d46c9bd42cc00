// Entity lists: filters, orderings, list and combo filling and the exported arrays.
#include "model/entity_lists.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/hstring.h"
#include "kelvo/win_controls.h"
#include "kelvo/win_dialog.h"
#include "model_fixture.h"

namespace {

using model_test::ModelTest;

class EntityLists : public ModelTest {
 protected:
  void TearDown() override {
    if (dialog) DestroyWindow(dialog);
    ModelTest::TearDown();
  }
  EntityRecord* Table(const char* name, const char* table = nullptr) {
    EntityRecord* e = Entity(name);
    if (table) TableSetName(e, table);
    return e;
  }
  static std::vector<std::string> Names(UdsTable* list) {
    std::vector<std::string> out;
    for (int i = 0; i < EntListNumEnts(list); ++i) {
      EntityRecord* e = EntListGetEnt(list, i);
      out.push_back(e && EntGetName(e) ? EntGetName(e) : "-");
    }
    return out;
  }
  HWND Box(const char* cls, DWORD style) {
    if (!dialog)
      dialog = CreateWindowEx(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr, nullptr,
                              nullptr);
    return CreateWindowEx(0, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 200, dialog,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(++next_id)), nullptr,
                          nullptr);
  }
  static std::vector<std::string> Texts(HWND box, bool combo) {
    std::vector<std::string> out;
    int n = static_cast<int>(SendMessage(box, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char text[256] = {};
      SendMessage(box, combo ? CB_GETLBTEXT : LB_GETTEXT, static_cast<WPARAM>(i),
                  reinterpret_cast<LPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  HWND dialog = nullptr;
  int next_id = 100;
};

TEST_F(EntityLists, ParentsBeforeChildrenAndChildrenBeforeParents) {
  // Made so that the entity list runs B, C, A (newest first).
  EntityRecord* a = Table("A");
  EntityRecord* c = Table("C");
  EntityRecord* b = Table("B");
  Att(a, "a_id");
  ASSERT_NE(Rel(REL_IDENTIFYING, a, b), nullptr);
  ASSERT_NE(Rel(REL_IDENTIFYING, b, c), nullptr);
  struct Case {
    int mode;
    std::vector<std::string> expected;
  } cases[] = {{ENTLIST_PARENTS_FIRST, {"A", "B", "C"}}, {ENTLIST_CHILDREN_FIRST, {"C", "B", "A"}}};
  for (const Case& k : cases) {
    int count = 0;
    UdsTable* list = EntListCreateOrdered(&count, k.mode, false, false, false, nullptr, nullptr,
                                          false, false, true);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(Names(list), k.expected) << "mode " << k.mode;
    uds_delete(list);
  }
  for (EntityRecord* e : {a, b, c}) EXPECT_FALSE(e->flags & ENTF_VISITED);
}

TEST_F(EntityLists, ModesSortByTableOrEntityNameIgnoringCase) {
  Table("zeta", "ABD");
  Table("Alpha", "abc");
  Table("beta", "Abb");
  struct Case {
    int mode;
    std::vector<std::string> expected;
  } cases[] = {{ENTLIST_PHYSICAL, {"beta", "Alpha", "zeta"}},
               {ENTLIST_LOGICAL, {"Alpha", "beta", "zeta"}},
               {ENTLIST_UNSORTED, {"beta", "Alpha", "zeta"}}};
  for (const Case& k : cases) {
    UdsTable* list = EntListCreateOrdered(nullptr, k.mode, false, false, false, nullptr, nullptr,
                                          false, false, k.mode != ENTLIST_LOGICAL);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Names(list), k.expected) << "mode " << k.mode;
    uds_delete(list);
  }
}

TEST_F(EntityLists, FiltersOfTheBuilder) {
  EntityRecord* plain = Table("Plain");
  EntityRecord* view = Entity("View", ENT_VIEW);
  EntityRecord* not_generated = Table("NotGen");
  not_generated->flags |= ENTF_NOT_GENERATED;
  EntityRecord* aux = Table("Aux");
  aux->flags |= ENTF_AUXILIARY;
  EntityRecord* away = Table("Away");
  away->display_membership = 0;
  Entity(nullptr, ENT_TEXT_BLOCK);
  ASSERT_TRUE(plain && view && not_generated && aux && away);
  struct Case {
    bool display_only, include_views, only_views, include_not_generated, include_auxiliary;
    const EntityRecord* except;
    std::vector<std::string> expected;
  } cases[] = {
      {false, false, false, false, false, nullptr, {"Away", "Plain"}},
      {true, false, false, false, false, nullptr, {"Plain"}},
      {false, true, false, false, false, nullptr, {"Away", "Plain", "View"}},
      {false, true, true, false, false, nullptr, {"View"}},
      {false, false, false, true, false, nullptr, {"Away", "NotGen", "Plain"}},
      {false, false, false, false, false, plain, {"Away"}},
  };
  for (const Case& k : cases) {
    UdsTable* list = EntListCreate(k.display_only, k.include_views, k.only_views, k.except, nullptr,
                                   k.include_not_generated, ENTLIST_PHYSICAL, k.include_auxiliary);
    EXPECT_EQ(Names(list), k.expected);
    uds_delete(list);
  }
  // Auxiliary records pass no level test, so they come only into unleveled lists.
  for (bool include_auxiliary : {false, true}) {
    UdsTable* list = EntListCreate(false, false, false, nullptr, nullptr, false, ENTLIST_UNSORTED,
                                   include_auxiliary);
    EXPECT_EQ(EntListContainsEnt(list, aux, nullptr, nullptr), include_auxiliary);
    uds_delete(list);
  }
  EXPECT_EQ(EntCountMatching(window, 0, true, false, false, false, false, false), 2);
  EXPECT_EQ(EntCountMatching(window, 1, true, false, false, false, false, false), 1);
  EXPECT_EQ(EntCountMatching(window, 2, true, false, false, false, false, false), 1);
  // Nothing passes: the ordered builder deletes the empty list.
  int count = 5;
  EXPECT_EQ(EntListCreateOrdered(&count, ENTLIST_PHYSICAL, false, true, true, view, nullptr, false,
                                 false, true),
            nullptr);
  EXPECT_EQ(count, 0);
}

TEST_F(EntityLists, RelatedToLeavesOutWhatCannotBeAnIdentifyingChild) {
  EntityRecord* top = Table("Top");
  EntityRecord* mid = Table("Mid");
  Table("Free");
  Entity("View", ENT_VIEW);
  Att(top, "top_id");
  ASSERT_NE(Rel(REL_IDENTIFYING, top, mid), nullptr);
  UdsTable* list = EntListCreate(false, true, false, nullptr, mid, false, ENTLIST_LOGICAL, false);
  // Top is an ancestor of Mid, Mid cannot be its own child, a view is never one.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Free"}));
  uds_delete(list);
}

TEST_F(EntityLists, AccessAndEditing) {
  EntityRecord* a = Table("A");
  EntityRecord* b = Table("B");
  UdsTable* list = EntListNew();
  EntListAppend(list, a);
  EntListAppend(list, a);  // no duplicate test
  EXPECT_EQ(EntListNumEnts(list), 2);
  EntListSetEnt(list, 1, b);
  int index = -1;
  UdsRow row = nullptr;
  ASSERT_TRUE(EntListContainsEnt(list, b, &index, &row));
  EXPECT_EQ(index, 1);
  EXPECT_EQ(EntListRowGetEnt(row), b);
  EXPECT_EQ(EntListRowGetEnt(nullptr), nullptr);
  EXPECT_EQ(EntListGetEnt(list, 2), nullptr);
  EXPECT_EQ(EntListGetEnt(list, -1), nullptr);
  EntListRemoveEnt(list, a);
  EXPECT_FALSE(EntListContainsEnt(list, a, nullptr, nullptr));
  EntListRemoveEnt(nullptr, a);
  UdsTable* missing = EntListAddMissing(list, nullptr);
  EXPECT_EQ(Names(missing), (std::vector<std::string>{"A"}));
  uds_delete(missing);
  uds_delete(list);
  EXPECT_EQ(EntGetName(a), std::string("A"));  // deleting a list leaves the entities
}

TEST_F(EntityLists, SortByIdRelinksTheDiagramList) {
  EntityRecord* first = Table("First");
  EntityRecord* second = Table("Second");
  ASSERT_EQ(DiagramFirstEntity(window), second);
  int count = 0;
  EXPECT_EQ(EntListSortById(window, &count), 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(DiagramFirstEntity(window), first);
  EXPECT_EQ(first->next, second);
  EXPECT_EQ(second->next, nullptr);
}

TEST_F(EntityLists, ReportFlagFollowsTheList) {
  EntityRecord* a = Table("A");
  EntityRecord* b = Table("B");
  UdsTable* list = EntListNew();
  EntListUseToSetReportFlag(list);  // empty, not null: every membership cleared
  EXPECT_EQ(a->display_membership, 0);
  EXPECT_EQ(b->display_membership, 0);
  EntListAppend(list, b);
  EntListUseToSetReportFlag(list);
  EXPECT_EQ(a->display_membership, 0);
  EXPECT_EQ(b->display_membership, 1);
  EntListUseToSetReportFlag(nullptr);
  EXPECT_EQ(b->display_membership, 1);
  uds_delete(list);
  EntityRecord* handles[] = {a};
  kvoResetEntReportFlags(window, handles, 1);
  EXPECT_EQ(a->display_membership, 1);
}

TEST_F(EntityLists, ComboAndListFilling) {
  EntityRecord* a = Table("Alpha", "T_A");
  EntityRecord* b = Table("Beta", "T_B");
  a->owner = kvostr_dup("dbo");
  HWND combo = Box("ComboBox", CBS_DROPDOWN);
  HWND list = Box("LISTBOX", 0);
  ASSERT_TRUE(combo && list);
  struct Case {
    HWND box;
    bool combo;
    int mode, show_owner;
    EntityRecord* selected;
    std::vector<std::string> expected;
    int selection;
  } cases[] = {
      {combo, true, ENTLIST_PHYSICAL, 1, b, {"dbo.T_A", "T_B"}, 1},
      {combo, true, ENTLIST_PHYSICAL, 0, nullptr, {"T_A", "T_B"}, -1},
      {list, false, ENTLIST_LOGICAL, 1, a, {"Alpha", "Beta"}, 0},
  };
  for (const Case& k : cases) {
    int control = GetDlgCtrlID(k.box);
    EntityListFillDlgWindow(dialog, control, k.selected, k.mode, 0, 0, k.combo, 0, nullptr, nullptr,
                            0, k.show_owner, 0, 0);
    EXPECT_EQ(Texts(k.box, k.combo), k.expected);
    EXPECT_EQ(SendMessage(k.box, k.combo ? CB_GETCURSEL : LB_GETCURSEL, 0, 0), k.selection);
    LRESULT data = SendMessage(k.box, k.combo ? CB_GETITEMDATA : LB_GETITEMDATA, 0, 0);
    EXPECT_EQ(reinterpret_cast<EntityRecord*>(data), a);  // T_A and Alpha both sort first
  }
  // One entry with the owner compared against the user: the user's own tables go bare.
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(EntityAddToCombo(a, dialog, list, ENTLIST_PHYSICAL, 0, 1, 1, 0, 0, "DBO"), 0);
  EXPECT_EQ(EntityAddToCombo(a, dialog, list, ENTLIST_PHYSICAL, 0, 1, 1, 0, 1, "guest"), 1);
  EXPECT_EQ(Texts(list, false), (std::vector<std::string>{"T_A", "dbo.T_A"}));
  EXPECT_EQ(SendMessage(list, LB_GETCURSEL, 0, 0), 1);
  // The xBase DBMSs show no owners.
  EXPECT_EQ(EntityAddToCombo(a, dialog, list, ENTLIST_PHYSICAL, 0, 1, 0, 177, 1, nullptr), 2);
  EXPECT_EQ(Texts(list, false).back(), "T_A");
}

TEST_F(EntityLists, ExportedEntityArrays) {
  Entity("V1", ENT_VIEW);
  Entity("V2", ENT_VIEW);
  int32_t count = 7;
  EXPECT_EQ(kvoGetEntityList(window, &count, 0, 0, 0, 0, 0, 0), nullptr);
  EXPECT_EQ(count, 0);
  EntityRecord** views = kvoGetEntityList(window, &count, 0, 1, 1, 0, 0, 0);
  ASSERT_NE(views, nullptr);
  EXPECT_EQ(count, 2);
  mem_free(views);
  EntityRecord* logical_only = Table("LogicalOnly");
  logical_only->flags |= ENTF_LOGICAL_ONLY;
  EntityRecord* text = Entity(nullptr, ENT_TEXT_BLOCK);
  EntityRecord** all = kvoGetEntityList(window, &count, 0, 0, 0, 0, 0, 1);
  ASSERT_NE(all, nullptr);
  ASSERT_EQ(count, 2);  // no kind test: the text block is listed too
  EXPECT_EQ(all[0], text);
  EXPECT_EQ(all[1], logical_only);
  mem_free(all);
}

TEST_F(EntityLists, AttributeArraysAndForeignKeyInfo) {
  EntityRecord* parent = Table("Parent");
  EntityRecord* child = Table("Child");
  AttributeRecord* key = Att(parent, "parent_id");
  AttributeRecord* own = Att(child, "note", KEY_NON_KEY);
  RelationshipRecord* rel = Rel(REL_IDENTIFYING, parent, child);
  ASSERT_TRUE(key && own && rel);
  AttributeRecord* fk = Find(child, "parent_id");
  ASSERT_NE(fk, nullptr);
  int32_t count = 0;
  AttributeRecord** atts = kvoGetEAList(window, child, &count, 0);
  ASSERT_NE(atts, nullptr);
  EXPECT_EQ(count, 2);
  mem_free(atts);
  atts = kvoGetEAList(window, child, &count, 1);
  ASSERT_NE(atts, nullptr);
  EXPECT_EQ(count, 2);
  mem_free(atts);
  EXPECT_EQ(kvoGetEAList(window, nullptr, &count, 0), nullptr);
  EXPECT_EQ(count, 0);

  AttributeRecord* parent_att = key;
  RelationshipRecord* through = rel;
  EXPECT_EQ(kvoGetFKInfo(window, own, &parent_att, &through, 0), 0);
  EXPECT_EQ(parent_att, nullptr);
  EXPECT_EQ(through, nullptr);
  EXPECT_EQ(kvoGetFKInfo(window, fk, &parent_att, &through, 1), 1);
  EXPECT_EQ(parent_att, key);
  EXPECT_EQ(through, rel);
}

TEST_F(EntityLists, NeighbourhoodWalksEndOnCycles) {
  EntityRecord* a = Table("A");
  EntityRecord* b = Table("B");
  Att(a, "a_id");
  Att(b, "b_id");
  ASSERT_NE(Rel(REL_NON_IDENTIFYING, a, b), nullptr);
  ASSERT_NE(Rel(REL_NON_IDENTIFYING, b, a), nullptr);
  UdsTable* list = EntListNew();
  EntCollectDescendants(a, list, false, false, false, true, false, 0);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "A"}));
  uds_delete(list);
  list = EntListNew();
  EntCollectAncestors(a, list, false, false, false, true, true, 0);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"A"}));  // depth 0: the entity alone
  uds_delete(list);
  // The ordering walks end on the cycle too, each entity listed once.
  for (int mode : {ENTLIST_PARENTS_FIRST, ENTLIST_CHILDREN_FIRST}) {
    int count = 0;
    list = EntListCreateOrdered(&count, mode, false, false, false, nullptr, nullptr, false, false,
                                true);
    EXPECT_EQ(count, 2) << "mode " << mode;
    uds_delete(list);
  }
}

}  // namespace
