// Sorting and searching UDS tables. The quicksort needs no recursion: an explicit stack
// holds the larger part of each partition while the smaller one is sorted, so its depth
// stays near log2 of the element count.
#include "foundation/uds_sort.h"

#include <cstring>

#include "companions/resources/resources.h"
#include "foundation/memory.h"
#include "foundation/message_box.h"
#include "foundation/string_lib.h"
#include "foundation/uds_internal.h"
#include "kelvo/reset.h"
#include "kelvo/win_msgbox.h"

namespace {

constexpr int kSortStackEntries = 250;
constexpr int kSortStackMessage = 2257;

// The sort in progress: the slot comparator has no context argument.
UdsTable* g_sort_table = nullptr;
const int* g_sort_cols = nullptr;

void reset_sort_state() {
  g_sort_table = nullptr;
  g_sort_cols = nullptr;
}
const KvoResetRegistrar kReset(&reset_sort_state);

void report_stack_failure() {
  char rc[16];
  char text[32] = "0. ";
  if (LoadString(res_module(), kSortStackMessage, rc, sizeof rc) > 0)
    kvostr_lcat(text, sizeof text, rc);
  KelvoMessageBox(nullptr, text, "Kelvo", 48);
}

// The explicit stack of pending ranges, (low, high) index pairs.
struct RangeStack {
  long* entries = nullptr;
  int count = 0;
  int capacity = 0;

  // Entries are read only after they are pushed: the block is not cleared first (a sort
  // runs for every table whose indexes are derived).
  bool start() {
    entries = static_cast<long*>(mem_alloc_unfilled(kSortStackEntries * sizeof(long)));
    capacity = entries ? kSortStackEntries : 0;
    return entries != nullptr;
  }
  // Beyond its first 250 entries the stack grows to exactly what is pushed, with a beep:
  // a sort this deep is unusual.
  bool push(long v) {
    if (count == capacity) {
      MessageBeep(0);
      void* grown = mem_realloc(entries, (static_cast<size_t>(count) + 1) * sizeof(long),
                                MEM_MOVEABLE_ZEROINIT);
      if (!grown) return false;
      entries = static_cast<long*>(grown);
      capacity = count + 1;
    }
    entries[count++] = v;
    return true;
  }
  long pop() { return entries[--count]; }
  ~RangeStack() { mem_free(entries); }
};

int slot_compare(const void* a, const void* b) {
  auto* sa = static_cast<UdsRow*>(const_cast<void*>(a));
  auto* sb = static_cast<UdsRow*>(const_cast<void*>(b));
  UdsRow ra = *sa, rb = *sb;
  if (!ra) return 1;  // holes sort after every row; two holes give 1
  if (!rb) return -1;
  UdsTable* t = g_sort_table;
  for (const int* c = g_sort_cols; *c != UDS_COLS_END; ++c) {
    int col = *c;
    if (col < 0 || col >= t->ncols) continue;
    const UdsColumn& d = t->cols[col];
    int r = d.compare ? d.compare(ra[col], rb[col], sa, sb)
                      : uds_compare_values(d.type, ra[col], rb[col], nullptr);
    if (r != 0) return r;
  }
  return 0;
}

}  // namespace

