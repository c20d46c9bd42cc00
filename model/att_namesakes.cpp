// The index of each entity's attributes by name.
#include "model/att_namesakes.h"

#include <algorithm>
#include <sstream>
#include <unordered_map>

#include "domains/coldom_read.h"
#include "domains/coldom_value_index.h"
#include "foundation/prefetch.h"
#include "kelvo/reset.h"
#include "model/attribute.h"
#include "model/lookups.h"
#include "model/model_text.h"

namespace {

// The attributes with kept names in a table of open addressing, so that a lookup, a new
// attribute and one gone each touch the slot where the name falls and the few after it;
// the others beside it, few, are read again at each lookup. A slot is one word: the
// record's address with 16 bits of its name's hash above it (user addresses leave the top
// 16 bits free; a record whose address does not is kept among the unsettled), so that the
// table of an entity of 40 attributes fills eight cache lines. What a slot's bits match is
// confirmed against the record's name.
constexpr int kTagShift = 48;
constexpr uintptr_t kAddressMask = (uintptr_t{1} << kTagShift) - 1;
static_assert(sizeof(uintptr_t) == 8, "slots hold an address and a tag in one word");

uintptr_t tag_of(uint32_t hash) { return hash >> 16; }
AttributeRecord* att_of(uintptr_t slot) {
  return reinterpret_cast<AttributeRecord*>(slot & kAddressMask);
}
bool taggable(const AttributeRecord* att) {
  return (reinterpret_cast<uintptr_t>(att) & ~kAddressMask) == 0;
}

// The slots an index is made with, as a power of two: room for the 48 attributes of most
// tables, as an index is built at an entity's first lookup, mostly before the copies
// migrated in arrive one by one, and each growth places every slot again. The order in
// which a lookup meets the slots is no answer's order (EntAttsNamed gives them in none, the
// others sort what they find).
constexpr int kFirstBits = 6;

struct NameIndex {
  const EntityRecord* entity = nullptr;     // the entity it was built for
  const AttributeRecord* header = nullptr;  // the list header it was built for
  uint64_t names = 0;                       // ColDomSharedNameChanges() when names were read
  uint32_t count = 0;                       // attributes in slots
  // Pairs of slots whose tags are equal: while there is none, no two settled attributes
  // share a name. Slots of one tag share a home, so that the probe from it meets them all.
  uint32_t tag_pairs = 0;
  int bits = 0;                             // slots.size() == 1 << bits
  std::vector<uintptr_t> slots;             // 0: free
  std::vector<AttributeRecord*> unsettled;  // names not kept
  // The last record of the list when known, else null or a record of the list before it: a
  // record leaving the list that is the one held here leaves it null, and a list re-linked
  // in another order (sorted) keeps its records, so that the end is found from here.
  AttributeRecord* tail = nullptr;
  // The first tags that two slots or more bear, each once, so that the attributes that may
  // share a name are found at their tags' homes without a walk of every slot; past
  // kSharedTags of them (overflow) every slot is walked till the slots are placed again.
  // Kept after what a lookup reads.
  static constexpr uint8_t kSharedTags = 6;
  uint16_t shared_tags[kSharedTags] = {};
  uint8_t shared_count = 0;
  bool shared_overflow = false;

  void shared_clear() {
    shared_count = 0;
    shared_overflow = false;
  }
  void shared_add(uintptr_t tag) {
    if (shared_count == kSharedTags)
      shared_overflow = true;
    else
      shared_tags[shared_count++] = static_cast<uint16_t>(tag);
  }
  void shared_remove(uintptr_t tag) {
    for (uint8_t k = 0; k < shared_count; ++k)
      if (shared_tags[k] == tag) {
        shared_tags[k] = shared_tags[--shared_count];
        return;
      }
  }

