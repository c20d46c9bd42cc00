// Keys and relationships inferred from the indexes of an import. The key step turns the
// unique index of a table without primary key into its primary key; the relationship step
// relates each imported table to the tables whose primary key one of its indexes (or its
// column names) repeats, then deletes the new identifying relationships that a longer
// chain of relationships already implies. Each created key and logged relationship gets a
// line in the import log and is counted for the synchronisation report.
#include "indexes/import_infer.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "indexes/index_name_postings.h"
#include "indexes/index_tables.h"
#include "kelvo/dbms.h"
#include "kelvo/foundation.h"
#include "kelvo/indexes.h"
#include "kelvo/model.h"
#include "kelvo/reset.h"
#include "kelvo/reverse.h"
#include "kelvo/win_msgbox.h"
#include "model/att_column.h"
#include "model/attribute.h"
#include "model/entity_access.h"
#include "model/entity_lists.h"
#include "model/entity_record.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/property_sets.h"
#include "model/relationship_access.h"
#include "reverse/import_log.h"
#include "reverse/sync_counts.h"
#include "schemagen/statement_text.h"
#include "state/current_window.h"

namespace {

constexpr char kCaption[] = "Torvane Kelvo/KVX";
constexpr int kIdsRelationshipQuestion = 148;
constexpr int kIdsKeyQuestion = 149;
constexpr int kIdsRelationshipsLabel = 150;
constexpr int kIdsKeysLabel = 151;
constexpr int kIdsKeyStatus = 3086;
constexpr int kIdsKeyLog = 3087;
constexpr int kIdsRelationshipLog = 3088;
constexpr int kIdsRelationshipStatus = 3089;
constexpr int kIdsPruneStatus = 3090;
constexpr uint32_t kExistedBefore = 64;  // entity flag of a table only updated by the import
constexpr int kMaxDepth = 21;            // the longest chain the path search follows

int32_t g_keys_created = 0;
int32_t g_relationships_created = 0;
bool g_keys_done = false;

void reset_counters() {
  g_keys_created = g_relationships_created = 0;
  g_keys_done = false;
}
KvoResetRegistrar g_reset(reset_counters);

// The noted foreign-key pairs of each relationship: its id when noted, and the child
// column by the parent column's name in capitals.
struct NotedPairs {
  int32_t rel_id;
  std::map<std::string, std::string> child_of;
};
std::map<const RelationshipRecord*, NotedPairs>& noted_pairs() {
  static std::map<const RelationshipRecord*, NotedPairs> pairs;
  return pairs;
}
KvoResetRegistrar g_reset_pairs([] { noted_pairs().clear(); });

DbmsId current_dbms() { return KelvoGetDBMS(kvo_current_window()); }

// A resource text cut to max characters, as a buffer of that size holds it.
std::string resource_text(int id, size_t max) {
  const char* text = res_string(id);
  std::string s = text ? text : "";
  if (s.size() > max) s.resize(max);
  return s;
}

// The format with each "%s" replaced by the next argument, in order; the arguments are
// data and are never read as formats.
std::string format_names(const std::string& format, const std::vector<std::string>& names) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 's') {
      if (next < names.size()) out += names[next++];
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::string physical_name(const EntityRecord* table) {
  hstring name = TableGetNameForDBMS(table, current_dbms());
  std::string out = name ? name : "";
  mem_free(name);
  return out;
}

// Shows the status text in the import status window; true when the user has stopped.
bool aborted(const std::string& text) { return import_allow_abort(text.c_str()) != 0; }

bool is_processed(const EntityRecord* e) {
  return e && e->kind != ENT_VIEW && !EntGetFlag(e, kExistedBefore) && EntIsRealEntity(e);
}

std::vector<EntityRecord*> list_entities(UdsTable* list) {
  std::vector<EntityRecord*> out;
  int n = list ? EntListNumEnts(list) : 0;
  for (int i = 0; i < n; ++i)
    if (EntityRecord* e = EntListGetEnt(list, i)) out.push_back(e);
  return out;
}

std::vector<RelationshipRecord*> child_relationships(const EntityRecord* e) {
  std::vector<RelationshipRecord*> out;
  for (RelListNode* n = e && e->child_rels ? e->child_rels->first : nullptr; n; n = n->next)
    if (n->rel) out.push_back(n->rel);
  return out;
}

std::vector<UdsRow> index_rows(const EntityRecord* table) {
  std::vector<UdsRow> out;
  UdsTable* t = EntIndexTable(table);
  int n = t ? uds_get_nslots(t) : 0;
  for (int i = 0; i < n; ++i)
    if (UdsRow r = uds_row_by_index(t, i)) out.push_back(r);
  return out;
}

// The distinct coarse column names of the table for the current DBMS.
std::vector<std::string> column_names(EntityRecord* table) {
  std::vector<std::string> names;
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next) {
    hstring column = kvoAttGetFieldName(a, current_dbms(), table);
    if (column) names.push_back(column);
    mem_free(column);
  }
  return IndexNamePostings::CoarseSet(names);
}

