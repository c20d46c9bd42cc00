// The index of each entity's attributes by name item and migration path.
#include "model/att_copy_index.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/memory.h"
#include "foundation/prefetch.h"
#include "kelvo/reset.h"
#include "model/att_namesakes.h"
#include "model/attribute.h"
#include "model/key_migration.h"
#include "model/lookups.h"
#include "model/model_indexes.h"
#include "state/current_window.h"

namespace {

// The hash of the empty path (AttPathHash("")).
constexpr uint64_t kEmptyPathHash = kAttPathHashStart;

// What an entry's hash mixes in of its name item, so that the copies of other keys that
// came along the same path (an entity holds many) fall elsewhere and a lookup meets only
// its own.
uint32_t item_mix(const AttNameDictItem* item) {
  uint64_t mixed = reinterpret_cast<uintptr_t>(item) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(mixed >> 32);
}

// The hash an entry keeps: its path's whole hash with its name item mixed in; the path's
// hash is the entry's hash with the item's mix taken out again.
uint32_t entry_hash(uint64_t path_hash, const AttNameDictItem* item) {
  return static_cast<uint32_t>(path_hash) ^ item_mix(item);
}

// One attribute as indexed: its record, name item, and the hash and short form of its path,
// in one cache line, so that a lookup confirms a match without reading the record (only a
// path without a short form is compared by its text).
struct alignas(64) Entry {
  AttributeRecord* att;
  const AttNameDictItem* item;
  uint32_t hash;
  PathKey key;
};
static_assert(sizeof(Entry) == 64);

Entry entry_of(AttributeRecord* att, uint64_t path_hash, const PathKey& key) {
  return {att, att->name_item, entry_hash(path_hash, att->name_item), key};
}

Entry entry_of_path(AttributeRecord* att) {
  // An owned record's, and a new copy's before the walk gives it its path: told by its
  // first byte, without measuring the text.
  if (!att->path || !*att->path) return entry_of(att, kEmptyPathHash, PathKey{});
  std::string_view path(att->path);
  uint64_t hash = 0;
  PathKey key;
  AttPathHashAndKey(path, &hash, &key);
  return entry_of(att, hash, key);
}

// The attributes given a position other than -1 since every attribute of the entity was
// known to hold -1, as many as this; one more and all of them are written again. A copy
// placed in a table takes its key's position until the walk takes every position of the
// table again, and a key of several columns places several: a dozen keep most tables known.
constexpr uint32_t kPlacedMax = 12;
static_assert(kPlacedMax <= UINT8_MAX);

// A slot of the order by hash: the entry's hash above its place among the entries.
uint64_t slot_of(uint32_t hash, uint32_t place) {
  return static_cast<uint64_t>(hash) << 32 | place;
}
uint32_t slot_hash(uint64_t slot) { return static_cast<uint32_t>(slot >> 32); }
uint32_t slot_place(uint64_t slot) { return static_cast<uint32_t>(slot); }

// The index of one entity, in one block: this header, two lines, the second read only where
// positions are given or taken; the list in its own order, each attribute's record and name
// item side by side (sixteen bytes an attribute), so that a pass looking for the attributes of
// a few items reads four to a line instead of every record, and finds the record before each
// one beside it (an attribute that goes leaves its slot empty, so that a deletion of several
// moves none of the others; an attribute linked just after an empty slot takes it, and the
// slots are closed up when they run out or the empty ones grow many; the order lies within
// its room with free slots on both sides, so that an attribute linked first or last takes
// one, and it is centred again when the side one needs runs out); the order of the
// entries by hash,
// eight bytes a slot side by side (a lookup goes straight to where its hash falls among
// them, as the hashes spread evenly, and steps from there to the first of that hash); the
// entries, a cache line each, in the order they came (a new one is added at the end and the
// last fills the place of one that goes, so that a change writes a few lines, not half the
// index); and their records' addresses side by side again, in the entries' order, for the
// passes that want every attribute (or look for one) without the rest of each entry.
struct alignas(64) EntityIndex {
  const EntityRecord* entity;     // the entity it was built for
  const AttributeRecord* header;  // the list header it was built for
  uint32_t size;
  uint32_t capacity;
  // While the entity's unplaced_generation is this generation: the attributes of its list
  // that may hold a position other than -1 (every other one holds -1). They are compared
  // with the list's before they are read, as one may have moved to another list.
  uint8_t placed_count;     // at most kPlacedMax
  uint8_t block_class : 7;  // of the arena below
  // The entry of the attribute linked last holds no slot yet: a new copy is linked before
  // the walk gives it its path, so that its slot is added once, under that path, instead of
  // under the empty path first and moved then. Every use of the index but that path's
  // change adds it first (built); the slots in use are size - 1 till then.
  uint8_t last_unfiled : 1;
  // Where the list order starts among its room of capacity slots: the slots before it are
  // free, so that an attribute linked first (as a migrated key's copies are) takes the one
  // just before instead of moving every other; at most kOrderBeginMax.
  uint16_t order_begin;
  // The slots of the list order in use, those of attributes gone (empty) among them.
  uint32_t order_size;
  AttributeRecord* placed[kPlacedMax];

  static constexpr uint32_t kOrderBeginMax = 0xFFFF;
  // The room of the list order, and the order itself within it.
  AttListSlot* order_room() { return reinterpret_cast<AttListSlot*>(this + 1); }
  AttListSlot* order() { return order_room() + order_begin; }
  // A capacity is a multiple of kCapacityStep, so that the list order's room and the slots by
  // hash fill whole lines and each array starts where the one before ends: finding one costs
  // a multiplication.
  static constexpr uint32_t kCapacityStep = 8;
  static_assert(sizeof(AttListSlot) == 16 && kCapacityStep * sizeof(uint64_t) % sizeof(Entry) == 0);
  uint64_t* slots() { return reinterpret_cast<uint64_t*>(order_room() + capacity); }
  Entry* entries() { return reinterpret_cast<Entry*>(slots() + capacity); }
  AttributeRecord** atts() { return reinterpret_cast<AttributeRecord**>(entries() + capacity); }

