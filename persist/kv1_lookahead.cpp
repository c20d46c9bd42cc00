// The look-ahead of the entity writer (see kv1_lookahead.h).
#include "persist/kv1_lookahead.h"

#include "foundation/prefetch.h"
#include "foundation/uds.h"

namespace {

// Below this no memory is ever mapped: a value under it is no pointer.
constexpr UdsValue kLowestAddress = 1 << 16;

// Asks for the lines of n bytes at p; a hint, whatever p holds.
inline void ask(const void* p, uintptr_t n = 1) { PrefetchBytes(p, n); }

// The table's property sets when its rows are sets (seven cells), else null.
const UdsTable* sets_table(const EntityRecord* e) {
  const UdsTable* t = e->property_sets;
  return t && t->ncols >= 7 ? t : nullptr;
}

// A set's value list when its rows hold an id and a value, else null.
const UdsTable* value_list(const ColDom* set) {
  const UdsTable* list = set->values;
  return list && list->ncols >= 2 ? list : nullptr;
}

}  // namespace

void Kv1Lookahead::start(const EntityRecord* e) {
  table_ = e;
  stage_ = 0;
  nsets_ = 0;
  ask(e, sizeof(EntityRecord));
}

void Kv1Lookahead::step() {
  const EntityRecord* e = table_;
  if (!e || stage_ >= kDone) return;
  switch (stage_++) {
    case 0:
      // The record is in: the tables and texts it points to.
      ask(e->property_sets, sizeof(UdsTable));
      ask(e->atts, sizeof(AttributeRecord));
      ask(e->name_text);
      ask(e->def_text);
      ask(e->index_table, sizeof(UdsTable));
      ask(e->index_member_table, sizeof(UdsTable));
      ask(e->epps, sizeof(UdsTable));
      ask(e->triggers, sizeof(UdsTable));
      ask(e->check_constraints, sizeof(UdsTable));
      return;
    case 1:
      if (const UdsTable* t = sets_table(e))
        ask(t->slots,
            sizeof(UdsRow) * static_cast<uintptr_t>(t->nslots < kMaxSets ? t->nslots : kMaxSets));
      if (e->atts) ask(e->atts->next, sizeof(AttributeRecord));
      return;
    case 2:
      if (const UdsTable* t = sets_table(e))
        for (int32_t i = 0; i < t->nslots && nsets_ < kMaxSets; ++i)
          if (UdsRow row = t->slots[i]) {
            const ColDom* set = ColDomOfRow(row);
            sets_[nsets_++] = set;
            ask(set, sizeof(ColDom));
          }
      return;
    case 3:
      // A local set's owner is mostly the attribute: its record comes with it.
      for (int i = 0; i < nsets_; ++i) {
        ask(sets_[i]->values, sizeof(UdsTable));
        ask(sets_[i]->owner, sizeof(AttributeRecord));
      }
      return;
    case 4:
      for (int i = 0; i < nsets_; ++i)
        if (const UdsTable* list = value_list(sets_[i]))
          ask(list->slots, sizeof(UdsRow) * static_cast<uintptr_t>(
                                                list->nslots < kMaxRows ? list->nslots : kMaxRows));
      return;
    case 5:
      for (int i = 0; i < nsets_; ++i)
        if (const UdsTable* list = value_list(sets_[i]))
          for (int32_t k = 0; k < list->nslots && k < kMaxRows; ++k)
            ask(list->slots[k], 2 * sizeof(UdsValue));
      return;
    case 6:
      // The rows are in: their values, of which the texts are pointers (asking for a line
      // at an integer is only a wasted hint; small ones are not asked for).
      for (int i = 0; i < nsets_; ++i)
        if (const UdsTable* list = value_list(sets_[i]))
          for (int32_t k = 0; k < list->nslots && k < kMaxRows; ++k)
            if (UdsRow row = list->slots[k]; row && row[1] >= kLowestAddress)
              ask(reinterpret_cast<const void*>(row[1]));
      return;
    case 7: {
      // The attribute records are in by now: their name items and display texts.
      int n = 0;
      for (const AttributeRecord* a = e->atts ? e->atts->next : nullptr; a && n < kMaxSets;
           a = a->next, ++n) {
        ask(a->name_item, sizeof(AttNameDictItem));
        ask(a->display);
        ask(a->key_groups);
      }
      return;
    }
    default:
      stage_ = kDone;
      return;
  }
}

void Kv1WriteAhead::begin(const EntityRecord* e) {
  const EntityRecord* next = e ? e->next : nullptr;
  turn_ = 0;
  if (ring_[(head_ + 1) % kDepth].table() == next && next) {
    // The one that followed this table is done with; it starts on the table kDepth ahead.
    head_ = (head_ + 1) % kDepth;
    const EntityRecord* last = next;
    for (int i = 1; i < kDepth && last; ++i) last = last->next;
    ring_[(head_ + kDepth - 1) % kDepth].start(last);
    return;
  }
  // The first table, or the writer went elsewhere: every one starts afresh.
  const EntityRecord* ahead = next;
  for (int i = 0; i < kDepth; ++i) {
    ring_[(head_ + i) % kDepth].start(ahead);
    ahead = ahead ? ahead->next : nullptr;
  }
}
