// Column/domain property sets as the model core uses them: each attribute reaches its
// name, definition, note, level switches, column name and null option through its set.
// The sets, their tables and the inheritance rules are the domains subsystem's; these
// are the narrow forms the model's callers use, over its interface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "domains/coldom.h"

// A new set of kind with parent in table; null when the allocation fails.
ColDom* ColDomNew(ColDoms* table, int32_t kind, ColDom* parent);
// Takes set out of table and frees it; sets of the table that had it as parent take its
// parent. False (and nothing freed) when the set is not in the table.
bool ColDomsRemove(ColDoms* table, ColDom* set);
// The same ("<default>" is never removed), the table compacted when asked; with
// move_references a domain's sets and columns in every real table of the current diagram
// that inherit from it take its parent.
bool ColDomsRemove(ColDoms* table, ColDom* set, int compact, int move_references);
// Asks the processor early for the lines ColDomsRemove(table, set) will read and write for
// each of the n sets at sets (null ones are passed over), in steps, each reading only what
// the step before asked for: 0, the table's header and the sets; 1, the table's slots where
// the sets are looked for first and the sets' value lists; 2, the rest of the lists' blocks.
// A deletion of several attributes takes each step for all of their sets before the next,
// so that the lines arrive together; nothing changes.
void ColDomsFetchRemove(const ColDoms* table, const ColDom* const* sets, size_t n, int step);
// Debug consistency check of the removals: a local override removed without a look for its
// heirs, as the knowledge of heirs allowed, that had some; the problem, or an empty string.
std::string ColDomHeirsCheck(void);
// Frees a set that is in no table.
void ColDomFree(ColDom* set);
// The first set of the table whose own attribute name equals name exactly.
inline ColDom* ColDomsFindAttName(const ColDoms* table, const char* name) {
  return ColDomsFindByAttName(const_cast<ColDoms*>(table), name);
}
// The ids of the set's own values, in their order.
std::vector<int32_t> ColDomOwnTypes(const ColDom* set);

// The text of id read through the inheritance without expansion (borrowed; null when
// none, or when only the template set holds it: its texts are macros).
const char* ColDomStringRef(const ColDom* set, int32_t id);
// Whether the set holds itself a text of id equal to text, which is not empty: storing text
// there, forced, would leave the set as it is.
bool ColDomHoldsText(const ColDom* set, int32_t id, const char* text);
// A new copy of that text (null when none).
hstring ColDomGetStringValue(const ColDom* set, int32_t id);
// Stores a copy of text as the set's own value. Unless forced, a text equal to the
// inherited one removes the own value instead; a null text, or an empty one when empty
// values are not allowed, removes it.
void ColDomSetStringValue(ColDom* set, int32_t id, const char* text, bool force, bool allow_empty);
// The number of id through the inheritance; fallback when absent.
intptr_t ColDomGetIntValue(const ColDom* set, int32_t id, intptr_t fallback);
// A yes/no value through the inheritance; fallback when absent.
bool ColDomGetBool(const ColDom* set, int32_t id, bool fallback);
// The inherited null option in the low 16 bits (0 when absent); the identity value 8 reads
// as 1 except for SQL Server and SYBASE from version 5.
int ColDomGetNullOption(const ColDom* set, int dbms);
// Copies one value from from to to (from's own value only with local_only), or removes it
// from to when from has none to give; with no_inheritance the value is stored even when it
// equals what to inherits.
void ColDomCopyValue(const ColDom* from, ColDom* to, int32_t id, bool local_only,
                     bool no_inheritance);
// Whether a value of the type is a number that a store writes in its place: no text, handle,
// data-source list or owned list, each of which a store takes anew.
bool ColDomTypeStoredInPlace(int32_t id);
// Copies every own value of from to to, except the ids the filter refuses.
void ColDomCopyOwnValues(const ColDom* from, ColDom* to, bool (*accept)(int32_t id));