  // Whole lines, as the block is allocated in them.
  static size_t bytes(uint32_t capacity) {
    size_t used = sizeof(EntityIndex) + capacity * (sizeof(AttListSlot) + sizeof(uint64_t) +
                                                    sizeof(Entry) + sizeof(AttributeRecord*));
    return (used + alignof(EntityIndex) - 1) / alignof(EntityIndex) * alignof(EntityIndex);
  }
  static EntityIndex* make(const EntityRecord* entity, uint32_t capacity);

  // The first slot whose hash is not below hash: from where an even spread of the hashes
  // puts it, a few steps either way.
  uint32_t lower_bound(uint32_t hash) {
    const uint64_t* s = slots();
    uint64_t low = slot_of(hash, 0);
    uint32_t i = static_cast<uint32_t>((static_cast<uint64_t>(hash) * size) >> 32);
    while (i < size && s[i] < low) ++i;
    while (i > 0 && s[i - 1] >= low) --i;
    return i;
  }
  // The slot of the entry at place.
  uint32_t slot_at(uint32_t place) {
    uint64_t wanted = slot_of(entries()[place].hash, place);
    uint32_t i = lower_bound(entries()[place].hash);
    while (slots()[i] != wanted) ++i;
    return i;
  }
  // Where att stands among the entries, or size when it is not indexed; att is compared,
  // never read. Four addresses a step, as most are not att.
  uint32_t position_of(const AttributeRecord* att) {
    AttributeRecord** a = atts();
    uint32_t i = 0;
    for (; i + 4 <= size; i += 4)
      if ((a[i] == att) | (a[i + 1] == att) | (a[i + 2] == att) | (a[i + 3] == att)) break;
    while (i < size && a[i] != att) ++i;
    return i;
  }
  bool holds(const AttributeRecord* att) { return position_of(att) < size; }
  // Where att stands in the list order, or order_size when it is not there; att is compared,
  // never read. Four a step, as in position_of.
  uint32_t in_order(const AttributeRecord* att) {
    const AttListSlot* o = order();
    const uint32_t n = order_size;
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4)
      if ((o[i].att == att) | (o[i + 1].att == att) | (o[i + 2].att == att) | (o[i + 3].att == att))
        break;
    while (i < n && o[i].att != att) ++i;
    return i;
  }
  // att, just linked into the list and not in the order, takes its place there: before the
  // first record after it in the list that the order holds (the one right after it, unless
  // several were linked before the index was told), or at the end; in the empty slot just
  // before that place where there is one, else in a free slot before the order (first) or
  // after it (last), else the shorter side of the order moves one step to make room. Where
  // the side it needs has no free slot, the order is closed up and centred in its room.
  // held: the attributes the order holds.
  void order_put(AttributeRecord* att, uint32_t held) {
    uint32_t at = order_size;
    for (const AttributeRecord* next = att->next; next && at == order_size; next = next->next)
      at = in_order(next);
    AttListSlot* o = order();
    if (at > 0 && !o[at - 1].att) {
      o[at - 1] = {att, att->name_item};
    } else if (at == 0 && order_begin > 0) {
      --order_begin;
      o[-1] = {att, att->name_item};
      ++order_size;
    } else if (at == order_size && order_begin + order_size < capacity) {
      o[at] = {att, att->name_item};
      ++order_size;
    } else {
      insert_moving(att, at, held);
    }
  }
  // The same where the order has to move to make room at at.
  __attribute__((noinline)) void insert_moving(AttributeRecord* att, uint32_t at, uint32_t held) {
    AttListSlot* o = order();
    bool room_before = order_begin > 0;
    bool room_after = order_begin + order_size < capacity;
    if ((at == 0 && !room_before) || (at == order_size && !room_after) ||
        (!room_before && !room_after)) {
      // The index has room for one more attribute, so the order, closed up, leaves a slot.
      const AttributeRecord* before = at < order_size ? o[at].att : nullptr;
      centre(held);
      o = order();
      at = before ? in_order(before) : order_size;
      room_before = order_begin > 0;
      room_after = order_begin + order_size < capacity;
    }
    if (room_before && (at < order_size - at || !room_after)) {
      // Those before it move one step towards the front.
      --order_begin;
      --o;
      std::memmove(o, o + 1, at * sizeof(AttListSlot));
    } else {
      std::memmove(o + at + 1, o + at, (order_size - at) * sizeof(AttListSlot));
    }
    o[at] = {att, att->name_item};
    ++order_size;
  }
  // The order closed up and placed in the middle of its room, as much free before as after.
  // held: the attributes the order holds (without empty slots, it is as long).
  void centre(uint32_t held) {
    if (order_size != held) close_up();
    uint32_t begin = std::min((capacity - order_size) / 2, kOrderBeginMax);
    if (begin == order_begin) return;
    AttListSlot* to = order_room() + begin;
    std::memmove(static_cast<void*>(to), order(), order_size * sizeof(AttListSlot));
    order_begin = static_cast<uint16_t>(begin);
  }
  // att leaves the order, its slot empty (the last slots are given up); the slots are closed
  // up once the empty ones are more than a few and as many as a quarter of the attributes,
  // so that a pass over the order reads few beside those it wants.
  // slot: where att is thought to stand (kAttNoSlot: not known).
  void order_remove(const AttributeRecord* att, uint32_t slot = kAttNoSlot) {
    AttListSlot* o = order();
    uint32_t at = slot < order_size && o[slot].att == att ? slot : in_order(att);
    if (at == order_size) return;
    o[at] = {nullptr, nullptr};
    if (at + 1 == order_size)
      while (order_size > 0 && !o[order_size - 1].att) --order_size;
    uint32_t held = size - 1;  // once att's entry goes
    uint32_t empty = order_size - held;
    if (empty > 8 && empty > held / 4) close_up();
  }
  // The attributes of the order side by side again, no slot empty.
  void close_up() {
    AttListSlot* o = order();
    uint32_t kept = 0;
    for (uint32_t i = 0; i < order_size; ++i)
      if (o[i].att) o[kept++] = o[i];
    order_size = kept;
  }
  // The same for a live att, whose record names the place its index gave it: a record no
  // index holds (new, or taken out) is in none, and one whose place names it here is there;
  // only one whose place names another (another index took it since) is looked for.
  uint32_t place_of(const AttributeRecord* att) {
    uint32_t p = att->copy_index_place;
    if (p == 0) return size;
    if (p <= size && atts()[p - 1] == att) return p - 1;
    return position_of(att);
  }
  // The entry at place takes its record, which learns the place.
  void put(uint32_t place, const Entry& entry) {
    entries()[place] = entry;
    atts()[place] = entry.att;
    entry.att->copy_index_place = place + 1;
  }

