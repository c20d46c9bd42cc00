#include "foundation/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

#include "kelvo/automation.h"

namespace {

bool all_zero(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

// n blocks of 100 bytes taken one after another, each found cleared, then filled with fill.
void TakeCleared(int n, int fill, std::vector<unsigned char*>* out) {
  for (int i = 0; i < n; ++i) {
    auto* p = static_cast<unsigned char*>(mem_alloc(66, 100));
    ASSERT_TRUE(all_zero(p, 100)) << i;
    std::memset(p, fill, 100);
    out->push_back(p);
  }
}

// No two of the 100-byte blocks overlap.
void ExpectApart(std::vector<unsigned char*> blocks) {
  std::sort(blocks.begin(), blocks.end());
  for (size_t i = 1; i < blocks.size(); ++i) ASSERT_GE(blocks[i] - blocks[i - 1], 100) << i;
}

// Every rule of the heap holds for C-heap blocks and for pool blocks alike: each test of
// this fixture runs once with the pool off and once with it on.
class Memory : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override { was_ = mem_use_pool(GetParam()); }
  void TearDown() override { mem_use_pool(was_); }

 private:
  bool was_ = false;
};

INSTANTIATE_TEST_SUITE_P(Heap, Memory, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Pool" : "CHeap";
                         });

