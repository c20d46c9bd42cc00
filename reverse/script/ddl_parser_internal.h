// The DDL script parser's shared state and the productions its files call one another by:
// the tokens and names, the builder actions, and the statements of each concern. Internal
// to reverse/script.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <string>
#include <unordered_set>
#include <vector>

#include "foundation/hstring.h"
#include "kelvo/dbms.h"
#include "kelvo/win_types.h"
#include "reverse/import_state.h"
#include "reverse/script/ddl_lexer.h"
#include "reverse/script/ddl_script.h"

namespace ddl_parse {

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
  // The tokens peeked and not yet taken: a deque, so that taking one costs the same however
  // many are ahead and a token peeked stays where it is while more are peeked.
  std::deque<SqlToken> ahead;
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
  // The kind word of the CREATE statement being read (Red Brick's MAJOR or MINOR table, its
  // STAR, PATTERN, TARGET or BTREE index), upper case; and the tables created MAJOR.
  std::string objectKind;
  std::unordered_set<intptr_t> majorTables;
  // Progress definitions: the field being defined and its check's parts, the index being
  // defined, and the indexes read so far (a later UPDATE PRIMARY INDEX names one).
  struct ProgressIndex {
    intptr_t table, key;
    std::string name;
    bool unique;
    std::vector<std::string> columns;
  };
  struct Progress {
    intptr_t column = 0;
    std::string columnName, datatype;
    std::string checkExpression, checkMessage;
    bool hasExpression = false, hasMessage = false;
    intptr_t rule = 0;
    std::vector<ProgressIndex> indexes;
  } progress;
  SqlScriptOutcome outcome{};
  long tokens = 0;
  std::chrono::steady_clock::time_point lastYield;
  int32_t logLine = -1;
};

extern Parser g;

inline ImportState& S() { return import_state(); }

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

// Tokens, names and the input's texts (ddl_parser_tokens.cpp)
bool is_cancelled();
const SqlToken& peek(size_t k = 0);
int32_t code(size_t k = 0);
// The token taken, valid until the next is taken.
const SqlToken& take();
bool accept(int32_t c);
[[noreturn]] void fail();
void expect(int32_t c);
bool is_statement_end(int32_t c);
bool is_name(const SqlToken& t);
bool word_is(const SqlToken& t, const char* word);
std::string literal(const SqlToken& t);
// A quoted text with its doubled quote characters made single.
std::string undouble(const std::string& text, char quote);
std::string name_part();
// A script name under the import's name-case option.
std::string cased(std::string name);
QualifiedName qualified_name();
std::string squeeze(size_t a, size_t b);
std::string raw(size_t a, size_t b);
// Takes [NOT] DEFERRABLE and INITIALLY DEFERRED|IMMEDIATE of a constraint when they come
// next; whether it took any.
bool accept_deferrable();
void skip_group();
void skip_statement();
void skip_block_statement();

// Builder actions: tables, foreign keys, the primary key's index (ddl_parser_keys.cpp)
bool try_udd();
intptr_t current_table();
intptr_t sqlimpor_table_begin(const QualifiedName& q);
intptr_t sqlimpor_use_table(const QualifiedName& q);
intptr_t sqlimpor_set_current_column(const std::string& name);
void sqlimpor_fk_finish(PendingForeignKey fk);
void build_deferred_keys();
bool merge_pk_index(intptr_t table, intptr_t key, const std::string& name);
void merge_pending_pk_indexes(intptr_t table);

// Clauses and table and index statements (ddl_parser_tables.cpp)
std::vector<std::string> name_list();
std::string datatype_text();
std::string group_text();
void create_table();
void alter_table();
void create_index(bool unique, bool clustered);
// The class index of the storage object a CREATE word makes for the DBMS, or -1.
int storage_object_class(const SqlToken& t);
// CREATE DATABASE, TABLESPACE, STOGROUP, DBSPACE: the object, its clauses its properties.
void create_storage_object(int class_index);

// ORACLE's PARTITION BY RANGE clause (ddl_parser_partitions.cpp): whether one comes next,
// and the clause read into the partition list, its text (a new string) or null.
bool oracle_range_partition_follows();
hstring oracle_range_partitions(bool index);
// A text that is a partition clause alone (as a table's property keeps it).
void partition_clause_statement();

// Views (ddl_parser_views.cpp)
void create_view(size_t statement_start);

// Triggers, procedures, domains and comments (ddl_parser_bodies.cpp)
void create_trigger();
void create_procedure(size_t statement_start);
void create_domain();
void comment_on();

// The error list (ddl_parser.cpp)
void add_error_row(const std::string& token, int32_t line, int32_t column,
                   const std::string& skipped);

// Progress definitions (ddl_parser_progress.cpp)
bool progress_statement_starts(const SqlToken& t);
void progress_statement();

// A nesting level of the productions; past the limit the statement fails.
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

}  // namespace ddl_parse
