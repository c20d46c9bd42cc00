// Program memory. Each block carries an 8-byte header with its requested size (the rounded
// size follows from it), so that growth can tell whether a block already has room and can
// zero exactly the bytes it adds. The header lies in the 8 bytes before the block's data,
// which stay 16-byte aligned.
//
// Small blocks (up to kPoolLargest bytes) come from a pool. The C heap's own small blocks
// cost a slow search whenever its per-thread cache is empty, which building a model makes
// it be most of the time. Larger blocks stay on the C heap.
//
// The pool carves blocks of size classes 16 bytes apart one after the other from 64 KB
// segments (a class's room and its header fill a multiple of 16 bytes),
// so that records made together lie together. A zone (memory.h) has its own current segment
// and free lists, so that the records of one kind walked one after another lie densely on
// pages of their own. A freed block goes onto its zone's list of its class, which the next
// block of the class in the zone takes. A segment whose blocks are all free leaves the
// lists and is carved again from its start: after a model is freed, the next one is laid
// out in creation order again instead of over scattered old holes. Frees in a
// batch (a whole model going) keep their blocks off the lists until the batch ends, so
// that a segment the batch empties needs no walk over its blocks to take them off. Such a
// free does not read the block either: the pool knows its chunks by address, and a held
// block is a bit in its chunk's map of held blocks, so that a model's strings and records
// that nothing reads but their free cost no load from memory.
//
// The pool's lists belong to one thread, the first that allocates (the library's thread).
// Any other thread gets C-heap blocks; a pool block freed on another thread goes onto a
// lock-free list that the owner takes back before it carves more. Under AddressSanitizer
// every block is a C-heap block unless a test turns the pool on, so that overflows and
// uses after free are caught per block; the pool then poisons what it does not hand out,
// but for the first 16 bytes of a free block on a list, which hold its links.
#include "foundation/memory.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/message_box.h"
#include "kelvo/reset.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define KELVO_MEM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVO_MEM_ASAN 1
#endif
#endif

#ifdef KELVO_MEM_ASAN
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
// The leak checker looks for pointers to C-heap blocks in the pool's chunks too.
#define POOL_ROOT(p, n) __lsan_register_root_region(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#define POOL_ROOT(p, n) ((void)(p), (void)(n))
#endif

