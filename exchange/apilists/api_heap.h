// The heap of the list objects handed to outside callers. Reading a whole model makes some
// twenty properties a column, each of them several small blocks (the property, its texts,
// its published value and name), and frees them all together when the caller lets go of
// the lists: small blocks come from free lists by size class, carved from large chunks
// that stay with the program, so that a block costs a few instructions rather than a trip
// through the C heap. Larger blocks go to the C heap. Where AddressSanitizer checks the
// blocks every block is a C-heap block, unless KELVO_MEMORY_POOL=1 asks for the free lists.
//
// The list objects are not shared between threads; each thread has free lists of its own,
// and a block freed on another thread than its own simply joins that thread's lists.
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
