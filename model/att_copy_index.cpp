// The index of each entity's attributes by name item and migration path.
#include "model/att_copy_index.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "kelvo/reset.h"
#include "model/attribute.h"
#include "model/lookups.h"

namespace {

uint64_t path_hash(const char* path) { return AttPathHash(path ? path : ""); }

// One attribute as indexed: the hash of its path when it was indexed. An entity holds a
// few dozen attributes; its entries are kept in the order of their hashes, so that a
// lookup is a binary search over these small entries (a record is read only when the
// hash matches; its item is read there, so that an item given by hand is seen).
struct Entry {
  uint64_t hash;
  AttributeRecord* att;
};

bool hash_below(const Entry& a, const Entry& b) { return a.hash < b.hash; }

struct EntityIndex {
  const AttributeRecord* header = nullptr;  // the list header it was built for
  std::vector<Entry> entries;               // by hash

  void build(const EntityRecord* entity) {
    header = entity->atts;
    entries.clear();
    for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
      entries.push_back({path_hash(a->path), a});
    std::sort(entries.begin(), entries.end(), hash_below);
  }
  Entry* entry_of(const AttributeRecord* att) {
    for (Entry& e : entries)
      if (e.att == att) return &e;
    return nullptr;
  }
  void insert(Entry entry) {
    entries.insert(std::upper_bound(entries.begin(), entries.end(), entry, hash_below), entry);
  }
  void erase(Entry* entry) { entries.erase(entries.begin() + (entry - entries.data())); }
  // The entry of att (when it has one) goes where its new hash puts it.
  void rehash(Entry* entry, uint64_t hash) {
    if (entry->hash == hash) return;
    AttributeRecord* att = entry->att;
    erase(entry);
    insert({hash, att});
  }
  bool sorted() const { return std::is_sorted(entries.begin(), entries.end(), hash_below); }
};

std::unordered_map<const EntityRecord*, EntityIndex> g_indexes;

// The indexes found last, by where their entity lies: a migration walks a few dozen
// entities up and down the tree and asks for each one's index several times, and a slot
// here costs one read where the map costs several. The map's elements stay where they are
// until erased, and every erase forgets its entity here.
struct Found {
  const EntityRecord* entity;
  EntityIndex* index;
};
constexpr int kFoundBits = 10;
Found g_found[size_t{1} << kFoundBits];

Found& found_slot(const EntityRecord* entity) {
  uint64_t key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(entity)) >> 4;
  return g_found[(key * 0x9E3779B97F4A7C15ull) >> (64 - kFoundBits)];
}

void forget_found(const EntityRecord* entity) {
  Found& slot = found_slot(entity);
  if (slot.entity == entity) slot = {};
}

void forget_all_found() {
  for (Found& slot : g_found) slot = {};
}

void reset_copy_indexes() {
  g_indexes.clear();
  forget_all_found();
}
const KvoResetRegistrar kReset(&reset_copy_indexes);

// The entity's index when one is built and still belongs to its list.
EntityIndex* built(const EntityRecord* entity) {
  if (!entity) return nullptr;
  Found& slot = found_slot(entity);
  EntityIndex* ix = nullptr;
  if (slot.entity == entity) {
    ix = slot.index;
  } else {
    auto it = g_indexes.find(entity);
    if (it == g_indexes.end()) return nullptr;
    ix = &it->second;
  }
  if (ix->header != entity->atts) {
    g_indexes.erase(entity);
    forget_found(entity);
    return nullptr;
  }
  slot = {entity, ix};
  return ix;
}

}  // namespace

void AttIndexLinked(EntityRecord* entity, AttributeRecord* att) {
  if (!entity || !att) return;
  if (EntityIndex* ix = built(entity)) {
    if (Entry* e = ix->entry_of(att))
      ix->rehash(e, path_hash(att->path));
    else
      ix->insert({path_hash(att->path), att});
  }
}

void AttIndexUnlinked(EntityRecord* entity, AttributeRecord* att) {
  if (!entity || !att) return;
  if (EntityIndex* ix = built(entity))
    if (Entry* e = ix->entry_of(att)) ix->erase(e);
}

