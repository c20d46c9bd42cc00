// UDS tables as a whole and their column descriptors. Column settings change every block
// of a chain alike: each chained block owns deep copies of the descriptors.
#include <cstring>
#include <vector>

#include "foundation/memory.h"
#include "foundation/uds.h"
#include "foundation/uds_internal.h"

namespace {

bool valid_col(const UdsTable* t, int i) { return t && t->cols && i >= 0 && i < t->ncols; }

hstring dup_nonempty(const char* text) { return text && *text ? kvostr_dup(text) : nullptr; }

// Whether a stored text (null for none) already says what replace_string would store.
bool same_text(const char* stored, const char* text) {
  if (!text || !*text) return !stored;
  return stored && std::strcmp(stored, text) == 0;
}

void replace_string(hstring* slot, const char* text) {
  hstring copy = dup_nonempty(text);
  mem_free(*slot);
  *slot = copy;
}

// The blocks of a chain, first block first.
std::vector<UdsTable*> blocks_of(UdsTable* t) {
  std::vector<UdsTable*> blocks;
  for (UdsTable* b = t; b; b = b->next) blocks.push_back(b);
  return blocks;
}

// The columns of a block whose values own something (a free operation, or an owned text),
// in column order: what uds_free_row would free of each row, found once per block instead
// of once per value.
struct OwningCols {
  static constexpr int32_t kMost = 16;
  int32_t n = 0;
  int32_t col[kMost];
  // Those of them whose cells hold pointers: an integer column with a free operation (a
  // value freed by what its row says it is) holds plain numbers too, never asked for ahead.
  int32_t pointers = 0;
  int32_t pointer_col[kMost];
  bool plain;  // false: too many columns, each row goes through uds_free_row
};

bool holds_pointers(uint16_t type) {
  return type != UDS_INT && type != UDS_LONG && type != UDS_BYTE;
}

OwningCols owning_cols(const UdsTable* b) {
  OwningCols owning;
  owning.plain = b->ncols <= OwningCols::kMost;
  if (!owning.plain || !b->cols) return owning;  // no descriptors: rows own nothing
  for (int32_t c = 0; c < b->ncols; ++c) {
    const UdsColumn& col = b->cols[c];
    if (!col.free && !uds_is_owned_text_type(col.type)) continue;
    owning.col[owning.n++] = c;
    if (holds_pointers(col.type)) owning.pointer_col[owning.pointers++] = c;
  }
  return owning;
}

// A value that is a block of the program heap has its 8-byte header just before it, on
// the line of its first bytes or the one before.
void prefetch_block(UdsValue value) {
  if (value) __builtin_prefetch(reinterpret_cast<const char*>(value) - 8, 1);
}

// Tables of at most this many slots ask for no row ahead: the first rows are read at once
// anyway, and a short table's rows mostly lie in its own block (a property set's value list
// holds a name and a null option).
constexpr int32_t kShortTable = 4;

void free_block_rows(UdsTable* b) {
  const int32_t n = b->nslots;
  if (n <= 0) return;
  UdsRow* slots = b->slots;
  OwningCols owning = owning_cols(b);
  if (!owning.plain) {
    for (int32_t i = 0; i < n; ++i) {
      UdsRow row = slots[i];
      slots[i] = nullptr;
      uds_free_row(b, row);
    }
    return;
  }
  // The rows that lie in the table's own block, found once for the block: they go with it.
  const bool has_inline = b->inlineRows != 0;
  const UdsValue* inline_first = uds_inline_rows(b);
  const UdsValue* inline_end = inline_first + static_cast<size_t>(b->inlineRows) * b->inlineStride;
  const UdsColumn* cols = b->cols;
  const bool ahead = n > kShortTable;
  if (ahead)
    for (int32_t i = 0; i < 2; ++i) prefetch_block(reinterpret_cast<UdsValue>(slots[i]));
  for (int32_t i = 0; i < n; ++i) {
    UdsRow row = slots[i];
    slots[i] = nullptr;
    if (!row) continue;
    // Two rows ahead is asked for, and what the next row owns (that row was asked for in
    // the step before), while this one goes.
    if (ahead) {
      if (i + 2 < n) prefetch_block(reinterpret_cast<UdsValue>(slots[i + 2]));
      if (i + 1 < n)
        if (UdsRow next = slots[i + 1])
          for (int32_t k = 0; k < owning.pointers; ++k) prefetch_block(next[owning.pointer_col[k]]);
    }
    for (int32_t k = 0; k < owning.n; ++k) {
      int32_t c = owning.col[k];
      if (UdsFreeFn free_value = cols[c].free)
        free_value(row[c], row);
      else
        mem_free(reinterpret_cast<void*>(row[c]));
    }
    if (!has_inline || row < inline_first || row >= inline_end) mem_free(row);
  }
}

void release_slots(UdsTable* b) {
  uds_release_slot_array(b);
  b->nslots = 0;
  b->spare = 0;
  b->holeHint = 0;
}

void free_descriptors(UdsTable* b) {
  if (b->colsShared == UDS_COLS_SHARED) {
    uds_release_shared_cols(b);
    return;
  }
  if (b->cols)
    for (int32_t i = 0; i < b->colCapacity; ++i) uds_free_descriptor(&b->cols[i]);
  if (b->colsShared == UDS_COLS_LENT)
    b->cols = nullptr;  // the lender keeps its array
  else
    b->cols = static_cast<UdsColumn*>(mem_free(b->cols));
  b->colsShared = UDS_COLS_OWN;
  b->colCapacity = 0;
}

// Grows the descriptor array of one block to hold n descriptors.
bool reserve_block_cols(UdsTable* b, int32_t n) {
  if (n <= b->colCapacity) return true;
  if (!uds_own_block_cols(b) || !uds_unlend_cols(b)) return false;
  if (n <= b->colCapacity) return true;
  size_t size = static_cast<size_t>(n) * sizeof(UdsColumn);
  void* grown = b->cols ? mem_realloc(b->cols, size, MEM_MOVEABLE_ZEROINIT)
                        : mem_alloc(MEM_MOVEABLE_ZEROINIT, size);
  if (!grown) return false;
  b->cols = static_cast<UdsColumn*>(grown);
  b->colCapacity = n;
  return true;
}

// Appends a descriptor to one block, taking over its strings; false when out of memory.
bool add_block_col(UdsTable* b, const UdsColumn& col) {
  if (!uds_own_block_cols(b)) return false;
  if (b->ncols >= b->colCapacity && !reserve_block_cols(b, b->ncols + 1)) return false;
  if (!uds_grow_rows(b, b->ncols + 1)) return false;
  b->cols[b->ncols++] = col;
  return true;
}

}  // namespace

