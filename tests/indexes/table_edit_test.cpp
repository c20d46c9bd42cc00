// The table editor's edit lists: one row per column (unified copies listed once), scratch
// property sets that the merge carries into the model and the rollback gives back, new and
// removed columns, key membership through the rows and through the primary-key index of the
// scratch index copy, recursive copies that follow their source, comments that turn into
// definitions, and index codes changed in the editor that leave no stale key group behind.
#include "indexes/table_edit.h"

#include <string>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "indexes/index_fixture.h"
#include "kelvo/domains.h"
#include "model/att_rekey.h"
#include "model/entity_attribute_queries.h"
#include "model/key_groups.h"

namespace index_test {
namespace {

// An edit session has three parts: list with the rows, scratch with the property sets the rows
// point to, and groups. BeginColumnEdit fills them, the test changes rows or sets, then a merge or
// a rollback ends the edit, and EndColumnEdit frees the three.
class TableEditTest : public IndexTest {
 protected:
  enum : int { kPropPhysicalLevel = 40 };
  // Closes a session left open by a test, for instance after a failed ASSERT, before the base
  // class takes the model down.
  void TearDown() override {
    EndColumnEdit();
    IndexTest::TearDown();
  }
  void BeginColumnEdit(EntityRecord* t, int logical = 0) {
    TableGetColsForEdit(t, &list, &scratch, &groups, logical);
    // An ASSERT inside a helper leaves only the helper, so the test itself goes on after a failure
    // here.
    ASSERT_NE(list, nullptr);
    ASSERT_NE(scratch, nullptr);
    ASSERT_NE(groups, nullptr);
  }
  // Must come after the merge or the rollback, because until then the columns read the scratch
  // sets freed here. The pointers are cleared so that the second call, from TearDown, frees
  // nothing twice.
  void EndColumnEdit() {
    uds_delete(list);
    if (scratch) ColDomsDelete(scratch);
    uds_delete(groups);
    list = nullptr;
    scratch = nullptr;
    groups = nullptr;
  }
  // Looks a row up by the name of its attribute. A row made by AddRow has no attribute before the
  // merge and is not found by its name; keep the pointer AddRow returns.
  UdsRow RowOf(const char* name) {
    for (int i = 0; i < uds_get_nslots(list); ++i)
      if (UdsRow r = uds_row_by_index(list, i); r && Name(RowAtt(r)) == name) return r;
    return nullptr;
  }
  static AttributeRecord* RowAtt(UdsRow r) { return reinterpret_cast<AttributeRecord*>(r[TC_ATT]); }
  static ColDom* RowSet(UdsRow r) { return reinterpret_cast<ColDom*>(r[TC_SET]); }
  // Hands the set a heap copy of the text, which the set then keeps; nothing here frees it.
  static void SetText(ColDom* set, int32_t id, const char* text) {
    ColDomSetStringValue(set, kvostr_dup(text), id, nullptr, 1, 0);
  }
  // The text the attribute's property set yields (inherited or its own).
  static std::string Text(AttributeRecord* a, int32_t id) {
    // The value stays 0 when no set in the chain holds the property, and Str then gives "(null)".
    intptr_t value = 0;
    ColDomFindHolder(AttGetColDom(a), id, &value);
    return Str(reinterpret_cast<const char*>(value));
  }
  // Turns the list into short texts, such as "CID key" or "ID migrated", so that order and both
  // flags are compared at once.
  std::vector<std::string> Rows() {
    std::vector<std::string> out;
    for (int i = 0; i < uds_get_nslots(list); ++i)
      if (UdsRow r = uds_row_by_index(list, i))
        out.push_back(Name(RowAtt(r)) + (r[TC_IN_KEY] ? " key" : "") +
                      (r[TC_MIGRATED] ? " migrated" : ""));
    return out;
  }
  // A row the editor adds: a scratch set of a column's own kind holding the name.
  UdsRow AddRow(EntityRecord* t, const char* name, bool key) {
    // The set lives in scratch and the row only points to it. TC_ATT is left empty, so the row
    // stands for a column that does not exist yet, and the merge makes one from the set.
    auto* set = reinterpret_cast<ColDom*>(uds_append_new_row(scratch));
    set->kind = COLDOM_LOCAL;
    SetText(set, CDT_ATT_NAME, name);
    UdsRow r = uds_append_new_row(list);
    r[TC_SET] = reinterpret_cast<UdsValue>(set);
    r[TC_IN_KEY] = key ? 1 : 0;
    r[TC_TABLE] = reinterpret_cast<UdsValue>(t);
    return r;
  }