namespace {

// The size fits 32 bits (kLargestBlock); kind is the block's pool class, 0 for a C-heap
// block. A free pool block keeps its class and holds the next and the previous free block
// of its list in its first 16 data bytes (every class has room for them).
struct BlockHeader {
  uint32_t requested;
  uint32_t kind;
};
static_assert(sizeof(BlockHeader) == 8);
// Data is 16-byte aligned: a pool block's header lies 8 bytes past a 16-byte boundary,
// and a C-heap block keeps this many bytes unused before its header.
constexpr size_t kHeapLead = 16 - sizeof(BlockHeader);

// A 32-bit heap could never hand out more than this; larger requests fail.
constexpr size_t kLargestBlock = 0x7FFFFFF0u;

constexpr size_t kClassStep = 16;
constexpr size_t kPoolLargest = 512;
constexpr unsigned kClasses = kPoolLargest / kClassStep;  // classes 1..kClasses
// What a free block holds of its list in its data bytes.
constexpr size_t kLinkBytes = 2 * sizeof(void*);
constexpr size_t kSegmentSize = size_t{64} << 10;  // aligned to its size
constexpr size_t kSegmentsPerChunk = 32;           // 2 MB chunks
constexpr size_t kChunkSize = kSegmentSize * kSegmentsPerChunk;
// The common zone and the ones of memory.h.
constexpr unsigned kZones = MEM_ZONE_RELATIONSHIPS + 1;

struct Segment;

// A zone's free lists, one per class, and the segment its blocks are carved from.
struct Zone {
  BlockHeader* free[kClasses + 1] = {};
  Segment* current = nullptr;
};

// The head of a segment; its blocks follow it, the first header right after it (8 bytes
// past a 16-byte boundary). A new segment's fields are zero but for bump and clean.
struct Segment {
  uint32_t live;        // blocks carved and not freed (or freed on another thread)
  uint32_t listed;      // blocks on the free lists
  char* bump;           // where the next block is carved
  char* clean;          // from here to the end nothing was ever written: zero
  Segment* next_empty;  // on the stack of empty segments
  uint32_t held;        // blocks freed in a batch and not on the lists yet
  uint32_t on_held;     // 1: on the list of segments with held blocks
  Segment* next_held;
  Zone* zone;  // the zone whose blocks it holds
};
static_assert(sizeof(Segment) % 16 == sizeof(BlockHeader));

// Class k holds 16k + 8 bytes: with its header, a block of class k takes 16(k + 1) bytes.
constexpr size_t class_capacity(unsigned kind) { return kind * kClassStep + sizeof(BlockHeader); }
// The smallest class that holds rounded bytes.
constexpr unsigned class_for(size_t rounded) {
  if (rounded <= kClassStep + sizeof(BlockHeader)) return 1;
  return static_cast<unsigned>((rounded - sizeof(BlockHeader) + kClassStep - 1) / kClassStep);
}
// class_for of every rounded size the pool serves, by the size's count of 4-byte words, so
// that an allocation finds its class with one load from a table that stays in the cache.
struct ClassTable {
  uint8_t of_words[kPoolLargest / 4 + 1];
  constexpr ClassTable() : of_words() {
    for (size_t words = 1; words <= kPoolLargest / 4; ++words)
      of_words[words] = static_cast<uint8_t>(class_for(words * 4));
  }
};
constexpr ClassTable kClassTable;
static_assert(kClassTable.of_words[1] == 1 && kClassTable.of_words[6] == 1 &&
              kClassTable.of_words[7] == 2 && kClassTable.of_words[kPoolLargest / 4] == kClasses);
// The class of a rounded size the pool serves (a multiple of 4, at most kPoolLargest).
unsigned class_of(size_t rounded) { return kClassTable.of_words[rounded / 4]; }
static_assert(class_capacity(1) >= kLinkBytes);

Segment* segment_of(const BlockHeader* h) {
  return reinterpret_cast<Segment*>(reinterpret_cast<uintptr_t>(h) & ~(kSegmentSize - 1));
}
char* segment_start(Segment* s) { return reinterpret_cast<char*>(s + 1); }
char* segment_end(Segment* s) { return reinterpret_cast<char*>(s) + kSegmentSize; }

char* data_of(BlockHeader* h) { return reinterpret_cast<char*>(h + 1); }
const char* data_of(const BlockHeader* h) { return reinterpret_cast<const char*>(h + 1); }
BlockHeader* next_of(const BlockHeader* h) {
  BlockHeader* next;
  std::memcpy(&next, data_of(h), sizeof next);
  return next;
}
void set_next(BlockHeader* h, BlockHeader* next) { std::memcpy(data_of(h), &next, sizeof next); }
BlockHeader* prev_of(const BlockHeader* h) {
  BlockHeader* prev;
  std::memcpy(&prev, data_of(h) + sizeof prev, sizeof prev);
  return prev;
}
void set_prev(BlockHeader* h, BlockHeader* prev) {
  std::memcpy(data_of(h) + sizeof prev, &prev, sizeof prev);
}

// The rounded size of a block, which its requested size gives.
size_t round_size(size_t size) { return size == 0 ? 4 : (size + 3) & ~static_cast<size_t>(3); }
size_t rounded_of(const BlockHeader* h) { return round_size(h->requested); }

// C-heap blocks: the header after kHeapLead bytes of the C library's (16-byte aligned)
// block, so that the data is aligned as the pool's.
BlockHeader* heap_header(void* base) {
  return base ? reinterpret_cast<BlockHeader*>(static_cast<char*>(base) + kHeapLead) : nullptr;
}
void* heap_base(BlockHeader* h) { return reinterpret_cast<char*>(h) - kHeapLead; }
BlockHeader* heap_alloc(size_t rounded) {
  return heap_header(std::malloc(kHeapLead + sizeof(BlockHeader) + rounded));
}

struct Pool {
  Zone zones[kZones];        // the common one first
  Zone* entered = zones;     // where blocks of the common zone go (mem_zone_enter)
  Segment* empty = nullptr;  // segments with no block, to be carved from their start
  int batches = 0;           // mem_free_batch_begin calls not ended yet
  Segment* held = nullptr;   // segments that held blocks in the batch
  size_t problems = 0;       // what the debug walks found amiss
};

// The block at *p in a segment's carved part; *p moves on to the block after it.
BlockHeader* step_over_block(char** p) {
  auto* h = reinterpret_cast<BlockHeader*>(*p);
  *p += sizeof(BlockHeader) + class_capacity(h->kind);
  return h;
}

Pool g_pool;

// The pool's chunks by address, each with its map of held blocks: one bit per 32 bytes of
// each of its segments (the smallest block with its header takes 32, so that each block's
// header lies in a unit of its own), set while the block is held in a batch. A segment's bits
// are all clear unless it is on the list of segments with held blocks. An open-addressing
// table keyed by chunk number, at most half full; a map is made when its chunk is taken,
// and a chunk whose map could not be made frees its blocks onto the lists even in a batch.
constexpr size_t kChunkShift = 21;
static_assert(size_t{1} << kChunkShift == kChunkSize);
constexpr size_t kHeldUnit = 32;
static_assert(sizeof(BlockHeader) + class_capacity(1) == kHeldUnit);
constexpr size_t kUnitsPerSegment = kSegmentSize / kHeldUnit;
constexpr size_t kWordsPerSegment = kUnitsPerSegment / 64;

struct ChunkEntry {
  uintptr_t number;  // address >> kChunkShift; 0: a free slot (no chunk lies at address 0)
  uint64_t* held;    // kSegmentsPerChunk * kWordsPerSegment words; null: none could be made
};

struct ChunkTable {
  ChunkEntry* slots = nullptr;
  size_t capacity = 0;  // a power of two
  size_t count = 0;
  // The chunk looked up last and its map (null: none, or not one of the pool's chunks):
  // frees one after another mostly fall in the same chunk. Entering a chunk forgets it.
  uintptr_t last_number = 0;
  uint64_t* last_held = nullptr;
};
ChunkTable g_chunks;

size_t chunk_slot(uintptr_t number, size_t capacity) {
  return static_cast<size_t>((number * 0x9E3779B97F4A7C15ull) >> 32) & (capacity - 1);
}

// The held map of the chunk numbered so, or null for none of the pool's chunks (or one
// without a map).
[[gnu::noinline]] uint64_t* find_chunk_held(uintptr_t number) {
  uint64_t* held = nullptr;
  if (g_chunks.slots)
    for (size_t i = chunk_slot(number, g_chunks.capacity);; i = (i + 1) & (g_chunks.capacity - 1)) {
      const ChunkEntry& e = g_chunks.slots[i];
      if (e.number == number) held = e.held;
      if (e.number == number || e.number == 0) break;
    }
  g_chunks.last_number = number;
  g_chunks.last_held = held;
  return held;
}

// The held bits of the segment holding p, in its chunk's map.
inline uint64_t* segment_bits(uint64_t* chunk_held, const void* p) {
  size_t segment = (reinterpret_cast<uintptr_t>(p) >> 16) & (kSegmentsPerChunk - 1);
  return chunk_held + segment * kWordsPerSegment;
}
// The held bits of the segment holding p, or null when p lies in none of the pool's
// chunks (or in one without a map).
inline uint64_t* held_bits_at(const void* p) {
  uintptr_t number = reinterpret_cast<uintptr_t>(p) >> kChunkShift;
  uint64_t* held = number == g_chunks.last_number ? g_chunks.last_held : find_chunk_held(number);
  return held ? segment_bits(held, p) : nullptr;
}
static_assert(kSegmentSize == size_t{1} << 16);

void insert_chunk(ChunkEntry* slots, size_t capacity, ChunkEntry entry) {
  size_t i = chunk_slot(entry.number, capacity);
  while (slots[i].number) i = (i + 1) & (capacity - 1);
  slots[i] = entry;
}

// Enters a chunk the pool has taken, unless no room for it can be had.
void register_chunk(void* chunk) {
  if ((g_chunks.count + 1) * 2 > g_chunks.capacity) {
    size_t capacity = g_chunks.capacity ? g_chunks.capacity * 2 : 256;
    auto* slots = static_cast<ChunkEntry*>(std::calloc(capacity, sizeof(ChunkEntry)));
    if (!slots) return;
    for (size_t i = 0; i < g_chunks.capacity; ++i)
      if (g_chunks.slots[i].number) insert_chunk(slots, capacity, g_chunks.slots[i]);
    std::free(g_chunks.slots);
    g_chunks.slots = slots;
    g_chunks.capacity = capacity;
  }
  auto* held =
      static_cast<uint64_t*>(std::calloc(kSegmentsPerChunk * kWordsPerSegment, sizeof(uint64_t)));
  insert_chunk(g_chunks.slots, g_chunks.capacity,
               {reinterpret_cast<uintptr_t>(chunk) >> kChunkShift, held});
  ++g_chunks.count;
  g_chunks.last_number = 0;
  g_chunks.last_held = nullptr;
}

size_t unit_of(const BlockHeader* h) {
  return (reinterpret_cast<uintptr_t>(h) & (kSegmentSize - 1)) / kHeldUnit;
}
bool bit_set(const uint64_t* bits, const BlockHeader* h) {
  size_t unit = unit_of(h);
  return bits && (bits[unit / 64] >> (unit % 64) & 1);
}
void clear_bits(uint64_t* bits) {
  if (bits) std::memset(bits, 0, kWordsPerSegment * sizeof(uint64_t));
}
uint64_t* held_bits_of(Segment* s) { return held_bits_at(s); }
// The owning thread's thread pointer, 0 until the first pool allocation claims it.
std::atomic<uintptr_t> g_owner{0};
// Pool blocks freed on other threads, waiting for the owner.
std::atomic<BlockHeader*> g_remote{nullptr};
// On unless AddressSanitizer checks the blocks; KELVO_MEMORY_POOL=0 or 1 in the
// environment decides otherwise (to run a suite over the pool under the sanitizer).
// An environment switch: on unless it is set to 0, otherwise when it is unset or empty.
bool switch_on(const char* name, bool otherwise) {
  const char* setting = std::getenv(name);
  return setting && *setting ? *setting != '0' : otherwise;
}

bool pool_by_default() {
#ifdef KELVO_MEM_ASAN
  return switch_on("KELVO_MEMORY_POOL", false);
#else
  return switch_on("KELVO_MEMORY_POOL", true);
#endif
}
bool g_pool_on = pool_by_default();

// Huge pages for the pool's chunks and other large regions, unless KELVO_HUGE_PAGES=0.
const bool g_huge_pages = switch_on("KELVO_HUGE_PAGES", true);

void* g_shared_empty = nullptr;
int g_fail_next = 0;
// The pool is on and no failure is asked for: the one flag the common path of allocation
// reads for both, kept in step wherever either changes.
bool g_pool_ready = g_pool_on;
void note_pool_ready() { g_pool_ready = g_pool_on && g_fail_next <= 0; }

void reset_fail_hook() {
  g_fail_next = 0;
  note_pool_ready();
}
const KvoResetRegistrar kReset(&reset_fail_hook);

BlockHeader* header_of(const void* block) {
  return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                        sizeof(BlockHeader));
}

