// Validation rules in DDL per target: the built expressions (values, bounds, NOT, quoting),
// the CHECK constraints of columns with their counted names, the CREATE RULE objects with
// their sp_bindrule bindings, the table checks; deleting a rule leaves nothing referring to
// it; and a DB2/CS script whose checks the real engines enforce.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domains/coldom.h"
#include "domains/coldom_types.h"
#include "domains/rules.h"
#include "kelvo/defaults.h"
#include "kelvo/diagram_state.h"
#include "kelvo/rules.h"
#include "kelvo/table_runtime.h"
#include "model/attribute.h"
#include "model/lookups.h"
#include "model/model_records.h"
#include "schemagen/ddl_fixture.h"
#include "support/live_engines.h"
#include "support/odbc_env.h"
#include "support/read_file.h"
#include "templates/expander.h"

namespace schemagen_test {
namespace {

// What a rule holds: valid values, or bounds, or a free expression, and its flags.
struct Spec {
  // Filled by position in the cases, so {{}, "1", "10", nullptr, true} is no values, a range of 1
  // to 10, no free expression, and negated. Trailing members that are left out keep their
  // defaults.
  std::vector<std::string> values;
  const char* min = nullptr;
  const char* max = nullptr;
  const char* expression = nullptr;
  bool negate = false;
  // True asks for a CHECK constraint where the target could also bind a rule object; false asks
  // for the bound form.
  bool check = false;
};

// Starts each test from a generated diagram whose tables the tests address by name, and gives
// helpers that make a rule, attach it to columns and search the written script.
class RuleDdl : public DdlTest {
 protected:
  void SetUp() override {
    DdlTest::SetUp();
    Generated(2);
    // Triggers are switched off so that the script searched by the tests holds no trigger text.
    Option("SGO_TRIGGERS", 0);
  }
  // Walks the diagram's entity list and returns the first match, or null when no entity has that
  // name.
  EntityRecord* Named(const char* name) {
    for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
      if (std::string(EntGetName(e)) == name) return e;
    return nullptr;
  }
  // Makes the rule from a Spec. Members that are not set are still written, as null or 0, so the
  // rule's state comes from the Spec in full.
  UdsRow Rule(const char* name, const Spec& s) {
    UdsRow rule = kvoValidRuleAdd(window, name, 0, 0);
    if (!s.values.empty()) {
      UdsTable* values = kvoValidRuleGetValidValuesHandle(window, rule);
      for (const std::string& v : s.values)
        kvoValidValueSetServer(window, kvoAddValidValue(window, values, 0), v.c_str());
    }
    kvoValidRuleSetMinValue(window, rule, s.min);
    kvoValidRuleSetMaxValue(window, rule, s.max);
    kvoValidRuleSetServerExpr(window, rule, s.expression);
    kvoValidRuleSetNot(window, rule, s.negate);
    // The sense is reversed here: check true stores 0, and check false stores 1, which selects
    // binding by sp_bindrule on the targets that have it.
    kvoValidRuleSetGenAsSPBind(rule, s.check ? 0 : 1);
    return rule;
  }
  // Splits "T00001.C3" at the dot into table T00001 and physical column name C3. A failed lookup
  // is recorded by EXPECT, which does not stop the test, so the code goes on with null and the
  // caller must be ready for it.
  AttributeRecord* Column(const std::string& spec, EntityRecord** table_out = nullptr) {
    size_t dot = spec.find('.');
    EntityRecord* table = Named(spec.substr(0, dot).c_str());
    EXPECT_NE(table, nullptr) << spec;
    AttributeRecord* att =
        table ? kvoFindEAByPhysName(table, spec.substr(dot + 1).c_str()) : nullptr;
    EXPECT_NE(att, nullptr) << spec;
    if (table_out) *table_out = table;
    return att;
  }
  // Attaches the rule to each listed column by storing the rule's row address in the column's
  // local domain set, which is made if the column has none. The rule must therefore exist for as
  // long as the columns refer to it.
  void Give(UdsRow rule, const std::vector<std::string>& columns) {
    for (const std::string& c : columns) {
      EntityRecord* table = nullptr;
      if (AttributeRecord* att = Column(c, &table))
        ColDomSetHandle(AttGetOrCreateLocalColDom(att, table), CDT_VALIDATION,
                        reinterpret_cast<intptr_t>(rule), 1);
    }
  }
  static bool Has(const std::string& script, const std::string& piece) {
    return script.find(piece) != std::string::npos;
  }
  // Copies the text and frees the original with kvoFreeMem. Null reads as an empty string here, so
  // a test using it can't tell the two apart.
  static std::string Take(char* text) {
    std::string out = text ? text : "";
    kvoFreeMem(text);
    return out;
  }
};

// Expands rules that are attached to no column, so the column marker stays in the result:
// %AttFieldName for a CHECK and @col for a bound rule. The cases change one thing at a time:
// target, version, negation, bounds or quotes.
TEST_F(RuleDdl, BuiltExpressionsFollowTheTargetAndTheRule) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    Spec spec;
    const char* expected;
  } cases[] = {
      {"values quoted when not numbers",
       DBMS_ORACLE,
       7,
       {{"A", "B"}},
       "%AttFieldName IN ('A', 'B')"},
      {"numbers bare", DBMS_ORACLE, 7, {{"1", "2"}}, "%AttFieldName IN (1, 2)"},
      {"Access leaves out the column", DBMS_ACCESS, 2, {{"1", "2"}}, "IN (1, 2)"},
      {"bound rule of SQL Server", DBMS_SQLSERVER, 6, {{"A", "B"}}, "@col IN ('A', 'B')"},
      {"CHECK rule of SQL Server",
       DBMS_SQLSERVER,
       6,
       {{"A"}, nullptr, nullptr, nullptr, false, true},
       "%AttFieldName IN ('A')"},
      {"SQL Server 4 always binds",
       DBMS_SQLSERVER,
       4,
       {{"A"}, nullptr, nullptr, nullptr, false, true},
       "@col IN ('A')"},
      {"NOT IN",
       DBMS_DB2CS,
       2,
       {{"A", "B"}, nullptr, nullptr, nullptr, true},
       "%AttFieldName NOT IN ('A', 'B')"},
      {"range", DBMS_DB2CS, 2, {{}, "1", "10"}, "%AttFieldName BETWEEN 1 AND 10"},
      {"NOT range",
       DBMS_DB2CS,
       2,
       {{}, "1", "10", nullptr, true},
       "%AttFieldName NOT BETWEEN 1 AND 10"},
      {"minimum", DBMS_DB2CS, 2, {{}, "1"}, "%AttFieldName >= 1"},
      {"NOT minimum", DBMS_ORACLE, 7, {{}, "5", nullptr, nullptr, true}, "%AttFieldName < 5"},
      {"maximum", DBMS_ORACLE, 7, {{}, nullptr, "9"}, "%AttFieldName <= 9"},
      {"TERADATA 1 without the column", DBMS_TERADATA, 1, {{}, "1", "10"}, "BETWEEN 1 AND 10"},
      {"Progress joins with or",
       DBMS_PROGRESS,
       8,
       {{"1", "2"}},
       "%AttFieldName = 1 or %AttFieldName = 2"},
      // A quote inside a value or a bound is doubled; a value already in quotes is kept.
      {"value with a quote", DBMS_ORACLE, 7, {{"O'Neil"}}, "%AttFieldName IN ('O''Neil')"},
      {"bound with a quote", DBMS_ORACLE, 7, {{}, "O'Neil"}, "%AttFieldName >= 'O''Neil'"},
      {"quoted value kept", DBMS_ORACLE, 7, {{"'x'", "y"}}, "%AttFieldName IN ('x', 'y')"},
      {"quoted bound kept",
       DBMS_ORACLE,
       7,
       {{}, "'a'", "'z'"},
       "%AttFieldName BETWEEN 'a' AND 'z'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Target(c.dbms, c.version);
    UdsRow rule = Rule("R", c.spec);
    // The second argument 1 asks for the server side. For {"O'Neil"} on ORACLE the value is not a
    // number, so it is put in quotes and its inner quote doubled, giving 'O''Neil'; the value 'x',
    // already quoted, stays as it is.
    EXPECT_EQ(Take(DomainGetExpandedRule(rule, 1, nullptr, nullptr, c.dbms, 0)), c.expected);
    // Removed at the end of each round because the next case makes another rule with the same name
    // "R".
    kvoDeleteValidationRule(window, rule);
  }
}

TEST_F(RuleDdl, ExplicitQuotingAndTheServerSideFlag) {
  Target(DBMS_ORACLE, 7);
  UdsRow rule = Rule("R", {{"A", "B"}});
  // -1 means no explicit choice has been made, and quoting then depends on the values: A and B
  // would be quoted. Storing 0 is a choice and turns the quotes off even for these non-numbers.
  EXPECT_EQ(kvoValidRuleGetQuote(window, rule, 0), -1);
  kvoValidRuleSetQuote(window, rule, 0);
  EXPECT_EQ(kvoValidRuleGetQuote(window, rule, 0), 0);
  EXPECT_EQ(Take(DomainGetExpandedRule(rule, 1, nullptr, nullptr, DBMS_ORACLE, 0)),
            "%AttFieldName IN (A, B)");
  // After this the rule is no longer a server rule, so its server expression expands to nothing
  // although its values are still stored.
  kvoValidRuleUpdateTypeServer(rule, 0);
  EXPECT_EQ(Take(DomainGetExpandedRule(rule, 1, nullptr, nullptr, DBMS_ORACLE, 0)), "");
  Give(rule, {"T00001.C3"});
  EXPECT_FALSE(Has(Script(), "CHECK")) << "a rule that is not a server rule writes nothing";
}

// Gives one minimum rule to column C3 and looks at the whole script. The expected pieces include
// line breaks and indents, so a change in layout fails the test as well as a change in wording.
TEST_F(RuleDdl, ColumnChecksPerTarget) {
  struct Case {
    const char* label;
    DbmsId dbms;
    int32_t version;
    Spec spec;
    // Pieces that must be found, then pieces that must not. The second list is what shows that a
    // target writes one form and not both, for example sp_bindrule without any CHECK.
    std::vector<std::string> present, absent;
  } cases[] = {
      {"DB2/CS leading name",
       DBMS_DB2CS,
       2,
       {{}, "1"},
       {"INTEGER\r\n" + std::string(35, ' ') + "CONSTRAINT POS\r\n" + std::string(42, ' ') +
        "CHECK (C3 >= 1)"},
       {"sp_bindrule"}},
      {"SQL Server 6 binds",
       DBMS_SQLSERVER,
       6,
       {{}, "1"},
       {"CREATE RULE POS\r\n\tAS @col >= 1", "exec sp_bindrule POS, 'T00001.C3'"},
       {"CHECK"}},
      {"SQL Server 6 CHECK when asked",
       DBMS_SQLSERVER,
       6,
       {{}, "1", nullptr, nullptr, false, true},
       {"CHECK (C3 >= 1)"},
       {"CREATE RULE", "sp_bindrule"}},
      {"SYBASE 4 binds a CHECK rule too",
       DBMS_SYBASE,
       4,
       {{}, "1", nullptr, nullptr, false, true},
       {"CREATE RULE POS", "exec sp_bindrule POS, 'T00001.C3'"},
       {"CHECK ("}},
      {"ORACLE 6 trailing name",
       DBMS_ORACLE,
       6,
       {{}, "1"},
       {"CHECK (C3 >= 1)\r\n" + std::string(42, ' ') + "CONSTRAINT POS"},
       {}},
      {"Paradox writes none", DBMS_PARADOX, 5, {{}, "1"}, {}, {"CHECK", "RULE"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Options are shared between the cases, so each starts from the defaults; this must come
    // before the two options below, or it would undo them.
    SchemaGenOptionsSetDefaults();
    Option("SGO_TRIGGERS", 0);
    Option("SGO_CONSTRAINT_NAMES", 1);
    Target(c.dbms, c.version);
    UdsRow rule = Rule("POS", c.spec);
    Give(rule, {"T00001.C3"});
    std::string script = Script();
    for (const std::string& p : c.present) EXPECT_TRUE(Has(script, p)) << p << "\n" << script;
    for (const std::string& a : c.absent) EXPECT_FALSE(Has(script, a)) << a << "\n" << script;
    kvoDeleteValidationRule(window, rule);
  }
}

// One rule on three columns names R, R2, R3, and the next run goes on with R4; DB2/CS and
// SYBASE refuse two constraints of one name, so they count too.
TEST_F(RuleDdl, ConstraintNamesCountOnAcrossRuns) {
  // The targets put the name before the CHECK or after it, yet the same search text works for all
  // four because it looks for the name and the line end alone.
  struct Case {
    DbmsId dbms;
    int32_t version;
  } cases[] = {{DBMS_ORACLE, 7}, {DBMS_DB2CS, 2}, {DBMS_SYBASE, 11}, {DBMS_INTERBASE, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dbms);
    Target(c.dbms, c.version);
    Option("SGO_CONSTRAINT_NAMES", 1);
    // The last flag asks for a CHECK, since a bound rule would be written once as an object and
    // would leave no constraint names to count.
    UdsRow rule = Rule("R", {{}, "1", nullptr, nullptr, false, true});
    Give(rule, {"T00001.C3", "T00001.C7", "T00002.C3"});
    std::string first = Script();
    // The line end is part of each piece: without it "CONSTRAINT R" would also be found inside
    // "CONSTRAINT R2" and the first name would not be proved.
    for (const char* name : {"CONSTRAINT R\r\n", "CONSTRAINT R2\r\n", "CONSTRAINT R3\r\n"})
      EXPECT_TRUE(Has(first, name)) << name << "\n" << first;
    // The second run of the same diagram names its first constraint R4, so the count lives on
    // after a script is finished and does not start again at R.
    EXPECT_TRUE(Has(Script(), "CONSTRAINT R4\r\n"));
    kvoDeleteValidationRule(window, rule);
  }
}

// Attaches a free expression to the table instead of a column. The expression names its columns
// directly, so no column marker has to be replaced.
TEST_F(RuleDdl, TableCheckGoesInsideCreateTable) {
  Target(DBMS_DB2CS, 2);
  Option("SGO_PK_IN_CREATE", 1);
  UdsRow rule = Rule("T1", {{}, nullptr, nullptr, "C3 < C7"});
  kvoAddNewTableConstraint(window, Named("T00001"), 0, rule);
  std::string script = Script();
  size_t check = script.find("CHECK (C3 < C7)");
  ASSERT_NE(check, std::string::npos) << script;
  // The first ");" in the script closes the first CREATE TABLE, so a check found before it was
  // written inside that statement and not added later.
  EXPECT_LT(check, script.find(");")) << "inside the first CREATE TABLE\n" << script;
}

// DB2 3 gets the rule's name in a VALIDPROC clause after the closing parenthesis; the expression
// C3 < C7 is not what the test looks for.
TEST_F(RuleDdl, Db2TableRuleFollowsTheParentheses) {
  Target(DBMS_DB2, 3);
  UdsRow rule = Rule("TR", {{}, nullptr, nullptr, "C3 < C7"});
  kvoAddNewTableConstraint(window, Named("T00001"), 0, rule);
  std::string script = Script();
  EXPECT_TRUE(Has(script, ")\r\nVALIDPROC TR")) << script;
}

// Ingres takes rules as integrities after the table: a column's and the table's each make
// a statement of their own; from version 1 a rule flagged as a constraint goes inline and
// makes no integrity.
TEST_F(RuleDdl, IngresIntegritiesFollowTheTable) {
  // Both rules leave the check flag off, so they begin in the form that is written as a separate
  // integrity; the flag is turned round further down for the second half.
  UdsRow pos = Rule("POS", {{}, "1"});
  UdsRow order = Rule("ORD", {{}, nullptr, nullptr, "C3 < C7"});
  Give(pos, {"T00001.C3"});
  kvoAddNewTableConstraint(window, Named("T00001"), 0, order);
  Target(DBMS_INGRES, 0);
  std::string script = Script();
  size_t table = script.find("CREATE TABLE T00001");
  size_t column = script.find("CREATE INTEGRITY ON T00001");
  ASSERT_NE(column, std::string::npos) << script;
  // An integrity refers to its table, so the table has to be created first.
  EXPECT_LT(table, column) << script;
  EXPECT_TRUE(Has(script, "IS C3 >= 1;")) << script;
  EXPECT_TRUE(Has(script, "IS C3 < C7;")) << script;
  // Searches on from the table's rule, which is written last. Finding one more CREATE INTEGRITY
  // after it would mean that a rule had been written twice.
  EXPECT_EQ(script.find("CREATE INTEGRITY", script.find("IS C3 < C7;")), std::string::npos)
      << "one integrity per rule\n"
      << script;
  // Storing 0 flags both rules as constraints, and with version 1 as the target the same diagram
  // must then give no integrity at all.
  kvoValidRuleSetGenAsSPBind(pos, 0);
  kvoValidRuleSetGenAsSPBind(order, 0);
  Target(DBMS_INGRES, 1);
  script = Script();
  EXPECT_FALSE(Has(script, "CREATE INTEGRITY")) << script;
}

// An outside caller's table gets a row per check constraint; a table without any gets none,
// its list made all the same.
TEST_F(RuleDdl, TableConstraintRowsForOutsideCallers) {
  KvoRtTable* rt = kvoRtCreate("constraints");
  // The columns of the caller's table are matched with their types by position; cols keeps the
  // index that each one was given, and the checks below read through it.
  const char* names[] = {"Name", "System Name", "String", "Value Object", "Number", "Copy"};
  int types[] = {KVO_RT_TEXT,   KVO_RT_TEXT,   KVO_RT_TEXT,
                 KVO_RT_OBJECT, KVO_RT_NUMBER, KVO_RT_NUMBER};
  int cols[6];
  for (int i = 0; i < 6; ++i) cols[i] = kvoRtAddColumn(rt, names[i], types[i]);
  EntityRecord* table = Named("T00002");
  // Returns 1 when the table has no constraints and 0 once rows were written, so the result is not
  // a count. The check after it shows that the call itself made the entity's empty list.
  EXPECT_EQ(kvoGetTableConstraints(window, table, rt, 0), 1);
  EXPECT_NE(table->check_constraints, nullptr);
  EXPECT_EQ(kvoRtRowCount(rt), 0);
  UdsRow a = Rule("A", {{}, nullptr, nullptr, "C3 < C7"});
  UdsRow b = Rule("B", {{}, "1"});
  kvoAddNewTableConstraint(window, table, 0, a);
  kvoAddNewTableConstraint(window, table, 0, b);
  EXPECT_EQ(kvoGetTableConstraints(window, table, rt, 0), 0);
  ASSERT_EQ(kvoRtRowCount(rt), 2);
  UdsRow rules[] = {a, b};
  // The rows come in the order in which the constraints were added. The system name stays 0, and
  // the object column holds the address of the rule's row, so the caller can get back to the rule
  // itself.
  for (int r = 0; r < 2; ++r) {
    EXPECT_STREQ(reinterpret_cast<const char*>(kvoRtGetValue(rt, r, cols[0])), "Table Constraint");
    EXPECT_EQ(kvoRtGetValue(rt, r, cols[1]), 0);
    EXPECT_STREQ(reinterpret_cast<const char*>(kvoRtGetValue(rt, r, cols[2])), "Validation Rule");
    EXPECT_EQ(kvoRtGetValue(rt, r, cols[3]), reinterpret_cast<intptr_t>(rules[r]));
  }
  kvoRtDelete(rt);
}

// Refers to one rule from a table, a column and a domain, checks that all three are reported, then
// deletes the rule and checks that the places which held it are empty.
TEST_F(RuleDdl, DeletingARuleLeavesNoReferenceToIt) {
  UdsRow rule = Rule("R", {{}, "1"});
  Give(rule, {"T00001.C3"});
  EntityRecord* table = Named("T00001");
  kvoAddNewTableConstraint(window, table, 0, rule);
  // Added a second time on purpose: the table now holds the rule twice, and the list of tables
  // must still name it once.
  kvoAddNewTableConstraint(window, table, 0, rule);
  ColDoms* sets = Sets();
  ColDom* domain = ColDomNewOverride(sets);
  ColDomSetHandle(domain, CDT_VALIDATION, reinterpret_cast<intptr_t>(rule), 1);
  ASSERT_TRUE(ValidRuleIsUsed(rule, nullptr));
  // A table holding the rule twice is listed once.
  auto count = [](UdsTable* list) {
    // Counts the rows and deletes the list, which the caller owns. A null list gives -1, so a
    // missing list is not mistaken for an empty one, which gives 0.
    int32_t n = list ? uds_get_nrows(list) : -1;
    uds_delete(list);
    return n;
  };
  EXPECT_EQ(count(ValidationGetTableReferences(rule, window)), 1);
  EXPECT_EQ(count(ValidationGetColumnReferences(rule, window, 1)), 1);
  // With 0 as the last argument the column's rule is not listed, while 1 lists it. The rule sits
  // in the column's local set, so the flag decides whether such local uses are counted.
  EXPECT_EQ(count(ValidationGetColumnReferences(rule, window, 0)), 0);
  EXPECT_EQ(count(ValidationGetDomainReferences(rule, window, 1)), 1);
  kvoDeleteValidationRule(window, rule);
  EXPECT_EQ(count(ValidationGetTableReferences(rule, window)), 0);
  // Both entries referred to the deleted rule, so the list became empty and was dropped, leaving
  // null instead of a list without rows.
  EXPECT_EQ(table->check_constraints, nullptr);
  EXPECT_EQ(ColDomGetHandle(domain, CDT_VALIDATION, nullptr, nullptr, nullptr), 0);
  EntityRecord* owner = nullptr;
  AttributeRecord* att = Column("T00001.C3", &owner);
  // Reads through the same call that attached the rule, so it looks at the column's own set; a
  // handle of 0 means no rule.
  EXPECT_EQ(ColDomGetHandle(AttGetOrCreateLocalColDom(att, owner), CDT_VALIDATION, nullptr, nullptr,
                            nullptr),
            0);
  EXPECT_EQ(kvoValidationRulesGetCount(window), 0);
}

TEST_F(RuleDdl, AReferencePastTheRuleTableIsNoRule) {
  UdsRow rule = Rule("R", {{}, "1"});
  // References are positions in the table set here. With one rule, 0 is the only valid position,
  // and 1, -1 and 0x7FFF must give null and not read outside the table.
  ValidRulesSetStreamTable(ValidRulesGet(window));
  EXPECT_EQ(ValidRuleResolveRef(0), rule);
  EXPECT_EQ(ValidRuleResolveRef(1), nullptr);
  EXPECT_EQ(ValidRuleResolveRef(-1), nullptr);
  EXPECT_EQ(ValidRuleResolveRef(0x7FFF), nullptr);
  // The table was set without any window, so it is shared state; it is cleared so that later
  // lookups do not use this diagram's rules.
  ValidRulesSetStreamTable(nullptr);
}

// The brackets around the macro make an empty result visible: a column with a rule gives [POS],
// and one without a rule gives [] and not the macro's own text.
TEST_F(RuleDdl, ColumnRuleMacroNamesTheRule) {
  Target(DBMS_ORACLE, 7);
  Give(Rule("POS", {{}, "1"}), {"T00001.C3"});
  EntityRecord* table = nullptr;
  AttributeRecord* att = Column("T00001.C3", &table);
  EXPECT_EQ(Take(tmpl_expand(kvostr_dup(""), "[%ColRule]", table, nullptr, DBMS_ORACLE, att,
                             nullptr, nullptr)),
            "[POS]");
  AttributeRecord* bare = Column("T00001.C4");
  EXPECT_EQ(Take(tmpl_expand(kvostr_dup(""), "[%ColRule]", table, nullptr, DBMS_ORACLE, bare,
                             nullptr, nullptr)),
            "[]");
}

// A user datatype holds the rule itself and no column does. InterBase writes the check with VALUE
// in place of a column name, while SQL Server binds the rule to the datatype's name.
TEST_F(RuleDdl, UserDatatypeCarriesItsRule) {
  struct Case {
    DbmsId dbms;
    int32_t version;
    const char* present;
  } cases[] = {
      {DBMS_INTERBASE, 4, "CHECK (VALUE >= 1)"},
      {DBMS_SQLSERVER, 6, "exec sp_bindrule POS, POSINT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.present);
    Target(c.dbms, c.version);
    // Needed for the script to use the user datatype by name; the rule is attached to that
    // datatype's domain set below.
    Option("SGO_USE_UDD", 1);
    ColDom* udd = Udd("POSINT", "INTEGER", 0);
    UdsRow rule = Rule("POS", {{}, "1"});
    ColDomSetHandle(udd, CDT_VALIDATION, reinterpret_cast<intptr_t>(rule), 1);
    std::string script = Script();
    EXPECT_TRUE(Has(script, c.present)) << script;
    kvoDeleteValidationRule(window, rule);
  }
}

// The "Check" property of a column: its text (an expression, then after code 6 a rule
// name) finds or makes the rule, the column's checks come from it, and the physical values
// report it as the text again, or as the rule itself where the target binds rules.
TEST_F(RuleDdl, CheckPropertyMakesTheRuleAndReportsIt) {
  Target(DBMS_DB2CS, 2);
  EntityRecord* table = nullptr;
  AttributeRecord* att = Column("T00001.C3", &table);
  ColDom* set = AttGetOrCreateLocalColDom(att, table);
  // The text is split at code 6 into the expression C3 > 0 and the name POS. In the literal, P
  // ends the hex escape because it is no hex digit; a rule name beginning with A to F would have
  // to start a new literal.
  kvoSetDomainPV(window, set, "Check", reinterpret_cast<intptr_t>("C3 > 0\x06POS"), att, table,
                 DBMS_DB2CS);
  UdsRow rule = kvoFindValidRuleByName(window, "POS");
  ASSERT_NE(rule, nullptr);
  // The column's own name was replaced by the marker on the way in, so the stored rule isn't tied
  // to C3; the script puts the name back for the column it writes.
  EXPECT_STREQ(ValidRuleText(rule, VR_SERVER), "%AttFieldName > 0");
  EXPECT_TRUE(Has(Script(), "CHECK (C3 > 0)"));
  // Reads the column's physical values for one target. The return value is the object in the
  // "Validation" row, or 0 if there is none, and text is written only if a "Check" row with a copy
  // is found.
  auto reported = [&](DbmsId dbms, int32_t version, std::string* text) {
    Target(dbms, version);
    KvoRtTable* rt = kvoRtCreate("values");
    const char* names[] = {"Name", "String", "Value Object", "Number", "Copy"};
    int types[] = {KVO_RT_TEXT, KVO_RT_TEXT, KVO_RT_OBJECT, KVO_RT_NUMBER, KVO_RT_NUMBER};
    for (int i = 0; i < 5; ++i) kvoRtAddColumn(rt, names[i], types[i]);
    kvoDomainGetPhysicalPVs(window, set, rt, 1, att, table, dbms);
    intptr_t object = 0;
    for (int r = 0; r < kvoRtRowCount(rt); ++r) {
      std::string name = reinterpret_cast<const char*>(kvoRtGetValue(rt, r, 0));
      // Column 4 is "Copy": when it is set, column 3 holds the address of a text made for the
      // caller, which has to be freed here because deleting the table would not be relied on to do
      // it.
      if (name == "Check" && kvoRtGetValue(rt, r, 4)) {
        auto copy = reinterpret_cast<char*>(kvoRtGetValue(rt, r, 3));
        *text = copy;
        kvoFreeMem(copy);
      }
      if (name == "Validation") object = kvoRtGetValue(rt, r, 2);
    }
    kvoRtDelete(rt);
    return object;
  };
  std::string text;
  EXPECT_EQ(reported(DBMS_ORACLE, 7, &text), 0);
  EXPECT_EQ(text, "C3 > 0\x06POS");
  // The call below leaves text alone when no "Check" text is reported, so the ORACLE result must
  // be cleared first or it would be taken for SQL Server's.
  text.clear();
  EXPECT_EQ(reported(DBMS_SQLSERVER, 6, &text), reinterpret_cast<intptr_t>(rule));
  EXPECT_EQ(text, "");
  // Clearing the property takes the rule off the column's set, which then reports a handle of 0.
  kvoClearDomainPV(window, set, "Check");
  EXPECT_EQ(ColDomGetHandle(set, CDT_VALIDATION, nullptr, nullptr, nullptr), 0);
}

// ---- On the engines ----

std::string Trim(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

// Adds a script file in a temporary directory and runs it on real engines, which shows that the
// checks are accepted and enforced and not merely that their text looks right.
class RuleDdlLive : public RuleDdl {
 protected:
  // The DB2/CS script: C3 at least 1 and C1 A or B in T00001, C7 outside 1 to 10 in
  // T00002, and T00001's C3 below its C7.
  std::string WriteScript() {
    Target(DBMS_DB2CS, 2);
    Option("SGO_PK_IN_CREATE", 1);
    Option("SGO_CONSTRAINT_NAMES", 1);
    Give(Rule("POS", {{}, "1"}), {"T00001.C3"});
    Give(Rule("AB", {{"A", "B"}}), {"T00001.C1"});
    Give(Rule("OUT", {{}, "1", "10", nullptr, true}), {"T00002.C7"});
    kvoAddNewTableConstraint(window, Named("T00001"), 0,
                             Rule("T1", {{}, nullptr, nullptr, "C3 < C7"}));
    std::string path = dir_.file("rules.sql");
    EXPECT_EQ(SchemaGenToFile(path.c_str(), kSchemaModeGenerate, nullptr, nullptr), 1);
    return path;
  }
  kvo_test::TempDir dir_{"kelvo-rule-ddl"};
};

// Each refused insert, then the rows that are stored.
const char* const kRefused[] = {
    "INSERT INTO T00001 (T00001_ID, C1, C3, C7) VALUES (1, 'A', 0, 5)",
    "INSERT INTO T00001 (T00001_ID, C1, C3, C7) VALUES (2, 'C', 1, 5)",
    "INSERT INTO T00002 (T00002_ID, C7) VALUES (3, 5)",
    "INSERT INTO T00001 (T00001_ID, C1, C3, C7) VALUES (4, 'A', 5, 2)",
};
// Both rows lie right at the edges of the rules: C3 = 1 just meets the minimum and is below C7 =
// 5, and C7 = 11 is the first whole number above the excluded range 1 to 10.
const char kStored[] =
    "INSERT INTO T00001 (T00001_ID, C1, C3, C7) VALUES (10, 'A', 1, 5);"
    "INSERT INTO T00002 (T00002_ID, C7) VALUES (11, 11);";

TEST_F(RuleDdlLive, Db2CsChecksRefuseRowsOnPostgres) {
  kvo_test::PostgresCluster& pg = kvo_test::shared_postgres();
  KVO_LIVE_ENGINE("PostgreSQL", pg.started(), pg.error());
  std::string script = WriteScript();
  ASSERT_TRUE(pg.create_database("db2cs_rules"));
  std::string out;
  // ON_ERROR_STOP makes psql end with a failure status at the first bad statement of the file;
  // without it the script would be run to the end and the status would be 0.
  ASSERT_EQ(kvo_test::run_program(
                {"psql", "-X", "-q", "-h", "127.0.0.1", "-p", std::to_string(pg.port()), "-U",
                 "postgres", "-d", "db2cs_rules", "-v", "ON_ERROR_STOP=1", "-f", script},
                &out),
            0)
      << out << kvo_test::read_file(script);
  // Each row breaks one rule: C3 = 0 is under the minimum, C1 = 'C' is neither A nor B, C7 = 5
  // lies within 1 to 10, and in the last row C3 = 5 is not below C7 = 2.
  for (const char* insert : kRefused) {
    SCOPED_TRACE(insert);
    std::string refusal;
    EXPECT_NE(
        kvo_test::run_program({"psql", "-X", "-q", "-h", "127.0.0.1", "-p",
                               std::to_string(pg.port()), "-U", "postgres", "-d", "db2cs_rules",
                               "-v", "ON_ERROR_STOP=1", "-v", "VERBOSITY=verbose", "-c", insert},
                              &refusal),
        0);
    // The verbose error output includes the SQLSTATE, and 23514 is PostgreSQL's code for a check
    // violation, so a row refused for another reason, such as a missing column, does not pass.
    EXPECT_NE(refusal.find("23514"), std::string::npos) << refusal;
  }
  ASSERT_EQ(pg.psql("db2cs_rules", kStored, &out), 0) << out;
  ASSERT_EQ(
      pg.psql("db2cs_rules",
              "SELECT (SELECT count(*) FROM T00001) || ' ' || (SELECT count(*) FROM T00002)", &out),
      0)
      << out;
  // Each table holds just the one row of kStored, so none of the refused inserts left anything
  // behind.
  EXPECT_EQ(Trim(out), "1 1");
}

TEST_F(RuleDdlLive, Db2CsChecksRefuseRowsOnSqlite) {
  KVO_LIVE_ENGINE("SQLite", kvo_test::run_program({"sqlite3", "-version"}) == 0,
                  "the sqlite3 program is not installed");
  Option("SGO_FK_IN_CREATE", 1);  // SQLite adds no foreign key to a table made
  std::string script = WriteScript();
  std::string db = dir_.file("rules.db"), out;
  // With -bail the sqlite3 program stops at the first error and returns a failure status, so a
  // script that SQLite can't take fails here and not at the inserts.
  ASSERT_EQ(kvo_test::run_program({"sqlite3", "-bail", db, ".read " + script}, &out), 0) << out;
  for (const char* insert : kRefused) {
    SCOPED_TRACE(insert);
    EXPECT_NE(kvo_test::run_program({"sqlite3", "-bail", db, insert}, &out), 0);
    // The message is compared as well as the status, so an insert that fails for another reason
    // does not count as refused by a rule.
    EXPECT_NE(out.find("CHECK constraint failed"), std::string::npos) << out;
  }
  ASSERT_EQ(kvo_test::run_program({"sqlite3", "-bail", db, kStored}, &out), 0) << out;
  ASSERT_EQ(kvo_test::run_program(
                {"sqlite3", db,
                 "SELECT (SELECT count(*) FROM T00001) || ' ' || (SELECT count(*) FROM T00002);"},
                &out),
            0)
      << out;
  EXPECT_EQ(Trim(out), "1 1");
}

}  // namespace
}  // namespace schemagen_test
