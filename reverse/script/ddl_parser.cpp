// The DDL script parser's statements and its entry points: a recursive-descent reader of the
// statements that build a model over the lexer's tokens (its productions by concern in the
// ddl_parser_*.cpp files), with the grammar actions that hand what it reads to the import
// builder. A statement it cannot read goes to the error routine: the user is asked (or the
// error mode answers), the statement is skipped by tokens, so that quotes, comments and
// bodies hide their terminators, and an error row records it; the next statement starts
// afresh. Statements that build nothing (SET, GRANT, sequences, ...) are read over quietly.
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
#include "reverse/script/ddl_partitions.h"
#include "reverse/script/ddl_script.h"
#include "reverse/script/script_import.h"
#include "state/current_window.h"

namespace ddl_parse {

// The state that every production here shares: lexer, lookahead tokens, keyword table, input
// buffer, deferred keys and outcome. sqlimpor_init or DdlScriptParse fills it, then sqlimpor_parse
// runs over it. There is one instance, so one input is parsed at a time.
Parser g;

// The first word alone decides. statement() asks only after its own statements are ruled out, and
// a word not listed here ends in fail().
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

// Serves both CREATE and ALTER. create_statement tests the kinds it builds first, so CREATE DOMAIN
// goes to create_domain although DOMAIN is listed, while ALTER DOMAIN is read over.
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

// statement_start is the byte offset of the statement's first token. Views and procedures need it
// to take their text from the input with CREATE and the modifiers included.
void create_statement(size_t statement_start) {
  expect(SK_CREATE);
  if (code() == SK_OR && code(1) == SK_REPLACE) {
    take();
    take();
  }
  bool unique = false, clustered = false, materialized = false;
  g.objectKind.clear();
  // Takes the modifiers in whatever order they come, one per pass, and stops at the first word
  // that is none. CREATE UNIQUE CLUSTERED INDEX sets both flags in two passes and breaks at INDEX.
  for (;;) {
    const SqlToken& t = peek();
    if (g.dbms == DBMS_REDBRICK && (code(1) == SK_TABLE || code(1) == SK_INDEX) &&
        (word_is(t, "MAJOR") || word_is(t, "MINOR") || word_is(t, "STAR") ||
         word_is(t, "PATTERN") || word_is(t, "TARGET") || word_is(t, "BTREE"))) {
      // The kind is kept in upper case whatever the script's spelling, so "star" before INDEX
      // gives "STAR". Only a to z are changed, independent of the locale.
      for (char ch : take().text)
        g.objectKind += static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch);
      continue;
    }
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
               word_is(t, "MULTISET") || (t.code == SK_SET && code(1) == SK_TABLE) ||
               (t.code == SK_CONSTRAINT && code(1) == SK_TRIGGER) ||
               (t.code == SK_NO && word_is(peek(1), "FORCE"))))
      break;
    // The words of the long test above are dropped without a flag. SET counts as a modifier only
    // before TABLE, CONSTRAINT only before TRIGGER and NO only before FORCE; elsewhere they end
    // the loop.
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
  } else if (storage_object_class(peek()) >= 0) {
    // Unlike the branches above, this one leaves the object's keyword as the current token for the
    // production to read.
    create_storage_object(storage_object_class(peek()));
  } else if (quiet_object(peek())) {
    skip_statement();
  } else {
    fail();
  }
}

// Reads one statement. A branch that does not return early must leave the parser at a statement
// end, which the last line checks.
void statement(size_t statement_start) {
  const SqlToken& t = peek();
  if (g.dbms == DBMS_PROGRESS && progress_statement_starts(t)) {
    // Progress definitions have no terminator, so they return before the check for a statement
    // end.
    progress_statement();
    return;
  }
  if (t.code == SK_CREATE) {
    create_statement(statement_start);
  } else if (ImportParserMode() == 3 && oracle_range_partition_follows()) {
    // Only a catalogue text (mode 3) may consist of a bare partition clause; in a script it is a
    // syntax error.
    partition_clause_statement();
  } else if (t.code == SK_ALTER) {
    take();
    // ALTER builds something for tables only. The other known objects are read over, and an
    // unknown one is an error.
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
    // A meta-command ends with its line and not with a terminator, so the next token may already
    // start a statement and the end check must not run.
    return;
  } else if (t.code == SK_BEGIN || quiet_statement(t)) {
    take();
    skip_statement();
  } else {
    fail();
  }
  // Catches tokens a production left unread, so that the rest of a statement is not taken for the
  // start of a new one.
  if (!is_statement_end(code())) fail();
}

// ---- The error routine ----

std::string file_name() {
  const char* path = sql_import_source_path();
  return path ? path : "";
}