// The table and every table below it through identifying relationships, whose keys a new
// identifying parent of the table extends.
std::vector<EntityRecord*> with_key_descendants(EntityRecord* table) {
  std::vector<EntityRecord*> out{table};
  std::unordered_set<EntityRecord*> seen{table};
  for (size_t i = 0; i < out.size(); ++i)
    for (RelListNode* n = out[i]->parent_rels ? out[i]->parent_rels->first : nullptr; n;
         n = n->next)
      if (n->rel && n->rel->kind == REL_IDENTIFYING && n->rel->child &&
          seen.insert(n->rel->child).second)
        out.push_back(n->rel->child);
  return out;
}

bool ask(int id) {
  const char* text = res_string(id);
  return KelvoMessageBox(kvo_current_window(), text ? text : "", kCaption,
                         MB_YESNO | MB_ICONINFORMATION) != IDNO;
}

// Non-identifying relationships into the table through which only key columns (or no
// column at all) entered become identifying once the table has its primary key. A table's
// relationship to itself stays non-identifying: its key cannot come from itself.
void make_key_relationships_identifying(EntityRecord* table) {
  for (RelationshipRecord* r : child_relationships(table)) {
    if (r->kind != REL_NON_IDENTIFYING || RelGetParent(r) == table) continue;
    bool non_key = false;
    for (AttributeRecord* a = EntFirstAtt(table); a && !non_key; a = a->next)
      if (a->path && *a->path && AttGetMigratingRelId(a->path) == r->id &&
          a->key_kind != KEY_PRIMARY)
        non_key = true;
    if (!non_key) r->kind = REL_IDENTIFYING;
  }
  UpdateChildType(table);
}

