// The pool of shared column descriptors. A model holds many thousands of small tables of a
// handful of layouts (value lists, property sets, index and physical-property tables);
// each distinct layout is kept once here, with the number of tables pointing at it. An
// array leaves the pool with its last table.
#include <cstring>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "foundation/memory.h"
#include "foundation/string_lib.h"
#include "foundation/uds.h"
#include "foundation/uds_internal.h"

namespace {

struct Shared {
  int32_t n;
  int32_t refs;
  size_t hash;
};

struct Pool {
  std::mutex lock;
  std::unordered_map<const UdsColumn*, Shared> by_cols;
  // Each array by its hash, with its entry of by_cols (whose nodes do not move).
  std::unordered_multimap<size_t, std::pair<UdsColumn*, Shared*>> by_hash;
};

Pool& pool() {
  static Pool* p = new Pool;  // outlives tables freed by static destructors
  return *p;
}

size_t mix(size_t h, size_t v) { return h ^ (v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2)); }

template <class F>
size_t word(F f) {
  size_t v = 0;
  std::memcpy(&v, &f, sizeof f < sizeof v ? sizeof f : sizeof v);
  return v;
}

// A quick hash of what tells layouts apart in practice (types, widths, callbacks and the
// first letters of names); equality is then checked field by field.
size_t layout_hash(const UdsColumn* cols, int32_t n) {
  size_t h = static_cast<size_t>(n);
  for (int32_t i = 0; i < n; ++i) {
    const UdsColumn& c = cols[i];
    size_t first = c.name ? static_cast<unsigned char>(c.name[0]) | 0x100u : 0;
    h = mix(h, c.type | static_cast<size_t>(static_cast<uint16_t>(c.width)) << 16 | first << 32);
    h = mix(h, word(c.read) ^ word(c.write) << 1 ^ word(c.free) << 2);
  }
  return h;
}

bool same_text(const char* a, const char* b) {
  return a == b || (a && b && std::strcmp(a, b) == 0);
}

bool same_col(const UdsColumn& a, const UdsColumn& b) {
  return a.type == b.type && a.width == b.width && a.pad == b.pad && same_text(a.name, b.name) &&
         same_text(a.format, b.format) && a.toString == b.toString && a.write == b.write &&
         a.read == b.read && a.free == b.free && a.compare == b.compare && a.user == b.user &&
         a.spare == b.spare && a.fetchBegin == b.fetchBegin &&
         a.fetchBeginContext == b.fetchBeginContext && a.fetchValue == b.fetchValue &&
         a.fetchValueContext == b.fetchValueContext && a.fetchEnd == b.fetchEnd &&
         a.fetchEndContext == b.fetchEndContext && a.copy == b.copy;
}

// The pooled array equal to cols, its hold taken; null when there is none. Pool locked.
UdsColumn* find_locked(Pool& p, const UdsColumn* cols, int32_t n, size_t hash) {
  auto range = p.by_hash.equal_range(hash);
  for (auto it = range.first; it != range.second; ++it) {
    auto [pooled, entry] = it->second;
    if (entry->n != n) continue;
    // Arrays equal byte for byte (as a read array and its pooled copy mostly are, their
    // names being null) are equal; the field comparison decides the rest.
    bool equal = std::memcmp(static_cast<const void*>(pooled), static_cast<const void*>(cols),
                             static_cast<size_t>(n) * sizeof(UdsColumn)) == 0;
    if (!equal) {
      equal = true;
      for (int32_t i = 0; equal && i < n; ++i) equal = same_col(pooled[i], cols[i]);
    }
    if (!equal) continue;
    ++entry->refs;
    return pooled;
  }
  return nullptr;
}

// Enters an array the pool takes over, with one hold. Pool locked.
bool enter_locked(Pool& p, UdsColumn* cols, int32_t n, size_t hash) {
  try {
    auto entered = p.by_cols.emplace(cols, Shared{n, 1, hash}).first;
    try {
      p.by_hash.emplace(hash, std::make_pair(cols, &entered->second));
    } catch (...) {
      p.by_cols.erase(cols);
      return false;
    }
  } catch (...) {
    return false;
  }
  return true;
}

// The plain layouts asked for on this thread (uds_set_plain_layout), the first few kinds:
// each keeps a hold on its pooled array for good, and the holds of the tables that take
// it are taken a batch at a time, handed out one per table and given back by the tables
// that leave it.
struct PlainSeen {
  const uint16_t* types;
  const int16_t* widths;
  void (*operations)(UdsTable*);
  int32_t n;
  UdsColumn* cols;
  int32_t prepaid;  // holds taken and not handed out yet
};
constexpr int kPlainSeen = 4;
thread_local PlainSeen g_plain_seen[kPlainSeen] = {};

// One of the holds taken ahead on a kept array, a batch taken when none is left.
void take_prepaid_hold(PlainSeen& k) {
  constexpr int32_t kHoldsAhead = 256;
  if (k.prepaid == 0) {
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    p.by_cols.at(k.cols).refs += kHoldsAhead;
    k.prepaid = kHoldsAhead;
  }
  --k.prepaid;
}

