// The id summary of a value list, kept in the list's user word so that a property read
// finds its row without visiting the rows before it, and a read of an id the list does
// not hold visits no row at all (the reads of an attribute's name, datatype and options
// run millions of times while a model is built or a script is generated).
//
// The low byte of the word is the number of slots the summary describes; the seven bytes
// above it hold, for slots 0 to 6, a one-byte tag of the row's id (0 for a hole). Slots
// from 7 on are searched one by one. The value lists' own operations keep the summary in
// step (store, remove, copy, adoption of a list read from a file, replacement); a list whose
// summary does not describe its slot count (a chained list, one of 255 slots or more, or
// one that other code appended to) is searched slot by slot, as every list once was, with
// the same answer. Other code that moves or rewrites rows in place renews the summary
// (ColDomValuesIndex); the debug consistency check reports a summary out of step.
#pragma once

#include <cstdint>

#include "domains/coldom_types.h"
#include "foundation/uds.h"

namespace coldom_index {

constexpr int kTagged = 7;
constexpr int32_t kUncounted = 255;  // slot counts from here on are not summarised
constexpr uint64_t kLowBytes = 0x01010101010101ull;
constexpr uint64_t kHighBits = 0x80808080808080ull;

// An odd byte, so that no id's tag is 0 (a hole's).
constexpr uint64_t tag_of(int32_t id) {
  return ((static_cast<uint32_t>(id) * 0x9E3779B1u) >> 24) | 1u;
}

inline bool describes(const UdsTable* list) {
  return !list->next && list->nslots < kUncounted &&
         (list->user & 0xFF) == static_cast<uint64_t>(list->nslots);
}

// The slot-by-slot search of slots from `from` on, through the chain.
inline UdsRow scan(UdsTable* list, int32_t id, int32_t from, int32_t* index) {
  int32_t base = 0;
  for (UdsTable* b = list; b && b->nslots > 0; base += b->nslots, b = b->next) {
    UdsRow* slots = b->slots;
    for (int32_t i = from > base ? from - base : 0, n = b->nslots; i < n; ++i) {
      UdsRow row = slots[i];
      if (row && static_cast<int32_t>(row[0]) == id) {
        if (index) *index = base + i;
        return row;
      }
    }
  }
  return nullptr;
}

// The first row of the list whose id cell is id (the same row as a walk of the slots in
// order would find), with its slot index.
inline UdsRow find(UdsTable* list, int32_t id, int32_t* index = nullptr) {
  if (!list) return nullptr;
  if (!describes(list)) return scan(list, id, 0, index);
  int32_t n = list->nslots;
  // Bytes of the tags that equal id's tag become zero; each zero byte sets its top bit
  // below (a byte above a zero one may set it too, which the row itself then refutes).
  uint64_t x = (list->user >> 8) ^ (kLowBytes * tag_of(id));
  uint64_t candidates = (x - kLowBytes) & ~x & kHighBits;
  while (candidates) {
    int32_t i = __builtin_ctzll(candidates) >> 3;
    if (i >= n) break;
    UdsRow row = list->slots[i];
    if (row && static_cast<int32_t>(row[0]) == id) {
      if (index) *index = i;
      return row;
    }
    candidates &= candidates - 1;
  }
  return n > kTagged ? scan(list, id, kTagged, index) : nullptr;
}

// The row of a property read (the inherited domain icon is never stored: it is found as the
// icon itself), with its value.
inline UdsRow value_row(UdsTable* list, int32_t id, intptr_t* value) {
  if (id == CDT_INHERITED_ICON) id = CDT_DOMAIN_ICON;
  UdsRow row = find(list, id);
  if (row && value) *value = row[1];
  return row;
}

// One bit of a 64-bit id filter (see id_filter).
constexpr uint64_t filter_bit(int32_t id) { return uint64_t{1} << ((tag_of(id) >> 1) & 63); }

// A filter of every id the list holds, through the chain: an id whose bit is clear is not
// in the list (a set bit may belong to another id).
// The ids left_out and also_left_out (kNoId: none) add no bit.
constexpr int32_t kNoId = INT32_MIN;
inline uint64_t id_filter(const UdsTable* list, int32_t left_out = kNoId,
                          int32_t also_left_out = kNoId) {
  uint64_t bits = 0;
  for (const UdsTable* b = list; b && b->nslots > 0; b = b->next)
    for (int32_t i = 0; i < b->nslots; ++i)
      if (UdsRow row = b->slots[i]) {
        auto id = static_cast<int32_t>(row[0]);
        if (id != left_out && id != also_left_out) bits |= filter_bit(id);
      }
  return bits;
}

// The summary a fresh look at the list's slots gives.
inline uintptr_t summary_of(const UdsTable* list) {
  if (!list || list->next) return 0;
  int32_t n = list->nslots;
  uint64_t summary = static_cast<uint64_t>(n < kUncounted ? n : kUncounted);
  for (int32_t i = 0; i < n && i < kTagged; ++i)
    if (UdsRow row = list->slots[i])
      summary |= tag_of(static_cast<int32_t>(row[0])) << (8 * (i + 1));
  return static_cast<uintptr_t>(summary);
}

// The summary after row has been stored in the list, from what it was before (when it
// described the list then) with before slots: one tag more when the row was appended, else
// a fresh look.
inline uintptr_t summary_after_add(const UdsTable* list, uintptr_t summary, int32_t before,
                                   bool described, UdsRow row) {
  int32_t n = list->nslots;
  if (!described || list->next || n != before + 1 || list->slots[before] != row)
    return summary_of(list);
  uint64_t s = (summary & ~uint64_t{0xFF}) | static_cast<uint64_t>(n < kUncounted ? n : kUncounted);
  if (before < kTagged) s |= tag_of(static_cast<int32_t>(row[0])) << (8 * (before + 1));
  return static_cast<uintptr_t>(s);
}

}  // namespace coldom_index
