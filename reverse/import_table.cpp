// The per-table catalogue import.
#include "reverse/import_table.h"

#include <cstdio>
#include <initializer_list>

#include "companions/resources/resources.h"
#include "connect/catalog/catalog_dispatch.h"
#include "foundation/memory.h"
#include "kelvo/dbms.h"
#include "kelvo/reverse.h"
#include "reverse/catalog_lists.h"
#include "reverse/import_builder.h"
#include "reverse/sync.h"
#include "state/current_window.h"

namespace {

// The row value is a pointer kept as an integer. No copy is made, so callers don't free it and use
// it only while the row exists.
const char* text_of(UdsRow row, int col) {
  return reinterpret_cast<const char*>(uds_row_val(col, row));
}

// Joins the parts that are not null, each followed by a blank, and passes them on as progress
// text: "a", null and "b" give "a b ". True means that the import should stop.
bool progress(const char* a, const char* b, const char* c, const char* d, const char* e) {
  hstring text = kvostr_dup("");
  for (const char* part : {a, b, c, d, e}) {
    if (!part) continue;
    text = kvostr_append(text, part);
    text = kvostr_append(text, " ");
  }
  bool stop = import_allow_abort(text) != 0;
  mem_free(text);
  return stop;
}

// Runs on from table to table, so that each check rule in an import gets its own number for its
// name.
int g_check_rules = 0;  // the rules made from column checks in this import

const char* row_text(UdsRow row, int col) { return row ? text_of(row, col) : nullptr; }

}  // namespace

void ReResetCheckRules() { g_check_rules = 0; }

// Handles the checks that concern exactly one column and takes them out of the list. It needs the
// table's columns to exist already, because it looks the column up by name. Checks on no column or
// on several stay for ReAddTableConstraints.
void ReApplyColumnConstraints(intptr_t table, UdsTable* list, ServerRecord* c) {
  if (!list) return;
  int32_t dbms = c ? static_cast<int32_t>(c->dbms) : 0;
  // Walking backwards keeps the index right after a deletion, since only rows already visited
  // move. It also means that the last matching check gets the lowest rule number.
  for (int i = uds_get_nslots(list) - 1; i >= 0; --i) {
    UdsRow row = uds_row_by_index(list, i);
    const char* text = row_text(row, 1);
    if (!text || ReConstraintColumnCount(row) != 1) continue;
    intptr_t column = sql_import_find_child(table, row_text(row, 2));
    if (!column) continue;
    sql_import_set_col_check(column, text, nullptr, nullptr);
    // The check also becomes the column's rule: an IN list its valid values, a range its
    // limits, any other text its expression.
    sql_import_check_make();
    sql_import_check_analyse(text, row_text(row, 2));
    // The name and the rule are both made before sql_import_check_free ends the analysis begun
    // above. Keep that order.
    hstring name = sql_import_check_rule_name(row_text(row, 0), dbms, g_check_rules++);
    intptr_t rule = sql_import_rule_from_check(name, text, 0, 1);
    sql_import_check_free();
    mem_free(name);
    sql_import_link_col_rule(column, rule);
    // Deleted last, because text still points into this row while the rule is being made.
    uds_delete_row_at(list, i);
  }
}

// The index advances only past rows that stay, because a deletion moves the next row into the same
// place. With checks on 2, 1 and 0 columns, the first is added and removed, the second stays at
// index 0, and the third, now at index 1, is added and removed.
void ReAddTableConstraints(intptr_t table, UdsTable* list) {
  if (!list) return;
  for (int i = 0; i < uds_get_nslots(list);) {
    UdsRow row = uds_row_by_index(list, i);
    if (row && row_text(row, 1) && ReConstraintColumnCount(row) != 1) {
      sql_import_add_constraint(table, row_text(row, 0), row_text(row, 1), 0, 1);
      uds_delete_row_at(list, i);
      continue;
    }
    ++i;
  }
}