TEST_P(Memory, BlocksAreZeroFilledAndRoundedToFourBytes) {
  struct Case {
    unsigned flags;
    size_t size;
    size_t block;
  } cases[] = {
      {66, 0, 4}, {2, 0, 4}, {66, 1, 4}, {66, 4, 4},
      {66, 5, 8}, {2, 5, 8}, {0, 9, 12}, {66, 1000, 1000},
  };
  for (const auto& c : cases) {
    void* p = mem_alloc(c.flags, c.size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(mem_block_size(p), c.block) << c.size;
    EXPECT_EQ(mem_requested_size(p), c.size);
    EXPECT_TRUE(all_zero(p, c.block));
    mem_free(p);
  }
}

TEST_P(Memory, GrowingWithinTheBlockKeepsThePointerAndContents) {
  auto* p = static_cast<char*>(mem_alloc(66, 5));  // block of 8
  std::memcpy(p, "abcdefg", 8);
  for (size_t size : {0, 1, 5, 8}) {
    EXPECT_EQ(mem_realloc(p, size, 66), p) << size;
    EXPECT_STREQ(p, "abcdefg");
  }
  mem_free(p);
}

TEST_P(Memory, GrowingBeyondKeepsOldBytesAndZeroesTheRest) {
  auto* p = static_cast<unsigned char*>(mem_alloc(66, 6));  // block of 8
  std::memset(p, 0xAB, 8);                                  // the whole rounded block is usable
  auto* q = static_cast<unsigned char*>(mem_realloc(p, 4001, 2));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(mem_block_size(q), 4004u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(q[i], 0xAB);
  EXPECT_TRUE(all_zero(q + 8, 4004 - 8));
  mem_free(q);
}

TEST_P(Memory, NullAndSharedEmptyBlocks) {
  EXPECT_EQ(mem_realloc(nullptr, 10, 66), nullptr);
  EXPECT_EQ(mem_free(nullptr), nullptr);

  void* empty = mem_shared_empty();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(mem_block_size(empty), 4u);
  EXPECT_EQ(mem_free(empty), nullptr);
  EXPECT_EQ(mem_shared_empty(), empty);  // freeing left it in place
  EXPECT_EQ(mem_realloc(empty, 0, 66), empty);
  void* fresh = mem_realloc(empty, 2, 66);  // never grown in place, even within 4 bytes
  EXPECT_NE(fresh, empty);
  EXPECT_EQ(mem_block_size(empty), 4u);
  EXPECT_TRUE(all_zero(empty, 4));
  mem_free(fresh);
}

TEST_P(Memory, FailedAllocationShowsTheHeapMessageAndReturnsNull) {
  mem_fail_next(1);
  EXPECT_EQ(mem_alloc(66, 300), nullptr);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "GlobalAlloc returned 0; size requested: 300");
  EXPECT_EQ(shown[0].caption, "Kelvo");
  EXPECT_EQ(shown[0].style, 0x23u | 0x2000u);  // Yes/No/Cancel, question icon, task-modal
}

TEST_P(Memory, FailedGrowthKeepsTheOldBlockAndShowsNothing) {
  auto* p = static_cast<char*>(mem_alloc(66, 4));
  std::strcpy(p, "abc");
  mem_fail_next(1);
  EXPECT_EQ(mem_realloc(p, 100, 66), nullptr);
  EXPECT_STREQ(p, "abc");
  EXPECT_EQ(mem_block_size(p), 4u);
  EXPECT_TRUE(ui::shown_messages().empty());
  mem_free(p);
}

// The unfilled variants leave new bytes as they are; everything else about their blocks
// is what mem_alloc and mem_realloc give.
TEST_P(Memory, UnfilledBlocksKeepEveryOtherRuleOfTheHeap) {
  for (size_t size : {0, 1, 4, 5, 9, 1000}) {
    void* p = mem_alloc_unfilled(size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(mem_block_size(p), size == 0 ? 4 : (size + 3) / 4 * 4) << size;
    EXPECT_EQ(mem_requested_size(p), size);
    mem_free(p);
  }
  auto* p = static_cast<char*>(mem_alloc_unfilled(6));  // block of 8
  std::memcpy(p, "abcdefg", 8);
  EXPECT_EQ(mem_realloc_unfilled(p, 8), p);  // within the block: in place
  auto* q = static_cast<char*>(mem_realloc_unfilled(p, 4001));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(mem_block_size(q), 4004u);
  EXPECT_STREQ(q, "abcdefg");
  q = static_cast<char*>(mem_realloc(q, 5000, 66));  // an ordinary block from then on
  EXPECT_STREQ(q, "abcdefg");
  EXPECT_TRUE(all_zero(q + 4004, 5000 - 4004));
  mem_free(q);

  void* empty = mem_shared_empty();
  void* fresh = mem_realloc_unfilled(empty, 2);
  EXPECT_NE(fresh, empty);
  EXPECT_TRUE(all_zero(empty, 4));
  mem_free(fresh);
  EXPECT_EQ(mem_realloc_unfilled(nullptr, 10), nullptr);
}

TEST_P(Memory, UnfilledBlocksFailAsTheOthersDo) {
  mem_fail_next(1);
  EXPECT_EQ(mem_alloc_unfilled(300), nullptr);
  ASSERT_EQ(ui::shown_messages().size(), 1u);
  EXPECT_EQ(ui::shown_messages()[0].text, "GlobalAlloc returned 0; size requested: 300");
  auto* p = static_cast<char*>(mem_alloc_unfilled(4));
  std::strcpy(p, "abc");
  mem_fail_next(1);
  EXPECT_EQ(mem_realloc_unfilled(p, 100), nullptr);
  EXPECT_STREQ(p, "abc");
  EXPECT_EQ(mem_block_size(p), 4u);
  EXPECT_EQ(ui::shown_messages().size(), 1u);
  mem_free(p);
}

TEST_P(Memory, RequestsBeyondWhatA32BitHeapHoldsFail) {
  EXPECT_EQ(mem_alloc(66, size_t{0x80000000u}), nullptr);
  ASSERT_EQ(ui::shown_messages().size(), 1u);
  EXPECT_EQ(ui::shown_messages()[0].text, "GlobalAlloc returned 0; size requested: 2147483648");
}

// A block of a zone is an ordinary block: zero-filled, rounded, grown in place while its
// class has room and moved with its contents beyond, freed the usual way; where the pool
// does not serve, a C-heap block of the common zone.
TEST_P(Memory, ZoneBlocksKeepEveryRuleOfTheHeap) {
  struct Case {
    unsigned zone;
    size_t size;
    size_t block;
  } cases[] = {{MEM_ZONE_ENTITIES, 488, 488},
               {MEM_ZONE_RELATIONSHIPS, 493, 496},
               {MEM_ZONE_ENTITIES, 1, 4},
               {MEM_ZONE_COMMON, 24, 24},
               {77, 40, 40},
               {MEM_ZONE_RELATIONSHIPS, 700, 700}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "zone " << c.zone << ", size " << c.size);
    auto* p = static_cast<unsigned char*>(mem_alloc_zone(c.zone, c.size));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(all_zero(p, c.block));
    EXPECT_EQ(mem_block_size(p), c.block);
    EXPECT_EQ(mem_requested_size(p), c.size);
    bool pooled = GetParam() && c.block <= 512;
    EXPECT_EQ(mem_in_pool(p), pooled);
    unsigned zone = pooled && c.zone <= MEM_ZONE_RELATIONSHIPS ? c.zone : MEM_ZONE_COMMON;
    EXPECT_EQ(mem_zone_of(p), zone);
    std::memset(p, 0x3C, c.block);
    auto* grown = static_cast<unsigned char*>(mem_realloc(p, c.block + 2000, 66));
    ASSERT_NE(grown, nullptr);
    for (size_t i = 0; i < c.block; ++i) ASSERT_EQ(grown[i], 0x3C) << i;
    EXPECT_TRUE(all_zero(grown + c.block, 2000));
    EXPECT_EQ(mem_zone_of(grown), MEM_ZONE_COMMON);  // beyond every class: the C heap
    mem_free(grown);
  }
  EXPECT_EQ(mem_zone_of(nullptr), MEM_ZONE_COMMON);
  mem_fail_next(1);
  EXPECT_EQ(mem_alloc_zone(MEM_ZONE_ENTITIES, 488), nullptr);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "GlobalAlloc returned 0; size requested: 488");
}

// The small-block pool itself, on whatever the build's default is.
class MemoryPool : public testing::Test {
 protected:
  void SetUp() override { was_ = mem_use_pool(true); }
  void TearDown() override { mem_use_pool(was_); }

 private:
  bool was_ = false;
};

TEST_F(MemoryPool, SmallBlocksComeFromThePoolAndLargeOnesFromTheCHeap) {
  struct Case {
    size_t size;
    bool pooled;
  } cases[] = {{0, true},   {1, true},   {16, true},   {17, true},
               {509, true}, {512, true}, {513, false}, {4096, false}};
  for (const auto& c : cases) {
    void* p = mem_alloc(66, c.size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(mem_in_pool(p), c.pooled) << c.size;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u) << c.size;
    mem_free(p);
  }
  EXPECT_FALSE(mem_in_pool(nullptr));
}

