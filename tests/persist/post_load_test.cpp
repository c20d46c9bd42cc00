// The repairs a load runs once the model is read: the name items nobody refers to go, the
// view columns' references become handles (quiet for a paste, said once for a file).
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "kelvo/automation.h"
#include "kelvo/view_manager.h"
#include "persist/view_col_refs.h"
#include "persist_fixture.h"
#include "schemagen/view_ddl.h"

namespace persist_test {
namespace {

// Builds small models in the fixture's window and checks what a load, or the resolving step called
// directly, makes of them. The dictionary and subject-area tests save the model, load it into a
// fresh window and compare counts and fields there. The view column tests take no file: they queue
// references with ViewColRefsAdd and resolve them with ViewsResolveColRefs. Messages are counted
// in the automation record, which all windows share, so it is cleared before the calls whose
// messages count.
class PostLoad : public PersistTest {
 protected:
  void SetUp() override {
    PersistTest::SetUp();
    kvoAutoClearRecord();
  }
  // The waiting references hold pointers to views and columns, so they are dropped for each window
  // before the base fixture's TearDown runs.
  void TearDown() override {
    for (HWND w : windows) ViewColRefsDrop(w);
    kvoAutoClearRecord();
    PersistTest::TearDown();
  }
  // The dictionary is a ring whose head carries no name: the walk ends on coming back to the head,
  // and an empty ring counts 0.
  static int DictionarySize(HWND w) {
    AttNameDictItem* head = AttNameDictHead(w);
    int n = 0;
    for (AttNameDictItem* item = head->next; item != head; item = item->next) ++n;
    return n;
  }
  static std::string MessagesShown() {
    std::string text;
    for (int i = 0; i < kvoAutoMessageBoxCount(); ++i)
      text += std::string(kvoAutoMessageBoxAt(i)->text) + "\n";
    return text;
  }
};

TEST_F(PostLoad, NameItemsNoAttributeUsesAreDroppedAndMigratedOnesStay) {
  EntityRecord* parent = Entity("P");
  EntityRecord* child = Entity("C");
  ASSERT_NE(Att(parent, "p_id"), nullptr);
  ASSERT_NE(Att(child, "c_note", KEY_NON_KEY), nullptr);
  ASSERT_NE(Rel(REL_IDENTIFYING, parent, child), nullptr);
  // An item of nobody's, as a file written before its attribute went may hold.
  ASSERT_NE(AttNameDictItemNew(parent->id, "gone", KEY_NON_KEY), nullptr);
  // p_id, c_note and "gone" make three. The unused item is thus still in the dictionary when the
  // model is saved, and the 2 counted in the loaded window is not a loss from before the save.
  ASSERT_EQ(DictionarySize(window), 3);
  ASSERT_EQ(Save(window, "items.KV1"), 1);

  HWND other = MakeWindow();
  ASSERT_EQ(Load(other, "items.KV1"), 1);
  // p_id (with its copy in C, which shares the item) and c_note stay.
  EXPECT_EQ(DictionarySize(other), 2);
  // The count alone would not show that the right item went; an attribute whose item had been
  // dropped would have a null name_item here.
  for (EntityRecord* e = DiagramFirstEntity(other); e; e = e->next)
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) EXPECT_NE(a->name_item, nullptr);
  // The copy of the copy holds the same dictionary.
  ASSERT_EQ(Save(other, "items2.KV1"), 1);
  HWND third = MakeWindow();
  ASSERT_EQ(Load(third, "items2.KV1"), 1);
  EXPECT_EQ(DictionarySize(third), 2);
}

// Each case adds a fresh column to the view, strips its handles, queues one reference for it and
// resolves the queue. A missing table shows the two manners: with quiet 0 the column keeps type 1
// and a message is shown, with quiet 1 it becomes type 2 and nothing is said.
TEST_F(PostLoad, ViewColumnReferencesResolveOrSayWhatIsMissing) {
  EntityRecord* table = Entity("T");
  AttributeRecord* a = Att(table, "T_a", KEY_PRIMARY);
  AttributeRecord* b = Att(table, "T_b", KEY_NON_KEY);
  EntityRecord* view = Entity("V", ENT_VIEW);
  ASSERT_TRUE(a && b && view);
  RelationshipRecord* through = Rel(REL_VIEW, table, view);
  ASSERT_NE(through, nullptr);
  // Counted along the attribute list from zero, so that the case does not rest on where Att links
  // a new attribute.
  int32_t b_place = 0;
  for (AttributeRecord* x = EntFirstAtt(table); x && x != b; x = x->next) ++b_place;
  struct Case {
    const char* label;
    int quiet;
    int32_t table_id;  // 0: the table's
    int32_t index;
    const char* name;
    int32_t rel_id;  // 0: the view relationship's, -1 none
    bool resolved;   // source table and column set
    int16_t type_after;
    const char* said;  // a message text part, or null for none
  } cases[] = {
      {"a column by its place", 0, 0, -2, "", -1, true, 1, nullptr},
      {"a column through its view relationship", 0, 0, 0, "", 0, true, 1, nullptr},
      {"a paste finds the column by name before place", 1, 0, 0, "T_b", 0, true, 1, nullptr},
      {"a missing table is said", 0, 99999, 0, "", -1, false, 1, "table"},
      {"a missing column is said", 0, 0, 7, "", -1, false, 1, "column"},
      {"a missing relationship is said", 0, 0, 0, "", 4242, true, 1, "relationship"},
      {"a paste of a missing table leaves an expression", 1, 99999, 0, "T_a", -1, false, 2,
       nullptr},
      {"a paste of a missing relationship leaves an expression", 1, 0, 0, "T_a", 4242, false, 2,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvoAutoClearRecord();
    AttributeRecord* column = ViewAddColRef(view, table, a, nullptr, false, 0);
    ASSERT_NE(column, nullptr);
    // Cleared so that the checks below see what resolving sets and not what ViewAddColRef left in
    // the column.
    column->source_table = nullptr;
    column->source_column = nullptr;
    column->view_rel = nullptr;
    int32_t rel_id = c.rel_id == 0 ? through->id : c.rel_id;
    int32_t index = c.index == -2 ? b_place : c.index;  // -2: T_b's place
    ViewColRefsAdd(window,
                   {view, column, c.table_id ? c.table_id : table->id, index, c.name, rel_id});
    EXPECT_EQ(ViewColRefsWaiting(window), 1u);
    int whole = ViewsResolveColRefs(window, c.quiet);
    // The queue is empty afterwards even in the cases where something was not found, so a failed
    // reference is not tried again.
    EXPECT_EQ(ViewColRefsWaiting(window), 0u);
    EXPECT_EQ(column->view_col_type, c.type_after);
    EXPECT_EQ(column->source_table != nullptr, c.resolved);
    EXPECT_EQ(column->source_column != nullptr, c.resolved);
    // The paste case gives place 0 together with the name T_b, so getting b shows that the name
    // decided.
    if (c.resolved && (std::string(c.name) == "T_b" || c.index == -2)) {
      EXPECT_EQ(column->source_column, b);
    }
    EXPECT_EQ(column->view_rel == through, c.rel_id == 0);
    // The result is 1 when nothing was missing. With relationship 4242 and quiet 0 the table and
    // column are still set, yet the result is 0.
    EXPECT_EQ(whole, c.resolved && c.rel_id != 4242 ? 1 : 0);
    if (c.said) {
      ASSERT_EQ(kvoAutoMessageBoxCount(), 1) << MessagesShown();
      EXPECT_NE(MessagesShown().find(c.said), std::string::npos) << MessagesShown();
    } else {
      EXPECT_EQ(kvoAutoMessageBoxCount(), 0) << MessagesShown();
    }
  }
}

// Fifty columns with two references make 150 failures: 50 for table 88888, 50 for place 40 in T
// and 50 for relationship 777. Equal messages are shown once, which leaves three.
TEST_F(PostLoad, ManyMissingReferencesAreSaidOnceEach) {
  EntityRecord* table = Entity("T");
  AttributeRecord* a = Att(table, "T_a", KEY_PRIMARY);
  EntityRecord* view = Entity("V", ENT_VIEW);
  ASSERT_TRUE(a && view);
  for (int i = 0; i < 50; ++i) {
    AttributeRecord* column = ViewAddColRef(view, table, a, nullptr, false, 0);
    ASSERT_NE(column, nullptr);
    ViewColRefsAdd(window, {view, column, 88888, 0, "", -1});
    ViewColRefsAdd(window, {view, column, table->id, 40, "", 777});
  }
  // Cleared after the model is built, so that the count below covers the resolving alone.
  kvoAutoClearRecord();
  EXPECT_EQ(ViewsResolveColRefs(window, 0), 0);
  EXPECT_EQ(kvoAutoMessageBoxCount(), 3) << MessagesShown();
}

}  // namespace
}  // namespace persist_test

