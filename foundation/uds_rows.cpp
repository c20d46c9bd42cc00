// Rows and slots of UDS tables: appending with growth steps and chained blocks, holes and
// their reuse, global slot indexes across the chain, ordinals, compaction and the plain
// value accessors.
//
// Each block keeps a hint below which every slot holds a row, so that adding rows to a
// large table does not rescan the filled slots every time. Every operation that can open
// a hole (or hands out a slot address that a caller may clear) lowers the hint.
#include <cstring>

#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_internal.h"
#include "foundation/uds_sort.h"
#include "foundation/uds_stream.h"

namespace {

void lower_hint(UdsTable* b, int32_t i) {
  if (i < b->holeHint) b->holeHint = i;
}

// The chained block after b, created on first need with b's growth step, block limit,
// name, user word and copies of its descriptors.
UdsTable* chained_block(UdsTable* b) {
  if (b->next) return b->next;
  UdsTable* next = uds_create();
  if (!next) return nullptr;
  next->growBy = b->growBy;
  next->blockLimit = b->blockLimit;
  next->user = b->user;
  next->name = b->name ? kvostr_dup(b->name) : nullptr;
  uds_copy_cols(next, b);
  if (next->ncols != b->ncols) {
    uds_delete(next);
    return nullptr;
  }
  b->next = next;
  return next;
}

bool grow_slots(UdsTable* b, int32_t entries) {
  int32_t count = b->nslots + entries;
  size_t size = static_cast<size_t>(count) * sizeof(UdsRow);
  // The room in the table's own block serves while the slots fit there; beyond it the
  // slots move to a block of their own.
  if (b->inlineSlots && count <= b->inlineSlots && (!b->slots || uds_slots_inline(b))) {
    if (!b->slots) std::memset(uds_inline_slots(b), 0, b->inlineSlots * sizeof(UdsRow));
    b->slots = uds_inline_slots(b);
    return true;
  }
  void* grown;
  if (uds_slots_inline(b)) {
    grown = mem_alloc(MEM_MOVEABLE_ZEROINIT, size);
    if (grown) std::memcpy(grown, b->slots, static_cast<size_t>(b->nslots) * sizeof(UdsRow));
  } else {
    grown = b->slots ? mem_realloc(b->slots, size, MEM_MOVEABLE_ZEROINIT)
                     : mem_alloc(MEM_MOVEABLE_ZEROINIT, size);
  }
  if (!grown) return false;
  b->slots = static_cast<UdsRow*>(grown);
  return true;
}

// A zero-filled row for t that the caller stores in t at once: one of the rows in t's own
// block while any is left and the rows have its width, else a block of its own.
UdsRow new_row_for(UdsTable* t) {
  if (t && t->inlineUsed < t->inlineRows && t->ncols == t->inlineStride)
    return uds_inline_rows(t) + static_cast<size_t>(t->inlineUsed++) * t->inlineStride;
  return uds_alloc_row(t);
}

// Gives back a row of new_row_for that could not be stored (still zero-filled).
void drop_new_row(UdsTable* t, UdsRow row) {
  if (!uds_row_inline(t, row))
    mem_free(row);
  else if (row == uds_inline_rows(t) + static_cast<size_t>(t->inlineUsed - 1) * t->inlineStride)
    --t->inlineUsed;
}

// The first hole of the chain: its block and index, or false when there is none.
bool first_hole(UdsTable* t, UdsTable** block, int32_t* index) {
  for (UdsTable* b = t; b && b->nslots > 0; b = b->next) {
    for (int32_t i = b->holeHint > 0 ? b->holeHint : 0; i < b->nslots; ++i) {
      if (!b->slots[i]) {
        b->holeHint = i;
        *block = b;
        *index = i;
        return true;
      }
    }
    b->holeHint = b->nslots;
  }
  return false;
}

// The slot holding row, through the chain.
bool find_row(UdsTable* t, UdsRow row, UdsTable** block, int32_t* index, int* global) {
  int g = 0;
  for (UdsTable* b = t; b && b->nslots > 0; b = b->next) {
    for (int32_t i = 0; i < b->nslots; ++i, ++g) {
      if (b->slots[i] == row) {
        if (block) *block = b;
        if (index) *index = i;
        if (global) *global = g;
        return true;
      }
    }
  }
  return false;
}

bool store_in_hole_or_append(UdsTable* t, UdsRow row) {
  UdsTable* b;
  int32_t i;
  if (first_hole(t, &b, &i)) {
    b->slots[i] = row;
    b->holeHint = i + 1;
    return true;
  }
  return uds_append_slot(t, row);
}

void clear_slot(UdsTable* b, int32_t i) {
  b->slots[i] = nullptr;
  lower_hint(b, i);
}

// The row of ordinal n (0-based among the rows) and where it stands.
bool nth(UdsTable* t, int n, UdsTable** block, int32_t* index) {
  if (n < 0) return false;
  for (UdsTable* b = t; b && b->nslots > 0; b = b->next)
    for (int32_t i = 0; i < b->nslots; ++i)
      if (b->slots[i] && n-- == 0) {
        *block = b;
        *index = i;
        return true;
      }
  return false;
}

}  // namespace

