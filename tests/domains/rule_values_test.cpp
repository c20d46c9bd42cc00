// Rules and value lists compared and found: value lists as sets and in order with their first
// difference, a rule from elsewhere found by its content or copied in, imported rules that
// fall back on their built expressions, the report texts of a rule and its values, and a
// rule's expression shown on one line; the client side as the client tools receive it
// (PowerBuilder names the column by its value's text for the client type and escapes double
// quotes and tildes); and the rule editor's edit copy, whose write-back keeps the diagram's
// rules the same rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clienttools/client.h"
#include "diagram/diagram_window_fixture.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/rules.h"
#include "kelvo/win_window.h"
#include "state/current_window.h"

namespace {

// Turns an owned hstring into a std::string and frees it, so a call that returns a new text can
// sit inside an EXPECT without leaking. A null result comes back as "-", which lets the tables of
// expected texts tell "no text" from an empty one.
std::string Take(hstring text) {
  std::string out = text ? text : "-";
  mem_free(text);
  return out;
}

// Builds a value table from rows of up to three texts in the order server value, definition,
// client value. A row must have at least the first. A shorter row or a nullptr leaves the field
// unset, so {"a", nullptr, "1"} has a client value but no definition.
UdsTable* List(std::vector<std::vector<const char*>> rows) {
  UdsTable* values = ValidValuesNew();
  for (const auto& r : rows) {
    UdsRow v = ValidValuesAdd(values, r[0]);
    if (r.size() > 1 && r[1]) ValidValueSetDef(v, kvostr_dup(r[1]));
    if (r.size() > 2 && r[2]) ValidValueSetClient(v, kvostr_dup(r[2]));
  }
  return values;
}

// Gives each test a fresh Oracle diagram and its rule table. Rules can be made straight in the
// table with Rule, or through the exported functions with Exported.
class RuleValues : public DiagramWindowFixture {
 protected:
  RuleValues() : DiagramWindowFixture("rulevalues", "RuleValuesWindow") {}
  // The rule table is asked for last because it belongs to the window. If no window comes up, the
  // fatal assertion ends SetUp and the test body is not run.
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    window = NewDiagram();
    ASSERT_NE(window, nullptr);
    kvoSetCurrentWindow(window);
    KelvoSetDBMS(window, DBMS_ORACLE);
    rules = ValidRulesGetOrMake(window);
  }
  // Hands the value table over to the rule, so the tests don't delete it themselves. A nullptr
  // makes a rule with no values at all.
  UdsRow Rule(const char* name, UdsTable* values) {
    UdsRow rule = ValidRulesAdd(rules, kvostr_dup(name), nullptr, 1, 0);
    ValidRuleSetValidValues(rule, values);
    return rule;
  }
  // A rule R made through the exports.
  UdsRow Exported(std::vector<const char*> values, const char* min = nullptr,
                  const char* max = nullptr) {
    UdsRow rule = kvoValidRuleAdd(window, "R", 0, 0);
    // The value table is requested only when there are values, so a case with bounds alone never
    // asks for one.
    if (!values.empty()) {
      UdsTable* table = kvoValidRuleGetValidValuesHandle(window, rule);
      for (const char* v : values)
        kvoValidValueSetServer(window, kvoAddValidValue(window, table, 0), v);
    }
    kvoValidRuleSetMinValue(window, rule, min);
    kvoValidRuleSetMaxValue(window, rule, max);
    return rule;
  }
  HWND window = nullptr;
  UdsTable* rules = nullptr;
};