  size_t home_of_tag(uintptr_t tag) const {
    return static_cast<size_t>(((tag + 1) * 0x9E3779B97F4A7C15ull) >> (64 - bits));
  }
  size_t home(uint32_t hash) const { return home_of_tag(tag_of(hash)); }
  size_t next(size_t i) const { return (i + 1) & (slots.size() - 1); }

  void build(const EntityRecord* e) {
    entity = e;
    header = e->atts;
    names = ColDomSharedNameChanges();
    size_t atts = 0;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) ++atts;
    count = 0;
    tag_pairs = 0;
    shared_clear();
    bits = kFirstBits;
    while ((size_t{1} << bits) * 3 < 4 * atts + 4) ++bits;
    slots.assign(size_t{1} << bits, 0);
    unsettled.clear();
    tail = e->atts;
    for (AttributeRecord* a = EntFirstAtt(e); a; a = a->next) {
      tail = a;
      AttNameRef(a);
      if (AttNameKept(a) && taggable(a))
        put(a, a->name_memo_hash);
      else
        unsettled.push_back(a);
    }
  }
  void place(uintptr_t slot) {
    uintptr_t tag = slot >> kTagShift;
    size_t i = home_of_tag(tag);
    uint32_t alike = 0;
    for (; slots[i]; i = next(i)) alike += (slots[i] >> kTagShift) == tag;
    slots[i] = slot;
    tag_pairs += alike;
    if (alike == 1) shared_add(tag);  // the second slot of its tag
  }
  // The slots other than i with slot i's tag.
  uint32_t others_of_tag(size_t i) const {
    uintptr_t tag = slots[i] >> kTagShift;
    uint32_t others = 0;
    for (size_t j = home_of_tag(tag); slots[j]; j = next(j))
      others += j != i && (slots[j] >> kTagShift) == tag;
    return others;
  }
  void put(AttributeRecord* att, uint32_t hash) {
    if (4 * (count + 1) > 3 * slots.size()) {
      std::vector<uintptr_t> old(slots.size() * 2, 0);
      old.swap(slots);
      ++bits;
      tag_pairs = 0;
      shared_clear();
      for (uintptr_t slot : old)
        if (slot) place(slot);
    }
    place(reinterpret_cast<uintptr_t>(att) | (tag_of(hash) << kTagShift));
    ++count;
  }
  // The slot of att, looked for where hash puts it; slots.size() when it is not there.
  size_t slot_of(const AttributeRecord* att, uint32_t hash) const {
    for (size_t i = home(hash); slots[i]; i = next(i))
      if (att_of(slots[i]) == att) return i;
    return slots.size();
  }
  // Frees slot i; the slots after it move back into the hole where their homes allow.
  void erase_slot(size_t i) {
    uint32_t others = others_of_tag(i);
    tag_pairs -= others;
    if (others == 1) shared_remove(slots[i] >> kTagShift);  // the tag is left to one slot
    slots[i] = 0;
    --count;
    for (size_t j = next(i); slots[j]; j = next(j)) {
      size_t want = home_of_tag(slots[j] >> kTagShift);
      // Slot j stays unless its home lies outside (i, j], taken cyclically.
      bool stays = i <= j ? (want > i && want <= j) : (want > i || want <= j);
      if (stays) continue;
      slots[i] = slots[j];
      slots[j] = 0;
      i = j;
    }
  }
  // The slot of att where the hash its record keeps puts it (a settled attribute keeps the
  // hash it was settled by while the index holds); with search_all, else found by looking
  // at every slot. slots.size() when it holds no slot.
  size_t find_settled(const AttributeRecord* att, bool search_all) const {
    if (AttNameKept(att)) {
      size_t i = slot_of(att, att->name_memo_hash);
      if (i != slots.size()) return i;
    }
    if (search_all)
      for (size_t i = 0; i < slots.size(); ++i)
        if (att_of(slots[i]) == att) return i;
    return slots.size();
  }
  // att is held no longer (search_all: see find_settled). A record is held once, settled or
  // not. A settled one is looked for first where the hash its record keeps puts it: the hash
  // it was settled by, also when the names changed since (a name read again keeps the hash
  // of an equal text), as slots are told apart by address. An unsettled one leaves its place
  // to the last (the unsettled are kept in no order), so that the others do not move.
  void remove(const AttributeRecord* att, bool search_all) {
    size_t i = slot_of(att, att->name_memo_hash);
    if (i != slots.size()) {
      erase_slot(i);
      return;
    }
    auto u = std::find(unsettled.begin(), unsettled.end(), att);
    if (u != unsettled.end()) {
      *u = unsettled.back();
      unsettled.pop_back();
      return;
    }
    i = search_all ? find_settled(att, true) : slots.size();
    if (i != slots.size()) erase_slot(i);
  }
  // A settled att is held unsettled from now on (its name is to be read again); nothing
  // changes for one held unsettled or not held. Its slot is looked for first where the hash
  // its record keeps puts it (the hash it was settled by).
  void unsettle(AttributeRecord* att) {
    size_t i = slot_of(att, att->name_memo_hash);
    if (i == slots.size() && std::find(unsettled.begin(), unsettled.end(), att) == unsettled.end())
      i = find_settled(att, true);
    if (i == slots.size()) return;
    erase_slot(i);
    unsettled.push_back(att);
  }
#ifndef NDEBUG
  // Whether att is held, settled or not (debug builds check a caller's word against it).
  bool holds(const AttributeRecord* att) const {
    return find_settled(att, true) != slots.size() ||
           std::find(unsettled.begin(), unsettled.end(), att) != unsettled.end();
  }
#endif
  // The unsettled attributes whose names are kept now take their slots.
  void settle() {
    size_t left = 0;
    for (size_t k = 0; k < unsettled.size(); ++k) {
      AttributeRecord* a = unsettled[k];
      AttNameRef(a);
      if (AttNameKept(a) && taggable(a))
        put(a, a->name_memo_hash);
      else
        unsettled[left++] = a;
    }
    unsettled.resize(left);
  }
};