// Adds a column and passes each property on to the builder. A null name adds nothing and returns
// 0. The rule, default object, domain and comment are passed on even when 0 or null, while an
// empty default text, a null first check and position 0 are skipped.
intptr_t ReDbObjectCreate(intptr_t table, const char* name, const char* datatype, int null_option,
                          int position, int key_kind, const char* comment, const char* default_text,
                          const char* default_second, intptr_t udd, intptr_t rule,
                          intptr_t default_object, const char* check_first,
                          const char* check_second, const char* check_third) {
  if (!name) return 0;
  intptr_t column = sql_import_add_column(table, name, datatype, null_option, 0, 0);
  if (position) sql_import_set_col_position(column, position);
  sql_import_set_col_rule(column, rule);
  if (default_text && *default_text)
    sql_import_set_col_default(column, default_text, default_second);
  sql_import_set_col_default_obj(column, default_object);
  if (check_first) sql_import_set_col_check(column, check_first, check_second, check_third);
  sql_import_set_udd(column, udd);
  // Here key_kind 0 means a primary-key column and any other value means an ordinary one, so a
  // caller that passes 0 makes a key.
  sql_import_set_col_is_pk(column, key_kind == 0 ? 1 : 0);
  sql_import_set_col_comment(column, comment);
  return column;
}

// Builds the key group first and then reads the index's columns into a temporary list, from which
// each one is handed to the group. A result of 0 means that no group was made or that the index
// belongs to the primary key.
intptr_t ReImportIndex(UdsRow index_row, ServerRecord* c, const char* name, int32_t id,
                       const char* owner, intptr_t table) {
  intptr_t group = serverReadIndexInfo(c, index_row, table);
  if (!group) return 0;
  UdsTable* columns = nullptr;
  serverReadIndexColumns(c, index_row, name, id, owner, &columns);
  if (columns) {
    for (int i = 0; i < uds_get_nslots(columns); ++i)
      if (UdsRow row = uds_row_by_index(columns, i))
        serverGetIndexColumnOrder(c, row, group, index_row);
    uds_delete(columns);
  }
  // The index that carries the primary key (sqlite_autoindex_..., ..._pkey) is the key
  // itself, not an alternate key beside it.
  if (sql_import_key_is_pk_index(group)) {
    // Tested only after the columns have been handed over. The caller gets 0, as if no group had
    // been made.
    kvoo(14, group);
    return 0;
  }
  return group;
}

// Column 0 of the pair names the child column and column 2 the parent column. The two are linked
// only when both exist. A pair without a parent name links nothing.
void ReLinkFKColumnPair(UdsRow pair, intptr_t relationship, intptr_t table, intptr_t other) {
  if (!other || !pair) return;
  intptr_t child = sql_import_find_child(table, text_of(pair, 0));
  const char* parent_name = text_of(pair, 2);
  intptr_t parent = parent_name ? sql_import_find_child(other, parent_name) : 0;
  if (parent_name && !parent) {
    // A parent column the parent table lacks is made there, as a key column.
    sql_import_reset_position();
    // The current table and the position counter are shared builder state, so both are switched
    // for the new column and put back afterwards. Without that, later builder calls would still
    // work on the parent table.
    sql_import_set_current_table(other);
    // No datatype is known at this point. The 0 before the null texts is key_kind, which makes the
    // column part of the parent's primary key.
    parent = ReDbObjectCreate(other, parent_name, nullptr, 65535, 0, 0, nullptr, nullptr, nullptr,
                              0, 0, 0, nullptr, nullptr, nullptr);
    sql_import_api37(parent, 0);
    sql_import_reset_position();
    sql_import_set_current_table(table);
  }
  if (child && parent) sql_import_migrate_column(relationship, parent, child);
}