TEST_F(RuleValues, ListsCompareAsSetsOrInOrder) {
  // Expected results for one pair of lists. first_difference is 0 when no difference is found,
  // minus the 1-based position where two values differ, or plus the position of the first value
  // only b has: {a, b} against {a, c} gives -2, {a} against {a, b} gives 2.
  struct Case {
    const char* label;
    std::vector<std::vector<const char*>> a, b;
    int client;
    int unordered, ordered, first_difference;
  } cases[] = {
      {"same values in another order", {{"a"}, {"b"}}, {{"b"}, {"a"}}, 0, 1, 0, -1},
      {"the second value differs", {{"a"}, {"b"}}, {{"a"}, {"c"}}, 0, 0, 0, -2},
      {"b has one more", {{"a"}}, {{"a"}, {"b"}}, 0, 0, 0, 2},
      {"letter case counts only in order", {{"A"}}, {{"a"}}, 0, 1, 0, -1},
      {"definitions count as sets", {{"a", "x"}}, {{"a", "y"}}, 0, 0, 1, 0},
      {"client values when asked", {{"a", nullptr, "1"}}, {{"a", nullptr, "2"}}, 1, 0, 0, -1},
      {"client values not asked", {{"a", nullptr, "1"}}, {{"a", nullptr, "2"}}, 0, 1, 1, 0},
  };
  // The set and ordered comparisons are not a looser and a stricter form of one test. "A" and "a"
  // match as sets but not in order, while equal values with different definitions match in order
  // but not as sets. The first difference follows the ordered rules.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    UdsTable *a = List(c.a), *b = List(c.b);
    EXPECT_EQ(ValidValuesEqualUnordered(a, b, c.client), c.unordered);
    EXPECT_EQ(ValidValuesEqualOrdered(a, b, c.client), c.ordered);
    EXPECT_EQ(ValidValuesFirstDifference(a, b, c.client), c.first_difference);
    uds_delete(a);
    uds_delete(b);
  }
  // Two missing tables are equal, yet a missing table and an empty one are not, so code that
  // compares rules must not treat the two as interchangeable.
  EXPECT_EQ(ValidValuesEqualUnordered(nullptr, nullptr, 0), 1);
  UdsTable* empty = ValidValuesNew();
  EXPECT_EQ(ValidValuesEqualUnordered(nullptr, empty, 0), 0);
  uds_delete(empty);
}

TEST_F(RuleValues, AValueShowsItsDefinitionAfterAColonOnlyWhenItHasOne) {
  UdsTable* values = List({{"A"}, {"B", "the second"}});
  EXPECT_EQ(Take(ValidValueText(uds_nth_row(values, 0))), "A");
  EXPECT_EQ(Take(ValidValueText(uds_nth_row(values, 1))), "B: the second");
  EXPECT_EQ(Take(ValidValuesReportValue(values, "; ", 15093)), "A; B: the second");
  // A value without a definition still takes its place in the list. A contributes an empty text,
  // so the result starts with the separator.
  EXPECT_EQ(Take(ValidValuesReportValue(values, "; ", 15092)), "; the second");
  uds_delete(values);
}

TEST_F(RuleValues, ARuleFromElsewhereIsFoundByItsContentOrCopiedIn) {
  UdsRow mine = Rule("MINE", List({{"1"}, {"2"}}));
  UdsTable* other = ValidRulesNew();
  UdsRow same = ValidRulesAdd(other, kvostr_dup("THEIRS"), nullptr, 0, 0);
  // Holds the same values as MINE in reverse order, so finding MINE also shows that order doesn't
  // count when contents are matched.
  ValidRuleSetValidValues(same, List({{"2"}, {"1"}}));
  UdsRow different = ValidRulesAdd(other, kvostr_dup("OTHER"), nullptr, 0, 0);
  ValidRuleSetText(different, VR_MIN, kvostr_dup("3"));
  EXPECT_EQ(ValidRulesFindOrAdd(rules, same, 0), mine) << "equal content, names not compared";
  // With the last argument set to 1 the name must match too. MINE no longer qualifies, and the
  // rule is copied in under its own name.
  UdsRow named = ValidRulesFindOrAdd(rules, same, 1);
  EXPECT_NE(named, mine);
  EXPECT_STREQ(ValidRuleText(named, VR_NAME), "THEIRS");
  UdsRow copied = ValidRulesFindOrAdd(rules, different, 0);
  EXPECT_STREQ(ValidRuleText(copied, VR_MIN), "3");
  // MINE, THEIRS and OTHER: the first lookup found a match and added nothing, the other two each
  // added one rule.
  EXPECT_EQ(uds_get_nrows(rules), 3);
  EXPECT_EQ(ValidRulesFindByValidValues(rules, ValidRuleValues(mine), 0), mine);
  ValidRulesDelete(other);
}

// Three rules separate the two conditions for dropping a stored expression: the rule came from an
// import, and it has values or bounds to build a new one from.
TEST_F(RuleValues, ImportedRulesWithContentFallBackOnTheBuiltExpression) {
  UdsRow imported = kvoValidRuleAdd(window, "IMPORTED", 0, 1);
  kvoValidRuleSetServerExpr(window, imported, "X IN (1,2)");
  ValidRuleSetValidValues(imported, List({{"1"}, {"2"}}));
  UdsRow bare = kvoValidRuleAdd(window, "BARE", 0, 1);
  kvoValidRuleSetServerExpr(window, bare, "X > 0");
  UdsRow own = kvoValidRuleAdd(window, "OWN", 0, 0);
  kvoValidRuleSetServerExpr(window, own, "X IN (1)");
  // The bound gives this rule content as well, so only its not being imported keeps its
  // expression.
  kvoValidRuleSetMinValue(window, own, "1");
  ValidRulesClearImportedExprs(rules);
  EXPECT_EQ(ValidRuleText(imported, VR_SERVER), nullptr);
  // With the stored text gone, the expression is built from the values. The imported column name X
  // gives way to the placeholder, and the list gets the builder's own spacing.
  EXPECT_EQ(Take(ValidRuleGetServerText(imported, nullptr, nullptr, DBMS_ORACLE)),
            "%AttFieldName IN (1, 2)");
  EXPECT_STREQ(ValidRuleText(bare, VR_SERVER), "X > 0") << "nothing to build from";
  EXPECT_STREQ(ValidRuleText(own, VR_SERVER), "X IN (1)") << "not made by an import";
}