std::unordered_map<const EntityRecord*, NameIndex> g_indexes;

// As for the copy index: dropping every index starts a new generation, in which what an
// entity record points at from an older one no longer holds; every erase of one index
// forgets it in its entity.
uint32_t g_generation = 1;

void drop_all() {
  g_indexes.clear();
  ++g_generation;
}

// Debug builds: the answers of these lookups that differ from a walk's, and the names kept
// as stored whose hash given was not their text's.
uint64_t g_differences = 0;
uint64_t g_keeps_of_other_hashes = 0;
// Debug builds: stored names the last slot of their list told wrongly.
uint64_t g_last_slots_misread = 0;

void reset_name_indexes() {
  drop_all();
  g_differences = 0;
  g_keeps_of_other_hashes = 0;
  g_last_slots_misread = 0;
}
const KvoResetRegistrar kReset(&reset_name_indexes);

NameIndex* pointed(const EntityRecord* entity) {
  if (entity->namesake_index_generation != g_generation || !entity->namesake_index) return nullptr;
  auto* ix = static_cast<NameIndex*>(entity->namesake_index);
  return ix->entity == entity ? ix : nullptr;
}

void point(EntityRecord* entity, NameIndex* ix) {
  entity->namesake_index = ix;
  entity->namesake_index_generation = ix ? g_generation : 0;
}

void erase_index(EntityRecord* entity) {
  if (pointed(entity)) point(entity, nullptr);
  g_indexes.erase(entity);
}

// The entity's index when one is built for its list (whatever the names it read). The
// record's pointer decides: an index the map holds for a record that does not point at it
// (a record zeroed or made again at the same address) is built again before it answers.
NameIndex* built(EntityRecord* entity) {
  NameIndex* ix = entity ? pointed(entity) : nullptr;
  if (ix && ix->header != entity->atts) {
    erase_index(entity);
    return nullptr;
  }
  return ix;
}

