#include "foundation/hstring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "foundation/memory.h"
#include "kelvo/automation.h"

namespace {

TEST(HeapString, CopiesGetBlocksWithSlack) {
  struct Case {
    const char* text;
    size_t requested;
  } cases[] = {
      {"", 9}, {"a", 9}, {"123456", 9}, {"1234567", 17}, {"12345678", 17}, {"123456789012345", 25},
  };
  for (const auto& c : cases) {
    // A copy whose length the caller gives is the same copy.
    for (bool length_known : {false, true}) {
      hstring h = length_known ? kvostr_dup_len(c.text, std::strlen(c.text)) : kvostr_dup(c.text);
      ASSERT_NE(h, nullptr);
      EXPECT_STREQ(h, c.text);
      EXPECT_EQ(mem_requested_size(h), c.requested) << '"' << c.text << '"' << length_known;
      EXPECT_EQ(mem_block_size(h), (c.requested + 3) & ~size_t{3});
      mem_free(h);
    }
  }
  EXPECT_EQ(kvostr_dup(nullptr), nullptr);
  EXPECT_EQ(kvostr_dup_len(nullptr, 0), nullptr);
  EXPECT_EQ(kvostr_copy(nullptr), nullptr);
}

// A copy's block is zero after its text up to the block's rounded size, as a zero-filled
// block is, even where the block was taken back dirty from a freed one: the slack that a
// later append or a reader of the whole block sees holds no old bytes. Every length up to
// a few classes of the pool, on the C heap and in the pool.
TEST(HeapString, CopiesAreZeroAfterTheirTextEvenInReusedBlocks) {
  for (bool pool : {false, true})
    for (bool length_known : {false, true}) {
      bool was = mem_use_pool(pool);
      std::string text;
      for (size_t len = 0; len <= 60; ++len, text += static_cast<char>('a' + len % 26)) {
        void* dirty = mem_alloc_unfilled((len + 9) / 8 * 8 + 1);  // the size of the copy's block
        std::memset(dirty, 0xA5, mem_block_size(dirty));
        mem_free(dirty);
        hstring h = length_known ? kvostr_dup_len(text.c_str(), len) : kvostr_dup(text.c_str());
        ASSERT_NE(h, nullptr);
        if (pool) {
          EXPECT_EQ(static_cast<void*>(h), dirty) << "the freed block comes back";
        }
        EXPECT_EQ(std::string(h, len), text);
        size_t block = mem_block_size(h);
        for (size_t i = len; i < block; ++i)
          ASSERT_EQ(h[i], 0) << (pool ? "pool" : "C heap") << ", length " << len << ", byte " << i;
        mem_free(h);
      }
      mem_use_pool(was);
    }
}

TEST(HeapString, SharedEmptyStringSurvivesFreeing) {
  hstring e = kvostr_empty();
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e, "");
  mem_free(e);
  EXPECT_EQ(kvostr_empty(), e);
}

TEST(HeapString, AppendSizesAndOwnership) {
  hstring h = kvostr_append(nullptr, "ab");  // new block of ((2 + 9) & ~7) + 1
  EXPECT_STREQ(h, "ab");
  EXPECT_EQ(mem_requested_size(h), 9u);
  EXPECT_EQ(kvostr_append(h, nullptr), h);

  hstring same = kvostr_append(h, "cd");  // (2 + 2 + 9) & ~7 = 8 fits the 12-byte block
  EXPECT_EQ(same, h);
  h = kvostr_append(same, "efghijklmnop");
  EXPECT_STREQ(h, "abcdefghijklmnop");
  mem_free(h);

  hstring e = kvostr_empty();
  hstring fresh = kvostr_append(e, "");
  EXPECT_NE(fresh, e);
  EXPECT_EQ(mem_requested_size(fresh), 8u);
  EXPECT_STREQ(e, "");
  mem_free(fresh);
}

TEST(HeapString, FailedAppendLeavesTheStringAsItWas) {
  hstring h = kvostr_dup("abc");
  mem_fail_next(1);
  EXPECT_EQ(kvostr_append(h, "a long text that needs a bigger block"), h);
  EXPECT_STREQ(h, "abc");
  mem_free(h);
}

TEST(HeapString, AppendFreeAndChar) {
  hstring h = kvostr_append_free(kvostr_dup("ab"), kvostr_dup("cd"));
  EXPECT_STREQ(h, "abcd");
  EXPECT_EQ(kvostr_append_free(h, nullptr), h);
  h = kvostr_append_char(h, 'e');
  EXPECT_STREQ(h, "abcde");
  mem_free(h);
  EXPECT_EQ(kvostr_from_char(0), nullptr);
  hstring c = kvostr_from_char('x');
  EXPECT_STREQ(c, "x");
  mem_free(c);
}

TEST(HeapString, AssignKeepsTheStringForEmptyText) {
  hstring h = kvostr_dup("old");
  EXPECT_EQ(kvostr_assign(h, ""), h);
  EXPECT_EQ(kvostr_assign(h, nullptr), h);
  EXPECT_STREQ(h, "old");
  h = kvostr_assign(h, "n");  // frees "old" (the sanitizer sees a leak otherwise)
  EXPECT_STREQ(h, "n");
  EXPECT_EQ(kvostr_assign_n(h, "xyz", 0), h);
  h = kvostr_assign_n(h, "abcdefghij", 3);
  EXPECT_STREQ(h, "abc");
  EXPECT_EQ(mem_requested_size(h), 9u);
  h = kvostr_assign_n(h, "ab", 10);  // shorter text than n
  EXPECT_STREQ(h, "ab");
  EXPECT_EQ(mem_requested_size(h), 17u);
  mem_free(h);
}

TEST(HeapString, SlotsOwnTheirStrings) {
  hstring slot = kvostr_dup("first");
  kvostr_set_new_string(&slot, kvostr_dup("second"));
  EXPECT_STREQ(slot, "second");
  kvostr_set_new_string(&slot, slot);  // storing its own string keeps it
  EXPECT_STREQ(slot, "second");
  kvostr_set_copy(&slot, slot);  // copying its own text is safe too
  EXPECT_STREQ(slot, "second");
  kvostr_set_new_string(nullptr, nullptr);
  kvostr_set_new_string(&slot, nullptr);
  EXPECT_EQ(slot, nullptr);
}

TEST(HeapString, Lengths) {
  EXPECT_EQ(kvostr_len(nullptr), 0u);
  EXPECT_EQ(kvostr_len(""), 0u);
  EXPECT_EQ(kvostr_len_opt("abc"), 3u);
}

}  // namespace
