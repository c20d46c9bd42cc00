// Dimensional table roles: the explicit role a user fixes on a table (three bits of its
// flag word), the role computed from its physical relationships when none is fixed, the
// tests the table editor and the relationship tool apply before a role or a relationship
// is accepted, and the dimension type kept in the table's data-rule block.
#pragma once

#include <cstdint>

#include "kelvo/warehouse.h"
#include "kelvo/win_types.h"
#include "model/model_records.h"

// Role codes.
enum : uint32_t {
  VKS_FACT = 0,
  VKS_DIMENSION = 1,
  VKS_OUTRIGGER = 2,
  VKS_AUTOMATIC = 3,
};

// The explicit role bits of the entity flag word.
enum : uint32_t {
  ENTF_VKS_FACT = 0x1000,
  ENTF_VKS_DIMENSION = 0x2000,
  ENTF_VKS_OUTRIGGER = 0x4000,
  ENTF_VKS_ROLES = 0x7000,
};

// Messages of the tests (resource string ids).
enum : uint32_t {
  kVksFactUnderOutrigger = 970,
  kVksOutriggerOverFact = 971,
  kVksOutriggerIsChild = 972,
  kVksDimensionNoChild = 973,
  kVksFactIsParent = 974,
  kVksRelParentFact = 3143,
  kVksRelChildOutrigger = 3144,
  kVksRelOutriggerToFact = 3145,
};

// The role functions and the tests are declared in kelvo/warehouse.h.

// The resource names of the role icons, by role 0 to 2.
extern const char* const VksRoleBitmapNames[3];