void AttIndexPathChanged(AttributeRecord* att) {
  if (!att || !att->owner) return;
  if (EntityIndex* ix = built(att->owner))
    if (Entry* e = ix->entry_of(att)) ix->rehash(e, path_hash(att->path));
}

void AttIndexForget(const EntityRecord* entity) {
  g_indexes.erase(entity);
  forget_found(entity);
}

void AttIndexForgetAll(void) {
  g_indexes.clear();
  forget_all_found();
}

namespace {
EntityIndex* built_or_new(EntityRecord* entity) {
  EntityIndex* ix = built(entity);
  if (!ix) {
    ix = &g_indexes[entity];
    ix->build(entity);
    found_slot(entity) = {entity, ix};
  }
  return ix;
}
}  // namespace

bool AttIndexHolds(EntityRecord* entity, const AttributeRecord* att) {
  if (!entity || !entity->atts || !att) return false;
  return built_or_new(entity)->entry_of(att) != nullptr;
}

void AttIndexSetAllLogicalPositions(EntityRecord* entity, int16_t position) {
  if (!entity || !entity->atts) return;
  for (const Entry& e : built_or_new(entity)->entries) e.att->logical_pos = position;
}

uint64_t AttPathHashExtend(uint64_t hash, std::string_view more) {
  for (char c : more) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ull;
  return hash;
}

uint64_t AttPathHash(std::string_view path) {
  return AttPathHashExtend(0xCBF29CE484222325ull, path);
}

CopyLookup EntFindCopyIndexed(EntityRecord* entity, const AttNameDictItem* item,
                              std::string_view path, AttributeRecord** found) {
  return EntFindCopyIndexed(entity, item, path, AttPathHash(path), found);
}

CopyLookup EntFindCopyIndexed(EntityRecord* entity, const AttNameDictItem* item,
                              std::string_view path, uint64_t hash, AttributeRecord** found) {
  *found = nullptr;
  if (!entity || !entity->atts) return CopyLookup::None;
  EntityIndex* ix = built_or_new(entity);
  int matches = 0;
  auto first =
      std::lower_bound(ix->entries.begin(), ix->entries.end(), Entry{hash, nullptr}, hash_below);
  for (auto it = first; it != ix->entries.end() && it->hash == hash; ++it) {
    const Entry& e = *it;
    if (e.att->name_item != item) continue;
    if (std::string_view(e.att->path ? e.att->path : "") != path) continue;
    if (++matches > 1) {
      *found = nullptr;
      return CopyLookup::Several;
    }
    *found = e.att;
  }
  return matches ? CopyLookup::One : CopyLookup::None;
}

std::string AttIndexesCheck(HWND window) {
  std::ostringstream problems;
  for (EntityRecord* entity = DiagramFirstEntity(window); entity; entity = entity->next) {
    auto it = g_indexes.find(entity);
    if (it == g_indexes.end() || it->second.header != entity->atts) continue;
    EntityIndex fresh;
    fresh.build(entity);
    EntityIndex& ix = it->second;
    if (!ix.sorted())
      problems << "entity " << entity->id << ": copy index out of the order of its hashes\n";
    if (ix.entries.size() != fresh.entries.size())
      problems << "entity " << entity->id << ": copy index holds " << ix.entries.size()
               << " attributes, list " << fresh.entries.size() << "\n";
    for (const Entry& e : fresh.entries) {
      Entry* held = ix.entry_of(e.att);
      if (!held || held->hash != e.hash)
        problems << "entity " << entity->id << ": copy index misses an attribute or its path\n";
    }
  }
  // Every index found last is the map's own index of its entity.
  for (const Found& slot : g_found) {
    if (!slot.entity) continue;
    auto it = g_indexes.find(slot.entity);
    if (it == g_indexes.end() || &it->second != slot.index)
      problems << "copy index: an entity found last has no index of its own there\n";
  }
  return problems.str();
}
