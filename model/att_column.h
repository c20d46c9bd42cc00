// The column view of an attribute: whether it belongs to the logical or the physical
// level, its column name for a DBMS, and its null option with the default rule for new
// and re-keyed attributes.
#pragma once

#include "foundation/hstring.h"
#include "model/model_records.h"

bool ColumnIsPhysicalOnly(const AttributeRecord* att);
// False for a physical-only attribute and a view column; else, with an entity, whether
// the entity is logical.
bool AttributeIsLogical(const AttributeRecord* att, const EntityRecord* entity);
// False for a logical-only attribute and for a table that is not physical; a view column
// that refers to a column is physical exactly when its source is.
bool ColumnIsPhysical(const AttributeRecord* att, const EntityRecord* entity);

// A new string: the column name (property 1), or the attribute's name when it has none;
// null for a null attribute.
hstring kvoAttGetFieldName(const AttributeRecord* att, int dbms, const EntityRecord* entity);

int NullOptionMaskForDBMS(int word, int dbms);
int AttGetNullOption(const AttributeRecord* att, int dbms);
// Replaces the general part (the NetWare part for 178) of att's null option with value's
// and stores the result as target's own null option.
void AttSetNullOptionPart(AttributeRecord* att, int dbms, int value, AttributeRecord* target,
                          EntityRecord* entity);
// NOT NULL for a primary-key attribute or a copy through a no-nulls relationship; else the
// model's default null option (W114).
void AttSetDefaultNullOption(AttributeRecord* att, AttributeRecord* target, EntityRecord* entity,
                             bool force);