  void add_slot(uint32_t hash, uint32_t place) {
    uint64_t slot = slot_of(hash, place);
    uint32_t i = lower_bound(hash);
    while (i < size && slots()[i] < slot) ++i;
    std::memmove(slots() + i + 1, slots() + i, (size - i) * sizeof(uint64_t));
    slots()[i] = slot;
  }
  void remove_slot(uint32_t i) {
    std::memmove(slots() + i, slots() + i + 1, (size - i - 1) * sizeof(uint64_t));
  }
  // With room for one more: the entry, its slot left for file_last.
  void append_unfiled(const Entry& entry) {
    put(size, entry);
    ++size;
    last_unfiled = true;
  }
  // The last entry takes its slot where it waits for one.
  void file_last() {
    if (last_unfiled) file_last_now();
  }
  [[gnu::noinline]] void file_last_now() {
    last_unfiled = false;
    uint32_t place = --size;  // the slots in use
    add_slot(entries()[place].hash, place);
    ++size;
  }
  // The slots in use.
  uint32_t filed() const { return size - last_unfiled; }
  // The record leaving learns it is in no index, so that a second removal, or its linking
  // into another list, searches none.
  void erase_at(uint32_t place) {
    atts()[place]->copy_index_place = 0;
    remove_slot(slot_at(place));
    --size;
    if (place == size) return;
    // The last entry takes the place: its slot names the place (its order stays).
    uint32_t moved = slot_at(size);
    put(place, entries()[size]);
    slots()[moved] = slot_of(entries()[place].hash, place);
    // Among slots of the same hash it may now stand out of order: it goes where it belongs.
    uint64_t slot = slots()[moved];
    uint32_t to = moved;
    while (to > 0 && slots()[to - 1] > slot) {
      slots()[to] = slots()[to - 1];
      --to;
    }
    slots()[to] = slot;
  }
  // The entry at place takes its new path and item, and its slot goes where its hash puts
  // it: the slots between its old and new standing move one step, once.
  void rehash(uint32_t place, const Entry& fresh) {
    Entry& e = entries()[place];
    if (e.hash != fresh.hash) {
      uint64_t* s = slots();
      uint32_t from = slot_at(place);
      uint64_t slot = slot_of(fresh.hash, place);
      // Where the slot stands once the old one is out: after every other slot below it.
      uint32_t to = lower_bound(fresh.hash);
      while (to < size && s[to] < slot) ++to;
      if (s[from] < slot) --to;
      if (to > from)
        std::memmove(s + from, s + from + 1, (to - from) * sizeof(uint64_t));
      else if (to < from)
        std::memmove(s + to + 1, s + to, (from - to) * sizeof(uint64_t));
      s[to] = slot;
    }
    e = fresh;
  }
  void forget_placed(const AttributeRecord* att) {
    for (uint32_t i = 0; i < placed_count; ++i)
      if (placed[i] == att) placed[i--] = placed[--placed_count];
  }
  bool sorted() { return std::is_sorted(slots(), slots() + filed()); }
};
static_assert(sizeof(EntityIndex) == 128);

// The blocks of the indexes, cut one after the other from chunks of 2 MB offered as huge
// pages, so that the indexes of a model lie together on few pages. Blocks come in classes of
// capacity, each about half as large again as the one before; a block freed goes to its class's
// list, and dropping every index starts the chunks over. An index too large for every class has a
// block of its own.
class IndexArena {
 public:
  static constexpr uint32_t kCapacities[] = {16,  24,  32,  48,  64,  96,  128,
                                             192, 256, 384, 512, 768, 1024};
  static constexpr uint32_t kClasses = sizeof kCapacities / sizeof kCapacities[0];
  static constexpr uint32_t kOwnBlock = kClasses;
  static constexpr bool multiples_of(uint32_t step) {
    for (uint32_t c : kCapacities)
      if (c % step) return false;
    return true;
  }

  // The class of the smallest capacity of at least this (kOwnBlock when none is).
  static uint32_t class_for(uint32_t capacity) {
    uint32_t c = 0;
    while (c < kClasses && kCapacities[c] < capacity) ++c;
    return c;
  }
  void* take(uint32_t klass, size_t bytes) {
    if (klass == kOwnBlock) return std::aligned_alloc(alignof(EntityIndex), bytes);
    if (void* block = free_[klass]) {
      free_[klass] = *static_cast<void**>(block);
      return block;
    }
    if (static_cast<size_t>(end_ - next_) < bytes && !next_chunk()) return nullptr;
    void* block = next_;
    next_ += bytes;
    return block;
  }
  void give(void* block, uint32_t klass) {
    if (klass == kOwnBlock) {
      std::free(block);
      return;
    }
    *static_cast<void**>(block) = free_[klass];
    free_[klass] = block;
  }
  // Every block is free again (the indexes are all dropped; blocks of their own are
  // freed by their owners).
  void start_over() {
    for (void*& list : free_) list = nullptr;
    used_ = 0;
    next_ = end_ = nullptr;
  }

