// Indexes beside the model's lists.
#include "model/model_indexes.h"

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kelvo/reset.h"
#include "model/att_copy_index.h"
#include "model/att_name_dict.h"
#include "model/attribute.h"
#include "model/lookups.h"
#include "state/current_window.h"

namespace {

// Where and under which state of the relationship lists a re-sort bit was set.
struct ResortTag {
  const EntityRecord* start;
  uint64_t generation;
};

// The index of one singly linked list of records with ids behind a root record: each
// record's predecessor, the first record of each id and the highest id (found again by a
// walk once the record that held it has gone).
template <typename Record>
struct ListIndex {
  const Record* root = nullptr;  // the root it was built for
  std::unordered_map<const Record*, Record*> prev;
  std::unordered_map<int, Record*> by_id;
  int max_id = 0;
  bool max_stale = false;

  void build(Record* list_root, int lowest_id) {
    root = list_root;
    prev.clear();
    by_id.clear();
    max_id = lowest_id;
    max_stale = false;
    Record* before = list_root;
    for (Record* r = before ? before->next : nullptr; r; before = r, r = r->next) {
      prev[r] = before;
      by_id.emplace(r->id, r);  // the first of an id wins, as in a walk
      max_id = std::max(max_id, r->id);
    }
  }
  void linked(Record* list_root, int lowest_id, Record* before, Record* record) {
    prev[record] = before;
    if (record->next) prev[record->next] = record;
    // A record linked before the first of its id becomes the first.
    if (!by_id.count(record->id) || before == list_root)
      by_id[record->id] = record;
    else
      build(list_root, lowest_id);
    max_id = std::max(max_id, record->id);
  }
  void unlinked(Record* before, Record* record) {
    prev.erase(record);
    if (before->next) prev[before->next] = before;
    auto found = by_id.find(record->id);
    if (found != by_id.end() && found->second == record) by_id.erase(found);
    if (record->id >= max_id) max_stale = true;
  }
  // The predecessor of record, checked against the list; a walk when the index misses.
  Record* find_prev(Record* list_root, int lowest_id, const Record* record) {
    auto it = prev.find(record);
    if (it != prev.end()) {
      Record* before = it->second;
      // The predecessor must still be linked before it is read.
      if ((before == list_root || prev.count(before)) && before->next == record) return before;
    }
    for (Record* r = list_root; r; r = r->next)
      if (r->next == record) {
        build(list_root, lowest_id);  // the index missed a linked record
        return r;
      }
    return nullptr;
  }
  Record* find_id(Record* list_root, int lowest_id, int id) {
    auto found = by_id.find(id);
    if (found != by_id.end() && found->second->id == id &&
        find_prev(list_root, lowest_id, found->second))
      return found->second;
    for (Record* r = list_root ? list_root->next : nullptr; r; r = r->next)
      if (r->id == id) {
        build(list_root, lowest_id);  // the index missed it (an id given twice, or changed)
        return r;
      }
    return nullptr;
  }
  int highest(Record* list_root, int lowest_id) {
    if (max_stale) build(list_root, lowest_id);
    return max_id;
  }
  // Differences from a fresh walk, written to problems.
  void check(Record* list_root, int lowest_id, const char* what,
             std::ostringstream& problems) const {
    if (root != list_root) return;  // rebuilt at its next use
    ListIndex fresh;
    fresh.build(list_root, lowest_id);
    for (auto& [record, before] : fresh.prev) {
      auto found = prev.find(record);
      if (found == prev.end() || found->second != before)
        problems << what << " " << record->id << ": predecessor not indexed\n";
    }
    if (fresh.prev.size() != prev.size())
      problems << what << " index holds " << prev.size() << " records, list " << fresh.prev.size()
               << "\n";
    if (fresh.by_id != by_id) problems << what << " ids differ from the list\n";
    if (!max_stale && fresh.max_id != max_id)
      problems << "highest " << what << " id " << max_id << ", list " << fresh.max_id << "\n";
  }
};

constexpr int kLowestEntityId = 0;
constexpr int kLowestRelId = -1;

struct WindowIndexes {
  ListIndex<EntityRecord> entities;
  ListIndex<RelationshipRecord> rels;
  // Entities whose re-sort bit is set.
  std::unordered_map<EntityRecord*, ResortTag> resort;
  // Every dictionary item may carry a mark.
  bool all_marked = false;
  // Copies may not stand as a migration leaves them; a relationship awaiting its keys.
  bool copies_lag = false;
  const RelationshipRecord* unmigrated = nullptr;
};

std::unordered_map<HWND, WindowIndexes> g_windows;
// Items whose mark may be other than 0, with the window they were marked in.
std::unordered_map<AttNameDictItem*, HWND> g_marked;
ModelCheckReporter g_reporter = nullptr;
size_t g_step_check_limit = 0;

void reset_indexes() {
  g_windows.clear();
  g_marked.clear();
  g_reporter = nullptr;
}
const KvoResetRegistrar kReset(&reset_indexes);

// The window's indexes, rebuilt when the list roots are not those they were built for
// (a new model in the window).
WindowIndexes& indexes(HWND window) {
  WindowIndexes& ix = g_windows[window];
  if (ix.entities.root != DiagramEntityRoot(window)) {
    // Another model in the window: only an empty one is known to be in step.
    if (DiagramFirstEntity(window)) ix.copies_lag = true;
    ix.entities.build(DiagramEntityRoot(window), kLowestEntityId);
  }
  if (ix.rels.root != DiagramRelRoot(window)) ix.rels.build(DiagramRelRoot(window), kLowestRelId);
  return ix;
}

// Generation of the relationship lists and kinds; a re-sort tag of an older generation
// no longer proves that its entity is reached from its start.
uint64_t g_rel_generation = 1;

}  // namespace