bool heap_refuses(size_t size) {
  if (g_fail_next > 0) {
    --g_fail_next;
    note_pool_ready();
    return true;
  }
  return size > kLargestBlock;
}

// Whether this thread has claimed the pool already.
inline bool is_owner_thread() {
  return g_owner.load(std::memory_order_relaxed) ==
         reinterpret_cast<uintptr_t>(__builtin_thread_pointer());
}

bool on_owner_thread() {
  if (is_owner_thread()) return true;
  uintptr_t owner = 0;
  return g_owner.compare_exchange_strong(owner,
                                         reinterpret_cast<uintptr_t>(__builtin_thread_pointer()));
}

// Whether debug walks check what the pool skips.
#ifdef NDEBUG
constexpr bool kCheckSkips = false;
#else
constexpr bool kCheckSkips = true;
#endif

// The free blocks of an emptied segment that are on the lists leave them. They mostly lie
// on the lists in runs, freed one after another (a model's records go together): a run
// leaves its list at once, by joining the blocks before and after it, and no block inside
// it is written. Those neighbours lie anywhere in the pool: the ones of a batch of runs
// are asked for, to be written, before the batch is joined, so that the stores wait for
// memory together instead of one after another. Every block of the segment that is not
// held is on a list (blocks freed on other threads and not taken back keep the segment
// live), so each run's head is a block whose previous one on its list lies elsewhere or
// is none. The segment counts its blocks on the lists: the walk ends at the last of them,
// instead of reading the headers of the held blocks after it (debug builds read them all
// the same, and count any block found unheld there).
void unlink_segment_runs(Segment* s) {
  constexpr int kBatch = 16;
  struct Run {
    BlockHeader* before;  // null: the run begins its list
    BlockHeader* after;   // null: the run ends its list
    unsigned kind;
  };
  uint32_t unmet = s->listed;  // blocks on the lists the walk has not reached yet
  const uint64_t* held = held_bits_of(s);
  char* p = segment_start(s);
  while (p < s->bump && unmet > 0) {
    Run batch[kBatch];
    int n = 0;
    while (n < kBatch && p < s->bump && unmet > 0) {
      BlockHeader* h = step_over_block(&p);
      if (bit_set(held, h)) continue;  // on no list
      --unmet;
      BlockHeader* before = prev_of(h);
      if (before && segment_of(before) == s) continue;  // inside a run: its head takes it
      BlockHeader* after = next_of(h);
      while (after && segment_of(after) == s) after = next_of(after);
      if (before) __builtin_prefetch(data_of(before), 1);
      if (after) __builtin_prefetch(after + 1, 1);
      batch[n++] = {before, after, h->kind};
    }
    for (int i = 0; i < n; ++i) {
      const Run& run = batch[i];
      if (run.before)
        set_next(run.before, run.after);
      else
        s->zone->free[run.kind] = run.after;
      if (run.after) set_prev(run.after, run.before);
    }
  }
  if (kCheckSkips)
    while (p < s->bump)
      if (!bit_set(held, step_over_block(&p))) ++g_pool.problems;  // listed, uncounted
}

