// The builder operations for rules, defaults, user datatypes, display formats, triggers,
// procedures and views, replayed against the host's import model, which records what each
// slot was asked.
#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "reverse/catalog_lists.h"
#include "reverse/import_fixture.h"
#include "reverse/import_table.h"

namespace reverse_test {
namespace {

using Model = kvo_host::ImportModel;

// Takes ownership: the string is copied and then freed, so the caller must not use it again. A
// null turns into "<null>", which makes a failed comparison readable.
std::string take(hstring text) {
  std::string out = text ? text : "<null>";
  mem_free(text);
  return out;
}

// The target is read from its end: the last part is the column and the part before it the table.
// With no '.', the whole target names a user datatype.
TEST_F(ImportTest, ADefaultIsBoundToATableColumnOrAUserDatatypeByItsTarget) {
  intptr_t orders = sql_import_add_table("ORDERS", "dbo", 0);
  intptr_t qty = sql_import_add_column(orders, "QTY", "INTEGER", 0, 0, 0);
  intptr_t other = sql_import_add_table("dbo", nullptr, 0);  // a table named like the owner
  intptr_t other_qty = sql_import_add_column(other, "QTY", "INTEGER", 0, 0, 0);
  intptr_t money = sql_import_new_udd("MONEY");
  intptr_t zero = sql_import_find_or_add_default("DF_ZERO", "0", 0, 0);
  struct Case {
    const char* label;
    const char* target;
    intptr_t receives;  // the property object or user datatype that gets the default
  } cases[] = {
      {"table.column", "ORDERS.QTY", O(qty)->domain},
      {"owner.table.column: the owner is no table", "dbo.ORDERS.QTY", O(qty)->domain},
      {"a name without '.' is a user datatype", "MONEY", money},
  };
  // All cases bind the same default, so references left by the previous case are cleared;
  // otherwise a binding that did nothing would still pass.
  for (const Case& c : cases) {
    host_->get(O(qty)->domain)->refs.clear();
    host_->get(money)->refs.clear();
    sql_import_bind_default("DF_ZERO", c.target);
    EXPECT_EQ(
        O(c.receives)->refs.count("Domain Default") ? O(c.receives)->refs.at("Domain Default") : 0,
        zero)
        << c.label;
    // The table called "dbo" also has a QTY column, so taking the first part of "dbo.ORDERS.QTY"
    // for the table would show up here.
    EXPECT_EQ(O(O(other_qty)->domain)->refs.count("Domain Default"), 0u) << c.label;
  }
  // A missing default, table or column binds nothing.
  host_->get(O(qty)->domain)->refs.clear();
  // The targets fail at different points: a known table without the column, an unknown table, and
  // a name without '.' that matches no user datatype.
  for (const char* target : {"ORDERS.NOPE", "NOPE.QTY", "NOPE"})
    sql_import_bind_default("DF_ZERO", target);
  sql_import_bind_default("DF_NONE", "ORDERS.QTY");
  EXPECT_TRUE(O(O(qty)->domain)->refs.empty());
  // A rule goes the same way.
  intptr_t rule = sql_import_find_or_add_rule("R_POS", "@v > 0", nullptr, 1, nullptr, nullptr, 0);
  // The three-part target must again skip the owner. The rule lands on the column's property
  // object, under a different reference name from the default's.
  sql_import_bind_rule("R_POS", "dbo.ORDERS.QTY");
  EXPECT_EQ(O(O(qty)->domain)->refs.at("Domain Server Validation"), rule);
}

// A name alone is not enough for reuse: DF_ZERO with value 1 gives a second object. Without a
// name, the value alone decides.
TEST_F(ImportTest, ADefaultIsReusedOnlyForTheSameValue) {
  intptr_t zero = sql_import_find_or_add_default("DF_ZERO", "0", 0, 0);
  struct Case {
    const char* label;
    const char* name;
    const char* value;
    bool same;  // the first default comes back
  } cases[] = {
      {"same name, same value", "DF_ZERO", "0", true},
      {"no name, value 0 found by its value", nullptr, "0", true},
      {"same name, another value", "DF_ZERO", "1", false},
      {"no name, another value", nullptr, "2", false},
  };
  // The order matters: the two reuse cases run while DF_ZERO with value 0 is the sole default this
  // test has made, and the later cases add others.
  for (const Case& c : cases) {
    intptr_t got = sql_import_find_or_add_default(c.name, c.value, 0, 0);
    EXPECT_EQ(got == zero, c.same) << c.label;
    EXPECT_EQ(O(got)->texts.at("Server Value"), c.value) << c.label;
  }
}

TEST_F(ImportTest, DisplayFormatsWithoutNamesAreNumberedAndFoundByText) {
  intptr_t first = sql_import_find_or_add_display_format("#,##0");
  intptr_t second = sql_import_find_or_add_display_format("0.00");
  // The starting number is not assumed. It is read after the six letters of "FORMAT", and the next
  // format must carry that number plus one.
  int32_t n1 = std::atoi(name_of(first).c_str() + 6);
  EXPECT_EQ(name_of(first).substr(0, 6), "FORMAT");
  EXPECT_EQ(name_of(second), "FORMAT" + std::to_string(n1 + 1));
  // Asking again for the same text returns the first object instead of using up another number.
  EXPECT_EQ(sql_import_find_or_add_display_format("#,##0"), first);
  EXPECT_EQ(O(second)->texts.at("Server Format String"), "0.00");
  EXPECT_EQ(O(second)->texts.at("Display Format Counter"), "0");
  // A given name wins over the prefix and number; 7 is used only when the name is null. Both
  // results are strings the caller must free, which take does.
  EXPECT_EQ(take(sql_import_default_name("MINE", "FORMAT", 7)), "MINE");
  EXPECT_EQ(take(sql_import_default_name(nullptr, "FORMAT", 7)), "FORMAT7");
}

TEST_F(ImportTest, ChecksBecomeRulesAsTheAnalyserReadsThem) {
  intptr_t orders = sql_import_add_table("ORDERS", nullptr, 0);
  struct Case {
    const char* label;
    const char* text;
    const char* column;
    const char* expression;  // the rule's "Server Expression"
    int values;              // valid values made
    bool quote;
  } cases[] = {
      {"an IN list of quoted values", "STATUS IN ('A','B')", "STATUS", "STATUS IN ('A','B')", 2,
       true},
      {"one valid value is not used", "STATUS = 'A'", "STATUS", "STATUS = 'A'", 0, false},
      {"a range of numbers", "QTY BETWEEN 1 AND 9", "QTY", "QTY BETWEEN 1 AND 9", 0, false},
  };
  // The analyser keeps its result between calls, so the order is fixed: make, analyse, build the
  // rule from what was read, then free. Freeing before the rule is built would take away its
  // input.
  for (const Case& c : cases) {
    sql_import_check_make();
    sql_import_check_analyse(c.text, c.column);
    intptr_t rule = sql_import_rule_from_check(c.label, c.text, 0, 1);
    sql_import_check_free();
    ASSERT_TRUE(rule) << c.label;
    EXPECT_EQ(O(rule)->texts.at("Server Expression"), c.expression) << c.label;
    // Two quoted values in the IN list give two valid values and the "Quote" text. The single
    // value of STATUS = 'A' gives neither, and the rule keeps just its expression.
    EXPECT_EQ(static_cast<int>(O(rule)->rare_view().valid_values.size()), c.values) << c.label;
    EXPECT_EQ(O(rule)->texts.count("Quote") == 1, c.quote) << c.label;
    EXPECT_EQ(O(rule)->texts.at("Generate as sp_bind"), "1") << c.label;
  }
  // The last argument decides whether the sp_bind text is stored at all: with 1 it is present,
  // holding "0" here, and with 0 the key is absent. Absent and "0" are therefore different states.
  intptr_t with = sql_import_add_table_constraint(orders, "C1", "A > B", 0, 1);
  intptr_t without = sql_import_add_table_constraint(orders, "C2", "A < B", 0, 0);
  EXPECT_EQ(O(with)->texts.at("Generate as sp_bind"), "0");
  EXPECT_EQ(O(without)->texts.count("Generate as sp_bind"), 0u);
  // Without a name, the rule is numbered one above the number passed in: 4 gives VALID_RULE5.
  hstring name = sql_import_check_rule_name(nullptr, DBMS_SMARTSTAR, 4);
  EXPECT_EQ(take(name), "VALID_RULE5");
}

TEST_F(ImportTest, ATriggerKeepsItsCodeWithItsConditionLineAndPercentsDoubled) {
  intptr_t orders = sql_import_add_table("ORDERS", nullptr, 0);
  // sql_import_add_trigger takes no table; the trigger is attached to the current one, so this
  // must be set before the loop.
  sql_import_set_current_table(orders);
  struct Case {
    const char* label;
    DbmsId dbms;
    const char* condition;
    const char* code;
    const char* stored;
  } cases[] = {
      {"percent doubled", DBMS_SMARTSTAR, nullptr, "x := 5 % 2", "x := 5 %% 2"},
      {"Oracle WHEN line", DBMS_ORACLE, " (new.qty > 0) \r\n", "b", "WHEN (new.qty > 0)\r\nb"},
      {"Ingres WHERE line", DBMS_INGRES, "(new.qty > 0)", "b", "WHERE (new.qty > 0)\r\nb"},
      {"a blank condition adds no line", DBMS_ORACLE, " \r\n ", "b", "b"},
      {"Oracle keeps pairs that do not enclose the whole", DBMS_ORACLE, "(a > 0) AND (b > 0)", "b",
       "WHEN ((a > 0) AND (b > 0))\r\nb"},
  };
  // The condition is trimmed and put in front of the code as a line of its own, with a keyword
  // chosen by the DBMS. Parentheses are added unless one pair already encloses everything: "(a >
  // 0) AND (b > 0)" starts and ends with one, but the first pair closes after "a > 0", so an outer
  // pair is needed.
  for (const Case& c : cases) {
    // Set before the trigger is added, because the keyword, WHEN or WHERE, depends on it.
    import_state().dbms = c.dbms;
    intptr_t trigger =
        sql_import_add_trigger("T", 0, 1, 0, 1, 1, nullptr, nullptr, c.condition, c.code);
    EXPECT_EQ(O(trigger)->texts.at("Trigger Code"), c.stored) << c.label;
    EXPECT_EQ(O(trigger)->owner, orders) << c.label;
  }
  // Each case uses the name "T", yet each call makes a trigger of its own: equal names are not
  // merged.
  ASSERT_EQ(O(orders)->rare_view().triggers.size(), std::size(cases));
}

TEST_F(ImportTest, StagedTriggerColumnsAreLinkedInListOrder) {
  intptr_t orders = sql_import_add_table("ORDERS", nullptr, 0);
  intptr_t a = sql_import_add_column(orders, "A", "INTEGER", 0, 0, 0);
  intptr_t b = sql_import_add_column(orders, "B", "INTEGER", 0, 0, 0);
  intptr_t c = sql_import_add_column(orders, "C", "INTEGER", 0, 0, 0);
  sql_import_set_current_table(orders);
  // Names are staged before the trigger exists and linked to it later by the flush.
  for (const char* name : {"A", "NOPE", "B", "C"}) sql_import_stage_trigger_column(name);
  intptr_t trigger = sql_import_add_trigger("T", 0, 1, 0, 1, 1, nullptr, nullptr, nullptr, "x");
  sql_import_flush_trigger_columns(trigger);
  // The second number is the place in the staged list, not a count of linked columns: NOPE uses up
  // place 1, so B gets 2 and C gets 3.
  std::vector<std::pair<intptr_t, int>> expected = {{a, 0}, {b, 2}, {c, 3}};
  EXPECT_EQ(O(trigger)->rare_view().trigger_columns, expected) << "a missing column is skipped";
  sql_import_flush_trigger_columns(trigger);  // nothing staged any more
  EXPECT_EQ(O(trigger)->rare_view().trigger_columns.size(), 3u);
}

TEST_F(ImportTest, ProceduresKeepTheirTextUnderOption20AndViewsTheirBody) {
  // The object's name is the second argument cut before its parameter list, so "p_name (a int)"
  // gives "p_name". The text has its percent signs doubled, as trigger code does.
  intptr_t p = sql_import_add_procedure_text("CREATE PROCEDURE p AS 5 % 2", "p_name (a int)");
  EXPECT_EQ(name_of(p), "p_name");
  EXPECT_EQ(O(p)->texts.at("Template Code"), "CREATE PROCEDURE p AS 5 %% 2");
  EXPECT_EQ(O(p)->texts.at("Is Schema"), "1");
  // With the option off the procedure is still created, but its text is not stored.
  host_->set_option(20, false);
  intptr_t q = sql_import_add_procedure_text("text", "q");
  EXPECT_EQ(O(q)->texts.count("Template Code"), 0u);
  intptr_t view = sql_import_add_view("V", nullptr, 0);
  sql_import_set_body(view, "first");
  // A second body replaces the first; it is not appended.
  sql_import_set_body(view, "CREATE VIEW V AS SELECT 1");
  EXPECT_TRUE(O(view)->is_view);
  EXPECT_EQ(O(view)->texts.at("Body"), "CREATE VIEW V AS SELECT 1");
  sql_import_set_view_distinct(view, 1);
  EXPECT_EQ(O(view)->texts.at("Distinct"), "1");
}

TEST_F(ImportTest, APhysicalPropertyByKeywordGoesWhereTheParserStands) {
  intptr_t orders = sql_import_add_table("ORDERS", nullptr, 0);
  sql_import_set_current_table(orders);
  intptr_t index = sql_import_add_key_group("IX_ORDERS", orders, 0);
  struct Case {
    const char* label;
    int index_clause;
    bool option_67;
    // Zero equals neither object, so the shared check below then demands that both lack the
    // property.
    const char* value;
    intptr_t receives;  // 0: nobody
  } cases[] = {
      {"in an index clause with option 67 on", 1, true, "80", index},
      {"in an index clause with option 67 off: dropped", 1, false, "81", 0},
      {"outside any clause: the table", 0, false, "82", orders},
  };
  // The index and the table live through all the cases, so the value from the previous case is
  // removed from both first.
  for (const Case& c : cases) {
    host_->get(index)->texts.erase("FILLFACTOR");
    host_->get(orders)->texts.erase("FILLFACTOR");
    host_->set_option(67, c.option_67);
    sql_import_set_parser_place(c.index_clause, 0, 0);
    sql_import_set_phys_str_by_keyword("FILLFACTOR", c.value);
    // Both objects are checked each time, which also catches a value written to the wrong one or
    // to both.
    for (intptr_t object : {index, orders}) {
      bool has = O(object)->texts.count("FILLFACTOR") != 0;
      EXPECT_EQ(has, object == c.receives) << c.label;
      if (has) {
        EXPECT_EQ(O(object)->texts.at("FILLFACTOR"), c.value) << c.label;
      }
    }
  }
  // The parser's place and option 67 are put back so that the last case's settings do not linger.
  sql_import_set_parser_place(0, 0, 0);
  host_->set_option(67, true);
}

TEST_F(ImportTest, AStorageObjectFoundBecomesCurrentOnlyWhenAsked) {
  import_state().dbms = DBMS_ORACLE;
  // Starts at -1, a value the call does not report, so the 1 below shows that it was written.
  int created = -1;
  intptr_t ts = sql_import_find_or_add_physobj(0, "TS_A", &created, 0);
  ASSERT_TRUE(ts);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(sql_import_find_physobj(0, "TS_A"), ts);
  struct Case {
    const char* label;
    const char* name;
    int make_current;
    intptr_t found;  // -1: a new object
    int created;
    bool current;  // the object is then current
  } cases[] = {
      {"found, not made current", "TS_A", 0, ts, 0, false},
      {"found and made current", "TS_A", 1, ts, 0, true},
      {"made, the previous current kept", "TS_B", 0, -1, 1, false},
  };
  for (const Case& c : cases) {
    // Cleared for each case; otherwise the object made current by the second case would still be
    // there in the third.
    import_state().current[IC_PHYS_OBJECT] = 0;
    intptr_t got = sql_import_find_or_add_physobj(0, c.name, &created, c.make_current);
    ASSERT_TRUE(got) << c.label;
    // A new object has no value known beforehand, so -1 stands for "anything but TS_A's object".
    if (c.found != -1) {
      EXPECT_EQ(got, c.found) << c.label;
    } else {
      EXPECT_NE(got, ts) << c.label;
    }
    EXPECT_EQ(created, c.created) << c.label;
    EXPECT_EQ(import_state().current[IC_PHYS_OBJECT] == got, c.current) << c.label;
  }
  EXPECT_EQ(sql_import_find_physobj(0, "TS_C"), 0) << "only looks up";
  EXPECT_EQ(sql_import_find_physobj(0, nullptr), 0);
  // The name exists under class 0, so it is the class that makes this lookup fail.
  EXPECT_EQ(sql_import_find_physobj(7, "TS_A"), 0) << "a class the DBMS lacks";
}

TEST_F(ImportTest, ColumnChecksBecomeColumnRulesAndTheOthersTableConstraints) {
  intptr_t item = sql_import_add_table("item", nullptr, 0);
  intptr_t qty = sql_import_add_column(item, "qty", "integer", 0, 0, 0);
  sql_import_add_column(item, "price", "numeric", 0, 0, 0);
  UdsTable* list = ReConstraintListNew(nullptr);
  // A row naming one column becomes a rule on that column; a row naming two columns, or none, goes
  // to the table.
  ReConstraintListAdd(list, "q_ok", "qty >= 1 AND qty <= 100", "qty");
  ReConstraintListAdd(list, "both", "qty > 0 OR price > 0", "qty,price");
  ReConstraintListAdd(list, nullptr, "1 = 1", nullptr);
  ReConstraintListAdd(list, "no_text", nullptr, "qty");
  // The column pass runs first and uses up the rows it can place; the table pass then takes what
  // is left that has a text. If q_ok stayed in the list, it would appear again among the table
  // constraints.
  ReApplyColumnConstraints(item, list, nullptr);
  ReAddTableConstraints(item, list);
  const auto* props = O(O(qty)->domain);
  EXPECT_EQ(props->texts.at("Check"), "qty >= 1 AND qty <= 100");
  intptr_t rule = props->refs.at("Domain Server Validation");
  EXPECT_EQ(name_of(rule), "q_ok");
  // The limits come from the text itself: "qty >= 1 AND qty <= 100" is read as a range with
  // minimum 1 and maximum 100.
  EXPECT_EQ(O(rule)->texts.at("Min Value"), "1");
  EXPECT_EQ(O(rule)->texts.at("Max Value"), "100");
  const auto& constraints = O(item)->rare_view().constraints;
  ASSERT_EQ(constraints.size(), 2u);
  EXPECT_EQ(name_of(constraints[0]), "both");
  // The constraint added without a name is reached by its position, since the rows keep their list
  // order.
  EXPECT_EQ(O(constraints[1])->texts.at("Server Expression"), "1 = 1");
  EXPECT_EQ(uds_get_nrows(list), 1) << "the row without a text stays";
  uds_delete(list);
}

}  // namespace
}  // namespace reverse_test