 private:
  static constexpr size_t kChunk = size_t{2} << 20;
  bool next_chunk() {
    if (used_ == chunks_.size()) {
      // A chunk the pool's thread has faulted in ahead where it holds one, so that a
      // large model's first build does not wait for the kernel to clear it.
      void* chunk = mem_chunk_take();
      if (!chunk) return false;
      chunks_.push_back(chunk);
    }
    next_ = static_cast<char*>(chunks_[used_++]);
    end_ = next_ + kChunk;
    return true;
  }
  std::vector<void*> chunks_;  // kept for the next model once used
  size_t used_ = 0;
  char* next_ = nullptr;
  char* end_ = nullptr;
  void* free_[kClasses] = {};
};

static_assert(IndexArena::multiples_of(EntityIndex::kCapacityStep));

// Never destroyed: an index may be freed while the program ends.
IndexArena& g_arena = *new IndexArena;

EntityIndex* EntityIndex::make(const EntityRecord* entity, uint32_t capacity) {
  uint32_t klass = IndexArena::class_for(capacity);
  if (klass != IndexArena::kOwnBlock)
    capacity = IndexArena::kCapacities[klass];
  else
    capacity = (capacity + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
  void* block = g_arena.take(klass, bytes(capacity));
  if (!block) throw std::bad_alloc();
  auto* ix = static_cast<EntityIndex*>(block);
  ix->entity = entity;
  ix->header = entity->atts;
  ix->size = 0;
  ix->capacity = capacity;
  ix->placed_count = 0;
  ix->block_class = static_cast<uint8_t>(klass);
  ix->last_unfiled = false;
  ix->order_begin = 0;
  ix->order_size = 0;
  return ix;
}

void free_index(EntityIndex* ix) { g_arena.give(ix, ix->block_class); }

// The room an index is made with: enough for the attributes of most tables, as the copies
// migrated in come one by one and each growth writes the whole index again. Room not used
// is never written, nor fetched.
constexpr uint32_t kFirstCapacity = 48;

// Every attribute of the list in an index of room enough for some more.
EntityIndex* build_index(const EntityRecord* e) {
  uint32_t count = 0;
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) ++count;
  EntityIndex* ix = EntityIndex::make(e, std::max(kFirstCapacity, count + count / 4 + 4));
  // The order in the middle of its room, as copies come first and other attributes last.
  ix->order_begin =
      static_cast<uint16_t>(std::min((ix->capacity - count) / 2, EntityIndex::kOrderBeginMax));
  for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
    Entry entry = entry_of_path(a);
    ix->order()[ix->size] = {a, a->name_item};
    ix->slots()[ix->size] = slot_of(entry.hash, ix->size);
    ix->put(ix->size, entry);
    ++ix->size;
  }
  ix->order_size = ix->size;
  std::sort(ix->slots(), ix->slots() + ix->size);
  return ix;
}

std::unordered_map<const EntityRecord*, EntityIndex*> g_indexes;

// The generation of the indexes: dropping them all starts a new one, and what an entity
// record keeps of an older generation (its index, its unplaced attributes) no longer holds.
// Every index freed is first forgotten in its entity, so that an entity's index pointer of
// this generation is live.
uint32_t g_generation = 1;

// See AttIndexRemovals; it only ever grows, so that a count taken before a reset differs.
uint64_t g_removals = 0;

// Debug builds: the answers of AttIndexKnownUnplaced from the entity record that differ from
// the index's placed list.
uint64_t g_unplaced_differences = 0;

void drop_all() {
  for (auto& [entity, ix] : g_indexes)
    if (ix->block_class == IndexArena::kOwnBlock) free_index(ix);
  g_indexes.clear();
  g_arena.start_over();
  // An entity keeps its low 31 bits (see unplaced_word), of which 0 is a new record's.
  if ((++g_generation & 0x7FFFFFFFu) == 0) ++g_generation;
  KeyWalksForgetPlaced();  // nothing is known to hold -1 now
}

void reset_copy_indexes() {
  drop_all();
  g_unplaced_differences = 0;
}
const KvoResetRegistrar kReset(&reset_copy_indexes);

// What an entity record keeps of its attributes' positions (unplaced_generation): the low 31
// bits of the generation in which every attribute was last known to hold -1 but for those its
// index names as placed, with the high bit set while the index names any. So whether every
// attribute is known to hold -1 is read from the entity record alone, as the walks ask it of
// every entity they pass.
constexpr uint32_t kGenerationBits = 0x7FFFFFFFu;
constexpr uint32_t kAnyPlaced = 0x80000000u;
uint32_t unplaced_word(bool any_placed) {
  return (g_generation & kGenerationBits) | (any_placed ? kAnyPlaced : 0u);
}

bool unplaced_known(const EntityRecord* entity) {
  return (entity->unplaced_generation & kGenerationBits) == (g_generation & kGenerationBits);
}
// Whether the index names none as placed, with every other attribute known to hold -1.
bool none_placed_known(const EntityRecord* entity) {
  return entity->unplaced_generation == unplaced_word(false);
}
// The entity's word after its index's placed list has changed, while known.
void placed_changed(EntityRecord* entity, const EntityIndex* ix) {
  if (unplaced_known(entity)) entity->unplaced_generation = unplaced_word(ix->placed_count != 0);
}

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
  auto it = g_indexes.find(entity);
  if (it == g_indexes.end()) return;
  if (pointed(entity)) point(entity, nullptr);
  // The attributes it names as placed go with it.
  if (it->second->placed_count && unplaced_known(entity)) entity->unplaced_generation = 0;
  free_index(it->second);
  g_indexes.erase(it);
}

