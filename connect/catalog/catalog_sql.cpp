// Catalogue changes and statistics: qualified table names, the default rename statements,
// the condition builders of catalogue queries, the owner and storage filters, and the
// row-count and column statistics of an import. Every name written into SQL is quoted
// with its quote characters doubled, every value is a literal with its quotes doubled.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "companions/resources/resources.h"
#include "connect/catalog/catalog_dispatch.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/diagram_state.h"
#include "kelvo/model.h"
#include "kelvo/schemagen.h"
#include "model/att_column.h"
#include "model/entity_access.h"
#include "model/model_records.h"
#include "reverse/import_builder.h"
#include "reverse/sync.h"
#include "schemagen/column_ddl.h"
#include "state/current_window.h"

namespace {

// A plain name: a letter or '_' first, then letters, digits, '_', '#', '@' or '$'.
bool plain_name(const char* s) {
  // Null and empty count as not plain, so an empty name goes out as a pair of quotes and not as
  // nothing.
  if (!s || !*s) return false;
  // The cast matters: isalpha and isalnum are undefined for a negative char, which a non-ASCII
  // byte can be.
  if (!std::isalpha(static_cast<unsigned char>(*s)) && *s != '_') return false;
  for (const char* p = s + 1; *p; ++p)
    if (!std::isalnum(static_cast<unsigned char>(*p)) && !std::strchr("_#@$", *p)) return false;
  return true;
}

// Writes the quote, then the name character by character, then the quote again, so a"b with quote
// " becomes "a""b". A null name is written like an empty one, as two quotes. As with the kvostr
// calls it uses, go on with the returned string and not with the text passed in.
hstring append_quoted(hstring text, const char* name, char quote) {
  text = kvostr_append_char(text, quote);
  for (const char* p = name ? name : ""; *p; ++p) {
    text = kvostr_append_char(text, *p);
    if (*p == quote) text = kvostr_append_char(text, quote);
  }
  return kvostr_append_char(text, quote);
}

hstring append_literal(hstring text, const char* value) { return append_quoted(text, value, '\''); }

}  // namespace

// Builds prefix, owner and table onto text, which may be null to start a new string. A null or
// empty owner leaves out the dot as well. For 172, owner bob and table "order lines" give
// bob."order lines": each part is judged on its own, so one may be bare and the other quoted.
hstring sqlQualifiedTableName(hstring text, const char* prefix, const char* table,
                              const char* owner, int32_t dbms) {
  if (!text) text = kvostr_dup("");
  if (prefix) text = kvostr_append(text, prefix);
  bool has_owner = owner && *owner;
  if (dbms == 172 || dbms == 173 || dbms == 179 || dbms == 183) {
    // These write names bare; a name that is not plain is quoted so that it stays one name.
    if (has_owner) {
      text = plain_name(owner) ? kvostr_append(text, owner) : append_quoted(text, owner, '"');
      text = kvostr_append(text, ".");
    }
    return plain_name(table) ? kvostr_append(text, table) : append_quoted(text, table, '"');
  }
  if (has_owner) {
    // Oracle folds a bare name to upper case and takes a quoted one letter for letter, so a bare
    // scott still finds SCOTT. An owner that isn't plain has to be quoted even there. The table is
    // quoted in either case, so its letter case must match the catalogue's.
    text = dbms == DBMS_ORACLE && plain_name(owner) ? kvostr_append(text, owner)
                                                    : append_quoted(text, owner, '"');
    text = kvostr_append(text, ".");
  }
  return append_quoted(text, table, '"');
}

// Passing 0 as the DBMS keeps clear of the four kinds that write names bare, so even a plain table
// name is quoted: ALTER TABLE "a" RENAME TO "b". The new name carries no owner.
hstring serverDefaultRenameTable(const char* old_name, const char* new_name, const char* owner) {
  hstring text = sqlQualifiedTableName(kvostr_dup("ALTER TABLE "), nullptr, old_name, owner, 0);
  text = kvostr_append(text, " RENAME TO ");
  return append_quoted(text, new_name, '"');
}

hstring serverDefaultRenameColumn(const char* table, const char* owner, const char* old_name,
                                  const char* new_name) {
  hstring text = sqlQualifiedTableName(kvostr_dup("ALTER TABLE "), nullptr, table, owner, 0);
  text = kvostr_append(text, " RENAME ");
  text = append_quoted(text, old_name, '"');
  text = kvostr_append(text, " TO ");
  return append_quoted(text, new_name, '"');
}

