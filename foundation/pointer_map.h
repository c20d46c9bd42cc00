// A map from object addresses to small values in one flat array (open addressing, linear
// probing), for the per-object notes that a pass over a large model looks up once per
// object: a lookup reads one slot, usually one cache line, where a node-based map reads
// a bucket and a node and allocates a node per insert.
//
// clear() forgets every entry at once without touching the array: an entry counts only
// while it carries the map's current generation, so a map cleared before each pass costs
// nothing per object for the clearing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

template <typename V>
class PointerMap {
 public:
  // The value of key, or null.
  V* find(const void* key) {
    if (!count_) return nullptr;
    for (size_t i = home(key);; i = (i + 1) & mask_) {
      Slot& s = slots_[i];
      if (!live(s)) return nullptr;
      if (s.key == key) return &s.value;
    }
  }
  const V* find(const void* key) const { return const_cast<PointerMap*>(this)->find(key); }
  bool contains(const void* key) const { return find(key) != nullptr; }

  // The value of key, made from V{} when missing; inserted tells which.
  V& emplace(const void* key, bool* inserted = nullptr) {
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

  // Removes key; the entries after it in its run move back, so that no lookup stops early.
  bool erase(const void* key) {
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
        slots_[hole] = slots_[j];
        hole = j;
      }
    }
    slots_[hole].generation = generation_ - 1;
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
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Calls fn(key, value) for every entry, in no particular order.
  template <typename Fn>
  void for_each(Fn fn) const {
    for (const Slot& s : slots_)
      if (live(s)) fn(s.key, s.value);
  }

 private:
  struct Slot {
    const void* key = nullptr;
    uint32_t generation = 0;
    V value{};
  };
  bool live(const Slot& s) const { return s.generation == generation_; }
  size_t home(const void* key) const {
    uint64_t h = reinterpret_cast<uintptr_t>(key) * 0x9e3779b97f4a7c15ull;
    return static_cast<size_t>(h >> 20) & mask_;
  }
  void grow() {
    std::vector<Slot> old;
    old.swap(slots_);
    uint32_t old_generation = generation_;
    slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
    mask_ = slots_.size() - 1;
    generation_ = 1;
    count_ = 0;
    for (const Slot& s : old)
      if (s.generation == old_generation) emplace(s.key) = s.value;
  }

  std::vector<Slot> slots_;
  size_t mask_ = 0;
  size_t count_ = 0;
  uint32_t generation_ = 1;
};
