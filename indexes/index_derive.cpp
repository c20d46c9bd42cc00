// Derivation of a table's indexes from its keys: the primary-key columns give "PK", each
// key group the index of its name and each relationship through which columns migrated
// in an "IF" index. The rebuild keeps every setting of a row that still matches a key.
// Beside it: reconciling imported indexes, the generation decision and the comparisons
// of member lists.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

#include "dbms/epp.h"
#include "foundation/handle_list.h"
#include "foundation/memory.h"
#include "foundation/pointer_map.h"
#include "foundation/string_lib.h"
#include "indexes/index_derive_state.h"
#include "indexes/index_tables.h"
#include "kelvo/reset.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/key_groups.h"
#include "model/key_migration.h"
#include "model/model_hooks.h"
#include "state/current_window.h"

namespace {

const int kRebuildOrder[] = {0, 1, 2, 3, UDS_COLS_END};
const int kCodeThenPosition[] = {0, 4, UDS_COLS_END};

DbmsId current_dbms() { return KelvoGetDBMS(kvo_current_window()); }

// The tables derived during the current generation run (see TableIndexesDeriveOncePerRun).
bool g_once_per_run = false;
PointerMap<bool> g_derived_in_run;
// The table asked for last in the run: the statements of one table ask for its indexes
// one after another, and are answered without a look into the set.
const EntityRecord* g_last_in_run = nullptr;
void reset_run_tables() {
  g_once_per_run = false;
  g_derived_in_run.clear();
  g_last_in_run = nullptr;
}
const KvoResetRegistrar kResetRunTables(&reset_run_tables);

const char* member_code(UdsRow m) { return uds_GetText(IM_CODE, m); }
// Whether a member belongs to the index of the code: the codes the same byte for byte.
bool same_code(const char* a, const char* b) {
  return a == b || (a && b && std::strcmp(a, b) == 0);
}
AttributeRecord* member_column(UdsRow m) {
  return m ? reinterpret_cast<AttributeRecord*>(m[IM_COLUMN]) : nullptr;
}

// The relationships in which the table is the child, in list order.
std::vector<RelationshipRecord*> child_relationships(const EntityRecord* table) {
  std::vector<RelationshipRecord*> out;
  for (RelListHeader* list : {table->parent_rels, table->child_rels})
    for (RelListNode* n = list ? list->first : nullptr; n; n = n->next)
      if (n->rel && n->rel->child == table) {
        bool seen = false;
        for (RelationshipRecord* r : out) seen = seen || r == n->rel;
        if (!seen) out.push_back(n->rel);
      }
  return out;
}

bool migrated_through(const AttributeRecord* a, const RelationshipRecord* rel) {
  // An owned column's empty path names no relationship (-1), read without parsing it.
  return a && a->path && (a->path[0] ? AttGetMigratingRelId(a->path) : -1) == rel->id;
}

// "IF" and the relationship's number, written without the formatted-output machinery.
struct FkCode {
  explicit FkCode(const RelationshipRecord* rel) {
    auto end = std::to_chars(text + 2, text + sizeof text - 1, static_cast<long>(rel->id)).ptr;
    *end = '\0';
  }
  char text[24] = {'I', 'F'};
};

void confirm_index(UdsTable* indexes, const char* code) {
  int n = uds_get_nslots(indexes);
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(indexes, i);
        r &&
        IndexKindCodeCompare(r[IX_CODE], reinterpret_cast<UdsValue>(code), nullptr, nullptr) == 0) {
      r[IX_MARK] = 0;
      return;
    }
  if (UdsRow r = uds_append_new_row(indexes))
    r[IX_CODE] = reinterpret_cast<UdsValue>(kvostr_dup(code));
}

void delete_marked(UdsTable* t, int mark_col) {
  int n = uds_get_nslots(t);
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(t, i); r && r[mark_col] == 1) uds_delete_row_at(t, i);
}

void rebuild_index_rows(EntityRecord* table, const std::vector<RelationshipRecord*>& children) {
  auto* indexes = EntIndexTable(table);
  if (!indexes)
    table->index_table = indexes = IndexUdsCreate();
  else
    uds_sort(indexes, kRebuildOrder);
  if (!indexes) return;
  int n = uds_get_nslots(indexes);
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(indexes, i)) r[IX_MARK] = 1;
  for (KeyGroupNode* g = table->key_groups; g; g = g->next)
    if (g->name) confirm_index(indexes, g->name);
  if (EntHasKeyAtts(table, KEY_PRIMARY, true, true, false)) confirm_index(indexes, "PK");
  for (RelationshipRecord* rel : children) {
    bool any = false;
    for (AttributeRecord* a = EntFirstAtt(table); a && !any; a = a->next)
      any = migrated_through(a, rel);
    if (any) confirm_index(indexes, FkCode(rel).text);
  }
  delete_marked(indexes, IX_MARK);
  uds_sort(indexes, kRebuildOrder);
}