bool uds_append_slot(UdsTable* t, UdsRow row) {
  UdsTable* b = t;
  while (b) {
    if (b->blockLimit > 0 && b->nslots >= b->blockLimit) {
      b = chained_block(b);
      continue;
    }
    if (b->growBy <= 0) {
      if (!grow_slots(b, 1)) return false;
    } else if (b->spare > 0) {
      --b->spare;
    } else if (b->blockLimit > 0 && b->nslots + b->growBy > b->blockLimit) {
      // A block fills to the largest multiple of the step within its limit; where even
      // one step passes the limit, the block grows to the limit, or every chained block
      // would be passed by in turn.
      if (b->nslots > 0) {
        b = chained_block(b);
        continue;
      }
      if (!grow_slots(b, b->blockLimit)) return false;
      b->spare = b->blockLimit - 1;
    } else {
      if (!grow_slots(b, b->growBy)) return false;
      b->spare = b->growBy - 1;
    }
    b->slots[b->nslots++] = row;
    return true;
  }
  return false;
}

void uds_forget_holes(UdsTable* t) {
  uds_each_block(t, [](UdsTable* b) { b->holeHint = 0; });
}

UdsTable* uds_block_of(UdsTable* t, int i, int* local) {
  if (i < 0) return nullptr;
  for (UdsTable* b = t; b && b->nslots > 0; b = b->next) {
    if (i < b->nslots) {
      if (local) *local = i;
      return b;
    }
    i -= b->nslots;
  }
  return nullptr;
}

void uds_free_row(UdsTable* t, UdsRow row) {
  if (!row) return;
  // What uds_free_value does for each column, read straight from the descriptors: a row of
  // columns that own nothing costs a look at each type, not a call per value.
  if (t && t->cols)
    for (int32_t c = 0, n = t->ncols; c < n; ++c) {
      const UdsColumn& col = t->cols[c];
      if (col.free)
        col.free(row[c], row);
      else if (uds_is_owned_text_type(col.type))
        mem_free(reinterpret_cast<void*>(row[c]));
    }
  if (!t || !uds_row_inline(t, row)) mem_free(row);
}

namespace {
// A zeroed row of t's columns (at least one), of at least bytes.
UdsRow alloc_row_bytes(const UdsTable* t, size_t bytes) {
  size_t values = static_cast<size_t>(t->ncols > 0 ? t->ncols : 1) * sizeof(UdsValue);
  return static_cast<UdsRow>(mem_alloc(MEM_MOVEABLE_ZEROINIT, bytes > values ? bytes : values));
}
}  // namespace

UdsRow uds_alloc_row(UdsTable* t) { return t ? alloc_row_bytes(t, 0) : nullptr; }

UdsRow uds_add_new_row(UdsTable* t) {
  UdsRow row = new_row_for(t);
  if (!row) return nullptr;
  if (!store_in_hole_or_append(t, row)) {
    drop_new_row(t, row);
    return nullptr;
  }
  return row;
}

UdsRow uds_add_new_row_sized(UdsTable* t, size_t bytes) {
  if (!t) return nullptr;
  UdsRow row = alloc_row_bytes(t, bytes);
  if (!row) return nullptr;
  if (!store_in_hole_or_append(t, row)) return static_cast<UdsRow>(mem_free(row));
  return row;
}

