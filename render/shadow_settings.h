// The shadow settings of a diagram window (Kelvo property 28): the offset of each box's
// shadow in logical units and whether shadows are drawn.
#pragma once

#include <cstdint>

struct ShadowSettings {
  int16_t dx;
  int16_t dy;
  uint8_t on;  // 0 or 1
};
