// The plain reads of the model (attribute and column names, datatypes, null options,
// yes/no switches), which run millions of times while a model is built or a script
// generated. Most are answered by the set itself, so that case is read in place, without a
// call; the rest goes up the domain tree as ColDomLookupInherited would.
#pragma once

#include <cstdint>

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

// The count of the changes that may replace or free an attribute name a set holds itself:
// a stored name replaced or removed, a value list rewritten in place, replaced or freed
// with its set, a set's kind copied. A reader may keep the text a set holds itself (as
// AttNameRef does) while the count stays as it was; it starts at 1, so that a zeroed
// keeper holds nothing.
extern uint64_t g_coldom_name_changes;
inline uint64_t ColDomNameChanges() { return g_coldom_name_changes; }
inline void ColDomNamesChanged() { ++g_coldom_name_changes; }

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
