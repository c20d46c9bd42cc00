// Read-ahead of the catalogue of one import. Per-table catalogue calls cost a round trip
// each (about 13 ms a table on the PostgreSQL driver), so before the tables are imported
// one SQLColumns call reads the columns of every table at once and one SQLTables call
// their comments. On PostgreSQL one catalogue query each reads the primary keys, indexes
// and foreign keys of every table of an owner in the rows the driver's calls give; on other
// data sources the per-table key, index and foreign-key calls are spread over extra
// connections that run at the same time. The worker threads only call the driver manager on
// their own connection and statement and keep texts; the import on the main thread then answers
// each step from these rows, which are the rows the step's own call returns.
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "connect/odbc/odbc_catalog.h"
#include "connect/odbc/odbc_catalog_rows.h"
#include "foundation/memory.h"
#include "kelvo/reverse.h"

namespace {

struct TableKey {
  std::string owner, table;
  bool operator<(const TableKey& o) const {
    return owner != o.owner ? owner < o.owner : table < o.table;
  }
};

struct Answers {
  std::map<TableKey, OdbcRows> rows[ODBC_ASK_COUNT];
  bool have[ODBC_ASK_COUNT] = {};
};

std::mutex g_lock;
// Opening and closing connections one at a time: the PostgreSQL driver switches the
// process's locale while it connects, and setlocale is not safe to call from several
// threads at once. The catalogue calls themselves still run side by side.
std::mutex g_connect_lock;
std::map<ServerRecord*, Answers> g_answers;
// The exact types of one connection's columns by (owner, table) and column: the type text
// and the domain name, read once.
using ExactTypes = std::map<std::pair<TableKey, std::string>, std::pair<OdbcCell, OdbcCell>>;
std::map<ServerRecord*, ExactTypes> g_exact;

int g_connections = 8;

SQLCHAR* arg(const std::string& s) {
  return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str()));
}
SQLCHAR* arg(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s ? s : "")); }

bool ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// How a worker connects: the main connection's environment and entry points, and the data
// source as the main connection was opened with it.
struct Connect {
  const OdbcContext* main;
  const char* dsn;
  const char* login;
  const char* password;
  const char* connection_string;  // SQLDriverConnect text, or null for SQLConnect
};

SQLSMALLINT nts_or_zero(const char* s) { return s ? static_cast<SQLSMALLINT>(SQL_NTS) : 0; }

// The per-table calls of the tables a connection takes: each takes the next table not yet
// taken, so that a slower connection takes fewer. False when a call could not be made.
// Asks already answered for every table (skip) are not asked again.
bool ask_tables(OdbcContext* ctx, const std::vector<TableKey>& tables, std::atomic<size_t>* next,
                bool owners, const bool* skip, Answers* out) {
  std::map<TableKey, OdbcRows> local[ODBC_ASK_COUNT];
  bool asked = true;
  for (size_t i = (*next)++; asked && i < tables.size(); i = (*next)++) {
    const TableKey& key = tables[i];
    SQLCHAR* owner = owners && !key.owner.empty() ? arg(key.owner) : nullptr;
    SQLSMALLINT owner_len = owner ? static_cast<SQLSMALLINT>(SQL_NTS) : SQLSMALLINT{0};
    SQLCHAR* table = arg(key.table);
    struct Call {
      OdbcAsk ask;
      const std::vector<int>* positions;
    } calls[] = {{ODBC_ASK_PRIMARY_KEYS, &kOdbcPrimaryKeyPositions},
                 {ODBC_ASK_STATISTICS, &kOdbcStatisticsPositions},
                 {ODBC_ASK_FOREIGN_KEYS, &kOdbcForeignKeyPositions}};
    for (const Call& call : calls) {
      if (skip[call.ask]) continue;
      if (call.ask == ODBC_ASK_PRIMARY_KEYS && !ctx->api.SQLPrimaryKeys) continue;
      if (call.ask == ODBC_ASK_FOREIGN_KEYS && !ctx->api.SQLForeignKeys) continue;
      SQLHSTMT s = nullptr;
      if (ctx->api.SQLAllocStmt(ctx->connection, &s) != SQL_SUCCESS) {
        asked = false;
        break;
      }
      SQLRETURN rc;
      if (call.ask == ODBC_ASK_PRIMARY_KEYS)
        rc = reinterpret_cast<OdbcPrimaryKeysFn>(ctx->api.SQLPrimaryKeys)(
            s, nullptr, 0, owner, owner_len, table, SQL_NTS);
      else if (call.ask == ODBC_ASK_STATISTICS)
        rc = reinterpret_cast<OdbcStatisticsFn>(ctx->api.SQLStatistics)(
            s, nullptr, 0, owner, owner_len, table, SQL_NTS, 1, 0);
      else
        rc = reinterpret_cast<OdbcForeignKeysFn>(ctx->api.SQLForeignKeys)(
            s, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, owner, owner_len, table, SQL_NTS);
      if (!ok(rc)) {
        ctx->api.SQLFreeStmt(s, SQL_DROP);
        asked = false;
        break;
      }
      OdbcRows rows;
      OdbcFetchRows(ctx->api, s, *call.positions, &rows);
      ctx->api.SQLFreeStmt(s, SQL_DROP);
      local[call.ask][key] = std::move(rows);
    }
  }
  std::lock_guard<std::mutex> hold(g_lock);
  for (int a = 0; a < ODBC_ASK_COUNT; ++a)
    for (auto& entry : local[a]) out->rows[a][entry.first] = std::move(entry.second);
  return asked;
}