// The entity's index when one is built and still belongs to its list, its last entry perhaps
// without its slot.
[[gnu::noinline]] EntityIndex* built_as_is_looked_up(EntityRecord* entity) {
  if (!entity) return nullptr;
  EntityIndex* ix = pointed(entity);
  if (!ix) {
    auto it = g_indexes.find(entity);
    if (it == g_indexes.end()) return nullptr;
    ix = it->second;
    point(entity, ix);
  }
  if (ix->header != entity->atts) {
    erase_index(entity);
    return nullptr;
  }
  return ix;
}

// The index the entity record points at, of this generation, its own and of its list: what
// nearly every lookup of an entity finds, told inline; anything else is looked up.
inline EntityIndex* pointed_of_list(const EntityRecord* entity) {
  EntityIndex* ix = entity ? pointed(entity) : nullptr;
  return ix && ix->header == entity->atts ? ix : nullptr;
}

inline EntityIndex* built_as_is(EntityRecord* entity) {
  if (EntityIndex* ix = pointed_of_list(entity)) return ix;
  return built_as_is_looked_up(entity);
}

// The same with every entry in its slot.
inline EntityIndex* built(EntityRecord* entity) {
  EntityIndex* ix = built_as_is(entity);
  if (ix) ix->file_last();
  return ix;
}

inline EntityIndex* built_or_new(EntityRecord* entity) {
  EntityIndex* ix = built(entity);
  if (!ix) {
    ix = build_index(entity);
    g_indexes[entity] = ix;
    point(entity, ix);
  }
  return ix;
}

// Room for one more entry: the index moves to a block twice the size.
EntityIndex* with_room(EntityRecord* entity, EntityIndex* ix) {
  if (ix->size < ix->capacity) return ix;
  // The next class, or twice the room beyond them.
  bool own = ix->block_class == IndexArena::kOwnBlock;
  EntityIndex* more = EntityIndex::make(entity, own ? ix->capacity * 2 : ix->capacity + 1);
  more->header = ix->header;
  more->size = ix->size;
  more->placed_count = ix->placed_count;
  more->last_unfiled = ix->last_unfiled;
  std::memcpy(more->placed, ix->placed, sizeof ix->placed);
  more->order_size = ix->order_size;
  more->order_begin = static_cast<uint16_t>(
      std::min((more->capacity - ix->order_size) / 2, EntityIndex::kOrderBeginMax));
  std::memcpy(static_cast<void*>(more->order()), ix->order(), ix->order_size * sizeof(AttListSlot));
  std::memcpy(more->slots(), ix->slots(), ix->size * sizeof(uint64_t));
  std::memcpy(static_cast<void*>(more->entries()), ix->entries(), ix->size * sizeof(Entry));
  std::memcpy(more->atts(), ix->atts(), ix->size * sizeof(AttributeRecord*));
  free_index(ix);
  g_indexes[entity] = more;
  point(entity, more);
  return more;
}

// att, in the entity's list, may now hold a position other than -1.
void note_placed(EntityRecord* entity, AttributeRecord* att) {
  if (!unplaced_known(entity)) return;
  EntityIndex* ix = built(entity);
  // Every attribute was known to hold -1 till now (built may have dropped the index of an
  // older list, and with it what was known): the walks learn it no longer is.
  if (unplaced_known(entity) && (!ix || ix->placed_count == 0)) KeyWalksPlaced(entity);
  if (!ix || ix->placed_count == kPlacedMax) {
    entity->unplaced_generation = 0;
    return;
  }
  for (uint32_t i = 0; i < ix->placed_count; ++i)
    if (ix->placed[i] == att) return;
  ix->placed[ix->placed_count++] = att;
  placed_changed(entity, ix);
}

// A new name item of att, whose entry is at i, is taken into the list order (a new path
// alone leaves the order as it is).
void order_item(EntityIndex* ix, uint32_t i, const AttributeRecord* att,
                const AttNameDictItem* item) {
  if (item != ix->entries()[i].item)
    if (uint32_t at = ix->in_order(att); at < ix->order_size) ix->order()[at].item = item;
}

// The entry at i, att's, takes what it now holds.
void refile(EntityIndex* ix, uint32_t i, const AttributeRecord* att, const Entry& fresh) {
  order_item(ix, i, att, fresh.item);
  ix->rehash(i, fresh);
}

// Files the attribute's entry again under what it now holds, where its entity's index is
// built and holds it; the entry is made only then.
template <class MakeEntry>
void reindex(EntityRecord* entity, const AttributeRecord* att, MakeEntry make) {
  if (EntityIndex* ix = built(entity)) {
    uint32_t i = ix->place_of(att);
    if (i < ix->size) refile(ix, i, att, make());
  }
}

void index_path(AttributeRecord* att, uint64_t hash, const PathKey& key) {
  if (!att || !att->owner) return;
  EntityIndex* ix = built_as_is(att->owner);
  if (!ix) return;
  uint32_t i = ix->place_of(att);
  if (ix->last_unfiled && i + 1 == ix->size) {
    // The attribute linked last, its slot still to add: its entry takes the path (and its
    // item, in the list order too) and is filed once, under them.
    Entry fresh = entry_of(att, hash, key);
    order_item(ix, i, att, fresh.item);
    ix->entries()[i] = fresh;
    ix->file_last();
    return;
  }
  ix->file_last();
  if (i < ix->size) refile(ix, i, att, entry_of(att, hash, key));
}

}  // namespace

