// Iteration macros over the order model: relationships of a table from either side and
// the variable that tells their bodies which side they are on, attributes of a table and
// the migrated key columns of a relationship, and index and index-member walks.
#include <gtest/gtest.h>

#include <string>

#include "indexes/index_names.h"
#include "indexes/index_tables.h"
#include "kelvo/model.h"
#include "templates/template_vars.h"
#include "templates/templates_fixture.h"

namespace {

using templates_test::take;
using templates_test::with_names;

// Builds a chain in which ORDERS is the child of CUSTOMER and the parent of ORDER_LINE_ITEMS, so
// one table can be walked from both sides. Columns come before relationships because the parent's
// key must exist when Rel carries it down: the tests expect CUSTOMER_ID in ORDERS, and ORDER_ID
// with CUSTOMER_ID in ORDER_LINE_ITEMS.
class Iteration : public templates_test::TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    customer = Entity("CUSTOMER");
    Att(customer, "CUSTOMER_ID");
    orders = Entity("ORDERS");
    Att(orders, "ORDER_ID");
    Att(orders, "PLACED", KEY_NON_KEY);
    items = Entity("ORDER_LINE_ITEMS");
    Att(items, "LINE_NO");
    placed = Rel(2, customer, orders);
    holds = Rel(7, orders, items);
  }
  // with_names turns a number such as %<44> into that macro's name before the expansion. A null
  // rel, table or context reaches the branches where a macro has nothing to work on.
  std::string ExpandAll(const std::string& text, RelationshipRecord* rel, EntityRecord* table,
                        TmplVars* vars = nullptr, TmplContext* context = nullptr) {
    std::string source = with_names(text);
    return take(tmpl_expand_objects(kvostr_dup(""), source.c_str(), rel, 0, table, nullptr,
                                    KelvoGetDBMS(window), nullptr, vars, context));
  }
  EntityRecord *customer = nullptr, *orders = nullptr, *items = nullptr;
  RelationshipRecord *placed = nullptr, *holds = nullptr;
};

TEST_F(Iteration, RelationshipsOfATableFromEitherSide) {
  EXPECT_EQ(ExpandAll("%<44>(\", \"){%<53>-%<18>}", nullptr, orders), "ORDERS-ORDER_LINE_ITEMS");
  EXPECT_EQ(ExpandAll("%<45>(\", \"){%<53>}", nullptr, items), "ORDERS");
  EXPECT_EQ(ExpandAll("%<45>(\", \"){%<53>}", nullptr, customer), "");
  // Without a table the macro's name stays, less its percent sign, and the rest is expanded as
  // ordinary text, where %<53> gives nothing for want of a relationship.
  EXPECT_EQ(ExpandAll("%<44>(;){%<53>}", nullptr, nullptr), with_names("<44>(;){}"));

  Target(DBMS_INFORMIX);
  // For INFORMIX the comma after the last item becomes a blank while the line end stays; ORACLE
  // keeps the comma.
  EXPECT_EQ(ExpandAll("%<45>(){%<53>,\r\n}", nullptr, orders), "CUSTOMER \r\n");
  Target(DBMS_ORACLE);
  EXPECT_EQ(ExpandAll("%<45>(){%<53>,\r\n}", nullptr, orders), "CUSTOMER,\r\n");

  // The side variable: set inside the body, and an inner walk leaves the outer value.
  TmplVars* vars = TmplVarsNew();
  // The walk from the child side sets C. The inner %<44> walk runs once and gives x, and the
  // variable read after it must still be C. When the outer walk ends, the variable has no value
  // again.
  TmplVarDeclare(vars, "__KelvoParentContext");
  EXPECT_EQ(
      ExpandAll("%<45>(){%<74>(1){%<44>(){x}}%<67>__KelvoParentContext}", nullptr, orders, vars),
      "xC");
  EXPECT_EQ(TmplVarGet(vars, "__KelvoParentContext"), nullptr);
  uds_delete(vars);
}