// A segment whose blocks are all free is carved again from its start, its blocks on the
// lists taken off them first. A segment none of whose blocks is on a list (all of them
// freed in a batch) is not walked; debug builds walk it anyway and count any block found
// unheld.
[[gnu::noinline]] void empty_segment(Segment* s) {
  uint64_t* held = s->held > 0 ? held_bits_of(s) : nullptr;
  if (s->listed > 0) {
    unlink_segment_runs(s);
  } else if (kCheckSkips) {
    for (char* p = segment_start(s); p < s->bump;) {
      BlockHeader* h = step_over_block(&p);
      if (!bit_set(held, h)) ++g_pool.problems;  // on a list the count does not know
    }
  }
  clear_bits(held);  // the blocks carved here again are not the ones held
  s->listed = 0;
  s->held = 0;
  POOL_POISON(segment_start(s), static_cast<size_t>(s->bump - segment_start(s)));
  s->bump = segment_start(s);
  if (s != s->zone->current) {
    s->next_empty = g_pool.empty;
    g_pool.empty = s;
  }
}

// Puts a free block at the head of its class's list.
void link_free(BlockHeader* h) {
  POOL_UNPOISON(data_of(h), kLinkBytes);
  Segment* s = segment_of(h);
  BlockHeader*& head = s->zone->free[h->kind];
  set_next(h, head);
  set_prev(h, nullptr);
  if (head) set_prev(head, h);
  head = h;
  ++s->listed;
}

void push_free(BlockHeader* h) {
  link_free(h);
  Segment* s = segment_of(h);
  if (--s->live == 0) empty_segment(s);
}

// A block freed in a batch, given its segment's held bits: marked there and counted, on
// no list, until the batch ends; a segment that empties meanwhile is carved again without
// a walk over its blocks when none of them is on a list. The block itself is not read.
void hold_in_bits(BlockHeader* h, uint64_t* bits) {
  size_t unit = unit_of(h);
  bits[unit / 64] |= uint64_t{1} << (unit % 64);
  Segment* s = segment_of(h);
  ++s->held;
  if (!s->on_held) {
    s->on_held = 1;
    s->next_held = g_pool.held;
    g_pool.held = s;
  }
  if (--s->live == 0) empty_segment(s);
}

// A pool block freed in a batch; a chunk without held bits takes it onto the lists at once.
void hold_free(BlockHeader* h) {
  if (uint64_t* bits = held_bits_at(h))
    hold_in_bits(h, bits);
  else
    push_free(h);
}

// At the end of a batch, the blocks still held (in segments that kept live blocks) go
// onto the lists.
void release_held() {
  Segment* s = g_pool.held;
  g_pool.held = nullptr;
  while (s) {
    Segment* next = s->next_held;
    s->on_held = 0;
    s->next_held = nullptr;
    uint64_t* held = s->held > 0 ? held_bits_of(s) : nullptr;
    for (char* p = segment_start(s); s->held > 0 && p < s->bump;) {
      BlockHeader* h = step_over_block(&p);
      if (!bit_set(held, h)) continue;
      link_free(h);
      --s->held;
    }
    clear_bits(held);
    if (s->held != 0) {  // more held than there are marked blocks: the count is wrong
      ++g_pool.problems;
      s->held = 0;
    }
    s = next;
  }
}

// Takes back the blocks other threads freed.
[[gnu::noinline]] void take_remote() {
  BlockHeader* h = g_remote.exchange(nullptr, std::memory_order_acquire);
  while (h) {
    BlockHeader* next = next_of(h);
    push_free(h);
    h = next;
  }
}

void free_pool_block(BlockHeader* h) {
  POOL_POISON(data_of(h), class_capacity(h->kind));
  if (on_owner_thread()) {
    if (g_pool.batches > 0)
      hold_free(h);
    else
      push_free(h);
    return;
  }
  // Linked at once through its first data bytes, which a block of 4 bytes was not given.
  POOL_UNPOISON(data_of(h), kLinkBytes);
  BlockHeader* head = g_remote.load(std::memory_order_relaxed);
  do set_next(h, head);
  while (!g_remote.compare_exchange_weak(head, h, std::memory_order_release,
                                         std::memory_order_relaxed));
}

