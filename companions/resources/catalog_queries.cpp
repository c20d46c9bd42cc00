// The catalogue queries of PostgreSQL and SQLite. "owner" comes twice: once to compare, once
// to ask whether it was given at all (an empty owner means the search path's).
#include "companions/resources/catalog_queries.h"

#include <cstddef>

namespace {

struct CatalogQuery {
  CatalogQueryId id;
  const char* text;
};

// The table (c) of that name in the owner's schema (n), or the visible one without an owner.
#define PG_TABLE_WHERE                                        \
  " JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace" \
  " WHERE c.relname = ? AND (n.nspname = ? OR (? = '' AND"    \
  " pg_catalog.pg_table_is_visible(c.oid)))"
#define PG_TABLE_OF(alias) " JOIN pg_catalog.pg_class c ON c.oid = " alias PG_TABLE_WHERE

const CatalogQuery kPostgres[] = {
    {CQ_CHECKS,
     "SELECT k.conname, pg_catalog.pg_get_constraintdef(k.oid),"
     " (SELECT pg_catalog.string_agg(a.attname, ',' ORDER BY a.attnum)"
     " FROM pg_catalog.pg_attribute a WHERE a.attrelid = k.conrelid"
     " AND a.attnum = ANY (k.conkey))"
     " FROM pg_catalog.pg_constraint k" PG_TABLE_OF(
         "k.conrelid") " AND k.contype = 'c' ORDER BY k.conname"},
    {CQ_VIEW_TEXT,
     "SELECT pg_catalog.pg_get_viewdef(c.oid, true) FROM pg_catalog.pg_class c" PG_TABLE_WHERE
     " AND c.relkind IN ('v', 'm')"},
    {CQ_TRIGGERS,
     "SELECT t.tgname, t.tgtype, pg_catalog.pg_get_triggerdef(t.oid), t.tgenabled"
     " FROM pg_catalog.pg_trigger t" PG_TABLE_OF(
         "t.tgrelid") " AND NOT t.tgisinternal ORDER BY t.tgname"},
    {CQ_PROCEDURES,
     "SELECT p.proname, n.nspname FROM pg_catalog.pg_proc p"
     " JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
     " WHERE n.nspname NOT IN ('pg_catalog', 'information_schema')"
     " AND n.nspname NOT LIKE 'pg\\_%' AND p.prokind IN ('f', 'p')"
     " AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_depend d"
     " WHERE d.objid = p.oid AND d.deptype = 'e')"
     " ORDER BY p.proname, p.oid"},
    {CQ_PROCEDURE_TEXT,
     "SELECT pg_catalog.pg_get_functiondef(p.oid) FROM pg_catalog.pg_proc p"
     " JOIN pg_catalog.pg_namespace n ON n.oid = p.pronamespace"
     " WHERE p.proname = ? AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
     " AND p.prokind IN ('f', 'p') ORDER BY p.oid LIMIT 1"},
    {CQ_DOMAINS,
     "SELECT t.typname, n.nspname FROM pg_catalog.pg_type t"
     " JOIN pg_catalog.pg_namespace n ON n.oid = t.typnamespace"
     " WHERE t.typtype = 'd' AND n.nspname NOT IN ('pg_catalog', 'information_schema')"
     " ORDER BY t.typname"},
    {CQ_DOMAIN_INFO,
     "SELECT pg_catalog.format_type(t.typbasetype, t.typtypmod),"
     " CASE WHEN t.typnotnull THEN 1 ELSE 0 END, t.typdefault,"
     " (SELECT pg_catalog.pg_get_constraintdef(k.oid) FROM pg_catalog.pg_constraint k"
     " WHERE k.contypid = t.oid AND k.contype = 'c' ORDER BY k.conname LIMIT 1)"
     " FROM pg_catalog.pg_type t WHERE t.typtype = 'd' AND t.typname = ?"
     " ORDER BY t.oid LIMIT 1"},
};

const CatalogQuery kSqlite[] = {
    {CQ_VIEW_TEXT, "SELECT sql FROM sqlite_master WHERE type = 'view' AND name = ?"},
    {CQ_TABLE_TEXT, "SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"},
    {CQ_TRIGGERS, "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?"},
};

template <size_t N>
const char* find(const CatalogQuery (&rows)[N], CatalogQueryId id) {
  for (const CatalogQuery& row : rows)
    if (row.id == id) return row.text;
  return nullptr;
}

}  // namespace

const char* catalog_query(CatalogEngine engine, CatalogQueryId id) {
  switch (engine) {
    case CATALOG_ENGINE_POSTGRES:
      return find(kPostgres, id);
    case CATALOG_ENGINE_SQLITE:
      return find(kSqlite, id);
    default:
      return nullptr;
  }
}