  UdsTable* list = nullptr;
  ColDoms* scratch = nullptr;
  UdsTable* groups = nullptr;
};

TEST_F(TableEditTest, UnifiedCopiesAreOneRowAndBothTakeTheEditedProperties) {
  EntityRecord* parent = Entity("PARENT");
  Att(parent, "ID");
  EntityRecord* child = Entity("CHILD");
  Att(child, "CID");
  // Two relationships from the same parent bring the column ID in twice under one name, which is
  // the case the list folds into one row.
  Rel(REL_NON_IDENTIFYING, parent, child);
  Rel(REL_NON_IDENTIFYING, parent, child);
  std::vector<AttributeRecord*> copies;
  for (AttributeRecord* a = EntFirstAtt(child); a; a = a->next)
    if (Name(a) == "ID") copies.push_back(a);
  ASSERT_EQ(copies.size(), 2u);

  BeginColumnEdit(child);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"CID key", "ID migrated"}));
  UdsRow id = RowOf("ID");
  ASSERT_NE(id, nullptr);
  // The second copy has no row of its own, yet a search for it leads to the shared row.
  EXPECT_EQ(TblColsFindOrigTblCol(list, copies[1]), id);
  SetText(RowSet(id), CDT_DATATYPE, "NUMBER(12)");
  // While editing, the column reads its scratch set.
  EXPECT_EQ(Text(copies[0], CDT_DATATYPE), "NUMBER(12)");
  TableMergeTblCols(child, list, scratch, nullptr, groups, 0);
  for (AttributeRecord* a : copies) EXPECT_EQ(Text(a, CDT_DATATYPE), "NUMBER(12)");
  EndColumnEdit();
  CheckIndexes();
}

TEST_F(TableEditTest, RollbackGivesEveryColumnItsSavedSetBack) {
  EntityRecord* t = Entity("ORDERS");
  AttributeRecord* a = Att(t, "A");
  AttributeRecord* b = Att(t, "B", KEY_NON_KEY);
  SetText(AttGetOrCreateLocalColDom(b, t), CDT_DATATYPE, "CHAR(3)");
  // The sets are noted before the edit begins, because the columns are switched to scratch sets
  // while it lasts. The rollback must give back these same objects, so pointers are compared and
  // not only texts.
  ColDom* saved_a = AttGetColDom(a);
  ColDom* saved_b = AttGetColDom(b);

  BeginColumnEdit(t);
  SetText(RowSet(RowOf("B")), CDT_DATATYPE, "CHAR(9)");
  // The new name goes only into the scratch set, so the rollback undoes it without touching the
  // model's own set.
  SetText(RowSet(RowOf("A")), CDT_ATT_NAME, "A2");
  TableRollbackTblCols(t, list, scratch, groups);
  EXPECT_EQ(AttGetColDom(a), saved_a);
  EXPECT_EQ(AttGetColDom(b), saved_b);
  EXPECT_EQ(Name(a), "A");
  EXPECT_EQ(Text(b, CDT_DATATYPE), "CHAR(3)");
  EndColumnEdit();
  CheckIndexes();
}

TEST_F(TableEditTest, AKeyRowAddedInTheEditorBecomesAKeyColumnOfTheChildrenToo) {
  EntityRecord* parent = Entity("PARENT");
  Att(parent, "ID");
  EntityRecord* child = Entity("CHILD");
  Att(child, "CID");
  Rel(REL_IDENTIFYING, parent, child);

  BeginColumnEdit(parent);
  AddRow(parent, "CODE", true);
  AddRow(parent, "NOTE", false);
  TableMergeTblCols(parent, list, scratch, nullptr, groups, 0);
  EndColumnEdit();
  // Describe gives each name with its key kind, 0 for the primary key and 100 for a non-key
  // column.
  EXPECT_EQ(Describe(parent), (std::vector<std::string>{"ID - 0", "CODE - 0", "NOTE - 100"}));
  // The identifying relationship carries a new key column of the parent into the child, again as
  // part of the primary key.
  AttributeRecord* code = Find(child, "CODE");
  ASSERT_NE(code, nullptr);
  EXPECT_EQ(code->key_kind, KEY_PRIMARY);
  EXPECT_TRUE(AttGetIsRequired(Find(parent, "CODE"), parent));
  CheckIndexes();
}

