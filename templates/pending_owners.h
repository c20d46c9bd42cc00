// The owners of some macro values that are not present yet: the validation rules of
// domains and the dictionary code table of the model file. Until each is present it finds
// nothing, so that its macro yields nothing.
#pragma once

#include <cstdint>

#include "foundation/uds.h"

// The physical name of a validation rule object.
// stand-in: domains
inline const char* ValidRuleGetPhysicalName(intptr_t rule) {
  (void)rule;
  return nullptr;
}
// The dictionary code of the first row of the dictionary code table with that value.
// stand-in: persist
inline const char* DictCodeForValue(int32_t value) {
  (void)value;
  return nullptr;
}
// The dictionary code table's many-to-many code.
// stand-in: persist
inline const char* DictCodeManyToMany(void) { return nullptr; }
