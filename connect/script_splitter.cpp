// The script statement splitter: cuts a script into the statements a schema run executes
// one by one. Most statements end at the DBMS terminator; trigger, package, procedure and
// function bodies hold that terminator inside them, so for the DBMSs with such bodies the
// beginning of a body is recognised and the body is cut at a body terminator instead.
#include <cstring>

#include "connect/server.h"
#include "dbms/dbms_sql_words.h"
#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "kelvo/connect_services.h"
#include "kelvo/reset.h"
#include "schemagen/options.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"
#include "state/window_props.h"
#include "templates/templates.h"

namespace {

// Both variables describe the statement most recently returned by serverScriptNextStatement, which
// resets them at the start of each call, so read them before asking for the next statement.
uint16_t g_is_block = 0;
// Owned here until ScriptProcedureTake hands it over; the other paths free it.
hstring g_procedure_name = nullptr;

void reset_state() {
  g_is_block = 0;
  mem_free(g_procedure_name);
  g_procedure_name = nullptr;
}
const KvoResetRegistrar kReset(&reset_state);

bool is_white(char c) {
  return c == '\n' || c == ' ' || c == '\r' || c == '\t' || c == '\b' || c == '\a' || c == '\f' ||
         c == '\v';
}

const char* skip_white(const char* p) {
  while (*p && is_white(*p)) ++p;
  return p;
}

// The position after a case-insensitive prefix, or null; no word boundary is required.
const char* after(const char* p, const char* word) {
  size_t n = std::strlen(word);
  return strncasecmp(p, word, n) == 0 ? p + n : nullptr;
}

bool is_blank_range(const char* from, const char* to) {
  for (const char* p = from; p < to; ++p)
    if (!is_white(*p)) return false;
  return true;
}

const char* find_nocase(const char* text, const char* pattern) {
  size_t n = std::strlen(pattern);
  if (!n) return nullptr;
  for (const char* p = text; *p; ++p)
    if (strncasecmp(p, pattern, n) == 0) return p;
  return nullptr;
}

// The size is rounded up to a multiple of 8 plus 1 and always leaves room for the NUL: n = 7
// allocates 17 bytes, and so does n = 10.
hstring copy_range(const char* from, const char* to) {
  size_t n = static_cast<size_t>(to - from);
  auto* h = static_cast<hstring>(mem_alloc(MEM_ZEROINIT, ((n + 9) / 8) * 8 + 1));
  if (!h) return nullptr;
  std::memcpy(h, from, n);
  h[n] = 0;
  return h;
}

// The DBMS's own statement terminator with CR LF line ends.
hstring own_terminator(int32_t dbms) {
  // The line-feed flag is shared by the schema generator, so it is cleared only for this call and
  // then put back.
  int lf = SchemaGenLfFlag();
  SchemaGenSetLfFlag(0);
  hstring t = SchemaAppendTerminator(kvostr_dup(""), static_cast<DbmsId>(dbms));
  SchemaGenSetLfFlag(lf);
  return t;
}

// For a DBMS that gives false here, the text is never examined for a body and each statement ends
// at the ordinary terminator.
bool detects_bodies(int32_t dbms) {
  switch (dbms) {
    case DBMS_SQLSERVER:
    case DBMS_SYBASE:
    case DBMS_ORACLE:
    case DBMS_INGRES:
    case DBMS_INFORMIX:
    case DBMS_DB2CS:
    case DBMS_INTERBASE:
      return true;
    case DBMS_WATCOM:
      return KelvoGetDBMSVersion(kvo_current_window()) > 2;
    default:
      return false;
  }
}

}  // namespace

uint16_t ScriptStatementIsBlock(void) { return g_is_block; }
void ScriptStatementSetBlock(uint16_t flag) { g_is_block = flag; }
const char* ScriptProcedureName(void) { return g_procedure_name; }
hstring ScriptProcedureTake(void) {
  hstring name = g_procedure_name;
  g_procedure_name = nullptr;
  return name;
}
void ScriptProcedureClear(void) {
  mem_free(g_procedure_name);
  g_procedure_name = nullptr;
}