// A freed block is the next one of its class, and comes back cleared over its whole
// rounded size; a block of another class does not take it.
TEST_F(MemoryPool, FreedBlocksAreReusedAndClearedAgain) {
  void* pin = mem_alloc(66, 8);  // keeps the segment from emptying
  auto* p = static_cast<unsigned char*>(mem_alloc(66, 100));
  std::memset(p, 0xEE, 100);
  mem_free(p);
  void* other = mem_alloc(66, 60);
  EXPECT_NE(other, p);
  auto* q = static_cast<unsigned char*>(mem_alloc(66, 97));  // rounded 100, same class
  EXPECT_EQ(q, p);
  EXPECT_TRUE(all_zero(q, 100));
  EXPECT_EQ(mem_requested_size(q), 97u);
  mem_free(q);
  auto* u = static_cast<unsigned char*>(mem_alloc_unfilled(100));
  EXPECT_EQ(u, p);
  mem_free(u);
  mem_free(other);
  mem_free(pin);
}

// Every size the pool serves comes back cleared over its whole rounded size, both from the
// list of its class, where the block freed last of the class waits dirty, and carved again
// from segments that a whole set of dirty blocks emptied: the clear that stores 8, 16 or
// 64 bytes at a time leaves none of the old bytes at any size.
TEST_F(MemoryPool, EverySizeComesBackClearedFromTheListsAndFromEmptiedSegments) {
  void* pin = mem_alloc(66, 8);  // keeps the segment of the list case from emptying
  for (size_t size = 1; size <= 512; ++size) {
    auto* p = static_cast<unsigned char*>(mem_alloc_unfilled(size));
    std::memset(p, 0xA5, mem_block_size(p));
    mem_free(p);
    auto* q = static_cast<unsigned char*>(mem_alloc(66, size));
    ASSERT_EQ(q, p) << size;
    ASSERT_TRUE(all_zero(q, mem_block_size(q))) << "from the list, size " << size;
    mem_free(q);
  }
  mem_free(pin);
  auto build = [] {
    std::vector<unsigned char*> blocks;
    for (int round = 0; round < 3; ++round)
      for (size_t size = 1; size <= 512; ++size)
        blocks.push_back(static_cast<unsigned char*>(mem_alloc(66, size)));
    return blocks;
  };
  std::vector<unsigned char*> first = build();
  for (unsigned char* b : first) std::memset(b, 0xA5, mem_block_size(b));
  for (unsigned char* b : first) mem_free(b);
  std::vector<unsigned char*> second = build();
  for (size_t i = 0; i < second.size(); ++i)
    EXPECT_TRUE(all_zero(second[i], mem_block_size(second[i])))
        << "carved again, size " << mem_requested_size(second[i]);
  for (unsigned char* b : second) mem_free(b);
}

// Blocks made one after the other lie one after the other (header, then the class's room),
// but for the few that take holes left by earlier frees.
TEST_F(MemoryPool, BlocksMadeTogetherLieTogether) {
  std::vector<char*> blocks;
  for (int i = 0; i < 200; ++i)
    blocks.push_back(static_cast<char*>(i % 2 ? mem_alloc(66, 420) : mem_alloc_unfilled(419)));
  int adjacent = 0;
  // Rounded 420, in the class of 424: with its 8-byte header the block takes 432 bytes.
  for (size_t i = 1; i < blocks.size(); ++i) adjacent += blocks[i] - blocks[i - 1] == 8 + 424;
  EXPECT_GT(adjacent, 180);
  for (char* b : blocks) mem_free(b);
}

// Growth within the class stays in place and clears exactly the bytes it adds, even
// where a reused block still holds old bytes beyond its size.
TEST_F(MemoryPool, GrowthWithinTheClassStaysInPlaceAndClearsWhatItAdds) {
  auto* dirty = static_cast<unsigned char*>(mem_alloc(66, 56));
  std::memset(dirty, 0xCD, 56);
  mem_free(dirty);
  auto* p = static_cast<unsigned char*>(mem_alloc(66, 43));  // rounded 44, class of 56
  ASSERT_EQ(p, dirty);
  std::memset(p, 0x11, 44);
  struct Step {
    size_t size;
    bool unfilled;
    size_t block;
  } steps[] = {{44, false, 44}, {48, false, 48}, {53, true, 56}, {55, false, 56}};
  size_t block = 44;
  for (const auto& s : steps) {
    auto* q = static_cast<unsigned char*>(s.unfilled ? mem_realloc_unfilled(p, s.size)
                                                     : mem_realloc(p, s.size, 66));
    ASSERT_EQ(q, p) << s.size;
    EXPECT_EQ(mem_block_size(q), s.block) << s.size;
    for (size_t i = 0; i < 44; ++i) ASSERT_EQ(q[i], 0x11) << i;
    if (!s.unfilled) {
      EXPECT_TRUE(all_zero(q + block, s.block - block)) << s.size;
    }
    block = s.block;
  }
  EXPECT_EQ(mem_requested_size(p), 53u);  // growth within the rounded size changes nothing
  mem_free(p);
}