// A fresh chunk, aligned to its size and offered as a huge page; null when none can be
// mapped. Any thread may map one.
void* map_chunk() {
  size_t length = kChunkSize * 2;
  void* mapped = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  // Trim the mapping to one chunk aligned to its size, which the kernel can back with a
  // single huge page.
  auto start = reinterpret_cast<uintptr_t>(mapped);
  uintptr_t aligned = (start + kChunkSize - 1) & ~(kChunkSize - 1);
  if (aligned > start) munmap(mapped, aligned - start);
  uintptr_t end = aligned + kChunkSize;
  if (start + length > end) munmap(reinterpret_cast<void*>(end), start + length - end);
  mem_offer_huge_pages(reinterpret_cast<void*>(aligned), kChunkSize);
  return reinterpret_cast<void*>(aligned);
}

// Chunks faulted in ahead of need. A large model built for the first time takes a fresh
// chunk every few milliseconds, and the first touch of each costs the kernel a clear of
// the whole chunk (with huge pages, at times also a compaction of memory to find one)
// while the build waits; later builds find the chunks mapped. Once the pool has taken
// kAheadAfter chunks, a thread of its own maps chunks and faults them in ahead, keeping
// one ready for every kAheadPerReady the pool has taken (at least one, at most
// kAheadSlots), so that the memory held ready stays a small share of what the pool holds.
// The pool takes a ready chunk when there is one and maps its own otherwise, as it did
// before the thread.
//
// The thread touches nothing of the pool but the ready slots, in which only it stores a
// chunk; the pool's owner takes them, and stopping the thread empties them. It starts on
// the pool's first need of it, with every signal blocked (they stay the program's
// threads' to handle), sleeps on a counter the owner moves, and is stopped and joined at
// exit or when turned off, the chunks still ready unmapped. KELVO_PREFAULT=0 keeps it off.
// A process made by fork has no such thread although it inherits the record of one: the
// child forgets it as it starts (and the record names the process that started it), and
// starts its own thread when it needs one.
constexpr unsigned kAheadSlots = 8;
constexpr size_t kAheadAfter = 4;
constexpr size_t kAheadPerReady = 8;

struct Ahead {
  std::atomic<void*> ready[kAheadSlots] = {};
  std::atomic<unsigned> wanted{0};  // slots the thread keeps filled
  std::atomic<uint32_t> wake{0};    // moved by the owner to wake the thread
  std::atomic<bool> stop{false};
  pthread_t thread{};
  pid_t started_by = 0;    // the process whose thread it is; 0: none
  bool off = false;        // turned off (mem_prefault_ahead, or no thread could be made)
  bool closed = false;     // the program is exiting: no thread starts again
  size_t taken = 0;        // chunks the pool has taken
  size_t taken_ready = 0;  // of them, chunks the thread had faulted in
};
Ahead g_ahead;

// False until this file's statics are set up, so that blocks made before then never start
// the thread.
const bool g_prefault = switch_on("KELVO_PREFAULT", true);

// Faults a fresh chunk in, writing nothing the pool would find: a write of zero to each of
// its pages, of which the first takes the whole huge page where the kernel gives one.
// Faults by writing, unlike the kernel's populate call, do not hold the process's map lock
// while the kernel clears the chunk or compacts memory for it, which the build's own growth
// of the C heap would wait for.
void fault_in(void* chunk) {
  auto* bytes = static_cast<volatile char*>(chunk);
  for (size_t at = 0; at < kChunkSize; at += 4096) bytes[at] = 0;
}

void* ahead_thread(void*) {
  while (!g_ahead.stop.load(std::memory_order_acquire)) {
    uint32_t seen = g_ahead.wake.load(std::memory_order_acquire);
    unsigned wanted = std::min(g_ahead.wanted.load(std::memory_order_relaxed), kAheadSlots);
    for (unsigned i = 0; i < wanted && !g_ahead.stop.load(std::memory_order_relaxed); ++i) {
      if (g_ahead.ready[i].load(std::memory_order_acquire)) continue;
      void* chunk = map_chunk();
      if (!chunk) break;  // the owner's own mapping reports the failure
      fault_in(chunk);
      g_ahead.ready[i].store(chunk, std::memory_order_release);
    }
    if (g_ahead.stop.load(std::memory_order_acquire)) break;
    g_ahead.wake.wait(seen, std::memory_order_acquire);
  }
  return nullptr;
}

bool ahead_running() { return g_ahead.started_by != 0 && g_ahead.started_by == getpid(); }

// In a child made by fork: the parent's thread is not the child's to join.
void forget_ahead_in_child() { g_ahead.started_by = 0; }

void start_ahead() {
  static const bool forgets_in_child = pthread_atfork(nullptr, nullptr, forget_ahead_in_child) == 0;
  (void)forgets_in_child;
  g_ahead.stop.store(false, std::memory_order_relaxed);
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  bool made = pthread_create(&g_ahead.thread, nullptr, ahead_thread, nullptr) == 0;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  if (made)
    g_ahead.started_by = getpid();
  else
    g_ahead.off = true;  // no thread can be had: the pool maps its own chunks
}

// Stops and joins the thread of this process, and unmaps the chunks it held ready.
void stop_ahead() {
  if (!ahead_running()) return;
  g_ahead.stop.store(true, std::memory_order_release);
  g_ahead.wake.fetch_add(1, std::memory_order_release);
  g_ahead.wake.notify_all();
  pthread_join(g_ahead.thread, nullptr);
  g_ahead.started_by = 0;
  for (auto& slot : g_ahead.ready)
    if (void* chunk = slot.exchange(nullptr, std::memory_order_acquire)) munmap(chunk, kChunkSize);
}

struct AheadAtExit {
  ~AheadAtExit() {
    g_ahead.closed = true;
    stop_ahead();
  }
};
AheadAtExit g_ahead_at_exit;