// One worker: a connection of its own, opened and closed in the thread.
void work(const Connect* how, const std::vector<TableKey>* tables, std::atomic<size_t>* next,
          bool owners, const bool* skip, Answers* out, bool* failed) {
  OdbcContext worker{};
  worker.api = how->main->api;
  OdbcContext* ctx = &worker;
  // A worker that cannot connect takes no tables; the others and the model's connection
  // take them all.
  std::unique_lock<std::mutex> connecting(g_connect_lock);
  if (ctx->api.SQLAllocConnect(how->main->environment, &ctx->connection) != SQL_SUCCESS) return;
  SQLRETURN connected;
  if (how->connection_string) {
    SQLCHAR reply[350] = {};
    SQLSMALLINT reply_length = 0;
    connected = ctx->api.SQLDriverConnect(ctx->connection, nullptr, arg(how->connection_string),
                                          SQL_NTS, reply, sizeof reply, &reply_length, 0);
  } else {
    connected = ctx->api.SQLConnect(ctx->connection, arg(how->dsn), nts_or_zero(how->dsn),
                                    arg(how->login), nts_or_zero(how->login), arg(how->password),
                                    nts_or_zero(how->password));
  }
  if (!ok(connected)) {
    ctx->api.SQLFreeConnect(ctx->connection);
    return;
  }
  connecting.unlock();
  if (!ask_tables(ctx, *tables, next, owners, skip, out)) *failed = true;
  std::lock_guard<std::mutex> closing(g_connect_lock);
  ctx->api.SQLDisconnect(ctx->connection);
  ctx->api.SQLFreeConnect(ctx->connection);
}

void forget_locked(ServerRecord* c) {
  g_answers.erase(c);
  g_exact.erase(c);
}

typedef SQLRETURN (*ExecDirectFn)(SQLHSTMT, SQLCHAR*, SQLINTEGER);

// Whether the data source says it is PostgreSQL (SQL_DBMS_NAME).
bool is_postgres(const OdbcContext* ctx) {
  if (!ctx->api.SQLGetInfo) return false;
  char name[64] = {};
  SQLSMALLINT length = 0;
  if (!ok(ctx->api.SQLGetInfo(ctx->connection, SQL_DBMS_NAME, name, sizeof name - 1, &length)))
    return false;
  return std::strncmp(name, "PostgreSQL", 10) == 0;
}