// Finds or makes the parent table, then adds the relationship from it to this table and sets its
// names, rules and cardinality. A result of 0 tells the caller to skip the column pairs.
intptr_t ReImportRelationship(UdsRow row, intptr_t table, ServerRecord* c, int32_t dbms,
                              intptr_t* other_out) {
  // Cleared first, so each early return leaves 0 here.
  if (other_out) *other_out = 0;
  hstring other_name = kvostr_dup_opt(text_of(row, 5));
  hstring other_owner = kvostr_dup_opt(text_of(row, 6));
  auto other_id = static_cast<int32_t>(uds_row_val(7, row));
  // Only these DBMS codes ask the lookup for a synonym. For the others it stays 0 and no parent
  // synonym is set.
  bool synonyms =
      dbms == 191 || dbms == 174 || dbms == 179 || dbms == 176 || dbms == 170 || dbms == 192;
  intptr_t synonym = 0;
  intptr_t other = sql_import_find_table(other_name, other_owner, other_id, serverHasCatalogRE(c),
                                         synonyms ? &synonym : nullptr);
  // The parent may not have been imported yet, so an entry is made for it now. It is not marked as
  // loaded here, so ReImportTable can still fill it in later.
  if (!other)
    other = sql_import_find_or_add_table(text_of(row, 5), text_of(row, 6), other_id, dbms, nullptr);
  mem_free(other_name);
  mem_free(other_owner);
  auto kind = static_cast<int>(uds_row_val(16, row));
  intptr_t rel = 0;
  if (kind == 9) {
    rel = sql_import_add_subtype_relationship(other, table);
    if (!rel) return 0;
    sql_import_api109(sql_import_api108(other, rel), rel);
  } else {
    if (kind == 4 && sql_import_api115(table, text_of(row, 12))) return 0;
    rel = sql_import_add_relationship(other, table);
    if (!rel) return 0;
  }
  if (synonym) sql_import_set_parent_synonym(rel, synonym);
  // Repository kind 51 keeps the two texts apart as verb phrases. Otherwise they are joined into
  // one name: "owns" and "belongs to" become "owns /", a line break and "belongs to". If both are
  // null, no name is set.
  if (KelvoGetRepos(kvo_current_window()) != 51) {
    hstring name = kvostr_dup_opt(text_of(row, 0));
    if (text_of(row, 12)) {
      if (!name) name = kvostr_dup("");
      name = kvostr_append(name, " /\r\n");
      name = kvostr_append(name, text_of(row, 12));
    }
    if (name) sql_import_set_rel_name(rel, name);
    mem_free(name);
  } else {
    sql_import_set_verb_phrase(1, rel, text_of(row, 0));
    sql_import_set_verb_phrase(0, rel, text_of(row, 12));
    sql_import_set_rel_kind(rel, kind);
    if (kind == 7 && uds_row_val(18, row) == 100) sql_import_set_nulls_allowed(rel, 1);
  }
  if (other_out) *other_out = other;
  if (kind != 9 && !(dbms == DBMS_ACCESS && uds_row_val(25, row) != 0)) {
    // A 0 in the row selects the fallback. A 0 in column 8 gives delete rule 10004, while any
    // other value is used as it stands.
    auto rule = [&](int col, int fallback) {
      auto v = static_cast<int>(uds_row_val(col, row));
      return v ? v : fallback;
    };
    sql_import_set_ri_rule(rel, "Parent Delete Rule", rule(8, 10004));
    sql_import_set_ri_rule(rel, "Parent Update Rule", rule(9, 10000));
    sql_import_set_ri_rule(rel, "Parent Insert Rule", rule(10, 10008));
  }
  if ((dbms == 185 || dbms == 192 || KelvoGetRepos(kvo_current_window()) == 51) && text_of(row, 4))
    sql_import_set_definition(rel, text_of(row, 4));
  // A cardinality of 0 sets nothing. The values -3, -2 and -1 become the codes "ZOM", "P" and "Z",
  // and any other number is written in decimal, so 5 becomes "5".
  if (auto cardinality = static_cast<int32_t>(uds_row_val(17, row))) {
    char code[24];
    if (cardinality == -3)
      std::snprintf(code, sizeof code, "ZOM");
    else if (cardinality == -2)
      std::snprintf(code, sizeof code, "P");
    else if (cardinality == -1)
      std::snprintf(code, sizeof code, "Z");
    else
      std::snprintf(code, sizeof code, "%ld", static_cast<long>(cardinality));
    kvoo(88, rel, kvoo_text("Child Cardinality"), KVOO_KIND_TEXT,
         static_cast<intptr_t>(kvostr_len(code)), kvoo_text(code));
  }
  return rel;
}