bool uds_copy_descriptor(UdsColumn* dst, const UdsColumn& src) {
  *dst = src;
  dst->name = src.name ? kvostr_dup(src.name) : nullptr;
  dst->format = src.format ? kvostr_dup(src.format) : nullptr;
  if ((src.name && !dst->name) || (src.format && !dst->format)) {
    uds_free_descriptor(dst);
    return false;
  }
  return true;
}

void uds_free_descriptor(UdsColumn* col) {
  col->name = static_cast<hstring>(mem_free(col->name));
  col->format = static_cast<hstring>(mem_free(col->format));
}

bool uds_grow_rows(UdsTable* t, int32_t ncols) {
  if (ncols <= 0) return true;
  size_t need = static_cast<size_t>(ncols) * sizeof(UdsValue);
  for (UdsTable* b = t; b; b = b->next) {
    // Rows in the table's own block cannot grow there.
    if (b->inlineRows && ncols > b->inlineStride && !uds_move_inline_out(b, true)) return false;
    for (int32_t i = 0; i < b->nslots; ++i) {
      UdsRow row = b->slots[i];
      if (!row || mem_block_size(row) >= need) continue;
      void* grown = mem_realloc(row, need, MEM_MOVEABLE_ZEROINIT);
      if (!grown) return false;
      b->slots[i] = static_cast<UdsRow>(grown);
    }
  }
  return true;
}

// ---- Tables ----

UdsTable* uds_create(void) {
  return static_cast<UdsTable*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, sizeof(UdsTable)));
}

namespace {

bool inline_sizes_fit(int32_t stride, int32_t slots, int32_t rows) {
  return stride >= 1 && stride <= 255 && slots >= 0 && slots <= 15 && rows >= 0 && rows <= 15;
}

UdsTable* set_inline_room(UdsTable* t, int32_t stride, int32_t slots, int32_t rows) {
  t->inlineSlots = static_cast<uint8_t>(slots) & 15;
  t->inlineRows = static_cast<uint8_t>(rows) & 15;
  t->inlineStride = static_cast<uint8_t>(stride);
  return t;
}

}  // namespace