UdsRow kvoUdsAddRow(UdsTable* t) { return uds_add_new_row(t); }

UdsRow uds_append_new_row(UdsTable* t) {
  // A table growing by steps with a spare slot and a row of its own block left (the second
  // value of a property set's first list, mostly) takes that row in that slot, as the steps
  // below would give them, without their tests one after another.
  if (t && t->growBy > 0 && t->spare > 0 && (t->blockLimit <= 0 || t->nslots < t->blockLimit) &&
      t->inlineUsed < t->inlineRows && t->ncols == t->inlineStride) {
    UdsRow row = uds_inline_rows(t) + static_cast<size_t>(t->inlineUsed++) * t->inlineStride;
    --t->spare;
    t->slots[t->nslots++] = row;
    return row;
  }
  UdsRow row = new_row_for(t);
  if (!row) return nullptr;
  if (!uds_append_slot(t, row)) {
    drop_new_row(t, row);
    return nullptr;
  }
  return row;
}

int uds_insert_row(UdsTable* t, UdsRow row) {
  if (!t || !row) return 0;
  if (find_row(t, row, nullptr, nullptr, nullptr)) return 1;
  return store_in_hole_or_append(t, row) ? 1 : 0;
}

int kvoUdsRowInsert(UdsTable* t, UdsRow row) { return uds_insert_row(t, row); }

UdsRow uds_insert_new_row_before(UdsTable* t, UdsRow anchor) {
  UdsRow row = uds_add_new_row(t);
  if (!row || !anchor) return row;
  int32_t a = -1, n = -1;
  for (int32_t i = 0; i < t->nslots; ++i) {
    if (t->slots[i] == anchor) a = i;
    if (t->slots[i] == row) n = i;
  }
  if (a < 0 || n < 0 || a == n) return row;
  if (n > a) {
    std::memmove(t->slots + a + 1, t->slots + a, static_cast<size_t>(n - a) * sizeof(UdsRow));
    t->slots[a] = row;
  } else {
    std::memmove(t->slots + n, t->slots + n + 1, static_cast<size_t>(a - 1 - n) * sizeof(UdsRow));
    t->slots[a - 1] = row;
  }
  t->holeHint = 0;
  return row;
}

int uds_transfer_row(UdsTable* src, UdsTable* dst, UdsRow row) {
  if (!row || !dst) return 0;
  UdsTable* b;
  int32_t i;
  if (find_row(src, row, &b, &i, nullptr)) clear_slot(b, i);
  return uds_insert_row(dst, row);
}

int uds_move_row(UdsTable* t, int from, int to) {
  if (!t || from == to || from < 0 || to < 0 || from >= t->nslots || to >= t->nslots) return 0;
  uds_compact(t);
  UdsRow row = t->slots[from];
  if (from < to)
    std::memmove(t->slots + from, t->slots + from + 1,
                 static_cast<size_t>(to - from) * sizeof(UdsRow));
  else
    std::memmove(t->slots + to + 1, t->slots + to, static_cast<size_t>(from - to) * sizeof(UdsRow));
  t->slots[to] = row;
  t->holeHint = 0;
  return 1;
}

int uds_append_rows_from(UdsTable* dst, UdsTable* src) {
  if (!dst || !src || dst == src) return 0;
  // Rows and slots that lie in src's own block cannot change tables.
  if (!uds_move_inline_out(src, true)) return 0;
  if (src->nslots > 0) {
    if (dst->nslots > 0 && !uds_move_inline_out(dst, false)) return 0;
    if (!dst->slots || dst->nslots == 0) {
      uds_release_slot_array(dst);
      dst->slots = src->slots;
      dst->nslots = src->nslots;
      dst->holeHint = 0;
    } else {
      size_t size = static_cast<size_t>(dst->nslots + src->nslots) * sizeof(UdsRow);
      void* grown = mem_realloc(dst->slots, size, MEM_MOVEABLE_ZEROINIT);
      if (!grown) return 0;
      dst->slots = static_cast<UdsRow*>(grown);
      std::memcpy(dst->slots + dst->nslots, src->slots,
                  static_cast<size_t>(src->nslots) * sizeof(UdsRow));
      dst->nslots += src->nslots;
      mem_free(src->slots);
    }
  } else {
    mem_free(src->slots);
  }
  src->slots = nullptr;
  src->nslots = 0;
  src->spare = 0;
  src->holeHint = 0;
  dst->spare = 0;
  return 1;
}