void ModelIndexEntityLinked(HWND window, EntityRecord* prev, EntityRecord* entity) {
  if (prev && entity)
    indexes(window).entities.linked(DiagramEntityRoot(window), kLowestEntityId, prev, entity);
}

void ModelIndexEntityUnlinked(HWND window, EntityRecord* prev, EntityRecord* entity) {
  if (prev && entity) indexes(window).entities.unlinked(prev, entity);
}

EntityRecord* ModelIndexEntityPrev(HWND window, const EntityRecord* entity) {
  if (!entity) return nullptr;
  return indexes(window).entities.find_prev(DiagramEntityRoot(window), kLowestEntityId, entity);
}

EntityRecord* ModelIndexEntityById(HWND window, int id) {
  return indexes(window).entities.find_id(DiagramEntityRoot(window), kLowestEntityId, id);
}

int ModelIndexEntityMaxId(HWND window) {
  return indexes(window).entities.highest(DiagramEntityRoot(window), kLowestEntityId);
}

void ModelIndexRelLinked(HWND window, RelationshipRecord* prev, RelationshipRecord* rel) {
  if (!prev || !rel) return;
  indexes(window).rels.linked(DiagramRelRoot(window), kLowestRelId, prev, rel);
  ++g_rel_generation;
}

void ModelIndexRelUnlinked(HWND window, RelationshipRecord* prev, RelationshipRecord* rel) {
  if (!prev || !rel) return;
  indexes(window).rels.unlinked(prev, rel);
  ++g_rel_generation;
}

RelationshipRecord* ModelIndexRelPrev(HWND window, const RelationshipRecord* rel) {
  if (!rel) return nullptr;
  return indexes(window).rels.find_prev(DiagramRelRoot(window), kLowestRelId, rel);
}

RelationshipRecord* ModelIndexRelById(HWND window, int id) {
  return indexes(window).rels.find_id(DiagramRelRoot(window), kLowestRelId, id);
}

int ModelIndexRelMaxId(HWND window) {
  return indexes(window).rels.highest(DiagramRelRoot(window), kLowestRelId);
}

void ModelIndexRelListsChanged(void) { ++g_rel_generation; }

void ModelIndexesRebuild(HWND window) {
  WindowIndexes& ix = g_windows[window];
  ix.entities.build(DiagramEntityRoot(window), kLowestEntityId);
  ix.rels.build(DiagramRelRoot(window), kLowestRelId);
  // Records linked by hand (a model read, lists re-linked) may hold copies of any state;
  // an emptied model holds none.
  ix.copies_lag = DiagramFirstEntity(window) != nullptr;
  ix.unmigrated = nullptr;
  AttIndexForgetAll();
  ++g_rel_generation;
}

void ModelCopiesLag(HWND window) { indexes(window).copies_lag = true; }

void ModelRelAwaitsMigration(HWND window, const RelationshipRecord* rel) {
  WindowIndexes& ix = indexes(window);
  if (ix.unmigrated && ix.unmigrated != rel) ix.copies_lag = true;  // left without its keys
  ix.unmigrated = rel;
}

void ModelRelMigrated(HWND window, const RelationshipRecord* rel) {
  WindowIndexes& ix = indexes(window);
  if (ix.unmigrated == rel) ix.unmigrated = nullptr;
}

bool ModelCopiesInStep(HWND window, const RelationshipRecord* rel) {
  WindowIndexes& ix = indexes(window);
  return !ix.copies_lag && (!ix.unmigrated || ix.unmigrated == rel);
}

void ModelIndexesFree(HWND window) {
  for (auto it = g_marked.begin(); it != g_marked.end();)
    it = it->second == window ? g_marked.erase(it) : std::next(it);
  g_windows.erase(window);
  AttIndexForgetAll();
}

void ModelResortFlagged(HWND window, EntityRecord* entity, const EntityRecord* start) {
  if (!entity) return;
  indexes(window).resort[entity] = {start, g_rel_generation};
}