// The kinds whose modules write their own rename statements.
// stand-in: targets
static hstring module_rename_text() { return nullptr; }

// Answers 0 without running anything when there is no connection or no statement text. The kinds
// served by module_rename_text get null from it, so for them the database is left as it is.
int serverRenameTable(ServerRecord* c, const char* old_name, const char* new_name,
                      const char* owner) {
  if (!c) return 0;
  int kind = static_cast<int>(c->connectKind);
  // This list has 13, and the one in serverRenameColumn does not: a kind 13 connection renames its
  // columns with the default statement but not its tables. Keep the two lists separate.
  bool own = kind == 9 || kind == 10 || kind == 13 || kind == 16 || kind == 17 || kind == 18;
  hstring text = own ? module_rename_text() : serverDefaultRenameTable(old_name, new_name, owner);
  if (!text) return 0;
  return serverExecStatement(c, text, kind == 9 || kind == 10, nullptr, 0);
}

int serverRenameColumn(ServerRecord* c, const char* table, const char* owner, const char* old_name,
                       const char* new_name) {
  if (!c) return 0;
  int kind = static_cast<int>(c->connectKind);
  bool own = kind == 9 || kind == 10 || kind == 16 || kind == 17 || kind == 18;
  hstring text =
      own ? module_rename_text() : serverDefaultRenameColumn(table, owner, old_name, new_name);
  if (!text) return 0;
  return serverExecStatement(c, text, kind == 9 || kind == 10, nullptr, 0);
}

// The datatype is appended as it stands, since quoting would break a text such as VARCHAR(20); it
// must already be valid SQL. A null or empty datatype is left out together with its blank.
// Example: ALTER TABLE "t" ADD "c" VARCHAR(20) NOT NULL.
hstring serverDefaultAddColumn(const char* table, const char* owner, const char* column,
                               const char* datatype, int not_null) {
  hstring text = sqlQualifiedTableName(kvostr_dup("ALTER TABLE "), nullptr, table, owner, 0);
  text = kvostr_append(text, " ADD ");
  text = append_quoted(text, column, '"');
  if (datatype && *datatype) {
    text = kvostr_append(text, " ");
    text = kvostr_append(text, datatype);
  }
  if (not_null) text = kvostr_append(text, " NOT NULL");
  return text;
}

// The column goes into the table under the table's stored database name (else its name
// for the DBMS) and owner; its name, datatype and null option are the model's for the DBMS.
int serverAddColumn(ServerRecord* c, AttributeRecord* attribute, AttributeRecord*,
                    EntityRecord* table, int32_t dbms) {
  if (!c || !attribute || !table) return 0;
  auto target = static_cast<DbmsId>(dbms);
  hstring name = kvoAttGetFieldName(attribute, dbms, table);
  // The stored name is duplicated so that both branches give a string of our own, which the
  // mem_free below can release.
  hstring table_name = table->db_name && *table->db_name ? kvostr_dup(table->db_name)
                                                         : TableGetNameForDBMS(table, dbms);
  hstring datatype =
      SchemaAppendColumnDatatype(nullptr, attribute, target, SchemaUseUdd(target), 0, table);
  int not_null = NullOptionIsNotNull(AttGetNullOption(attribute, dbms), target);
  hstring text = nullptr;
  // An attribute or table without a name leaves text null; the three strings are still freed
  // before the function answers 0.
  if (name && *name && table_name && *table_name)
    text = serverDefaultAddColumn(table_name, table->owner, name, datatype, not_null);
  mem_free(name);
  mem_free(table_name);
  mem_free(datatype);
  if (!text) return 0;
  int kind = static_cast<int>(c->connectKind);
  return serverExecStatement(c, text, kind == 9 || kind == 10, nullptr, 0);
}

