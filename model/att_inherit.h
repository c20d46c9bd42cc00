// What a copy takes from its source when a key migrates: a new copy takes every property
// but the null option, an existing copy what the migration's flags and the diagram's
// settings ask for.
#pragma once

#include "model/model_records.h"

void AttInheritProps(EntityRecord* entity, AttributeRecord* copy, AttributeRecord* source,
                     int flags);
