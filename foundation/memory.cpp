// Program memory over the C heap. Each block carries a small header with its requested and
// rounded sizes, so that growth can tell whether a block already has room and can zero
// exactly the bytes it adds.
#include "foundation/memory.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/message_box.h"
#include "kelvo/reset.h"

namespace {

struct alignas(16) BlockHeader {
  size_t requested;
  size_t rounded;
};

// A 32-bit heap could never hand out more than this; larger requests fail.
constexpr size_t kLargestBlock = 0x7FFFFFF0u;

void* g_shared_empty = nullptr;
int g_fail_next = 0;

void reset_fail_hook() { g_fail_next = 0; }
const KvoResetRegistrar kReset(&reset_fail_hook);

BlockHeader* header_of(const void* block) {
  return reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                        sizeof(BlockHeader));
}

size_t round_size(size_t size) { return size == 0 ? 4 : (size + 3) & ~static_cast<size_t>(3); }

bool heap_refuses(size_t size) {
  if (g_fail_next > 0) {
    --g_fail_next;
    return true;
  }
  return size > kLargestBlock;
}

void* raw_alloc(size_t size, bool zero) {
  if (heap_refuses(size)) return nullptr;
  size_t rounded = round_size(size);
  // malloc and a clear rather than calloc: the C library's calloc passes by its per-thread
  // cache of freed blocks, so that every block would take the slow path.
  auto* h = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + rounded));
  if (!h) return nullptr;
  if (zero) std::memset(h + 1, 0, rounded);
  h->requested = size;
  h->rounded = rounded;
  return h + 1;
}

void* checked_alloc(size_t size, bool zero) {
  void* block = raw_alloc(size, zero);
  if (!block) {
    char text[64];
    std::snprintf(text, sizeof text, "GlobalAlloc returned %ld; size requested: %ld", 0L,
                  static_cast<long>(size));
    KelvoMessageBox(nullptr, text, "Kelvo", 0x23);
  }
  return block;
}

void* grow(void* block, size_t size, bool zero) {
  if (!block) return nullptr;
  if (block == g_shared_empty) return size == 0 ? block : checked_alloc(size, zero);
  BlockHeader* h = header_of(block);
  if (size <= h->rounded) return block;
  if (heap_refuses(size)) return nullptr;
  size_t old_rounded = h->rounded;
  size_t rounded = round_size(size);
  auto* grown = static_cast<BlockHeader*>(std::realloc(h, sizeof(BlockHeader) + rounded));
  if (!grown) return nullptr;  // the old block stays valid and unchanged
  char* data = reinterpret_cast<char*>(grown + 1);
  if (zero) std::memset(data + old_rounded, 0, rounded - old_rounded);
  grown->requested = size;
  grown->rounded = rounded;
  return data;
}

}  // namespace

void* mem_alloc(unsigned, size_t size) { return checked_alloc(size, true); }

void* mem_realloc(void* block, size_t size, unsigned) { return grow(block, size, true); }

void* mem_alloc_unfilled(size_t size) { return checked_alloc(size, false); }

void* mem_realloc_unfilled(void* block, size_t size) { return grow(block, size, false); }

void* mem_free(void* block) {
  if (block && block != g_shared_empty) std::free(header_of(block));
  return nullptr;
}

size_t mem_block_size(const void* block) { return block ? header_of(block)->rounded : 0; }

size_t mem_requested_size(const void* block) { return block ? header_of(block)->requested : 0; }

void* mem_shared_empty(void) {
  if (!g_shared_empty) g_shared_empty = mem_alloc(MEM_MOVEABLE_ZEROINIT, 4);
  return g_shared_empty;
}

void mem_fail_next(int count) { g_fail_next = count; }
