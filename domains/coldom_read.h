// The plain reads of the model (attribute and column names, datatypes, null options,
// yes/no switches), which run millions of times while a model is built or a script
// generated. Most are answered by the set itself, so that case is read in place, without a
// call; the rest goes up the domain tree as ColDomLookupInherited would.
#pragma once

#include <cstdint>
#include <string>

#include "domains/coldom.h"
#include "domains/coldom_value_index.h"

// The rest of ColDomRead for a set that does not hold id itself: the sets above it (as
// ColDomLookupInherited reads them).
int ColDomLookupAbove(const ColDom* set, int32_t id, intptr_t* value);

// The plain read of ColDomLookupInherited (no holder, no user datatype, no alternative):
// 1 and the value when the set or a set above it holds id.
inline int ColDomRead(const ColDom* set, int32_t id, intptr_t* value) {
  if (!set) return 0;
  if (coldom_index::value_row(set->values, id, value)) return 1;
  return ColDomLookupAbove(set, id, value);
}

// Whether the DBMS has identity columns, which keep null-option code 8 (its version 5 on
// of the two that have them).
bool ColDomIdentityColumns(DbmsId dbms);

// The null-option word of a stored value: its low 16 bits, the identity code taken as NOT
// NULL where the DBMS has no identity columns (identity false).
inline int16_t ColDomNullOptionFold(int32_t value, bool identity) {
  int word = value & 0xFFFF;
  if ((word & 0x0B) == 8 && !identity) word = (word & ~0x0B) | 1;
  return static_cast<int16_t>(word);
}
// ColDomGetNullOption without holder or user-datatype ancestor, for a DBMS whose identity
// columns the caller knows.
inline int16_t ColDomNullOptionRead(const ColDom* set, bool identity) {
  intptr_t value = 0;
  return ColDomNullOptionFold(
      ColDomRead(set, CDT_NULL_OPTION, &value) ? static_cast<int32_t>(value) : 0, identity);
}

// The changes that may replace or free an attribute name a set holds itself: a stored name
// replaced or removed, a value list rewritten in place, replaced or freed with its set, a
// set's kind copied. ColDomNameChanges counts every one. The rest are told apart by who may
// keep the text (as AttNameRef keeps it in the attribute record): a name stored in or
// removed from a column's own override is told to the one attribute that owns the set
// (AttOwnNameChanged), which drops what it kept of it; every other change is shared, and
// ends every keep. A keeper takes a stamp (ColDomNameStamp) from the sequence the shared
// changes are marked on, and keeps the text while its stamp is above the last shared
// change (ColDomSharedNameChanges): both start at 1, so that a zeroed keeper holds nothing,
// and a later stamp tells which of two keepers took its text later.
extern uint64_t g_coldom_name_changes;
extern uint64_t g_coldom_name_sequence;
extern uint64_t g_coldom_shared_name_changes;
inline uint64_t ColDomNameChanges() { return g_coldom_name_changes; }
inline uint64_t ColDomSharedNameChanges() { return g_coldom_shared_name_changes; }
inline uint64_t ColDomNameStamp() { return ++g_coldom_name_sequence; }
// A shared change.
inline void ColDomNamesChanged() {
  ++g_coldom_name_changes;
  g_coldom_shared_name_changes = ++g_coldom_name_sequence;
}
// A change told to the one keeper it concerns.
inline void ColDomOneNameChanged() { ++g_coldom_name_changes; }

// The rest of ColDomTextRef for a set that does not hold id itself: the sets above it.
const char* ColDomTextRefAbove(const ColDom* set, int32_t id);

// The text of id read through the inheritance without expansion (borrowed; null when none,
// or when only the template set holds it: its texts are macros that only an expansion
// reads).
inline const char* ColDomTextRef(const ColDom* set, int32_t id) {
  if (!set) return nullptr;
  intptr_t value = 0;
  if (coldom_index::value_row(set->values, id, &value))
    return set->kind == COLDOM_TEMPLATE ? nullptr : reinterpret_cast<const char*>(value);
  return ColDomTextRefAbove(set, id);
}

// The answer of the sets above an override for one id, kept by a reader that asks the same
// id of many overrides while a generation run lasts (the columns of one statement): while
// the run's memo answers the chain above an override (one of its parent's, which is no
// override itself), the answer is the same for every override of that parent that does not
// hold the id itself.
struct ColDomAboveAnswer {
  const ColDom* shared = nullptr;  // the parent the answer stands for; null: none kept
  int found = 0;
  intptr_t value = 0;
  ColDom* holder = nullptr;
};

// ColDomLookupAbove with the holder, keeping the answer in kept when the memo gave it for
// the set's parent (else kept stays as it was).
int ColDomLookupAboveKeeping(const ColDom* set, int32_t id, intptr_t* value, ColDom** holder,
                             ColDomAboveAnswer& kept);
// Debug builds: compares an answer taken for set without a read of the sets above it (kept,
// or none for an override without a parent) with a fresh read, and keeps a difference for
// ColDomAboveAnswerCheck.
void ColDomAboveAnswerRecheck(const ColDom* set, int32_t id, const ColDomAboveAnswer& kept);
// The kept answers found different from a fresh read, one a line ("" for none).
std::string ColDomAboveAnswerCheck(void);

// ColDomLookupInherited's plain read (no user datatype, no alternative) with the holder, the
// rest of the chain answered from kept where it stands for the set's parent, and without a
// call for an override without a parent.
inline int ColDomReadKept(const ColDom* set, int32_t id, intptr_t* value, ColDom** holder,
                          ColDomAboveAnswer& kept) {
  *holder = nullptr;
  if (!set) return 0;
  if (coldom_index::value_row(set->values, id, value)) {
    *holder = const_cast<ColDom*>(set);
    return 1;
  }
  if (set->kind == COLDOM_LOCAL && !set->parent) {
    // An override without a parent holds nothing more (the usual column of a table).
#ifndef NDEBUG
    ColDomAboveAnswerRecheck(set, id, ColDomAboveAnswer{});
#endif
    return 0;
  }
  if (kept.shared && set->kind == COLDOM_LOCAL && set->parent == kept.shared) {
#ifndef NDEBUG
    ColDomAboveAnswerRecheck(set, id, kept);
#endif
    if (kept.found) {
      *value = kept.value;
      *holder = kept.holder;
    }
    return kept.found;
  }
  return ColDomLookupAboveKeeping(set, id, value, holder, kept);
}

// ColDomTextRef through ColDomReadKept.
inline const char* ColDomTextRefKept(const ColDom* set, int32_t id, ColDomAboveAnswer& kept) {
  intptr_t value = 0;
  ColDom* holder = nullptr;
  if (!ColDomReadKept(set, id, &value, &holder, kept)) return nullptr;
  return holder && holder->kind == COLDOM_TEMPLATE ? nullptr : reinterpret_cast<const char*>(value);
}

// ColDomNullOptionRead through ColDomReadKept.
inline int16_t ColDomNullOptionReadKept(const ColDom* set, bool identity, ColDomAboveAnswer& kept) {
  intptr_t value = 0;
  ColDom* holder = nullptr;
  return ColDomNullOptionFold(
      ColDomReadKept(set, CDT_NULL_OPTION, &value, &holder, kept) ? static_cast<int32_t>(value) : 0,
      identity);
}
