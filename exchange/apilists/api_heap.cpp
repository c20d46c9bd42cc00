// Blocks of the list objects, carved in order from aligned chunks. A chunk counts its live
// blocks; when the last one goes the chunk is used again from its start, so the lists of
// one read of a model lie side by side in memory and a chunk costs nothing to give back.
// The chunk of a block is found by rounding its address down, so blocks carry no header;
// a block too large for a chunk gets an aligned region of its own, marked as such.
#include "exchange/apilists/api_heap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "foundation/memory.h"

namespace {

constexpr size_t kGranule = 16;
constexpr size_t kChunk = 256 * 1024;
constexpr size_t kLargest = 16 * 1024;  // larger blocks get a region of their own

struct Chunk {
  std::atomic<uint32_t> live{0};
  bool own_region = false;  // one large block, freed with it
  bool current = false;     // a thread carves blocks from it (guarded by g_lock)
  bool spare = false;       // it waits among the spares (guarded by g_lock)
  char* next = nullptr;
  char* end = nullptr;
};
constexpr size_t kChunkHead = (sizeof(Chunk) + kGranule - 1) / kGranule * kGranule;

const bool g_pooled = mem_pool_by_default();

// Chunks without live blocks wait here to be used again; every chunk stays reachable from
// g_all for the life of the program.
std::mutex g_lock;
std::vector<Chunk*>* g_spare = new std::vector<Chunk*>;
std::vector<Chunk*>* g_all = new std::vector<Chunk*>;

thread_local Chunk* t_current = nullptr;

Chunk* chunk_of(const void* block) {
  return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(block) & ~(uintptr_t{kChunk} - 1));
}

void reset(Chunk* c) {
  c->next = reinterpret_cast<char*>(c) + kChunkHead;
  c->end = reinterpret_cast<char*>(c) + kChunk;
}

// A chunk to carve from in place of the thread's current one, which is let go. Kept out
// of line, as the other slow paths below, so that the fast paths save no registers.
[[gnu::noinline]] Chunk* take_chunk(Chunk* previous) {
  std::lock_guard<std::mutex> hold(g_lock);
  if (previous) {
    previous->current = false;
    if (previous->live.load(std::memory_order_acquire) == 0 && !previous->spare) {
      previous->spare = true;
      g_spare->push_back(previous);
    }
  }
  Chunk* c = nullptr;
  if (!g_spare->empty()) {
    c = g_spare->back();
    g_spare->pop_back();
    c->spare = false;
  } else {
    void* memory = std::aligned_alloc(kChunk, kChunk);
    if (!memory) return nullptr;
    c = new (memory) Chunk;
    g_all->push_back(c);
  }
  reset(c);
  c->current = true;
  return c;
}

// A region of its own for a large block (or for every block when the chunks are off).
[[gnu::noinline]] void* own_region(size_t n) {
  if (n > SIZE_MAX - kChunkHead - kChunk) return nullptr;
  size_t size = (kChunkHead + n + kChunk - 1) / kChunk * kChunk;
  void* memory = std::aligned_alloc(kChunk, size);
  if (!memory) return nullptr;
  Chunk* c = new (memory) Chunk;
  c->own_region = true;
  return reinterpret_cast<char*>(c) + kChunkHead;
}

// A block alone in the C heap, where AddressSanitizer sees every overrun; the word before
// the block says so.
[[gnu::noinline]] void* c_heap_block(size_t n) {
  if (n > SIZE_MAX - kGranule) return nullptr;
  auto* memory = static_cast<char*>(std::malloc(kGranule + n));
  return memory ? memory + kGranule : nullptr;
}

// The freeing of a block that is the last of its chunk or a region of its own.
[[gnu::noinline]] void release_chunk(Chunk* c) {
  if (c->own_region) {
    c->~Chunk();
    std::free(c);
    return;
  }
  // The thread's own current chunk starts again from its beginning; any other goes back
  // to the spares.
  if (c == t_current) {
    reset(c);
    return;
  }
  std::lock_guard<std::mutex> hold(g_lock);
  if (!c->current && !c->spare && c->live.load(std::memory_order_acquire) == 0) {
    c->spare = true;
    g_spare->push_back(c);
  }
}

size_t granules(size_t n) { return n ? (n + kGranule - 1) / kGranule * kGranule : kGranule; }

// Every block that the fast path below does not carve: without the pools, too large, or
// when the thread's chunk is missing or full.
[[gnu::noinline]] void* alloc_slow(size_t n) noexcept {
  if (!g_pooled) return c_heap_block(n);
  if (n > kLargest) return own_region(n);
  size_t whole = granules(n);
  Chunk* c = t_current;
  if (!c || static_cast<size_t>(c->end - c->next) < whole) {
    c = take_chunk(c);
    t_current = c;
    if (!c) return nullptr;
  }
  char* block = c->next;
  c->next += whole;
  c->live.fetch_add(1, std::memory_order_relaxed);
  return block;
}

}  // namespace

void* ApiHeapAlloc(size_t n) noexcept {
  // The common case calls nothing, so that it saves no registers.
  Chunk* c = t_current;
  size_t whole = granules(n);
  if (!c || n > kLargest || static_cast<size_t>(c->end - c->next) < whole) return alloc_slow(n);
  char* block = c->next;
  c->next += whole;
  c->live.fetch_add(1, std::memory_order_relaxed);
  return block;
}

void ApiHeapFree(void* block) noexcept {
  if (!block) return;
  if (!g_pooled) {
    std::free(static_cast<char*>(block) - kGranule);
    return;
  }
  Chunk* c = chunk_of(block);
  if (c->own_region || c->live.fetch_sub(1, std::memory_order_acq_rel) == 1) release_chunk(c);
}

bool ApiHeapPooled(void) { return g_pooled; }