TEST_F(TableEditTest, ARowLeftOutOfTheListDeletesItsColumn) {
  EntityRecord* t = Entity("ORDERS");
  Att(t, "A");
  Att(t, "B", KEY_NON_KEY);
  Att(t, "C", KEY_NON_KEY);
  BeginColumnEdit(t);
  // Taking the row out is the whole instruction to delete: the merge removes a column of the table
  // that no longer has a row.
  uds_delete_row_handle(list, RowOf("B"));
  TableMergeTblCols(t, list, scratch, nullptr, groups, 0);
  EndColumnEdit();
  EXPECT_EQ(Describe(t), (std::vector<std::string>{"A - 0", "C - 100"}));
  CheckIndexes();
}

TEST_F(TableEditTest, AViewEditedAtThePhysicalLevelGainsAndLosesViewColumns) {
  EntityRecord* view = Entity("V", ENT_VIEW);
  AttInsertByName(view, "c1", KEY_VIEW_COLUMN, 0, nullptr, true);
  AttInsertByName(view, "c2", KEY_VIEW_COLUMN, 1, nullptr, true);
  BeginColumnEdit(view);
  UdsRow c1 = RowOf("c1");
  ASSERT_NE(c1, nullptr);
  EXPECT_EQ(c1[TC_VIEW_TYPE], 2);  // an expression
  EXPECT_EQ(c1[TC_VIEW_SOURCE], 0);
  uds_delete_row_handle(list, c1);
  // The row is added just as for a table. That the entity is a view makes the merge give c3 the
  // view column kind, 20, and not 100.
  AddRow(view, "c3", false);
  TableMergeTblCols(view, list, scratch, nullptr, groups, 0);
  EndColumnEdit();
  EXPECT_EQ(Describe(view), (std::vector<std::string>{"c2 - 20", "c3 - 20"}));
  CheckIndexes();
}

TEST_F(TableEditTest, TheMergeMarksTheViewsMadeFromTheTableDownTheViewsOfViews) {
  EntityRecord* t = Entity("ORDERS");
  Att(t, "A");
  EntityRecord* view = Entity("V", ENT_VIEW);
  EntityRecord* view_of_view = Entity("VV", ENT_VIEW);
  EntityRecord* other = Entity("OTHER", ENT_VIEW);
  ASSERT_NE(RelCreate(window, nullptr, REL_VIEW, t, view, false, true), nullptr);
  ASSERT_NE(RelCreate(window, nullptr, REL_VIEW, view, view_of_view, false, true), nullptr);
  // Building the model may itself have set change bits, so they are cleared to make sure that
  // those seen later come from the merge.
  for (EntityRecord* e : {t, view, view_of_view, other}) e->change = 0;
  BeginColumnEdit(t);
  // No row was edited, and the merge still marks the table and, through the view relationships, V
  // and then VV. OTHER has no such relationship and keeps its bit clear.
  TableMergeTblCols(t, list, scratch, nullptr, groups, 0);
  EndColumnEdit();
  for (EntityRecord* e : {t, view, view_of_view}) EXPECT_NE(e->change & 0x20, 0) << EntGetName(e);
  EXPECT_EQ(other->change & 0x20, 0);
}