size_t uds_inline_size(int32_t stride, int32_t slots, int32_t rows) {
  if (!inline_sizes_fit(stride, slots, rows)) return 0;
  return sizeof(UdsTable) + static_cast<size_t>(slots) * sizeof(UdsRow) +
         static_cast<size_t>(rows) * static_cast<size_t>(stride) * sizeof(UdsValue);
}

UdsTable* uds_create_inline(int32_t stride, int32_t slots, int32_t rows) {
  size_t size = uds_inline_size(stride, slots, rows);
  if (!size) return nullptr;
  auto* t = static_cast<UdsTable*>(mem_alloc(MEM_MOVEABLE_ZEROINIT, size));
  return t ? set_inline_room(t, stride, slots, rows) : nullptr;
}

UdsTable* uds_create_inline_at(void* room, size_t bytes, int32_t stride, int32_t slots,
                               int32_t rows) {
  size_t size = uds_inline_size(stride, slots, rows);
  if (!room || !size || bytes < size || reinterpret_cast<uintptr_t>(room) % alignof(UdsTable))
    return nullptr;
  std::memset(room, 0, size);
  auto* t = static_cast<UdsTable*>(room);
  t->headerEmbedded = 1;
  return set_inline_room(t, stride, slots, rows);
}

size_t uds_inline_like_size(const UdsTable* model) {
  if (!model || model->next || model->colsShared != UDS_COLS_SHARED || !model->cols ||
      !model->inlineRows || model->ncols != model->inlineStride ||
      model->colCapacity != model->ncols || model->blockLimit > 0 || model->growBy <= 0 ||
      model->growBy > model->inlineSlots)
    return 0;
  return uds_inline_size(model->inlineStride, model->inlineSlots, model->inlineRows);
}

UdsRow uds_create_inline_at_like(void* room, size_t bytes, const UdsTable* model) {
  return uds_create_inline_at_like_sized(room, bytes, model, uds_inline_like_size(model));
}

UdsRow uds_create_inline_at_like_sized(void* room, size_t bytes, const UdsTable* model,
                                       size_t size) {
#ifndef NDEBUG
  // Debug builds ask again: a size asked before the model changed is refused.
  if (size != uds_inline_like_size(model)) return nullptr;
#endif
  if (!size || !room || bytes < size || reinterpret_cast<uintptr_t>(room) % alignof(UdsTable))
    return nullptr;
  if (!uds_hold_shared_cols(model->cols)) return nullptr;
  std::memset(room, 0, size);
  auto* t = set_inline_room(static_cast<UdsTable*>(room), model->inlineStride, model->inlineSlots,
                            model->inlineRows);
  t->headerEmbedded = 1;
  t->ncols = model->ncols;
  t->cols = model->cols;
  t->colCapacity = model->ncols;
  t->colsShared = UDS_COLS_SHARED;
  t->growBy = model->growBy;
  // The append of an empty table growing by steps: one step of slots, which the room
  // holds, and the first row there.
  t->slots = uds_inline_slots(t);
  t->spare = t->growBy - 1;
  UdsRow row = uds_inline_rows(t);
  t->inlineUsed = 1;
  t->slots[t->nslots++] = row;
  return row;
}

void uds_release_slot_array(UdsTable* b) {
  if (!uds_slots_inline(b)) mem_free(b->slots);
  b->slots = nullptr;
}