// Turns a comma-separated list into one parenthesised OR condition. With column OWNER and
// connector " AND ", the list "bob, ,O'Neil" appends " AND (OWNER='bob' OR OWNER='O''Neil')".
// Blanks around an item are trimmed and empty items skipped. A name that itself contains a comma
// can't be given, as it would be split.
hstring sqlAppendListFilter(hstring text, const char* list, const char* column,
                            const char* connector) {
  if (!list) return text;
  bool first = true;
  const char* p = list;
  while (true) {
    const char* end = std::strchr(p, ',');
    const char* stop = end ? end : p + std::strlen(p);
    const char* a = p;
    while (a < stop && std::isspace(static_cast<unsigned char>(*a))) ++a;
    const char* b = stop;
    while (b > a && std::isspace(static_cast<unsigned char>(b[-1]))) --b;
    if (b > a) {
      // The connector and the opening parenthesis wait for the first item that isn't empty. A list
      // of blanks and commas therefore leaves text unchanged, with no dangling AND or empty
      // parentheses.
      if (first) {
        if (connector) text = kvostr_append(text, connector);
        text = kvostr_append(text, "(");
        first = false;
      } else {
        text = kvostr_append(text, " OR ");
      }
      // The item is a slice of the list without a terminator of its own, so it is copied before
      // append_literal, which reads up to the null character.
      hstring item = kvostr_assign_n(nullptr, a, static_cast<size_t>(b - a));
      text = kvostr_append(text, column);
      text = kvostr_append(text, "=");
      text = append_literal(text, item);
      mem_free(item);
    }
    if (!end) break;
    p = end + 1;
  }
  // first is still true when no item was written, and then there is no parenthesis to close.
  if (!first) text = kvostr_append(text, ")");
  return text;
}

// A null value means no condition at all, connector included, while an empty value is compared as
// ''. The column may be null when the text already ends with it.
hstring sqlAppendStrEquals(hstring text, const char* value, const char* column,
                           const char* connector) {
  if (!value) return text;
  if (connector) text = kvostr_append(text, connector);
  if (column) text = kvostr_append(text, column);
  text = kvostr_append(text, "=");
  return append_literal(text, value);
}

hstring sqlAppendLongEquals(hstring text, const char* connector, const char* column,
                            int32_t number) {
  if (connector) text = kvostr_append(text, connector);
  text = kvostr_append(text, column);
  // The longest result, "=-2147483648", takes 13 bytes with its terminator, so 16 are enough.
  char digits[16];
  std::snprintf(digits, sizeof digits, "=%d", number);
  return kvostr_append(text, digits);
}

// The first condition depends on value alone; the second needs both column2 and value2. With a
// null value2 this gives the same text as sqlAppendStrEquals.
hstring sqlAppendStrEquals2(hstring text, const char* connector, const char* column,
                            const char* value, const char* column2, const char* value2,
                            const char* connector2) {
  text = sqlAppendStrEquals(text, value, column, connector);
  if (column2 && value2) text = sqlAppendStrEquals(text, value2, column2, connector2);
  return text;
}

hstring serverAppendOwnerFilter(ServerRecord* c, hstring text, const char* column,
                                const char* connector) {
  const char* list =
      reinterpret_cast<const char*>(kvoprefs_get_only_prop(kvo_current_window(), 65));
  // With no owners chosen in the window's preferences, the filter falls back to the connection's
  // user. If that is null too, sqlAppendListFilter adds nothing and the query covers every owner.
  if (!list || !*list) list = c ? serverGetUser(c) : nullptr;
  return sqlAppendListFilter(text, list, column, connector);
}

// Unlike the owner filter there is no fallback: an unset or empty preference means no restriction
// by tablespace.
hstring serverAppendTablespaceFilter(hstring text, const char* column, const char* connector) {
  const char* list =
      reinterpret_cast<const char*>(kvoprefs_get_only_prop(kvo_current_window(), 84));
  return list && *list ? sqlAppendListFilter(text, list, column, connector) : text;
}

hstring serverAppendDatabaseFilter(hstring text, const char* column, const char* connector) {
  const char* list =
      reinterpret_cast<const char*>(kvoprefs_get_only_prop(kvo_current_window(), 85));
  return list && *list ? sqlAppendListFilter(text, list, column, connector) : text;
}

// Changes the string in place and returns the same pointer, so order-line becomes order_line
// without a new allocation. Null and the names of other DBMSs come back untouched.
hstring sqlFixProgressName(hstring name, int32_t dbms) {
  if (dbms == DBMS_PROGRESS && name)
    for (char* p = name; *p; ++p)
      if (*p == '-') *p = '_';
  return name;
}