void confirm_member(EntityRecord* table, UdsTable* members, const char* code,
                    AttributeRecord* column, int explicit_position, DbmsId dbms) {
  int count = 0, n = uds_get_nslots(members);
  UdsRow found = nullptr;
  for (int i = 0; i < n && !found; ++i) {
    UdsRow m = uds_row_by_index(members, i);
    if (!m || !same_code(member_code(m), code)) continue;
    AttributeRecord* c = member_column(m);
    if (c == column || AttsAreUnified(c, column))
      found = m;
    else
      ++count;
  }
  // A new member is given the column's name as it is made.
  bool made = !found;
  if (made) found = IndexMemberNew(members, column, code, dbms, table);
  if (!found) return;
  found[IM_POSITION] = explicit_position > 0 ? explicit_position : count + 1;
  found[IM_MARK] = 0;
  if (!made && !IndexColumnNameIs(column, dbms, uds_GetText(IM_NAME, found)))
    udsrow_set_string_col(found, IM_NAME, IndexColumnName(column, dbms, table));
}

void rebuild_member_rows(EntityRecord* table, const std::vector<RelationshipRecord*>& children,
                         DbmsId dbms) {
  auto* members = EntIndexMemberTable(table);
  if (!members)
    table->index_member_table = members = IndexMemberUdsCreate();
  else
    uds_sort(members, kCodeThenPosition);
  if (!members) return;
  int n = uds_get_nslots(members);
  for (int i = 0; i < n; ++i)
    if (UdsRow m = uds_row_by_index(members, i)) m[IM_MARK] = 1;

  for (KeyGroupNode* g = table->key_groups; g; g = g->next) {
    if (!g->name) continue;
    // The distinct columns: a later namesake of a column already taken is skipped.
    EntClearAttMarks(table);
    std::vector<AttributeRecord*> distinct;
    for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) {
      a->mark = 1;  // as the marking walk leaves it
      if (!AttHasEarlierNamesake(table, a)) distinct.push_back(a);
    }
    for (KeyGroupMember* m = g->members ? g->members->next : nullptr; m; m = m->next)
      for (AttributeRecord* a : distinct)
        if (a == m->att) {
          confirm_member(table, members, g->name, a, 0, dbms);
          break;
        }
  }
  EntClearAttMarks(table);
  int pk_count = 0;
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) {
    a->mark = 1;
    // The key kind first: the namesake test reads names and only matters to key columns.
    if (a->key_kind != KEY_PRIMARY || AttHasEarlierNamesake(table, a)) continue;
    confirm_member(table, members, "PK", a, ++pk_count, dbms);
  }
  for (RelationshipRecord* rel : children) {
    FkCode code(rel);
    EntClearAttMarks(table);
    for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) {
      if (a->mark || !migrated_through(a, rel)) continue;
      confirm_member(table, members, code.text, a, 0, dbms);
      AttSetMark(a, 1, -1, 0);
    }
  }
  EntClearAttMarks(table);
  delete_marked(members, IM_MARK);
  uds_sort(members, kCodeThenPosition);
}

UdsRow last_member_of(UdsTable* members, const char* code) {
  UdsRow last = nullptr;
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow m = uds_row_by_index(members, i); m && same_code(member_code(m), code)) last = m;
  return last;
}

void refresh_derived(EntityRecord* table, DbmsId dbms) {
  UdsTable* indexes = EntIndexTable(table);
  UdsTable* members = EntIndexMemberTable(table);
  int n = uds_get_nslots(indexes);
  for (int i = 0; i < n; ++i) {
    UdsRow r = uds_row_by_index(indexes, i);
    if (!r) continue;
    // index_unique's text, stored again only when it differs.
    const char* code = IndexCode(r);
    const char* unique = code && code[0] == 'I' ? "NO" : "YES";
    if (!same_code(uds_GetText(IX_UNIQUE, r), unique))
      udsrow_set_string_col(r, IX_UNIQUE, kvostr_dup(unique));
    int count = index_get_num_members(r, members);
    r[IX_NMEMBERS] = count;
    if (dbms_is_xbase(dbms))
      XbaseDeriveIndexNames(indexes, r, last_member_of(members, IndexCode(r)), IndexCode(r), table,
                            count);
    if (!r[IX_EPPS]) r[IX_EPPS] = reinterpret_cast<UdsValue>(epp_uds_create());
  }
}