void uds_row_copy_vals(UdsTable* t, UdsRow source, UdsRow dest) {
  if (!t || !source || !dest) return;
  for (int32_t c = 0; c < t->ncols; ++c) dest[c] = uds_copy_value(t, c, source);
}

UdsRow uds_add_row_copy(UdsTable* t, UdsRow source) {
  UdsRow row = uds_add_new_row(t);
  uds_row_copy_vals(t, source, row);
  return row;
}

void uds_add_rows_copy(UdsTable* dst, UdsTable* src) {
  if (!dst || !src || dst == src) return;
  uds_each_slot(src, [dst](UdsTable* b, int32_t i) {
    UdsRow source = b->slots[i];
    if (!source) return true;
    UdsRow row = uds_add_new_row(dst);
    if (!row) return false;
    for (int32_t c = 0; c < dst->ncols && c < b->ncols; ++c)
      row[c] = uds_copy_value(dst, c, source);
    return true;
  });
}

void uds_merge_missing_rows(UdsTable* dst, UdsTable* src, int col) {
  if (!dst || !src || dst == src || col < 0 || col >= src->ncols) return;
  uds_each_slot(src, [dst, col](UdsTable* b, int32_t i) {
    UdsRow source = b->slots[i];
    if (!source || uds_col_has_value(dst, col, source[col], nullptr, nullptr)) return true;
    UdsRow row = uds_add_new_row(dst);
    if (!row) return false;
    for (int32_t c = 0; c < dst->ncols && c < b->ncols; ++c) row[c] = uds_copy_value(b, c, source);
    return true;
  });
}

UdsRow* uds_row_ptr_by_index(UdsTable* t, int i) {
  int local;
  UdsTable* b = uds_block_of(t, i, &local);
  if (!b) return nullptr;
  lower_hint(b, local);  // the caller may clear the slot through the address
  return &b->slots[local];
}

UdsRow uds_row_by_index(UdsTable* t, int i) {
  int local;
  UdsTable* b = uds_block_of(t, i, &local);
  return b ? b->slots[local] : nullptr;
}

UdsRow kvoUdsRowByIndex(UdsTable* t, int i) { return uds_row_by_index(t, i); }

UdsRow uds_nth_row(UdsTable* t, int n) {
  UdsTable* b;
  int32_t i;
  return nth(t, n, &b, &i) ? b->slots[i] : nullptr;
}

UdsRow kvoUdsNthRow(UdsTable* t, int n) { return uds_nth_row(t, n); }

int uds_row_index(UdsTable* t, UdsRow row) {
  int g;
  return t && find_row(t, row, nullptr, nullptr, &g) ? g : -1;
}

int uds_row_ordinal(UdsTable* t, UdsRow row, UdsSlotFilterFn filter) {
  if (!t || !row) return -1;
  int n = 0;
  int found = -1;
  uds_each_slot(t, [&](UdsTable* b, int32_t i) {
    UdsRow r = b->slots[i];
    if (!r) return true;
    bool accepted = !filter || filter(t, &b->slots[i]);
    if (r == row) {
      found = accepted ? n : -1;
      return false;
    }
    if (accepted) ++n;
    return true;
  });
  return found;
}

void uds_row_delete(UdsTable* t, UdsRow* slot) {
  if (!slot || !*slot) return;
  // The slot's block learns of the hole; a slot outside the table is cleared all the same.
  for (UdsTable* b = t; b; b = b->next)
    if (b->slots && slot >= b->slots && slot < b->slots + b->nslots) {
      uds_free_row(b, *slot);
      clear_slot(b, static_cast<int32_t>(slot - b->slots));
      return;
    }
  uds_free_row(t, *slot);
  *slot = nullptr;
}

void uds_delete_row_at(UdsTable* t, int i) {
  int local;
  UdsTable* b = uds_block_of(t, i, &local);
  if (b) uds_row_delete(b, &b->slots[local]);
}

