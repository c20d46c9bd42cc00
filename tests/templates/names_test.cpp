// Table, index and column names through the table-name and index-name templates, the
// attribute and domain macros, and the endless derivations a stored template could start.
#include <gtest/gtest.h>

#include <string>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "indexes/index_names.h"
#include "kelvo/diagram_state.h"
#include "kelvo/domains.h"
#include "model/entity_access.h"
#include "templates/templates_fixture.h"

namespace {

using templates_test::take;
using templates_test::with_names;

class Names : public templates_test::TemplatesTest {
 protected:
  // An index table of two string columns {kind code, stored name}.
  UdsTable* Indexes(std::initializer_list<const char*> codes) {
    UdsTable* t = uds_create();
    uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
    uds_add_col(t, UDS_STRING, nullptr, 0, nullptr, 0);
    for (const char* code : codes) udsrow_set_string_col(uds_add_new_row(t), 0, kvostr_dup(code));
    return t;
  }
  std::string IndexName(UdsTable* t, int i, EntityRecord* e, const char* type_text = nullptr) {
    return take(IndexGetExpandedName(uds_row_by_index(t, i), 1, e, nullptr, DBMS_ORACLE, 0,
                                     type_text, nullptr));
  }
};

TEST_F(Names, TableNamesComeFromTheTableNameTemplate) {
  EntityRecord* orders = Entity("ORDERS");
  struct Case {
    const char* label;
    const char* macro;
    const char* expected;
  } cases[] = {
      // The setter stores "%EntityName" as "%TableName"; inside the derivation of the
      // table's own name that reads as the entity name instead of asking for the name again.
      {"the table-name macro", "%TableName()", "ORDERS"},
      {"stored through the setter", "T_%EntityName()", "T_ORDERS"},
      {"a name no table carries", "%EntityName(NOSUCH)", "NOSUCH"},
      {"without parentheses", "%EntityName", "ORDERS"},
      {"other macros", "%EntityName_%DBMS", "ORDERS_ORACLE"},
  };
  for (const Case& c : cases) {
    KelvoSetTableNameMacro(window, c.macro);
    EXPECT_EQ(take(TableGetName(orders)), c.expected) << c.label;
  }
  // Another table's name derived inside a derivation is that table's own.
  EntityRecord* lines = Entity("LINES");
  KelvoSetTableNameMacro(window, "T_%EntityName()");
  EXPECT_EQ(Expand("%<23>/%<96>(T_LINES)", orders), "T_ORDERS/LINES");
  EXPECT_EQ(take(TableGetName(lines)), "T_LINES");
}

TEST_F(Names, IndexNamesComeFromTheIndexNameTemplate) {
  EntityRecord* orders = Entity("ORDERS");
  KelvoSetTableNameMacro(window, "%TableName()");
  UdsTable* indexes = Indexes({"PK", "AK1"});
  KelvoSetIndexNameMacro(window, "X%KeyType%TableName");
  EXPECT_EQ(IndexName(indexes, 0, orders), "XPKORDERS");
  EXPECT_EQ(IndexName(indexes, 1, orders), "XAK1ORDERS");
  EXPECT_EQ(IndexName(indexes, 1, orders, "IE9"), "XIE9ORDERS");
  KelvoSetIndexNameMacro(window, "I_%TableName_%KeyType");
  EXPECT_EQ(IndexName(indexes, 1, orders), "I_ORDERS_AK1");
  // A stored name wins; a blank one is removed and the name derived again.
  UdsRow row = uds_row_by_index(indexes, 0);
  udsrow_set_string_col(row, 1, kvostr_dup("ORDERS_KEY"));
  EXPECT_EQ(IndexName(indexes, 0, orders), "ORDERS_KEY");
  EXPECT_STREQ(IndexGetName(row, 0, orders, DBMS_ORACLE, 0), "ORDERS_KEY");
  udsrow_set_string_col(row, 1, kvostr_dup("   "));
  EXPECT_EQ(IndexName(indexes, 0, orders), "I_ORDERS_PK");
  EXPECT_EQ(uds_GetText(1, row), nullptr);
  uds_delete(indexes);
}

TEST_F(Names, AttributeMacrosNameTheColumn) {
  EntityRecord* orders = Entity("ORDERS");
  AttributeRecord* date = Att(orders, "OrderDate");
  AttSetDef(date, "When the order came in.");
  EXPECT_EQ(Expand("%<2>|%<52>|%<164>|%<82>", orders, date),
            "OrderDate|OrderDate|OrderDate|When the order came in.");
  TmplContext context;
  TmplContextInit(&context);
  context.attNameText = "given";
  EXPECT_EQ(Expand("%<2>", orders, date, &context), "given");
  // Without an attribute the attribute macros yield nothing; the domain macros echo.
  EXPECT_EQ(Expand("[%<2>%<52>%<82>]", orders), "[]");
  EXPECT_EQ(Expand("%<123>|%<128>|%<129>|%<163>", orders), with_names("<123>|<128>|<129>|<163>"));
  EXPECT_EQ(Expand("[%<147>][%<136>]"), "[][]");
  context.keyTypeText = "AK2";
  context.keyGroupText = "by date";
  EXPECT_EQ(Expand("[%<147>][%<136>]", nullptr, nullptr, &context), "[AK2][by date]");
}

TEST_F(Names, ViewColumnDefinitionsFollowTheirReferencesWithoutLooping) {
  EntityRecord* orders = Entity("ORDERS");
  AttributeRecord* source = Att(orders, "total");
  AttSetDef(source, "The sum.");
  AttributeRecord a{}, b{};
  a.key_kind = b.key_kind = KEY_VIEW_COLUMN;
  a.view_col_type = b.view_col_type = 1;
  a.source_column = &b;
  b.source_column = source;
  EXPECT_EQ(Expand("%<82>", orders, &a), "The sum.");
  // A reference cycle read from a damaged file stops at the column seen again.
  b.source_column = &a;
  EXPECT_EQ(Expand("[%<82>]", orders, &a), "[]");
}

}  // namespace