[[gnu::noinline]] NameIndex* current_looked_up(EntityRecord* entity) {
  NameIndex* ix = built(entity);
  if (!ix) {
    ix = &g_indexes[entity];
    ix->build(entity);
    point(entity, ix);
  } else if (ix->names != ColDomSharedNameChanges()) {
    ix->build(entity);
  } else {
    ix->settle();
  }
  return ix;
}

// The entity's index with every name it holds current: told inline where the entity record
// points at its own index of its list and of the current names, as nearly every lookup finds.
inline NameIndex* current(EntityRecord* entity) {
  if (NameIndex* ix = pointed(entity);
      ix && ix->header == entity->atts && ix->names == ColDomSharedNameChanges()) {
    if (!ix->unsettled.empty()) ix->settle();
    return ix;
  }
  return current_looked_up(entity);
}

// Whether the name the value list gives (its first row of the name's id) is text, a block
// just stored there. A store appends the row of an id the list did not hold and replaces the
// first row of one it did, so that the last slot holding text as the name's value is that
// first row: a store that has just appended is told without a lookup.
bool holds_name_text(UdsTable* list, const char* text) {
  bool last_holds = false;
  if (list && !list->next && list->nslots > 0)
    if (UdsRow last = list->slots[list->nslots - 1])
      last_holds = static_cast<int32_t>(last[0]) == CDT_ATT_NAME &&
                   reinterpret_cast<const char*>(last[1]) == text;
  intptr_t held = 0;
#ifdef NDEBUG
  if (last_holds) return true;
#else
  // The lookup the last slot stands for gives the same answer.
  bool found = coldom_index::value_row(list, CDT_ATT_NAME, &held) &&
               reinterpret_cast<const char*>(held) == text;
  if (last_holds && !found) ++g_last_slots_misread;
  if (last_holds) return found;
#endif
  return coldom_index::value_row(list, CDT_ATT_NAME, &held) &&
         reinterpret_cast<const char*>(held) == text;
}

// The attributes of the index named name that pass keep, appended to out in no order.
template <typename Keep>
void named_in(NameIndex* ix, const char* name, uint32_t hash, std::vector<AttributeRecord*>* out,
              Keep keep) {
  uintptr_t tag = tag_of(hash);
  for (size_t i = ix->home(hash); ix->slots[i]; i = ix->next(i)) {
    AttributeRecord* a = att_of(ix->slots[i]);
    if ((ix->slots[i] >> kTagShift) == tag && keep(a) && AttNameIs(a, name, hash))
      out->push_back(a);
  }
  for (AttributeRecord* a : ix->unsettled)
    if (keep(a) && AttNameIs(a, name, hash)) out->push_back(a);
}

// What follows start in out, put in the order of the entity's list by a walk of the list
// from its head.
void in_list_order_from_head(const EntityRecord* entity, std::vector<AttributeRecord*>* out,
                             size_t start) {
  std::vector<AttributeRecord*> found(out->begin() + static_cast<std::ptrdiff_t>(start),
                                      out->end());
  out->resize(start);
  for (AttributeRecord* a = EntFirstAtt(entity); a && out->size() - start < found.size();
       a = a->next)
    if (std::find(found.begin(), found.end(), a) != found.end()) out->push_back(a);
}

