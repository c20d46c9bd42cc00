// The list objects' heap: blocks of every size are aligned and apart, a chunk whose blocks
// are all freed is carved again from its start (so repeated reads of a model reuse the
// same memory), and blocks freed on another thread than their own are taken back.
#include "exchange/apilists/api_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

namespace {

TEST(ApiHeap, BlocksOfEverySizeAreAlignedAndDoNotOverlap) {
  const size_t sizes[] = {0, 1, 15, 16, 17, 100, 1024, 16 * 1024, 16 * 1024 + 1, 300 * 1024};
  std::vector<std::pair<char*, size_t>> blocks;
  for (size_t n : sizes) {
    auto* b = static_cast<char*>(ApiHeapAlloc(n));
    ASSERT_NE(b, nullptr) << n;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 16, 0u) << n;
    std::memset(b, static_cast<int>(n & 0x7F), n);
    blocks.emplace_back(b, n);
  }
  for (auto& [b, n] : blocks)
    for (size_t i = 0; i < n; ++i) ASSERT_EQ(b[i], static_cast<char>(n & 0x7F)) << n;
  for (auto& [b, n] : blocks) ApiHeapFree(b);
  ApiHeapFree(nullptr);
}

TEST(ApiHeap, ChunksWhoseBlocksAreAllFreedAreUsedAgain) {
  if (!ApiHeapPooled()) GTEST_SKIP() << "every block is a C-heap block in this run";
  constexpr uintptr_t kChunk = 256 * 1024;
  auto chunk = [](void* b) { return reinterpret_cast<uintptr_t>(b) & ~(kChunk - 1); };
  // Rounds of a read that builds a few chunks' worth of blocks and frees them all.
  std::set<uintptr_t> first;
  for (int round = 0; round < 3; ++round) {
    std::vector<void*> blocks;
    for (int i = 0; i < 20000; ++i) blocks.push_back(ApiHeapAlloc(48));
    std::set<uintptr_t> used;
    for (void* b : blocks) used.insert(chunk(b));
    if (round == 0)
      first = used;
    else
      for (uintptr_t c : used) EXPECT_TRUE(first.count(c)) << "round " << round;
    for (void* b : blocks) ApiHeapFree(b);
  }
}

TEST(ApiHeap, BlocksFreedOnAnotherThreadAreTakenBack) {
  std::vector<void*> blocks;
  for (int i = 0; i < 10000; ++i) blocks.push_back(ApiHeapAlloc(40));
  std::thread other([&] {
    for (void* b : blocks) ApiHeapFree(b);
    void* own = ApiHeapAlloc(40);
    EXPECT_NE(own, nullptr);
    ApiHeapFree(own);
  });
  other.join();
  void* next = ApiHeapAlloc(40);
  EXPECT_NE(next, nullptr);
  ApiHeapFree(next);
}

}  // namespace