// Every column's type as PostgreSQL writes it (format_type: "numeric" without arguments,
// "character varying(40)", "timestamp without time zone"), and for a column of a domain the
// domain's base type in its place with the domain's name beside it.
const char kExactTypes[] =
    "SELECT n.nspname, c.relname, a.attname,"
    " CASE WHEN t.typtype = 'd' THEN pg_catalog.format_type(t.typbasetype, t.typtypmod)"
    " ELSE pg_catalog.format_type(a.atttypid, a.atttypmod) END,"
    " CASE WHEN t.typtype = 'd' THEN t.typname END"
    " FROM pg_catalog.pg_attribute a"
    " JOIN pg_catalog.pg_class c ON c.oid = a.attrelid"
    " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
    " JOIN pg_catalog.pg_type t ON t.oid = a.atttypid"
    " WHERE a.attnum > 0 AND NOT a.attisdropped AND c.relkind IN ('r', 'p', 'v', 'm', 'f')"
    " AND n.nspname NOT IN ('pg_catalog', 'information_schema')";

// Reads the exact types of the connection's columns (on its statement); false when the
// query could not run.
bool read_exact_types(ServerRecord* c, OdbcContext* ctx, ExactTypes* out) {
  auto exec = reinterpret_cast<ExecDirectFn>(ctx->api.SQLExecDirect);
  if (!exec || OdbcEnsureStatement(c, ctx) != 0) return false;
  if (!ok(exec(ctx->statement, arg(kExactTypes), SQL_NTS))) {
    serverCloseResults(c);
    return false;
  }
  OdbcRows rows;
  OdbcFetchRows(ctx->api, ctx->statement, {1, 2, 3, 4, 5}, &rows);
  serverCloseResults(c);
  bool owners = OdbcOwnerNameLength(c) != 0;
  for (OdbcRow& r : rows)
    if (!r[1].null && !r[2].null && !r[3].null)
      (*out)[{TableKey{owners && !r[0].null ? r[0].text : "", r[1].text}, r[2].text}] = {
          std::move(r[3]), std::move(r[4])};
  return true;
}

// Adds the exact type and the domain name to the column rows of one table.
void add_exact_cells(const ExactTypes& types, const TableKey& table, OdbcRows* columns) {
  for (OdbcRow& column : *columns) {
    if (column.size() <= 2) continue;
    auto found = types.find({table, column[2].text});
    if (found == types.end()) continue;
    column.resize(kOdbcDomainName + 1, OdbcCell{true, std::string()});
    column[kOdbcExactType] = found->second.first;
    column[kOdbcDomainName] = found->second.second;
  }
}

// The primary keys of every table of one schema, in the layout of SQLPrimaryKeys (TABLE_CAT,
// TABLE_SCHEM, TABLE_NAME, COLUMN_NAME, KEY_SEQ, PK_NAME) and, within a table, its order
// (KEY_SEQ); the schema is the one parameter. A table without a primary key takes, as the
// driver does, the index named after it with "_pkey".
const char kPostgresPrimaryKeys[] =
    "SELECT pg_catalog.current_database()::name, n.nspname, tc.relname, ta.attname,"
    " ia.attnum, ic.relname"
    " FROM pg_catalog.pg_index i"
    " JOIN pg_catalog.pg_class tc ON tc.oid = i.indrelid"
    " JOIN pg_catalog.pg_namespace n ON n.oid = tc.relnamespace"
    " JOIN pg_catalog.pg_class ic ON ic.oid = i.indexrelid"
    " JOIN pg_catalog.pg_attribute ia ON ia.attrelid = i.indexrelid"
    " JOIN pg_catalog.pg_attribute ta ON ta.attrelid = i.indrelid"
    " AND ta.attnum = i.indkey[ia.attnum - 1]"
    " WHERE n.nspname = ? AND NOT ta.attisdropped AND NOT ia.attisdropped"
    " AND (i.indisprimary OR (ic.relname = tc.relname || '_pkey' AND NOT EXISTS"
    " (SELECT 1 FROM pg_catalog.pg_index p WHERE p.indrelid = tc.oid AND p.indisprimary)))"
    " ORDER BY tc.oid, ia.attnum";