int qsort_range(void* base, int low, int high, size_t elementSize, KvoQsortCompare compare,
                void* scratch) {
  if (!base || !compare || !scratch || low >= high) return 1;
  auto* bytes = static_cast<char*>(base);
  auto at = [&](long i) { return bytes + static_cast<size_t>(i) * elementSize; };
  auto swap = [&](long i, long j) {
    std::memcpy(scratch, at(i), elementSize);
    std::memcpy(at(i), at(j), elementSize);
    std::memcpy(at(j), scratch, elementSize);
  };
  // Two elements, as the partition below leaves them (the pivot goes first unless the
  // first is smaller), without a stack: the rows of a table's indexes are often two.
  if (high - low == 1) {
    if (compare(at(low), at(high)) >= 0) swap(low, high);
    return 1;
  }
  RangeStack stack;
  if (!stack.start()) {
    report_stack_failure();
    return 0;
  }
  long lo = low, hi = high;
  for (;;) {
    while (lo < hi) {
      // Partition around the element at hi; i ends at the pivot's final place.
      long i = lo - 1, j = hi;
      for (;;) {
        ++i;
        if (compare(at(i), at(hi)) < 0) continue;
        do --j;
        while (j > i && compare(at(j), at(hi)) > 0);
        if (j <= i) break;
        swap(i, j);
      }
      if (i != hi) swap(i, hi);
      // Push the larger part, go on with the smaller.
      if (i - lo > hi - i) {
        if (!stack.push(lo) || !stack.push(i - 1)) {
          report_stack_failure();
          return 0;
        }
        lo = i + 1;
      } else {
        if (!stack.push(i + 1) || !stack.push(hi)) {
          report_stack_failure();
          return 0;
        }
        hi = i - 1;
      }
    }
    if (stack.count == 0) break;
    hi = stack.pop();
    lo = stack.pop();
  }
  return 1;
}

void uds_sort(UdsTable* t, const int* cols) {
  if (!t || !cols || cols[0] == UDS_COLS_END || t->nslots == 0 || g_sort_table) return;
  g_sort_table = t;
  g_sort_cols = cols;
  // Rows already in strictly ascending order (a table sorted again after a rebuild) are
  // left exactly as the quicksort would leave them, so it is not run: on such input it
  // would take a quadratic number of comparisons to move nothing.
  bool ascending = true;
  for (int32_t i = 1; i < t->nslots && ascending; ++i)
    ascending = slot_compare(&t->slots[i - 1], &t->slots[i]) < 0;
  UdsRow scratch;
  if (!ascending) qsort_range(t->slots, 0, t->nslots - 1, sizeof(UdsRow), slot_compare, &scratch);
  g_sort_table = nullptr;
  g_sort_cols = nullptr;
  t->holeHint = 0;
}

void uds_sort_by_col0(UdsTable* t) {
  static const int kCol0[] = {0, UDS_COLS_END};
  uds_sort(t, kCol0);
}

void uds_swap_row_values(UdsTable* t, int i, int j) {
  UdsRow a = uds_row_by_index(t, i), b = uds_row_by_index(t, j);
  if (!a || !b || a == b) return;
  for (int32_t c = 0; c < t->ncols; ++c) {
    UdsValue v = a[c];
    a[c] = b[c];
    b[c] = v;
  }
}

int uds_col_has_value(UdsTable* t, int col, UdsValue value, int* ordinalOut, UdsRow* rowOut) {
  if (ordinalOut) *ordinalOut = -1;
  if (rowOut) *rowOut = nullptr;
  if (!t || col < 0 || col >= t->ncols) return 0;
  int ordinal = 0;
  for (UdsTable* b = t; b && b->nslots > 0; b = b->next) {
    const UdsColumn* d = &b->cols[col];
    for (int32_t i = 0; i < b->nslots; ++i) {
      UdsRow row = b->slots[i];
      if (!row) continue;
      if (uds_compare_values(d->type, row[col], value, d) == 0) {
        if (ordinalOut) *ordinalOut = ordinal;
        if (rowOut) *rowOut = row;
        return 1;
      }
      ++ordinal;
    }
  }
  return 0;
}

int uds_find_value(UdsTable* t, int col, UdsValue value, int* ordinalOut, UdsRow* rowOut) {
  return uds_col_has_value(t, col, value, ordinalOut, rowOut);
}

int uds_has_duplicate_text(UdsTable* t, const char* text, int col, int nocase) {
  if (!t || col < 0 || col >= t->ncols) return 0;
  int matches = 0;
  uds_each_slot(t, [&](UdsTable* b, int32_t i) {
    UdsRow row = b->slots[i];
    if (row && kvostr_cmp(text, reinterpret_cast<const char*>(row[col]), nocase) == 0) ++matches;
    return matches < 2;
  });
  return matches > 1 ? 1 : 0;
}

int uds_row_index_out(UdsTable* t, UdsRow row, int* out) {
  int i = uds_row_index(t, row);
  if (out) *out = i;
  return i >= 0 ? 1 : 0;
}