void uds_delete_row_handle(UdsTable* t, UdsRow row) {
  UdsTable* b;
  int32_t i;
  if (row && find_row(t, row, &b, &i, nullptr)) uds_row_delete(b, &b->slots[i]);
}

void uds_delete_nth_row(UdsTable* t, int n) {
  UdsTable* b;
  int32_t i;
  if (nth(t, n, &b, &i)) uds_row_delete(b, &b->slots[i]);
}

void uds_clear_slot(UdsTable* t, int i) {
  int local;
  UdsTable* b = uds_block_of(t, i, &local);
  if (b) clear_slot(b, local);
}

void kvoUdsRemoveRowHandle(UdsTable* t, UdsRow row) {
  UdsTable* b;
  int32_t i;
  if (row && find_row(t, row, &b, &i, nullptr)) clear_slot(b, i);
}

void uds_compact(UdsTable* t) {
  if (!t) return;
  UdsTable* wb = t;  // where the next row goes
  int32_t wi = 0;
  uds_each_slot(t, [&](UdsTable* b, int32_t i) {
    UdsRow row = b->slots[i];
    if (!row) return true;
    while (wi >= wb->nslots) {
      wb = wb->next;
      wi = 0;
    }
    // A row already in its place is left alone: a table without holes is only read.
    if (wb != b || wi != i) {
      b->slots[i] = nullptr;
      wb->slots[wi] = row;
    }
    ++wi;
    return true;
  });
  uds_forget_holes(t);
}

int uds_reindex_by_col(UdsTable* t, int col) {
  if (!t || col < 0 || col >= t->ncols) return 0;
  int32_t max = 0;
  for (int32_t i = 0; i < t->nslots; ++i) {
    UdsRow row = t->slots[i];
    if (!row) continue;
    auto v = static_cast<int32_t>(row[col]);
    if (v < 0) return 0;  // a row could not be placed: nothing changes
    if (v > max) max = v;
  }
  if (max <= 0) return 0;
  auto* slots = static_cast<UdsRow*>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, (static_cast<size_t>(max) + 1) * sizeof(UdsRow)));
  if (!slots) return 0;
  for (int32_t i = 0; i < t->nslots; ++i) {
    UdsRow row = t->slots[i];
    if (!row) continue;
    auto v = static_cast<int32_t>(row[col]);
    if (slots[v]) {  // two rows claim one index: nothing changes
      mem_free(slots);
      return 0;
    }
    slots[v] = row;
  }
  uds_release_slot_array(t);
  t->slots = slots;
  t->nslots = max + 1;
  t->spare = 0;
  t->holeHint = 0;
  return 1;
}

UdsValue uds_row_val(int col, UdsRow row) { return row && col >= 0 ? row[col] : 0; }
char* uds_GetText(int col, UdsRow row) { return reinterpret_cast<char*>(uds_row_val(col, row)); }
intptr_t uds_GetInt(int col, UdsRow row) { return uds_row_val(col, row); }

UdsValue udsrow_set_val(UdsRow row, int col, UdsValue value) {
  if (row && col >= 0) row[col] = value;
  return value;
}

UdsValue uds_row_set_val(UdsTable*, UdsRow row, int col, UdsValue value) {
  return udsrow_set_val(row, col, value);
}

UdsValue udsrow_set_int_col(UdsRow row, int col, UdsValue value) {
  return udsrow_set_val(row, col, value);
}
UdsValue udsrow_set_long_col(UdsRow row, int col, UdsValue value) {
  return udsrow_set_val(row, col, value);
}
UdsValue kvoUdsRowSetLongCol(UdsRow row, int col, UdsValue value) {
  return udsrow_set_val(row, col, value);
}
UdsValue udsrow_set_handle_col(UdsRow row, int col, UdsValue value) {
  return udsrow_set_val(row, col, value);
}
UdsValue udsrow_set_hstring_col(UdsRow row, int col, UdsValue value) {
  return udsrow_set_val(row, col, value);
}

void udsrow_set_string_col(UdsRow row, int col, hstring h) {
  if (!row || col < 0) return;
  auto old = reinterpret_cast<hstring>(row[col]);
  if (old != h) mem_free(old);
  row[col] = reinterpret_cast<UdsValue>(h);
}

