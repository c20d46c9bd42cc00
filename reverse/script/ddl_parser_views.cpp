// The DDL script parser's views: CREATE VIEW with its column list and SELECT (items, FROM
// tables, clauses); a view the model cannot hold is kept whole as its body, the reason noted.
#include <strings.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "companions/resources/dialogs.h"
#include "companions/resources/raw_data.h"
#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_sql_words.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "kelvo/connect_services.h"
#include "kelvo/dbms.h"
#include "kelvo/reverse.h"
#include "kelvo/win_msgbox.h"
#include "model/ri_rules.h"
#include "reverse/import_builder.h"
#include "reverse/import_log.h"
#include "reverse/import_state.h"
#include "reverse/script/ddl_lexer.h"
#include "reverse/script/ddl_parser_internal.h"
#include "reverse/script/ddl_script.h"
#include "reverse/script/script_import.h"
#include "state/current_window.h"

namespace ddl_parse {

// Walks a CREATE VIEW statement token by token and stores what it reads in the import model at
// once. create_view makes the view and its listed columns, then view_select matches the SELECT
// items to those columns by position, so the list has to be stored first. Both share a reason code
// that starts at 0: once it is set, later columns, table links and clauses are still read but no
// longer stored. create_view then skips to the end of the statement, and for a non-zero reason it
// keeps the source text as the body and calls note_kept_view.
void note_kept_view(const std::string& name, int reason) {
  ImportState& s = S();
  if (!s.recordProblems) return;
  // Reason 1 is a query that does not start with SELECT, 2 a set operation, 4 a star among the
  // items, 5 a join or a parenthesised entry in FROM.
  int reason_id = reason == 1   ? 3125
                  : reason == 2 ? 3126
                  : reason == 4 ? 3127
                  : reason == 5 ? 3128
                                : 3129;
  std::string text = "\r\nView '" + name;
  if (const char* r = res_string(3130)) text += r;
  if (const char* r = res_string(reason_id)) text += r;
  text += "\r\n";
  // The first note starts the text and later ones extend it; the pointer is stored back because
  // the append returns the string to use from then on.
  s.problems = s.problems ? kvostr_append(s.problems, text.c_str()) : kvostr_dup(text.c_str());
}

// WITH is in the set so that a clause text stops before WITH CHECK OPTION: in "WHERE a > 1 WITH
// CHECK OPTION" the condition is "a > 1" and the option is left for create_view.
bool is_clause_word(int32_t c) {
  return c == SK_WHERE || c == SK_GROUP || c == SK_HAVING || c == SK_ORDER || c == SK_UNION ||
         c == SK_INTERSECT || c == SK_EXCEPT || c == SK_WITH;
}
// Guards the alias test after a table name: in "FROM T LIMIT 10" the word LIMIT must not become
// the alias of T.
bool ends_from_item(const SqlToken& t) {
  return t.code == ',' || is_clause_word(t.code) || word_is(t, "LIMIT");
}
// Serves twice: it keeps LEFT in "A LEFT JOIN B" from being read as an alias of A, and then tells
// the FROM loop that a join follows.
bool is_join_word(const SqlToken& t) {
  return t.code == SK_JOIN || t.code == SK_INNER || t.code == SK_LEFT || t.code == SK_RIGHT ||
         t.code == SK_FULL || t.code == SK_CROSS || word_is(t, "NATURAL");
}

struct SelectItem {
  std::string expression, alias;
};

// The view's own SELECT: its items, FROM tables and clauses. Sets the keep reason for what
// the model cannot hold.
void view_select(intptr_t view, const std::string& owner, int columns_listed, int* reason) {
  expect(SK_SELECT);
  int distinct = 0;
  if (accept(SK_DISTINCT))
    distinct = 1;
  else if (word_is(peek(), "DISTINCTROW")) {
    take();
    distinct = 2;
  } else if (word_is(peek(), "ALL")) {
    take();
  }
  // The items are collected before any is stored, because a star in the last one must also keep
  // the first ones out: "SELECT a, T.*" stores no column.
  std::vector<SelectItem> items;
  for (;;) {
    size_t from = peek().start, to = from;
    std::vector<SqlToken> tokens;
    // A parenthesised group is folded into one '(' token, so commas and FROM inside a function
    // call or subquery do not end the item. COALESCE(a, b) becomes a name followed by a single
    // '('.
    while (!is_statement_end(code()) && code() != ',' && code() != SK_FROM && code() != ')') {
      if (code() == '(') {
        size_t start = peek().start;
        skip_group();
        SqlToken group;
        group.code = '(';
        group.start = start;
        group.end = g.last.end;
        tokens.push_back(group);
      } else {
        tokens.push_back(take());
      }
      to = g.last.end;
    }
    SelectItem item;
    size_t expression_end = to;
    size_t n = tokens.size();
    // Three tokens are the least that leave an expression before AS: "a + b AS total" has five,
    // the alias is total and the expression ends where AS starts.
    if (n >= 3 && tokens[n - 2].code == SK_AS && is_name(tokens[n - 1])) {
      item.alias = tokens[n - 1].text;
      expression_end = tokens[n - 2].start;
    } else if (n >= 2 &&
               (tokens[n - 1].code == TK_IDENT ||
                (tokens[n - 1].code == TK_QUOTED && tokens[n - 1].quote == '"')) &&
               (is_name(tokens[n - 2]) || tokens[n - 2].code == '(' ||
                tokens[n - 2].code == TK_NUMBER || (tokens[n - 2].code == TK_QUOTED)) &&
               tokens[n - 2].code != '.') {
      // Without AS, the last name is an alias only when the token before it can end an operand. In
      // "T.price cost" that token is price, so cost is the alias; in "T.price" it is a dot and in
      // "a + b" a plus, so there is none.
      item.alias = tokens[n - 1].text;
      expression_end = tokens[n - 2].end;
    }
    item.expression = squeeze(from, expression_end);
    if (item.expression.empty()) fail();
    // Only a bare star or a trailing ".*" counts: COUNT(*) ends in a parenthesis and stays an
    // ordinary expression.
    if (item.expression == "*" ||
        (item.expression.size() >= 2 &&
         item.expression.compare(item.expression.size() - 2, 2, ".*") == 0))
      *reason = 4;
    items.push_back(item);
    if (!accept(',')) break;
  }
  // Columns, as long as nothing sends the view whole.
  int position = 0;
  for (const SelectItem& item : items) {
    ++position;
    if (*reason) break;
    intptr_t column = 0;
    // Positions count from 1, like those create_view gave the listed columns. With "V (A, B) AS
    // SELECT x, y, z", x and y go to A and B, and z gets a column of its own.
    if (position <= columns_listed) {
      column = kvoo(118, view, position);
      if (!item.alias.empty()) sql_import_api83(column, item.alias.c_str());
    } else if (!item.alias.empty()) {
      column = sql_import_add_view_column(view, item.alias.c_str());
    } else {
      // The parser gets a writable copy because the expression itself is still needed for the
      // select text below. T.PRICE names the column PRICE, while a text with an operator, quote,
      // blank or parenthesis is used whole as the name.
      std::string copy = item.expression;
      char *a = nullptr, *b = nullptr, *c = nullptr;
      if (sqlimpor_parse_owner_table_column(copy.data(), g.dbms, &a, &b, &c) && c && *c &&
          item.expression.find_first_of("()+-*/|' ") == std::string::npos) {
        column = sql_import_add_view_column(view, c);
      } else {
        column = sql_import_add_view_column(view, item.expression.c_str());
        kvoo(120, column, 1);
      }
    }
    sql_import_set_view_select(column, item.expression.c_str());
    sql_import_set_col_position(column, position);
  }
  if (distinct) sql_import_set_view_distinct(view, distinct);
  // Without FROM no clause is looked for; create_view reads on from the same token.
  if (!accept(SK_FROM)) return;
  int seq = 0;
  for (;;) {
    if (code() == '(') {
      *reason = 5;
      skip_group();
    } else {
      QualifiedName table_name = qualified_name();
      std::string alias;
      if (accept(SK_AS) || (is_name(peek()) && !is_join_word(peek()) && !ends_from_item(peek()) &&
                            code() != SK_ON && !word_is(peek(), "LIMIT")))
        alias = name_part();
      if (!*reason) {
        // An unqualified table name takes the view's owner.
        std::string t_owner = table_name.owner().empty() ? owner : table_name.owner();
        std::string t_name = table_name.last();
        intptr_t table = sql_import_find_table(
            t_name.data(), t_owner.empty() ? nullptr : t_owner.data(), 0, 0, nullptr);
        // A table with the view's own name finds the view itself; a separate table is added, or
        // the view would be related to itself.
        if (table == view) {
          table =
              sql_import_add_table(t_name.c_str(), t_owner.empty() ? nullptr : t_owner.c_str(), 0);
        } else if (!table) {
          int created = 0;
          table = sql_import_find_or_add_table(
              t_name.c_str(), t_owner.empty() ? nullptr : t_owner.c_str(), 0, g.dbms, &created);
          if (created) kvoo(117, table, 1);
        }
        intptr_t rel = sql_import_relate_view(table, view);
        sql_import_set_view_col_seq(rel, seq++);
        if (!alias.empty()) sql_import_set_text_prop(rel, "Physical Name", alias.c_str());
        // Makes the view the current object again after each table, whatever the calls above
        // selected.
        sql_import_set_current_table(view);
      }
    }
    if (is_join_word(peek())) {
      *reason = 5;
      // The rest of the FROM clause: joins and their conditions.
      while (!is_statement_end(code()) && !is_clause_word(code()) && code() != ')') {
        // Groups are skipped whole, so a WHERE or ')' inside a join condition's subquery does not
        // end the walk. Tables read before the first join keep their links: in "A JOIN B" A is
        // related to the view and B is not.
        if (code() == '(')
          skip_group();
        else
          take();
      }
      break;
    }
    if (!accept(',')) break;
  }
  // The clause is read even when the reason is set, since the calls below expect the input to
  // stand at the next clause; only the storing is skipped. A second word of 0 means that the
  // clause has one keyword.
  auto clause = [&](int32_t word, int32_t second, void (*set)(intptr_t, const char*)) {
    if (code() != word) return;
    take();
    if (second) expect(second);
    std::string text =
        expression([](const SqlToken& t) { return is_clause_word(t.code) || word_is(t, "LIMIT"); });
    if (!*reason) set(view, text.c_str());
  };
  clause(SK_WHERE, 0, sql_import_set_view_where);
  clause(SK_GROUP, SK_BY, sql_import_set_view_group_by);
  clause(SK_HAVING, 0, sql_import_set_view_having);
  if (code() == SK_UNION || code() == SK_INTERSECT || code() == SK_EXCEPT) {
    *reason = 2;
    // Passes over the other SELECTs, so an ORDER BY behind them is not stored as this one's. The
    // first SELECT's parts are already stored at this point and stay beside the body.
    skip_statement();
    return;
  }
  clause(SK_ORDER, SK_BY, sql_import_set_view_order_by);
}

void create_view(size_t statement_start) {
  (void)statement_start;
  if (code() == SK_IF) {
    take();
    expect(SK_NOT);
    expect(SK_EXISTS);
  }
  // Taken after IF NOT EXISTS, so a kept body starts at the name: "CREATE VIEW IF NOT EXISTS V AS
  // ..." is kept as "CREATE VIEW V AS ...".
  size_t text_start = peek().start;
  QualifiedName name = qualified_name();
  std::string owner = name.owner();
  intptr_t view = sql_import_find_or_add_table(
      name.last().c_str(), owner.empty() ? nullptr : owner.c_str(), 0, g.dbms, nullptr);
  sql_import_api116(view, 1);
  sql_import_set_current_table(view);
  int listed = 0;
  if (code() == '(') {
    for (const std::string& c : name_list()) {
      intptr_t column = sql_import_add_view_column(view, c.c_str());
      sql_import_set_col_position(column, ++listed);
    }
  }
  // The parenthesis tells an option list before AS from other uses of WITH; the options are
  // skipped and not stored.
  if (code() == SK_WITH && code(1) == '(') {
    take();
    skip_group();
  }
  expect(SK_AS);
  int reason = 0;
  if (code() == SK_SELECT) {
    view_select(view, owner, listed, &reason);
  } else {
    reason = 1;
  }
  // The check value is 5 for CASCADED, 9 for LOCAL and 1 for a plain CHECK; the words left over
  // are passed by skip_statement.
  if (code() == SK_WITH) {
    take();
    if (word_is(peek(), "CASCADED")) {
      take();
      sql_import_set_view_check(view, 5);
    } else if (word_is(peek(), "LOCAL")) {
      take();
      sql_import_set_view_check(view, 9);
    } else if (code() == SK_CHECK) {
      sql_import_set_view_check(view, 1);
    }
  }
  // Must run before the body is cut, because the end of the last token read is the end of the kept
  // text.
  skip_statement();
  if (reason) {
    note_kept_view(name.last(), reason);
    std::string body = "CREATE VIEW " + raw(text_start, g.last.end);
    sql_import_set_body(view, body.c_str());
  }
}

}  // namespace ddl_parse