// A chunk for the pool or an arena, on the pool's owner thread: a ready one when the thread
// has one, else a fresh one mapped here. The thread is started, told how many to keep ready
// and woken as the pool grows.
void* take_chunk() {
  void* chunk = nullptr;
  if (ahead_running()) {
    for (auto& slot : g_ahead.ready)
      if (slot.load(std::memory_order_relaxed) &&
          (chunk = slot.exchange(nullptr, std::memory_order_acquire)))
        break;
  }
  if (chunk)
    ++g_ahead.taken_ready;
  else
    chunk = map_chunk();
  if (!chunk) return nullptr;
  ++g_ahead.taken;
  if (g_prefault && !g_ahead.off && !g_ahead.closed && g_ahead.taken >= kAheadAfter) {
    auto wanted = static_cast<unsigned>(
        std::clamp(g_ahead.taken / kAheadPerReady, size_t{1}, size_t{kAheadSlots}));
    g_ahead.wanted.store(wanted, std::memory_order_relaxed);
    if (!ahead_running()) start_ahead();
    g_ahead.wake.fetch_add(1, std::memory_order_release);
    g_ahead.wake.notify_one();
  }
  return chunk;
}

// The segment to carve from once the current one is full: an empty one, else one of a
// new chunk (whose other segments go onto the empty stack, to be taken in address order).
[[gnu::noinline]] Segment* next_segment() {
  Segment* s = g_pool.empty;
  if (s) {
    g_pool.empty = s->next_empty;
    return s;
  }
  void* chunk = take_chunk();
  if (!chunk) return nullptr;
  register_chunk(chunk);  // unentered, its blocks go onto the lists even in a batch
  auto aligned = reinterpret_cast<uintptr_t>(chunk);
  POOL_ROOT(chunk, kChunkSize);
  for (size_t i = kSegmentsPerChunk; i-- > 0;) {
    auto* seg = reinterpret_cast<Segment*>(aligned + i * kSegmentSize);
    seg->live = 0;
    seg->bump = seg->clean = segment_start(seg);
    POOL_POISON(segment_start(seg), kSegmentSize - sizeof(Segment));
    seg->next_empty = i ? g_pool.empty : nullptr;
    if (i) g_pool.empty = seg;
    s = seg;
  }
  return s;
}

// Clears the first rounded bytes of a pool block, and the few bytes of its room after them
// up to the next multiple of 8. The block's data is 16-byte aligned and its class's room
// ends 8 bytes past a 16-byte boundary, at or past rounded, so that the multiple of 8 lies
// within the room. A block of up to 64 bytes takes two or four stores that may overlap and
// no loop; a larger one 64 bytes a round, its last 64 bytes (which may overlap the rounds)
// four more: no branch depends on the size in steps finer than 64 bytes, and the stores
// beat both the inline string-store loop the compiler would make of a memset of at most
// kPoolLargest bytes and a call of the C library's. The sanitizer, which watches the bytes
// past rounded, gets the exact clear.
void clear_room(BlockHeader* h, size_t rounded) {
#if defined(KELVO_MEM_ASAN) || !defined(__SSE2__)
  std::memset(data_of(h), 0, rounded);
#else
  char* p = data_of(h);
  size_t n = (rounded + 7) & ~size_t{7};  // at least 8
  const __m128i zero = _mm_setzero_si128();
  if (n <= 16) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), zero);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p + n - 8), zero);
    return;
  }
  char* last = p + n - 64;  // before p when n < 64: only the stores at or after p + 16 count
  if (n <= 64) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(last + 48), zero);
    if (n > 32) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p + 16), zero);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(last + 32), zero);
    }
    return;
  }
  for (char* q = p; q < last; q += 64) {
    _mm_store_si128(reinterpret_cast<__m128i*>(q), zero);
    _mm_store_si128(reinterpret_cast<__m128i*>(q + 16), zero);
    _mm_store_si128(reinterpret_cast<__m128i*>(q + 32), zero);
    _mm_store_si128(reinterpret_cast<__m128i*>(q + 48), zero);
    asm("" : "+r"(q));  // keeps the compiler from making the loop a memset again
  }
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last), zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last + 16), zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last + 32), zero);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(last + 48), zero);
#endif
}

// A new block of the class carved from segment s of the zone, which has room for it;
// cleared when zero is set and its bytes were written before.
inline BlockHeader* carve_from(Segment* s, unsigned kind, size_t rounded, bool zero) {
  size_t stride = sizeof(BlockHeader) + class_capacity(kind);
  auto* h = reinterpret_cast<BlockHeader*>(s->bump);
  POOL_UNPOISON(h, sizeof(BlockHeader) + rounded);
  if (zero && data_of(h) < s->clean) clear_room(h, rounded);
  s->bump += stride;
  if (s->bump > s->clean) s->clean = s->bump;
  ++s->live;
  h->kind = kind;
  return h;
}

// Whether the segment (null: none) has room for one more block of the class.
inline bool has_room(Segment* s, unsigned kind) {
  return s && static_cast<size_t>(segment_end(s) - s->bump) >=
                  sizeof(BlockHeader) + class_capacity(kind);
}

// A new block of the class from the zone's current segment, cleared when zero is set, or
// null when no segment can be had.
inline BlockHeader* carve(Zone* zone, unsigned kind, size_t rounded, bool zero) {
  Segment* s = zone->current;
  if (!has_room(s, kind)) {
    s = next_segment();
    if (!s) return nullptr;
    s->zone = zone;
    zone->current = s;
  }
  return carve_from(s, kind, rounded, zero);
}