void udsrow_set_string_col_str(UdsRow row, int col, const char* text) {
  if (!row || col < 0) return;
  udsrow_set_string_col(row, col, kvostr_dup(text));  // copied before the old one goes
}

void udsrow_copy_val(UdsRow dst, int dstCol, UdsRow src, int srcCol) {
  if (dst && src) dst[dstCol] = src[srcCol];
}

void udsrow_copy_col(UdsRow dst, UdsRow src, int col) { udsrow_copy_val(dst, col, src, col); }

void udsrow_move_val(UdsRow dst, int dstCol, UdsRow src, int srcCol) {
  dst[dstCol] = src[srcCol];
  src[srcCol] = 0;
}

void udsrow_move_val_guarded(UdsRow dst, int dstCol, UdsRow src, int srcCol) {
  if (dst && src) udsrow_move_val(dst, dstCol, src, srcCol);
}

UdsRow uds_find_equal_row(UdsTable* t, UdsRow row) {
  if (!t || !row) return nullptr;
  UdsRow found = nullptr;
  uds_each_slot(t, [&](UdsTable* b, int32_t i) {
    UdsRow r = b->slots[i];
    if (!r) return true;
    for (int32_t c = 0; c < b->ncols; ++c)
      if (uds_cmp_row_value(b, c, row[c], r) != 0) return true;
    found = r;
    return false;
  });
  return found;
}

int uds_GetTextVal(UdsTable* t, int i, const char** out, int n) {
  UdsRow row = uds_row_by_index(t, i);
  if (!row) return 0;
  if (n < 0 || n > t->ncols) return -1;
  int run = 0;
  while (run < t->ncols && t->cols[run].type == UDS_STRING) ++run;
  if (run > n) return -1;
  for (int c = 0; c < run; ++c) out[c] = reinterpret_cast<const char*>(row[c]);
  return 1;
}

// ---- Rows of tables of a known layout read from a model file ----

namespace {

// The heads taken last, by their bytes: nearly every table of a layout in a model file has
// the same column definitions, which are then taken by one comparison instead of being
// parsed again. The bytes alone decide what the parse makes of them.
struct KeptHead {
  int32_t ncols = 0;
  size_t size = 0;
  unsigned char bytes[768];
};
constexpr int kKeptHeads = 4;
KeptHead g_heads[kKeptHeads];
int g_heads_next = 0;

}  // namespace

int uds_take_file_head(UdsStream* s, int32_t ncols) {
  const KvoModelFileWindow& w = kvo_model_file_in;
  if (!s || s->failed || s->kind != UDS_STREAM_FILE || s->version < UDS_VERSION_LONG_INTS ||
      s->target != w.file || ncols <= 0)
    return 0;
  const unsigned char* p = w.bytes + w.pos;
  size_t avail = w.filled - w.pos;
  for (const KeptHead& k : g_heads)
    if (k.size && k.ncols == ncols && avail >= k.size && std::memcmp(p, k.bytes, k.size) == 0) {
      kvo_model_file_in.pos += k.size;
      return 1;
    }
  if (avail < 4 || static_cast<int32_t>(kvo_get_le32(p)) != ncols) return 0;
  // Each definition: type, counted name, width, counted format, pad.
  constexpr size_t kMinDef = 2 + 2 + 2 + 2 + 1;
  size_t at = 4;
  for (int32_t c = 0; c < ncols; ++c) {
    if (avail - at < kMinDef || kvo_get_le16(p + at) >= UDS_TYPE_COUNT) return 0;
    size_t name_len = kvo_get_le16(p + at + 2);
    if (avail - at < kMinDef + name_len) return 0;
    size_t format_len = kvo_get_le16(p + at + 6 + name_len);
    if (avail - at < kMinDef + name_len + format_len) return 0;
    at += kMinDef + name_len + format_len;
  }
  if (at <= sizeof g_heads[0].bytes) {
    KeptHead& k = g_heads[g_heads_next];
    g_heads_next = (g_heads_next + 1) % kKeptHeads;
    k.ncols = ncols;
    k.size = at;
    std::memcpy(k.bytes, p, at);
  }
  kvo_model_file_in.pos += at;
  return 1;
}