void free_array(UdsColumn* cols, int32_t n) {
  for (int32_t i = 0; i < n; ++i) uds_free_descriptor(&cols[i]);
  mem_free(cols);
}

bool single_block(const UdsTable* t) { return t && !t->next && t->ncols > 0; }

void point_at(UdsTable* t, UdsColumn* cols) {
  t->cols = cols;
  t->colCapacity = t->ncols;
  t->colsShared = UDS_COLS_SHARED;
}

// The descriptors of a lent array moved onto the heap (strings and all); null when out of
// memory.
UdsColumn* heap_copy_of_lent(const UdsTable* t) {
  size_t size = static_cast<size_t>(t->colCapacity) * sizeof(UdsColumn);
  auto* own = static_cast<UdsColumn*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, size));
  if (own) std::memcpy(static_cast<void*>(own), t->cols, size);
  return own;
}

// Frees the descriptors a table holds, whatever holds the array.
void drop_cols(UdsTable* t) {
  if (t->colsShared == UDS_COLS_SHARED) {
    uds_release_shared_cols(t);
  } else if (t->cols) {
    for (int32_t i = 0; i < t->colCapacity; ++i)
      if (t->cols[i].name || t->cols[i].format) uds_free_descriptor(&t->cols[i]);
    if (t->colsShared != UDS_COLS_LENT) mem_free(t->cols);
  }
  t->cols = nullptr;
  t->colCapacity = 0;
  t->colsShared = UDS_COLS_OWN;
}

}  // namespace

int uds_share_cols(UdsTable* t) {
  if (!single_block(t) || !t->cols) return 0;
  if (t->colsShared == UDS_COLS_SHARED) return 1;
  bool lent = t->colsShared == UDS_COLS_LENT;
  if (t->colCapacity != t->ncols) {  // spare descriptors stay with their table
    uds_unlend_cols(t);
    return 0;
  }
  Pool& p = pool();
  size_t hash = layout_hash(t->cols, t->ncols);
  {
    std::lock_guard<std::mutex> hold(p.lock);
    if (UdsColumn* equal = find_locked(p, t->cols, t->ncols, hash)) {
      drop_cols(t);
      point_at(t, equal);
      return 1;
    }
    if (!lent) {
      if (!enter_locked(p, t->cols, t->ncols, hash)) return 0;
      point_at(t, t->cols);
      return 1;
    }
  }
  // A new layout from a lent array enters the pool on the heap.
  UdsColumn* own = heap_copy_of_lent(t);
  if (!own) return 0;  // still lent: the reader gives the table up
  t->cols = own;
  t->colsShared = UDS_COLS_OWN;
  return uds_share_cols(t);
}

int uds_set_shared_cols(UdsTable* t, int32_t n, const UdsColumn* cols) {
  if (!t || t->next || n <= 0 || !cols || n != t->ncols) return 0;
  Pool& p = pool();
  UdsColumn* shared = nullptr;
  size_t hash = 0;
  {
    std::lock_guard<std::mutex> hold(p.lock);
    // An array of the pool (another table's, as a table made like one read before is
    // given) is itself the equal array: its entry is found by its address.
    if (auto it = p.by_cols.find(cols); it != p.by_cols.end() && it->second.n == n) {
      ++it->second.refs;
      shared = const_cast<UdsColumn*>(cols);
    } else {
      hash = layout_hash(cols, n);
      shared = find_locked(p, cols, n, hash);
    }
  }
  if (!shared) {
    auto* copy = static_cast<UdsColumn*>(
        mem_alloc(MEM_MOVEABLE_ZEROINIT, static_cast<size_t>(n) * sizeof(UdsColumn)));
    if (!copy) return 0;
    for (int32_t i = 0; i < n; ++i)
      if (!uds_copy_descriptor(&copy[i], cols[i])) {
        free_array(copy, n);
        return 0;
      }
    std::lock_guard<std::mutex> hold(p.lock);
    // Another thread may have entered the same layout meanwhile: either serves.
    if (!enter_locked(p, copy, n, hash)) {
      free_array(copy, n);
      return 0;
    }
    shared = copy;
  }
  // The table's own descriptors go; n == ncols, so no row needs to grow.
  drop_cols(t);
  point_at(t, shared);
  return 1;
}

bool uds_hold_shared_cols(UdsColumn* cols) {
  if (!cols) return false;
  for (PlainSeen& k : g_plain_seen)
    if (k.cols == cols) {
      take_prepaid_hold(k);
      return true;
    }
  Pool& p = pool();
  std::lock_guard<std::mutex> hold(p.lock);
  auto it = p.by_cols.find(cols);
  if (it == p.by_cols.end()) return false;
  ++it->second.refs;
  return true;
}

