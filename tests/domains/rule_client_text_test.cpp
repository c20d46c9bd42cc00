// The client side of a rule as the client tools receive it: the built client expression per
// tool (PowerBuilder names the column by its value's text for the client type and escapes
// double quotes and tildes), the client warning with PowerBuilder's default message, and
// the rule editor's edit copy, whose write-back keeps the diagram's rules the same rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clienttools/client.h"
#include "diagram/diagram_window_fixture.h"
#include "domains/rules.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/rules.h"
#include "state/current_window.h"

namespace {

// Takes ownership of the text and frees it. Null turns into "-", which keeps "no text at all"
// apart from an empty string in the expectations.
std::string Take(char* text) {
  std::string out = text ? text : "-";
  mem_free(text);
  return out;
}

// Gives each test a new diagram that is also the current window, because the expansion functions
// under test are called without a window argument.
class RuleClientText : public DiagramWindowFixture {
 protected:
  RuleClientText() : DiagramWindowFixture("ruleclient", "RuleClientTextWindow") {}
  void SetUp() override {
    DiagramWindowFixture::SetUp();
    window = NewDiagram();
    ASSERT_NE(window, nullptr);
    kvoSetCurrentWindow(window);
    KelvoSetDBMS(window, DBMS_ORACLE);
  }
  // Adds a rule named "R" holding the given valid values and bounds; a bound left null is passed
  // on as null. The value table is fetched only when there are values to add.
  UdsRow Rule(std::vector<const char*> values, const char* min = nullptr,
              const char* max = nullptr) {
    UdsRow rule = kvoValidRuleAdd(window, "R", 0, 0);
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
};

TEST_F(RuleClientText, EachClientToolGetsItsOwnExpression) {
  // A type of 0 or a null stored expression means that the setter is not called, so the expression
  // is built from the values or bounds alone. Negation turns the whole condition round: "= 1 OR =
  // 2" becomes "<> 1 AND <> 2", and ">= 1 AND <= 10" becomes "< 1 OR > 10".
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
    // The client is set on the diagram before the rule is made and is also passed to the expansion
    // below.
    KelvoSetClient(window, c.client);
    UdsRow rule = Rule(c.values, c.min, c.max);
    kvoValidRuleSetNot(window, rule, c.negate);
    if (c.type) kvoValidSetClientType(window, rule, c.type);
    if (c.stored) kvoValidRuleSetClientExpr(window, rule, c.stored);
    // The second argument 0 asks for the client side. For the stored text @v <> "x" and client 1,
    // the column marker becomes GetText() and both double quotes get a tilde in front.
    EXPECT_EQ(Take(DomainGetExpandedRule(rule, 0, nullptr, nullptr, c.client, 0)), c.expected);
  }
}

TEST_F(RuleClientText, PowerBuilderGetsTheDefaultMessageAndDoubledTildes) {
  KelvoSetClient(window, 1);
  UdsRow rule = Rule({"1"});
  // The rule has no warning of its own here, so client 1 gets the default sentence while client 3
  // gets null, seen as "-".
  EXPECT_EQ(Take(DomainGetExpandedErrorMsg(rule, 0, nullptr, nullptr, 1)),
            "The value does not pass the validation test.");
  EXPECT_EQ(Take(DomainGetExpandedErrorMsg(rule, 0, nullptr, nullptr, 3)), "-");
  kvoValidRuleSetClientWarning(window, rule, "not ~ this");
  // The same stored warning is read for both clients: the tilde is doubled in the text returned
  // for client 1, and client 3 still gets the single one, so the stored text itself is not
  // changed.
  EXPECT_EQ(Take(DomainGetExpandedErrorMsg(rule, 0, nullptr, nullptr, 1)), "not ~~ this");
  EXPECT_EQ(Take(DomainGetExpandedErrorMsg(rule, 0, nullptr, nullptr, 3)), "not ~ this");
  kvoValidRuleSetServerWarning(window, rule, "server says no");
  // With 1 as the second argument the server warning is returned, and the last argument is then a
  // target database instead of a client tool.
  EXPECT_EQ(Take(DomainGetExpandedErrorMsg(rule, 1, nullptr, nullptr, DBMS_ACCESS)),
            "server says no");
}

// Changes one rule, deletes one and adds one in the copy, then commits. Columns and tables refer
// to a rule by its row address, so the surviving rule must keep its row and not be replaced by an
// equal one.
TEST_F(RuleClientText, TheEditCopyWritesBackIntoTheSameRules) {
  UdsTable* rules = ValidRulesGetOrMake(window);
  UdsRow kept = Rule({"A"});
  kvoValidRuleAdd(window, "GONE", 0, 0);
  UdsTable* copy = ValidRulesCopy(rules);
  ASSERT_EQ(uds_get_nrows(copy), 2);
  UdsRow kept_copy = nullptr, gone_copy = nullptr;
  // The walk goes over slots and skips null ones, since a slot need not hold a row. VR_EDIT_LINK
  // in a copied row holds the address of the original row, which tells the two copies apart
  // without comparing names.
  for (int32_t i = 0; i < uds_get_nslots(copy); ++i)
    if (UdsRow row = uds_row_by_index(copy, i))
      (reinterpret_cast<UdsRow>(row[VR_EDIT_LINK]) == kept ? kept_copy : gone_copy) = row;
  ASSERT_NE(kept_copy, nullptr);
  ValidRuleSetText(kept_copy, VR_SERVER, kvostr_dup("%AttFieldName = 'A'"));
  // Goes into the copy's value list, so the original rule still has just "A" until the commit.
  ValidValuesAdd(ValidRuleValues(kept_copy), "B");
  ValidRulesDeleteRow(copy, gone_copy, 1);
  UdsRow added = ValidRulesAdd(copy, kvostr_dup("NEW"), nullptr, 1, 1);
  // Passed by address because the row to follow moves: it starts as the added row in the copy and
  // after the commit is the matching row in the real table, which outlives the copy.
  UdsRow current = added;
  ValidRulesCommitEdit(copy, rules, &current);
  ValidRulesDelete(copy);
  // Two rules went in, one was deleted and one added, so the count is 2 again; the lookups by name
  // below tell which two they are.
  EXPECT_EQ(uds_get_nrows(rules), 2);
  EXPECT_EQ(kvoFindValidRuleByName(window, "GONE"), nullptr);
  EXPECT_EQ(kvoFindValidRuleByName(window, "R"), kept);
  EXPECT_STREQ(ValidRuleText(kept, VR_SERVER), "%AttFieldName = 'A'");
  EXPECT_EQ(uds_get_nrows(ValidRuleValues(kept)), 2);
  EXPECT_EQ(kvoFindValidRuleByName(window, "NEW"), current);
}

}  // namespace
