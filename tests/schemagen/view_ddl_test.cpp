// View statements: CREATE VIEW with and without a column list, the FROM sources with
// aliases, the clauses each DBMS takes, the check options, DROP VIEW and COMMENT ON, and
// the place of views in a generated script.
#include "schemagen/view_ddl.h"

#include <gtest/gtest.h>

#include <string>

#include "ddl_fixture.h"
#include "model/entity_access.h"
#include "schemagen/command_list.h"

namespace schemagen_test {
namespace {

class ViewDdl : public DdlTest {
 protected:
  // Table A (column C1) and B (column C2), and view V over A aliased X and over B.
  EntityRecord* TwoSourceView() {
    // Sources appear in FROM in the order they are added, and each brings its columns into the
    // view as view columns, so V starts as X.C1, B.C2. A source with an alias is named by it in
    // the SELECT list, one without by its table name.
    EntityRecord* a = Table("A");
    Att(a, "C1", KEY_NON_KEY);
    EntityRecord* b = Table("B");
    Att(b, "C2", KEY_NON_KEY);
    EntityRecord* v = Entity("V", ENT_VIEW);
    v->table_name = kvostr_dup("V");
    // EXPECT is used because the ASSERT macros return without a value and do not compile in a
    // function that returns one.
    EXPECT_NE(ViewAddSource(v, a, "X"), nullptr);
    EXPECT_NE(ViewAddSource(v, b, nullptr), nullptr);
    return v;
  }
  // Finds the nth view column, counted from 0, or null if there are fewer. The kind is tested
  // first, so n goes down only for view columns and other attributes in the list do not shift the
  // count.
  static AttributeRecord* ViewColumn(EntityRecord* view, int n) {
    for (AttributeRecord* a = EntFirstAtt(view); a; a = a->next)
      if (a->key_kind == KEY_VIEW_COLUMN && n-- == 0) return a;
    return nullptr;
  }
};

// The last argument true ends the statement with a semicolon and a line break; the calls with
// false in the next test leave both off.
TEST_F(ViewDdl, OracleViewOverAliasedSources) {
  Target(DBMS_ORACLE, 7);
  EntityRecord* v = TwoSourceView();
  EXPECT_EQ(take(ViewGetCreateViewStr(v, DBMS_ORACLE, true)),
            Crlf("CREATE OR REPLACE VIEW V AS\n       SELECT X.C1, B.C2\n       FROM A X, B;\n"));
}

TEST_F(ViewDdl, ColumnListOnlyWhenAColumnHasItsOwnNameAndNoneIsAllColumns) {
  Target(DBMS_ORACLE, 7);
  EntityRecord* v = TwoSourceView();
  // One renamed column is enough to bring in the whole list. C2 has no name of its own and is
  // listed under the name of its source column, so that the list matches the SELECT columns one
  // for one.
  SetProp(v, ViewColumn(v, 0), CDT_FIELD_NAME, "N1");
  EXPECT_EQ(take(ViewGetCreateViewStr(v, DBMS_ORACLE, false)),
            Crlf("CREATE OR REPLACE VIEW V (N1, C2)  AS\n       SELECT X.C1, B.C2\n"
                 "       FROM A X, B"));
  // A "*" stands for an unknown number of columns, so no column list could match it. The list is
  // dropped although N1 is still set on the first column.
  ViewAddExpression(v, "ALL", "*");
  std::string all = take(ViewGetCreateViewStr(v, DBMS_ORACLE, false));
  EXPECT_EQ(all.find("(N1"), std::string::npos) << all;
  EXPECT_NE(all.find("SELECT X.C1, B.C2, *"), std::string::npos) << all;
}

// Each case compares what follows the FROM clause, and an empty tail means that the DBMS drops the
// clause. DB2/CS and Oracle get the same two check bits, but only DB2/CS writes CASCADED.
TEST_F(ViewDdl, ClausesAndCheckOptionsPerDbms) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    uint16_t check;
    const char* having;
    const char* order;
    std::string tail;
  } cases[] = {
      {"DB2/CS cascaded", DBMS_DB2CS, 2, kViewCheck | kViewCascaded, nullptr, nullptr,
       "\n       WITH CASCADED CHECK OPTION"},
      {"ORACLE plain check", DBMS_ORACLE, 7, kViewCheck | kViewCascaded, nullptr, nullptr,
       "\n       WITH CHECK OPTION"},
      {"AS/400 2 has none", DBMS_AS400, 2, kViewCheck, nullptr, nullptr, ""},
      {"FoxPro drops HAVING", DBMS_FOXPRO, 3, 0, "COUNT(*) > 1", nullptr, ""},
      {"ORACLE keeps HAVING", DBMS_ORACLE, 7, 0, "COUNT(*) > 1", nullptr,
       "\n       HAVING COUNT(*) > 1"},
      {"ORACLE drops ORDER BY", DBMS_ORACLE, 7, 0, nullptr, "C1", ""},
      {"Rdb keeps ORDER BY", DBMS_RDB, 6, 0, nullptr, "C1", "\n       ORDER BY C1"},
      {"TERADATA 1 drops ORDER BY", DBMS_TERADATA, 1, 0, nullptr, "C1", ""},
      {"TERADATA 2 keeps ORDER BY", DBMS_TERADATA, 2, 0, nullptr, "C1", "\n       ORDER BY C1"},
  };
  EntityRecord* v = TwoSourceView();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Target(c.dbms, c.version);
    // One view serves all the cases, so the options and both texts are set again each time. A null
    // text clears the one before; otherwise the HAVING kept for Oracle would turn up in the ORDER
    // BY cases after it.
    v->view_options = c.check;
    kvostr_set_copy(&v->view_texts[kViewHaving], c.having);
    kvostr_set_copy(&v->view_texts[kViewOrderBy], c.order);
    std::string text = take(ViewAppendSelect(nullptr, v, c.dbms));
    std::string from = "FROM A X, B";
    size_t at = text.find(from);
    // Has to stop the test here: with npos, the position passed to substr below would wrap round
    // to a wrong place in the text.
    ASSERT_NE(at, std::string::npos) << text;
    EXPECT_EQ(text.substr(at + from.size()), Crlf(c.tail));
  }
}