// Walks the leading words as a small state machine: 1 at the start, 2 after CREATE or REPLACE, 3
// after Oracle's OR, 4 after OR REPLACE. Blanks and comments are skipped in every state. On
// Oracle, "CREATE OR REPLACE PACKAGE" goes 1, 2, 3, 4 and gives the trigger kind; on another DBMS
// the OR matches nothing in state 2 and the result is no block.
int serverScriptBlockKind(const char* text, int32_t dbms) {
  if (!text) return SCRIPT_BLOCK_NONE;
  const char* p = skip_white(text);
  int state = 1;
  while (*p) {
    const char* q;
    if (p[0] == '-' && p[1] == '-') {
      const char* end = std::strchr(p, '\n');
      if (!end) return SCRIPT_BLOCK_NONE;
      p = end + 1;
    } else if (p[0] == '/' && p[1] == '*') {
      const char* end = std::strstr(p + 2, "*/");
      if (!end) return SCRIPT_BLOCK_NONE;
      p = end + 2;
    } else if (state == 1) {
      if ((q = after(p, "CREATE")) || (q = after(p, "REPLACE"))) {
        p = q;
        state = 2;
      } else if (after(p, "BEGIN") || after(p, "DECLARE")) {
        return SCRIPT_BLOCK_PROCEDURE;
      } else if ((dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) && after(p, "EXEC")) {
        return SCRIPT_BLOCK_PROCEDURE;
      } else {
        return SCRIPT_BLOCK_NONE;
      }
    } else if (state == 2 && dbms == DBMS_ORACLE && (q = after(p, "OR"))) {
      p = q;
      state = 3;
    } else if (state == 2 && dbms == DBMS_INFORMIX && (q = after(p, "DBA "))) {
      // The state stays 2, so the object word is still expected after DBA.
      p = q;
    } else if (state == 3) {
      if (!(q = after(p, "REPLACE"))) return SCRIPT_BLOCK_NONE;
      p = q;
      state = 4;
    } else {
      if (after(p, "TRIGGER") || after(p, "PACKAGE")) return SCRIPT_BLOCK_TRIGGER;
      if (after(p, "FUNCTION")) return SCRIPT_BLOCK_FUNCTION;
      if (after(p, "PROCEDURE") || after(p, "PROC")) return SCRIPT_BLOCK_PROCEDURE;
      return SCRIPT_BLOCK_NONE;
    }
    p = skip_white(p);
  }
  return SCRIPT_BLOCK_NONE;
}

// Returns a new string for the caller to free, or null to keep the ordinary terminator. *keep is
// how many leading characters of the terminator belong to the statement: for Oracle 1 keeps the
// semicolon and drops the slash line, for Informix 14 keeps "end procedure;" without its line end.
hstring serverScriptBlockTerminator(int kind, int32_t dbms, int* keep) {
  if (keep) *keep = 0;
  if (kind == SCRIPT_BLOCK_NONE) return nullptr;
  const char* text = nullptr;
  int count = 0;
  switch (dbms) {
    case DBMS_ORACLE:
      text = ";\r\n/\r\n";
      count = 1;
      break;
    case DBMS_INGRES:
      text = "end;\r\n";
      count = 3;
      break;
    case DBMS_INFORMIX:
      if (kind == SCRIPT_BLOCK_TRIGGER) {
        text = "\r\n;\r\n";
      } else {
        text = "end procedure;\r\n";
        count = 14;
      }
      break;
    case DBMS_WATCOM:
      text = "end\r\n";
      count = 3;
      break;
    case DBMS_DB2CS:
    case DBMS_INTERBASE:
      return dbms_trigger_terminator(static_cast<DbmsId>(dbms), kvo_current_window());
    default:
      return nullptr;
  }
  if (keep) *keep = count;
  return kvostr_dup(text);
}

// Consumes the buffer in place: the first non-blank statement is returned as a new string and the
// remainder moves to the front, so repeated calls walk the script until null. A body terminator
// takes precedence even over one passed by the caller.
hstring serverScriptNextStatement(char* buffer, const char* terminator, int32_t dbms) {
  g_is_block = 0;
  ScriptProcedureClear();
  if (!buffer) return nullptr;
  hstring built = terminator ? nullptr : own_terminator(dbms);
  const char* term = terminator ? terminator : built;
  int keep = 0;
  if (detects_bodies(dbms)) {
    int kind = serverScriptBlockKind(buffer, dbms);
    if (kind != SCRIPT_BLOCK_NONE) {
      g_is_block = 1;
      // Packages share the trigger kind, so neither of them gets a procedure name.
      if (dbms == DBMS_ORACLE && kind != SCRIPT_BLOCK_TRIGGER)
        g_procedure_name = SPTextGetProcName(buffer, static_cast<DbmsId>(dbms), nullptr);
      int body_keep = 0;
      if (hstring body = serverScriptBlockTerminator(kind, dbms, &body_keep)) {
        mem_free(built);
        built = body;
        term = body;
        keep = body_keep;
      }
    }
  }
  size_t term_len = term ? std::strlen(term) : 0;
  // Keeping the full length leaves the terminator at the end of the returned statement.
  if (dbms == DBMS_RDB && !SchemaGenOptionOn(SGO_RDB_SPLIT)) keep = static_cast<int>(term_len);

  hstring result = nullptr;
  const char* start = buffer;  // the piece begins after the blank pieces already passed
  // With an empty terminator there is nothing to search for, and the whole buffer comes back as
  // one statement.
  while (term_len) {
    const char* match = find_nocase(start, term);
    if (!match) break;
    const char* cut = match + keep;
    // The kept characters count as content. With terminator ";" and nothing kept, " ;A;B" passes
    // over the blank piece, returns "A" and leaves "B" in the buffer.
    if (is_blank_range(start, cut)) {
      start = match + term_len;
      continue;
    }
    result = copy_range(start, cut);
    const char* rest = match + term_len;
    // The ranges overlap, hence memmove; the extra byte carries the NUL. The statement must be
    // copied out first because this overwrites it.
    std::memmove(buffer, rest, std::strlen(rest) + 1);
    break;
  }
  // A last statement without a terminator is returned whole, even after blank pieces.
  if (!result) {
    // The copy is taken before the buffer is emptied, since start may point at its first byte. A
    // blank remainder gives null.
    if (!is_blank_range(start, start + std::strlen(start))) result = kvostr_dup(start);
    buffer[0] = 0;
  }
  mem_free(built);
  return result;
}