// Growth beyond the class moves to a larger class, then to the C heap, keeping the bytes;
// the block left behind is reused by its class.
TEST_F(MemoryPool, GrowthBeyondTheClassMovesAndFreesTheOldBlock) {
  auto* p = static_cast<char*>(mem_alloc(66, 14));
  std::memcpy(p, "fifteen bytes!", 15);
  auto* q = static_cast<char*>(mem_realloc(p, 200, 66));
  ASSERT_NE(q, p);
  EXPECT_TRUE(mem_in_pool(q));
  EXPECT_STREQ(q, "fifteen bytes!");
  EXPECT_TRUE(all_zero(q + 16, 200 - 16));
  auto* r = static_cast<char*>(mem_realloc(q, 3000, 66));
  EXPECT_FALSE(mem_in_pool(r));
  EXPECT_STREQ(r, "fifteen bytes!");
  EXPECT_TRUE(all_zero(r + 200, 3000 - 200));
  void* again = mem_alloc(66, 16);
  EXPECT_EQ(again, p);
  mem_free(again);
  mem_free(r);
}

TEST_F(MemoryPool, InjectedFailuresReachPoolBlocks) {
  const size_t problems = mem_pool_problems();
  mem_fail_next(1);
  EXPECT_EQ(mem_alloc(66, 24), nullptr);
  EXPECT_EQ(ui::shown_messages().size(), 1u);
  // Once the failures asked for have come, blocks take the common path again (debug builds
  // count a slow path taken while the pool's flag says otherwise).
  void* large = mem_alloc(66, 1000);
  EXPECT_FALSE(mem_in_pool(large));
  mem_free(large);
  EXPECT_EQ(mem_pool_problems(), problems);
  auto* p = static_cast<char*>(mem_alloc(66, 5));  // block of 8 in the class of 24
  std::strcpy(p, "abcd");
  for (size_t size : {12u, 100u}) {  // within the class and beyond it
    mem_fail_next(1);
    EXPECT_EQ(mem_realloc(p, size, 66), nullptr) << size;
    EXPECT_STREQ(p, "abcd");
    EXPECT_EQ(mem_block_size(p), 8u);
  }
  EXPECT_EQ(mem_realloc(p, 12, 66), p);
  mem_free(p);
}

// Another thread gets C-heap blocks; pool blocks it frees or moves go back to the pool
// and are handed out again on the library's thread.
TEST_F(MemoryPool, BlocksCrossThreadsBothWays) {
  // A class no other test here uses.
  auto* p = static_cast<char*>(mem_alloc(66, 300));
  auto* moved = static_cast<char*>(mem_alloc(66, 310));
  std::strcpy(moved, "moved");
  ASSERT_TRUE(mem_in_pool(p) && mem_in_pool(moved));
  void* theirs = nullptr;
  char* grown = nullptr;
  std::thread([&] {
    mem_free(p);
    theirs = mem_alloc(66, 300);
    grown = static_cast<char*>(mem_realloc(moved, 1000, 66));
  }).join();
  EXPECT_FALSE(mem_in_pool(theirs));
  EXPECT_TRUE(all_zero(theirs, 300));
  ASSERT_NE(grown, nullptr);
  EXPECT_FALSE(mem_in_pool(grown));
  EXPECT_STREQ(grown, "moved");
  mem_free(theirs);
  mem_free(grown);
  std::vector<void*> back = {mem_alloc(66, 300), mem_alloc(66, 300)};
  EXPECT_TRUE((back[0] == moved && back[1] == p) || (back[0] == p && back[1] == moved));
  for (void* b : back) {
    EXPECT_TRUE(all_zero(b, 300));
    mem_free(b);
  }
}

// A block too small to hold its list links in its room is linked all the same when another
// thread frees it, and comes back cleared.
TEST_F(MemoryPool, TinyBlocksFreedOnAnotherThreadComeBack) {
  for (size_t size : {1, 4, 8, 12}) {
    SCOPED_TRACE(size);
    auto* p = static_cast<char*>(mem_alloc(66, size));
    ASSERT_TRUE(mem_in_pool(p));
    std::memset(p, 0x5A, size);
    std::thread([p] { mem_free(p); }).join();
    std::vector<char*> again;
    for (int i = 0; i < 4; ++i) {
      again.push_back(static_cast<char*>(mem_alloc(66, size)));
      EXPECT_TRUE(all_zero(again.back(), size));
    }
    for (char* b : again) mem_free(b);
  }
  EXPECT_EQ(mem_pool_problems(), 0u);
}

// A model freed and built again lies where the old one lay, in creation order again: the
// emptied segments are carved anew instead of their blocks being handed out as holes.
TEST_F(MemoryPool, FreedModelsAreBuiltAgainInTheSameMemoryInOrder) {
  constexpr int kBlocks = 3000;  // a few segments of 64 KB
  auto build = [] {
    std::vector<char*> blocks;
    for (int i = 0; i < kBlocks; ++i)
      blocks.push_back(static_cast<char*>(mem_alloc(66, i % 3 ? 36 : 100)));
    return blocks;
  };
  std::vector<char*> first = build();
  for (char* b : first) std::memset(b, 0x5A, mem_block_size(b));
  for (char* b : first) mem_free(b);
  std::vector<char*> second = build();
  int adjacent = 0;
  for (int i = 1; i < kBlocks; ++i) {
    ptrdiff_t stride = 8 + (i % 3 == 1 ? 104 : 40);  // the room of the block before
    adjacent += second[static_cast<size_t>(i)] - second[static_cast<size_t>(i - 1)] == stride;
  }
  EXPECT_GT(adjacent, kBlocks * 95 / 100);
  // No new memory: the second model lies in the 64 KB segments of the first.
  auto segments = [](const std::vector<char*>& blocks) {
    std::vector<uintptr_t> out;
    for (char* p : blocks) out.push_back(reinterpret_cast<uintptr_t>(p) >> 16);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  };
  std::vector<uintptr_t> old_segments = segments(first), new_segments = segments(second);
  EXPECT_TRUE(std::includes(old_segments.begin(), old_segments.end(), new_segments.begin(),
                            new_segments.end()));
  for (char* p : second) {
    EXPECT_TRUE(all_zero(p, mem_block_size(p)));
    mem_free(p);
  }
}