// Takes h, the head of the zone's list of the class, off it, for rounded bytes; cleared
// when zero is set.
inline BlockHeader* take_listed(Zone* zone, BlockHeader* h, unsigned kind, size_t rounded,
                                bool zero) {
  BlockHeader* next = next_of(h);
  zone->free[kind] = next;
  if (next) set_prev(next, nullptr);
  ++segment_of(h)->live;
  --segment_of(h)->listed;
  POOL_UNPOISON(data_of(h), rounded);
  // The links of a block smaller than them are past its room again.
  if (rounded < kLinkBytes) POOL_POISON(data_of(h) + rounded, kLinkBytes - rounded);
  if (zero) clear_room(h, rounded);
  return h;
}

// A pool block of the zone for rounded bytes (at most kPoolLargest, on the owner thread)
// with its first rounded bytes zero when zero is set; null when no segment can be had.
inline BlockHeader* pool_take(Zone* zone, size_t rounded, bool zero) {
  unsigned kind = class_of(rounded);
  BlockHeader* h = zone->free[kind];
  if (!h && g_remote.load(std::memory_order_relaxed)) {
    take_remote();
    h = zone->free[kind];
  }
  if (!h) return carve(zone, kind, rounded, zero);
  return take_listed(zone, h, kind, rounded, zero);
}

// pool_take where the pool may serve: on its owner thread, for a small block; null zone:
// the zone entered.
inline BlockHeader* pool_alloc(Zone* zone, size_t rounded, bool zero) {
  if (rounded > kPoolLargest || !g_pool_on || !on_owner_thread()) return nullptr;
  return pool_take(zone ? zone : g_pool.entered, rounded, zero);
}

void* raw_alloc(Zone* zone, size_t size, bool zero) {
  if (heap_refuses(size)) return nullptr;
  size_t rounded = round_size(size);
  BlockHeader* h = pool_alloc(zone, rounded, zero);
  if (!h) {
    // malloc and a clear rather than calloc: the C library's calloc passes by its
    // per-thread cache of freed blocks, so that every block would take the slow path.
    h = heap_alloc(rounded);
    if (!h) return nullptr;
    if (zero) std::memset(data_of(h), 0, rounded);
    h->kind = 0;
  }
  h->requested = static_cast<uint32_t>(size);
  return data_of(h);
}

[[gnu::noinline]] void show_failure(size_t size) {
  char text[64];
  std::snprintf(text, sizeof text, "GlobalAlloc returned %ld; size requested: %ld", 0L,
                static_cast<long>(size));
  KelvoMessageBox(nullptr, text, "Kelvo", 0x23);
}

// Every way to a block: a refused request, a C-heap block, the first claim of the pool, a
// pool block that waits for blocks freed on other threads or for a new segment.
[[gnu::noinline]] void* slow_alloc(Zone* zone, size_t size, bool zero) {
  // The common path's one flag must say what the pool's setting and the failure count say
  // (debug builds count it amiss otherwise: the common path would be left for good).
  if (kCheckSkips && g_pool_ready != (g_pool_on && g_fail_next <= 0)) ++g_pool.problems;
  void* block = raw_alloc(zone, size, zero);
  if (!block) show_failure(size);
  return block;
}

// The common case, kept small enough to stay in registers and to call nothing: a pool block
// on the owner thread, from the list of its class or carved from the zone's current segment
// while that has room and no block freed on another thread waits. Anything else (a refused
// request, a large block, another thread, the first claim of the pool, blocks to take back
// from other threads, a segment to find) takes the full path above.
// A null zone is the zone entered (read on the owner thread only).
inline void* checked_alloc(size_t size, bool zero, Zone* zone = nullptr) {
  if (size - 1 < kPoolLargest && g_pool_ready && is_owner_thread()) {
    Zone* z = zone ? zone : g_pool.entered;
    size_t rounded = round_size(size);
    unsigned kind = class_of(rounded);
    BlockHeader* h = z->free[kind];
    if (h)
      h = take_listed(z, h, kind, rounded, zero);
    else if (has_room(z->current, kind) && !g_remote.load(std::memory_order_relaxed))
      h = carve_from(z->current, kind, rounded, zero);
    if (h) {
      h->requested = static_cast<uint32_t>(size);
      return data_of(h);
    }
  }
  return slow_alloc(zone, size, zero);
}

// A pool block that outgrows its class moves to a block of a larger class or the C heap.
BlockHeader* move_pool_block(BlockHeader* h, size_t rounded) {
  BlockHeader* grown = pool_alloc(g_pool.zones, rounded, false);
  if (!grown) {
    grown = heap_alloc(rounded);
    if (!grown) return nullptr;
    grown->kind = 0;
  }
  std::memcpy(data_of(grown), data_of(h), rounded_of(h));
  free_pool_block(h);
  return grown;
}

void* grow(void* block, size_t size, bool zero) {
  if (!block) return nullptr;
  if (block == g_shared_empty) return size == 0 ? block : checked_alloc(size, zero);
  BlockHeader* h = header_of(block);
  size_t old_rounded = rounded_of(h);
  if (size <= old_rounded) return block;
  if (heap_refuses(size)) return nullptr;
  size_t rounded = round_size(size);
  BlockHeader* grown;
  if (h->kind == 0) {
    grown = heap_header(std::realloc(heap_base(h), kHeapLead + sizeof(BlockHeader) + rounded));
  } else if (rounded <= class_capacity(h->kind)) {
    grown = h;  // room in the block's class: in place
    POOL_UNPOISON(data_of(h), rounded);
  } else {
    grown = move_pool_block(h, rounded);
  }
  if (!grown) return nullptr;  // the old block stays valid and unchanged
  char* data = data_of(grown);
  if (zero) std::memset(data + old_rounded, 0, rounded - old_rounded);
  grown->requested = static_cast<uint32_t>(size);
  return data;
}

}  // namespace

void* mem_alloc(unsigned, size_t size) { return checked_alloc(size, true); }

void* mem_realloc(void* block, size_t size, unsigned) { return grow(block, size, true); }