// Reports the error; true when the statement is to be skipped and the run go on.
bool sqlimpor_error(const char* message, const SqlToken& token) {
  // A cancelled run and a catalogue text stop without a question.
  if (is_cancelled() || ImportParserMode() == 3) return false;
  bool script = S().statusOperation == kOpScript;
  bool at_end = token.code == TK_END;
  if (script) {
    if (std::strcmp(message, kSyntaxError) != 0) {
      std::string text = std::string(message) + ": " + token.text;
      MessageBox(g.status, text.c_str(), "Torvane Kelvo", MB_ICONINFORMATION | MB_YESNO);
    }
    // Mode 2 answers all later errors without asking; with any other mode the dialog comes up at
    // each error and its answer becomes the new mode. At the end of the input nothing is asked and
    // the mode in force decides.
    if (g.errorMode != 2 && !at_end) {
      std::string text = "Syntax error in " + file_name() + " at \"" + token.text + "\", line " +
                         std::to_string(token.line) + ", column " + std::to_string(token.column) +
                         ".";
      g.errorMode = ImportChoiceDlgRun(g.status, text.c_str());
    }
    // Mode 0 stops the run, any other value skips the statement and goes on.
    return g.errorMode != 0;
  }
  std::string text = message ? std::string(message) + ": " + token.text : token.text;
  MessageBox(g.status, text.c_str(), "Torvane Kelvo", MB_ICONINFORMATION | MB_YESNO);
  return false;
}

void add_error_row(const std::string& token, int32_t line, int32_t column,
                   const std::string& skipped) {
  // The list is made with the first error. sqlimpor_init resets it to null, so a run that adds no
  // row creates no list.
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
  // In batch mode ';' does not end the skip: after an error the other statements up to GO are lost
  // with it.
  bool batch = g.dbms == DBMS_SQLSERVER || g.dbms == DBMS_SYBASE;
  // Without a statement terminator (Progress definitions) the rest of the line goes, and
  // in definitions the lines up to the next statement.
  if (!dbms_statement_terminator(static_cast<DbmsId>(g.dbms))) {
    int32_t line = peek().line;
    while (code() != TK_END && peek().line == line) take();
    // A definition may continue over several lines, so the skip goes on to a token that can start
    // a statement.
    if (g.dbms == DBMS_PROGRESS)
      while (code() != TK_END && !progress_statement_starts(peek())) take();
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
    // A copy, because the lookahead moves on while the statement is read; its start offset is
    // needed again for the error row.
    SqlToken first = peek();
    try {
      // A statement left by an exception may not have counted its nesting back down, so each one
      // starts from zero.
      g.nesting = 0;
      statement(first.start);
      continue;
    } catch (const SyntaxError& e) {
      // Taken before the skip, so that the error row names the place of the error and not that of
      // the terminator.
      SqlToken at = peek();
      if (ImportParserMode() == 3) return 1;
      // An open quote or comment has swallowed the rest of the input. The row added after the loop
      // points to where it opened, which tells more than an error at the end.
      if (at.code == TK_END && g.lex->open_kind() != OPEN_NONE) break;
      if (!sqlimpor_error(e.message, at)) {
        g.outcome.stopped = 1;
        return 1;
      }
      std::string token_text = at.code == TK_END ? "" : at.text;
      skip_to_terminator();
      // A skip that moved nothing (no terminator for the DBMS) still moves one token on.
      if (code() != TK_END && peek().start == at.start) take();
      // The skipped text runs from the statement's first byte to the last token taken, so a
      // terminator that was found is part of it.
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
  // Set before the resource is looked up, so a missing one is not searched for again with every
  // catalogue text.
  g.keywordsLoaded = true;
  uint32_t id = dbms_parser_resource_id(static_cast<DbmsId>(g.dbms));
  HRSRC found = FindResource(res_module(), MAKEINTRESOURCE(id), RT_RCDATA);
  HGLOBAL data = found ? LoadResource(res_module(), found) : nullptr;
  const void* bytes = data ? LockResource(data) : nullptr;
  size_t size = found ? SizeofResource(res_module(), found) : 0;
  // A resource that was not found is passed as null with size 0. The table holds its own rows, so
  // the resource can be released afterwards.
  sqlimpor_keyword_load(bytes, bytes ? size : 0, &g.keywords);
  if (data) FreeResource(data);
}

// The lexer points into g.buffer without copying, so the buffer must be filled before this call
// and stay unchanged while the lexer is in use. Lookahead tokens of the previous input are
// dropped.
void start_input(int32_t first_line) {
  delete g.lex;
  g.ahead.clear();
  g.ended = false;
  g.lex = new SqlLexer(g.buffer.data(), g.buffer.size(), g.dbms, &g.keywords, first_line);
  g.logLine = -1;
}

}  // namespace ddl_parse

using namespace ddl_parse;

// Returns 1 when the input is ready and 0 on a read error. A null stream gives an empty input,
// which parses to its end at once.
int sqlimpor_init(FILE* stream) {
  // The diagram's DBMS; without a diagram the import's own.
  HWND window = kvo_current_window();
  int32_t dbms = window ? KelvoGetDBMS(window) : S().dbms;
  // The keyword table belongs to one DBMS; a change of DBMS drops it so that load_keywords reads
  // the right one.
  if (g.keywordsLoaded && dbms != g.dbms) {
    g.keywords = SqlKeywordTable();
    g.keywordsLoaded = false;
  }
  g.dbms = dbms ? dbms : DBMS_SMARTSTAR;
  g.errorMode = 0;
  g.cancelled = false;
  g.deferred.clear();
  g.uniqueIndexes.clear();
  g.majorTables.clear();
  g.progress = Parser::Progress{};
  g.checkRules = 0;
  g.outcome = SqlScriptOutcome{};
  ImportErrorListSet(nullptr);
  load_keywords();
  g.buffer.clear();
  if (stream) {
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0) g.buffer.append(chunk, n);
    // Leaves before start_input, so after a 0 the caller must not start parsing.
    if (std::ferror(stream)) return 0;
  }
  start_input(1);
  return 1;
}