// Blocks of mixed classes freed in an interleaved order keep their contents while others
// come and go, and never overlap: the free lists stay sound while segments empty.
TEST_F(MemoryPool, InterleavedFreesKeepLiveBlocksIntact) {
  struct Live {
    unsigned char* p;
    size_t size;
    unsigned char fill;
  };
  std::vector<Live> live;
  unsigned seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 20000; ++round) {
    if (!live.empty() && next() % 5 < 2) {
      size_t i = next() % live.size();
      const Live& l = live[i];
      for (size_t k = 0; k < l.size; ++k) ASSERT_EQ(l.p[k], l.fill) << round;
      mem_free(l.p);
      live[i] = live.back();
      live.pop_back();
    } else {
      size_t size = 1 + next() % 600;
      auto* p = static_cast<unsigned char*>(mem_alloc(66, size));
      ASSERT_TRUE(all_zero(p, size));
      auto fill = static_cast<unsigned char>(1 + round % 250);
      std::memset(p, fill, size);
      live.push_back({p, size, fill});
    }
  }
  for (const Live& l : live) {
    for (size_t k = 0; k < l.size; ++k) ASSERT_EQ(l.p[k], l.fill);
    mem_free(l.p);
  }
}

// Segments empty while their blocks lie on the free lists in runs of every shape: one run
// per segment, runs of one block alternating between segments, runs broken by a block kept
// live, blocks of another class between them. Whatever the order, the lists stay sound: the
// blocks handed out next are distinct, zero, clear of the blocks still live, whose contents
// stay intact, and an emptied segment is carved again from its start.
TEST_F(MemoryPool, SegmentsEmptyingInAnyOrderOfFreesKeepTheListsSound) {
  constexpr int kBlocks = 1800;  // of 100 bytes: a little over three 64 KB segments
  struct Order {
    const char* name;
    std::vector<int> (*frees)(int n);  // the indexes freed, in order
    int keep_every;                    // every keep_every-th block stays live (0: none)
    bool other_class;                  // a block of another class is freed between two
  };
  auto forward = [](int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    return v;
  };
  auto backward = [](int n) {
    std::vector<int> v;
    for (int i = n; i-- > 0;) v.push_back(i);
    return v;
  };
  auto alternating = [](int n) {  // one block of the first half, then one of the second
    std::vector<int> v;
    for (int i = 0; i < n / 2; ++i) {
      v.push_back(i);
      v.push_back(n / 2 + i);
    }
    return v;
  };
  auto strided = [](int n) {  // every seventh block, seven times over
    std::vector<int> v;
    for (int start = 0; start < 7; ++start)
      for (int i = start; i < n; i += 7) v.push_back(i);
    return v;
  };
  const Order orders[] = {
      {"forward", forward, 0, false},
      {"backward", backward, 0, false},
      {"alternating", alternating, 0, false},
      {"strided", strided, 0, false},
      {"forward, some live", forward, 97, false},
      {"alternating, some live", alternating, 211, true},
      {"strided, other class between", strided, 0, true},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.name);
    std::vector<unsigned char*> blocks, others;
    for (int i = 0; i < kBlocks; ++i) {
      blocks.push_back(static_cast<unsigned char*>(mem_alloc(66, 100)));
      if (order.other_class) others.push_back(static_cast<unsigned char*>(mem_alloc(66, 40)));
    }
    for (int i = 0; i < kBlocks; ++i)
      std::memset(blocks[static_cast<size_t>(i)], static_cast<int>(1 + i % 250), 100);
    std::vector<unsigned char*> live;
    std::vector<int> live_index;
    size_t other = 0;
    for (int i : order.frees(kBlocks)) {
      if (order.keep_every && i % order.keep_every == 0) {
        live.push_back(blocks[static_cast<size_t>(i)]);
        live_index.push_back(i);
        continue;
      }
      mem_free(blocks[static_cast<size_t>(i)]);
      if (order.other_class && other < others.size()) mem_free(others[other++]);
    }
    for (; other < others.size(); ++other) mem_free(others[other]);
    std::vector<unsigned char*> again;
    ASSERT_NO_FATAL_FAILURE(TakeCleared(kBlocks, 0xEE, &again));
    std::vector<unsigned char*> all = again;
    all.insert(all.end(), live.begin(), live.end());
    ASSERT_NO_FATAL_FAILURE(ExpectApart(all));
    for (size_t k = 0; k < live.size(); ++k)
      for (int b = 0; b < 100; ++b) ASSERT_EQ(live[k][b], 1 + live_index[k] % 250);
    if (!order.keep_every && !order.other_class) {
      // Every segment emptied: the blocks come again one after another.
      int adjacent = 0;
      for (int i = 1; i < kBlocks; ++i)
        adjacent += again[static_cast<size_t>(i)] - again[static_cast<size_t>(i - 1)] == 112;
      EXPECT_GT(adjacent, kBlocks * 95 / 100);
    }
    for (unsigned char* p : again) mem_free(p);
    for (unsigned char* p : live) mem_free(p);
  }
}