bool uds_move_inline_out(UdsTable* b, bool rows_too) {
  if (uds_slots_inline(b)) {
    size_t entries = static_cast<size_t>(b->nslots) + static_cast<size_t>(b->spare);
    auto* slots =
        entries ? static_cast<UdsRow*>(mem_alloc_unfilled(entries * sizeof(UdsRow))) : nullptr;
    if (entries && !slots) return false;
    if (entries) std::memcpy(slots, b->slots, entries * sizeof(UdsRow));
    b->slots = slots;
  }
  if (!rows_too || !b->inlineRows) return true;
  // Every row that still lies in the block first gets a block of its own; only then do the
  // slots change, so that a failure leaves the table as it was.
  std::vector<UdsRow> moved;
  size_t row_bytes = static_cast<size_t>(b->inlineStride) * sizeof(UdsValue);
  for (int32_t i = 0; i < b->nslots; ++i) {
    if (!b->slots[i] || !uds_row_inline(b, b->slots[i])) continue;
    auto* row = static_cast<UdsRow>(mem_alloc_unfilled(row_bytes));
    if (!row) {
      for (UdsRow r : moved) mem_free(r);
      return false;
    }
    std::memcpy(row, b->slots[i], row_bytes);
    moved.push_back(row);
  }
  size_t k = 0;
  for (int32_t i = 0; i < b->nslots; ++i)
    if (b->slots[i] && uds_row_inline(b, b->slots[i])) b->slots[i] = moved[k++];
  b->inlineRows = 0;
  b->inlineUsed = 0;
  return true;
}

namespace {

// What a block holds besides its rows: its slot array, descriptors, name and header.
void free_block_shell(UdsTable* b) {
  uds_release_slot_array(b);
  free_descriptors(b);
  mem_free(b->name);
  if (!b->headerEmbedded) mem_free(b);
}

void free_block(UdsTable* b) {
  free_block_rows(b);
  free_block_shell(b);
}

}  // namespace

void uds_delete(UdsTable* t) {
  if (!t) return;
  if (!t->next) {  // most tables are one block: no list of blocks to gather
    free_block(t);
    return;
  }
  std::vector<UdsTable*> blocks = blocks_of(t);
  for (size_t k = blocks.size(); k-- > 0;) free_block(blocks[k]);  // the deepest block first
}

void uds_delete_checked(UdsTable* t) { uds_delete(t); }

void kvoUdsDelete(UdsTable* t) { uds_delete(t); }

void uds_clear(UdsTable* t) {
  uds_each_block(t, [](UdsTable* b) {
    free_block_rows(b);
    release_slots(b);
  });
}

void uds_free_slots(UdsTable* t) { uds_each_block(t, release_slots); }

void uds_delete_rows(UdsTable* t) {
  uds_each_block(t, [](UdsTable* b) {
    free_block_rows(b);
    b->holeHint = 0;
  });
}

void uds_free_shell(UdsTable* t) {
  if (!t) return;
  if (!t->next) {  // most tables are one block: no list of blocks to gather
    free_block_shell(t);
    return;
  }
  for (UdsTable* b : blocks_of(t)) free_block_shell(b);
}

UdsTable* uds_copy(UdsTable* t) {
  if (!t) return nullptr;
  UdsTable* copy = uds_create();
  if (!copy) return nullptr;
  uds_copy_cols(copy, t);
  bool ok = true;
  uds_each_slot(t, [&](UdsTable* b, int32_t i) {
    UdsRow row = b->slots[i];
    if (!row) return true;
    UdsRow dup = uds_alloc_row(copy);
    if (!dup) return ok = false;
    for (int32_t c = 0; c < copy->ncols && c < b->ncols; ++c) dup[c] = uds_copy_value(b, c, row);
    if (!uds_append_slot(copy, dup)) {
      uds_free_row(copy, dup);
      return ok = false;
    }
    return true;
  });
  if (!ok) {
    uds_delete(copy);
    return nullptr;
  }
  return copy;
}

UdsTable* kvoUdsCopy(UdsTable* t) { return uds_copy(t); }

void uds_copy_cols(UdsTable* dst, const UdsTable* src) {
  if (!dst || !src) return;
  uds_each_block(dst, [src](UdsTable* b) {
    free_descriptors(b);
    b->ncols = 0;
    if (!reserve_block_cols(b, src->ncols)) return;
    for (int32_t i = 0; i < src->ncols; ++i) {
      if (!uds_copy_descriptor(&b->cols[i], src->cols[i])) break;
      b->ncols = i + 1;
    }
    if (!uds_grow_rows(b, b->ncols)) b->ncols = 0;
  });
}

void uds_set_name(UdsTable* t, const char* text) {
  uds_each_block(t, [text](UdsTable* b) { replace_string(&b->name, text); });
}

const char* uds_get_name(const UdsTable* t) { return t ? t->name : nullptr; }

void uds_release_name(const UdsTable*) {}

