// The walk up a parent chain: each step goes to the parent unless that set was seen
// before on this walk, so that a cycle of parents (from a damaged file) ends the walk.
#pragma once

#include <unordered_set>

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
  // Short chains (all real ones) are checked in a small array that costs no allocation;
  // longer ones switch to a hash set.
  static constexpr int kShort = 16;
  bool note(ColDom* set) {
    if (!set) return false;
    if (count_ < kShort) {
      for (int i = 0; i < count_; ++i)
        if (seen_[i] == set) return false;
      seen_[count_++] = set;
      if (count_ == kShort) seen_set_.insert(seen_, seen_ + kShort);
      return true;
    }
    return seen_set_.insert(set).second;
  }

  ColDom* current_;
  ColDom* seen_[kShort];
  int count_ = 0;
  std::unordered_set<ColDom*> seen_set_;
};