void set_default_clustered(UdsTable* indexes) {
  if (IndexesGetClustered(indexes)) return;
  UdsRow pk = nullptr;
  int n = uds_get_nslots(indexes);
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(indexes, i); r && IsPrimaryIndex(r)) pk = r;
  if (pk && pk[IX_CLUSTERED] == 0) pk[IX_CLUSTERED] = 1;
}

// The (column, position) pairs of one index sorted by position.
std::vector<std::pair<AttributeRecord*, intptr_t>> column_list(UdsTable* members,
                                                               const char* code) {
  std::vector<std::pair<AttributeRecord*, intptr_t>> out;
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow m = uds_row_by_index(members, i); m && kvostr_cmp(member_code(m), code, 1) == 0)
      out.emplace_back(member_column(m), m[IM_POSITION]);
  std::stable_sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.second < b.second; });
  return out;
}

}  // namespace

void TableUpdateIndexes(EntityRecord* table, bool only_if_changed) {
  if (!table) return;
  if (only_if_changed && !(table->change & ENTC_KEYS)) return;
  DbmsId dbms = current_dbms();
  std::vector<RelationshipRecord*> children = child_relationships(table);
  rebuild_index_rows(table, children);
  rebuild_member_rows(table, children, dbms);
  if (!EntIndexTable(table) || !EntIndexMemberTable(table)) return;
  refresh_derived(table, dbms);
  table->change &= static_cast<uint16_t>(~ENTC_KEYS);
  set_default_clustered(EntIndexTable(table));
}

namespace {

// Derives the table's indexes unless its state is one from which a derivation changed
// nothing; then only what the derivation does beside its tables is done.
// Whether the table's state is worth writing: it costs about what the derivation of a table
// without key groups or relationships in which it is the child costs, so such a table is
// simply derived.
bool worth_a_state(const EntityRecord* table) {
  if (table->key_groups) return true;
  for (RelListHeader* list : {table->parent_rels, table->child_rels})
    for (RelListNode* n = list ? list->first : nullptr; n; n = n->next)
      if (n->rel && n->rel->child == table) return true;
  return false;
}

void derive_unless_settled(EntityRecord* table) {
  if (!worth_a_state(table)) {
    IndexDeriveStateForget(table);
    TableUpdateIndexes(table, false);
    return;
  }
  DbmsId dbms = current_dbms();
  IndexDeriveState before, after_state;
  bool described = IndexDeriveStateOf(table, dbms, before);
  if (described && IndexDeriveStateIsKept(table, before)) {
    EntClearAttMarks(table);
    table->change &= static_cast<uint16_t>(~ENTC_KEYS);
    return;
  }
  bool made = !EntIndexTable(table) && !EntIndexMemberTable(table);
  TableUpdateIndexes(table, false);
  // A state is kept once a derivation from it has changed nothing: a derivation that
  // changed something may change more when it runs again (members renumbered once the
  // rows of removed columns are gone). A derivation that made the index tables from none
  // removed nothing: each key made its row and its members at the places a derivation
  // from them confirms, so that its result is kept at once (and the next run of a new
  // model finds its tables settled).
  bool after = IndexDeriveStateOf(table, dbms, after_state);
  if (after && (made || (described && after_state == before)))
    IndexDeriveStateKeep(table, after_state);
  else
    IndexDeriveStateForget(table);
}

}  // namespace

int TableHasIndexes(EntityRecord* table) {
  if (!table) return 0;
  // A generation run asks for the indexes of a table several times; its keys stay put.
  if (!g_once_per_run) {
    derive_unless_settled(table);
  } else if (table != g_last_in_run) {
    bool fresh = false;
    g_derived_in_run.emplace(table, &fresh);
    if (fresh) derive_unless_settled(table);
    g_last_in_run = table;
  }
  return uds_get_nrows(EntIndexTable(table)) > 0 ? 1 : 0;
}

