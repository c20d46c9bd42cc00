// Rectangle arithmetic of the drawing code: rectangles are {left, top, right, bottom} with
// y growing downwards; an empty rectangle has no area.
#pragma once

#include <algorithm>

#include "kelvo/win_types.h"

inline bool rect_empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT rect_union(const RECT& a, const RECT& b) {
  if (rect_empty(a)) return b;
  if (rect_empty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}
// True when the two rectangles share area.
inline bool rect_meets(const RECT& a, const RECT& b) {
  return !rect_empty(a) && !rect_empty(b) && a.left < b.right && b.left < a.right &&
         a.top < b.bottom && b.top < a.bottom;
}
inline RECT rect_offset(const RECT& r, LONG dx, LONG dy) {
  return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}
