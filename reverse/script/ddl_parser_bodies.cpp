// The DDL script parser's statements with bodies and the smaller ones: CREATE TRIGGER (both
// forms), procedures and functions, domains, COMMENT ON.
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

// The statement's body: a BEGIN ... END block (with its declarations) or one statement;
// its text. Oracle and SQLBase blocks end at the slash.
std::string body_text() {
  // Start, line and column are kept before the skip, since an unclosed body is reported at its
  // beginning.
  size_t from = peek().start;
  int32_t line = peek().line, column = peek().column;
  skip_block_statement();
  if (g.ended && g.lex->open_kind() == OPEN_NONE && code() == TK_END) {
    // A body cut by the end of the input.
    bool block = false;
    // Only a text with BEGIN, in either case, starting within its first 64 bytes counts as an open
    // block; a single statement that ends with the input is complete. The size test keeps the
    // five-byte comparison inside the buffer.
    for (size_t i = from; i + 5 <= g.buffer.size() && i < from + 64; ++i)
      if (!strncasecmp(g.buffer.data() + i, "BEGIN", 5)) block = true;
    if (block) g.lex->set_open(OPEN_BODY, line, column);
  }
  return raw(from, g.last.end);
}

// The token after the name tells the two forms apart: ON means table, time, events, AS and body;
// otherwise time and events come before ON and the table. fire is 1 for BEFORE, 2 for AFTER and 0
// for INSTEAD OF.
void create_trigger() {
  QualifiedName name = qualified_name();
  int32_t fire = 0, events = 0, scope = 0;
  std::string old_name, new_name, condition;
  std::vector<std::string> columns;
  QualifiedName table_name;
  bool server_form = code() == SK_ON;
  // Collects the events as bits: UPDATE 1, INSERT 2, DELETE 4. INSERT OR UPDATE gives 2 | 1 = 3.
  auto read_events = [&]() {
    for (;;) {
      if (accept(SK_UPDATE)) {
        events |= 1;
        if (accept(SK_OF)) {
          for (;;) {
            columns.push_back(qualified_name().last());
            // A comma may separate columns or events. In UPDATE OF a, b, DELETE the comma before
            // DELETE ends the column list and is left for the event loop.
            if (!(code() == ',' && is_name(peek(1)) && code(1) != SK_INSERT &&
                  code(1) != SK_DELETE))
              break;
            take();
          }
        }
      } else if (accept(SK_INSERT)) {
        events |= 2;
      } else if (accept(SK_DELETE)) {
        events |= 4;
      } else if (word_is(peek(), "TRUNCATE")) {
        // TRUNCATE is accepted but sets no bit.
        take();
      } else {
        fail();
      }
      if (!accept(SK_OR) && !accept(',')) break;
    }
  };
  if (server_form) {
    take();
    table_name = qualified_name();
    if (accept(SK_FOR) || accept(SK_AFTER))
      fire = 2;
    else if (accept(SK_INSTEAD))
      expect(SK_OF);
    read_events();
    expect(SK_AS);
  } else {
    if (accept(SK_BEFORE))
      fire = 1;
    else if (accept(SK_AFTER))
      fire = 2;
    else if (accept(SK_INSTEAD))
      expect(SK_OF);
    read_events();
    expect(SK_ON);
    table_name = qualified_name();
    // These clauses may come in any order; the first token that starts none of them begins the
    // body.
    for (;;) {
      if (accept(SK_REFERENCING)) {
        while (code() == SK_OLD || code() == SK_NEW) {
          bool old = take().code == SK_OLD;
          if (accept(SK_ROW) || accept(SK_TABLE)) {
          }
          accept(SK_AS);
          (old ? old_name : new_name) = name_part();
        }
      } else if (accept(SK_FOR)) {
        accept(SK_EACH);
        // scope is 1 for a row trigger and stays 0 for a statement trigger, also when the clause
        // is absent.
        if (accept(SK_ROW))
          scope = 1;
        else
          expect(SK_STATEMENT);
      } else if (accept(SK_WHEN)) {
        condition = group_text();
      } else if (code() == SK_FROM) {
        take();
        // The referenced table is read over and not kept.
        qualified_name();
      } else if (!accept_deferrable()) {
        break;
      }
    }
  }
  // Read before the option is tested, so that the parser stands behind the body even when no
  // trigger is built.
  std::string body = body_text();
  if (!sql_import_option_test(90)) return;
  // A catalogue's trigger text belongs to the table being read.
  intptr_t table =
      ImportParserMode() == 3 && current_table() ? current_table() : sqlimpor_use_table(table_name);
  if (!table) return;
  // The columns are staged in a fresh list first, as the trigger they belong to does not exist
  // until the next call; the flush then hands them to it.
  sql_import_new_trigger_column_list();
  for (const std::string& c : columns) sql_import_stage_trigger_column(c.c_str());
  intptr_t trigger = sql_import_add_trigger(
      name.last().c_str(), 0, events, 0, fire, scope, old_name.empty() ? nullptr : old_name.c_str(),
      new_name.empty() ? nullptr : new_name.c_str(),
      condition.empty() ? nullptr : condition.c_str(), body.c_str());
  sql_import_flush_trigger_columns(trigger);
}

