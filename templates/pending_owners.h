// The owners of some macro values that are not present yet: the named defaults and
// validation rules of domains, and the stored-procedure templates. Until each is present it finds
// nothing, so that its macro yields nothing.
#pragma once

#include <cstdint>

#include "foundation/uds.h"

// The physical name of a named default object (from the column's property set).
// stand-in: domains
inline const char* DefaultGetPhysicalName(intptr_t defaultObject) {
  (void)defaultObject;
  return nullptr;
}
// The physical name of a validation rule object.
// stand-in: domains
inline const char* ValidRuleGetPhysicalName(intptr_t rule) {
  (void)rule;
  return nullptr;
}
// The name of a stored-procedure template row.
// stand-in: templates
inline const char* SPTmplsGetName(UdsRow templateRow) {
  (void)templateRow;
  return nullptr;
}
