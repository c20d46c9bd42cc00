// Global and local memory handles. Every block is recorded in one table, so that a
// stale or foreign handle is refused instead of freed. A fixed block's handle is its
// address; a moveable block's handle is its record, which stays while the bytes move.
// Blocks always start zero-filled and grow zero-filled (Windows leaves those bytes
// undefined without GMEM_ZEROINIT, so zeros are one of its answers, and a repeatable one).
// The Local* functions share the table; only their discardable bit differs.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "platform/kernel_shared.h"

namespace {

// Far beyond any block the library asks for; larger requests fail cleanly.
constexpr SIZE_T kMaxBlock = SIZE_T(1) << 31;

struct Block {
  char* data = nullptr;
  SIZE_T size = 0;
  SIZE_T capacity = 0;
  bool moveable = false;
  bool discardable = false;
  bool shared = false;
  int locks = 0;
};

struct Table {
  std::mutex mutex;
  std::unordered_map<uintptr_t, Block*> by_handle;
  std::unordered_map<uintptr_t, Block*> by_address;
};

Table& table() {
  static Table* t = new Table;  // never destroyed: blocks may be freed during exit
  return *t;
}

uintptr_t key(const void* p) { return reinterpret_cast<uintptr_t>(p); }

HGLOBAL handle_of(Block* b) {
  return b->moveable ? static_cast<HGLOBAL>(b) : static_cast<HGLOBAL>(b->data);
}

Block* find(Table& t, HGLOBAL h) {
  auto it = t.by_handle.find(key(h));
  if (it == t.by_handle.end()) {
    kernel::set_error(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

// Allocates the bytes of a block: at least one byte, so that a fixed block of size 0
// still has an address of its own.
char* allocate(SIZE_T bytes) { return static_cast<char*>(std::calloc(bytes ? bytes : 1, 1)); }

bool discardable_flag(UINT flags, bool local) {
  return local ? (flags & LMEM_DISCARDABLE) != 0 : (flags & GMEM_DISCARDABLE) != 0;
}

HGLOBAL mem_alloc(UINT flags, SIZE_T bytes, bool local) {
  if (bytes > kMaxBlock) {
    kernel::set_error(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* b = new Block;
  b->moveable = (flags & GMEM_MOVEABLE) != 0;
  b->discardable = discardable_flag(flags, local);
  b->shared = !local && (flags & GMEM_DDESHARE) != 0;
  // A moveable block of size 0 starts discarded, with a handle but no bytes.
  if (!(b->moveable && bytes == 0)) {
    b->data = allocate(bytes);
    if (!b->data) {
      delete b;
      kernel::set_error(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    b->size = bytes;
    b->capacity = bytes ? bytes : 1;
  }
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.by_handle[key(handle_of(b))] = b;
  if (b->data) t.by_address[key(b->data)] = b;
  return handle_of(b);
}

HGLOBAL mem_realloc(HGLOBAL h, SIZE_T bytes, UINT flags, bool local) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* b = find(t, h);
  if (!b) return nullptr;
  if (flags & GMEM_MODIFY) {
    // Changes the block's flags only; a fixed block may become moveable (new handle).
    if (flags & (local ? LMEM_DISCARDABLE : GMEM_DISCARDABLE)) b->discardable = true;
    if ((flags & GMEM_MOVEABLE) && !b->moveable) {
      t.by_handle.erase(key(h));
      b->moveable = true;
      t.by_handle[key(handle_of(b))] = b;
    }
    return handle_of(b);
  }
  if (bytes > kMaxBlock) {
    kernel::set_error(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (b->moveable && bytes == 0) {
    // Discards the block: the handle stays, the bytes go. A locked block is kept.
    if (b->locks > 0) {
      kernel::set_error(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (b->data) t.by_address.erase(key(b->data));
    std::free(b->data);
    b->data = nullptr;
    b->size = b->capacity = 0;
    return h;
  }
  if (b->data && bytes <= b->capacity) {
    // Fits where it is: shrink, or grow into the spare bytes (zeroed again).
    if (bytes > b->size) std::memset(b->data + b->size, 0, bytes - b->size);
    b->size = bytes;
    return handle_of(b);
  }
  // The bytes must move. A fixed block moves only when the caller allows it; a locked
  // moveable block would leave the caller's address dangling, so it stays too.
  bool may_move =
      b->moveable ? (b->locks == 0 || (flags & GMEM_MOVEABLE)) : (flags & GMEM_MOVEABLE) != 0;
  if (!may_move) {
    kernel::set_error(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  char* moved = static_cast<char*>(std::realloc(b->data, bytes));
  if (!moved) {
    kernel::set_error(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HGLOBAL old_handle = handle_of(b);
  if (b->data) t.by_address.erase(key(b->data));
  std::memset(moved + b->size, 0, bytes - b->size);
  b->data = moved;
  b->size = b->capacity = bytes;
  t.by_address[key(moved)] = b;
  if (!b->moveable) {
    t.by_handle.erase(key(old_handle));
    t.by_handle[key(handle_of(b))] = b;
  }
  return handle_of(b);
}

SIZE_T mem_size(HGLOBAL h) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* b = find(t, h);
  return b ? b->size : 0;
}

UINT mem_flags(HGLOBAL h, bool local) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* b = find(t, h);
  if (!b) return local ? LMEM_INVALID_HANDLE : GMEM_INVALID_HANDLE;
  UINT f = static_cast<UINT>(b->locks > 255 ? 255 : b->locks);
  if (b->discardable) f |= local ? LMEM_DISCARDABLE : GMEM_DISCARDABLE;
  if (b->moveable && !b->data) f |= GMEM_DISCARDED;
  if (b->shared) f |= GMEM_DDESHARE;
  return f;
}

LPVOID mem_lock(HGLOBAL h) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* b = find(t, h);
  if (!b) return nullptr;
  if (!b->moveable) return b->data;
  if (!b->data) {
    kernel::set_error(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  ++b->locks;
  return b->data;
}

BOOL mem_unlock(HGLOBAL h) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* b = find(t, h);
  if (!b) return FALSE;
  if (!b->moveable) return TRUE;
  if (b->locks == 0) {
    kernel::set_error(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--b->locks > 0) return TRUE;
  kernel::set_error(NO_ERROR);
  return FALSE;
}

HGLOBAL mem_free(HGLOBAL h) {
  if (!h) return nullptr;
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  Block* b = find(t, h);
  if (!b) return h;
  t.by_handle.erase(key(h));
  if (b->data) t.by_address.erase(key(b->data));
  std::free(b->data);
  delete b;
  return nullptr;
}

HGLOBAL mem_handle(LPCVOID address) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.by_address.find(key(address));
  if (it == t.by_address.end()) {
    kernel::set_error(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return handle_of(it->second);
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) { return mem_alloc(flags, bytes, false); }
HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  return mem_realloc(mem, bytes, flags, false);
}
SIZE_T GlobalSize(HGLOBAL mem) { return mem_size(mem); }
UINT GlobalFlags(HGLOBAL mem) { return mem_flags(mem, false); }
LPVOID GlobalLock(HGLOBAL mem) { return mem_lock(mem); }
BOOL GlobalUnlock(HGLOBAL mem) { return mem_unlock(mem); }
HGLOBAL GlobalFree(HGLOBAL mem) { return mem_free(mem); }
HGLOBAL GlobalHandle(LPCVOID address) { return mem_handle(address); }

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return mem_alloc(flags, bytes, true); }
HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) {
  return mem_realloc(mem, bytes, flags, true);
}
SIZE_T LocalSize(HLOCAL mem) { return mem_size(mem); }
UINT LocalFlags(HLOCAL mem) { return mem_flags(mem, true); }
LPVOID LocalLock(HLOCAL mem) { return mem_lock(mem); }
BOOL LocalUnlock(HLOCAL mem) { return mem_unlock(mem); }
HLOCAL LocalFree(HLOCAL mem) { return mem_free(mem); }
HLOCAL LocalHandle(LPCVOID address) { return mem_handle(address); }