// A relationship read from the catalogue before its parent had a key carries no copy of
// it: the child holds the foreign-key columns as its own. Once the parent's key is
// inferred it migrates through each such relationship as a key made by hand does, when
// every key column has its column in the child (the one the foreign key pairs with it,
// else the one of its name): the copy takes that column's name, place and null option, so
// that the child holds the key once, as a copy.
std::string upper_name(const char* text) {
  std::string out = text ? text : "";
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// The child column the relationship's foreign key pairs with a key column (in capitals),
// else the key column's own name.
std::string paired_child_column(const RelationshipRecord* r, const std::string& key_name,
                                std::string* as_written) {
  auto noted = noted_pairs().find(r);
  if (noted != noted_pairs().end() && noted->second.rel_id == r->id) {
    auto pair = noted->second.child_of.find(key_name);
    if (pair != noted->second.child_of.end()) {
      if (as_written) *as_written = pair->second;
      return upper_name(pair->second.c_str());
    }
  }
  if (as_written) as_written->clear();
  return key_name;
}

void migrate_into_children(EntityRecord* table) {
  DbmsId dbms = current_dbms();
  HWND window = kvo_current_window();
  std::vector<std::string> key_names;
  for (AttributeRecord* a = EntFirstAtt(table); a; a = a->next)
    if (a->key_kind == KEY_PRIMARY) {
      hstring column = kvoAttGetFieldName(a, dbms, table);
      key_names.push_back(upper_name(column));
      mem_free(column);
    }
  if (key_names.empty()) return;
  auto copy_through = [](const AttributeRecord* a, const RelationshipRecord* r) {
    return a->path && *a->path && AttGetMigratingRelId(a->path) == r->id;
  };
  // The columns as the catalogue described them: a migration may take a column of a key
  // column's name over as the copy, with the key column's properties.
  struct Described {
    std::string datatype;
    int null_option;
  };
  struct Candidate {
    RelationshipRecord* rel;
    EntityRecord* child;
    std::map<std::string, Described> columns;
  };
  std::vector<Candidate> candidates;
  for (RelListNode* n = table->parent_rels ? table->parent_rels->first : nullptr; n; n = n->next) {
    RelationshipRecord* r = n->rel;
    EntityRecord* child = r && RelGetParent(r) == table ? kvoGetRelChild(r) : nullptr;
    if (!child || child == table || r->kind == REL_SUBTYPE) continue;
    Candidate c{r, child, {}};
    bool migrated = false;
    for (AttributeRecord* a = EntFirstAtt(child); a && !migrated; a = a->next) {
      if (a->path && *a->path) {
        migrated = copy_through(a, r);
        continue;
      }
      hstring column = kvoAttGetFieldName(a, dbms, child);
      hstring datatype = ColDomGetStringValue(AttGetColDom(a), CDT_DATATYPE);
      c.columns[upper_name(column)] = {datatype ? datatype : "", AttGetNullOption(a, dbms)};
      mem_free(datatype);
      mem_free(column);
    }
    bool all_named = !migrated;
    for (const std::string& name : key_names)
      all_named = all_named && c.columns.count(paired_child_column(r, name, nullptr));
    if (all_named) candidates.push_back(std::move(c));
  }
  // One migration reaches every child of the table; a child it has reached is not walked
  // again.
  for (Candidate& c : candidates) {
    bool reached = false;
    for (AttributeRecord* a = EntFirstAtt(c.child); a && !reached; a = a->next)
      reached = copy_through(a, c.rel);
    if (!reached) auto_key_migrate(table, c.child, c.rel->kind, c.rel);
  }
  for (Candidate& c : candidates) {
    std::vector<AttributeRecord*> copies, left;
    struct Renamed {
      AttributeRecord* copy;
      std::string name;
      int16_t place;
    };
    std::vector<Renamed> renamed;
    for (AttributeRecord* a = EntFirstAtt(c.child); a; a = a->next)
      if (copy_through(a, c.rel)) copies.push_back(a);
    for (AttributeRecord* copy : copies) {
      hstring column = kvoAttGetFieldName(copy, dbms, c.child);
      std::string written;
      std::string name = paired_child_column(c.rel, upper_name(column), &written);
      mem_free(column);
      auto d = c.columns.find(name);
      ColDom* local = d != c.columns.end() ? AttGetOrCreateLocalColDom(copy, c.child) : nullptr;
      if (!local) continue;
      // A column the catalogue gave without a datatype of its own takes the key column's,
      // the one it refers to.
      std::string datatype = d->second.datatype;
      AttributeRecord* parent_att = nullptr;
      RelationshipRecord* via = nullptr;
      if (datatype.empty() && kvoGetFKInfo(window, copy, &parent_att, &via, 0) && parent_att) {
        hstring text = ColDomGetStringValue(AttGetColDom(parent_att), CDT_DATATYPE);
        datatype = text ? text : "";
        mem_free(text);
      }
      if (!datatype.empty())
        ColDomSetStringValue(local, CDT_DATATYPE, datatype.c_str(), true, false);
      ColDomSetIntValue(local, CDT_NULL_OPTION, d->second.null_option, 1);
      // The own column, when the migration left it beside the copy, goes; a copy paired
      // with a column of another name takes that name and place.
      for (AttributeRecord* a = EntFirstAtt(c.child); a; a = a->next) {
        if (a == copy || (a->path && *a->path)) continue;
        hstring other = kvoAttGetFieldName(a, dbms, c.child);
        if (upper_name(other) == name) {
          left.push_back(a);
          if (!written.empty()) renamed.push_back({copy, written, a->physical_pos});
        }
        mem_free(other);
      }
    }
    for (AttributeRecord* a : left) kvoDeleteEA(window, c.child, a);
    for (const Renamed& r : renamed) {
      kvoRoleNameEA(window, r.name.c_str(), c.child, r.copy, 0);
      kvoSetEAProperty(window, c.child, r.copy, 3, reinterpret_cast<intptr_t>(r.name.c_str()));
      r.copy->physical_pos = r.place;
    }
    UpdateChildType(c.child);
  }
}

// One longest-path search; results are kept per entity and depth, since the depth limit
// makes the answer of an entity depend on how deep it was reached.
struct PathSearch {
  EntityRecord* to;
  std::map<std::pair<const EntityRecord*, int>, std::pair<int, int>> known;  // length, found

  int longest(EntityRecord* from, int* found, int depth) {
    *found = 0;
    if (from == to) {
      *found = 1;
      return 0;
    }
    if (depth >= kMaxDepth) return 0;
    auto key = std::make_pair(static_cast<const EntityRecord*>(from), depth);
    if (auto it = known.find(key); it != known.end()) {
      *found = it->second.second;
      return it->second.first;
    }
    int best = 0;
    for (RelationshipRecord* r : child_relationships(from)) {
      EntityRecord* parent = RelGetParent(r);
      if (!parent || parent == from) continue;  // a table's relation to itself is no step
      int reached = 0;
      int length = longest(parent, &reached, depth + 1);
      if (reached && (!*found || length + 1 > best)) {
        best = length + 1;
        *found = 1;
      }
    }
    known[key] = {best, *found};
    return best;
  }
};

void log_line(const std::string& line) { sql_import_api98(line.c_str()); }

// Deletes the new identifying relationships that a longer chain already implies and logs
// the others.
void ImportPruneAndLogRelationships(UdsTable* list, const std::set<RelationshipRecord*>& existing) {
  std::string format = resource_text(kIdsRelationshipLog, 250);
  for (EntityRecord* a : list_entities(list)) {
    std::vector<RelationshipRecord*> redundant;
    for (RelationshipRecord* r : child_relationships(a)) {
      if (existing.count(r) || r->kind != REL_IDENTIFYING) continue;
      EntityRecord* parent = RelGetParent(r);
      int found = 0;
      int length = RelLongestPathTo(a, parent, &found, 0);
      if (found && length >= 2) {
        redundant.push_back(r);
      } else {
        log_line(format_names(format, {physical_name(parent), physical_name(a)}));
        ++g_relationships_created;
      }
    }
    for (RelationshipRecord* r : redundant) kvoDeleteRelationship(kvo_current_window(), r);
    if (!redundant.empty()) UpdateChildType(a);
  }
}

// Creates the relationship unless the pair is already related or may not be related, and
// migrates the parent's key through it; the kind made, 0 when none was.
int32_t relate(EntityRecord* parent, EntityRecord* child, int32_t kind) {
  if (TableHasRelationToParentTable(child, parent)) return 0;
  if (!kvoInsertRelationship(kvo_current_window(), kind, parent, child, 0, 1)) return 0;
  kvoMigrateKeys(kind, parent, child);
  UpdateChildType(child);
  return kind;
}

}  // namespace