// Puts what follows start in out (two records or more) in the order of the entity's list,
// which the callers' changes follow. Namesakes are copies, which mostly lie near each other
// or near the end of the list (copies are placed there), far from its head: each is followed
// forward, all in step, until it meets another of them or the end, so that only the records
// after them are read, not every record before them. Where the walks do not make one chain
// of them (a record that is not of this list), the list is walked from its head.
[[gnu::noinline]] void order_as_listed(const EntityRecord* entity,
                                       std::vector<AttributeRecord*>* out, size_t start) {
  size_t count = out->size() - start;
  constexpr uint32_t kWalking = UINT32_MAX, kAtEnd = UINT32_MAX - 1;
  thread_local std::vector<const AttributeRecord*> t_at;
  thread_local std::vector<uint32_t> t_next;
  std::vector<const AttributeRecord*>& at = t_at;  // where each walk stands
  std::vector<uint32_t>& next = t_next;            // the found record each walk met
  const AttributeRecord* const* found = out->data() + start;
  at.assign(found, found + count);
  next.assign(count, kWalking);
  size_t walking = count, met = 0;
  while (met + 1 < count && walking > 0)
    for (size_t i = 0; i < count; ++i) {
      if (next[i] != kWalking) continue;
      const AttributeRecord* a = at[i]->next;
      if (!a) {
        next[i] = kAtEnd;
        --walking;
        continue;
      }
      const AttributeRecord* const* hit = std::find(found, found + count, a);
      if (hit == found + count) {
        at[i] = a;
        continue;
      }
      next[i] = static_cast<uint32_t>(hit - found);
      --walking;
      ++met;
    }
  // The first is the one no walk met; the chain from it names each once.
  thread_local std::vector<AttributeRecord*> t_ordered;
  std::vector<AttributeRecord*>& ordered = t_ordered;
  ordered.clear();
  if (met + 1 == count) {
    std::vector<bool> is_met(count, false);
    for (uint32_t n : next)
      if (n < count) is_met[n] = true;
    uint32_t i =
        static_cast<uint32_t>(std::find(is_met.begin(), is_met.end(), false) - is_met.begin());
    while (i < count && ordered.size() < count) {
      ordered.push_back(out->at(start + i));
      i = next[i];
    }
  }
  if (ordered.size() != count) {
    in_list_order_from_head(entity, out, start);
    return;
  }
#ifndef NDEBUG
  // The order a walk from the head gives.
  std::vector<AttributeRecord*> walked(ordered);
  in_list_order_from_head(entity, &walked, 0);
  if (walked != ordered) AttNamesakesNoteDifference();
#endif
  std::copy(ordered.begin(), ordered.end(), out->begin() + static_cast<std::ptrdiff_t>(start));
}

// Puts what follows start in out in the order of the entity's list: one record or none, as
// most lookups find, is in order already, which is told inline.
inline void in_list_order(const EntityRecord* entity, std::vector<AttributeRecord*>* out,
                          size_t start) {
  if (out->size() - start >= 2) order_as_listed(entity, out, start);
}

}  // namespace

void AttNamesakesLinked(EntityRecord* entity, AttributeRecord* att, bool fresh) {
  if (!entity || !att) return;
  // A record joins a list it is not in (it is new, or was unlinked before): it is looked
  // for only where a kept name would have put it, and not at all where the caller knows
  // it was not in the list.
  if (NameIndex* ix = built(entity)) {
    if (!fresh) ix->remove(att, false);
#ifndef NDEBUG
    else if (ix->holds(att))
      AttNamesakesNoteDifference();
#endif
    ix->unsettled.push_back(att);
    if (!att->next) ix->tail = att;
  }
}

void AttNamesakesUnlinked(EntityRecord* entity, AttributeRecord* att) {
  if (!entity || !att) return;
  if (NameIndex* ix = built(entity)) {
    ix->remove(att, true);
    if (ix->tail == att) ix->tail = nullptr;
  }
}

void AttNamesakesFetchUnlink(EntityRecord* entity, AttributeRecord* const* atts, size_t n,
                             int step) {
  if (!entity || !atts || step > 1) return;
  if (step == 0) {
    // Only the address is used: whether it is the entity's index is asked in the next step.
    if (entity->namesake_index_generation == g_generation)
      PrefetchBytes(entity->namesake_index, sizeof(NameIndex));
    return;
  }
  const NameIndex* ix = pointed(entity);
  if (!ix || ix->header != entity->atts || ix->slots.empty()) return;
  for (size_t k = 0; k < n; ++k) PrefetchLine(&ix->slots[ix->home(atts[k]->name_memo_hash)]);
  if (!ix->unsettled.empty()) PrefetchLine(ix->unsettled.data());
}