int uds_read_rows_into(UdsTable* t, UdsTable* reader, UdsStream* s, UdsRowTaker take) {
  if (!t || !reader || !s || t->slots || t->ncols != reader->ncols) return udsio_fail(s);
  int32_t nslots;
  if (!udsio_read_int(s, &nslots) || nslots < 0) return udsio_fail(s);
  long left = udsio_remaining(s);
  if (left >= 0 && static_cast<size_t>(nslots) * static_cast<size_t>(udsio_int_size(s)) >
                       static_cast<size_t>(left)) {
    // A slot count beyond the end: the truncated-file message, as the general reader gives.
    if (!s->failed && s->kind == UDS_STREAM_FILE) kvo_model_file_report_eof(s->target);
    return udsio_fail(s);
  }
  if (nslots == 0) return 1;
  t->slots = static_cast<UdsRow*>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, static_cast<size_t>(nslots) * sizeof(UdsRow)));
  if (!t->slots) return udsio_fail(s);
  t->nslots = nslots;
  for (int32_t i = 0; i < nslots; ++i) {
    int taken = take ? take(&t->slots[i], s) : 0;
    if (taken < 0 || (taken == 0 && !uds_read_row(reader, &t->slots[i], s))) return udsio_fail(s);
  }
  return 1;
}

// ---- Empty tables kept by their bytes ----

UdsReadMark uds_read_mark(const UdsStream* s) {
  const KvoModelFileWindow& w = kvo_model_file_in;
  UdsReadMark mark;
  mark.in_window = s && !s->failed && s->kind == UDS_STREAM_FILE && s->target == w.file;
  mark.bytes = w.bytes;
  mark.base = w.base;
  mark.pos = w.pos;
  return mark;
}

int uds_take_kept_empty(UdsStream* s, const UdsEmptyTableMemo* memo, intptr_t key, UdsTable** out) {
  *out = nullptr;
  const KvoModelFileWindow& w = kvo_model_file_in;
  if (!memo->model || memo->key != key || !s || s->failed || s->kind != UDS_STREAM_FILE ||
      s->target != w.file || w.filled - w.pos < memo->size ||
      std::memcmp(w.bytes + w.pos, memo->bytes, memo->size) != 0)
    return 0;
  UdsTable* t = uds_create();
  if (t) t->ncols = memo->model->ncols;
  if (!t || !uds_set_shared_cols(t, t->ncols, memo->model->cols)) {
    if (t) t->ncols = 0;
    uds_delete(t);
    return udsio_fail(s);
  }
  kvo_model_file_in.pos += memo->size;
  *out = t;
  return 1;
}

void uds_keep_empty(UdsEmptyTableMemo* memo, intptr_t key, const UdsReadMark& mark,
                    const UdsStream* s, const UdsTable* read) {
  const KvoModelFileWindow& w = kvo_model_file_in;
  bool whole = mark.in_window && !udsio_failed(s) && w.file == s->target && w.bytes == mark.bytes &&
               w.base == mark.base && w.pos > mark.pos;
  bool plain = read && read->ncols > 0 && !read->next && read->nslots == 0 && !read->slots &&
               !read->name && read->growBy == 0 && read->spare == 0 && read->blockLimit == 0 &&
               read->user == 0 && read->holeHint == 0;
  if (!whole || !plain) return;
  size_t size = w.pos - mark.pos;
  auto* bytes = static_cast<unsigned char*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, size));
  UdsTable* model = bytes ? uds_create() : nullptr;
  if (model) model->ncols = read->ncols;
  if (!model || !uds_set_shared_cols(model, read->ncols, read->cols)) {
    if (model) model->ncols = 0;
    uds_delete(model);
    mem_free(bytes);
    return;
  }
  std::memcpy(bytes, mark.bytes + mark.pos, size);
  uds_memo_clear(memo);
  *memo = UdsEmptyTableMemo{bytes, size, model, key};
}

void uds_memo_clear(UdsEmptyTableMemo* memo) {
  uds_delete(memo->model);
  mem_free(memo->bytes);
  *memo = UdsEmptyTableMemo{};
}