int32_t ImportInferKeyCount(void) { return g_keys_created; }
int32_t ImportInferRelationshipCount(void) { return g_relationships_created; }
bool ImportInferKeysDone(void) { return g_keys_done; }

bool ImportAnyTableHasKey(UdsTable* list) {
  for (EntityRecord* e : list_entities(list))
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next)
      if (a->key_kind == KEY_PRIMARY) return true;
  return false;
}

bool ImportAnyTableHasForeignKeys(UdsTable* list) {
  for (EntityRecord* e : list_entities(list))
    if (EntHasKeyAtts(e, KEY_NON_KEY, false, true, false) ||
        EntHasKeyAtts(e, KEY_PRIMARY, false, true, false))
      return true;
  return false;
}

void ImportRefreshIndexes(UdsTable* list) {
  for (EntityRecord* e : list_entities(list)) TableHasIndexes(e);
}

namespace {

// The other side of a key or relationship may be any table of the model, imported or not,
// and its indexes are read as they stand: every table's derived indexes are made current
// once before a step reads them.
void refresh_model_indexes(UdsTable* list) {
  std::vector<EntityRecord*> imported = list_entities(list);
  std::unordered_set<EntityRecord*> done(imported.begin(), imported.end());
  ImportRefreshIndexes(list);
  for (EntityRecord* e = DiagramFirstEntity(kvo_current_window()); e; e = e->next)
    if (EntIsRealEntity(e) && !done.count(e)) TableHasIndexes(e);
}

// The unique index of the table that the other tables' indexes repeat most often; every
// index that could repeat a candidate is found through the postings of all indexes.
UdsRow choose_unique_index(EntityRecord* table, const IndexNamePostings& all_indexes) {
  struct Candidate {
    UdsRow index;
    long equal, contained;
  };
  std::vector<Candidate> candidates;
  for (UdsRow r : index_rows(table))
    if (IndexIsUnique(r)) candidates.push_back({r, 0, 0});
  for (Candidate& c : candidates)
    for (const IndexNamePostings::Entry* e :
         all_indexes.Containing(IndexCoarseNames(table, c.index))) {
      if (e->table == table) continue;
      if (IndexMembersSameNames(table, c.index, e->table, e->index))
        ++c.equal;
      else if (IndexMembersContainedIn(table, c.index, e->table, e->index, true))
        ++c.contained;
    }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& x, const Candidate& y) {
                     return x.equal != y.equal ? x.equal > y.equal : x.contained > y.contained;
                   });
  return candidates.empty() ? nullptr : candidates.front().index;
}

}  // namespace

