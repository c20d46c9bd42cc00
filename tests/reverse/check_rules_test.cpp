// Check texts read into the diagram's validation rules: valid values, limits or the text
// itself, the rule's name, reuse of a rule of the same content, and the placeholder that
// a domain's check names its column by.
#include "reverse/check_rules.h"

#include <gtest/gtest.h>

#include <string>

#include "domains/rules.h"
#include "foundation/memory.h"

namespace {

// A column without text becomes "", so a case writes "" for a limit, list or server text the rule
// should not have; null and empty text count as the same here.
std::string text_of(UdsRow rule, int col) {
  const char* t = ValidRuleText(rule, col);
  return t ? t : "";
}

std::string values_of(UdsRow rule) {
  std::string out;
  UdsTable* values = ValidRuleValues(rule);
  // The loop runs over slots rather than rows, and a slot that yields no row is skipped. Three
  // values come out as "A,B,C", and a rule without a value table as "".
  for (int i = 0; values && i < uds_get_nslots(values); ++i)
    if (UdsRow v = uds_row_by_index(values, i))
      out += std::string(out.empty() ? "" : ",") + reinterpret_cast<const char*>(v[VV_SERVER]);
  return out;
}

TEST(CheckToRule, ReadsValuesLimitsOrTheTextIntoARule) {
  struct Case {
    const char* label;
    const char* name;
    const char* text;
    const char* column;
    const char* rule_name;
    const char* values;
    const char* minimum;
    const char* maximum;
    const char* server;
    int32_t flags;
  };
  const Case cases[] = {
      {"an IN list gives quoted values", "status_ok", "STATUS IN ('A', 'B', 'C')", "STATUS",
       "status_ok", "A,B,C", "", "", "", VRF_QUOTE_GIVEN | VRF_QUOTE},
      {"a range gives its limits (its values read, none quoted)", "qty_range",
       "QTY BETWEEN 1 AND 100", "QTY", "qty_range", "", "1", "100", "", VRF_QUOTE_GIVEN},
      {"a lone comparison keeps its text", "one", "CODE = 'X'", "CODE", "one", "", "", "",
       "CODE = 'X'", 0},
      {"an unnamed check is named after the table's slots", nullptr, "QTY IN (1, 2) AND X = 3",
       "QTY", "VALID_RULE5", "", "", "", "QTY IN (1, 2) AND X = 3", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UdsTable* rules = ValidRulesNew();
    // Four rules already in the table make the generated name predictable: with 4 slots taken, the
    // unnamed check becomes VALID_RULE5. The named cases are not affected by them.
    for (const char* n : {"R1", "R2", "R3", "R4"})
      ValidRulesAdd(rules, kvostr_dup(n), nullptr, 0, 0);
    UdsRow rule = sql_import_check_to_rule(c.name, c.text, 0, c.column, rules);
    ASSERT_NE(rule, nullptr);
    EXPECT_EQ(text_of(rule, VR_NAME), c.rule_name);
    EXPECT_EQ(values_of(rule), c.values);
    EXPECT_EQ(text_of(rule, VR_MIN), c.minimum);
    EXPECT_EQ(text_of(rule, VR_MAX), c.maximum);
    EXPECT_EQ(text_of(rule, VR_SERVER), c.server);
    // Only these three bits are compared with the case, because the rule also carries the two bits
    // checked next.
    EXPECT_EQ(ValidRuleFlags(rule) & (VRF_NOT | VRF_QUOTE_GIVEN | VRF_QUOTE), c.flags);
    // Not bound with sp_bindrule, and not a client rule.
    EXPECT_EQ(ValidRuleFlags(rule) & (VRF_NOT_BOUND | VRF_NOT_CLIENT),
              VRF_NOT_BOUND | VRF_NOT_CLIENT);
    uds_delete(rules);
  }
}

// Reuse is judged by row pointer: name and content must both match to get the first row back.
// Changing 'B' to 'C' gives a second row under the same name "ok", and a null text gives no rule.
TEST(CheckToRule, ReusesARuleOfTheSameNameAndContentOnly) {
  UdsTable* rules = ValidRulesNew();
  UdsRow first = sql_import_check_to_rule("ok", "S IN ('A', 'B')", 0, "S", rules);
  EXPECT_EQ(sql_import_check_to_rule("ok", "S IN ('A', 'B')", 0, "S", rules), first);
  UdsRow other = sql_import_check_to_rule("ok", "S IN ('A', 'C')", 0, "S", rules);
  EXPECT_NE(other, first);
  EXPECT_EQ(values_of(other), "A,C");
  EXPECT_EQ(sql_import_check_to_rule("ok", nullptr, 0, "S", rules), nullptr);
  uds_delete(rules);
}

// The match ignores case, so @COL is replaced too, while @column stays because @col is only its
// beginning. The first text fits no list or range and is kept as server text. In the second, VALUE
// becomes QTY before the analysis, which can then read the limits 1 and 9.
TEST(CheckToRule, ThePlaceholderIsReplacedAsAWholeWordOnly) {
  UdsTable* rules = ValidRulesNew();
  UdsRow rule =
      sqlimpor_check_subst("r", "@col > 0 AND @column < 9 AND @COL < 5", "@col", 0, "QTY", rules);
  ASSERT_NE(rule, nullptr);
  EXPECT_EQ(text_of(rule, VR_SERVER), "QTY > 0 AND @column < 9 AND QTY < 5");
  UdsRow range = sqlimpor_check_subst("v", "VALUE BETWEEN 1 AND 9", "value", 0, "QTY", rules);
  EXPECT_EQ(text_of(range, VR_MIN), "1");
  EXPECT_EQ(text_of(range, VR_MAX), "9");
  uds_delete(rules);
}

}  // namespace
