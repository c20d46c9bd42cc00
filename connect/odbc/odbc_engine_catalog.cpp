// What the ODBC catalogue calls do not tell, read from the engine's own catalogue where the
// data source says which engine it is (SQL_DBMS_NAME): check constraints, the defaults
// SQLite's driver gives without their quotes, view texts, triggers and procedures. The
// queries are the resource tables' (companions/resources/catalog_queries.cpp); every name
// goes in as a bound parameter.
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/catalog_queries.h"
#include "connect/catalog/catalog_texts.h"
#include "connect/odbc/odbc_catalog.h"
#include "connect/odbc/odbc_catalog_rows.h"
#include "connect/odbc/odbc_driver.h"
#include "foundation/memory.h"
#include "reverse/catalog_lists.h"
#include "reverse/import_builder.h"
#include "reverse/import_state.h"
#include "reverse/script/ddl_script.h"
#include "reverse/script/script_import.h"

namespace {

// Reads from PostgreSQL's and SQLite's own catalogues and hands the results to the import model or
// to catalogue lists. Each reader asks OdbcEngineOf which engine answers, or leaves that to
// run_query, which picks the engine's query, binds the names and collects the rows. PostgreSQL
// returns most facts as separate columns, while SQLite mainly returns CREATE texts that have to be
// parsed. The queries run on the connection's one statement, so a caller must have finished with
// any other result before calling in. Several readers also depend on the import's current table,
// which they set before parsing.
bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }
// ODBC declares its input texts without const; the cast serves only calls that read them.
SQLCHAR* arg(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }

// A text of nothing but blanks comes back empty, because the second loop stops where the first one
// ended.
std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::strchr(" \t\r\n", s[a])) ++a;
  while (b > a && std::strchr(" \t\r\n", s[b - 1])) --b;
  return s.substr(a, b - a);
}

// Runs the engine's query with its parameters on the connection's statement; false when
// the engine has no such query or it failed.
bool run_query(ServerRecord* c, CatalogQueryId id, const std::vector<std::string>& params,
               int columns, OdbcRows* rows) {
  // The engine is asked for on every run, so the query always fits the data source now connected.
  CatalogEngine engine = static_cast<CatalogEngine>(OdbcEngineOf(c));
  const char* query = catalog_query(engine, id);
  OdbcContext* ctx = OdbcGetContext(c);
  // Everything is checked before the statement is touched. SQLBindParameter is an optional entry,
  // so its absence matters only to a query that has parameters.
  if (!query || !ctx || !ctx->connection || !ctx->api.SQLPrepare || !ctx->api.SQLExecute ||
      (!params.empty() && !ctx->api.SQLBindParameter) || OdbcEnsureStatement(c, ctx) != 0)
    return false;
  std::vector<std::string> values = params;
  // SQLBindParameter stores addresses and SQLExecute reads through them later, so the values and
  // lengths must live until then. Both vectors have their full size before the first bind, as
  // growing them would move the bound elements.
  std::vector<SQLLEN> lengths(values.size());
  bool done = ok(ctx->api.SQLPrepare(ctx->statement, arg(query), SQL_NTS));
  for (size_t i = 0; done && i < values.size(); ++i) {
    lengths[i] = static_cast<SQLLEN>(values[i].size());
    // Parameters count from 1 in ODBC, hence i + 1. The column size is one more than the length,
    // so an empty text is bound with size 1 rather than 0.
    done = ok(ctx->api.SQLBindParameter(
        ctx->statement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
        values[i].size() + 1, 0, arg(values[i].c_str()), lengths[i] + 1, &lengths[i]));
  }
  done = done && ok(ctx->api.SQLExecute(ctx->statement));
  std::vector<int> positions;
  // Result columns also count from 1: three columns ask for positions 1, 2 and 3, which become
  // r[0], r[1] and r[2] in a row.
  for (int i = 1; i <= columns; ++i) positions.push_back(i);
  if (done) OdbcFetchRows(ctx->api, ctx->statement, positions, rows);
  // Runs after a failed prepare, bind or execute as well, so the statement is not left with
  // bindings to the vectors that are about to go.
  serverCloseResults(c);
  return done;
}

// ODBC markers are positional, so a query that names the owner twice needs the value twice: orders
// without an owner gives "orders", "", "".
std::vector<std::string> table_params(const char* table, const char* owner) {
  std::string o = owner ? owner : "";
  return {table ? table : "", o, o};
}

// No row, an empty row and a null value all give an empty text, so a caller that must tell "not
// found" apart has to test the rows as well.
std::string first_text(const OdbcRows& rows) {
  return rows.empty() || rows[0].empty() || rows[0][0].null ? std::string() : rows[0][0].text;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ",") + n;
  return out;
}