void AttIndexLinked(EntityRecord* entity, AttributeRecord* att) {
  if (!entity || !att) return;
  EntityIndex* ix = built(entity);
  uint32_t i = ix ? ix->place_of(att) : 0;
  // An index of the list that does not hold att says that att was not in the list (it is
  // new, or was unlinked before): the name index need not look for it.
  AttNamesakesLinked(entity, att, ix && i >= ix->size);
  if (ix) {
    if (i < ix->size) {
      // Linked again without an unlink: it has moved in the list.
      ix->rehash(i, entry_of_path(att));
      ix->order_remove(att);
      ix->order_put(att, ix->size - 1);
    } else {
      ix = with_room(entity, ix);
      ix->order_put(att, ix->size);
      ix->append_unfiled(entry_of_path(att));
    }
  }
  // The first attribute of a list that held none, which was known to hold no position.
  if (!unplaced_known(entity) && EntFirstAtt(entity) == att && !att->next) KeyWalksPlaced(entity);
  if (att->logical_pos != -1) note_placed(entity, att);
}

void AttIndexUnlinked(EntityRecord* entity, AttributeRecord* att) {
  AttIndexUnlinked(entity, att, kAttNoSlot);
}

void AttIndexUnlinked(EntityRecord* entity, AttributeRecord* att, uint32_t slot) {
  ++g_removals;
  if (!entity || !att) return;
  AttNamesakesUnlinked(entity, att);
  if (EntityIndex* ix = built(entity)) {
    uint32_t i = ix->place_of(att);
    if (i < ix->size) {
      ix->order_remove(att, slot);
      ix->erase_at(i);
    }
    ix->forget_placed(att);
    placed_changed(entity, ix);
  }
}

void AttIndexFetchUnlink(EntityRecord* entity, AttributeRecord* const* atts, size_t n, int step) {
  if (!entity || !atts) return;
  if (step == 0) {
    // Only the address is used: whether it is the entity's index is asked in the next step.
    if (entity->copy_index_generation == g_generation) PrefetchLine(entity->copy_index);
    return;
  }
  EntityIndex* ix = pointed(entity);
  if (!ix || ix->header != entity->atts || ix->size == 0) return;
  Entry* entries = ix->entries();
  const uint32_t last = ix->size - 1;
  if (step == 1) {
    PrefetchLine(&entries[last]);
    PrefetchLine(&ix->atts()[last]);
    for (size_t k = 0; k < n; ++k)
      if (uint32_t p = atts[k]->copy_index_place; p != 0 && p <= ix->size) {
        PrefetchLine(&entries[p - 1]);
        PrefetchLine(&ix->atts()[p - 1]);
      }
    return;
  }
  // From where lower_bound starts for the lowest hash to the end.
  uint32_t low = entries[last].hash;
  for (size_t k = 0; k < n; ++k)
    if (uint32_t p = atts[k]->copy_index_place; p != 0 && p <= ix->size)
      low = std::min(low, entries[p - 1].hash);
  const uint64_t* from = ix->slots() + ((low * uint64_t{ix->size}) >> 32);
  PrefetchBytes(from, static_cast<size_t>(ix->slots() + ix->size - from) * sizeof(uint64_t));
}

void AttIndexPathChanged(AttributeRecord* att) {
  if (!att) return;
  // A path written outside the walks (a hand edit, a paste, a repair) may no longer be the
  // one a migration would give: the copies no longer stand as migrated, so that the next
  // migration makes every copy instead of leaving out those it takes to be there.
  ModelCopiesLag(kvo_current_window());
  uint64_t hash = 0;
  PathKey key;
  AttPathHashAndKey(att->path ? att->path : "", &hash, &key);
  index_path(att, hash, key);
}

void AttIndexPathChanged(AttributeRecord* att, uint64_t hash, const PathKey& key) {
  index_path(att, hash, key);
}

void AttIndexItemChanged(EntityRecord* entity, AttributeRecord* att) {
  if (!entity || !att) return;
  reindex(entity, att, [&] { return entry_of_path(att); });
}

void AttIndexForget(EntityRecord* entity) {
  ++g_removals;
  AttNamesakesForget(entity);
  if (entity) erase_index(entity);
}

void AttIndexForgetAll(void) {
  ++g_removals;
  AttNamesakesForgetAll();
  drop_all();
}

bool AttIndexHolds(EntityRecord* entity, const AttributeRecord* att) {
  if (!entity || !entity->atts || !att) return false;
  return built_or_new(entity)->holds(att);
}

uint64_t AttIndexRemovals(void) { return g_removals; }

void AttIndexSetAllLogicalPositions(EntityRecord* entity, int16_t position) {
  if (!entity || !entity->atts) return;
  EntityIndex* ix = built_or_new(entity);
  AttributeRecord** atts = ix->atts();
  if (position == -1 && unplaced_known(entity)) {
    // Every other attribute holds -1 already: only those placed since are written, and
    // only while they are still of this list.
    for (uint32_t p = 0; p < ix->placed_count; ++p)
      if (ix->holds(ix->placed[p])) ix->placed[p]->logical_pos = -1;
    ix->placed_count = 0;
    placed_changed(entity, ix);
    return;
  }
  if (position != -1 && unplaced_known(entity) && ix->placed_count == 0) KeyWalksPlaced(entity);
  for (uint32_t i = 0; i < ix->size; ++i) __builtin_prefetch(&atts[i]->logical_pos, 1);
  for (uint32_t i = 0; i < ix->size; ++i) atts[i]->logical_pos = position;
  ix->placed_count = 0;
  entity->unplaced_generation = position == -1 ? unplaced_word(false) : 0;
}

void AttIndexAtts(EntityRecord* entity, std::vector<AttributeRecord*>* out) {
  if (!entity || !entity->atts || !out) return;
  // No index is built for this: an entity without one (about to be freed, or not looked
  // up yet) has its list walked.
  if (EntityIndex* ix = built(entity)) {
    out->insert(out->end(), ix->atts(), ix->atts() + ix->size);
    return;
  }
  for (AttributeRecord* a = entity->atts->next; a; a = a->next) out->push_back(a);
}