void uds_set_grow_by(UdsTable* t, int32_t growBy) {
  uds_each_block(t, [growBy](UdsTable* b) { b->growBy = growBy; });
}

void uds_set_block_limit(UdsTable* t, int32_t limit) {
  if (t && t->inlineRows) return;
  uds_each_block(t, [limit](UdsTable* b) { b->blockLimit = limit; });
}

void uds_set_user(UdsTable* t, uintptr_t user) {
  uds_each_block(t, [user](UdsTable* b) { b->user = user; });
}

uintptr_t uds_get_user(const UdsTable* t) { return t ? t->user : 0; }

int32_t uds_get_ncols(const UdsTable* t) { return t ? t->ncols : 0; }

int32_t uds_set_ncols(UdsTable* t, int32_t ncols) {
  if (!t) return 0;
  int32_t old = t->ncols;
  if (ncols < 0) return old;
  // A count above the descriptors ever defined gets zeroed (integer) descriptors, and
  // rows grow, so that no value is read past the end of a row.
  bool ok = true;
  uds_each_block(
      t, [&](UdsTable* b) { ok = ok && reserve_block_cols(b, ncols) && uds_grow_rows(b, ncols); });
  if (!ok) return old;
  uds_each_block(t, [ncols](UdsTable* b) { b->ncols = ncols; });
  return old;
}

int32_t uds_get_nslots(const UdsTable* t) {
  int32_t n = 0;
  for (const UdsTable* b = t; b && b->nslots > 0; b = b->next) n += b->nslots;
  return n;
}

int32_t kvoUdsGetNRows(UdsTable* t) { return uds_get_nslots(t); }

int32_t uds_get_nrows(const UdsTable* t) {
  int32_t n = 0;
  for (const UdsTable* b = t; b && b->nslots > 0; b = b->next)
    for (int32_t i = 0; i < b->nslots; ++i)
      if (b->slots[i]) ++n;
  return n;
}

int32_t kvoUdsGetNumRows(UdsTable* t) { return uds_get_nrows(t); }

int uds_is_empty(const UdsTable* t) { return uds_get_nrows(t) == 0 ? 1 : 0; }

// ---- Columns ----

int uds_add_col_ex(UdsTable* t, uint16_t type, hstring name, int width, hstring format, uint8_t pad,
                   UdsFetchFn fetchBegin, uintptr_t fetchBeginContext, UdsFetchFn fetchValue,
                   uintptr_t fetchValueContext, UdsFetchFn fetchEnd, uintptr_t fetchEndContext) {
  if (!t) {
    mem_free(name);
    mem_free(format);
    return 0;
  }
  auto fill = [&](UdsColumn* col) {
    std::memset(static_cast<void*>(col), 0, sizeof *col);
    col->type = type;
    col->name = name;
    col->width = static_cast<int16_t>(width);
    col->format = format;
    col->pad = pad;
    col->fetchBegin = fetchBegin;
    col->fetchBeginContext = fetchBeginContext;
    col->fetchValue = fetchValue;
    col->fetchValueContext = fetchValueContext;
    col->fetchEnd = fetchEnd;
    col->fetchEndContext = fetchEndContext;
  };
  // Chained blocks get their own copies; the first block takes the strings over.
  if (t->next) {
    UdsColumn col;
    fill(&col);
    for (UdsTable* b = t->next; b; b = b->next) {
      UdsColumn copy;
      if (!uds_copy_descriptor(&copy, col)) return 0;
      if (!add_block_col(b, copy)) {
        uds_free_descriptor(&copy);
        return 0;
      }
    }
  }
  // The first block's descriptor is filled in its place: table reads add many columns.
  if (!uds_own_block_cols(t) ||
      (t->ncols >= t->colCapacity && !reserve_block_cols(t, t->ncols + 1)) ||
      !uds_grow_rows(t, t->ncols + 1)) {
    mem_free(name);
    mem_free(format);
    return 0;
  }
  fill(&t->cols[t->ncols++]);
  return 1;
}

int uds_add_col(UdsTable* t, uint16_t type, hstring name, int width, hstring format, uint8_t pad) {
  return uds_add_col_ex(t, type, name, width, format, pad, nullptr, 0, nullptr, 0, nullptr, 0);
}