namespace {

class DomainNames : public templates_test::TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    ColDoms* table = ColDomsGet(window);
    if (!ColDomsHasNamedColDom(table, "Money", nullptr, &money, 1, nullptr) || !money) {
      ColDom* fallback = ColDomsCreateDefaultDomain(table, window);
      money = ::ColDomNew(table, kvostr_dup("Money"), nullptr, 0, COLDOM_USER, 0, fallback);
    }
    ASSERT_NE(money, nullptr);
    ::ColDomSetStringValue(money, kvostr_dup("An amount of money."), CDT_DOMAIN_DEFINITION, nullptr,
                           1, 0);
  }
  ColDom* money = nullptr;
};

TEST_F(DomainNames, DomainMacrosNameTheCurrentOrTheNamedDomain) {
  TmplContext context;
  TmplContextInit(&context);
  context.domain = money;
  struct Case {
    const char* label;
    const char* text;
    std::string expected;
  } cases[] = {
      {"the logical name", "%<123>", "Money"},
      {"the physical name", "%<123>(Phys)", "Money"},
      {"the definition", "%<128>", "An amount of money."},
      {"the definition of a named domain", "%<128>(Money)", "An amount of money."},
      {"a domain that does not exist", "%<128>(Nope)", with_names("<128>")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Expand(c.text, nullptr, nullptr, &context), c.expected) << c.label;
  // For a column's own set the domain macros read the domain it is based on.
  ColDom* column = ::ColDomNew(ColDomsGet(window), nullptr, nullptr, 0, COLDOM_LOCAL, 0, money);
  context.domain = column;
  EXPECT_EQ(Expand("%<129>", nullptr, nullptr, &context), "Money");
  context.domain = money;
  context.domainNameText = "Given";
  EXPECT_EQ(Expand("%<123>", nullptr, nullptr, &context), "Given");
  // An attribute takes the names of the domain it is based on.
  EntityRecord* orders = Entity("ORDERS");
  AttributeRecord* total = Att(orders, "total", KEY_NON_KEY);
  AttSetDomainColDom(total, money);
  EXPECT_EQ(Expand("%<129>/%<163>", orders, total), "Money/Money");
}

}  // namespace
