// A table's indexes through runtime tables: the list names each index (derived names marked),
// an index added from a list needs a kind code, a deleted PK or IF index only stops being
// generated, and "Clustered" 0 means not clustered.
#include "indexes/index_fixture.h"
#include "kelvo/table_runtime.h"
#include "model/attribute.h"

namespace index_test {
namespace {

// Unlike the keys alone, the indexes are already derived when a test starts. A test that then adds
// a column to a key has to call TableHasIndexes again before it relies on the rows.
class IndexExportsTest : public IndexTest {
 protected:
  // ORDERS: PK A; AK1 on C; relationship from PARENT (PK D).
  void SetUp() override {
    IndexTest::SetUp();
    table = Entity("ORDERS");
    a = Att(table, "A");
    c = Att(table, "C", KEY_NON_KEY);
    kvoAltKeyEA(window, "AK1", table, c, 1);
    parent = Entity("PARENT");
    Att(parent, "D");
    rel = Rel(REL_NON_IDENTIFYING, parent, table);
    fk = "IF" + std::to_string(rel->id);
    ASSERT_EQ(TableHasIndexes(table), 1);
  }
  void TearDown() override {
    // List records each runtime table it makes, so tests never delete one themselves. TearDown
    // also runs after a failed ASSERT, which would skip a cleanup at the end of a test.
    for (KvoRtTable* t : lists) kvoRtDelete(t);
    IndexTest::TearDown();
  }
  KvoRtTable* List(std::initializer_list<std::pair<const char*, int>> columns) {
    KvoRtTable* t = kvoRtCreate("list");
    // Columns are added in the order given, so the first has index 0. Some tests below set values
    // by these numbers, and reordering a column list there means changing the numbers too.
    for (const auto& [name, type] : columns) kvoRtAddColumn(t, name, type);
    lists.push_back(t);
    return t;
  }
  static std::string Text(KvoRtTable* t, int row, const char* col) {
    // A cell is an intptr_t whatever the column type; for a text column it holds the pointer to
    // the characters.
    return Str(reinterpret_cast<const char*>(kvoRtGetValue(t, row, kvoRtFindColumn(t, col))));
  }
  static intptr_t Number(KvoRtTable* t, int row, const char* col) {
    return kvoRtGetValue(t, row, kvoRtFindColumn(t, col));
  }
  EntityRecord* table = nullptr;
  EntityRecord* parent = nullptr;
  AttributeRecord *a = nullptr, *c = nullptr;
  RelationshipRecord* rel = nullptr;
  std::string fk;
  std::vector<KvoRtTable*> lists;
};

TEST_F(IndexExportsTest, TheListMarksDerivedNamesAndKeepsStoredOnes) {
  UdsRow ak = Row(table, "AK1");
  ASSERT_NE(ak, nullptr);
  // Only AK1 gets a stored name. PK and the foreign index have none, so their names are derived
  // and marked with 1.
  udsrow_set_string_col(ak, IX_NAME, kvostr_dup("ORDERS_C"));
  KvoRtTable* list = List({{"AttGroup Name", KVO_RT_TEXT},
                           {"Name", KVO_RT_TEXT},
                           {"Unique", KVO_RT_NUMBER},
                           {"Is Name Derived", KVO_RT_NUMBER},
                           {"Kv1 Handle", KVO_RT_OBJECT}});
  ASSERT_EQ(kvoGetIndexList(window, table, list, 0, 0), 1);
  ASSERT_EQ(kvoRtRowCount(list), 3);
  struct Case {
    const char* code;
    const char* name;  // null: a derived name, whatever the macro makes of it
    intptr_t unique, derived;
  } cases[] = {{"PK", nullptr, 1, 1}, {"AK1", "ORDERS_C", 1, 0}, {fk.c_str(), nullptr, 0, 1}};
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(cases[r].code);
    EXPECT_EQ(Text(list, r, "AttGroup Name"), cases[r].code);
    if (cases[r].name) {
      EXPECT_EQ(Text(list, r, "Name"), cases[r].name);
    }
    EXPECT_EQ(Number(list, r, "Unique"), cases[r].unique);
    EXPECT_EQ(Number(list, r, "Is Name Derived"), cases[r].derived);
    // The handle in the list is the index row itself, so it equals the pointer found by code.
    EXPECT_EQ(Number(list, r, "Kv1 Handle"), reinterpret_cast<intptr_t>(Row(table, cases[r].code)));
  }
}

TEST_F(IndexExportsTest, AnIndexIsInsertedOnlyWithAKindCode) {
  struct Case {
    const char* label;
    bool with_code_column;
    const char* code;  // null: no row at all
    bool inserted;
  } cases[] = {
      {"no row", true, nullptr, false},
      {"a row without the kind-code column", false, "IE1", false},
      {"a row with a kind code", true, "IE1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Counted anew in each case, because the case that succeeds leaves its row in the table.
    int before = uds_get_nrows(EntIndexTable(table));
    KvoRtTable* list = c.with_code_column
                           ? List({{"AttGroup Name", KVO_RT_TEXT},
                                   {"Clustered", KVO_RT_NUMBER},
                                   {"Unique", KVO_RT_NUMBER}})
                           : List({{"Clustered", KVO_RT_NUMBER}, {"Unique", KVO_RT_NUMBER}});
    if (c.code) {
      int r = kvoRtAddRow(list);
      if (c.with_code_column)
        kvoRtSetValue(list, r, kvoRtFindColumn(list, "AttGroup Name"),
                      reinterpret_cast<intptr_t>(c.code));
      kvoRtSetValue(list, r, kvoRtFindColumn(list, "Clustered"), 0);
      kvoRtSetValue(list, r, kvoRtFindColumn(list, "Unique"), 0);
    }
    // The key list is complete in every case, so a refusal can only be due to the index list.
    KvoRtTable* keys = List({{"EA Kv1 Handle", KVO_RT_OBJECT}, {"Position", KVO_RT_NUMBER}});
    int k = kvoRtAddRow(keys);
    // The loop variable c hides the fixture's attribute C, hence this->c.
    kvoRtSetValue(keys, k, 0, reinterpret_cast<intptr_t>(this->c));
    kvoRtSetValue(keys, k, 1, 1);
    UdsRow index = kvoInsertIndex(window, table, list, keys, 0);
    EXPECT_EQ(index != nullptr, c.inserted);
    EXPECT_EQ(uds_get_nrows(EntIndexTable(table)), before + (c.inserted ? 1 : 0));
    if (!index) continue;
    EXPECT_EQ(Str(IndexCode(index)), "IE1");
    EXPECT_EQ(index[IX_CLUSTERED], 2);  // "Clustered" 0: not clustered
    EXPECT_EQ(Str(uds_GetText(IX_UNIQUE, index)), "NO");
    // The new index comes last in the table. C is already the member of AK1, so one column can
    // belong to several indexes.
    EXPECT_EQ(Indexes(table).back(), "IE1: C 1");
  }
}

TEST_F(IndexExportsTest, DeletingAKeyIndexOnlyStopsItsGeneration) {
  struct Case {
    const char* label;
    std::string code;
    // Where the deleted code is empty, the row to look at is still PK, so the two are kept apart.
    // The pointer into fk stays valid because fk doesn't change during the test.
    const char* row_code;
    bool kept;
  } cases[] = {
      {"an empty code is the primary key's", "", "PK", true},
      {"the foreign key's", fk, fk.c_str(), true},
      {"the alternate key's goes", "AK1", "AK1", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    int before = uds_get_nrows(EntIndexTable(table));
    kvoIndexDelete(window, table, c.code.c_str());
    UdsRow row = Row(table, c.row_code);
    EXPECT_EQ(row != nullptr, c.kept);
    // The table starts with three rows. It still has three after PK and the foreign index are
    // deleted, and two once AK1 is gone.
    EXPECT_EQ(uds_get_nrows(EntIndexTable(table)), before - (c.kept ? 0 : 1));
    if (row) {
      EXPECT_EQ(row[IX_GENERATE], 2);
    }
  }
}

TEST_F(IndexExportsTest, TheKeyListNumbersTheMembersItLists) {
  // PK on A and B, B logical only; AK1 on C.
  AttributeRecord* b = Att(table, "B");
  AttSetLogicalOnly(b, true);
  // B joined the primary key after SetUp, so the indexes are derived again to make it a member.
  ASSERT_EQ(TableHasIndexes(table), 1);
  struct Case {
    const char* label;
    const char* code;
    // prefix 1 takes the code as the start of a code, so an empty one matches every index; with 0
    // it means PK. physical 1 leaves out logical-only columns such as B.
    int prefix, physical;
    std::vector<std::string> columns;  // "name position" per runtime row
  } cases[] = {
      {"the primary key's physical columns", "PK", 0, 1, {"A 1"}},
      {"the primary key's columns", "PK", 0, 0, {"A 1", "B 2"}},
      {"an empty code is the primary key's", "", 0, 0, {"A 1", "B 2"}},
      {"a prefix runs on through every matching index, in member-table order",
       "",
       1,
       1,
       {"C 1", "D 2", "A 3"}},
      {"an unknown code lists nothing", "AK9", 0, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KvoRtTable* keys = List({{"EA Kv1 Handle", KVO_RT_OBJECT},
                             {"Position", KVO_RT_NUMBER},
                             {"Sort Order", KVO_RT_TEXT}});
    // The result says whether anything was listed: 0 for the unknown code, otherwise 1.
    EXPECT_EQ(kvoGetKeyList(window, table, c.code, keys, c.prefix, c.physical),
              c.columns.empty() ? 0 : 1);
    std::vector<std::string> got;
    for (int r = 0; r < kvoRtRowCount(keys); ++r) {
      auto* column = reinterpret_cast<AttributeRecord*>(Number(keys, r, "EA Kv1 Handle"));
      // Positions count the rows listed, not the places in each index. With the empty prefix C, D
      // and A come from three indexes, where each is member 1, and are numbered 1, 2 and 3.
      got.push_back(Name(column) + " " + std::to_string(Number(keys, r, "Position")));
      EXPECT_EQ(Text(keys, r, "Sort Order"), "ASC");
    }
    EXPECT_EQ(got, c.columns);
  }
}

TEST_F(IndexExportsTest, MembersAreAddedUpdatedAndDeletedByColumnAndCode) {
  // An empty code again stands for PK. The new member starts ascending and at position 0, which
  // means it has not been numbered yet.
  UdsRow added = kvoInsertIndexMember(window, table, c, "");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(Str(uds_GetText(IM_CODE, added)), "PK");
  EXPECT_EQ(Str(uds_GetText(IM_SORT, added)), "ASC");
  EXPECT_EQ(added[IM_POSITION], 0);

  // The alternate key's member of C turns descending at position 5.
  KvoRtTable* keys = List({{"EA Kv1 Handle", KVO_RT_OBJECT},
                           {"Position", KVO_RT_NUMBER},
                           {"Sort Order", KVO_RT_NUMBER}});
  int r = kvoRtAddRow(keys);
  kvoRtSetValue(keys, r, 0, reinterpret_cast<intptr_t>(c));
  kvoRtSetValue(keys, r, 1, 5);
  // In a number column, Sort Order 1 means descending. The list read back below uses a text column
  // and gets DESC for the same member.
  kvoRtSetValue(keys, r, 2, 1);
  // C is now a member of both PK and AK1, so the column alone would not tell which one to change;
  // the code decides.
  kvoUpdateIndexMember(window, table, c, "AK1", keys);
  KvoRtTable* listed = List({{"EA Kv1 Handle", KVO_RT_OBJECT}, {"Sort Order", KVO_RT_TEXT}});
  ASSERT_EQ(kvoGetKeyList(window, table, "AK1", listed, 0, 0), 1);
  EXPECT_EQ(Text(listed, 0, "Sort Order"), "DESC");

  // Deleting the primary key's extra member of C rebuilds the indexes without it; the
  // alternate key's member of C stays.
  EXPECT_EQ(kvoDeleteIndexMember(window, table, c, "PK"), 1);
  EXPECT_EQ(Indexes(table)[0], "PK: A 1");
  // The rebuild numbers the members again: C was moved to position 5 above and is back at 1.
  EXPECT_EQ(Indexes(table)[1], "AK1: C 1");
}

TEST_F(IndexExportsTest, UpdatesGoToTheIndexesOfTheRowsCode) {
  struct Case {
    const char* label;
    // Names the one column to update; null updates every column of the row.
    const char* only;
    int comment_to_definition;
    // "(null)" is how Str shows a cell without text, so it marks the column that must stay
    // untouched.
    const char* comment;
    const char* definition;
    intptr_t clustered;
  } cases[] = {
      {"the comment becomes the definition of an index without one", "Comment", 1, "(null)",
       "new text", 0},
      {"the comment itself", "Comment", 0, "new text", "(null)", 0},
      {"every column: Clustered 0 stores 2", nullptr, 0, "new text", "(null)", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UdsRow ak = Row(table, "AK1");
    ASSERT_NE(ak, nullptr);
    // All cases update the same AK1, so its three cells are cleared first. The text stored by one
    // case would otherwise pass for the result of the next.
    udsrow_set_string_col(ak, IX_COMMENT, nullptr);
    udsrow_set_string_col(ak, IX_DEFINITION, nullptr);
    ak[IX_CLUSTERED] = 0;
    KvoRtTable* list = List(
        {{"AttGroup Name", KVO_RT_TEXT}, {"Comment", KVO_RT_TEXT}, {"Clustered", KVO_RT_NUMBER}});
    int r = kvoRtAddRow(list);
    kvoRtSetValue(list, r, 0, reinterpret_cast<intptr_t>("AK1"));
    kvoRtSetValue(list, r, 1, reinterpret_cast<intptr_t>("new text"));
    // Every case passes Clustered 0, but only the one that updates all columns may store it, as 2.
    // Where only Comment is asked for, the cell keeps its 0.
    kvoRtSetValue(list, r, 2, 0);
    kvoUpdateIndexes(window, table, list, nullptr, c.only, c.comment_to_definition);
    ak = Row(table, "AK1");
    ASSERT_NE(ak, nullptr);
    EXPECT_EQ(Str(uds_GetText(IX_COMMENT, ak)), c.comment);
    EXPECT_EQ(Str(uds_GetText(IX_DEFINITION, ak)), c.definition);
    EXPECT_EQ(ak[IX_CLUSTERED], c.clustered);
  }
}

TEST_F(IndexExportsTest, AnIndexsPhysicalPropertiesAreFoundByItsCode) {
  // An unknown code gives null and not an empty table, so a caller has to check the result.
  EXPECT_EQ(kvoGetIndexPhysPropsHandle(table, "AK9"), nullptr);
  UdsTable* epps = kvoGetIndexPhysPropsHandle(table, "ak1");  // case ignored
  ASSERT_NE(epps, nullptr);
  EXPECT_EQ(kvoGetIndexPhysPropsHandle(table, "AK1"), epps);  // made once
  // The value is set through the handle and read back by index code, which shows that both ways
  // reach the same properties.
  physprop_list_set_value(epps, DBMS_ORACLE, "STORAGE", "(INITIAL 10K)");
  KvoRtTable* values = List({{"Name", KVO_RT_TEXT}, {"String", KVO_RT_TEXT}});
  EXPECT_EQ(kvoGetIndexPhysicalProps(window, table, "AK1", values, 0, 0), 1);
  EXPECT_EQ(Text(values, 0, "Name"), "STORAGE");
  EXPECT_EQ(Text(values, 0, "String"), "(INITIAL 10K)");
  KvoRtTable* none = List({{"Name", KVO_RT_TEXT}, {"String", KVO_RT_TEXT}});
  // For a code without an index the call returns 0.
  EXPECT_EQ(kvoGetIndexPhysicalProps(window, table, "AK9", none, 0, 0), 0);
}

}  // namespace
}  // namespace index_test