void create_procedure(size_t statement_start) {
  QualifiedName name = qualified_name();
  // The body is only skipped here; the text is cut from the input afterwards, from CREATE to the
  // last token taken. Option 18 decides whether the procedure is added, option 20 whether it gets
  // its text.
  skip_block_statement();
  if (!sql_import_option_test(18)) return;
  intptr_t procedure = sql_import_new_procedure(name.last().c_str());
  if (sql_import_option_test(20))
    sql_import_set_template_code(procedure, raw(statement_start, g.last.end).c_str());
}

void create_domain() {
  QualifiedName name = qualified_name();
  accept(SK_AS);
  std::string type = datatype_text();
  int null_option = 0;
  // Of what follows the type only NOT NULL is kept; defaults and checks are passed over.
  for (;;) {
    if (is_statement_end(code())) break;
    if (code() == SK_NOT && code(1) == SK_NULL) {
      take();
      take();
      null_option = 1;
    } else if (code() == '(') {
      // Skipped as a whole, so NOT NULL inside a check, as in CHECK (VALUE IS NOT NULL), does not
      // set the option.
      skip_group();
    } else {
      take();
    }
  }
  int created = 0;
  sql_import_find_or_add_udd(name.last().c_str(), type.c_str(), null_option, 0, &created);
}

// The text of a comment literal, its doubled apostrophes single.
std::string comment_text(const SqlToken& t) { return undouble(t.text, '\''); }

void comment_on() {
  expect(SK_ON);
  if (accept(SK_TABLE)) {
    QualifiedName name = qualified_name();
    expect(SK_IS);
    // Anything but a quoted text, such as NULL, leaves the comment in the model as it is.
    if (code() != TK_QUOTED) {
      skip_statement();
      return;
    }
    std::string text = comment_text(take());
    sql_import_set_comment(sqlimpor_use_table(name), text.c_str());
  } else if (accept(SK_COLUMN)) {
    QualifiedName name = qualified_name();
    expect(SK_IS);
    // A column needs its table in front, so a name with a single part is read over.
    if (code() != TK_QUOTED || name.parts.size() < 2) {
      skip_statement();
      return;
    }
    std::string text = comment_text(take());
    QualifiedName table;
    // All parts but the last name the table: s.t.c gives table s.t and column c.
    table.parts.assign(name.parts.begin(), name.parts.end() - 1);
    // Comes first because the next call gets only the column's name and relies on the current
    // table.
    sqlimpor_use_table(table);
    sql_import_set_col_comment(sqlimpor_set_current_column(name.last()), text.c_str());
  }
  // Reads over comments on other objects and whatever follows the text, so that statement() finds
  // a statement end.
  skip_statement();
}

}  // namespace ddl_parse
