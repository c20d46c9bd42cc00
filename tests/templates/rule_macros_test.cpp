// The validation-rule macros over a diagram's rules: whether a rule has valid values, the
// walk over a rule's values with its separator, a rule's server expression for a column,
// the walk over the server rules with each name, and the rule of a domain; unknown names
// echo or yield nothing as each macro does.
#include <gtest/gtest.h>

#include <string>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "domains/rules.h"
#include "kelvo/rules.h"
#include "model/attribute.h"
#include "schemagen/udd_ddl.h"
#include "templates/templates_fixture.h"

namespace templates_test {
namespace {

class RuleMacros : public TemplatesTest {
 protected:
  void SetUp() override {
    TemplatesTest::SetUp();
    ColDoms* sets = ColDomsNew();
    ColDomsSet(window, sets);
    ColDomsCreateDefaultDomain(sets, window);
    money = UddCreateDomain(sets, "Money", "DECIMAL(10,2)", 1);
    ab = kvoValidRuleAdd(window, "AB", 0, 0);
    UdsTable* values = kvoValidRuleGetValidValuesHandle(window, ab);
    for (const char* v : {"A", "B", "O'Neil"})
      kvoValidValueSetServer(window, kvoAddValidValue(window, values, 0), v);
    pos = kvoValidRuleAdd(window, "POS", 0, 0);
    kvoValidRuleSetMinValue(window, pos, "1");
    client = kvoValidRuleAdd(window, "CLIENT_ONLY", 0, 0);
    kvoValidRuleSetServerExpr(window, client, "%AttFieldName <> 0");
    kvoValidRuleUpdateTypeServer(client, 0);
    ColDomSetHandle(money, CDT_VALIDATION, reinterpret_cast<intptr_t>(pos), 1);
    table = Entity("ORDERS");
    total = Att(table, "TOTAL", KEY_NON_KEY);
  }
  ColDom* money = nullptr;
  UdsRow ab = nullptr, pos = nullptr, client = nullptr;
  EntityRecord* table = nullptr;
  AttributeRecord* total = nullptr;
};

TEST_F(RuleMacros, RulesValuesAndNamesExpandAndUnknownNamesEchoOrYieldNothing) {
  TmplContext in_money;
  TmplContextInit(&in_money);
  in_money.domain = money;
  TmplContext at_pos;
  TmplContextInit(&at_pos);
  at_pos.validRule = pos;
  struct Case {
    const char* label;
    const char* text;
    TmplContext* context;
    std::string expected;
  } cases[] = {
      {"a rule with values", "[%<84>(AB)]", nullptr, "[1]"},
      {"a rule of bounds", "[%<84>(POS)]", nullptr, "[]"},
      {"no such rule", "[%<84>(NONE)]", nullptr, "[]"},
      {"each value, joined", "[%<85>(AB, \", \") {%<87>}]", nullptr, "[A, B, O'Neil]"},
      {"each value, no separator", "[%<85>(AB) {<%<87>>}]", nullptr, "[<A><B><O'Neil>]"},
      {"a rule without values", "[%<85>(POS, \",\") {x}]", nullptr, "[]"},
      {"an empty body echoes", "[%<85>(AB) {}]", nullptr, with_names("[<85>]")},
      {"the value walk clears its value", "[%<85>(AB) {%<87>}%<87>]", nullptr,
       with_names("[ABO'Neil<87>]")},
      {"a named rule's expression", "[%<92>(POS)]", nullptr, "[TOTAL >= 1]"},
      {"the current rule's expression, no column", "[%<92>]", &at_pos, "[%AttFieldName >= 1]"},
      {"no rule echoes", "[%<92>]", nullptr, with_names("[<92>]")},
      {"an unknown rule echoes", "[%<92>(NONE)]", nullptr, with_names("[<92>]")},
      {"the server rules, not the client one", "[%<117>(r) { %<118>;}]", nullptr, "[AB;POS;]"},
      {"an empty rule body echoes", "[%<117>(r) {}%<118>]", nullptr, with_names("[<117><118>]")},
      {"no current rule echoes", "[%<118>]", nullptr, with_names("[<118>]")},
      {"the current rule's name", "[%<118>]", &at_pos, "[POS]"},
      {"a domain named", "[%<126>(Money)]", nullptr, "[POS]"},
      {"the context's domain", "[%<126>]", &in_money, "[POS]"},
      {"a domain without a rule", "[%<126>(<default>)]", nullptr, "[]"},
      {"an unknown domain echoes", "[%<126>(Nothing)]", nullptr, with_names("[<126>]")},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Expand(c.text, table, c.context ? nullptr : total, c.context), c.expected) << c.label;
}

TEST_F(RuleMacros, TheRuleWalkLeavesTheLastServerRuleCurrent) {
  TmplContext context;
  TmplContextInit(&context);
  EXPECT_EQ(Expand("%<117>(r) {x}", table, total, &context), "xx");
  EXPECT_EQ(context.validRule, pos);
  EXPECT_EQ(kvoTmplMacroIsBuilt(84), 1);
  EXPECT_EQ(kvoTmplMacroIsBuilt(126), 1);
}

}  // namespace
}  // namespace templates_test
