// The current diagram window.
#include "state/current_window.h"

#include "kelvo/reset.h"

namespace {

HWND g_current_window = nullptr;

void reset_current_window() { g_current_window = nullptr; }
const KvoResetRegistrar kReset(&reset_current_window);

}  // namespace

HWND kvo_current_window(void) { return g_current_window; }

void kvoSetCurrentWindow(HWND window) { g_current_window = window; }