void uds_release_shared_cols(UdsTable* b) {
  if (b->colsShared != UDS_COLS_SHARED) return;
  UdsColumn* cols = b->cols;
  b->cols = nullptr;
  b->colCapacity = 0;
  b->colsShared = 0;
  // The hold of an array this thread keeps for good goes back to the holds it has taken
  // ahead: the count stays what it would be, and the array cannot leave the pool, so
  // neither the lock nor the pool's tables are needed.
  for (PlainSeen& k : g_plain_seen)
    if (k.cols == cols) {
      ++k.prepaid;
      return;
    }
  Pool& p = pool();
  int32_t n = 0;
  {
    std::lock_guard<std::mutex> hold(p.lock);
    auto it = p.by_cols.find(cols);
    if (it == p.by_cols.end() || --it->second.refs > 0) return;
    n = it->second.n;
    auto range = p.by_hash.equal_range(it->second.hash);
    for (auto h = range.first; h != range.second; ++h)
      if (h->second.first == cols) {
        p.by_hash.erase(h);
        break;
      }
    p.by_cols.erase(it);
  }
  free_array(cols, n);
}

bool uds_unlend_cols(UdsTable* b) {
  if (b->colsShared != UDS_COLS_LENT) return true;
  UdsColumn* own = heap_copy_of_lent(b);
  if (!own) return false;
  b->cols = own;
  b->colsShared = UDS_COLS_OWN;
  return true;
}

bool uds_own_block_cols(UdsTable* b) {
  // A lent array is the table's to change for the time of the read.
  if (b->colsShared != UDS_COLS_SHARED) return true;
  int32_t n = 0;
  {
    Pool& p = pool();
    std::lock_guard<std::mutex> hold(p.lock);
    auto it = p.by_cols.find(b->cols);
    n = it == p.by_cols.end() ? b->ncols : it->second.n;
  }
  auto* own = static_cast<UdsColumn*>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, static_cast<size_t>(n) * sizeof(UdsColumn)));
  if (!own) return false;
  for (int32_t i = 0; i < n; ++i)
    if (!uds_copy_descriptor(&own[i], b->cols[i])) {
      free_array(own, n);
      return false;
    }
  uds_release_shared_cols(b);
  b->cols = own;
  b->colCapacity = n;
  return true;
}

int uds_own_cols(UdsTable* t) {
  bool ok = true;
  uds_each_block(t, [&ok](UdsTable* b) { ok = uds_own_block_cols(b) && ok; });
  return ok ? 1 : 0;
}

int uds_set_plain_layout(UdsTable* t, int32_t n, const uint16_t* types, const int16_t* widths,
                         void (*operations)(UdsTable*)) {
  if (!t || t->next || n <= 0 || n != t->ncols || !types) return 0;
  // A request made before on this thread gets the same pooled array, on which the first
  // such request keeps a hold (for the first few kinds of request). The holds of the tables
  // that take it are taken a batch at a time and handed out one per table (a load makes a
  // value list per column): the array is held for good anyway, so holds taken ahead change
  // nothing but the count.
  for (PlainSeen& k : g_plain_seen) {
    if (!k.cols || k.types != types || k.widths != widths || k.operations != operations || k.n != n)
      continue;
    take_prepaid_hold(k);
    drop_cols(t);
    point_at(t, k.cols);
    return 1;
  }
  auto fill = [&](UdsColumn* cols) {
    for (int32_t c = 0; c < n; ++c) {
      cols[c] = UdsColumn{};
      cols[c].type = types[c];
      cols[c].width = widths ? widths[c] : 0;
    }
  };
  // The layout is made on a stand-alone shell over a local array, then pooled.
  constexpr int32_t kLocal = 16;
  UdsColumn local[kLocal];
  std::vector<UdsColumn> heap;
  UdsColumn* cols = local;
  if (n > kLocal) {
    heap.resize(static_cast<size_t>(n));
    cols = heap.data();
  }
  fill(cols);
  UdsTable shell{};
  shell.ncols = n;
  shell.cols = cols;
  shell.colCapacity = n;
  if (operations) operations(&shell);
  if (uds_set_shared_cols(t, n, cols)) {
    for (PlainSeen& k : g_plain_seen)
      if (!k.cols) {
        Pool& p = pool();
        std::lock_guard<std::mutex> hold(p.lock);
        ++p.by_cols.at(t->cols).refs;
        k = PlainSeen{types, widths, operations, n, t->cols, 0};
        break;
      }
    return 1;
  }
  // Out of memory for the pool: the table keeps descriptors of its own.
  if (!uds_own_block_cols(t)) return 0;
  for (int32_t c = 0; c < t->colCapacity; ++c) uds_free_descriptor(&t->cols[c]);
  fill(t->cols);
  if (operations) operations(t);
  return 1;
}

int uds_make_plain_layout(UdsTable* t, int32_t n, const uint16_t* types, const int16_t* widths,
                          void (*operations)(UdsTable*)) {
  if (!t) return 0;
  t->ncols = n;
  if (uds_set_plain_layout(t, n, types, widths, operations)) return 1;
  t->ncols = 0;
  uds_reserve_cols(t, n);
  for (int32_t c = 0; c < n; ++c)
    if (!uds_add_col(t, types[c], nullptr, widths ? widths[c] : 0, nullptr, 0)) return 0;
  operations(t);
  uds_share_cols(t);
  return 1;
}
