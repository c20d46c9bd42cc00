// Model checks on relationships: the relationships of a level, those whose constraint names
// repeat, those without definition, and those whose foreign key holds another number of
// columns than the parent's primary key.
#include "exchange/checks/check_lists.h"
#include "foundation/string_lib.h"
#include "kelvo/checks.h"
#include "model/entity_access.h"
#include "model/entity_record.h"
#include "model/lookups.h"
#include "model/relationship_access.h"
#include "state/current_window.h"

using namespace kvo_checks;

namespace {

bool rel_of_level(const RelationshipRecord* rel, bool logical) {
  return logical ? RelIsLogical(rel) != 0 : RelIsPhysical(rel) != 0;
}

// The relationships of the selection of the two lists, in list order.
std::vector<RelationshipRecord*> select_rels(HWND window, bool logical, bool with_subtypes,
                                             bool only_subtypes) {
  std::vector<RelationshipRecord*> rels;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (r->kind == REL_VIEW) continue;
    bool subtype = r->kind == REL_SUBTYPE;
    if (subtype && (!logical || !rel_is_subcat_child(r) || !(with_subtypes || only_subtypes)))
      continue;
    if (only_subtypes && !subtype) continue;
    if (!rel_of_level(r, logical)) continue;
    rels.push_back(r);
  }
  return rels;
}

// The relationships sorted by the key (0: as given; another value than 1 to 4: by record).
std::vector<Entry> sorted_by(const std::vector<RelationshipRecord*>& rels, bool logical,
                             int sort_key, std::vector<Key>* keys) {
  std::vector<Entry> entries;
  entries.reserve(rels.size());
  keys->clear();
  keys->reserve(rels.size());
  for (RelationshipRecord* r : rels) {
    Entry e;
    e.object = r;
    if (sort_key >= 1 && sort_key <= 4) {
      keys->push_back(RelationshipNameKey(r, logical, sort_key));
      e.first = keys->back().text;
    }
    entries.push_back(e);
  }
  if (sort_key >= 1 && sort_key <= 4) {
    SortEntries(&entries);
  } else if (sort_key != 0) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.object < b.object; });
  }
  return entries;
}

UdsTable* rel_result(HWND window, const std::vector<Entry>& entries) {
  return HandleListFill(RelHandleListCreate(window), entries);
}

typedef bool (*RelTest)(RelationshipRecord* rel, bool logical);

// The relationship scan: view relationships skipped, a subtype relationship only from a
// subtype symbol to a real entity, the level's relationships that pass the test, sorted by
// the relationship name of the level.
UdsTable* scan_rels(HWND window, bool logical, RelTest test) {
  std::vector<RelationshipRecord*> rels;
  for (RelationshipRecord* r = DiagramFirstRel(window); r; r = r->next) {
    if (r->kind == REL_VIEW) continue;
    if (r->kind == REL_SUBTYPE && !rel_is_subcat_child(r)) continue;
    if (!rel_of_level(r, logical) || !test(r, logical)) continue;
    rels.push_back(r);
  }
  std::vector<Key> keys;
  return rel_result(window, sorted_by(rels, logical, 1, &keys));
}

bool no_definition(RelationshipRecord* rel, bool logical) {
  if (logical) return kvostr_is_blank(rel->definition) != 0;
  hstring comment = RelGetComment(rel, KelvoGetDBMS(kvo_current_window()), 1);
  bool blank = kvostr_is_blank(comment) != 0;
  mem_free(comment);
  return blank;
}

// A many-to-many relationship carries no key into its child (its associative table does,
// through relationships of its own): it has no foreign key whose columns could be missing.
bool fk_count_differs(RelationshipRecord* rel, bool logical) {
  if (rel->kind == REL_MANY_TO_MANY) return false;
  EntityRecord* parent = kvoGetRelParent(rel);
  MarksCleared parent_marks(parent);
  MarksCleared child_marks(rel->child);
  return EntCountPKAtts(parent, !logical) != RelCountFKAtts(rel, !logical);
}

}  // namespace

UdsTable* DiagramGetRelationshipList(HWND window, int logical, int sort_key, int with_subtypes,
                                     int only_subtypes) {
  if (!CheckWindow(window)) return nullptr;
  std::vector<Key> keys;
  auto rels = select_rels(window, logical != 0, with_subtypes != 0, only_subtypes != 0);
  return rel_result(window, sorted_by(rels, logical != 0, sort_key, &keys));
}

UdsTable* DiagramGetDuplicateFKNameList(HWND window, int logical, int sort_key, int with_subtypes,
                                        int only_subtypes) {
  if (!CheckWindow(window)) return nullptr;
  DbmsId dbms = KelvoGetDBMS(kvo_current_window());
  auto rels = select_rels(window, logical != 0, with_subtypes != 0, only_subtypes != 0);
  // The constraint names are compared at both levels, so the work list is sorted by them:
  // equal names then stand next to each other whatever the level's own names are.
  std::vector<Entry> work;
  std::vector<Key> names;
  work.reserve(rels.size());
  names.reserve(rels.size());
  for (RelationshipRecord* r : rels) {
    names.push_back(Key::Made(RelGetPhysNameCopy(r, dbms, 0)));
    Entry e;
    e.object = r;
    e.first = names.back().text;
    work.push_back(e);
  }
  SortEntries(&work);
  std::vector<RelationshipRecord*> found;
  const char* previous = nullptr;
  for (const Entry& e : work) {
    const char* name = kvostr_is_blank(e.first) ? nullptr : e.first;
    if (previous && name && kvostr_icmp(previous, name) == 0)
      found.push_back(static_cast<RelationshipRecord*>(e.object));
    if (name) previous = name;
  }
  std::vector<Key> keys;
  return rel_result(window, sorted_by(found, logical != 0, sort_key, &keys));
}

UdsTable* DiagramGetRelsWithoutDefinition(HWND window, int logical, DbmsId) {
  if (!CheckWindow(window)) return nullptr;
  return scan_rels(window, logical != 0, &no_definition);
}

UdsTable* DiagramGetRelsWithDifferentNumberOfFKs(HWND window, int logical, DbmsId) {
  if (!CheckWindow(window)) return nullptr;
  return scan_rels(window, logical != 0, &fk_count_differs);
}