// The foreign keys leaving every table of one schema, in the layout of SQLForeignKeys
// (PKTABLE_CAT .. DEFERRABILITY, the rules in ODBC codes: cascade 0, restrict 1, set null
// 2, no action 3, set default 4; deferrability initially deferred 5, initially immediate 6,
// not deferrable 7) and, within a table, its order (by constraint, then KEY_SEQ).
const char kPostgresForeignKeys[] =
    "SELECT pg_catalog.current_database()::name, n2.nspname, c2.relname, a2.attname,"
    " pg_catalog.current_database()::name, n1.nspname, c1.relname, a1.attname,"
    " ref.i::int2,"
    " CASE ref.confupdtype WHEN 'c' THEN 0::int2 WHEN 'n' THEN 2::int2 WHEN 'd' THEN 4::int2"
    " WHEN 'r' THEN 1::int2 ELSE 3::int2 END,"
    " CASE ref.confdeltype WHEN 'c' THEN 0::int2 WHEN 'n' THEN 2::int2 WHEN 'd' THEN 4::int2"
    " WHEN 'r' THEN 1::int2 ELSE 3::int2 END,"
    " ref.conname, pk.conname,"
    " CASE WHEN ref.condeferrable THEN CASE WHEN ref.condeferred THEN 5::int2 ELSE 6::int2 END"
    " ELSE 7::int2 END"
    " FROM (SELECT k.oid, k.conrelid, k.conkey, k.confrelid, k.confkey,"
    " pg_catalog.generate_subscripts(k.conkey, 1) AS i, k.confupdtype, k.confdeltype,"
    " k.conname, k.condeferrable, k.condeferred"
    " FROM pg_catalog.pg_constraint k"
    " JOIN pg_catalog.pg_class c ON c.oid = k.conrelid"
    " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace"
    " WHERE k.contype = 'f' AND n.nspname = ?) ref"
    " JOIN pg_catalog.pg_class c1 ON c1.oid = ref.conrelid"
    " JOIN pg_catalog.pg_namespace n1 ON n1.oid = c1.relnamespace"
    " JOIN pg_catalog.pg_attribute a1 ON a1.attrelid = c1.oid AND a1.attnum = ref.conkey[ref.i]"
    " JOIN pg_catalog.pg_class c2 ON c2.oid = ref.confrelid"
    " JOIN pg_catalog.pg_namespace n2 ON n2.oid = c2.relnamespace"
    " JOIN pg_catalog.pg_attribute a2 ON a2.attrelid = c2.oid AND a2.attnum = ref.confkey[ref.i]"
    " LEFT JOIN pg_catalog.pg_constraint pk ON pk.conrelid = ref.confrelid AND pk.contype = 'p'"
    " ORDER BY ref.conrelid, ref.oid, ref.i";

// The indexes of every table of one schema, in the layout of SQLStatistics (TABLE_CAT,
// TABLE_SCHEM, TABLE_NAME, NON_UNIQUE, INDEX_QUALIFIER, INDEX_NAME, TYPE, ORDINAL_POSITION,
// COLUMN_NAME, ASC_OR_DESC, CARDINALITY, PAGES, FILTER_CONDITION; TYPE clustered 1, hashed
// 2, other 3; an expression's text as its column name) and, within a table, its order: the
// primary key first, then the indexes that are not unique, then the unique ones, each by
// name, their columns in index order.
const char kPostgresStatistics[] =
    "SELECT pg_catalog.current_database()::name, n.nspname, d.relname,"
    " CASE WHEN i.indisunique THEN 0::int2 ELSE 1::int2 END, n.nspname, c.relname,"
    " CASE WHEN i.indisclustered THEN 1::int2 WHEN a.amname = 'hash' THEN 2::int2"
    " ELSE 3::int2 END,"
    " k.n::int2,"
    " CASE WHEN i.indkey[k.n - 1] = 0 THEN pg_catalog.pg_get_indexdef(i.indexrelid, k.n, true)"
    " ELSE t.attname::text END,"
    " CASE WHEN i.indoption[k.n - 1] & 1 = 1 THEN 'D' ELSE 'A' END,"
    " NULL::int4, NULL::int4, NULL::varchar"
    " FROM pg_catalog.pg_index i"
    " JOIN pg_catalog.pg_class d ON d.oid = i.indrelid"
    " JOIN pg_catalog.pg_namespace n ON n.oid = d.relnamespace"
    " JOIN pg_catalog.pg_class c ON c.oid = i.indexrelid"
    " JOIN pg_catalog.pg_am a ON a.oid = c.relam"
    " CROSS JOIN LATERAL pg_catalog.generate_series(1, i.indnatts::int4) AS k(n)"
    " LEFT JOIN pg_catalog.pg_attribute t ON t.attrelid = i.indrelid"
    " AND t.attnum = i.indkey[k.n - 1]"
    " WHERE n.nspname = ?"
    " ORDER BY d.oid, i.indisprimary DESC, i.indisunique, c.relname, k.n";

}  // namespace

