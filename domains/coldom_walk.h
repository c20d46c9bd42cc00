// The walk up a parent chain: each step goes to the parent unless that set was seen
// before on this walk, so that a cycle of parents (from a damaged file) ends the walk.
#pragma once

#include "domains/coldom.h"
#include "foundation/seen_set.h"

class ColDomChainWalk {
 public:
  explicit ColDomChainWalk(ColDom* start) : current_(start) {
    if (start) seen_.note(start);
  }
  ColDom* current() const { return current_; }
  // Moves to the parent; null (and the walk ends) at the top or at a set seen before.
  ColDom* up() {
    ColDom* parent = current_ ? current_->parent : nullptr;
    current_ = parent && seen_.note(parent) ? parent : nullptr;
    return current_;
  }

 private:
  ColDom* current_;
  SeenSet<ColDom> seen_;
};
