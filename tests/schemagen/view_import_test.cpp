// Imported views finished after a reverse engineering: expression columns that name a
// source column become references to it, the others are named after the column they name
// or left as they are.
#include <gtest/gtest.h>

#include <string>

#include "ddl_fixture.h"
#include "model/entity_lists.h"
#include "model/property_sets.h"
#include "schemagen/view_ddl.h"
#include "schemagen/view_model.h"

namespace schemagen_test {
namespace {

class ViewImport : public DdlTest {
 protected:
  void SetUp() override {
    DdlTest::SetUp();
    Target(DBMS_ORACLE, 7);
    list_ = EntListNew();
  }
  void TearDown() override {
    uds_delete(list_);
    DdlTest::TearDown();
  }
  // View V over table T1 (owner dbo, column AMOUNT) aliased S, with one expression column.
  EntityRecord* View(const char* expression, const char* name = "V") {
    if (!t1_) {
      t1_ = Table("T1", "dbo");
      amount_ = Att(t1_, "AMOUNT", KEY_NON_KEY);
    }
    EntityRecord* v = Entity(name, ENT_VIEW);
    v->table_name = kvostr_dup(name);
    ViewAddSource(v, t1_, "S");
    for (AttributeRecord* c = EntFirstAtt(v); c;) {  // only the imported column stays
      AttributeRecord* next = c->next;
      kvoDeleteEA(window, v, c);
      c = next;
    }
    column_ = ViewAddExpression(v, nullptr, expression);
    return v;
  }
  std::string OwnName() const {
    const char* n = ColDomStringRef(AttGetOwnColDom(column_), CDT_FIELD_NAME);
    return n ? n : "";
  }
  UdsTable* list_ = nullptr;
  EntityRecord* t1_ = nullptr;
  AttributeRecord* amount_ = nullptr;
  AttributeRecord* column_ = nullptr;
};

TEST_F(ViewImport, ExpressionsNamingASourceColumnBecomeReferences) {
  struct Case {
    const char* expression;
    bool reference;
    const char* own_name;  // after the pass
  } cases[] = {
      {"S.AMOUNT", true, ""},              // the alias
      {"T1.AMOUNT", true, ""},             // the table
      {"s.amount", true, ""},              // case is ignored
      {"AMOUNT", true, ""},                // no table: the first source
      {"dbo.T1.AMOUNT", true, ""},         // owner and table
      {"sys.T1.AMOUNT", false, "AMOUNT"},  // another owner: no source matches
      {"X.AMOUNT", false, "AMOUNT"},       // no source of that name
      {"S.NOPE", false, ""},               // the source lacks the column
      {"a.b.c.d", false, ""},              // not a column name
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expression);
    EntityRecord* v = View(c.expression);
    EntListAppend(list_, v);
    ViewsFinishImport(list_, DBMS_ORACLE);
    EXPECT_EQ(ViewColGetType(column_) == kViewColReference, c.reference);
    if (c.reference) {
      EXPECT_EQ(column_->source_column, amount_);
      EXPECT_EQ(column_->source_table, t1_);
      EXPECT_EQ(ViewColGetUserStr(column_), nullptr);
    } else {
      EXPECT_STREQ(ViewColGetUserStr(column_), c.expression);
    }
    EXPECT_EQ(OwnName(), c.own_name);
    EXPECT_FALSE(v->flags & 8) << "no view is left waiting";
    uds_clear(list_);
  }
}

// A view that existed before the import is finished only when a source asks for its
// dependent views (flag 512), which the pass then clears.
TEST_F(ViewImport, ExistingViewsAreFinishedOnlyForASourceThatAsksForIt) {
  EntityRecord* v = View("S.AMOUNT");
  v->flags |= 64;
  EntListAppend(list_, v);
  EntListAppend(list_, t1_);
  ViewsFinishImport(list_, DBMS_ORACLE);
  EXPECT_EQ(ViewColGetType(column_), kViewColExpression);
  t1_->flags |= 512;
  ViewsFinishImport(list_, DBMS_ORACLE);
  EXPECT_EQ(ViewColGetType(column_), kViewColReference);
  EXPECT_FALSE(t1_->flags & 512);
}

}  // namespace
}  // namespace schemagen_test