// A SELECT text as the engine prints it: without its surrounding blanks and last ';'.
std::string select_text(const std::string& text) {
  // Trimmed twice, because blanks may stand on both sides of the semicolon: " SELECT 1 ; " ends as
  // "SELECT 1". Only one semicolon is removed.
  std::string s = trimmed(text);
  if (!s.empty() && s.back() == ';') s.pop_back();
  return trimmed(s);
}

// A list query's rows (name, owner) into a catalogue list: the name in column 0, the owner
// in column 2; 0, or 2 when the query failed.
int read_named_list(ServerRecord* c, CatalogQueryId id, UdsTable* list) {
  OdbcRows rows;
  if (!list || !run_query(c, id, {}, 2, &rows)) return 2;
  for (const OdbcRow& r : rows) {
    // An entry without a name could not be looked up later, so it is left out.
    if (r[0].null) continue;
    UdsRow row = uds_append_new_row(list);
    udsrow_set_string_col(row, 0, kvostr_dup(r[0].text.c_str()));
    // A null owner stays null in the list and does not become an empty text.
    udsrow_set_string_col(row, 2, kvostr_dup_opt(r[1].null ? nullptr : r[1].text.c_str()));
  }
  return 0;
}

}  // namespace

// Goes by the name the driver reports, not by the record's dbms. Without a context or an answer
// the result is CATALOG_ENGINE_OTHER, which makes the readers here decline.
int OdbcEngineOf(ServerRecord* c) {
  OdbcContext* ctx = c ? OdbcGetContext(c) : nullptr;
  if (!ctx || !ctx->connection || !ctx->api.SQLGetInfo) return CATALOG_ENGINE_OTHER;
  char name[64] = {};
  SQLSMALLINT length = 0;
  // One byte less than the buffer is offered, so the zeroed last byte always ends the name.
  if (!ok(ctx->api.SQLGetInfo(ctx->connection, SQL_DBMS_NAME, name, sizeof name - 1, &length)))
    return CATALOG_ENGINE_OTHER;
  if (std::strncmp(name, "PostgreSQL", 10) == 0) return CATALOG_ENGINE_POSTGRES;
  if (std::strncmp(name, "SQLite", 6) == 0) return CATALOG_ENGINE_SQLITE;
  return CATALOG_ENGINE_OTHER;
}

// False means that the query did not run or that the text could not be split. A table that is not
// found gives the splitter an empty text.
bool OdbcReadCreateTable(ServerRecord* c, const char* table, CatalogCreateTable* out) {
  OdbcRows rows;
  if (!table || !run_query(c, CQ_TABLE_TEXT, {table}, 1, &rows)) return false;
  return CatalogSplitCreateTable(first_text(rows), out);
}

// On failure the caller's pointer is null and the result 2; on success the caller owns the list,
// which may be empty.
int OdbcReadCheckConstraints(ServerRecord* c, const char* table, const char* owner,
                             UdsTable** out) {
  if (out) *out = nullptr;
  int engine = OdbcEngineOf(c);
  UdsTable* list = nullptr;
  if (engine == CATALOG_ENGINE_POSTGRES) {
    OdbcRows rows;
    // The three columns are the constraint's name, its text and its column names. A row without a
    // text is passed over, while a missing name or column list is handed on as null.
    if (!run_query(c, CQ_CHECKS, table_params(table, owner), 3, &rows)) return 2;
    list = ReConstraintListNew(c);
    for (const OdbcRow& r : rows)
      if (!r[1].null)
        ReConstraintListAdd(list, r[0].null ? nullptr : r[0].text.c_str(),
                            CatalogPlainCheck(r[1].text).c_str(),
                            r[2].null ? nullptr : r[2].text.c_str());
  } else if (engine == CATALOG_ENGINE_SQLITE) {
    // SQLite's constraints come out of the table's CREATE text, so the owner plays no part. The
    // columns of each check are joined with commas, as in "a,b".
    CatalogCreateTable parts;
    if (!OdbcReadCreateTable(c, table, &parts)) return 2;
    list = ReConstraintListNew(c);
    for (const CatalogCheck& check : parts.checks)
      ReConstraintListAdd(list, check.name.c_str(), CatalogPlainCheck(check.text).c_str(),
                          joined(check.columns).c_str());
  } else {
    return 2;
  }
  if (out)
    *out = list;
  else
    uds_delete(list);
  return 0;
}

