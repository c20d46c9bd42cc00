// Slot and block bookkeeping shared by the table sources.
#pragma once

#include "foundation/uds.h"

// Appends a row pointer after the last slot of the chain, opening chained blocks as the
// block limit requires; false (table unchanged) when out of memory.
bool uds_append_slot(UdsTable* t, UdsRow row);
// Grows every row of every block to hold ncols values; false when out of memory (rows
// already grown stay grown, which is harmless).
bool uds_grow_rows(UdsTable* t, int32_t ncols);
// Forgets what the blocks know about their holes (after slots moved).
void uds_forget_holes(UdsTable* t);
// A deep copy of a descriptor (name and format duplicated); false when out of memory.
bool uds_copy_descriptor(UdsColumn* dst, const UdsColumn& src);
void uds_free_descriptor(UdsColumn* col);
// What a block's cols array is (UdsTable::colsShared).
enum : int32_t { UDS_COLS_OWN = 0, UDS_COLS_SHARED = 1, UDS_COLS_LENT = 2 };
// Makes the descriptors of one block its own before they change; false when out of memory.
bool uds_own_block_cols(UdsTable* b);
// Moves a lent descriptor array onto the heap (before it grows or outlives the read);
// false when out of memory.
bool uds_unlend_cols(UdsTable* b);
// Drops one block's hold on its pooled descriptors (cols becomes null).
void uds_release_shared_cols(UdsTable* b);
// Takes one more hold on a pooled descriptor array (one that a table holds already), for
// a table that is given it; false when cols is not pooled.
bool uds_hold_shared_cols(UdsColumn* cols);

// Calls fn(block) for every block of the chain (column settings apply to all of them,
// also to chained blocks that have no slots at the moment).
template <class Fn>
void uds_each_block(UdsTable* t, Fn fn) {
  for (UdsTable* b = t; b; b = b->next) fn(b);
}

// Calls fn(block, local index) for every slot of the chain in global order; stops early
// when fn returns false.
template <class Fn>
void uds_each_slot(UdsTable* t, Fn fn) {
  for (UdsTable* b = t; b && b->nslots > 0; b = b->next)
    for (int32_t i = 0; i < b->nslots; ++i)
      if (!fn(b, i)) return;
}

// ---- Room inside a table's own block (uds_create_inline) ----
inline UdsRow* uds_inline_slots(const UdsTable* b) {
  return b->inlineSlots ? reinterpret_cast<UdsRow*>(const_cast<UdsTable*>(b) + 1) : nullptr;
}
// The block's slot array lies in its own block.
inline bool uds_slots_inline(const UdsTable* b) {
  return b->inlineSlots && b->slots == uds_inline_slots(b);
}
// Frees the block's slot array unless it lies in the block (slots becomes null).
void uds_release_slot_array(UdsTable* b);
// Moves the slot array a block holds in its own block to a block of its own, with rows_too
// also its rows there (giving up the rest of their room); false when out of memory (the
// rows then stay where they were).
bool uds_move_inline_out(UdsTable* b, bool rows_too);

// The types whose values are texts (owned or referenced).
inline bool uds_is_text_type(uint16_t type) {
  return type == UDS_STRING || type == UDS_STRING_REF || type == UDS_TEXT || type == UDS_TEXT_REF;
}
// The types whose values are texts the table owns (freed with their rows).
inline bool uds_is_owned_text_type(uint16_t type) { return type == UDS_STRING || type == UDS_TEXT; }
