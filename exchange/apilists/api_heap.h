// The heap of the list objects handed to outside callers. Reading a whole model makes some
// twenty properties a column, each of them several small blocks (the property, its texts,
// its published value and name), and frees them all together when the caller lets go of
// the lists: blocks are carved in order from large chunks that are used again once all
// their blocks are freed, so that a block costs a few instructions rather than a trip
// through the C heap. Where the library's pools are off (mem_pool_by_default: under
// AddressSanitizer unless KELVO_MEMORY_POOL=1) every block is a C-heap block.
//
// The list objects are not shared between threads; each thread carves from a chunk of its
// own, and a block may be freed on any thread.
#pragma once

#include <cstddef>
#include <new>

// A block of at least n bytes (uninitialised, aligned for any object), null when none can
// be had. Freed only by ApiHeapFree; null is ignored there.
void* ApiHeapAlloc(size_t n) noexcept;
void ApiHeapFree(void* block) noexcept;

// A block of n elements of T (a byte or pointer type).
template <typename T>
T* ApiHeapArray(size_t n) noexcept {
  return static_cast<T*>(ApiHeapAlloc(n * sizeof(T)));
}

// Test hook: whether blocks come from the free lists.
bool ApiHeapPooled(void);

// The allocation operators of a class whose objects live on this heap; new without
// std::nothrow throws std::bad_alloc as the ordinary operator does.
#define KVO_API_HEAP_OBJECT                                                                       \
  static void* operator new(size_t n) {                                                           \
    if (void* p = ApiHeapAlloc(n)) return p;                                                      \
    throw std::bad_alloc();                                                                       \
  }                                                                                               \
  static void* operator new(size_t n, const std::nothrow_t&) noexcept { return ApiHeapAlloc(n); } \
  static void operator delete(void* p) noexcept { ApiHeapFree(p); }                               \
  static void operator delete(void* p, const std::nothrow_t&) noexcept { ApiHeapFree(p); }