void AttNamesakesSetChanged(AttributeRecord* att) {
  if (!att || !att->owner) return;
  // The record still keeps the hash it was settled by: its memo names the set it left.
  if (NameIndex* ix = built(att->owner)) ix->unsettle(att);
}

void AttOwnNameChanged(const ColDom* set) {
  auto* att = set->kind == COLDOM_LOCAL ? static_cast<AttributeRecord*>(set->owner) : nullptr;
  if (!att || att->property_set != set) {
    ColDomNamesChanged();
    return;
  }
  ColDomOneNameChanged();
  if (att->name_memo_set != set) return;  // it keeps nothing of the set
  AttNameKeepEnded(att);
}

void AttNameKeepStored(AttributeRecord* att, const char* text, uint32_t hash) {
  const ColDom* set = att ? att->property_set : nullptr;
  if (!text || !set || set->kind != COLDOM_LOCAL || set->owner != att) return;
  if (!holds_name_text(set->values, text)) return;
#ifndef NDEBUG
  if (hash != AttNameHashOf(text)) ++g_keeps_of_other_hashes;
#endif
  att->name_memo = text;
  att->name_memo_set = set;
  att->name_memo_hash = hash;
  att->name_same_text = nullptr;
  att->name_memo_stamp = ColDomNameStamp();
}

void AttNamesakesForget(EntityRecord* entity) {
  if (entity) erase_index(entity);
}

void AttNamesakesForgetAll(void) { drop_all(); }

void EntNamesakes(EntityRecord* entity, const AttributeRecord* att, const char* name, uint32_t hash,
                  std::vector<AttributeRecord*>* out) {
  if (!entity || !entity->atts || !name) return;
  size_t start = out->size();
  named_in(current(entity), name, hash, out, [att](const AttributeRecord* a) {
    return a != att && a->key_kind != KEY_VIEW_COLUMN && !owned_att(a);
  });
  in_list_order(entity, out, start);
}

void EntAttsNamed(EntityRecord* entity, const char* name, uint32_t hash,
                  std::vector<AttributeRecord*>* out) {
  if (!entity || !entity->atts || !name) return;
  named_in(current(entity), name, hash, out, [](const AttributeRecord*) { return true; });
}

bool EntMayHoldOtherNamed(EntityRecord* entity, const AttributeRecord* att) {
  if (!entity || !entity->atts || !AttNameKept(att)) return true;
  NameIndex* ix = current(entity);
  if (ix->tag_pairs != 0 || !ix->unsettled.empty()) return true;
  // The lookup reads only the unsettled and the slots of the name's tag, which are att's
  // alone.
  uint32_t hash = att->name_memo_hash;
  size_t i = ix->slot_of(att, hash);
  if (i == ix->slots.size() || (ix->slots[i] >> kTagShift) != tag_of(hash)) return true;
#ifndef NDEBUG
  std::vector<AttributeRecord*> named;
  named_in(ix, att->name_memo, hash, &named, [att](const AttributeRecord* a) { return a != att; });
  if (!named.empty()) ++g_differences;
#endif
  return false;
}

void EntOwnedNamesakes(EntityRecord* entity, const char* name, uint32_t hash,
                       std::vector<AttributeRecord*>* out) {
  if (!entity || !entity->atts || !name) return;
  size_t start = out->size();
  named_in(current(entity), name, hash, out,
           [](const AttributeRecord* a) { return a->key_kind != KEY_VIEW_COLUMN && owned_att(a); });
  in_list_order(entity, out, start);
}