TEST_F(TableEditTest, ARecursiveCopyGoesWhenItsSourceLeavesTheKeyAndItsMembersWithIt) {
  EntityRecord* emp = Entity("EMP");
  Att(emp, "ID");
  Rel(REL_NON_IDENTIFYING, emp, emp);
  AttributeRecord* copy = nullptr;
  // The relationship from EMP to itself puts a copy of ID into the same table. The copy is the
  // attribute the table does not own.
  for (AttributeRecord* a = EntFirstAtt(emp); a; a = a->next)
    if (!owned_att(a)) copy = a;
  ASSERT_NE(copy, nullptr);
  // With a role name of its own, the copy can be told from its source, which RowOf needs as it
  // searches by name.
  AttSetRoleName(emp, copy, "MGR_ID", 0, true);
  kvoAltKeyEA(window, "IE1", emp, copy, 1);
  ASSERT_EQ(TableHasIndexes(emp), 1);

  BeginColumnEdit(emp);
  UdsRow id = RowOf("ID");
  UdsRow mgr = RowOf("MGR_ID");
  ASSERT_NE(mgr, nullptr);
  EXPECT_EQ(reinterpret_cast<UdsRow>(mgr[TC_RECURSIVE_SOURCE]), id);
  UdsTable* members = nullptr;
  UdsTable* indexes = TableGetIndexesForEdit(emp, &members, nullptr, 0);
  // The index members know their columns only from the model. This call ties them to the list
  // rows, and it has to run before members are searched by row.
  IndexOrdersAddTblColRefs(members, list);
  ASSERT_NE(IndexContainsScratchRow(IndexesFindByKindCode(indexes, "IE1"), members, mgr), nullptr);
  // Once ID is out of the key, the relationship has nothing to carry over. The merge therefore
  // drops MGR_ID too, and it is given the members so that it can take the copy out of IE1.
  id[TC_IN_KEY] = 0;
  TableMergeTblCols(emp, list, scratch, members, groups, 0);
  EXPECT_EQ(IndexContainsScratchRow(IndexesFindByKindCode(indexes, "IE1"), members, mgr), nullptr);
  EndColumnEdit();
  EXPECT_EQ(Describe(emp), (std::vector<std::string>{"ID - 100"}));
  // The indexes are merged after the columns, so they meet the final set of columns. The merge
  // takes over both tables, and the test does not free them.
  TableMergeIndexes(emp, indexes, members, 0, 0);
  CheckIndexes();
}

