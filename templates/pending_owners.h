// The owners of some macro values that are not present yet: the validation rules of
// domains. Until it is present it finds nothing, so that its macro yields nothing.
#pragma once

#include <cstdint>

#include "foundation/uds.h"

// The physical name of a validation rule object.
// stand-in: domains
inline const char* ValidRuleGetPhysicalName(intptr_t rule) {
  (void)rule;
  return nullptr;
}
