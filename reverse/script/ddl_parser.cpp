// The DDL script parser: a recursive-descent reader of the statements that build a model
// (tables, columns, keys, indexes, foreign keys, views, triggers, procedures, domains,
// comments) over the lexer's tokens, with the grammar actions that hand what it reads to
// the import builder. A statement it cannot read goes to the error routine: the user is
// asked (or the error mode answers), the statement is skipped by tokens, so that quotes,
// comments and bodies hide their terminators, and an error row records it; the next
// statement starts afresh. Statements that build nothing (SET, GRANT, sequences, ...) are
// read over quietly.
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
#include "reverse/script/ddl_script.h"
#include "reverse/script/script_import.h"
#include "state/current_window.h"

namespace {

enum : int { kMaxNesting = 200 };
enum : int32_t { kOpScript = 4017 };

const char kOverflow[] = "internal stack overflow";
const char kSyntaxError[] = "syntax error";

struct SyntaxError : std::exception {
  const char* message;
  explicit SyntaxError(const char* m) : message(m) {}
};

struct PendingForeignKey {
  std::string name;
  std::vector<std::string> child, parent;
  std::string parentTable;
  intptr_t childTable = 0;
  int updateRule = 0, deleteRule = 0;
  intptr_t childColumn = 0;
};

struct Parser {
  std::string buffer;  // the script, or a copy of the text
  SqlKeywordTable keywords;
  bool keywordsLoaded = false;
  SqlLexer* lex = nullptr;
  std::vector<SqlToken> ahead;
  SqlToken last;  // the token taken last
  int32_t dbms = DBMS_SMARTSTAR;
  int errorMode = 0;
  int startErrorMode = -1;
  bool cancelled = false;
  bool ended = false;  // the lexer gave the end of input
  int allowCancel = 1;
  HWND status = nullptr;
  int nesting = 0;
  int pkSequence = 1;
  int checkRules = 0;
  std::vector<PendingForeignKey> deferred;
  // Unique indexes read before their table's primary key: one may turn out to be the key's.
  struct UniqueIndex {
    intptr_t table, key;
    std::string name;
  };
  std::vector<UniqueIndex> uniqueIndexes;
  SqlScriptOutcome outcome{};
  long tokens = 0;
  std::chrono::steady_clock::time_point lastYield;
  int32_t logLine = -1;
};

Parser g;

ImportState& S() { return import_state(); }

// ---- Tokens ----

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

const SqlToken& peek(size_t k = 0) {
  while (g.ahead.size() <= k) g.ahead.push_back(scan());
  return g.ahead[k];
}
int32_t code(size_t k = 0) { return peek(k).code; }
SqlToken take() {
  peek();
  g.last = g.ahead.front();
  g.ahead.erase(g.ahead.begin());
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

// A quoted text that stands for a value keeps its quotes; a name loses them.
std::string literal(const SqlToken& t) {
  if (t.code != TK_QUOTED) return t.text;
  if (t.quote == '\'') return "'" + t.text + "'";
  if (t.quote == '$') return "$$" + t.text + "$$";
  return t.text;
}

// One name part.
std::string name_part() {
  if (!is_name(peek())) fail();
  return take().text;
}

struct QualifiedName {
  std::vector<std::string> parts;
  std::string last() const { return parts.empty() ? "" : parts.back(); }
  std::string owner() const { return parts.size() >= 2 ? parts[parts.size() - 2] : ""; }
  std::string joined() const {
    std::string out;
    for (const std::string& p : parts) out += (out.empty() ? "" : ".") + p;
    return out;
  }
};

// A name of up to four parts; a word that runs over its dots ("public.actor") is split,
// and a word ending in a dot continues with the quoted part after it.
QualifiedName qualified_name() {
  QualifiedName q;
  for (;;) {
    const SqlToken& t = peek();
    if (!is_name(t)) fail();
    bool quoted = t.code == TK_QUOTED;
    std::string text = take().text;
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

struct Nest {
  Nest() {
    if (++g.nesting > kMaxNesting) {
      --g.nesting;
      throw SyntaxError(kOverflow);
    }
  }
  ~Nest() { --g.nesting; }
  Nest(const Nest&) = delete;
  Nest& operator=(const Nest&) = delete;
};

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
template <typename Stop>
std::string expression(Stop stop) {
  size_t from = peek().start, to = from;
  while (!is_statement_end(code()) && !stop(peek())) {
    if (code() == ')' || code() == ',') {
      if (stop(peek())) break;
    }
    if (code() == ')') break;
    if (code() == '(')
      skip_group();
    else
      take();
    to = g.last.end;
  }
  return squeeze(from, to);
}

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

// ---- Builder actions ----

bool try_udd() {
  int32_t d = g.dbms;
  return d == DBMS_SQLSERVER || d == DBMS_SYBASE || d == DBMS_RDB || d == DBMS_INTERBASE ||
         d == DBMS_DB2CS || (d == DBMS_WATCOM && KelvoGetDBMSVersion(kvo_current_window()) >= 5);
}

intptr_t current_table() { return S().current[IC_TABLE]; }

// A table statement's table: found or added, made current with no current column.
intptr_t sqlimpor_table_begin(const QualifiedName& q) {
  std::string owner = q.owner();
  intptr_t table = sql_import_find_or_add_table(
      q.last().c_str(), owner.empty() ? nullptr : owner.c_str(), 0, g.dbms, nullptr);
  sql_import_set_current_table(table);
  S().current[IC_COLUMN] = 0;
  S().current[IC_RULE] = 0;
  g.pkSequence = 1;
  return table;
}

intptr_t sqlimpor_use_table(const QualifiedName& q) { return sqlimpor_table_begin(q); }

intptr_t sqlimpor_set_current_column(const std::string& name) {
  intptr_t table = current_table();
  if (!table) return S().current[IC_COLUMN] = 0;
  intptr_t column = sql_import_find_child(table, name.c_str());
  if (!column) column = sql_import_add_column(table, name.c_str(), nullptr, 0, 0, 0);
  return S().current[IC_COLUMN] = column;
}

// The primary-key column of the table at sequence (1-based), or 0.
intptr_t sql_import_pk_column_at(intptr_t table, int sequence) {
  intptr_t pk = table ? sql_import_get_pk(table, 0) : 0;
  if (!pk) return 0;
  struct Walk {
    int want, at = 0;
    intptr_t found = 0;
    static intptr_t step(intptr_t member, intptr_t arg, intptr_t, intptr_t, intptr_t, intptr_t,
                         intptr_t, intptr_t) {
      auto* w = reinterpret_cast<Walk*>(arg);
      if (++w->at == w->want) {
        w->found = kvoo(41, member);
        return 0;
      }
      return 1;
    }
  } walk{sequence};
  kvoo(82, pk, reinterpret_cast<intptr_t>(&Walk::step), reinterpret_cast<intptr_t>(&walk));
  return walk.found;
}

bool update_rule_kept(int32_t dbms) {
  int32_t version = KelvoGetDBMSVersion(kvo_current_window());
  return dbms == DBMS_SMARTSTAR || (dbms == DBMS_WATCOM && version >= 4) ||
         (dbms == DBMS_AS400 && version >= 3) || dbms == DBMS_DB2CS ||
         (dbms == DBMS_ACCESS && version >= 3);
}

intptr_t table_with_columns(const std::string& name, const std::string& owner, bool* exists) {
  std::string n = name, o = owner;
  intptr_t table = sql_import_find_table(n.data(), o.empty() ? nullptr : o.data(), 0, 0, nullptr);
  *exists = table && kvoo(22, table) > 0;
  return table;
}

// Builds the relationship of a foreign key whose parent has been read.
void fk_build(const PendingForeignKey& fk) {
  QualifiedName q;
  {
    std::string text = fk.parentTable;
    size_t dot = text.rfind('.');
    if (dot != std::string::npos) {
      q.parts.push_back(text.substr(0, dot));
      q.parts.push_back(text.substr(dot + 1));
    } else {
      q.parts.push_back(text);
    }
  }
  intptr_t child = fk.childTable;
  std::string owner = q.owner();
  intptr_t parent = sql_import_find_or_add_table(
      q.last().c_str(), owner.empty() ? nullptr : owner.c_str(), 0, g.dbms, nullptr);
  sql_import_set_current_table(child);
  intptr_t rel = parent && child ? sql_import_add_relationship(parent, child) : 0;
  if (!rel) return;
  if (!fk.name.empty()) sql_import_set_rel_name(rel, fk.name.c_str());
  if (update_rule_kept(g.dbms))
    sql_import_set_ri_rule(rel, "Parent Update Rule",
                           fk.updateRule ? fk.updateRule : RefintegGetDefaultRule(2, 101, 5));
  sql_import_set_ri_rule(rel, "Parent Delete Rule",
                         fk.deleteRule ? fk.deleteRule : RefintegGetDefaultRule(2, 101, 3));
  auto parent_column = [&](size_t i) -> intptr_t {
    if (i < fk.parent.size()) return sql_import_find_child(parent, fk.parent[i].c_str());
    return sql_import_pk_column_at(parent, static_cast<int>(i) + 1);
  };
  if (fk.childColumn) {
    intptr_t p = parent_column(0);
    if (p) sql_import_migrate_column(rel, p, fk.childColumn);
  } else {
    for (size_t i = 0; i < fk.child.size(); ++i) {
      intptr_t c = sql_import_find_child(child, fk.child[i].c_str());
      intptr_t p = parent_column(i);
      if (c && p) sql_import_migrate_column(rel, p, c);
    }
  }
  kvoo(93, rel, 0);
}

// Finishes a foreign key: built now when its parent has columns, else once the script has
// been read, so that a key to a table defined later pairs its columns.
void sqlimpor_fk_finish(PendingForeignKey fk) {
  if (!ReOption(79)) return;
  fk.childTable = current_table();
  if (!fk.childTable) return;
  std::string text = fk.parentTable;
  size_t dot = text.rfind('.');
  std::string name = dot == std::string::npos ? text : text.substr(dot + 1);
  std::string owner = dot == std::string::npos ? "" : text.substr(0, dot);
  bool has_columns = false;
  table_with_columns(name, owner, &has_columns);
  if (has_columns || ImportParserMode() == 3) {
    fk_build(fk);
  } else {
    g.deferred.push_back(std::move(fk));
  }
}

void build_deferred_keys() {
  std::vector<PendingForeignKey> keys;
  keys.swap(g.deferred);
  intptr_t current = current_table();
  for (const PendingForeignKey& fk : keys) fk_build(fk);
  if (current) sql_import_set_current_table(current);
}

// A unique index over the primary key's columns is the key's own index: the key takes its
// name and the index goes, as the catalogue import does with such an index.
bool merge_pk_index(intptr_t table, intptr_t key, const std::string& name) {
  if (!key || !sql_import_key_is_pk_index(key)) return false;
  intptr_t pk = sql_import_get_pk(table, 0);
  if (!pk || pk == key) return false;
  if (!name.empty()) sql_import_api83(pk, name.c_str());
  kvoo(14, key);
  return true;
}

void merge_pending_pk_indexes(intptr_t table) {
  auto& list = g.uniqueIndexes;
  for (size_t i = 0; i < list.size();) {
    if (list[i].table == table && merge_pk_index(table, list[i].key, list[i].name)) {
      list.erase(list.begin() + static_cast<long>(i));
      continue;
    }
    ++i;
  }
}

// ---- Clauses ----

std::vector<std::string> name_list() {
  std::vector<std::string> out;
  Nest nest;
  expect('(');
  if (accept(')')) return out;
  for (;;) {
    out.push_back(qualified_name().last());
    // ASC, DESC, lengths and other words after a column are read over.
    while (code() != ',' && code() != ')') {
      if (code() == TK_END) fail();
      if (code() == '(')
        skip_group();
      else
        take();
    }
    if (accept(')')) break;
    expect(',');
  }
  return out;
}

int rule_action(bool delete_event) {
  // After ON DELETE / ON UPDATE.
  int base = delete_event ? 10004 : 10000;
  if (accept(SK_CASCADE)) return base + 1;
  if (accept(SK_RESTRICT)) return base;
  if (accept(SK_NO)) {
    if (!accept(SK_ACTION)) fail();
    return base;
  }
  if (accept(SK_SET)) {
    if (accept(SK_NULL)) return base + 2;
    if (accept(SK_DEFAULT)) return base + 3;
    fail();
  }
  fail();
}

// REFERENCES parent [(columns)] [ON DELETE|UPDATE action] [MATCH ...] [DEFERRABLE ...]
PendingForeignKey references_clause() {
  expect(SK_REFERENCES);
  PendingForeignKey fk;
  fk.parentTable = qualified_name().joined();
  if (code() == '(') fk.parent = name_list();
  for (;;) {
    if (code() == SK_ON && (code(1) == SK_DELETE || code(1) == SK_UPDATE)) {
      take();
      bool del = take().code == SK_DELETE;
      int rule = rule_action(del);
      (del ? fk.deleteRule : fk.updateRule) = rule;
    } else if (accept(SK_MATCH)) {
      take();
    } else if (code() == SK_NOT && code(1) == SK_DEFERRABLE) {
      take();
      take();
    } else if (accept(SK_DEFERRABLE) || word_is(peek(), "INITIALLY")) {
      if (word_is(peek(), "INITIALLY")) {
        take();
        take();
      }
    } else if (word_is(peek(), "NOT") && word_is(peek(1), "FOR")) {
      take();
      take();
      take();  // NOT FOR REPLICATION
    } else {
      break;
    }
  }
  return fk;
}

bool stops_default(const SqlToken& t) {
  switch (t.code) {
    case SK_NOT:
    case SK_NULL:
    case SK_CONSTRAINT:
    case SK_PRIMARY:
    case SK_UNIQUE:
    case SK_CHECK:
    case SK_REFERENCES:
    case SK_COLLATE:
    case SK_GENERATED:
    case SK_COMMENT:
    case SK_AUTOINCREMENT:
    case SK_IDENTITY:
    case SK_ON:
    case ',':
      return true;
    default:
      return false;
  }
}

bool stops_datatype(const SqlToken& t) {
  if (stops_default(t) || t.code == SK_DEFAULT || t.code == SK_WITH || t.code == ')' ||
      is_statement_end(t.code))
    return t.code != SK_WITH || code(1) == SK_DEFAULT;
  return false;
}

// The datatype as written: its words joined by blanks, then its parenthesised arguments.
std::string datatype_text() {
  std::string out;
  while (!stops_datatype(peek())) {
    const SqlToken& t = peek();
    if (t.code == TK_QUOTED && t.quote == '[' && !out.empty() && g.dbms == DBMS_SMARTSTAR) {
      out += "[" + take().text + "]";
      continue;
    }
    if (t.code == '(') {
      Nest nest;
      take();
      out += "(";
      bool first = true;
      while (code() != ')') {
        if (code() == TK_END) fail();
        SqlToken a = take();
        if (a.code == ',') {
          out += ",";
          first = true;
          continue;
        }
        if (!first) out += " ";
        out += literal(a);
        first = false;
      }
      take();
      out += ")";
      continue;
    }
    if (!is_name(t) && t.code != TK_NUMBER && t.code != '.') break;
    if (t.code == '.') {
      out += take().text;
      continue;
    }
    if (!out.empty() && out.back() != '.') out += " ";
    out += take().text;
  }
  return out;
}

// The text inside a parenthesised condition; the group is taken.
std::string group_text() {
  if (code() != '(') fail();
  size_t from = peek().end;
  skip_group();
  return squeeze(from, g.last.start);
}

// A column's check; it also becomes the column's rule: an IN list its valid values, a
// range its limits, any other text its expression.
void column_check(intptr_t column, const std::string& column_name, const std::string& name,
                  const std::string& condition) {
  if (!column) return;
  sql_import_set_col_check(column, condition.c_str(), nullptr, nullptr);
  sql_import_check_make();
  sql_import_check_analyse(condition.c_str(), column_name.c_str());
  hstring rule_name =
      sql_import_check_rule_name(name.empty() ? nullptr : name.c_str(), g.dbms, g.checkRules++);
  intptr_t rule = sql_import_rule_from_check(rule_name, condition.c_str(), 0, 1);
  sql_import_check_free();
  mem_free(rule_name);
  sql_import_link_col_rule(column, rule);
}

// The constraints and options after a column's datatype.
void column_constraints(intptr_t column, const std::string& column_name) {
  std::string constraint;
  intptr_t table = current_table();
  for (;;) {
    int32_t c = code();
    if (c == ',' || c == ')' || is_statement_end(c)) return;
    if (accept(SK_CONSTRAINT)) {
      constraint = qualified_name().last();
      continue;
    }
    if (c == SK_NOT && code(1) == SK_NULL) {
      take();
      take();
      sql_import_set_col_null_option(column, 1);
      // NOT NULL WITH DEFAULT: the DBMS's built-in default.
      if (code() == SK_WITH && code(1) == SK_DEFAULT) {
        take();
        take();
      }
    } else if (accept(SK_NULL)) {
      sql_import_set_col_null_option(column, 0);
    } else if (accept(SK_DEFAULT)) {
      std::string text;
      if (code() == SK_NULL) {
        text = take().text;
      } else {
        text = expression(stops_default);
      }
      if (!text.empty()) sql_import_set_col_default(column, text.c_str(), nullptr);
    } else if (c == SK_PRIMARY) {
      take();
      expect(SK_KEY);
      while (code() == SK_ASC || code() == SK_DESC || code() == SK_CLUSTERED ||
             code() == SK_NONCLUSTERED || code() == SK_AUTOINCREMENT)
        take();
      sql_import_add_pk_column(column, g.pkSequence++, table);
      if (!constraint.empty()) sql_import_api83(sql_import_get_pk(table, 0), constraint.c_str());
    } else if (c == SK_UNIQUE) {
      take();
      accept(SK_KEY);
      while (code() == SK_CLUSTERED || code() == SK_NONCLUSTERED) take();
      if (ReOption(67)) {
        intptr_t key =
            sql_import_add_key_group(constraint.empty() ? nullptr : constraint.c_str(), table, 0);
        sql_import_set_key_kind(key, table, 1, 0);
        sql_import_new_key_member(key, column);
      }
    } else if (c == SK_CHECK) {
      take();
      column_check(column, column_name, constraint, group_text());
    } else if (c == SK_REFERENCES) {
      PendingForeignKey fk = references_clause();
      fk.name = constraint;
      fk.childColumn = column;
      sqlimpor_fk_finish(std::move(fk));
    } else if (accept(SK_COLLATE)) {
      qualified_name();
    } else if (accept(SK_GENERATED)) {
      // GENERATED {ALWAYS|BY DEFAULT} AS IDENTITY [(options)] | AS (expression) [STORED]
      while (code() != SK_AS && !is_statement_end(code()) && code() != ',' && code() != ')') take();
      expect(SK_AS);
      if (code() == '(') skip_group();
      if (accept(SK_IDENTITY) && code() == '(') skip_group();
      if (word_is(peek(), "STORED") || word_is(peek(), "VIRTUAL")) take();
    } else if (accept(SK_IDENTITY)) {
      if (code() == '(') skip_group();
    } else if (accept(SK_AUTOINCREMENT)) {
    } else if (accept(SK_COMMENT)) {
      if (code() != TK_QUOTED) fail();
      sql_import_set_col_comment(column, take().text.c_str());
    } else if (c == SK_ON && code(1) == SK_UPDATE) {
      // ON UPDATE value (a column's automatic update).
      take();
      take();
      expression(stops_default);
    } else if (c == '(') {
      skip_group();
    } else if (is_name(peek()) || c == TK_NUMBER || c == TK_QUOTED) {
      take();  // options this import keeps nothing of
    } else {
      fail();
    }
    constraint.clear();
  }
}

void column_definition(bool always_new) {
  std::string name = qualified_name().last();
  std::string type = datatype_text();
  intptr_t table = current_table();
  intptr_t column =
      sql_import_add_column(table, name.c_str(), type.empty() ? nullptr : type.c_str(), 0,
                            always_new ? 1 : 0, try_udd() ? 1 : 0);
  S().current[IC_COLUMN] = column;
  column_constraints(column, name);
}

// Reads what follows a table constraint up to the next element.
void constraint_tail() {
  while (code() != ',' && code() != ')' && !is_statement_end(code())) {
    if (code() == '(')
      skip_group();
    else
      take();
  }
}

void key_members(intptr_t key, const std::vector<std::string>& columns) {
  for (const std::string& c : columns) sql_import_add_key_member(key, c.c_str());
}

void primary_key_clause(const std::string& name) {
  take();
  expect(SK_KEY);
  bool clustered = false;
  while (code() == SK_CLUSTERED || code() == SK_NONCLUSTERED)
    clustered = take().code == SK_CLUSTERED;
  if (code() == SK_USING) {
    take();
    take();
  }
  std::vector<std::string> columns = name_list();
  intptr_t table = current_table();
  if (!table) return;
  intptr_t pk = sql_import_get_pk(table, 1);
  if (!name.empty()) sql_import_api83(pk, name.c_str());
  if (clustered) sql_import_set_key_clustered(pk, 1);
  int sequence = 1;
  for (const std::string& c : columns) {
    sql_import_add_pk_column_by_name(c.c_str(), sequence++, table);
    if (g.dbms == DBMS_ORACLE)
      sql_import_set_col_null_option(sql_import_find_child(table, c.c_str()), 1);
  }
  g.pkSequence = sequence;
  merge_pending_pk_indexes(table);
}

// A table constraint after its optional CONSTRAINT name; false when the tokens start none.
bool table_constraint(const std::string& name) {
  intptr_t table = current_table();
  int32_t c = code();
  if (c == SK_PRIMARY) {
    primary_key_clause(name);
  } else if (c == SK_UNIQUE) {
    take();
    if (code() == SK_KEY || code() == SK_INDEX) take();
    bool clustered = false;
    while (code() == SK_CLUSTERED || code() == SK_NONCLUSTERED)
      clustered = take().code == SK_CLUSTERED;
    std::string key_name = name;
    if (code() != '(') key_name = qualified_name().last();
    std::vector<std::string> columns = name_list();
    if (ReOption(67) && table) {
      intptr_t key =
          sql_import_add_key_group(key_name.empty() ? nullptr : key_name.c_str(), table, 0);
      sql_import_set_key_kind(key, table, 1, 0);
      if (clustered) sql_import_set_key_clustered(key, 1);
      key_members(key, columns);
    }
  } else if (c == SK_FOREIGN) {
    take();
    expect(SK_KEY);
    std::string fk_name = name;
    if (code() != '(') fk_name = qualified_name().last();
    std::vector<std::string> child = name_list();
    PendingForeignKey fk = references_clause();
    fk.name = fk_name;
    fk.child = child;
    sqlimpor_fk_finish(std::move(fk));
  } else if (c == SK_CHECK) {
    take();
    std::string text = group_text();
    if (table)
      sql_import_add_constraint(table, name.empty() ? nullptr : name.c_str(), text.c_str(), 0, 1);
  } else if ((c == SK_KEY || c == SK_INDEX) && (is_name(peek(1)) || code(1) == '(')) {
    // An index inside the table's definition.
    take();
    std::string key_name;
    if (code() != '(') key_name = qualified_name().last();
    std::vector<std::string> columns = name_list();
    if (ReOption(67) && table) {
      intptr_t key =
          sql_import_add_key_group(key_name.empty() ? nullptr : key_name.c_str(), table, 0);
      sql_import_set_key_kind(key, table, 0, 0);
      key_members(key, columns);
    }
  } else if (word_is(peek(), "EXCLUDE")) {
    take();
  } else {
    return false;
  }
  constraint_tail();
  return true;
}

void table_element(bool always_new) {
  if (accept(SK_CONSTRAINT)) {
    std::string name = qualified_name().last();
    if (!table_constraint(name)) fail();
    return;
  }
  int32_t c = code();
  bool constraint =
      c == SK_PRIMARY || c == SK_FOREIGN || (c == SK_CHECK && code(1) == '(') ||
      (c == SK_UNIQUE && (code(1) == '(' || code(1) == SK_KEY || code(1) == SK_INDEX ||
                          code(1) == SK_CLUSTERED || code(1) == SK_NONCLUSTERED)) ||
      ((c == SK_KEY || c == SK_INDEX) && code(2) == '(') ||
      (word_is(peek(), "EXCLUDE") && code(1) == SK_USING);
  if (constraint) {
    table_constraint("");
    return;
  }
  if (c == SK_LIKE) {
    constraint_tail();
    return;
  }
  column_definition(always_new);
}

void element_list(bool always_new) {
  Nest nest;
  expect('(');
  if (accept(')')) return;
  for (;;) {
    table_element(always_new);
    if (accept(')')) return;
    expect(',');
  }
}

// ---- Statements ----

void create_table() {
  if (code() == SK_IF) {
    take();
    expect(SK_NOT);
    expect(SK_EXISTS);
  }
  QualifiedName name = qualified_name();
  sqlimpor_table_begin(name);
  if (code() == SK_PARTITION && code(1) == SK_OF) {
    skip_statement();
    return;
  }
  if (code() == SK_AS) {
    skip_statement();
    return;
  }
  element_list(true);
  skip_statement();  // storage, partitioning and engine options
}

void alter_column(intptr_t table) {
  accept(SK_COLUMN);
  std::string name = qualified_name().last();
  intptr_t column = table ? sql_import_find_child(table, name.c_str()) : 0;
  if (code() == SK_SET && code(1) == SK_DEFAULT) {
    take();
    take();
    std::string text = expression([](const SqlToken& t) { return t.code == ','; });
    if (column && !text.empty()) sql_import_set_col_default(column, text.c_str(), nullptr);
  } else if (code() == SK_SET && code(1) == SK_NOT && code(2) == SK_NULL) {
    take();
    take();
    take();
    sql_import_set_col_null_option(column, 1);
  } else if (code() == SK_DROP && code(1) == SK_NOT && code(2) == SK_NULL) {
    take();
    take();
    take();
    sql_import_set_col_null_option(column, 0);
  }
  constraint_tail();
}

void alter_table() {
  if (code() == SK_IF) {
    take();
    expect(SK_EXISTS);
  }
  accept(SK_ONLY);
  QualifiedName name = qualified_name();
  accept('*');
  // The table is made only by an action that builds on it: OWNER TO names sequences too.
  intptr_t table = 0;
  auto use = [&]() {
    if (table) return;
    table = sqlimpor_use_table(name);
    sql_import_reset_position();
    sql_import_set_current_table(table);
  };
  for (;;) {
    if (is_statement_end(code())) return;
    if (code() == SK_ADD || code() == SK_ALTER) use();
    if (accept(SK_ADD)) {
      if (code() == SK_CONSTRAINT) {
        take();
        std::string cname = qualified_name().last();
        if (!table_constraint(cname)) fail();
      } else if (!table_constraint("")) {
        if (code() == '(') {
          element_list(false);
        } else {
          accept(SK_COLUMN);
          if (code() == SK_IF) {
            take();
            expect(SK_NOT);
            expect(SK_EXISTS);
          }
          column_definition(false);
        }
      }
    } else if (accept(SK_ALTER)) {
      alter_column(table);
    } else {
      // OWNER TO, ATTACH PARTITION, ENABLE TRIGGER, RENAME, DROP, ...: kept nothing of.
      constraint_tail();
    }
    if (!accept(',')) {
      if (!is_statement_end(code())) fail();
      return;
    }
  }
}

void create_index(bool unique, bool clustered) {
  if (word_is(peek(), "CONCURRENTLY")) take();
  if (code() == SK_IF) {
    take();
    expect(SK_NOT);
    expect(SK_EXISTS);
  }
  std::string name;
  if (code() != SK_ON) name = qualified_name().last();
  expect(SK_ON);
  accept(SK_ONLY);
  QualifiedName table_name = qualified_name();
  if (accept(SK_USING)) take();
  struct Member {
    std::string name, keyword;
  };
  std::vector<Member> members;
  {
    Nest nest;
    expect('(');
    for (;;) {
      Member m;
      if (is_name(peek()) && code(1) != '(') m.name = qualified_name().last();
      while (code() != ',' && code() != ')') {
        if (code() == TK_END) fail();
        if (code() == SK_ASC || code() == SK_DESC)
          m.keyword = take().text;
        else if (code() == '(')
          skip_group();
        else
          take();
      }
      if (!m.name.empty()) members.push_back(m);
      if (accept(')')) break;
      expect(',');
    }
  }
  skip_statement();
  if (!ReOption(67)) return;
  intptr_t table = sqlimpor_use_table(table_name);
  if (!table) return;
  intptr_t key = sql_import_add_key_group(name.empty() ? nullptr : name.c_str(), table, 0);
  sql_import_set_key_kind(key, table, unique ? 1 : 0, 0);
  if (clustered) sql_import_set_key_clustered(key, 1);
  for (const Member& m : members) {
    intptr_t member = sql_import_add_key_member(key, m.name.c_str());
    if (member && !m.keyword.empty()) sql_import_set_member_keyword(member, m.keyword.c_str());
  }
  if (unique && !merge_pk_index(table, key, name) && !sql_import_get_pk(table, 0))
    g.uniqueIndexes.push_back({table, key, name});
}

// ---- Views ----

void note_kept_view(const std::string& name, int reason) {
  ImportState& s = S();
  if (!s.recordProblems) return;
  int reason_id = reason == 1   ? 3125
                  : reason == 2 ? 3126
                  : reason == 4 ? 3127
                  : reason == 5 ? 3128
                                : 3129;
  std::string text = "\r\nView '" + name;
  if (const char* r = res_string(3130)) text += r;
  if (const char* r = res_string(reason_id)) text += r;
  text += "\r\n";
  s.problems = s.problems ? kvostr_append(s.problems, text.c_str()) : kvostr_dup(text.c_str());
}

bool is_clause_word(int32_t c) {
  return c == SK_WHERE || c == SK_GROUP || c == SK_HAVING || c == SK_ORDER || c == SK_UNION ||
         c == SK_INTERSECT || c == SK_EXCEPT || c == SK_WITH;
}
bool ends_from_item(const SqlToken& t) {
  return t.code == ',' || is_clause_word(t.code) || word_is(t, "LIMIT");
}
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
  std::vector<SelectItem> items;
  for (;;) {
    size_t from = peek().start, to = from;
    std::vector<SqlToken> tokens;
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
    if (n >= 3 && tokens[n - 2].code == SK_AS && is_name(tokens[n - 1])) {
      item.alias = tokens[n - 1].text;
      expression_end = tokens[n - 2].start;
    } else if (n >= 2 &&
               (tokens[n - 1].code == TK_IDENT ||
                (tokens[n - 1].code == TK_QUOTED && tokens[n - 1].quote == '"')) &&
               (is_name(tokens[n - 2]) || tokens[n - 2].code == '(' ||
                tokens[n - 2].code == TK_NUMBER || (tokens[n - 2].code == TK_QUOTED)) &&
               tokens[n - 2].code != '.') {
      item.alias = tokens[n - 1].text;
      expression_end = tokens[n - 2].end;
    }
    item.expression = squeeze(from, expression_end);
    if (item.expression.empty()) fail();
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
    if (position <= columns_listed) {
      column = kvoo(118, view, position);
      if (!item.alias.empty()) sql_import_api83(column, item.alias.c_str());
    } else if (!item.alias.empty()) {
      column = sql_import_add_view_column(view, item.alias.c_str());
    } else {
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
        std::string t_owner = table_name.owner().empty() ? owner : table_name.owner();
        std::string t_name = table_name.last();
        intptr_t table = sql_import_find_table(
            t_name.data(), t_owner.empty() ? nullptr : t_owner.data(), 0, 0, nullptr);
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
        sql_import_set_current_table(view);
      }
    }
    if (is_join_word(peek())) {
      *reason = 5;
      // The rest of the FROM clause: joins and their conditions.
      while (!is_statement_end(code()) && !is_clause_word(code()) && code() != ')') {
        if (code() == '(')
          skip_group();
        else
          take();
      }
      break;
    }
    if (!accept(',')) break;
  }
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
  skip_statement();
  if (reason) {
    note_kept_view(name.last(), reason);
    std::string body = "CREATE VIEW " + raw(text_start, g.last.end);
    sql_import_set_body(view, body.c_str());
  }
}

// ---- Triggers and procedures ----

// The statement's body: a BEGIN ... END block (with its declarations) or one statement;
// its text. Oracle and SQLBase blocks end at the slash.
std::string body_text() {
  size_t from = peek().start;
  int32_t line = peek().line, column = peek().column;
  skip_block_statement();
  if (g.ended && g.lex->open_kind() == OPEN_NONE && code() == TK_END) {
    // A body cut by the end of the input.
    bool block = false;
    for (size_t i = from; i + 5 <= g.buffer.size() && i < from + 64; ++i)
      if (!strncasecmp(g.buffer.data() + i, "BEGIN", 5)) block = true;
    if (block) g.lex->set_open(OPEN_BODY, line, column);
  }
  return raw(from, g.last.end);
}

void create_trigger() {
  QualifiedName name = qualified_name();
  int32_t fire = 0, events = 0, scope = 0;
  std::string old_name, new_name, condition;
  std::vector<std::string> columns;
  QualifiedName table_name;
  bool server_form = code() == SK_ON;
  auto read_events = [&]() {
    for (;;) {
      if (accept(SK_UPDATE)) {
        events |= 1;
        if (accept(SK_OF)) {
          for (;;) {
            columns.push_back(qualified_name().last());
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
        if (accept(SK_ROW))
          scope = 1;
        else
          expect(SK_STATEMENT);
      } else if (accept(SK_WHEN)) {
        condition = group_text();
      } else if (code() == SK_FROM) {
        take();
        qualified_name();
      } else if (code() == SK_NOT && code(1) == SK_DEFERRABLE) {
        take();
        take();
      } else if (accept(SK_DEFERRABLE) || word_is(peek(), "INITIALLY")) {
        if (word_is(peek(), "INITIALLY")) {
          take();
          take();
        }
      } else {
        break;
      }
    }
  }
  std::string body = body_text();
  if (!sql_import_option_test(90)) return;
  // A catalogue's trigger text belongs to the table being read.
  intptr_t table =
      ImportParserMode() == 3 && current_table() ? current_table() : sqlimpor_use_table(table_name);
  if (!table) return;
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
  for (;;) {
    if (is_statement_end(code())) break;
    if (code() == SK_NOT && code(1) == SK_NULL) {
      take();
      take();
      null_option = 1;
    } else if (code() == '(') {
      skip_group();
    } else {
      take();
    }
  }
  int created = 0;
  sql_import_find_or_add_udd(name.last().c_str(), type.c_str(), null_option, 0, &created);
}

// The text of a comment literal, its doubled apostrophes single.
std::string comment_text(const SqlToken& t) {
  std::string out;
  for (size_t i = 0; i < t.text.size(); ++i) {
    out += t.text[i];
    if (t.text[i] == '\'' && i + 1 < t.text.size() && t.text[i + 1] == '\'') ++i;
  }
  return out;
}

void comment_on() {
  expect(SK_ON);
  if (accept(SK_TABLE)) {
    QualifiedName name = qualified_name();
    expect(SK_IS);
    if (code() != TK_QUOTED) {
      skip_statement();
      return;
    }
    std::string text = comment_text(take());
    sql_import_set_comment(sqlimpor_use_table(name), text.c_str());
  } else if (accept(SK_COLUMN)) {
    QualifiedName name = qualified_name();
    expect(SK_IS);
    if (code() != TK_QUOTED || name.parts.size() < 2) {
      skip_statement();
      return;
    }
    std::string text = comment_text(take());
    QualifiedName table;
    table.parts.assign(name.parts.begin(), name.parts.end() - 1);
    sqlimpor_use_table(table);
    sql_import_set_col_comment(sqlimpor_set_current_column(name.last()), text.c_str());
  }
  skip_statement();
}

bool quiet_statement(const SqlToken& t) {
  static const char* const kWords[] = {
      "SET",      "GRANT",  "REVOKE",    "DROP",      "USE",        "INSERT",  "UPDATE",
      "DELETE",   "SELECT", "COMMIT",    "ROLLBACK",  "PRAGMA",     "CONNECT", "START",
      "ANALYZE",  "VACUUM", "EXEC",      "EXECUTE",   "PRINT",      "LOCK",    "TRUNCATE",
      "REFRESH",  "SPOOL",  "WHENEVER",  "PROMPT",    "EXIT",       "QUIT",    "RESET",
      "DECLARE",  "CALL",   "COPY",      "DO",        "CHECKPOINT", "REINDEX", "CLUSTER",
      "SECURITY", "LABEL",  "DELIMITER", "SAVEPOINT", "RELEASE",    "DISCARD", "NOTIFY",
      "LISTEN",   "LOAD",   "IMPORT",    "ATTACH",    "DETACH",     "EXPLAIN"};
  for (const char* w : kWords)
    if (word_is(t, w)) return true;
  return false;
}

bool quiet_object(const SqlToken& t) {
  static const char* const kWords[] = {
      "SEQUENCE",     "EXTENSION",  "SCHEMA",     "TYPE",       "AGGREGATE",  "DATABASE",
      "ROLE",         "USER",       "OPERATOR",   "CAST",       "COLLATION",  "PUBLICATION",
      "SUBSCRIPTION", "SYNONYM",    "TABLESPACE", "LANGUAGE",   "RULE",       "PACKAGE",
      "POLICY",       "SERVER",     "EVENT",      "STATISTICS", "CONVERSION", "TEXT",
      "FOREIGN",      "GROUP",      "LOGIN",      "ACCESS",     "DEFAULT",    "TRANSFORM",
      "DIRECTORY",    "PROFILE",    "BUFFERPOOL", "STOGROUP",   "ALIAS",      "NICKNAME",
      "MASK",         "PERMISSION", "VARIABLE",   "MODULE",     "DOMAIN"};
  for (const char* w : kWords)
    if (word_is(t, w)) return true;
  return false;
}

void create_statement(size_t statement_start) {
  expect(SK_CREATE);
  if (code() == SK_OR && code(1) == SK_REPLACE) {
    take();
    take();
  }
  bool unique = false, clustered = false, materialized = false;
  for (;;) {
    const SqlToken& t = peek();
    if (t.code == SK_UNIQUE)
      unique = true;
    else if (t.code == SK_CLUSTERED)
      clustered = true;
    else if (t.code == SK_MATERIALIZED)
      materialized = true;
    else if (!(t.code == SK_TEMPORARY || t.code == SK_NONCLUSTERED || word_is(t, "GLOBAL") ||
               word_is(t, "LOCAL") || word_is(t, "UNLOGGED") || word_is(t, "RECURSIVE") ||
               word_is(t, "BITMAP") || word_is(t, "FORCE") || word_is(t, "PUBLIC") ||
               word_is(t, "VIRTUAL") || word_is(t, "EDITIONABLE") || word_is(t, "TRUSTED") ||
               (t.code == SK_CONSTRAINT && code(1) == SK_TRIGGER) ||
               (t.code == SK_NO && word_is(peek(1), "FORCE"))))
      break;
    take();
  }
  (void)materialized;
  int32_t c = code();
  if (c == SK_TABLE) {
    take();
    create_table();
  } else if (c == SK_INDEX) {
    take();
    create_index(unique, clustered);
  } else if (c == SK_VIEW) {
    take();
    create_view(statement_start);
  } else if (c == SK_TRIGGER) {
    take();
    create_trigger();
  } else if (c == SK_FUNCTION || c == SK_PROCEDURE || word_is(peek(), "PROC")) {
    take();
    create_procedure(statement_start);
  } else if (c == SK_DOMAIN) {
    take();
    create_domain();
  } else if (quiet_object(peek())) {
    skip_statement();
  } else {
    fail();
  }
}

void statement(size_t statement_start) {
  const SqlToken& t = peek();
  if (t.code == SK_CREATE) {
    create_statement(statement_start);
  } else if (t.code == SK_ALTER) {
    take();
    if (accept(SK_TABLE))
      alter_table();
    else if (quiet_object(peek()) || word_is(peek(), "FUNCTION") || code() == SK_FUNCTION ||
             code() == SK_PROCEDURE || code() == SK_INDEX || code() == SK_VIEW ||
             code() == SK_TRIGGER || word_is(peek(), "SYSTEM") || word_is(peek(), "SESSION"))
      skip_statement();
    else
      fail();
  } else if (t.code == SK_COMMENT) {
    take();
    comment_on();
  } else if (t.code == '\\' || word_is(t, "CONNECT")) {
    // A client's meta-command: the rest of its line.
    int32_t line = t.line;
    while (code() != TK_END && peek().line == line) take();
    return;
  } else if (t.code == SK_BEGIN || quiet_statement(t)) {
    take();
    skip_statement();
  } else {
    fail();
  }
  if (!is_statement_end(code())) fail();
}

// ---- The error routine ----

std::string file_name() {
  const char* path = sql_import_source_path();
  return path ? path : "";
}

// Reports the error; true when the statement is to be skipped and the run go on.
bool sqlimpor_error(const char* message, const SqlToken& token) {
  if (is_cancelled() || ImportParserMode() == 3) return false;
  bool script = S().statusOperation == kOpScript;
  bool at_end = token.code == TK_END;
  if (script) {
    if (std::strcmp(message, kSyntaxError) != 0) {
      std::string text = std::string(message) + ": " + token.text;
      MessageBox(g.status, text.c_str(), "Torvane Kelvo", MB_ICONINFORMATION | MB_YESNO);
    }
    if (g.errorMode != 2 && !at_end) {
      std::string text = "Syntax error in " + file_name() + " at \"" + token.text + "\", line " +
                         std::to_string(token.line) + ", column " + std::to_string(token.column) +
                         ".";
      g.errorMode = ImportChoiceDlgRun(g.status, text.c_str());
    }
    return g.errorMode != 0;
  }
  std::string text = message ? std::string(message) + ": " + token.text : token.text;
  MessageBox(g.status, text.c_str(), "Torvane Kelvo", MB_ICONINFORMATION | MB_YESNO);
  return false;
}

void add_error_row(const std::string& token, int32_t line, int32_t column,
                   const std::string& skipped) {
  UdsTable* list = ImportErrorList();
  if (!list) {
    list = ImportErrorListNew();
    ImportErrorListSet(list);
  }
  ImportErrorListAdd(list, token.c_str(), line, skipped.c_str(), column);
}

// Skips the statement in error to its terminator, by tokens: for SQL Server and SYBASE the
// batch separator, else ';' (and the slash for ORACLE), not inside quotes, comments or
// bodies.
void skip_to_terminator() {
  bool batch = g.dbms == DBMS_SQLSERVER || g.dbms == DBMS_SYBASE;
  // Without a statement terminator (Progress definitions) the rest of the line goes.
  if (!dbms_statement_terminator(static_cast<DbmsId>(g.dbms))) {
    int32_t line = peek().line;
    while (code() != TK_END && peek().line == line) take();
    return;
  }
  for (;;) {
    int32_t c = code();
    if (c == TK_END) return;
    if (batch ? c == SK_GO : (c == ';' || c == TK_SLASH_END)) {
      take();
      return;
    }
    take();
  }
}

// The statements of the input; 0 when read to the end, 1 when stopped.
int sqlimpor_parse() {
  for (;;) {
    while (code() == ';' || code() == SK_GO || code() == TK_SLASH_END) take();
    if (code() == TK_END) break;
    SqlToken first = peek();
    try {
      g.nesting = 0;
      statement(first.start);
      continue;
    } catch (const SyntaxError& e) {
      SqlToken at = peek();
      if (ImportParserMode() == 3) return 1;
      if (at.code == TK_END && g.lex->open_kind() != OPEN_NONE) break;
      if (!sqlimpor_error(e.message, at)) {
        g.outcome.stopped = 1;
        return 1;
      }
      std::string token_text = at.code == TK_END ? "" : at.text;
      skip_to_terminator();
      // A skip that moved nothing (no terminator for the DBMS) still moves one token on.
      if (code() != TK_END && peek().start == at.start) take();
      add_error_row(token_text, at.line, at.column, raw(first.start, g.last.end));
    }
  }
  if (g.lex->open_kind() != OPEN_NONE) {
    static const char* const kOpen[] = {"", "'", "/*", "BEGIN"};
    add_error_row(kOpen[g.lex->open_kind()], g.lex->open_line(), g.lex->open_column(), "");
    return 1;
  }
  return 0;
}

void load_keywords() {
  if (g.keywordsLoaded) return;
  res_raw_data_registered();
  g.keywordsLoaded = true;
  uint32_t id = dbms_parser_resource_id(static_cast<DbmsId>(g.dbms));
  HRSRC found = FindResource(res_module(), MAKEINTRESOURCE(id), RT_RCDATA);
  HGLOBAL data = found ? LoadResource(res_module(), found) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  size_t size = found ? SizeofResource(res_module(), found) : 0;
  sqlimpor_keyword_load(bytes, bytes ? size : 0, &g.keywords);
  if (data) FreeResource(data);
}

void start_input(int32_t first_line) {
  delete g.lex;
  g.ahead.clear();
  g.ended = false;
  g.lex = new SqlLexer(g.buffer.data(), g.buffer.size(), g.dbms, &g.keywords, first_line);
  g.logLine = -1;
}

}  // namespace

int sqlimpor_init(FILE* stream) {
  // The diagram's DBMS; without a diagram the import's own.
  HWND window = kvo_current_window();
  int32_t dbms = window ? KelvoGetDBMS(window) : S().dbms;
  if (g.keywordsLoaded && dbms != g.dbms) {
    g.keywords = SqlKeywordTable();
    g.keywordsLoaded = false;
  }
  g.dbms = dbms ? dbms : DBMS_SMARTSTAR;
  g.errorMode = 0;
  g.cancelled = false;
  g.deferred.clear();
  g.uniqueIndexes.clear();
  g.checkRules = 0;
  g.outcome = SqlScriptOutcome{};
  ImportErrorListSet(nullptr);
  load_keywords();
  g.buffer.clear();
  if (stream) {
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0) g.buffer.append(chunk, n);
    if (std::ferror(stream)) return 0;
  }
  start_input(1);
  return 1;
}

void sqlimpor_done() {
  delete g.lex;
  g.lex = nullptr;
  g.ahead.clear();
  g.keywords = SqlKeywordTable();
  g.keywordsLoaded = false;
  g.buffer.clear();
  g.buffer.shrink_to_fit();
  g.deferred.clear();
}

void sqlimpor_set_start_error_mode(int mode) { g.startErrorMode = mode; }
SqlScriptOutcome sqlimpor_outcome() { return g.outcome; }

int DdlScriptParse(const char* text) {
  if (!text) return 0;
  if (!g.keywordsLoaded) {
    HWND window = kvo_current_window();
    g.dbms = window ? KelvoGetDBMS(window) : S().dbms;
    if (!g.dbms) g.dbms = DBMS_SMARTSTAR;
    load_keywords();
  }
  int saved_mode = ImportParserMode();
  ImportSetParserMode(3);
  g.buffer = text;
  start_input(0);
  int result = sqlimpor_parse();
  build_deferred_keys();
  ImportSetParserMode(saved_mode);
  g.buffer.clear();
  delete g.lex;
  g.lex = nullptr;
  g.ahead.clear();
  return result == 0 ? 1 : 0;
}

int sqlimpor_import_file(FILE* stream, intptr_t, HWND status_dialog) {
  g.status = status_dialog;
  int ok = sqlimpor_init(stream);
  if (stream) std::fclose(stream);
  if (!ok) return 1;
  if (g.startErrorMode >= 0) g.errorMode = g.startErrorMode;
  g.lastYield = std::chrono::steady_clock::now();
  int result = sqlimpor_parse();
  build_deferred_keys();
  g.outcome.readToEnd = g.ended && !g.outcome.stopped ? 1 : 0;
  g.outcome.open = g.lex->open_kind();
  g.outcome.openLine = g.lex->open_line();
  g.outcome.openColumn = g.lex->open_column();
  bool success =
      (result == 0 || (g.ended && !g.outcome.open && !g.outcome.stopped)) && !is_cancelled();
  if (success) {
    ImportFinish();
    if (is_cancelled()) success = false;
    if (success) ImportLogWriteLine("", 0, 5);
  }
  return success ? 0 : 1;
}

extern "C" KVO_API int sqlimpor_canwecancel(void) { return g.allowCancel; }
extern "C" KVO_API void sqlimpor_allowcancel(int flag) { g.allowCancel = flag; }