bool OdbcPostgresKeyRows(ServerRecord* c, OdbcAsk ask, const std::string& owner,
                         const std::vector<int>& positions,
                         std::map<std::string, OdbcRows>* by_table) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->connection || !ctx->api.SQLPrepare || !ctx->api.SQLBindParameter ||
      !ctx->api.SQLExecute || !is_postgres(ctx))
    return false;
  const char* query = ask == ODBC_ASK_PRIMARY_KEYS   ? kPostgresPrimaryKeys
                      : ask == ODBC_ASK_FOREIGN_KEYS ? kPostgresForeignKeys
                      : ask == ODBC_ASK_STATISTICS   ? kPostgresStatistics
                                                     : nullptr;
  // The column that names the table a row belongs to: TABLE_NAME, FKTABLE_NAME.
  int table_column = ask == ODBC_ASK_FOREIGN_KEYS ? 7 : 3;
  if (!query || OdbcEnsureStatement(c, ctx) != 0) return false;
  // The schema goes in as a bound parameter, never into the query's text.
  std::string schema = owner;
  SQLLEN length = static_cast<SQLLEN>(schema.size());
  std::vector<int> wanted = positions;
  wanted.push_back(table_column);
  bool done =
      ok(ctx->api.SQLPrepare(ctx->statement, arg(query), SQL_NTS)) &&
      ok(ctx->api.SQLBindParameter(ctx->statement, 1, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                                   schema.size() + 1, 0, arg(schema), length + 1, &length)) &&
      ok(ctx->api.SQLExecute(ctx->statement));
  OdbcRows rows;
  if (done) OdbcFetchRows(ctx->api, ctx->statement, wanted, &rows);
  serverCloseResults(c);
  if (!done) return false;
  for (OdbcRow& r : rows) {
    std::string table = r.back().text;
    r.pop_back();
    (*by_table)[table].push_back(std::move(r));
  }
  return true;
}

void OdbcFetchRows(const OdbcEntries& api, SQLHSTMT statement, const std::vector<int>& positions,
                   OdbcRows* rows) {
  char buffer[1024];
  while (ok(api.SQLFetch(statement))) {
    OdbcRow row;
    row.reserve(positions.size());
    for (int position : positions) {
      OdbcCell cell{true, std::string()};
      for (;;) {
        SQLLEN indicator = 0;
        SQLRETURN rc = api.SQLGetData(statement, static_cast<SQLUSMALLINT>(position), SQL_C_CHAR,
                                      buffer, sizeof buffer, &indicator);
        if (!ok(rc) || indicator == SQL_NULL_DATA) break;
        cell.null = false;
        size_t got = indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer)
                         ? sizeof buffer - 1
                         : static_cast<size_t>(indicator);
        cell.text.append(buffer, got);
        if (rc == SQL_SUCCESS) break;  // the whole value was read
      }
      row.push_back(std::move(cell));
    }
    rows->push_back(std::move(row));
  }
}

bool OdbcCatalogAnswer(ServerRecord* c, OdbcAsk ask, const char* table, const char* owner,
                       OdbcRows* rows) {
  std::lock_guard<std::mutex> hold(g_lock);
  auto it = g_answers.find(c);
  if (it == g_answers.end() || !it->second.have[ask] || !table) return false;
  TableKey key{OdbcOwnerNameLength(c) && owner ? owner : "", table};
  auto found = it->second.rows[ask].find(key);
  if (found == it->second.rows[ask].end()) return false;
  *rows = found->second;
  return true;
}

void OdbcAddExactTypes(ServerRecord* c, const char* table, const char* owner, OdbcRows* rows) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->connection || !table) return;
  TableKey key{OdbcOwnerNameLength(c) && owner ? owner : "", table};
  {
    std::lock_guard<std::mutex> hold(g_lock);
    if (auto it = g_exact.find(c); it != g_exact.end()) {
      add_exact_cells(it->second, key, rows);
      return;
    }
  }
  if (!is_postgres(ctx)) return;
  ExactTypes types;
  if (!read_exact_types(c, ctx, &types)) return;
  add_exact_cells(types, key, rows);
  std::lock_guard<std::mutex> hold(g_lock);
  g_exact[c] = std::move(types);
}