void* mem_alloc_unfilled(size_t size) { return checked_alloc(size, false); }

namespace {

// The zone of a number; the common one for any number not a zone's.
Zone* zone_numbered(unsigned zone) { return g_pool.zones + (zone < kZones ? zone : 0); }

}  // namespace

void* mem_alloc_zone(unsigned zone, size_t size) {
  return checked_alloc(size, true, zone && zone < kZones ? zone_numbered(zone) : nullptr);
}

unsigned mem_zone_enter(unsigned zone) {
  // Where the pool does not serve (it is off, or another thread owns it) blocks come from
  // the C heap: a scope claims nothing and enters nothing there.
  if (!g_pool_on || !on_owner_thread()) return MEM_ZONE_COMMON;
  auto previous = static_cast<unsigned>(g_pool.entered - g_pool.zones);
  g_pool.entered = zone_numbered(zone);
  return previous;
}

void mem_zone_leave(unsigned previous) {
  if (is_owner_thread()) g_pool.entered = zone_numbered(previous);
}

void* mem_realloc_unfilled(void* block, size_t size) { return grow(block, size, false); }

namespace {

// Every free but the batch's common one (mem_free).
[[gnu::noinline]] void release_block(void* block) {
  BlockHeader* h = header_of(block);
  // In a batch on the owner thread, a block of the pool's chunks is held without a read
  // of its header (a C-heap block lies in none of them).
  if (is_owner_thread() && g_pool.batches > 0)
    if (uint64_t* bits = held_bits_at(h)) {
#ifdef KELVO_MEM_ASAN
      POOL_POISON(block, class_capacity(h->kind));
#endif
      hold_in_bits(h, bits);
      return;
    }
  if (h->kind == 0) {
    std::free(heap_base(h));
  } else if (is_owner_thread()) {
    // A pool block freed on its owner thread (a pool block exists only once the pool has an
    // owner): onto the lists, also in a batch, as its chunk has no held bits.
    POOL_POISON(data_of(h), class_capacity(h->kind));
    push_free(h);
  } else {
    free_pool_block(h);
  }
}

}  // namespace

void* mem_free(void* block) {
  if (!block || block == g_shared_empty) return nullptr;
  if (is_owner_thread()) {
    BlockHeader* h = header_of(block);
    if (g_pool.batches > 0) {
      // A batch frees most of its blocks one after another in the chunk of the one before:
      // those are held by their bits here, without the call and without a lookup of the
      // chunk.
      if ((reinterpret_cast<uintptr_t>(h) >> kChunkShift) == g_chunks.last_number)
        if (uint64_t* held = g_chunks.last_held) {
#ifdef KELVO_MEM_ASAN
          POOL_POISON(block, class_capacity(h->kind));
#endif
          hold_in_bits(h, segment_bits(held, h));
          return nullptr;
        }
    } else if (h->kind != 0) {
      // Outside a batch, a pool block (a pool block exists only once the pool has an owner)
      // goes onto its list here, without the call.
      POOL_POISON(data_of(h), class_capacity(h->kind));
      push_free(h);
      return nullptr;
    }
  }
  release_block(block);
  return nullptr;
}

size_t mem_block_size(const void* block) { return block ? rounded_of(header_of(block)) : 0; }

size_t mem_requested_size(const void* block) { return block ? header_of(block)->requested : 0; }

void* mem_shared_empty(void) {
  if (!g_shared_empty) g_shared_empty = mem_alloc(MEM_MOVEABLE_ZEROINIT, 4);
  return g_shared_empty;
}

void mem_fail_next(int count) {
  g_fail_next = count;
  note_pool_ready();
}

bool mem_pool_by_default(void) { return pool_by_default(); }

bool mem_use_pool(bool on) {
  bool was = g_pool_on;
  g_pool_on = on;
  note_pool_ready();
  return was;
}

bool mem_in_pool(const void* block) { return block && header_of(block)->kind != 0; }

bool mem_offer_huge_pages(void* region, size_t length) {
#ifdef MADV_HUGEPAGE
  return g_huge_pages && madvise(region, length, MADV_HUGEPAGE) == 0;
#else
  (void)region;
  (void)length;
  return false;
#endif
}

void* mem_chunk_take(void) {
  // The ready chunks and the thread's record are the pool owner's; another thread maps one.
  // With the pool off the call claims no owner: the pool's owner stays the first thread
  // that allocates from it once it is on.
  void* chunk = g_pool_on && on_owner_thread() ? take_chunk() : map_chunk();
  if (chunk) POOL_ROOT(chunk, kChunkSize);  // an arena's records point at C-heap blocks
  return chunk;
}

bool mem_prefault_ahead(bool on) {
  bool was = !g_ahead.off;
  g_ahead.off = !on;
  if (!on) stop_ahead();
  return was;
}

size_t mem_pool_chunks_taken(bool ready_only) {
  return ready_only ? g_ahead.taken_ready : g_ahead.taken;
}

size_t mem_pool_chunks_ready(void) {
  if (!ahead_running()) return 0;
  size_t n = 0;
  for (auto& slot : g_ahead.ready)
    if (slot.load(std::memory_order_relaxed)) ++n;
  return n;
}

unsigned mem_zone_of(const void* block) {
  if (!mem_in_pool(block)) return MEM_ZONE_COMMON;
  return static_cast<unsigned>(segment_of(header_of(block))->zone - g_pool.zones);
}

void mem_free_batch_begin(void) {
  if (is_owner_thread()) ++g_pool.batches;  // no owner yet: no pool block to free
}

void mem_free_batch_end(void) {
  if (!is_owner_thread() || g_pool.batches <= 0) return;
  if (--g_pool.batches == 0) release_held();
}

size_t mem_pool_problems(void) { return g_pool.problems; }
