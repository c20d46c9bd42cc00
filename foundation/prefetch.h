// Hints that ask for memory before it is read, so that the loads of records far apart in
// a large model overlap instead of following each other. They only hint: whatever the
// pointer holds, nothing is read or changed, and a null pointer is passed over.
#pragma once

#include <cstddef>
#include <cstdint>

// The cache line holding p.
inline void PrefetchLine(const void* p) {
  if (p) __builtin_prefetch(p);
}

// Every cache line of the n bytes at p (at least the line holding p).
inline void PrefetchBytes(const void* p, size_t n) {
  if (!p) return;
  constexpr uintptr_t kLine = 64;
  uintptr_t at = reinterpret_cast<uintptr_t>(p) & ~(kLine - 1);
  uintptr_t last = (reinterpret_cast<uintptr_t>(p) + (n ? n - 1 : 0)) & ~(kLine - 1);
  for (; at <= last; at += kLine) __builtin_prefetch(reinterpret_cast<const void*>(at));
}
