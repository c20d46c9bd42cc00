// The DDL script parser's builder actions for tables and keys: the current table and
// column, foreign keys built when their parent has been read (or once the script has), and a
// unique index over the primary key's columns taken as the key's own index.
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
  // The script wrote the index itself: it is written again with the key.
  if (ImportParserMode() != 3) sql_import_set_key_own_index(pk);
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

}  // namespace ddl_parse
