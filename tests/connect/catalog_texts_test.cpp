// Catalogue texts made plain: PostgreSQL's printed defaults and checks, and the defaults and
// checks of a CREATE TABLE text as SQLite keeps it.
#include "connect/catalog/catalog_texts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CatalogTexts, LiteralCastsGoAndCallsKeepTheirParentheses) {
  // A cast is dropped with its whole type name: further words, a length such as (20) and the [] of
  // an array. Parentheses left around a lone number go too, so (0)::numeric becomes 0, but those
  // of a call stay, as in f(1)::text.
  struct Case {
    const char* label;
    const char* text;
    const char* plain;
  } cases[] = {
      {"char literal", "'A'::bpchar", "'A'"},
      {"varchar literal, a type of two words", "'none'::character varying", "'none'"},
      {"parenthesised number", "(0)::numeric", "0"},
      {"a call stays", "now()", "now()"},
      {"a call's argument cast", "nextval('s'::regclass)", "nextval('s')"},
      {"a cast with arguments and an array", "'{}'::character varying(20)[]", "'{}'"},
      {"a quoted '::' is text", "'a::b'", "'a::b'"},
      {"a timestamp type of four words", "'2020-01-01'::timestamp without time zone || x",
       "'2020-01-01' || x"},
      {"a negative number in parentheses", "(-1)::integer", "-1"},
      {"a call's result keeps the call", "f(1)::text", "f(1)"},
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogDropCasts(c.text), c.plain) << c.label;
}

TEST(CatalogTexts, PrintedChecksReadAsTheyWereWritten) {
  // Parentheses go only where the meaning survives. Without them, a > 0 AND (b > 0 OR c > 0) would
  // group as (a > 0 AND b > 0) OR c > 0, since AND binds tighter. "= ANY (ARRAY[...])" turns into
  // IN and "<> ALL" into NOT IN, once the casts on both sides are gone. If the parentheses do not
  // balance, only the word CHECK is taken off.
  struct Case {
    const char* label;
    const char* text;
    const char* plain;
  } cases[] = {
      {"a range", "CHECK (((qty >= 1) AND (qty <= 100)))", "qty >= 1 AND qty <= 100"},
      {"an IN list", "CHECK ((status = ANY (ARRAY['A'::bpchar, 'B'::bpchar, 'C'::bpchar])))",
       "status IN ('A', 'B', 'C')"},
      {"a varchar IN list",
       "CHECK (((kind)::text = ANY ((ARRAY['x'::character varying, 'y'::character "
       "varying])::text[])))",
       "kind IN ('x', 'y')"},
      {"NOT IN", "CHECK ((status <> ALL (ARRAY['X'::bpchar])))", "status NOT IN ('X')"},
      {"a bound with a cast number", "CHECK ((price >= (0)::numeric))", "price >= 0"},
      {"OR of two", "CHECK (((qty > 0) OR (price > (0)::numeric)))", "qty > 0 OR price > 0"},
      {"an OR inside AND keeps its parentheses", "CHECK (((a > 0) AND ((b > 0) OR (c > 0))))",
       "a > 0 AND (b > 0 OR c > 0)"},
      {"arithmetic keeps its parentheses", "CHECK (((a + b) > 2))", "(a + b) > 2"},
      {"a call keeps its arguments", "CHECK ((length((name)::text) > 2))", "length(name) > 2"},
      {"a quoted parenthesis", "CHECK ((note <> '('::text))", "note <> '('"},
      {"NOT VALID goes", "CHECK ((a > 0)) NOT VALID", "a > 0"},
      {"unbalanced text is kept", "CHECK ((a > 0)", "((a > 0)"},
  };
  for (const Case& c : cases) EXPECT_EQ(CatalogPlainCheck(c.text), c.plain) << c.label;
}

TEST(CatalogTexts, ACreateTableGivesItsDefaultsAndChecks) {
  CatalogCreateTable t;
  // The text is full of characters that would mislead a plain split on commas and parentheses: an
  // unclosed "(" in a line comment, a comma and "(" inside a quoted default, the comma of
  // numeric(10,2), and a DEFAULT inside a block comment.
  ASSERT_TRUE(CatalogSplitCreateTable(
      "CREATE TABLE \"item\" (id integer PRIMARY KEY, -- the key, (not a default\n"
      " qty integer DEFAULT 1 CHECK (qty BETWEEN 1 AND 100),\n"
      " status char(1) DEFAULT 'A,(' CONSTRAINT status_ok CHECK (status IN ('A','B')),\n"
      " [price] numeric(10,2) NOT NULL DEFAULT -0.5 /* , DEFAULT 9 */,\n"
      " made text DEFAULT (datetime('now')),\n"
      " CONSTRAINT both_ok CHECK (qty > 0 OR Price > 0), CHECK (qty < 1000),\n"
      " UNIQUE (qty, status))",
      &t));
  // Column names lose their brackets, and the table's own CONSTRAINT, CHECK and UNIQUE entries are
  // not taken for columns.
  EXPECT_EQ(t.columns, (std::vector<std::string>{"id", "qty", "status", "price", "made"}));
  std::vector<std::pair<std::string, std::string>> defaults;
  for (const auto& d : t.defaults) defaults.emplace_back(d.column, d.value);
  // A column without a default, such as id, has no entry. Values stay as written, with the sign of
  // -0.5 and the parentheses around the datetime call.
  EXPECT_EQ(
      defaults,
      (std::vector<std::pair<std::string, std::string>>{
          {"qty", "1"}, {"status", "'A,('"}, {"price", "-0.5"}, {"made", "(datetime('now'))"}}));
  // Checks come in the order of the text, with an empty name where none was given. Columns are
  // matched without regard to case and listed as declared: "Price" in both_ok is reported as
  // price, while the check's text keeps its spelling.
  struct Expected {
    const char* name;
    const char* text;
    std::vector<std::string> columns;
  } expected[] = {
      {"", "qty BETWEEN 1 AND 100", {"qty"}},
      {"status_ok", "status IN ('A','B')", {"status"}},
      {"both_ok", "qty > 0 OR Price > 0", {"qty", "price"}},
      {"", "qty < 1000", {"qty"}},
  };
  // Has to stop the test on a mismatch, because the loop below indexes expected by the position in
  // t.checks.
  ASSERT_EQ(t.checks.size(), std::size(expected));
  for (size_t i = 0; i < t.checks.size(); ++i) {
    EXPECT_EQ(t.checks[i].name, expected[i].name) << i;
    EXPECT_EQ(t.checks[i].text, expected[i].text) << i;
    EXPECT_EQ(t.checks[i].columns, expected[i].columns) << i;
  }
}

TEST(CatalogTexts, TextsWithoutAColumnListGiveNothing) {
  CatalogCreateTable t;
  // In turn: no text, no list, a list that is never closed, and a parenthesis that is only part of
  // a quoted string.
  for (const char* text : {"", "CREATE TABLE t", "CREATE TABLE t (a int", "'(' x"})
    EXPECT_FALSE(CatalogSplitCreateTable(text, &t)) << text;
}

}  // namespace