void AttIndexFetchListOrder(const EntityRecord* entity) {
  if (!entity) return;
  EntityIndex* ix = pointed(entity);
  if (!ix || ix->header != entity->atts) return;
  PrefetchBytes(ix->order(), ix->order_size * sizeof(AttListSlot));
}

const AttListSlot* AttIndexListOrder(EntityRecord* entity, uint32_t* size) {
  EntityIndex* ix = entity && entity->atts ? built(entity) : nullptr;
  if (!ix) return nullptr;
  *size = ix->order_size;
  return ix->order();
}

void AttIndexListReordered(EntityRecord* entity) {
  EntityIndex* ix = entity ? built(entity) : nullptr;
  if (!ix) return;
  // The same attributes in another order: the list is taken again as it stands (an index
  // whose count the list no longer has is dropped, to be built again at its next use).
  AttListSlot* order = ix->order();
  const uint32_t size = ix->size;
  uint32_t n = 0;
  AttributeRecord* a = EntFirstAtt(entity);
  for (; a && n < size; a = a->next) order[n++] = {a, a->name_item};
  ix->order_size = n;
  if (a || n != size) erase_index(entity);
}

void AttIndexPositionsPlaced(EntityRecord* entity) {
  if (!entity) return;
  if (AttIndexKnownUnplaced(entity)) KeyWalksPlaced(entity);
  entity->unplaced_generation = 0;
}

bool AttIndexKnownUnplaced(EntityRecord* entity) {
  if (!entity) return true;
  // The entity record's word knows the index's placed list (see unplaced_word), and an index
  // of an older list, dropped at its next use, goes with what it knew only where it named
  // some as placed: neither the index nor the list header is read.
  bool known = none_placed_known(entity) || !EntFirstAtt(entity);  // or no attribute at all
#ifndef NDEBUG
  // The answer from the index, as its placed list stands (without dropping an index of an
  // older list, whose placed ones go with it).
  bool read = !EntFirstAtt(entity);
  if (!read && unplaced_known(entity)) {
    auto it = g_indexes.find(entity);
    read = it == g_indexes.end() || it->second->placed_count == 0;
  }
  if (read != known) ++g_unplaced_differences;
#endif
  return known;
}

void AttIndexSetPosition(AttributeRecord* att, int16_t position) {
  if (!att || att->logical_pos == position) return;
  att->logical_pos = position;
  if (!att->owner) return;
  if (position != -1) {
    // Most positions are given where none is known to hold -1 (numbering after a sort).
    if (unplaced_known(att->owner)) note_placed(att->owner, att);
    return;
  }
  // Back at -1 (a walk gives its key's root a position and takes it again): the next reset
  // of every position need not write it, nor fetch its record.
  if (unplaced_known(att->owner))
    if (EntityIndex* ix = built(att->owner)) {
      ix->forget_placed(att);
      placed_changed(att->owner, ix);
    }
}

namespace {

// The short form of a path (PathKey::of) and, when hashed, its hash (AttPathHash) in one
// pass over the text, the form's bytes written as each step's digits end: the walks ask for
// the forms of long paths, every step a dot and a few digits. The hash takes every byte,
// the form stops at the first that leaves it without one.
template <bool kHashed>
PathKey read_path(std::string_view path, uint32_t* hash) {
  PathKey key;
  uint32_t h = kAttPathHashStart;
  const auto* p = reinterpret_cast<const unsigned char*>(path.data());
  const unsigned char* end = p + path.size();
  uint32_t size = 0;
  bool known = true;
  while (known && p != end) {
    // A dot, then one to nine digits, the first not a zero unless it stands alone.
    if constexpr (kHashed) h = (h ^ *p) * kAttPathHashPrime;
    if (*p++ != '.') {
      known = false;
      break;
    }
    const unsigned char* digits = p;
    const unsigned char* limit = end - p > 10 ? p + 10 : end;
    uint64_t id = 0;
    for (unsigned d; p != limit && (d = *p - 48u) < 10; ++p) {
      if constexpr (kHashed) h = (h ^ *p) * kAttPathHashPrime;
      id = id * 10 + d;
    }
    ptrdiff_t count = p - digits;
    if (count == 0 || count > 9 || (count > 1 && *digits == '0')) {
      known = false;
      break;
    }
    for (; known && id >= 0x80; id >>= 7) {
      if (size + 1 >= PathKey::kBytes)
        known = false;
      else
        key.bytes[size++] = static_cast<uint8_t>(id | 0x80);
    }
    if (known && size == PathKey::kBytes) known = false;
    if (known) key.bytes[size++] = static_cast<uint8_t>(id);
  }
  if constexpr (kHashed) {
    for (; p != end; ++p) h = (h ^ *p) * kAttPathHashPrime;
    *hash = h;
  }
  if (!known) return PathKey::none();
  key.size = static_cast<uint8_t>(size);
  return key;
}

}  // namespace

PathKey PathKey::of(std::string_view path) { return read_path<false>(path, nullptr); }

void AttPathHashAndKey(std::string_view path, uint64_t* hash, PathKey* key) {
  uint32_t h = 0;
  *key = read_path<true>(path, &h);
  *hash = h;
}

uint64_t AttPathHashExtend(uint64_t hash, std::string_view more) {
  auto h = static_cast<uint32_t>(hash);
  for (char c : more) h = (h ^ static_cast<unsigned char>(c)) * kAttPathHashPrime;
  return h;
}

