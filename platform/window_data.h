// A count of the changes of window data that a module may keep a copy of: every write of a
// window's extra bytes and every window leaving the window table adds one, so that a copy
// taken under an equal count still holds.
#pragma once

#include <cstdint>

namespace kvo {
extern uint64_t g_window_data_generation;
}  // namespace kvo

inline uint64_t kvo_window_data_generation() { return kvo::g_window_data_generation; }