void OdbcCatalogForget(ServerRecord* c) {
  std::lock_guard<std::mutex> hold(g_lock);
  forget_locked(c);
}

void OdbcCatalogPrefetch(ServerRecord* c, UdsTable* table_list, int connections,
                         bool columns_only) {
  OdbcContext* ctx = OdbcGetContext(c);
  if (!ctx || !ctx->connection || !table_list) return;
  bool owners = OdbcOwnerNameLength(c) != 0;
  std::vector<TableKey> tables;
  for (int i = 0; i < uds_get_nslots(table_list); ++i) {
    UdsRow row = uds_row_by_index(table_list, i);
    if (!row || !uds_row_val(0, row)) continue;
    const char* owner = reinterpret_cast<const char*>(uds_row_val(2, row));
    tables.push_back(
        {owners && owner ? owner : "", reinterpret_cast<const char*>(uds_row_val(0, row))});
  }
  Answers answers;
  // The columns of every table of each owner in one call, on the model's connection while
  // the workers ask theirs.
  auto read_columns = [&]() {
    std::map<std::string, bool> owner_names;
    for (const TableKey& t : tables) owner_names[t.owner] = true;
    bool columns_ok = true;
    for (const auto& o : owner_names) {
      if (OdbcEnsureStatement(c, ctx) != 0) {
        columns_ok = false;
        break;
      }
      SQLCHAR* owner = owners && !o.first.empty() ? arg(o.first) : nullptr;
      SQLRETURN rc = reinterpret_cast<OdbcColumnsFn>(ctx->api.SQLColumns)(
          ctx->statement, nullptr, 0, owner,
          owner ? static_cast<SQLSMALLINT>(SQL_NTS) : SQLSMALLINT{0},
          reinterpret_cast<SQLCHAR*>(const_cast<char*>("%")), SQL_NTS, nullptr, 0);
      if (!ok(rc)) {
        serverCloseResults(c);
        columns_ok = false;
        break;
      }
      OdbcRows rows;
      OdbcFetchRows(ctx->api, ctx->statement, kOdbcColumnPositions, &rows);
      serverCloseResults(c);
      for (OdbcRow& r : rows) {
        TableKey key{owners && !r[0].null ? r[0].text : "", r[1].text};
        answers.rows[ODBC_ASK_COLUMNS][key].push_back(std::move(r));
      }
    }
    if (columns_ok && is_postgres(ctx)) {
      ExactTypes types;
      if (read_exact_types(c, ctx, &types)) {
        for (auto& entry : answers.rows[ODBC_ASK_COLUMNS])
          add_exact_cells(types, entry.first, &entry.second);
        std::lock_guard<std::mutex> hold(g_lock);
        g_exact[c] = std::move(types);
      }
    }
    if (columns_ok) {
      // A table without columns in the answer has none.
      for (const TableKey& t : tables) answers.rows[ODBC_ASK_COLUMNS][t];
      answers.have[ODBC_ASK_COLUMNS] = true;
    }
    // A compare reads the columns only: no comments, keys or indexes.
    if (columns_only) return;
    // The tables of each owner with their remarks (the comments), in one call each.
    bool tables_ok = true;
    for (const auto& o : owner_names) {
      OdbcRows rows;
      if (OdbcTables(c, 1, nullptr, owners && !o.first.empty() ? o.first.c_str() : nullptr, 0, 0,
                     &rows) != 0) {
        tables_ok = false;
        break;
      }
      for (OdbcRow& r : rows) {
        TableKey key{owners && !r[0].null ? r[0].text : "", r[1].text};
        answers.rows[ODBC_ASK_TABLES][key].push_back(std::move(r));
      }
    }
    if (tables_ok) {
      for (const TableKey& t : tables) answers.rows[ODBC_ASK_TABLES][t];
      answers.have[ODBC_ASK_TABLES] = true;
    } else {
      answers.rows[ODBC_ASK_TABLES].clear();
    }
  };
  // On PostgreSQL the primary keys, indexes and foreign keys of every table of an owner
  // come from one catalogue query each, on the model's connection, and no per-table call
  // is left to ask. A query that fails leaves its step to the per-table calls.
  auto read_keys = [&]() {
    if (!owners || !is_postgres(ctx)) return;
    std::map<std::string, bool> owner_names;
    for (const TableKey& t : tables) owner_names[t.owner] = true;
    struct Ask {
      OdbcAsk ask;
      const std::vector<int>* positions;
    } asks[] = {{ODBC_ASK_PRIMARY_KEYS, &kOdbcPrimaryKeyPositions},
                {ODBC_ASK_STATISTICS, &kOdbcStatisticsPositions},
                {ODBC_ASK_FOREIGN_KEYS, &kOdbcForeignKeyPositions}};
    for (const Ask& a : asks) {
      if (a.ask == ODBC_ASK_PRIMARY_KEYS && !ctx->api.SQLPrimaryKeys) continue;
      if (a.ask == ODBC_ASK_FOREIGN_KEYS && !ctx->api.SQLForeignKeys) continue;
      std::map<TableKey, OdbcRows> found;
      bool read = true;
      for (const auto& o : owner_names) {
        std::map<std::string, OdbcRows> by_table;
        if (o.first.empty() || !OdbcPostgresKeyRows(c, a.ask, o.first, *a.positions, &by_table)) {
          read = false;
          break;
        }
        for (auto& entry : by_table)
          found[TableKey{o.first, entry.first}] = std::move(entry.second);
      }
      if (!read) continue;
      // Every listed table gets its rows, none when it has no key.
      for (const TableKey& t : tables) {
        auto it = found.find(t);
        answers.rows[a.ask][t] = it != found.end() ? it->second : OdbcRows();
      }
      answers.have[a.ask] = true;
    }
  };
  if (!columns_only) read_keys();
  bool answered[ODBC_ASK_COUNT] = {};
  for (int a = 0; a < ODBC_ASK_COUNT; ++a) answered[a] = answers.have[a];
  bool per_table = !answered[ODBC_ASK_PRIMARY_KEYS] || !answered[ODBC_ASK_STATISTICS] ||
                   !answered[ODBC_ASK_FOREIGN_KEYS];
  // The per-table calls left over extra connections.
  if (connections > 1 && tables.size() > 1 && per_table && !columns_only) {
    int count = std::min<int>(connections, static_cast<int>(tables.size()));
    const char* dsn = c->database;
    bool by_string = dsn && std::strchr(dsn, '=') && !c->databaseIsDsnName;
    hstring text =
        by_string ? OdbcConnectString(dsn, nullptr, c->login, serverGetPassword(c)) : nullptr;
    Connect how{ctx, dsn, c->login, serverGetPassword(c), text};
    std::vector<std::thread> threads;
    std::vector<char> failed(static_cast<size_t>(count) + 1, 0);
    std::atomic<size_t> next{0};
    for (int i = 0; i < count; ++i)
      threads.emplace_back(work, &how, &tables, &next, owners, answered, &answers,
                           reinterpret_cast<bool*>(&failed[static_cast<size_t>(i)]));
    // The model's connection reads the columns and comments, then takes tables too.
    read_columns();
    if (!ask_tables(ctx, tables, &next, owners, answered, &answers)) failed.back() = 1;
    for (std::thread& t : threads) t.join();
    server_wipe_free(text);
    bool any_failed = false;
    for (char f : failed) any_failed = any_failed || f;
    for (int a = ODBC_ASK_PRIMARY_KEYS; a <= ODBC_ASK_FOREIGN_KEYS; ++a) {
      if (answered[a]) continue;
      // A worker that could not read leaves every per-table step to its own call.
      if (!any_failed)
        answers.have[a] = true;
      else
        answers.rows[a].clear();
    }
  } else {
    read_columns();
  }
  std::lock_guard<std::mutex> hold(g_lock);
  g_answers[c] = std::move(answers);
}

extern "C" {
KVO_API void serverSetCatalogConnections(int count) {
  g_connections = count < 1 ? 1 : count > 16 ? 16 : count;
}
KVO_API int serverGetCatalogConnections(void) { return g_connections; }
}
