// What a copy takes from its source when a key migrates: a new copy takes every property
// but the null option, an existing copy what the migration's flags and the diagram's
// settings ask for (flags 0x400: the migrate features of Kelvo property 48). Auto-number
// datatypes are not carried over, and a foreign-key edit style becomes the copy's style.
#pragma once

#include "foundation/hstring.h"
#include "model/model_records.h"

void AttInheritProps(EntityRecord* entity, AttributeRecord* copy, AttributeRecord* source,
                     int flags);
// The datatype a foreign key of an auto-numbered key takes: Sybase drops "identity" and
// what follows, Informix "serial..." becomes "integer", Access "Counter" and Paradox
// "Autoincrement" become "Long Integer". Null for every other DBMS and text.
hstring AttDatatypeWithoutAutoNumber(const char* text, int dbms);
// Whether AttDatatypeWithoutAutoNumber can give anything for the DBMS.
inline bool AttDatatypeMayAutoNumber(int dbms) {
  return dbms == 173 || dbms == 179 || dbms == 186 || dbms == 187;
}
// Lets the attributes unified with the attribute take over one property; for a key the
// copies down the tree then take the migrate features.
void AttPropagateFeature(AttributeRecord* att, EntityRecord* entity, int32_t id);
