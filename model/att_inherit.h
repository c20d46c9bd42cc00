// What a copy takes from its source when a key migrates: a new copy takes every property
// but the null option, an existing copy what the migration's flags and the diagram's
// settings ask for (flags 0x400: the migrate features of Kelvo property 48). Auto-number
// datatypes are not carried over, and a foreign-key edit style becomes the copy's style.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/hstring.h"
#include "model/model_records.h"

// What the caller of AttInheritProps looked up of the entity's attributes named like a copy
// it has just made: the name (hash: its AttNameHashOf) and every attribute of the entity
// that had the name before the copy was made (as EntAttsNamed gives them). While the copy
// still has the name, none of those that could be a namesake (no view column, not owned)
// means that the copy has no namesakes whose sets would follow its own, and the lookup of
// its namesakes is left out. Without a list (the default) the namesakes are looked up.
struct NamedBefore {
  const char* name = nullptr;
  uint32_t hash = 0;
  const std::vector<AttributeRecord*>* named = nullptr;
};

// The DBMS is the current one (ModelCurrentDbms), given by a caller that has read it
// already; negative: it is read here.
void AttInheritProps(EntityRecord* entity, AttributeRecord* copy, AttributeRecord* source,
                     int flags, NamedBefore before = {}, int dbms = -1);
// The datatype a foreign key of an auto-numbered key takes: Sybase drops "identity" and
// what follows, Informix "serial..." becomes "integer", Access "Counter" and Paradox
// "Autoincrement" become "Long Integer". Null for every other DBMS and text.
hstring AttDatatypeWithoutAutoNumber(const char* text, int dbms);
// Whether AttDatatypeWithoutAutoNumber can give anything for the DBMS.
inline bool AttDatatypeMayAutoNumber(int dbms) {
  return dbms == 173 || dbms == 179 || dbms == 186 || dbms == 187;
}
// Debug builds: where a new copy's properties are set with what the caller already knows
// in place of a lookup (NamedBefore, AttSetDefaultNullOptionOfNew), the lookup is made as
// well and each different answer is counted here; the check reports any.
void AttCopyPropsNoteDifference(void);
std::string AttCopyPropsCheck(void);
// Lets the attributes unified with the attribute take over one property; for a key the
// copies down the tree then take the migrate features.
void AttPropagateFeature(AttributeRecord* att, EntityRecord* entity, int32_t id);
