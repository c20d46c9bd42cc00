// Column/domain property sets as the model core uses them: each attribute reaches its
// name, definition, note, level switches, column name and null option through its set.
// A set is {parent set, own values, owner, domain id, kind}; reads go up the parent chain,
// writes store a value of the set's own. This is the reduced form the model needs until the
// domain subsystem provides the full property catalogue and the diagram's domain table;
// here the diagram has no domains, so the model's default domain is the null set.
#pragma once

#include <cstdint>

#include "foundation/hstring.h"

struct AttributeRecord;

// Property ids the model core reads and writes.
enum : int32_t {
  CDT_FIELD_NAME = 1,
  CDT_DATATYPE = 2,
  CDT_NULL_OPTION = 5,
  CDT_PHYSICAL_ONLY = 27,
  CDT_UDP_LIST = 39,
  CDT_ATT_NAME = 3000,
  CDT_DEFINITION = 3001,
  CDT_NOTE = 3002,
  CDT_LOGICAL_ONLY = 3003,
  CDT_ATT_ICON = 3005,
};

// Set kinds.
enum : int32_t {
  COLDOM_USER = 1,
  COLDOM_LOCAL = 2,
  COLDOM_DEFAULT = 3,
};

struct ColDomValue {
  int32_t type;
  intptr_t number;
  hstring text;  // owned; null for a number value
  ColDomValue* next;
};

struct ColDom {
  ColDom* parent;
  ColDomValue* values;
  AttributeRecord* owner;  // the attribute of a local override
  int32_t domain_id;
  int32_t kind;
  ColDom* next;  // next set of the same table
};

struct ColDoms {
  ColDom* first;
  ColDom* last;
};

ColDoms* ColDomsNew(void);
// Frees the table with every set and value it holds (null-safe).
void ColDomsDelete(ColDoms* table);
// A new set of kind with parent appended to table; null when the allocation fails.
ColDom* ColDomNew(ColDoms* table, int32_t kind, ColDom* parent);
// Unlinks set from table and frees it; sets that had it as parent take its parent. False
// (and nothing freed) when the set is not in the table.
bool ColDomsRemove(ColDoms* table, ColDom* set);
// Frees a set that is in no table.
void ColDomFree(ColDom* set);
// The first set of the table whose own value of the attribute name equals name exactly.
ColDom* ColDomsFindAttName(const ColDoms* table, const char* name);

// The set's own value of type, or null.
const ColDomValue* ColDomFindLocalValue(const ColDom* set, int32_t type);
// The value of type found in the set or up its parent chain, or null.
const ColDomValue* ColDomLookupInherited(const ColDom* set, int32_t type);
// Removes the set's own value of type; true when one was removed.
bool ColDomValueDetach(ColDom* set, int32_t type);

// The string value of type read through the inheritance (borrowed; null when none).
const char* ColDomStringRef(const ColDom* set, int32_t type);
// A new copy of the string value (null when none).
hstring ColDomGetStringValue(const ColDom* set, int32_t type);
// Stores a copy of text as the set's own value. Unless forced, a text equal to the
// inherited one removes the own value instead; a null text, or an empty one when empty
// values are not allowed, always removes it.
void ColDomSetStringValue(ColDom* set, int32_t type, const char* text, bool force,
                          bool allow_empty);
// The integer value through the inheritance; fallback when absent.
intptr_t ColDomGetIntValue(const ColDom* set, int32_t type, intptr_t fallback);
void ColDomSetIntValue(ColDom* set, int32_t type, intptr_t value, bool force);
// Boolean properties stored as "Y" or "N".
bool ColDomGetBool(const ColDom* set, int32_t type, bool fallback);
void ColDomSetBool(ColDom* set, int32_t type, bool on);
// The inherited null option in the low 16 bits (0 when absent); the identity value 8 reads
// as 1 except for SQL Server and Sybase.
int ColDomGetNullOption(const ColDom* set, int dbms);
// Copies one value from from to to (its own value only with local_only), or removes it
// from to when from has none to give; with no_inheritance the value is stored even when it
// equals what to inherits.
void ColDomCopyValue(const ColDom* from, ColDom* to, int32_t type, bool local_only,
                     bool no_inheritance);
// Copies every own value of from to to, except the types the filter refuses.
void ColDomCopyOwnValues(const ColDom* from, ColDom* to, bool (*accept)(int32_t type));
