// The registry of library-wide reset functions.
#include "kelvo/reset.h"

#include <vector>

namespace {
std::vector<KvoResetFn>& reset_functions() {
  static std::vector<KvoResetFn> fns;  // constructed on first use, before any registrar runs
  return fns;
}
}  // namespace

void kvoRegisterReset(KvoResetFn fn) {
  if (!fn) return;
  for (KvoResetFn f : reset_functions())
    if (f == fn) return;
  reset_functions().push_back(fn);
}

void kvoResetLibraryState(void) {
  // Run in reverse so that a module registered later (built on an earlier one) drops its
  // state before the state it builds on.
  auto& fns = reset_functions();
  for (auto it = fns.rbegin(); it != fns.rend(); ++it) (*it)();
}
