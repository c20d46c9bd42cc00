/*
 * Pins down what the Win32 global and local heap calls return and which error codes they leave.
 * Each test follows a block from allocation through locking, resizing and freeing, reading its
 * state back with the size and flags calls after the steps that matter. Two kinds of block run
 * through it: fixed ones, whose handle is the address itself, and moveable ones, whose handle must
 * be locked to get an address. The tests share no blocks, but within a test the order counts,
 * because lock counts and the last error carry over from one call to the next.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "kelvo/win_kernel.h"

namespace {

// Stops at the first nonzero byte. A length of 0 gives true without reading p.
bool all_zero(const void* p, size_t n) {
  auto b = static_cast<const unsigned char*>(p);
  for (size_t i = 0; i < n; ++i)
    if (b[i]) return false;
  return true;
}

TEST(GlobalMemory, AllocationKindsGiveTheirHandles) {
  struct Case {
    UINT flags;
    bool handle_is_address;
  } cases[] = {{GMEM_FIXED, true},
               {GPTR, true},
               {GMEM_MOVEABLE, false},
               {GHND, false},
               {GHND | GMEM_DDESHARE, false}};
  for (const auto& c : cases) {
    HGLOBAL h = GlobalAlloc(c.flags, 100);
    ASSERT_NE(h, nullptr) << c.flags;
    void* p = GlobalLock(h);
    ASSERT_NE(p, nullptr);
    // For a fixed block, locking hands back the handle unchanged; for a moveable one the two must
    // differ, so code that uses the handle as a pointer is wrong there.
    EXPECT_EQ(p == h, c.handle_is_address) << c.flags;
    // Runs for every row, including GMEM_FIXED and GMEM_MOVEABLE, which do not ask for zeroed
    // memory. The allocator is held to zeroing in those cases too.
    EXPECT_TRUE(all_zero(p, 100)) << c.flags;
    EXPECT_EQ(GlobalSize(h), 100u);
    EXPECT_EQ(GlobalHandle(p), h);
    GlobalUnlock(h);
    EXPECT_EQ(GlobalFree(h), nullptr);
  }
}

TEST(GlobalMemory, LockCountOfMoveableBlocks) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 0u);
  void* a = GlobalLock(h);
  void* b = GlobalLock(h);
  EXPECT_EQ(a, b);
  EXPECT_EQ(GlobalFlags(h) & GMEM_LOCKCOUNT, 2u);
  EXPECT_TRUE(GlobalUnlock(h));  // still locked once
  // Plants a value no call here sets, so that NO_ERROR below proves the unlock wrote the last
  // error. The return value alone cannot tell "just unlocked" from "was not locked".
  SetLastError(12345);
  EXPECT_FALSE(GlobalUnlock(h));  // now unlocked: 0 with no error
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(NO_ERROR));
  EXPECT_FALSE(GlobalUnlock(h));  // not locked at all
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
  EXPECT_EQ(GlobalFlags(h), 0u);
  GlobalFree(h);
}

TEST(GlobalMemory, ReallocKeepsContentsAndZeroFillsGrowth) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 8);
  std::memcpy(GlobalLock(h), "abcdefgh", 8);
  GlobalUnlock(h);
  HGLOBAL same = GlobalReAlloc(h, 4000, GMEM_MOVEABLE | GMEM_ZEROINIT);
  EXPECT_EQ(same, h);  // the handle of a moveable block stays
  EXPECT_EQ(GlobalSize(h), 4000u);
  char* p = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "abcdefgh", 8), 0);
  EXPECT_TRUE(all_zero(p + 8, 4000 - 8));
  GlobalUnlock(h);
  // Shrink, then grow again: the bytes beyond the short size come back as zeros.
  ASSERT_EQ(GlobalReAlloc(h, 3, GMEM_ZEROINIT), h);
  EXPECT_EQ(GlobalSize(h), 3u);
  // Growing from 3 to 8 must not bring back "defgh", even if the block kept its old storage when
  // it shrank.
  ASSERT_EQ(GlobalReAlloc(h, 8, GMEM_ZEROINIT), h);
  p = static_cast<char*>(GlobalLock(h));
  EXPECT_EQ(std::memcmp(p, "abc\0\0\0\0\0", 8), 0);
  GlobalUnlock(h);
  GlobalFree(h);
}

TEST(GlobalMemory, LockedOrFixedBlocksMoveOnlyWhenAllowed) {
  HGLOBAL m = GlobalAlloc(GHND, 8);
  void* p = GlobalLock(m);
  // Growing a locked block in place is impossible: without GMEM_MOVEABLE it fails and
  // the caller's address stays good.
  EXPECT_EQ(GlobalReAlloc(m, 100000, 0), nullptr);
  EXPECT_EQ(GlobalSize(m), 8u);
  // Getting p again shows that the refused resize did not move the block. This is a second lock,
  // so two unlocks follow.
  EXPECT_EQ(GlobalLock(m), p);
  GlobalUnlock(m);
  GlobalUnlock(m);
  GlobalFree(m);

  HGLOBAL f = GlobalAlloc(GPTR, 8);
  // Seven characters and the NUL fill the 8 bytes exactly.
  std::memcpy(f, "fixed!!", 8);
  EXPECT_EQ(GlobalReAlloc(f, 100000, 0), nullptr);
  HGLOBAL moved = GlobalReAlloc(f, 100000, GMEM_MOVEABLE);
  ASSERT_NE(moved, nullptr);
  EXPECT_STREQ(static_cast<char*>(moved), "fixed!!");
  EXPECT_EQ(GlobalSize(moved), 100000u);
  // The block may also grow in place. Then f is the live block and its size is 100000, so the
  // check on the old address applies only after a move.
  if (moved != f) {
    EXPECT_EQ(GlobalSize(f), 0u);  // the old address is no block any more
  }
  GlobalFree(moved);
}

TEST(GlobalMemory, DiscardedAndZeroSizedBlocks) {
  // A moveable block of size 0 is a handle without memory: locking gives null and the flags say
  // discarded. Resizing gives it memory under the same handle, and GlobalDiscard takes the memory
  // away again.
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, 0);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GlobalLock(h), nullptr);
  EXPECT_EQ(GlobalFlags(h) & GMEM_DISCARDED, static_cast<UINT>(GMEM_DISCARDED));
  ASSERT_EQ(GlobalReAlloc(h, 10, GMEM_MOVEABLE), h);
  EXPECT_NE(GlobalLock(h), nullptr);
  GlobalUnlock(h);
  EXPECT_EQ(GlobalDiscard(h), h);
  EXPECT_EQ(GlobalSize(h), 0u);
  GlobalFree(h);
  // A fixed block has no handle apart from its address, so even size 0 must give a non-null one.
  HGLOBAL f = GlobalAlloc(GMEM_FIXED, 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(GlobalSize(f), 0u);
  GlobalFree(f);
}

TEST(GlobalMemory, StaleAndForeignHandlesAreRefused) {
  int on_stack = 0;
  HGLOBAL h = GlobalAlloc(GHND, 4);
  // From here h is a stale value, paired below with an address that never was a block.
  ASSERT_EQ(GlobalFree(h), nullptr);
  struct Case {
    HGLOBAL handle;
  } cases[] = {{h}, {&on_stack}};
  for (const auto& c : cases) {
    // GlobalFree reports failure by returning the handle it was given, and success by returning
    // null.
    EXPECT_EQ(GlobalFree(c.handle), c.handle);
    EXPECT_EQ(GlobalLock(c.handle), nullptr);
    EXPECT_EQ(GlobalSize(c.handle), 0u);
    EXPECT_EQ(GlobalFlags(c.handle), static_cast<UINT>(GMEM_INVALID_HANDLE));
    EXPECT_EQ(GlobalReAlloc(c.handle, 8, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  EXPECT_EQ(GlobalFree(nullptr), nullptr);
  // 2 to the power 40 bytes, one tebibyte, must be refused with null.
  EXPECT_EQ(GlobalAlloc(GHND, SIZE_T(1) << 40), nullptr);
}

TEST(LocalMemory, BehavesAsGlobalWithItsOwnFlags) {
  HLOCAL h = LocalAlloc(LHND | LMEM_DISCARDABLE, 10);
  EXPECT_EQ(LocalFlags(h), static_cast<UINT>(LMEM_DISCARDABLE));
  char* p = static_cast<char*>(LocalLock(h));
  // The low bits of the flags hold the lock count, so one lock adds 1 to the discardable bit.
  EXPECT_EQ(LocalFlags(h), static_cast<UINT>(LMEM_DISCARDABLE | 1));
  std::strcpy(p, "local");
  LocalUnlock(h);
  ASSERT_EQ(LocalReAlloc(h, 20, LMEM_MOVEABLE | LMEM_ZEROINIT), h);
  EXPECT_STREQ(static_cast<char*>(LocalLock(h)), "local");
  EXPECT_EQ(LocalHandle(LocalLock(h)), h);
  EXPECT_EQ(LocalSize(h), 20u);
  // The block still holds the two locks taken just above, one by each LocalLock. Freeing it must
  // succeed all the same.
  EXPECT_EQ(LocalFree(h), nullptr);
  HLOCAL f = LocalAlloc(LPTR, 4);
  EXPECT_EQ(LocalLock(f), f);
  EXPECT_EQ(LocalFree(f), nullptr);
}

TEST(GlobalMemory, ModifyMakesAFixedBlockMoveable) {
  HGLOBAL f = GlobalAlloc(GPTR, 4);
  std::memcpy(f, "abc", 4);
  // With GMEM_MODIFY the size 0 does not empty the block: only its kind changes, and "abc" must
  // survive. The result is a true handle, so f must not be used as a pointer after this.
  HGLOBAL m = GlobalReAlloc(f, 0, GMEM_MODIFY | GMEM_MOVEABLE);
  ASSERT_NE(m, nullptr);
  EXPECT_NE(m, f);
  EXPECT_STREQ(static_cast<char*>(GlobalLock(m)), "abc");
  EXPECT_EQ(GlobalFlags(m) & GMEM_LOCKCOUNT, 1u);
  GlobalUnlock(m);
  GlobalFree(m);
}

}  // namespace