UdsRow ImportChooseUniqueIndex(EntityRecord* table) {
  IndexNamePostings all_indexes;
  all_indexes.Build(kvo_current_window(), false);
  return choose_unique_index(table, all_indexes);
}

int RelLongestPathTo(EntityRecord* from, EntityRecord* to, int* found, int depth) {
  int ignored = 0;
  PathSearch search{to, {}};
  return search.longest(from, found ? found : &ignored, depth);
}

int TableColumnsCoverIndex(EntityRecord* table, UdsRow index, UdsTable* members, int* all_key) {
  if (all_key) *all_key = 0;
  if (!table || !index || !members) return 0;
  const char* code = IndexCode(index);
  bool any = false, keys = true;
  int n = uds_get_nslots(members);
  for (int i = 0; i < n; ++i) {
    UdsRow m = uds_row_by_index(members, i);
    if (!m || kvostr_cmp(uds_GetText(IM_CODE, m), code, 0) != 0) continue;
    AttributeRecord* column = TableFindColumn(table, uds_GetText(IM_NAME, m), current_dbms());
    if (!column) return 0;
    any = true;
    if (column->key_kind != KEY_PRIMARY) keys = false;
  }
  if (all_key) *all_key = any && keys ? 1 : 0;
  return any ? 1 : 0;
}

void ImportInferPrimaryKeys(HWND, UdsTable* list) {
  if (ImportAnyTableHasKey(list)) {
    if (!ask(kIdsKeyQuestion)) {
      int first = 0, second = 0;
      GetInferOptions(&first, &second);
      SetInferOptions(0, second);
      return;
    }
  }
  // The derived indexes are made current whether or not the question was asked, since the
  // index rows are rebuilt from the keys and key groups.
  refresh_model_indexes(list);
  std::string format = resource_text(kIdsKeyStatus, 250);
  // Renaming an index to the primary key changes no member, so the postings of every index
  // stay true for the whole step once made.
  IndexNamePostings all_indexes;
  bool all_indexes_built = false;
  for (EntityRecord* a : list_entities(list)) {
    if (!is_processed(a)) continue;
    if (aborted(format_names(format, {physical_name(a)}))) break;
    if (TableGetPKIndex(a, false)) continue;
    int n = TableCountUniqueIndexes(a);
    if (n > 1 && !all_indexes_built) {
      all_indexes.Build(kvo_current_window(), false);
      all_indexes_built = true;
    }
    UdsRow chosen = n == 1  ? TableGetNthUniqueIndex(a, 0)
                    : n > 1 ? choose_unique_index(a, all_indexes)
                            : nullptr;
    if (!chosen) continue;
    IndexRenameKindCode(chosen, kvostr_dup("PK"), EntIndexMemberTable(a), true, a, true);
    EntSortAttributes(a, 1, true);
    make_key_relationships_identifying(a);
    migrate_into_children(a);
    hstring line = kvostr_dup(res_string(kIdsKeyLog));
    line = SchemaAppendTableName(a, line, current_dbms(), false, nullptr, false, nullptr);
    line = kvostr_append(line, " \r\n");
    sql_import_api98(line);
    mem_free(line);
    ++g_keys_created;
  }
  g_keys_done = true;
}