// Frees in a batch keep their blocks off the free lists until the batch ends: nothing
// freed in it is handed out before then, a segment it empties is carved again from its
// start, and at its end the blocks of segments that kept live ones are handed out again.
// Blocks freed before the batch, live blocks among the freed ones, nested batches and
// blocks made during the batch (carved again where an emptied segment's blocks lay, and
// some of them freed in the batch as well) all keep the lists sound and the pool's counts
// exact.
TEST_F(MemoryPool, FreesInABatchComeBackWhenItEnds) {
  constexpr int kBlocks = 1800;  // of 100 bytes: a little over three 64 KB segments
  struct Case {
    const char* name;
    int freed_before;  // the first blocks, freed before the batch begins
    int keep_every;    // every keep_every-th block stays live (0: none)
    int made_during;   // blocks made while the batch is on
    bool nested;       // a second batch inside, ended halfway through the frees
    // Every n-th block after the first ones is freed before the batch too (0: none), so that
    // the emptied segments hold blocks on the lists spread to their ends.
    int freed_before_every = 0;
    // Every n-th block made during the batch is freed in it too (0: none): those made in a
    // segment the batch emptied lie where held blocks lay, and only these come back.
    int freed_during_every = 0;
  };
  const Case cases[] = {
      {"all freed in the batch", 0, 0, 0, false},
      {"some freed before", 700, 0, 0, false},
      {"some kept live", 0, 53, 0, false},
      {"blocks made during the batch", 0, 0, 300, false},
      {"nested", 0, 0, 0, true},
      {"everything at once", 400, 97, 200, true},
      {"blocks freed before spread over every segment", 0, 0, 0, false, 37},
      {"one block in every segment freed before", 0, 0, 0, false, 580},
      {"the last block freed before", 0, 0, 0, false, kBlocks - 1},
      {"blocks made during the batch, some freed in it", 0, 0, 300, false, 0, 2},
      {"blocks made and freed during a nested batch", 0, 61, 300, true, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t problems = mem_pool_problems();
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
      blocks.push_back(static_cast<unsigned char*>(mem_alloc(66, 100)));
      std::memset(blocks.back(), 1 + i % 250, 100);
    }
    auto kept = [&](int i) { return c.keep_every && i % c.keep_every == 0; };
    auto before = [&](int i) {
      return i < c.freed_before || (c.freed_before_every && i > 0 && i % c.freed_before_every == 0);
    };
    for (int i = 0; i < kBlocks; ++i)
      if (before(i) && !kept(i)) mem_free(blocks[static_cast<size_t>(i)]);
    mem_free_batch_begin();
    std::vector<unsigned char*> held, during;
    int made = 0;
    for (int i = c.freed_before; i < kBlocks; ++i) {
      if (c.nested && i == (c.freed_before + kBlocks) / 2) mem_free_batch_begin();
      if (kept(i) || before(i)) continue;
      held.push_back(blocks[static_cast<size_t>(i)]);
      mem_free(blocks[static_cast<size_t>(i)]);
      if (made < c.made_during && i % 3 == 0) {
        ++made;
        auto* p = static_cast<unsigned char*>(mem_alloc(66, 100));
        ASSERT_TRUE(all_zero(p, 100));
        std::memset(p, 0xDD, 100);
        if (c.freed_during_every && made % c.freed_during_every == 0)
          mem_free(p);
        else
          during.push_back(p);
      }
    }
    if (c.nested) mem_free_batch_end();
    // Nothing freed in the batch has come back yet (a block carved again in an emptied
    // segment may lie where a freed one lay, but then as a new block that was handed out
    // and filled since, not as one left on a list).
    ASSERT_NO_FATAL_FAILURE(TakeCleared(200, 0xDD, &during));
    mem_free_batch_end();
    std::vector<unsigned char*> again;
    ASSERT_NO_FATAL_FAILURE(TakeCleared(kBlocks, 0xEE, &again));
    std::vector<unsigned char*> all = again;
    all.insert(all.end(), during.begin(), during.end());
    for (int i = 0; i < kBlocks; ++i)
      if (kept(i)) all.push_back(blocks[static_cast<size_t>(i)]);
    ASSERT_NO_FATAL_FAILURE(ExpectApart(all));
    for (int i = 0; i < kBlocks; ++i) {
      if (!kept(i)) continue;
      for (int b = 0; b < 100; ++b) ASSERT_EQ(blocks[static_cast<size_t>(i)][b], 1 + i % 250);
    }
    // No new memory: what the batch freed is handed out again, held or carved anew.
    auto segment = [](const void* p) { return reinterpret_cast<uintptr_t>(p) >> 16; };
    std::vector<uintptr_t> old_segments;
    for (unsigned char* p : blocks) old_segments.push_back(segment(p));
    int in_old = 0;
    for (unsigned char* p : again)
      in_old +=
          std::find(old_segments.begin(), old_segments.end(), segment(p)) != old_segments.end();
    EXPECT_GT(in_old, kBlocks * 95 / 100);
    for (unsigned char* p : during)
      for (int b = 0; b < 100; ++b) ASSERT_EQ(p[b], 0xDD);
    EXPECT_EQ(mem_pool_problems(), problems);
    for (unsigned char* p : again) mem_free(p);
    for (unsigned char* p : during) mem_free(p);
    for (int i = 0; i < kBlocks; ++i)
      if (kept(i)) mem_free(blocks[static_cast<size_t>(i)]);
    EXPECT_EQ(mem_pool_problems(), problems);
  }
}

