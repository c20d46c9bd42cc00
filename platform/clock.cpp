// The layer's clock: manual by default so that timer tests are exact.
#include <chrono>

#include "kelvo/reset.h"
#include "kelvo/win_clock.h"

namespace {
DWORD g_manual_ms = 0;
bool g_real_time = false;
std::chrono::steady_clock::time_point g_real_start;
DWORD g_real_base = 0;

// The real-time start and base need no reset, because switching to real time sets both before they
// are read.
void reset_clock() {
  g_manual_ms = 0;
  g_real_time = false;
}
const KvoResetRegistrar kReset(&reset_clock);
}  // namespace

DWORD GetTickCount(void) {
  if (!g_real_time) return g_manual_ms;
  auto elapsed = std::chrono::steady_clock::now() - g_real_start;
  // With a base of 500, the clock reads 520 after 20 ms; advancing it by 100 then gives 620.
  return g_real_base +
         static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void kvoClockAdvance(DWORD ms) {
  if (g_real_time)
    g_real_base += ms;
  else
    g_manual_ms += ms;
}

void kvoClockUseRealTime(int on) {
  if (on && !g_real_time) {
    g_real_base = g_manual_ms;
    g_real_start = std::chrono::steady_clock::now();
  } else if (!on && g_real_time) {
    // Must be read while g_real_time is still set, so that the manual clock goes on from the real
    // reading without a jump.
    g_manual_ms = GetTickCount();
  }
  g_real_time = on != 0;
}