// Each relationship is made before its column pairs are read, because every pair is attached to
// it. Both reads report success with 0. The key list and the pair lists belong to this function
// and are deleted on the failure path too.
void ReImportForeignKeys(intptr_t table, ServerRecord* c, const char* name, const char* owner,
                         int32_t id, UdsTable*) {
  UdsTable* keys = ReForeignKeyListNew(c);
  if (serverReadForeignKeys(c, name, id, owner, keys, 0) == 0) {
    int32_t dbms = static_cast<int32_t>(c->dbms);
    for (int i = 0; i < uds_get_nslots(keys); ++i) {
      UdsRow row = uds_row_by_index(keys, i);
      if (!row) continue;
      intptr_t other = 0;
      intptr_t rel = ReImportRelationship(row, table, c, dbms, &other);
      if (!rel) continue;
      UdsTable* pairs = ReFKColumnPairListNew(c);
      if (serverReadForeignKeyColumns(c, row, pairs, name, owner, 0) == 0)
        for (int j = 0; j < uds_get_nslots(pairs); ++j)
          if (UdsRow pair = uds_row_by_index(pairs, j)) ReLinkFKColumnPair(pair, rel, table, other);
      uds_delete(pairs);
    }
  }
  uds_delete(keys);
}

// Reads one table in stages: checks and physical properties, primary key, columns, constraints,
// triggers, indexes, foreign keys. Most stages depend on an option, and a stop skips most of what
// is left. The table is returned even after a stop, so a non-zero result doesn't prove that it was
// read completely.
intptr_t ReImportTable(const char* name, int32_t id, const char* owner, ServerRecord* c,
                       int32_t dbms, intptr_t table, int foreign_keys) {
  if (table && sql_import_is_loaded(table)) return table;
  if (!name) return 0;
  const char* importing = res_string(2374);
  const char* word = res_string(serverIsRepos(c) ? 3052 : 2376);
  const char* dots = res_string(2993);
  // In a repository the table is looked up first with its id. Only if that finds nothing does the
  // general find-or-add follow.
  if (!table && serverIsRepos(c)) {
    hstring n = kvostr_dup(name);
    hstring o = kvostr_dup_opt(owner);
    table = sql_import_find_table(n, o, id, 1, nullptr);
    mem_free(n);
    mem_free(o);
  }
  if (!table) table = sql_import_find_or_add_table(name, owner, id, dbms, nullptr);
  // Marked before anything is read, so a later call for the same table returns at once, even if
  // this import was stopped halfway.
  sql_import_set_loaded(table, 1);
  UdsTable* pk_names = nullptr;
  // Nothing has been allocated yet, so this stop can return directly. Later stops must run on to
  // the clean-up at the end.
  if (progress(importing, word, name, dots, nullptr)) return table;
  UdsTable* checks = nullptr;
  serverReadCheckConstraints(c, name, id, owner, &checks);
  serverApplyTablePhysProps(c, table, name, id, owner);
  sql_import_set_phys_str(table, "tbl_name", name);
  bool stopped = progress(importing, word, name, res_string(2377), dots);
  if (!stopped) {
    // Read before the columns, because serverImportColumn takes this list. Its row order also sets
    // the key order below: rows B, A make B member 1 and A member 2, whatever the column order.
    serverReadPrimaryKey(c, name, id, owner, &pk_names, nullptr);
    if (ReOption(32)) {
      UdsTable* columns = nullptr;
      serverReadColumns(c, name, id, owner, &columns, nullptr);
      // Null asks about a stop without supplying a progress text.
      stopped = import_allow_abort(nullptr) != 0;
      sql_import_set_current_table(table);
      for (int i = 0; columns && !stopped && i < uds_get_nslots(columns); ++i) {
        UdsRow row = uds_row_by_index(columns, i);
        if (!row) continue;
        intptr_t column = serverImportColumn(c, row, table, name, id, owner, pk_names);
        sql_import_api37(column, 1);
        serverImportColumnStats(c, table, name, owner, column,
                                reinterpret_cast<const char*>(uds_row_val(0, row)), nullptr,
                                uds_row_val(5, row) == 0);
        stopped = import_allow_abort(nullptr) != 0;
      }
      if (columns) uds_delete(columns);
      // Placed after the loop because the checks look up their columns by name.
      ReApplyColumnConstraints(table, checks, c);
      // The primary key's members in key order (the catalogue's, not the columns').
      for (int i = 0; pk_names && !stopped && i < uds_get_nslots(pk_names); ++i)
        if (UdsRow row = uds_row_by_index(pk_names, i))
          if (intptr_t column = sql_import_find_child(table, text_of(row, 0)))
            sql_import_add_pk_column(column, i + 1, table);
    }
  }
  // Outside option 32, so checks that don't concern exactly one column are added even when columns
  // are not imported.
  if (!stopped) ReAddTableConstraints(table, checks);
  if (!stopped && ReOption(90)) {
    serverReadTriggers(c, table, name, id, owner);
    // Set again so that the steps below don't depend on which table was current after the triggers
    // were read.
    sql_import_set_current_table(table);
  }
  if (!stopped && ReOption(67)) {
    stopped = progress(importing, word, name, res_string(2583), dots);
    UdsTable* indexes = nullptr;
    if (!stopped) serverReadIndexList(c, name, id, owner, &indexes);
    // Testing stopped first keeps a stop already seen from being overwritten by a later answer of
    // 0.
    stopped = stopped || import_allow_abort(nullptr) != 0;
    for (int i = 0; indexes && !stopped && i < uds_get_nslots(indexes); ++i) {
      if (UdsRow row = uds_row_by_index(indexes, i)) ReImportIndex(row, c, name, id, owner, table);
      stopped = import_allow_abort(nullptr) != 0;
    }
    if (indexes) uds_delete(indexes);
  }
  // Foreign keys come last because ReLinkFKColumnPair has to find this table's own columns. The
  // caller can leave them out with foreign_keys 0.
  if (!stopped && foreign_keys && ReOption(79)) {
    stopped = progress(importing, word, name, res_string(2228), dots);
    if (!stopped) ReImportForeignKeys(table, c, name, owner, id, pk_names);
    import_allow_abort(nullptr);
  }
  // Reached after a stop as well. The shared position counter is reset so that the next table
  // doesn't continue this one's numbering.
  sql_import_reset_position();
  if (pk_names) uds_delete(pk_names);
  if (checks) uds_delete(checks);
  return table;
}