// A batch begun on another thread changes nothing for the library's thread: its frees go
// onto the lists at once and are handed out again.
TEST_F(MemoryPool, ABatchOnAnotherThreadLeavesTheLibrarysFreesAlone) {
  void* keep = mem_alloc(66, 100);  // keeps the segment live
  auto* p = static_cast<char*>(mem_alloc(66, 100));
  std::thread([] { mem_free_batch_begin(); }).join();
  mem_free(p);
  EXPECT_EQ(mem_alloc(66, 100), p);
  std::thread([] { mem_free_batch_end(); }).join();
  mem_free(p);
  mem_free(keep);
}

// The blocks of each zone lie one after another in segments of their own, whatever the
// blocks of other zones made between them, so that a walk over one zone's records steps
// through few pages.
TEST_F(MemoryPool, ZoneBlocksLieTogetherInSegmentsOfTheirOwn) {
  constexpr int kRounds = 600;  // several 64 KB segments per zone
  const unsigned zones[] = {MEM_ZONE_COMMON, MEM_ZONE_ENTITIES, MEM_ZONE_RELATIONSHIPS};
  std::vector<char*> made[3];
  for (int i = 0; i < kRounds; ++i)
    for (unsigned z : zones) {
      // Records of the sizes of the zone's, and a small block of the common zone between.
      made[z].push_back(static_cast<char*>(mem_alloc_zone(z, z ? 480 + 8 * z : 100)));
      made[MEM_ZONE_COMMON].push_back(static_cast<char*>(mem_alloc(66, 24)));
    }
  auto segment = [](const void* p) { return reinterpret_cast<uintptr_t>(p) >> 16; };
  std::vector<uintptr_t> segments[3];
  for (unsigned z : zones) {
    SCOPED_TRACE(testing::Message() << "zone " << z);
    int adjacent = 0;
    for (size_t i = 0; i < made[z].size(); ++i) {
      EXPECT_EQ(mem_zone_of(made[z][i]), z);
      segments[z].push_back(segment(made[z][i]));
      // 488 bytes take 496 with the header, 496 take 512.
      if (z && i > 0) adjacent += made[z][i] - made[z][i - 1] == (z == 1 ? 496 : 512);
    }
    if (z) {
      EXPECT_GT(adjacent, kRounds * 95 / 100);
    }
    std::sort(segments[z].begin(), segments[z].end());
    segments[z].erase(std::unique(segments[z].begin(), segments[z].end()), segments[z].end());
  }
  for (unsigned z : {MEM_ZONE_ENTITIES, MEM_ZONE_RELATIONSHIPS}) {
    // At least 127 blocks of 512 bytes fill a segment after its head.
    EXPECT_LE(segments[z].size(), static_cast<size_t>(kRounds / 127 + 1)) << z;
    for (unsigned other : zones) {
      if (other == z) continue;
      for (uintptr_t s : segments[z]) {
        EXPECT_FALSE(std::binary_search(segments[other].begin(), segments[other].end(), s))
            << z << " shares a segment with " << other;
      }
    }
  }
  for (auto& blocks : made)
    for (char* p : blocks) mem_free(p);
}

