// The DDL script parser's Progress data definitions: ADD TABLE, ADD FIELD ... OF ... AS ...,
// ADD INDEX ... ON ... with their attribute lines, UPDATE PRIMARY INDEX, and the trigger
// procedure files they name. The file has no statement terminator: a statement runs to the
// next statement word. Texts are double-quoted with doubled quotes inside.
#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/win_msgbox.h"
#include "reverse/import_builder.h"
#include "reverse/import_log.h"
#include "reverse/import_state.h"
#include "reverse/script/ddl_parser_internal.h"
#include "reverse/script/script_import.h"
#include "targets/progress/progress_files.h"

namespace ddl_parse {

namespace {

// A word with its hyphenated parts ("INDEX-FIELD", "DUMP-NAME"), however the lexer split it.
std::string progress_word() {
  if (!is_name(peek()) || peek().code == TK_QUOTED) fail();
  std::string word = take().text;
  while (code() == '-' && peek().start == g.last.end && is_name(peek(1)) &&
         peek(1).code != TK_QUOTED && peek(1).start == peek().end) {
    take();
    word += "-" + take().text;
  }
  return word;
}

bool same(const std::string& a, const char* b) { return !strcasecmp(a.c_str(), b); }

bool is_value(const SqlToken& t) {
  return (t.code == TK_QUOTED && t.quote == '"') || t.code == TK_NUMBER || t.code == '?';
}

// An attribute's value: a quoted text un-doubled, a number, ? or a word.
std::string progress_value() {
  const SqlToken& t = peek();
  if (t.code == TK_QUOTED && t.quote == '"') return undouble(take().text, '"');
  if (t.code == TK_NUMBER || t.code == '?') return take().text;
  if (is_name(t)) return progress_word();
  fail();
}

// A name given as a quoted text or a word.
std::string progress_name() {
  if (peek().code == TK_QUOTED && peek().quote == '"') return cased(undouble(take().text, '"'));
  return cased(progress_word());
}

bool at_statement_end() { return code() == TK_END || progress_statement_starts(peek()); }

// Skips an attribute this import keeps nothing of: the word and the values after it.
void skip_attribute() {
  while (!at_statement_end() && is_value(peek())) take();
}

bool unattended() { return g.errorMode == 2 || ImportParserMode() == 3; }

void show_message(int id) {
  if (unattended()) return;
  MessageBox(g.status, res_string(id), "Torvane Kelvo", MB_OK | MB_ICONINFORMATION);
}

// The procedure file's text, read from the script's folder; null when it was not read.
// Cancel in the unreadable-file message stops the parse.
hstring read_procedure_file(const std::string& name) {
  int go_on = 1;
  int32_t line = g.last.line, column = g.last.column;
  hstring text =
      ProgReadProcFile(g.status, sql_import_script_folder(), name.c_str(), &go_on, !unattended());
  if (!go_on) {
    g.cancelled = true;
    g.outcome.stopped = 1;
  }
  if (!text) {
    const char* message = res_string(4302);
    add_error_row(name, line, column, std::string(message ? message : "") + name);
  }
  return text;
}

// TABLE-TRIGGER event [NO-]OVERRIDE PROCEDURE file [CRC text]: a trigger of the table
// named after the file, its text as the code.
void sqlimpor_progress_table_trigger(const std::string& file, int event) {
  hstring text = read_procedure_file(file);
  if (!text) return;
  if (sql_import_option_test(90)) {
    hstring name = ProgFileBaseName(file.c_str());
    sql_import_add_trigger(name, 0, event, 0, 0, 1, nullptr, nullptr, nullptr, text);
    mem_free(name);
  }
  mem_free(text);
}

// FIELD-TRIGGER ASSIGN ... PROCEDURE file: a stored procedure named after the file.
void sqlimpor_progress_proc_file(const std::string& file) {
  hstring text = read_procedure_file(file);
  if (!text) return;
  if (sql_import_option_test(18)) {
    hstring name = ProgFileBaseName(file.c_str());
    intptr_t procedure = sql_import_new_procedure(name);
    if (sql_import_option_test(20)) sql_import_set_template_code(procedure, text);
    mem_free(name);
  }
  mem_free(text);
}

// The words of a trigger clause after its event up to PROCEDURE, and the file it names.
std::string trigger_file() {
  while (!at_statement_end() && !word_is(peek(), "PROCEDURE")) take();
  if (!accept(SK_PROCEDURE) && !(word_is(peek(), "PROCEDURE") && (take(), true))) fail();
  return progress_value();
}

int trigger_event(const std::string& word) {
  if (same(word, "DELETE")) return 4;
  if (same(word, "CREATE")) return 2;
  if (same(word, "WRITE")) return 1;
  show_message(4300);
  return 1;
}

void add_table() {
  std::string name = progress_name();
  QualifiedName q;
  q.parts.push_back(name);
  intptr_t table = sqlimpor_table_begin(q);
  g.progress.column = 0;
  while (!at_statement_end()) {
    std::string word = progress_word();
    if (same(word, "LABEL") || same(word, "DUMP-NAME")) {
      std::string value = progress_value();
      sql_import_set_phys_str(table, same(word, "LABEL") ? "LABEL" : "DUMP-NAME", value.c_str());
    } else if (same(word, "DESCRIPTION")) {
      std::string value = progress_value();
      if (!value.empty()) sql_import_set_comment(table, value.c_str());
    } else if (same(word, "VALEXP")) {
      std::string value = progress_value();
      if (table && !value.empty()) sql_import_add_constraint(table, nullptr, value.c_str(), 0, 1);
    } else if (same(word, "TABLE-TRIGGER")) {
      int event = trigger_event(progress_value());
      sqlimpor_progress_table_trigger(trigger_file(), event);
      if (g.cancelled) return;
    } else {
      skip_attribute();
    }
  }
}

// The column's check in its parts: the expression first, the message third.
void store_check() {
  auto& p = g.progress;
  hstring text = sql_import_join_default(p.checkExpression.c_str(), nullptr,
                                         p.hasMessage ? p.checkMessage.c_str() : nullptr);
  sql_import_set_check_text(p.column, text);
  mem_free(text);
}
void sqlimpor_check_set_expression(const std::string& expression) {
  g.progress.checkExpression = expression;
  g.progress.hasExpression = true;
  store_check();
}
void sqlimpor_check_set_message(const std::string& message) {
  g.progress.checkMessage = message;
  g.progress.hasMessage = true;
  store_check();
}

bool is_word_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '#' ||
         c == '$' || c == '%' || c == '&';
}

// The field's validation expression as a rule: the field's name, wherever it stands as a
// whole word, becomes the column-name macro.
intptr_t sqlimpor_progress_field_valexp(const std::string& expression) {
  auto& p = g.progress;
  std::string text;
  const std::string& name = p.columnName;
  for (size_t i = 0; i < expression.size();) {
    bool whole =
        !name.empty() && expression.size() - i >= name.size() &&
        !strncasecmp(expression.c_str() + i, name.c_str(), name.size()) &&
        (i == 0 || !is_word_char(expression[i - 1])) &&
        (i + name.size() == expression.size() || !is_word_char(expression[i + name.size()]));
    if (whole) {
      text += "%AttFieldName";
      i += name.size();
    } else {
      text += expression[i++];
    }
  }
  if (!p.rule) {
    hstring rule_name = sql_import_check_rule_name(nullptr, g.dbms, g.checkRules++);
    p.rule = sql_import_find_or_add_rule(rule_name, text.c_str(), nullptr, 1, nullptr, nullptr, 0);
    mem_free(rule_name);
    sql_import_link_col_rule(p.column, p.rule);
  }
  sql_import_set_rule_server_expr(p.rule, text.c_str());
  return p.rule;
}

// FORMAT: x(n) and a run of x letters give the character datatype its length; any other
// format is a display format of the column.
void sqlimpor_progress_format(const std::string& format) {
  auto& p = g.progress;
  if (!p.column) return;
  bool letters = !format.empty() && format.find_first_not_of("xX") == std::string::npos;
  if (format.size() >= 2 && (format[0] == 'x' || format[0] == 'X') && format[1] == '(') {
    p.datatype += format.substr(1);
    sql_import_set_col_datatype(p.column, p.datatype.c_str());
  } else if (letters) {
    p.datatype += "(" + std::to_string(format.size()) + ")";
    sql_import_set_col_datatype(p.column, p.datatype.c_str());
  } else {
    intptr_t display = sql_import_find_or_add_display_format(format.c_str());
    sql_import_set_coldom_obj(p.column, display, 7);
  }
}

void sqlimpor_set_coldom_num_text(const std::string& text, int code) {
  sql_import_set_coldom_num(g.progress.column, static_cast<int32_t>(std::atol(text.c_str())), code);
}

void add_field() {
  auto& p = g.progress;
  std::string name = progress_name();
  if (!word_is(peek(), "OF")) fail();
  take();
  QualifiedName q;
  q.parts.push_back(progress_name());
  if (!word_is(peek(), "AS")) fail();
  take();
  std::string type = progress_word();
  if (code() == '(') {
    size_t from = peek().start;
    skip_group();
    type += squeeze(from, g.last.end);
  }
  intptr_t table = sqlimpor_use_table(q);
  p = Parser::Progress{0, name, type, "", "", false, false, 0, std::move(p.indexes)};
  p.column = sql_import_add_column(table, name.c_str(), type.c_str(), 0, 1, 0);
  S().current[IC_COLUMN] = p.column;
  S().current[IC_RULE] = 0;
  while (!at_statement_end()) {
    std::string word = progress_word();
    if (same(word, "MANDATORY")) {
      sql_import_set_col_null_option(p.column, 1);
    } else if (same(word, "CASE-SENSITIVE")) {
      sql_import_set_coldom_num(p.column, 1, 9);
    } else if (same(word, "FIELD-TRIGGER")) {
      if (!same(progress_value(), "ASSIGN")) show_message(4301);
      sqlimpor_progress_proc_file(trigger_file());
      if (g.cancelled) return;
    } else if (!is_value(peek())) {
      continue;  // a yes/no switch or an attribute word without a value
    } else {
      std::string value = progress_value();
      if (same(word, "FORMAT")) {
        sqlimpor_progress_format(value);
      } else if (same(word, "LABEL") || same(word, "COLUMN-LABEL")) {
        if (value != name)
          sql_import_set_coldom_str(p.column, value.c_str(), same(word, "LABEL") ? 1002 : 1004);
      } else if (same(word, "VIEW-AS")) {
        sql_import_set_coldom_str(p.column, value.c_str(), 11);
      } else if (same(word, "HELP")) {
        sql_import_set_coldom_str(p.column, value.c_str(), 1507);
      } else if (same(word, "INITIAL")) {
        if (!value.empty() && value != "?")
          sql_import_set_col_default(p.column, value.c_str(), nullptr);
      } else if (same(word, "ORDER")) {
        sqlimpor_set_coldom_num_text(value, 10);
      } else if (same(word, "DECIMALS")) {
        sqlimpor_set_coldom_num_text(value, 14);
      } else if (same(word, "EXTENT")) {
        sqlimpor_set_coldom_num_text(value, 15);
      } else if (same(word, "DESCRIPTION")) {
        if (!value.empty()) sql_import_set_col_comment(p.column, value.c_str());
      } else if (same(word, "VALEXP")) {
        sqlimpor_check_set_expression(value);
        sqlimpor_progress_field_valexp(value);
      } else if (same(word, "VALMSG")) {
        sqlimpor_check_set_message(value);
      }
      skip_attribute();
    }
  }
}

Parser::ProgressIndex* find_index(intptr_t table, const std::string& name) {
  for (auto& index : g.progress.indexes)
    if (index.table == table && !strcasecmp(index.name.c_str(), name.c_str())) return &index;
  return nullptr;
}

// The unique index becomes the primary key: its columns in their order, the index the key's
// own, clustered.
void make_primary(Parser::ProgressIndex& index) {
  if (!index.unique || !index.key) return;
  intptr_t pk = sql_import_get_pk(index.table, 0);
  if (!pk) {
    pk = sql_import_get_pk(index.table, 1);
    int sequence = 1;
    for (const std::string& c : index.columns)
      sql_import_add_pk_column_by_name(c.c_str(), sequence++, index.table);
  }
  if (merge_pk_index(index.table, index.key, index.name)) index.key = 0;
  sql_import_set_key_clustered(pk, 1);
}

void add_index() {
  std::string name = progress_name();
  if (!accept(SK_ON) && !(word_is(peek(), "ON") && (take(), true))) fail();
  QualifiedName q;
  q.parts.push_back(progress_name());
  intptr_t table = sqlimpor_use_table(q);
  bool primary = false;
  Parser::ProgressIndex* index = find_index(table, name);
  if (!index) {
    intptr_t key = 0;
    if (ReOption(67) && table) {
      key = sql_import_add_key_group(name.c_str(), table, 0);
      sql_import_set_key_kind(key, table, 0, 0);
    }
    g.progress.indexes.push_back({table, key, name, false, {}});
    index = &g.progress.indexes.back();
  }
  while (!at_statement_end()) {
    std::string word = progress_word();
    if (same(word, "UNIQUE")) {
      index->unique = true;
      if (index->key) sql_import_set_key_kind(index->key, table, 1, 0);
    } else if (same(word, "PRIMARY")) {
      primary = true;
    } else if (same(word, "INACTIVE")) {
      sql_import_set_phys_str(index->key, "ACTIVE", "N");
    } else if (same(word, "WORD")) {
      sql_import_set_phys_str(index->key, "WORD INDEX", "Y");
    } else if (same(word, "ABBREVIATED")) {
      sql_import_set_phys_str(index->key, "ABBREVIATED", "Y");
    } else if (same(word, "INDEX-FIELD")) {
      std::string column = progress_name();
      bool ascending = true;
      if (!at_statement_end() && is_name(peek()) && peek().code != TK_QUOTED) {
        if (word_is(peek(), "DESCENDING")) {
          ascending = false;
          take();
        } else if (word_is(peek(), "ASCENDING")) {
          take();
        }
      }
      index->columns.push_back(column);
      if (index->key) {
        intptr_t member = sql_import_add_key_member(index->key, column.c_str());
        if (member) sql_import_set_member_keyword(member, ascending ? "ASC" : "DESC");
      }
    } else {
      skip_attribute();
    }
  }
  if (primary) make_primary(*index);
}

// UPDATE PRIMARY INDEX name ON table.
void update_primary_index() {
  if (!word_is(peek(), "PRIMARY")) fail();
  take();
  if (!accept(SK_INDEX) && !(word_is(peek(), "INDEX") && (take(), true))) fail();
  std::string name = progress_name();
  if (!accept(SK_ON) && !(word_is(peek(), "ON") && (take(), true))) fail();
  QualifiedName q;
  q.parts.push_back(progress_name());
  intptr_t table = sqlimpor_use_table(q);
  if (Parser::ProgressIndex* index = find_index(table, name)) make_primary(*index);
}

}  // namespace

