// The flat address map against a node-based map under the same inserts, erases and clears:
// erasing from the middle of a probe run must leave every later key findable, and a clear
// must forget every entry, also across growth and many clears.
#include "foundation/pointer_map.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

const void* key_at(uintptr_t n) { return reinterpret_cast<const void*>(0x10000 + n * 16); }

void expect_same(const PointerMap<int>& map, const std::unordered_map<const void*, int>& truth,
                 uintptr_t keys) {
  ASSERT_EQ(map.size(), truth.size());
  for (uintptr_t k = 0; k < keys; ++k) {
    auto it = truth.find(key_at(k));
    const int* found = map.find(key_at(k));
    if (it == truth.end()) {
      EXPECT_EQ(found, nullptr) << "key " << k;
    } else {
      ASSERT_NE(found, nullptr) << "key " << k;
      EXPECT_EQ(*found, it->second) << "key " << k;
    }
  }
  size_t visited = 0;
  map.for_each([&](const void* key, int value) {
    ++visited;
    EXPECT_EQ(truth.at(key), value);
  });
  EXPECT_EQ(visited, truth.size());
}

TEST(PointerMap, MatchesANodeMapUnderMixedChanges) {
  struct Case {
    const char* label;
    uintptr_t keys;  // keys drawn from this many addresses
    int steps;
    int erase_percent;
    int clear_every;  // 0: never
  } cases[] = {
      {"few keys, many erases (long probe runs wrap the array)", 40, 4000, 45, 0},
      {"growth through many sizes", 5000, 20000, 10, 0},
      {"cleared between passes", 300, 6000, 20, 700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::mt19937 random(7);
    PointerMap<int> map;
    std::unordered_map<const void*, int> truth;
    for (int step = 1; step <= c.steps; ++step) {
      const void* key = key_at(random() % c.keys);
      if (static_cast<int>(random() % 100) < c.erase_percent) {
        EXPECT_EQ(map.erase(key), truth.erase(key) == 1);
      } else {
        bool inserted = false;
        map.emplace(key, &inserted) = step;
        EXPECT_EQ(inserted, truth.count(key) == 0);
        truth[key] = step;
      }
      if (c.clear_every && step % c.clear_every == 0) {
        map.clear();
        truth.clear();
      }
      if (step % 500 == 0) expect_same(map, truth, c.keys);
    }
    expect_same(map, truth, c.keys);
  }
}

TEST(PointerMap, ClearedMapKeepsNoEntryAndTakesNewOnes) {
  PointerMap<int> map;
  for (uintptr_t k = 0; k < 100; ++k) map.emplace(key_at(k)) = static_cast<int>(k);
  for (int pass = 0; pass < 1000; ++pass) {
    map.clear();
    EXPECT_TRUE(map.empty());
    EXPECT_FALSE(map.contains(key_at(pass % 100)));
    bool inserted = false;
    map.emplace(key_at(pass % 100), &inserted) = pass;
    EXPECT_TRUE(inserted);
    ASSERT_NE(map.find(key_at(pass % 100)), nullptr);
    EXPECT_EQ(*map.find(key_at(pass % 100)), pass);
  }
}

}  // namespace
