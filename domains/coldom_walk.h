// The walk up a parent chain: each step goes to the parent unless that set was seen
// before on this walk, so that a cycle of parents (from a damaged file) ends the walk.
// Chains are a few sets long (override, domain, built-in, default, template) and every
// property read walks one, so the sets met are kept in a small array on the stack; only a
// chain longer than that goes on in a hash set.
#pragma once

#include <memory>

#include "domains/coldom.h"
#include "foundation/seen_set.h"

class ColDomChainWalk {
 public:
  explicit ColDomChainWalk(ColDom* start) : current_(start) {
    if (start) seen_[count_++] = start;
  }
  ColDom* current() const { return current_; }
  // Moves to the parent; null (and the walk ends) at the top or at a set seen before.
  ColDom* up() {
    ColDom* parent = current_ ? current_->parent : nullptr;
    current_ = parent && note(parent) ? parent : nullptr;
    return current_;
  }

 private:
  // True when set was not met before (it is remembered now).
  bool note(ColDom* set) {
    if (more_) return more_->note(set);
    for (int i = 0; i < count_; ++i)
      if (seen_[i] == set) return false;
    if (count_ < kShort) {
      seen_[count_++] = set;
      return true;
    }
    more_ = std::make_unique<SeenSet<ColDom>>();
    for (int i = 0; i < count_; ++i) more_->note(seen_[i]);
    return more_->note(set);
  }

  static constexpr int kShort = 8;
  ColDom* current_;
  ColDom* seen_[kShort];
  int count_ = 0;
  std::unique_ptr<SeenSet<ColDom>> more_;
};