void AttIndexFetchPathForms(const EntityRecord* entity, const AttributeRecord* att) {
  if (!entity || !att) return;
  if (att->path) __builtin_prefetch(att->path);
  // And the line of the record holding its entity, which giving the key its position reads
  // next.
  PrefetchLine(&att->owner);
  EntityIndex* ix = pointed(entity);
  uint32_t p = att->copy_index_place;
  if (ix && p != 0 && p <= ix->capacity) __builtin_prefetch(&ix->entries()[p - 1]);
}

bool AttIndexPathForms(const AttributeRecord* att, uint64_t* hash, PathKey* key) {
  return att && AttIndexPathForms(att->owner, att, hash, key);
}

bool AttIndexPathForms(EntityRecord* entity, const AttributeRecord* att, uint64_t* hash,
                       PathKey* key) {
  if (!entity || !att) return false;
  EntityIndex* ix = built(entity);
  uint32_t p = att->copy_index_place;
  if (!ix || p == 0 || p > ix->size) return false;
  // The entry names its record itself: one line read.
  const Entry& e = ix->entries()[p - 1];
  if (e.att != att) return false;
  *hash = e.hash ^ item_mix(e.item);
  *key = e.key;
  return true;
}

uint64_t AttPathHash(std::string_view path) { return AttPathHashExtend(kEmptyPathHash, path); }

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
  uint32_t h = entry_hash(hash, item);
  const uint64_t* slots = ix->slots();
  for (uint32_t i = ix->lower_bound(h); i < ix->size && slot_hash(slots[i]) == h; ++i) {
    const Entry& e = ix->entries()[slot_place(slots[i])];
    if (e.item != item) continue;
    // Two paths with a short form are equal when their forms are; one with a form and one
    // without never are; two without are compared by their texts.
    if (e.key.known() != key.known()) continue;
    if (key.known() ? !e.key.same(key) : std::string_view(e.att->path ? e.att->path : "") != path)
      continue;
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
  if (g_unplaced_differences)
    problems << "copy index: whether all positions are known -1 read apart from its list\n";
  for (EntityRecord* entity = DiagramFirstEntity(window); entity; entity = entity->next) {
    auto it = g_indexes.find(entity);
    EntityIndex* ix = it == g_indexes.end() ? nullptr : it->second;
    EntityIndex* filed = ix;
    if (EntityIndex* at = pointed(entity); at && at != ix)
      problems << "entity " << entity->id << ": points at a copy index not its own\n";
    if (ix && ix->header != entity->atts) ix = nullptr;  // dropped at its next use
    if (unplaced_known(entity)) {
      for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
        bool named = false;
        for (uint32_t p = 0; ix && p < ix->placed_count; ++p) named |= ix->placed[p] == a;
        if (a->logical_pos != -1 && !named) {
          problems << "entity " << entity->id
                   << ": an attribute holds a logical position where all stand unplaced\n";
          break;
        }
      }
      if (ix && ix->placed_count > kPlacedMax)
        problems << "entity " << entity->id << ": copy index names too many placed\n";
      // The entity record's word against the placed list it stands for.
      if (none_placed_known(entity) != (!filed || filed->placed_count == 0))
        problems << "entity " << entity->id << ": knows a placed list its index does not hold\n";
    }
    if (!ix) continue;
    if (!ix->sorted())
      problems << "entity " << entity->id << ": copy index out of the order of its hashes\n";
    uint32_t count = 0;
    for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) ++count;
    if (ix->size != count)
      problems << "entity " << entity->id << ": copy index holds " << ix->size
               << " attributes, list " << count << "\n";
    std::vector<bool> named(ix->size);
    for (uint32_t i = 0; i < ix->filed(); ++i) {
      uint32_t place = slot_place(ix->slots()[i]);
      if (place >= ix->size || named[place] ||
          ix->entries()[place].hash != slot_hash(ix->slots()[i]))
        problems << "entity " << entity->id << ": copy index slot " << i
                 << " names no entry of its hash\n";
      else
        named[place] = true;
    }
    // Each entry but one waiting for its slot (the last) is named by a slot.
    for (uint32_t i = 0; i < ix->size; ++i)
      if (!named[i] && !(ix->last_unfiled && i + 1 == ix->size))
        problems << "entity " << entity->id << ": copy index entry " << i << " has no slot\n";
    for (uint32_t i = 0; i < ix->size; ++i)
      if (ix->entries()[i].att != ix->atts()[i] || ix->atts()[i]->copy_index_place != i + 1)
        problems << "entity " << entity->id << ": copy index entry " << i
                 << " out of step with its record\n";
    // The list order, its empty slots passed, as a walk along the list reads it, with each
    // name item.
    const AttListSlot* order = ix->order();
    uint32_t at = 0, held = 0;
    if (ix->order_begin + ix->order_size > ix->capacity ||
        (ix->order_size && !order[ix->order_size - 1].att))
      problems << "entity " << entity->id << ": copy index list order of a wrong size\n";
    bool apart = false;
    for (AttributeRecord* a = EntFirstAtt(entity); a && !apart; a = a->next, ++at, ++held) {
      while (at < ix->order_size && !order[at].att) ++at;
      apart = at == ix->order_size || order[at].att != a || order[at].item != a->name_item;
    }
    while (!apart && at < ix->order_size) apart = order[at++].att != nullptr;
    if (apart)
      problems << "entity " << entity->id << ": copy index holds the list order apart from "
               << "the list from attribute " << held << "\n";
    for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next) {
      Entry fresh = entry_of_path(a);
      uint32_t i = ix->position_of(a);
      const Entry* held = i < ix->size ? &ix->entries()[i] : nullptr;
      if (!held || held->hash != fresh.hash || held->item != fresh.item ||
          held->key.known() != fresh.key.known() ||
          (fresh.key.known() && !held->key.same(fresh.key)))
        problems << "entity " << entity->id
                 << ": copy index misses an attribute, its path or its name item\n";
    }
  }
  return problems.str();
}