int32_t serverGetRowCount(ServerRecord* c, intptr_t imported, const char* table,
                          const char* owner) {
  // A count that serverImportRowCount has stored on the imported table is reused, which saves a
  // full count for each nullable column. Without it, every call queries the database.
  if (const char* known = sql_import_get_user_prop(imported, "RowCount"))
    return static_cast<int32_t>(std::atol(known));
  hstring query = sqlQualifiedTableName(kvostr_dup(res_string(3184)), nullptr, table, owner,
                                        static_cast<int32_t>(c->dbms));
  // Starts at 0 so that a select that writes no value reads as an empty table, for which
  // serverNullPercentage stores nothing.
  int32_t count = 0;
  serverSelectLong(c, &count, query, 1);
  return count;
}

void serverImportRowCount(ServerRecord* c, intptr_t imported, const char* table,
                          const char* owner) {
  // Both the general reverse-engineering switch and option 123 must be on. Running this before the
  // column statistics lets them share the stored count.
  if (!import_state().useReOptions || !sql_import_option(123)) return;
  int32_t rows = serverGetRowCount(c, imported, table, owner);
  char text[16];
  std::snprintf(text, sizeof text, "%d", rows);
  intptr_t definition = sql_import_new_user_prop("RowCount", KVOO_KIND_TEXT, 0);
  sql_import_set_user_prop(imported, definition, text);
}

// The share of non-null rows is rounded down, so the NULL share is rounded up: 3 rows with 2
// non-null give 200 / 3 = 66, hence 34. The product is taken in 64 bits because non_null * 100
// overflows 32 bits from 21,474,837 rows on.
int serverNullPercentage(int32_t rows, int32_t non_null, bool query_failed) {
  if (rows <= 0) return -1;  // no rows to divide by: nothing is stored
  if (query_failed || non_null == 0) return 100;
  return 100 - static_cast<int>((static_cast<int64_t>(non_null) * 100) / rows);
}

// Takes two independent measures, each behind its own option: the average width (122) and the
// percentage of NULLs (121). Each runs a query on the user's table for each column, which can be
// slow on large tables.
void serverImportColumnStats(ServerRecord* c, intptr_t imported, const char* table,
                             const char* owner, intptr_t column, const char* column_name,
                             const char* datatype, int not_null) {
  if (!c || !import_state().useReOptions || !column_name) return;
  auto dbms = static_cast<int32_t>(c->dbms);
  // A null owner makes the table-name builder quote a single name, so the column follows the same
  // rules as its table for this DBMS. Both queries use it, hence the free at the very end.
  hstring quoted = sqlQualifiedTableName(kvostr_dup(""), nullptr, column_name, nullptr, dbms);
  if (sql_import_option(122) && datatype && DataTypeCheckFlag(datatype, 512) &&
      (c->connectKind != 13 || DataTypeCheckFlag(datatype, 8))) {
    // Kinds 9 and 10 measure a value with DATALENGTH, the others with LENGTH.
    hstring query =
        kvostr_dup(c->connectKind == 9 || c->connectKind == 10 ? "SELECT AVG(DATALENGTH("
                                                               : "SELECT AVG(LENGTH(");
    query = kvostr_append(query, quoted);
    query = sqlQualifiedTableName(kvostr_append(query, ")) FROM "), nullptr, table, owner, dbms);
    hstring value = serverSelectRow(c, query, 1, 30, nullptr, 0, 0, 0, 0, nullptr, 0);
    if (value) {
      // Rounds to the nearest whole number, halves upwards: 12.5 gives 13 and 12.4 gives 12. An
      // average below 0.5 gives 0, which is not stored.
      auto width = static_cast<int32_t>(std::floor(std::atof(value) + 0.5));
      if (width) sql_import_set_coldom_num(column, width, 3007);
      mem_free(value);
    }
  }
  // A NOT NULL column can hold no NULLs, so its query is spared. A null datatype doesn't stop this
  // measure, though it does stop the width above.
  if (sql_import_option(121) && !(datatype && DataTypeCheckFlag(datatype, 1024)) && !not_null) {
    int32_t rows = serverGetRowCount(c, imported, table, owner);
    hstring query =
        sqlQualifiedTableName(kvostr_dup("SELECT COUNT(*) FROM "), nullptr, table, owner, dbms);
    query = kvostr_append(query, " WHERE ");
    query = kvostr_append(query, quoted);
    query = kvostr_append(query, " IS NOT NULL");
    hstring value = serverSelectRow(c, query, 1, 30, nullptr, 0, 0, 0, 0, nullptr, 0);
    int percentage =
        serverNullPercentage(rows, value ? static_cast<int32_t>(std::atol(value)) : 0, !value);
    mem_free(value);
    // Leaves out both 0, no NULLs found, and the -1 of a table without rows.
    if (percentage > 0) sql_import_set_coldom_num(column, percentage, 3006);
  }
  mem_free(quoted);
}