namespace persist_test {
namespace {

// A host's view manager that keeps its subject areas in a list and reads nothing from the
// model file (the window answers the stored-display message with nothing).
std::vector<std::string> g_areas;
// An area's handle is its place in g_areas counted from one, which leaves 0 free to mean no area.
intptr_t CreateArea(intptr_t, const OwnerInfo* info, int) {
  g_areas.push_back(info->name);
  return static_cast<intptr_t>(g_areas.size());
}
intptr_t FirstArea(intptr_t) { return g_areas.empty() ? 0 : 1; }
// With two areas, 1 leads to 2 and 2 leads to 0, which ends the walk.
intptr_t NextArea(intptr_t, intptr_t area) {
  return static_cast<size_t>(area) < g_areas.size() ? area + 1 : 0;
}
intptr_t MainArea(intptr_t, int) { return g_areas.empty() ? 0 : 1; }
intptr_t SetCurrentArea(intptr_t, intptr_t, int) { return 1; }

// A load into a window with a view manager that holds no area creates one, named by string 2687,
// and gives the entity membership 1. If an area is there already, or there is no view manager,
// nothing is created and the membership stays as saved.
TEST_F(PostLoad, AModelWhoseViewManagerReadNoSubjectAreaGetsItsMainOne) {
  ViewMgrApi table{};
  table.slots[KVO_VM_CREATE_AREA] = reinterpret_cast<KvoVmSlot>(&CreateArea);
  table.slots[KVO_VM_FIRST_AREA] = reinterpret_cast<KvoVmSlot>(&FirstArea);
  table.slots[KVO_VM_NEXT_AREA] = reinterpret_cast<KvoVmSlot>(&NextArea);
  table.slots[KVO_VM_MAIN_AREA] = reinterpret_cast<KvoVmSlot>(&MainArea);
  table.slots[KVO_VM_SET_CURRENT_AREA] = reinterpret_cast<KvoVmSlot>(&SetCurrentArea);
  kvoSetMultiViewAPI(&table);
  EntityRecord* e = Entity("SHOWN");
  ASSERT_NE(e, nullptr);
  // Saved as 0, so a 1 after the load can only have been set by the load.
  e->display_membership = 0;
  ASSERT_EQ(Save(window, "areas.KV1"), 1);
  struct Case {
    const char* label;
    bool view_manager;
    std::vector<std::string> areas_before;
    size_t areas_after;
    int32_t membership;
  } cases[] = {
      {"a view manager that read none", true, {}, 1, 1},
      {"a view manager that holds one", true, {"Kept"}, 1, 0},
      {"no view manager", false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    g_areas = c.areas_before;
    HWND w = MakeWindow();
    // The area functions above ignore the handle they are given; 5 merely marks the window as
    // having a view manager, and 0 takes it away again.
    if (c.view_manager) kvoSetViewMgr(w, 5);
    ASSERT_EQ(Load(w, "areas.KV1"), 1);
    EXPECT_EQ(g_areas.size(), c.areas_after);
    if (c.areas_before.empty() && c.areas_after) {
      EXPECT_EQ(g_areas[0], res_string(2687));
    }
    EntityRecord* loaded = DiagramEntityRoot(w)->next;
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->display_membership, c.membership);
    kvoSetViewMgr(w, 0);
  }
  // The function table is a local of this test, so it is unregistered at the end, and the shared
  // list is emptied.
  kvoSetMultiViewAPI(nullptr);
  g_areas.clear();
}

}  // namespace
}  // namespace persist_test