void uds_reserve_cols(UdsTable* t, int32_t n) {
  uds_each_block(t, [n](UdsTable* b) { reserve_block_cols(b, n); });
}

int uds_define_cols_ex(UdsTable* t, int n, const UdsColumnSpec* specs,
                       const UdsToStringFn* toString, const UdsReadFn* read,
                       const UdsWriteFn* write, const UdsFreeFn* free) {
  if (!t || !specs || n < 0) return 0;
  uds_reserve_cols(t, n);
  for (int i = 0; i < n; ++i) {
    const UdsColumnSpec& spec = specs[i];
    if (i < t->ncols) {
      uds_set_col_type(t, i, spec.type);
      uds_set_col_name(t, i, spec.name);
      uds_set_col_width(t, i, spec.width);
      uds_set_col_format(t, i, spec.format);
      uds_set_col_pad(t, i, spec.pad);
    } else if (!uds_add_col(t, spec.type, dup_nonempty(spec.name), spec.width,
                            dup_nonempty(spec.format), spec.pad)) {
      return 0;
    }
    if (toString) uds_set_col_to_string(t, i, toString[i]);
    if (read) uds_set_col_read(t, i, read[i]);
    if (write) uds_set_col_write(t, i, write[i]);
    if (free) uds_set_col_free(t, i, free[i]);
  }
  return n;
}

int uds_define_cols(UdsTable* t, int n, const UdsColumnSpec* specs, const UdsToStringFn* toString,
                    const UdsReadFn* read, const UdsWriteFn* write) {
  return uds_define_cols_ex(t, n, specs, toString, read, write, nullptr);
}

// A table of one block whose descriptors are its own (or lent to it by the reader), as
// every table is while its owner sets its operations after a read: its column i can be
// set in place.
namespace {
UdsColumn* own_single_col(UdsTable* t, int i) {
  return valid_col(t, i) && !t->next && t->colsShared != UDS_COLS_SHARED ? &t->cols[i] : nullptr;
}
}  // namespace

// Sets one field of column i in every block and returns the first block's old value.
#define UDS_SET_COL_FIELD(field, value)                                        \
  decltype(t->cols[0].field) old{};                                            \
  if (UdsColumn* own = own_single_col(t, i)) {                                 \
    old = own->field;                                                          \
    own->field = value;                                                        \
    return old;                                                                \
  }                                                                            \
  if (!valid_col(t, i)) return old;                                            \
  old = t->cols[i].field;                                                      \
  uds_each_block(t, [&](UdsTable* b) {                                         \
    if (valid_col(b, i) && b->cols[i].field != value && uds_own_block_cols(b)) \
      b->cols[i].field = value;                                                \
  });                                                                          \
  return old

// The same for the setters that return nothing.
#define UDS_SET_OWN_COL_FIELD(field, value)    \
  if (UdsColumn* own = own_single_col(t, i)) { \
    own->field = value;                        \
    return;                                    \
  }

void uds_set_col_type(UdsTable* t, int i, uint16_t type) {
  UDS_SET_OWN_COL_FIELD(type, type);
  uds_each_block(t, [&](UdsTable* b) {
    if (valid_col(b, i) && b->cols[i].type != type && uds_own_block_cols(b)) b->cols[i].type = type;
  });
}

void uds_set_col_name(UdsTable* t, int i, const char* name) {
  if (UdsColumn* own = own_single_col(t, i)) {
    if (!same_text(own->name, name)) replace_string(&own->name, name);
    return;
  }
  uds_each_block(t, [&](UdsTable* b) {
    if (valid_col(b, i) && uds_own_block_cols(b)) replace_string(&b->cols[i].name, name);
  });
}

int uds_set_col_width(UdsTable* t, int i, int width) {
  UDS_SET_COL_FIELD(width, static_cast<int16_t>(width));
}

void uds_set_col_format(UdsTable* t, int i, const char* format) {
  if (UdsColumn* own = own_single_col(t, i)) {
    if (!same_text(own->format, format)) replace_string(&own->format, format);
    return;
  }
  uds_each_block(t, [&](UdsTable* b) {
    if (valid_col(b, i) && uds_own_block_cols(b)) replace_string(&b->cols[i].format, format);
  });
}

