// Boxes for the tests of anchors standing from one layout step to the next: a root with a
// near box on its left, which is joined to a box of its own below and right of it (both
// lines leave the near box by its right side), and spare boxes on the root's right. A
// relationship from the root to a spare box leaves the root's relationship to the near box
// as it was: the near box, laid out as a far box of the root, stands unless something its
// layout reads changed since it was laid out.
#pragma once

#include <vector>

#include "kelvo/model.h"
#include "model/entity_record.h"
#include "model/relationship_record.h"

namespace layout_test {

struct Beyond {
  EntityRecord* root = nullptr;
  EntityRecord* near = nullptr;
  EntityRecord* beyond = nullptr;
  RelationshipRecord* to_near = nullptr;
  RelationshipRecord* to_beyond = nullptr;
  std::vector<EntityRecord*> spare;
  size_t used = 0;
};

inline EntityRecord* Box(HWND window, LONG x, LONG y) {
  EntityRecord* e = EntCreate(window, ENT_INDEPENDENT, false, false);
  kvoMoveEntity(window, e, x, y);
  return e;
}

// Made dx to the right of the origin: boxes made far apart lie in no corridor of another.
inline Beyond MakeBeyond(HWND window, LONG dx = 0) {
  Beyond b;
  b.root = Box(window, dx + 2000, 2000);
  b.near = Box(window, dx + 400, 2000);
  b.beyond = Box(window, dx + 1200, 3600);
  for (LONG y : {1400, 2000, 2600, 3200}) b.spare.push_back(Box(window, dx + 3600, y));
  b.to_near = RelCreate(window, nullptr, REL_NON_IDENTIFYING, b.root, b.near, false, false);
  b.to_beyond = RelCreate(window, nullptr, REL_NON_IDENTIFYING, b.near, b.beyond, false, false);
  return b;
}

// The next relationship from the root, made as the relationship tool makes one.
inline RelationshipRecord* Grow(HWND window, Beyond& b) {
  return RelCreate(window, nullptr, REL_NON_IDENTIFYING, b.root, b.spare.at(b.used++), false,
                   false);
}

}  // namespace layout_test