TEST_F(RuleValues, ReportItemsOfARule) {
  // B has neither definition nor client value, which is why the list of client values below ends
  // in a separator with nothing after it: "a, ".
  UdsRow rule = Rule("Short Code", List({{"A", "first", "a"}, {"B"}}));
  // One report item and its expected text. A blank in the rule name becomes an underscore, a
  // prefix goes in front of the name, and "-" means the item gave a null text.
  struct Case {
    int item;
    const char* prefix;
    std::string expected;
  } cases[] = {
      {15051, nullptr, "Short_Code"},
      {15051, "CK_", "CK_Short_Code"},
      {15052, nullptr, "%AttFieldName IN ('A', 'B')"},
      {15053, nullptr, "Client/Server"},
      {15054, nullptr, "@col = 'A' OR @col = 'B'"},
      {15091, nullptr, "A, B"},
      {15094, nullptr, "a, "},
      {15060, nullptr, "-"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Take(ValidRuleReportValue(rule, c.item, DBMS_ORACLE, nullptr, nullptr, c.prefix)),
              c.expected)
        << c.item;
}

TEST_F(RuleValues, TheExpressionIsShownOnOneLine) {
  UdsRow rule = Rule("R", nullptr);
  // Holds three kinds of whitespace run: two blanks, a line feed with a tab, and a carriage return
  // with a line feed. Each must shrink to a single blank.
  ValidRuleSetText(rule, VR_SERVER, kvostr_dup("A >  1\n\tAND\r\nB < 2"));
  HWND edit =
      CreateWindowEx(0, "EDIT", "", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr, nullptr, nullptr);
  char shown[64] = "";
  ValidRuleShowExpr(rule, edit, 0, 0);
  GetWindowText(edit, shown, sizeof shown);
  EXPECT_STREQ(shown, "A > 1 AND B < 2");
  // The control still holds the previous expression here, so the empty text proves that a null
  // rule clears it.
  ValidRuleShowExpr(nullptr, edit, 0, 0);
  GetWindowText(edit, shown, sizeof shown);
  EXPECT_STREQ(shown, "");
  DestroyWindow(edit);
}

TEST_F(RuleValues, EachClientToolGetsItsOwnExpression) {
  // One rule and the client it is expanded for: 3 is Visual Basic and 1 PowerBuilder, as the
  // labels say. A type of 0 or a null stored text means that setter is not called. Negation turns
  // the whole condition round, joining words included: "= 1 OR = 2" becomes "<> 1 AND <> 2", and
  // ">= 1 AND <= 10" becomes "< 1 OR > 10".
  struct Case {
    const char* label;
    int32_t client;
    std::vector<const char*> values;
    const char *min, *max, *stored;
    int32_t type;
    bool negate;
    const char* expected;
  } cases[] = {
      {"values for Visual Basic",
       3,
       {"1", "2"},
       nullptr,
       nullptr,
       nullptr,
       0,
       false,
       "@col = 1 OR @col = 2"},
      {"NOT values", 3, {"1", "2"}, nullptr, nullptr, nullptr, 0, true, "@col <> 1 AND @col <> 2"},
      {"bounds for Visual Basic",
       3,
       {},
       "1",
       "10",
       nullptr,
       0,
       false,
       "%AttFieldName >= 1 AND %AttFieldName <= 10"},
      {"NOT bounds for PowerBuilder",
       1,
       {},
       "1",
       "10",
       nullptr,
       0,
       true,
       "GetText() < 1 OR GetText() > 10"},
      {"PowerBuilder numbers",
       1,
       {"1", "2"},
       nullptr,
       nullptr,
       nullptr,
       81,
       false,
       "Number(GetText()) = 1 OR Number(GetText()) = 2"},
      {"PowerBuilder strings are quoted",
       1,
       {"1"},
       nullptr,
       nullptr,
       nullptr,
       80,
       false,
       "GetText() = '1'"},
      {"PowerBuilder escapes double quotes",
       1,
       {},
       nullptr,
       nullptr,
       "@v <> \"x\"",
       0,
       false,
       "GetText() <> ~\"x~\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    KelvoSetClient(window, c.client);
    // Each case adds one more rule named R to the same diagram, so the row returned here is used
    // and never a lookup by name.
    UdsRow rule = Exported(c.values, c.min, c.max);
    kvoValidRuleSetNot(window, rule, c.negate);
    if (c.type) kvoValidSetClientType(window, rule, c.type);
    if (c.stored) kvoValidRuleSetClientExpr(window, rule, c.stored);
    EXPECT_EQ(Take(DomainGetExpandedRule(rule, 0, nullptr, nullptr, c.client, 0)), c.expected);
  }
}

TEST_F(RuleValues, PowerBuilderGetsTheDefaultMessageAndDoubledTildes) {
  KelvoSetClient(window, 1);
  UdsRow rule = Exported({"1"});
  // No warning is set yet. PowerBuilder gets a standard sentence, whereas client 3 gets null, seen
  // as "-".
  EXPECT_EQ(Take(DomainGetExpandedErrorMsg(rule, 0, nullptr, nullptr, 1)),
            "The value does not pass the validation test.");
  EXPECT_EQ(Take(DomainGetExpandedErrorMsg(rule, 0, nullptr, nullptr, 3)), "-");
  kvoValidRuleSetClientWarning(window, rule, "not ~ this");
  // The tilde is PowerBuilder's escape character, so a literal one must be doubled there. Client 3
  // gets the same stored text unchanged.
  EXPECT_EQ(Take(DomainGetExpandedErrorMsg(rule, 0, nullptr, nullptr, 1)), "not ~~ this");
  EXPECT_EQ(Take(DomainGetExpandedErrorMsg(rule, 0, nullptr, nullptr, 3)), "not ~ this");
  // The second argument picks the side: 1 returns the server warning, although the client warning
  // is still set.
  kvoValidRuleSetServerWarning(window, rule, "server says no");
  EXPECT_EQ(Take(DomainGetExpandedErrorMsg(rule, 1, nullptr, nullptr, DBMS_ACCESS)),
            "server says no");
}

TEST_F(RuleValues, TheEditCopyWritesBackIntoTheSameRules) {
  UdsRow kept = Exported({"A"});
  kvoValidRuleAdd(window, "GONE", 0, 0);
  UdsTable* copy = ValidRulesCopy(rules);
  ASSERT_EQ(uds_get_nrows(copy), 2);
  UdsRow kept_copy = nullptr, gone_copy = nullptr;
  // Walks slots rather than rows, as a slot may be empty. Each copied row keeps the address of its
  // original in VR_EDIT_LINK, which tells the two copies apart without relying on names or order.
  for (int32_t i = 0; i < uds_get_nslots(copy); ++i)
    if (UdsRow row = uds_row_by_index(copy, i))
      (reinterpret_cast<UdsRow>(row[VR_EDIT_LINK]) == kept ? kept_copy : gone_copy) = row;
  ASSERT_NE(kept_copy, nullptr);
  ValidRuleSetText(kept_copy, VR_SERVER, kvostr_dup("%AttFieldName = 'A'"));
  ValidValuesAdd(ValidRuleValues(kept_copy), "B");
  ValidRulesDeleteRow(copy, gone_copy, 1);
  UdsRow added = ValidRulesAdd(copy, kvostr_dup("NEW"), nullptr, 1, 1);
  // Goes in as a row of the copy and must come out as the matching row of the diagram's table,
  // because the copy is deleted right after the commit.
  UdsRow current = added;
  ValidRulesCommitEdit(copy, rules, &current);
  ValidRulesDelete(copy);
  // Two rules at the start, less GONE, plus NEW.
  EXPECT_EQ(uds_get_nrows(rules), 2);
  EXPECT_EQ(kvoFindValidRuleByName(window, "GONE"), nullptr);
  // Compares the row itself and not just its content: a changed rule is updated in place, so
  // pointers to it held elsewhere stay good.
  EXPECT_EQ(kvoFindValidRuleByName(window, "R"), kept);
  EXPECT_STREQ(ValidRuleText(kept, VR_SERVER), "%AttFieldName = 'A'");
  EXPECT_EQ(uds_get_nrows(ValidRuleValues(kept)), 2);
  EXPECT_EQ(kvoFindValidRuleByName(window, "NEW"), current);
}

}  // namespace