bool EntNamesakeCandidates(EntityRecord* entity, std::vector<const AttributeRecord*>* out) {
  NameIndex* ix = built(entity);
  if (!ix || ix->names != ColDomSharedNameChanges()) return false;
  ix->settle();
  // A name that is not kept is read again at each lookup: it is not compared here.
  for (const AttributeRecord* a : ix->unsettled)
    if (AttNameRef(a)) return false;
  if (ix->tag_pairs == 0) return true;
  size_t start = out->size();
  if (!ix->shared_overflow) {
    // Equal names have equal tags, and the slots of a tag are met by the probe from its
    // home: the candidates are the slots of the tags that more than one slot bears.
    for (uint8_t k = 0; k < ix->shared_count; ++k) {
      uintptr_t tag = ix->shared_tags[k];
      for (size_t i = ix->home_of_tag(tag); ix->slots[i]; i = ix->next(i))
        if ((ix->slots[i] >> kTagShift) == tag) out->push_back(att_of(ix->slots[i]));
    }
    std::sort(out->begin() + static_cast<std::ptrdiff_t>(start), out->end());
    return true;
  }
  // Too many such tags to name: the slots whose tags fall on a bit of this filter met by
  // another slot's tag are the candidates, each taken when its bit is met the second time,
  // the first of the bit with it (its place is kept while the bit is set).
  constexpr uint32_t kBits = 1024;
  uint64_t seen[kBits / 64] = {}, shared[kBits / 64] = {};
  uint32_t first_of[kBits];
  for (size_t i = 0; i < ix->slots.size(); ++i) {
    uintptr_t slot = ix->slots[i];
    if (!slot) continue;
    uint32_t bit = static_cast<uint32_t>(slot >> kTagShift) % kBits;
    uint64_t mask = uint64_t{1} << (bit & 63);
    if (!(seen[bit >> 6] & mask)) {
      seen[bit >> 6] |= mask;
      first_of[bit] = static_cast<uint32_t>(i);
      continue;
    }
    if (!(shared[bit >> 6] & mask)) {
      shared[bit >> 6] |= mask;
      out->push_back(att_of(ix->slots[first_of[bit]]));
    }
    out->push_back(att_of(slot));
  }
  std::sort(out->begin() + static_cast<std::ptrdiff_t>(start), out->end());
  return true;
}

AttributeRecord* EntLastAtt(EntityRecord* entity) {
  if (!entity || !entity->atts) return nullptr;
  NameIndex* ix = built(entity);
  if (!ix) ix = current(entity);
  AttributeRecord* last = ix->tail ? ix->tail : entity->atts;
  while (last->next) last = last->next;
  ix->tail = last;
  return last;
}

void AttNamesakesNoteDifference(void) { ++g_differences; }

