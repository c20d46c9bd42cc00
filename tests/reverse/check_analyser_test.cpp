// The check-constraint analyser: shapes that become valid values or limits, shapes that
// stay text, and texts that end too early.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "reverse/import_fixture.h"

namespace reverse_test {
namespace {

struct Analysed {
  int result;
  bool taken;
  std::vector<std::string> values;
  std::string minimum, maximum;
  uint32_t flags;
};

Analysed analyse(const char* text, const char* column) {
  sql_import_check_make();
  Analysed a{};
  a.result = sql_import_check_analyse(text, column);
  CheckRule* rule = sql_import_check_take();
  a.taken = rule != nullptr;
  if (rule) {
    for (int i = 0; rule->validValues && i < uds_get_nslots(rule->validValues); ++i)
      if (UdsRow row = uds_row_by_index(rule->validValues, i))
        a.values.push_back(reinterpret_cast<const char*>(uds_row_val(0, row)));
    a.minimum = rule->minimum ? rule->minimum : "";
    a.maximum = rule->maximum ? rule->maximum : "";
    a.flags = rule->flags;
  }
  sql_import_check_free();
  return a;
}

TEST(CheckAnalyser, RecognisedShapesGiveValuesOrLimits) {
  struct Case {
    const char* label;
    const char* text;
    const char* column;
    std::vector<std::string> values;
    std::string minimum, maximum;
    uint32_t flags;
  } cases[] = {
      {"IN list", "STATUS IN ('A', 'B', 'C')", "STATUS", {"A", "B", "C"}, "", "", 96},
      {"BETWEEN", "QTY BETWEEN 1 AND 100", "QTY", {}, "1", "100", 32},
      {">= and <=", "QTY >= 1 and QTY <= 100", "QTY", {}, "1", "100", 0},
      {"> alone", "QTY > 0", "QTY", {}, "", "0", 8},
      {"= or =", "CODE = 'X' or CODE = 'Y'", "CODE", {"X", "Y"}, "", "", 96},
      {"doubled quote", "NAME IN ('It''s', 'x')", "NAME", {"It's", "x"}, "", "", 96},
      {"quoted column", "\"QTY\" BETWEEN 1 AND 2", "QTY", {}, "1", "2", 32},
  };
  for (const Case& c : cases) {
    Analysed a = analyse(c.text, c.column);
    EXPECT_EQ(a.result, 1) << c.label;
    ASSERT_TRUE(a.taken) << c.label;
    EXPECT_EQ(a.values, c.values) << c.label;
    EXPECT_EQ(a.minimum, c.minimum) << c.label;
    EXPECT_EQ(a.maximum, c.maximum) << c.label;
    EXPECT_EQ(a.flags, c.flags) << c.label;
  }
}

TEST(CheckAnalyser, OtherShapesAndCutTextsGiveNothing) {
  struct Case {
    const char* label;
    const char* text;
    const char* column;
    int result;
    bool taken;
  } cases[] = {
      {"one value is no list", "CODE = 'X'", "CODE", 1, false},
      {"text after the list", "QTY IN (1, 2) AND X = 3", "QTY", 0, false},
      {"another column", "PRICE > 0", "QTY", 0, false},
      {"unterminated quote", "STATUS IN ('A", "STATUS", 0, false},
      {"list without closing parenthesis", "STATUS IN ('A', 'B'", "STATUS", 0, false},
      {"list cut after a comma", "STATUS IN (1,", "STATUS", 0, false},
      {"BETWEEN without AND", "QTY BETWEEN 1 OR 2", "QTY", 0, false},
      {"a minimum and a list", "QTY >= 1 and QTY = 2 or QTY = 3", "QTY", 0, false},
  };
  for (const Case& c : cases) {
    Analysed a = analyse(c.text, c.column);
    EXPECT_EQ(a.result, c.result) << c.label;
    EXPECT_EQ(a.taken, c.taken) << c.label;
  }
}

// Texts the analysis gives up on part way free what they read (the test's leak check sees
// it), also when a second analysis follows a failed one without a fresh working rule.
TEST(CheckAnalyser, AFailedAnalysisKeepsNothingItRead) {
  struct Case {
    const char* label;
    std::vector<const char*> texts;  // analysed one after the other on one working rule
  } cases[] = {
      {"a list after a failed bound", {"C = 1 or C >= 2 and C IN (3)"}},
      {"a list analysed after a failed analysis", {"C >= 1 and C = 2", "C IN ('a', 'b')"}},
      {"a range after a failed bound", {"C = 1 or C >= 2 and C BETWEEN 1 AND 2"}},
  };
  for (const Case& c : cases) {
    sql_import_check_make();
    for (const char* text : c.texts) EXPECT_EQ(sql_import_check_analyse(text, "C"), 0) << c.label;
    EXPECT_EQ(sql_import_check_take(), nullptr) << c.label;
    sql_import_check_free();
  }
}

// A long chain of joined comparisons is walked term after term: the fixture's 10,001 terms
// "C = 1 or ..." give 10,001 valid values, and a chain of limits joined by "and" is as good
// as two of them.
TEST(CheckAnalyser, ALongChainOfComparisonsIsAnalysedWhole) {
  std::ifstream in(std::string(KELVO_FIXTURES) + "/found-inputs/check-or-chain-90k.txt",
                   std::ios::binary);
  ASSERT_TRUE(in);
  std::string chain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  while (!chain.empty() && (chain.back() == '\n' || chain.back() == '\r')) chain.pop_back();
  sql_import_check_make();
  EXPECT_EQ(sql_import_check_analyse(chain.c_str(), "C"), 1);
  CheckRule* rule = sql_import_check_take();
  ASSERT_NE(rule, nullptr);
  ASSERT_NE(rule->validValues, nullptr);
  EXPECT_EQ(uds_get_nrows(rule->validValues), 10001);
  sql_import_check_free();

  std::string limits = "C >= 1";
  for (int i = 0; i < 5000; ++i) limits += " and (C <= 9";
  limits += std::string(5000, ')');
  Analysed a = analyse(limits.c_str(), "C");
  EXPECT_EQ(a.result, 0);  // a second maximum mixes the shapes
  Analysed two = analyse("C >= 1 and (C <= 9)", "C");
  EXPECT_EQ(two.result, 1);
  EXPECT_EQ(two.minimum, "1");
  EXPECT_EQ(two.maximum, "9");
}

TEST(CheckAnalyser, AnUnnamedCheckIsNamedAfterTheRuleTablesSlots) {
  hstring name = sql_import_check_rule_name(nullptr, DBMS_SMARTSTAR, 4);
  EXPECT_STREQ(name, "VALID_RULE5");
  mem_free(name);
  name = sql_import_check_rule_name("CK_QTY", DBMS_SMARTSTAR, 4);
  EXPECT_STREQ(name, "CK_QTY");
  mem_free(name);
}

// One bound after its operator: the value, its quotes, and the rest after the joiner
// without its parentheses.
TEST(CheckAnalyser, ABoundIsReadWithWhatFollowsItsJoiner) {
  struct Case {
    const char* text;
    const char* joiner;
    int ok, more, quoted;
    const char* value;
    const char* rest;
  } cases[] = {
      {"= 5", "or", 1, 0, 0, "5", nullptr},
      {"= 'A' OR (C = 'B')", "or", 1, 1, 1, "A", "C = 'B'"},
      {">= 1 and C <= 9", "and", 1, 1, 0, "1", "C <= 9"},
      {"= 5 xor 6", "or", 0, 0, 0, nullptr, nullptr},
      {"=", "or", 0, 0, 0, nullptr, nullptr},
  };
  for (const Case& c : cases) {
    int ok = -1, more = -1, quoted = -1;
    hstring value = nullptr;
    const char* op = c.text[0] == '>' ? ">=" : "=";
    hstring rest = sql_import_check_read_bound(c.text, op, c.joiner, &ok, &more, &value, &quoted);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(more, c.more) << c.text;
    EXPECT_EQ(quoted, c.quoted) << c.text;
    EXPECT_EQ(value ? std::string(value) : "<none>", c.value ? c.value : "<none>") << c.text;
    EXPECT_EQ(rest ? std::string(rest) : "<none>", c.rest ? c.rest : "<none>") << c.text;
    mem_free(value);
    mem_free(rest);
  }
}

}  // namespace
}  // namespace reverse_test
