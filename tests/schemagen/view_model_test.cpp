// The view editor's working tables merged back into the model: columns reassigned rather
// than deleted, removed and re-ordered rows, renames by the name-changed flag, sources
// removed with their columns and two sources of one table.
#include "schemagen/view_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ddl_fixture.h"
#include "schemagen/view_ddl.h"

namespace schemagen_test {
namespace {

// Plays the view editor without its dialog: a test takes working tables from the view, edits their
// rows as a user would and merges them back. The checks then look at the column records and at the
// SELECT text made from them.
class ViewModel : public DdlTest {
 protected:
  void SetUp() override {
    DdlTest::SetUp();
    Target(DBMS_ORACLE, 7);
    a_ = Table("A");
    Att(a_, "C1", KEY_NON_KEY);
    Att(a_, "C2", KEY_NON_KEY);
    view_ = Entity("V", ENT_VIEW);
    view_->table_name = kvostr_dup("V");
    // Adding the source gives the view two columns, C1 and C2, which the tests below count from.
    ViewAddSource(view_, a_, nullptr);
  }
  void TearDown() override {
    // The working tables hold pointers to model records, so they are deleted while the model still
    // exists.
    for (UdsTable* t : tables_) uds_delete(t);
    DdlTest::TearDown();
  }
  // Notes a table for deletion in TearDown and returns it, so that a failed ASSERT, which leaves
  // the test early, does not leak it.
  UdsTable* Keep(UdsTable* t) {
    tables_.push_back(t);
    return t;
  }
  // Returns the view columns in their order in the view, which is also their order in the SELECT
  // list. The record pointers let a test tell a column that was kept from one that was made anew.
  std::vector<AttributeRecord*> Columns() const {
    std::vector<AttributeRecord*> out;
    for (AttributeRecord* c = EntFirstAtt(view_); c; c = c->next)
      if (c->key_kind == KEY_VIEW_COLUMN) out.push_back(c);
    return out;
  }
  // The row owns its strings, so the old one is freed and replaced by a heap copy; storing the
  // literal itself would make a later free fail.
  static void SetString(UdsRow row, int col, const char* text) {
    mem_free(reinterpret_cast<void*>(row[col]));
    row[col] = reinterpret_cast<UdsValue>(kvostr_dup(text));
  }
  std::string Select() { return take(ViewAppendSelect(nullptr, view_, DBMS_ORACLE)); }
  EntityRecord* a_ = nullptr;
  EntityRecord* view_ = nullptr;
  std::vector<UdsTable*> tables_;
};

// The tables build on one another: the candidates are made from the sources, and the column rows
// from the candidates, to which each row points back.
TEST_F(ViewModel, ARowThatLostItsColumnGivesItToTheNewRowOfTheSameSource) {
  UdsTable* froms = Keep(ViewGetViewFroms(view_));
  UdsTable* candidates = Keep(ViewCreateViewCandidates(view_, froms));
  UdsTable* cols = Keep(ViewCreateViewCols(view_, candidates));
  std::vector<AttributeRecord*> before = Columns();
  ASSERT_EQ(before.size(), 2u);
  UdsRow first = uds_nth_row(cols, 0);
  // Read before the row is deleted, because the row memory may not be used afterwards. The
  // candidate itself belongs to the other table and stays valid.
  UdsRow candidate = reinterpret_cast<UdsRow>(first[kColCandidate]);
  uds_delete_row_at(cols, 0);
  // The new row goes to the end, behind C2, and has no column record of its own yet. The merge
  // gives it the record of the deleted row instead of deleting one and creating another.
  ViewColsAddCandidate(cols, candidate);
  ViewMergeViewCols(view_, cols);
  std::vector<AttributeRecord*> after = Columns();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[1], before[0]);  // kept and moved behind C2
  EXPECT_NE(Select().find("SELECT A.C2, A.C1"), std::string::npos) << Select();
}

TEST_F(ViewModel, RemovedRowsDeleteTheirColumnsAndRenamesNeedTheFlag) {
  UdsTable* froms = Keep(ViewGetViewFroms(view_));
  UdsTable* candidates = Keep(ViewCreateViewCandidates(view_, froms));
  UdsTable* cols = Keep(ViewCreateViewCols(view_, candidates));
  UdsRow c2 = uds_nth_row(cols, 1);
  // Only the name cell changes, not the flag, so the first merge ignores N2 and the statement has
  // no column list. After the flag is set, the same cell takes effect and the list reads (C1, N2).
  SetString(c2, kColName, "N2");
  ViewMergeViewCols(view_, cols);
  EXPECT_EQ(take(ViewGetCreateViewStr(view_, DBMS_ORACLE, false)).find("(N2"), std::string::npos);
  c2[kColNameChanged] = 1;
  ViewMergeViewCols(view_, cols);
  EXPECT_NE(take(ViewGetCreateViewStr(view_, DBMS_ORACLE, false)).find("V (C1, N2)"),
            std::string::npos);
  // Here no new row takes over the column that lost its row, so the merge deletes C1 from the
  // view.
  uds_delete_row_at(cols, 0);
  ViewMergeViewCols(view_, cols);
  EXPECT_EQ(Columns().size(), 1u);
  EXPECT_NE(Select().find("SELECT A.C2\r\n"), std::string::npos) << Select();
}

TEST_F(ViewModel, SourcesAreRemovedWithTheirColumnsAndOneTableMayComeTwice) {
  UdsTable* froms = Keep(ViewGetViewFroms(view_));
  // The same table is added once more. The alias Y set on the new row is what keeps its columns
  // apart from those of the first source.
  ViewFromsAddFrom(froms, a_, nullptr);
  UdsRow second = uds_nth_row(froms, 1);
  SetString(second, kFromAlias, "Y");
  ViewMergeFromList(view_, froms);
  // Two columns from each of the two sources, although both are table A.
  EXPECT_EQ(Columns().size(), 4u);
  EXPECT_NE(Select().find("FROM A, A Y"), std::string::npos) << Select();
  // The merge makes the relationship for the new source and writes it back into the row, so it is
  // read only now. The sequence numbers follow the order of the rows, from 0.
  auto* rel0 = reinterpret_cast<RelationshipRecord*>(uds_nth_row(froms, 0)[kFromRel]);
  auto* rel1 = reinterpret_cast<RelationshipRecord*>(second[kFromRel]);
  ASSERT_NE(rel1, nullptr);
  EXPECT_EQ(rel0->sequence, 0);
  EXPECT_EQ(rel1->sequence, 1);
  EXPECT_STREQ(ViewRelGetAlias(rel1), "Y");

  // Removing the first row must take away only the columns that came through that source. Matching
  // them by table would also delete those of Y.
  uds_delete_row_at(froms, 0);
  ViewMergeFromList(view_, froms);
  EXPECT_EQ(Columns().size(), 2u);
  EXPECT_NE(Select().find("SELECT Y.C1, Y.C2\r\n       FROM A Y"), std::string::npos) << Select();
}

}  // namespace
TEST_F(ViewModel, ColumnDisplayTextsOfReferencesAndExpressions) {
  std::vector<AttributeRecord*> columns = Columns();
  ASSERT_GE(columns.size(), 1u);
  AttributeRecord* reference = columns[0];
  AttributeRecord* expression = ViewAddExpression(view_, "total", "a +\r\nb");
  // Property 74 sets how many characters of an expression are shown with details on: with 3, "a
  // +\r\nb" is cut to "a +" and shown as "<a +...>". Without details the width is not applied, and
  // the carriage return and line feed each become a blank.
  KelvoSetWindowProp(window, 74, 3);
  struct Case {
    const char* label;
    AttributeRecord* column;
    int with_name, with_details, kind;
    std::string expected;
  } cases[] = {
      {"reference", reference, 0, 0, 1, "A.C1"},
      {"reference with its name", reference, 1, 0, 1, "C1: A.C1"},
      {"expression on one line", expression, 0, 0, 2, "a +  b"},
      {"expression cut to the width", expression, 0, 1, 2, "<a +...>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(take(ViewMakeColDisplayStr(view_, c.column, DBMS_ORACLE, c.with_name, c.with_details,
                                         nullptr, c.kind)),
              c.expected)
        << c.label;
  // With the width back at 0, an expression shown with details is given as a fixed word and none
  // of its own text. This also leaves the window property as later tests expect it.
  KelvoSetWindowProp(window, 74, 0);
  EXPECT_EQ(take(ViewMakeColDisplayStr(view_, expression, DBMS_ORACLE, 0, 1, nullptr, 2)),
            "<expression>");
}

}  // namespace schemagen_test
