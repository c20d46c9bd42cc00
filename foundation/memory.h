// Program memory: zero-filled heap blocks that grow and never shrink. Every allocation of
// the library goes through these wrappers. The heap rounds sizes up to a multiple of
// 4 bytes (at least 4); that rounded size is the block size growth compares against.
// Blocks may be made, grown and freed on any thread; small ones made on the library's
// thread come from a pool (see memory.cpp).
#pragma once

#include <cstddef>

// Windows global-memory flag values that callers pass; they have no effect here, since
// every block is zero-filled.
enum : unsigned { MEM_MOVEABLE = 2, MEM_ZEROINIT = 0x40, MEM_MOVEABLE_ZEROINIT = 66 };

// A zero-filled block of at least size bytes, or null (after showing the failure message).
void* mem_alloc(unsigned flags, size_t size);
// A block of at least size bytes holding the old contents; see memory.cpp for the rules.
void* mem_realloc(void* block, size_t size, unsigned flags);
// mem_alloc and mem_realloc for a caller that writes every byte before it reads it (a text
// built with its length beside it): the new bytes are left as the heap gives them instead
// of being cleared, so that a large block is not written twice. Blocks made or grown this
// way are ordinary blocks for every other function here.
void* mem_alloc_unfilled(size_t size);
void* mem_realloc_unfilled(void* block, size_t size);
// Zones of the pool: kinds of records that walks step through one after another (the
// entity records of a model, its relationship records). A zone's blocks are carved from
// segments of their own and take only blocks freed from them, so that a walk over the
// records of a zone touches a few pages instead of one per record. A zone block is an
// ordinary block for every other function here (freed, grown and measured the same way;
// grown beyond its class it leaves the zone); where the pool does not serve, it is an
// ordinary C-heap block.
enum : unsigned { MEM_ZONE_COMMON = 0, MEM_ZONE_ENTITIES = 1, MEM_ZONE_RELATIONSHIPS = 2 };
// mem_alloc in the zone (the common zone, or an unknown one: the zone entered, below).
void* mem_alloc_zone(unsigned zone, size_t size);
// From mem_zone_enter to the matching mem_zone_leave, blocks made on the library's thread
// by mem_alloc, mem_alloc_unfilled and mem_alloc_zone of the common zone come from the zone
// (a record and the small blocks made with it, which walks read with it). mem_zone_enter
// returns the zone entered before, which mem_zone_leave takes back; scopes nest.
unsigned mem_zone_enter(unsigned zone);
void mem_zone_leave(unsigned previous);
// A zone entered for the life of a scope.
class MemZoneScope {
 public:
  explicit MemZoneScope(unsigned zone) : previous_(mem_zone_enter(zone)) {}
  ~MemZoneScope() { mem_zone_leave(previous_); }
  MemZoneScope(const MemZoneScope&) = delete;
  MemZoneScope& operator=(const MemZoneScope&) = delete;

 private:
  unsigned previous_;
};
// Frees a block; null and the shared empty string are ignored. Returns null.
void* mem_free(void* block);

// The rounded size of a block (0 for null).
size_t mem_block_size(const void* block);
// The size last asked for when the block was made or grown (0 for null).
size_t mem_requested_size(const void* block);

// The shared empty string's block: one 4-byte zero block that is never freed or grown in
// place. Null only while its first allocation keeps failing.
void* mem_shared_empty(void);

// Test hook: the next count allocations (or growths) fail as if the heap were exhausted.
void mem_fail_next(int count);

// Test hooks of the small-block pool: turns it on or off for blocks made from then on
// (it is off under AddressSanitizer, where every block is a C-heap block of its own) and
// returns the previous setting; whether a block came from the pool.
bool mem_use_pool(bool on);
// Whether a run takes small blocks from pools unless told otherwise: not where
// AddressSanitizer checks the blocks, and KELVO_MEMORY_POOL=0 or 1 in the environment
// decides against the default. Other pools of the library follow the same switch.
bool mem_pool_by_default(void);
bool mem_in_pool(const void* block);
// The zone whose segment holds a pool block (MEM_ZONE_COMMON for any other block).
unsigned mem_zone_of(const void* block);

// A 2 MB region aligned to 2 MB, zero-filled and offered as a huge page, for an arena kept
// for the life of the program (it is never given back): one the pool's thread has faulted
// in ahead when it holds one ready, so that the arena's first use does not wait for the
// kernel. Null when none can be mapped.
void* mem_chunk_take(void);

// Test hooks of the thread that faults the pool's chunks in ahead of its need (see
// memory.cpp; KELVO_PREFAULT=0 keeps it off): turns it on or off for chunks taken from
// then on (off stops and joins it) and returns the previous setting; the chunks the pool
// has taken, all of them or only those the thread had faulted in; the chunks it holds
// ready now.
bool mem_prefault_ahead(bool on);
size_t mem_pool_chunks_taken(bool ready_only);
size_t mem_pool_chunks_ready(void);

// Offers a region of whole 2 MB chunks, aligned to 2 MB, to the kernel as huge pages,
// unless KELVO_HUGE_PAGES=0 is set. Large models touch a few hundred such chunks; one
// fault and one address-translation entry per chunk, instead of 512, make a large build
// markedly cheaper. Returns whether the offer was made.
bool mem_offer_huge_pages(void* region, size_t length);

// A batch of frees on the library's thread (a whole model going): until the batch ends,
// the pool keeps the blocks it frees off its free lists, so that a segment whose blocks
// all go in the batch is carved again without a walk over them; the blocks of segments
// that keep live ones go onto the lists at the end. A pool block freed in a batch is not
// read: a free whose caller has not read the block costs no load from memory. Batches
// nest; on another thread, or for C-heap blocks, they change nothing. Every block freed
// stays freed as by mem_free.
void mem_free_batch_begin(void);
void mem_free_batch_end(void);
// What the pool's debug walks found amiss (0 when it is sound), for consistency checks.
size_t mem_pool_problems(void);