void TableReconcileIndexes(EntityRecord* table) {
  if (!table) return;
  TableHasIndexes(table);
  UdsTable* indexes = EntIndexTable(table);
  UdsTable* members = EntIndexMemberTable(table);
  if (!indexes) return;
  UdsRow pk = IndexesGetPKIndex(indexes);
  if (pk && !IndexGetName(pk, 0, table, current_dbms(), 0) && std::strcmp(IndexCode(pk), "PK") == 0)
    pk[IX_GENERATE] = 0;
  bool changed = false;
  int n = uds_get_nslots(indexes);
  for (int i = 0; i < n; ++i) {
    UdsRow r = uds_row_by_index(indexes, i);
    if (!r) continue;
    int kind = KelvoIndexTypeFromStr(IndexCode(r));
    UdsRow other = nullptr;
    if (kind == 2) {
      for (int j = 0; j < n && !other; ++j) {
        UdsRow f = uds_row_by_index(indexes, j);
        if (f && IsForeignIndex(f) && IndexColumnListsEqual(members, r, members, f)) other = f;
      }
      if (!other || r[IX_GENERATE] != 2) continue;
    } else if (kind == 1) {
      pk = IndexesGetPKIndex(indexes);
      if (!pk || IndexGetName(pk, 0, table, current_dbms(), 0) || !r[IX_UNIQUE] ||
          !IndexColumnListsEqual(members, r, members, pk))
        continue;
      other = pk;
    } else {
      continue;
    }
    hstring code = kvostr_dup(IndexCode(other));
    uds_delete_row_handle(indexes, other);
    IndexRenameKindCode(r, code, members, true, table, false);
    r[IX_GENERATE] = 1;
    changed = true;
  }
  DbmsId dbms = current_dbms();
  int32_t version = KelvoGetDBMSVersion(kvo_current_window());
  for (int i = 0; i < n; ++i) {
    UdsRow r = uds_row_by_index(indexes, i);
    if (!r || r[IX_GENERATE] != 0) continue;
    bool named = IndexGetName(r, 0, table, dbms, 0) != nullptr;
    if (IsForeignIndex(r)) {
      if (!(dbms == DBMS_ACCESS && named)) r[IX_GENERATE] = 2;
    } else if (IsPrimaryIndex(r)) {
      bool keeps = named && (((dbms == DBMS_SQLSERVER || dbms == DBMS_SYBASE) && version > 4) ||
                             dbms == DBMS_INFORMIX || dbms == DBMS_REDBRICK || dbms == DBMS_DB2CS ||
                             (dbms == DBMS_TERADATA && version > 1));
      if (!keeps) r[IX_GENERATE] = 2;
    }
  }
  if (changed) {
    g_derived_in_run.erase(table);
    g_last_in_run = nullptr;
    TableHasIndexes(table);
  }
}

void TableIndexesDeriveOncePerRun(bool on) {
  g_derived_in_run.clear();
  g_last_in_run = nullptr;
  g_once_per_run = on;
}

int IndexHasPhysicalMember(UdsRow index, UdsTable* members, bool physical_only,
                           EntityRecord* table) {
  const char* code = IndexCode(index);
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; code && i < n; ++i) {
    UdsRow m = uds_row_by_index(members, i);
    if (!m || !same_code(member_code(m), code)) continue;
    if (!physical_only) return 1;
    if (member_column(m) && ColumnIsPhysical(member_column(m), table)) return 1;
  }
  return 0;
}

int IndexIsGenerated(UdsRow index, EntityRecord* table) {
  if (!index || index[IX_GENERATE] == 2 || (index[IX_FLAGS] & IXF_LOGICAL_ONLY)) return 0;
  if (!IndexHasPhysicalMember(index, EntIndexMemberTable(table), true, table)) return 0;
  if (!IsForeignIndex(index)) return 1;
  UdsRow pk = IndexesGetPKIndex(EntIndexTable(table));
  return pk && IndexMembersSameNames(table, index, table, pk) ? 0 : 1;
}

int IndexHasMemberNamed(UdsRow index, const char* name, UdsTable* members) {
  const char* code = IndexCode(index);
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; code && i < n; ++i)
    if (UdsRow m = uds_row_by_index(members, i);
        m && same_code(member_code(m), code) && kvostr_cmp(uds_GetText(IM_NAME, m), name, 1) == 0)
      return 1;
  return 0;
}

int IndexMembersContainedIn(EntityRecord* a, UdsRow ia, EntityRecord* b, UdsRow ib,
                            bool strictly_fewer) {
  UdsTable* ma = EntIndexMemberTable(a);
  UdsTable* mb = EntIndexMemberTable(b);
  int na = index_get_num_members(ia, ma);
  if (strictly_fewer && na >= index_get_num_members(ib, mb)) return 0;
  if (na == 0) return 0;
  int n = uds_get_nslots(ma);
  for (int i = 0; i < n; ++i) {
    UdsRow m = uds_row_by_index(ma, i);
    if (m && same_code(member_code(m), IndexCode(ia)) &&
        !IndexHasMemberNamed(ib, uds_GetText(IM_NAME, m), mb))
      return 0;
  }
  return 1;
}

