// The DDL script parser's token layer: the lookahead over the lexer with the status
// dialog's yield and the stop test, names and qualified names (a keyword where a name may
// stand is a name), the input's texts, and the skips over groups, statements and bodies.
#include <strings.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "companions/resources/dialogs.h"
#include "companions/resources/raw_data.h"
#include "companions/resources/resources.h"
#include "dbms/dbms_descriptor.h"
#include "dbms/dbms_sql_words.h"
#include "foundation/char_class.h"
#include "foundation/hstring.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/connect_services.h"
#include "kelvo/dbms.h"
#include "kelvo/reverse.h"
#include "kelvo/win_msgbox.h"
#include "model/ri_rules.h"
#include "reverse/import_builder.h"
#include "reverse/import_dialog.h"
#include "reverse/import_log.h"
#include "reverse/import_state.h"
#include "reverse/script/ddl_lexer.h"
#include "reverse/script/ddl_parser_internal.h"
#include "reverse/script/ddl_script.h"
#include "reverse/script/script_import.h"
#include "state/current_window.h"

namespace ddl_parse {

bool is_cancelled() {
  if (g.cancelled) return true;
  if (ImportParserMode() != 3 && g.allowCancel && HasUserAborted()) g.cancelled = true;
  return g.cancelled;
}

SqlToken scan() {
  SqlToken t = g.lex->next();
  if (t.code == TK_END) g.ended = true;
  if (ImportParserMode() != 3) {
    if (t.line != g.logLine) {
      g.logLine = t.line;
      ImportSetSourceLine(t.line);
      ImportLogWriteLine(t.text.c_str(), 0, 5);
    }
    // Let the status dialog's messages through every few milliseconds.
    if ((++g.tokens & 63) == 0) {
      auto now = std::chrono::steady_clock::now();
      if (now - g.lastYield > std::chrono::milliseconds(5)) {
        g.lastYield = now;
        KelvoYieldProc();
      }
    }
    if (is_cancelled()) t.code = TK_END;
  }
  return t;
}

const SqlToken& peek(size_t k) {
  // Most calls ask for the next token, already read.
  if (k == 0 && !g.ahead.empty()) return g.ahead.front();
  while (g.ahead.size() <= k) g.ahead.push_back(scan());
  return g.ahead[k];
}
int32_t code(size_t k) { return peek(k).code; }
const SqlToken& take() {
  peek();
  g.last = std::move(g.ahead.front());
  g.ahead.pop_front();
  return g.last;
}
bool accept(int32_t c) {
  if (code() != c) return false;
  take();
  return true;
}
[[noreturn]] void fail() { throw SyntaxError(kSyntaxError); }
void expect(int32_t c) {
  if (!accept(c)) fail();
}

bool accept_deferrable() {
  if (code() == SK_NOT && code(1) == SK_DEFERRABLE) {
    take();
    take();
    return true;
  }
  if (!accept(SK_DEFERRABLE) && !word_is(peek(), "INITIALLY")) return false;
  if (word_is(peek(), "INITIALLY")) {
    take();
    take();
  }
  return true;
}

bool is_statement_end(int32_t c) {
  return c == ';' || c == TK_END || c == SK_GO || c == TK_SLASH_END;
}

// A keyword where a name may stand is a name, spelt as the script spells it.
bool is_name(const SqlToken& t) {
  if (t.code == TK_IDENT || t.code == TK_WORD) return true;
  if (t.code == TK_QUOTED) return t.quote != '\'' && t.quote != '$';
  return (t.code >= SK_FIRST && t.code < SK_LAST) || t.code == SK_BEGIN || t.code == SK_END;
}
bool word_is(const SqlToken& t, const char* word) {
  return (is_name(t) && t.quote == 0) && !strcasecmp(t.text.c_str(), word);
}

std::string undouble(const std::string& text, char quote) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    if (text[i] == quote && i + 1 < text.size() && text[i + 1] == quote) ++i;
  }
  return out;
}

// A quoted text that stands for a value keeps its quotes; a name loses them.
std::string literal(const SqlToken& t) {
  if (t.code != TK_QUOTED) return t.text;
  if (t.quote == '\'') return "'" + t.text + "'";
  if (t.quote == '$') return "$$" + t.text + "$$";
  return t.text;
}

// A script's name as the import's name-case option has it; catalogue texts keep theirs.
std::string cased(std::string name) {
  if (ImportParserMode() == 3 || ImportNameCaseOption() == 1012 || name.empty()) return name;
  sqlimpor_apply_name_case(name.data());
  return name;
}

// One name part.
std::string name_part() {
  if (!is_name(peek())) fail();
  return cased(take().text);
}

