// The owners of some macro values that are not present yet: the dictionary code table of
// the model file and the stored-procedure templates. Until each is present it finds nothing, so that its macro yields nothing.
#pragma once

#include <cstdint>

#include "foundation/uds.h"

// The dictionary code of the first row of the dictionary code table with that value.
// stand-in: persist
inline const char* DictCodeForValue(int32_t value) {
  (void)value;
  return nullptr;
}
// The dictionary code table's many-to-many code.
// stand-in: persist
inline const char* DictCodeManyToMany(void) { return nullptr; }
// The name of a stored-procedure template row.
// stand-in: templates
inline const char* SPTmplsGetName(UdsRow templateRow) {
  (void)templateRow;
  return nullptr;
}
