// The flat address map against a node-based map under the same inserts, erases and clears:
// erasing from the middle of a probe run must leave every later key findable, and a clear
// must forget every entry, also across growth and many clears. Integer keys (record ids,
// among them 0 and negative ones) with values that own memory must come through the moves
// of erases and growth whole, and a reset map must start empty.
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

TEST(FlatMap, IntegerKeysWithOwningValuesMatchANodeMap) {
  std::mt19937 random(11);
  FlatMap<int, std::vector<int>> map;
  std::unordered_map<int, std::vector<int>> truth;
  auto expect_same = [&] {
    ASSERT_EQ(map.size(), truth.size());
    for (auto& [key, value] : truth) {
      const std::vector<int>* found = map.find(key);
      ASSERT_NE(found, nullptr) << "key " << key;
      EXPECT_EQ(*found, value) << "key " << key;
    }
  };
  for (int step = 1; step <= 30000; ++step) {
    // Consecutive ids as a list's records have, around 0 and below it.
    int key = static_cast<int>(random() % 3000) - 100;
    if (random() % 100 < 30) {
      EXPECT_EQ(map.erase(key), truth.erase(key) == 1);
    } else {
      map[key].push_back(step);
      truth[key].push_back(step);
    }
    if (step % 3000 == 0) expect_same();
  }
  expect_same();

  FlatMap<int, std::vector<int>> copy;
  map.for_each([&](int key, const std::vector<int>& value) { copy[key] = value; });
  EXPECT_TRUE(copy.same_as(map));
  copy[truth.begin()->first].push_back(-1);
  EXPECT_FALSE(copy.same_as(map));
  copy.erase(truth.begin()->first);
  EXPECT_FALSE(copy.same_as(map));

  map.reset();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.find(truth.begin()->first), nullptr);
  map[7].push_back(1);
  ASSERT_NE(map.find(7), nullptr);
  EXPECT_EQ(map.find(7)->size(), 1u);
}

}  // namespace