void sqlimpor_done() {
  // A partition list a failed clause left behind (the partition reader took its own).
  uds_delete(sqlimpor_take_partition_list());
  // The lexer goes before the keyword table and the buffer it points into.
  delete g.lex;
  g.lex = nullptr;
  g.ahead.clear();
  g.keywords = SqlKeywordTable();
  g.keywordsLoaded = false;
  g.buffer.clear();
  g.buffer.shrink_to_fit();
  g.deferred.clear();
}

std::string sqlimpor_code_keyword(int32_t code) {
  const SqlKeywordRow* row = g.keywordsLoaded ? sqlimpor_keyword_row(code, g.keywords) : nullptr;
  return row ? row->keyword : "";
}

void sqlimpor_set_start_error_mode(int mode) { g.startErrorMode = mode; }
SqlScriptOutcome sqlimpor_outcome() { return g.outcome; }

// Parses one catalogue text and returns 1 on success, the reverse of sqlimpor_import_file. It
// replaces the shared buffer and lexer, so it must not be called while a script is being parsed. A
// keyword table already loaded is reused together with its DBMS.
int DdlScriptParse(const char* text) {
  if (!text) return 0;
  if (!g.keywordsLoaded) {
    HWND window = kvo_current_window();
    g.dbms = window ? KelvoGetDBMS(window) : S().dbms;
    if (!g.dbms) g.dbms = DBMS_SMARTSTAR;
    load_keywords();
  }
  int saved_mode = ImportParserMode();
  // Mode 3 keeps errors quiet and ties triggers to the current table. The caller's mode is put
  // back once the deferred keys are built.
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

// Returns 0 on success and 1 on failure. The stream is closed here in either case, so the caller
// must not close it again.
int sqlimpor_import_file(FILE* stream, intptr_t, HWND status_dialog) {
  g.status = status_dialog;
  int ok = sqlimpor_init(stream);
  if (stream) std::fclose(stream);
  if (!ok) return 1;
  // Must follow sqlimpor_init, which sets the mode to 0. A negative start mode leaves that 0, so
  // the first error asks.
  if (g.startErrorMode >= 0) g.errorMode = g.startErrorMode;
  g.lastYield = std::chrono::steady_clock::now();
  int result = sqlimpor_parse();
  build_deferred_keys();
  g.outcome.readToEnd = g.ended && !g.outcome.stopped ? 1 : 0;
  g.outcome.open = g.lex->open_kind();
  g.outcome.openLine = g.lex->open_line();
  g.outcome.openColumn = g.lex->open_column();
  // A nonzero result still counts as success if the input was read to its end with nothing left
  // open and no stop.
  bool success =
      (result == 0 || (g.ended && !g.outcome.open && !g.outcome.stopped)) && !is_cancelled();
  if (success) {
    ImportFinish();
    // ImportFinish can itself be cancelled, so the test is repeated before the closing log line.
    if (is_cancelled()) success = false;
    if (success) ImportLogWriteLine("", 0, 5);
  }
  return success ? 0 : 1;
}

extern "C" KVO_API int sqlimpor_canwecancel(void) { return g.allowCancel; }
extern "C" KVO_API void sqlimpor_allowcancel(int flag) { g.allowCancel = flag; }
