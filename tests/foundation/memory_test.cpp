#include "foundation/memory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "kelvo/automation.h"

namespace {

bool all_zero(const void* p, size_t n) {
  const auto* b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

TEST(Memory, BlocksAreZeroFilledAndRoundedToFourBytes) {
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

TEST(Memory, GrowingWithinTheBlockKeepsThePointerAndContents) {
  auto* p = static_cast<char*>(mem_alloc(66, 5));  // block of 8
  std::memcpy(p, "abcdefg", 8);
  for (size_t size : {0, 1, 5, 8}) {
    EXPECT_EQ(mem_realloc(p, size, 66), p) << size;
    EXPECT_STREQ(p, "abcdefg");
  }
  mem_free(p);
}

TEST(Memory, GrowingBeyondKeepsOldBytesAndZeroesTheRest) {
  auto* p = static_cast<unsigned char*>(mem_alloc(66, 6));  // block of 8
  std::memset(p, 0xAB, 8);                                  // the whole rounded block is usable
  auto* q = static_cast<unsigned char*>(mem_realloc(p, 4001, 2));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(mem_block_size(q), 4004u);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(q[i], 0xAB);
  EXPECT_TRUE(all_zero(q + 8, 4004 - 8));
  mem_free(q);
}

TEST(Memory, NullAndSharedEmptyBlocks) {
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

TEST(Memory, FailedAllocationShowsTheHeapMessageAndReturnsNull) {
  mem_fail_next(1);
  EXPECT_EQ(mem_alloc(66, 300), nullptr);
  auto shown = ui::shown_messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "GlobalAlloc returned 0; size requested: 300");
  EXPECT_EQ(shown[0].caption, "Kelvo");
  EXPECT_EQ(shown[0].style, 0x23u | 0x2000u);  // Yes/No/Cancel, question icon, task-modal
}

TEST(Memory, FailedGrowthKeepsTheOldBlockAndShowsNothing) {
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
TEST(Memory, UnfilledBlocksKeepEveryOtherRuleOfTheHeap) {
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

TEST(Memory, UnfilledBlocksFailAsTheOthersDo) {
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

TEST(Memory, RequestsBeyondWhatA32BitHeapHoldsFail) {
  EXPECT_EQ(mem_alloc(66, size_t{0x80000000u}), nullptr);
  ASSERT_EQ(ui::shown_messages().size(), 1u);
  EXPECT_EQ(ui::shown_messages()[0].text, "GlobalAlloc returned 0; size requested: 2147483648");
}

}  // namespace