// A name of up to four parts; a word that runs over its dots ("public.actor") is split,
// and a word ending in a dot continues with the quoted part after it.
QualifiedName qualified_name() {
  QualifiedName q;
  for (;;) {
    const SqlToken& t = peek();
    if (!is_name(t)) fail();
    bool quoted = t.code == TK_QUOTED;
    std::string text = cased(take().text);
    bool continues = false;
    if (quoted) {
      q.parts.push_back(text);
    } else {
      size_t from = 0;
      for (;;) {
        size_t dot = text.find('.', from);
        if (dot == std::string::npos) {
          q.parts.push_back(text.substr(from));
          break;
        }
        q.parts.push_back(text.substr(from, dot - from));
        from = dot + 1;
        if (from == text.size()) {
          continues = true;
          break;
        }
      }
    }
    if (continues) {
      if (!is_name(peek())) fail();
      continue;
    }
    if (code() == '.' && is_name(peek(1))) {
      take();
      continue;
    }
    break;
  }
  return q;
}

// The input text from offset a to b, its runs of white space outside quotes made single
// blanks.
std::string squeeze(size_t a, size_t b) {
  std::string out;
  const char* in = g.buffer.data();
  char quote = 0;
  for (size_t i = a; i < b && i < g.buffer.size(); ++i) {
    char c = in[i];
    if (quote) {
      out += c;
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"') quote = c;
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}
// The text as written, line ends made carriage return and line feed.
std::string raw(size_t a, size_t b) {
  std::string out;
  if (b > g.buffer.size()) b = g.buffer.size();
  for (size_t i = a; i < b; ++i) {
    char c = g.buffer[i];
    if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
    out += c;
  }
  size_t first = out.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  size_t last = out.find_last_not_of(" \t\r\n");
  return out.substr(first, last - first + 1);
}

// Skips a balanced parenthesised group; the '(' is current.
void skip_group() {
  Nest nest;
  expect('(');
  while (code() != ')') {
    if (code() == TK_END) fail();
    if (code() == '(')
      skip_group();
    else
      take();
  }
  take();
}

// Reads tokens up to one of the stop tests at parenthesis depth 0 (not taken); the text
// they cover. At least one token is read unless a stop comes first and empty is allowed.

bool block_opens(size_t k) {
  int32_t c = code(k);
  if (c == SK_CASE) return true;
  if (c != SK_BEGIN) return false;
  int32_t n = code(k + 1);
  if (n == ';' || n == TK_END) return false;
  const SqlToken& t = peek(k + 1);
  return !(word_is(t, "TRANSACTION") || word_is(t, "TRAN") || word_is(t, "WORK"));
}
bool end_closes_block() {
  // After END: IF, LOOP, WHILE and REPEAT close statements that opened no block.
  const SqlToken& n = peek(1);
  return !(n.code == SK_IF || n.code == SK_LOOP || word_is(n, "WHILE") || word_is(n, "REPEAT"));
}

// Skips to the end of the statement, over bodies (BEGIN ... END) whose inner statements end
// with ';'. The statement end is not taken.
void skip_statement() {
  int depth = 0;
  bool batch = g.dbms == DBMS_SQLSERVER || g.dbms == DBMS_SYBASE;
  for (;;) {
    int32_t c = code();
    if (c == TK_END) return;
    if (batch && c == SK_GO) return;
    if (depth == 0 && is_statement_end(c)) return;
    if (!batch && block_opens(0)) {
      ++depth;
    } else if (!batch && c == SK_END && depth > 0 && end_closes_block()) {
      --depth;
    }
    take();
  }
}

// Skips a statement that holds a body. ORACLE and SQLBase end it at the slash, SQL Server
// and SYBASE at the batch separator; elsewhere declarations before BEGIN end in ';' of
// their own, and the body's END closes the statement.
void skip_block_statement() {
  if (g.dbms == DBMS_ORACLE || g.dbms == DBMS_SQLBASE) {
    while (code() != TK_END && code() != TK_SLASH_END) take();
    return;
  }
  if (g.dbms == DBMS_SQLSERVER || g.dbms == DBMS_SYBASE) {
    while (code() != TK_END && code() != SK_GO) take();
    return;
  }
  if (word_is(peek(), "DECLARE"))
    while (code() != TK_END && code() != SK_BEGIN) take();
  skip_statement();
}

}  // namespace ddl_parse

char* sqlimpor_apply_name_case(char* name) {
  if (!name) return nullptr;
  switch (ImportNameCaseOption()) {
    case 1013:
      return kvostr_upper_inplace(name);
    case 1014:
      return kvostr_lower(name);
    case 1018:
      return kvostr_title_case(name);
    default:
      return name;
  }
}
