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
#include "model/att_namesakes.h"
#include "model/attribute.h"
#include "model/lookups.h"

namespace {

// The part of a path's hash an entry keeps: its high half, which spreads as evenly.
uint32_t entry_hash(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }

// One attribute as indexed: the hash and short form of its path when it was indexed. An
// entity holds a few dozen attributes; its entries are kept in the order of their hashes,
// so that a lookup goes straight to where the hash falls among them (the hashes spread
// evenly) and steps from there to the first entry of that hash. The short form confirms a
// match in the entry itself; a record is read only when its path matches, and its item is
// read there, so that an item given by hand is seen. Two entries fill one cache line.
struct Entry {
  AttributeRecord* att;
  uint32_t hash;
  PathKey key;
};
static_assert(sizeof(Entry) == 32);

Entry entry_of_path(AttributeRecord* att) {
  std::string_view path(att->path ? att->path : "");
  return {att, entry_hash(AttPathHash(path)), PathKey::of(path)};
}

bool hash_below(const Entry& a, const Entry& b) { return a.hash < b.hash; }

// The entries of one entity, held in the index itself up to the size of a usual table, so
// that a lookup reads the index and the entries it needs side by side instead of chasing
// a second block; more go to the heap.
class Entries {
 public:
  Entries() = default;
  Entries(const Entries&) = delete;
  Entries& operator=(const Entries&) = delete;
  ~Entries() {
    if (data_ != local_) delete[] data_;
  }

  Entry* begin() { return data_; }
  Entry* end() { return data_ + size_; }
  const Entry* begin() const { return data_; }
  const Entry* end() const { return data_ + size_; }
  Entry* data() { return data_; }
  size_t size() const { return size_; }
  void clear() { size_ = 0; }
  void push_back(Entry entry) {
    if (size_ == capacity_) grow();
    data_[size_++] = entry;
  }
  void insert(Entry* at, Entry entry) {
    size_t i = static_cast<size_t>(at - data_);
    if (size_ == capacity_) grow();
    std::memmove(data_ + i + 1, data_ + i, (size_ - i) * sizeof(Entry));
    data_[i] = entry;
    ++size_;
  }
  void erase(Entry* at) {
    size_t i = static_cast<size_t>(at - data_);
    std::memmove(data_ + i, data_ + i + 1, (size_ - i - 1) * sizeof(Entry));
    --size_;
  }
  // The first entry whose hash is not below hash: from where an even spread of the hashes
  // puts it, a few steps either way.
  Entry* lower_bound(uint32_t hash) {
    if (size_ == 0) return data_;
    size_t i = static_cast<size_t>((static_cast<uint64_t>(hash) * size_) >> 32);
    while (i < size_ && data_[i].hash < hash) ++i;
    while (i > 0 && data_[i - 1].hash >= hash) --i;
    return data_ + i;
  }

 private:
  static constexpr uint32_t kLocal = 28;
  void grow() {
    uint32_t capacity = capacity_ * 2;
    Entry* more = new Entry[capacity];
    std::memcpy(more, data_, size_ * sizeof(Entry));
    if (data_ != local_) delete[] data_;
    data_ = more;
    capacity_ = capacity;
  }
  Entry* data_ = local_;
  uint32_t size_ = 0;
  uint32_t capacity_ = kLocal;
  Entry local_[kLocal];
};

struct EntityIndex {
  const EntityRecord* entity = nullptr;     // the entity it was built for
  const AttributeRecord* header = nullptr;  // the list header it was built for
  Entries entries;                          // by hash

  void build(const EntityRecord* e) {
    entity = e;
    header = e->atts;
    entries.clear();
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) entries.push_back(entry_of_path(a));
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
  void erase(Entry* entry) { entries.erase(entry); }
  // The entry of att (when it has one) takes its new path and goes where its hash puts it.
  void rehash(Entry* entry, const Entry& fresh) {
    if (entry->hash == fresh.hash) {
      entry->key = fresh.key;
      return;
    }
    erase(entry);
    insert(fresh);
  }
  bool sorted() const { return std::is_sorted(entries.begin(), entries.end(), hash_below); }
};

std::unordered_map<const EntityRecord*, EntityIndex> g_indexes;

// The generation of the indexes: dropping them all starts a new one, and what an entity
// record keeps of an older generation (its index, its unplaced attributes) no longer holds.
// The map's elements stay where they are until erased, and every erase of one index
// forgets it in its entity, so that an entity's index pointer of this generation is live.
uint32_t g_generation = 1;

void drop_all() {
  g_indexes.clear();
  ++g_generation;
}

void reset_copy_indexes() { drop_all(); }
const KvoResetRegistrar kReset(&reset_copy_indexes);

// The index the entity record points at when it is of this generation and its own (a copy
// of a record made for drawing points at the original's).
EntityIndex* pointed(const EntityRecord* entity) {
  if (entity->copy_index_generation != g_generation || !entity->copy_index) return nullptr;
  auto* ix = static_cast<EntityIndex*>(entity->copy_index);
  return ix->entity == entity ? ix : nullptr;
}

void point(EntityRecord* entity, EntityIndex* ix) {
  entity->copy_index = ix;
  entity->copy_index_generation = ix ? g_generation : 0;
}

void erase_index(EntityRecord* entity) {
  if (pointed(entity)) point(entity, nullptr);
  g_indexes.erase(entity);
}

// The entity's index when one is built and still belongs to its list.
EntityIndex* built(EntityRecord* entity) {
  if (!entity) return nullptr;
  EntityIndex* ix = pointed(entity);
  if (!ix) {
    auto it = g_indexes.find(entity);
    if (it == g_indexes.end()) return nullptr;
    ix = &it->second;
    point(entity, ix);
  }
  if (ix->header != entity->atts) {
    erase_index(entity);
    return nullptr;
  }
  return ix;
}

}  // namespace