std::string AttNamesakesCheck(HWND window) {
  std::ostringstream problems;
  if (g_differences) problems << "name index: a lookup differs from a walk of the list\n";
  if (g_keeps_of_other_hashes)
    problems << "name index: a name kept as stored was given the hash of another text\n";
  if (g_last_slots_misread)
    problems << "name index: a name kept as stored is not the one its set gives\n";
  for (EntityRecord* entity = DiagramFirstEntity(window); entity; entity = entity->next) {
    NameIndex* pointer = pointed(entity);
    if (!pointer || pointer->header != entity->atts) continue;
    auto it = g_indexes.find(entity);
    if (it == g_indexes.end() || &it->second != pointer) {
      problems << "entity " << entity->id << ": points at a name index not its own\n";
      continue;
    }
    NameIndex& ix = *pointer;
    // The kept end is one of the list's records whatever the names.
    bool tail_in_list = !ix.tail || ix.tail == entity->atts;
    for (AttributeRecord* a = EntFirstAtt(entity); a && !tail_in_list; a = a->next)
      tail_in_list = a == ix.tail;
    if (!tail_in_list)
      problems << "entity " << entity->id << ": name index keeps an end not in the list\n";
    // An index of older names is read again whole before its next answer.
    if (ix.names != ColDomSharedNameChanges()) continue;
    size_t settled = 0;
    for (uintptr_t slot : ix.slots) settled += slot ? 1 : 0;
    if (settled != ix.count)
      problems << "entity " << entity->id << ": name index counts " << ix.count << " of " << settled
               << " attributes\n";
    std::vector<uintptr_t> tags;
    for (uintptr_t slot : ix.slots)
      if (slot) tags.push_back(slot >> kTagShift);
    std::sort(tags.begin(), tags.end());
    uint32_t pairs = 0;
    for (size_t i = 0, run = 1; i < tags.size(); ++i, ++run) {
      if (i + 1 < tags.size() && tags[i + 1] == tags[i]) continue;
      pairs += static_cast<uint32_t>(run * (run - 1) / 2);
      run = 0;
    }
    std::vector<uintptr_t> shared(ix.shared_tags, ix.shared_tags + ix.shared_count);
    std::sort(shared.begin(), shared.end());
    std::vector<uintptr_t> twice;
    for (size_t i = 0; i + 1 < tags.size(); ++i)
      if (tags[i + 1] == tags[i] && (twice.empty() || twice.back() != tags[i]))
        twice.push_back(tags[i]);
    bool named_in_step = std::includes(twice.begin(), twice.end(), shared.begin(), shared.end());
    if (!named_in_step || (!ix.shared_overflow && shared.size() != twice.size()))
      problems << "entity " << entity->id << ": name index names " << shared.size()
               << " tags borne twice, the slots " << twice.size() << "\n";
    if (pairs != ix.tag_pairs)
      problems << "entity " << entity->id << ": name index counts " << ix.tag_pairs << " of "
               << pairs << " pairs of equal tags\n";
    size_t count = 0;
    for (AttributeRecord* a = EntFirstAtt(entity); a; a = a->next, ++count) {
      size_t i = ix.slots.size();
      for (size_t k = 0; k < ix.slots.size(); ++k)
        if (att_of(ix.slots[k]) == a) i = k;
      bool in_slot = i != ix.slots.size();
      bool unsettled = std::find(ix.unsettled.begin(), ix.unsettled.end(), a) != ix.unsettled.end();
      if (!in_slot && !unsettled)
        problems << "entity " << entity->id << ": name index misses an attribute\n";
      else if (in_slot && unsettled)
        problems << "entity " << entity->id << ": name index holds an attribute twice\n";
      else if (in_slot &&
               !(AttNameKept(a) && tag_of(a->name_memo_hash) == ix.slots[i] >> kTagShift &&
                 ix.slot_of(a, a->name_memo_hash) == i &&
                 text_equal(a->name_memo, ColDomTextRef(a->property_set, CDT_ATT_NAME))))
        problems << "entity " << entity->id << ": name index holds a name out of step\n";
    }
    if (ix.count + ix.unsettled.size() != count)
      problems << "entity " << entity->id << ": name index holds " << ix.count + ix.unsettled.size()
               << " attributes, list " << count << "\n";
  }
  return problems.str();
}

namespace {

// The attributes EarlierNames took as the first of their names that AttHasEarlierNamesake
// finds a namesake before (debug builds), as "table id: name".
std::vector<std::string> g_earlier_names_missed;
void reset_earlier_names() { g_earlier_names_missed.clear(); }
const KvoResetRegistrar kResetEarlierNames(&reset_earlier_names);

}  // namespace

void AttEarlierNamesRecheck(const EntityRecord* entity, const AttributeRecord* att) {
  if (!AttHasEarlierNamesake(entity, att)) return;
  const char* name = AttNameRef(att);
  g_earlier_names_missed.push_back(std::to_string(entity ? entity->id : 0) + ": " +
                                   (name ? name : "(no name)"));
}

std::string AttEarlierNamesCheck(void) {
  std::string problems;
  for (const std::string& missed : g_earlier_names_missed)
    problems += "attribute of table " + missed + " taken as the first of its name\n";
  return problems;
}