bool progress_statement_starts(const SqlToken& t) {
  if (t.column != 1) return false;
  return word_is(t, "ADD") || word_is(t, "UPDATE") || word_is(t, "DROP") || word_is(t, "RENAME") ||
         t.code == '.';
}

void progress_statement() {
  if (code() == '.') {
    // The end of the definitions; a trailer of settings may follow it.
    while (code() != TK_END) take();
    return;
  }
  std::string verb = progress_word();
  if (same(verb, "ADD") && (word_is(peek(), "TABLE") || code() == SK_TABLE)) {
    take();
    add_table();
  } else if (same(verb, "ADD") && word_is(peek(), "FIELD")) {
    take();
    add_field();
  } else if (same(verb, "ADD") && (word_is(peek(), "INDEX") || code() == SK_INDEX)) {
    take();
    add_index();
  } else if (same(verb, "UPDATE") && word_is(peek(), "PRIMARY")) {
    update_primary_index();
  } else if (same(verb, "ADD") || same(verb, "UPDATE") || same(verb, "DROP") ||
             same(verb, "RENAME")) {
    // Sequences, changes and drops: nothing the model keeps.
    while (!at_statement_end()) take();
  } else {
    fail();
  }
  if (!at_statement_end()) fail();
}

}  // namespace ddl_parse