// Corrects the defaults in a column list that has already been read, changing the rows in place.
// For other engines the driver's values stay as they are.
void OdbcFixColumnDefaults(ServerRecord* c, const char* table, UdsTable* columns) {
  if (!columns) return;
  int engine = OdbcEngineOf(c);
  if (engine == CATALOG_ENGINE_POSTGRES) {
    // The engine writes its literals with their types: 'A'::bpchar is 'A'.
    for (int i = 0; i < uds_get_nslots(columns); ++i) {
      UdsRow row = uds_row_by_index(columns, i);
      const char* value =
          row ? reinterpret_cast<const char*>(uds_row_val(OCL_DEFAULT, row)) : nullptr;
      if (!value) continue;
      // The cleaned text is a separate string, complete before the cell it was read from is
      // overwritten.
      std::string plain = CatalogDropCasts(value);
      udsrow_set_string_col(row, OCL_DEFAULT, kvostr_dup(plain.c_str()));
    }
    return;
  }
  if (engine != CATALOG_ENGINE_SQLITE) return;
  // The driver gives a default without its quotes and "NULL" for none: the CREATE text
  // says what was written.
  CatalogCreateTable parts;
  // The text is read once for the whole table. If that fails, every column's default is set to
  // null, since the driver's value cannot be told apart from an unquoted one.
  bool read = OdbcReadCreateTable(c, table, &parts);
  for (int i = 0; i < uds_get_nslots(columns); ++i) {
    UdsRow row = uds_row_by_index(columns, i);
    if (!row) continue;
    const char* name = reinterpret_cast<const char*>(uds_row_val(OCL_NAME, row));
    // Starts as null for each row, so a column without a DEFAULT in the CREATE text loses the
    // driver's "NULL". Names are compared without regard to case, as SQLite does.
    const char* value = nullptr;
    if (read && name)
      for (const CatalogColumnDefault& d : parts.defaults)
        if (strcasecmp(d.column.c_str(), name) == 0) value = d.value.c_str();
    udsrow_set_string_col(row, OCL_DEFAULT, kvostr_dup_opt(value));
  }
}

// The view's text read by the script parser: its columns get their "Select" texts and the
// tables it reads become its sources. The text stays the view's "Body" as well.
static void parse_view_text(intptr_t imported_view, const char* text) {
  // The parser works on the import's current table, so the view takes that place for the parse and
  // the former table is put back. When there was none, the view stays current.
  intptr_t current = import_state().current[IC_TABLE];
  sql_import_set_current_table(imported_view);
  sql_import_parse_body(text);
  sql_import_set_current_table(current ? current : imported_view);
}

// Result 2 covers an unknown engine, a failed query and a view that is not in the catalogue.
int OdbcReadViewText(ServerRecord* c, intptr_t imported_view, const char* view, const char* owner) {
  int engine = OdbcEngineOf(c);
  OdbcRows rows;
  if (engine == CATALOG_ENGINE_POSTGRES) {
    if (!run_query(c, CQ_VIEW_TEXT, table_params(view, owner), 1, &rows) || rows.empty()) return 2;
    // PostgreSQL gives only the SELECT, so the whole view statement is built around it before it
    // is parsed; an empty owner is passed on as null.
    std::string select = select_text(first_text(rows));
    hstring body = sql_import_build_view_text(
        c, static_cast<int32_t>(c->dbms), owner && *owner ? owner : nullptr, view, select.c_str());
    parse_view_text(imported_view, body);
    sql_import_set_body(imported_view, body);
    // The built text is owned here and released only after both the parser and the view's body
    // have used it.
    mem_free(body);
    return 0;
  }
  if (engine == CATALOG_ENGINE_SQLITE) {
    if (!view || !run_query(c, CQ_VIEW_TEXT, {view}, 1, &rows) || rows.empty()) return 2;
    std::string text = trimmed(first_text(rows));
    // SQLite already keeps the full CREATE text, so nothing is built around it. An empty text
    // leaves the view without a body and still counts as success.
    if (!text.empty()) parse_view_text(imported_view, text.c_str());
    if (!text.empty()) sql_import_set_body(imported_view, text.c_str());
    return 0;
  }
  return 2;
}

