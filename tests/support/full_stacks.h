// For tests that run the kelvo command under AddressSanitizer: the command's leaks inside
// the ODBC drivers are matched by library name, which needs the full allocation stacks.
// While an object lives, the programs a test starts unwind fully; the setting before it
// comes back at the end.
#pragma once

#include <cstdlib>
#include <string>

namespace kvo_test {

class FullAllocationStacks {
 public:
  FullAllocationStacks() {
    const char* asan = std::getenv("ASAN_OPTIONS");
    saved_ = asan ? asan : "";
    setenv("ASAN_OPTIONS", (saved_ + ":fast_unwind_on_malloc=0").c_str(), 1);
  }
  ~FullAllocationStacks() { setenv("ASAN_OPTIONS", saved_.c_str(), 1); }
  FullAllocationStacks(const FullAllocationStacks&) = delete;
  FullAllocationStacks& operator=(const FullAllocationStacks&) = delete;

 private:
  std::string saved_;
};

}  // namespace kvo_test