void uds_set_col_pad(UdsTable* t, int i, uint8_t pad) {
  UDS_SET_OWN_COL_FIELD(pad, pad);
  uds_each_block(t, [&](UdsTable* b) {
    if (valid_col(b, i) && b->cols[i].pad != pad && uds_own_block_cols(b)) b->cols[i].pad = pad;
  });
}

uintptr_t uds_set_col_user(UdsTable* t, int i, uintptr_t user) { UDS_SET_COL_FIELD(user, user); }

UdsToStringFn uds_set_col_to_string(UdsTable* t, int i, UdsToStringFn fn) {
  UDS_SET_COL_FIELD(toString, fn);
}

UdsWriteFn uds_set_col_write(UdsTable* t, int i, UdsWriteFn fn) { UDS_SET_COL_FIELD(write, fn); }

UdsReadFn uds_set_col_read(UdsTable* t, int i, UdsReadFn fn) { UDS_SET_COL_FIELD(read, fn); }

UdsCompareFn uds_set_col_compare(UdsTable* t, int i, UdsCompareFn fn) {
  UDS_SET_COL_FIELD(compare, fn);
}

void uds_set_col_free(UdsTable* t, int i, UdsFreeFn fn) {
  UDS_SET_OWN_COL_FIELD(free, fn);
  uds_each_block(t, [&](UdsTable* b) {
    if (valid_col(b, i) && b->cols[i].free != fn && uds_own_block_cols(b)) b->cols[i].free = fn;
  });
}

void uds_set_col_copy(UdsTable* t, int i, UdsCopyFn fn) {
  UDS_SET_OWN_COL_FIELD(copy, fn);
  uds_each_block(t, [&](UdsTable* b) {
    if (valid_col(b, i) && b->cols[i].copy != fn && uds_own_block_cols(b)) b->cols[i].copy = fn;
  });
}

uintptr_t uds_set_col_spare(UdsTable* t, int i, uintptr_t spare) {
  UDS_SET_COL_FIELD(spare, spare);
}

#undef UDS_SET_COL_FIELD
#undef UDS_SET_OWN_COL_FIELD

namespace {

UdsColumn* fetch_col(UdsTable* t, int i) {
  if (!t || !t->cols || t->ncols == 0 || !uds_own_block_cols(t)) return nullptr;
  if (i < 0) i = t->ncols - 1;
  return i < t->ncols ? &t->cols[i] : nullptr;
}

}  // namespace

int uds_set_col_fetch_begin(UdsTable* t, int i, UdsFetchFn fn, uintptr_t context) {
  UdsColumn* col = fetch_col(t, i);
  if (!col) return 0;
  col->fetchBegin = fn;
  col->fetchBeginContext = context;
  return 1;
}

int uds_set_col_fetch_value(UdsTable* t, int i, UdsFetchFn fn, uintptr_t context) {
  UdsColumn* col = fetch_col(t, i);
  if (!col) return 0;
  col->fetchValue = fn;
  col->fetchValueContext = context;
  return 1;
}

int uds_set_col_fetch_end(UdsTable* t, int i, UdsFetchFn fn, uintptr_t context) {
  UdsColumn* col = fetch_col(t, i);
  if (!col) return 0;
  col->fetchEnd = fn;
  col->fetchEndContext = context;
  return 1;
}

int uds_get_col_width(const UdsTable* t, int i) { return valid_col(t, i) ? t->cols[i].width : 0; }

const char* uds_get_col_format(const UdsTable* t, int i) {
  return valid_col(t, i) ? t->cols[i].format : nullptr;
}

uintptr_t uds_get_col_user(const UdsTable* t, int i) {
  return valid_col(t, i) ? t->cols[i].user : 0;
}

uint16_t uds_get_col_type(const UdsTable* t, int i) {
  return valid_col(t, i) ? t->cols[i].type : 0;
}

const char* uds_get_col_name(const UdsTable* t, int i) {
  return valid_col(t, i) ? t->cols[i].name : nullptr;
}

int* uds_all_cols(const UdsTable* t) {
  int32_t n = uds_get_ncols(t);
  auto* cols = static_cast<int*>(
      mem_alloc(MEM_MOVEABLE_ZEROINIT, (static_cast<size_t>(n) + 1) * sizeof(int)));
  if (!cols) return nullptr;
  for (int32_t i = 0; i < n; ++i) cols[i] = i;
  cols[n] = UDS_COLS_END;
  return cols;
}
