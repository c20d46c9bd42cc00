// A map from object addresses (or integers) to small values in one flat array (open
// addressing, linear probing), for the per-object notes that a pass over a large model
// looks up once per object, and for the model's own indexes of its lists: a lookup reads
// one slot, usually one cache line, where a node-based map reads a bucket and a node and
// allocates a node per insert.
//
// clear() forgets every entry at once without touching the array: an entry counts only
// while it carries the map's current generation, so a map cleared before each pass costs
// nothing per object for the clearing. reset() gives the array back as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

template <typename K, typename V>
class FlatMap {
  static_assert(std::is_pointer_v<K> || std::is_integral_v<K>,
                "keys are addresses or integers, hashed by their bits");

 public:
  // The value of key, or null.
  V* find(K key) {
    if (!count_) return nullptr;
    for (size_t i = home(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!live(s)) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  const V* find(K key) const { return const_cast<FlatMap*>(this)->find(key); }
  bool contains(K key) const { return find(key) != nullptr; }

  // The value of key, made from V{} when missing; inserted tells which.
  V& emplace(K key, bool* inserted = nullptr) {
    if ((count_ + 1) * 2 > slots_.size()) grow();
    size_t i = home(key);
    for (;; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!live(s)) break;
      if (s.key == key) {
        if (inserted) *inserted = false;
        return s.value;
      }
    }
    Slot& s = slots_[i];
    s.key = key;
    s.generation = generation_;
    s.value = V{};
    ++count_;
    if (inserted) *inserted = true;
    return s.value;
  }
  V& operator[](K key) { return emplace(key); }

  // Removes key; the entries after it in its run move back, so that no lookup stops early.
  bool erase(K key) {
    if (!count_) return false;
    size_t i = home(key);
    for (;; i = (i + 1) & mask_) {
      if (!live(slots_[i])) return false;
      if (slots_[i].key == key) break;
    }
    size_t hole = i;
    for (size_t j = (i + 1) & mask_; live(slots_[j]); j = (j + 1) & mask_) {
      size_t want = home(slots_[j].key);
      // The entry at j may fill the hole unless its home lies after the hole, up to j.
      bool stays = hole <= j ? (want > hole && want <= j) : (want > hole || want <= j);
      if (!stays) {
        slots_[hole].key = slots_[j].key;
        slots_[hole].generation = slots_[j].generation;
        slots_[hole].value = std::move(slots_[j].value);
        hole = j;
      }
    }
    slots_[hole].generation = generation_ - 1;
    slots_[hole].value = V{};  // what the value held goes now, not when the slot is taken
    --count_;
    return true;
  }

  void clear() {
    count_ = 0;
    if (++generation_ == 0) {  // the generations came round: the old marks are wiped
      for (Slot& s : slots_) s.generation = 0;
      generation_ = 1;
    }
  }
  // Empty, with the array given back.
  void reset() {
    std::vector<Slot>().swap(slots_);
    mask_ = 0;
    shift_ = 64;
    count_ = 0;
    generation_ = 1;
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Calls fn(key, value) for every entry, in no particular order.
  template <typename Fn>
  void for_each(Fn fn) const {
    for (const Slot& s : slots_)
      if (live(s)) fn(s.key, s.value);
  }
  template <typename Fn>
  void for_each(Fn fn) {
    for (Slot& s : slots_)
      if (live(s)) fn(s.key, s.value);
  }

  // Whether both hold the same keys with equal values.
  bool same_as(const FlatMap& other) const {
    if (count_ != other.count_) return false;
    bool same = true;
    for_each([&](K key, const V& value) {
      const V* theirs = other.find(key);
      same = same && theirs && *theirs == value;
    });
    return same;
  }

 private:
  struct Slot {
    K key{};
    uint32_t generation = 0;
    V value{};
  };
  bool live(const Slot& s) const { return s.generation == generation_; }
  static uint64_t bits(K key) {
    if constexpr (std::is_pointer_v<K>)
      return reinterpret_cast<uintptr_t>(key);
    else
      return static_cast<uint64_t>(key);
  }
  // The product's high bits, the best mixed: consecutive ids spread as well as addresses.
  size_t home(K key) const {
    uint64_t h = bits(key) * 0x9e3779b97f4a7c15ull;
    return static_cast<size_t>(h >> shift_);
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    uint32_t old_generation = generation_;
    slots_.resize(old.empty() ? 64 : old.size() * 2);
    mask_ = slots_.size() - 1;
    shift_ = 64;
    for (size_t n = slots_.size(); n > 1; n >>= 1) --shift_;
    generation_ = 1;
    count_ = 0;
    for (Slot& s : old)
      if (s.generation == old_generation) emplace(s.key) = std::move(s.value);
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  int shift_ = 64;
  size_t count_ = 0;
  uint32_t generation_ = 1;
};

template <typename V>
using PointerMap = FlatMap<const void*, V>;