// A freed block of a zone goes back to its zone only: the next block of its class in the
// zone takes it, cleared, while blocks of the class elsewhere pass it by; freed on another
// thread, or in a batch, it comes back the same way.
TEST_F(MemoryPool, FreedZoneBlocksComeBackToTheirZoneOnly) {
  enum class How { Here, OtherThread, InABatch };
  struct Case {
    const char* name;
    How how;
  } cases[] = {{"freed here", How::Here},
               {"freed on another thread", How::OtherThread},
               {"freed in a batch", How::InABatch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t problems = mem_pool_problems();
    // Pins keep the segments from emptying, so that the freed block stays on a list.
    void* pins[] = {mem_alloc_zone(MEM_ZONE_ENTITIES, 488),
                    mem_alloc_zone(MEM_ZONE_RELATIONSHIPS, 496), mem_alloc(66, 488)};
    auto* p = static_cast<unsigned char*>(mem_alloc_zone(MEM_ZONE_ENTITIES, 488));
    std::memset(p, 0xAB, 488);
    if (c.how == How::OtherThread)
      std::thread([p] { mem_free(p); }).join();
    else if (c.how == How::InABatch)
      mem_free_batch_begin();
    if (c.how != How::OtherThread) mem_free(p);
    void* during = nullptr;
    if (c.how == How::InABatch) {
      during = mem_alloc_zone(MEM_ZONE_ENTITIES, 488);
      EXPECT_NE(during, p);  // held till the batch ends
      mem_free_batch_end();
    }
    void* common = mem_alloc(66, 488);
    void* rel = mem_alloc_zone(MEM_ZONE_RELATIONSHIPS, 488);
    EXPECT_NE(common, p);
    EXPECT_NE(rel, p);
    EXPECT_EQ(mem_zone_of(common), MEM_ZONE_COMMON);
    EXPECT_EQ(mem_zone_of(rel), MEM_ZONE_RELATIONSHIPS);
    auto* again = static_cast<unsigned char*>(mem_alloc_zone(MEM_ZONE_ENTITIES, 486));
    EXPECT_EQ(again, p);
    EXPECT_TRUE(all_zero(again, 486));
    for (void* b : {static_cast<void*>(again), common, rel, during}) mem_free(b);
    for (void* pin : pins) mem_free(pin);
    EXPECT_EQ(mem_pool_problems(), problems);
  }
}

// A model of several zones freed (in a batch, as a model goes, or one by one) and built
// again lies where the old one lay, each zone in creation order in its own segments again.
TEST_F(MemoryPool, FreedZonesAreCarvedAgainFromTheirStart) {
  constexpr int kRecords = 1000;
  for (bool batch : {false, true}) {
    SCOPED_TRACE(batch ? "in a batch" : "one by one");
    const size_t problems = mem_pool_problems();
    auto build = [] {
      std::vector<char*> blocks;
      for (int i = 0; i < kRecords; ++i) {
        blocks.push_back(static_cast<char*>(mem_alloc_zone(MEM_ZONE_ENTITIES, 488)));
        blocks.push_back(static_cast<char*>(mem_alloc_zone(MEM_ZONE_RELATIONSHIPS, 496)));
        blocks.push_back(static_cast<char*>(mem_alloc(66, 200)));
      }
      return blocks;
    };
    std::vector<char*> first = build();
    for (char* b : first) std::memset(b, 0x77, mem_block_size(b));
    if (batch) mem_free_batch_begin();
    for (char* b : first) mem_free(b);
    if (batch) mem_free_batch_end();
    std::vector<char*> second = build();
    int adjacent = 0;
    for (size_t i = 3; i < second.size(); ++i) {
      const unsigned zones[] = {MEM_ZONE_ENTITIES, MEM_ZONE_RELATIONSHIPS, MEM_ZONE_COMMON};
      EXPECT_EQ(mem_zone_of(second[i]), zones[i % 3]);
      if (i % 3 != 2) adjacent += second[i] - second[i - 3] == (i % 3 == 0 ? 496 : 512);
    }
    EXPECT_GT(adjacent, 2 * kRecords * 95 / 100);
    std::vector<char*> all = second;
    std::sort(all.begin(), all.end());
    for (size_t i = 1; i < all.size(); ++i)
      ASSERT_GE(all[i] - all[i - 1], static_cast<ptrdiff_t>(mem_block_size(all[i - 1])));
    for (char* p : second) {
      EXPECT_TRUE(all_zero(p, mem_block_size(p)));
      mem_free(p);
    }
    EXPECT_EQ(mem_pool_problems(), problems);
  }
}

// Inside an entered zone the library's thread makes its ordinary blocks in the zone; blocks
// of another zone named are made there; scopes nest and leaving one restores the zone
// entered before; another thread inside the scope still makes C-heap blocks.
TEST_F(MemoryPool, BlocksMadeInAnEnteredZoneComeFromIt) {
  struct Case {
    const char* name;
    unsigned entered;
    unsigned named;  // mem_alloc_zone's zone; MEM_ZONE_COMMON: mem_alloc
    unsigned expected;
  } cases[] = {
      {"ordinary block in the entities", MEM_ZONE_ENTITIES, MEM_ZONE_COMMON, MEM_ZONE_ENTITIES},
      {"another zone named", MEM_ZONE_ENTITIES, MEM_ZONE_RELATIONSHIPS, MEM_ZONE_RELATIONSHIPS},
      {"ordinary block in the relationships", MEM_ZONE_RELATIONSHIPS, MEM_ZONE_COMMON,
       MEM_ZONE_RELATIONSHIPS},
      {"an unknown zone entered", 99, MEM_ZONE_COMMON, MEM_ZONE_COMMON},
      {"the common zone entered", MEM_ZONE_COMMON, MEM_ZONE_ENTITIES, MEM_ZONE_ENTITIES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<void*> made;
    {
      MemZoneScope scope(c.entered);
      for (size_t size : {24, 100, 488}) {
        void* p = c.named ? mem_alloc_zone(c.named, size) : mem_alloc(66, size);
        EXPECT_EQ(mem_zone_of(p), c.expected) << size;
        made.push_back(p);
      }
      if (!c.named) {
        void* u = mem_alloc_unfilled(40);
        EXPECT_EQ(mem_zone_of(u), c.expected);
        made.push_back(u);
      }
      {
        MemZoneScope inner(MEM_ZONE_RELATIONSHIPS);
        made.push_back(mem_alloc(66, 64));
        EXPECT_EQ(mem_zone_of(made.back()), MEM_ZONE_RELATIONSHIPS);
      }
      made.push_back(mem_alloc(66, 64));
      EXPECT_EQ(mem_zone_of(made.back()), c.entered <= MEM_ZONE_RELATIONSHIPS ? c.entered : 0u);
      void* theirs = nullptr;
      std::thread([&theirs] { theirs = mem_alloc(66, 64); }).join();
      EXPECT_FALSE(mem_in_pool(theirs));
      mem_free(theirs);
    }
    made.push_back(mem_alloc(66, 64));
    EXPECT_EQ(mem_zone_of(made.back()), MEM_ZONE_COMMON);
    for (void* p : made) mem_free(p);
  }
}

}  // namespace
