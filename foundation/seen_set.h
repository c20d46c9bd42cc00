// The objects met on a walk along links that a damaged file can turn into a loop. Real
// walks are short and are checked in a small array that costs no allocation (such walks
// run per column of a script); a longer one goes on in a hash set.
#pragma once

#include <unordered_set>

template <typename T>
class SeenSet {
 public:
  // True when item was not met before (it is remembered now).
  bool note(T* item) {
    if (count_ < kShort) {
      for (int i = 0; i < count_; ++i)
        if (seen_[i] == item) return false;
      seen_[count_++] = item;
      if (count_ == kShort) more_.insert(seen_, seen_ + kShort);
      return true;
    }
    return more_.insert(item).second;
  }

 private:
  static constexpr int kShort = 16;
  T* seen_[kShort];
  int count_ = 0;
  std::unordered_set<T*> more_;
};