void AttIndexLinked(EntityRecord* entity, AttributeRecord* att) {
  if (!entity || !att) return;
  AttNamesakesLinked(entity, att);
  AttIndexPositionsPlaced(entity);
  if (EntityIndex* ix = built(entity)) {
    if (Entry* e = ix->entry_of(att))
      ix->rehash(e, entry_of_path(att));
    else
      ix->insert(entry_of_path(att));
  }
}

void AttIndexUnlinked(EntityRecord* entity, AttributeRecord* att) {
  if (!entity || !att) return;
  AttNamesakesUnlinked(entity, att);
  if (EntityIndex* ix = built(entity))
    if (Entry* e = ix->entry_of(att)) ix->erase(e);
}

void AttIndexPathChanged(AttributeRecord* att) {
  if (!att || !att->owner) return;
  if (EntityIndex* ix = built(att->owner))
    if (Entry* e = ix->entry_of(att)) ix->rehash(e, entry_of_path(att));
}

void AttIndexPathChanged(AttributeRecord* att, uint64_t hash, const PathKey& key) {
  if (!att || !att->owner) return;
  if (EntityIndex* ix = built(att->owner))
    if (Entry* e = ix->entry_of(att)) ix->rehash(e, Entry{att, entry_hash(hash), key});
}

void AttIndexForget(EntityRecord* entity) {
  AttNamesakesForget(entity);
  if (entity) erase_index(entity);
}

void AttIndexForgetAll(void) {
  AttNamesakesForgetAll();
  drop_all();
}

namespace {
EntityIndex* built_or_new(EntityRecord* entity) {
  EntityIndex* ix = built(entity);
  if (!ix) {
    ix = &g_indexes[entity];
    ix->build(entity);
    point(entity, ix);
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
  // Once every attribute holds -1, they are not written again (nor even fetched) until
  // one is given a position or joins the list.
  bool unplaced = position == -1;
  if (unplaced && entity->unplaced_generation == g_generation) return;
  for (const Entry& e : built_or_new(entity)->entries) e.att->logical_pos = position;
  entity->unplaced_generation = unplaced ? g_generation : 0;
}

void AttIndexAtts(EntityRecord* entity, std::vector<AttributeRecord*>* out) {
  if (!entity || !entity->atts || !out) return;
  // No index is built for this: an entity without one (about to be freed, or not looked
  // up yet) has its list walked.
  if (EntityIndex* ix = built(entity)) {
    for (const Entry& e : ix->entries) out->push_back(e.att);
    return;
  }
  for (AttributeRecord* a = entity->atts->next; a; a = a->next) out->push_back(a);
}

void AttIndexPositionsPlaced(EntityRecord* entity) {
  if (entity) entity->unplaced_generation = 0;
}

void AttIndexSetPosition(AttributeRecord* att, int16_t position) {
  if (!att || att->logical_pos == position) return;
  att->logical_pos = position;
  if (position != -1) AttIndexPositionsPlaced(att->owner);
}

PathKey PathKey::of(std::string_view path) {
  PathKey key;
  const char* p = path.data();
  const char* end = p + path.size();
  while (p != end && key.known()) {
    // A dot, then one to nine digits, the first not a zero unless it stands alone.
    if (*p++ != '.') {
      key.size = kNone;
      break;
    }
    const char* digits = p;
    uint64_t id = 0;
    while (p != end && static_cast<unsigned>(*p - '0') < 10 && p - digits < 10)
      id = id * 10 + static_cast<unsigned>(*p++ - '0');
    ptrdiff_t count = p - digits;
    if (count == 0 || count > 9 || (count > 1 && *digits == '0')) {
      key.size = kNone;
      break;
    }
    key.push(static_cast<int64_t>(id));
  }
  return key;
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
  return EntFindCopyIndexed(entity, item, path, hash, PathKey::of(path), found);
}

CopyLookup EntFindCopyIndexed(EntityRecord* entity, const AttNameDictItem* item,
                              std::string_view path, uint64_t hash, const PathKey& key,
                              AttributeRecord** found) {
  *found = nullptr;
  if (!entity || !entity->atts) return CopyLookup::None;
  EntityIndex* ix = built_or_new(entity);
  int matches = 0;
  uint32_t h = entry_hash(hash);
  for (Entry* it = ix->entries.lower_bound(h); it != ix->entries.end() && it->hash == h; ++it) {
    const Entry& e = *it;
    // Two paths with a short form are equal when their forms are; one with a form and one
    // without never are; two without are compared by their texts.
    if (e.key.known() != key.known()) continue;
    if (key.known() ? !e.key.same(key) : std::string_view(e.att->path ? e.att->path : "") != path)
      continue;
    if (e.att->name_item != item) continue;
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
    if (entity->unplaced_generation == g_generation)
      for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next)
        if (a->logical_pos != -1) {
          problems << "entity " << entity->id
                   << ": an attribute holds a logical position where all stand unplaced\n";
          break;
        }
    if (EntityIndex* ix = pointed(entity)) {
      auto it = g_indexes.find(entity);
      if (it == g_indexes.end() || &it->second != ix)
        problems << "entity " << entity->id << ": points at a copy index not its own\n";
    }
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
      if (!held || held->hash != e.hash || held->key.known() != e.key.known() ||
          (e.key.known() && !held->key.same(e.key)))
        problems << "entity " << entity->id << ": copy index misses an attribute or its path\n";
    }
  }
  return problems.str();
}