void ModelResortForget(EntityRecord* entity) {
  for (auto& [window, ix] : g_windows) ix.resort.erase(entity);
}

void ModelResortClearAll(HWND window) {
  WindowIndexes& ix = indexes(window);
  for (auto& [entity, tag] : ix.resort) entity->change &= static_cast<uint16_t>(~ENTC_RESORT);
  ix.resort.clear();
}

void ModelResortBelow(HWND window, EntityRecord* entity) {
  if (!entity) return;
  WindowIndexes& ix = indexes(window);
  std::vector<EntityRecord*> waiting;
  bool all_from_here = true;
  for (auto& [e, tag] : ix.resort) {
    if (e == entity) continue;
    waiting.push_back(e);
    if (tag.start != entity || tag.generation != g_rel_generation) all_from_here = false;
  }
  if (waiting.empty()) return;
  std::vector<EntityRecord*> reached;
  if (all_from_here) {
    // A migration from entity set these bits, walking the relationship lists as they still
    // are, so the re-sort walk reaches every one of them.
    reached = waiting;
  } else {
    // The walk from entity, ended once it has met every waiting entity.
    std::unordered_set<EntityRecord*> visited{entity};
    std::vector<EntityRecord*> stack{entity};
    size_t left = waiting.size();
    while (!stack.empty() && left > 0) {
      EntityRecord* current = stack.back();
      stack.pop_back();
      if (!current->parent_rels) continue;
      for (RelListNode* node = current->parent_rels->first; node; node = node->next) {
        RelationshipRecord* rel = node->rel;
        if (!rel || rel->kind == REL_MANY_TO_MANY || !rel->child) continue;
        EntityRecord* child = rel->child;
        if (!visited.insert(child).second) continue;
        if (child->change & ENTC_RESORT) {
          reached.push_back(child);
          --left;
        }
        stack.push_back(child);
      }
    }
  }
  for (EntityRecord* e : reached) {
    if (!(e->change & ENTC_RESORT)) continue;
    EntPlaceUnpositioned(e);
    e->change &= static_cast<uint16_t>(~ENTC_RESORT);
    ix.resort.erase(e);
  }
}

void ModelMarkNoted(AttNameDictItem* item) {
  if (item) g_marked[item] = kvo_current_window();
}

void ModelMarkAllNoted(HWND window) { indexes(window).all_marked = true; }

void ModelMarksClear(HWND window) {
  WindowIndexes& ix = indexes(window);
  AttNameDictItem* head = AttNameDictHead(window);
  if (ix.all_marked) {
    if (head)
      for (AttNameDictItem* item = head->next; item != head; item = item->next) item->mark = 0;
    ix.all_marked = false;
  }
  for (auto it = g_marked.begin(); it != g_marked.end();) {
    if (it->second != window) {
      ++it;
      continue;
    }
    it->first->mark = 0;
    it = g_marked.erase(it);
  }
}

void ModelMarkForget(AttNameDictItem* item) { g_marked.erase(item); }

std::string ModelIndexesCheck(HWND window) {
  std::ostringstream problems;
  auto it = g_windows.find(window);
  if (it == g_windows.end()) return "";  // nothing indexed yet: a fresh build is exact
  WindowIndexes& ix = it->second;
  ix.entities.check(DiagramEntityRoot(window), kLowestEntityId, "entity", problems);
  ix.rels.check(DiagramRelRoot(window), kLowestRelId, "relationship", problems);
  for (EntityRecord* e = DiagramFirstEntity(window); e; e = e->next)
    if (((e->change & ENTC_RESORT) != 0) != (ix.resort.count(e) != 0))
      problems << "entity " << e->id << ": re-sort bit and index differ\n";
  for (auto& [e, tag] : ix.resort)
    if (!ix.entities.prev.count(e)) problems << "re-sort index names an entity not in the list\n";
  if (!ix.all_marked)
    if (AttNameDictItem* head = AttNameDictHead(window))
      for (AttNameDictItem* item = head->next; item != head; item = item->next)
        if (item->mark != 0) {
          auto found = g_marked.find(item);
          if (found == g_marked.end() || found->second != window)
            problems << "name item " << item->name_id << ": mark not noted\n";
        }
  problems << AttIndexesCheck(window);
  return problems.str();
}

void ModelIndexesSetStepCheck(ModelCheckReporter reporter, size_t max_entities) {
  g_reporter = reporter;
  g_step_check_limit = max_entities;
}

void ModelIndexesStepCheck(HWND window) {
#ifndef NDEBUG
  if (!g_reporter || !window) return;
  auto it = g_windows.find(window);
  if (it != g_windows.end() && it->second.entities.prev.size() > g_step_check_limit) return;
  std::string problems = ModelIndexesCheck(window);
  std::istringstream lines(problems);
  for (std::string line; std::getline(lines, line);) g_reporter(line.c_str());
#else
  (void)window;
#endif
}