TEST_F(Iteration, AttributesAndMigratedColumns) {
  EXPECT_EQ(ExpandAll("%<47>(T,\", \"){%<52>}", nullptr, orders), "ORDER_ID, CUSTOMER_ID, PLACED");
  // %P takes the parent of the relationship, so the columns of ORDERS are listed although the
  // table passed is ORDER_LINE_ITEMS.
  EXPECT_EQ(ExpandAll("%<47>(%P){%<52>}", holds, items), "ORDER_IDCUSTOMER_IDPLACED");
  EXPECT_EQ(ExpandAll("%<47>(C,/){%<52>}", nullptr, items),
            ExpandAll("%<47>(T,/){%<52>}", nullptr, items));
  EXPECT_EQ(ExpandAll("%<47>(T){}", nullptr, orders), with_names("<47>"));
  EXPECT_EQ(ExpandAll("%<48>(\",\"){%<52>}", holds, items), "ORDER_ID,CUSTOMER_ID");
  EXPECT_EQ(ExpandAll("%<48>(){%<52>}", nullptr, items), with_names("<48>(){}"));
}

TEST_F(Iteration, IndexesAndTheirMembers) {
  // ORDERS: PK ORDER_ID, CUSTOMER_ID; AK1 on PLACED, AK2 on NOTE, PLACED.
  AttributeRecord* note = Att(orders, "NOTE", KEY_NON_KEY);
  kvoAltKeyEA(window, "AK1", orders, Find(orders, "PLACED"), 1);
  // Members keep the order of these calls: NOTE comes before PLACED in AK2 although PLACED is the
  // older column.
  kvoAltKeyEA(window, "AK2", orders, note, 1);
  kvoAltKeyEA(window, "AK2", orders, Find(orders, "PLACED"), 1);
  TmplContext context;
  TmplContextInit(&context);
  EXPECT_EQ(ExpandAll("%<135>(,AK,,\", \"){%<147>}", nullptr, orders, nullptr, &context),
            "AK1, AK2");
  EXPECT_EQ(context.indexRow, nullptr);
  EXPECT_EQ(ExpandAll("%<135>(,PK){%<134>(,\",\"){%<52>}}", nullptr, orders, nullptr, &context),
            "ORDER_ID,CUSTOMER_ID");
  EXPECT_EQ(ExpandAll("%<135>(,pk){%<134>(2){%<52>}}", nullptr, orders, nullptr, &context),
            "CUSTOMER_ID");
  EXPECT_EQ(ExpandAll("%<135>(,AK2){%<137>(,+){%<52>}}", nullptr, orders, nullptr, &context),
            "NOTE+PLACED");
  // A table named in the first argument replaces the one passed; a name that no table has gives an
  // empty walk, not an echo.
  EXPECT_EQ(ExpandAll("%<135>(ORDERS,AK1){%<140>}|%<135>(NONE,AK1){%<140>}", nullptr, items,
                      nullptr, &context),
            "AK1|");
  // Outside an index walk the member macro gives nothing and its body stays behind as text.
  EXPECT_EQ(ExpandAll("[%<134>{%<52>}]", nullptr, orders, nullptr, &context), "[{}]");
  UdsRow pk = TableGetPKIndex(orders, false);
  ASSERT_NE(pk, nullptr);
  EXPECT_EQ(ExpandAll("%<135>(,PK){%<139>}", nullptr, orders, nullptr, &context),
            take(IndexGetName(pk, 1, orders, DBMS_ORACLE, 0)));
}

TEST_F(Iteration, EntitiesSelectedForGeneration) {
  // Model order; CUSTOMER is not selected.
  customer->display_membership = 0;
  EXPECT_EQ(ExpandAll("%<116>{ %<23>;}", nullptr, nullptr), "ORDER_LINE_ITEMS;ORDERS;");
  // A table asked for by name is listed even when it is not selected, while an unknown name falls
  // back to the whole selection.
  EXPECT_EQ(ExpandAll("%<116>(CUSTOMER){%<23>}", nullptr, nullptr), "CUSTOMER");
  EXPECT_EQ(ExpandAll("%<116>(NONE){%<23>}", nullptr, nullptr), "ORDER_LINE_ITEMSORDERS");
  EXPECT_EQ(ExpandAll("[%<116>{}]", nullptr, nullptr), "[" + with_names("<116>") + "]");
}

TEST_F(Iteration, UserDatatypesAndOwners) {
  EXPECT_EQ(ExpandAll("[%<122>(x){%<123>}]", nullptr, orders), "[]");
  EXPECT_EQ(ExpandAll("[%<122>(x){}]", nullptr, orders), "[" + with_names("<122>") + "]");
  EXPECT_EQ(ExpandAll("[%<161>(.)]", nullptr, orders), "[]");
}

}  // namespace
