// The walk up a parent chain: each step goes to the parent unless that set was seen
// before on this walk, so that a cycle of parents (from a damaged file) ends the walk.
#pragma once

#include <unordered_set>
#include <vector>

#include "domains/coldom.h"

class ColDomChainWalk {
 public:
  explicit ColDomChainWalk(ColDom* start) : current_(start) { note(start); }
  ColDom* current() const { return current_; }
  // Moves to the parent; null (and the walk ends) at the top or at a set seen before.
  ColDom* up() {
    ColDom* parent = current_ ? current_->parent : nullptr;
    current_ = parent && note(parent) ? parent : nullptr;
    return current_;
  }

 private:
  // Short chains are checked in a small list; long ones switch to a hash set.
  bool note(ColDom* set) {
    if (!set) return false;
    if (seen_set_.empty()) {
      for (ColDom* s : seen_)
        if (s == set) return false;
      seen_.push_back(set);
      if (seen_.size() > 32) seen_set_.insert(seen_.begin(), seen_.end());
      return true;
    }
    return seen_set_.insert(set).second;
  }

  ColDom* current_;
  std::vector<ColDom*> seen_;
  std::unordered_set<ColDom*> seen_set_;
};