extern "C" {

// The foreign keys of other tables that reference the table, read by the catalogue's
// reader: the names go to it as arguments, never into a statement's text.
KVO_API UdsTable* GetAllReferencingFK(ServerRecord* c, int32_t id, const char* table,
                                      const char* owner) {
  // Without a connection, the one of the current window is used.
  if (!c) c = KelvoGetSQLHandle(kvo_current_window());
  if (!c || !table) return nullptr;
  UdsTable* keys = ReForeignKeyListNew(c);
  // The last argument is 1 here and 0 in ReImportForeignKeys: it asks for the keys that point at
  // this table instead of the table's own. Null means failure, while a table that nothing
  // references gives an empty list. The caller must delete the list.
  if (serverReadForeignKeys(c, table, id, owner, keys, 1) != 0) {
    uds_delete(keys);
    return nullptr;
  }
  return keys;
}

// The column pairs of one of those foreign keys (a row of GetAllReferencingFK's list).
KVO_API UdsTable* GetReferencingFKMems(ServerRecord* c, UdsRow fk_row, int32_t, const char* table,
                                       const char* owner, int) {
  if (!c) c = KelvoGetSQLHandle(kvo_current_window());
  if (!c || !fk_row || !table) return nullptr;
  UdsTable* pairs = ReFKColumnPairListNew(c);
  // Again 1 for the referencing direction. On failure the list is deleted here; otherwise it
  // passes to the caller, who must delete it.
  if (serverReadForeignKeyColumns(c, fk_row, pairs, table, owner, 1) != 0) {
    uds_delete(pairs);
    return nullptr;
  }
  return pairs;
}

}  // extern "C"