int OdbcReadTriggers(ServerRecord* c, intptr_t imported_table, const char* table,
                     const char* owner) {
  if (OdbcEngineOf(c) == CATALOG_ENGINE_SQLITE) {
    // SQLite keeps a trigger as its CREATE text: the script parser reads it onto the table.
    OdbcRows rows;
    if (!table || !run_query(c, CQ_TRIGGERS, {table}, 1, &rows)) return 2;
    for (const OdbcRow& r : rows) {
      // Set again for each trigger, because parsing the one before may have changed the current
      // table.
      sql_import_set_current_table(imported_table);
      if (!r[0].null) DdlScriptParse(r[0].text.c_str());
    }
    sql_import_set_current_table(imported_table);
    return 0;
  }
  if (OdbcEngineOf(c) != CATALOG_ENGINE_POSTGRES) return 2;
  OdbcRows rows;
  if (!run_query(c, CQ_TRIGGERS, table_params(table, owner), 4, &rows)) return 2;
  sql_import_set_current_table(imported_table);
  for (const OdbcRow& r : rows) {
    // A trigger needs both a name and a definition to be imported.
    if (r[0].null || r[2].null) continue;
    long bits = std::atol(r[1].text.c_str());
    // The catalogue's bits: 1 per row, 2 before, 4 insert, 8 delete, 16 update, 64 instead.
    int32_t type = ((bits & 16) ? 1 : 0) | ((bits & 4) ? 2 : 0) | ((bits & 8) ? 4 : 0);
    // Instead is tested first, then before; with neither bit set the trigger fires after, which
    // has no bit of its own.
    int32_t fire = (bits & 64) ? 3 : (bits & 2) ? 1 : 2;
    int32_t scope = (bits & 1) ? 1 : 2;
    int32_t disabled = !r[3].null && r[3].text == "D" ? 1 : 0;
    const std::string& definition = r[2].text;
    size_t execute = definition.find(" EXECUTE ");
    // The code starts at the word EXECUTE, past the blank that was searched for: "... FOR EACH ROW
    // EXECUTE FUNCTION f()" gives "EXECUTE FUNCTION f()". Without that word the whole definition
    // is kept.
    std::string code = execute == std::string::npos ? definition : definition.substr(execute + 1);
    std::string condition;
    size_t when = definition.find(" WHEN (");
    // A WHEN behind EXECUTE would belong to the call and not to the trigger's head, so it is
    // ignored.
    if (when != std::string::npos && (execute == std::string::npos || when < execute)) {
      // The opening bracket is the seventh character of the searched text, hence + 6. The matching
      // bracket is looked for because conditions nest: "WHEN ((new.a > 0))" gives "(new.a > 0)".
      size_t open = when + 6, close = CatalogMatchParen(definition, open);
      if (close != std::string::npos) condition = definition.substr(open + 1, close - open - 1);
    }
    sql_import_add_trigger(r[0].text.c_str(), 0, type, disabled, fire, scope, nullptr, nullptr,
                           condition.empty() ? nullptr : condition.c_str(), code.c_str());
  }
  return 0;
}

int OdbcReadProcedureList(ServerRecord* c, UdsTable* list) {
  return read_named_list(c, CQ_PROCEDURES, list);
}

// Null stands for a failed query, an unknown name and an empty text alike; otherwise the caller
// owns the returned copy.
hstring OdbcReadProcedureText(ServerRecord* c, const char* name) {
  OdbcRows rows;
  if (!name || !run_query(c, CQ_PROCEDURE_TEXT, {name}, 1, &rows) || rows.empty()) return nullptr;
  std::string text = trimmed(first_text(rows));
  return text.empty() ? nullptr : kvostr_dup(text.c_str());
}

int OdbcReadUddList(ServerRecord* c, UdsTable* list) {
  return read_named_list(c, CQ_DOMAINS, list);
}

// Brings one domain into the import as a user-defined type, with its default and its check linked
// as separate objects. The four columns are base type, a flag that is "1" when set, default and
// check.
int OdbcReadUddInfo(ServerRecord* c, const char* name) {
  OdbcRows rows;
  if (!name || !run_query(c, CQ_DOMAIN_INFO, {name}, 4, &rows) || rows.empty()) return 2;
  const OdbcRow& r = rows[0];
  int created = 0;
  intptr_t udd = sql_import_find_or_add_udd(name, r[0].null ? nullptr : r[0].text.c_str(),
                                            r[1].text == "1" ? 1 : 0, 1, &created);
  if (!r[2].null && !r[2].text.empty()) {
    // Casts are dropped as for column defaults, so 'A'::bpchar is linked as 'A'.
    std::string value = CatalogDropCasts(r[2].text);
    sql_import_link_udd_default(udd, sql_import_find_or_add_default(nullptr, value.c_str(), 0, 0));
  }
  if (!r[3].null) {
    std::string check = CatalogPlainCheck(r[3].text);
    sql_import_check_make();
    // Inside a domain's check PostgreSQL writes VALUE for the value under test, so that word takes
    // the place of a column name in the analysis.
    sql_import_check_analyse(check.c_str(), "VALUE");
    hstring rule_name = kvostr_dup(name);
    // The rule is named after the domain: zip gets zip_rule.
    rule_name = kvostr_append(rule_name, "_rule");
    // The rule has to be made between the analysis and sql_import_check_free, while the analysed
    // check still exists.
    intptr_t rule = sql_import_rule_from_check(rule_name, check.c_str(), 0, 1);
    sql_import_check_free();
    mem_free(rule_name);
    sql_import_link_udd_rule(udd, rule);
  }
  return 0;
}