namespace {

// A literal for a dependents query: the value in single quotes, its quotes doubled.
std::string literal(const char* value) {
  std::string out = "'";
  for (const char* p = value ? value : ""; *p; ++p) {
    out += *p;
    if (*p == '\'') out += '\'';
  }
  return out + "'";
}

// Resource string id formatted with the given literals and numbers (already texts); null
// when the string is missing.
hstring format_query(int id, const std::vector<std::string>& args) {
  const char* format = res_string(id);
  if (!format) return nullptr;
  hstring out = kvostr_dup("");
  size_t next = 0;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 's') {
      // The loop walks the format and never the output, so a %s inside a table name is not
      // expanded in its turn.
      out = kvostr_append(out, next < args.size() ? args[next++].c_str() : "");
      ++p;
    } else {
      out = kvostr_append_char(out, *p);
    }
  }
  return out;
}

}  // namespace

// The connection's kind decides which dependents can be asked for and how the table is identified:
// by id, by name, or by owner and name. Each branch checks that it has what its query needs and
// answers null otherwise.
hstring serverTableDependentsQuery(ServerRecord* c, const char* name, int32_t id, const char* owner,
                                   int kind) {
  if (!c) return nullptr;
  int connect_kind = static_cast<int>(c->connectKind);
  std::string number = std::to_string(id);
  if (connect_kind == 9 || connect_kind == 10) {
    // Indexed by kind, so the order must stay views, procedures, triggers.
    static const char* const kTypes[] = {"V", "P", "TR"};
    if (kind < 0 || kind > 2 || (!id && !name)) return nullptr;
    // An id of 0 means that none is known; the server then looks the table up by name, as in
    // OBJECT_ID('orders'). The owner plays no part in this branch.
    std::string object = id ? number : "OBJECT_ID(" + literal(name) + ")";
    return format_query(3120, {literal(kTypes[kind]), object});
  }
  if (connect_kind == 13) {
    // There is no entry for triggers, so kind 2 is turned away below; the id is not used here.
    static const char* const kWords[] = {"VIEW", "PROCEDURE"};
    if (kind < 0 || kind > 1 || !owner || !name) return nullptr;
    return format_query(3119, {literal(kWords[kind]), literal(owner), literal(name)});
  }
  // From here on the remaining connection kinds can only answer for views.
  if (kind != 0) return nullptr;
  if (connect_kind == 17 || connect_kind == 18) {
    // The id is enough by itself; without one, both the name and the owner are needed.
    if (id) return format_query(3121, {number});
    return name && owner ? format_query(3122, {literal(name), literal(owner)}) : nullptr;
  }
  if ((connect_kind == 26 || connect_kind == 22) && name && owner)
    return format_query(connect_kind == 26 ? 3123 : 3124, {literal(name), literal(owner)});
  return nullptr;
}

extern "C" KVO_API int serverGetTableDependents(ServerRecord* c, const char* name, int32_t id,
                                                const char* owner, UdsTable** out, int kind) {
  if (!c) c = KelvoGetSQLHandle(kvo_current_window());
  // The list is made before the query is known, so the caller gets an empty two-column list to
  // release even when the answer is 4. Whatever *out held before is overwritten.
  if (out) {
    *out = uds_create();
    uds_add_col(*out, UDS_TEXT, nullptr, 0, nullptr, 0);
    uds_add_col(*out, UDS_TEXT, nullptr, 0, nullptr, 0);
  }
  hstring query = serverTableDependentsQuery(c, name, id, owner, kind);
  // 4 means that nothing was asked: no query exists for this connection and kind, or there is
  // nowhere to put the rows. The query is freed here because it is not handed on.
  if (!query || !out) {
    mem_free(query);
    return 4;
  }
  return serverQueryToUds(c, *out, query, nullptr, nullptr, nullptr, 0);
}