int IndexMembersSameNames(EntityRecord* a, UdsRow ia, EntityRecord* b, UdsRow ib) {
  return index_get_num_members(ia, EntIndexMemberTable(a)) ==
             index_get_num_members(ib, EntIndexMemberTable(b)) &&
         IndexMembersContainedIn(a, ia, b, ib, false);
}

int IndexMembersAllKeyColumns(UdsRow index, EntityRecord* table) {
  UdsTable* members = EntIndexMemberTable(table);
  int n = members ? uds_get_nslots(members) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow m = uds_row_by_index(members, i);
    if (m && same_code(member_code(m), IndexCode(index)) && member_column(m) &&
        member_column(m)->key_kind != KEY_PRIMARY)
      return 0;
  }
  return 1;
}

int IndexColumnListsEqual(UdsTable* ma, UdsRow ia, UdsTable* mb, UdsRow ib) {
  if (!ia || !ib) return 0;
  auto a = column_list(ma, IndexCode(ia));
  auto b = column_list(mb, IndexCode(ib));
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].first != b[i].first && !AttsAreUnified(a[i].first, b[i].first)) return 0;
  return 1;
}

int IndexIsRedundant(UdsRow index, EntityRecord* table) {
  HandleList* mine = IndexGetIndexMembers(index, table, 1);
  if (!mine) return 0;
  int n = index_get_num_members(index, EntIndexMemberTable(table));
  UdsTable* indexes = EntIndexTable(table);
  int slots = indexes ? uds_get_nslots(indexes) : 0, found = 0;
  for (int i = 0; i < slots && !found; ++i) {
    UdsRow other = uds_row_by_index(indexes, i);
    if (!other || other == index || index_get_num_members(other, EntIndexMemberTable(table)) < n)
      continue;
    HandleList* theirs = IndexGetIndexMembers(other, table, 1);
    if (!theirs) continue;
    bool same = theirs->count >= n && mine->count >= n;
    for (int k = 0; same && k < n; ++k)
      same = HandleListGetHandle(mine, k) == HandleListGetHandle(theirs, k);
    found = same;
    HandleListDelete(theirs);
    mem_free(theirs);
  }
  HandleListDelete(mine);
  mem_free(mine);
  return found;
}

UdsRow TableFindIndexForRelationship(EntityRecord* table, RelationshipRecord* rel) {
  if (!table || !rel) return nullptr;
  EntClearAttMarks(table);
  int count = 0;
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next)
    if (!a->mark && migrated_through(a, rel)) {
      ++count;
      AttSetMark(a, 1, -1, 0);
    }
  EntClearAttMarks(table);
  UdsTable* indexes = EntIndexTable(table);
  UdsTable* members = EntIndexMemberTable(table);
  int n = indexes ? uds_get_nslots(indexes) : 0;
  for (int i = 0; i < n; ++i) {
    UdsRow r = uds_row_by_index(indexes, i);
    if (!r || r[IX_NMEMBERS] != count) continue;
    bool all = true;
    int mn = members ? uds_get_nslots(members) : 0;
    for (int k = 0; all && k < mn; ++k)
      if (UdsRow m = uds_row_by_index(members, k); m && same_code(member_code(m), IndexCode(r)))
        all = migrated_through(member_column(m), rel);
    if (all) return r;
  }
  return nullptr;
}

static hstring append_key_expression(hstring text, EntityRecord* table, UdsRow index) {
  if (!index) return text;
  return kvostr_append_free(
      text, XbaseKeyExpression(EntIndexTable(table), EntIndexMemberTable(table), index, table,
                               current_dbms()));
}
static hstring append_index_name(hstring text, EntityRecord* table, UdsRow index) {
  if (!index) return text;
  return kvostr_append_free(text, IndexGetName(index, 1, table, current_dbms(), 0));
}
hstring TableAppendRelKeyExpression(hstring text, EntityRecord* table, RelationshipRecord* rel) {
  return append_key_expression(text, table, TableFindIndexForRelationship(table, rel));
}
hstring TableAppendRelIndexName(hstring text, EntityRecord* table, RelationshipRecord* rel) {
  return append_index_name(text, table, TableFindIndexForRelationship(table, rel));
}
hstring TableAppendPKKeyExpression(hstring text, EntityRecord* table) {
  return append_key_expression(text, table, IndexesFindByKindCode(EntIndexTable(table), "PK"));
}
hstring TableAppendPKIndexName(hstring text, EntityRecord* table) {
  return append_index_name(text, table, IndexesFindByKindCode(EntIndexTable(table), "PK"));
}
