// The pool's chunks faulted in ahead of its need by a thread of their own: blocks carved
// from them and arenas' chunks are zero-filled as any other, the thread stops and joins
// when turned off, and a child made by fork, which inherits the record of a thread it does
// not have, takes its chunks and ends cleanly.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "foundation/memory.h"

namespace {

constexpr size_t kChunk = size_t{2} << 20;
// Blocks of the pool's largest class, so that few of them take a chunk.
constexpr size_t kBlock = 496;

bool all_zero(const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (p[i]) return false;
  return true;
}

// Blocks taken and kept until the pool has taken count more chunks than when it began
// (after the room of every chunk it holds), each found zero and then filled; false when
// one was not zero or could not be had, or when more blocks than the chunks can hold came
// without another chunk.
bool TakeChunks(size_t count, std::vector<void*>* kept) {
  size_t until = mem_pool_chunks_taken(false) + count;
  size_t most = kept->size() + (until + 1) * (kChunk / kBlock);
  while (mem_pool_chunks_taken(false) < until) {
    if (kept->size() >= most) return false;
    auto* p = static_cast<unsigned char*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, kBlock));
    if (!p || !all_zero(p, kBlock)) return false;
    std::memset(p, 0xA5, kBlock);
    kept->push_back(p);
  }
  return true;
}

void FreeAll(std::vector<void*>* kept) {
  for (void* p : *kept) mem_free(p);
  kept->clear();
}

// Waits until the thread holds a chunk ready, for at most 20 seconds.
bool AChunkIsReady() {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (mem_pool_chunks_ready() == 0) {
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Chunks taken for an arena (they are kept for the life of the program) until the pool has
// taken a few, as its thread waits for, and one more than before, which starts a thread
// that was turned off; then a wait for a ready chunk.
bool StartTheThread() {
  size_t until = std::max<size_t>(mem_pool_chunks_taken(false) + 1, 8);
  while (mem_pool_chunks_taken(false) < until)
    if (!mem_chunk_take()) return false;
  return AChunkIsReady();
}

size_t ThreadsOfThisProcess() {
  size_t n = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks))
      if (entry->d_name[0] != '.') ++n;
    closedir(tasks);
  }
  return n;
}

// Waits until the process has that many threads, for at most 20 seconds: a joined thread
// may stay listed a little while after the join returns.
size_t ThreadsBecome(size_t n) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  size_t now = ThreadsOfThisProcess();
  while (now != n && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    now = ThreadsOfThisProcess();
  }
  return now;
}

class PoolChunksAhead : public testing::Test {
 protected:
  void SetUp() override {
    const char* setting = std::getenv("KELVO_PREFAULT");
    if (setting && *setting == '0') GTEST_SKIP() << "KELVO_PREFAULT=0 keeps the thread off";
    pool_was_ = mem_use_pool(true);
    ahead_was_ = mem_prefault_ahead(true);
  }
  void TearDown() override {
    FreeAll(&kept_);
    EXPECT_EQ(mem_pool_problems(), 0u);
    mem_prefault_ahead(ahead_was_);
    mem_use_pool(pool_was_);
  }

  std::vector<void*> kept_;

 private:
  bool pool_was_ = false;
  bool ahead_was_ = true;
};

TEST_F(PoolChunksAhead, ReadyChunksServeThePoolWithZeroFilledBlocks) {
  ASSERT_TRUE(StartTheThread());
  size_t ready_before = mem_pool_chunks_taken(true);
  ASSERT_TRUE(TakeChunks(1, &kept_));
  EXPECT_EQ(mem_pool_chunks_taken(true), ready_before + 1);
  // Every block kept its own bytes: no room was handed out twice.
  for (void* p : kept_) {
    auto* bytes = static_cast<unsigned char*>(p);
    ASSERT_TRUE(bytes[0] == 0xA5 && bytes[kBlock - 1] == 0xA5);
  }
}

bool IsZeroFilledChunk(void* chunk) {
  if (!chunk || reinterpret_cast<uintptr_t>(chunk) % kChunk != 0) return false;
  auto* bytes = static_cast<unsigned char*>(chunk);
  if (!all_zero(bytes, kChunk)) return false;
  bytes[0] = bytes[kChunk - 1] = 1;  // and writable to its end
  return true;
}

TEST_F(PoolChunksAhead, ArenasTakeAlignedZeroFilledChunksOnAnyThread) {
  ASSERT_TRUE(StartTheThread());
  size_t ready_before = mem_pool_chunks_taken(true);
  EXPECT_TRUE(IsZeroFilledChunk(mem_chunk_take()));
  EXPECT_EQ(mem_pool_chunks_taken(true), ready_before + 1);
  // Another thread maps its own, leaving the ready ones to the library's thread.
  void* elsewhere = nullptr;
  std::thread([&] { elsewhere = mem_chunk_take(); }).join();
  EXPECT_TRUE(IsZeroFilledChunk(elsewhere));
  EXPECT_EQ(mem_pool_chunks_taken(true), ready_before + 1);
}

TEST_F(PoolChunksAhead, TurnedOffTheThreadIsJoinedAndChunksAreMappedWhenTaken) {
  ASSERT_TRUE(StartTheThread());
  size_t threads = ThreadsOfThisProcess();
  EXPECT_TRUE(mem_prefault_ahead(false));
  EXPECT_EQ(ThreadsBecome(threads - 1), threads - 1);
  EXPECT_EQ(mem_pool_chunks_ready(), 0u);
  size_t taken_before = mem_pool_chunks_taken(false);
  size_t ready_before = mem_pool_chunks_taken(true);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(IsZeroFilledChunk(mem_chunk_take()));
  EXPECT_EQ(mem_pool_chunks_taken(false), taken_before + 3);
  EXPECT_EQ(mem_pool_chunks_taken(true), ready_before);
  EXPECT_EQ(ThreadsOfThisProcess(), threads - 1);
  // Turned on again, it starts with the next chunk taken.
  EXPECT_FALSE(mem_prefault_ahead(true));
  ASSERT_TRUE(StartTheThread());
  EXPECT_EQ(ThreadsBecome(threads), threads);
}

TEST_F(PoolChunksAhead, AForkedChildTakesItsOwnChunksAndEnds) {
  ASSERT_TRUE(StartTheThread());
  pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    // The child starts a thread of its own, and its exit joins that one, never the parent's.
    size_t ready_before = mem_pool_chunks_taken(true);
    bool sound = StartTheThread() && IsZeroFilledChunk(mem_chunk_take()) &&
                 mem_pool_chunks_taken(true) > ready_before;
    std::exit(sound && mem_pool_problems() == 0 ? 0 : 1);
  }
  int status = -1;
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > give_up) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      FAIL() << "the child did not end";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