TEST_F(ViewDdl, DropAndCommentStatements) {
  Target(DBMS_WATCOM, 5);
  EntityRecord* v = TwoSourceView();
  SchemaCommands list;
  // This list is declared without an initialiser, so its handle list is put into a known state
  // before SchemaCommandsInit works on it.
  HandleListInit(&list);
  SchemaCommandsInit(&list, DBMS_WATCOM);
  // A view without a comment yields null and adds nothing to the list, which the count of 3 below
  // confirms.
  EXPECT_EQ(ViewGenComment(v, DBMS_WATCOM, &list), nullptr);
  TableSetComment(v, "the view's rows");
  ASSERT_NE(ViewGenComment(v, DBMS_WATCOM, &list), nullptr);
  Target(DBMS_ORACLE, 7);
  ASSERT_NE(ViewGenComment(v, DBMS_ORACLE, &list), nullptr);
  ASSERT_NE(ViewGenDrop(v, DBMS_ORACLE, &list), nullptr);
  // Stops the test before the cells are read, as an index past the count would not hold a command.
  ASSERT_EQ(list.count, 3);
  EXPECT_EQ(static_cast<SchemaCommand*>(list.cells[0])->type, SCT_COMMENT_VIEW);
  // Watcom puts the comment in double quotes, where the apostrophe can stay single. Oracle uses
  // single quotes and has to double it, and it also comments on a view with the TABLE keyword.
  EXPECT_EQ(std::string(static_cast<SchemaCommand*>(list.cells[0])->text),
            Crlf("COMMENT ON VIEW V IS \"the view's rows\";\n"));
  EXPECT_EQ(std::string(static_cast<SchemaCommand*>(list.cells[1])->text),
            Crlf("COMMENT ON TABLE V IS 'the view''s rows';\n"));
  EXPECT_EQ(static_cast<SchemaCommand*>(list.cells[2])->type, SCT_DROP_VIEW);
  EXPECT_EQ(std::string(static_cast<SchemaCommand*>(list.cells[2])->text), Crlf("DROP VIEW V;\n"));
  SchemaCommandsDelete(&list);
}

// The user's text is taken as written, with no OR REPLACE added; only the statement end is still
// appended.
TEST_F(ViewDdl, AUserWrittenStatementReplacesTheGeneratedOne) {
  Target(DBMS_ORACLE, 7);
  EntityRecord* v = TwoSourceView();
  kvostr_set_copy(&v->view_texts[kViewStatement], "CREATE VIEW V AS SELECT 1 FROM DUAL");
  EXPECT_EQ(take(ViewGetCreateViewStr(v, DBMS_ORACLE, true)),
            Crlf("CREATE VIEW V AS SELECT 1 FROM DUAL;\n"));
}

TEST_F(ViewDdl, ViewsComeAfterTablesAndNeverInTheTableLoop) {
  Target(DBMS_SMARTSTAR, 1);
  EntityRecord* v = TwoSourceView();
  (void)v;
  std::string script = Script();
  size_t view = script.find("CREATE VIEW V");
  ASSERT_NE(view, std::string::npos) << script;
  // Compared with the last CREATE TABLE, so the view comes after both of its source tables. If the
  // script had none, rfind would give npos and the check would fail.
  EXPECT_GT(view, script.rfind("CREATE TABLE "));
  EXPECT_EQ(script.find("CREATE TABLE V"), std::string::npos);
}

// Distinct has more than two states on Access. The 2 set there is read back as 2, but as plain 1
// once the target is Oracle, where it becomes SELECT DISTINCT.
TEST_F(ViewDdl, DistinctStatesPerDbms) {
  EntityRecord* v = TwoSourceView();
  Target(DBMS_ACCESS, 3);
  ViewSetDistinct(v, 2);
  EXPECT_EQ(ViewGetDistinct(v), 2);
  Target(DBMS_ORACLE, 7);
  EXPECT_EQ(ViewGetDistinct(v), 1);
  EXPECT_EQ(take(ViewAppendSelect(nullptr, v, DBMS_ORACLE)).rfind("SELECT DISTINCT X.C1", 0), 0u);
  ViewSetDistinct(v, 0);
  EXPECT_EQ(ViewGetDistinct(v), 0);
}

}  // namespace
}  // namespace schemagen_test