TEST_F(TableEditTest, ACommentTypedOverOneFollowingTheDefinitionBecomesTheDefinition) {
  struct Case {
    const char* label;
    const char* typed;  // null: the comment is left as it was
    const char* definition;
    const char* comment;
  } cases[] = {
      {"typed over", "kept as the definition", "kept as the definition", "(null)"},
      {"left alone", nullptr, "(null)", "%AttDef"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* t = Entity(c.label);
    Att(t, "A");
    AttributeRecord* b = Att(t, "B", KEY_NON_KEY);
    // This comment text stands for the column's definition. The list notes that in
    // TC_COMMENT_IS_DEF when the edit begins, so the merge can tell a replaced comment from one
    // left as it was.
    SetText(AttGetOrCreateLocalColDom(b, t), CDT_COMMENT, "%AttDef");
    BeginColumnEdit(t);
    UdsRow row = RowOf("B");
    EXPECT_EQ(row[TC_COMMENT_IS_DEF], 1);
    if (c.typed) SetText(RowSet(row), CDT_COMMENT, c.typed);
    TableMergeTblCols(t, list, scratch, nullptr, groups, 0);
    EndColumnEdit();
    int must_free = 0;
    hstring def = AttGetDef(b, &must_free);
    // An empty definition counts as none. The must_free flag tells whether the text returned
    // belongs to the caller.
    EXPECT_EQ(Str(def && *def ? def : nullptr), c.definition);
    if (must_free) mem_free(def);
    intptr_t value = 0;
    // Looks only in the column's own set, so that an inherited comment is not mistaken for one
    // stored here.
    ColDomFindLocalValue(AttGetOwnColDom(b), CDT_COMMENT, &value);
    EXPECT_EQ(Str(reinterpret_cast<const char*>(value)), c.comment);
  }
}

TEST_F(TableEditTest, AtPhysicalDisplayLevelSixTheMergeWritesPhysicalPositions) {
  // In the first case the list follows the logical order, and the physical positions stay 0, 5, 4.
  // In the second the list runs A, C, B by physical position, and the merge numbers it 0, 1, 2;
  // read in the order A, B, C that gives 0, 2, 1.
  struct Case {
    const char* label;
    bool level_six;
    std::vector<std::string> listed;
    std::vector<int> logical, physical;  // of A, B, C after the merge
  } cases[] = {
      {"logical order", false, {"A key", "B", "C"}, {0, 1, 2}, {0, 5, 4}},
      {"physical order", true, {"A key", "C", "B"}, {0, 1, 2}, {0, 2, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EntityRecord* t = Entity(c.label);
    std::vector<AttributeRecord*> atts = {Att(t, "A"), Att(t, "B", KEY_NON_KEY),
                                          Att(t, "C", KEY_NON_KEY)};
    // The second argument selects the kind of position: 2 is the physical one and 1 the logical
    // one read back below. The gap between 0 and 4 makes renumbering visible.
    AttSetPosition(atts[0], 2, 0);
    AttSetPosition(atts[1], 2, 5);
    AttSetPosition(atts[2], 2, 4);
    SetWindowProp(window, kPropPhysicalLevel, c.level_six ? 1 : 0);
    KelvoSetDisplayLevel(window, c.level_six ? 6 : 1);
    BeginColumnEdit(t);
    EXPECT_EQ(Rows(), c.listed);
    TableMergeTblCols(t, list, scratch, nullptr, groups, 0);
    EndColumnEdit();
    SetWindowProp(window, kPropPhysicalLevel, 0);
    for (size_t i = 0; i < atts.size(); ++i) {
      EXPECT_EQ(AttGetPosition(atts[i], 1), c.logical[i]) << Name(atts[i]);
      EXPECT_EQ(AttGetPosition(atts[i], 2), c.physical[i]) << Name(atts[i]);
    }
  }
}

TEST_F(TableEditTest, ALogicalEditOfRequiredSetsTheNullOption) {
  EntityRecord* t = Entity("ORDERS");
  Att(t, "A");
  AttributeRecord* b = Att(t, "B", KEY_NON_KEY);
  ASSERT_FALSE(AttGetIsRequired(b, t));
  // The edit is logical both here and in the merge, whose last argument is 1 as well. In such an
  // edit the TC_REQUIRED cell decides whether the column may be null.
  BeginColumnEdit(t, 1);
  UdsRow row = RowOf("B");
  EXPECT_EQ(row[TC_REQUIRED], 0);
  row[TC_REQUIRED] = 1;
  TableMergeTblCols(t, list, scratch, nullptr, groups, 1);
  EndColumnEdit();
  EXPECT_TRUE(AttGetIsRequired(b, t));
}

TEST_F(TableEditTest, TheLastKeyRowIsFoundWithOrWithoutStoppingAtTheFirstNonKey) {
  // Without stopping, the search returns the last key row; with stopping, it gives up at the first
  // non-key row. For keys 1, 0, 1 that is 2 against 0. With no key row the first form returns 0
  // and not -1, so a 0 from it does not prove that row 0 is a key.
  struct Case {
    const char* label;
    std::vector<int> keys;
    int without_stop, with_stop;
  } cases[] = {
      {"two key rows first", {1, 1, 0}, 1, 1},
      {"first row not a key", {0, 1, 0}, 1, -1},
      {"no key row", {0, 0}, 0, -1},
      {"a key after a non-key", {1, 0, 1}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UdsTable* t = TblColsCreate();
    for (int key : c.keys) uds_append_new_row(t)[TC_IN_KEY] = key;
    EXPECT_EQ(TblColsFindLastPKAttIndex(t, 0), c.without_stop);
    EXPECT_EQ(TblColsFindLastPKAttIndex(t, 1), c.with_stop);
    uds_delete(t);
  }
  EXPECT_EQ(TblColsFindLastPKAttIndex(nullptr, 0), -1);
}

TEST_F(TableEditTest, DuplicateNamesAreFoundWithoutCaseAndTheSkippedRowIsNotCounted) {
  EntityRecord* t = Entity("ORDERS");
  Att(t, "A");
  Att(t, "Bee", KEY_NON_KEY);
  BeginColumnEdit(t, 1);
  EXPECT_EQ(TblColsHasNamedColumn(list, "BEE", t, DBMS_ORACLE, 1, nullptr), 1);
  // The row being edited is passed as the one to skip; otherwise a column would count as a
  // duplicate of itself.
  EXPECT_EQ(TblColsHasNamedColumn(list, "BEE", t, DBMS_ORACLE, 1, RowOf("Bee")), 0);
  EXPECT_EQ(TblColsHasNamedColumn(list, "C", t, DBMS_ORACLE, 1, nullptr), 0);
  // Gives the columns their own sets back before TearDown frees the scratch sets.
  TableRollbackTblCols(t, list, scratch, groups);
}

// ---- Index edit copies ----

class IndexEditCopiesTest : public IndexTest {
 protected:
  // ORDERS: PK A and PID (through an identifying relationship from PARENT); AK1 on B;
  // IE1 on C, IE2 on D, IE3 on E.
  void SetUp() override {
    IndexTest::SetUp();
    parent = Entity("PARENT");
    Att(parent, "PID");
    table = Entity("ORDERS");
    Att(table, "A");
    Rel(REL_IDENTIFYING, parent, table);
    kvoAltKeyEA(window, "AK1", table, Att(table, "B", KEY_NON_KEY), 1);
    const char* codes[] = {"IE1", "IE2", "IE3"};
    const char* names[] = {"C", "D", "E"};
    for (int i = 0; i < 3; ++i)
      kvoAltKeyEA(window, codes[i], table, Att(table, names[i], KEY_NON_KEY), 1);
    ASSERT_EQ(TableHasIndexes(table), 1);
    // The copies are taken at the end of the setup. A test that changes the model's own index rows
    // afterwards has to free these and take new ones.
    indexes = TableGetIndexesForEdit(table, &members, nullptr, 0);
    ASSERT_NE(indexes, nullptr);
    ASSERT_NE(members, nullptr);
  }
  // The merge takes over both tables, so the pointers are cleared to keep TearDown from deleting
  // them again. After this call Scratch can no longer be used; look at the model through Row or
  // Groups.
  void Merge(int set_positions = 0) {
    TableMergeIndexes(table, indexes, members, set_positions, 0);
    indexes = members = nullptr;
  }
  void TearDown() override {
    uds_delete(indexes);
    uds_delete(members);
    IndexTest::TearDown();
  }
  std::vector<std::string> Groups() {
    std::vector<std::string> out;
    for (KeyGroupNode* g = table->key_groups; g; g = g->next) {
      std::string line = Str(g->name) + ":";
      // The walk begins at the second node; the head of the member list is not counted as a
      // member.
      for (KeyGroupMember* m = g->members ? g->members->next : nullptr; m; m = m->next)
        line += " " + Name(m->att);
      out.push_back(line);
    }
    // Sorting makes the comparison independent of the order in which the groups are chained.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Searches the edited copy, whereas Row(table, code) searches the model. Most tests here compare
  // the two.
  UdsRow Scratch(const char* code) { return IndexesFindByKindCode(indexes, code); }
  EntityRecord* parent = nullptr;
  EntityRecord* table = nullptr;
  UdsTable* indexes = nullptr;
  UdsTable* members = nullptr;
};

// BARE has no columns at all, and still the editor is given a row with the code PK and a member
// table to work on.
TEST_F(IndexEditCopiesTest, ATableWithoutIndexesGetsAPrimaryKeyRow) {
  EntityRecord* bare = Entity("BARE");
  UdsTable* bare_members = nullptr;
  UdsTable* copy = TableGetIndexesForEdit(bare, &bare_members, nullptr, 0);
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(uds_get_nrows(copy), 1);
  EXPECT_EQ(Str(IndexCode(uds_row_by_index(copy, 0))), "PK");
  uds_delete(copy);
  uds_delete(bare_members);
}

TEST_F(IndexEditCopiesTest, TheCopiesLinkBackAndChangeNothingUntilMerged) {
  UdsRow ak = Scratch("AK1");
  ASSERT_NE(ak, nullptr);
  // The link leads from the copied row to the model's row, and the merge needs it to match the
  // two.
  EXPECT_EQ(reinterpret_cast<UdsRow>(ak[IX_LINK]), Row(table, "AK1"));
  EXPECT_NE(ak, Row(table, "AK1"));
  uds_delete_row_handle(indexes, ak);
  EXPECT_NE(Row(table, "AK1"), nullptr);
}

TEST_F(IndexEditCopiesTest, ADeletedAlternateKeyLosesItsKeyGroup) {
  uds_delete_row_handle(indexes, Scratch("AK1"));
  Merge();
  EXPECT_EQ(KeyGroupFind(table, "AK1"), nullptr);
  EXPECT_EQ(Row(table, "AK1"), nullptr);
  EXPECT_EQ(Groups(), (std::vector<std::string>{"IE1: C", "IE2: D", "IE3: E"}));
}

TEST_F(IndexEditCopiesTest, ACommentTypedForAnIndexWithoutOneBecomesItsDefinition) {
  // The comment is put into the model's own row, so the copies made by SetUp are out of date and
  // are taken anew.
  udsrow_set_string_col(Row(table, "IE2"), IX_COMMENT, kvostr_dup("had one"));
  uds_delete(indexes);
  uds_delete(members);
  indexes = TableGetIndexesForEdit(table, &members, nullptr, 0);
  udsrow_set_string_col(Scratch("IE1"), IX_COMMENT, kvostr_dup("typed"));
  udsrow_set_string_col(Scratch("IE2"), IX_COMMENT, kvostr_dup("changed"));
  Merge();
  // IE1 had no comment when it was copied, so the typed text moves to the definition and the
  // comment stays empty. IE2 had one, so its new text stays a comment.
  struct Case {
    const char* code;
    const char* comment;
    const char* definition;
  } cases[] = {{"IE1", "(null)", "typed"}, {"IE2", "changed", "(null)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    UdsRow row = Row(table, c.code);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Str(uds_GetText(IX_COMMENT, row)), c.comment);
    EXPECT_EQ(Str(uds_GetText(IX_DEFINITION, row)), c.definition);
    // The mark for an empty comment serves the editor only and must not remain on the installed
    // row.
    EXPECT_EQ(row[IX_FLAGS] & IXF_EMPTY_COMMENT, 0);
  }
}

TEST_F(IndexEditCopiesTest, ThePrimaryKeyIndexDecidesTheKeyColumnsButAnIdentifyingCopyStays) {
  UdsRow pk = Scratch("PK");
  ASSERT_NE(pk, nullptr);
  AttributeRecord* a = Find(table, "A");
  AttributeRecord* c = Find(table, "C");
  AttributeRecord* pid = Find(table, "PID");
  // The 1 adds C to the scratch primary key; at this point the column's own key kind in the model
  // is unchanged.
  IndexUpdateMemberFromScratch(pk, members, 1, c, nullptr);
  // Both members leave the index, but with different results after the merge: A becomes a non-key
  // column, while PID stays in the key because its relationship, and not the index, decides that.
  for (AttributeRecord* out : {a, pid})
    uds_delete_row_handle(members, AttIsInIndex(out, pk, members));
  EXPECT_EQ(AttIsInIndex(a, pk, members), nullptr);
  Merge();
  EXPECT_FALSE(AttGetIsPK(a, table));
  EXPECT_TRUE(AttGetIsPK(c, table));
  EXPECT_TRUE(AttGetIsRequired(c, table));
  EXPECT_TRUE(AttGetIsPK(pid, table));  // came through an identifying relationship
}

TEST_F(IndexEditCopiesTest, AnIndexMadeUniqueInTheEditorLeavesNoStaleKeyGroup) {
  HWND dialog =
      CreateWindowEx(0, "STATIC", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  UdsRow ie2 = Scratch("IE2");
  UdsTable* selection = index_prop_get_index_mems(ie2, nullptr, members);
  // AK1 is taken, so IE2 becomes AK2. The later IE3 moves up to IE2, which leaves no gap in the
  // numbers.
  entindex_update_unique(ie2, dialog, table, 1, indexes, selection, members);
  // Frees only the shell of the selection, as the member rows it lists are still needed by the
  // merge.
  uds_free_shell(selection);
  DestroyWindow(dialog);
  EXPECT_EQ(Str(IndexCode(ie2)), "AK2");
  Merge();
  // A group left under an old code would show up here as a fifth entry or with the wrong column.
  EXPECT_EQ(Groups(), (std::vector<std::string>{"AK1: B", "AK2: D", "IE1: C", "IE2: E"}));
  EXPECT_EQ(Row(table, "IE3"), nullptr);
  ASSERT_NE(Row(table, "AK2"), nullptr);
  EXPECT_EQ(Str(uds_GetText(IX_UNIQUE, Row(table, "AK2"))), "YES");
}

TEST_F(IndexEditCopiesTest, AMemberOfAColumnNeverMadeIsDroppedOnMerge) {
  UdsTable* cols = TblColsCreate();
  UdsRow only_in_editor = uds_append_new_row(cols);
  UdsRow ie1 = Scratch("IE1");
  // With no attribute, the member is known only by its editor row, as happens when a new column is
  // put into an index before it exists in the model.
  UdsRow added = IndexUpdateMemberFromScratch(ie1, members, 1, nullptr, only_in_editor);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added[IM_POSITION], 2);  // after C
  EXPECT_EQ(IndexContainsScratchRow(ie1, members, only_in_editor), added);
  // The merge comes before cols is deleted, because the new member still points at a row of that
  // table.
  Merge();
  uds_delete(cols);
  EXPECT_EQ(Groups(), (std::vector<std::string>{"AK1: B", "IE1: C", "IE2: D", "IE3: E"}));
  // Checks the installed member table itself, as a member without a column would not necessarily
  // show in the key groups.
  UdsTable* installed = EntIndexMemberTable(table);
  for (int i = 0; i < uds_get_nslots(installed); ++i) {
    UdsRow m = uds_row_by_index(installed, i);
    if (m) {
      EXPECT_NE(m[IM_COLUMN], 0);
    }
  }
}

TEST_F(IndexEditCopiesTest, RemovingAScratchRowTakesItsMembersOut) {
  UdsTable* cols = TblColsCreate();
  UdsRow row = uds_append_new_row(cols);
  UdsRow ie1 = Scratch("IE1");
  IndexUpdateMemberFromScratch(ie1, members, 1, nullptr, row);
  IndexUpdateMemberFromScratch(Scratch("IE2"), members, 1, nullptr, row);
  // The 0 removes the row from this one index, and IE2 keeps its member.
  // IndexOrdersRemoveScratchRowRef below works on the whole member table instead.
  IndexUpdateMemberFromScratch(ie1, members, 0, nullptr, row);
  EXPECT_EQ(IndexContainsScratchRow(ie1, members, row), nullptr);
  EXPECT_NE(IndexContainsScratchRow(Scratch("IE2"), members, row), nullptr);
  IndexOrdersRemoveScratchRowRef(members, row);
  EXPECT_EQ(IndexContainsScratchRow(Scratch("IE2"), members, row), nullptr);
  // The member for C, which was there from the setup, is left alone.
  EXPECT_EQ(index_get_num_members(ie1, members), 1);
  uds_delete(cols);
}

TEST_F(IndexEditCopiesTest, WithSetPositionsKeyColumnsTakeTheirMemberPositions) {
  UdsRow pk = Scratch("PK");
  AttributeRecord* a = Find(table, "A");
  AttributeRecord* pid = Find(table, "PID");
  UdsRow ma = AttIsInIndex(a, pk, members);
  UdsRow mp = AttIsInIndex(pid, pk, members);
  ASSERT_NE(ma, nullptr);
  ASSERT_NE(mp, nullptr);
  // Swapping the two positions reverses the order within the key without adding or removing a
  // member.
  std::swap(ma[IM_POSITION], mp[IM_POSITION]);
  // Notes which column came first before the merge, so the test only asks that the order be
  // reversed and does not depend on how the setup arranged the two.
  bool a_first = EntFirstAtt(table) == a;
  Merge(1);
  EXPECT_EQ(EntFirstAtt(table) == a, !a_first);
}

}  // namespace
}  // namespace index_test