void ImportInferRelationships(HWND, UdsTable* list, int by_indexes) {
  // The relationships that were there before the step are never pruned, logged or counted,
  // whether or not the question was asked.
  std::set<RelationshipRecord*> existing;
  for (EntityRecord* a : list_entities(list))
    for (RelationshipRecord* r : child_relationships(a)) existing.insert(r);
  if (ImportAnyTableHasForeignKeys(list) && !ask(kIdsRelationshipQuestion)) return;
  if (!g_keys_done) refresh_model_indexes(list);
  std::string format = resource_text(kIdsRelationshipStatus, 200);
  // The tables a parent can be found among: every real entity with a primary-key index,
  // found by the names of its key.
  IndexNamePostings keys;
  keys.Build(kvo_current_window(), true);
  for (EntityRecord* a : list_entities(list)) {
    if (!is_processed(a)) continue;
    if (aborted(format_names(format, {physical_name(a)}))) break;
    // The parents are chosen on the indexes as they are before any of them is made, since
    // each new relationship changes the child's indexes. A non-unique index all of whose
    // columns are key columns gives no relationship.
    std::vector<std::pair<EntityRecord*, int32_t>> parents;
    if (by_indexes) {
      UdsRow pk = TableGetPKIndex(a, false);
      for (UdsRow index : index_rows(a)) {
        bool is_pk = index == pk;
        if (!is_pk && IndexIsUnique(index)) continue;
        std::vector<std::string> names = IndexCoarseNames(a, index);
        if (is_pk) {
          for (const IndexNamePostings::Entry* e : keys.CoveredBy(names))
            if (e->table != a && IndexMembersContainedIn(e->table, e->index, a, index, true))
              parents.emplace_back(e->table, REL_IDENTIFYING);
        } else if (!IndexMembersAllKeyColumns(index, a)) {
          for (const IndexNamePostings::Entry* e : keys.Containing(names))
            if (e->table != a && IndexMembersSameNames(a, index, e->table, e->index))
              parents.emplace_back(e->table, REL_NON_IDENTIFYING);
        }
      }
    } else {
      for (const IndexNamePostings::Entry* e : keys.CoveredBy(column_names(a))) {
        int all_key = 0;
        if (e->table != a &&
            TableColumnsCoverIndex(a, e->index, EntIndexMemberTable(e->table), &all_key))
          parents.emplace_back(e->table, all_key ? REL_IDENTIFYING : REL_NON_IDENTIFYING);
      }
    }
    bool identifying = false;
    for (auto& [b, kind] : parents)
      if (relate(b, a, kind) == REL_IDENTIFYING) identifying = true;
    // The keys that came in belong to the table's primary-key index when a later table
    // reads it; the postings follow the index rows of the tables whose keys grew.
    if (!parents.empty()) {
      TableHasIndexes(a);
      for (EntityRecord* e : identifying ? with_key_descendants(a) : std::vector<EntityRecord*>{a})
        keys.Update(e);
    }
  }
  aborted(resource_text(kIdsPruneStatus, 250));
  ImportPruneAndLogRelationships(list, existing);
}

void ImportInferKeysAndRelationships(HWND owner, UdsTable* list, int infer_keys,
                                     int infer_relationships, int by_indexes) {
  reset_counters();
  if (infer_keys) ImportInferPrimaryKeys(owner, list);
  if (infer_relationships) ImportInferRelationships(owner, list, by_indexes);
  noted_pairs().clear();
}

extern "C" KVO_API void ImportNoteForeignKeyPair(RelationshipRecord* rel, const char* parent_column,
                                                 const char* child_column) {
  if (!rel || !parent_column || !child_column || !*child_column) return;
  NotedPairs& noted = noted_pairs()[rel];
  if (noted.rel_id != rel->id) noted = {rel->id, {}};
  noted.child_of[upper_name(parent_column)] = child_column;
}

extern "C" KVO_API hstring ImportInferAppendCounts(hstring text) {
  if (!g_keys_created && !g_relationships_created) return text;
  if (g_keys_created) {
    SyncCounts counts{{0, g_keys_created, 0, 0}};
    text = SyncCountsAppend(&counts, text, resource_text(kIdsKeysLabel, 100).c_str());
  }
  if (g_relationships_created) {
    SyncCounts counts{{0, g_relationships_created, 0, 0}};
    text = SyncCountsAppend(&counts, text, resource_text(kIdsRelationshipsLabel, 100).c_str());
  }
  return text;
}
